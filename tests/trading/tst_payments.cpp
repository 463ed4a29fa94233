// What is paid and what is owed: settlement in cash or on credit, payments allocated oldest
// first or by hand, cancelled payments, edited documents; remainders, fg_paid and credit.
#include "database.h"
#include "document.h"
#include "payments.h"
#include "paymenttexts.h"
#include "scripteddialogs.h"
#include "testfolder.h"
#include "teststore.h"

#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Runs the payment rules against a flat-rate sale DocumentModel on a fresh store for each test and
// data row. init creates customers C1 and C2 with a 30-day term. sell adds a one-line document and
// settles it under a number it chooses. sequences then replays steps that record, cancel, edit and
// apply payments, and compares each document's remainder and fg_paid flag with C1's unallocated
// credit. m_documents, m_lineIds and m_payments grow together, so the names D<n> and P<n> in the
// steps index them from one. The other tests check stored terms, payment numbers, refusals and
// balances as of a day.
class tst_Payments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // TestStore::addRows supplies global data rows, so Qt runs every test once per row; init picks
    // the current row with TestStore::useRow before anything is created.
    void initTestCase_data() { TestStore::addRows(); }
    void init();
    void cleanup();

    void sequences_data();
    void sequences();
    void termsOfSettlement();
    void paymentNumbers();
    void refusals();
    void asOfADay();

private:
    // Settles a one-line sale of `amount` for `party` dated `day` of January 2026 (credit for
    // `days` >= 0, else cash); its number is "D<n>" in the test's steps.
    QString sell(const QString& party, double amount, int days, int day);
    // Maps a step name such as "D2" to the second settled number; a name past the end gives an
    // empty string, because QList::value returns a default on a bad index.
    QString documentNo(const QString& name) const;

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<DocumentModel> m_model;
    QStringList m_documents; // D1, D2, ... in the order settled
    // Line ids of the settled documents, kept at the same index as m_documents so that "edit D<n>"
    // can find the document's single line.
    QList<int> m_lineIds;
    QStringList m_payments; // P1, P2, ...
};

// Everything is rebuilt per test, and the lists are cleared, because the one test object outlives
// every test function and data row.
void tst_Payments::init()
{
    TestStore::useRow();
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->isValid());
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_db = std::make_unique<Database>();
    QVERIFY(m_db->open());
    // Both customers get CUST_TERM 30, which termsOfSettlement reads back through
    // Payments::usualTerm.
    for (const QString& code : {u"C1"_s, u"C2"_s})
        QVERIFY(m_db->run(u"INSERT INTO customer (CUST_NO, CUST_NAME, CUST_TERM) "
                          "VALUES (:pcust_no, :pcust_name, 30)"_s,
                          {{u":pcust_no"_s, code}, {u":pcust_name"_s, u"ชื่อ "_s + code}}));
    m_model = std::make_unique<DocumentModel>(*m_db, TradingMode::SaleFlatRate);
    m_documents.clear();
    m_lineIds.clear();
    m_payments.clear();
}

// Releases the model, store, dialogs and folder in the reverse of the order init created them.
void tst_Payments::cleanup()
{
    m_model.reset();
    m_db.reset();
    m_dialogs.reset();
    m_folder.reset();
}

// One unit at `amount`, so the line total, and with no discount the document total, is exactly
// `amount`.
static LineValues lineOf(double amount)
{
    LineValues v;
    v.productCode = u"FEED"_s;
    v.productName = u"อาหารสัตว์"_s;
    v.productClass = u"1"_s;
    v.productKind = u"1"_s;
    v.quantity = 1;
    v.unit = u"กระสอบ"_s;
    v.price = amount;
    v.stockTracking = u"0"_s;
    return v;
}

// The temporary number is TEMP<k>, where k is one more than the documents settled so far. addLine
// may still file the line under another document, so its returned documentNo is what gets settled.
// The final number pads the same count to six digits: the third sale becomes SA001000003. On any
// failure nothing is recorded and an empty string comes back, which the callers check.
QString tst_Payments::sell(const QString& party, double amount, int days, int day)
{
    const QString temp = u"TEMP%1"_s.arg(m_documents.size() + 1);
    const auto added = m_model->addLine(temp, party, lineOf(amount));
    if (added.error)
        return {};
    const QString number = u"SA001"_s + QString::number(m_documents.size() + 1).rightJustified(6, u'0');
    DocumentHeader header;
    header.date = QDate(2026, 1, day);
    // A term of 0 days is still credit (the "credit term of 0 days" row); only a negative value
    // gives the default, cash Terms.
    header.terms = days >= 0 ? Payments::Terms{true, days} : Payments::Terms{};
    if (!m_model->settleAs(added.value.documentNo, number, header))
        return {};
    m_documents << number;
    m_lineIds << added.value.lineId;
    return number;
}

// "D3".mid(1) is "3", which becomes index 2.
QString tst_Payments::documentNo(const QString& name) const
{
    return m_documents.value(name.mid(1).toInt() - 1);
}

void tst_Payments::sequences_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("remaining"); // per document: D1 remainder, D2 remainder, ...
    QTest::addColumn<QString>("paid");      // per document: fg_paid
    QTest::addColumn<double>("credit");     // C1's unallocated credit

    // Steps: "sale C1 100 30 5" (party, amount, term days or -1 for cash, day of January);
    // "pay C1 60 10" (amount, day: oldest first); "payto C1 10 D2 40 D1 80" (by hand);
    // "cancel P1"; "edit D1 30" (the document's one line to a new amount); "apply C1".
    QTest::newRow("cash sale is paid at once")
        << QStringList{u"sale C1 100 -1 5"_s} << u"0"_s << u"1"_s << 0.0;
    QTest::newRow("credit sale open")
        << QStringList{u"sale C1 100 30 5"_s} << u"100"_s << u"0"_s << 0.0;
    QTest::newRow("two part payments")
        << QStringList{u"sale C1 100 30 5"_s, u"pay C1 30 10"_s, u"pay C1 45 12"_s}
        << u"25"_s << u"0"_s << 0.0;
    // Payments of 30 and 45 leave 25 owed; cancelling P1 takes its 30 back off the paid side, so
    // 100 - 45 = 55 is owed.
    QTest::newRow("part payments, one cancelled")
        << QStringList{u"sale C1 100 30 5"_s, u"pay C1 30 10"_s, u"pay C1 45 12"_s,
                       u"cancel P1"_s}
        << u"55"_s << u"0"_s << 0.0;
    QTest::newRow("paid in full, then cancelled re-opens")
        << QStringList{u"sale C1 100 30 5"_s, u"pay C1 100 10"_s, u"cancel P1"_s}
        << u"100"_s << u"0"_s << 0.0;
    QTest::newRow("paid in full")
        << QStringList{u"sale C1 100 30 5"_s, u"pay C1 100 10"_s} << u"0"_s << u"1"_s << 0.0;
    // The cash sale of 20 is already paid. Oldest first, the 170 pays D2 (50, dated the 3rd) and
    // then D1 (100, dated the 5th), and the 20 left over becomes credit.
    QTest::newRow("oldest first, the rest is credit")
        << QStringList{u"sale C1 100 30 5"_s, u"sale C1 50 30 3"_s, u"sale C1 20 -1 1"_s,
                       u"pay C1 170 10"_s}
        << u"0,0,0"_s << u"1,1,1"_s << 20.0;
    // D2 is older (the 3rd) and takes 50 of the 80; the remaining 30 goes to D1, which still owes
    // 70. Only D2 is flagged paid.
    QTest::newRow("oldest first, part of the newer")
        << QStringList{u"sale C1 100 30 5"_s, u"sale C1 50 30 3"_s, u"pay C1 80 10"_s}
        << u"70,0"_s << u"0,1"_s << 0.0;
    // C2's D1 is never considered for C1's payment. C1's D2 takes 50, and the 30 left over becomes
    // C1's credit.
    QTest::newRow("another party's document untouched")
        << QStringList{u"sale C2 100 30 1"_s, u"sale C1 50 30 3"_s, u"pay C1 80 10"_s}
        << u"100,0"_s << u"0,1"_s << 30.0;
    // The 120 asked for D1 is capped at its remainder of 100, and D2 gets 10, leaving 40. Of the
    // 130 paid, 130 - 100 - 10 = 20 is credit.
    QTest::newRow("by hand, never above a remainder")
        << QStringList{u"sale C1 100 30 5"_s, u"sale C1 50 30 3"_s,
                       u"payto C1 130 D1 120 D2 10"_s}
        << u"0,40"_s << u"1,0"_s << 20.0;
    // Only 30 is allocated, so D1 owes 70, and the rest of the 150 (120) stays as credit.
    QTest::newRow("by hand, left over is credit")
        << QStringList{u"sale C1 100 30 5"_s, u"payto C1 150 D1 30"_s}
        << u"70"_s << u"0"_s << 120.0;
    // Paying 130 on a 100 document leaves 30 credit. Applying it to the new 50 document on the
    // 11th leaves 20 owed and no credit.
    QTest::newRow("credit offered on the next document")
        << QStringList{u"sale C1 100 30 5"_s, u"pay C1 130 10"_s, u"sale C1 50 30 11"_s,
                       u"apply C1"_s}
        << u"0,20"_s << u"1,0"_s << 0.0;
    // 30 + 45 = 75 was paid; editing the document down to 60 settles it, and the 15 overpaid
    // becomes credit.
    QTest::newRow("edited below what was paid: difference is credit")
        << QStringList{u"sale C1 100 30 5"_s, u"pay C1 30 10"_s, u"pay C1 45 12"_s,
                       u"edit D1 60"_s}
        << u"0"_s << u"1"_s << 15.0;
    // Raising the total from 100 to 130 after full payment leaves 30 owed and clears fg_paid back
    // to "0".
    QTest::newRow("edited up after full payment re-opens")
        << QStringList{u"sale C1 100 30 5"_s, u"pay C1 100 10"_s, u"edit D1 130"_s}
        << u"30"_s << u"0"_s << 0.0;
    // After the edit, 75 is paid against 60. Cancelling P2 removes 45, leaving 30 paid against 60:
    // 30 owed, and the earlier 15 of credit is gone.
    QTest::newRow("cancelled after an edit")
        << QStringList{u"sale C1 100 30 5"_s, u"pay C1 30 10"_s, u"pay C1 45 12"_s,
                       u"edit D1 60"_s, u"cancel P2"_s}
        << u"30"_s << u"0"_s << 0.0;
    // A 0-day term makes the document due on its own date, and paying it that day settles it.
    QTest::newRow("credit term of 0 days")
        << QStringList{u"sale C1 40 0 5"_s, u"pay C1 40 5"_s} << u"0"_s << u"1"_s << 0.0;
}

// Each step is split on spaces, and the first word picks the action; a word that matches no action
// is skipped silently.
void tst_Payments::sequences()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, remaining);
    QFETCH(QString, paid);
    QFETCH(double, credit);
    const auto receive = Payments::Direction::Received;
    for (const QString& step : steps) {
        const QStringList w = step.split(u' ');
        const QString op = w.at(0);
        if (op == u"sale") {
            QVERIFY2(!sell(w.at(1), w.at(2).toDouble(), w.at(3).toInt(), w.at(4).toInt()).isEmpty(),
                     qPrintable(m_dialogs->lastText()));
        } else if (op == u"pay" || op == u"payto") {
            Payments::NewPayment p;
            p.direction = receive;
            p.party = w.at(1);
            p.amount = w.at(2).toDouble();
            // A "pay" step gives its own day. A "payto" step uses its words after the amount for
            // document/amount pairs, so it is always dated January 15.
            p.date = QDate(2026, 1, op == u"pay" ? w.at(3).toInt() : 15);
            // Reads pairs from the fourth word onward, e.g. "D1 120 D2 10"; the i + 1 < size test
            // drops a trailing word that has no amount.
            for (int i = 3; op == u"payto" && i + 1 < w.size(); i += 2)
                p.byHand << Payments::Allocation{documentNo(w.at(i)), w.at(i + 1).toDouble()};
            const auto done = Payments::record(*m_db, p);
            QVERIFY2(!done.error, qPrintable(done.error.text));
            // Payment numbers are kept in recording order, so "cancel P1" reaches the first
            // payment recorded.
            m_payments << done.value.paymentNo;
        } else if (op == u"cancel") {
            const QString number = m_payments.value(w.at(1).mid(1).toInt() - 1);
            // Payments::cancel returns an error that is false when there is none, so success is
            // checked by negating it.
            QVERIFY(!Payments::cancel(*m_db, number, u"เช็คคืน"_s, QDate(2026, 1, 20)));
        } else if (op == u"edit") {
            const int index = w.at(1).mid(1).toInt() - 1;
            // Every edit is saved for customer C1; all the rows that use "edit" have C1's
            // documents.
            const auto saved = m_model->saveSettledLine(m_documents.at(index), m_lineIds.at(index),
                                                        u"C1"_s, lineOf(w.at(2).toDouble()));
            QVERIFY2(!saved.error, qPrintable(saved.error.text));
        } else if (op == u"apply") {
            QVERIFY(!Payments::applyCredit(*m_db, receive, w.at(1)).error);
        }
    }
    QStringList remainders;
    QStringList flags;
    for (const QString& number : std::as_const(m_documents)) {
        const auto left = Payments::remaining(*m_db, receive, number);
        QVERIFY(!left.error);
        // QString::number prints 70.0 as "70" and 0.0 as "0", which is the form the expected
        // strings use.
        remainders << QString::number(left.value);
        flags << m_db->value(u"SELECT fg_paid FROM g_sale WHERE bill_no = :pbill_no"_s,
                             {{u":pbill_no"_s, number}})
                     .toString();
    }
    QCOMPARE(remainders.join(u','), remaining);
    QCOMPARE(flags.join(u','), paid);
    // Only C1's credit is compared; in the row with C2, C2's document is never paid, so C2 could
    // have no credit anyway.
    QCOMPARE(Payments::unallocatedCredit(*m_db, receive, u"C1"_s).value, credit);
    // The open documents listed are those with a remainder, oldest first.
    const auto open = Payments::outstanding(*m_db, receive, {}, u"C1"_s);
    QVERIFY(!open.error);
    for (int i = 1; i < open.value.size(); ++i)
        QVERIFY(open.value.at(i - 1).date <= open.value.at(i).date);
    for (const Payments::OpenDocument& d : open.value)
        QVERIFY(d.remaining() >= Payments::kNothing);
}

// The credit sale is dated January 10 with 45 days, so it falls due on February 24 (21 days to the
// end of January, then 24). The cash sale stores no credit_rate and no due_date, and is flagged
// paid at once.
void tst_Payments::termsOfSettlement()
{
    const QString credit = sell(u"C1"_s, 200, 45, 10);
    const QString cash = sell(u"C1"_s, 80, -1, 10);
    QVERIFY(!credit.isEmpty() && !cash.isEmpty());
    // ORDER BY bill_no puts the credit sale, SA001000001, first and the cash sale, SA001000002,
    // second.
    const auto row = m_db->records(u"SELECT bill_no, credit_rate, due_date, grand_total, cust_no, "
                                   "fg_paid FROM g_sale ORDER BY bill_no"_s);
    QVERIFY(!row.error);
    QCOMPARE(row.value.size(), 2);
    QCOMPARE(row.value.at(0).value(1).toString(), u"45"_s);
    QCOMPARE(row.value.at(0).value(2).toDate(), QDate(2026, 2, 24));
    QCOMPARE(row.value.at(0).value(3).toDouble(), 200.0);
    QCOMPARE(row.value.at(0).value(4).toString(), u"C1"_s);
    QCOMPARE(row.value.at(1).value(1).toString(), QString());
    QVERIFY(row.value.at(1).value(2).isNull());
    QCOMPARE(row.value.at(1).value(5).toString(), u"1"_s);
    QCOMPARE(Payments::usualTerm(*m_db, Payments::Direction::Received, u"C1"_s).value, 30);
    // A cash document is never outstanding.
    const auto open = Payments::outstanding(*m_db, Payments::Direction::Received);
    QCOMPARE(open.value.size(), 1);
    QCOMPARE(open.value.first().documentNo, credit);
}

void tst_Payments::paymentNumbers()
{
    // PREFIX5 sets the payment prefix: the numbers are "RC26" followed by a seven-digit running
    // count, starting at 0000001.
    QVERIFY(m_db->run(u"UPDATE farmsys SET PREFIX5 = 'RC26'"_s));
    QVERIFY(!sell(u"C1"_s, 100, 30, 1).isEmpty());
    Payments::NewPayment p;
    p.party = u"C1"_s;
    p.amount = 10;
    p.date = QDate(2026, 1, 2);
    QCOMPARE(Payments::record(*m_db, p).value.paymentNo, u"RC260000001"_s);
    p.method = Payments::Method::Cheque;
    p.chequeNo = u"1234567"_s;
    p.chequeBank = u"ธนาคารเกษตร"_s;
    QCOMPARE(Payments::record(*m_db, p).value.paymentNo, u"RC260000002"_s);
    // Both payments are listed; the first entry is the cheque, the later of the two, with its
    // method given as display text and its cheque number stored.
    const auto list = Payments::paymentsOfParty(*m_db, Payments::Direction::Received, u"C1"_s);
    QCOMPARE(list.value.size(), 2);
    QCOMPARE(list.value.first().method, u"เช็ค"_s);
    QCOMPARE(list.value.first().chequeNo, u"1234567"_s);
}

// Each refusal is checked with the fields that the earlier ones lacked: no amount first, then a
// cheque with no number. After that a transfer of 40 is accepted.
void tst_Payments::refusals()
{
    const QString doc = sell(u"C1"_s, 100, 30, 1);
    Payments::NewPayment p;
    p.party = u"C1"_s;
    p.date = QDate(2026, 1, 2);
    QCOMPARE(Payments::record(*m_db, p).error.text, PaymentText::noAmount());
    p.amount = 40;
    p.method = Payments::Method::Cheque;
    QCOMPARE(Payments::record(*m_db, p).error.text, PaymentText::noChequeNo());
    p.method = Payments::Method::Transfer;
    const auto done = Payments::record(*m_db, p);
    QVERIFY(!done.error);
    // A reason made only of spaces counts as none.
    QCOMPARE(Payments::cancel(*m_db, done.value.paymentNo, u"  "_s, QDate(2026, 1, 3)).text,
             PaymentText::noReason());
    QVERIFY(!Payments::cancel(*m_db, done.value.paymentNo, u"โอนผิด"_s, QDate(2026, 1, 3)));
    // A second cancel of the same payment is refused and names it.
    QCOMPARE(Payments::cancel(*m_db, done.value.paymentNo, u"ซ้ำ"_s, QDate(2026, 1, 3)).text,
             PaymentText::alreadyCancelled(done.value.paymentNo));
    // The cancelled payment is kept with its reason.
    QCOMPARE(m_db->value(u"SELECT CANCEL_REASON FROM payment"_s).toString(), u"โอนผิด"_s);
    // The last line of a paid document cannot go; of an unpaid one it can.
    p.amount = 10;
    const auto second = Payments::record(*m_db, p);
    QVERIFY(!second.error);
    const auto refused = m_model->deleteSettledLine(m_lineIds.first(), doc);
    // The refusal names the live payment, and the single outstock line is still there afterwards.
    QCOMPARE(refused.error.text, PaymentText::lastLineOfPaidDocument(second.value.paymentNo));
    QCOMPARE(m_db->value(u"SELECT count(*) FROM outstock"_s).toInt(), 1);
    // Once that payment is cancelled, the delete goes through, and true reports that the header
    // went with the line.
    QVERIFY(!Payments::cancel(*m_db, second.value.paymentNo, u"ผิดราย"_s, QDate(2026, 1, 3)));
    QVERIFY(m_model->deleteSettledLine(m_lineIds.first(), doc).value);
}

void tst_Payments::asOfADay()
{
    // Owed as of a day: documents dated up to it less payments dated up to it and not
    // cancelled by then.
    const QString doc = sell(u"C1"_s, 100, 30, 5);
    Payments::NewPayment p;
    p.party = u"C1"_s;
    p.amount = 30;
    p.date = QDate(2026, 1, 10);
    const auto first = Payments::record(*m_db, p);
    p.date = QDate(2026, 1, 12);
    p.amount = 70;
    const auto second = Payments::record(*m_db, p);
    QVERIFY(!first.error && !second.error);
    QVERIFY(!Payments::cancel(*m_db, first.value.paymentNo, u"เช็คคืน"_s, QDate(2026, 1, 20)));
    // The document is dated the 5th, the payments are 30 on the 10th and 70 on the 12th, and the
    // first is cancelled on the 20th. So: nothing on the 4th; 100 on the 5th; 70 on the 10th; 0 on
    // the 19th, when both payments still count; 30 from the 20th. An owed value of 0 or less
    // stands for "not listed".
    const QList<std::pair<QDate, double>> days = {{QDate(2026, 1, 4), -1},
                                                  {QDate(2026, 1, 5), 100},
                                                  {QDate(2026, 1, 10), 70},
                                                  {QDate(2026, 1, 19), 0},
                                                  {QDate(2026, 1, 20), 30}};
    for (const auto& [day, owed] : days) {
        const auto open = Payments::outstanding(*m_db, Payments::Direction::Received, day);
        QVERIFY(!open.error);
        if (owed <= 0) {
            QVERIFY2(open.value.isEmpty(), qPrintable(day.toString(Qt::ISODate)));
            continue;
        }
        QCOMPARE(open.value.size(), 1);
        QCOMPARE(open.value.first().documentNo, doc);
        QCOMPARE(open.value.first().remaining(), owed);
    }
    // Now: the first payment cancelled, the second pays 70 of 100.
    QCOMPARE(Payments::remaining(*m_db, Payments::Direction::Received, doc).value, 30.0);
    // Due 30 days after January 5, on February 4: it is past due on February 5 with its 30 still
    // owed, and not yet on February 4.
    const auto late = Payments::pastDue(*m_db, Payments::Direction::Received, QDate(2026, 2, 5));
    QCOMPARE(late.value.documents, 1);
    QCOMPARE(late.value.amount, 30.0);
    QCOMPARE(Payments::pastDue(*m_db, Payments::Direction::Received, QDate(2026, 2, 4))
                 .value.documents,
             0);
}

QTEST_GUILESS_MAIN(tst_Payments)
#include "tst_payments.moc"
