/*
 * Base widget of the report screens: a stack of pages with the criteria page (print bar, criteria
 * form, result grid) and one page per pick list. A run goes from buildQuery() through streamJob()
 * to ResultView::start(). When the view finishes, runEnded() calls afterRun() and emits
 * runFinished. Printing and PDF output go through printSpec(), standardReportLayout() and
 * adjustLayout(), and lay out the rows already in the grid's model. The variant is fixed at
 * construction, and activate() does its first-open work only once, whether triggered by the
 * window's activation or by a direct call.
 */
#include "reportscreen.h"

#include "rowtablemodel.h"
#include "schema.h"
#include "screenactivation.h"
#include "screentools.h"
#include "thaidateedit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

ReportScreen::ReportScreen(ReportScreenDefinition definition, QWidget* parent)
    : QWidget(parent), m_def(std::move(definition))
{
    setObjectName(m_def.screen);
    // The window keeps the variant it is opened with (see the header).
    if (m_def.variantCode)
        m_variant = sharedState().*m_def.variantCode;
    m_dateFields = schemaDateFields();
    // The definition's own date fields are added lower-cased to the schema's date fields, and the
    // job later receives the combined set.
    for (const QString& field : std::as_const(m_def.dateFields))
        m_dateFields.insert(field.toLower());
    buildWindow();
    auto* activation = new ScreenActivation(this);
    connect(activation, &ScreenActivation::activated, this, [this](bool first) {
        // Only the first activation calls activate(). activate() also guards itself, so a direct
        // call followed by the signal does nothing twice.
        if (first)
            activate();
    });
}

ReportScreen::~ReportScreen() = default;

void ReportScreen::buildWindow()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(u"pages"_s);
    outer->addWidget(m_pages);

    m_criteriaPage = new QWidget(m_pages);
    m_criteriaPage->setObjectName(u"criteriaPage"_s);
    m_pages->addWidget(m_criteriaPage);
    auto* page = new QVBoxLayout(m_criteriaPage);
    page->setContentsMargins(0, 0, 0, 0);

    m_bar = new PrintBar(m_def.printCaption, m_criteriaPage);
    connect(m_bar->printButton(), &QPushButton::clicked, this, &ReportScreen::print);
    connect(m_bar->quitButton(), &QPushButton::clicked, this, &ReportScreen::quit);
    connect(m_bar, &PrintBar::previewClosed, this, &ReportScreen::showCriteriaPage);
    page->addWidget(m_bar);

    m_criteria = new CriteriaForm(m_criteriaPage);
    connect(m_criteria, &CriteriaForm::runRequested, this, &ReportScreen::runQuery);
    connect(m_criteria, &CriteriaForm::pickRequested, this,
            [this](const QString& list) { openPickList(list.isEmpty() ? pickListFor() : list); });
    page->addWidget(m_criteria);

    // The grid shows gridColumns when the definition gives them, otherwise the printed columns.
    // The export name is passed as a callback, so it is worked out when an export happens rather
    // than at construction.
    m_results = new ResultView(m_def.gridColumns.isEmpty() ? m_def.columns : m_def.gridColumns,
                               [this] { return exportName(); }, m_criteriaPage);
    m_bar->setNavigator(m_results->navigator());
    connect(m_results, &ResultView::rowsAdded, this,
            [this](int first, int count) { rowsAdded(first, count); });
    connect(m_results, &ResultView::finished, this, &ReportScreen::runEnded);
    page->addWidget(m_results, 1);
    resize(760, 520);
}

void ReportScreen::addPickList(const PickListDefinition& list)
{
    // Each panel reads from the same store location as the screen's database. Choosing a row
    // returns to the criteria page first, then hands the panel's list name, code and name to
    // pickListChosen().
    auto* panel = new PickListPanel(list, m_db.location(), m_pages);
    m_pages->addWidget(panel);
    m_pickLists.append(panel);
    connect(panel, &PickListPanel::chosen, this, [this, panel](const QString& code,
                                                              const QString& name) {
        showCriteriaPage();
        pickListChosen(panel->definition().name, code, name);
    });
}

PickListPanel* ReportScreen::pickList(const QString& name) const
{
    // Lists are matched by definition name, and the first match wins. An unknown name gives null,
    // which the callers below treat as "do nothing" or "no rows".
    for (PickListPanel* p : m_pickLists) {
        if (p->definition().name == name)
            return p;
    }
    return nullptr;
}

QLineEdit* ReportScreen::pickSearchBox(const QString& list) const
{
    const PickListPanel* p = pickList(list);
    return p ? p->searchBox() : nullptr;
}

void ReportScreen::addToPickPage(const QString& list, QWidget* widget)
{
    if (PickListPanel* p = pickList(list))
        p->addWidget(widget);
}

void ReportScreen::setPickSearchBy(const QString& list, PickListDefinition::SearchBy by)
{
    if (PickListPanel* p = pickList(list))
        p->setSearchBy(by);
}

ReportRows ReportScreen::pickListRows(const QString& name) const
{
    const PickListPanel* p = pickList(name);
    return p ? p->rows() : ReportRows();
}

void ReportScreen::openPickList(const QString& name)
{
    PickListPanel* p = pickList(name);
    if (!p)
        return;
    p->open();
    m_pages->setCurrentWidget(p);
    p->searchBox()->setFocus();
}

void ReportScreen::pickListChosen(const QString& list, const QString& code, const QString& name)
{
    Q_UNUSED(list);
    Q_UNUSED(name);
    // By default the chosen code goes into the code box, if the screen has one, and the report
    // runs at once.
    if (codeBox())
        codeBox()->setText(code);
    runQuery();
}

void ReportScreen::showCriteriaPage()
{
    m_pages->setCurrentWidget(m_criteriaPage);
}

void ReportScreen::activate()
{
    // The window is set up, the pick lists are cleared and read, and the criteria page is shown,
    // all only on the first call.
    if (m_activated)
        return;
    m_activated = true;
    // The caption comes from the variant's caption when there is one. Otherwise it is the first
    // caption, or empty when the definition has none.
    const QString caption = m_def.captions.contains(m_variant)
                                ? m_def.captions.value(m_variant)
                                : (m_def.captions.isEmpty() ? QString() : m_def.captions.first());
    ScreenWindow::setCaption(this, caption);
    ScreenWindow::placeInArea(this, {2, 2});
    ScreenWindow::widenForGrid(this, m_results->grid());
    onFirstActivation();
    for (PickListPanel* p : std::as_const(m_pickLists)) {
        p->searchBox()->clear();
        p->read();
    }
    showCriteriaPage();
}

bool ReportScreen::setCriteria(const Criteria& criteria, QString* problem)
{
    // `problem` must be non-null, because it is written on every refusal. The criteria are applied
    // in order, and those before a refused one stay applied.
    const auto refuse = [problem](const QString& text) {
        *problem = text;
        return false;
    };
    if (!criteria.from.isEmpty() || !criteria.to.isEmpty()) {
        // A period is refused unless the screen has both date boxes, even when only one bound is
        // given.
        if (!fromDate() || !toDate())
            return refuse(u"this report has no period (--from, --to)"_s);
        if (!criteria.from.isEmpty())
            fromDate()->setGivenDate(criteria.from);
        if (!criteria.to.isEmpty())
            toDate()->setGivenDate(criteria.to);
    }
    if (criteria.code) {
        if (!codeBox())
            return refuse(u"this report takes no code (--code)"_s);
        codeBox()->setText(*criteria.code);
    }
    for (auto c = criteria.choices.cbegin(); c != criteria.choices.cend(); ++c) {
        QAbstractButton* option = choiceButton(c.key(), c.value());
        if (!option) {
            // The refusal lists the choices the form knows, or "none", so the user can correct the
            // name and value.
            const QStringList known = m_criteria->choiceRanges();
            return refuse(u"this report has no choice %1=%2 (its choices: %3)"_s.arg(
                c.key(), QString::number(c.value()),
                known.isEmpty() ? u"none"_s : known.join(u", "_s)));
        }
        option->setChecked(true);
    }
    // The member's own boxes, wherever it placed them; not the code box (--code) nor the
    // search boxes of the pick lists.
    const auto isPickSearch = [this](const QLineEdit* box) {
        return std::any_of(m_pickLists.cbegin(), m_pickLists.cend(),
                           [box](const PickListPanel* p) { return p->searchBox() == box; });
    };
    for (auto t = criteria.texts.cbegin(); t != criteria.texts.cend(); ++t) {
        // Text boxes are found by object name anywhere among the screen's children. The code box
        // and pick-list search boxes are refused, so --code and the lists keep their own routes.
        auto* box = findChild<QLineEdit*>(t.key());
        if (!box || box == codeBox() || isPickSearch(box))
            return refuse(u"this report has no text box \"%1\""_s.arg(t.key()));
        box->setText(t.value());
    }
    return true;
}

QString ReportScreen::lookUpName(const NameLookup& lookup, const QString& code)
{
    return m_names.name(m_db, lookup, code);
}

bool ReportScreen::streamJob(RowStreamJob* job)
{
    ReportQuery query;
    if (!buildQuery(query))
        return false;
    // The parameters of the main statement, and of each statement run before it, are passed
    // through textsNotNull().
    query.params = textsNotNull(query.params);
    for (SqlStatement& first : query.before)
        first.params = textsNotNull(first.params);
    // The query is recorded as the last one built, even though this call does not start it. The
    // returned job only describes the read.
    m_lastQuery = query;
    *job = RowStreamJob::reading(m_db.location(), query);
    job->dateFields = m_dateFields;
    job->grouping = grouping();
    // Names as the registers hold them when the run starts, read on the run's connection.
    job->calculate = withNames(m_def.lookups, calculation());
    return true;
}

bool ReportScreen::runQuery()
{
    // A run still going ends first: its calculation's state is not shared with the next.
    if (m_results->isRunning())
        m_results->cancel();
    RowStreamJob job;
    // Returns false without starting anything when the screen's query cannot be built.
    if (!streamJob(&job))
        return false;
    // Names are read again with every run: the registers may have changed meanwhile.
    m_names.clear();
    m_results->start(std::move(job));
    return true;
}

void ReportScreen::runEnded()
{
    afterRun();
    Q_EMIT runFinished();
}

ExportName ReportScreen::exportName()
{
    ExportName name;
    name.title = printSpec().title;
    // A blank print title falls back to the window title. The period is included only when the
    // screen has both date boxes.
    if (name.title.trimmed().isEmpty())
        name.title = windowTitle();
    if (fromDate() && toDate()) {
        name.from = fromDate()->date();
        name.to = toDate()->date();
    }
    return name;
}

ReportPrintSpec ReportScreen::printSpec()
{
    ReportPrintSpec spec;
    spec.title = m_def.title;
    spec.columns = m_def.columns;
    return spec;
}

LaidOutReport ReportScreen::layOutReport()
{
    const ReportPrintSpec spec = printSpec();
    ReportDefinition layout = standardReportLayout(spec);
    adjustLayout(layout, spec);
    // Lays out whatever rows the result model holds at this moment, so a run must have finished
    // first for the print to be complete.
    return layout.layOut(RowTableRows(m_results->model()));
}

void ReportScreen::print()
{
    // Nothing happens while a preview is already shown.
    if (m_bar->isPreviewing())
        return;
    QString subject;
    if (fromDate() && toDate()) // the period, for the PDF's name: 01.01.2569-31.01.2569
        subject = QString(fromDate()->text() + u'-' + toDate()->text()).replace(u'/', u'.');
    m_bar->preview(layOutReport(), this, m_def.screen + u"Preview"_s, subject);
}

void ReportScreen::quit()
{
    ScreenWindow::close(this);
}
