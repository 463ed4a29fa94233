// The home screen in the main window: what each level sees, the figures as read for the day,
// the tiles opening their reports, the reading again after a settlement, the chart's copies.
#include "chartpanel.h"
#include "database.h"
#include "documentfixtures.h"
#include "homescreen.h"
#include "menuharness.h"
#include "screens.h"
#include "sharedstate.h"
#include "streamwait.h"
#include "thaidateedit.h"
#include "thaifonts.h"
#include "thaitext.h"
#include "tradereports.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

// Returns true once the screen's figures are in, or false after 20 s without a refreshed signal,
// which fails the caller's QVERIFY.
bool waitForFigures(HomeScreen* home)
{
    // Runs pending events once, so work queued by showing the screen gets to run before isReading
    // is asked.
    QTest::qWait(0);
    if (!home->isReading())
        return true;
    // The spy is made only when a read is still going; a screen that has already finished returns
    // at once instead of waiting for a signal that will not come.
    QSignalSpy spy(home, &HomeScreen::refreshed);
    return spy.wait(20000);
}

// Puts the four figures in one string so a mismatch shows them all. Amounts are rounded to whole
// satang first, so double rounding noise cannot fail a comparison: sales 1234.5 from 3 documents
// and no purchases give "123450/3 0/0".
QString describe(const TradeFigures& f)
{
    return u"%1/%2 %3/%4"_s.arg(qRound64(f.sales * 100)).arg(f.saleDocuments)
        .arg(qRound64(f.purchases * 100)).arg(f.purchaseDocuments);
}

} // namespace

// Home screen tests: each one builds its own harness, logs in at a level and waits for the figures
// before looking at the screen.
class tst_HomeScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Clears the shared state before every test, so login level and variant codes from an earlier
    // test do not carry over.
    void init() { resetSharedState(); }
    void levels_data();
    void levels();
    void tilesOpenTheirReports();
    void readAgainAfterASettlement();
    void chartPrintedAndSaved();
};

// Registers every screen so tiles and project rows open real report screens, and installs the Thai
// fonts before any chart is drawn.
void tst_HomeScreen::initTestCase()
{
    registerAllScreens();
    installThaiFonts();
}

// Login level against whether the figures panel shows: levels 1 and 3 see figures, level 5 sees
// only the establishment name and the day.
void tst_HomeScreen::levels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("figures");
    QTest::newRow("owner") << 1 << true;
    QTest::newRow("supervisor") << 3 << true;
    QTest::newRow("counter staff: name and day only") << 5 << false;
}

void tst_HomeScreen::levels()
{
    QFETCH(int, level);
    QFETCH(bool, figures);
    MenuHarness h(true);
    Database db;
    // showMain logs in at the row's level before the home screen is read.
    QVERIFY(h.showMain(level));
    HomeScreen* home = h.main->homeScreen();
    QVERIFY(home->isVisible());
    QVERIFY(waitForFigures(home));
    // The label must show the stored establishment name with its padding trimmed.
    QCOMPARE(home->findChild<QLabel*>(u"establishmentLabel"_s)->text(),
             db.value(u"select of_name from orbitsys"_s).toString().trimmed());
    // The day is written in the Thai Buddhist era, 543 years ahead of the Gregorian year, so 2025
    // shows as 2568.
    QVERIFY(home->findChild<QLabel*>(u"dayLabel"_s)->text().contains(
        QString::number(QDate::currentDate().year() + 543)));
    QCOMPARE(home->findChild<QWidget*>(u"figuresPanel"_s)->isVisible(), figures);
    // The home screen fills the whole visible area of the MDI viewport.
    QCOMPARE(home->geometry(), h.main->mdiArea()->viewport()->rect());
    // Level 5 ends here: with the panel hidden there are no figures to check.
    if (!figures)
        return;

    // Reads the same figures independently from the database for today and compares them with what
    // the screen holds, section by section.
    const StoreResult<HomeFigures> read = HomeFiguresReader::read(db, QDate::currentDate());
    QVERIFY(read.ok());
    const HomeFigures& shown = home->figures();
    QCOMPARE(describe(shown.today), describe(read.value.today));
    QCOMPARE(describe(shown.month), describe(read.value.month));
    QCOMPARE(describe(shown.lastMonthToDay), describe(read.value.lastMonthToDay));
    QCOMPARE(home->findChild<QTableWidget*>(u"projectList"_s)->rowCount(),
             int(read.value.projects.size()));
    QCOMPARE(home->findChild<QTableWidget*>(u"reorderList"_s)->rowCount(),
             int(read.value.reorder.size()));
    // The chart shows the twelve months read.
    auto* series = qobject_cast<QBarSeries*>(home->chartPanel()->chart()->series().first());
    QVERIFY(series);
    QCOMPARE(series->barSets().first()->count(), 12);
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(qRound64(series->barSets().at(0)->at(i) * 100),
                 qRound64(read.value.months.at(i).sales * 100));
        QCOMPARE(qRound64(series->barSets().at(1)->at(i) * 100),
                 qRound64(read.value.months.at(i).purchases * 100));
    }
}

// This month's sales tile opens the sales report of this month, whose total is the tile's and
// the chart's last column; the first project opens its results.
void tst_HomeScreen::tilesOpenTheirReports()
{
    MenuHarness h(true);
    QVERIFY(h.showMain(1));
    HomeScreen* home = h.main->homeScreen();
    QVERIFY(waitForFigures(home));
    // Runs once for the sales tile and once for the purchases tile.
    for (const bool sale : {true, false}) {
        home->findChild<QPushButton*>(sale ? u"salesMonthTile"_s : u"purchasesMonthTile"_s)
            ->click();
        QVERIFY(!h.main->mdiArea()->subWindowList().isEmpty());
        // The newest subwindow is the last in the list, so the report just opened is taken from
        // there.
        QMdiSubWindow* sub = h.main->mdiArea()->subWindowList().last();
        auto* report = qobject_cast<PurchaseSaleReport*>(sub->widget());
        QVERIFY(report);
        QCOMPARE(report->isSale(), sale);
        // The report's totals are only read after its queries have finished.
        QVERIFY(waitForStreams(report));
        const QDate today = QDate::currentDate();
        // The date range runs from the first of the current month to today, both written in Thai
        // date form.
        QCOMPARE(report->findChild<ThaiDateEdit*>(u"fromDate"_s)->text(), FormatThaiDate(QDate(today.year(), today.month(), 1)));
        QCOMPARE(report->findChild<ThaiDateEdit*>(u"toDate"_s)->text(), FormatThaiDate(today));
        const HomeFigures& f = home->figures();
        QCOMPARE(qRound64(report->totalAmount() * 100),
                 qRound64((sale ? f.month.sales : f.month.purchases) * 100));
        auto* series = qobject_cast<QBarSeries*>(home->chartPanel()->chart()->series().first());
        // Bar 11 is the current month, so its height must equal the report total and therefore the
        // tile.
        QCOMPARE(qRound64(series->barSets().at(sale ? 0 : 1)->at(11) * 100),
                 qRound64(report->totalAmount() * 100));
        // Closing the report keeps the purchases pass from finding the sales report.
        sub->close();
    }

    auto* projects = home->findChild<QTableWidget*>(u"projectList"_s);
    // Only checked when the database has projects; with none there is no row to click.
    if (projects->rowCount() > 0) {
        // Emits the table's signal directly, as a click on row 0, column 1 would.
        Q_EMIT projects->cellClicked(0, 1);
        QVERIFY(!h.main->mdiArea()->subWindowList().isEmpty());
        QMdiSubWindow* sub = h.main->mdiArea()->subWindowList().last();
        auto* report = qobject_cast<ReportScreen*>(sub->widget());
        QVERIFY(report);
        QCOMPARE(report->objectName(), u"Trep_project_result"_s);
        QVERIFY(waitForStreams(report));
        // The project report opens on that single project, whose code matches the first project on
        // the home screen.
        QCOMPARE(report->rowCount(), 1);
        QCOMPARE(report->value(0, u"proj_no"_s).toString().trimmed(),
                 home->figures().projects.first().code.trimmed());
    }
}

void tst_HomeScreen::readAgainAfterASettlement()
{
    MenuHarness h(true);
    QVERIFY(h.showMain(1));
    HomeScreen* home = h.main->homeScreen();
    QVERIFY(waitForFigures(home));
    Database db;
    const double before = home->figures().today.sales;
    const qint64 documents = home->figures().today.saleDocuments;
    // The smallest product code of type '1' is used as the item to sell.
    const QString product = db.value(u"select min(pro_no) from product where pro_type = '1'"_s)
                                .toString();
    // The spy is made before the sale is settled, so a refresh emitted during settleDocument is
    // not missed.
    QSignalSpy spy(home, &HomeScreen::refreshed);
    // Settles one flat-rate sale for 123.45 dated today; a non-empty result means it was stored.
    QVERIFY(!settleDocument(db, TradingMode::SaleFlatRate, u"C0001"_s, {{product, 1, 123.45}},
                            0, u"E01"_s, QDate::currentDate())
                 .isEmpty());
    // No refresh is asked for: the screen must read the figures again by itself after the
    // settlement.
    QVERIFY(spy.wait(20000));
    QCOMPARE(home->figures().today.saleDocuments, documents + 1);
    // The sales figure grows by exactly the 12345 satang just settled.
    QCOMPARE(qRound64(home->figures().today.sales * 100), qRound64(before * 100) + 12345);
}

void tst_HomeScreen::chartPrintedAndSaved()
{
    MenuHarness h(true);
    QVERIFY(h.showMain(1));
    HomeScreen* home = h.main->homeScreen();
    QVERIFY(waitForFigures(home));
    ChartPanel* chart = home->chartPanel();
    QCOMPARE(chart->chart()->title(), u"ยอดขายและยอดซื้อรายเดือน (หลังหักส่วนลด ไม่รวมภาษี)"_s);
    QCOMPARE(chart->chart()->axes(Qt::Vertical).first()->titleText(), u"บาท"_s);
    // Laying the chart out for printing gives one landscape page.
    const LaidOutReport page = chart->layOut();
    QCOMPARE(page.pageCount(), 1);
    QCOMPARE(page.orientation, QPageLayout::Landscape);

    // The temporary directory and the files written into it are removed when the test ends.
    QTemporaryDir dir;
    const QString png = dir.filePath(u"chart.png"_s);
    QVERIFY(chart->savePng(png));
    const QImage picture(png);
    QVERIFY(!picture.isNull());
    // Drawn, not blank: the columns and texts are not all white.
    int coloured = 0;
    // Samples every fourth pixel both ways, one in sixteen: an 800 × 600 picture gives 200 × 150 =
    // 30000 samples, and more than 100 of them must not be white.
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            coloured += picture.pixelColor(x, y) != QColor(Qt::white);
    QVERIFY(coloured > 100);
    const QString pdf = dir.filePath(u"chart.pdf"_s);
    QVERIFY(chart->savePdf(pdf));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A PDF file starts with the four bytes "%PDF".
    QVERIFY(file.read(4) == "%PDF");
}

QTEST_MAIN(tst_HomeScreen)
#include "tst_homescreen.moc"
