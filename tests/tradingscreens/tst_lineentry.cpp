// The line panel the entry screen and the edit screen share: one table of typed figures, each
// run on both screens, against the one rule for a line's figures (finite numbers, quantity
// above 0, price 0 or more, discount from 0 to 100). A refusal shows the same message on both
// screens, puts the cursor back into the field and writes nothing; a line within the rule is
// written as typed.
#include "database.h"
#include "documententryscreen.h"
#include "documentfixtures.h"
#include "lineentry.h"
#include "screenactivation.h"
#include "screenharness.h"
#include "settleddocumenteditor.h"
#include "sharedstate.h"
#include "streamwait.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// Names the three figures of a line; the test table, the harness and objectName all key on it.
enum class Field { Quantity, Price, Discount };

// What a figure is called on each screen's panel.
QString objectName(LineEntryPanel::Kind kind, Field field)
{
    // Only the Open kind gets the entry screen's field names; every other kind gets the edit
    // screen's.
    const bool entry = kind == LineEntryPanel::Kind::Open;
    switch (field) {
    case Field::Quantity:
        return entry ? u"quantity"_s : u"qtyEdit"_s;
    case Field::Price:
        return entry ? u"price"_s : u"priceEdit"_s;
    case Field::Discount:
        return entry ? u"discountRate"_s : u"discEdit"_s;
    }
    // Reached only by a Field value outside the three listed cases.
    return {};
}

// One of the two screens on the demo farm, in the flat-rate sale mode, with its line panel
// open on a new line for the transport service GD-002 (not stock-tracked, so no stock check
// gets in the way). The edit screen adds the line to a settled document of its own.
class LineHarness : public ScreenHarness
{
public:
    // Shared state is reset before the trading mode is set to "1", so each row starts from the
    // same state whatever earlier rows left behind.
    explicit LineHarness(LineEntryPanel::Kind kind) : ScreenHarness(true), kind(kind)
    {
        resetSharedState();
        sharedState().tradingMode = u"1"_s;
    }

    // Steps run in a fixed order: open the database, settle a one-line document (GD-002, 1, 500)
    // for the edit screen only, make the screen, wait for activation and streams, count lines,
    // then open a new line. It returns false at the first step that fails, and true only when the
    // panel is in the "add" state with GD-002 as its current product.
    bool startLine()
    {
        if (!db.open())
            return false;
        if (kind == LineEntryPanel::Kind::Settled &&
            settleDocument(db, TradingMode::SaleFlatRate, u"C0001"_s, {{u"GD-002"_s, 1, 500}})
                .isEmpty())
            return false;
        if (!makeScreen(kind == LineEntryPanel::Kind::Open ? u"Tfill"_s : u"Tedit_fill"_s))
            return false;
        // The spy is made before open() so an activation emitted during open is caught; the
        // isEmpty check skips the wait when it has already come.
        QSignalSpy activated(screen->findChild<ScreenActivation*>(), &ScreenActivation::activated);
        // The edit screen reads its document list on a stream: the line goes to the first.
        if (!open() || (activated.isEmpty() && !activated.wait()) || !waitForStreams(screen))
            return false;
        // Counted after the settled document's own line exists, so later comparisons measure only
        // the line this row writes.
        linesBefore = linesWritten();
        // The entry screen needs the party code C0001 entered before a line can be added; the edit
        // screen's document already carries its party.
        if (kind == LineEntryPanel::Kind::Open) {
            typeAndEnter(u"partyCode"_s, u"C0001"_s);
            if (!click(u"addLineButton"_s))
                return false;
            typeAndEnter(u"searchText"_s, u"GD-002"_s);
        } else {
            if (!click(u"addButton"_s))
                return false;
            typeAndEnter(u"searchEdit"_s, u"GD-002"_s);
        }
        panel = screen->findChild<LineEntryPanel*>();
        return panel && panel->lineState() == u"add"_s && panel->currentProduct() &&
               panel->currentProduct()->code == u"GD-002"_s;
    }

    // Resolves the figure to the name it has on this harness's screen.
    QLineEdit* field(Field f) const { return find<QLineEdit>(objectName(kind, f)); }
    void typeAndEnter(const QString& name, const QString& text)
    {
        // The field is looked up again for the key press, so both steps act on the widget found by
        // name at that moment.
        retype(find<QLineEdit>(name), text);
        QTest::keyClick(find<QLineEdit>(name), Qt::Key_Return);
    }
    // Counts every row in outstock, not only those of this screen's document.
    int linesWritten() { return db.value(u"SELECT COUNT(*) FROM outstock"_s).toInt(); }

    const LineEntryPanel::Kind kind;
    Database db;
    LineEntryPanel* panel = nullptr;
    int linesBefore = 0;
};

} // namespace

// Declaring the two enums as metatypes lets QTest data columns carry them.
Q_DECLARE_METATYPE(LineEntryPanel::Kind)
Q_DECLARE_METATYPE(Field)

namespace
{

// The rows of `list` selected now.
QList<int> selectedRows(const QTableView* list)
{
    // Rows come back in the order the selection model returns its selected rows.
    QList<int> rows;
    for (const QModelIndex& index : list->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

} // namespace

class tst_LineEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void lineFigures_data();
    void lineFigures();
    void searchShowsFirstMatchAsTyped_data();
    void searchShowsFirstMatchAsTyped();
};

void tst_LineEntry::initTestCase()
{
    // Set once for the whole run, before both screens are registered, because rows make screens of
    // both kinds.
    Database::setBusyTimeout(200);
    registerEntryScreen();
    registerEditScreens();
}

void tst_LineEntry::lineFigures_data()
{
    QTest::addColumn<LineEntryPanel::Kind>("kind");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("refusal"); // empty: the line is written
    QTest::addColumn<Field>("field");     // the field a refusal puts the cursor into
    QTest::addColumn<double>("total");    // of a line written

    // One row of typed figures and its expected outcome; each row is run on both screens.
    struct Case {
        const char* name;
        QString quantity;
        QString price;
        QString discount;
        QString refusal;
        Field field;
        double total;
    };
    // Builds the refusal for text that does not read as a number, quoting the typed text as is,
    // even when it is empty.
    const auto notANumber = [](const QString& field, const QString& typed) {
        return u"%1 : \"%2\" ไม่ใช่ตัวเลข กรุณาแก้ไขแล้วทำรายการใหม่"_s.arg(field, typed);
    };
    const QString quantityNotPositive = u"จำนวนต้องมากกว่า 0"_s;
    const QString priceNegative = u"ราคาหน่วยละต้องไม่ติดลบ"_s;
    const QString discountOutOfRange = u"ลด % ต้องอยู่ระหว่าง 0 ถึง 100"_s;
    const QString amountTooLarge = u"เป็นเงินต้องไม่เกิน 999,999,999.99"_s;
    // Short aliases keep each table row on one line.
    const auto q = Field::Quantity;
    const auto p = Field::Price;
    const auto d = Field::Discount;
    // Written rows keep q as an unused field, and refused rows keep 0 as an unused total. Worked
    // totals: 2 × 100 = 200, less 10 % gives 180; 0.5 × 100 = 50; 3 × 50 with 100 % off gives 0.
    // The 1e200 rows multiply to 1e400, beyond the range of a double, and even with 100 % off the
    // refusal is still expected instead of a total of 0.
    const QList<Case> cases = {
        {"written", u"2"_s, u"100"_s, u"10"_s, {}, q, 180},
        {"price 0 written", u"1"_s, u"0"_s, u"0"_s, {}, q, 0},
        {"discount 100 written", u"3"_s, u"50"_s, u"100"_s, {}, q, 0},
        {"fraction of a unit written", u"0.5"_s, u"100"_s, u"0"_s, {}, q, 50},
        {"quantity -5", u"-5"_s, u"100"_s, u"0"_s, quantityNotPositive, q, 0},
        {"quantity 0", u"0"_s, u"100"_s, u"0"_s, quantityNotPositive, q, 0},
        {"quantity inf", u"inf"_s, u"100"_s, u"0"_s, notANumber(u"จำนวน"_s, u"inf"_s), q, 0},
        {"quantity nan", u"nan"_s, u"100"_s, u"0"_s, notANumber(u"จำนวน"_s, u"nan"_s), q, 0},
        {"quantity in words", u"สอง"_s, u"100"_s, u"0"_s, notANumber(u"จำนวน"_s, u"สอง"_s), q, 0},
        {"grouped quantity", u"1,000"_s, u"100"_s, u"0"_s, notANumber(u"จำนวน"_s, u"1,000"_s), q,
         0},
        {"negative price", u"1"_s, u"-5"_s, u"0"_s, priceNegative, p, 0},
        {"price -inf", u"1"_s, u"-inf"_s, u"0"_s, notANumber(u"ราคาหน่วยละ"_s, u"-inf"_s), p, 0},
        {"price nan", u"1"_s, u"nan"_s, u"0"_s, notANumber(u"ราคาหน่วยละ"_s, u"nan"_s), p, 0},
        {"price with a letter", u"1"_s, u"12x"_s, u"0"_s, notANumber(u"ราคาหน่วยละ"_s, u"12x"_s), p,
         0},
        {"empty price", u"1"_s, u""_s, u"0"_s, notANumber(u"ราคาหน่วยละ"_s, u""_s), p, 0},
        {"150 % discount", u"1"_s, u"100"_s, u"150"_s, discountOutOfRange, d, 0},
        {"discount just over 100", u"1"_s, u"100"_s, u"100.01"_s, discountOutOfRange, d, 0},
        {"negative discount", u"1"_s, u"100"_s, u"-1"_s, discountOutOfRange, d, 0},
        {"discount inf", u"1"_s, u"100"_s, u"inf"_s, notANumber(u"ลด %"_s, u"inf"_s), d, 0},
        {"discount nan", u"1"_s, u"100"_s, u"nan"_s, notANumber(u"ลด %"_s, u"nan"_s), d, 0},
        {"empty discount", u"1"_s, u"100"_s, u""_s, notANumber(u"ลด %"_s, u""_s), d, 0},
        {"largest amount written", u"1"_s, u"999999999.99"_s, u"0"_s, {}, q, 999999999.99},
        {"amount a satang over the largest", u"1"_s, u"1000000000"_s, u"0"_s, amountTooLarge, q, 0},
        {"1e200 x 1e200", u"1e200"_s, u"1e200"_s, u"0"_s, amountTooLarge, q, 0},
        {"1e200 x 1e200 less 100 %", u"1e200"_s, u"1e200"_s, u"100"_s, amountTooLarge, q, 0},
    };
    // Every case is added once per screen, so the table holds twice as many rows as cases.
    const QList<std::pair<const char*, LineEntryPanel::Kind>> screens = {
        {"entry", LineEntryPanel::Kind::Open}, {"edit", LineEntryPanel::Kind::Settled}};
    for (const auto& [screen, kind] : screens) {
        for (const Case& c : cases) {
            // The row name is formatted printf-style, giving names such as "entry: written" and
            // "edit: written".
            QTest::addRow("%s: %s", screen, c.name)
                << kind << c.quantity << c.price << c.discount << c.refusal << c.field << c.total;
        }
    }
}

void tst_LineEntry::lineFigures()
{
    QFETCH(LineEntryPanel::Kind, kind);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, discount);
    QFETCH(QString, refusal);
    QFETCH(Field, field);
    QFETCH(double, total);

    // A new harness for each row, so no row sees a line another row wrote.
    LineHarness h(kind);
    QVERIFY(h.folder.isValid());
    QVERIFY(h.startLine());
    // Dialogs from starting the line are dropped, so only what the save shows is compared.
    h.dialogs.clear();
    // All three figures are retyped even when a row tests only one, so no field keeps a value from
    // the line's defaults.
    ScreenHarness::retype(h.field(Field::Quantity), quantity);
    ScreenHarness::retype(h.field(Field::Price), price);
    ScreenHarness::retype(h.field(Field::Discount), discount);
    QVERIFY(h.click(u"saveButton"_s));

    // A refusal must show exactly one dialog with that text, put focus into the named field, write
    // nothing and leave the panel visible in the "add" state.
    if (!refusal.isEmpty()) {
        QCOMPARE(h.dialogs.texts(), QStringList{refusal});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(h.field(field)));
        QCOMPARE(h.linesWritten(), h.linesBefore);
        QCOMPARE(h.panel->lineState(), u"add"_s);
        QVERIFY(h.panel->isVisible());
        return;
    }
    // On failure the texts of any dialogs shown are joined with '|' into the message.
    QVERIFY2(h.dialogs.shown.isEmpty(), qPrintable(h.dialogs.texts().join(u'|')));
    QCOMPARE(h.linesWritten(), h.linesBefore + 1);
    QSqlQuery q = h.db.newQuery();
    // The outstock row with the highest bill_id is taken as the line just written.
    QVERIFY(!h.db.exec(q, u"SELECT accessory_no, qty, price, disc_rate, total FROM outstock "
                          "ORDER BY bill_id DESC LIMIT 1"_s));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), u"GD-002"_s);
    // Stored figures are compared with the typed text read as a double, so "0.5" must be stored as
    // 0.5.
    QCOMPARE(q.value(1).toDouble(), quantity.toDouble());
    QCOMPARE(q.value(2).toDouble(), price.toDouble());
    QCOMPARE(q.value(3).toDouble(), discount.toDouble());
    // The total is compared against the table's expected value, such as 180 or 999999999.99.
    QCOMPARE(q.value(4).toDouble(), total);
    // Releases the query before the harness and its database go out of scope.
    q.finish();
}

void tst_LineEntry::searchShowsFirstMatchAsTyped_data()
{
    QTest::addColumn<LineEntryPanel::Kind>("kind");
    QTest::newRow("entry screen") << LineEntryPanel::Kind::Open;
    QTest::newRow("edit screen") << LineEntryPanel::Kind::Settled;
}

void tst_LineEntry::searchShowsFirstMatchAsTyped()
{
    QFETCH(LineEntryPanel::Kind, kind);
    LineHarness h(kind);
    // GD-002 is already the current product, and it must stay so while typing until Enter takes a
    // new one.
    QVERIFY(h.startLine()); // GD-002 found and taken
    const bool entry = kind == LineEntryPanel::Kind::Open;
    auto* search = h.find<QLineEdit>(entry ? u"searchText"_s : u"searchEdit"_s);
    auto* list = h.find<QTableView>(entry ? u"productList"_s : u"productView"_s);
    QVERIFY(search && list);
    const QAbstractItemModel* products = list->model();
    QVERIFY(products->rowCount() > 1);

    // Key by key, the list follows the first product the text begins, and nothing is taken
    // until Enter.
    const int last = products->rowCount() - 1;
    const QString code = products->index(last, 0).data().toString();
    int first = last;
    for (int r = 0; r < last; ++r) {
        if (products->index(r, 0).data().toString().startsWith(code, Qt::CaseInsensitive)) {
            first = r;
            break;
        }
    }
    // The search is cleared so the whole code is typed key by key.
    search->clear();
    QTest::keyClicks(search, code);
    QCOMPARE(selectedRows(list), QList<int>{first});
    QCOMPARE(h.panel->currentProduct()->code, u"GD-002"_s);

    // With "#" appended no code matches, so the selection empties; Backspace must bring back the
    // same row.
    QTest::keyClicks(search, u"#"_s); // no product begins so
    QVERIFY(selectedRows(list).isEmpty());
    QTest::keyClick(search, Qt::Key_Backspace);
    QCOMPARE(selectedRows(list), QList<int>{first});
    // Enter takes the selected row's product as the current one.
    QTest::keyClick(search, Qt::Key_Return);
    QVERIFY(h.panel->currentProduct());
    QCOMPARE(h.panel->currentProduct()->code,
             products->index(first, 0).data().toString());
}

// QTEST_MAIN runs the tests under an application object; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(tst_LineEntry)
#include "tst_lineentry.moc"
