/*
 * Builds the purchase-tax and sales-tax report screen. taxDefinition() takes the grid and printed
 * columns, the title and the party look-ups from the shared variant. buildQuery() selects the
 * lines of VAT documents in the date range, and grouping() folds each document's lines into one
 * row carrying the party, the value after discount and the VAT. rowsAdded() adds each arriving
 * row, rounded to the satang, into integer ten-thousandths totals, which showTotals() prints under
 * the grid and uses to enable the print buttons. printSpec() and adjustLayout() turn the same
 * columns into a detailed or a summary page through taxLayout().
 */
#include "taxreport.h"

#include "numbermask.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

namespace Text {
const QString run = u"ประมวลผล"_s;
const QString report = u"รายงาน"_s;
const QString summary = u"รายงานสรุป"_s;
const QString fromDate = u"ตั้งแต่"_s;
const QString toDate = u"ถึงวันที่"_s;
const QString grandTotal = u"ยอดรวมทั้งหมด"_s;
const QString total = u"รวม"_s;
const QString supplier = u"ผู้ขาย"_s;
const QString customer = u"ลูกค้า"_s;
const QString purchaseTitle = u"เอกสารอ้างอิงบัญชีรายงานภาษีซื้อ"_s;
const QString saleTitle = u"เอกสารอ้างอิงบัญชีรายงานภาษีขาย"_s;
const QString notice = u"(ใช้อ้างอิงเท่านั้น ไม่สามารถยื่นหน่วยราชการโดยตรงได้)"_s;
const QString headDate = u"วัน/เดือน/ปี"_s;
const QString headBillNo = u"เลขใบสำคัญ"_s;
const QString headValue = u"มูลค่าสินค้า/บริการ"_s;
const QString headTax = u"ภาษีมูลค่าเพิ่ม"_s;
const QString headTaxNo = u"เลขประจำตัวผู้เสียภาษี"_s;
const QString headBranch = u"สาขา"_s;
const QString gridDate = u"วันที่"_s;
const QString gridBillNo = u"เลขที่"_s;
const QString footerBillNo = u"เลขใบสำคัญ"_s;
const QString footerDate = u"วันที่"_s;
const QString footerTotal = u"รวม "_s;
const QString footerTax = u"ภาษี"_s;
const QString summaryValue = u"รวมมูลคาสินค้า / บริการ"_s;
const QString summaryTax = u"รวมภาษี"_s;
} // namespace Text

// Mask of money cells in the grid, on the page and in the document and grand sums.
const QString kAmountMask = u"###,###,##0.00"_s;
// Each row's value is rounded to the satang through this form before it is added up.
const QString kRowMask = u"######00.00"_s;
// Mask of the three totals under the grid, used only through fixedText().
const QString kTotalMask = u"##,###,#00.00"_s;

// Margins in millimetres: taxLayout() takes the printable width as the paper width in millimetres
// less two of them.
constexpr double kMargin = 10.0;
const QString kEucrosia = u"EucrosiaUPC"_s;
const QString kCordia = u"CordiaUPC"_s;
// Title, notice and heading fonts use one family; small print, detail and sums use the other.
const ReportFont kTitleFont{kEucrosia, 20, true};
const ReportFont kNoticeFont{kEucrosia, 12};
const ReportFont kHeadingFont{kEucrosia, 16, true, true};
const ReportFont kSmallFont{kCordia, 12};
const ReportFont kDetailFont{kCordia, 14};
const ReportFont kBoldFont{kCordia, 14, true};
// kDetailHeight is one printed line's height. kLine is the height of a footer line and of each of
// the summary band's two lines.
constexpr double kDetailHeight = 6.5;
constexpr double kLine = 7;

// The party's register columns each row carries (as "m_" and the column), and the fields of a
// row that name the party.
const QStringList kPartyColumns = {u"cust_name"_s, u"cust_taxno"_s, u"cust_branch"_s};
// The fields copied from the chosen party line onto a document's first row: the code plus the
// three look-up results named in taxDefinition() ("m_" and each of kPartyColumns).
const QStringList kPartyFields = {u"cust_no"_s, u"m_cust_name"_s, u"m_cust_taxno"_s,
                                  u"m_cust_branch"_s};

// Reads the shared state rather than the screen's variant(), because taxDefinition() runs in the
// constructor's base initializer, before the screen exists.
bool saleVariant()
{
    return sharedState().taxReportVariant == u"1"_s;
}

// Ten-thousandths of a baht of a value rounded to the satang.
qint64 roundedToSatang(double value)
{
    // llround absorbs the floating error of the multiplication. For example, a value the mask
    // reduces to 12.35 yields 123500 whichever side of 123500 the product 12.35 * 10000 lands on.
    const double rounded = MaskValue(value, kRowMask);
    return std::llround(rounded * 10000);
}

QString fixedText(qint64 tenThousandths)
{
    // Converts back to baht only for display; for example, 1234500 ten-thousandths prints as
    // 123.45 through kTotalMask.
    return FormatMask(double(tenThousandths) / 10000, kTotalMask);
}

// The page of the tax reports. Columns: date, number, party, value, tax. The detailed form
// prints the headings, every line and the grand sums; the summary form keeps the heading band
// empty and prints one footer per run of lines of a document, then the grand sums.
ReportDefinition taxLayout(const ReportPrintSpec& spec, bool summary)
{
    // Both forms use the same bands; the summary flag only decides which of them show.
    ReportDefinition d;
    d.setTitle(spec.title);
    d.setPageSize(QPageSize(QPageSize::Letter));
    d.setMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin));
    const double width = d.paperSizeMm().width() - 2 * kMargin;
    const QList<ReportColumn>& columns = spec.columns;

    // Page header: print date and time at the top right, the title from 3 mm to 14 mm, and the
    // notice from 14 mm to 20 mm.
    ReportBand& header = d.addBand(ReportBandKind::PageHeader, u"header"_s, 21);
    header.addSystem(u"printDate"_s, {width - 50, 0, 50, 5}, ReportSystemField::PrintDateTime)
        .setFont(kSmallFont)
        .setAlignment(Qt::AlignRight);
    header.addText(u"title"_s, {0, 3, width, 11}, spec.title)
        .setFont(kTitleFont)
        .setAlignment(Qt::AlignHCenter);
    header.addText(u"notice"_s, {0, 14, width, 6}, Text::notice)
        .setFont(kNoticeFont)
        .setAlignment(Qt::AlignHCenter);

    // A heading too long for its column takes two lines (the party's taxpayer number).
    const double headingHeight = columnHeadingHeight(columns, kHeadingFont, 8);
    // The summary form keeps a fixed 9 mm band with its headings hidden; the detailed form makes
    // it one millimetre taller than the headings need.
    ReportBand& heads =
        d.addBand(ReportBandKind::ColumnHeader, u"columns"_s, summary ? 9 : headingHeight + 1);
    for (int i = 0; i < columns.size(); ++i) {
        const ReportColumn& c = columns.at(i);
        heads.addText(u"head_"_s + c.field.toLower(), columnRect(columns, i, 0.5, headingHeight),
                      c.heading)
            .setFont(kHeadingFont)
            .setAlignment(horizontalAlignment(c.alignment))
            .setVisible(!summary);
    }

    // One group per document number. Since grouping() leaves one row per document, each summary
    // footer sums exactly one row.
    d.addGroup(u"bill"_s, u"bill_no"_s);

    ReportBand& detail = d.addBand(ReportBandKind::Detail, u"detail"_s, kDetailHeight);
    for (int i = 0; i < columns.size(); ++i) {
        const ReportColumn& c = columns.at(i);
        // Each cell is named by the lowercased field but reads the field under its own name,
        // printed through the column's mask.
        detail.addField(c.field.toLower(), columnRect(columns, i, 0, kDetailHeight), c.field)
            .setMask(c.mask)
            .setFont(kDetailFont)
            .setAlignment(horizontalAlignment(c.alignment));
    }
    detail.setVisible(!summary);

    // Document footer: number and date captions with their values at fixed positions from the
    // left, then the value and tax sums under their own columns.
    ReportBand& foot = d.addGroupFooter(u"bill"_s, u"billFooter"_s, kLine);
    foot.addText(u"billNumberCaption"_s, {1, 0, 24, kLine}, Text::footerBillNo)
        .setFont(kDetailFont);
    foot.addField(u"billNumber"_s, {27, 0, 31, kLine}, u"bill_no"_s).setFont(kDetailFont);
    foot.addText(u"billDateCaption"_s, {60, 0, 11, kLine}, Text::footerDate)
        .setFont(kDetailFont);
    foot.addField(u"billDate"_s, {71, 0, 27, kLine}, u"bill_date"_s).setFont(kDetailFont);
    const QRectF valueCell = columnRect(columns, columnIndex(columns, u"total"_s), 0, kLine);
    const QRectF taxCell = columnRect(columns, columnIndex(columns, u"m_tax"_s), 0, kLine);
    // The caption runs from 99 mm to one millimetre short of the value column, right-aligned so
    // that it ends against the value sum.
    foot.addText(u"billCaption"_s, {99, 0, valueCell.left() - 100, kLine}, Text::footerTotal)
        .setFont(kBoldFont)
        .setAlignment(Qt::AlignRight);
    // Group scope sums only the rows of the current document.
    foot.addSum(u"bill_sum_total"_s, valueCell, u"total"_s, ReportSumScope::Group)
        .setMask(kAmountMask)
        .setFont(kDetailFont)
        .setAlignment(Qt::AlignRight);
    foot.addText(u"billTaxCaption"_s, taxCell, Text::footerTax).setFont(kBoldFont);
    foot.addSum(u"bill_sum_m_tax"_s, taxCell, u"m_tax"_s, ReportSumScope::Group)
        .setMask(kAmountMask)
        .setFont(kDetailFont)
        .setAlignment(Qt::AlignRight);
    // Shown in the summary form only; the detailed form shows the detail lines instead.
    foot.setVisible(summary);

    // Two lines of grand sums, value above tax, between rules. The lower rule sits at 2 * 7 + 1.5
    // = 15.5 mm, inside the 16 mm band.
    ReportBand& sums = d.addBand(ReportBandKind::Summary, u"summary"_s, 2 * kLine + 2);
    // Both grand-sum captions go right-aligned in the party-name column, so they end just left of
    // the value and tax columns.
    const QRectF captionCell =
        columnRect(columns, columnIndex(columns, u"m_cust_name"_s), 0, kLine);
    sums.addLine(u"summaryRuleAbove"_s, {0, 0.5, width, 0.5});
    sums.addText(u"summaryCaption"_s, captionCell.translated(0, 1), Text::summaryValue)
        .setFont(kBoldFont)
        .setAlignment(Qt::AlignRight);
    sums.addSum(u"sum_total"_s, valueCell.translated(0, 1), u"total"_s, ReportSumScope::Report)
        .setMask(kAmountMask)
        .setFont(kBoldFont)
        .setAlignment(Qt::AlignRight);
    sums.addText(u"summaryTaxCaption"_s, captionCell.translated(0, 1 + kLine), Text::summaryTax)
        .setFont(kBoldFont)
        .setAlignment(Qt::AlignRight);
    sums.addSum(u"sum_m_tax"_s, taxCell.translated(0, 1 + kLine), u"m_tax"_s,
                ReportSumScope::Report)
        .setMask(kAmountMask)
        .setFont(kBoldFont)
        .setAlignment(Qt::AlignRight);
    sums.addLine(u"summaryRuleBelow"_s, {0, 2 * kLine + 1.5, width, 2 * kLine + 1.5});

    // Page footer: a rule and the page number at the right.
    ReportBand& footer = d.addBand(ReportBandKind::PageFooter, u"footer"_s, 8);
    footer.addLine(u"footerRule"_s, {0, 1, width, 1});
    footer.addSystem(u"page"_s, {width - 40, 1.5, 40, 6}, ReportSystemField::PageNumber)
        .setPrefix(u"หน้า "_s)
        .setFont(kSmallFont)
        .setAlignment(Qt::AlignRight);
    return d;
}

ReportScreenDefinition taxDefinition()
{
    // The party column's heading follows the direction: customers for sales, suppliers for
    // purchases.
    const bool sale = saleVariant();
    const QString party = sale ? Text::customer : Text::supplier;
    ReportScreenDefinition d;
    d.screen = u"Tb_s_Tax"_s;
    // The variant codes "0" and "1" and the captions they carry come from this member of the
    // shared state.
    d.variantCode = &SharedState::taxReportVariant;
    d.captions = {{u"0"_s, u"รายงานภาษีซื้อ"_s}, {u"1"_s, u"รายงานภาษีขาย"_s}};
    d.title = sale ? Text::saleTitle : Text::purchaseTitle;
    d.printCaption = Text::report;
    // Printed widths add up to 23 + 26 + 39.5 + 30 + 18 + 32 + 27 = 195.5 mm. That fits the Letter
    // width less two 10 mm margins, about 195.9 mm.
    d.columns = {{u"bill_date"_s, Text::headDate, 23, Qt::AlignHCenter},
                 {u"bill_no"_s, Text::headBillNo, 26, Qt::AlignHCenter},
                 {u"m_cust_name"_s, party, 39.5},
                 {u"m_cust_taxno"_s, Text::headTaxNo, 30, Qt::AlignHCenter},
                 {u"m_cust_branch"_s, Text::headBranch, 18, Qt::AlignHCenter},
                 {u"total"_s, Text::headValue, 32, Qt::AlignRight, kAmountMask},
                 {u"m_tax"_s, Text::headTax, 27, Qt::AlignRight, kAmountMask}};
    // The grid shows the same fields, with a wider party name.
    d.gridColumns = {{u"bill_date"_s, Text::gridDate, 25, Qt::AlignHCenter},
                     {u"bill_no"_s, Text::gridBillNo, 28, Qt::AlignHCenter},
                     {u"m_cust_name"_s, party, 60},
                     {u"m_cust_taxno"_s, Text::headTaxNo, 28, Qt::AlignHCenter},
                     {u"m_cust_branch"_s, Text::headBranch, 20, Qt::AlignHCenter},
                     {u"total"_s, Text::headValue, 35, Qt::AlignRight, kAmountMask},
                     {u"m_tax"_s, Text::headTax, 30, Qt::AlignRight, kAmountMask}};
    // The party register of the direction; its table name is fixed, never input.
    // The party's name, taxpayer number and branch, as the Revenue Department's tax reports
    // carry them.
    for (const QString& column : kPartyColumns)
        d.lookups.append({u"m_"_s + column, u"cust_no"_s,
                          u"select cust_no, %1 from %2 where cust_no = :q_t_no order by cust_no"_s
                              .arg(column, sale ? u"customer"_s : u"supply"_s)});
    return d;
}

} // namespace

// taxDefinition() is built before the base class, so the columns and look-ups already match the
// stored variant.
TaxReport::TaxReport(QWidget* parent) : TradeReportScreen(taxDefinition(), Text::summary, parent)
{
    // Only "ประมวลผล" runs this report: closing a calendar does not.
    addDateRange(QString(), Text::fromDate, Text::toDate, false);
    // Ready once the screen is first shown.
    m_runButton = addRunButton(Text::run);
    // Stays disabled until onFirstActivation().
    m_runButton->setEnabled(false);

    // Grand total at the left; after the stretch, the value total and the tax total, the latter
    // without a caption.
    QHBoxLayout* line = addLineUnderGrid();
    m_grandLabel = addFigure(line, u"grandTotal"_s, Text::grandTotal);
    line->addStretch(1);
    m_valueLabel = addFigure(line, u"valueTotal"_s, Text::total);
    m_taxLabel = addFigure(line, u"taxTotal"_s, QString());

    // The print buttons start disabled. showTotals() only enables them once the screen is
    // activated and a run has left rows.
    reportButton()->setEnabled(false);
    summaryButton()->setEnabled(false);
    showTotals();
}

void TaxReport::onFirstActivation()
{
    // From now on a run can be asked for.
    m_runButton->setEnabled(true);
}

bool TaxReport::buildQuery(ReportQuery& query)
{
    // Without activation no query is built, so no run starts.
    if (!isActivated())
        return false;
    QDate from;
    QDate to;
    // An unreadable date range leaves the query unbuilt.
    if (!dateRange(&from, &to))
        return false;
    // The lines of every document whose number carries the VAT mode digit, by the date of its
    // header, both ends included, in order of date, number and line; grouping() makes one row
    // of each document that has a settled line. Open lines are left out whatever their
    // provisional number: "TEMP" is followed by a random number whose first digit may be any.
    const QString lines = isSale() ? u"outstock"_s : u"instock"_s;
    const QString head = isSale() ? u"g_sale"_s : u"g_buy"_s;
    // Both tables and the mode literal are fixed strings chosen by direction. The substr position
    // 5 is the same character documentMode() reads at index 4. The line columns pass under the
    // names grouping() expects.
    query.sql = u"select h.bill_date as bill_date, h.bill_no as bill_no, "
                "h.discount as bill_discount, l.bill_id as bill_id, l.total as line_total, "
                "l.tax_rate as tax_rate, l.cust_no as cust_no, l.fg_clear as fg_clear "
                "from %1 h, %2 l where l.bill_no = h.bill_no "
                "and h.bill_date between :mbegin and :mend and substr(h.bill_no, 5, 1) = %3 "
                "order by h.bill_date, h.bill_no, l.bill_id"_s.arg(
                    head, lines, isSale() ? u"'2'"_s : u"'4'"_s);
    // Both dates are bound, and "between" includes both ends.
    query.params = {{u":mbegin"_s, from}, {u":mend"_s, to}};
    return true;
}

RowGrouping TaxReport::grouping()
{
    // The screen totals restart here, so each run's figures are added to zero.
    m_value = 0;
    m_tax = 0;
    // The cache is shared by every copy of the grouping function and lives as long as the grouping
    // function does.
    auto documents = std::make_shared<TradeReports::DocumentFiguresCache>();
    const bool sale = isSale();
    return {u"bill_no"_s, [documents, sale](StreamRows& rows) {
                // The document's value and VAT as its invoice prints them, from its lines in
                // line order, and the party of its settled line with the least code; a
                // document without a settled line is left out.
                const QString documentNo = rows.at(0).text(u"bill_no"_s);
                qsizetype party = -1;
                QVariant partyCode;
                for (qsizetype i = 0; i < rows.size(); ++i) {
                    const StreamRow& row = rows.at(i);
                    if (row.text(u"fg_clear"_s) != u"0"_s)
                        continue;
                    const QVariant code = row.value(u"cust_no"_s);
                    if (party < 0 || partyCode.isNull()
                        || (!code.isNull() && code.toString() < partyCode.toString())) {
                        party = i;
                        partyCode = code;
                    }
                }
                // No settled line: keepFirst(0) drops every row of the document.
                if (party < 0) {
                    rows.keepFirst(0);
                    return;
                }
                // Only the first row survives, so the party of a later line is copied onto it
                // first.
                if (party > 0) {
                    QVariantList values;
                    for (const QString& field : kPartyFields)
                        values << rows.at(party).value(field);
                    StreamRow& first = rows.at(0);
                    for (qsizetype f = 0; f < kPartyFields.size(); ++f)
                        first.set(kPartyFields.at(f), values.at(f));
                }
                // The figures come from these rows when their line ids rise strictly; otherwise
                // they come from the store through the cache.
                const DocumentTotals totals =
                    TradeReports::groupFigures(
                        rows, {u"bill_id"_s, u"line_total"_s, u"tax_rate"_s, u"bill_discount"_s},
                        documentNo, TradeReports::documentMode(documentNo, sale), *documents)
                        .totals;
                StreamRow& first = rows.at(0);
                // The kept row carries the value after the document discount and the VAT, under
                // the fields the columns show.
                first.set(u"total"_s, totals.afterDiscount);
                first.set(u"m_tax"_s, totals.vat);
                rows.keepFirst(1);
            }};
}

// Each row is rounded to the satang before it is added, so the screen totals equal the sum of the
// figures as printed. For example, two rows that each round to 0.01 give 200, shown as 0.02.
void TaxReport::rowsAdded(int first, int count)
{
    for (int row = first; row < first + count; ++row) {
        m_value += roundedToSatang(value(row, u"total"_s).toDouble());
        m_tax += roundedToSatang(value(row, u"m_tax"_s).toDouble());
    }
}

void TaxReport::afterRun()
{
    // The labels are refreshed once a run has ended, not with each chunk.
    showTotals();
}

// The grand total is the sum of the value and tax totals, computed on the integers before
// formatting.
void TaxReport::showTotals()
{
    m_valueLabel->setText(fixedText(m_value));
    m_taxLabel->setText(fixedText(m_tax));
    m_grandLabel->setText(fixedText(m_value + m_tax));
    // Before activation the buttons stay disabled; after it, they are enabled just when the grid
    // holds rows.
    if (isActivated()) {
        const bool any = rowCount() > 0;
        reportButton()->setEnabled(any);
        summaryButton()->setEnabled(any);
    }
}

ReportPrintSpec TaxReport::printSpec()
{
    // The title follows the direction. One group per document carries the value and tax sums, and
    // the same sums make the report summary.
    ReportPrintSpec spec = ReportScreen::printSpec();
    spec.title = isSale() ? Text::saleTitle : Text::purchaseTitle;
    const QList<ReportSum> sums = {{u"total"_s, kAmountMask}, {u"m_tax"_s, kAmountMask}};
    spec.groups = {{u"bill"_s, u"bill_no"_s, {}, sums, Text::footerTotal}};
    spec.summary = sums;
    spec.summaryCaption = Text::summaryValue;
    return spec;
}

void TaxReport::adjustLayout(ReportDefinition& layout, const ReportPrintSpec& spec)
{
    // Replaces the whole layout with taxLayout(), choosing the summary form when the summary
    // button is printing.
    layout = taxLayout(spec, printVariant() == PrintVariant::Summary);
}
