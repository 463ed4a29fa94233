// The entry screen of sales and purchases, driven through its controls in a main window's area
// on a working folder with the demo registers: the road of one document in each direction,
// the stock check, bad header input, the retry of a failed drawing, the open-screen flag and
// the cash drawer. The checks of a line's figures, which the edit screen shares, are in
// tst_lineentry.
#include "cashdrawerport.h"
#include "database.h"
#include "document.h"
#include "documententryscreen.h"
#include "payments.h"
#include "paymenttexts.h"
#include "lineentry.h"
#include "numbermask.h"
#include "paymentqrwindow.h"
#include "printdocument.h"
#include "promptpay.h"
#include "screenharness.h"
#include "sharedstate.h"
#include "thaitext.h"

#include <QComboBox>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

// Texts the screen shows. They are compared whole against what the scripted dialogs recorded, so
// the trailing dots and spaces are part of each expected text.
const QString kNotEnough = u"จำนวนไม่เพียงพอ..."_s;
const QString kAskSettle = u"ต้องการปิดบัญชีรายการนี้ หรือไม่ ?"_s;
const QString kAskHold = u"ต้องการพักรายการนี้ เพื่อไปทำรายการอื่น หรือไม่ ?"_s;
const QString kNothingToHold = u"ไม่มีรายการให้พักชั่วคราว... "_s;
const QString kNothingToSettle = u"ไม่มีรายการให้ปิดบัญชี... "_s;
const QString kNotFound = u"ไม่พบรหัสนี้"_s;
const QString kRetry = u"ลองใหม่อีกครั้ง ..."_s;
const QString kDrawerOpened = u"เปิดลิ้นชัก..."_s;

// A line as the user enters it; an empty price or discount keeps what the page puts there.
struct Entry {
    // Typed into the search field and confirmed with Enter. The other fields are also typed as
    // text, exactly as a user would type them.
    QString product;
    QString qty;
    QString price;
    QString disc;
};

// An entry screen opened the way the main window opens it, in `mode`, on the demo farm, with
// a connection of the test's own and the documents sent to print recorded.
class EntryHarness : public ScreenHarness
{
public:
    // Shared state is reset and the mode set before the screen is made, and `before` runs on the
    // test's connection before that too. Settings, stock and series values it writes are therefore
    // in place when the screen reads them.
    explicit EntryHarness(const QString& mode, const std::function<void(Database&)>& before = {})
        : ScreenHarness(true)
    {
        resetSharedState();
        sharedState().tradingMode = mode;
        if (before)
            before(db);
        if (makeScreen(u"Tfill"_s)) {
            // Each document the screen sends to print is appended to `printed` with its mode.
            // Tests compare this list against the number they expect to be settled.
            entry()->setPrintHook([this](const QString& documentNo, TradingMode m) {
                printed << qMakePair(documentNo, m);
            });
        }
    }

    DocumentEntryScreen* entry() const { return screenAs<DocumentEntryScreen>(); }
    // Opened and set up for its mode by its first activation.
    bool open() { return ScreenHarness::open() && entry()->mode().has_value(); }

    QLineEdit* edit(const QString& name) const { return find<QLineEdit>(name); }
    void type(const QString& name, const QString& value) { retype(edit(name), value); }
    void enter(const QString& name, const QString& value)
    {
        // Return is pressed on the same field after typing. That keypress is what moves focus
        // along the entry order checked in enterKeyOrder.
        type(name, value);
        QTest::keyClick(edit(name), Qt::Key_Return);
    }

    void chooseParty(const QString& code) { enter(u"partyCode"_s, code); }
    // Finds the product by code, takes the quantity with Enter (the default price), then the
    // price and discount as given, and saves.
    void addLine(const Entry& e, int project = 0)
    {
        click(u"addLineButton"_s);
        fillLine(e, project);
        click(u"saveButton"_s);
    }
    void fillLine(const Entry& e, int project = 0)
    {
        // The project is chosen before the product search. Quantity comes before price and
        // discount because Enter in the quantity puts back the default price and a zero discount,
        // which would undo values typed earlier.
        find<QComboBox>(u"project"_s)->setCurrentIndex(project);
        enter(u"searchText"_s, e.product);
        enter(u"quantity"_s, e.qty);
        if (!e.price.isEmpty())
            enter(u"price"_s, e.price);
        if (!e.disc.isEmpty())
            enter(u"discountRate"_s, e.disc);
    }

    int count(const QString& sql, const QVariantMap& params = {})
    {
        // Reads the query's first value as an int, used for the count(*) checks.
        return db.value(sql, params).toInt();
    }

    // The test's own connection, used both by the `before` setup and by every check on what the
    // screen wrote.
    Database db;
    QList<QPair<QString, TradingMode>> printed;
};

// Stock bought for the sales: open purchase lines booked to the first project.
void buy(Database& db, const QString& product, double qty)
{
    // Written with an empty document number for supplier S0001, so the line goes under a
    // provisional document and stays open. The price of 1 and stock tracking "1" make the quantity
    // count as stock of the first project, P2569-01.
    DocumentModel purchases(db, TradingMode::PurchaseFlatRate);
    LineValues v;
    v.productCode = product;
    v.productName = product;
    v.productClass = u"0"_s;
    v.project = u"P2569-01"_s;
    v.productKind = u"0"_s;
    v.quantity = qty;
    v.price = 1;
    v.stockTracking = u"1"_s;
    QVERIFY(purchases.addLine({}, u"S0001"_s, v).ok());
}

} // namespace

class tst_DocumentEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void activation_data();
    void activation();
    void roadOfOneDocument_data();
    void roadOfOneDocument();
    void stockCheck_data();
    void stockCheck();
    void changeLineKeepsItsOwnStock_data();
    void changeLineKeepsItsOwnStock();
    void enterKeyOrder();
    void lineTaxAndClass_data();
    void lineTaxAndClass();
    void deleteLine_data();
    void deleteLine();
    void badHeaderInput_data();
    void badHeaderInput();
    void nothingToDo_data();
    void nothingToDo();
    void creditSettlement();
    void retryDrawing_data();
    void retryDrawing();
    void openFlag_data();
    void openFlag();
    void cashDrawer_data();
    void cashDrawer();
    void paymentQrWindow_data();
    void paymentQrWindow();
};

void tst_DocumentEntry::initTestCase()
{
    // A short busy timeout, so a lock held by the other connection ends a query quickly instead of
    // stalling the test.
    Database::setBusyTimeout(200);
    // Done once, before any harness calls makeScreen with the screen's name.
    registerEntryScreen();
}

void tst_DocumentEntry::activation_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("codeLabel");
    QTest::addColumn<QString>("quantityLabel");
    QTest::addColumn<bool>("vat");
    // The drawer port follows from this setting in the rows below: 1 and 9 both give /dev/ttyS0,
    // and 2 gives /dev/ttyS1.
    QTest::addColumn<QString>("portSetting"); // farmsys.COM_PORT
    QTest::addColumn<QString>("port");
    QTest::newRow("sale flat-rate") << u"1"_s << u" การจำหน่าย No VAT ... สำหรับ "_s << u"รหัสผู้ซื้อ"_s
                                    << u"จำนวนจำหน่าย"_s << false << u"1"_s << u"/dev/ttyS0"_s;
    QTest::newRow("sale VAT") << u"2"_s << u" การจำหน่าย VAT ... สำหรับ "_s << u"รหัสผู้ซื้อ"_s
                              << u"จำนวนจำหน่าย"_s << true << u"2"_s << u"/dev/ttyS1"_s;
    QTest::newRow("purchase flat-rate")
        << u"3"_s << u" การนำเข้า No VAT ... สำหรับ "_s << u"รหัสผู้ขาย"_s << u"จำนวนนำเข้า"_s << false
        << u"9"_s << u"/dev/ttyS0"_s;
    QTest::newRow("purchase VAT") << u"4"_s << u" การนำเข้า VAT ... สำหรับ "_s << u"รหัสผู้ขาย"_s
                                  << u"จำนวนนำเข้า"_s << true << u"2"_s << u"/dev/ttyS1"_s;
}

void tst_DocumentEntry::activation()
{
    QFETCH(QString, mode);
    QFETCH(QString, caption);
    QFETCH(QString, codeLabel);
    QFETCH(QString, quantityLabel);
    QFETCH(bool, vat);
    QFETCH(QString, portSetting);
    QFETCH(QString, port);

    EntryHarness h(mode, [&](Database& db) {
        // view3 and the port setting are written before the screen exists, so its creation and
        // first activation read them.
        QVERIFY(!db.exec(u"UPDATE farmsys SET view3 = '2', com_port = :pcom"_s,
                         {{u":pcom"_s, portSetting}}));
    });
    QVERIFY(h.open());
    // The mode's caption is followed by the farm name from the demo register.
    QCOMPARE(h.entry()->windowTitle(), caption + u"ฟาร์มสุขใจ"_s);
    QCOMPARE(h.sub->windowTitle(), h.entry()->windowTitle());
    QCOMPARE(h.text(u"partyCodeLabel"_s), codeLabel);
    QCOMPARE(h.text(u"quantityLabel"_s), quantityLabel);
    // isVisibleTo is used because the check does not depend on the window being on screen. The VAT
    // label and figure appear only in the two VAT modes.
    QCOMPARE(h.find<QWidget>(u"vatLabel"_s)->isVisibleTo(h.screen), vat);
    QCOMPARE(h.find<QWidget>(u"vat"_s)->isVisibleTo(h.screen), vat);
    // Until a party is chosen there is no document, so there is nothing to add a line to and
    // nothing to reprint.
    QVERIFY(!h.find<QWidget>(u"addLineButton"_s)->isVisibleTo(h.screen));
    QVERIFY(!h.find<QWidget>(u"printButton"_s)->isVisibleTo(h.screen));
    QCOMPARE(h.entry()->page(), DocumentEntryScreen::Page::Lines);
    QCOMPARE(h.find<QComboBox>(u"employee"_s)->currentText(), u"สมชาย รักงาน"_s);
    QCOMPARE(h.find<QComboBox>(u"project"_s)->currentData().toString(), u"P2569-01"_s);
    // All four modes leave the same print kind "2" in the shared state.
    QCOMPARE(sharedState().printSettings.documentKind, u"2"_s);
    QCOMPARE(h.entry()->drawerPortName(), port);
    QVERIFY(h.dialogs.shown.isEmpty());
}

void tst_DocumentEntry::roadOfOneDocument_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("searchName"); // empty: the party is chosen by code
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<QStringList>("totals"); // total, after discount, VAT, grand total
    QTest::addColumn<QString>("number");
    QTest::addColumn<double>("printedGrandTotal"); // after the document discount of 20

    // VAT on the feed (rate 7) only: 2 x 380 less 10 % = 684, VAT 47.88; transport 500.
    QTest::newRow("sale under VAT, party by code")
        << u"2"_s << u"C0001"_s << QString()
        << QList<Entry>{{u"FD-001"_s, u"2"_s, {}, u"10"_s}, {u"GD-002"_s, u"1"_s, {}, {}}}
        << QStringList{u"1,184.00"_s, u"1,184.00"_s, u"47.88"_s, u"1,231.88"_s} << u"INVV2000001"_s
        // printed: the discount of 20 shared over the lines, 684 x 1164 / 1184 = 672.45 of feed
        // left, VAT 47.07
        << 1211.07;
    // Flat rate: the typed products carry no rate. 2 x 18,000 + 3 x 850 less 5 % = 38,422.50.
    QTest::newRow("purchase flat-rate, party by name")
        << u"3"_s << u"S0002"_s << u"ฟาร์มพ่อ"_s
        << QList<Entry>{{u"COW-0001"_s, u"2"_s, {}, {}}, {u"FZ-001"_s, u"3"_s, {}, u"5"_s}}
        << QStringList{u"38,422.50"_s, u"38,422.50"_s, QString(), u"38,422.50"_s}
        << u"ORDN3000001"_s << 38402.5;
}

void tst_DocumentEntry::roadOfOneDocument()
{
    QFETCH(QString, mode);
    QFETCH(QString, party);
    QFETCH(QString, searchName);
    QFETCH(QList<Entry>, entries);
    QFETCH(QStringList, totals);
    QFETCH(QString, number);
    QFETCH(double, printedGrandTotal);

    EntryHarness h(mode, [](Database& db) { buy(db, u"FD-001"_s, 10); });
    QVERIFY(h.open());
    // The mode code "1" to "4" gives the trading mode. Its line and header tables are where the
    // checks below look.
    const TradingMode tm = *Trading::modeFromCode(mode);
    const QString lineTable = Trading::lineTable(tm);
    const QStringList figures{u"total"_s, u"afterDiscount"_s, u"vat"_s, u"grandTotal"_s};
    auto shownTotals = [&] {
        QStringList out;
        for (const QString& f : figures)
            out << h.text(f);
        // In flat-rate modes the VAT figure is hidden, so the third figure is blanked to match the
        // empty entry in the expected totals.
        if (!Trading::isVat(tm))
            out[2].clear(); // hidden
        return out;
    };

    // Choose the party.
    if (searchName.isEmpty()) {
        h.chooseParty(party);
    } else {
        QVERIFY(h.click(u"searchButton"_s));
        // Searching by name switches to the party search page. Enter in the name puts focus on the
        // take button, ready to confirm.
        QCOMPARE(h.entry()->page(), DocumentEntryScreen::Page::PartySearch);
        h.enter(u"searchName"_s, searchName);
        QCOMPARE(QApplication::focusWidget(), h.find<QWidget>(u"takePartyButton"_s));
        QVERIFY(h.click(u"takePartyButton"_s));
    }
    QCOMPARE(h.entry()->currentParty(), party);
    QCOMPARE(h.entry()->page(), DocumentEntryScreen::Page::Lines);
    QVERIFY(h.find<QWidget>(u"addLineButton"_s)->isVisibleTo(h.screen));
    const QString provisional = h.text(u"billNo"_s);
    // Until settlement the document carries a provisional number starting with TEMP.
    QVERIFY2(provisional.startsWith(u"TEMP"_s), qPrintable(provisional));
    QCOMPARE(h.text(u"billDate"_s), FormatThaiDate(QDate::currentDate()));
    QCOMPARE(h.text(u"discount"_s), u"0.0"_s);

    // Lines, written at once under the provisional number.
    for (const Entry& e : entries)
        h.addLine(e);
    QCOMPARE(h.entry()->page(), DocumentEntryScreen::Page::Lines);
    QCOMPARE(h.entry()->lines().size(), entries.size());
    // Each saved line is written at once, open (fg_clear '1'), under the provisional number.
    // Nothing waits for settlement.
    QCOMPARE(
        h.count(u"SELECT count(*) FROM %1 WHERE bill_no = :p AND fg_clear = '1'"_s.arg(lineTable),
                {{u":p"_s, provisional}}),
        int(entries.size()));
    QCOMPARE(shownTotals(), totals);

    // Hold: nothing is written and the screen is idle.
    h.dialogs.answer({true});
    // Confirming the hold writes nothing more. The open lines stay in the table while the screen
    // returns to idle.
    QVERIFY(h.click(u"holdButton"_s));
    QCOMPARE(h.dialogs.lastText(), kAskHold);
    QVERIFY(h.entry()->currentParty().isEmpty());
    QVERIFY(h.text(u"billNo"_s).isEmpty());
    QVERIFY(h.text(u"partyName"_s).isEmpty());
    QVERIFY(h.entry()->lines().isEmpty());
    QVERIFY(h.text(u"grandTotal"_s).isEmpty());
    QVERIFY(!h.find<QWidget>(u"addLineButton"_s)->isVisibleTo(h.screen));

    // The party again: its open lines under the same number, with their totals.
    h.chooseParty(party);
    // Because the lines were already stored, choosing the party again brings back the same
    // provisional number, the same lines and the same totals.
    QCOMPARE(h.text(u"billNo"_s), provisional);
    QCOMPARE(h.entry()->lines().size(), entries.size());
    QCOMPARE(shownTotals(), totals);

    // Settle with a discount: the first number of the head is asked for.
    h.dialogs.clear();
    // Only typed, not entered: the screen must read the header field when the document is settled.
    h.type(u"discount"_s, u"20"_s);
    h.dialogs.answer({true});
    // The series is new, so the screen asks for a first number. Answering 000001 gives INVV2000001
    // for the VAT sale and ORDN3000001 for the flat-rate purchase.
    h.dialogs.answerInput({u"000001"_s});
    QVERIFY(h.click(u"settleButton"_s));
    QCOMPARE(h.dialogs.texts().first(), kAskSettle);
    // Every scripted question was asked; none were left over unused.
    QCOMPARE(h.dialogs.unansweredQuestions, 0);

    const QString header = Trading::headerTable(tm);
    QSqlQuery q = h.db.newQuery();
    // Exactly one header row is expected: today's date, the discount of 20, employee E01, and a
    // vat field of 7 in both rows, the flat-rate one included.
    QVERIFY(!h.db.exec(q, u"SELECT bill_date, discount, sale_no, vat FROM %1"_s.arg(header)));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDate(), QDate::currentDate());
    QCOMPARE(q.value(1).toDouble(), 20.0);
    QCOMPARE(q.value(2).toString(), u"E01"_s);
    QCOMPARE(q.value(3).toDouble(), 7.0);
    QVERIFY(!q.next());
    q.finish();
    QCOMPARE(
        h.count(u"SELECT count(*) FROM %1 WHERE bill_no = :p"_s.arg(header), {{u":p"_s, number}}),
        1);
    // Settlement moves the lines to the final number, closes them (fg_clear '0') under the party,
    // and leaves none under the provisional number.
    QCOMPARE(h.count(u"SELECT count(*) FROM %1 WHERE bill_no = :p AND fg_clear = '0' "
                     "AND cust_no = :c"_s.arg(lineTable),
                     {{u":p"_s, number}, {u":c"_s, party}}),
             int(entries.size()));
    QCOMPARE(h.count(u"SELECT count(*) FROM %1 WHERE bill_no = :p"_s.arg(lineTable),
                     {{u":p"_s, provisional}}),
             0);

    // The settled document went to the preview, and it lays out with its figures.
    QCOMPARE(h.printed, (QList<QPair<QString, TradingMode>>{{number, tm}}));
    const DocumentPrintout printout = layOutDocument(h.db, number, tm);
    QVERIFY(printout.ok);
    QVERIFY(printout.report.pageCount() > 0);
    // Laying out the document leaves its figures in the shared state. They are compared as
    // formatted text, so differences below a cent do not count.
    QCOMPARE(FormatMask(sharedState().documentTotals.grandTotal, u"##,###,##0.00"_s),
             FormatMask(printedGrandTotal, u"##,###,##0.00"_s));

    // Idle again; the screen offers no reprint.
    QVERIFY(h.entry()->currentParty().isEmpty());
    QVERIFY(h.text(u"grandTotal"_s).isEmpty());
    // After settlement the screen is idle again and offers no reprint.
    QVERIFY(!h.find<QWidget>(u"printButton"_s)->isVisibleTo(h.screen));

    // The party's next line starts a new document.
    h.chooseParty(party);
    QVERIFY(h.entry()->lines().isEmpty());
    QVERIFY(h.text(u"billNo"_s).startsWith(u"TEMP"_s));
}

void tst_DocumentEntry::stockCheck_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<int>("project");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("availabilityShown");

    // Three animals were bought for the first project.
    QTest::newRow("all that is there") << u"COW-0001"_s << u"3"_s << 0 << true << true;
    QTest::newRow("one more") << u"COW-0001"_s << u"4"_s << 0 << false << true;
    // Project index 1 is not P2569-01, to which every purchase was booked, so its balance is zero.
    QTest::newRow("another project has none") << u"COW-0001"_s << u"1"_s << 1 << false << true;
    // GD-002 is not stock-tracked: no balance is shown and any quantity passes.
    QTest::newRow("not stock-tracked") << u"GD-002"_s << u"100"_s << 0 << true << false;
}

void tst_DocumentEntry::stockCheck()
{
    QFETCH(QString, product);
    QFETCH(QString, qty);
    QFETCH(int, project);
    QFETCH(bool, allowed);
    QFETCH(bool, availabilityShown);

    EntryHarness h(u"1"_s, [](Database& db) { buy(db, u"COW-0001"_s, 3); });
    QVERIFY(h.open());
    h.chooseParty(u"C0002"_s);
    QVERIFY(h.click(u"addLineButton"_s));
    h.fillLine({product, qty, {}, {}}, project);
    // Checked before saving, while the line page is filled in.
    QCOMPARE(h.find<QWidget>(u"available"_s)->isVisibleTo(h.screen), availabilityShown);
    QVERIFY(h.click(u"saveButton"_s));

    // outstock holds the sale lines of mode "1", so the count shows whether the line was written.
    const int written = h.count(u"SELECT count(*) FROM outstock"_s);
    if (allowed) {
        QCOMPARE(written, 1);
        QCOMPARE(h.entry()->page(), DocumentEntryScreen::Page::Lines);
        QVERIFY(h.dialogs.shown.isEmpty());
    } else {
        QCOMPARE(written, 0);
        QCOMPARE(h.dialogs.lastText(), kNotEnough);
        // A refused line keeps the user on the line page with focus back on the quantity.
        QCOMPARE(h.entry()->page(), DocumentEntryScreen::Page::LineEntry);
        QCOMPARE(QApplication::focusWidget(), h.find<QWidget>(u"quantity"_s));
    }
}

void tst_DocumentEntry::changeLineKeepsItsOwnStock_data()
{
    QTest::addColumn<QString>("qty");
    QTest::addColumn<bool>("allowed");
    // The line took all three animals; the balance shown while changing it is 0.
    QTest::newRow("same quantity, new price") << u"3"_s << true;
    QTest::newRow("fewer") << u"2"_s << true;
    QTest::newRow("more than there was") << u"4"_s << false;
}

void tst_DocumentEntry::changeLineKeepsItsOwnStock()
{
    QFETCH(QString, qty);
    QFETCH(bool, allowed);

    EntryHarness h(u"1"_s, [](Database& db) { buy(db, u"COW-0001"_s, 3); });
    QVERIFY(h.open());
    h.chooseParty(u"C0002"_s);
    h.addLine({u"COW-0001"_s, u"3"_s, {}, {}});
    QCOMPARE(h.entry()->lines().size(), 1);

    h.find<QTableView>(u"linesGrid"_s)->selectRow(0);
    QVERIFY(h.click(u"changeLineButton"_s));
    QCOMPARE(h.entry()->lineEntry()->lineState(), u"edit"_s);
    QCOMPARE(h.text(u"searchText"_s), u"COW-0001"_s);
    QCOMPARE(h.text(u"quantity"_s), u"3"_s);
    // The balance shown excludes the line's own three. A quantity of 3 or 2 still passes because
    // the line's own stock counts back; 4 exceeds the 3 bought.
    QCOMPARE(h.text(u"available"_s), u"0"_s);
    h.type(u"quantity"_s, qty);
    h.enter(u"price"_s, u"33000"_s);
    QVERIFY(h.click(u"saveButton"_s));

    QSqlQuery q = h.db.newQuery();
    QVERIFY(!h.db.exec(q, u"SELECT qty, price, total FROM outstock"_s));
    QVERIFY(q.next());
    if (allowed) {
        // Compared as text because the quantity is stored as typed, for example "2".
        QCOMPARE(q.value(0).toString(), qty);
        QCOMPARE(q.value(1).toDouble(), 33000.0);
        QCOMPARE(q.value(2).toDouble(), qty.toDouble() * 33000);
        QCOMPARE(h.text(u"total"_s), FormatMask(qty.toDouble() * 33000, u"##,###,##0.00"_s));
    } else {
        // A refused change leaves the row as it was: 3 at 32000, the default price the first save
        // took.
        QCOMPARE(q.value(0).toDouble(), 3.0);
        QCOMPARE(q.value(1).toDouble(), 32000.0);
        QCOMPARE(h.dialogs.lastText(), kNotEnough);
    }
    QVERIFY(!q.next());
}

void tst_DocumentEntry::enterKeyOrder()
{
    EntryHarness h(u"2"_s, [](Database& db) { buy(db, u"FD-001"_s, 10); });
    QVERIFY(h.open());
    h.chooseParty(u"C0001"_s);
    QVERIFY(h.click(u"addLineButton"_s));
    QCOMPARE(QApplication::focusWidget(), h.find<QWidget>(u"searchText"_s));
    h.enter(u"searchText"_s, u"FD-001"_s);
    QCOMPARE(QApplication::focusWidget(), h.find<QWidget>(u"quantity"_s));
    // The quantity starts at 1, and the balance shows the 10 FD-001 bought.
    QCOMPARE(h.text(u"quantity"_s), u"1"_s);
    QCOMPARE(h.text(u"available"_s), u"10"_s);

    // Enter in the quantity puts back the default price and no discount.
    h.type(u"price"_s, u"999"_s);
    h.type(u"discountRate"_s, u"50"_s);
    h.enter(u"quantity"_s, u"4"_s);
    // The default price comes back: 4 x 380 = 1520, with no discount.
    QCOMPARE(h.text(u"price"_s), u"380"_s);
    QCOMPARE(h.text(u"discountRate"_s), u"0"_s);
    QCOMPARE(h.text(u"amount"_s), u"1520"_s);
    QCOMPARE(QApplication::focusWidget(), h.find<QWidget>(u"price"_s));
    h.enter(u"price"_s, u"400"_s);
    QCOMPARE(QApplication::focusWidget(), h.find<QWidget>(u"discountRate"_s));
    h.enter(u"discountRate"_s, u"10"_s);
    // With the entered values, 4 x 400 = 1600 less 10 % = 1440.
    QCOMPARE(h.text(u"amount"_s), u"1440"_s);
    QCOMPARE(QApplication::focusWidget(), h.find<QWidget>(u"amount"_s));
    QTest::keyClick(h.edit(u"amount"_s), Qt::Key_Return);
    // Enter in the amount ends the order on the save button.
    QCOMPARE(QApplication::focusWidget(), h.find<QWidget>(u"saveButton"_s));
    QVERIFY(h.click(u"saveButton"_s));
    QCOMPARE(h.count(u"SELECT count(*) FROM outstock WHERE qty = 4 AND price = 400 "
                     "AND disc_rate = 10 AND total = 1440"_s),
             1);
}

void tst_DocumentEntry::lineTaxAndClass_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("picked"); // from the list of the feed class, else typed
    QTest::addColumn<double>("taxRate");
    QTest::addColumn<QString>("taxStatus");
    QTest::addColumn<QString>("productClass");
    // The feed FD-001 carries rate 7 in the register.
    QTest::newRow("flat rate, typed") << u"1"_s << false << 0.0 << u"0"_s << u"0"_s;
    QTest::newRow("flat rate, picked") << u"1"_s << true << 7.0 << u"0"_s << u"1"_s;
    QTest::newRow("VAT, typed") << u"2"_s << false << 7.0 << QString(u""_s) << u"0"_s;
}

void tst_DocumentEntry::lineTaxAndClass()
{
    QFETCH(QString, mode);
    QFETCH(bool, picked);
    QFETCH(double, taxRate);
    QFETCH(QString, taxStatus);
    QFETCH(QString, productClass);

    EntryHarness h(mode, [](Database& db) { buy(db, u"FD-001"_s, 10); });
    QVERIFY(h.open());
    h.chooseParty(u"C0001"_s);
    QVERIFY(h.click(u"addLineButton"_s));
    if (picked) {
        QVERIFY(h.click(u"class1"_s));
        auto* list = h.find<QTableView>(u"productList"_s);
        QCOMPARE(list->model()->index(0, 0).data().toString(), u"FD-001"_s);
        // Clicks the second column of the first row, whose first column holds FD-001.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 1)).center());
        QCOMPARE(h.text(u"searchText"_s), u"FD-001"_s);
    } else {
        h.enter(u"searchText"_s, u"FD-001"_s); // while the class of animals is chosen
    }
    QVERIFY(h.click(u"saveButton"_s));

    QSqlQuery q = h.db.newQuery();
    QVERIFY(!h.db.exec(q, u"SELECT tax_rate, tax_status, accessory_type, proj_type, stk_post, "
                          "sale_no, qty, price FROM outstock"_s));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), taxRate);
    QCOMPARE(q.value(1).toString(), taxStatus);
    QCOMPARE(q.value(2).toString(), productClass);
    // proj_type is "1" in every row, whatever way the product was found.
    QCOMPARE(q.value(3).toString(), u"1"_s); // the product's own class
    QCOMPARE(q.value(4).toDouble(), 1.0);
    QCOMPARE(q.value(5).toString(), u"E01"_s);
    QCOMPARE(q.value(6).toDouble(), 1.0);
    // The line was saved straight after finding the product, so it holds the defaults: quantity 1
    // at 380.
    QCOMPARE(q.value(7).toDouble(), 380.0);
}

void tst_DocumentEntry::deleteLine_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void tst_DocumentEntry::deleteLine()
{
    QFETCH(bool, confirm);

    EntryHarness h(u"3"_s);
    QVERIFY(h.open());
    h.chooseParty(u"S0001"_s);
    h.addLine({u"FD-001"_s, u"1"_s, {}, {}});
    h.addLine({u"FD-002"_s, u"1"_s, {}, {}});
    // Deleting row 0 leaves 410, so row 0 accounts for 730 - 410 = 320.
    QCOMPARE(h.text(u"grandTotal"_s), u"730.00"_s);

    h.find<QTableView>(u"linesGrid"_s)->selectRow(0);
    h.dialogs.answer({confirm});
    QVERIFY(h.click(u"deleteLineButton"_s));
    QCOMPARE(h.dialogs.lastText(), u"ต้องการลบข้อมูลนี้ ?"_s);
    // instock holds the purchase lines of mode "3". Declining deletes nothing.
    QCOMPARE(h.count(u"SELECT count(*) FROM instock"_s), confirm ? 1 : 2);
    QCOMPARE(h.entry()->lines().size(), confirm ? 1 : 2);
    QCOMPARE(h.text(u"grandTotal"_s), confirm ? u"410.00"_s : u"730.00"_s);
}

void tst_DocumentEntry::badHeaderInput_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("discount not a number") << u"discount"_s << u"ยี่สิบ"_s;
    // Day 31 does not exist in February of that year.
    QTest::newRow("no such day") << u"billDate"_s << u"31/02/2569"_s;
    // A day and month written with one digit each.
    QTest::newRow("short date") << u"billDate"_s << u"1/2/2569"_s;
}

void tst_DocumentEntry::badHeaderInput()
{
    QFETCH(QString, field);
    QFETCH(QString, value);

    EntryHarness h(u"3"_s);
    QVERIFY(h.open());
    h.chooseParty(u"S0001"_s);
    h.addLine({u"FD-001"_s, u"2"_s, {}, {}});
    const QString provisional = h.entry()->documentNumber();
    h.type(field, value);
    h.dialogs.answer({true});
    QVERIFY(h.click(u"settleButton"_s));

    // Stopped before a number was drawn: nothing written, nothing asked for, nothing printed.
    QCOMPARE(h.dialogs.shown.size(), 2);
    QCOMPARE(h.dialogs.shown.first().text, kAskSettle);
    // Neither the purchase header table g_buy nor the number series in que was touched, and the
    // line is still open under its provisional number.
    QCOMPARE(h.count(u"SELECT count(*) FROM g_buy"_s), 0);
    QCOMPARE(h.count(u"SELECT count(*) FROM que"_s), 0);
    QCOMPARE(h.count(u"SELECT count(*) FROM instock WHERE bill_no = :p AND fg_clear = '1'"_s,
                     {{u":p"_s, provisional}}),
             1);
    QVERIFY(h.printed.isEmpty());
    QCOMPARE(h.entry()->currentParty(), u"S0001"_s);
}

void tst_DocumentEntry::nothingToDo_data()
{
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("button"); // empty: only the party is chosen
    QTest::addColumn<QString>("message");
    // The first row only types an unknown code. The others choose C0005, which has no lines, or go
    // idle, and then press a button.
    QTest::newRow("unknown code") << u"ZZ99"_s << QString() << kNotFound;
    QTest::newRow("hold without lines") << u"C0005"_s << u"holdButton"_s << kNothingToHold;
    QTest::newRow("settle without lines") << u"C0005"_s << u"settleButton"_s << kNothingToSettle;
    QTest::newRow("settle when idle") << QString() << u"settleButton"_s << kNothingToSettle;
}

void tst_DocumentEntry::nothingToDo()
{
    QFETCH(QString, party);
    QFETCH(QString, button);
    QFETCH(QString, message);

    EntryHarness h(u"1"_s);
    QVERIFY(h.open());
    h.chooseParty(u"C0001"_s);
    // C0001 keeps one open line throughout, so every row also checks that another party's lines
    // are left alone.
    h.addLine({u"GD-002"_s, u"1"_s, {}, {}}); // another party's open document
    if (party.isEmpty()) {
        // The idle case is reached by holding C0001's document, which clears the screen.
        h.dialogs.answer({true});
        QVERIFY(h.click(u"holdButton"_s));
        h.dialogs.clear();
    } else {
        h.chooseParty(party);
    }
    if (!button.isEmpty())
        QVERIFY(h.click(button));

    QCOMPARE(h.dialogs.lastText(), message);
    QVERIFY(!h.find<QWidget>(u"addLineButton"_s)->isVisibleTo(h.screen));
    QCOMPARE(h.entry()->page(), DocumentEntryScreen::Page::Lines);
    QVERIFY(h.entry()->lines().isEmpty());
    // Still exactly C0001's one open line, and no sale header was written.
    QCOMPARE(h.count(u"SELECT count(*) FROM outstock WHERE fg_clear = '1'"_s), 1);
    QCOMPARE(h.count(u"SELECT count(*) FROM g_sale"_s), 0);
    QVERIFY(h.printed.isEmpty());
}

// Cash unless chosen; on credit the term starts at the customer's usual one, the due date is
// the document date plus the term, and credit the customer holds is offered on the document.
void tst_DocumentEntry::creditSettlement()
{
    EntryHarness h(u"1"_s, [](Database& db) {
        QVERIFY(db.run(u"UPDATE customer SET CUST_TERM = 45 WHERE CUST_NO = 'C0001'"_s));
    });
    QVERIFY(h.open());
    auto* terms = h.find<QComboBox>(u"paymentTerms"_s);
    auto* days = h.find<QSpinBox>(u"creditDays"_s);
    h.chooseParty(u"C0001"_s);
    QCOMPARE(terms->currentText(), u"เงินสด"_s);
    // The customer's term of 45 is filled in, but it cannot be edited while the terms say cash.
    QCOMPARE(days->value(), 45);
    QVERIFY(!days->isEnabled());
    h.addLine({u"GD-002"_s, u"2"_s, u"100"_s, {}});
    terms->setCurrentIndex(1);
    QVERIFY(days->isEnabled());
    days->setValue(30);
    // The Thai year 2569 is 2026. 1 March plus the 30 days chosen gives a due date of 31 March.
    h.type(u"billDate"_s, u"01/03/2569"_s);
    h.dialogs.answer({true});
    h.dialogs.answerInput({u"000001"_s});
    QVERIFY(h.click(u"settleButton"_s));
    QSqlQuery q = h.db.newQuery();
    QVERIFY(!h.db.exec(q, u"SELECT credit_rate, due_date, fg_paid, grand_total FROM g_sale"_s));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), u"30"_s);
    QCOMPARE(q.value(1).toDate(), QDate(2026, 3, 31));
    // A credit document is written unpaid (fg_paid "0"); its grand total is 2 x 100 = 200.
    QCOMPARE(q.value(2).toString(), u"0"_s);
    QCOMPARE(q.value(3).toDouble(), 200.0);
    q.finish();

    // The next credit document of a customer with 50 paid ahead takes it when asked.
    Payments::NewPayment ahead;
    ahead.party = u"C0001"_s;
    ahead.date = QDate(2026, 3, 2);
    // The 250 paid ahead exceeds the first document's 200 by 50. The offer below names that 50.
    ahead.amount = 250;
    QVERIFY(!Payments::record(h.db, ahead).error);
    h.chooseParty(u"C0001"_s);
    QCOMPARE(terms->currentText(), u"เงินสด"_s);
    h.addLine({u"GD-002"_s, u"1"_s, u"100"_s, {}});
    terms->setCurrentIndex(1);
    h.dialogs.clear();
    // Two yes answers: one to settle, and one to take the offered credit.
    h.dialogs.answer({true, true});
    QVERIFY(h.click(u"settleButton"_s));
    QCOMPARE(h.dialogs.texts().last(), PaymentText::offerCredit(u"50.00"_s));
    const auto open = Payments::outstanding(h.db, Payments::Direction::Received, {}, u"C0001"_s);
    QCOMPARE(open.value.size(), 1);
    // One document stays open with 50 left, which is the second document's 100 less the 50 of
    // credit taken.
    QCOMPARE(open.value.first().remaining(), 50.0);
}

void tst_DocumentEntry::retryDrawing_data()
{
    QTest::addColumn<bool>("tryAgain");
    QTest::newRow("yes, after the series was mended") << true;
    QTest::newRow("no") << false;
}

void tst_DocumentEntry::retryDrawing()
{
    QFETCH(bool, tryAgain);

    // The series' last number is damaged: every drawing fails until it is mended.
    EntryHarness h(u"1"_s, [](Database& db) {
        // A last number in the series that is not numeric makes every drawing fail.
        QVERIFY(!db.exec(u"INSERT INTO que (que_inv_n) VALUES ('INVN1abcdef')"_s));
    });
    QVERIFY(h.open());
    h.chooseParty(u"C0001"_s);
    h.addLine({u"GD-002"_s, u"2"_s, {}, {}});
    const QString provisional = h.entry()->documentNumber();

    h.dialogs.answer({true, tryAgain});
    // Runs as each question is shown. Mending the series when the retry question appears means a
    // retry draws the number after INVN1000041, which is INVN1000042.
    h.dialogs.onQuestion = [&](const ScriptedDialogs::Shown& s) {
        if (s.text == kRetry)
            QVERIFY(!h.db.exec(u"UPDATE que SET que_inv_n = 'INVN1000041'"_s));
    };
    QVERIFY(h.click(u"settleButton"_s));

    QVERIFY(h.dialogs.texts().contains(
        u" ยังไม่สามารถกำหนดเลขที่ใบสำคัญตอนนี้ได้ ... รอสักครู่ และดำเนินการใหม่อีกครั้ง"_s));
    // The retry question is asked exactly once in both rows.
    QCOMPARE(h.dialogs.texts().count(kRetry), 1);
    if (tryAgain) {
        QCOMPARE(h.count(u"SELECT count(*) FROM g_sale WHERE bill_no = 'INVN1000042'"_s), 1);
        QCOMPARE(h.count(u"SELECT count(*) FROM outstock WHERE bill_no = 'INVN1000042' "
                         "AND fg_clear = '0'"_s),
                 1);
        QCOMPARE(h.printed.size(), 1);
        QCOMPARE(h.printed.first().first, u"INVN1000042"_s);
    } else {
        // Declining leaves nothing settled and the line still open under its provisional number.
        QCOMPARE(h.count(u"SELECT count(*) FROM g_sale"_s), 0);
        QCOMPARE(h.count(u"SELECT count(*) FROM outstock WHERE bill_no = :p AND fg_clear = '1'"_s,
                         {{u":p"_s, provisional}}),
                 1);
        QVERIFY(h.printed.isEmpty());
    }
}

void tst_DocumentEntry::openFlag_data()
{
    QTest::addColumn<bool>("byExitButton");
    QTest::newRow("closed with its button") << true;
    QTest::newRow("destroyed with the main window") << false;
}

void tst_DocumentEntry::openFlag()
{
    QFETCH(bool, byExitButton);

    EntryHarness h(u"2"_s);
    // The flag is set as soon as the screen is made, before its first activation.
    QVERIFY(sharedState().entryScreenOpen);
    QVERIFY(h.open());
    h.chooseParty(u"C0001"_s);
    h.addLine({u"GD-002"_s, u"1"_s, {}, {}});
    QVERIFY(sharedState().entryScreenOpen);

    if (byExitButton) {
        QVERIFY(h.click(u"exitButton"_s));
        QVERIFY(!sharedState().entryScreenOpen);
        // QTRY is used because the screen disappears after the click returns, not inside it.
        QTRY_VERIFY(h.screen.isNull());
    } else {
        // Deleting the area destroys the screen at once, and the flag must be cleared on that path
        // too.
        delete h.area; // as the main window does with its children when it goes
        QVERIFY(h.screen.isNull());
        QVERIFY(!sharedState().entryScreenOpen);
    }
    // Open lines stay open.
    QCOMPARE(h.count(u"SELECT count(*) FROM outstock WHERE fg_clear = '1'"_s), 1);
}

void tst_DocumentEntry::cashDrawer_data()
{
    QTest::addColumn<bool>("portExists");
    QTest::newRow("a port") << true;
    QTest::newRow("no such port") << false;
}

void tst_DocumentEntry::cashDrawer()
{
    QFETCH(bool, portExists);

    // A pseudo terminal stands for the serial line: what the drawer would get arrives at the
    // other end.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    // Closes the master on every return, including a failed QVERIFY.
    const auto closeMaster = qScopeGuard([master] { ::close(master); });
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    const QString device = QString::fromLocal8Bit(ptsname(master));

    EntryHarness h(u"1"_s);
    QVERIFY(h.open());
    // A path that cannot be opened must produce an error that names the path.
    h.entry()->setDrawerPortName(portExists ? device : u"/dev/no-such-tty"_s);
    QVERIFY(h.click(u"drawerButton"_s));

    // Exactly one message is shown in both rows: an error or the opened notice.
    QCOMPARE(h.dialogs.shown.size(), 1);
    if (!portExists) {
        QCOMPARE(h.dialogs.shown.first().kind, Dialogs::Kind::Error);
        QVERIFY(h.dialogs.lastText().contains(u"/dev/no-such-tty"_s));
        return;
    }
    QCOMPARE(h.dialogs.lastText(), kDrawerOpened);
    // The screen has written and closed the port by now. A marker written to the line after it
    // arrives after whatever the drawer got, so what comes before the marker is all of it.
    const int line = ::open(ptsname(master), O_WRONLY | O_NOCTTY);
    QVERIFY(line >= 0);
    QCOMPARE(::write(line, "|", 1), ssize_t(1));
    ::close(line);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    QByteArray received;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            char buffer[16];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0)
                received.append(buffer, n);
            return received.contains('|');
        }(),
        2000);
    // Exactly "0" arrived before the marker.
    QCOMPARE(received, QByteArray("0|"));
}

void tst_DocumentEntry::paymentQrWindow_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<bool>("shown");

    QTest::newRow("flat-rate sale") << u"1"_s << u"C0001"_s << u"0812345678"_s << true;
    // Identifiers of 10 and of 13 digits are both accepted.
    QTest::newRow("VAT sale, 13 digits") << u"2"_s << u"C0001"_s << u"1103700123458"_s << true;
    QTest::newRow("sale, no identifier") << u"1"_s << u"C0001"_s << QString() << false;
    // Purchases never show the window, even when an identifier is set.
    QTest::newRow("purchase: never") << u"3"_s << u"S0001"_s << u"0812345678"_s << false;
}

// After a sale is settled a window shows the QR code of its grand total, which a reader
// decodes from the screen picture; F7 shows it again.
void tst_DocumentEntry::paymentQrWindow()
{
    QFETCH(QString, mode);
    QFETCH(QString, party);
    QFETCH(QString, identifier);
    QFETCH(bool, shown);

    EntryHarness h(mode, [&identifier](Database& db) {
        // The identifier is set before the screen exists. In one row it is empty.
        QVERIFY(!db.exec(u"UPDATE orbitsys SET OF_PROMPTPAY = :p"_s, {{u":p"_s, identifier}}));
    });
    QVERIFY(h.open());
    QVERIFY(!h.entry()->paymentQrWindow());
    // F7 before any settlement.
    QTest::keyClick(h.edit(u"partyCode"_s), Qt::Key_F7);
    // F7 before anything is settled gives only this message.
    QCOMPARE(h.dialogs.texts(), QStringList{PaymentQrWindow::noSettledSale()});
    h.dialogs.clear();

    h.chooseParty(party);
    h.addLine({u"GD-002"_s, u"1"_s, u"500"_s, {}});
    h.dialogs.answer({true});
    h.dialogs.answerInput({u"000001"_s});
    QVERIFY(h.click(u"settleButton"_s));
    const QString number = h.entry()->lastSettled();
    QVERIFY(!number.isEmpty());
    QCOMPARE(h.printed.size(), 1);

    PaymentQrWindow* window = h.entry()->paymentQrWindow();
    if (!shown) {
        QVERIFY(!window);
        h.dialogs.clear();
        QTest::keyClick(h.edit(u"partyCode"_s), Qt::Key_F7);
        // A sale without an identifier gives noIdentifier. A purchase gives noSettledSale because
        // no sale was settled.
        QCOMPARE(h.dialogs.texts(),
                 QStringList{Trading::isSale(*Trading::modeFromCode(mode))
                                 ? PaymentQrWindow::noIdentifier()
                                 : PaymentQrWindow::noSettledSale()});
        QVERIFY(!h.entry()->paymentQrWindow());
        return;
    }
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->documentNo(), number);
    const StoreResult<DocumentPrintData> data =
        DocumentPrint::read(h.db, number, *Trading::modeFromCode(mode));
    QVERIFY(data.ok());
    QCOMPARE(data.value.totals.grandTotal, 500.0);
    // The payload is built from the stored identifier and the document's grand total of 500.
    QCOMPARE(window->payload(), PromptPay::payload(identifier, 500.0));
    QCOMPARE(window->findChild<QLabel*>(u"amount"_s)->text(), u"500.00 บาท"_s);
    // Large enough to scan from the screen.
    QVERIFY(window->codeImage().width() >= 300);

    // Decoding the picture needs zbarimg. Without it this part is skipped and the test still
    // passes.
    if (!QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty()) {
        QTemporaryDir dir;
        const QString png = dir.filePath(u"qr.png"_s);
        QVERIFY(window->codeImage().save(png));
        QProcess zbar;
        zbar.start(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, png});
        QVERIFY(zbar.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), window->payload());
    }

    // Closed, and shown again by F7 for the same document.
    const QString payload = window->payload();
    window->close();
    // The window is gone only after close has been processed, so the check waits for it.
    QTRY_VERIFY(!h.entry()->paymentQrWindow());
    // Back at the sale screen.
    h.window.activateWindow();
    // The main window must be active again before F7 reaches the sale screen.
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    h.edit(u"partyCode"_s)->setFocus();
    QTest::keyClick(h.edit(u"partyCode"_s), Qt::Key_F7);
    QVERIFY(h.entry()->paymentQrWindow());
    // F7 shows the same payload and document as before.
    QCOMPARE(h.entry()->paymentQrWindow()->payload(), payload);
    QCOMPARE(h.entry()->paymentQrWindow()->documentNo(), number);
    h.entry()->paymentQrWindow()->close();
}

QTEST_MAIN(tst_DocumentEntry)
#include "tst_documententry.moc"
