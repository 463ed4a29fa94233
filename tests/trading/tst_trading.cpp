// The trading model: line amounts and totals, the document life cycle, numbering and stock.
#include "database.h"
#include "document.h"
#include "numbering.h"
#include "scripteddialogs.h"
#include "stock.h"
#include "testfolder.h"
#include "teststore.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QtTest/QTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

// Checks the trading model on a fresh store for each global data row. Trading::lineAmount and
// DocumentModel::totals are held against worked figures and against the per-line shares from
// Trading::computeFigures. Documents are followed from provisional TEMP numbers through hold,
// settle and the editing of settled lines. Numbering is exercised for first numbers, independent
// per-mode series, lock retries and refusals. Stock balances are compared single against bulk, and
// the quantity checks are run. ScriptedDialogs scripts the answers and records every box shown, so
// tests compare exact texts. TradingMode is registered as a metatype so it can be a QTest data
// column.
Q_DECLARE_METATYPE(TradingMode)

namespace
{

// The boxes of the trading model, as the users see them.
const QString kFirstNumberTitle = u"กำหนดเลขที่ใบสำคัญครั้งแรก"_s;
// The firstNumber rows compare the input box's text to this prompt exactly.
const QString kFirstNumberPrompt = u"เลขจำนวน 6 หลัก เช่น 001007 ค่าโดยปริยาย 000001"_s;
// The warning the firstNumber rows expect for "1a" and "-5".
const QString kNotNumeric = u"ต้องเป็นตัวเลข จำนวน 6 หลัก ยกเลิกแล้วเริ่มต้นใหม่ นะ."_s;
// The warning expected for "12" and "0000001".
const QString kNotSixDigits = u"ไม่ครบ 6 หลัก ยกเลิกแล้วเริ่มต้นใหม่ นะ."_s;
// Shown when a drawing fails; numberingRefusals uses it for the stored values that cannot be read.
const QString kDrawFailed = u" ยังไม่สามารถกำหนดเลขที่ใบสำคัญตอนนี้ได้ ... รอสักครู่ และดำเนินการใหม่อีกครั้ง"_s;
// The follow-up question after a failed drawing; whether it appears tells Failed apart from
// Refused.
const QString kDrawRetry = u"ลองใหม่อีกครั้ง ..."_s;

// The random stock history is drawn from this seed; a failure prints it.
constexpr quint32 kHistorySeed = 20260417;

// qty, price, discount %, tax rate
using LineRow = QList<double>;

// The defaults give a stock-tracked ("1") line at price 10 with no discount, tax or project; tests
// override only what they vary.
LineValues lineOf(const QString& product, double qty, double price = 10, double disc = 0,
                  double rate = 0, const QString& project = {}, const QString& cut = u"1"_s)
{
    LineValues v;
    v.productCode = product;
    v.productName = u"สินค้า "_s + product;
    v.productClass = u"1"_s;
    v.project = project;
    v.productKind = u"1"_s;
    v.quantity = qty;
    v.unit = u"ชิ้น"_s;
    v.price = price;
    v.discountRate = disc;
    v.taxRate = rate;
    v.stockTracking = cut;
    v.employee = u"E01"_s;
    return v;
}

} // namespace

class tst_Trading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { TestStore::addRows(); }
    void initTestCase();
    void init();
    void cleanup();

    void lineAmount_data();
    void lineAmount();
    void totals_data();
    void totals();
    void holdAndSettle();
    void failedSettlementRollsBackAndLeavesGap();
    void provisionalNumbers();
    void settledLineEditing();

    void firstNumber_data();
    void firstNumber();
    void independentSequences();
    void numberingLockAsksAgain();
    void numberingRefusals_data();
    void numberingRefusals();
    void lastNumberOfSeries();
    void prefixChangedBack();

    void stock_data();
    void stock();
    void bulkAgreesWithSingle();
    void movementsByProjectAgreeWithSingle();
    void quantityCheck_data();
    void quantityCheck();

private:
    void addParty(const QString& table, const QString& code);
    void addProduct(const QString& code, const QString& kind, const QString& cut,
                    double opening = 0);
    void setPrefix(TradingMode mode, const QString& prefix);
    void addRandomHistory(QStringList* codes, quint32 seed);
    QString queValue(TradingMode mode);
    QVariant value(const QString& sql, const QVariantMap& params = {});

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<Database> m_db;
};

// Sets the store's busy timeout once for the whole run, before any test opens a Database.
void tst_Trading::initTestCase()
{
    Database::setBusyTimeout(200);
}

// Every test starts with parties C1, C2 (customers) and S1, S2 (suppliers), and the four mode
// prefixes. These make heads such as SA001, SV002, BA003 and BV004, the prefix followed by the
// mode's code.
void tst_Trading::init()
{
    TestStore::useRow();
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->isValid());
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_db = std::make_unique<Database>();
    QVERIFY(m_db->open());
    for (const QString& code : {u"C1"_s, u"C2"_s})
        addParty(u"customer"_s, code);
    for (const QString& code : {u"S1"_s, u"S2"_s})
        addParty(u"supply"_s, code);
    setPrefix(TradingMode::SaleFlatRate, u"SA00"_s);
    setPrefix(TradingMode::SaleVat, u"SV00"_s);
    setPrefix(TradingMode::PurchaseFlatRate, u"BA00"_s);
    setPrefix(TradingMode::PurchaseVat, u"BV00"_s);
}

void tst_Trading::cleanup()
{
    m_db.reset();
    m_dialogs.reset();
    m_folder.reset();
}

// The name is "ชื่อ " followed by the code, which holdAndSettle reads back as partyName "ชื่อ C1".
void tst_Trading::addParty(const QString& table, const QString& code)
{
    QVERIFY(m_db->run(
        u"INSERT INTO %1 (CUST_NO, CUST_NAME) VALUES (:pcust_no, :pcust_name)"_s.arg(table),
        {{u":pcust_no"_s, code}, {u":pcust_name"_s, u"ชื่อ "_s + code}}));
}

// PRO_TOTAL holds the opening quantity, which counts in every project's balance (see the "opening
// quantity" stock row).
void tst_Trading::addProduct(const QString& code, const QString& kind, const QString& cut,
                             double opening)
{
    QVERIFY(m_db->run(u"INSERT INTO product (PRO_NO, PRO_NAME, PRO_TYPE, CUT_STOCK, PRO_TOTAL) "
                      "VALUES (:ppro_no, :ppro_name, :ppro_type, :pcut_stock, :ppro_total)"_s,
                      {{u":ppro_no"_s, code},
                       {u":ppro_name"_s, code},
                       {u":ppro_type"_s, kind},
                       {u":pcut_stock"_s, cut},
                       {u":ppro_total"_s, opening}}));
}

void tst_Trading::setPrefix(TradingMode mode, const QString& prefix)
{
    QVERIFY(m_db->run(u"UPDATE farmsys SET %1 = :pprefix"_s.arg(Trading::prefixSetting(mode)),
                      {{u":pprefix"_s, prefix}}));
}

QString tst_Trading::queValue(TradingMode mode)
{
    return value(u"SELECT %1 FROM que"_s.arg(Trading::queColumn(mode))).toString();
}

// A store error is only printed as a warning; the value returned is then whatever Database::value
// gave, so the failure shows in the comparison that follows.
QVariant tst_Trading::value(const QString& sql, const QVariantMap& params)
{
    StoreError e;
    const QVariant v = m_db->value(sql, params, &e);
    if (e)
        qWarning("%s", qPrintable(e.text));
    return v;
}

// ---- documents and totals ----

void tst_Trading::lineAmount_data()
{
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("disc");
    QTest::addColumn<double>("total");
    // 3 x 100 = 300, less 10 %, is 270.
    QTest::newRow("discounted") << 3.0 << 100.0 << 10.0 << 270.0;
    QTest::newRow("no discount") << 1.0 << 50.0 << 0.0 << 50.0;
    QTest::newRow("full discount") << 4.0 << 25.0 << 100.0 << 0.0;
    // 3 x 0.1 is 0.30000000000000004 in doubles; stored with 15 digits it is 0.3.
    QTest::newRow("15 significant digits") << 3.0 << 0.1 << 0.0 << 0.3;
}

void tst_Trading::lineAmount()
{
    QFETCH(double, qty);
    QFETCH(double, price);
    QFETCH(double, disc);
    QFETCH(double, total);
    // Exact: the stored value is the 15-digit form read back.
    QVERIFY(Trading::lineAmount(qty, price, disc) == total);
}

void tst_Trading::totals_data()
{
    QTest::addColumn<TradingMode>("mode");
    QTest::addColumn<QList<LineRow>>("lines");
    QTest::addColumn<double>("discount");
    QTest::addColumn<QList<double>>("expected"); // total, discount, afterDiscount, vat, grand

    // Line amounts 270 (rate 7) and 50 (rate 0) make 320. The 20 discount falls on the VAT line as
    // 20 x 270/320 = 16.875, leaving 253.125; 7 % of that is 17.71875, which rounds to 17.72, and
    // 300 + 17.72 = 317.72.
    const QList<LineRow> example = {{3, 100, 10, 7}, {1, 50, 0, 0}};
    // VAT on what remains after the discount shared in proportion: 270 - 20 x 270/320.
    QTest::newRow("worked example, VAT sale")
        << TradingMode::SaleVat << example << 20.0 << QList<double>{320, 20, 300, 17.72, 317.72};
    QTest::newRow("worked example, flat-rate sale")
        << TradingMode::SaleFlatRate << example << 20.0 << QList<double>{320, 20, 300, 0, 300};
    // Only the 100 line carries 7 %, giving VAT of 7; the 80 line at rate 0 adds nothing.
    QTest::newRow("VAT purchase, rate 0 adds nothing")
        << TradingMode::PurchaseVat << QList<LineRow>{{2, 40, 0, 0}, {1, 100, 0, 7}} << 0.0
        << QList<double>{180, 0, 180, 7, 187};
    QTest::newRow("flat-rate purchase ignores rates")
        << TradingMode::PurchaseFlatRate << QList<LineRow>{{2, 40, 0, 7}, {1, 100, 0, 10}} << 0.0
        << QList<double>{180, 0, 180, 0, 180};
    // 100 - 150 = -50, and 7 % of -50 is -3.5, so the grand total is -53.5.
    QTest::newRow("discount above total goes negative")
        << TradingMode::SaleVat << QList<LineRow>{{1, 100, 0, 7}} << 150.0
        << QList<double>{100, 150, -50, -3.5, -53.5};
    // The 30 discount splits 20/10 over 200 and 100. That gives 180 x 7 % = 12.6 and 90 x 10 % =
    // 9, for VAT of 21.6.
    QTest::newRow("two rates share the discount")
        << TradingMode::PurchaseVat << QList<LineRow>{{1, 200, 0, 7}, {1, 100, 0, 10}} << 30.0
        << QList<double>{300, 30, 270, 21.6, 291.6};
    // Rounding each line's 0.007 would give 0.01 three times, 0.03; rounding once, 0.3 x 7 % =
    // 0.021, gives 0.02.
    QTest::newRow("rounded once per document, not per line")
        << TradingMode::SaleVat << QList<LineRow>{{1, 0.1, 0, 7}, {1, 0.1, 0, 7}, {1, 0.1, 0, 7}}
        << 0.0 << QList<double>{0.3, 0, 0.3, 0.02, 0.32};
    // 0.5 x 7 % = 0.035 becomes 0.04, and the negative row's -0.035 becomes -0.04: halves go away
    // from zero.
    QTest::newRow("half a satang rounds up")
        << TradingMode::SaleVat << QList<LineRow>{{1, 0.5, 0, 7}} << 0.0
        << QList<double>{0.5, 0, 0.5, 0.04, 0.54};
    QTest::newRow("half a satang below zero rounds down")
        << TradingMode::SaleVat << QList<LineRow>{{-1, 0.5, 0, 7}} << 0.0
        << QList<double>{-0.5, 0, -0.5, -0.04, -0.54};
    // 3 x 33.333 = 99.999 becomes 100.00 in the document total, and 7 % of that is 7.
    QTest::newRow("unrounded line amounts give whole satang")
        << TradingMode::SaleVat << QList<LineRow>{{3, 33.333, 0, 7}} << 0.0
        << QList<double>{100, 0, 100, 7, 107};
    // Each line's share alone rounds to 196.76 + 196.76 + 295.14 + 98.38 = 787.04.
    QTest::newRow("a discount shared over four lines")
        << TradingMode::SaleVat
        << QList<LineRow>{{1, 200, 0, 7}, {1, 200, 0, 7}, {1, 300, 0, 7}, {1, 100, 0, 7}}
        << 12.95 << QList<double>{800, 12.95, 787.05, 55.09, 842.14};
    // With no lines, the discount alone gives -5 and there is no VAT.
    QTest::newRow("no lines") << TradingMode::SaleVat << QList<LineRow>{} << 5.0
                              << QList<double>{0, 5, -5, 0, -5};
}

void tst_Trading::totals()
{
    QFETCH(TradingMode, mode);
    QFETCH(QList<LineRow>, lines);
    QFETCH(double, discount);
    QFETCH(QList<double>, expected);

    DocumentModel model(*m_db, mode);
    const QString party = Trading::isSale(mode) ? u"C1"_s : u"S1"_s;
    // The party's current provisional number; each addLine returns the document it actually used,
    // and that number is carried to the next line.
    QString number = model.currentProvisionalNumber(party).value;
    QList<LineFigures> figures;
    for (const LineRow& l : lines) {
        LineValues v = lineOf(u"P"_s, l[0], l[1], l[2], l[3]);
        // As the entry screen marks a flat-rate document's lines.
        v.taxStatus = Trading::isVat(mode) ? QString() : u"0"_s;
        const auto added = model.addLine(number, party, v);
        QVERIFY(!added.error);
        number = added.value.documentNo;
        // The figures come straight from lineAmount and the row's rate, with no tax status, so
        // computeFigures must reach the same totals from the mode alone.
        figures << LineFigures{Trading::lineAmount(l[0], l[1], l[2]), l[3]};
    }
    const StoreResult<DocumentTotals> totals = model.totals(number, discount);
    QVERIFY(totals.ok());
    const DocumentTotals& t = totals.value;
    QCOMPARE(t.total, expected[0]);
    QCOMPARE(t.discount, expected[1]);
    QCOMPARE(t.afterDiscount, expected[2]);
    QCOMPARE(t.vat, expected[3]);
    QCOMPARE(t.grandTotal, expected[4]);

    // The lines' parts are whole satang and add up to the document's figures, which the
    // reports rely on.
    const Trading::DocumentFigures parts = Trading::computeFigures(mode, figures, discount);
    QCOMPARE(parts.totals, t);
    // Turns a value into a whole number of satang when value x 100 is within 1e-6 of an integer
    // (17.72 gives 1772). Otherwise it returns the qint64 minimum as a marker (16.875 gives
    // 1687.5, so the marker).
    auto satang = [](double value) {
        const double hundredths = value * 100;
        const qint64 whole = std::llround(hundredths);
        return qAbs(hundredths - double(whole)) < 1e-6 ? whole : std::numeric_limits<qint64>::min();
    };
    qint64 amount = 0;
    qint64 vat = 0;
    for (const Trading::LineShare& share : parts.shares) {
        QVERIFY2(satang(share.amount) != std::numeric_limits<qint64>::min(),
                 qPrintable(QString::number(share.amount, 'g', 17)));
        QVERIFY2(satang(share.vat) != std::numeric_limits<qint64>::min(),
                 qPrintable(QString::number(share.vat, 'g', 17)));
        amount += satang(share.amount);
        vat += satang(share.vat);
    }
    // With no lines there are no shares to add up, while afterDiscount is -5, so only the VAT (0
    // on both sides) is compared.
    if (!lines.isEmpty())
        QCOMPARE(amount, satang(t.afterDiscount));
    QCOMPARE(vat, satang(t.vat));
}

void tst_Trading::holdAndSettle()
{
    const TradingMode mode = TradingMode::SaleVat;
    DocumentModel model(*m_db, mode);
    Numbering numbering(*m_db);

    const QString temp = model.currentProvisionalNumber(u"C1"_s).value;
    // A provisional number is TEMP followed by 0 or by one to six digits with no leading zero.
    QVERIFY2(QRegularExpression(u"^TEMP(0|[1-9][0-9]{0,5})$"_s).match(temp).hasMatch(),
             qPrintable(temp));
    QVERIFY(!model.hold(u"C1"_s).value); // nothing to hold yet
    const auto first = model.addLine(temp, u"C1"_s, lineOf(u"P"_s, 3, 100, 10, 7));
    const auto second = model.addLine(temp, u"C1"_s, lineOf(u"Q"_s, 1, 50, 0, 0));
    QVERIFY(!first.error && !second.error);
    QCOMPARE(first.value.documentNo, temp);
    QCOMPARE(second.value.documentNo, temp);
    // Line ids grow with each line added.
    QVERIFY(second.value.lineId > first.value.lineId);

    // Held: another workstation taking up the party sees the same lines and number.
    QVERIFY(model.hold(u"C1"_s).value);
    {
        // A second Database stands for another workstation; it is made after the hold, and it sees
        // the held lines.
        Database other;
        DocumentModel elsewhere(other, mode);
        QCOMPARE(elsewhere.currentProvisionalNumber(u"C1"_s).value, temp);
        const QList<DocumentLine> lines = elsewhere.openLines(u"C1"_s).value;
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].lineId, first.value.lineId);
        QCOMPARE(lines[0].partyName, u"ชื่อ C1"_s);
        QCOMPARE(lines[0].total, 270.0);
        // The open flag is "1" until settlement. The posting code of a sale line is Stock::kIssue,
        // and the line's date is the day it was entered, not the document date.
        QCOMPARE(lines[0].openFlag, u"1"_s);
        QCOMPARE(lines[0].postingCode, Stock::kIssue);
        QCOMPARE(lines[0].date, QDate::currentDate());
    }
    // Another party's document is not touched by the settlement below.
    const QString otherTemp = model.currentProvisionalNumber(u"C2"_s).value;
    QVERIFY(otherTemp != temp);
    QVERIFY(!model.addLine(otherTemp, u"C2"_s, lineOf(u"P"_s, 1)).error);

    // First settlement of the mode: the first number is asked for; Cancel takes the default.
    m_dialogs->answerInput({std::nullopt});
    // The header gives the date, a document discount of 20 and employee E02, which are read back
    // below as bill_date, discount and sale_no.
    const DocumentHeader header{QDate(2026, 3, 15), 20, u"E02"_s};
    const auto settled = model.settle(temp, header, numbering);
    QVERIFY(settled.settled);
    QCOMPARE(settled.documentNo, u"SV002000001"_s);
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown[0].title, kFirstNumberTitle);

    QSqlQuery q = m_db->newQuery();
    QVERIFY(!m_db->exec(q, u"SELECT bill_no, bill_date, discount, sale_no, vat, fg_paid "
                           "FROM g_sale"_s));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), u"SV002000001"_s);
    QCOMPARE(q.value(1).toDate(), QDate(2026, 3, 15));
    QCOMPARE(q.value(2).toDouble(), 20.0);
    QCOMPARE(q.value(3).toString(), u"E02"_s);
    // The vat column reads 7, not the 17.72 of VAT worked out for this document.
    QCOMPARE(q.value(4).toDouble(), 7.0);
    QCOMPARE(q.value(5).toString(), u"1"_s); // settled in cash: paid at once
    QVERIFY(!q.next());
    q.finish();

    // The "0" selects lines whose open flag is "0", which settlement set for both lines.
    const QList<DocumentLine> settledLines = model.lines(u"SV002000001"_s, u"0"_s).value;
    QCOMPARE(settledLines.size(), 2);
    QCOMPARE(model.totals(u"SV002000001"_s, 20).value.grandTotal, 317.72);
    QVERIFY(model.openLines(u"C1"_s).value.isEmpty());
    QCOMPARE(model.openLines(u"C2"_s).value.size(), 1);
    QCOMPARE(model.currentProvisionalNumber(u"C2"_s).value, otherTemp);

    // The party's next line starts a new document; its settlement takes the next number
    // without a question.
    const QString next = model.currentProvisionalNumber(u"C1"_s).value;
    QVERIFY(Trading::isProvisional(next));
    QVERIFY(!model.addLine(next, u"C1"_s, lineOf(u"P"_s, 1)).error);
    m_dialogs->clear();
    const auto again = model.settle(next, header, numbering);
    QVERIFY(again.settled);
    QCOMPARE(again.documentNo, u"SV002000002"_s);
    QVERIFY(m_dialogs->shown.isEmpty());

    // A final number is not settled again.
    const auto twice = model.settle(u"SV002000002"_s, header, numbering);
    QVERIFY(!twice.settled);
    QCOMPARE(value(u"SELECT COUNT(*) FROM g_sale"_s).toInt(), 2);
}

void tst_Trading::failedSettlementRollsBackAndLeavesGap()
{
    DocumentModel model(*m_db, TradingMode::SaleFlatRate);
    Numbering numbering(*m_db);
    const QString temp = model.currentProvisionalNumber(u"C1"_s).value;
    QVERIFY(!model.addLine(temp, u"C1"_s, lineOf(u"P"_s, 2)).error);
    QVERIFY(!model.addLine(temp, u"C1"_s, lineOf(u"Q"_s, 1)).error);
    // The first number is drawn here with a start value, so the settlements below take the next
    // number without a question.
    QCOMPARE(numbering.drawDocumentNumber(TradingMode::SaleFlatRate, u"000001"_s).number,
             u"SA001000001"_s);

    // The header goes in, then moving the lines fails: all of it must be undone.
    QCOMPARE(TestStore::failUpdates(*m_db, u"outstock"_s, u"lines unreadable"_s), QString());
    m_dialogs->clear();
    const auto failed = model.settle(temp, {QDate(2026, 1, 2), 0, u"E01"_s}, numbering);
    QVERIFY(!failed.settled);
    // The number was drawn before the failure and stays used: que holds SA001000002, and no header
    // or line carries it.
    QCOMPARE(failed.documentNo, u"SA001000002"_s); // drawn and consumed
    // The store's own words, not the lock message: nobody else is locking.
    QCOMPARE(m_dialogs->texts().size(), 1);
    QVERIFY2(m_dialogs->texts().first().contains(u"lines unreadable"_s),
             qPrintable(m_dialogs->texts().first()));
    QCOMPARE(value(u"SELECT COUNT(*) FROM g_sale"_s).toInt(), 0);
    // Rolled back: the two lines are still open under the provisional number, and no header
    // exists.
    QCOMPARE(model.openLines(u"C1"_s).value.size(), 2);
    QCOMPARE(model.currentProvisionalNumber(u"C1"_s).value, temp);
    QCOMPARE(queValue(TradingMode::SaleFlatRate), u"SA001000002"_s);

    // With updates allowed again, the retry draws SA001000003, and 000002 remains a gap.
    QCOMPARE(TestStore::allowUpdates(*m_db, u"outstock"_s), QString());
    const auto settled = model.settle(temp, {QDate(2026, 1, 2), 0, u"E01"_s}, numbering);
    QVERIFY(settled.settled);
    QCOMPARE(settled.documentNo, u"SA001000003"_s); // 000002 stays a gap
    QCOMPARE(value(u"SELECT COUNT(*) FROM outstock WHERE bill_no = 'SA001000003'"_s).toInt(), 2);
    QCOMPARE(value(u"SELECT COUNT(*) FROM g_sale WHERE bill_no = 'SA001000003'"_s).toInt(), 1);
}

void tst_Trading::provisionalNumbers()
{
    DocumentModel model(*m_db, TradingMode::PurchaseFlatRate);

    // Two screens take up the same party before either writes: both lines join one document.
    QList<quint32> draws = {11, 22};
    // The source replaces the random draw: the first call gets 11, the second 22.
    model.setProvisionalSource([&] { return draws.takeFirst(); });
    const QString a = model.currentProvisionalNumber(u"S1"_s).value;
    const QString b = model.drawProvisionalNumber().value;
    QCOMPARE(a, u"TEMP11"_s);
    QCOMPARE(b, u"TEMP22"_s);
    model.setProvisionalSource({});
    QCOMPARE(model.addLine(a, u"S1"_s, lineOf(u"P"_s, 1)).value.documentNo, a);
    // S1 already has open lines under TEMP11, so the line given TEMP22 joins TEMP11.
    const auto joined = model.addLine(b, u"S1"_s, lineOf(u"P"_s, 2));
    QCOMPARE(joined.value.documentNo, a);
    QCOMPARE(model.openLines(u"S1"_s).value.size(), 2);

    // A number already carried by another party's open lines is not shared.
    const auto own = model.addLine(a, u"S2"_s, lineOf(u"P"_s, 3));
    QVERIFY(!own.error);
    QVERIFY(Trading::isProvisional(own.value.documentNo));
    QVERIFY(own.value.documentNo != a);
    QCOMPARE(model.openLines(u"S1"_s).value.size(), 2);

    // A drawn number that an open document carries is drawn again.
    draws = {11, 11, 424242};
    model.setProvisionalSource([&] { return draws.takeFirst(); });
    QCOMPARE(model.drawProvisionalNumber().value, u"TEMP424242"_s);
    model.setProvisionalSource({});

    // Change and delete reach open lines only: a line settled meanwhile stays with its number.
    const int line = joined.value.lineId;
    QVERIFY(!model.changeLine(line, lineOf(u"P"_s, 5)).isError());
    QCOMPARE(value(u"SELECT qty FROM instock WHERE bill_id = :id"_s, {{u":id"_s, line}}).toDouble(),
             5.0);
    // After settling as BA003000001, the line is no longer open: change and delete report
    // DeletedOnEdit and DeletedOnDelete, and leave its number and its quantity of 5.
    QVERIFY(model.settleAs(a, u"BA003000001"_s, {QDate(2026, 1, 1), 0, {}}));
    QCOMPARE(model.changeLine(line, lineOf(u"P"_s, 9)).code, StoreCode::DeletedOnEdit);
    QCOMPARE(model.deleteLine(line).code, StoreCode::DeletedOnDelete);
    QCOMPARE(value(u"SELECT bill_no FROM instock WHERE bill_id = :id"_s, {{u":id"_s, line}})
                 .toString(),
             u"BA003000001"_s);
    QCOMPARE(value(u"SELECT qty FROM instock WHERE bill_id = :id"_s, {{u":id"_s, line}}).toDouble(),
             5.0);

    // Deleting S2's only line leaves S2 nothing to hold.
    QVERIFY(!model.deleteLine(own.value.lineId).isError());
    QVERIFY(!model.hold(u"S2"_s).value);
}

void tst_Trading::settledLineEditing()
{
    DocumentModel model(*m_db, TradingMode::SaleFlatRate);
    // setToday fixes the date stamped on lines saved from now on, so the two saves below fall on
    // different days.
    model.setToday(QDate(2026, 2, 1));
    const QString temp = model.currentProvisionalNumber(u"C1"_s).value;
    const int first = model.addLine(temp, u"C1"_s, lineOf(u"P"_s, 1)).value.lineId;
    QVERIFY(model.settleAs(temp, u"SA001000007"_s, {QDate(2026, 2, 1), 0, u"E01"_s}));

    model.setToday(QDate(2026, 2, 3));
    // An id of 0 adds a new line to the settled document and returns the new id.
    const StoreResult<int> saved =
        model.saveSettledLine(u"SA001000007"_s, 0, u"C1"_s, lineOf(u"Q"_s, 2));
    QVERIFY(saved.ok());
    const int added = saved.value;
    QVERIFY(added > first);
    QCOMPARE(model.lines(u"SA001000007"_s, u"0"_s).value.size(), 2);
    // Rewriting the line keeps its id.
    QCOMPARE(model.saveSettledLine(u"SA001000007"_s, added, u"C1"_s, lineOf(u"Q"_s, 3)).value,
             added);
    // Lines saved on two days: the document is listed once per day.
    const QList<DocumentListEntry> listed = model.settledDocuments(u"SA00"_s).value;
    QCOMPARE(listed.size(), 2);
    QCOMPARE(listed[1].date, QDate(2026, 2, 3));

    // The value tells whether the header went too. While another line remains it stays, and
    // deleting the last line removes it. Deleting again reports DeletedOnDelete.
    StoreResult<bool> headerGone = model.deleteSettledLine(first, u"SA001000007"_s);
    QVERIFY(headerGone.ok());
    QVERIFY(!headerGone.value);
    QCOMPARE(value(u"SELECT COUNT(*) FROM g_sale"_s).toInt(), 1);
    headerGone = model.deleteSettledLine(added, u"SA001000007"_s);
    QVERIFY(headerGone.ok());
    QVERIFY(headerGone.value);
    QCOMPARE(value(u"SELECT COUNT(*) FROM g_sale"_s).toInt(), 0);
    QCOMPARE(model.deleteSettledLine(added, u"SA001000007"_s).error.code,
             StoreCode::DeletedOnDelete);
}

// ---- numbering ----

void tst_Trading::firstNumber_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("number"); // empty: none drawn
    QTest::addColumn<QString>("next");

    const QStringList none;
    // Cancel takes the default running part, 000001.
    QTest::newRow("cancel gives the default")
        << true << QString() << none << u"SA001000001"_s << u"SA001000002"_s;
    QTest::newRow("default") << false << u"000001"_s << none << u"SA001000001"_s
                             << u"SA001000002"_s;
    QTest::newRow("own start") << false << u"001007"_s << none << u"SA001001007"_s
                               << u"SA001001008"_s;
    // "12" gets the six-digit warning but is still used as typed: the number becomes SA00112. The
    // next draw reads its running part as 12 and gives SA001000013.
    QTest::newRow("short answer taken as typed")
        << false << u"12"_s << QStringList{kNotSixDigits} << u"SA00112"_s << u"SA001000013"_s;
    // Refusals draw no number, so que stays empty and the test ends after its checks.
    QTest::newRow("not a number") << false << u"1a"_s << QStringList{kNotNumeric} << QString()
                                  << QString();
    QTest::newRow("sign is not a digit")
        << false << u"-5"_s << QStringList{kNotNumeric} << QString() << QString();
    // Seven digits would make the number longer than eleven characters, so it is refused.
    QTest::newRow("seven digits do not fit")
        << false << u"0000001"_s << QStringList{kNotSixDigits} << QString() << QString();
}

// The first box shown is always the input prompt, and any warnings follow it in order.
void tst_Trading::firstNumber()
{
    QFETCH(bool, cancel);
    QFETCH(QString, answer);
    QFETCH(QStringList, warnings);
    QFETCH(QString, number);
    QFETCH(QString, next);

    Numbering numbering(*m_db);
    if (cancel)
        m_dialogs->answerInput({std::nullopt});
    else
        m_dialogs->answerInput({answer});
    const Numbering::Drawn drawn = numbering.drawDocumentNumber(TradingMode::SaleFlatRate);
    QCOMPARE(drawn.number, number);
    QCOMPARE(drawn.ok(), !number.isEmpty());
    QCOMPARE(m_dialogs->shown.size(), 1 + warnings.size());
    QVERIFY(m_dialogs->shown[0].input);
    QCOMPARE(m_dialogs->shown[0].title, kFirstNumberTitle);
    QCOMPARE(m_dialogs->shown[0].text, kFirstNumberPrompt);
    QCOMPARE(m_dialogs->texts().mid(1), warnings);
    // que holds exactly the number drawn, or nothing when the answer was refused.
    QCOMPARE(queValue(TradingMode::SaleFlatRate), number);
    if (number.isEmpty())
        return;

    // The next document of the mode, settled under the number drawn: no question.
    DocumentModel model(*m_db, TradingMode::SaleFlatRate);
    const QString temp = model.currentProvisionalNumber(u"C1"_s).value;
    QVERIFY(!model.addLine(temp, u"C1"_s, lineOf(u"P"_s, 1)).error);
    QVERIFY(model.settleAs(temp, number, {QDate(2026, 1, 1), 0, {}}));
    m_dialogs->clear();
    QCOMPARE(numbering.drawDocumentNumber(TradingMode::SaleFlatRate).number, next);
    QVERIFY(m_dialogs->shown.isEmpty());
}

void tst_Trading::independentSequences()
{
    Numbering numbering(*m_db);
    // Each mode starts from its own value under its own head; the second round adds one in each
    // series only, e.g. 000500 becomes SV002000501.
    const QList<std::pair<TradingMode, QString>> starts = {
        {TradingMode::SaleFlatRate, u"000001"_s},
        {TradingMode::SaleVat, u"000500"_s},
        {TradingMode::PurchaseFlatRate, u"010000"_s},
        {TradingMode::PurchaseVat, u"000042"_s}};
    for (const auto& [mode, start] : starts)
        QVERIFY(numbering.drawDocumentNumber(mode, start).ok());
    for (const auto& [mode, start] : starts)
        QVERIFY(numbering.drawDocumentNumber(mode).ok());
    QCOMPARE(queValue(TradingMode::SaleFlatRate), u"SA001000002"_s);
    QCOMPARE(queValue(TradingMode::SaleVat), u"SV002000501"_s);
    QCOMPARE(queValue(TradingMode::PurchaseFlatRate), u"BA003010001"_s);
    QCOMPARE(queValue(TradingMode::PurchaseVat), u"BV004000043"_s);
    QVERIFY(m_dialogs->shown.isEmpty());
    // One row, and the columns of other documents untouched.
    QCOMPARE(value(u"SELECT COUNT(*) FROM que"_s).toInt(), 1);
    QVERIFY(value(u"SELECT QUE_SRV_N FROM que"_s).isNull());
}

void tst_Trading::numberingLockAsksAgain()
{
    Numbering numbering(*m_db);
    QVERIFY(numbering.drawDocumentNumber(TradingMode::SaleVat, u"000001"_s).ok());

    // Another workstation holds the numbering row: SQLite locks the whole file for it, the
    // server the row.
    Database other;
    QSqlQuery held = other.newQuery();
    const QString row = u"SELECT rowid FROM que"_s;
    // The other connection takes the lock on the que row and keeps it until its rollback.
    QVERIFY(!other.beginLocking(held, row));
    held.finish();
    const QString lockQuestion = other.isServer()
                                     ? u"Record locked ต้องการลองใหม่อีกครั้งหรือไม่ ?"_s
                                     : u"Table locked. ต้องการลองใหม่อีกครั้งหรือไม่ ?"_s;
    // No to the lock question ends the drawing with its message; the entry screen then asks
    // whether to try again, and the lock is gone by the time the user says Yes.
    m_dialogs->answer({false, true});
    m_dialogs->onQuestion = [&](const ScriptedDialogs::Shown& shown) {
        if (shown.text == kDrawRetry)
            other.rollback();
    };
    const Numbering::Drawn drawn = numbering.drawWithRetry(TradingMode::SaleVat);
    QCOMPARE(drawn.number, u"SV002000002"_s);
    QCOMPARE(m_dialogs->texts(),
             (QStringList{lockQuestion, kDrawFailed, kDrawRetry}));
    // The second box, kDrawFailed, is shown as a warning.
    QCOMPARE(m_dialogs->shown[1].kind, Dialogs::Kind::Warning);

    // Yes to the lock question waits again at once.
    QVERIFY(!other.beginLocking(held, row));
    held.finish();
    m_dialogs->clear();
    // This time Yes is given at the lock question, and the hook releases the lock right there, so
    // a single box is shown before SV002000003.
    m_dialogs->answer({true});
    m_dialogs->onQuestion = [&](const ScriptedDialogs::Shown&) { other.rollback(); };
    QCOMPARE(numbering.drawWithRetry(TradingMode::SaleVat).number, u"SV002000003"_s);
    QCOMPARE(m_dialogs->texts(), QStringList{lockQuestion});
}

void tst_Trading::numberingRefusals_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("stored");  // que value before, with a line under its head
    QTest::addColumn<QString>("message"); // a fragment of the message shown
    QTest::addColumn<bool>("retryOffered");

    // A prefix must be exactly four characters and not TEMP; these refusals name the PREFIX1
    // setting. An empty prefix names the mode instead.
    QTest::newRow("short prefix") << u"SA"_s << QString() << u"PREFIX1"_s << false;
    QTest::newRow("long prefix") << u"SALE0"_s << QString() << u"PREFIX1"_s << false;
    QTest::newRow("empty prefix") << QString() << QString() << u"จำหน่าย NO VAT"_s << false;
    QTest::newRow("TEMP prefix") << u"TEMP"_s << QString() << u"PREFIX1"_s << false;
    // The stored number already has running part 999999, so the series has no number left.
    QTest::newRow("series used up") << u"SA00"_s << u"SA001999999"_s << u"999999"_s << false;
    QTest::newRow("stored value not a number")
        << u"SA00"_s << u"SA001X0001"_s << kDrawFailed << true;
    // u""_s is empty but not null, so this row writes an empty que value, while the rows with
    // QString() leave que untouched.
    QTest::newRow("stored value empty") << u"SA00"_s << u""_s << kDrawFailed << true;
}

void tst_Trading::numberingRefusals()
{
    QFETCH(QString, prefix);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    QFETCH(bool, retryOffered);

    // A prefix over four characters cannot be stored on the server, so this row is skipped there.
    if (prefix.size() > 4 && TestStore::isServer())
        QSKIP("The server does not store a prefix longer than its four characters.");
    setPrefix(TradingMode::SaleFlatRate, prefix);
    if (!stored.isNull()) {
        // The numbering row holds `stored` (the server's is there from the creation on).
        QVERIFY(m_db->run(u"DELETE FROM que"_s));
        QVERIFY(m_db->run(u"INSERT INTO que (QUE_INV_N) VALUES (:v)"_s, {{u":v"_s, stored}}));
        // An open line under the head SA001 is added alongside the stored value.
        QVERIFY(
            m_db->run(u"INSERT INTO outstock (BILL_NO, FG_CLEAR) VALUES ('SA001000005', '0')"_s));
    }
    Numbering numbering(*m_db);
    // The retry question, if it is shown, is answered No. Failed is the outcome when a retry was
    // offered, Refused when it was not, and que is left as it was.
    m_dialogs->answer({false});
    const Numbering::Drawn drawn = numbering.drawWithRetry(TradingMode::SaleFlatRate);
    QCOMPARE(drawn.outcome,
             retryOffered ? Numbering::Outcome::Failed : Numbering::Outcome::Refused);
    QVERIFY(drawn.number.isEmpty());
    QVERIFY2(m_dialogs->shown[0].text.contains(message), qPrintable(m_dialogs->shown[0].text));
    QCOMPARE(m_dialogs->texts().contains(kDrawRetry), retryOffered);
    QCOMPARE(queValue(TradingMode::SaleFlatRate), stored.isNull() ? QString() : stored);
}

void tst_Trading::lastNumberOfSeries()
{
    // Six digits of running number: 999999 is the last number of a head, and the one after it
    // would not fit the eleven characters of a document number. (The server's numbering row
    // is there from the creation on.)
    QVERIFY(m_db->run(u"DELETE FROM que"_s));
    // The stored value and an open line are both at 999998.
    QVERIFY(m_db->run(u"INSERT INTO que (QUE_INV_N) VALUES ('SA001999998')"_s));
    QVERIFY(m_db->run(u"INSERT INTO outstock (BILL_NO, FG_CLEAR) VALUES ('SA001999998', '0')"_s));
    Numbering numbering(*m_db);
    const Numbering::Drawn last = numbering.drawDocumentNumber(TradingMode::SaleFlatRate);
    QCOMPARE(last.outcome, Numbering::Outcome::Drawn);
    QCOMPARE(last.number, u"SA001999999"_s);
    QVERIFY(m_dialogs->shown.isEmpty());

    // The next running number would need seven digits, so the draw is refused and que keeps
    // SA001999999.
    const Numbering::Drawn after = numbering.drawDocumentNumber(TradingMode::SaleFlatRate);
    QCOMPARE(after.outcome, Numbering::Outcome::Refused);
    QVERIFY(after.number.isEmpty());
    QCOMPARE(m_dialogs->texts(),
             QStringList{u"ออกเลขที่ใบสำคัญไม่ได้: เลขลำดับของชุด SA001 ใช้ครบ 999999 แล้ว "
                         "เลขถัดไปจะยาวเกิน 11 หลัก กรุณาเปลี่ยนรหัสนำหน้าใบสำคัญของ จำหน่าย NO VAT "
                         "(PREFIX1) ที่เมนู อ้างอิง > ระบบการทำงาน เพื่อเริ่มชุดเลขใหม่"_s});
    QCOMPARE(queValue(TradingMode::SaleFlatRate), u"SA001999999"_s);
}

void tst_Trading::prefixChangedBack()
{
    Numbering numbering(*m_db);
    DocumentModel model(*m_db, TradingMode::SaleFlatRate);
    // An empty `first` draws without a start value, so the series continues from que.
    auto settleOne = [&](const QString& first) {
        const QString temp = model.currentProvisionalNumber(u"C1"_s).value;
        // A line that could not be written leaves nothing to settle: the number compared
        // below is then empty.
        if (!model.addLine(temp, u"C1"_s, lineOf(u"P"_s, 1)).ok())
            return QString();
        const auto drawn = first.isEmpty()
                               ? numbering.drawDocumentNumber(TradingMode::SaleFlatRate)
                               : numbering.drawDocumentNumber(TradingMode::SaleFlatRate, first);
        return model.settleAs(temp, drawn.number, {QDate(2026, 1, 1), 0, {}}) ? drawn.number
                                                                              : QString();
    };
    QCOMPARE(settleOne(u"000001"_s), u"SA001000001"_s);
    QCOMPARE(settleOne({}), u"SA001000002"_s);
    QCOMPARE(settleOne({}), u"SA001000003"_s);
    // readPrefixes returns no error after the change. The first draw under NB00 starts a new head,
    // NB001000001, and que now holds it.
    setPrefix(TradingMode::SaleFlatRate, u"NB00"_s);
    QVERIFY(!numbering.readPrefixes());
    QCOMPARE(settleOne(u"000001"_s), u"NB001000001"_s);
    setPrefix(TradingMode::SaleFlatRate, u"SA00"_s);
    QVERIFY(!numbering.readPrefixes());
    // Continues from the number stored last (running part 000001), passing over the numbers
    // the head's documents already carry.
    QCOMPARE(settleOne({}), u"SA001000004"_s);
    QCOMPARE(value(u"SELECT COUNT(DISTINCT bill_no) FROM g_sale"_s).toInt(), 5);
}

// ---- stock ----

void tst_Trading::stock_data()
{
    // Steps, separated by ";": "buy Q [PROJ]", "sell Q [PROJ]" (open lines of the product
    // X), "dead Q [PROJ]", "settle" (all open lines), "change Q" and "delete" (the last line),
    // "cut V" (the product's CUT_STOCK from now on), "unknown" (the steps concern a code that
    // is not in the register).
    QTest::addColumn<QString>("cut");
    QTest::addColumn<double>("opening");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("project");
    QTest::addColumn<double>("productBalance");
    QTest::addColumn<double>("projectBalance");

    // Each row gives: CUT_STOCK, opening quantity, steps, project, expected product balance,
    // expected project balance.
    QTest::newRow("open sale line lowers at once")
        << u"1"_s << 0.0 << u"buy 10 P1; settle; sell 3 P1"_s << u"P1"_s << 7.0 << 7.0;
    QTest::newRow("deleting the sale line restores")
        << u"1"_s << 0.0 << u"buy 10 P1; sell 3 P1; delete"_s << u"P1"_s << 10.0 << 10.0;
    QTest::newRow("changed quantity moves by the difference")
        << u"1"_s << 0.0 << u"buy 10 P1; sell 3 P1; change 5"_s << u"P1"_s << 5.0 << 5.0;
    QTest::newRow("settled and open lines alike")
        << u"1"_s << 0.0 << u"buy 6 P1; sell 2 P1; settle; sell 1 P1"_s << u"P1"_s << 3.0 << 3.0;
    QTest::newRow("exact sale leaves zero")
        << u"1"_s << 0.0 << u"buy 4 P1; sell 4 P1"_s << u"P1"_s << 0.0 << 0.0;
    QTest::newRow("not stock-tracked never counts")
        << u"0"_s << 0.0 << u"buy 2 P1; sell 25 P1"_s << u"P1"_s << 0.0 << 0.0;
    // Both purchases count under cut "1". Re-saving the last one (4) with cut "0" takes it out, so
    // the balance is 10.
    QTest::newRow("line re-saved after tracking stopped leaves the balance")
        << u"1"_s << 0.0 << u"buy 10 P1; buy 4 P1; cut 0; change 4"_s << u"P1"_s << 10.0 << 10.0;
    // Product: 10 + 5 - 2 = 13. Project P1: 10 - 2 = 8. The next row asks for P2 and gets its 5
    // untouched.
    QTest::newRow("death lowers product and its project")
        << u"1"_s << 0.0 << u"buy 10 P1; buy 5 P2; dead 2 P1"_s << u"P1"_s << 13.0 << 8.0;
    QTest::newRow("death in another project")
        << u"1"_s << 0.0 << u"buy 10 P1; buy 5 P2; dead 2 P1"_s << u"P2"_s << 13.0 << 5.0;
    // In P2: 5 - 3 - 1 = 1. Across all projects: 10 + 5 - 3 - 1 - 1 = 10.
    QTest::newRow("project restricts all three sums")
        << u"1"_s << 0.0 << u"buy 10 P1; buy 5 P2; sell 3 P2; sell 1 P1; dead 1 P2"_s << u"P2"_s
        << 10.0 << 1.0;
    // P9 has no lines, yet the opening 4 counts there; the product has 4 + 1 = 5.
    QTest::newRow("opening quantity counts in every project")
        << u"1"_s << 4.0 << u"buy 1 P1"_s << u"P9"_s << 5.0 << 4.0;
    // An empty project means lines with no project: 5 - 1 = 4. The product has 5 + 2 - 1 = 6.
    QTest::newRow("empty project code: lines of no project")
        << u"1"_s << 0.0 << u"buy 5; buy 2 P1; sell 1"_s << QString() << 6.0 << 4.0;
    // Lines under an unregistered code still give a balance, 3 - 1 = 2, but the bulk forms leave
    // the code out.
    QTest::newRow("code not in the register")
        << u"1"_s << 0.0 << u"unknown; buy 3 P1; sell 1 P1"_s << u"P1"_s << 2.0 << 2.0;
}

void tst_Trading::stock()
{
    QFETCH(QString, cut);
    QFETCH(double, opening);
    QFETCH(QString, steps);
    QFETCH(QString, project);
    QFETCH(double, productBalance);
    QFETCH(double, projectBalance);

    // Another product with movements in the same projects, so sums that mix products show.
    addProduct(u"OTHER"_s, u"1"_s, u"1"_s, 100);
    DocumentModel buying(*m_db, TradingMode::PurchaseVat);
    DocumentModel selling(*m_db, TradingMode::SaleFlatRate);
    Numbering numbering(*m_db);
    QVERIFY(!buying
                 .addLine(buying.currentProvisionalNumber(u"S2"_s).value, u"S2"_s,
                          lineOf(u"OTHER"_s, 7, 10, 0, 0, u"P1"_s))
                 .error);
    QVERIFY(!selling
                 .addLine(selling.currentProvisionalNumber(u"C2"_s).value, u"C2"_s,
                          lineOf(u"OTHER"_s, 2, 10, 0, 0, u"P2"_s))
                 .error);

    QString code = u"X"_s;
    if (!steps.startsWith(u"unknown"_s))
        addProduct(code, u"1"_s, cut, opening);
    QString currentCut = cut;
    DocumentModel* lastModel = nullptr;
    int lastLine = 0;
    int settled = 0;
    bool registered = true;
    for (const QString& step : steps.split(u';')) {
        const QStringList w = step.simplified().split(u' ');
        const QString proj = w.value(2);
        // The product X is not created, and every later step writes lines under NOT-IN-REGISTER.
        if (w[0] == u"unknown") {
            registered = false;
            code = u"NOT-IN-REGISTER"_s;
        } else if (w[0] == u"buy" || w[0] == u"sell") {
            // Purchases go to S1 in PurchaseVat mode and sales to C1 in SaleFlatRate mode.
            DocumentModel& model = w[0] == u"buy" ? buying : selling;
            const QString party = w[0] == u"buy" ? u"S1"_s : u"C1"_s;
            const auto added =
                model.addLine(model.currentProvisionalNumber(party).value, party,
                              lineOf(code, w[1].toDouble(), 10, 0, 0, proj, currentCut));
            QVERIFY(!added.error);
            lastModel = &model;
            lastLine = added.value.lineId;
        } else if (w[0] == u"dead") {
            QVERIFY(
                m_db->run(u"INSERT INTO dead (accessory_no, dead_qty, proj_no) "
                          "VALUES (:pno, :pqty, :pproj)"_s,
                          {{u":pno"_s, code}, {u":pqty"_s, w[1].toDouble()}, {u":pproj"_s, proj}}));
        } else if (w[0] == u"settle") {
            for (DocumentModel* m : {&buying, &selling}) {
                const QString party = m == &buying ? u"S1"_s : u"C1"_s;
                // A party with nothing open is skipped. One counter numbers both modes, so the
                // first settled purchase becomes BV004000001 and a sale after it SA001000002.
                if (!m->hold(party).value)
                    continue;
                const QString finalNo =
                    Numbering::head(m == &buying ? u"BV00"_s : u"SA00"_s, m->mode()) +
                    QString::number(++settled).rightJustified(6, u'0');
                QVERIFY(m->settleAs(m->currentProvisionalNumber(party).value, finalNo, {}));
            }
        } else if (w[0] == u"change") {
            // The changed line is always put in project P1; the rows that use "change" have all
            // their lines in P1.
            QVERIFY(!lastModel->changeLine(
                lastLine, lineOf(code, w[1].toDouble(), 10, 0, 0, u"P1"_s, currentCut)));
        } else if (w[0] == u"delete") {
            QVERIFY(!lastModel->deleteLine(lastLine));
        } else if (w[0] == u"cut") {
            // The new CUT_STOCK value applies only to lines written or re-saved after this step.
            currentCut = w.value(1);
        } else {
            QFAIL(qPrintable(u"unknown step "_s + step));
        }
    }
    const StoreResult<double> ofProduct = Stock::productBalance(*m_db, code);
    QVERIFY(ofProduct.ok());
    QCOMPARE(ofProduct.value, productBalance);
    const StoreResult<double> ofProject = Stock::projectBalance(*m_db, code, project);
    QVERIFY(ofProject.ok());
    QCOMPARE(ofProject.value, projectBalance);
    QCOMPARE(Stock::productBalance(*m_db, u"OTHER"_s).value, 105.0);
    QCOMPARE(Stock::projectBalance(*m_db, u"OTHER"_s, u"P1"_s).value, 107.0);

    // The bulk form agrees, for this product and the other one.
    const StoreResult<QHash<QString, double>> allRead = Stock::productBalances(*m_db, {});
    QVERIFY(allRead.ok());
    const QHash<QString, double>& all = allRead.value;
    const StoreResult<QHash<QString, Stock::ProjectBalances>> perProjectRead =
        Stock::projectBalances(*m_db, {});
    QVERIFY(perProjectRead.ok());
    const QHash<QString, Stock::ProjectBalances>& perProject = perProjectRead.value;
    QCOMPARE(all.value(u"OTHER"_s), 105.0);
    QCOMPARE(perProject.value(u"OTHER"_s).in(u"P1"_s), 107.0);
    QCOMPARE(perProject.value(u"OTHER"_s).in(u"P2"_s), 98.0);
    // Only registered codes appear in the bulk balances.
    QCOMPARE(all.contains(code), registered);
    if (registered) {
        QCOMPARE(all.value(code), productBalance);
        QCOMPARE(perProject.value(code).in(project), projectBalance);
    }
}

// Random history over twelve products B0..B11 (odd ones of kind "0", even ones of kind "1"),
// with a duplicated code in the register, lines in projects P1 and P2 and without a project
// (empty and NULL), posting codes that count and one that does not, fractional quantities.
// The same seed gives the same history.
void tst_Trading::addRandomHistory(QStringList* codes, quint32 seed)
{
    QRandomGenerator generator(seed);
    QRandomGenerator* random = &generator;
    for (int i = 0; i < 12; ++i) {
        *codes << u"B%1"_s.arg(i);
        // Odd indexes are kind "0", even ones kind "1"; opening quantities cycle 0, 1, 2.
        addProduct(codes->last(), i % 2 ? u"0"_s : u"1"_s, u"1"_s, i % 3);
    }
    // A file from before the codes were unique may still hold a code twice: the first row counts.
    QVERIFY(!m_db->exec(u"DROP INDEX product_no"_s));
    QVERIFY(!m_db->exec(u"CREATE INDEX product_no ON product (PRO_NO)"_s));
    // A second row for B3, with opening 50. It must not change B3's balance or the count of codes.
    addProduct(u"B3"_s, u"0"_s, u"1"_s, 50);
    // The marker "NULL" is written as SQL NULL, unlike the empty string.
    const QStringList projects = {u"P1"_s, u"P2"_s, u""_s, u"NULL"_s};
    // The 400 inserts are made in one transaction.
    QVERIFY(!m_db->begin());
    for (int i = 0; i < 400; ++i) {
        // The rows go to instock, outstock and dead in turn.
        const QString table = QStringList{u"instock"_s, u"outstock"_s, u"dead"_s}.at(i % 3);
        const QString code = codes->at(random->bounded(codes->size()));
        const QString proj = projects.at(random->bounded(projects.size()));
        // Quantities are multiples of 0.25, from 0 to 24.75.
        const double qty = random->bounded(100) / 4.0;
        const QVariant projValue = proj == u"NULL" ? QVariant() : QVariant(proj);
        if (table == u"dead") {
            QVERIFY(m_db->run(u"INSERT INTO dead (accessory_no, dead_qty, proj_no) "
                              "VALUES (:c, :q, :p)"_s,
                              {{u":c"_s, code}, {u":q"_s, qty}, {u":p"_s, projValue}}));
        } else {
            // Posting codes 1, 2 and 5 in both tables: only 2 in, 1 out count.
            const double post = QList<double>{1, 2, 5}.at(random->bounded(3));
            QVERIFY(m_db->run(
                u"INSERT INTO %1 (bill_no, accessory_no, qty, stk_post, proj_no) "
                "VALUES ('B', :c, :q, :s, :p)"_s.arg(table),
                {{u":c"_s, code}, {u":q"_s, qty}, {u":s"_s, post}, {u":p"_s, projValue}}));
        }
    }
    QVERIFY(!m_db->commit());
}

void tst_Trading::bulkAgreesWithSingle()
{
    const quint32 seed = kHistorySeed;
    // On any failure, the seed is printed, so the same history can be built again.
    const auto report = qScopeGuard([seed] {
        if (QTest::currentTestFailed())
            qWarning("random history of seed %u", seed);
    });
    QStringList codes;
    addRandomHistory(&codes, seed);
    if (QTest::currentTestFailed())
        return;

    const QHash<QString, double> all = Stock::productBalances(*m_db).value;
    const QHash<QString, Stock::ProjectBalances> perProject = Stock::projectBalances(*m_db).value;
    // Twelve entries, even though B3 appears twice in the register.
    QCOMPARE(all.size(), codes.size());
    for (const QString& code : codes) {
        QCOMPARE(all.value(code), Stock::productBalance(*m_db, code).value);
        for (const QString& p : {u"P1"_s, u"P2"_s, u""_s, u"P9"_s})
            QCOMPARE(perProject.value(code).in(p), Stock::projectBalance(*m_db, code, p).value);
    }
    const QHash<QString, double> kindZero = Stock::productBalances(*m_db, u"0"_s).value;
    // Six products of kind "0" (the odd indexes), so B1 is in and B2 is out.
    QCOMPARE(kindZero.size(), 6);
    QVERIFY(kindZero.contains(u"B1"_s) && !kindZero.contains(u"B2"_s));
    // One class: its products' balances as every product's balances give them.
    for (auto it = kindZero.cbegin(); it != kindZero.cend(); ++it)
        QCOMPARE(it.value(), all.value(it.key()));
    QCOMPARE(Stock::projectBalances(*m_db, u"1"_s).value.size(), 6);
}

void tst_Trading::movementsByProjectAgreeWithSingle()
{
    const quint32 seed = kHistorySeed;
    const auto report = qScopeGuard([seed] {
        if (QTest::currentTestFailed())
            qWarning("random history of seed %u", seed);
    });
    QStringList codes;
    addRandomHistory(&codes, seed);
    if (QTest::currentTestFailed())
        return;
    // A code that only lines carry is left out.
    QVERIFY(m_db->run(u"INSERT INTO instock (bill_no, accessory_no, qty, stk_post, proj_no) "
                      "VALUES ('B', 'NOT-IN-REGISTER', 3, 2, 'P1')"_s));

    // Movements per product, keyed by project, for every registered product.
    const StoreResult<QHash<QString, Stock::ProjectMovements>> allRead =
        Stock::movementsByProject(*m_db, {});
    QVERIFY(allRead.ok());
    const QHash<QString, Stock::ProjectMovements>& all = allRead.value;
    QVERIFY(!all.contains(u"NOT-IN-REGISTER"_s));
    for (const QString& code : std::as_const(codes)) {
        // P9 has no lines: nothing moved there, in either form.
        for (const QString& p : {u"P1"_s, u"P2"_s, u""_s, u"P9"_s}) {
            const Stock::Movements single = Stock::movements(*m_db, code, &p).value;
            const Stock::Movements bulk = all.value(code).value(p);
            QCOMPARE(bulk.receipts, single.receipts);
            QCOMPARE(bulk.issues, single.issues);
            QCOMPARE(bulk.deaths, single.deaths);
        }
        // Lines without a project, empty or NULL, are one entry.
        for (const QString& p : all.value(code).keys())
            QVERIFY2(p == u"P1" || p == u"P2" || p == u"", qPrintable(p));
    }

    const StoreResult<QHash<QString, Stock::ProjectMovements>> kindZeroRead =
        Stock::movementsByProject(*m_db, u"0"_s);
    QVERIFY(kindZeroRead.ok());
    const QHash<QString, Stock::ProjectMovements>& kindZero = kindZeroRead.value;
    for (int i = 0; i < codes.size(); ++i) {
        const QString& code = codes.at(i);
        // The filtered form holds exactly the odd-index codes that the full form holds, with the
        // same P1 net.
        QCOMPARE(kindZero.contains(code), i % 2 == 1 && all.contains(code));
        if (kindZero.contains(code))
            QCOMPARE(kindZero.value(code).value(u"P1"_s).net(),
                     all.value(code).value(u"P1"_s).net());
    }
}

void tst_Trading::quantityCheck_data()
{
    QTest::addColumn<TradingMode>("mode");
    QTest::addColumn<QString>("cut");
    QTest::addColumn<bool>("editScreen");
    QTest::addColumn<double>("available");
    QTest::addColumn<double>("oldQty");
    QTest::addColumn<double>("newQty");
    QTest::addColumn<bool>("allowed");

    const auto sale = TradingMode::SaleVat;
    const auto purchase = TradingMode::PurchaseFlatRate;
    QTest::newRow("entry: sale of exactly the available")
        << sale << u"1"_s << false << 5.0 << 0.0 << 5.0 << true;
    QTest::newRow("entry: one unit more") << sale << u"1"_s << false << 5.0 << 0.0 << 6.0 << false;
    // Purchases are allowed whatever the balance, even a negative one.
    QTest::newRow("entry: purchase whatever the balance")
        << purchase << u"1"_s << false << -3.0 << 0.0 << 100.0 << true;
    QTest::newRow("entry: untracked sale of any quantity")
        << sale << u"0"_s << false << 0.0 << 0.0 << 1000.0 << true;
    // A blank CUT_STOCK is refused in every mode, even when plenty is available.
    QTest::newRow("entry: blank CUT_STOCK sale")
        << sale << u""_s << false << 100.0 << 0.0 << 1.0 << false;
    QTest::newRow("entry: blank CUT_STOCK purchase")
        << purchase << u""_s << false << 0.0 << 0.0 << 1.0 << false;
    // 0.7 + 0.2 + 0.1 adds up to 0.9999999999999999 in doubles, yet a sale of 1 is allowed.
    QTest::newRow("entry: sums of fractions")
        << sale << u"1"_s << false << (0.7 + 0.2 + 0.1) << 0.0 << 1.0 << true;
    // Lowering a purchase from 10 to 4 takes 6 off an available 2, which would be -4: refused.
    // Lowering it to 8 takes 2 and leaves exactly 0: allowed.
    QTest::newRow("edit: purchase 10 to 4 with 8 sold")
        << purchase << u"1"_s << true << 2.0 << 10.0 << 4.0 << false;
    QTest::newRow("edit: purchase 10 to 8 with 8 sold")
        << purchase << u"1"_s << true << 2.0 << 10.0 << 8.0 << true;
    // Re-saving a sale at its old quantity needs nothing more, but raising it from 5 to 6 needs 1
    // more unit at a balance of 0.
    QTest::newRow("edit: sale 5 again at balance 0")
        << sale << u"1"_s << true << 0.0 << 5.0 << 5.0 << true;
    QTest::newRow("edit: sale 5 to 6 at balance 0")
        << sale << u"1"_s << true << 0.0 << 5.0 << 6.0 << false;
    QTest::newRow("edit: new sale line") << sale << u"1"_s << true << 3.0 << 0.0 << 3.0 << true;
    QTest::newRow("edit: untracked purchase cut to nothing")
        << purchase << u"0"_s << true << 0.0 << 10.0 << 0.0 << true;
    QTest::newRow("edit: blank CUT_STOCK")
        << purchase << u""_s << true << 10.0 << 0.0 << 1.0 << false;
}

void tst_Trading::quantityCheck()
{
    QFETCH(TradingMode, mode);
    QFETCH(QString, cut);
    QFETCH(bool, editScreen);
    QFETCH(double, available);
    QFETCH(double, oldQty);
    QFETCH(double, newQty);
    QFETCH(bool, allowed);
    // The edit screen's check is also given the old quantity, so only the change is weighed
    // against what is available.
    const bool result = editScreen
                            ? Stock::editQuantityAllowed(mode, cut, available, oldQty, newQty)
                            : Stock::entryQuantityAllowed(mode, cut, available, newQty);
    QCOMPARE(result, allowed);
}

QTEST_GUILESS_MAIN(tst_Trading)
#include "tst_trading.moc"
