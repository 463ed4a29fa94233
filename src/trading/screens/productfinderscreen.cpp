/*
 * Defines the product finder's list report and its screen. The screen builds a search from the
 * chosen mode (button ids 1 to 6), the sort order and the typed text, and streams the result rows
 * into a RowTableModel shown in a grid. Typing, Enter, a mode click, an order click and a row
 * double-click each restart that search. Clicking a cell copies its code, name or group into the
 * search text. Printing lays out ProductFinderReport over the model's current rows and hands the
 * result to the preview hook, which opens a modal ReportPreview unless a test replaces it.
 */
#include "productfinderscreen.h"

#include "gridview.h"
#include "listtools.h"
#include "report/reportpreview.h"
#include "rowstream.h"
#include "rowtablemodel.h"
#include "screenactivation.h"
#include "screenparts.h"
#include "storeerror.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Every fixed text of the finder and its list.
namespace Text
{
const QString caption = u" ค้นหาสัตว์ / พืช  อาหารสัตว์ / ปุ๋ย  อุปกรณ์ และ อื่น ๆ"_s;
const QString searched = u" ค้นหา่ "_s;
const QString searchBy = u" ค้นหาโดย "_s;
// One caption per search-mode radio button, in button-id order: entry i belongs to the button with
// id i + 1.
const QStringList modes = {u"1. ชื่อ"_s,  u"2. ส่วนของชื่อ"_s, u"3. รหัส"_s,
                           u"4. ส่วนของรหัส"_s, u"5. กลุ่ม"_s,       u"6. ทั้งหมด"_s};
// Indexed by mode id minus one in modeChosen, so it must stay in step with `modes`, six entries
// each.
const QStringList prompts = {u"ชื่อ ที่ต้องการค้นหา"_s,         u"ส่วนหนึ่งของชื่อ ที่ต้องการค้นหา"_s,
                             u"รหัส ที่ต้องการค้นหา"_s,         u"ส่วนหนึ่งของรหัส ที่ต้องการค้นหา"_s,
                             u"กลุ่ม ที่ต้องการค้นหา"_s,         u"ทั้งหมด"_s};
const QString sortBy = u" จัด เรียงโดย  "_s;
// Order captions; a caption's index is its button id, and sortOrder reads id 1 as the code order.
const QStringList orders = {u"ชื่อ"_s, u"รหัส"_s};
// Headings of the result grid, indexed by the Column enum below, so their order must match it.
const QStringList columns = {u"รหัส"_s,     u"ชื่อ"_s,    u"จำนวนคงเหลือ"_s, u"หน่วยนับ"_s,
                             u"ราคาทุน"_s, u"ราคาขาย"_s, u"กลุ่ม"_s};
const QString print = u"พิมพ์"_s;
const QString exit = u"เลิก"_s;

// The printed list.
const QString reportTitle = u"รายงานสินค้า"_s;
// Seven headings, one per report column; reportCell indexes kEdges with the same positions.
const QStringList reportColumns = {u"ที่"_s,      u"รหัส"_s,        u"ชื่อ"_s,   u"จำนวนคงเหลือ"_s,
                                   u"ราคาทุน"_s, u"รวมราคาทุน"_s, u"ราคาขาย"_s};
const QString sum = u"รวม"_s;
const QString page = u"หน้า"_s;
} // namespace Text

// Columns of the result grid.
enum Column { Code, Name, Remaining, Unit, BuyPrice, SalePrice, Group };

// Remaining quantity with grouped thousands and up to two decimals; prices always show two
// decimals.
const QString kQuantity = u"#,##0.##"_s;
const QString kPrice = u"###,###,##0.00"_s;

// ---- the printed list ----

const QString kThai = u"EucrosiaUPC"_s;
// Title, headings and body text share one family and differ only in size and weight.
const ReportFont kTitleFont{kThai, 18, true};
const ReportFont kHeadingFont{kThai, 12, true};
const ReportFont kText{kThai, 12};

// Report measures are millimetres, the unit of the letter page size.
constexpr double kMargin = 10;
// Printable width: the letter page's 215.9 mm less both 10 mm margins, giving 195.9 mm.
constexpr double kWidth = 215.9 - 2 * kMargin;
// Height of each detail row; the column-header band is 9 and the summary band 10.
constexpr double kRow = 6.5;

// Column edges: number, code, name, remaining, cost, value at cost, sale price.
const QList<double> kEdges = {0, 9, 34, 90, 118, 144, 171, kWidth};

// Gives the rectangle of report column `column`, inset 1 mm on each side so neighbouring texts
// never touch; kEdges has one more entry than there are columns. For example, column 0 spans x 1
// to 8, so its width is 9 - 0 - 2 = 7.
QRectF reportCell(int column, double top, double height)
{
    return QRectF(kEdges.at(column) + 1, top, kEdges.at(column + 1) - kEdges.at(column) - 2,
                  height);
}

// Value at cost of a row: cost x remaining quantity; none when the quantity is none.
QVariant valueAtCost(const ReportRow& row)
{
    // A missing or null quantity yields an invalid value, so the cell prints blank and the sum
    // below adds it as 0.
    const QVariant remaining = reportField(row, u"REMAINING"_s);
    if (!remaining.isValid() || remaining.isNull())
        return {};
    // For example, a cost of 12.50 and 4 remaining give 50.00.
    return reportField(row, u"PRO_BPRICE"_s).toDouble() * remaining.toDouble();
}

} // namespace

// Builds the report's page layout once per instance. The bands are a page header with the title
// and print date, column captions between two rules, one detail row per product, a summary under
// the value column and a page footer with the page number.
ProductFinderReport::ProductFinderReport()
{
    m_def.setTitle(Text::reportTitle);
    m_def.setPageSize(QPageSize(QPageSize::Letter));
    m_def.setMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin));

    ReportBand& header = m_def.addBand(ReportBandKind::PageHeader, u"header"_s, 12);
    header.addText(u"title"_s, {0, 0, kWidth, 9}, Text::reportTitle)
        .setFont(kTitleFont)
        .setAlignment(Qt::AlignHCenter);
    header.addSystem(u"printDate"_s, {kWidth - 50, 0, 50, 9}, ReportSystemField::PrintDate)
        .setFont(kText)
        .setAlignment(Qt::AlignRight);

    ReportBand& columns = m_def.addBand(ReportBandKind::ColumnHeader, u"columns"_s, 9);
    columns.addLine(u"ruleAbove"_s, {0, 0.5, kWidth, 0.5});
    for (int i = 0; i < Text::reportColumns.size(); ++i) {
        columns.addText(u"cap%1"_s.arg(i), reportCell(i, 1, 7), Text::reportColumns.at(i))
            .setFont(kHeadingFont)
            .setAlignment(i == 1 || i == 2 ? Qt::AlignLeft : Qt::AlignRight);
    }
    columns.addLine(u"ruleBelow"_s, {0, 8.5, kWidth, 8.5});

    ReportBand& row = m_def.addBand(ReportBandKind::Detail, u"row"_s, kRow);
    // The row number comes from the report engine, not from the product rows.
    row.addSystem(u"number"_s, reportCell(0, 0, kRow), ReportSystemField::RowNumber)
        .setFont(kText)
        .setAlignment(Qt::AlignRight);
    row.addField(u"code"_s, reportCell(1, 0, kRow), u"PRO_NO"_s).setFont(kText);
    row.addField(u"name"_s, reportCell(2, 0, kRow), u"PRO_NAME"_s).setFont(kText);
    row.addField(u"remaining"_s, reportCell(3, 0, kRow), u"REMAINING"_s)
        .setFont(kText)
        .setAlignment(Qt::AlignRight);
    row.addField(u"buyPrice"_s, reportCell(4, 0, kRow), u"PRO_BPRICE"_s)
        .setMask(kPrice)
        .setFont(kText)
        .setAlignment(Qt::AlignRight);
    // Value at cost has no stored field, so it is computed per row by valueAtCost.
    row.addText(u"value"_s, reportCell(5, 0, kRow))
        .setExpression(valueAtCost)
        .setMask(kPrice)
        .setFont(kText)
        .setAlignment(Qt::AlignRight);
    row.addField(u"salePrice"_s, reportCell(6, 0, kRow), u"PRO_SPRICE"_s)
        .setMask(kPrice)
        .setFont(kText)
        .setAlignment(Qt::AlignRight);

    ReportBand& summary = m_def.addBand(ReportBandKind::Summary, u"summary"_s, 10);
    // The summary rule starts at the cost column's left edge and runs to the right margin.
    summary.addLine(u"sumRule"_s, {kEdges.at(4), 0.5, kWidth, 0.5});
    summary.addText(u"sumCaption"_s, reportCell(4, 1.5, 7), Text::sum)
        .setFont(kHeadingFont)
        .setAlignment(Qt::AlignRight);
    summary
        .addText(u"sumValue"_s, reportCell(5, 1.5, 7))
        .setSum([](const ReportRow& r) { return valueAtCost(r).toDouble(); },
                ReportSumScope::Report)
        .setMask(kPrice)
        .setFont(kHeadingFont)
        .setAlignment(Qt::AlignRight);

    ReportBand& footer = m_def.addBand(ReportBandKind::PageFooter, u"footer"_s, 8);
    footer.addLine(u"footerRule"_s, {0, 0.5, kWidth, 0.5});
    footer.addSystem(u"page"_s, {0, 1.5, 40, 6}, ReportSystemField::PageNumber)
        .setPrefix(Text::page + u" "_s)
        .setFont(kText);
}

LaidOutReport ProductFinderReport::layOut(const ReportRowSource& rows) const
{
    return m_def.layOut(rows);
}

// ---- the screen ----

ProductFinderScreen::ProductFinderScreen(QWidget* parent) : QWidget(parent)
{
    // The same name is the screen's key in ScreenRegistry.
    setObjectName(u"Tfind_product_code"_s);
    setWindowTitle(Text::caption);
    // Default preview: a modal dialog, so printList waits here until it is closed.
    m_previewHook = [](const LaidOutReport& report, QWidget* parent) {
        ReportPreview preview(report, parent);
        preview.exec();
    };

    auto* layout = new QVBoxLayout(this);
    auto* searchRow = new QHBoxLayout;
    m_prompt = new QLabel(Text::prompts.first(), this);
    m_prompt->setObjectName(u"promptLabel"_s);
    m_searchEdit = newLineEdit(u"searchEdit"_s, this);
    // Enter and every keystroke both search. Programmatic setText does not emit textEdited, so the
    // click handlers that fill the text do not search by themselves.
    connect(m_searchEdit, &QLineEdit::returnPressed, this, &ProductFinderScreen::search);
    connect(m_searchEdit, &QLineEdit::textEdited, this, &ProductFinderScreen::search);
    searchRow->addWidget(m_prompt);
    searchRow->addWidget(m_searchEdit, 1);
    layout->addLayout(searchRow);

    auto* choices = new QHBoxLayout;
    auto* modeBox = new QGroupBox(Text::searchBy, this);
    auto* modeGrid = new QGridLayout(modeBox);
    m_modes = new QButtonGroup(this);
    for (int i = 0; i < Text::modes.size(); ++i) {
        auto* radio = new QRadioButton(Text::modes.at(i), modeBox);
        radio->setObjectName(u"mode%1"_s.arg(i + 1));
        // Button ids start at 1 so that an id maps straight onto a SearchMode value.
        m_modes->addButton(radio, i + 1);
        // Six buttons in three rows and two columns. For example, i = 4 (mode 5) lands in row 1,
        // column 1.
        modeGrid->addWidget(radio, i % 3, i / 3);
    }
    m_modes->button(1)->setChecked(true);
    connect(m_modes, &QButtonGroup::idClicked, this, &ProductFinderScreen::modeChosen);
    auto* orderBox = new QGroupBox(Text::sortBy, this);
    auto* orderColumn = new QVBoxLayout(orderBox);
    m_orders = new QButtonGroup(this);
    const QStringList orderNames = {u"orderByName"_s, u"orderByCode"_s};
    for (int i = 0; i < Text::orders.size(); ++i) {
        auto* radio = new QRadioButton(Text::orders.at(i), orderBox);
        radio->setObjectName(orderNames.at(i));
        m_orders->addButton(radio, i);
        orderColumn->addWidget(radio);
    }
    m_orders->button(0)->setChecked(true);
    // A change of order reruns the current search with the new sort.
    connect(m_orders, &QButtonGroup::idClicked, this, [this] { search(); });
    choices->addWidget(modeBox, 1);
    choices->addWidget(orderBox);
    layout->addLayout(choices);

    using Format = RowTableModel::Format;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // The fields of the search's rows (ProductFinder::search).
    m_model = new RowTableModel(
        {{u"PRO_NO"_s, Text::columns.at(Code)},
         {u"PRO_NAME"_s, Text::columns.at(Name)},
         {u"REMAINING"_s, Text::columns.at(Remaining), Format::Mask, right, kQuantity},
         {u"PRO_UNIT"_s, Text::columns.at(Unit)},
         {u"PRO_BPRICE"_s, Text::columns.at(BuyPrice), Format::Mask, right, kPrice},
         {u"PRO_SPRICE"_s, Text::columns.at(SalePrice), Format::Mask, right, kPrice},
         {u"PRO_GROUP"_s, Text::columns.at(Group)}},
        this);
    // Streams search rows into m_model off the GUI thread; `finished` ends the busy cursor.
    m_stream = new RowStream(m_model, this);
    connect(m_stream, &RowStream::finished, this, &ProductFinderScreen::searchEnded);
    m_view = newGrid(u"resultView"_s, m_model, this);
    m_view->setColumnWidth(Code, 110);
    m_view->setColumnWidth(Name, 260);
    connect(m_view, &QTableView::clicked, this, &ProductFinderScreen::cellClicked);
    connect(m_view, &QTableView::doubleClicked, this, &ProductFinderScreen::rowDoubleClicked);
    layout->addWidget(m_view, 1);

    auto* buttons = new QHBoxLayout;
    m_printButton = newButton(u"printButton"_s, Text::print, this);
    connect(m_printButton, &QPushButton::clicked, this, &ProductFinderScreen::printList);
    auto* exitButton = newButton(u"exitButton"_s, Text::exit, this);
    connect(exitButton, &QPushButton::clicked, this, &ProductFinderScreen::exitScreen);
    buttons->addStretch();
    buttons->addWidget(m_printButton);
    buttons->addWidget(exitButton);
    layout->addLayout(buttons);
    resize(860, 560);
    m_activation = new ScreenActivation(this);
    connect(m_activation, &ScreenActivation::activated, this, &ProductFinderScreen::formActivate);
}

ProductFinderScreen::~ProductFinderScreen() = default;

// Runs on each activation. `first` limits the one-time setup: reset to name mode, print disabled
// until a mode is clicked, and focus on the search text.
void ProductFinderScreen::formActivate(bool first)
{
    // Every activation puts the window back in the top left corner.
    if (QMdiSubWindow* frame = m_activation->subWindow())
        frame->move(15, 5);
    if (!first)
        return;
    ScreenWindow::widenForGrid(this, m_view);
    m_modes->button(1)->setChecked(true);
    m_prompt->setText(Text::prompts.first());
    m_printButton->setEnabled(false);
    m_searchEdit->setFocus();
}

ProductFinder::SearchMode ProductFinderScreen::searchMode() const
{
    const int id = m_modes->checkedId();
    // Ids 1 to 6 cast straight to the enum. Any other id, such as -1 when no button is checked,
    // falls back to Name.
    return id >= 1 && id <= 6 ? ProductFinder::SearchMode(id) : ProductFinder::SearchMode::Name;
}

ProductFinder::SortOrder ProductFinderScreen::sortOrder() const
{
    return m_orders->checkedId() == 1 ? ProductFinder::SortOrder::Code
                                      : ProductFinder::SortOrder::Name;
}

// Reads the mode, order and text at call time, so every caller gets a search built from the
// controls as they stand.
void ProductFinderScreen::search()
{
    // A search still reading is stopped and its rows dropped.
    m_stream->start(RowStreamJob::reading(
        m_db.location(), ProductFinder::search(searchMode(), m_searchEdit->text(), sortOrder())));
    // Swaps the caption for the search text while results are listed.
    setWindowTitle(Text::searched);
    // The list shows it is still being read; the window stays free meanwhile.
    m_view->viewport()->setCursor(Qt::BusyCursor);
}

// Clears the busy cursor whether the search succeeded or failed, then reports any store error.
void ProductFinderScreen::searchEnded()
{
    m_view->viewport()->unsetCursor();
    const RowStreamEnd& end = m_stream->lastEnd();
    if (end.error)
        reportError(end.error);
}

void ProductFinderScreen::modeChosen(int id)
{
    // QList::value returns an empty string for an id outside the list instead of failing.
    m_prompt->setText(Text::prompts.value(id - 1));
    // Print is only allowed once the user has picked a mode here.
    m_printButton->setEnabled(true);
    search();
    m_searchEdit->setFocus();
}

// Maps the view index to a model row with sourceRow and checks the bounds. This lets the handlers
// treat a click on an empty or vanished row as no row.
QVariant ProductFinderScreen::listed(const QModelIndex& index, const QString& field) const
{
    const int row = sourceRow(m_view, index);
    return row >= 0 && row < m_model->rowCount() ? m_model->value(row, field) : QVariant();
}

void ProductFinderScreen::cellClicked(const QModelIndex& index)
{
    const QVariant code = listed(index, u"PRO_NO"_s);
    if (!code.isValid())
        return;
    // A click in the name column copies the name, one in the group column copies the group, and
    // any other column copies the code; nothing is searched until the user types or presses Enter.
    m_searchEdit->setText(index.column() == Name    ? listed(index, u"PRO_NAME"_s).toString()
                          : index.column() == Group ? listed(index, u"PRO_GROUP"_s).toString()
                                                    : code.toString());
    m_searchEdit->setFocus();
}

void ProductFinderScreen::rowDoubleClicked(const QModelIndex& index)
{
    if (!listed(index, u"PRO_NO"_s).isValid())
        return;
    // A double-click searches for the row's name.
    m_searchEdit->setText(listed(index, u"PRO_NAME"_s).toString());
    m_searchEdit->setFocus();
    search();
}

LaidOutReport ProductFinderScreen::layOutReport() const
{
    // Lays out a fresh report over exactly the rows now in the model, including a partial result
    // if a search is still reading.
    return ProductFinderReport().layOut(RowTableRows(*m_model));
}

void ProductFinderScreen::printList()
{
    // The slot is public, so it also checks the button state and refuses when print has not been
    // enabled.
    if (!m_printButton->isEnabled())
        return;
    const LaidOutReport report = layOutReport();
    if (m_previewHook)
        m_previewHook(report, this);
    m_searchEdit->setFocus();
}

void ProductFinderScreen::exitScreen()
{
    // Closes through ScreenWindow rather than QWidget::close.
    ScreenWindow::close(this);
}
