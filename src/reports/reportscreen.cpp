#include "reportscreen.h"

#include "dialogs.h"
#include "gridview.h"
#include "listtools.h"
#include "report/reportpreview.h"
#include "rowtablemodel.h"
#include "schema.h"
#include "screenactivation.h"
#include "thaidateedit.h"
#include "thaitext.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The texts the pattern itself shows.
namespace Text {
const QString quit = u"เลิก"_s;
const QString back = u"กลับ"_s;
const QString pick = u"?"_s;
const QString sortBy = u"  จัดเรียงโดย  "_s;
const QString fromDate = u"วันที่เริ่มต้น"_s;
const QString toDate = u"วันที่สิ้นสุด"_s;
const QString page = u"หน้า "_s;
const QString cancel = u"ยกเลิก"_s;
QString rowsRead(qsizetype rows)
{
    return u"อ่านแล้ว %1 รายการ"_s.arg(rows);
}
} // namespace Text

// Page layout shared by every report.
constexpr double kMargin = 9.906; // 0.39 inch
const QString kEucrosia = u"EucrosiaUPC"_s;
const QString kCordia = u"CordiaUPC"_s;
const ReportFont kTitleFont{kEucrosia, 16, true, true};
const ReportFont kSubTitleFont{kCordia, 16};
const ReportFont kHeadingFont{kEucrosia, 14, true};
const ReportFont kDetailFont{kCordia, 14};
const ReportFont kGroupFont{kCordia, 14, true};
constexpr double kTitleHeight = 11;
constexpr double kSubTitleHeight = 8;
constexpr double kHeadingHeight = 9;
constexpr double kDetailHeight = 6.5;
constexpr double kGroupHeight = 7;
constexpr double kSummaryHeight = 9;
constexpr double kFooterHeight = 8;

QString lowered(const QString& text)
{
    return text.toLower();
}

// A criterion typed as nothing is the empty text, never NULL: "code = ''" then finds the rows
// whose code is empty, as the user asked.
QVariantMap textsNotNull(QVariantMap params)
{
    for (QVariant& value : params) {
        if (value.typeId() == QMetaType::QString && value.toString().isNull())
            value = u""_s;
    }
    return params;
}

// Sums under their columns with the caption right-aligned in the column before the first sum
// (or at the left edge when the first sum is in the first column).
void addSums(ReportBand& band, const QList<ReportColumn>& columns, const QList<ReportSum>& sums,
             const QString& caption, const QString& captionName, const QString& sumPrefix,
             double top, double height, ReportSumScope scope)
{
    int first = int(columns.size());
    for (const ReportSum& sum : sums) {
        const int column = columnIndex(columns, sum.field);
        if (column < 0)
            continue;
        first = std::min(first, column);
        band.addSum(sumPrefix + lowered(sum.field), columnRect(columns, column, top, height),
                    sum.field, scope)
            .setMask(sum.mask)
            .setFont(kHeadingFont)
            .setAlignment(horizontalAlignment(columns.at(column).alignment));
    }
    if (caption.isEmpty() || columns.isEmpty())
        return;
    if (first > 0 && first < columns.size())
        band.addText(captionName, columnRect(columns, first - 1, top, height), caption)
            .setFont(kHeadingFont)
            .setAlignment(Qt::AlignRight);
    else
        band.addText(captionName, columnRect(columns, 0, top, height), caption)
            .setFont(kHeadingFont);
}

} // namespace

// ---------------------------------------------------------------------------------------------

QRectF columnRect(const QList<ReportColumn>& columns, int index, double top, double height)
{
    double x = 0;
    for (int i = 0; i < index; ++i)
        x += columns.at(i).width;
    return QRectF(x + 1, top, columns.at(index).width - 2, height);
}

int columnIndex(const QList<ReportColumn>& columns, const QString& field)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Qt::Alignment horizontalAlignment(Qt::Alignment alignment)
{
    const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
    return h ? h : Qt::AlignLeft;
}

NameLookup NameLookup::product(const QString& field, const QString& codeField)
{
    return {field, codeField,
            u"select pro_no, pro_name from product where pro_no = :q_t_no order by pro_no"_s};
}

NameLookup NameLookup::project(const QString& field, const QString& codeField)
{
    return {field, codeField,
            u"select proj_no, proj_name from project where proj_no = :q_t_no order by proj_no"_s};
}

ReportDefinition standardReportLayout(const ReportPrintSpec& spec)
{
    ReportDefinition d;
    d.setTitle(spec.title);
    d.setPageSize(QPageSize(QPageSize::Letter));
    d.setOrientation(spec.orientation);
    d.setMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin));
    const double width = d.paperSizeMm().width() - 2 * kMargin;
    const QList<ReportColumn>& columns = spec.columns;

    ReportBand& header = d.addBand(ReportBandKind::PageHeader, u"header"_s, kTitleHeight);
    header.addText(u"title"_s, {0, 1, width, 9}, spec.title)
        .setFont(kTitleFont)
        .setAlignment(Qt::AlignHCenter);

    ReportBand& sub = d.addBand(ReportBandKind::PageHeader, u"subTitle"_s, kSubTitleHeight);
    const QRectF line(0, 0, width, kSubTitleHeight);
    sub.addText(u"subTitleLeft"_s, line, spec.subTitleLeft).setFont(kSubTitleFont);
    sub.addText(u"subTitleCentre"_s, line, spec.subTitleCentre)
        .setFont(kSubTitleFont)
        .setAlignment(Qt::AlignHCenter);
    sub.addText(u"subTitleRight"_s, line, spec.subTitleRight)
        .setFont(kSubTitleFont)
        .setAlignment(Qt::AlignRight);
    sub.setVisible(!spec.subTitleLeft.isEmpty() || !spec.subTitleCentre.isEmpty()
                   || !spec.subTitleRight.isEmpty());

    ReportBand& heads = d.addBand(ReportBandKind::ColumnHeader, u"columns"_s, kHeadingHeight);
    heads.addLine(u"ruleAbove"_s, {0, 0.5, width, 0.5});
    for (int i = 0; i < columns.size(); ++i) {
        const ReportColumn& c = columns.at(i);
        heads.addText(u"head_"_s + lowered(c.field), columnRect(columns, i, 1, 7), c.heading)
            .setFont(kHeadingFont)
            .setAlignment(horizontalAlignment(c.alignment));
    }
    heads.addLine(u"ruleBelow"_s, {0, 8.5, width, 8.5});

    for (const ReportGroupSpec& g : spec.groups) {
        d.addGroup(g.name, g.field);
        ReportElement& text =
            d.addGroupHeader(g.name, g.name + u"Header"_s, kGroupHeight)
                .addText(g.name + u"Header"_s, {1, 0, width - 2, kGroupHeight})
                .setFont(kGroupFont);
        if (g.headerText)
            text.setExpression(g.headerText);
        else
            text.setField(g.field);
    }

    ReportBand& detail = d.addBand(ReportBandKind::Detail, u"detail"_s, kDetailHeight);
    for (int i = 0; i < columns.size(); ++i) {
        const ReportColumn& c = columns.at(i);
        detail.addField(lowered(c.field), columnRect(columns, i, 0, kDetailHeight), c.field)
            .setMask(c.mask)
            .setFont(kDetailFont)
            .setAlignment(horizontalAlignment(c.alignment));
    }

    // Footers from the innermost group out.
    for (auto g = spec.groups.crbegin(); g != spec.groups.crend(); ++g) {
        if (g->sums.isEmpty())
            continue;
        ReportBand& foot = d.addGroupFooter(g->name, g->name + u"Footer"_s, kGroupHeight);
        addSums(foot, columns, g->sums, g->footerCaption, g->name + u"Caption"_s,
                g->name + u"_sum_"_s, 0, kGroupHeight, ReportSumScope::Group);
    }

    if (!spec.summary.isEmpty()) {
        ReportBand& summary = d.addBand(ReportBandKind::Summary, u"summary"_s, kSummaryHeight);
        summary.addLine(u"summaryRuleAbove"_s, {0, 0.5, width, 0.5});
        addSums(summary, columns, spec.summary, spec.summaryCaption, u"summaryCaption"_s,
                u"sum_"_s, 1, 7, ReportSumScope::Report);
        summary.addLine(u"summaryRuleBelow"_s, {0, 8.5, width, 8.5});
    }

    ReportBand& footer = d.addBand(ReportBandKind::PageFooter, u"footer"_s, kFooterHeight);
    footer.addSystem(u"page"_s, {0, 1.5, 30, 6}, ReportSystemField::PageNumber)
        .setPrefix(Text::page)
        .setFont(kDetailFont);
    footer.addLine(u"footerRule"_s, {32, 4.5, width - 42, 4.5});
    footer.addSystem(u"printDate"_s, {width - 40, 1.5, 40, 6}, ReportSystemField::PrintDate)
        .setFont(kDetailFont)
        .setAlignment(Qt::AlignRight);
    return d;
}

// ---------------------------------------------------------------------------------------------

ReportScreen::ReportScreen(ReportScreenDefinition definition, QWidget* parent)
    : QWidget(parent), m_def(std::move(definition))
{
    setObjectName(m_def.screen);
    // The window keeps the variant it is opened with (see the header).
    if (m_def.variantCode)
        m_variant = sharedState().*m_def.variantCode;
    m_dateFields = schemaDateFields();
    for (const QString& field : std::as_const(m_def.dateFields))
        m_dateFields.insert(lowered(field));
    buildWindow();
    auto* activation = new ScreenActivation(this);
    connect(activation, &ScreenActivation::activated, this, [this](bool first) {
        if (first)
            activate();
    });
}

ReportScreen::~ReportScreen()
{
    qDeleteAll(m_pickPages);
}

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
    m_pageLayout = page;

    auto* bar = new QHBoxLayout;
    m_bar = bar;
    m_printButton = new QPushButton(m_def.printCaption, m_criteriaPage);
    m_printButton->setObjectName(u"printButton"_s);
    connect(m_printButton, &QPushButton::clicked, this, &ReportScreen::print);
    bar->addWidget(m_printButton);
    bar->addSpacing(12);
    const QList<std::pair<QString, QString>> nav = {{u"firstButton"_s, u"|◀"_s},
                                                    {u"priorButton"_s, u"◀"_s},
                                                    {u"nextButton"_s, u"▶"_s},
                                                    {u"lastButton"_s, u"▶|"_s}};
    const QList<void (ReportScreen::*)()> moves = {&ReportScreen::goFirst, &ReportScreen::goPrior,
                                                   &ReportScreen::goNext, &ReportScreen::goLast};
    for (int i = 0; i < nav.size(); ++i) {
        auto* button = new QToolButton(m_criteriaPage);
        button->setObjectName(nav.at(i).first);
        button->setText(nav.at(i).second);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, moves.at(i));
        bar->addWidget(button);
        m_navigator.append(button);
    }
    // While a run reads: the rows read so far and a button that stops it.
    m_rowsRead = new QLabel(m_criteriaPage);
    m_rowsRead->setObjectName(u"rowsReadLabel"_s);
    m_rowsRead->setVisible(false);
    bar->addWidget(m_rowsRead);
    m_cancelButton = new QPushButton(Text::cancel, m_criteriaPage);
    m_cancelButton->setObjectName(u"cancelRunButton"_s);
    m_cancelButton->setVisible(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &ReportScreen::cancelRun);
    bar->addWidget(m_cancelButton);
    bar->addStretch(1);
    m_quitButton = new QPushButton(Text::quit, m_criteriaPage);
    m_quitButton->setObjectName(u"quitButton"_s);
    connect(m_quitButton, &QPushButton::clicked, this, &ReportScreen::quit);
    bar->addWidget(m_quitButton);
    page->addLayout(bar);

    m_criteriaLayout = new QVBoxLayout;
    page->addLayout(m_criteriaLayout);
    addCriteriaRow();

    QList<RowTableModel::Column> columns;
    const QList<ReportColumn>& shown = m_def.gridColumns.isEmpty() ? m_def.columns
                                                                   : m_def.gridColumns;
    for (const ReportColumn& c : shown) {
        RowTableModel::Column column;
        column.field = c.field;
        column.title = c.heading;
        // Values show as they print.
        column.format = c.mask.isEmpty() ? RowTableModel::Format::Text : RowTableModel::Format::Mask;
        column.mask = c.mask;
        column.alignment = horizontalAlignment(c.alignment) | Qt::AlignVCenter;
        columns.append(column);
    }
    m_model = new RowTableModel(columns, this);
    m_stream = new RowStream(m_model, this);
    connect(m_stream, &RowStream::rowsArrived, this, [this] {
        // The first rows get the current row as soon as they show.
        if (m_current < 0)
            setCurrentRow(0);
        else
            updateNavigator();
        showProgress();
    });
    connect(m_stream, &RowStream::finished, this, &ReportScreen::runEnded);
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { rowsAdded(first, last - first + 1); });
    m_grid = newGrid(u"resultGrid"_s, m_model, m_criteriaPage);
    for (int i = 0; i < shown.size(); ++i)
        m_grid->setColumnWidth(i, int(mmToPx(shown.at(i).width)));
    // Sorting, the filter box and export work on the grid: current rows are rows of m_model.
    page->addWidget(newListBar(m_grid, [this] { return exportName(); }, m_criteriaPage));
    // Sorting and filtering move the current row among the rows shown.
    QAbstractItemModel* gridRows = m_grid->model();
    connect(gridRows, &QAbstractItemModel::layoutChanged, this, &ReportScreen::updateNavigator);
    connect(gridRows, &QAbstractItemModel::rowsInserted, this, &ReportScreen::updateNavigator);
    connect(gridRows, &QAbstractItemModel::rowsRemoved, this, &ReportScreen::updateNavigator);
    connect(gridRows, &QAbstractItemModel::modelReset, this, &ReportScreen::updateNavigator);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                m_current = sourceRow(m_grid, current);
                updateNavigator();
            });
    page->addWidget(m_grid, 1);
    updateNavigator();
    resize(760, 520);
}

void ReportScreen::addBarButton(QAbstractButton* button)
{
    button->setParent(m_criteriaPage);
    ++m_barButtons;
    m_bar->insertWidget(m_bar->indexOf(m_printButton) + m_barButtons, button);
}

QHBoxLayout* ReportScreen::addLineUnderGrid()
{
    auto* line = new QHBoxLayout;
    m_pageLayout->addLayout(line);
    return line;
}

void ReportScreen::addUnderGrid(QWidget* widget, int stretch)
{
    widget->setParent(m_criteriaPage);
    m_pageLayout->addWidget(widget, stretch);
}

QLabel* ReportScreen::addFigure(QHBoxLayout* line, const QString& objectName,
                                const QString& caption)
{
    auto* label = new QLabel(caption, m_criteriaPage);
    label->setObjectName(objectName + u"Label"_s);
    auto* value = new QLabel(m_criteriaPage);
    value->setObjectName(objectName);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setFrameShape(QFrame::StyledPanel);
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(u"000,000,000.00"_s) + 12);
    label->setBuddy(value);
    line->addWidget(label);
    line->addWidget(value);
    return value;
}

QHBoxLayout* ReportScreen::addCriteriaRow()
{
    m_row = new QHBoxLayout;
    m_row->addStretch(1);
    m_criteriaLayout->addLayout(m_row);
    return m_row;
}

void ReportScreen::placeInRow(QWidget* widget)
{
    // Before the row's closing stretch.
    m_row->insertWidget(m_row->count() - 1, widget);
}

QLabel* ReportScreen::addLabel(const QString& objectName, const QString& text)
{
    auto* label = new QLabel(text, m_criteriaPage);
    label->setObjectName(objectName);
    placeInRow(label);
    return label;
}

QLineEdit* ReportScreen::addCodeBox(const QString& label)
{
    m_codeLabel = addLabel(u"codeLabel"_s, label);
    m_codeBox = new QLineEdit(m_criteriaPage);
    m_codeBox->setObjectName(u"codeBox"_s);
    m_codeBox->setFixedWidth(m_codeBox->fontMetrics().horizontalAdvance(u"M"_s) * 16);
    m_codeLabel->setBuddy(m_codeBox);
    connect(m_codeBox, &QLineEdit::returnPressed, this, &ReportScreen::runQuery);
    placeInRow(m_codeBox);
    return m_codeBox;
}

QLineEdit* ReportScreen::addTextBox(const QString& objectName, const QString& label)
{
    QLabel* caption = addLabel(objectName + u"Label"_s, label);
    auto* box = new QLineEdit(m_criteriaPage);
    box->setObjectName(objectName);
    caption->setBuddy(box);
    connect(box, &QLineEdit::returnPressed, this, &ReportScreen::runQuery);
    placeInRow(box);
    return box;
}

QToolButton* ReportScreen::addPickButton(const QString& objectName, const QString& list)
{
    auto* button = new QToolButton(m_criteriaPage);
    button->setObjectName(objectName);
    button->setText(Text::pick);
    connect(button, &QToolButton::clicked, this,
            [this, list] { openPickList(list.isEmpty() ? pickListFor() : list); });
    placeInRow(button);
    return button;
}

QGroupBox* ReportScreen::addDateRange(const QString& groupLabel, const QString& fromLabel,
                                      const QString& toLabel, bool closingCalendarRuns)
{
    auto* group = new QGroupBox(groupLabel, m_criteriaPage);
    group->setObjectName(u"dateGroup"_s);
    auto* grid = new QGridLayout(group);
    const QDate today = QDate::currentDate();
    auto add = [&](int row, const QString& name, const QString& text) {
        auto* label = new QLabel(text, group);
        label->setObjectName(name + u"Label"_s);
        auto* edit = new ThaiDateEdit(group);
        edit->setObjectName(name);
        edit->setDate(today);
        label->setBuddy(edit->lineEdit());
        if (closingCalendarRuns)
            connect(edit, &ThaiDateEdit::calendarClosed, this, &ReportScreen::runQuery);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    m_fromDate = add(0, u"fromDate"_s, fromLabel.isEmpty() ? Text::fromDate : fromLabel);
    m_toDate = add(1, u"toDate"_s, toLabel.isEmpty() ? Text::toDate : toLabel);
    placeInRow(group);
    return group;
}

bool ReportScreen::dateRange(QDate* from, QDate* to)
{
    auto read = [](ThaiDateEdit* edit, QDate* date) {
        if (!edit)
            return false;
        *date = edit->readDate();
        return date->isValid();
    };
    return read(m_fromDate, from) && read(m_toDate, to);
}

QGroupBox* ReportScreen::addChoice(const QString& name, const QString& title,
                                   const QStringList& options, int initial)
{
    auto* box = new QGroupBox(title, m_criteriaPage);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    group->setExclusive(true);
    for (int i = 0; i < options.size(); ++i) {
        auto* radio = new QRadioButton(options.at(i), box);
        radio->setObjectName(name + QString::number(i));
        radio->setChecked(i == initial);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    connect(group, &QButtonGroup::idClicked, this, [this] { runQuery(); });
    m_choices.insert(name, group);
    placeInRow(box);
    return box;
}

int ReportScreen::choice(const QString& name) const
{
    const QButtonGroup* group = m_choices.value(name);
    return group ? group->checkedId() : -1;
}

void ReportScreen::setChoice(const QString& name, int option)
{
    if (QButtonGroup* group = m_choices.value(name)) {
        if (QAbstractButton* button = group->button(option))
            button->setChecked(true);
    }
}

QAbstractButton* ReportScreen::choiceButton(const QString& name, int option) const
{
    const QButtonGroup* group = m_choices.value(name);
    return group ? group->button(option) : nullptr;
}

QGroupBox* ReportScreen::addSortChoice(const QList<ReportSortOption>& options)
{
    m_sortOptions = options;
    QStringList labels;
    for (const ReportSortOption& o : options)
        labels.append(o.label);
    return addChoice(u"sort"_s, Text::sortBy, labels, 0);
}

QString ReportScreen::sortOrder() const
{
    const int i = choice(u"sort"_s);
    return i >= 0 && i < m_sortOptions.size() ? m_sortOptions.at(i).orderBy : QString();
}

QPushButton* ReportScreen::addRunButton(const QString& caption)
{
    auto* button = new QPushButton(caption, m_criteriaPage);
    button->setObjectName(u"runButton"_s);
    connect(button, &QPushButton::clicked, this, &ReportScreen::runQuery);
    placeInRow(button);
    return button;
}

void ReportScreen::addPickList(const PickListDefinition& list)
{
    auto* p = new PickPage;
    p->def = list;
    p->page = new QWidget(m_pages);
    p->page->setObjectName(list.name + u"Page"_s);
    auto* layout = new QVBoxLayout(p->page);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(list.searchLabel, p->page);
    label->setObjectName(list.name + u"Label"_s);
    p->search = new QLineEdit(p->page);
    p->search->setObjectName(list.name + u"Search"_s);
    label->setBuddy(p->search);
    top->addWidget(label);
    top->addWidget(p->search);
    auto* back = new QPushButton(Text::back, p->page);
    back->setObjectName(list.name + u"Back"_s);
    p->back = back;
    top->addWidget(back);
    top->addStretch(1);
    layout->addLayout(top);

    p->model = new RowTableModel({{u"code"_s, list.codeHeading}, {u"name"_s, list.nameHeading}},
                                 p->page);
    p->list = newGrid(list.name + u"List"_s, p->model, p->page);
    p->list->setColumnWidth(0, 140);
    layout->addWidget(p->list, 1);
    m_pages->addWidget(p->page);
    m_pickPages.append(p);

    connect(p->search, &QLineEdit::returnPressed, this, [this, p] {
        if (p->def.searchOnEnter)
            pickSearch(*p);
    });
    connect(p->list, &QTableView::clicked, this, [p, back](const QModelIndex& index) {
        p->search->setText(pickText(*p, index.row(), u"code"_s));
        back->setFocus();
    });
    connect(back, &QPushButton::clicked, this, [this, p] { pickBack(*p); });
}

ReportScreen::PickPage* ReportScreen::pickPage(const QString& name) const
{
    for (PickPage* p : m_pickPages) {
        if (p->def.name == name)
            return p;
    }
    return nullptr;
}

QLineEdit* ReportScreen::pickSearchBox(const QString& list) const
{
    const PickPage* p = pickPage(list);
    return p ? p->search : nullptr;
}

void ReportScreen::addToPickPage(const QString& list, QWidget* widget)
{
    PickPage* p = pickPage(list);
    if (!p)
        return;
    widget->setParent(p->page);
    // After the search line and the widgets added before, above the list.
    ++p->added;
    static_cast<QVBoxLayout*>(p->page->layout())->insertWidget(p->added, widget);
}

void ReportScreen::setPickSearchBy(const QString& list, PickListDefinition::SearchBy by)
{
    if (PickPage* p = pickPage(list))
        p->def.searchBy = by;
}

ReportRows ReportScreen::pickListRows(const QString& name) const
{
    const PickPage* p = pickPage(name);
    return p ? p->model->rowMaps() : ReportRows();
}

QString ReportScreen::pickText(const PickPage& page, int row, const QString& field)
{
    return page.model->text(row, field);
}

void ReportScreen::readPickList(PickPage& page)
{
    // Names as the register holds them now.
    m_nameCache.remove(page.def.names.sql);
    QList<RowTableModel::Row> rows;
    QSqlQuery q = m_db.newQuery();
    if (StoreError e = m_db.exec(q, page.def.sql)) {
        reportError(e);
    } else {
        while (q.next()) {
            const QString code = q.value(0).toString();
            rows.append({code, q.record().count() > 1 ? q.value(1).toString()
                                                      : lookUpName(page.def.names, code)});
        }
    }
    q.finish();
    page.model->setRows({u"code"_s, u"name"_s}, rows);
    if (!rows.isEmpty())
        page.list->selectRow(0);
}

int ReportScreen::pickCurrent(const PickPage& page) const
{
    const QModelIndex index = page.list->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void ReportScreen::openPickList(const QString& name)
{
    PickPage* p = pickPage(name);
    if (!p)
        return;
    if (p->def.rereadOnOpen)
        readPickList(*p);
    const int row = pickCurrent(*p);
    if (p->def.prefill == PickListDefinition::Prefill::None || row < 0) {
        p->search->clear();
    } else {
        const QString field =
            p->def.prefill == PickListDefinition::Prefill::Code ? u"code"_s : u"name"_s;
        p->search->setText(pickText(*p, row, field));
    }
    m_pages->setCurrentWidget(p->page);
    p->search->setFocus();
}

void ReportScreen::pickSearch(PickPage& page)
{
    const QString text = page.search->text();
    const bool byName = page.def.searchBy == PickListDefinition::SearchBy::Name;
    const QString field = byName ? u"name"_s : u"code"_s;
    for (int i = 0; i < page.model->rowCount(); ++i) {
        if (pickText(page, i, field).startsWith(text, Qt::CaseSensitive)) {
            page.list->selectRow(i);
            if (byName || page.def.foundCodeIntoSearch)
                page.search->setText(pickText(page, i, u"code"_s));
            break;
        }
    }
    page.back->setFocus();
}

void ReportScreen::pickBack(PickPage& page)
{
    QString code;
    QString name;
    if (page.def.takes == PickListDefinition::Takes::SearchText) {
        code = page.search->text();
        for (int i = 0; i < page.model->rowCount(); ++i) {
            if (pickText(page, i, u"code"_s) == code) {
                name = pickText(page, i, u"name"_s);
                break;
            }
        }
    } else if (const int row = pickCurrent(page); row >= 0) {
        code = pickText(page, row, u"code"_s);
        name = pickText(page, row, u"name"_s);
    }
    showCriteriaPage();
    pickListChosen(page.def.name, code, name);
}

void ReportScreen::pickListChosen(const QString& list, const QString& code, const QString& name)
{
    Q_UNUSED(list);
    Q_UNUSED(name);
    if (m_codeBox)
        m_codeBox->setText(code);
    runQuery();
}

void ReportScreen::showCriteriaPage()
{
    m_pages->setCurrentWidget(m_criteriaPage);
}

void ReportScreen::activate()
{
    if (m_activated)
        return;
    m_activated = true;
    const QString caption = m_def.captions.contains(m_variant)
                                ? m_def.captions.value(m_variant)
                                : (m_def.captions.isEmpty() ? QString() : m_def.captions.first());
    ScreenWindow::setCaption(this, caption);
    ScreenWindow::placeInArea(this, {2, 2});
    onFirstActivation();
    for (PickPage* p : std::as_const(m_pickPages)) {
        p->search->clear();
        readPickList(*p);
    }
    showCriteriaPage();
}

bool ReportScreen::setCriteria(const Criteria& criteria, QString* problem)
{
    const auto refuse = [problem](const QString& text) {
        *problem = text;
        return false;
    };
    if (!criteria.from.isEmpty() || !criteria.to.isEmpty()) {
        if (!m_fromDate || !m_toDate)
            return refuse(u"this report has no period (--from, --to)"_s);
        if (!criteria.from.isEmpty())
            m_fromDate->setGivenDate(criteria.from);
        if (!criteria.to.isEmpty())
            m_toDate->setGivenDate(criteria.to);
    }
    if (criteria.code) {
        if (!m_codeBox)
            return refuse(u"this report takes no code (--code)"_s);
        m_codeBox->setText(*criteria.code);
    }
    for (auto c = criteria.choices.cbegin(); c != criteria.choices.cend(); ++c) {
        QAbstractButton* option = choiceButton(c.key(), c.value());
        if (!option) {
            QStringList known;
            for (auto g = m_choices.cbegin(); g != m_choices.cend(); ++g)
                known << u"%1=0..%2"_s.arg(g.key()).arg(g.value()->buttons().size() - 1);
            known.sort();
            return refuse(u"this report has no choice %1=%2 (its choices: %3)"_s.arg(
                c.key(), QString::number(c.value()),
                known.isEmpty() ? u"none"_s : known.join(u", "_s)));
        }
        option->setChecked(true);
    }
    // The member's own boxes, wherever it placed them; not the code box (--code) nor the
    // search boxes of the pick lists.
    const auto isPickSearch = [this](const QLineEdit* box) {
        return std::any_of(m_pickPages.cbegin(), m_pickPages.cend(),
                           [box](const PickPage* p) { return p->search == box; });
    };
    for (auto t = criteria.texts.cbegin(); t != criteria.texts.cend(); ++t) {
        auto* box = findChild<QLineEdit*>(t.key());
        if (!box || box == m_codeBox || isPickSearch(box))
            return refuse(u"this report has no text box \"%1\""_s.arg(t.key()));
        box->setText(t.value());
    }
    return true;
}

QString ReportScreen::lookUpName(const NameLookup& lookup, const QString& code)
{
    if (lookup.sql.isEmpty())
        return {};
    QHash<QString, QString>& cache = m_nameCache[lookup.sql];
    const auto hit = cache.constFind(code);
    if (hit != cache.cend())
        return *hit;
    QSqlQuery q = m_db.newQuery();
    QString name;
    if (StoreError e = m_db.exec(q, lookup.sql, textsNotNull({{u":q_t_no"_s, code}})))
        reportError(e);
    else if (q.next())
        name = q.value(1).toString();
    q.finish();
    cache.insert(code, name);
    return name;
}

bool ReportScreen::streamJob(RowStreamJob* job)
{
    ReportQuery query;
    if (!buildQuery(query))
        return false;
    query.params = textsNotNull(query.params);
    for (SqlStatement& first : query.before)
        first.params = textsNotNull(first.params);
    m_lastQuery = query;
    *job = RowStreamJob::reading(m_db.location(), query);
    job->dateFields = m_dateFields;
    job->grouping = grouping();
    // Names as the registers hold them when the run starts, read on the run's connection.
    const QList<NameLookup> lookups = m_def.lookups;
    const RowCalculation calculate = calculation();
    if (lookups.isEmpty()) {
        job->calculate = calculate;
        return true;
    }
    auto names = std::make_shared<QHash<QString, QHash<QString, QString>>>();
    job->calculate = [lookups, calculate, names](StreamRow& row) {
        for (const NameLookup& lookup : lookups) {
            const QString code = row.text(lookup.codeField);
            QHash<QString, QString>& cache = (*names)[lookup.sql];
            auto hit = cache.constFind(code);
            if (hit == cache.cend()) {
                QString name;
                const StoreResult<QVariant> read = [&] {
                    QSqlQuery q = row.database().newQuery();
                    q.setForwardOnly(true);
                    StoreResult<QVariant> result;
                    if (StoreError e = row.database().exec(
                            q, lookup.sql, textsNotNull({{u":q_t_no"_s, code}})))
                        result.error = e;
                    else if (q.next())
                        result.value = q.value(1);
                    q.finish();
                    return result;
                }();
                if (!read.ok())
                    row.fail(read.error);
                name = read.value.toString();
                hit = cache.insert(code, name);
            }
            row.set(lookup.field, *hit);
        }
        if (calculate)
            calculate(row);
    };
    return true;
}

bool ReportScreen::runQuery()
{
    // A run still going ends first: its calculation's state is not shared with the next.
    if (m_stream->isRunning())
        m_stream->cancel();
    RowStreamJob job;
    if (!streamJob(&job))
        return false;
    // Names are read again with every run: the registers may have changed meanwhile.
    m_nameCache.clear();
    m_current = -1;
    m_stream->start(std::move(job));
    updateNavigator();
    showProgress();
    return true;
}

void ReportScreen::cancelRun()
{
    m_stream->cancel();
}

bool ReportScreen::isRunning() const
{
    return m_stream->isRunning();
}

void ReportScreen::showProgress()
{
    const bool running = m_stream->isRunning();
    m_rowsRead->setText(Text::rowsRead(m_stream->rowsRead()));
    m_rowsRead->setVisible(running);
    m_cancelButton->setVisible(running);
}

void ReportScreen::runEnded()
{
    showProgress();
    const RowStreamEnd& end = m_stream->lastEnd();
    if (end.error) {
        // A statement that failed leaves no rows; a failed look-up leaves the rows read.
        if (end.rows == 0)
            setRows({});
        reportError(end.error);
    }
    if (m_current < 0)
        setCurrentRow(0);
    updateNavigator();
    afterRun();
    Q_EMIT runFinished();
}

void ReportScreen::setRows(const ReportRows& rows)
{
    m_model->setRowMaps(rows);
    m_current = -1;
    goFirst();
    updateNavigator();
}

int ReportScreen::rowCount() const
{
    return m_model->rowCount();
}

QVariant ReportScreen::value(int row, const QString& field) const
{
    return m_model->value(row, field);
}

ReportRow ReportScreen::record(int row) const
{
    return m_model->rowMap(row);
}

ReportRows ReportScreen::rows() const
{
    return m_model->rowMaps();
}

void ReportScreen::setCurrentRow(int row)
{
    if (rowCount() == 0) {
        m_current = -1;
        updateNavigator();
        return;
    }
    m_current = std::clamp(row, 0, rowCount() - 1);
    selectGridRow(m_grid, m_current);
    updateNavigator();
}

void ReportScreen::goShown(int shown)
{
    // The navigator walks the rows as the grid shows them (sorted, filtered).
    const int count = m_grid->model()->rowCount();
    if (count == 0) {
        m_current = -1;
        updateNavigator();
        return;
    }
    setCurrentRow(sourceRow(m_grid, std::clamp(shown, 0, count - 1)));
}

ExportName ReportScreen::exportName()
{
    ExportName name;
    name.title = printSpec().title;
    if (name.title.trimmed().isEmpty())
        name.title = windowTitle();
    if (m_fromDate && m_toDate) {
        name.from = m_fromDate->date();
        name.to = m_toDate->date();
    }
    return name;
}

void ReportScreen::updateNavigator()
{
    const int count = m_grid ? m_grid->model()->rowCount() : 0;
    const int shown = m_grid ? shownRow(m_grid, m_current) : -1;
    const bool any = count > 0;
    if (m_navigator.size() != 4)
        return;
    m_navigator.at(0)->setEnabled(any && shown > 0);
    m_navigator.at(1)->setEnabled(any && shown > 0);
    m_navigator.at(2)->setEnabled(any && shown < count - 1);
    m_navigator.at(3)->setEnabled(any && shown < count - 1);
}

void ReportScreen::goFirst()
{
    goShown(0);
}

void ReportScreen::goPrior()
{
    goShown(shownRow(m_grid, m_current) - 1);
}

void ReportScreen::goNext()
{
    goShown(shownRow(m_grid, m_current) + 1);
}

void ReportScreen::goLast()
{
    goShown(m_grid->model()->rowCount() - 1);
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
    return layout.layOut(RowTableRows(*m_model));
}

void ReportScreen::print()
{
    if (m_preview)
        return;
    auto* preview = new ReportPreview(layOutReport(), this);
    preview->setObjectName(m_def.screen + u"Preview"_s);
    if (m_fromDate && m_toDate) { // the period, for the PDF's name: 01.01.2569-31.01.2569
        const QString period = m_fromDate->text() + u'-' + m_toDate->text();
        preview->setSubject(QString(period).replace(u'/', u'.'));
    }
    preview->setAttribute(Qt::WA_DeleteOnClose);
    connect(preview, &QDialog::finished, this, &ReportScreen::showCriteriaPage);
    m_preview = preview;
    preview->open();
}

void ReportScreen::quit()
{
    ScreenWindow::close(this);
}
