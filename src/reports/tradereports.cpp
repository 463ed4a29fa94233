/*
 * Shared code of the trade report screens. The TradeReports helpers pick a document's trading
 * mode, read the header table's date bounds, judge whether a period is wide, and compute a
 * document's figures from its streamed lines or from a per-run cache. TradeReportScreen adds the
 * summary button and sets printVariant() only for the span of one print or lay-out.
 * TradeLinesReport shows one row per document line, fills in its amount, VAT and total through
 * calculation() or grouping(), sums them under the grid and prints through linesLayout().
 * PurchaseSaleReport and ProjectTradeReport differ in their filter, query and setup.
 */
#include "tradereports.h"

#include "chartdata.h"
#include "chartpanel.h"
#include "document.h"
#include "numbermask.h"
#include "schema.h"
#include "screenactivation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

namespace Text {
const QString run = u"&ประมวลผล"_s;
const QString quit = u"เ&ลิก"_s;
const QString report = u"รายงาน"_s;
const QString summary = u"รายงานสรุป"_s;
const QString fromDate = u"ตั้งแต่วันที่"_s;
const QString toDate = u"ถึงวันที่"_s;
const QString projectCode = u"รหัสโครงการ"_s;
const QString projectName = u"ชื่อโครงการ"_s;
const QString projectSearch = u"รหัสโครงการที่ต้องการค้นหา"_s;
const QString search = u"ค้นหา"_s;
const QString subTitleCode = u"รหัสโครงการ  "_s;
const QString subTitleName = u"   ชื่อโครงการ  "_s;

const QString gridTotal = u"รวม"_s;
const QString gridVat = u"ภาษี"_s;
const QString gridNet = u"รวมสุทธิ"_s;

const QString headBillNo = u"เลขใบสำคัญ"_s;
const QString headDate = u"วันที่"_s;
const QString headQty = u"จำนวน"_s;
const QString headPrice = u"ราคา/หน่วย"_s;
const QString headDisc = u"ลด%"_s;
const QString headGridVat = u"มูลค่าภาษี"_s;
const QString headGridTotal = u"รวม"_s;
const QString headAmount = u"เป็นเงิน"_s;
const QString headVat = u"ภาษี"_s;
const QString headTotal = u"รวมทั้งสิ้น"_s;
const QString footerTotal = u"รวม "_s;
} // namespace Text

// Name of the project pick list, shared by the pick button and its definition.
const QString kProjects = u"projects"_s;
// kAmountMask is for printed cells and sums; kScreenMask is for the totals under the grid.
const QString kAmountMask = u"##,###,##0.00"_s;
const QString kScreenMask = u"###,###,##0.00"_s;

// Printed layout of the line reports: Letter portrait, 10 mm margins, CordiaUPC.
constexpr double kMargin = 10.0;
const QString kCordia = u"CordiaUPC"_s;
const ReportFont kTitleFont{kCordia, 18, true, true};
const ReportFont kSubTitleFont{kCordia, 16};
const ReportFont kSmallFont{kCordia, 12};
const ReportFont kDetailFont{kCordia, 14};
const ReportFont kBoldFont{kCordia, 14, true};
constexpr double kDetailHeight = 6.5;
constexpr double kFooterHeight = 8;

// The line columns that share a name with a header column arrive under another name.
const QStringList kRenamed = {u"BILL_NO"_s, u"BILL_DATE"_s, u"TOTAL"_s, u"SALE_NO"_s};

// Taken from the report's Setup in adjustLayout(): rules instead of underlines around the
// headings, the summary form, and document number and date in the summary footers.
struct LinesStyle
{
    bool ruledHeadings = false;
    bool summary = false;
    bool documentFooter = false;
};

// The page of the purchase and sale line reports. The detailed form prints every line and a
// footer with the sums of each group; the summary form prints the footers only, under the
// headings of the summed columns.
ReportDefinition linesLayout(const ReportPrintSpec& spec, const LinesStyle& style)
{
    ReportDefinition d;
    d.setTitle(spec.title);
    d.setPageSize(QPageSize(QPageSize::Letter));
    d.setOrientation(spec.orientation);
    d.setMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin));
    const double width = d.paperSizeMm().width() - 2 * kMargin;
    const QList<ReportColumn>& columns = spec.columns;

    // Print date at the top right, and the title below it.
    ReportBand& header = d.addBand(ReportBandKind::PageHeader, u"header"_s, 13);
    header.addSystem(u"printDate"_s, {width - 50, 0, 50, 5}, ReportSystemField::PrintDateTime)
        .setFont(kSmallFont)
        .setAlignment(Qt::AlignRight);
    header.addText(u"title"_s, {0, 3, width, 10}, spec.title)
        .setFont(kTitleFont)
        .setAlignment(Qt::AlignHCenter);

    // The centred subtitle shows only when the spec has one; only ProjectTradeReport sets it.
    ReportBand& sub = d.addBand(ReportBandKind::PageHeader, u"subTitle"_s, 8);
    sub.addText(u"subTitleCentre"_s, {0, 0, width, 8}, spec.subTitleCentre)
        .setFont(kSubTitleFont)
        .setAlignment(Qt::AlignHCenter);
    sub.setVisible(!spec.subTitleCentre.isEmpty());

    // Lowercased names of every field any group sums. In the summary form only those columns keep
    // their headings.
    QSet<QString> summed;
    for (const ReportGroupSpec& g : spec.groups) {
        for (const ReportSum& s : g.sums)
            summed.insert(s.field.toLower());
    }

    ReportBand& heads = d.addBand(ReportBandKind::ColumnHeader, u"columns"_s, 9);
    ReportFont headFont = kBoldFont;
    // Headings are underlined unless the style rules the band above and below them.
    headFont.underline = !style.ruledHeadings;
    if (style.ruledHeadings) {
        heads.addLine(u"ruleAbove"_s, {0, 0.5, width, 0.5});
        heads.addLine(u"ruleBelow"_s, {0, 8.5, width, 8.5});
    }
    for (int i = 0; i < columns.size(); ++i) {
        const ReportColumn& c = columns.at(i);
        heads.addText(u"head_"_s + c.field.toLower(), columnRect(columns, i, 1, 7), c.heading)
            .setFont(headFont)
            .setAlignment(horizontalAlignment(c.alignment))
            .setVisible(!style.summary || summed.contains(c.field.toLower()));
    }

    // Groups are added in the spec's order; their footers are added below in the reverse order.
    for (const ReportGroupSpec& g : spec.groups)
        d.addGroup(g.name, g.field);

    ReportBand& detail = d.addBand(ReportBandKind::Detail, u"detail"_s, kDetailHeight);
    for (int i = 0; i < columns.size(); ++i) {
        const ReportColumn& c = columns.at(i);
        detail.addField(c.field.toLower(), columnRect(columns, i, 0, kDetailHeight), c.field)
            .setMask(c.mask)
            .setFont(kDetailFont)
            .setAlignment(horizontalAlignment(c.alignment));
    }
    detail.setVisible(!style.summary);

    for (auto g = spec.groups.crbegin(); g != spec.groups.crend(); ++g) {
        ReportBand& foot = d.addGroupFooter(g->name, g->name + u"Footer"_s, kFooterHeight);
        foot.addLine(g->name + u"RuleAbove"_s, {0, 0.3, width, 0.3});
        foot.addLine(g->name + u"RuleBelow"_s, {0, kFooterHeight - 0.3, width,
                                                kFooterHeight - 0.3});
        // Tracks the leftmost summed column so that the caption can take the column just before
        // it. With QTY at index 3 summed, the caption goes in column 2; with m_amount at index 4
        // as the leftmost sum, it goes in column 3.
        int first = int(columns.size());
        for (const ReportSum& s : g->sums) {
            const int column = columnIndex(columns, s.field);
            // A sum whose field has no printed column is skipped.
            if (column < 0)
                continue;
            first = std::min(first, column);
            foot.addSum(g->name + u"_sum_"_s + s.field.toLower(),
                        columnRect(columns, column, 0.5, kFooterHeight - 1), s.field,
                        ReportSumScope::Group)
                .setMask(s.mask)
                .setFont(kDetailFont)
                .setAlignment(Qt::AlignRight);
        }
        // No caption when the leftmost sum is the first column, or when no sum found a column.
        if (first > 0 && first < columns.size())
            foot.addText(g->name + u"Caption"_s, columnRect(columns, first - 1, 0.5, kFooterHeight - 1),
                         g->footerCaption)
                .setFont(kBoldFont)
                .setAlignment(Qt::AlignRight);
        // Only in the summary form and when the setup asks for it: the footer then stands for the
        // document, and its number and date come before the sums.
        if (style.summary && style.documentFooter) {
            // One line per document: its number and date before the sums.
            const double top = 0.5;
            const double h = kFooterHeight - 1;
            foot.addText(g->name + u"NumberCaption"_s, {1, top, 24, h}, Text::headBillNo)
                .setFont(kDetailFont);
            foot.addField(g->name + u"Number"_s, {27, top, 31, h}, u"bill_no"_s)
                .setFont(kDetailFont);
            foot.addText(g->name + u"DateCaption"_s, {60, top, 11, h}, Text::headDate)
                .setFont(kDetailFont);
            foot.addField(g->name + u"Date"_s, {71, top, 27, h}, u"bill_date"_s)
                .setFont(kDetailFont);
        }
    }

    ReportBand& footer = d.addBand(ReportBandKind::PageFooter, u"footer"_s, 8);
    footer.addSystem(u"page"_s, {width - 40, 1.5, 40, 6}, ReportSystemField::PageNumber)
        .setPrefix(u"หน้า "_s)
        .setFont(kSmallFont)
        .setAlignment(Qt::AlignRight);
    return d;
}

} // namespace

// ---------------------------------------------------------------------------------------------

namespace TradeReports
{

// A provisional number carries no mode digit, so the tax status decides, with "0" for flat rate
// and anything else for VAT. Otherwise the character at index 4 gives the mode. An unknown mode,
// or one of the other direction, falls back to the VAT mode of the asked direction.
TradingMode documentMode(const QString& billNo, bool sale, const QString& taxStatus)
{
    if (Trading::isProvisional(billNo)) {
        if (taxStatus == u"0"_s)
            return sale ? TradingMode::SaleFlatRate : TradingMode::PurchaseFlatRate;
        return sale ? TradingMode::SaleVat : TradingMode::PurchaseVat;
    }
    const std::optional<TradingMode> mode = Trading::modeFromCode(QStringView(billNo).mid(4, 1));
    if (mode && Trading::isSale(*mode) == sale)
        return *mode;
    return sale ? TradingMode::SaleVat : TradingMode::PurchaseVat;
}

// The table name is put into the text as given; the callers pass fixed names.
SqlStatement historyBounds(const QString& headerTable)
{
    SqlStatement statement;
    statement.sql =
        u"select min(bill_date) as first, max(bill_date) as last from %1"_s.arg(headerTable);
    return statement;
}

// The period is wide when it covers more than an eighth of the dated history. For example, a
// 366-day history counts 46 covered days as wide (368 > 366) but not 45 (360). A period wholly
// outside the history covers zero or fewer days and is not wide.
bool isWidePeriod(const QDate& first, const QDate& last, const QDate& from, const QDate& to)
{
    if (!first.isValid() || !last.isValid() || from > to)
        return false;
    const qint64 history = first.daysTo(last) + 1;
    const qint64 covered = std::max(from, first).daysTo(std::min(to, last)) + 1;
    return covered * 8 > history;
}

// Once kKeptDocuments figures are held, all of them are dropped. A failed read is stored as empty
// figures, so that document is not read again while it stays cached.
const Trading::DocumentFigures& DocumentFiguresCache::figures(Database& db, const QString& documentNo,
                                                     TradingMode mode)
{
    auto it = m_figures.find(documentNo);
    if (it == m_figures.end()) {
        // A run reads its lines document by document: the figures of documents long passed
        // are not kept.
        if (m_figures.size() >= kKeptDocuments)
            m_figures.clear();
        const StoreResult<Trading::DocumentFigures> read = Trading::readFigures(db, mode, documentNo);
        it = m_figures.insert(documentNo, read.ok() ? read.value : Trading::DocumentFigures());
    }
    return *it;
}

// Needs at least one row. The line figures come from the rows only when the ids rise strictly, so
// a duplicate or out-of-order id sends the document to the store through the cache. fromRows tells
// the caller which source was used, and the discount is read from the first row.
Trading::DocumentFigures groupFigures(StreamRows& rows, const LineFields& fields,
                                      const QString& documentNo, TradingMode mode,
                                      DocumentFiguresCache& cache, bool* fromRows)
{
    QList<LineFigures> lines;
    lines.reserve(rows.size());
    bool ordered = true;
    int lastId = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const StreamRow& row = rows.at(i);
        const int id = row.value(fields.id).toInt();
        ordered = ordered && (i == 0 || id > lastId);
        lastId = id;
        lines.append({row.value(fields.total).toDouble(), row.value(fields.rate).toDouble()});
    }
    if (fromRows)
        *fromRows = ordered;
    if (!ordered)
        return cache.figures(rows.at(0).database(), documentNo, mode);
    return Trading::computeFigures(mode, lines, rows.at(0).value(fields.discount).toDouble());
}

} // namespace TradeReports

// ---------------------------------------------------------------------------------------------

TradeReportScreen::TradeReportScreen(ReportScreenDefinition definition,
                                     const QString& summaryCaption, QWidget* parent)
    : ReportScreen(std::move(definition), parent)
{
    // The detailed report's button is the base screen's print button.
    m_reportButton = printButton();
    m_summaryButton = new QPushButton(summaryCaption, this);
    m_summaryButton->setObjectName(u"summaryButton"_s);
    connect(m_summaryButton, &QPushButton::clicked, this, &TradeReportScreen::printSummary);
    // Beside the detailed report's button on the button bar.
    addBarButton(m_summaryButton);
}

void TradeReportScreen::printSummary()
{
    // The variant is Summary only during this print; afterwards it returns to Detailed, so any
    // other print path gets the detailed form.
    m_printVariant = PrintVariant::Summary;
    print();
    m_printVariant = PrintVariant::Detailed;
}

LaidOutReport TradeReportScreen::layOutVariant(PrintVariant variant)
{
    // Same pattern as printSummary(): the variant holds only while the report is laid out.
    m_printVariant = variant;
    LaidOutReport pages = layOutReport();
    m_printVariant = PrintVariant::Detailed;
    return pages;
}

// ---------------------------------------------------------------------------------------------

TradeLinesReport::TradeLinesReport(const Setup& setup, QWidget* parent)
    : TradeReportScreen(setup.definition, Text::summary, parent), m_setup(setup)
{
    // The stretch comes first, so the three figures sit at the right of the line.
    QHBoxLayout* line = addLineUnderGrid();
    line->addStretch(1);
    m_totalLabel = addFigure(line, u"totalValue"_s, Text::gridTotal);
    m_vatLabel = addFigure(line, u"vatValue"_s, Text::gridVat);
    m_netLabel = addFigure(line, u"netValue"_s, Text::gridNet);
    quitButton()->setText(Text::quit);
    showTotals();
}

QString TradeLinesReport::lineTable() const
{
    return isSale() ? u"outstock"_s : u"instock"_s;
}

QString TradeLinesReport::headerTable() const
{
    return isSale() ? u"g_sale"_s : u"g_buy"_s;
}

// Selects the header's number, date and discount, then every line column the schema lists. A line
// column that clashes with a header name gets "_1", so TOTAL becomes TOTAL_1, which grouping()
// reads. Without a schema table only the header columns are selected. Callers append their own "
// and ..." conditions.
QString TradeLinesReport::linesSelect() const
{
    // Table and column names come from the schema, never from input.
    const QString line = lineTable();
    const QString head = headerTable();
    QStringList columns = {head + u".bill_no"_s, head + u".bill_date"_s,
                           head + u".discount as BILL_DISCOUNT"_s};
    if (const Schema::Table* table = Schema::table(line)) {
        for (const Schema::Column& c : table->columns) {
            const QString name = c.name.toUpper();
            columns << (kRenamed.contains(name)
                            ? line + u'.' + c.name + u" as "_s + name + u"_1"_s
                            : line + u'.' + c.name);
        }
    }
    return u"select "_s + columns.join(u", "_s) + u" from "_s + head + u", "_s + line
           + u" where "_s + head + u".bill_no = "_s + line + u".bill_no"_s;
}

void TradeLinesReport::onFirstActivation()
{
    // Hides both print buttons until a run leaves rows.
    updateReportButtons();
    // This screen's place, after the one the pattern gives.
    ScreenWindow::placeInArea(this, {10, 5});
}

namespace
{

void setShare(StreamRow& row, const Trading::LineShare& share)
{
    row.set(u"m_amount"_s, share.amount);
    row.set(u"total_rate_vat"_s, share.vat);
    row.set(u"total_vat"_s, share.amount + share.vat);
}

} // namespace

// The totals restart with each run. Figures are then filled in per row, from the store through the
// cache, by the line's BILL_ID, unless whole documents are read, in which case grouping() does the
// work instead.
RowCalculation TradeLinesReport::calculation()
{
    // Documents are read again with every run: they may change meanwhile.
    m_total = 0;
    m_vat = 0;
    if (readsWholeDocuments())
        return {}; // grouping()
    auto documents = std::make_shared<TradeReports::DocumentFiguresCache>();
    const bool sale = isSale();
    return [documents, sale](StreamRow& row) {
        const QString documentNo = row.text(u"bill_no"_s);
        setShare(row, documents
                          ->figures(row.database(), documentNo,
                                    TradeReports::documentMode(documentNo, sale))
                          .share(row.value(u"BILL_ID"_s).toInt()));
    };
}

RowGrouping TradeLinesReport::grouping()
{
    // Used only when whole documents are read; calculation() covers the other case.
    if (!readsWholeDocuments())
        return {};
    auto documents = std::make_shared<TradeReports::DocumentFiguresCache>();
    const bool sale = isSale();
    return {u"bill_no"_s, [documents, sale](StreamRows& rows) {
                // A document's lines as its figures read them: in BILL_ID order, each once,
                // under the header's discount.
                const QString documentNo = rows.at(0).text(u"bill_no"_s);
                bool fromRows = false;
                const Trading::DocumentFigures figures = TradeReports::groupFigures(
                    rows, {u"BILL_ID"_s, u"TOTAL_1"_s, u"TAX_RATE"_s, u"BILL_DISCOUNT"_s},
                    documentNo, TradeReports::documentMode(documentNo, sale), *documents,
                    &fromRows);
                // The store's figures are by line number.
                for (qsizetype i = 0; i < rows.size(); ++i) {
                    // When the figures came from the rows, they were computed in row order, so
                    // shares are taken by position.
                    StreamRow& row = rows.at(i);
                    setShare(row, fromRows ? figures.shares.value(i)
                                           : figures.share(row.value(u"BILL_ID"_s).toInt()));
                }
            }};
}

void TradeLinesReport::rowsAdded(int first, int count)
{
    // Adds the unrounded doubles as they arrive, unlike the tax report.
    for (int row = first; row < first + count; ++row) {
        m_total += value(row, u"m_amount"_s).toDouble();
        m_vat += value(row, u"total_rate_vat"_s).toDouble();
    }
}

void TradeLinesReport::afterRun()
{
    showTotals();
}

void TradeLinesReport::showTotals()
{
    m_totalLabel->setText(FormatMask(m_total, kScreenMask));
    m_vatLabel->setText(FormatMask(m_vat, kScreenMask));
    m_netLabel->setText(FormatMask(m_total + m_vat, kScreenMask));
    updateReportButtons();
}

void TradeLinesReport::updateReportButtons()
{
    const bool any = rowCount() > 0;
    // The report button may be null, while the summary button always exists from the constructor.
    if (reportButton())
        reportButton()->setVisible(any);
    summaryButton()->setVisible(any);
}

ReportPrintSpec TradeLinesReport::printSpec()
{
    ReportPrintSpec spec = ReportScreen::printSpec();
    // Index 1 is the sales title; a missing entry gives an empty title.
    spec.title = m_setup.titles.value(isSale() ? 1 : 0);
    QList<ReportSum> sums;
    // The quantity is summed only when the setup asks for it, and then comes first, left of the
    // money sums.
    if (m_setup.sumQuantity)
        sums << ReportSum(u"QTY"_s, kAmountMask);
    sums << ReportSum(u"m_amount"_s, kAmountMask) << ReportSum(u"total_rate_vat"_s, kAmountMask)
         << ReportSum(u"total_vat"_s, kAmountMask);
    // A single group, on the setup's field, with the money sums.
    spec.groups = {{m_setup.groupName, m_setup.groupField, {}, sums, Text::footerTotal}};
    return spec;
}

void TradeLinesReport::adjustLayout(ReportDefinition& layout, const ReportPrintSpec& spec)
{
    LinesStyle style;
    style.ruledHeadings = m_setup.ruledHeadings;
    style.summary = printVariant() == PrintVariant::Summary;
    style.documentFooter = m_setup.documentFooter;
    layout = linesLayout(spec, style);
}

// ---------------------------------------------------------------------------------------------

namespace {

// The grid and the printed columns of both line reports.
TradeLinesReport::Setup linesSetup(const QString& gridNameHeading, const QString& nameHeading)
{
    // Printed widths add up to 195 mm, within a portrait Letter page less its margins. The grid
    // adds price and discount rate and leaves out the amount.
    TradeLinesReport::Setup s;
    ReportScreenDefinition& d = s.definition;
    d.printCaption = Text::report;
    // The renamed line date column is the one treated as a date.
    d.dateFields = {u"BILL_DATE_1"_s};
    d.columns = {{u"bill_no"_s, Text::headBillNo, 33, Qt::AlignHCenter},
                 {u"bill_date"_s, Text::headDate, 28, Qt::AlignHCenter},
                 {u"ACCESSORY_NAME"_s, nameHeading, 39},
                 {u"QTY"_s, Text::headQty, 20, Qt::AlignRight, kAmountMask},
                 {u"m_amount"_s, Text::headAmount, 27, Qt::AlignRight, kAmountMask},
                 {u"total_rate_vat"_s, Text::headVat, 21, Qt::AlignRight, kAmountMask},
                 {u"total_vat"_s, Text::headTotal, 27, Qt::AlignRight, kAmountMask}};
    d.gridColumns = {{u"bill_no"_s, Text::headBillNo, 25, Qt::AlignHCenter},
                     {u"bill_date"_s, Text::headDate, 22, Qt::AlignHCenter},
                     {u"ACCESSORY_NAME"_s, gridNameHeading, 50},
                     {u"QTY"_s, Text::headQty, 18, Qt::AlignRight},
                     {u"PRICE"_s, Text::headPrice, 22, Qt::AlignRight},
                     {u"DISC_RATE"_s, Text::headDisc, 12, Qt::AlignRight},
                     {u"total_rate_vat"_s, Text::headGridVat, 22, Qt::AlignRight, kAmountMask},
                     {u"total_vat"_s, Text::headGridTotal, 25, Qt::AlignRight, kAmountMask}};
    return s;
}

} // namespace

PurchaseSaleReport::PurchaseSaleReport(QWidget* parent)
    : TradeLinesReport(
          [] {
              Setup s = linesSetup(u"รายการสินค้า"_s, u"รายการ"_s);
              s.definition.screen = u"Trbuy_sale"_s;
              s.definition.variantCode = &SharedState::tradeReportVariant;
              s.definition.captions = {{u"0"_s, u"รายงานซื้อ"_s}, {u"1"_s, u"รายงานขาย"_s}};
              s.titles = {u"รายงานซื้อ"_s, u"รายงานขาย"_s};
              s.groupName = u"bill"_s;
              s.groupField = u"bill_no"_s;
              // The summary prints one footer line per document, with its number and date.
              s.documentFooter = true;
              return s;
          }(),
          parent)
{
    addDateRange(QString(), Text::fromDate, Text::toDate);
    addRunButton(Text::run);
    // The screen's second quit button, beside "&ประมวลผล".
    auto* quit = new QPushButton(Text::quit, this);
    quit->setObjectName(u"quitButton2"_s);
    connect(quit, &QPushButton::clicked, this, &ReportScreen::quit);
    // Placed in the filter row beside the run button.
    placeInRow(quit);
    auto* chart = new QPushButton(u"กราฟรายเดือน"_s, this);
    chart->setObjectName(u"chartButton"_s);
    connect(chart, &QPushButton::clicked, this, &PurchaseSaleReport::showMonthlyChart);
    addBarButton(chart);
}

void PurchaseSaleReport::showMonthlyChart()
{
    QDate from;
    QDate to;
    // The chart uses the same date range as the report; a bad range shows nothing.
    if (!dateRange(&from, &to))
        return;
    const StoreResult<QList<MonthFigures>> months = ChartData::tradeByMonth(database(), from, to);
    // On a failed read the error is reported and no window opens.
    if (!months.ok()) {
        reportError(months.error);
        return;
    }
    ChartPanel::openWindow(Charts::monthlyTrade(months.value), this, u"monthlyChart"_s);
}

void PurchaseSaleReport::onFirstActivation()
{
    TradeLinesReport::onFirstActivation();
    // The date bounds are read on a stream of their own. Until they arrive, buildQuery() has
    // invalid bounds, isWidePeriod() says no, and the date index is used.
    m_bounds = new RowTableModel({{u"first"_s, QString()}, {u"last"_s, QString()}}, this);
    m_boundsStream = new RowStream(m_bounds, this);
    RowStreamJob job =
        RowStreamJob::reading(database().location(), TradeReports::historyBounds(headerTable()));
    job.dateFields = {u"first"_s, u"last"_s};
    m_boundsStream->start(std::move(job));
}

bool PurchaseSaleReport::buildQuery(ReportQuery& query)
{
    QDate from;
    QDate to;
    if (!dateRange(&from, &to))
        return false;
    // The document's own date decides, both ends included; the lines of a document stay
    // together in the order they were recorded. A period that covers much of the history is
    // read in the lines' own order without the date index (the first rows come at once, no
    // sort); a short one through the date index, whatever the history's length. SQLite is
    // kept off the index by a unary "+" on the column; the server's planner weighs the range
    // itself (and has no "+" for a date).
    QDate first;
    QDate last;
    if (m_bounds && m_bounds->rowCount() > 0) {
        first = m_bounds->value(0, u"first"_s).toDate();
        last = m_bounds->value(0, u"last"_s).toDate();
    } else if (!m_bounds) { // without a window (a report on the command line): read here
        const SqlStatement bounds = TradeReports::historyBounds(headerTable());
        const StoreResult<QList<QSqlRecord>> read = database().records(bounds.sql);
        if (read.ok() && !read.value.isEmpty()) {
            first = read.value.first().value(0).toDate();
            last = read.value.first().value(1).toDate();
        }
    }
    // Only a non-server database is kept off the index, and only for a wide period.
    const bool offIndex =
        !database().isServer() && TradeReports::isWidePeriod(first, last, from, to);
    // The "+" goes before the header table's name, making the condition "+g_buy.bill_date between
    // ..." or its sales form.
    const QString dated = offIndex ? u"+"_s : QString();
    query.sql = linesSelect() + u" and "_s + dated + headerTable()
                + u".bill_date between :mbegin and :mend order by "_s + lineTable()
                + u".bill_no, "_s + lineTable() + u".bill_id"_s;
    query.params = {{u":mbegin"_s, from}, {u":mend"_s, to}};
    return true;
}

ProjectTradeReport::ProjectTradeReport(QWidget* parent)
    : TradeLinesReport(
          [] {
              Setup s = linesSetup(u"รายการ"_s, u"รายการสินค้า"_s);
              s.definition.screen = u"TrProject"_s;
              s.definition.variantCode = &SharedState::projectReportVariant;
              s.definition.captions = {
                  {u"0"_s, u"  รายงานการซื้อ - นำเข้า ( สำหรับโครงการ )"_s},
                  {u"1"_s, u"  รายงานการขาย - จำหน่าย ( สำหรับโครงการ )"_s}};
              s.titles = {u"รายงานการซื้อ / นำเข้า (สำหรับโครงการ)"_s,
                          u"รายงานการขาย / จำหน่าย (สำหรับโครงการ)"_s};
              s.groupName = u"project"_s;
              s.groupField = u"PROJ_NO"_s;
              s.sumQuantity = true;
              s.ruledHeadings = true;
              return s;
          }(),
          parent)
{
    addCodeBox(Text::projectCode);
    // Opens the project list; kProjects ties it to the definition added below.
    QToolButton* search = addPickButton(u"searchButton"_s, kProjects);
    search->setText(Text::search);
    m_runButton = addRunButton(Text::run);
    // No processing while the list is open.
    connect(search, &QToolButton::clicked, this, [this] { m_runButton->setEnabled(false); });

    PickListDefinition projects;
    projects.name = kProjects;
    // Lists every project code found on lines of this direction, in code order.
    projects.sql = u"select distinct proj_no as code from "_s + lineTable() + u" order by code"_s;
    projects.names = NameLookup::project(QString(), QString());
    projects.codeHeading = Text::projectCode;
    projects.nameHeading = Text::projectName;
    projects.searchLabel = Text::projectSearch;
    projects.prefill = PickListDefinition::Prefill::None;
    // Lines booked to new projects since the window opened show in the list.
    projects.rereadOnOpen = true;
    addPickList(projects);
}

void ProjectTradeReport::onFirstActivation()
{
    TradeLinesReport::onFirstActivation();
    // Each first activation starts with an empty code box.
    codeBox()->clear();
}

bool ProjectTradeReport::buildQuery(ReportQuery& query)
{
    // Every row carries the project asked for; documents in number order, their lines in the
    // order recorded.
    query.sql = linesSelect() + u" and "_s + lineTable() + u".proj_no = :mproject order by "_s
                + lineTable() + u".bill_no, "_s + lineTable() + u".bill_id"_s;
    // The code is whatever the box holds, bound as a parameter.
    query.params = {{u":mproject"_s, codeBox()->text()}};
    return true;
}

void ProjectTradeReport::pickListChosen(const QString& list, const QString& code, const QString& name)
{
    // Running is allowed again once a project is chosen.
    m_runButton->setEnabled(true);
    TradeLinesReport::pickListChosen(list, code, name);
}

ReportPrintSpec ProjectTradeReport::printSpec()
{
    ReportPrintSpec spec = TradeLinesReport::printSpec();
    // The subtitle takes its project code from the current row and its name through the project
    // look-up.
    const QString code = reportField(currentRecord(), u"PROJ_NO"_s).toString();
    spec.subTitleCentre = Text::subTitleCode + code + Text::subTitleName
                          + lookUpName(NameLookup::project(QString(), QString()), code);
    return spec;
}
