// Trading reports: purchases and sales by date and by project, the tax reports, profit and loss.
// Documents are written and settled through the trading model.
#include "database.h"
#include "document.h"
#include "report/reportpreview.h"
#include "reportscreens.h"
#include "screenregistry.h"
#include "screenhost.h"
#include "scripteddialogs.h"
#include "sharedstate.h"
#include "streamwait.h"
#include "taxreport.h"
#include "testfolder.h"
#include "thaidateedit.h"
#include "thaifonts.h"
#include "printdocument.h"
#include "profitlossreport.h"
#include "tableexport.h"
#include "tradereports.h"
#include "thaitext.h"

#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// One document line as writeDocument enters it. discRate is a percentage taken off qty × price, so
// 3 × 100 at 10 gives 270. taxRate is the line's VAT percentage; the fixture uses 0 and -7 for
// lines that add no VAT. An empty project leaves the line out of every project.
struct Line {
    QString product;
    double qty;
    double price;
    double discRate;
    double taxRate;
    QString project;
};

// Writes a document's lines as recorded on `recorded` and, with a number, settles it under that
// number dated `date`. Without a number the lines stay open under a provisional number.
void writeDocument(Database& db, TradingMode mode, const QString& party, const QString& number,
                   const QDate& date, const QDate& recorded, const QList<Line>& lines,
                   double discount = 0, quint32 provisional = 1234)
{
    // The model is bound to one trading mode, so purchase and sale documents, VAT and flat-rate
    // alike, are each written through a model of their own mode. The record date set next stamps
    // every line added through it.
    DocumentModel model(db, mode);
    model.setToday(recorded);
    // The provisional-number source always answers the argument, so a test can hold an open
    // document at a known number, such as 412345 in the fixture. monthReconciles passes a
    // different value for each document it writes.
    model.setProvisionalSource([provisional] { return provisional; });
    // The number to write under is drawn before any line is added. If it cannot be drawn, the test
    // fails with the store's error text.
    const StoreResult<QString> drawn = model.currentProvisionalNumber(party);
    QVERIFY2(drawn.ok(), qPrintable(drawn.error.text));
    QString temp = drawn.value;
    // Each line is added in turn under the document number the previous addLine returned.
    for (const Line& l : lines) {
        LineValues v;
        v.productCode = l.product;
        // The product name is derived from the code, so every product written here has a
        // predictable name.
        v.productName = u"สินค้า "_s + l.product;
        v.productClass = u"1"_s;
        v.productKind = u"1"_s;
        v.project = l.project;
        v.quantity = l.qty;
        v.unit = u"ชิ้น"_s;
        v.price = l.price;
        v.discountRate = l.discRate;
        v.taxRate = l.taxRate;
        v.stockTracking = u"1"_s;
        // As the entry screen marks a flat-rate document's lines.
        v.taxStatus = Trading::isVat(mode) ? QString() : u"0"_s;
        v.employee = u"E01"_s;
        // addLine answers with the document number the line now sits under. That number replaces
        // temp, so the next line joins the same document.
        const StoreResult<DocumentModel::AddedLine> added = model.addLine(temp, party, v);
        QVERIFY2(added.ok(), qPrintable(added.error.text));
        temp = added.value.documentNo;
    }
    // Settling moves the lines from the provisional number to the final one and records the date,
    // header discount and employee. Without a number, the lines are left open.
    if (!number.isEmpty())
        QVERIFY(model.settleAs(temp, number, {date, discount, u"E01"_s}));
}

// The project codes the fixture books lines to. The project tests select by them, and the pick
// list shows them after the empty code of lines that have no project.
const QString kCattle = u"P2569-01"_s;
const QString kPigs = u"P2569-02"_s;

// The documents every test reads. Line amounts after the line discount, VAT as charged:
//  ORDV4000001  1 Mar  (lines 1 Mar)  270, 50 (rate 0), 10 (rate -7: no VAT); disc. 20, so
//               310.00 and VAT 17.75 (7 % of 270 less 270/330 of the discount)
//  ORDN3000001 31 Mar  (lines 31 Mar) 400, rate 7 on a flat-rate document: no VAT
//  ORDV4000002  1 Apr  (lines 1 Apr)  1000 (70)
//  ORDV4000003 28 Feb  (lines 28 Feb) 10 (0.70)
//  open purchase under TEMP412345 (line 10 Mar) 999 (rate 7)
//  INVV2000001 15 Mar  (lines 15 Mar) 500, 33.333: 533.33, VAT 37.33
//  INVN1000001  1 Mar  (lines 1 Mar)  300, rate 7 on a flat-rate document: no VAT
//  INVV2000002  5 Apr  (lines 5 Apr)  0.125 twice: 0.25, VAT 0.02 (0.0175 rounded once)
void writeFixture(Database& db)
{
    // The reports share the 20 header discount over this document's lines. The first line keeps
    // 270 − 270/330 × 20 = 253.64, which is its amount in the kCattle project totals.
    writeDocument(db, TradingMode::PurchaseVat, u"S0001"_s, u"ORDV4000001"_s, {2026, 3, 1},
                  {2026, 3, 1},
                  {{u"FD-001"_s, 3, 100, 10, 7, kCattle},
                   {u"FD-002"_s, 1, 50, 0, 0, kPigs},
                   {u"FD-003"_s, 1, 10, 0, -7, kPigs}},
                  20);
    // Dated 31 March, the last day of the March ranges, and flat-rate. Its 400 counts in the
    // purchase list and in profit, but the purchase tax report never lists it.
    writeDocument(db, TradingMode::PurchaseFlatRate, u"S0002"_s, u"ORDN3000001"_s,
                  {2026, 3, 31}, {2026, 3, 31}, {{u"COW-0001"_s, 2, 200, 0, 7, kCattle}});
    writeDocument(db, TradingMode::PurchaseVat, u"S0001"_s, u"ORDV4000002"_s, {2026, 4, 1},
                  {2026, 4, 1}, {{u"GD-001"_s, 1, 1000, 0, 7, kCattle}});
    // Dated 28 February and bound to no project. It only shows when a range reaches back past 1
    // March, as in the tax report's two-day row.
    writeDocument(db, TradingMode::PurchaseVat, u"S0003"_s, u"ORDV4000003"_s, {2026, 2, 28},
                  {2026, 2, 28}, {{u"FZ-001"_s, 1, 10, 0, 7, QString()}});
    // The only call without a number. Its line, dated 10 March at 999, stays open under 412345,
    // and every report below leaves it out.
    writeDocument(db, TradingMode::PurchaseVat, u"S0002"_s, QString(), {}, {2026, 3, 10},
                  {{u"FD-001"_s, 1, 999, 0, 7, kCattle}}, 0, 412345);
    writeDocument(db, TradingMode::SaleVat, u"C0001"_s, u"INVV2000001"_s, {2026, 3, 15},
                  {2026, 3, 15},
                  {{u"FD-001"_s, 5, 100, 0, 7, kCattle}, {u"FD-002"_s, 1, 33.333, 0, 7, kPigs}});
    // Dated 1 March, the first day of the March ranges, so the sales rows check that the start
    // date counts.
    writeDocument(db, TradingMode::SaleFlatRate, u"C0002"_s, u"INVN1000001"_s, {2026, 3, 1},
                  {2026, 3, 1}, {{u"GD-001"_s, 1, 300, 0, 7, QString()}});
    // Each 0.125 rounded alone would be 0.13, giving 0.26. The expected 0.25 needs the unrounded
    // lines to be added before rounding.
    writeDocument(db, TradingMode::SaleVat, u"C0004"_s, u"INVV2000002"_s, {2026, 4, 5},
                  {2026, 4, 5},
                  {{u"GD-002"_s, 1, 0.125, 0, 7, QString()}, {u"GD-002"_s, 1, 0.125, 0, 7, QString()}});
}

// Satang of an amount as printed or shown ("1,234.56", "00.25"); blank is nothing.
qint64 satang(QString shown)
{
    // Commas are thousands separators and are dropped before a C-locale read, so "1,234.56"
    // becomes 1234.56 and then 123456 satang. qRound64 absorbs the binary error of × 100: 0.29 ×
    // 100 is 28.999… as a double, yet it reads as 29.
    return qRound64(QLocale::c().toDouble(shown.remove(u','), nullptr) * 100);
}

qint64 satangSum(const QStringList& shown)
{
    // Summing in whole satang carries no floating-point drift, so many printed figures compare
    // exactly with the invoice totals.
    qint64 sum = 0;
    for (const QString& s : shown)
        sum += satang(s);
    return sum;
}

QString text(QWidget* screen, const QString& name)
{
    // A missing label yields a text naming it instead of a null dereference, so the QCOMPARE fails
    // with the absent object's name in its message.
    auto* label = screen->findChild<QLabel*>(name);
    return label ? label->text() : u"<missing %1>"_s.arg(name);
}

// One string per row, in row order. A comparison against a list therefore checks which documents
// were listed, in what order, and how many lines each contributed.
QStringList fieldOf(const ReportRows& rows, const QString& field)
{
    QStringList out;
    for (const ReportRow& row : rows)
        out << reportField(row, field).toString();
    return out;
}

// Texts of an element over all pages.
QStringList texts(const LaidOutReport& report, const QString& element)
{
    // Pages are taken in order, so an element split by a page break comes back as one list, as
    // projectPrintedPages needs for its 50 lines on two pages.
    QStringList out;
    for (const LaidOutPage& page : report.pages)
        out << page.texts(element);
    return out;
}

ThaiDateEdit* picker(QWidget* screen, const QString& name)
{
    // Returns nullptr when the screen has no date picker of that name.
    return screen->findChild<ThaiDateEdit*>(name);
}

void setRange(QWidget* screen, const QDate& begin, const QDate& end)
{
    // Dates are set as picker text in the Thai date format, so the screens read them back from
    // text when they run.
    picker(screen, u"fromDate"_s)->setText(FormatThaiDate(begin));
    picker(screen, u"toDate"_s)->setText(FormatThaiDate(end));
}

// A new window as the menu opens it: the variant code set first, then shown and activated;
// nullptr when it was not activated.
template<typename Screen>
std::unique_ptr<Screen> openScreen(QString SharedState::*mode, const QString& code)
{
    // The variant goes into shared state before the screen is built; openedFromMenu shows the
    // window title depends on it. The pointer to member lets one helper serve the trade, project
    // and tax variants.
    sharedState().*mode = code;
    auto screen = std::make_unique<Screen>();
    screen->show();
    // A failed activation resets the pointer, so callers stop at QVERIFY(screen) rather than drive
    // a window that never became active.
    if (!awaitActivation(screen.get()))
        screen.reset();
    return screen;
}

} // namespace

// Qt Test class for the trade, project, tax and profit-and-loss screens. Each private slot is one
// test function, each _data slot feeds its namesake one row at a time, and init and cleanup wrap
// every test function.
class tst_TradeReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void openedFromMenu_data();
    void openedFromMenu();
    void buySale_data();
    void buySale();
    void buySalePrinted();
    void resultGridSortsFiltersAndNamesItsExport();
    void project_data();
    void project();
    void projectPickList();
    void projectPrintedPages();
    void taxReport_data();
    void taxReport();
    void taxPrinted();
    void taxRunsOnlyOnProcess();
    void taxDocumentReadOnce();
    void profit_data();
    void profit();
    void profitDatePickers();
    void monthReconciles_data();
    void monthReconciles();

private:
    // A new test folder for each test function, created in init and dropped in cleanup. init fails
    // the test when the folder is not valid.
    std::unique_ptr<TestFolder> m_folder;
    // Collects the dialogs the screens put up. profitDatePickers counts its shown list to see the
    // date message.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void tst_TradeReports::initTestCase()
{
    // Runs once before any test function. It installs the Thai fonts and registers the report
    // screens, so ScreenRegistry::create can build them by name.
    installThaiFonts();
    registerReportScreens();
}

void tst_TradeReports::init()
{
    // Shared state is cleared first, so a variant code left by an earlier test cannot choose the
    // next screen's form.
    resetSharedState();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_folder = std::make_unique<TestFolder>(true);
    QVERIFY(m_folder->isValid());
    // The fixture is written afresh for every test function, because Qt Test calls init before
    // each one. This Database lives only until init returns.
    Database db;
    writeFixture(db);
}

void tst_TradeReports::cleanup()
{
    // The folder goes first, then the dialog recorder: the reverse of the order init creates them.
    m_folder.reset();
    m_dialogs.reset();
}

// ---------------------------------------------------------------------------------------------

void tst_TradeReports::openedFromMenu_data()
{
    // screen is both the registry name and the expected object name, code is the variant code, and
    // caption is the window title expected for that code. The profit row passes an empty code.
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");

    QTest::newRow("purchases") << u"Trbuy_sale"_s << u"0"_s << u"รายงานซื้อ"_s;
    QTest::newRow("sales") << u"Trbuy_sale"_s << u"1"_s << u"รายงานขาย"_s;
    QTest::newRow("project purchases")
        << u"TrProject"_s << u"0"_s << u"  รายงานการซื้อ - นำเข้า ( สำหรับโครงการ )"_s;
    QTest::newRow("project sales")
        << u"TrProject"_s << u"1"_s << u"  รายงานการขาย - จำหน่าย ( สำหรับโครงการ )"_s;
    QTest::newRow("purchase tax") << u"Tb_s_Tax"_s << u"0"_s << u"รายงานภาษีซื้อ"_s;
    QTest::newRow("sales tax") << u"Tb_s_Tax"_s << u"1"_s << u"รายงานภาษีขาย"_s;
    QTest::newRow("profit") << u"Tprofit"_s << u""_s << u"กำไร - ขาดทุน"_s;
}

void tst_TradeReports::openedFromMenu()
{
    QFETCH(QString, screen);
    QFETCH(QString, code);
    QFETCH(QString, caption);
    // All three variant fields get the same code because the row only names the screen. Whichever
    // screen is built finds the code in its own field.
    sharedState().tradeReportVariant = code;
    sharedState().projectReportVariant = code;
    sharedState().taxReportVariant = code;
    // create returns a new widget, which the unique_ptr owns and deletes when the test ends.
    std::unique_ptr<QWidget> window(ScreenRegistry::create(screen));
    QVERIFY(window);
    QCOMPARE(window->objectName(), screen);
    window->show();
    QVERIFY(awaitActivation(window.get()));
    QCOMPARE(window->windowTitle(), caption);
    // Screens that are not TradeReportScreen subclasses skip these checks and are tested for their
    // title alone.
    if (auto* report = qobject_cast<TradeReportScreen*>(window.get())) {
        // Nothing runs on opening; the report buttons wait for rows.
        QVERIFY(report->rows().isEmpty());
        QVERIFY(report->lastQuery().sql.isEmpty());
        // A button counts as waiting when it is hidden or disabled. buySale tests visibility and
        // taxReport tests enabledness.
        QVERIFY(!report->summaryButton()->isVisible() || !report->summaryButton()->isEnabled());
        QVERIFY(!report->reportButton()->isVisible() || !report->reportButton()->isEnabled());
    }
}

// ---------------------------------------------------------------------------------------------

void tst_TradeReports::buySale_data()
{
    // bills lists one entry per document line, so a document with three lines appears three times.
    // total, vat and net are the screen's labels as text.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("bills");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("net");

    // Both end dates count; the flat-rate document's rate-7 line and the negative rate add no
    // VAT; the header discount is shared over the lines; open lines never show.
    QTest::newRow("purchases, March")
        << u"0"_s << QDate(2026, 3, 1) << QDate(2026, 3, 31)
        << QStringList{u"ORDN3000001"_s, u"ORDV4000001"_s, u"ORDV4000001"_s, u"ORDV4000001"_s}
        << u"710.00"_s << u"17.75"_s << u"727.75"_s;
    // 2 to 30 March leaves out the documents of 1 and 31 March. So the March row counted them only
    // because they fall on its ends.
    QTest::newRow("purchases, inside the ends")
        << u"0"_s << QDate(2026, 3, 2) << QDate(2026, 3, 30) << QStringList() << u"0.00"_s
        << u"0.00"_s << u"0.00"_s;
    // Only ORDV4000002 is dated 1 April: one line of 1,000 at 7 %, VAT 70.
    QTest::newRow("purchases, one day") << u"0"_s << QDate(2026, 4, 1) << QDate(2026, 4, 1)
                                        << QStringList{u"ORDV4000002"_s} << u"1,000.00"_s
                                        << u"70.00"_s << u"1,070.00"_s;
    // INVN1000001's 300 plus INVV2000001's 500 and 33.333 (533.33 together) make 833.33. The VAT
    // is 37.33 from the VAT document alone, so net is 870.66.
    QTest::newRow("sales, March")
        << u"1"_s << QDate(2026, 3, 1) << QDate(2026, 3, 31)
        << QStringList{u"INVN1000001"_s, u"INVV2000001"_s, u"INVV2000001"_s} << u"833.33"_s
        << u"37.33"_s << u"870.66"_s;
    // A reversed range gives no rows and zero totals; the ends are not swapped.
    QTest::newRow("from after to") << u"1"_s << QDate(2026, 3, 31) << QDate(2026, 3, 1)
                                   << QStringList() << u"0.00"_s << u"0.00"_s << u"0.00"_s;
}

void tst_TradeReports::buySale()
{
    QFETCH(QString, code);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, bills);
    QFETCH(QString, total);
    QFETCH(QString, vat);
    QFETCH(QString, net);

    auto screen = openScreen<PurchaseSaleReport>(&SharedState::tradeReportVariant, code);
    QVERIFY(screen);
    setRange(screen.get(), from, to);
    // The run button is clicked rather than runQuery called, so the button's connection is
    // covered. Every check after waits on waitForStreams first.
    QTest::mouseClick(screen->findChild<QPushButton*>(u"runButton"_s), Qt::LeftButton);
    QVERIFY(waitForStreams());

    QCOMPARE(fieldOf(screen->rows(), u"bill_no"_s), bills);
    QCOMPARE(text(screen.get(), u"totalValue"_s), total);
    QCOMPARE(text(screen.get(), u"vatValue"_s), vat);
    QCOMPARE(text(screen.get(), u"netValue"_s), net);
    // The report and summary buttons are visible only when the run returned rows.
    QCOMPARE(screen->reportButton()->isVisible(), !bills.isEmpty());
    QCOMPARE(screen->summaryButton()->isVisible(), !bills.isEmpty());
    for (const ReportRow& row : screen->rows()) {
        // The line's own columns arrive beside the header's.
        QCOMPARE(reportField(row, u"BILL_NO_1"_s), reportField(row, u"bill_no"_s));
        // For every row, the total with VAT equals the amount plus the VAT when read as doubles.
        QCOMPARE(reportField(row, u"total_vat"_s).toDouble(),
                 reportField(row, u"m_amount"_s).toDouble()
                     + reportField(row, u"total_rate_vat"_s).toDouble());
    }
}

// The result grid sorts by a heading and filters as typed; the navigator walks the rows as
// shown and the current record is the row chosen; an export is named after the report and its
// period.
void tst_TradeReports::resultGridSortsFiltersAndNamesItsExport()
{
    auto screen = openScreen<PurchaseSaleReport>(&SharedState::tradeReportVariant, u"1"_s);
    QVERIFY(screen);
    setRange(screen.get(), QDate(2026, 3, 1), QDate(2026, 3, 31));
    QTest::mouseClick(screen->findChild<QPushButton*>(u"runButton"_s), Qt::LeftButton);
    QVERIFY(waitForStreams());
    auto* grid = screen->findChild<QTableView*>(u"resultGrid"_s);
    auto* filter = screen->findChild<QLineEdit*>(u"resultGridFilter"_s);
    QVERIFY(grid && filter && screen->findChild<QToolButton*>(u"resultGridExport"_s));
    // Three rows: one for INVN1000001 and two for INVV2000001's lines.
    QCOMPARE(screen->rowCount(), 3);
    auto button = [&](const QString& name) { return screen->findChild<QToolButton*>(name); };
    auto billNo = [&] { return reportField(screen->currentRecord(), u"bill_no"_s).toString(); };

    // Sorting column 0 descending puts the INVV2000001 lines first and INVN1000001 last on screen.
    // The navigator buttons then follow that shown order.
    grid->sortByColumn(0, Qt::DescendingOrder);
    QTest::mouseClick(button(u"firstButton"_s), Qt::LeftButton);
    QCOMPARE(billNo(), u"INVV2000001"_s);
    QTest::mouseClick(button(u"lastButton"_s), Qt::LeftButton);
    QCOMPARE(billNo(), u"INVN1000001"_s);
    // currentRow still counts in the unsorted rows. INVN1000001 is row 0 there, although it is
    // last on screen.
    QCOMPARE(screen->currentRow(), 0);
    // At the last shown row, next is disabled and prior is enabled. Prior then steps back to an
    // INVV2000001 line.
    QVERIFY(!button(u"nextButton"_s)->isEnabled());
    QVERIFY(button(u"priorButton"_s)->isEnabled());
    QTest::mouseClick(button(u"priorButton"_s), Qt::LeftButton);
    QCOMPARE(billNo(), u"INVV2000001"_s);

    // Lowercase "invn" matches INVN1000001, so matching ignores case. The filter narrows only the
    // grid's model; the screen's own row count stays 3.
    typeKeys(filter, u"invn"_s);
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(screen->rowCount(), 3);

    // The export name carries the screen's sales title and the range as entered.
    const ExportName name = screen->exportName();
    QCOMPARE(name.title, u"รายงานขาย"_s);
    QCOMPARE(name.from, QDate(2026, 3, 1));
    QCOMPARE(name.to, QDate(2026, 3, 31));
}

void tst_TradeReports::buySalePrinted()
{
    auto screen = openScreen<PurchaseSaleReport>(&SharedState::tradeReportVariant, u"0"_s);
    QVERIFY(screen);
    setRange(screen.get(), {2026, 3, 1}, {2026, 3, 31});
    // runQuery runs without a click. It returns false when the screen cannot run, as
    // taxRunsOnlyOnProcess shows before the first show.
    QVERIFY(screen->runQuery());
    QVERIFY(waitForStreams());

    // The detailed form is laid out without a preview, so its single page can be read element by
    // element.
    const LaidOutReport detailed = screen->layOutVariant(TradeReportScreen::PrintVariant::Detailed);
    QCOMPARE(detailed.pageCount(), 1);
    QCOMPARE(detailed.margins, QMarginsF(10, 10, 10, 10));
    const LaidOutPage& page = detailed.pages.first();
    QCOMPARE(page.text(u"title"_s), u"รายงานซื้อ"_s);
    // Four item lines: the one line of ORDN3000001 and the three of ORDV4000001.
    QCOMPARE(page.texts(u"accessory_name"_s).size(), 4);
    // Only ORDV4000001's first line carries VAT, 7 % of its 253.64 after the discount share, which
    // is 17.75. Its other lines are at 0 and -7, and the flat-rate line adds none.
    QCOMPARE(page.texts(u"total_rate_vat"_s),
             (QStringList{u"0.00"_s, u"17.75"_s, u"0.00"_s, u"0.00"_s}));
    QCOMPARE(page.text(u"head_accessory_name"_s), u"รายการ"_s);
    // One footer per document, the sums restarting after each.
    QCOMPARE(page.texts(u"billCaption"_s), (QStringList{u"รวม "_s, u"รวม "_s}));
    // 400 for the flat-rate document and 310 for ORDV4000001, the 330 of its lines less the 20
    // discount. With VAT these become 400 and 327.75.
    QCOMPARE(page.texts(u"bill_sum_m_amount"_s), (QStringList{u"400.00"_s, u"310.00"_s}));
    QCOMPARE(page.texts(u"bill_sum_total_rate_vat"_s), (QStringList{u"0.00"_s, u"17.75"_s}));
    QCOMPARE(page.texts(u"bill_sum_total_vat"_s), (QStringList{u"400.00"_s, u"327.75"_s}));
    // Document numbers appear only in the summary form.
    QVERIFY(page.texts(u"billNumber"_s).isEmpty());

    // The summary button previews one line per document under the sums' headings.
    QTest::mouseClick(screen->summaryButton(), Qt::LeftButton);
    // The summary is laid out into a preview, found next as a child of the screen.
    QVERIFY(waitForStreams());
    auto* preview = screen->findChild<ReportPreview*>();
    QVERIFY(preview);
    const LaidOutPage& summary = preview->report().pages.first();
    QVERIFY(summary.texts(u"accessory_name"_s).isEmpty());
    QCOMPARE(summary.text(u"head_m_amount"_s), u"เป็นเงิน"_s);
    QCOMPARE(summary.text(u"head_total_rate_vat"_s), u"ภาษี"_s);
    QCOMPARE(summary.text(u"head_total_vat"_s), u"รวมทั้งสิ้น"_s);
    QVERIFY(!summary.find(u"head_bill_no"_s));
    QVERIFY(!summary.find(u"head_qty"_s));
    QCOMPARE(summary.texts(u"billNumber"_s), (QStringList{u"ORDN3000001"_s, u"ORDV4000001"_s}));
    // Dates print as day/month/year with the Buddhist-era year, so 2026 prints as 2569.
    QCOMPARE(summary.texts(u"billDate"_s), (QStringList{u"31/03/2569"_s, u"01/03/2569"_s}));
    QCOMPARE(summary.texts(u"bill_sum_total_vat"_s), (QStringList{u"400.00"_s, u"327.75"_s}));
    preview->close();
    // The detailed button is back to the detailed form.
    QVERIFY(!screen->layOutReport().pages.first().texts(u"accessory_name"_s).isEmpty());
}

// ---------------------------------------------------------------------------------------------

void tst_TradeReports::project_data()
{
    // For purchases on kCattle, 1,653.64 is 400 from ORDN3000001, 253.64 from ORDV4000001's
    // project line and 1,000 from ORDV4000002. The VAT is 17.75 + 70 = 87.75 and the net 1,741.39.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QStringList>("bills");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("net");

    // The open purchase line of the project is not listed.
    QTest::newRow("purchases") << u"0"_s << kCattle
                               << QStringList{u"ORDN3000001"_s, u"ORDV4000001"_s, u"ORDV4000002"_s}
                               << u"1,653.64"_s << u"87.75"_s << u"1,741.39"_s;
    // Only INVV2000001's 500 line is booked to kCattle. Its VAT is 7 % of 500, which is 35, rather
    // than a share of the document's 37.33.
    QTest::newRow("sales") << u"1"_s << kCattle << QStringList{u"INVV2000001"_s} << u"500.00"_s
                           << u"35.00"_s << u"535.00"_s;
    // A code no line carries gives an empty list and zero totals.
    QTest::newRow("unknown project") << u"0"_s << u"P9999"_s << QStringList() << u"0.00"_s
                                     << u"0.00"_s << u"0.00"_s;
}

void tst_TradeReports::project()
{
    QFETCH(QString, code);
    QFETCH(QString, project);
    QFETCH(QStringList, bills);
    QFETCH(QString, total);
    QFETCH(QString, vat);
    QFETCH(QString, net);

    auto screen = openScreen<ProjectTradeReport>(&SharedState::projectReportVariant, code);
    QVERIFY(screen);
    QLineEdit* box = screen->findChild<QLineEdit*>(u"codeBox"_s);
    // The code box opens empty, so the run uses only the code typed in.
    QVERIFY(box->text().isEmpty());
    box->setText(project);
    // Return in the code box starts the run; no run button is clicked here.
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(waitForStreams());

    QCOMPARE(fieldOf(screen->rows(), u"bill_no"_s), bills);
    QCOMPARE(text(screen.get(), u"totalValue"_s), total);
    QCOMPARE(text(screen.get(), u"vatValue"_s), vat);
    QCOMPARE(text(screen.get(), u"netValue"_s), net);
    QCOMPARE(screen->reportButton()->isVisible(), !bills.isEmpty());
    QCOMPARE(screen->summaryButton()->isVisible(), !bills.isEmpty());
}

void tst_TradeReports::projectPickList()
{
    auto screen = openScreen<ProjectTradeReport>(&SharedState::projectReportVariant, u"1"_s);
    QVERIFY(screen);
    // Projects of the sale lines only.
    QCOMPARE(fieldOf(screen->pickListRows(u"projects"_s), u"code"_s),
             (QStringList{QString(), kCattle, kPigs}));
    // Names come with the codes; the second entry is kCattle's name.
    QCOMPARE(fieldOf(screen->pickListRows(u"projects"_s), u"name"_s).at(1),
             u"เลี้ยงโคขุน รุ่น 1/2569"_s);

    // The search button switches the stacked pages to the project list and disables run while the
    // list is shown.
    QTest::mouseClick(screen->findChild<QToolButton*>(u"searchButton"_s), Qt::LeftButton);
    QVERIFY(waitForStreams());
    auto* pages = screen->findChild<QStackedWidget*>(u"pages"_s);
    QCOMPARE(pages->currentWidget()->objectName(), u"projectsPage"_s);
    QVERIFY(!screen->runButton()->isEnabled());
    QLineEdit* search = screen->findChild<QLineEdit*>(u"projectsSearch"_s);
    QVERIFY(search->text().isEmpty());

    // Going back from the list with a code in its search box copies the code into the code box and
    // runs the report without another click. Only INVV2000001's FD-002 line is booked to kPigs.
    search->setText(kPigs);
    QTest::mouseClick(screen->findChild<QPushButton*>(u"projectsBack"_s), Qt::LeftButton);
    QVERIFY(waitForStreams());
    QCOMPARE(pages->currentWidget()->objectName(), u"criteriaPage"_s);
    QVERIFY(screen->runButton()->isEnabled());
    QCOMPARE(screen->findChild<QLineEdit*>(u"codeBox"_s)->text(), kPigs);
    QCOMPARE(fieldOf(screen->rows(), u"ACCESSORY_NO"_s), QStringList{u"FD-002"_s});

    // A sale booked to another project while the window is open: the list, read again each
    // time it opens, shows it.
    {
        // The document is written through a connection of its own while the screen stays open.
        Database db;
        writeDocument(db, TradingMode::SaleVat, u"C0001"_s, u"INVV2000003"_s, {2026, 5, 6},
                      {2026, 5, 6}, {{u"FD-001"_s, 1, 10, 0, 7, u"P2569-03"_s}});
    }
    QTest::mouseClick(screen->findChild<QToolButton*>(u"searchButton"_s), Qt::LeftButton);
    QVERIFY(waitForStreams());
    QCOMPARE(pages->currentWidget()->objectName(), u"projectsPage"_s);
    // Opened again, the list now shows P2569-03 from the new sale.
    QCOMPARE(fieldOf(screen->pickListRows(u"projects"_s), u"code"_s),
             (QStringList{QString(), kCattle, kPigs, u"P2569-03"_s}));
    // The search box is empty again each time the list opens.
    QVERIFY(search->text().isEmpty());
}

void tst_TradeReports::projectPrintedPages()
{
    // A project with more lines than a page holds.
    {
        // Fifty lines of quantity i at price 10 and rate 7 on P2569-03, which no other document
        // uses, so the project's rows are exactly these.
        Database db;
        QList<Line> lines;
        for (int i = 1; i <= 50; ++i)
            lines << Line{u"FD-%1"_s.arg(i, 3, 10, QChar(u'0')), double(i), 10, 0, 7, u"P2569-03"_s};
        writeDocument(db, TradingMode::PurchaseVat, u"S0003"_s, u"ORDV4000009"_s, {2026, 5, 6},
                      {2026, 5, 6}, lines);
    }
    auto screen = openScreen<ProjectTradeReport>(&SharedState::projectReportVariant, u"0"_s);
    QVERIFY(screen);
    screen->findChild<QLineEdit*>(u"codeBox"_s)->setText(u"P2569-03"_s);
    QVERIFY(screen->runQuery());
    QVERIFY(waitForStreams());
    QCOMPARE(screen->rows().size(), 50);

    const LaidOutReport detailed = screen->layOutVariant(TradeReportScreen::PrintVariant::Detailed);
    // Fifty item lines take two pages in the detailed form.
    QCOMPARE(detailed.pageCount(), 2);
    QCOMPARE(texts(detailed, u"accessory_name"_s).size(), 50);
    for (const LaidOutPage& page : detailed.pages) {
        QCOMPARE(page.text(u"title"_s), u"รายงานการซื้อ / นำเข้า (สำหรับโครงการ)"_s);
        QCOMPARE(page.text(u"subTitleCentre"_s),
                 u"รหัสโครงการ  P2569-03   ชื่อโครงการ  แปลงมะม่วงน้ำดอกไม้"_s);
        // Each page prints its own number in the page caption.
        QCOMPARE(page.text(u"page"_s), u"หน้า %1"_s.arg(page.number));
        QVERIFY(page.find(u"ruleAbove"_s));
    }
    // One group: its sums once, after the last line. 1 + 2 + ... + 50 = 1275.
    QVERIFY(detailed.pages.first().texts(u"project_sum_qty"_s).isEmpty());
    // 1 + 2 + … + 50 = 1,275 in quantity. At price 10 that is 12,750, VAT at 7 % is 892.50, and
    // the total is 13,642.50.
    QCOMPARE(detailed.pages.last().texts(u"project_sum_qty"_s), QStringList{u"1,275.00"_s});
    QCOMPARE(detailed.pages.last().text(u"project_sum_m_amount"_s), u"12,750.00"_s);
    QCOMPARE(detailed.pages.last().text(u"project_sum_total_rate_vat"_s), u"892.50"_s);
    QCOMPARE(detailed.pages.last().text(u"project_sum_total_vat"_s), u"13,642.50"_s);

    const LaidOutReport summary = screen->layOutVariant(TradeReportScreen::PrintVariant::Summary);
    // Without item lines, the summary fits the same group on one page.
    QCOMPARE(summary.pageCount(), 1);
    const LaidOutPage& page = summary.pages.first();
    QVERIFY(page.texts(u"accessory_name"_s).isEmpty());
    QCOMPARE(page.text(u"head_qty"_s), u"จำนวน"_s);
    QVERIFY(!page.find(u"head_accessory_name"_s));
    QCOMPARE(page.text(u"project_sum_total_vat"_s), u"13,642.50"_s);
    // The summary prints no project number element.
    QVERIFY(!page.find(u"projectNumber"_s));
}

// ---------------------------------------------------------------------------------------------

void tst_TradeReports::taxReport_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("bills");
    QTest::addColumn<QStringList>("taxes");
    QTest::addColumn<QString>("valueTotal");
    QTest::addColumn<QString>("taxTotal");
    QTest::addColumn<QString>("grandTotal");
    QTest::addColumn<QString>("printedValue");
    QTest::addColumn<QString>("printedTax");

    // One row per document, by its header's date then number: only mode digit 4, so the
    // flat-rate document and the open line under TEMP4... stay out; each document's value and
    // VAT as its invoice prints them.
    QTest::newRow("purchase tax, March")
        << u"0"_s << QDate(2026, 3, 1) << QDate(2026, 3, 31) << QStringList{u"ORDV4000001"_s}
        << QStringList{u"17.75"_s} << u"310.00"_s << u"17.75"_s << u"327.75"_s << u"310.00"_s
        << u"17.75"_s;
    // 28 February to 1 March catches ORDV4000003 and ORDV4000001 at the two ends. Date order puts
    // 28 February first although its number sorts later. 10 + 310 = 320 and 0.70 + 17.75 = 18.45.
    QTest::newRow("purchase tax, ends of the range, by date")
        << u"0"_s << QDate(2026, 2, 28) << QDate(2026, 3, 1)
        << QStringList{u"ORDV4000003"_s, u"ORDV4000001"_s} << QStringList{u"0.70"_s, u"17.75"_s}
        << u"320.00"_s << u"18.45"_s << u"338.45"_s << u"320.00"_s << u"18.45"_s;
    // The single VAT sale of March: 533.33 and 37.33, grand total 570.66.
    QTest::newRow("sales tax, March")
        << u"1"_s << QDate(2026, 3, 1) << QDate(2026, 3, 31) << QStringList{u"INVV2000001"_s}
        << QStringList{u"37.33"_s} << u"533.33"_s << u"37.33"_s << u"570.66"_s << u"533.33"_s
        << u"37.33"_s;
    // The VAT rounded once for the document: screen and paper show the same figures.
    QTest::newRow("sales tax, screen and paper agree")
        << u"1"_s << QDate(2026, 4, 5) << QDate(2026, 4, 5) << QStringList{u"INVV2000002"_s}
        << QStringList{u"0.02"_s} << u"00.25"_s << u"00.02"_s << u"00.27"_s << u"0.25"_s
        << u"0.02"_s;
    // The screen totals print with two integer digits ("00.25", "00.00"), while the rows and paper
    // print "0.25" and "0.00". That is why the printed figures have columns of their own.
    QTest::newRow("nothing") << u"0"_s << QDate(2027, 1, 1) << QDate(2027, 1, 31)
                             << QStringList() << QStringList() << u"00.00"_s << u"00.00"_s
                             << u"00.00"_s << u"0.00"_s << u"0.00"_s;
}

void tst_TradeReports::taxReport()
{
    QFETCH(QString, code);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, bills);
    QFETCH(QStringList, taxes);
    QFETCH(QString, valueTotal);
    QFETCH(QString, taxTotal);
    QFETCH(QString, grandTotal);
    QFETCH(QString, printedValue);
    QFETCH(QString, printedTax);

    auto screen = openScreen<TaxReport>(&SharedState::taxReportVariant, code);
    QVERIFY(screen);
    // Before any run, the report button is disabled.
    QVERIFY(!screen->reportButton()->isEnabled());
    setRange(screen.get(), from, to);
    QTest::mouseClick(screen->runButton(), Qt::LeftButton);
    QVERIFY(waitForStreams());

    QCOMPARE(fieldOf(screen->rows(), u"bill_no"_s), bills);
    QStringList shown;
    for (const ReportRow& row : screen->rows())
        shown << reportValueText(reportField(row, u"m_tax"_s), u"###,###,##0.00"_s);
    QCOMPARE(shown, taxes);
    QCOMPARE(text(screen.get(), u"valueTotal"_s), valueTotal);
    QCOMPARE(text(screen.get(), u"taxTotal"_s), taxTotal);
    QCOMPARE(text(screen.get(), u"grandTotal"_s), grandTotal);
    QCOMPARE(screen->reportButton()->isEnabled(), !bills.isEmpty());
    QCOMPARE(screen->summaryButton()->isEnabled(), !bills.isEmpty());

    // Every row lays out on one page, whose printed sums must match the expected value and VAT.
    const LaidOutReport report = screen->layOutVariant(TradeReportScreen::PrintVariant::Detailed);
    QCOMPARE(report.pageCount(), 1);
    QCOMPARE(report.pages.first().text(u"sum_total"_s), printedValue);
    QCOMPARE(report.pages.first().text(u"sum_m_tax"_s), printedTax);
}

void tst_TradeReports::taxPrinted()
{
    auto screen = openScreen<TaxReport>(&SharedState::taxReportVariant, u"0"_s);
    QVERIFY(screen);
    // February to March: ORDV4000003 of 28 February and ORDV4000001 of 1 March.
    setRange(screen.get(), {2026, 2, 1}, {2026, 3, 31});
    QVERIFY(screen->runQuery());
    QVERIFY(waitForStreams());

    const LaidOutReport detailed = screen->layOutVariant(TradeReportScreen::PrintVariant::Detailed);
    QCOMPARE(detailed.pageCount(), 1);
    const LaidOutPage& page = detailed.pages.first();
    QCOMPARE(page.text(u"title"_s), u"เอกสารอ้างอิงบัญชีรายงานภาษีซื้อ"_s);
    QCOMPARE(page.text(u"notice"_s), u"(ใช้อ้างอิงเท่านั้น ไม่สามารถยื่นหน่วยราชการโดยตรงได้)"_s);
    QCOMPARE(page.text(u"head_m_cust_name"_s), u"ผู้ขาย"_s);
    // A name wider than its column ends in "…" after a whole character.
    const QStringList names = page.texts(u"m_cust_name"_s);
    // The full party names of the two listed documents, in row order.
    const QStringList fullNames = {u"ร้านปุ๋ยและเคมีเกษตรรุ่งเรือง"_s, u"บริษัท อาหารสัตว์เจริญ จำกัด"_s};
    QCOMPARE(names.size(), fullNames.size());
    // A printed name is either whole, or a prefix of more than four characters plus an ellipsis.
    // The character after the kept prefix must not be a combining mark, so a Thai vowel or tone
    // mark is never parted from its base letter.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        QVERIFY2(name == fullNames.at(i)
                     || (name.size() > 4 && name.endsWith(u"…"_s)
                         && fullNames.at(i).startsWith(name.chopped(1))
                         && !fullNames.at(i).at(name.size() - 1).isMark()),
                 qPrintable(name));
    }
    // Row totals in date order: 10 for ORDV4000003 and 310 for ORDV4000001.
    QCOMPARE(page.texts(u"total"_s), (QStringList{u"10.00"_s, u"310.00"_s}));
    QVERIFY(page.texts(u"billNumber"_s).isEmpty());
    QCOMPARE(page.text(u"summaryCaption"_s), u"รวมมูลคาสินค้า / บริการ"_s);
    QCOMPARE(page.text(u"sum_total"_s), u"320.00"_s);
    QCOMPARE(page.text(u"sum_m_tax"_s), u"18.45"_s);

    // The summary drops the party column and the row totals. It prints one line per document with
    // its number, date and sums, and the overall VAT sum stays 18.45.
    const LaidOutReport summary = screen->layOutVariant(TradeReportScreen::PrintVariant::Summary);
    const LaidOutPage& lines = summary.pages.first();
    QVERIFY(!lines.find(u"head_m_cust_name"_s));
    QVERIFY(lines.texts(u"total"_s).isEmpty());
    QCOMPARE(lines.texts(u"billNumber"_s), (QStringList{u"ORDV4000003"_s, u"ORDV4000001"_s}));
    QCOMPARE(lines.texts(u"billDate"_s), (QStringList{u"28/02/2569"_s, u"01/03/2569"_s}));
    QCOMPARE(lines.texts(u"bill_sum_total"_s), (QStringList{u"10.00"_s, u"310.00"_s}));
    QCOMPARE(lines.texts(u"bill_sum_m_tax"_s), (QStringList{u"0.70"_s, u"17.75"_s}));
    QCOMPARE(lines.text(u"sum_m_tax"_s), u"18.45"_s);
}

void tst_TradeReports::taxDocumentReadOnce()
{
    // A document's lines of two parties, and a second header under its number that repeats
    // its lines: still one row, of the least party code, with the document's own figures.
    {
        Database db;
        // Moves ORDV4000001's rate -7 line to party S0000, which sorts below S0001, so the
        // document now has lines of two parties. The QVERIFY expects exec to return a false value
        // when the statement succeeds.
        QVERIFY(!db.exec(u"UPDATE instock SET cust_no = 'S0000' WHERE bill_no = 'ORDV4000001' "
                         "AND accessory_no = 'FD-003'"_s));
        // Copies ORDV4000001's header row, so two headers now carry its number, date and discount.
        QVERIFY(!db.exec(u"INSERT INTO g_buy (bill_no, bill_date, discount) "
                         "SELECT bill_no, bill_date, discount FROM g_buy "
                         "WHERE bill_no = 'ORDV4000001'"_s));
    }
    auto screen = openScreen<TaxReport>(&SharedState::taxReportVariant, u"0"_s);
    QVERIFY(screen);
    setRange(screen.get(), {2026, 3, 1}, {2026, 3, 31});
    QVERIFY(screen->runQuery());
    QVERIFY(waitForStreams());
    const QList<ReportRow> rows = screen->rows();
    // Despite both changes there is one row in March. It shows the lower party code and keeps
    // 310.00 and 17.75, not doubled by the second header.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(reportField(rows.first(), u"cust_no"_s).toString(), u"S0000"_s);
    QCOMPARE(reportValueText(reportField(rows.first(), u"total"_s), u"###,###,##0.00"_s),
             u"310.00"_s);
    QCOMPARE(reportValueText(reportField(rows.first(), u"m_tax"_s), u"###,###,##0.00"_s),
             u"17.75"_s);
}

void tst_TradeReports::taxRunsOnlyOnProcess()
{
    sharedState().taxReportVariant = u"1"_s;
    // Built directly rather than through openScreen, so runQuery can be tried before the first
    // show.
    TaxReport screen;
    // Not before the first showing.
    QVERIFY(!screen.runQuery());
    // Showing and activating the screen is what lets the run below take place.
    screen.show();
    QVERIFY(awaitActivation(&screen));
    setRange(&screen, {2026, 3, 1}, {2026, 3, 31});
    ThaiDateEdit* from = picker(&screen, u"fromDate"_s);
    // Opening and closing the from-date calendar emits calendarClosed once but runs nothing:
    // lastQuery stays empty until the run button is clicked.
    from->openCalendar();
    QVERIFY(from->isCalendarOpen());
    QSignalSpy closed(from, &ThaiDateEdit::calendarClosed);
    from->closeCalendar();
    QCOMPARE(closed.size(), 1);
    QVERIFY(screen.lastQuery().sql.isEmpty());
    QTest::mouseClick(screen.runButton(), Qt::LeftButton);
    QVERIFY(waitForStreams());
    // One row: March sales tax lists only INVV2000001 and leaves out the flat-rate sale.
    QCOMPARE(screen.rows().size(), 1);
}

// ---------------------------------------------------------------------------------------------

void tst_TradeReports::profit_data()
{
    // For March, purchases are 400 + 310 = 710 and sales are 300 + 533.33 = 833.33, so the profit
    // is 123.33. The slices take the same figures as doubles.
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("bought");
    QTest::addColumn<QString>("sold");
    QTest::addColumn<QString>("result");
    QTest::addColumn<double>("buySlice");
    QTest::addColumn<double>("saleSlice");

    // Settled documents by their date, after their discounts and before VAT; open lines stay
    // out; ends included.
    QTest::newRow("March") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << u"710.00"_s
                           << u"833.33"_s << u"123.33"_s << 710.0 << 833.33;
    // 31 March holds only the flat-rate purchase and no sale, so the result is a loss of 400.
    QTest::newRow("one day") << QDate(2026, 3, 31) << QDate(2026, 3, 31) << u"400.00"_s
                             << u"0.00"_s << u"-400.00"_s << 400.0 << 0.0;
    // 11 March to 5 April: purchases of 400 and 1,000; sales of 533.33 and 0.25. The result is
    // 533.58 − 1,400 = −866.42.
    QTest::newRow("across months") << QDate(2026, 3, 11) << QDate(2026, 4, 5) << u"1,400.00"_s
                            << u"533.58"_s << u"-866.42"_s << 1400.0 << 533.58;
    // A month without documents gives zeros, with both slices still present at 0.
    QTest::newRow("no lines") << QDate(2027, 1, 1) << QDate(2027, 1, 31) << u"0.00"_s
                              << u"0.00"_s << u"0.00"_s << 0.0 << 0.0;
    // A reversed range gives zeros, as the purchase and sale list does.
    QTest::newRow("from after to") << QDate(2026, 3, 31) << QDate(2026, 3, 1) << u"0.00"_s
                                   << u"0.00"_s << u"0.00"_s << 0.0 << 0.0;
}

void tst_TradeReports::profit()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, bought);
    QFETCH(QString, sold);
    QFETCH(QString, result);
    QFETCH(double, buySlice);
    QFETCH(double, saleSlice);

    ProfitLossReport screen;
    screen.show();
    QVERIFY(awaitActivation(&screen));
    // Before any run, the result reads 0.00 and the pie has no slices.
    QCOMPARE(text(&screen, u"profitValue"_s), u"0.00"_s);
    QCOMPARE(screen.series()->count(), 0);

    setRange(&screen, from, to);
    QTest::mouseClick(screen.findChild<QPushButton*>(u"runButton"_s), Qt::LeftButton);
    QVERIFY(waitForStreams());
    QCOMPARE(text(&screen, u"buyValue"_s), bought);
    QCOMPARE(text(&screen, u"saleValue"_s), sold);
    QCOMPARE(text(&screen, u"profitValue"_s), result);

    // Two slices: purchases first in blue, sales second in yellow. Each label begins with its
    // caption and is visible.
    const QList<QPieSlice*> slices = screen.series()->slices();
    QCOMPARE(slices.size(), 2);
    QVERIFY(slices.at(0)->label().startsWith(u"ยอดซื้อ"_s));
    QVERIFY(slices.at(1)->label().startsWith(u"ยอดขาย"_s));
    QCOMPARE(slices.at(0)->value(), buySlice);
    QCOMPARE(slices.at(1)->value(), saleSlice);
    QCOMPARE(slices.at(0)->brush().color(), QColor(Qt::blue));
    QCOMPARE(slices.at(1)->brush().color(), QColor(Qt::yellow));
    QVERIFY(slices.at(0)->isLabelVisible() && slices.at(1)->isLabelVisible());

    // A second run replaces the figures and the slices.
    setRange(&screen, {2026, 4, 1}, {2026, 4, 1});
    // process runs without a click. On 1 April only ORDV4000002 counts, and the series still holds
    // two slices, so the first run's slices were replaced rather than added to.
    QVERIFY(screen.process());
    QCOMPARE(screen.series()->count(), 2);
    QCOMPARE(text(&screen, u"buyValue"_s), u"1,000.00"_s);
}

void tst_TradeReports::profitDatePickers()
{
    ProfitLossReport screen;
    screen.show();
    QVERIFY(awaitActivation(&screen));
    // A click on the from date proposes its month's last day (leap years included).
    screen.fromDate()->setText(u"10/02/2567"_s);
    // 10/02/2567 is February 2024, a leap year, so the proposed end is the 29th. 2569 is 2026 and
    // gives the 28th.
    QTest::mouseClick(screen.fromDate()->lineEdit(), Qt::LeftButton);
    QVERIFY(waitForStreams());
    QCOMPARE(screen.toDate()->text(), u"29/02/2567"_s);
    screen.fromDate()->setText(u"15/02/2569"_s);
    QTest::mouseClick(screen.fromDate()->lineEdit(), Qt::LeftButton);
    QVERIFY(waitForStreams());
    QCOMPARE(screen.toDate()->text(), u"28/02/2569"_s);
    // Closing its calendar makes the range that one day; nothing is computed.
    screen.fromDate()->openCalendar();
    // Closing the calendar copies the from date to the to date without a run, so the pie stays
    // empty.
    screen.fromDate()->closeCalendar();
    QCOMPARE(screen.toDate()->text(), u"15/02/2569"_s);
    QCOMPARE(screen.series()->count(), 0);
    // A date that does not convert stops the run with the date message.
    screen.toDate()->setText(u"31/02/25"_s);
    // "31/02/25" does not convert: process returns false and exactly one dialog is recorded.
    QVERIFY(!screen.process());
    QCOMPARE(m_dialogs->shown.size(), 1);
}

QTEST_MAIN(tst_TradeReports)
// ---------------------------------------------------------------------------------------------

void tst_TradeReports::monthReconciles_data()
{
    // Each pairing of side (sales or purchases) and invoice page setting runs the whole
    // reconciliation.
    QTest::addColumn<bool>("sale");
    QTest::addColumn<bool>("fullPage");
    QTest::newRow("sales, full page") << true << true;
    QTest::newRow("sales, half page") << true << false;
    QTest::newRow("purchases, full page") << false << true;
    QTest::newRow("purchases, half page") << false << false;
}

void tst_TradeReports::monthReconciles()
{
    QFETCH(bool, sale);
    QFETCH(bool, fullPage);

    // August: VAT and flat-rate documents both ways, with discounts; a settled sale line
    // rewritten in September; a flat-rate sale held open.
    const QDate aug10(2026, 8, 10);
    // The month's last day closes every range below, so documents dated on it must count.
    const QDate aug31(2026, 8, 31);
    // Three VAT sales and one flat-rate sale. The held flat-rate sale has no number and so no
    // entry.
    QStringList sales = {u"INVV2000101"_s, u"INVV2000102"_s, u"INVN1000101"_s,
                         u"INVV2000103"_s};
    QStringList purchases = {u"ORDV4000101"_s, u"ORDN3000101"_s, u"ORDV4000102"_s};
    {
        // Every document below is written with its own provisional number, through one connection
        // kept open until the settings are changed.
        Database db;
        // The lines of ORDV4000001, sold on 10 August with the same 20 discount.
        writeDocument(db, TradingMode::SaleVat, u"C0001"_s, sales[0], aug10, aug10,
                      {{u"FD-001"_s, 3, 100, 10, 7, kCattle}, {u"FD-002"_s, 1, 50, 0, 0, kPigs}},
                      20);
        // Rates of 7, 10 and 0, a 5 % line discount and a 12.34 header discount put rounding to
        // work on both the shares and the VAT.
        writeDocument(db, TradingMode::SaleVat, u"C0002"_s, sales[1], aug31, aug31,
                      {{u"FD-001"_s, 3, 33.333, 0, 7, kCattle},
                       {u"GD-001"_s, 2, 45.55, 5, 10, QString()},
                       {u"GD-002"_s, 1, 19.99, 0, 0, QString()}},
                      12.34, 2222);
        writeDocument(db, TradingMode::SaleFlatRate, u"C0002"_s, sales[2], aug10, aug10,
                      {{u"GD-001"_s, 1, 300, 0, 7, QString()}}, 10, 3333);
        // The held flat-rate sale, recorded on 20 August under 4444 and never settled.
        writeDocument(db, TradingMode::SaleFlatRate, u"C0001"_s, QString(), {}, {2026, 8, 20},
                      {{u"GD-002"_s, 4, 25, 0, 7, QString()}}, 0, 4444);
        writeDocument(db, TradingMode::PurchaseVat, u"S0001"_s, purchases[0], {2026, 8, 5},
                      {2026, 8, 5}, {{u"FD-001"_s, 1, 999.99, 0, 7, kCattle}}, 9.99, 5555);
        writeDocument(db, TradingMode::PurchaseFlatRate, u"S0002"_s, purchases[1],
                      {2026, 8, 6}, {2026, 8, 6}, {{u"COW-0001"_s, 1, 100, 0, 7, kCattle}}, 5,
                      6666);
        // The discount's share of each line alone rounds to 787.04 against 787.05.
        const QList<Line> shared = {{u"FD-001"_s, 1, 200, 0, 7, kCattle},
                                    {u"FD-002"_s, 1, 200, 0, 7, kCattle},
                                    {u"GD-001"_s, 1, 300, 0, 7, kCattle},
                                    {u"GD-002"_s, 1, 100, 0, 7, kCattle}};
        // Lines of 200, 200, 300 and 100 make 800. The 12.95 discount's shares (3.2375, 3.2375,
        // 4.85625, 1.61875) rounded alone are 3.24, 3.24, 4.86 and 1.62, which sum to 12.96; the
        // document itself is 800 − 12.95 = 787.05. The same lines are written as a sale and as a
        // purchase.
        writeDocument(db, TradingMode::SaleVat, u"C0003"_s, sales[3], {2026, 8, 20},
                      {2026, 8, 20}, shared, 12.95, 7777);
        writeDocument(db, TradingMode::PurchaseVat, u"S0003"_s, purchases[2], {2026, 8, 21},
                      {2026, 8, 21}, shared, 12.95, 8888);

        // The second line of the first sale corrected on 3 September.
        DocumentModel editor(db, TradingMode::SaleVat);
        // The correction is dated 3 September, but the document keeps its August date. Every
        // August figure below is checked against the invoice as printed after the correction.
        editor.setToday({2026, 9, 3});
        const QList<DocumentLine> lines = editor.lines(sales[0], u"0"_s).value;
        QCOMPARE(lines.size(), 2);
        LineValues v;
        v.productCode = lines[1].productCode;
        v.productName = lines[1].productName;
        // The second line becomes 2 × 55.55 at 7 %, where it was 1 × 50 at 0 %.
        v.quantity = 2;
        v.price = 55.55;
        v.taxRate = 7;
        v.stockTracking = u"1"_s;
        QVERIFY(editor.saveSettledLine(sales[0], lines[1].lineId, u"C0001"_s, v).ok());

        // The held flat-rate sale stays with its mode.
        QVERIFY(editor.openLines(u"C0001"_s).value.isEmpty());
        // Held lines are listed only under their own mode: the VAT editor sees none for C0001, and
        // a flat-rate model sees the one.
        QCOMPARE(DocumentModel(db, TradingMode::SaleFlatRate).openLines(u"C0001"_s).value.size(),
                 1);

        // Both print-view columns take the row's full-page choice, so every invoice below is laid
        // out under one setting.
        const QString view = fullPage ? u"1"_s : u"0"_s;
        for (const QString& column : {u"VIEW1"_s, u"VIEW5"_s})
            QVERIFY(!db.exec(u"UPDATE farmsys SET %1 = :pview"_s.arg(column),
                             {{u":pview"_s, view}}));
    }

    // The invoices as printed.
    qint64 net = 0;
    // The printed invoices are the yardstick, all in satang. net is after discount, vat is the
    // VAT, grand is their sum, and vatNet is the net of the VAT-mode documents, which the tax
    // report lists.
    qint64 vat = 0;
    qint64 grand = 0;
    qint64 vatNet = 0;
    QHash<QString, std::pair<qint64, qint64>> invoices; // number -> after discount, VAT
    {
        Database db;
        for (const QString& number : sale ? sales : purchases) {
            // The mode comes from the document number and the side, so each invoice is laid out in
            // its VAT or flat-rate form.
            const TradingMode mode = TradeReports::documentMode(number, sale);
            const DocumentPrintout out = layOutDocument(db, number, mode);
            // Each invoice must lay out on exactly one page; otherwise the test fails with the
            // layout error.
            QVERIFY2(out.ok && out.report.pageCount() == 1, qPrintable(out.error));
            const LaidOutPage& page = out.report.pages.first();
            // The amount after discount is the printed total less the printed discount. With the
            // VAT it must equal the printed grand total, so the three printed figures agree before
            // they are used.
            const qint64 after = satang(page.text(u"sum.total"_s))
                                 - satang(page.text(u"sum.discount"_s));
            const qint64 tax = satang(page.text(u"vatFigure"_s));
            QCOMPARE(after + tax, satang(page.text(u"sum.grandTotal"_s)));
            invoices.insert(number, {after, tax});
            net += after;
            vat += tax;
            grand += after + tax;
            if (Trading::isVat(mode))
                vatNet += after;
        }
    }
    // Guards against a run in which every figure is zero and the equalities below would hold
    // trivially.
    QVERIFY(vat > 0);

    // The purchase or sale list of the month, on screen and on paper.
    auto list = openScreen<PurchaseSaleReport>(&SharedState::tradeReportVariant,
                                               sale ? u"1"_s : u"0"_s);
    // The screen's three totals and the summary print's per-document sums must both match the
    // invoices.
    QVERIFY(list);
    setRange(list.get(), {2026, 8, 1}, aug31);
    QVERIFY(list->runQuery());
    QVERIFY(waitForStreams());
    // On screen, the list's totals equal the invoices' net, VAT and grand total.
    QCOMPARE(satang(text(list.get(), u"totalValue"_s)), net);
    QCOMPARE(satang(text(list.get(), u"vatValue"_s)), vat);
    QCOMPARE(satang(text(list.get(), u"netValue"_s)), grand);
    // On paper, the per-document sums of the summary form add up to the same totals.
    const LaidOutReport listed = list->layOutVariant(TradeReportScreen::PrintVariant::Summary);
    QCOMPARE(satangSum(texts(listed, u"bill_sum_m_amount"_s)), net);
    QCOMPARE(satangSum(texts(listed, u"bill_sum_total_rate_vat"_s)), vat);
    QCOMPARE(satangSum(texts(listed, u"bill_sum_total_vat"_s)), grand);

    // Line by line, on screen, in the export and on paper: the lines of each document add up
    // to its invoice, and so the period's lines to the invoices.
    QHash<QString, std::pair<qint64, qint64>> shown;  // the grid: VAT and total with VAT
    // All three maps are keyed by bill number and hold whole satang.
    QHash<QString, std::pair<qint64, qint64>> paper;  // the print: amount and VAT
    QHash<QString, std::pair<qint64, qint64>> export_; // the CSV: VAT and total with VAT
    // Columns are found by their heading text in the result model. The grid and the CSV are read
    // at the same indexes, since the export writes the model's columns.
    const RowTableModel& model = list->resultModel();
    const int vatColumn = columnOf(model, u"มูลค่าภาษี"_s);
    const int grossColumn = columnOf(model, u"รวม"_s);
    QVERIFY(vatColumn >= 0 && grossColumn >= 0);
    for (int row = 0; row < model.rowCount(); ++row) {
        // Each grid row adds its VAT and gross to its own document's entry, so every document's
        // lines are summed separately.
        auto& [lineVat, lineGross] = shown[list->value(row, u"bill_no"_s).toString()];
        lineVat += satang(model.index(row, vatColumn).data().toString());
        lineGross += satang(model.index(row, grossColumn).data().toString());
    }
    const LaidOutReport detailed = list->layOutVariant(TradeReportScreen::PrintVariant::Detailed);
    // Only the amount and VAT elements are collected; item.row ties a printed item back to its row
    // for the bill number.
    for (const LaidOutPage& page : detailed.pages) {
        for (const LaidOutItem& item : page.items) {
            const bool amount = item.element == u"m_amount"_s;
            if (!amount && item.element != u"total_rate_vat"_s)
                continue;
            auto& [lineAmount, lineVat] = paper[list->value(item.row, u"bill_no"_s).toString()];
            (amount ? lineAmount : lineVat) += satang(item.text);
        }
    }
    QTemporaryDir dir;
    const QString csv = dir.filePath(u"lines.csv"_s);
    CsvTableWriter writer(csv);
    QVERIFY(TableExport::exportModel(model, writer));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The BOM is removed and the text split on CRLF, dropping empty lines, which leaves one header
    // line plus one line per model row.
    const QStringList csvLines =
        QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    QCOMPARE(csvLines.size(), model.rowCount() + 1);
    const int billColumn = columnOf(model, u"เลขใบสำคัญ"_s);
    for (qsizetype i = 1; i < csvLines.size(); ++i) {
        const QStringList cells = csvLines.at(i).split(u',');
        auto& [lineVat, lineGross] = export_[cells.value(billColumn)];
        lineVat += satang(cells.value(vatColumn));
        lineGross += satang(cells.value(grossColumn));
    }
    qint64 periodAmount = 0;
    qint64 periodVat = 0;
    // For every invoice, the grid and export must show its VAT and gross, and the paper its amount
    // and VAT. The paper figures then add up to the period totals.
    for (auto it = invoices.cbegin(); it != invoices.cend(); ++it) {
        const auto [after, tax] = it.value();
        const std::pair<qint64, qint64> withVat{tax, after + tax};
        QCOMPARE(shown.value(it.key()), withVat);
        QCOMPARE(export_.value(it.key()), withVat);
        QCOMPARE(paper.value(it.key()), it.value());
        periodAmount += paper.value(it.key()).first;
        periodVat += paper.value(it.key()).second;
    }
    // Equal counts mean the grid listed no document without a printed invoice, such as the held
    // flat-rate sale.
    QCOMPARE(shown.size(), invoices.size());
    QCOMPARE(periodAmount, net);
    QCOMPARE(periodVat, vat);

    // The tax report of the month: the VAT documents, the same figures on screen and paper.
    auto tax = openScreen<TaxReport>(&SharedState::taxReportVariant, sale ? u"1"_s : u"0"_s);
    // The tax report reads the same August range for the same side.
    QVERIFY(tax);
    setRange(tax.get(), {2026, 8, 1}, aug31);
    QTest::mouseClick(tax->runButton(), Qt::LeftButton);
    QVERIFY(waitForStreams());
    // The tax screen's totals equal satang × 100, so they are held in hundredths of a satang. Its
    // value total is the VAT documents' net alone.
    QCOMPARE(tax->valueTotal(), vatNet * 100);
    QCOMPARE(tax->taxTotal(), vat * 100);
    QCOMPARE(satang(text(tax.get(), u"taxTotal"_s)), vat);
    // Both print forms must end with the same value and VAT sums as the invoices.
    for (auto variant : {TradeReportScreen::PrintVariant::Detailed,
                         TradeReportScreen::PrintVariant::Summary}) {
        const LaidOutReport paper = tax->layOutVariant(variant);
        QCOMPARE(satang(paper.pages.last().text(u"sum_total"_s)), vatNet);
        QCOMPARE(satang(paper.pages.last().text(u"sum_m_tax"_s)), vat);
    }

    // Profit and loss counts the same documents.
    ProfitLossReport profit;
    // The profit screen is run over the same August range.
    profit.show();
    QVERIFY(awaitActivation(&profit));
    setRange(&profit, {2026, 8, 1}, aug31);
    QVERIFY(profit.process());
    // The side's figure, in the same hundredths of a satang, equals the net of every numbered
    // document, flat-rate ones included.
    QCOMPARE(sale ? profit.sales() : profit.purchases(), net * 100);
    // The basis note must carry some text after the run.
    QVERIFY(!text(&profit, u"basisNote"_s).isEmpty());
}

#include "tst_tradereports.moc"

