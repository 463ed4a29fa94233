// The product finder: its six searches and two orders, the remaining quantities, clicks on the
// results, a search started while another reads, and the printed list.
#include "database.h"
#include "document.h"
#include "productfinderscreen.h"
#include "screenharness.h"
#include "settleddocumenteditor.h"
#include "sharedstate.h"
#include "stock.h"
#include "streamwait.h"
#include "thaitext.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// The demo farm in a main window with its area, and a connection of the test's own.
class FinderHarness : public ScreenHarness
{
public:
    // Passing true gives the harness the demo farm, main window and area named in the comment
    // above; each test builds a fresh one in init.
    FinderHarness() : ScreenHarness(true) {}

    // The test's own connection. init opens it before anything else touches it, and the fixture
    // rows and raw stock movements are written through it.
    Database db;
};

} // namespace

// Each test gets a fresh harness and finder from init, and cleanup drops them. m_screen then goes
// null, so no state carries from one test to the next.
class tst_ProductFinder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void firstActivation();
    void search_data();
    void search();
    void remainingQuantities();
    void remainingQuantitiesAreStockBalances();
    void newSearchReplacesRunning_data();
    void newSearchReplacesRunning();
    void clicks_data();
    void clicks();
    void doubleClick();
    void printedList();

private:
    // Inserts a product of type '2' with unit ตัว and a stored total of 0. Its sale price is twice
    // the buy price: AB-100 at 100 sells at 200, which is what remainingQuantities and printedList
    // read back.
    void addProduct(const QString& code, const QString& name, const QString& group,
                    const QString& stockTracking, double buyPrice);
    // Every caller dereferences the result at once, so a missing widget ends the whole run through
    // qFatal instead of crashing inside a check.
    template<typename T>
    T* child(const QString& name)
    {
        T* w = m_screen->findChild<T*>(name);
        if (!w)
            qFatal("no child %s", qPrintable(name));
        return w;
    }
    // Picking a search mode starts a search straight away with whatever text the edit already
    // holds. The results arrive later, so callers follow with waitForStreams.
    void choose(const QString& radio)
    {
        child<QAbstractButton>(radio)->click();
    }
    // Starts a search the way a user does, with Return in the edit, in the mode already chosen. In
    // firstActivation this leaves the print button disabled, unlike a mode click.
    void searchFor(const QString& text)
    {
        child<QLineEdit>(u"searchEdit"_s)->setText(text);
        QTest::keyClick(child<QLineEdit>(u"searchEdit"_s), Qt::Key_Return);
    }
    // Reads the product codes in column 0, in the order the view shows them.
    QStringList codes() const;
    // Gives the text of the first row whose code matches. When the code is not listed it returns a
    // marker rather than an empty string, so a missing product cannot pass as a blank cell.
    QString cellText(const QString& code, int column);

    std::unique_ptr<FinderHarness> m_h;
    // A QPointer, so it goes null once cleanup destroys the harness that owns the screen.
    QPointer<ProductFinderScreen> m_screen;
};

void tst_ProductFinder::initTestCase()
{
    // Done once for the run, so that makeScreen can build the finder by its registered name in
    // every init.
    registerEditScreens();
}

void tst_ProductFinder::init()
{
    // Clears the flags and modes that an earlier test may have left in the shared state.
    resetSharedState();
    m_h = std::make_unique<FinderHarness>();
    QVERIFY(m_h->folder.isValid());
    Database& db = m_h->db;
    // Opens the connection before addProduct and the document models write through it.
    QVERIFY(db.open());
    // Beside the demo register (nine products, no groups): three of other stock settings.
    addProduct(u"AB-100"_s, u"ไก่ไข่พันธุ์ดี"_s, u"PLT"_s, u"1"_s, 100);
    // The empty CUT_STOCK is the third setting, neither "1" nor "0". The finder shows no remaining
    // quantity for it: AB-200 is blank in remainingQuantities and printedList.
    addProduct(u"AB-200"_s, u"กระต่าย"_s, u"PLT"_s, u""_s, 50);
    // Group SRV stays outside the group search for "L", which matches only PLT. The underscore in
    // the code is a literal character here, while the wildcard row shows that a typed underscore
    // matches any single character.
    addProduct(u"XY_1"_s, u"ค่าบริการ"_s, u"SRV"_s, u"0"_s, 30);
    // AB-100: 12 bought, 2 sold; XY_1 moves but is not stock-tracked.
    DocumentModel buy(db, TradingMode::PurchaseFlatRate);
    DocumentModel sell(db, TradingMode::SaleFlatRate);
    // Each line costs 1. cut sets the line's own stock-tracking flag, and it matches the product's
    // setting.
    auto line = [](const QString& code, double qty, const QString& cut) {
        LineValues v;
        v.productCode = code;
        v.quantity = qty;
        v.price = 1;
        v.stockTracking = cut;
        return v;
    };
    // These lines stay under temporary numbers and are never settled. remainingQuantities still
    // expects 12 − 2 = 10 for AB-100, so the balance already counts them.
    QVERIFY(buy.addLine(u"TEMP1"_s, u"S0001"_s, line(u"AB-100"_s, 12, u"1"_s)).ok());
    QVERIFY(sell.addLine(u"TEMP2"_s, u"C0001"_s, line(u"AB-100"_s, 2, u"1"_s)).ok());
    // XY_1 moves out by 3 but is not stock-tracked, so the finder keeps showing 0 for it.
    QVERIFY(sell.addLine(u"TEMP2"_s, u"C0001"_s, line(u"XY_1"_s, 3, u"0"_s)).ok());

    QVERIFY(m_h->makeScreen(u"Tfind_product_code"_s));
    m_screen = m_h->screenAs<ProductFinderScreen>();
    // With the preview hook a no-op, a print in any test opens no window. printedList puts its own
    // recording hook in place.
    m_screen->setPreviewHook([](const LaidOutReport&, QWidget*) {});
    QVERIFY(m_h->open());
}

void tst_ProductFinder::cleanup()
{
    // Destroys the screen, the harness and the test's connection before the next init builds new
    // ones.
    m_h.reset();
}

void tst_ProductFinder::addProduct(const QString& code, const QString& name, const QString& group,
                                   const QString& stockTracking, double buyPrice)
{
    QVERIFY(m_h->db.run(u"INSERT INTO product (PRO_NO, PRO_NAME, PRO_TYPE, PRO_UNIT, PRO_GROUP, "
                        "CUT_STOCK, PRO_BPRICE, PRO_SPRICE, PRO_TOTAL) VALUES (:pno, :pname, '2', "
                        "'ตัว', :pgroup, :pcut, :pbprice, :psprice, 0)"_s,
                        {{u":pno"_s, code},
                         {u":pname"_s, name},
                         {u":pgroup"_s, group},
                         {u":pcut"_s, stockTracking},
                         {u":pbprice"_s, buyPrice},
                         {u":psprice"_s, buyPrice * 2}}));
}

QStringList tst_ProductFinder::codes() const
{
    // Looks the view up directly rather than through child, so this const helper needs no qFatal
    // path.
    auto* view = m_screen->findChild<QTableView*>(u"resultView"_s);
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, 0).data().toString();
    return out;
}

QString tst_ProductFinder::cellText(const QString& code, int column)
{
    auto* view = child<QTableView>(u"resultView"_s);
    // A linear scan is enough at twelve products at most, and the first match wins.
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        if (view->model()->index(r, 0).data().toString() == code)
            return view->model()->index(r, column).data().toString();
    }
    return u"(not listed)"_s;
}

void tst_ProductFinder::firstActivation()
{
    QCOMPARE(m_screen->windowTitle(), u" ค้นหาสัตว์ / พืช  อาหารสัตว์ / ปุ๋ย  อุปกรณ์ และ อื่น ๆ"_s);
    // The screen starts in the search by full name, with the focus in the edit box.
    QVERIFY(child<QAbstractButton>(u"mode1"_s)->isChecked());
    QCOMPARE(child<QLabel>(u"promptLabel"_s)->text(), u"ชื่อ ที่ต้องการค้นหา"_s);
    // Printing stays off until a search has been started by choosing a mode.
    QVERIFY(!child<QPushButton>(u"printButton"_s)->isEnabled());
    QVERIFY(child<QLineEdit>(u"searchEdit"_s)->hasFocus());
    // Enter alone searches but leaves printing off; choosing a search mode turns it on.
    searchFor(u"กระต่าย"_s);
    QVERIFY(waitForStreams(m_screen));
    QCOMPARE(codes(), QStringList{u"AB-200"_s});
    // The title changes once a search has run.
    QCOMPARE(m_screen->windowTitle(), u" ค้นหา่ "_s);
    QVERIFY(!child<QPushButton>(u"printButton"_s)->isEnabled());
    choose(u"mode2"_s);
    QVERIFY(waitForStreams(m_screen));
    QVERIFY(child<QPushButton>(u"printButton"_s)->isEnabled());
    QCOMPARE(child<QLabel>(u"promptLabel"_s)->text(), u"ส่วนหนึ่งของชื่อ ที่ต้องการค้นหา"_s);

    // Inside the main window's area every activation puts it back at the top left.
    QMdiSubWindow* frame = m_h->sub;
    // (15, 5) inside the area is where the frame is placed whenever it is activated.
    QCOMPARE(frame->pos(), QPoint(15, 5));
    // A second sub-window is needed so that activating the finder again is a real change of the
    // active window.
    QMdiSubWindow* other = m_h->area->addSubWindow(new QLabel(u"x"_s));
    other->show();
    m_h->area->setActiveSubWindow(other);
    // Moved away while inactive; the activation below must bring it back.
    frame->move(300, 200);
    m_h->area->setActiveSubWindow(frame);
    QCOMPARE(frame->pos(), QPoint(15, 5));
}

void tst_ProductFinder::search_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes"); // in order

    const QString byName = u"orderByName"_s;
    const QString byCode = u"orderByCode"_s;
    QTest::newRow("name in full") << u"mode1"_s << byName << u"ไก่ไข่พันธุ์ดี"_s
                                  << QStringList{u"AB-100"_s};
    // mode1 compares against the whole name, so part of one finds nothing.
    QTest::newRow("part of a name as a name") << u"mode1"_s << byName << u"ไข่"_s << QStringList{};
    QTest::newRow("part of a name") << u"mode2"_s << byName << u"ไข่"_s
                                    << QStringList{u"AB-100"_s};
    QTest::newRow("code in full") << u"mode3"_s << byName << u"AB-100"_s
                                  << QStringList{u"AB-100"_s};
    // mode3 compares against the whole code, so "AB" alone finds nothing.
    QTest::newRow("part of a code as a code") << u"mode3"_s << byName << u"AB"_s << QStringList{};
    QTest::newRow("part of a code by code")
        << u"mode4"_s << byCode << u"B-"_s << QStringList{u"AB-100"_s, u"AB-200"_s};
    // By name "กระต่าย" comes before "ไก่ไข่พันธุ์ดี", by code after it.
    QTest::newRow("part of a code by name")
        << u"mode4"_s << byName << u"B-"_s << QStringList{u"AB-200"_s, u"AB-100"_s};
    // The demo products have no group. "L" finds both PLT products but not SRV, so the group
    // search matches part of the group.
    QTest::newRow("group") << u"mode5"_s << byCode << u"L"_s
                           << QStringList{u"AB-100"_s, u"AB-200"_s};
    // A '%' typed in mode1 still matches, so the text is used as a LIKE pattern.
    QTest::newRow("wildcard in a name") << u"mode1"_s << byName << u"ไก่%"_s
                                        << QStringList{u"AB-100"_s};
    QTest::newRow("wildcard in a code") << u"mode3"_s << byCode << u"AB_100"_s
                                        << QStringList{u"AB-100"_s};
    // mode6 ignores the text and lists the nine demo products and the three added in init, sorted
    // by code.
    QTest::newRow("everything, whatever the text")
        << u"mode6"_s << byCode << u"AB-100"_s
        << QStringList{u"AB-100"_s, u"AB-200"_s, u"COW-0001"_s, u"COW-0002"_s, u"FD-001"_s,
                       u"FD-002"_s, u"FZ-001"_s, u"GD-001"_s, u"GD-002"_s, u"MGO-0001"_s,
                       u"PIG-0001"_s, u"XY_1"_s};
}

void tst_ProductFinder::search()
{
    QFETCH(QString, mode);
    QFETCH(QString, order);
    QFETCH(QString, text);
    QFETCH(QStringList, codes);

    // The text goes in first because the mode click searches at once with what the edit holds.
    child<QLineEdit>(u"searchEdit"_s)->setText(text);
    // The order is chosen before the mode, so the search that the mode click starts already sorts
    // by it.
    choose(order);
    choose(mode); // a change of mode searches at once
    QVERIFY(waitForStreams(m_screen));
    QCOMPARE(this->codes(), codes);
    QVERIFY(child<QLineEdit>(u"searchEdit"_s)->hasFocus());
    // Enter searches again with the same mode.
    searchFor(text);
    QVERIFY(waitForStreams(m_screen));
    QCOMPARE(this->codes(), codes);
}

void tst_ProductFinder::remainingQuantities()
{
    choose(u"orderByCode"_s);
    choose(u"mode6"_s);
    QVERIFY(waitForStreams(m_screen));
    // Column 2 holds the remaining quantity; 3 to 6 are the unit, buy price, sale price and group,
    // checked below.
    const int remaining = 2;
    QCOMPARE(cellText(u"AB-100"_s, remaining), u"10"_s); // 12 bought, 2 sold
    QCOMPARE(cellText(u"AB-200"_s, remaining), QString()); // no stock setting: none shown
    QCOMPARE(cellText(u"XY_1"_s, remaining), u"0"_s);      // not stock-tracked
    // FD-001 is stock-tracked but has no movement in this fixture, so it shows 0.
    QCOMPARE(cellText(u"FD-001"_s, remaining), u"0"_s);
    QCOMPARE(cellText(u"AB-100"_s, 3), u"ตัว"_s);
    QCOMPARE(cellText(u"AB-100"_s, 4), u"100.00"_s);
    QCOMPARE(cellText(u"AB-100"_s, 5), u"200.00"_s);
    QCOMPARE(cellText(u"AB-100"_s, 6), u"PLT"_s);
}

void tst_ProductFinder::remainingQuantitiesAreStockBalances()
{
    // Movements of every kind the balance weighs or leaves out: parts of a whole that doubles
    // do not add up exactly, lines in a project and in none, a line posted 5 (not counted),
    // deaths in a project and in none.
    const auto line = [this](const QString& table, const QString& code, double qty,
                             int posted, const QString& project) {
        QVERIFY(m_h->db.run(u"INSERT INTO %1 (BILL_NO, ACCESSORY_NO, QTY, STK_POST, PROJ_NO) "
                            "VALUES ('X', :pno, :pqty, :ppost, :pproj)"_s.arg(table),
                            {{u":pno"_s, code},
                             {u":pqty"_s, qty},
                             {u":ppost"_s, posted},
                             {u":pproj"_s, project}}));
    };
    // 0.7 + 0.2 + 0.1 is not exactly 1.0 in binary floating point, so the screen's figure must
    // come out exactly as Stock sums it.
    for (const double part : {0.7, 0.2, 0.1})
        line(u"instock"_s, u"AB-100"_s, part, 2, u"P01"_s);
    // Posted 5, this 4 must not count.
    line(u"instock"_s, u"AB-100"_s, 4, 5, QString());
    line(u"outstock"_s, u"AB-100"_s, 0.3, 1, u""_s);
    line(u"outstock"_s, u"AB-200"_s, 1, 1, u"P01"_s);
    // Deaths count with or without a project. XY_1's 2 deaths change nothing, as it is not
    // tracked.
    QVERIFY(m_h->db.run(u"INSERT INTO dead (accessory_no, dead_qty, proj_no) VALUES "
                        "('AB-100', 1.5, 'P01'), ('AB-100', 0.25, NULL), ('XY_1', 2, '')"_s));
    // The product's stored total is part of the balance: it adds 2.5 to AB-100.
    QVERIFY(m_h->db.run(u"UPDATE product SET PRO_TOTAL = 2.5 WHERE PRO_NO = 'AB-100'"_s));
    // Stock computes the balances on its own, and the screen must match it product by product.
    const StoreResult<QHash<QString, double>> balances = Stock::productBalances(m_h->db);
    QVERIFY(balances.ok());
    QHash<QString, QString> tracking;
    const StoreResult<QList<QSqlRecord>> products =
        m_h->db.records(u"SELECT PRO_NO, CUT_STOCK FROM product"_s);
    QVERIFY(products.ok());
    for (const QSqlRecord& r : products.value)
        tracking.insert(r.value(0).toString(), r.value(1).toString());

    choose(u"mode6"_s);
    QVERIFY(waitForStreams(m_screen));
    const QAbstractItemModel* model = child<QTableView>(u"resultView"_s)->model();
    // mode6 lists every product row, so the counts must agree.
    QCOMPARE(model->rowCount(), int(tracking.size()));
    for (int r = 0; r < model->rowCount(); ++r) {
        // EditRole gives the raw value; the display text is formatted.
        const QString code = model->index(r, 0).data(Qt::EditRole).toString();
        const QVariant remaining = model->index(r, 2).data(Qt::EditRole);
        const QString cut = tracking.value(code);
        if (cut == u"1"_s) {
            // Exactly the balance, not merely close to it.
            QVERIFY2(remaining.toDouble() == balances.value.value(code), qPrintable(code));
        } else if (cut == u"0"_s) {
            QCOMPARE(remaining.toDouble(), 0.0);
        } else {
            // For the empty setting the cell holds no value at all, not 0.
            QVERIFY2(remaining.isNull(), qPrintable(code));
        }
    }
    // 2.5 + 12 + 0.7 + 0.2 + 0.1 bought, 2 + 0.3 sold, 1.75 died.
    QCOMPARE(cellText(u"AB-100"_s, 2), u"11.45"_s);
}

void tst_ProductFinder::newSearchReplacesRunning_data()
{
    QTest::addColumn<bool>("firstRowsShown");
    QTest::newRow("before the first search's rows came") << false;
    QTest::newRow("after the first search's rows came") << true;
}

void tst_ProductFinder::newSearchReplacesRunning()
{
    QFETCH(bool, firstRowsShown);

    choose(u"orderByCode"_s);
    QVERIFY(waitForStreams(m_screen));
    auto* view = child<QTableView>(u"resultView"_s);
    // The spy sees the first batch of rows from the all-products read arriving in the view's
    // model.
    QSignalSpy arrived(view->model(), &QAbstractItemModel::rowsInserted);
    // Every product: the longest read, so it can still be running when the next search starts.
    choose(u"mode6"_s); // every product
    if (firstRowsShown) {
        // For the second row, the first batch must be on screen before the replacement search
        // starts.
        QVERIFY(arrived.wait());
        QVERIFY(view->model()->rowCount() > 1);
    }
    child<QLineEdit>(u"searchEdit"_s)->setText(u"กระต่าย"_s);
    choose(u"mode1"_s);
    QVERIFY(waitForStreams(m_screen));
    // Only the new result remains. No row of the replaced read is left behind or added after it.
    QCOMPARE(codes(), QStringList{u"AB-200"_s});
}

void tst_ProductFinder::clicks_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("code") << 0 << u"AB-100"_s;
    QTest::newRow("name") << 1 << u"ไก่ไข่พันธุ์ดี"_s;
    // Clicking the remaining quantity still puts the row's code in the edit, not the number.
    QTest::newRow("remaining") << 2 << u"AB-100"_s;
    QTest::newRow("group") << 6 << u"PLT"_s;
}

void tst_ProductFinder::clicks()
{
    QFETCH(int, column);
    QFETCH(QString, text);

    choose(u"orderByCode"_s);
    choose(u"mode6"_s);
    QVERIFY(waitForStreams(m_screen));
    auto* view = child<QTableView>(u"resultView"_s);
    // Ordered by code, row 0 is AB-100.
    const QModelIndex index = view->model()->index(0, column);
    // Scrolled into view so that its visualRect is a point inside the viewport.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    QCOMPARE(child<QLineEdit>(u"searchEdit"_s)->text(), text);
    QVERIFY(child<QLineEdit>(u"searchEdit"_s)->hasFocus());
}

void tst_ProductFinder::doubleClick()
{
    choose(u"orderByCode"_s);
    // Ordered by code, AB-100 comes first.
    choose(u"mode2"_s); // empty text: every named product
    QVERIFY(waitForStreams(m_screen));
    QCOMPARE(codes().first(), u"AB-100"_s);
    // A double click takes the row's name and searches again in the mode chosen.
    auto* view = child<QTableView>(u"resultView"_s);
    const QPoint cell = view->visualRect(view->model()->index(0, 3)).center();
    // The single click first selects the row; the double click then gives it its name.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
    QVERIFY(waitForStreams(m_screen));
    QCOMPARE(child<QLineEdit>(u"searchEdit"_s)->text(), u"ไก่ไข่พันธุ์ดี"_s);
    // The name is unique, so the repeated search in mode2 finds AB-100 alone.
    QCOMPARE(codes(), QStringList{u"AB-100"_s});
    QVERIFY(child<QLineEdit>(u"searchEdit"_s)->hasFocus());
}

void tst_ProductFinder::printedList()
{
    LaidOutReport printed;
    int previews = 0;
    // Records every preview in place of the no-op hook set in init.
    m_screen->setPreviewHook([&](const LaidOutReport& report, QWidget*) {
        printed = report;
        ++previews;
    });
    choose(u"orderByCode"_s);
    child<QLineEdit>(u"searchEdit"_s)->setText(u"B-"_s);
    // mode4 with "B-" finds AB-100 and AB-200.
    choose(u"mode4"_s);
    QVERIFY(waitForStreams(m_screen));
    QTest::mouseClick(child<QPushButton>(u"printButton"_s), Qt::LeftButton);
    // One click gives exactly one preview.
    QCOMPARE(previews, 1);
    QCOMPARE(printed.pageCount(), 1);
    // Letter size in millimetres, 8.5 by 11 inches.
    QCOMPARE(printed.paperSize, QSizeF(215.9, 279.4));
    QCOMPARE(printed.margins, QMarginsF(10, 10, 10, 10));
    const LaidOutPage& page = printed.pages.first();
    QCOMPARE(page.text(u"title"_s), u"รายงานสินค้า"_s);
    QCOMPARE(page.text(u"printDate"_s), FormatThaiDate(QDate::currentDate()));
    QStringList captions;
    // The captions are the fields cap0 to cap6, one per column.
    for (int i = 0; i < 7; ++i)
        captions << page.text(u"cap%1"_s.arg(i));
    QCOMPARE(captions, (QStringList{u"ที่"_s, u"รหัส"_s, u"ชื่อ"_s, u"จำนวนคงเหลือ"_s,
                                    u"ราคาทุน"_s, u"รวมราคาทุน"_s, u"ราคาขาย"_s}));
    QCOMPARE(page.texts(u"number"_s), (QStringList{u"1"_s, u"2"_s}));
    QCOMPARE(page.texts(u"code"_s), (QStringList{u"AB-100"_s, u"AB-200"_s}));
    // AB-200 has the empty stock setting, so it has no quantity and no value.
    QCOMPARE(page.texts(u"remaining"_s), (QStringList{u"10"_s, QString()}));
    QCOMPARE(page.texts(u"buyPrice"_s), (QStringList{u"100.00"_s, u"50.00"_s}));
    // Value at cost: 100 x 10; none where the quantity is none.
    QCOMPARE(page.texts(u"value"_s), (QStringList{u"1,000.00"_s, QString()}));
    QCOMPARE(page.texts(u"salePrice"_s), (QStringList{u"200.00"_s, u"100.00"_s}));
    QCOMPARE(page.text(u"sumCaption"_s), u"รวม"_s);
    // The sum adds only AB-100's value, since the blank row contributes nothing.
    QCOMPARE(page.text(u"sumValue"_s), u"1,000.00"_s);
    QCOMPARE(page.text(u"page"_s), u"หน้า 1"_s);
    // The summary follows the rows, the footer sits at the bottom margin.
    QVERIFY(page.find(u"sumValue"_s)->rect.top() > page.find(u"code"_s, 1)->rect.bottom());
    // 0.01 absorbs rounding in the layout's floating-point positions.
    QVERIFY(page.find(u"page"_s)->rect.bottom() <= 279.4 - 10 + 0.01);
}

QTEST_MAIN(tst_ProductFinder)
#include "tst_productfinder.moc"
