// The charts of the reports, each against the report it is drawn from: sales and purchases a
// month against the purchase and sale report of each month, deaths a month and project against
// the deaths report's rows, a product's balance over time against the stock report.
#include "chartpanel.h"
#include "database.h"
#include "documentfixtures.h"
#include "farmrecordreports.h"
#include "productreports.h"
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

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Runs one statement and fails the current test with the store's error text. QVERIFY2 returns only
// from this helper, so a caller such as init keeps going after a failed insert.
void exec(Database& db, const QString& sql, const QVariantMap& params = {})
{
    const StoreError e = db.exec(sql, params);
    QVERIFY2(!e, qPrintable(e.text));
}

// Fills both date edits with Thai-formatted dates. The screen must have children named fromDate
// and toDate, because a missing one is dereferenced as nullptr.
void setRange(QWidget* screen, const QDate& from, const QDate& to)
{
    screen->findChild<ThaiDateEdit*>(u"fromDate"_s)->setText(FormatThaiDate(from));
    screen->findChild<ThaiDateEdit*>(u"toDate"_s)->setText(FormatThaiDate(to));
}

// The chart window a report's chart button opened.
ChartPanel* openedChart(ReportScreen* report, const QString& name)
{
    // The click is expected to create the chart as a child of the report. Looking it up by object
    // name returns nullptr when no chart of that name was made, and the callers check for that.
    report->findChild<QPushButton*>(u"chartButton"_s)->click();
    return report->findChild<ChartPanel*>(name);
}

// Takes the first series of the chart as a bar series. It returns bar set `set` with each value
// rounded to two decimals, matching how the report totals are rounded before comparison. For
// example, 1234.5678 becomes round(123456.78) / 100 = 1234.57.
QList<double> barValues(QChart* chart, int set)
{
    QList<double> values;
    // A chart whose first series is not a QBarSeries makes `series` null here.
    auto* series = qobject_cast<QBarSeries*>(chart->series().first());
    for (int i = 0; i < series->barSets().at(set)->count(); ++i)
        values << std::round(series->barSets().at(set)->at(i) * 100) / 100;
    return values;
}

} // namespace

// Each test runs against a fresh TestFolder that init makes and cleanup drops. m_dialogs collects
// any dialog a screen shows, so a test can require that none appeared.
class tst_Charts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test in the class runs once for each global data row that TestStore::addRows adds.
    // init selects the current row with TestStore::useRow.
    void initTestCase_data() { TestStore::addRows(); }
    void initTestCase();
    void init();
    // Dropping the folder after each test keeps one test's documents out of the next test's data.
    void cleanup() { m_folder.reset(); }

    void monthlyTradeAgainstTheTradeReport();
    void deathsAgainstTheDeathsReport();
    void stockOverTimeAgainstTheStockReport();

private:
    std::unique_ptr<TestFolder> m_folder;
    ScriptedDialogs m_dialogs;
};

void tst_Charts::initTestCase()
{
    installThaiFonts();
    registerReportScreens();
}

void tst_Charts::init()
{
    // The store row must be chosen before the shared state is reset and the folder is made. The
    // database opened below depends on both.
    TestStore::useRow();
    resetSharedState();
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->isValid());
    // PIG starts with pro_total 10, which is the opening stock the balance chart starts from. FEED
    // starts at 0.
    Database db;
    exec(db, u"insert into product (pro_no, pro_name, pro_type, pro_unit, tax_rate, cut_stock, "
             "pro_total) values ('PIG', 'สุกรขุน', '0', 'ตัว', 7, '1', 10), "
             "('FEED', 'อาหาร', '1', 'กระสอบ', 7, '1', 0)"_s);
    // January to March 2026, a discount on some; VAT apart.
    const QList<std::tuple<TradingMode, QString, double, double, QDate>> documents = {
        {TradingMode::SaleVat, u"PIG"_s, 3, 0, {2026, 1, 10}},
        {TradingMode::SaleFlatRate, u"PIG"_s, 2, 50, {2026, 1, 31}},
        {TradingMode::PurchaseVat, u"PIG"_s, 8, 100, {2026, 2, 1}},
        {TradingMode::PurchaseFlatRate, u"FEED"_s, 5, 0, {2026, 3, 31}},
        {TradingMode::SaleVat, u"PIG"_s, 1, 0, {2026, 3, 15}},
        {TradingMode::SaleVat, u"PIG"_s, 1, 0, {2026, 4, 1}},
    };
    // The price rises by 125.5 per document: 1000, 1125.5, 1251, 1376.5, 1502, 1627.5. Each
    // document therefore carries a different amount. The sixth document, dated 1 April, falls
    // after the March range the chart tests use.
    double price = 1000;
    for (const auto& [mode, product, qty, discount, date] : documents) {
        // settleDocument must return a non-empty result for each document. An empty result fails
        // the test inside init.
        QVERIFY(!settleDocument(db, mode, u"X"_s, {{product, qty, price, u"P01"_s}}, discount,
                                u"E01"_s, date)
                     .isEmpty());
        price += 125.5;
    }
    // One statement is reused with bound date, quantity and project. The 1 April row of 4 lies
    // outside the January to March range, so the deaths report and chart leave it out.
    const QString death = u"insert into dead (accessory_no, dead_no, dead_name, dead_date, "
                          "dead_qty, dead_unit, dead_type, proj_no) values ('PIG', 'D', 'ตาย', "
                          ":pdate, :pqty, 'ตัว', '', :pproj)"_s;
    for (const auto& [date, qty, project] :
         {std::tuple{QDate(2026, 1, 5), 1.0, u"P01"_s}, std::tuple{QDate(2026, 1, 20), 2.0, u"P01"_s},
          std::tuple{QDate(2026, 3, 1), 1.0, u"P02"_s}, std::tuple{QDate(2026, 3, 31), 1.0, u"P01"_s},
          std::tuple{QDate(2026, 4, 1), 4.0, u"P01"_s}})
        exec(db, death, {{u":pdate"_s, date}, {u":pqty"_s, qty}, {u":pproj"_s, project}});
}

void tst_Charts::monthlyTradeAgainstTheTradeReport()
{
    const QDate from(2026, 1, 1);
    const QDate to(2026, 3, 31);
    // The variant is set before the overview report is built, so the chart opened from it uses
    // variant "1".
    sharedState().tradeReportVariant = u"1"_s;
    PurchaseSaleReport over;
    over.activate();
    setRange(&over, from, to);
    ChartPanel* chart = openedChart(&over, u"monthlyChart"_s);
    QVERIFY(chart);
    // The axis has one category per month from 1 January to 31 March 2026. Each month is written
    // in Thai with the Buddhist year 2569 (2026 + 543).
    QCOMPARE(qobject_cast<QBarCategoryAxis*>(chart->chart()->axes(Qt::Horizontal).first())
                 ->categories(),
             (QStringList{u"ม.ค. 2569"_s, u"ก.พ. 2569"_s, u"มี.ค. 2569"_s}));
    // Bar set 0 is checked against reports run with variant "1", and bar set 1 against reports run
    // with variant "0".
    for (const int set : {0, 1}) {
        QList<double> fromReports;
        // Each month gets its own report. For example, the 1 February to 28 February range comes
        // from m.addMonths(1).addDays(-1).
        for (QDate m = from; m <= to; m = m.addMonths(1)) {
            sharedState().tradeReportVariant = set == 0 ? u"1"_s : u"0"_s;
            PurchaseSaleReport report;
            report.activate();
            setRange(&report, m, m.addMonths(1).addDays(-1));
            QVERIFY(report.runQuery());
            QVERIFY(waitForStreams(&report));
            // Rounded the same way as barValues, so the exact list comparison below does not fail
            // on floating-point residue.
            fromReports << std::round(report.totalAmount() * 100) / 100;
        }
        QCOMPARE(barValues(chart->chart(), set), fromReports);
    }
    // Neither the chart nor any month's report may show a dialog.
    QVERIFY(m_dialogs.shown.isEmpty());
}

void tst_Charts::deathsAgainstTheDeathsReport()
{
    // Variant "2" selects deaths for the by-date report screen.
    sharedState().byDateReportVariant = u"2"_s;
    DeathByDateReport report;
    report.activate();
    const QDate from(2026, 1, 1);
    setRange(&report, from, QDate(2026, 3, 31));
    QVERIFY(report.runQuery());
    QVERIFY(waitForStreams(&report));
    // Four deaths fall from 1 January to 31 March. The 1 April death is outside the range.
    QCOMPARE(report.rowCount(), 4);
    ChartPanel* chart = openedChart(&report, u"deathsChart"_s);
    QVERIFY(chart);
    // The report's rows added up by project and month.
    QMap<QString, QList<double>> expected;
    for (int row = 0; row < report.rowCount(); ++row) {
        // The project code is trimmed to match the bar set labels. resize(3) keeps counts already
        // added and fills new slots with 0, one slot per month.
        QList<double>& counts = expected[report.value(row, u"proj_no"_s).toString().trimmed()];
        counts.resize(3);
        const QDate date = report.value(row, u"dead_date"_s).toDate();
        // The month index is month - 1 because `from` is January. This only holds for dates within
        // 2026.
        counts[date.month() - from.month()] += report.value(row, u"dead_qty"_s).toDouble();
    }
    auto* series = qobject_cast<QBarSeries*>(chart->chart()->series().first());
    // There is one bar set per project in the report's rows: P01 and P02.
    QCOMPARE(series->barSets().size(), expected.size());
    for (int i = 0; i < series->barSets().size(); ++i) {
        const QString project = series->barSets().at(i)->label();
        QCOMPARE(barValues(chart->chart(), i), expected.value(project));
    }
    // P01 has 1 + 2 deaths on 5 and 20 January, none in February, and 1 on 31 March. The 1 April
    // death is outside the range.
    QCOMPARE(expected.value(u"P01"_s), (QList<double>{3, 0, 1}));
}

void tst_Charts::stockOverTimeAgainstTheStockReport()
{
    // Variant "0" picks the product class the stock report lists.
    sharedState().productClassVariant = u"0"_s;
    ProductStockReport report;
    report.activate();
    // The search text matches only PIG's name, which is why exactly one row is expected.
    report.findChild<QLineEdit*>(u"searchBox"_s)->setText(u"สุกร"_s);
    QVERIFY(report.runQuery());
    QVERIFY(waitForStreams(&report));
    QCOMPARE(report.rowCount(), 1);
    // The chart button charts the current row, so a row must be selected before the click.
    report.setCurrentRow(0);
    ChartPanel* chart = openedChart(&report, u"stockChart"_s);
    QVERIFY(chart);
    auto* line = qobject_cast<QLineSeries*>(chart->chart()->series().first());
    QVERIFY(line);
    // Opening 10; sold 3 and 2 in January, deaths 1 and 2; bought 8 on 1 February; and so on:
    // every day something moved, the last point being the report's balance.
    QCOMPARE(line->count(), 9);
    QCOMPARE(line->at(line->count() - 1).y(), report.value(0, u"m_qty"_s).toDouble());
    QCOMPARE(line->at(0).y(), 9.0); // 5 January: one died
    // The title names the charted product.
    QVERIFY(chart->chart()->title().contains(u"สุกรขุน"_s));
}

QTEST_MAIN(tst_Charts)
#include "tst_charts.moc"
