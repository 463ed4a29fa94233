// What is owed and paid, as the reports show it: the ageing columns at their edges, the figures
// reconciled with the documents and payments, the statement's balances; on both stores.
#include "database.h"
#include "document.h"
#include "paymentqrblock.h"
#include "paymentreports.h"
#include "promptpay.h"
#include "payments.h"
#include "scripteddialogs.h"
#include "sharedstate.h"
#include "streamwait.h"
#include "testfolder.h"
#include "teststore.h"

#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Checks the owed report, the statement report and the ageing buckets against documents and
// payments the test makes, once for every store row TestStore::addRows adds. init gives each test
// a fresh folder, scripted dialogs, an open database with customers C1 and C2, and a DocumentModel
// of flat-rate sales. cleanup drops all of these in reverse order. sell and pay create one sale or
// one payment, and buildScenario lays down a fixed history of both. run takes a report screen
// through activation, criteria, query and stream wait, and fails if any dialog appeared.
class tst_PaymentReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { TestStore::addRows(); }
    void init();
    void cleanup();

    void ageingEdges_data();
    void ageingEdges();
    void figuresReconcile_data();
    void figuresReconcile();
    void statementBalances_data();
    void statementBalances();

private:
    // A one-line sale of `amount` for `party` on `date`, on credit for `days` (cash when < 0).
    QString sell(const QString& party, double amount, const QDate& date, int days);
    // Records a payment of `amount` from `party` on `date`, with no allocation given. Returns the
    // payment's number, and callers treat an empty number as failure.
    QString pay(const QString& party, double amount, const QDate& date);
    // The scenario of the reconciliation and the statement: two customers, credit and cash
    // sales, part payments and a payment cancelled on 3 February 2026.
    void buildScenario();
    // Runs `screen` with the criteria; the rows are then on it.
    void run(ReportScreen& screen, const ReportScreen::Criteria& criteria);

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Opened in init; the customers, the model and every report read go through it.
    std::unique_ptr<Database> m_db;
    // Built over *m_db, so cleanup resets it before the database.
    std::unique_ptr<DocumentModel> m_model;
    // Counter behind the sale numbers. init sets it back to 0, so the first sale of every test is
    // SA001000001.
    int m_documents = 0;
};

void tst_PaymentReports::init()
{
    TestStore::useRow();
    // Reset first, because the tests set owedReportVariant on the shared state and must not see
    // another test's value.
    resetSharedState();
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->isValid());
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_db = std::make_unique<Database>();
    QVERIFY(m_db->open());
    for (const QString& code : {u"C1"_s, u"C2"_s})
        QVERIFY(m_db->run(u"INSERT INTO customer (CUST_NO, CUST_NAME) VALUES (:pcust_no, :pname)"_s,
                          {{u":pcust_no"_s, code}, {u":pname"_s, u"ลูกค้า "_s + code}}));
    m_model = std::make_unique<DocumentModel>(*m_db, TradingMode::SaleFlatRate);
    m_documents = 0;
    registerPaymentReports();
}

void tst_PaymentReports::cleanup()
{
    // The model was built over the database, so it goes first. The rest follow in reverse order of
    // creation.
    m_model.reset();
    m_db.reset();
    m_dialogs.reset();
    m_folder.reset();
}

QString tst_PaymentReports::sell(const QString& party, double amount, const QDate& date, int days)
{
    LineValues v;
    v.productCode = u"FEED"_s;
    v.productName = u"อาหารสัตว์"_s;
    v.quantity = 1;
    v.price = amount;
    v.stockTracking = u"0"_s;
    // addLine is given no document number. The number it reports back is the one settleAs then
    // settles under `number`.
    const auto added = m_model->addLine({}, party, v);
    // The counter is padded to six digits, so the third sale is SA001000003.
    const QString number = u"SA001"_s + QString::number(++m_documents).rightJustified(6, u'0');
    // A negative `days` keeps the default Terms, which the tests use for cash. Zero or more means
    // credit for that many days.
    const Payments::Terms terms = days >= 0 ? Payments::Terms{true, days} : Payments::Terms{};
    // Either failure returns an empty string, which every caller checks.
    if (added.error || !m_model->settleAs(added.value.documentNo, number, {date, 0, {}, terms}))
        return {};
    return number;
}

QString tst_PaymentReports::pay(const QString& party, double amount, const QDate& date)
{
    Payments::NewPayment p;
    p.party = party;
    p.amount = amount;
    p.date = date;
    return Payments::record(*m_db, p).value.paymentNo;
}

void tst_PaymentReports::run(ReportScreen& screen, const ReportScreen::Criteria& criteria)
{
    // The screen is activated before its criteria are set; a refusal fails with the screen's own
    // reason. Rows are read only after waitForStreams, and any dialog shown along the way fails
    // with its last text.
    screen.activate();
    QString problem;
    QVERIFY2(screen.setCriteria(criteria, &problem), qPrintable(problem));
    QVERIFY(screen.runQuery());
    QVERIFY(waitForStreams(&screen));
    QVERIFY2(m_dialogs->shown.isEmpty(), qPrintable(m_dialogs->lastText()));
}

void tst_PaymentReports::ageingEdges_data()
{
    QTest::addColumn<int>("late"); // days past due on the report's day
    QTest::addColumn<int>("bucket");
    // Buckets by days past due: 0 up to and including the due date, then 1 for 1–30 days, 2 for
    // 31–60, 3 for 61–90 and 4 beyond. Each row sits on one edge.
    QTest::newRow("due tomorrow") << -1 << 0;
    QTest::newRow("due today") << 0 << 0;
    QTest::newRow("1 day") << 1 << 1;
    QTest::newRow("30 days") << 30 << 1;
    QTest::newRow("31 days") << 31 << 2;
    QTest::newRow("60 days") << 60 << 2;
    QTest::newRow("61 days") << 61 << 3;
    QTest::newRow("90 days") << 90 << 3;
    QTest::newRow("91 days") << 91 << 4;
}

void tst_PaymentReports::ageingEdges()
{
    QFETCH(int, late);
    QFETCH(int, bucket);
    const QDate asOf(2026, 6, 30);
    // Dated 10 days before its due date, on a 10-day term.
    QVERIFY(!sell(u"C1"_s, 250, asOf.addDays(-late - 10), 10).isEmpty());
    // Paid five days before the due date, so 250 less 50 leaves 200 owed whatever the lateness.
    QVERIFY(!pay(u"C1"_s, 50, asOf.addDays(-late - 5)).isEmpty());
    // The bucket function is checked on its own first, with the due date and the report's day.
    QCOMPARE(Payments::ageingBucket(asOf.addDays(-late), asOf), bucket);

    // Selects variant "0" of the owed report through the shared state before the report is made.
    sharedState().owedReportVariant = u"0"_s;
    OwedReport report;
    run(report, {{}, asOf.toString(Qt::ISODate)});
    QCOMPARE(report.rowCount(), 1);
    QCOMPARE(report.value(0, u"m_remaining"_s).toDouble(), 200.0);
    // The whole 200 sits in the expected column, and every other column shows 0.
    for (int b = 0; b < 5; ++b)
        QCOMPARE(report.value(0, u"m_b%1"_s.arg(b)).toDouble(), b == bucket ? 200.0 : 0.0);
}

void tst_PaymentReports::buildScenario()
{
    // Sales are numbered in order: SA001000001 is C1's 1000, SA001000002 the cash 300, SA001000003
    // C2's 800 and SA001000004 C1's 500.
    QVERIFY(!sell(u"C1"_s, 1000, QDate(2026, 1, 5), 30).isEmpty());
    QVERIFY(!sell(u"C1"_s, 300, QDate(2026, 1, 6), -1).isEmpty()); // cash: never owed
    QVERIFY(!sell(u"C2"_s, 800, QDate(2026, 1, 10), 15).isEmpty());
    QVERIFY(!pay(u"C1"_s, 400, QDate(2026, 1, 10)).isEmpty());
    const QString cancelled = pay(u"C2"_s, 300, QDate(2026, 1, 12));
    QVERIFY(!cancelled.isEmpty());
    QVERIFY(!sell(u"C1"_s, 500, QDate(2026, 1, 20), 30).isEmpty());
    QVERIFY(!pay(u"C1"_s, 700, QDate(2026, 1, 25)).isEmpty());
    QVERIFY(!pay(u"C1"_s, 550, QDate(2026, 2, 10)).isEmpty()); // 150 more than C1 owes then
    // Dated 3 February, so C2's 300 counts as paid only for days up to 2 February, as the grouped
    // statement below also reads it.
    QVERIFY(!Payments::cancel(*m_db, cancelled, u"เช็คเด้ง"_s, QDate(2026, 2, 3)));
}

void tst_PaymentReports::figuresReconcile_data()
{
    QTest::addColumn<QDate>("asOf");
    QTest::addColumn<double>("c1");
    QTest::addColumn<double>("c2");
    QTest::newRow("before anything") << QDate(2026, 1, 4) << 0.0 << 0.0;
    // On 15 January, C1 owes 1000 less 400 and C2 owes 800 less 300. By 31 January, C1 also has
    // the 500 sale and has paid 700, which leaves 400. After the cancel on 3 February, C2 owes 800
    // again.
    QTest::newRow("after the first payments") << QDate(2026, 1, 15) << 600.0 << 500.0;
    QTest::newRow("end of January") << QDate(2026, 1, 31) << 400.0 << 500.0;
    QTest::newRow("after the cancel") << QDate(2026, 2, 5) << 400.0 << 800.0;
    // The 550 of 10 February is 150 more than C1's 400, so C1 has no owed row and reads 0.
    QTest::newRow("C1 paid up, the rest is credit") << QDate(2026, 2, 28) << 0.0 << 800.0;
}

void tst_PaymentReports::figuresReconcile()
{
    QFETCH(QDate, asOf);
    QFETCH(double, c1);
    QFETCH(double, c2);
    buildScenario();
    // A failing QVERIFY inside buildScenario returns only from buildScenario, so the test checks
    // here and stops.
    if (QTest::currentTestFailed())
        return;

    sharedState().owedReportVariant = u"0"_s;
    OwedReport report;
    run(report, {{}, asOf.toString(Qt::ISODate)});
    QHash<QString, double> byParty;
    for (int row = 0; row < report.rowCount(); ++row) {
        // A party with several open documents has one row for each, summed here.
        byParty[report.value(row, u"cust_no"_s).toString()] +=
            report.value(row, u"m_remaining"_s).toDouble();
        double buckets = 0;
        for (int b = 0; b < 5; ++b)
            buckets += report.value(row, u"m_b%1"_s.arg(b)).toDouble();
        // Every row's five bucket columns must add up to its remaining amount.
        QCOMPARE(buckets, report.value(row, u"m_remaining"_s).toDouble());
    }
    QCOMPARE(byParty.value(u"C1"_s), c1);
    QCOMPARE(byParty.value(u"C2"_s), c2);
    QCOMPARE(report.totalOwed(), c1 + c2);

    // The same figures by one grouped statement: credit documents up to the day less what
    // payments dated up to it, and not cancelled by then, allocate to them.
    const auto owed = m_db->records(
        u"SELECT h.cust_no, SUM(h.grand_total) - COALESCE((SELECT SUM(a.AMOUNT) FROM pay_alloc a, "
        "payment p, g_sale d WHERE a.PAY_NO = p.PAY_NO AND d.bill_no = a.BILL_NO AND "
        "d.cust_no = h.cust_no AND d.bill_date <= :pday_a AND p.PAY_DATE <= :pday_b AND "
        "(p.CANCEL_DATE IS NULL OR p.CANCEL_DATE > :pday_c)), 0) FROM g_sale h "
        "WHERE h.credit_rate <> '' AND h.bill_date <= :pday_d GROUP BY h.cust_no"_s,
        {{u":pday_a"_s, asOf}, {u":pday_b"_s, asOf}, {u":pday_c"_s, asOf}, {u":pday_d"_s, asOf}});
    QVERIFY(!owed.error);
    double sum = 0;
    for (const QSqlRecord& r : owed.value) {
        // byParty gives 0 for a party with no row on the report.
        QCOMPARE(r.value(1).toDouble(), byParty.value(r.value(0).toString()));
        sum += r.value(1).toDouble();
    }
    QCOMPARE(sum, report.totalOwed());
    // A cash document is never outstanding.
    for (int row = 0; row < report.rowCount(); ++row)
        QVERIFY(report.value(row, u"bill_no"_s).toString() != u"SA001000002"_s);
}

void tst_PaymentReports::statementBalances_data()
{
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<double>("opening");
    QTest::addColumn<QStringList>("balances"); // the running balance of each row
    QTest::addColumn<double>("closing");
    // C1's January rows are the sale of 1000, the payment of 400 (600), the sale of 500 (1100) and
    // the payment of 700 (400). The cash sale of 300 adds no row.
    QTest::newRow("C1 in January") << u"C1"_s << QDate(2026, 1, 1) << QDate(2026, 1, 31) << 0.0
                                   << QStringList{u"1000"_s, u"600"_s, u"1100"_s, u"400"_s}
                                   << 400.0;
    // The opening of 1100 carries everything up to the 20th. 700 on the 25th leaves 400, and 550
    // on 10 February takes the balance to -150.
    QTest::newRow("C1 from the 21st: paid ahead after it")
        << u"C1"_s << QDate(2026, 1, 21) << QDate(2026, 2, 28) << 1100.0
        << QStringList{u"400"_s, u"-150"_s} << -150.0;
    // C2 opens February at 800 less 300. The cancel on the 3rd puts the 300 back, giving one row
    // at 800.
    QTest::newRow("C2 in February: the cancelled payment paid back")
        << u"C2"_s << QDate(2026, 2, 1) << QDate(2026, 2, 28) << 500.0 << QStringList{u"800"_s}
        << 800.0;
}

void tst_PaymentReports::statementBalances()
{
    QFETCH(QString, customer);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(double, opening);
    QFETCH(QStringList, balances);
    QFETCH(double, closing);
    buildScenario();
    if (QTest::currentTestFailed())
        return;
    StatementReport report;
    ReportScreen::Criteria criteria;
    criteria.from = from.toString(Qt::ISODate);
    criteria.to = to.toString(Qt::ISODate);
    criteria.code = customer;
    run(report, criteria);
    QCOMPARE(report.openingBalance(), opening);
    QStringList shown;
    for (int row = 0; row < report.rowCount(); ++row)
        shown << QString::number(report.value(row, u"m_balance"_s).toDouble());
    QCOMPARE(shown, balances);
    QCOMPARE(report.closingBalance(), closing);
    // Printed on Letter under the establishment's name.
    const LaidOutReport pages = report.layOutReport();
    QVERIFY(pages.pageCount() >= 1);
    QVERIFY(report.printSpec().title.startsWith(
        m_db->value(u"SELECT OF_NAME FROM orbitsys"_s).toString()));
    // Before any PromptPay identifier is set, no code item is laid out at all.
    QVERIFY(!pages.pages.last().find(PaymentQrBlock::kCode)); // no PromptPay identifier

    // With one, a balance due prints the code that pays it; paid ahead, none.
    QVERIFY(!m_db->exec(u"UPDATE orbitsys SET OF_PROMPTPAY = '0812345678'"_s));
    // Laid out again, so the identifier just stored is read.
    const LaidOutReport withCode = report.layOutReport();
    const LaidOutPage& last = withCode.pages.last();
    const LaidOutItem* code = last.find(PaymentQrBlock::kCode);
    // Closings of 400 and 800 expect a payload for that exact amount and its printed amount. A
    // closing of -150 expects no code, or an empty one.
    if (closing > 0) {
        QVERIFY(code);
        QCOMPARE(code->text, PromptPay::payload(u"0812345678"_s, closing));
        QCOMPARE(last.text(PaymentQrBlock::kAmount), PaymentQrBlock::amountText(closing));
    } else {
        QVERIFY(!code || code->text.isEmpty());
    }
}

QTEST_MAIN(tst_PaymentReports)
#include "tst_paymentreports.moc"
