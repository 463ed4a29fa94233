#pragma once

#include "database.h"
#include "listtools.h"
#include "report/laidoutreport.h"
#include "report/reportdefinition.h"
#include "rowstream.h"
#include "sharedstate.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;
class QVBoxLayout;
class ReportPreview;
class RowTableModel;
class ThaiDateEdit;

// ---------------------------------------------------------------------------------------------
// The report screen: a criteria page (inputs, a button bar with the print button at its left
// and "เลิก" at its right, a navigator over the result rows, a read-only result grid), zero or
// more pick-list pages, and a print layout laid out on the banded engine and shown in a preview
// from which the user prints. Every report of the program is this screen configured by a
// ReportScreenDefinition plus a few hooks.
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
//      then build the criteria with the protected helpers (addCodeBox, addPickButton,
//      addDateRange, addChoice, addSortChoice, addTextBox, addRunButton, addPickList), each on
//      the current criteria row (addCriteriaRow() starts another). A control of the member's
//      own goes on the current row with placeInRow(), a further button on the button bar with
//      addBarButton(), a totals line under the grid with addLineUnderGrid() and addFigure(),
//      a widget of the member's own on a pick-list page with addToPickPage().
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
//   window): the caption, the member's labels,
//   empty pick-list search boxes, the pick lists read (those with rereadOnOpen again each time
//   their page opens), the criteria page shown. The result query does not run: the grid stays
//   empty until the user asks for rows.
// - A run replaces the rows, then afterRun() follows. An empty text criterion is bound as the
//   empty text, never NULL.
//   The rows are read on a thread of their own (RowStream) with a connection of its own and
//   show as they arrive: the window stays usable, the bar shows the rows read so far and a
//   cancel button while the run goes on. A cancelled run keeps the rows read before it and
//   ends as any run (afterRun()). runFinished() tells when a run has ended.
//   A statement failure goes to the application-wide error report and
//   leaves the grid empty; input that does not convert stops the run before the statement is
//   touched and leaves the previous rows.
// - Date ranges include both ends: the statement takes "between :mbegin and :mend" with the two
//   dates as whole days (QDate parameters), so a row dated on either end date is selected and a
//   from date after the to date selects nothing. Both pickers start at today.
// - Dates read from the store (columns the schema declares as dates, plus
//   ReportScreenDefinition::dateFields) become QDate values, shown dd/mm/yyyy in the Buddhist Era;
//   numbers show in their shortest form unless a column has a mask: the grid shows each value
//   as the page prints it (reportValueText()).
// - The result rows live in the grid's model (RowTableModel), the one copy the screen keeps;
//   a print lays out from those rows. The grid sorts by a click on a heading and has a filter
//   box and an export button above it (listtools.h); currentRow() and setCurrentRow() speak of
//   rows of that model, and the navigator walks the rows in the order the grid shows them.
// - Page layout: Letter, portrait, margins 9.906 mm; page header with the title (EucrosiaUPC
//   16 bold underlined, centred), an optional sub-title line (CordiaUPC 16), the column headings
//   (EucrosiaUPC 14 bold) between two rules; detail lines in CordiaUPC 14; page footer with
//   "หน้า N" at the left, a rule in the middle and the print date at the right. An empty result
//   prints one page with the header and footer.
// ---------------------------------------------------------------------------------------------

// A column of the result, in the grid and on the printed page.
struct ReportColumn
{
    ReportColumn(const QString& field, const QString& heading, double width = 25,
                 Qt::Alignment alignment = Qt::AlignLeft, const QString& mask = QString())
        : field(field), heading(heading), width(width), alignment(alignment), mask(mask)
    {
    }

    QString field;     // field of the result rows (matched without regard to case)
    QString heading;   // grid and printed heading
    double width = 25; // printed width, millimetres
    Qt::Alignment alignment = Qt::AlignLeft; // dates centred, quantities and units right
    QString mask;      // FormatMask pattern for numbers; empty: the default form
};

// A calculated name column: the name of the code held in `codeField`. The lookup statement
// takes the code as :q_t_no; the name is the second column of its first row, empty when there
// is no row.
struct NameLookup
{
    QString field;     // calculated field ("m_accessory_name")
    QString codeField; // field holding the code ("accessory_no")
    QString sql;

    // Animal, plant or other product: pro_name of the product register.
    static NameLookup product(const QString& field, const QString& codeField);
    // Project: proj_name of the project register.
    static NameLookup project(const QString& field, const QString& codeField);
};

// One option of a sort choice: its caption and the ordering it adds (" order by ...").
struct ReportSortOption
{
    QString label;
    QString orderBy;
};

// A sum printed under the column of `field`.
struct ReportSum
{
    ReportSum(const QString& field, const QString& mask = QString()) : field(field), mask(mask) {}

    QString field;
    QString mask; // empty: the default number form
};

// A group of the printed report: rows break where `field` changes (the statement orders them
// by it); a header line before the group's rows and, when there are sums, a footer after them.
struct ReportGroupSpec
{
    QString name;
    QString field;
    ReportValueFn headerText; // empty: the value of `field`
    QList<ReportSum> sums;
    QString footerCaption; // printed at the left of the footer's sums
};

// What one print lays out; worked out just before each print (ReportScreen::printSpec()).
struct ReportPrintSpec
{
    QString title;
    // One sub-title line, in up to three places; a line with no text is not printed.
    QString subTitleLeft;
    QString subTitleCentre;
    QString subTitleRight;
    QList<ReportColumn> columns;
    QList<ReportGroupSpec> groups;
    // Sums over every row, printed after the last row between two rules.
    QList<ReportSum> summary;
    QString summaryCaption;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// A pick-list page: a list of codes and names, a search box with its label, and "กลับ".
struct PickListDefinition
{
    enum class Prefill { Code, Name, None };
    enum class Takes { SearchText, CurrentRow };
    enum class SearchBy { Code, Name };

    QString name; // object names: <name>List, <name>Search, <name>Back, <name>Button ("?")
    // The codes (first column) and, when the statement gives one, their names (second column).
    QString sql;
    // Names by code, for statements that give codes only.
    NameLookup names;
    QString codeHeading;
    QString nameHeading;
    QString searchLabel;
    // Enter in the search box moves to the first row whose code (or name, see searchBy)
    // begins with the text (letter case counts) and puts the focus on "กลับ".
    bool searchOnEnter = true;
    // What Enter looks for; ReportScreen::setPickSearchBy() changes it while the window is
    // open. A row found by its name puts its code into the search box.
    SearchBy searchBy = SearchBy::Code;
    // A row found by its code also puts its whole code into the search box.
    bool foundCodeIntoSearch = false;
    // What opening the page puts into the search box: the current row's code or name, or
    // nothing (an empty box).
    Prefill prefill = Prefill::Code;
    // What "กลับ" hands to pickListChosen(): the search box text or the current row.
    Takes takes = Takes::SearchText;
    // The list is read on the first activation; with this, again each time the page opens, so
    // it shows what the registers hold then.
    bool rereadOnOpen = false;
};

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
    QList<NameLookup> lookups;       // calculated names, filled after each run
    QStringList dateFields;          // further fields read as dates
    QString printCaption = QStringLiteral("พิมพ์");
};

// Page layouts of report columns, laid side by side from the left edge in their widths:
// the text box of column `index` in a band, one millimetre in from the column's edges; the
// index of the column of `field` (without regard to case), -1 when there is none; and the
// horizontal part of a column's alignment (left when it has none).
QRectF columnRect(const QList<ReportColumn>& columns, int index, double top, double height);
int columnIndex(const QList<ReportColumn>& columns, const QString& field);
Qt::Alignment horizontalAlignment(Qt::Alignment alignment);

// The standard page layout of a ReportPrintSpec (used by ReportScreen::layOutReport()). Elements are
// named for tests: "title", "subTitleLeft/Centre/Right", "head_<field>", the detail field
// "<field>", group headers "<group>Header", group sums "<group>_sum_<field>", summary sums
// "sum_<field>", the captions "<group>Caption" and "summaryCaption", "page", "printDate".
ReportDefinition standardReportLayout(const ReportPrintSpec& spec);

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

    // The result rows: how many, a value (invalid when there is no such row or field), a row as
    // a record (empty when there is none), and all of them as records (a copy; a print lays
    // them out one at a time from the grid's rows).
    int rowCount() const;
    QVariant value(int row, const QString& field) const;
    ReportRow record(int row) const;
    ReportRows rows() const;
    int currentRow() const { return m_current; }
    ReportRow currentRecord() const { return record(m_current); }
    void setCurrentRow(int row);

    // The statement of the last run and its parameters (empty before the first run).
    const ReportQuery& lastQuery() const { return m_lastQuery; }
    // A run is reading rows.
    bool isRunning() const;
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
    const RowTableModel& resultModel() const { return *m_model; }

    // What a print of the current rows and criteria lays out, and the pages themselves.
    virtual ReportPrintSpec printSpec();
    LaidOutReport layOutReport();

    // The title (as printed) and the period (the dates in the pickers) an export of the rows
    // is named after.
    ExportName exportName();

    // The pick-list page called `name`: its rows (fields "code" and "name").
    ReportRows pickListRows(const QString& name) const;

public Q_SLOTS:
    // The first activation; later calls change nothing.
    void activate();
    // Builds the result query and starts reading its rows (see runFinished()). False when
    // input stopped it; a statement failure is reported when the run ends.
    bool runQuery();
    // Stops the run at its next row; the rows read stay.
    void cancelRun();
    // Previews the current rows; the user prints from the preview.
    void print();
    // Closes the window (and its MDI frame).
    void quit();
    void goFirst();
    void goPrior();
    void goNext();
    void goLast();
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

    Database& database() { return m_db; }
    // The name of `code` by `lookup`; empty when not found.
    QString lookUpName(const NameLookup& lookup, const QString& code);

    // The pattern's own widgets, for members that change their texts or follow their signals.
    QPushButton* printButton() const { return m_printButton; }
    QPushButton* quitButton() const { return m_quitButton; }
    QTableView* resultGrid() const { return m_grid; }

    // A further button on the button bar, after the print button and the buttons added before.
    void addBarButton(QAbstractButton* button);
    // A line under the result grid (totals, say); lines stack in the order added.
    QHBoxLayout* addLineUnderGrid();
    // A widget under the result grid, after the lines and widgets added before; `stretch` as
    // for the grid (1) when it shares the grid's room.
    void addUnderGrid(QWidget* widget, int stretch = 0);
    // A figure on `line`: its caption (object name <objectName>Label) and its value, a framed
    // right-aligned label named `objectName` that is returned.
    QLabel* addFigure(QHBoxLayout* line, const QString& objectName, const QString& caption);

    // Criteria building blocks. Each adds to the current criteria row.
    QHBoxLayout* addCriteriaRow();
    // A control of the member's own on the current criteria row, after those placed before.
    void placeInRow(QWidget* widget);
    QLabel* addLabel(const QString& objectName, const QString& text = QString());
    // The code box: Enter runs the query.
    QLineEdit* addCodeBox(const QString& label);
    QLineEdit* codeBox() const { return m_codeBox; }
    QLabel* codeLabel() const { return m_codeLabel; }
    // A text box with a label; Enter runs the query.
    QLineEdit* addTextBox(const QString& objectName, const QString& label);
    // "?" that opens the pick list `list` (or, with an empty name, the one pickListFor() names).
    QToolButton* addPickButton(const QString& objectName, const QString& list);
    // Which pick list the "?" of an empty list name opens (by variant, say).
    virtual QString pickListFor() const { return QString(); }
    // A group of two date pickers, both at today, labelled `fromLabel` and `toLabel` (empty:
    // "วันที่เริ่มต้น" and "วันที่สิ้นสุด"); with `closingCalendarRuns`, closing either drop-down
    // calendar runs the query.
    QGroupBox* addDateRange(const QString& groupLabel, const QString& fromLabel = QString(),
                            const QString& toLabel = QString(), bool closingCalendarRuns = true);
    ThaiDateEdit* fromDate() const { return m_fromDate; }
    ThaiDateEdit* toDate() const { return m_toDate; }
    // Reads both dates; a date that does not convert shows the date message, gets the focus and
    // gives false.
    bool dateRange(QDate* from, QDate* to);
    // Radio options in a titled group; a click on any option runs the query. Object names
    // <name>0, <name>1, ...
    QGroupBox* addChoice(const QString& name, const QString& title, const QStringList& options,
                         int initial = 0);
    int choice(const QString& name) const;
    void setChoice(const QString& name, int option);
    // The radio button of `option` in the choice `name`; nullptr when there is none.
    QAbstractButton* choiceButton(const QString& name, int option) const;
    // The sort choice "  จัดเรียงโดย  " (name "sort"); sortOrder() is the selected ordering.
    QGroupBox* addSortChoice(const QList<ReportSortOption>& options);
    QString sortOrder() const;
    // A button that runs the query ("ประมวลผล").
    QPushButton* addRunButton(const QString& caption);
    // A pick-list page.
    void addPickList(const PickListDefinition& list);
    QLineEdit* pickSearchBox(const QString& list) const;
    // A widget of the member's own on the page of `list`, between the search line and the
    // list (widgets added later below those added before).
    void addToPickPage(const QString& list, QWidget* widget);
    // What Enter in the search box of `list` looks for from now on.
    void setPickSearchBy(const QString& list, PickListDefinition::SearchBy by);

private:
    struct PickPage
    {
        PickListDefinition def;
        QWidget* page = nullptr;
        QLineEdit* search = nullptr;
        QPushButton* back = nullptr;
        QTableView* list = nullptr;
        int added = 0; // widgets the member added to the page
        RowTableModel* model = nullptr; // fields "code" and "name"
    };

    void buildWindow();
    void runEnded();
    void showProgress();
    PickPage* pickPage(const QString& name) const;
    void readPickList(PickPage& page);
    void pickSearch(PickPage& page);
    void pickBack(PickPage& page);
    int pickCurrent(const PickPage& page) const;
    void setRows(const ReportRows& rows);
    void updateNavigator();
    // Makes the `shown`-th row of the grid current (clamped to the rows shown).
    void goShown(int shown);
    // The code or name of a pick list's row.
    static QString pickText(const PickPage& page, int row, const QString& field);

    ReportScreenDefinition m_def;
    QString m_variant;
    Database m_db;
    bool m_activated = false;
    int m_current = -1;
    ReportQuery m_lastQuery;
    QHash<QString, QHash<QString, QString>> m_nameCache;
    QSet<QString> m_dateFields; // lower-case field names read as dates
    RowStream* m_stream = nullptr;
    QLabel* m_rowsRead = nullptr;
    QPushButton* m_cancelButton = nullptr;

    QStackedWidget* m_pages = nullptr;
    QWidget* m_criteriaPage = nullptr;
    QVBoxLayout* m_pageLayout = nullptr;
    QVBoxLayout* m_criteriaLayout = nullptr;
    QHBoxLayout* m_row = nullptr;
    QHBoxLayout* m_bar = nullptr;
    int m_barButtons = 0; // buttons added after the print button
    QPushButton* m_printButton = nullptr;
    QPushButton* m_quitButton = nullptr;
    QList<QAbstractButton*> m_navigator;
    QTableView* m_grid = nullptr;
    RowTableModel* m_model = nullptr; // the result rows
    QLineEdit* m_codeBox = nullptr;
    QLabel* m_codeLabel = nullptr;
    ThaiDateEdit* m_fromDate = nullptr;
    ThaiDateEdit* m_toDate = nullptr;
    QHash<QString, QButtonGroup*> m_choices;
    QList<ReportSortOption> m_sortOptions;
    QList<PickPage*> m_pickPages;
    QPointer<ReportPreview> m_preview;
};
