#pragma once

#include "criteriaform.h"
#include "database.h"
#include "namelookup.h"
#include "picklistpanel.h"
#include "printbar.h"
#include "report/laidoutreport.h"
#include "reportlayout.h"
#include "resultview.h"
#include "rowstream.h"
#include "sharedstate.h"

#include <QMap>
#include <QWidget>

#include <optional>

class QStackedWidget;
class QVBoxLayout;

// ---------------------------------------------------------------------------------------------
// The report screen: a criteria page (a button bar with the print button at its left and
// "เลิก" at its right, the criteria, a navigator over the result rows, a read-only result grid),
// zero or more pick-list pages, and a print layout laid out on the banded engine and shown in a
// preview from which the user prints. Every report of the program is this screen configured by
// a ReportScreenDefinition plus a few hooks, made of four parts a new report screen composes
// the same way:
//
//   PrintBar      (printbar.h)     the button bar: print, the screen's buttons, navigator, quit;
//                                  the preview
//   CriteriaForm  (criteriaform.h) the criteria rows: code box, "?", dates, choices, run button
//   ResultView    (resultview.h)   the streamed result grid, its navigator, filter and export
//                                  line, totals under it
//   PickListPanel (picklistpanel.h) one pick-list page, read by a row stream
//
// with the page layout in reportlayout.h and names of codes in namelookup.h. The screen owns
// the parts and wires them: the criteria's runRequested() runs the query, pickRequested()
// opens a pick-list page, a pick list's chosen() comes back to pickListChosen(), the bar's print
// button previews layOutReport(). A screen whose page is of another shape (a chart, say) may
// compose the parts itself.
//
// Adding a member (say ProductStockReport):
//
//   1. Derive from ReportScreen; in the constructor pass a definition:
//          ReportScreenDefinition d;
//          d.screen = u"Trep_product"_s;                        // object name, registry name
//          d.variantCode = &SharedState::productClassVariant;        // nullptr: no variants
//          d.captions = {{u"0"_s, u" ..."_s}, {u"1"_s, u" ..."_s}};   // window caption by variant
//          d.title = u"..."_s;                                   // printed title
//          d.columns = {{u"pro_no"_s, u"รหัส"_s, 25}, {u"pro_total"_s, u"จำนวน"_s, 20,
//                        Qt::AlignRight, u"##,###,##0.00"_s}};     // grid and print
//          d.lookups = {NameLookup::product(u"m_pro_name"_s, u"pro_no"_s)};   // calculated names
//      then build the criteria through criteria() (or the shorthands below: addCodeBox,
//      addPickButton, addDateRange, addChoice, addSortChoice, addTextBox, addRunButton), each
//      on the current criteria row (addCriteriaRow() starts another), a control of the member's
//      own with placeInRow(), a further button on the bar with addBarButton(), a totals line
//      under the grid with addLineUnderGrid() and addFigure(), a pick list with addPickList()
//      and a widget of the member's own on its page with addToPickPage().
//   2. Override buildQuery(): put the statement's text and its named parameters (":m..." for
//      criteria) into the ReportQuery. Read the criteria through dateRange() (parses both
//      dates, shows the date message and returns false on a bad one), choice(), sortOrder(),
//      variant(). Return false to stop the run with the rows left as they were. Fixed codes are
//      single-quoted literals; names ordered by Thai text get COLLATE THAI.
//   3. Optional hooks: onFirstActivation() (labels by variant), calculation() (computed
//      columns such as ages or stock figures, worked out on the reading thread as the rows
//      are read; the lookups are already filled), afterRun()
//      (totals under the grid, buttons that depend on the rows), printSpec() (sub-titles,
//      groups, summary sums, orientation per variant; call the base and adjust),
//      adjustLayout() (anything the standard page layout lacks), pickListChosen().
//   4. Register it in registerReportScreens(): ScreenRegistry::add(u"Trep_product"_s,
//      [] { return new ProductStockReport; });
//
// Conventions the screen keeps for every member:
// - A window keeps the variant it was opened with: the program-wide value is read once, when
//   the window is created (the main window sets it just before), and variant() gives it when
//   the query is built and when the report is printed. A later window of the same screen opened
//   with another value does not change this one.
// - First activation (the window first becomes the active one, ScreenActivation; once per
//   window): the caption, the member's labels, empty pick-list search boxes, the pick lists
//   read (on their streams' threads; those with rereadOnOpen again each time their page opens),
//   the criteria page shown. The result query does not run: the grid stays empty until the
//   user asks for rows.
// - No statement runs on the window's thread while the screen opens, runs or opens a pick
//   list: the rows and the pick lists are read by row streams, names of codes on their
//   threads.
// - A run replaces the rows, then afterRun() follows. An empty text criterion is bound as the
//   empty text, never NULL. The rows show as they arrive: the window stays usable, the bar
//   shows the rows read so far and a cancel button while the run goes on. A cancelled run
//   keeps the rows read before it and ends as any run (afterRun()). runFinished() tells when a
//   run has ended. A statement failure goes to the application-wide error report and leaves the
//   grid empty; input that does not convert stops the run before the statement is touched and
//   leaves the previous rows.
// - Dates read from the store (columns the schema declares as dates, plus
//   ReportScreenDefinition::dateFields) become QDate values, shown dd/mm/yyyy in the Buddhist Era;
//   numbers show in their shortest form unless a column has a mask: the grid shows each value
//   as the page prints it (reportValueText()).
// - The result rows live in the grid's model, the one copy the screen keeps; a print lays out
//   from those rows.
// - The window opens wide enough for its grid's columns when the window area has the room.
// ---------------------------------------------------------------------------------------------

struct ReportScreenDefinition
{
    QString screen; // object name of the window and its name in the screen registry
    // The program-wide variant code this screen serves; nullptr for a screen without variants.
    QString SharedState::*variantCode = nullptr;
    // Window caption by variant ("" for a screen without variants); an unknown variant takes
    // the first entry.
    QMap<QString, QString> captions;
    QString title; // printed title
    QList<ReportColumn> columns;     // printed columns, left to right
    QList<ReportColumn> gridColumns; // grid columns; empty: the printed ones
    QList<NameLookup> lookups;       // calculated names, filled as the rows are read
    QStringList dateFields;          // further fields read as dates
    QString printCaption = QStringLiteral("พิมพ์");
};

class ReportScreen : public QWidget
{
    Q_OBJECT

public:
    using ReportQuery = ReadStatement;

    explicit ReportScreen(ReportScreenDefinition definition, QWidget* parent = nullptr);
    ~ReportScreen() override;

    const ReportScreenDefinition& definition() const { return m_def; }
    // This window's variant code (empty for a screen without variants).
    QString variant() const { return m_variant; }
    bool isActivated() const { return m_activated; }

    // The parts.
    PrintBar& printBar() const { return *m_bar; }
    CriteriaForm& criteria() const { return *m_criteria; }
    ResultView& results() const { return *m_results; }
    // The pick-list page called `name`; nullptr when there is none.
    PickListPanel* pickList(const QString& name) const;

    // The result rows (ResultView): how many, a value (invalid when there is no such row or
    // field), a row as a record (empty when there is none), and all of them as records.
    int rowCount() const { return m_results->rowCount(); }
    QVariant value(int row, const QString& field) const { return m_results->value(row, field); }
    ReportRow record(int row) const { return m_results->record(row); }
    ReportRows rows() const { return m_results->rows(); }
    int currentRow() const { return m_results->currentRow(); }
    ReportRow currentRecord() const { return record(currentRow()); }
    void setCurrentRow(int row) { m_results->setCurrentRow(row); }

    // The statement of the last run and its parameters (empty before the first run).
    const ReportQuery& lastQuery() const { return m_lastQuery; }
    // A run is reading rows.
    bool isRunning() const { return m_results->isRunning(); }
    // What the current criteria read, without a window: the statement, the store, the date
    // fields and the calculated columns (lookups and calculation()); false when the criteria
    // stop it. streamRows() runs it on any thread.
    bool streamJob(RowStreamJob* job);

    // Criteria given without a window (the reports of agronest-admin): the period, the code box,
    // choices by name (the sort choice is "sort") and the member's own text boxes by object
    // name. A date is yyyy-mm-dd or as the screen shows it (dd/mm/yyyy, Buddhist Era); it is
    // read, and refused with the screen's date message, when the rows are asked for. False, with
    // the reason in `problem`, when the report has no such criterion or option.
    struct Criteria
    {
        QString from{};
        QString to{};
        std::optional<QString> code{};
        QMap<QString, int> choices{};
        QMap<QString, QString> texts{};
    };
    bool setCriteria(const Criteria& criteria, QString* problem);
    // The result rows' model: the grid's columns, as shown and exported.
    const RowTableModel& resultModel() const { return m_results->model(); }

    // What a print of the current rows and criteria lays out, and the pages themselves.
    virtual ReportPrintSpec printSpec();
    LaidOutReport layOutReport();

    // The title (as printed) and the period (the dates in the pickers) an export of the rows
    // is named after.
    ExportName exportName();

    // The pick-list page called `name`: its rows (fields "code" and "name"), once read.
    ReportRows pickListRows(const QString& name) const;

public Q_SLOTS:
    // The first activation; later calls change nothing.
    void activate();
    // Builds the result query and starts reading its rows (see runFinished()). False when
    // input stopped it; a statement failure is reported when the run ends.
    bool runQuery();
    // Stops the run at its next row; the rows read stay.
    void cancelRun() { m_results->cancel(); }
    // Previews the current rows; the user prints from the preview.
    void print();
    // Closes the window (and its MDI frame).
    void quit();
    void goFirst() { m_results->goFirst(); }
    void goPrior() { m_results->goPrior(); }
    void goNext() { m_results->goNext(); }
    void goLast() { m_results->goLast(); }
    void showCriteriaPage();
    void openPickList(const QString& name);

Q_SIGNALS:
    // A run ended: all rows read, cancelled, or stopped by its statement's failure; afterRun()
    // has been called.
    void runFinished();

protected:
    // The result statement from the criteria; false stops the run (the reason already shown).
    virtual bool buildQuery(ReportQuery& query) = 0;
    // After the caption is set on the first activation: the member's labels by variant.
    virtual void onFirstActivation() {}
    // Calculated columns of each row, after the name lookups; made on the window's thread when
    // a run starts and called on the reading thread for every row: it may use only what it
    // captures (copies of criteria, caches and totals of its own held through shared
    // pointers) and the row's connection, never the window.
    virtual RowCalculation calculation() { return {}; }
    // Calculated columns worked out over consecutive rows at once (a document's lines), after
    // calculation() of each; the same rules.
    virtual RowGrouping grouping() { return {}; }
    // Rows [first, first + count) have just arrived (on the window's thread): totals of the
    // screen are added up here, once per row, as the rows stream in.
    virtual void rowsAdded(int first, int count)
    {
        Q_UNUSED(first);
        Q_UNUSED(count);
    }
    // After every run that reached the statement, with the rows as the run left them: the new
    // rows, or none when the statement failed. Not after buildQuery() stopped a run (the rows
    // did not change).
    virtual void afterRun() {}
    // Anything the standard layout lacks, just before the rows are laid out.
    virtual void adjustLayout(ReportDefinition& layout, const ReportPrintSpec& spec)
    {
        Q_UNUSED(layout);
        Q_UNUSED(spec);
    }
    // "กลับ" on a pick list. The default puts the code into the code box and runs the query.
    virtual void pickListChosen(const QString& list, const QString& code, const QString& name);
    // Which pick list the "?" of an empty list name opens (by variant, say).
    virtual QString pickListFor() const { return QString(); }

    Database& database() { return m_db; }
    // The name of `code` by `lookup`, read on the window's connection (a printed sub-title);
    // empty when not found.
    QString lookUpName(const NameLookup& lookup, const QString& code);

    // The parts' own widgets, for members that change their texts or follow their signals.
    QPushButton* printButton() const { return m_bar->printButton(); }
    QPushButton* quitButton() const { return m_bar->quitButton(); }
    QTableView* resultGrid() const { return m_results->grid(); }

    // Shorthands for the parts (see PrintBar, ResultView, CriteriaForm, PickListPanel).
    void addBarButton(QAbstractButton* button) { m_bar->addButton(button); }
    QHBoxLayout* addLineUnderGrid() { return m_results->addLine(); }
    void addUnderGrid(QWidget* widget, int stretch = 0) { m_results->addWidget(widget, stretch); }
    QLabel* addFigure(QHBoxLayout* line, const QString& objectName, const QString& caption)
    {
        return m_results->addFigure(line, objectName, caption);
    }
    QHBoxLayout* addCriteriaRow() { return m_criteria->addRow(); }
    void placeInRow(QWidget* widget) { m_criteria->place(widget); }
    QLabel* addLabel(const QString& objectName, const QString& text = QString())
    {
        return m_criteria->addLabel(objectName, text);
    }
    QLineEdit* addCodeBox(const QString& label) { return m_criteria->addCodeBox(label); }
    QLineEdit* codeBox() const { return m_criteria->codeBox(); }
    QLabel* codeLabel() const { return m_criteria->codeLabel(); }
    QLineEdit* addTextBox(const QString& objectName, const QString& label)
    {
        return m_criteria->addTextBox(objectName, label);
    }
    QToolButton* addPickButton(const QString& objectName, const QString& list)
    {
        return m_criteria->addPickButton(objectName, list);
    }
    QGroupBox* addDateRange(const QString& groupLabel, const QString& fromLabel = QString(),
                            const QString& toLabel = QString(), bool closingCalendarRuns = true)
    {
        return m_criteria->addDateRange(groupLabel, fromLabel, toLabel, closingCalendarRuns);
    }
    ThaiDateEdit* fromDate() const { return m_criteria->fromDate(); }
    ThaiDateEdit* toDate() const { return m_criteria->toDate(); }
    // Reads both dates; a date that does not convert shows the date message, gets the focus and
    // gives false.
    bool dateRange(QDate* from, QDate* to) { return m_criteria->dateRange(from, to); }
    QGroupBox* addChoice(const QString& name, const QString& title, const QStringList& options,
                         int initial = 0)
    {
        return m_criteria->addChoice(name, title, options, initial);
    }
    int choice(const QString& name) const { return m_criteria->choice(name); }
    void setChoice(const QString& name, int option) { m_criteria->setChoice(name, option); }
    QAbstractButton* choiceButton(const QString& name, int option) const
    {
        return m_criteria->choiceButton(name, option);
    }
    QGroupBox* addSortChoice(const QList<ReportSortOption>& options)
    {
        return m_criteria->addSortChoice(options);
    }
    QString sortOrder() const { return m_criteria->sortOrder(); }
    QPushButton* addRunButton(const QString& caption) { return m_criteria->addRunButton(caption); }
    // A pick-list page, read on the first activation.
    void addPickList(const PickListDefinition& list);
    QLineEdit* pickSearchBox(const QString& list) const;
    void addToPickPage(const QString& list, QWidget* widget);
    void setPickSearchBy(const QString& list, PickListDefinition::SearchBy by);

private:
    void buildWindow();
    void runEnded();

    ReportScreenDefinition m_def;
    QString m_variant;
    Database m_db;
    bool m_activated = false;
    ReportQuery m_lastQuery;
    NameCache m_names;
    QSet<QString> m_dateFields; // lower-case field names read as dates

    QStackedWidget* m_pages = nullptr;
    QWidget* m_criteriaPage = nullptr;
    PrintBar* m_bar = nullptr;
    CriteriaForm* m_criteria = nullptr;
    ResultView* m_results = nullptr;
    QList<PickListPanel*> m_pickLists;
};
