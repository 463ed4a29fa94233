// Project results: each figure on a small fixture whose figures are worked out by hand, the
// projects a period takes, the report against the purchase and sale reports by project, and
// its printout.
#include "database.h"
#include "document.h"
#include "documentfixtures.h"
#include "projectresults.h"
#include "projectresultsreport.h"
#include "reportscreens.h"
#include "scripteddialogs.h"
#include "sharedstate.h"
#include "streamwait.h"
#include "testfolder.h"
#include "teststore.h"
#include "thaidateedit.h"
#include "thaifonts.h"
#include "thaitext.h"
#include "tradereports.h"

#include <QLineEdit>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Checks the project results report against a fixture whose figures are worked out by hand. It
// covers each figure of one project, which projects a chosen period lists, that a project's
// purchases and sales equal the totals of the trade reports by project, and the laid-out printout.
// Each test runs once per store row that TestStore::addRows adds. Before each test, init resets
// the shared state, makes a fresh TestFolder and writes the fixture, so every test starts from the
// same data; cleanup drops the folder. A report is opened, its criteria boxes are found by object
// name and filled, it is run, and it is read only after waitForStreams returns.
const QString kPigs = u"P01"_s;
const QString kCattle = u"P02"_s;
const QString kOld = u"P03"_s;

// Runs one statement and fails the test with the store's error text. QVERIFY2 returns only from
// this helper, so the caller goes on writing after a failure, but the test is already marked
// failed.
void exec(Database& db, const QString& sql, const QVariantMap& params = {})
{
    const StoreError e = db.exec(sql, params);
    QVERIFY2(!e, qPrintable(e.text));
}

// The fixture, in baht before VAT:
//  purchase 1 (VAT, discount 1,800): PIG 10 x 1,000 = 10,000 and FEED 20 x 400 = 8,000 for
//      P01; the discount shared 1,000 / 800: 9,000 and 7,200
//  purchase 2 (flat rate): VAC1 2 x 150 = 300 and FEEDL 5 x 60 = 300 for P01, GOOD 500 for P02
//  purchase 3 (VAT): PIG 4 x 1,100 = 4,400 for P02
//  a purchase held, not settled: PIG 3 x 1,000 for P01 (counts nowhere)
//  sale 1 (VAT, discount 500): PIG 6 x 2,500 = 15,000 for P01: 14,500
//  sale 2 (flat rate): PIG 1 x 2,000 for P02
//  deaths: P01 1 + 1, P02 1; vaccination records: P01 three, P02 one
// P01: bought 10, sold 6, died 2, alive 2, mortality 20 %; feed 20 กระสอบ and 5 ลิตร for
//      7,500; 3 treatments for 300; purchases 16,800, sales 14,500, margin -2,300; per head
//      sold 2,800 and -383.33
// P02: bought 4, sold 1, died 1, alive 2, mortality 25 %; purchases 4,900, sales 2,000,
//      margin -2,900; per head sold 4,900 and -2,900
void writeFixture()
{
    Database db;
    const QString product =
        u"insert into product (pro_no, pro_name, pro_type, pro_unit, tax_rate, cut_stock, "
        "pro_total) values (:pno, :pname, :ptype, :punit, 7, '1', 0)"_s;
    // Each list is code, name, kind and unit in that order. The kind 1 products FEED and FEEDL
    // make P01's feed cost: 7,200 after the discount plus 300 gives 7,500.
    for (const QStringList& p : {QStringList{u"PIG"_s, u"สุกรขุน"_s, u"0"_s, u"ตัว"_s},
                                 QStringList{u"FEED"_s, u"อาหารสุกร"_s, u"1"_s, u"กระสอบ"_s},
                                 QStringList{u"FEEDL"_s, u"อาหารเหลว"_s, u"1"_s, u"ลิตร"_s},
                                 QStringList{u"VAC1"_s, u"วัคซีนอหิวาต์"_s, u"2"_s, u"ขวด"_s},
                                 QStringList{u"GOOD"_s, u"ถังน้ำ"_s, u"2"_s, u"ใบ"_s}}) {
        exec(db, product,
             {{u":pno"_s, p.at(0)}, {u":pname"_s, p.at(1)}, {u":ptype"_s, p.at(2)},
              {u":punit"_s, p.at(3)}});
    }
    // VAC1 is entered here as well. GOOD is also of kind 2 but is not entered here, and the cattle
    // project's treatment cost stays 0.00 although 500 of GOOD is bought for it.
    exec(db, u"insert into t_vacine (vac_no, vac_name, vac_type, vac_unit) "
             "values ('VAC1', 'วัคซีนอหิวาต์', '', 'ขวด')"_s);
    const QString project = u"insert into project (proj_no, proj_name, proj_type, proj_beg, "
                            "proj_end) values (:pno, :pname, '0', :pbeg, :pend)"_s;
    exec(db, project,
         {{u":pno"_s, kPigs}, {u":pname"_s, u"สุกรขุน รุ่น 1"_s}, {u":pbeg"_s, QDate(2026, 1, 1)},
          {u":pend"_s, QDate(2026, 6, 30)}});
    // The end is a null value of type QDate, which the period tests treat as a project that has
    // not ended.
    exec(db, project,
         {{u":pno"_s, kCattle}, {u":pname"_s, u"โคขุน"_s}, {u":pbeg"_s, QDate(2026, 7, 1)},
          {u":pend"_s, QVariant(QMetaType(QMetaType::QDate))}});
    exec(db, project,
         {{u":pno"_s, kOld}, {u":pname"_s, u"รุ่นเก่า"_s}, {u":pbeg"_s, QDate(2025, 1, 1)},
          {u":pend"_s, QDate(2025, 12, 31)}});

    using enum TradingMode;
    // Each settled document must give back a non-empty result. The trailing number is the document
    // discount, which is left out where a document has none.
    QVERIFY(!settleDocument(db, PurchaseVat, u"S0001"_s,
                            {{u"PIG"_s, 10, 1000, kPigs}, {u"FEED"_s, 20, 400, kPigs}}, 1800)
                 .isEmpty());
    QVERIFY(!settleDocument(db, PurchaseFlatRate, u"S0002"_s,
                            {{u"VAC1"_s, 2, 150, kPigs},
                             {u"FEEDL"_s, 5, 60, kPigs},
                             {u"GOOD"_s, 1, 500, kCattle}})
                 .isEmpty());
    QVERIFY(!settleDocument(db, PurchaseVat, u"S0001"_s, {{u"PIG"_s, 4, 1100, kCattle}})
                 .isEmpty());
    QVERIFY(!settleDocument(db, SaleVat, u"C0001"_s, {{u"PIG"_s, 6, 2500, kPigs}}, 500).isEmpty());
    QVERIFY(!settleDocument(db, SaleFlatRate, u"C0002"_s, {{u"PIG"_s, 1, 2000, kCattle}})
                 .isEmpty());

    // A purchase line is added under a provisional number and never settled. P01 still shows 10
    // bought, not 13, so held lines are kept out of every figure.
    DocumentModel held(db, PurchaseVat);
    const StoreResult<QString> temp = held.currentProvisionalNumber(u"S0003"_s);
    QVERIFY(temp.ok());
    LineValues v;
    v.productCode = u"PIG"_s;
    v.productKind = u"0"_s;
    v.productClass = u"0"_s;
    v.project = kPigs;
    v.quantity = 3;
    v.price = 1000;
    v.stockTracking = u"1"_s;
    QVERIFY(held.addLine(temp.value, u"S0003"_s, v).ok());

    const QString death = u"insert into dead (accessory_no, dead_no, dead_name, dead_date, "
                          "dead_qty, dead_unit, dead_type, proj_no) values ('PIG', 'D01', "
                          "'ท้องร่วง', :pdate, 1, 'ตัว', '', :pproj)"_s;
    // kPigs is listed twice, giving P01 two death records and P02 one. Each record is one head, so
    // P01's mortality is 2 of 10 bought, or 20 %.
    for (const QString& p : {kPigs, kPigs, kCattle})
        exec(db, death, {{u":pdate"_s, QDate(2026, 4, 2)}, {u":pproj"_s, p}});
    const QString vaccination = u"insert into vacine (accessory_no, vac_no, vac_name, vac_type, "
                                "vac_date, vac_qty, vac_unit, proj_no) values ('PIG', 'VAC1', "
                                "'วัคซีนอหิวาต์', '', :pdate, 1, 'ขวด', :pproj)"_s;
    // Three records for P01 and one for P02 give the treatment counts 3.00 and 1.00.
    for (const QString& p : {kPigs, kPigs, kPigs, kCattle})
        exec(db, vaccination, {{u":pdate"_s, QDate(2026, 3, 5)}, {u":pproj"_s, p}});
}

// Each test gets its own report, activated before its boxes are filled. The unique_ptr deletes it
// when the test returns.
std::unique_ptr<ProjectResultsReport> openReport()
{
    auto report = std::make_unique<ProjectResultsReport>();
    report->activate();
    return report;
}

// The figures of a row of the report, as the grid holds them (an empty text for none).
QString figure(const ProjectResultsReport& report, int row, const QString& field)
{
    const QVariant v = report.value(row, field);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    // Rounds to two places before formatting. For example, −2,300 / 6 = −383.333… shows as
    // −383.33, and a count of 10 shows as 10.00. Text values, such as the feed list, pass through
    // unchanged.
    return QString::number(std::round(v.toDouble() * 100) / 100, 'f', 2);
}

} // namespace

// m_dialogs records every dialog a report raises, so the tests can require that none appeared.
class tst_ProjectResults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Global test data: every test function runs once for each row added here.
    void initTestCase_data() { TestStore::addRows(); }
    void initTestCase();
    void init();
    void cleanup();

    void figuresOfOneProject_data();
    void figuresOfOneProject();
    void projectsOfAPeriod_data();
    void projectsOfAPeriod();
    void reconcilesWithTheTradeReports();
    void printedAcrossThePage();

private:
    std::unique_ptr<TestFolder> m_folder;
    ScriptedDialogs m_dialogs;
};

void tst_ProjectResults::initTestCase()
{
    installThaiFonts();
    registerReportScreens();
}

void tst_ProjectResults::init()
{
    // useRow selects the store of the current global row. The dialog record is cleared so that a
    // dialog from an earlier test is not counted.
    TestStore::useRow();
    resetSharedState();
    m_dialogs.shown.clear();
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->isValid());
    writeFixture();
}

void tst_ProjectResults::cleanup()
{
    // Deleting the folder here means the next init always starts from a new, empty one.
    m_folder.reset();
}

void tst_ProjectResults::figuresOfOneProject_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QStringList>("expected"); // field=value, as figure() shows them
    // Each entry is a field name and its expected text from figure(). The feed figure is text,
    // with one quantity per unit.
    QTest::newRow("pigs") << kPigs
                          << QStringList{u"m_bought=10.00"_s,          u"m_sold=6.00"_s,
                                         u"m_died=2.00"_s,             u"m_alive=2.00"_s,
                                         u"m_mortality=20.00"_s,       u"m_feed=20 กระสอบ, 5 ลิตร"_s,
                                         u"m_feed_cost=7500.00"_s,     u"m_treatments=3.00"_s,
                                         u"m_treatment_cost=300.00"_s, u"m_purchases=16800.00"_s,
                                         u"m_sales=14500.00"_s,        u"m_margin=-2300.00"_s,
                                         u"m_cost_per_head=2800.00"_s, u"m_margin_per_head=-383.33"_s};
    // P02 bought no feed, so its feed text is empty while the feed cost is 0.00.
    QTest::newRow("cattle") << kCattle
                            << QStringList{u"m_bought=4.00"_s,           u"m_sold=1.00"_s,
                                           u"m_died=1.00"_s,             u"m_alive=2.00"_s,
                                           u"m_mortality=25.00"_s,       u"m_feed="_s,
                                           u"m_feed_cost=0.00"_s,        u"m_treatments=1.00"_s,
                                           u"m_treatment_cost=0.00"_s,   u"m_purchases=4900.00"_s,
                                           u"m_sales=2000.00"_s,         u"m_margin=-2900.00"_s,
                                           u"m_cost_per_head=4900.00"_s, u"m_margin_per_head=-2900.00"_s};
    // P03 has no trading, so each rate that divides by heads bought or sold is null and shows as
    // empty text, while sums show 0.00. Only these five fields are checked.
    QTest::newRow("nothing bought or sold: no rates")
        << kOld
        << QStringList{u"m_bought=0.00"_s, u"m_mortality="_s, u"m_purchases=0.00"_s,
                       u"m_cost_per_head="_s, u"m_margin_per_head="_s};
}

void tst_ProjectResults::figuresOfOneProject()
{
    QFETCH(QString, project);
    QFETCH(QStringList, expected);
    auto report = openReport();
    // Filling codeBox with a project code narrows the report to that one project.
    report->findChild<QLineEdit*>(u"codeBox"_s)->setText(project);
    QVERIFY(report->runQuery());
    QVERIFY(waitForStreams(report.get()));
    // Any dialog shown during the run fails the test here and prints its texts.
    QVERIFY2(m_dialogs.shown.isEmpty(), qPrintable(m_dialogs.texts().join(u" | "_s)));
    QCOMPARE(report->rowCount(), 1);
    // trimmed, so any padding stored with proj_no does not affect the comparison.
    QCOMPARE(report->value(0, u"proj_no"_s).toString().trimmed(), project);
    QStringList shown;
    // Only the fields named in the row are read, in the row's order, so one QCOMPARE shows every
    // wrong figure at once.
    for (const QString& e : expected) {
        const QString field = e.section(u'=', 0, 0);
        shown << field + u'=' + figure(*report, 0, field);
    }
    QCOMPARE(shown, expected);
}

void tst_ProjectResults::projectsOfAPeriod_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("projects");
    // A project is listed when its time meets the period: it begins on or before to, and it ends
    // on or after from or has no end. Under that rule, the third row's period shares exactly one
    // day with P03 and one with P01.
    QTest::newRow("inside one project's time") << QDate(2026, 3, 1) << QDate(2026, 3, 31)
                                               << QStringList{kPigs};
    QTest::newRow("across two; the one without an end is open")
        << QDate(2026, 6, 30) << QDate(2030, 1, 1) << QStringList{kPigs, kCattle};
    QTest::newRow("both ends of a project's time count")
        << QDate(2025, 12, 31) << QDate(2026, 1, 1) << QStringList{kPigs, kOld};
    // A period whose from falls after its to lists no project, even P01, whose time covers both
    // days.
    QTest::newRow("from after to") << QDate(2026, 3, 31) << QDate(2026, 3, 1) << QStringList();
}

void tst_ProjectResults::projectsOfAPeriod()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, projects);
    auto report = openReport();
    // Dates go in as Thai-formatted text through FormatThaiDate, the form a user types.
    report->findChild<ThaiDateEdit*>(u"fromDate"_s)->setText(FormatThaiDate(from));
    report->findChild<ThaiDateEdit*>(u"toDate"_s)->setText(FormatThaiDate(to));
    QVERIFY(report->runQuery());
    QVERIFY(waitForStreams(report.get()));
    QStringList listed;
    for (int row = 0; row < report->rowCount(); ++row)
        listed << report->value(row, u"proj_no"_s).toString().trimmed();
    QCOMPARE(listed, projects);
}

// The purchases and sales of a project are the "รวม" of the purchase and sale reports by
// project.
void tst_ProjectResults::reconcilesWithTheTradeReports()
{
    Database db;
    // Each project's own figures are read directly from ProjectResultsReader rather than through
    // the report screen.
    for (const QString& project : {kPigs, kCattle}) {
        const StoreResult<ProjectResults> results = ProjectResultsReader::read(db, project);
        QVERIFY(results.ok());
        for (const QString& variant : {u"0"_s, u"1"_s}) {
            // The variant must be set before the trade report is built and activated. "0" gives
            // the purchase report, compared with purchases, and "1" gives the sale report,
            // compared with sales.
            sharedState().projectReportVariant = variant;
            ProjectTradeReport trade;
            trade.activate();
            trade.findChild<QLineEdit*>(u"codeBox"_s)->setText(project);
            QVERIFY(trade.runQuery());
            QVERIFY(waitForStreams(&trade));
            const double expected = variant == u"0"_s ? results.value.purchases : results.value.sales;
            // Both totals are compared in whole hundredths after qRound64, so a tiny
            // floating-point difference between equal totals does not fail the test.
            QCOMPARE(qRound64(trade.totalAmount() * 100), qRound64(expected * 100));
        }
    }
}

void tst_ProjectResults::printedAcrossThePage()
{
    auto report = openReport();
    // The period takes P01 and P02 but not P03, which is why there are two rows.
    report->findChild<ThaiDateEdit*>(u"fromDate"_s)->setText(u"01/01/2569"_s);
    report->findChild<ThaiDateEdit*>(u"toDate"_s)->setText(u"31/12/2569"_s);
    QVERIFY(report->runQuery());
    QVERIFY(waitForStreams(report.get()));
    QCOMPARE(report->rowCount(), 2);
    const LaidOutReport pages = report->layOutReport();
    QCOMPARE(pages.pages.size(), 1);
    // The report is laid out landscape, and both rows fit on one page.
    QCOMPARE(pages.orientation, QPageLayout::Landscape);
    // The sums run over both rows: purchases are 16,800 + 4,900 = 21,700, and the margin is −2,300
    // − 2,900 = −5,200. Both print with thousands separators.
    QCOMPARE(pages.pages.first().texts(u"sum_m_purchases"_s), QStringList{u"21,700.00"_s});
    QCOMPARE(pages.pages.first().texts(u"sum_m_margin"_s), QStringList{u"-5,200.00"_s});
    // The subtitle repeats the period as it was typed into the two date boxes.
    QCOMPARE(pages.pages.first().texts(u"subTitleCentre"_s),
             QStringList{u"โครงการที่ดำเนินงานระหว่างวันที่ 01/01/2569 ถึง 31/12/2569"_s});
}

QTEST_MAIN(tst_ProjectResults)
#include "tst_projectresults.moc"
