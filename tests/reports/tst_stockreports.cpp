// The product and stock reports (stock per product, per product and project, feed use per
// project) and the customer and supplier labels with their address list.
#include "database.h"
#include "productreports.h"
#include "rowtablemodel.h"
#include "reportscreens.h"
#include "screenregistry.h"
#include "screenhost.h"
#include "scripteddialogs.h"
#include "sharedstate.h"
#include "streamwait.h"
#include "addresslabels.h"
#include "testfolder.h"
#include "thaitext.h"
#include "thaifonts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// Tests the product stock report, the per-project stock detail report, the feed-use-per-project
// report and the customer and supplier address labels. Each test prepares a TestFolder and then
// adds stock lines, a death record or parties with direct SQL. It opens the screen as the menu
// would, through openScreen, which sets sharedState().productClassVariant before the window is
// built. Widgets are driven by object name (sort%1, option%1, runButton and others), and each
// action is followed by waitForStreams because rows and pick lists arrive on row streams. Results
// are read from rows(), listRows(), the result model and the laid-out pages. init resets the
// shared state before every test, so a variant code never carries over.
const QString kP1 = u"P2569-01"_s;
const QString kP2 = u"P2569-02"_s;
const QString kP3 = u"P2569-03"_s;

// Fails the current test with the store's error text when a statement fails. QVERIFY2 returns only
// from this helper, so the caller keeps going.
void exec(Database& db, const QString& sql, const QVariantMap& params = {})
{
    const StoreError e = db.exec(sql, params);
    QVERIFY2(!e, qPrintable(e.text));
}

// One instock or outstock line. In the demo data, purchases are posted 2 and sales 1, while lines
// posted 5 move no stock. kind goes to PROJ_TYPE; total and taxRate feed the feed-use amounts and
// tax.
struct Line {
    QString table; // instock or outstock
    QString code;
    QString project;
    double qty;
    double post; // STK_POST
    QString kind = u"0"_s;
    double total = 0;
    double taxRate = 0;
};

// The table name is spliced in with arg because it cannot be bound. The bill number is chosen per
// table. ACCESSORY_NAME is copied from product by a subselect, so a code missing from product gets
// a NULL name. Every line is inserted with FG_CLEAR '1'.
void addLine(Database& db, const Line& l)
{
    exec(db,
         u"insert into %1 (BILL_NO, BILL_DATE, ACCESSORY_NO, ACCESSORY_NAME, QTY, STK_POST, "
         "PROJ_NO, PROJ_TYPE, TOTAL, TAX_RATE, FG_CLEAR) values (:pbill_no, :pbill_date, :pno, "
         "(select pro_name from product where pro_no = :pno), :pqty, :ppost, :pproj, :ptype, "
         ":ptotal, :prate, '1')"_s.arg(l.table),
         {{u":pbill_no"_s, l.table == u"instock"_s ? u"INVV4000001"_s : u"INVV2000001"_s},
          {u":pbill_date"_s, QDate(2026, 5, 1)}, {u":pno"_s, l.code}, {u":pqty"_s, l.qty},
          {u":ppost"_s, l.post}, {u":pproj"_s, l.project}, {u":ptype"_s, l.kind},
          {u":ptotal"_s, l.total}, {u":prate"_s, l.taxRate}});
}

// The demo registers with stock movements:
//   COW-0001 opening 10; bought 5, sold 3, one died, all in P1             -> 11
//   COW-0002 opening 4; bought 2 in P1 (and 100 not posted), 3 in P2, sold 1 in P2 -> 8
//   MGO-0001 stock flag empty; bought 1 in P3                              -> no figure
//   PIG-0001 never moved                                                   -> 0
//   FD-001 bought 10 in P1, sold 4; FD-002 bought 1 in P1 and 5 in P2; FZ-001 bought 2 in P1
//   GD-002 keeps no stock (flag "0"): bought and sold on lines posted 5     -> 0
void addStock()
{
    Database db;
    // pro_total is the opening quantity that the reports add to the movements.
    exec(db, u"update product set pro_total = 10 where pro_no = 'COW-0001'"_s);
    exec(db, u"update product set pro_total = 4 where pro_no = 'COW-0002'"_s);
    // An empty cut_stock flag makes MGO-0001's quantities null, shown as "-".
    exec(db, u"update product set cut_stock = '' where pro_no = 'MGO-0001'"_s);
    const QString in = u"instock"_s;
    const QString out = u"outstock"_s;
    // Worked figures: COW-0001 is 10 + 5 − 3 − 1 dead = 11. COW-0002 is 4 + 2 + 3 − 1 = 8, with
    // the 100 posted 5 ignored. FD-001 is 10 − 4 = 6, FD-002 is 1 + 5 = 6, and FZ-001 is 2. Feed
    // lines carry totals and tax rates at 7, 10 and 0 percent.
    const QList<Line> lines = {
        {in, u"COW-0001"_s, kP1, 5, 2, u"0"_s, 90000},
        {in, u"COW-0002"_s, kP1, 2, 2, u"0"_s, 40000},
        {in, u"COW-0002"_s, kP2, 3, 2, u"0"_s, 60000},
        {in, u"COW-0002"_s, kP1, 100, 5, u"0"_s, 0},
        {in, u"MGO-0001"_s, kP3, 1, 2, u"0"_s, 80},
        {in, u"FD-001"_s, kP1, 10, 2, u"1"_s, 3200, 7},
        {in, u"FZ-001"_s, kP1, 2, 2, u"1"_s, 1700, 10},
        {in, u"FD-002"_s, kP1, 1, 2, u"1"_s, 410, 0},
        {in, u"FD-002"_s, kP2, 5, 2, u"1"_s, 2050, 7},
        {in, u"GD-002"_s, kP1, 3, 5, u"2"_s, 1500},
        {out, u"COW-0001"_s, kP1, 3, 1},
        {out, u"COW-0002"_s, kP2, 1, 1},
        {out, u"FD-001"_s, kP1, 4, 1, u"1"_s},
        {out, u"GD-002"_s, kP1, 1, 5, u"2"_s},
    };
    for (const Line& l : lines)
        addLine(db, l);
    // The one dead COW-0001 in P1 is the m_dead 1 of the detail report and the −1 in its remaining
    // stock.
    exec(db,
         u"insert into dead (accessory_no, dead_no, dead_name, dead_date, dead_qty, dead_unit, "
         "dead_type, proj_no) values ('COW-0001', 'D01', 'ป่วยตาย', :pdate, 1, 'ตัว', '', "
         ":pproj)"_s,
         {{u":pdate"_s, QDate(2026, 5, 2)}, {u":pproj"_s, kP1}});
}

QString figure(const QVariant& value)
{
    // A null quantity prints "-". Any other value goes through QString::number, so 11.0 prints
    // "11" and 1.25 prints "1.25".
    return value.isNull() ? u"-"_s : QString::number(value.toDouble());
}

// "code=qty" per row of the product report.
QStringList productRows(const ReportScreen& screen)
{
    // Produces entries such as "COW-0001=11" or "MGO-0001=-", in the screen's row order.
    QStringList out;
    for (const ReportRow& row : screen.rows())
        out << reportField(row, u"PRO_NO"_s).toString() + u'='
                   + figure(reportField(row, u"m_qty"_s));
    return out;
}

// "code|project|in|out|dead|left" per row of the detail report.
QStringList detailRows(const ReportScreen& screen)
{
    // Produces entries such as "COW-0001|P2569-01|15|3|1|11", with each quantity passed through
    // figure.
    QStringList out;
    for (const ReportRow& row : screen.rows()) {
        QStringList cells = {reportField(row, u"PRO_NO"_s).toString(),
                             reportField(row, u"proj_no"_s).toString()};
        for (const QString& f : {u"m_in"_s, u"m_out"_s, u"m_dead"_s, u"m_qty"_s})
            cells << figure(reportField(row, f));
        out << cells.join(u'|');
    }
    return out;
}

// Reads CUST_NO by default; other tests pass accessory_no, CUST_ADD4 or CUST_GROUP to read other
// columns.
QStringList codes(const ReportRows& rows, const QString& field = u"CUST_NO"_s)
{
    QStringList out;
    for (const ReportRow& row : rows)
        out << reportField(row, field).toString();
    return out;
}

struct Party {
    QString code;
    QString name;
    QString add1;
    QString add2;
    QString province;
    QString zip;
    QString kind;  // CUST_ADD5
    QString grade; // CUST_GROUP
};

// The customer and supply tables share these CUST_ columns, so one statement serves both, with the
// table spliced in. province goes to CUST_ADD4, kind to CUST_ADD5 and grade to CUST_GROUP.
void addParties(Database& db, const QString& table, const QList<Party>& parties)
{
    for (const Party& p : parties)
        exec(db,
             u"insert into %1 (CUST_NO, CUST_NAME, CUST_ADD1, CUST_ADD2, CUST_ADD4, CUST_ZIP, "
             "CUST_ADD5, CUST_GROUP) values (:pcust_no, :pcust_name, :pcust_add1, :pcust_add2, "
             ":pcust_add4, :pcust_zip, :pcust_add5, :pcust_group)"_s.arg(table),
             {{u":pcust_no"_s, p.code}, {u":pcust_name"_s, p.name}, {u":pcust_add1"_s, p.add1},
              {u":pcust_add2"_s, p.add2}, {u":pcust_add4"_s, p.province},
              {u":pcust_zip"_s, p.zip}, {u":pcust_add5"_s, p.kind}, {u":pcust_group"_s, p.grade}});
}

// `count` customers C001, C002, ... for the label sheet.
void addNumberedCustomers(int count)
{
    Database db;
    QList<Party> parties;
    // i = 7 gives code "C007" and name "ลูกค้า 7". The second address line, province and postcode
    // carry stray blanks so the layouts can be checked for trimming; the first line has none.
    for (int i = 1; i <= count; ++i)
        parties.append({u"C%1"_s.arg(i, 3, 10, QLatin1Char('0')), u"ลูกค้า %1"_s.arg(i),
                        u"%1 หมู่ 2"_s.arg(i), u"  ตำบลบ้านช้าง "_s, u" สุพรรณบุรี"_s,
                        u"72000 "_s, u"A"_s, u"A"_s});
    addParties(db, u"customer"_s, parties);
}

// A new window as the menu opens it: the variant code set first, then shown and activated;
// nullptr when it was not activated.
template<typename Screen>
std::unique_ptr<Screen> openScreen(const QString& variantCode = QString())
{
    // The variant is assigned before make_unique so the new window is built with it. A window that
    // is not activated is destroyed, and an empty pointer is returned.
    sharedState().productClassVariant = variantCode;
    auto screen = std::make_unique<Screen>();
    screen->show();
    if (!awaitActivation(screen.get()))
        screen.reset();
    return screen;
}

// A click on the option's indicator (the middle of a wide option may lie past its text).
void clickRadio(QRadioButton* radio)
{
    QVERIFY(radio);
    // Clicks 6 pixels in from the left, on the indicator. The option change may start streams, so
    // the helper waits for them.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    QVERIFY(waitForStreams());
}

void clickRow(QTableView* grid, int row)
{
    // Clicks the centre of the row's first cell on the viewport, which receives item clicks. The
    // table must already be exposed for visualRect to be meaningful.
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(waitForStreams());
}

} // namespace

class tst_StockReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void productStock_data();
    void productStock();
    void productDetail_data();
    void productDetail();
    void sortClickForm();
    void rowClickCopies_data();
    void rowClickCopies();
    void productPrint();

    void feedUse_data();
    void feedUse();
    void feedUseProjectPick();

    void labelSelection_data();
    void labelSelection();
    void labelOptions();
    void labelSheet_data();
    void labelSheet();
    void addressList();
    void registered();
};

void tst_StockReports::initTestCase()
{
    installThaiFonts();
    registerReportScreens();
}

void tst_StockReports::init()
{
    // Runs before every test function and every data row, clearing the variant code and any other
    // shared state left by the previous test.
    resetSharedState();
}

void tst_StockReports::productStock_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("search"); // empty: "ดูรายการทั้งหมด"
    QTest::addColumn<int>("sort");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("rows");

    const QString animals = u"รายงานทะเบียนสัตว์"_s;
    // Expected figures come from addStock. The window caption has a leading blank, which the page
    // title lacks.
    QTest::newRow("animals, all, by code")
        << u"0"_s << QString() << 0 << u" "_s + animals << animals
        << QStringList{u"COW-0001=11"_s, u"COW-0002=8"_s, u"MGO-0001=-"_s, u"PIG-0001=0"_s};
    // Thai dictionary order passes over the leading vowel of "โค".
    QTest::newRow("animals, all, by name")
        << u"0"_s << QString() << 1 << u" "_s + animals << animals
        << QStringList{u"COW-0002=8"_s, u"COW-0001=11"_s, u"MGO-0001=-"_s, u"PIG-0001=0"_s};
    // The search text is trimmed before matching, and both cows match it.
    QTest::newRow("animals, trimmed search")
        << u"0"_s << u"  โคขุน "_s << 0 << u" "_s + animals << animals
        << QStringList{u"COW-0001=11"_s, u"COW-0002=8"_s};
    QTest::newRow("animals, no match") << u"0"_s << u"ไม่มีชื่อนี้"_s << 0 << u" "_s + animals
                                       << animals << QStringList{};
    // Only the feed and fertilizer products appear, with FZ-001's two bought and never sold.
    QTest::newRow("feed, all")
        << u"1"_s << QString() << 0 << u" รายงานทะเบียนอาหารสัตว์"_s
        << u"รายงานทะเบียนอาหารสัตว์"_s
        << QStringList{u"FD-001=6"_s, u"FD-002=6"_s, u"FZ-001=2"_s};
    // Goods that keep no stock show 0 even where lines posted 5 bought and sold them.
    QTest::newRow("other goods, no stock kept")
        << u"2"_s << QString() << 0 << u" รายงานทะเบียนสินค้า อื่น ๆ"_s
        << u"รายงานทะเบียนสินค้า อื่น ๆ"_s << QStringList{u"GD-001=0"_s, u"GD-002=0"_s};
}

void tst_StockReports::productStock()
{
    QFETCH(QString, kind);
    QFETCH(QString, search);
    QFETCH(int, sort);
    QFETCH(QString, caption);
    QFETCH(QString, title);
    QFETCH(QStringList, rows);

    TestFolder folder(true);
    QVERIFY(folder.isValid());
    addStock();
    ScriptedDialogs dialogs;
    auto screen = openScreen<ProductStockReport>(kind);
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), caption);
    // The screen must not read rows when it opens, only when asked.
    QVERIFY(screen->rows().isEmpty()); // nothing runs before the user asks
    screen->findChild<QRadioButton*>(u"sort%1"_s.arg(sort))->setChecked(true);
    // An empty search column means the show-all button; otherwise the text is typed and Return
    // starts the search.
    if (search.isEmpty()) {
        QTest::mouseClick(screen->findChild<QPushButton*>(u"showAllButton"_s), Qt::LeftButton);
        QVERIFY(waitForStreams());
    } else {
        screen->searchBox()->setText(search);
        QTest::keyClick(screen->searchBox(), Qt::Key_Return);
        QVERIFY(waitForStreams());
    }
    QCOMPARE(productRows(*screen), rows);
    QCOMPARE(screen->layOutReport().pages.at(0).text(u"title"_s), title);
    QVERIFY(dialogs.shown.isEmpty());
}

void tst_StockReports::productDetail_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("search"); // empty: "ดูรายการทั้งหมด"
    QTest::addColumn<int>("sort");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("heldTwice"); // COW-0002's register row twice, as an old file may

    // The animals' rows.
    const QString cow1 = u"COW-0001|P2569-01|15|3|1|11"_s;
    // Both COW-0002 rows count the opening 4: P1 gives 4 + 2 = 6, and P2 gives 4 + 3 − 1 = 6.
    const QString cow2a = u"COW-0002|P2569-01|6|0|0|6"_s;
    const QString cow2b = u"COW-0002|P2569-02|7|1|0|6"_s;
    const QString mango = u"MGO-0001|P2569-03|-|-|-|-"_s;

    // One row per product and project bought for; the opening quantity counts in each project;
    // the line posted 5 neither adds a row nor moves stock.
    QTest::newRow("animals, all, by code")
        << u"0"_s << QString() << 0 << QStringList{cow1, cow2a, cow2b, mango} << false;
    // In Thai order a leading vowel sorts by the consonant after it: "โค..." before "ต้น...".
    QTest::newRow("animals, all, by name")
        << u"0"_s << QString() << 1 << QStringList{cow2a, cow2b, cow1, mango} << false;
    // Identical register rows are one product: listed once in every order.
    QTest::newRow("animals, a product held twice, by code")
        << u"0"_s << QString() << 0 << QStringList{cow1, cow2a, cow2b, mango} << true;
    QTest::newRow("animals, a product held twice, by name")
        << u"0"_s << QString() << 1 << QStringList{cow2a, cow2b, cow1, mango} << true;
    QTest::newRow("animals, a product held twice, by project")
        << u"0"_s << QString() << 2 << QStringList{cow1, cow2a, cow2b, mango} << true;
    // The search matches part of the project code, so "-02" keeps only the P2 row.
    QTest::newRow("animals, by project code")
        << u"0"_s << u"-02"_s << 2 << QStringList{cow2b} << false;
    QTest::newRow("animals, by code")
        << u"0"_s << u"COW-0002"_s << 0 << QStringList{cow2a, cow2b} << false;
    // Rows are grouped by project (all P1 rows, then P2), with codes in order inside each project.
    QTest::newRow("feed, by project")
        << u"1"_s << QString() << 2
        << QStringList{u"FD-001|P2569-01|10|4|0|6"_s, u"FD-002|P2569-01|1|0|0|1"_s,
                       u"FZ-001|P2569-01|2|0|0|2"_s, u"FD-002|P2569-02|5|0|0|5"_s}
        << false;
    QTest::newRow("other goods, no stock kept")
        << u"2"_s << QString() << 0 << QStringList{u"GD-002|P2569-01|0|0|0|0"_s} << false;
}

void tst_StockReports::productDetail()
{
    QFETCH(QString, kind);
    QFETCH(QString, search);
    QFETCH(int, sort);
    QFETCH(QStringList, rows);
    QFETCH(bool, heldTwice);

    TestFolder folder(true);
    QVERIFY(folder.isValid());
    addStock();
    if (heldTwice) {
        Database db;
        // The product_no index is dropped so that the copy of COW-0002's register row can be
        // inserted.
        QVERIFY(!db.exec(u"DROP INDEX product_no"_s));
        QVERIFY(!db.exec(u"INSERT INTO product SELECT * FROM product WHERE pro_no = 'COW-0002'"_s));
    }
    ScriptedDialogs dialogs;
    auto screen = openScreen<ProjectStockReport>(kind);
    QVERIFY(screen);
    screen->findChild<QRadioButton*>(u"sort%1"_s.arg(sort))->setChecked(true);
    if (search.isEmpty()) {
        QVERIFY(screen->showAll());
        QVERIFY(waitForStreams());
    } else {
        screen->searchBox()->setText(search);
        QTest::keyClick(screen->searchBox(), Qt::Key_Return);
        QVERIFY(waitForStreams());
    }
    QCOMPARE(detailRows(*screen), rows);
    // "พิมพ์โครงการ" only while the rows are sorted by project.
    QCOMPARE(screen->projectPrintButton()->isHidden(), sort != 2);
    QVERIFY(dialogs.shown.isEmpty());
}

void tst_StockReports::sortClickForm()
{
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    addStock();

    // The product report searches with the box's text on a sort click, even after show-all.
    auto product = openScreen<ProductStockReport>(u"0"_s);
    QVERIFY(product);
    // Show-all lists all four animal products before the box is filled.
    QVERIFY(product->showAll());
    QVERIFY(waitForStreams());
    QCOMPARE(product->rows().size(), 4);
    product->searchBox()->setText(u"สุกร"_s);
    // The sort click runs a search with the box's text even though the last run was a show-all, so
    // only PIG-0001 remains.
    clickRadio(product->findChild<QRadioButton*>(u"sort1"_s));
    QCOMPARE(productRows(*product), QStringList{u"PIG-0001=0"_s});

    // The detail report keeps the form of the last show-all or search.
    auto detail = openScreen<ProjectStockReport>(u"0"_s);
    QVERIFY(detail);
    QVERIFY(detail->showAll());
    QVERIFY(waitForStreams());
    detail->searchBox()->setText(u"COW-0001"_s);
    // The detail report keeps the show-all form on a sort click, so all four rows stay despite the
    // box's text.
    clickRadio(detail->findChild<QRadioButton*>(u"sort1"_s));
    QCOMPARE(detail->rows().size(), 4);
    // Return switches to the search form, and the later sort click keeps it, leaving only
    // COW-0001.
    QTest::keyClick(detail->searchBox(), Qt::Key_Return);
    QVERIFY(waitForStreams());
    clickRadio(detail->findChild<QRadioButton*>(u"sort0"_s));
    QCOMPARE(detailRows(*detail), QStringList{u"COW-0001|P2569-01|15|3|1|11"_s});
}

void tst_StockReports::rowClickCopies_data()
{
    QTest::addColumn<bool>("detail");
    QTest::addColumn<int>("sort");
    // The copied value depends on the report and the sort. The second row is COW-0002's under code
    // or name order and COW-0002's P1 row under project order.
    QTest::addColumn<QString>("copied"); // from the second row

    QTest::newRow("product: the name") << false << 0 << u"โคขุนชาร์โรเลส์ลูกผสม"_s;
    QTest::newRow("detail by code: the code") << true << 0 << u"COW-0002"_s;
    QTest::newRow("detail by name: the name") << true << 1 << u"โคขุนชาร์โรเลส์ลูกผสม"_s;
    QTest::newRow("detail by project: the project") << true << 2 << u"P2569-01"_s;
}

void tst_StockReports::rowClickCopies()
{
    QFETCH(bool, detail);
    QFETCH(int, sort);
    QFETCH(QString, copied);

    TestFolder folder(true);
    QVERIFY(folder.isValid());
    addStock();
    std::unique_ptr<ProductReport> screen;
    if (detail)
        screen = openScreen<ProjectStockReport>(u"0"_s);
    else
        screen = openScreen<ProductStockReport>(u"0"_s);
    QVERIFY(screen);
    screen->findChild<QRadioButton*>(u"sort%1"_s.arg(sort))->setChecked(true);
    QVERIFY(screen->showAll());
    QVERIFY(waitForStreams());
    // The window must be exposed before the click, or the row rectangle and mouse position would
    // not map onto a shown viewport.
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    clickRow(screen->findChild<QTableView*>(u"resultGrid"_s), 1);
    QCOMPARE(screen->searchBox()->text(), copied);
}

void tst_StockReports::productPrint()
{
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    addStock();
    auto screen = openScreen<ProjectStockReport>(u"1"_s);
    QVERIFY(screen);
    QVERIFY(screen->showAll());
    QVERIFY(waitForStreams());
    const LaidOutReport report = screen->layOutReport();
    QCOMPARE(report.pageCount(), 1);
    const LaidOutPage& page = report.pages.at(0);
    QCOMPARE(page.text(u"title"_s), u"รายงานทะเบียนอาหารสัตว์-พืช"_s);
    // Feed rows are in code then project order: FD-001 P1 6, FD-002 P1 1, FD-002 P2 5, FZ-001 P1
    // 2.
    QCOMPARE(page.texts(u"m_qty"_s), (QStringList{u"6"_s, u"1"_s, u"5"_s, u"2"_s}));
    QCOMPARE(page.text(u"head_m_qty"_s), u"จำนวนคงเหลือ"_s);
    QVERIFY(page.find(u"head_pro_unit"_s)->font.underline);
    QCOMPARE(page.find(u"pro_unit"_s)->alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Every page says whose it is, which page and when it was printed.
    QCOMPARE(page.text(u"establishment"_s),
             Database().value(u"select of_name from orbitsys"_s).toString().trimmed());
    QVERIFY(!page.text(u"establishment"_s).isEmpty());
    QCOMPARE(page.text(u"page"_s), u"หน้า 1"_s);
    QCOMPARE(page.text(u"printDate"_s), FormatThaiDate(QDate::currentDate()));
}

void tst_StockReports::feedUse_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("amounts"); // "เป็นเงิน" of each line, printed and shown
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("grand");

    // Tax at each line's own rate: 7% of 3,200, 10% of 1,700, nothing on the line at 0%.
    QTest::newRow("feed and fertilizer of P1")
        << kP1 << QStringList{u"FD-001"_s, u"FZ-001"_s, u"FD-002"_s}
        << QStringList{u"3,200.00"_s, u"1,700.00"_s, u"410.00"_s} << u"5,310.00"_s
        << u"394.00"_s << u"5,704.00"_s;
    // 7% of 2,050 is 143.50, so the grand total is 2,193.50.
    QTest::newRow("one feed line") << kP2 << QStringList{u"FD-002"_s}
                                   << QStringList{u"2,050.00"_s} << u"2,050.00"_s
                                   << u"143.50"_s << u"2,193.50"_s;
    // P3 holds only an animal line, so no rows appear and every total prints as zero with two
    // decimals.
    QTest::newRow("animals only") << kP3 << QStringList{} << QStringList{} << u"0.00"_s
                                  << u"0.00"_s << u"0.00"_s;
}

void tst_StockReports::feedUse()
{
    QFETCH(QString, project);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, amounts);
    QFETCH(QString, sum);
    QFETCH(QString, tax);
    QFETCH(QString, grand);

    TestFolder folder(true);
    QVERIFY(folder.isValid());
    addStock();
    ScriptedDialogs dialogs;
    auto screen = openScreen<FeedUseReport>();
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), u" รายงานการใช้อาหารสัตว์ (สำหรับโครงการ)"_s);
    screen->findChild<QLineEdit*>(u"codeBox"_s)->setText(project);
    QTest::mouseClick(screen->findChild<QPushButton*>(u"runButton"_s), Qt::LeftButton);
    QVERIFY(waitForStreams());
    QCOMPARE(codes(screen->rows(), u"accessory_no"_s), lines);
    QCOMPARE(screen->findChild<QLabel*>(u"sumValue"_s)->text(), sum);
    QCOMPARE(screen->findChild<QLabel*>(u"taxValue"_s)->text(), tax);
    QCOMPARE(screen->findChild<QLabel*>(u"grandValue"_s)->text(), grand);
    // The amounts as every other amount column shows them, on screen and so in the exports.
    const RowTableModel& model = screen->resultModel();
    // The amount column is found by its header, so a column reorder does not break the check.
    const int amountColumn = columnOf(model, u"เป็นเงิน"_s);
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.index(row, amountColumn).data().toString();
    QCOMPARE(shown, amounts);

    const LaidOutReport report = screen->layOutReport();
    QCOMPARE(report.pageCount(), 1);
    const LaidOutPage& page = report.pages.at(0);
    QCOMPARE(page.text(u"title"_s), u"รายงานการใช้อาหารสำหรับโครงการ"_s);
    QCOMPARE(page.texts(u"total"_s), amounts);
    QCOMPARE(page.text(u"sum_total"_s), sum);
    QCOMPARE(page.text(u"sum_m_tax"_s), tax);
    QCOMPARE(page.text(u"sum_m_grand"_s), grand);
    QCOMPARE(page.text(u"m_taxCaption"_s), u"ภาษี"_s);
    QCOMPARE(page.text(u"m_grandCaption"_s), u"รวมทั้งสิ้น"_s);
    // Three lines of totals, one under the other, closed by the rule.
    QVERIFY(page.find(u"sum_m_grand"_s)->rect.top() > page.find(u"sum_m_tax"_s)->rect.top());
    QVERIFY(page.find(u"summaryRuleBelow"_s)->rect.top()
            > page.find(u"sum_m_grand"_s)->rect.bottom());
    QVERIFY(page.find(u"page"_s));
    QVERIFY(dialogs.shown.isEmpty());
}

void tst_StockReports::feedUseProjectPick()
{
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    addStock();
    auto screen = openScreen<FeedUseReport>();
    QVERIFY(screen);
    auto* find = screen->findChild<QToolButton*>(u"searchButton"_s);
    QCOMPARE(find->text(), u"ค้น"_s);
    // The search button opens the "projects" pick list with an empty, visible search box and all
    // three projects.
    QTest::mouseClick(find, Qt::LeftButton);
    QVERIFY(waitForStreams());
    auto* search = screen->findChild<QLineEdit*>(u"projectsSearch"_s);
    QVERIFY(search->isVisible());
    QVERIFY(search->text().isEmpty());
    QCOMPARE(screen->pickListRows(u"projects"_s).size(), 3);

    // By name: the found row's code shows in the box.
    clickRadio(screen->findChild<QRadioButton*>(u"searchBy1"_s));
    search->setText(u"สุกร"_s);
    // With search by name, Return finds the matching project and puts its code, P2, into the
    // search box.
    QTest::keyClick(search, Qt::Key_Return);
    QVERIFY(waitForStreams());
    QCOMPARE(search->text(), kP2);
    // Going back copies the code into codeBox and runs the report, leaving FD-002, the only feed
    // line of P2.
    QTest::mouseClick(screen->findChild<QPushButton*>(u"projectsBack"_s), Qt::LeftButton);
    QVERIFY(waitForStreams());
    QCOMPARE(screen->findChild<QLineEdit*>(u"codeBox"_s)->text(), kP2);
    QCOMPARE(codes(screen->rows(), u"accessory_no"_s), QStringList{u"FD-002"_s});

    // By code.
    QTest::mouseClick(find, Qt::LeftButton);
    QVERIFY(waitForStreams());
    clickRadio(screen->findChild<QRadioButton*>(u"searchBy0"_s));
    search->setText(u"P2569-01"_s);
    QTest::keyClick(search, Qt::Key_Return);
    QVERIFY(waitForStreams());
    QTest::mouseClick(screen->findChild<QPushButton*>(u"projectsBack"_s), Qt::LeftButton);
    QVERIFY(waitForStreams());
    // P1's three feed lines show after a search by code.
    QCOMPARE(screen->rows().size(), 3);
}

void tst_StockReports::labelSelection_data()
{
    QTest::addColumn<QString>("variantCode");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("selected");

    using O = AddressLabelReport;
    // Bounds given backwards are swapped, so C010 to C003 selects C003, C004 and C010.
    QTest::newRow("codes given backwards") << u"0"_s << int(O::ByCode) << u"C010"_s << u"C003"_s
                                           << QStringList{u"C003"_s, u"C004"_s, u"C010"_s};
    QTest::newRow("one code") << u"0"_s << int(O::ByCode) << u"C004"_s << u"C004"_s
                              << QStringList{u"C004"_s};
    // With both boxes empty, only an empty code matches, and no customer has one.
    QTest::newRow("no codes: empty code only") << u"0"_s << int(O::ByCode) << QString()
                                               << QString() << QStringList{};
    // For the name option, the to box is a prefix matched against names, which are listed in Thai
    // order.
    QTest::newRow("name beginning") << u"0"_s << int(O::ByName) << QString() << u"นาย"_s
                                    << QStringList{u"C004"_s, u"C001"_s};
    QTest::newRow("every name, Thai order")
        << u"0"_s << int(O::ByName) << QString() << QString()
        << QStringList{u"C010"_s, u"C002"_s, u"C011"_s, u"C004"_s, u"C001"_s, u"C003"_s};
    QTest::newRow("province beginning") << u"0"_s << int(O::ByProvince) << QString()
                                        << u"สุพ"_s
                                        << QStringList{u"C001"_s, u"C003"_s, u"C010"_s};
    // The class option reads CUST_ADD5. The rows are ordered by class and then by code: C001 and
    // C003 (A) come before C002 and C010 (B).
    QTest::newRow("classes given backwards")
        << u"0"_s << int(O::ByClass) << u"B"_s << u"A"_s
        << QStringList{u"C001"_s, u"C003"_s, u"C002"_s, u"C010"_s};
    // Starting from "C" with an empty to box takes every grade, A to C, ordered by grade and then
    // by code.
    QTest::newRow("grades up to C")
        << u"0"_s << int(O::ByGrade) << u"C"_s << QString()
        << QStringList{u"C001"_s, u"C004"_s, u"C002"_s, u"C010"_s, u"C003"_s, u"C011"_s};
    // Variant "1" reads the supply table instead of customer; the range S001 to S009 holds both
    // suppliers.
    QTest::newRow("suppliers") << u"1"_s << int(O::ByCode) << u"S001"_s << u"S009"_s
                               << QStringList{u"S001"_s, u"S002"_s};
}

void tst_StockReports::labelSelection()
{
    QFETCH(QString, variantCode);
    QFETCH(int, option);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, selected);

    TestFolder folder;
    QVERIFY(folder.isValid());
    {
        Database db;
        // In Thai order "เจริญ" comes first: the leading vowel is passed over.
        addParties(db, u"customer"_s,
                   {{u"C001"_s, u"นายสมชาย ใจดี"_s, u"1 หมู่ 1"_s, u""_s, u"สุพรรณบุรี"_s,
                     u"72000"_s, u"A"_s, u"A"_s},
                    {u"C002"_s, u"นางมาลี ศรีสุข"_s, u"2 หมู่ 2"_s, u""_s, u"อ่างทอง"_s,
                     u"14000"_s, u"B"_s, u"B"_s},
                    {u"C003"_s, u"บริษัท ไทยฟาร์ม จำกัด"_s, u"3 ถนนหนึ่ง"_s, u""_s,
                     u"สุพรรณบุรี"_s, u"72000"_s, u"A"_s, u"C"_s},
                    {u"C004"_s, u"นายประสิทธิ์ มั่นคง"_s, u"4 หมู่ 4"_s, u""_s, u"นครปฐม"_s,
                     u"73000"_s, u"C"_s, u"A"_s},
                    {u"C010"_s, u"เจริญฟาร์ม"_s, u"10 ถนนสอง"_s, u""_s,
                     u"สุพรรณบุรี"_s, u"72130"_s, u"B"_s, u"B"_s},
                    {u"C011"_s, u"นางสาวสุดา ขยันดี"_s, u"11 หมู่ 3"_s, u""_s, u"อ่างทอง"_s,
                     u"14000"_s, u"C"_s, u"C"_s}});
        addParties(db, u"supply"_s,
                   {{u"S001"_s, u"บริษัท อาหารสัตว์ จำกัด"_s, u"1 ถนนเพชรเกษม"_s, u""_s,
                     u"นครปฐม"_s, u"73120"_s, u"A"_s, u"A"_s},
                    {u"S002"_s, u"ร้านปุ๋ยรุ่งเรือง"_s, u"3 ถนนเณรแก้ว"_s, u""_s,
                     u"สุพรรณบุรี"_s, u"72000"_s, u"B"_s, u"B"_s}});
    }
    ScriptedDialogs dialogs;
    auto screen = openScreen<AddressLabelReport>(variantCode);
    QVERIFY(screen);
    clickRadio(screen->findChild<QRadioButton*>(u"option%1"_s.arg(option)));
    QCOMPARE(int(screen->option()), option);
    // The from box is filled only where the option enables it; the province option disables it.
    if (screen->fromBox()->isEnabled())
        screen->fromBox()->setText(from);
    screen->toBox()->setText(to);
    QTest::keyClick(screen->toBox(), Qt::Key_Return);
    QVERIFY(waitForStreams());
    QCOMPARE(codes(screen->rows()), selected);
    // Building a selection switches the screen from the list to the selected rows.
    QVERIFY(!screen->isShowingList());
    QVERIFY(dialogs.shown.isEmpty());
}

void tst_StockReports::labelOptions()
{
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    auto screen = openScreen<AddressLabelReport>(u"0"_s);
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), u"ทะเบียนลูกค้า"_s);
    QCOMPARE(screen->findChild<QPushButton*>(u"printButton"_s)->text(), u"พิมพ์ป้ายชื่อ"_s);
    // At creation: the code list, shown; no selection yet.
    QVERIFY(screen->isShowingList());
    // At creation the code list is shown with the five demo customers, whose codes have four
    // digits, unlike the numbered customers.
    QCOMPARE(codes(screen->listRows()).size(), 5);
    QVERIFY(screen->rows().isEmpty());
    QCOMPARE(screen->layOutLabels().pageCount(), 1);
    auto* list = screen->findChild<QTableView*>(u"listGrid"_s);

    // "เริ่มต้น" and "สิ้นสุด" take the code of the list's current row.
    list->selectRow(1);
    // The start and end buttons copy the current list row's code into the from and to boxes. The
    // end click also builds the selection, C0002 to C0004.
    QTest::mouseClick(screen->startButton(), Qt::LeftButton);
    QVERIFY(waitForStreams());
    list->selectRow(3);
    QTest::mouseClick(screen->endButton(), Qt::LeftButton);
    QVERIFY(waitForStreams());
    QCOMPARE(screen->fromBox()->text(), u"C0002"_s);
    QCOMPARE(screen->toBox()->text(), u"C0004"_s);
    QCOMPARE(codes(screen->rows()), (QStringList{u"C0002"_s, u"C0003"_s, u"C0004"_s}));
    QVERIFY(!screen->isShowingList());
    QVERIFY(screen->findChild<QTableView*>(u"resultGrid"_s)->isVisible());

    // A province option: boxes emptied, "from" off, "ค้นหา"; a click copies the province.
    clickRadio(screen->findChild<QRadioButton*>(u"option2"_s));
    QVERIFY(screen->isShowingList());
    QVERIFY(screen->fromBox()->text().isEmpty() && screen->toBox()->text().isEmpty());
    QVERIFY(!screen->fromBox()->isEnabled());
    QVERIFY(!screen->startButton()->isEnabled());
    QCOMPARE(screen->endButton()->text(), u"ค้นหา"_s);
    // The province list holds each province once, in Thai order.
    QCOMPARE(codes(screen->listRows(), u"CUST_ADD4"_s),
             (QStringList{u"กรุงเทพมหานคร"_s, u"สุพรรณบุรี"_s, u"อ่างทอง"_s}));
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    // Clicking the third province copies it into the to box; the build button then selects only
    // C0002.
    clickRow(list, 2);
    QCOMPARE(screen->toBox()->text(), u"อ่างทอง"_s);
    QTest::mouseClick(screen->findChild<QPushButton*>(u"buildButton"_s), Qt::LeftButton);
    QVERIFY(waitForStreams());
    QCOMPARE(codes(screen->rows()), QStringList{u"C0002"_s});
    // The two views switch without touching the selection, which both prints use.
    QTest::mouseClick(screen->findChild<QPushButton*>(u"showAllButton"_s), Qt::LeftButton);
    QVERIFY(waitForStreams());
    QVERIFY(screen->isShowingList());
    // The address list prints the selection, not the list that is on screen.
    QCOMPARE(screen->layOutAddressList().pages.at(0).texts(u"name"_s),
             QStringList{u"นายประสิทธิ์ ใจดี"_s});
    QTest::mouseClick(screen->findChild<QPushButton*>(u"showSelectedButton"_s), Qt::LeftButton);
    QVERIFY(waitForStreams());
    QVERIFY(!screen->isShowingList());

    // Back to a range option: "from" on again and "สิ้นสุด".
    clickRadio(screen->findChild<QRadioButton*>(u"option4"_s));
    QVERIFY(screen->fromBox()->isEnabled());
    QCOMPARE(screen->endButton()->text(), u"สิ้นสุด"_s);
    // The grade option lists each CUST_GROUP value once.
    QCOMPARE(codes(screen->listRows(), u"CUST_GROUP"_s),
             (QStringList{u"A"_s, u"B"_s, u"C"_s}));
}

void tst_StockReports::labelSheet_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("slot"); // place down the column, from 0

    // Six labels go down each column, in two columns, giving 12 a page. Row r lands on page r / 12
    // + 1, column (r % 12) / 6 and slot r % 6. For example, row 12 is page 2, column 0, slot 0.
    QTest::newRow("seven: sixth at the foot of the left column") << 7 << 1 << 5 << 1 << 0 << 5;
    QTest::newRow("seven: seventh at the top of the right column") << 7 << 1 << 6 << 1 << 1 << 0;
    QTest::newRow("twelve fill one page") << 12 << 1 << 11 << 1 << 1 << 5;
    QTest::newRow("thirteenth starts a page in the left column") << 13 << 2 << 12 << 2 << 0 << 0;
}

void tst_StockReports::labelSheet()
{
    QFETCH(int, count);
    QFETCH(int, pages);
    QFETCH(int, row);
    QFETCH(int, page);
    QFETCH(int, column);
    QFETCH(int, slot);

    TestFolder folder;
    QVERIFY(folder.isValid());
    addNumberedCustomers(count);
    auto screen = openScreen<AddressLabelReport>(u"0"_s);
    QVERIFY(screen);
    screen->fromBox()->setText(u"C001"_s);
    screen->toBox()->setText(u"C999"_s);
    // C001 to C999 covers every numbered customer.
    QVERIFY(screen->buildSelection());
    QVERIFY(waitForStreams());
    QCOMPARE(screen->rows().size(), count);

    const LaidOutReport report = screen->layOutLabels();
    QCOMPARE(report.pageCount(), pages);
    const LaidOutPage& sheet = report.pages.at(page - 1);
    const LaidOutItem* name = nullptr;
    for (const LaidOutItem* item : sheet.findAll(u"name"_s)) {
        if (item->row == row)
            name = item;
    }
    QVERIFY(name);
    QCOMPARE(name->column, column);
    const double margin = 9.906;
    // The corner is 9.906 + column × 97.9 across and 9.906 + 15.6 + slot × 38.6 down. For column
    // 1, slot 0 this is (107.806, 25.506), and the name sits 12 right and 8 below it.
    const QPointF corner(margin + column * 97.9, margin + 15.6 + slot * 38.6);
    QVERIFY(qAbs(name->rect.left() - (corner.x() + 12)) < 1e-6);
    QVERIFY(qAbs(name->rect.top() - (corner.y() + 8)) < 1e-6);
    // Corner marks are numbered within a page by slot + 6 × column, and each mark's line starts at
    // its label's corner.
    const LaidOutItem* mark = sheet.find(u"mark"_s, slot + 6 * column);
    QVERIFY(mark);
    QCOMPARE(mark->row, row);
    QVERIFY(QLineF(mark->line.p1(), corner).length() < 1e-6);

    // The entry: "กรุณาส่ง", the name, the first line as it is, the second trimmed, province and
    // postcode trimmed with two blanks between them.
    auto textOf = [&](const QString& element) {
        for (const LaidOutItem* item : sheet.findAll(element)) {
            if (item->row == row)
                return item->text;
        }
        return QString();
    };
    QCOMPARE(textOf(u"deliverTo"_s), u"กรุณาส่ง"_s);
    // Customers are numbered from 1 and selected in code order, so row r holds customer r + 1.
    QCOMPARE(textOf(u"name"_s), u"ลูกค้า %1"_s.arg(row + 1));
    QCOMPARE(textOf(u"line1"_s), u"%1 หมู่ 2"_s.arg(row + 1));
    QCOMPARE(textOf(u"line2"_s), u"ตำบลบ้านช้าง"_s);
    QCOMPARE(textOf(u"line3"_s), u"สุพรรณบุรี  72000"_s);
    QCOMPARE(sheet.text(u"page"_s), u"หน้า %1"_s.arg(page));
}

void tst_StockReports::addressList()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    addNumberedCustomers(12);
    auto screen = openScreen<AddressLabelReport>(u"0"_s);
    QVERIFY(screen);
    screen->fromBox()->setText(u"C001"_s);
    screen->toBox()->setText(u"C999"_s);
    QVERIFY(screen->buildSelection());
    QVERIFY(waitForStreams());

    const LaidOutReport report = screen->layOutAddressList();
    // Twelve entries at ten per page give two pages, and the running number continues as 11 and 12
    // on the second.
    QCOMPARE(report.pageCount(), 2);
    const LaidOutPage& first = report.pages.at(0);
    QCOMPARE(first.text(u"title"_s), u"รายงานข้อมูลลูกค้า"_s);
    QVERIFY(first.text(u"printDate"_s).startsWith(u"วันที่ "_s));
    QCOMPARE(first.texts(u"number"_s).size(), 10);
    QCOMPARE(report.pages.at(1).texts(u"number"_s), (QStringList{u"11"_s, u"12"_s}));
    QCOMPARE(report.pages.at(1).text(u"page"_s), u"หน้า 2"_s);
    // Both address lines on one line, a blank between them.
    QCOMPARE(first.text(u"address"_s), u"1 หมู่ 2 ตำบลบ้านช้าง"_s);
    QCOMPARE(first.text(u"line3"_s), u"สุพรรณบุรี  72000"_s);
    // The label sheet of the same selection.
    QCOMPARE(screen->layOutLabels().pageCount(), 1);
}

void tst_StockReports::registered()
{
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    for (const QString& name : {u"Trep_product"_s, u"Trep_product_detail"_s,
                                u"Trep_use_for_project"_s, u"TCust_Supp_Label"_s}) {
        // The variant is set before each window is created because a window reads it when it is
        // built.
        sharedState().productClassVariant = u"1"_s;
        std::unique_ptr<QWidget> screen(ScreenRegistry::create(name));
        QVERIFY2(screen, qPrintable(name));
        // Lets any rows the new window starts reading finish before its name is checked and it is
        // destroyed.
        QVERIFY(waitForStreams());
        QCOMPARE(screen->objectName(), name);
    }
}

QTEST_MAIN(tst_StockReports)
#include "tst_stockreports.moc"
