/*
 * Builds three report screens over credit sales and payments: outstanding documents with their
 * ageing as of a day, one customer's statement of account, and the payments of a period grouped by
 * method. Each screen follows the base screen's cycle: buildQuery turns the criteria into a
 * statement and resets or precomputes the figures the run needs, calculation returns a lambda that
 * fills the derived columns on the reading thread, and rowsAdded or afterRun bring the totals to
 * the labels. printSpec and adjustLayout shape the printout, and registerPaymentReports pairs each
 * screen name with its screen.
 */
#include "paymentreports.h"

#include "dialogs.h"
#include "numbermask.h"
#include "paymentqrblock.h"
#include "promptpay.h"
#include "screenregistry.h"
#include "sharedstate.h"
#include "thaidateedit.h"
#include "thaitext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

namespace OwedText {
const QString receivables = u"รายงานลูกหนี้คงค้าง ณ วันที่"_s;
const QString payables = u"รายงานเจ้าหนี้คงค้าง ณ วันที่"_s;
const QString asOf = u" ณ วันที่ "_s;
const QString customer = u"ลูกค้า"_s;
const QString supplier = u"ผู้ขาย"_s;
const QString total = u"ยอดคงค้างรวม"_s;
const QString partyTotal = u"รวม"_s;
const QString statementTitle = u"ใบแจ้งยอดบัญชีลูกค้า (Statement of Account)"_s;
const QString statementCaption = u" ใบแจ้งยอดบัญชีลูกค้า"_s;
const QString period = u" ช่วงวันที่ "_s;
const QString opening = u"ยอดยกมา"_s;
const QString closing = u"ยอดคงเหลือ"_s;
const QString noCustomer = u"กรุณาใส่รหัสลูกค้า"_s;
const QStringList kinds = {u"ขายเชื่อ"_s, u"รับชำระ"_s, u"ยกเลิกการรับชำระ"_s};
const QString paymentsTitle = u"รายงานการรับ / จ่ายชำระเงิน แยกตามวิธีชำระ"_s;
const QString paymentsCaption = u" รายงานการรับ / จ่ายชำระเงิน"_s;
} // namespace OwedText

// One mask for every money column, sum and label, so the screen and the print show amounts alike.
const QString kMoneyMask = u"##,###,##0.00"_s;

QString moneyText(double amount)
{
    return FormatMask(amount, kMoneyMask);
}

// Money is right-aligned; the ageing columns pass a narrower width of 22 so that five of them fit.
ReportColumn moneyColumn(const QString& field, const QString& heading, double width = 24)
{
    return {field, heading, width, Qt::AlignRight, kMoneyMask};
}

QList<ReportSum> sumsOf(const QStringList& fields)
{
    QList<ReportSum> sums;
    for (const QString& f : fields)
        sums << ReportSum{f, kMoneyMask};
    return sums;
}

// The five ageing columns by index: the bucket number from Payments::ageingBucket picks the one
// that gets a row's remainder, and each heading is Payments::ageingTitles() at the same index.
const QStringList kBuckets = {u"m_b0"_s, u"m_b1"_s, u"m_b2"_s, u"m_b3"_s, u"m_b4"_s};

} // namespace

// ---------------------------------------------------------------------------------------------

OwedReport::OwedReport(QWidget* parent)
    : ReportScreen(
          [] {
              ReportScreenDefinition d;
              d.screen = u"Trep_owed"_s;
              d.variantCode = &SharedState::owedReportVariant;
              // Variant "1" means payables; direction() treats any other variant as receivables.
              d.captions = {{u"0"_s, u" ลูกหนี้คงค้าง"_s}, {u"1"_s, u" เจ้าหนี้คงค้าง"_s}};
              d.title = OwedText::receivables;
              d.columns = {{u"cust_no"_s, u"รหัส"_s, 14},
                           {u"cust_name"_s, u"ชื่อ"_s, 38},
                           {u"bill_no"_s, u"เลขที่ใบสำคัญ"_s, 24},
                           {u"bill_date"_s, u"วันที่"_s, 18, Qt::AlignHCenter},
                           {u"due_date"_s, u"ครบกำหนด"_s, 18, Qt::AlignHCenter},
                           moneyColumn(u"m_remaining"_s, u"คงค้าง"_s)};
              for (int b = 0; b < kBuckets.size(); ++b)
                  d.columns << moneyColumn(kBuckets.at(b), Payments::ageingTitles().at(b), 22);
              d.dateFields = {u"bill_date"_s, u"due_date"_s};
              return d;
          }(),
          parent)
{
    addDateRange(OwedText::asOf);
    // Only the day the figures are taken on counts: the later date of the pair.
    fromDate()->hide();
    // The running total sits under the grid and is refreshed by afterRun.
    QHBoxLayout* line = addLineUnderGrid();
    m_totalLabel = addFigure(line, u"totalOwed"_s, OwedText::total);
}

Payments::Direction OwedReport::direction() const
{
    return variant() == u"1"_s ? Payments::Direction::Paid : Payments::Direction::Received;
}

bool OwedReport::buildQuery(ReportQuery& query)
{
    QDate from;
    // Only the later date is kept, as the day the remainders and their ageing are taken on; `from`
    // is discarded.
    if (!dateRange(&from, &m_asOf))
        return false;
    query = Payments::outstandingStatement(direction(), m_asOf);
    // Reset before any rows arrive, since rowsAdded adds to it batch by batch.
    m_total = 0;
    return true;
}

RowCalculation OwedReport::calculation()
{
    // Copied so that the lambda, run on the reading thread, keeps this run's date without touching
    // the screen.
    const QDate asOf = m_asOf;
    return [asOf](StreamRow& row) {
        // Example: grand_total 1,000.00 and paid 400.00 give a remainder of 600.00, written only
        // into its bucket's column while the other four get 0. A bucket outside 0..4 leaves all
        // five at 0.
        const double left = row.value(u"grand_total"_s).toDouble() - row.value(u"paid"_s).toDouble();
        row.set(u"m_remaining"_s, left);
        const int bucket = Payments::ageingBucket(row.value(u"due_date"_s).toDate(), asOf);
        for (int b = 0; b < kBuckets.size(); ++b)
            row.set(kBuckets.at(b), b == bucket ? left : 0.0);
    };
}

void OwedReport::rowsAdded(int first, int count)
{
    // Runs as rows reach the model, possibly several times in one run, so the total always covers
    // the rows shown so far.
    for (int row = first; row < first + count; ++row)
        m_total += value(row, u"m_remaining"_s).toDouble();
}

void OwedReport::afterRun()
{
    m_totalLabel->setText(moneyText(m_total));
}

ReportPrintSpec OwedReport::printSpec()
{
    ReportPrintSpec spec = ReportScreen::printSpec();
    spec.title = direction() == Payments::Direction::Paid ? OwedText::payables
                                                           : OwedText::receivables;
    // The as-of day is the to-date, formatted as a Thai date and appended to the title.
    spec.title += u' ' + FormatThaiDate(toDate()->date());
    spec.orientation = QPageLayout::Landscape;
    // The same sums close each party (grouped on cust_no) and the whole report.
    const QList<ReportSum> sums = sumsOf(QStringList{u"m_remaining"_s} + kBuckets);
    spec.groups = {{u"party"_s, u"cust_no"_s, {}, sums, OwedText::partyTotal}};
    spec.summary = sums;
    spec.summaryCaption = OwedText::total;
    return spec;
}

// ---------------------------------------------------------------------------------------------

StatementReport::StatementReport(QWidget* parent)
    : ReportScreen(
          [] {
              ReportScreenDefinition d;
              d.screen = u"Trep_statement"_s;
              d.captions = {{QString(), OwedText::statementCaption}};
              d.title = OwedText::statementTitle;
              d.columns = {{u"m_date"_s, u"วันที่"_s, 22, Qt::AlignHCenter},
                           {u"m_kind_name"_s, u"รายการ"_s, 40},
                           {u"m_no"_s, u"เลขที่"_s, 30},
                           moneyColumn(u"m_debit"_s, u"ยอดขายเชื่อ"_s, 30),
                           moneyColumn(u"m_credit"_s, u"ยอดรับชำระ"_s, 30),
                           moneyColumn(u"m_balance"_s, u"คงเหลือ"_s, 32)};
              d.dateFields = {u"m_date"_s};
              return d;
          }(),
          parent)
{
    addCodeBox(OwedText::customer);
    addDateRange(OwedText::period);
    QHBoxLayout* line = addLineUnderGrid();
    m_openingLabel = addFigure(line, u"openingBalance"_s, OwedText::opening);
    m_closingLabel = addFigure(line, u"closingBalance"_s, OwedText::closing);
}

bool StatementReport::buildQuery(ReportQuery& query)
{
    // Kept for printSpec, which prints this code with the customer's name.
    m_customer = codeBox()->text().trimmed();
    if (m_customer.isEmpty()) {
        Ask::warning(OwedText::noCustomer);
        return false;
    }
    QDate from;
    QDate to;
    if (!dateRange(&from, &to))
        return false;
    // Brought forward: credit documents before the period less payments before it, with a
    // payment cancelled before it paid back.
    const QString direction = Payments::directionCode(Payments::Direction::Received);
    StoreError e;
    // Example: credit sales before the period 5,000.00, payments before it 3,000.00 and one
    // payment of 500.00 cancelled before it give 5,000 − 3,000 + 500 = 2,500.00 brought forward. A
    // sale counts as credit when credit_rate is not empty. Each subquery has its own placeholders,
    // so no placeholder name is used twice.
    m_opening = database()
                    .value(u"SELECT COALESCE((SELECT SUM(grand_total) FROM g_sale WHERE cust_no = "
                           ":pcust_a AND credit_rate <> '' AND bill_date < :pfrom_a), 0) - "
                           "COALESCE((SELECT SUM(AMOUNT) FROM payment WHERE PAY_DIR = :pdir_b AND "
                           "CUST_NO = :pcust_b AND PAY_DATE < :pfrom_b), 0) + "
                           "COALESCE((SELECT SUM(AMOUNT) FROM payment WHERE PAY_DIR = :pdir_c AND "
                           "CUST_NO = :pcust_c AND FG_CANCEL = '1' AND CANCEL_DATE < :pfrom_c), 0)"_s,
                           {{u":pcust_a"_s, m_customer},
                            {u":pfrom_a"_s, from},
                            {u":pdir_b"_s, direction},
                            {u":pcust_b"_s, m_customer},
                            {u":pfrom_b"_s, from},
                            {u":pdir_c"_s, direction},
                            {u":pcust_c"_s, m_customer},
                            {u":pfrom_c"_s, from}},
                           &e)
                    .toDouble();
    // A failed brought-forward read stops the run, because every running balance starts from it.
    if (e) {
        reportError(e);
        return false;
    }
    // Three kinds of row in one list: '0' a credit sale (debit), '1' a payment received (credit)
    // and '2' a cancelled payment, which goes back to debit on its cancel date. Ordering by m_kind
    // puts a day's sales before its payments and those before its cancellations, and the running
    // balance follows that order.
    query.sql =
        u"SELECT m_date, m_kind, m_no, m_debit, m_credit FROM ("
        "SELECT bill_date AS m_date, '0' AS m_kind, bill_no AS m_no, grand_total AS m_debit, "
        "0.0 AS m_credit FROM g_sale WHERE cust_no = :pcust_a AND credit_rate <> '' "
        "AND bill_date BETWEEN :mbegin_a AND :mend_a "
        "UNION ALL SELECT PAY_DATE, '1', PAY_NO, 0.0, AMOUNT FROM payment WHERE PAY_DIR = :pdir_b "
        "AND CUST_NO = :pcust_b AND PAY_DATE BETWEEN :mbegin_b AND :mend_b "
        "UNION ALL SELECT CANCEL_DATE, '2', PAY_NO, AMOUNT, 0.0 FROM payment WHERE PAY_DIR = "
        ":pdir_c AND CUST_NO = :pcust_c AND FG_CANCEL = '1' AND CANCEL_DATE BETWEEN :mbegin_c "
        "AND :mend_c) s ORDER BY m_date, m_kind, m_no"_s;
    query.params = {{u":pcust_a"_s, m_customer}, {u":mbegin_a"_s, from}, {u":mend_a"_s, to},
                    {u":pdir_b"_s, direction},   {u":pcust_b"_s, m_customer},
                    {u":mbegin_b"_s, from},      {u":mend_b"_s, to},
                    {u":pdir_c"_s, direction},   {u":pcust_c"_s, m_customer},
                    {u":mbegin_c"_s, from},      {u":mend_c"_s, to}};
    return true;
}

RowCalculation StatementReport::calculation()
{
    // Rows are read in order on one thread: the balance runs on from the brought-forward one.
    auto balance = std::make_shared<double>(m_opening);
    // Each call of calculation() starts a fresh counter from m_opening, so a new run does not
    // carry on the last run's balance.
    return [balance](StreamRow& row) {
        // An m_kind other than '0', '1' or '2' gets the empty kind name.
        row.set(u"m_kind_name"_s, OwedText::kinds.value(row.text(u"m_kind"_s).toInt()));
        *balance += row.value(u"m_debit"_s).toDouble() - row.value(u"m_credit"_s).toDouble();
        row.set(u"m_balance"_s, *balance);
    };
}

void StatementReport::afterRun()
{
    // Summed again from the grid rather than read from the calculation's counter, which belongs to
    // the reading thread; both give the opening balance plus debits less credits.
    m_closing = m_opening;
    for (int row = 0; row < rowCount(); ++row)
        m_closing += value(row, u"m_debit"_s).toDouble() - value(row, u"m_credit"_s).toDouble();
    m_openingLabel->setText(moneyText(m_opening));
    m_closingLabel->setText(moneyText(m_closing));
}

ReportPrintSpec StatementReport::printSpec()
{
    ReportPrintSpec spec = ReportScreen::printSpec();
    // Ready to hand over: the establishment heads it, the customer and the period under it.
    const QList<QSqlRecord> office =
        database()
            .records(u"SELECT OF_NAME, OF_ADD1, OF_ADD2, OF_ADD4, OF_TEL FROM orbitsys "
                     "ORDER BY OF_ID"_s)
            .value;
    // With no row in orbitsys, the title and the left sub-title stay as the base screen set them.
    if (!office.isEmpty()) {
        const QSqlRecord& o = office.first();
        QStringList address;
        // Fields 1 to 4 are the three address lines and the phone; blank ones are dropped, so no
        // double spaces appear.
        for (int f = 1; f < 5; ++f) {
            if (!o.value(f).toString().trimmed().isEmpty())
                address << o.value(f).toString().trimmed();
        }
        spec.title = o.value(0).toString() + u"  "_s + spec.title;
        spec.subTitleLeft = address.join(u' ');
    }
    // An unknown customer code gives an empty name, and the code still prints.
    const QString name =
        database()
            .value(u"SELECT CUST_NAME FROM customer WHERE CUST_NO = :pcust_no"_s,
                   {{u":pcust_no"_s, m_customer}})
            .toString();
    spec.subTitleCentre = OwedText::customer + u' ' + m_customer + u' ' + name + u"  "_s
        + OwedText::opening + u' ' + moneyText(m_opening);
    spec.subTitleRight = fromDate()->text() + u" - "_s + toDate()->text();
    spec.summary = sumsOf({u"m_debit"_s, u"m_credit"_s});
    // The closing balance goes into the summary caption, beside the summed debit and credit
    // columns.
    spec.summaryCaption = OwedText::closing + u' ' + moneyText(m_closing);
    return spec;
}

void StatementReport::adjustLayout(ReportDefinition& layout, const ReportPrintSpec& /*spec*/)
{
    ReportBand* summary = layout.band(u"summary"_s);
    const QString identifier =
        database().value(u"SELECT OF_PROMPTPAY FROM orbitsys ORDER BY OF_ID"_s).toString();
    // Nothing due (or paid ahead), or no identifier: no code, and no room kept for one.
    if (!summary || PromptPay::payload(identifier, m_closing).isEmpty())
        return;
    // The code starts 2 layout units below the summary's existing content, and the band grows by
    // 28 to hold the 26-high code and its margin.
    const double top = summary->height() + 2;
    summary->setHeight(top + 28);
    // The code sits at the left edge; the caption and the amount are stacked to its right, 2 units
    // past the code's width.
    PaymentQrBlock::place(*summary, {.code = {0, top, 26, 26},
                                     .caption = {28, top + 6, 80, 7},
                                     .amount = {28, top + 13, 80, 7},
                                     .font = {u"CordiaUPC"_s, 14}});
    // Filled from the same identifier and closing balance that passed the payload check above.
    PaymentQrBlock::fill(layout, identifier, m_closing);
}

// ---------------------------------------------------------------------------------------------

PaymentsByMethodReport::PaymentsByMethodReport(QWidget* parent)
    : ReportScreen(
          [] {
              ReportScreenDefinition d;
              d.screen = u"Trep_payments"_s;
              d.captions = {{QString(), OwedText::paymentsCaption}};
              d.title = OwedText::paymentsTitle;
              d.columns = {{u"m_method"_s, u"ชำระโดย"_s, 20},
                           {u"pay_no"_s, u"เลขที่"_s, 24},
                           {u"pay_date"_s, u"วันที่"_s, 20, Qt::AlignHCenter},
                           {u"cust_no"_s, u"รหัส"_s, 14},
                           {u"m_party_name"_s, u"ชื่อ"_s, 40},
                           {u"cheque_no"_s, u"เลขที่เช็ค"_s, 20},
                           moneyColumn(u"m_received"_s, u"รับ"_s),
                           moneyColumn(u"m_paid"_s, u"จ่าย"_s)};
              d.dateFields = {u"pay_date"_s};
              return d;
          }(),
          parent)
{
    addDateRange(OwedText::period);
}

bool PaymentsByMethodReport::buildQuery(ReportQuery& query)
{
    QDate from;
    QDate to;
    if (!dateRange(&from, &to))
        return false;
    // The joins pick the name by direction, from customers for 'R' and from suppliers for 'P', and
    // COALESCE takes whichever matched. FG_CANCEL IS NULL is tested apart because NULL <> '1' is
    // not true in SQL, so payments never cancelled would otherwise drop out.
    query.sql =
        u"SELECT p.PAY_METHOD AS pay_method, p.PAY_NO AS pay_no, p.PAY_DATE AS pay_date, "
        "p.CUST_NO AS cust_no, p.CHEQUE_NO AS cheque_no, "
        "COALESCE(c.CUST_NAME, s.CUST_NAME) AS m_party_name, "
        "CASE WHEN p.PAY_DIR = 'R' THEN p.AMOUNT ELSE 0.0 END AS m_received, "
        "CASE WHEN p.PAY_DIR = 'P' THEN p.AMOUNT ELSE 0.0 END AS m_paid FROM payment p "
        "LEFT OUTER JOIN customer c ON p.PAY_DIR = 'R' AND c.CUST_NO = p.CUST_NO "
        "LEFT OUTER JOIN supply s ON p.PAY_DIR = 'P' AND s.CUST_NO = p.CUST_NO "
        "WHERE p.PAY_DATE BETWEEN :mbegin AND :mend AND (p.FG_CANCEL IS NULL OR "
        "p.FG_CANCEL <> '1') ORDER BY p.PAY_METHOD, p.PAY_DATE, p.PAY_NO"_s;
    query.params = {{u":mbegin"_s, from}, {u":mend"_s, to}};
    return true;
}

RowCalculation PaymentsByMethodReport::calculation()
{
    return [](StreamRow& row) {
        // The method code becomes its name here, and that name is the key of the print's groups.
        row.set(u"m_method"_s, Payments::methodNameOfCode(row.text(u"pay_method"_s)));
    };
}

ReportPrintSpec PaymentsByMethodReport::printSpec()
{
    ReportPrintSpec spec = ReportScreen::printSpec();
    spec.subTitleCentre = fromDate()->text() + u" - "_s + toDate()->text();
    const QList<ReportSum> sums = sumsOf({u"m_received"_s, u"m_paid"_s});
    // Rows come ordered by method code, so each method's rows lie together under its totals.
    spec.groups = {{u"method"_s, u"m_method"_s, {}, sums, OwedText::partyTotal}};
    spec.summary = sums;
    spec.summaryCaption = OwedText::partyTotal;
    return spec;
}

void registerPaymentReports()
{
    // Each screen name is paired with a factory that builds a new screen of that kind.
    ScreenRegistry::add(u"Trep_owed"_s, [] { return new OwedReport; });
    ScreenRegistry::add(u"Trep_statement"_s, [] { return new StatementReport; });
    ScreenRegistry::add(u"Trep_payments"_s, [] { return new PaymentsByMethodReport; });
}
