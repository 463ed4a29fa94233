// The document edit screen: listing and finding settled documents, changing, adding and
// deleting their lines, the lock questions, the print request, the open-screen flag. The checks
// of a line's figures, which the entry screen shares, are in tst_lineentry.
#include "database.h"
#include "document.h"
#include "documentfixtures.h"
#include "payments.h"
#include "paymenttexts.h"
#include "screenactivation.h"
#include "screenharness.h"
#include "settleddocumenteditor.h"
#include "sharedstate.h"
#include "stock.h"
#include "streamwait.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Needed so that TradingMode can go into QTest data columns and QFETCH.
Q_DECLARE_METATYPE(TradingMode)

namespace
{

// The rows append the available quantity to it, e.g. "2" or "0".
const QString kNotEnough = u"จำนวนไม่พอ... "_s;
// Shown last when the user chooses not to try again while a lock is held.
const QString kLocked =
    u"ยังไม่สามารถบันทึกได้ตอนนี้ มี USER อื่น กำลัง Lock ข้อมูลอยู่ สักครู่ .. ลองใหม่..."_s;
// The confirmation before every delete. lockedTable uses it to tell that question apart from the
// lock questions.
const QString kAskDelete = u"ต้องการลบข้อมูลนี้ ?"_s;

// The demo farm in a main window with its area, and a connection of the test's own.
class EditorHarness : public ScreenHarness
{
public:
    // Passing true gives the same demo farm, main window and area as in the finder test.
    EditorHarness() : ScreenHarness(true) {}

    // Opened in init; settleDocument, Payments and the SQL checks all go through it.
    Database db;
};

} // namespace

// Each test opens the edit screen afresh through open(). The fixture leaves FD-001 at 2, GD-001 at
// 0 and FD-002 at 2 in stock.
class tst_SettledEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void modes_data();
    void modes();
    void openFlag();
    void findAndRefresh();
    void changeLine_data();
    void changeLine();
    void addLine_data();
    void addLine();
    void deleteLines();
    void paidDocument();
    void lockedTable_data();
    void lockedTable();
    void printRequest();

private:
    // Opens the edit screen of `mode` as the menu does, once it has read its lists on its
    // first activation.
    bool open(TradingMode mode);
    // Every caller dereferences the result, so a missing widget ends the run through qFatal.
    template <typename T> T* child(const QString& name)
    {
        T* w = m_screen->findChild<T*>(name);
        if (!w)
            qFatal("no child %s", qPrintable(name));
        return w;
    }
    // A real mouse click, so a disabled or hidden button does nothing, as it would for a user.
    void click(const QString& button)
    {
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    }
    // Replaces the field's whole text through the harness, not just appending to it.
    void type(const QString& field, const QString& text)
    {
        ScreenHarness::retype(child<QLineEdit>(field), text);
    }
    // Return in a field, which the screen uses to start a search or find.
    void enter(const QString& field) { QTest::keyClick(child<QLineEdit>(field), Qt::Key_Return); }
    // One value from the test's connection. On a store error it logs the text and returns the
    // empty QVariant, so the following QCOMPARE fails with the reason in the log.
    QVariant value(const QString& sql, const QVariantMap& params = {});

    std::unique_ptr<EditorHarness> m_h;
    // A QPointer, so it goes null when the harness and its screen are destroyed in cleanup.
    QPointer<SettledDocumentEditor> m_screen;
    // The fixture's documents by mode.
    QHash<TradingMode, QString> m_doc;
};

void tst_SettledEditor::initTestCase()
{
    // A short busy timeout, so that a write blocked by lockedTable's other connection gives up
    // soon and the screen asks its question.
    Database::setBusyTimeout(200);
    registerEditScreens();
}

void tst_SettledEditor::init()
{
    // Clears the trading mode and the editor-open flag that an earlier test may have left set.
    resetSharedState();
    m_h = std::make_unique<EditorHarness>();
    QVERIFY(m_h->folder.isValid());
    Database& db = m_h->db;
    QVERIFY(db.open());
    // Sales under both regimes share one prefix: each edit screen lists its own mode only.
    QVERIFY(db.run(u"UPDATE farmsys SET prefix2 = 'INVN'"_s));
    // Stock afterwards: FD-001 2, GD-001 0, FD-002 2, FZ-001 0 (never bought).
    m_doc[TradingMode::PurchaseFlatRate] =
        settleDocument(db, TradingMode::PurchaseFlatRate, u"S0001"_s,
                       {{u"FD-001"_s, 10, 320, u"P2569-01"_s}, {u"GD-001"_s, 5, 450}});
    // The 40 after the lines is the stored discount: 1640 becomes 1600 in modes.
    m_doc[TradingMode::PurchaseVat] =
        settleDocument(db, TradingMode::PurchaseVat, u"S0001"_s, {{u"FD-002"_s, 4, 410}}, 40);
    // Employee E02 here. The VAT sale passes none and gets E01, which addLine expects.
    m_doc[TradingMode::SaleFlatRate] =
        settleDocument(db, TradingMode::SaleFlatRate, u"C0001"_s,
                       {{u"FD-001"_s, 8, 380, u"P2569-01"_s}, {u"GD-001"_s, 5, 590}}, 0, u"E02"_s);
    // Discount 20: 940 becomes 920.
    m_doc[TradingMode::SaleVat] =
        settleDocument(db, TradingMode::SaleVat, u"C0002"_s, {{u"FD-002"_s, 2, 470}}, 20);
    // An empty number means a settle failed, and every later test would read the wrong documents.
    for (const QString& number : std::as_const(m_doc))
        QVERIFY(!number.isEmpty());
    // Dialogs raised while settling would otherwise show up in each test's dialog checks.
    m_h->dialogs.clear();
}

void tst_SettledEditor::cleanup()
{
    m_h.reset();
}

bool tst_SettledEditor::open(TradingMode mode)
{
    // The screen reads the mode from the shared state when it is built, so the mode must be set
    // first.
    sharedState().tradingMode = Trading::modeCode(mode);
    if (!m_h->makeScreen(u"Tedit_fill"_s))
        return false;
    m_screen = m_h->screenAs<SettledDocumentEditor>();
    // The no-op print hook keeps a print from doing anything; printRequest puts its own hook in
    // place.
    m_screen->setPrintHook([](const QString&, TradingMode, QWidget*) {});
    // The spy is attached before open, so an activation emitted during open is not missed.
    QSignalSpy activated(m_screen->findChild<ScreenActivation*>(), &ScreenActivation::activated);
    // Passes when the activation came during open or arrives later, and the lists have finished
    // reading.
    return m_h->open() && (!activated.isEmpty() || activated.wait()) && waitForStreams(m_screen);
}

QVariant tst_SettledEditor::value(const QString& sql, const QVariantMap& params)
{
    StoreError e;
    const QVariant v = m_h->db.value(sql, params, &e);
    // A StoreError counts as true only when something went wrong.
    if (e)
        qWarning("%s", qPrintable(e.text));
    return v;
}

// ---- listing ----

void tst_SettledEditor::modes_data()
{
    QTest::addColumn<TradingMode>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QList<double>>("totals"); // total, afterDiscount, vat, grandTotal
    QTest::addColumn<QString>("shown");         // the grand total as shown

    const QString farm = u"ฟาร์มสุขใจ"_s;
    // 8 × 380 + 5 × 590 = 3040 + 2950 = 5990, with no discount and no VAT.
    QTest::newRow("1") << TradingMode::SaleFlatRate
                       << u" แก้ไขการจำหน่าย No VAT ... สำหรับ "_s + farm << u"จำนวนจำหน่าย"_s
                       << QList<double>{5990, 5990, 0, 5990} << u"5,990.00"_s;
    // The stored discount counts as on the printed document; VAT is on the lines.
    QTest::newRow("2") << TradingMode::SaleVat << u" แก้ไขการจำหน่าย VAT ... สำหรับ "_s + farm
                       << u"จำนวนจำหน่าย"_s << QList<double>{940, 920, 64.4, 984.4} << u"984.40"_s;
    // 10 × 320 + 5 × 450 = 3200 + 2250 = 5450.
    QTest::newRow("3") << TradingMode::PurchaseFlatRate
                       << u" แก้ไขการนำเข้า No VAT ... สำหรับ "_s + farm << u"จำนวนนำเข้า"_s
                       << QList<double>{5450, 5450, 0, 5450} << u"5,450.00"_s;
    // 4 × 410 = 1640, less 40 gives 1600, and 7 % of that is 112, for 1712 in all.
    QTest::newRow("4") << TradingMode::PurchaseVat << u" แก้ไขการนำเข้า VAT ... สำหรับ "_s + farm
                       << u"จำนวนนำเข้า"_s << QList<double>{1640, 1600, 112, 1712} << u"1,712.00"_s;
}

void tst_SettledEditor::modes()
{
    QFETCH(TradingMode, mode);
    QFETCH(QString, caption);
    QFETCH(QString, quantity);
    QFETCH(QList<double>, totals);
    QFETCH(QString, shown);

    QVERIFY(open(mode));
    QCOMPARE(m_screen->windowTitle(), caption);
    QCOMPARE(child<QLabel>(u"qtyLabel"_s)->text(), quantity);
    // The VAT figure is shown in the VAT modes only.
    QCOMPARE(child<QLabel>(u"vatValue"_s)->isVisible(), Trading::isVat(mode));
    // Its own document only, although modes 1 and 2 share the prefix.
    QCOMPARE(m_screen->documents().size(), 1);
    QCOMPARE(m_screen->currentDocumentNo(), m_doc.value(mode));
    QCOMPARE(child<QLabel>(u"billNoValue"_s)->text(), u"  "_s + m_doc.value(mode));
    // 1 March 2026 shown in the Buddhist year, 2026 + 543 = 2569.
    QCOMPARE(child<QLabel>(u"billDateValue"_s)->text(), u"  01/03/2569"_s);
    const DocumentTotals t = m_screen->totals();
    QCOMPARE(t.total, totals[0]);
    QCOMPARE(t.afterDiscount, totals[1]);
    QCOMPARE(t.vat, totals[2]);
    QCOMPARE(t.grandTotal, totals[3]);
    QCOMPARE(child<QLabel>(u"grandTotalValue"_s)->text(), shown);
    // A document opens for browsing: the edit button shows and the line panel stays hidden.
    QCOMPARE(m_screen->state(), SettledDocumentEditor::State::Browsing);
    QVERIFY(child<QPushButton>(u"editButton"_s)->isVisible());
    QVERIFY(!child<QWidget>(u"linePanel"_s)->isVisible());
}

void tst_SettledEditor::openFlag()
{
    sharedState().tradingMode = u"1"_s;
    // Built directly, outside the harness: the constructor alone raises the flag.
    auto first = std::make_unique<SettledDocumentEditor>();
    QVERIFY(sharedState().settledEditorOpen);
    first->show();
    // Exit closes the screen and lowers the flag.
    QTest::mouseClick(first->findChild<QPushButton*>(u"exitButton"_s), Qt::LeftButton);
    QVERIFY(!sharedState().settledEditorOpen);

    // A screen closed earlier and destroyed later leaves the next one's flag alone.
    auto second = std::make_unique<SettledDocumentEditor>();
    QVERIFY(sharedState().settledEditorOpen);
    // The first screen is closed already, so destroying it must not lower the flag the second one
    // raised.
    first.reset();
    QVERIFY(sharedState().settledEditorOpen);
    // Destroyed without a close (the main window going away).
    second.reset();
    // With no close first, destruction alone lowers the flag.
    QVERIFY(!sharedState().settledEditorOpen);
}

void tst_SettledEditor::findAndRefresh()
{
    // A second flat-rate sale, so that finding and the number list have two documents to choose
    // from.
    const QString second =
        settleDocument(m_h->db, TradingMode::SaleFlatRate, u"C0003"_s, {{u"GD-002"_s, 1, 500}});
    QVERIFY(open(TradingMode::SaleFlatRate));
    QCOMPARE(m_screen->documents().size(), 2);

    click(u"findButton"_s);
    QCOMPARE(m_screen->state(), SettledDocumentEditor::State::Finding);
    QVERIFY(!child<QWidget>(u"navigator"_s)->isVisible());
    // Typed in lower case: finding ignores case.
    type(u"findEdit"_s, second.toLower());
    enter(u"findEdit"_s);
    QCOMPARE(m_screen->currentDocumentNo(), second);
    // After a match the focus goes to the back button.
    QVERIFY(child<QPushButton>(u"backButton"_s)->hasFocus());
    // A click on the number list takes that number.
    auto* list = child<QTableView>(u"documentsView"_s);
    // Row 0 of the number list is the fixture's sale, the earliest.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    QCOMPARE(child<QLineEdit>(u"findEdit"_s)->text(), m_doc.value(TradingMode::SaleFlatRate));
    QCOMPARE(m_screen->currentDocumentNo(), m_doc.value(TradingMode::SaleFlatRate));
    click(u"backButton"_s);
    QCOMPARE(m_screen->state(), SettledDocumentEditor::State::Browsing);
    // The party shown follows the document picked last, which belongs to C0001.
    QCOMPARE(child<QLabel>(u"partyValue"_s)->text(), u"  C0001"_s);

    // A document settled elsewhere shows after a refresh, which moves to the last one.
    const QString third =
        settleDocument(m_h->db, TradingMode::SaleFlatRate, u"C0004"_s, {{u"GD-002"_s, 2, 500}});
    QCOMPARE(m_screen->documents().size(), 2);
    // A refresh reads the list again and moves to the last document.
    click(u"refreshButton"_s);
    QVERIFY(waitForStreams(m_screen));
    QCOMPARE(m_screen->documents().size(), 3);
    QCOMPARE(m_screen->currentDocumentNo(), third);
    // First and next step through the documents in the order they were settled.
    QTest::mouseClick(child<QToolButton>(u"firstButton"_s), Qt::LeftButton);
    QCOMPARE(m_screen->currentDocumentNo(), m_doc.value(TradingMode::SaleFlatRate));
    QTest::mouseClick(child<QToolButton>(u"nextButton"_s), Qt::LeftButton);
    QCOMPARE(m_screen->currentDocumentNo(), second);
}

// ---- changing a line: the quantity check ----

void tst_SettledEditor::changeLine_data()
{
    QTest::addColumn<TradingMode>("mode");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("product"); // another product found for the line; empty: none
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("refusal"); // empty: saved

    // Sale lines: FD-001 8 (balance 2), GD-001 5 (balance 0).
    QTest::newRow("sale 5 at balance 0 stays 5")
        << TradingMode::SaleFlatRate << 1 << QString() << u"5"_s << QString();
    // 6 is more than 0 + 5, so it is refused, and the message shows the balance of 0.
    QTest::newRow("sale 5 at balance 0 to 6")
        << TradingMode::SaleFlatRate << 1 << QString() << u"6"_s << kNotEnough + u"0"_s;
    // 2 in stock plus the line's own 8 allows up to 10.
    QTest::newRow("sale 8 at balance 2 to 10")
        << TradingMode::SaleFlatRate << 0 << QString() << u"10"_s << QString();
    // The line's own quantity is no stock of another product.
    QTest::newRow("sale switched to a product never bought")
        << TradingMode::SaleFlatRate << 0 << u"FZ-001"_s << u"1"_s << kNotEnough + u"0"_s;
    // Purchase line FD-001 10 of which 8 are sold (balance 2).
    QTest::newRow("purchase 10 to 4 with 8 sold")
        << TradingMode::PurchaseFlatRate << 0 << QString() << u"4"_s << kNotEnough + u"2"_s;
    // Down to 8 leaves the balance at 0, which is allowed.
    QTest::newRow("purchase 10 to 8 with 8 sold")
        << TradingMode::PurchaseFlatRate << 0 << QString() << u"8"_s << QString();
}

void tst_SettledEditor::changeLine()
{
    QFETCH(TradingMode, mode);
    QFETCH(int, line);
    QFETCH(QString, product);
    QFETCH(QString, qty);
    QFETCH(QString, refusal);

    QVERIFY(open(mode));
    // A saved line takes this date as its bill_date.
    m_screen->setToday(QDate(2026, 4, 9));
    m_screen->setCurrentLine(line);
    const DocumentLine before = m_screen->lines().at(line);
    click(u"editButton"_s);
    QCOMPARE(m_screen->state(), SettledDocumentEditor::State::Entering);
    // The line state is "edit" while a line is changed and "add" while one is added.
    QCOMPARE(m_screen->lineState(), u"edit"_s);
    QVERIFY(!child<QWidget>(u"lineButtons"_s)->isVisible());
    // In edit the code is read-only: a different product comes only through the search.
    QVERIFY(child<QLineEdit>(u"codeEdit"_s)->isReadOnly());
    QCOMPARE(child<QLineEdit>(u"codeEdit"_s)->text(), before.productCode);
    QCOMPARE(child<QLineEdit>(u"qtyEdit"_s)->text(), QString::number(before.quantity));
    QCOMPARE(child<QComboBox>(u"projectCombo"_s)->currentData().toString(), before.project);
    QVERIFY(child<QLineEdit>(u"qtyEdit"_s)->hasFocus());
    if (!product.isEmpty()) {
        type(u"searchEdit"_s, product);
        enter(u"searchEdit"_s);
        QCOMPARE(child<QLineEdit>(u"codeEdit"_s)->text(), product);
        // After a switch, available is that product's own balance; the line's quantity does not
        // add to it.
        QCOMPARE(m_screen->available(), Stock::productBalance(m_h->db, product).value);
    }
    type(u"qtyEdit"_s, qty);
    click(u"saveButton"_s);

    const QVariantMap id{{u":pid"_s, before.lineId}};
    const QString table = Trading::lineTable(mode);
    if (refusal.isEmpty()) {
        QVERIFY2(m_h->dialogs.shown.isEmpty(), qPrintable(m_h->dialogs.texts().join(u'|')));
        QCOMPARE(m_screen->state(), SettledDocumentEditor::State::Browsing);
        QCOMPARE(value(u"SELECT qty FROM %1 WHERE bill_id = :pid"_s.arg(table), id).toDouble(),
                 qty.toDouble());
        // The saved line carries the screen's today, not the document's date.
        QCOMPARE(value(u"SELECT bill_date FROM %1 WHERE bill_id = :pid"_s.arg(table), id).toDate(),
                 QDate(2026, 4, 9));
        // These lines have no discount, so the total is quantity × price.
        QCOMPARE(value(u"SELECT total FROM %1 WHERE bill_id = :pid"_s.arg(table), id).toDouble(),
                 qty.toDouble() * before.price);
        QCOMPARE(m_screen->lines().at(line).quantity, qty.toDouble());
        // An accepted change never leaves the product's stock below zero.
        QVERIFY(Stock::productBalance(m_h->db, before.productCode).value >= 0);
    } else {
        // Exactly one dialog, the refusal; nothing is written, and the focus goes back to the
        // quantity.
        QCOMPARE(m_h->dialogs.texts(), QStringList{refusal});
        QCOMPARE(m_screen->state(), SettledDocumentEditor::State::Entering);
        QVERIFY(child<QLineEdit>(u"qtyEdit"_s)->hasFocus());
        QCOMPARE(value(u"SELECT qty FROM %1 WHERE bill_id = :pid"_s.arg(table), id).toDouble(),
                 before.quantity);
        QCOMPARE(
            value(u"SELECT accessory_no FROM %1 WHERE bill_id = :pid"_s.arg(table), id).toString(),
            before.productCode);
        // Cancel leaves the line unchanged and clears the line state.
        click(u"cancelButton"_s);
        QCOMPARE(m_screen->state(), SettledDocumentEditor::State::Browsing);
        QCOMPARE(m_screen->lineState(), QString());
    }
}

// ---- adding a line ----

void tst_SettledEditor::addLine_data()
{
    QTest::addColumn<QString>("code"); // typed over the found product's code; empty: kept
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("refusal"); // empty: saved

    // The success checks below expect a line total of 180 from these figures.
    QTest::newRow("saved") << QString() << u"2"_s << u"100"_s << u"10"_s << QString();
    // FD-001 has 2 in stock, so 3 is refused.
    QTest::newRow("more than in stock") << QString() << u"3"_s << u"100"_s << u"0"_s
                                        << kNotEnough + u"2"_s;
    QTest::newRow("code typed over the product")
        << u"GD-001"_s << u"1"_s << u"100"_s << u"0"_s
        << u"รหัส \"GD-001\" ไม่ตรงกับสินค้าที่เลือก กรุณาค้นหาหรือเลือกสินค้าจากรายการก่อนบันทึก"_s;
}

void tst_SettledEditor::addLine()
{
    QFETCH(QString, code);
    QFETCH(QString, qty);
    QFETCH(QString, price);
    QFETCH(QString, discount);
    QFETCH(QString, refusal);

    const QString documentNo = m_doc.value(TradingMode::SaleVat);
    // The count taken beforehand shows that a refused line adds no row.
    const int linesBefore = value(u"SELECT COUNT(*) FROM outstock"_s).toInt();
    QVERIFY(open(TradingMode::SaleVat));
    m_screen->setToday(QDate(2026, 4, 9));
    click(u"addButton"_s);
    QCOMPARE(m_screen->lineState(), u"add"_s);
    QVERIFY(child<QLineEdit>(u"searchEdit"_s)->hasFocus());
    QVERIFY(!child<QLineEdit>(u"codeEdit"_s)->isReadOnly());
    // Found by the start of its code; feed is stock-tracked, so its availability shows.
    type(u"searchEdit"_s, u"fd-00"_s);
    enter(u"searchEdit"_s);
    QCOMPARE(child<QLineEdit>(u"codeEdit"_s)->text(), u"FD-001"_s);
    // FD-001's balance of 2, the same figure the "more than in stock" row is refused with.
    QCOMPARE(child<QLineEdit>(u"availableEdit"_s)->text(), u"2"_s);
    QVERIFY(child<QLineEdit>(u"availableEdit"_s)->isVisible());
    // The price is not filled in from the product; it starts at 0.
    QCOMPARE(child<QLineEdit>(u"priceEdit"_s)->text(), u"0"_s);
    QVERIFY(child<QLineEdit>(u"qtyEdit"_s)->hasFocus());
    // A product that is not stock-tracked hides it.
    auto* products = child<QTableView>(u"productView"_s);
    int transport = -1;
    for (int r = 0; r < products->model()->rowCount(); ++r) {
        if (products->model()->index(r, 0).data().toString() == u"GD-002"_s)
            transport = r;
    }
    QVERIFY(transport >= 0);
    QTest::mouseClick(products->viewport(), Qt::LeftButton, {},
                      products->visualRect(products->model()->index(transport, 1)).center());
    QCOMPARE(child<QLineEdit>(u"codeEdit"_s)->text(), u"GD-002"_s);
    QVERIFY(!child<QLineEdit>(u"availableEdit"_s)->isVisible());
    // Return with the same search text finds FD-001 again, showing that a click changes the
    // product but not the search.
    enter(u"searchEdit"_s);
    QCOMPARE(child<QLineEdit>(u"codeEdit"_s)->text(), u"FD-001"_s);

    if (!code.isEmpty())
        type(u"codeEdit"_s, code);
    // Index 1 of the projects is P2569-02, which the saved line carries.
    child<QComboBox>(u"projectCombo"_s)->setCurrentIndex(1);
    type(u"qtyEdit"_s, qty);
    type(u"priceEdit"_s, price);
    type(u"discEdit"_s, discount);
    click(u"saveButton"_s);

    // The one dialog is the refusal; the screen stays in entry and no row is added.
    if (!refusal.isEmpty()) {
        QCOMPARE(m_h->dialogs.texts(), QStringList{refusal});
        QCOMPARE(m_screen->state(), SettledDocumentEditor::State::Entering);
        QCOMPARE(value(u"SELECT COUNT(*) FROM outstock"_s).toInt(), linesBefore);
        return;
    }
    QVERIFY2(m_h->dialogs.shown.isEmpty(), qPrintable(m_h->dialogs.texts().join(u'|')));
    QCOMPARE(m_screen->state(), SettledDocumentEditor::State::Browsing);
    // After a save the focus returns to the edit button, and the new line becomes the current one.
    QVERIFY(child<QPushButton>(u"editButton"_s)->hasFocus());
    QCOMPARE(m_screen->lines().size(), 2);
    const DocumentLine added = m_screen->lines().last();
    QCOMPARE(m_screen->lines().at(m_screen->currentLine()).lineId, added.lineId);
    // Party and employee of the document; class, extra text, unit and rate of the product.
    QCOMPARE(added.documentNo, documentNo);
    QCOMPARE(added.party, u"C0002"_s);
    // The document's employee, not one taken from the screen.
    QCOMPARE(added.employee, u"E01"_s);
    QCOMPARE(added.productName, u"อาหารโคขุน 16% โปรตีน"_s);
    QCOMPARE(added.productClass, u"1"_s);
    QCOMPARE(added.productKind, u"1"_s);
    QCOMPARE(added.project, u"P2569-02"_s);
    QCOMPARE(added.unit, u"กระสอบ"_s);
    QCOMPARE(added.taxRate, 7.0);
    QCOMPARE(added.taxStatus, QString());
    QCOMPARE(added.openFlag, u"0"_s);
    // A sale line is posted as an issue from stock.
    QCOMPARE(added.postingCode, Stock::kIssue);
    QCOMPARE(added.total, 180.0);
    QCOMPARE(added.date, QDate(2026, 4, 9));
    // Totals: 940 + 180, less the stored discount of 20, VAT 7 % of what remains.
    QCOMPARE(m_screen->totals().total, 1120.0);
    QCOMPARE(m_screen->totals().vat, 77.0);
    // 1120 − 20 = 1100, plus 77 of VAT.
    QCOMPARE(m_screen->totals().grandTotal, 1177.0);
    // 2 in stock − 2 sold = 0.
    QCOMPARE(Stock::productBalance(m_h->db, u"FD-001"_s).value, 0.0);
}

// ---- deleting lines ----

void tst_SettledEditor::deleteLines()
{
    // A second document keeps the list non-empty once the fixture's sale has been deleted.
    const QString other =
        settleDocument(m_h->db, TradingMode::SaleFlatRate, u"C0003"_s, {{u"GD-002"_s, 1, 500}});
    const QString documentNo = m_doc.value(TradingMode::SaleFlatRate);
    QVERIFY(open(TradingMode::SaleFlatRate));
    QCOMPARE(m_screen->lines().size(), 2);

    // No: nothing goes.
    m_h->dialogs.answer({false});
    click(u"deleteButton"_s);
    QCOMPARE(m_h->dialogs.texts(), QStringList{kAskDelete});
    QCOMPARE(m_screen->lines().size(), 2);

    // One of two lines: the header stays, the stock comes back.
    m_h->dialogs.answer({true});
    m_screen->setCurrentLine(1);
    click(u"deleteButton"_s);
    QCOMPARE(m_screen->lines().size(), 1);
    QCOMPARE(m_screen->lines().first().productCode, u"FD-001"_s);
    QCOMPARE(
        value(u"SELECT COUNT(*) FROM g_sale WHERE bill_no = :p"_s, {{u":p"_s, documentNo}}).toInt(),
        1);
    // GD-001 goes from 0 back to 5.
    QCOMPARE(Stock::productBalance(m_h->db, u"GD-001"_s).value, 5.0);
    // What is left is FD-001's 8 × 380.
    QCOMPARE(m_screen->totals().total, 3040.0);

    // The last line: its header goes with it and the list closes up.
    m_h->dialogs.answer({true});
    // The remaining line is the current one, so this deletes the last line.
    click(u"deleteButton"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM outstock WHERE bill_no = :p"_s, {{u":p"_s, documentNo}})
                 .toInt(),
             0);
    QCOMPARE(
        value(u"SELECT COUNT(*) FROM g_sale WHERE bill_no = :p"_s, {{u":p"_s, documentNo}}).toInt(),
        0);
    // The document list is read again once the header has gone.
    QVERIFY(waitForStreams(m_screen));
    QCOMPARE(m_screen->documents().size(), 1);
    // The list closes up on the other document.
    QCOMPARE(m_screen->currentDocumentNo(), other);
    QCOMPARE(m_screen->lines().size(), 1);
    // Only the deleted document's header is gone; the other sale headers stay.
    QCOMPARE(value(u"SELECT COUNT(*) FROM g_sale"_s).toInt(), 2);
}

// A document that payments pay: a change warns with the payments' amounts, a grand total that
// falls below what was paid leaves the difference as the customer's credit, and its last line
// cannot go while they pay it.
void tst_SettledEditor::paidDocument()
{
    // A credit sale, 30 days from 1 March, of one line at 500.
    const QString documentNo =
        settleDocument(m_h->db, TradingMode::SaleFlatRate, u"C0003"_s, {{u"GD-002"_s, 1, 500}}, 0,
                       u"E01"_s, QDate(2026, 3, 1), Payments::Terms{true, 30});
    QVERIFY(!documentNo.isEmpty());
    QStringList paymentNos;
    // Two payments by C0003, 300 first and then 100, against its open credit.
    for (double amount : {300.0, 100.0}) {
        Payments::NewPayment p;
        p.party = u"C0003"_s;
        p.amount = amount;
        p.date = QDate(2026, 3, 5);
        paymentNos << Payments::record(m_h->db, p).value.paymentNo;
    }
    QVERIFY(open(TradingMode::SaleFlatRate));
    // The paid sale was settled last, so it is the last document.
    m_screen->goLast();
    QCOMPARE(m_screen->currentDocumentNo(), documentNo);

    // No: nothing changes.
    m_h->dialogs.answer({false});
    click(u"editButton"_s);
    // The warning lists each payment's number and amount, then their total of 400.
    const QString warning = PaymentText::editPaidDocument(
        paymentNos.at(0) + u" 300.00, "_s + paymentNos.at(1) + u" 100.00"_s, u"400.00"_s);
    QCOMPARE(m_h->dialogs.texts(), QStringList{warning});
    QCOMPARE(m_screen->state(), SettledDocumentEditor::State::Browsing);

    // Yes, and the price down to 250: 150 of the later payment is the customer's credit again.
    m_h->dialogs.clear();
    // Confirming allows the change to go on to entry.
    m_h->dialogs.answer({true});
    click(u"editButton"_s);
    type(u"priceEdit"_s, u"250"_s);
    click(u"saveButton"_s);
    QCOMPARE(m_screen->state(), SettledDocumentEditor::State::Browsing);
    // 400 paid against a grand total of 250 leaves nothing owing, and the sale is flagged paid.
    QCOMPARE(Payments::remaining(m_h->db, Payments::Direction::Received, documentNo).value, 0.0);
    // The 150 paid beyond the new total of 250 becomes unallocated credit for C0003.
    QCOMPARE(Payments::unallocatedCredit(m_h->db, Payments::Direction::Received, u"C0003"_s).value,
             150.0);
    QCOMPARE(value(u"SELECT fg_paid FROM g_sale WHERE bill_no = :p"_s, {{u":p"_s, documentNo}})
                 .toString(),
             u"1"_s);

    // The last line: refused, naming the payment that still pays it (the later one pays
    // nothing of it any more).
    m_h->dialogs.clear();
    // Yes to each question asked; the last dialog must still be the refusal.
    m_h->dialogs.answer({true, true});
    click(u"deleteButton"_s);
    // Only the first payment is named, as it alone still pays this document.
    QCOMPARE(m_h->dialogs.lastText(), PaymentText::lastLineOfPaidDocument(paymentNos.at(0)));
    // The line is still stored.
    QCOMPARE(value(u"SELECT COUNT(*) FROM outstock WHERE bill_no = :p"_s, {{u":p"_s, documentNo}})
                 .toInt(),
             1);
}

// ---- a lock held by another workstation ----

void tst_SettledEditor::lockedTable_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("retry");
    QTest::addColumn<QStringList>("texts");

    // Each operation asks its own lock question: change, add and delete differ.
    const QString editQuestion = u"Table locked. ต้องการลองใหม่อีกครั้งหรือไม่ ?"_s;
    const QString postQuestion =
        u"The table is locked. Do you want to try to post this record again?"_s;
    const QString deleteQuestion = u"Table locked. ต้องการจะลบ record นี้ อีกหรือไม่ ?"_s;
    // Retrying shows only the question; giving up adds the locked message after it.
    QTest::newRow("change, try again") << u"change"_s << true << QStringList{editQuestion};
    QTest::newRow("change, give up") << u"change"_s << false
                                     << QStringList{editQuestion, kLocked};
    QTest::newRow("add, try again") << u"add"_s << true << QStringList{postQuestion};
    QTest::newRow("add, give up") << u"add"_s << false << QStringList{postQuestion, kLocked};
    // A delete first asks its usual confirmation, then the lock question.
    QTest::newRow("delete, try again")
        << u"delete"_s << true << QStringList{kAskDelete, deleteQuestion};
    QTest::newRow("delete, give up")
        << u"delete"_s << false << QStringList{kAskDelete, deleteQuestion, kLocked};
}

void tst_SettledEditor::lockedTable()
{
    QFETCH(QString, operation);
    QFETCH(bool, retry);
    QFETCH(QStringList, texts);

    QVERIFY(open(TradingMode::SaleFlatRate));
    // The fixture sale's first line: FD-001, quantity 8.
    const int lineId = m_screen->lines().first().lineId;
    if (operation == u"change"_s) {
        click(u"editButton"_s);
        type(u"qtyEdit"_s, u"7"_s);
    } else if (operation == u"add"_s) {
        click(u"addButton"_s);
        type(u"searchEdit"_s, u"GD-002"_s);
        enter(u"searchEdit"_s);
        type(u"qtyEdit"_s, u"1"_s);
        // Adds GD-002, one at 500, to the fixture sale.
        type(u"priceEdit"_s, u"500"_s);
    }

    // Another workstation holds the write lock until the question is answered.
    Database other;
    // A transaction on a second connection holds the write lock while the screen tries to save.
    auto lock = std::make_unique<Transaction>(other);
    // begin reports nothing when it succeeds, as StoreError does elsewhere in this test.
    QVERIFY(!lock->begin());
    // The lock is released as soon as any question other than the delete confirmation appears, so
    // an answer of retry then succeeds.
    m_h->dialogs.onQuestion = [&](const ScriptedDialogs::Shown& shown) {
        if (shown.text != kAskDelete)
            lock.reset();
    };
    if (operation == u"delete"_s) {
        // The first answer confirms the delete, the second answers the lock question.
        m_h->dialogs.answer({true, retry});
        click(u"deleteButton"_s);
    } else {
        m_h->dialogs.answer({retry});
        click(u"saveButton"_s);
    }
    QCOMPARE(m_h->dialogs.texts(), texts);

    const QVariantMap id{{u":pid"_s, lineId}};
    const double qty = value(u"SELECT qty FROM outstock WHERE bill_id = :pid"_s, id).toDouble();
    // The fixture holds three outstock lines, two in the flat-rate sale and one in the VAT sale:
    // an add makes four, a delete two.
    const int lines = value(u"SELECT COUNT(*) FROM outstock"_s).toInt();
    if (operation == u"change"_s)
        QCOMPARE(qty, retry ? 7.0 : 8.0);
    else if (operation == u"add"_s)
        QCOMPARE(lines, retry ? 4 : 3);
    else
        QCOMPARE(lines, retry ? 2 : 3);
    // Giving up in a change or an add stays in entry so the user can save again; a delete returns
    // to browsing either way.
    QCOMPARE(m_screen->state(), retry || operation == u"delete"_s ? SettledDocumentEditor::State::Browsing
                                                                  : SettledDocumentEditor::State::Entering);
}

// ---- print ----

void tst_SettledEditor::printRequest()
{
    QVERIFY(open(TradingMode::PurchaseVat));
    QStringList requests;
    // Records the document number and mode code of each request, and requires the screen itself as
    // the parent.
    m_screen->setPrintHook([&](const QString& documentNo, TradingMode mode, QWidget* parent) {
        requests << documentNo + u" "_s + Trading::modeCode(mode);
        QCOMPARE(parent, m_screen.data());
    });
    click(u"printButton"_s);
    // One request, for the VAT purchase, whose mode code is "4".
    QCOMPARE(requests, QStringList{m_doc.value(TradingMode::PurchaseVat) + u" 4"_s});
}

QTEST_MAIN(tst_SettledEditor)
#include "tst_settlededitor.moc"
