// The payments screen driven through its widgets: a credit sale, two part payments (oldest
// first and by hand), a cancelled payment, the remainders shown and stored.
#include "database.h"
#include "documentfixtures.h"
#include "paymentscreen.h"
#include "payments.h"
#include "paymenttexts.h"
#include "screenharness.h"
#include "sharedstate.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_PaymentScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerPaymentScreen(); }
    void creditSaleTwoPartPaymentsAndACancel();
};

static QStringList column(QTableWidget* grid, int c)
{
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row)
        out << grid->item(row, c)->text();
    return out;
}

void tst_PaymentScreen::creditSaleTwoPartPaymentsAndACancel()
{
    ScreenHarness h(true);
    Database db;
    const Payments::Terms credit{true, 30};
    // Two credit sales of C0001, the newer one first in the table; a cash sale that is never owed.
    const QString newer = settleDocument(db, TradingMode::SaleFlatRate, u"C0001"_s,
                                         {{u"GD-002"_s, 1, 300}}, 0, u"E01"_s,
                                         QDate(2026, 3, 10), credit);
    const QString older = settleDocument(db, TradingMode::SaleFlatRate, u"C0001"_s,
                                         {{u"GD-002"_s, 1, 1000}}, 0, u"E01"_s,
                                         QDate(2026, 3, 1), credit);
    QVERIFY(!settleDocument(db, TradingMode::SaleFlatRate, u"C0001"_s, {{u"GD-002"_s, 1, 50}})
                 .isEmpty());
    QVERIFY(!newer.isEmpty() && !older.isEmpty());
    QVERIFY(h.makeScreen(u"Tpayment"_s));
    QVERIFY(h.open());
    auto* documents = h.find<QTableWidget>(u"openDocuments"_s);
    auto* payments = h.find<QTableWidget>(u"paymentsGrid"_s);

    ScreenHarness::retype(h.find<QLineEdit>(u"partyCode"_s), u"C0001"_s);
    QTest::keyClick(h.find<QLineEdit>(u"partyCode"_s), Qt::Key_Return);
    QCOMPARE(column(documents, PaymentScreen::Number), (QStringList{older, newer}));
    QCOMPARE(column(documents, PaymentScreen::Remaining),
             (QStringList{u"1,000.00"_s, u"300.00"_s}));
    QCOMPARE(h.text(u"owed"_s), u"ยอดค้างชำระรวม 1,300.00 บาท"_s);

    // First part payment: 400 in cash, oldest first.
    ScreenHarness::retype(h.find<QLineEdit>(u"payDate"_s), u"15/03/2569"_s);
    ScreenHarness::retype(h.find<QLineEdit>(u"amount"_s), u"400"_s);
    QVERIFY(h.click(u"saveButton"_s));
    QVERIFY2(h.dialogs.lastText().startsWith(u"บันทึกการชำระเงินเลขที่ PMNT0000001"_s),
             qPrintable(h.dialogs.lastText()));
    QCOMPARE(column(documents, PaymentScreen::Remaining),
             (QStringList{u"600.00"_s, u"300.00"_s}));

    // Second: a cheque of 500, 100 of it by hand to the newer document, 400 to the older.
    h.find<QComboBox>(u"method"_s)->setCurrentIndex(3);
    ScreenHarness::retype(h.find<QLineEdit>(u"chequeNo"_s), u"0012345"_s);
    ScreenHarness::retype(h.find<QLineEdit>(u"chequeBank"_s), u"ธ.ก.ส."_s);
    ScreenHarness::retype(h.find<QLineEdit>(u"amount"_s), u"500"_s);
    QVERIFY(h.click(u"spreadButton"_s));
    QCOMPARE(column(documents, PaymentScreen::ThisPayment),
             (QStringList{u"500.00"_s, QString()}));
    documents->item(0, PaymentScreen::ThisPayment)->setText(u"400"_s);
    documents->item(1, PaymentScreen::ThisPayment)->setText(u"100"_s);
    QVERIFY(h.click(u"saveButton"_s));
    QCOMPARE(column(documents, PaymentScreen::Remaining),
             (QStringList{u"200.00"_s, u"200.00"_s}));
    QCOMPARE(payments->rowCount(), 2);
    QCOMPARE(payments->item(0, 2)->text(), u"เช็ค"_s);

    // Cancel the first payment: it asks for the reason and re-opens what it paid.
    payments->setCurrentCell(1, 0);
    h.dialogs.answerInput({u"ลูกค้าขอคืนเงิน"_s});
    QVERIFY(h.click(u"cancelPaymentButton"_s));
    QCOMPARE(column(documents, PaymentScreen::Remaining),
             (QStringList{u"600.00"_s, u"200.00"_s}));
    QCOMPARE(payments->item(1, 7)->text(), u"ลูกค้าขอคืนเงิน"_s);
    QCOMPARE(h.text(u"owed"_s), u"ยอดค้างชำระรวม 800.00 บาท"_s);
    // As stored.
    QCOMPARE(Payments::remaining(db, Payments::Direction::Received, older).value, 600.0);
    QCOMPARE(db.value(u"SELECT fg_paid FROM g_sale WHERE bill_no = :p"_s, {{u":p"_s, older}})
                 .toString(),
             u"0"_s);
}

QTEST_MAIN(tst_PaymentScreen)
#include "tst_paymentscreen.moc"
