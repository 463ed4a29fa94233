#pragma once

#include "database.h"
#include "storeerror.h"
#include "tradingmode.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// What is paid and what is owed: the terms of a settled document (cash or credit), payments
// received from customers and made to suppliers, and the documents each payment pays. No
// widgets here: the payments screen, the entry and edit screens and the reports build on it.
//
// A document settled in cash is paid at once and never owed. A credit document owes its grand
// total (kept on its header at settlement and after every change of its lines) less what live
// payments allocate to it; that difference is its remainder, reckoned in one place
// (allocatedSql) for the screens, the reports and the home screen. A payment allocates at most
// a document's remainder; what it does not allocate is the party's unallocated credit. A
// payment is cancelled with a reason and kept; its allocations then count no more. The header's
// fg_paid ("1" paid in full, "0" open) follows the allocations in the same transaction.
namespace Payments {

enum class Direction {
    Received, // from customers, for sales (g_sale)
    Paid      // to suppliers, for purchases (g_buy)
};

Direction directionOf(TradingMode mode);
QString directionCode(Direction direction); // payment.PAY_DIR: "R" or "P"
QString headerTable(Direction direction);   // g_sale / g_buy
QString partyTable(Direction direction);    // customer / supply
// A mode of the direction: which one does not matter where only the tables do.
TradingMode anyMode(Direction direction);

// How a payment is made: payment.PAY_METHOD is the method's digit.
enum class Method { Cash = 0, Transfer = 1, PromptPay = 2, Cheque = 3 };
QString methodCode(Method method);
QString methodName(Method method); // "เงินสด", "โอนเงิน", "พร้อมเพย์", "เช็ค"
// The name of a stored method code; the code itself when it is none of them.
QString methodNameOfCode(const QString& code);
const QList<Method>& allMethods();

// Below half a satang an amount is nothing: a remainder this small is paid.
constexpr double kNothing = 0.005;

// The terms of a settled document. credit_rate holds the days of a credit document as digits
// and is empty for cash.
constexpr int kMaxTermDays = 365;
struct Terms {
    bool credit = false;
    int days = 0; // 0..365, on credit only
    QString creditRate() const;
    // The document date plus the term; no date for cash.
    QDate dueDate(const QDate& documentDate) const;
    static Terms fromCreditRate(const QString& creditRate);
};
inline QString cashText()
{
    return QStringLiteral("เงินสด");
}
inline QString creditText()
{
    return QStringLiteral("เงินเชื่อ");
}

// The amount live payments allocate to the document whose number is in `billColumn` (a
// column of the statement it goes in, qualified by its table: the subquery's own tables have
// a BILL_NO too): with `asOf`, the payments dated up to the
// parameter :pas_of and not cancelled by then; without, the payments not cancelled.
QString allocatedSql(const QString& billColumn, bool asOf);

// One credit document with what is paid of it and what remains.
struct OpenDocument {
    QString documentNo;
    QDate date;
    QDate due;
    QString party;
    QString partyName;
    double grandTotal = 0;
    double paid = 0;
    double remaining() const { return grandTotal - paid; }
};

// The credit documents with a remainder: of one party (or of all, `party` empty), as of a day
// (payments up to it; documents dated up to it), or as they stand now (`asOf` null), oldest
// first (date, then number) within a party, parties by code. Rows of the statement: cust_no,
// cust_name, bill_no, bill_date, due_date, grand_total, paid.
ReadStatement outstandingStatement(Direction direction, const QDate& asOf = {},
                                   const QString& party = {});
StoreResult<QList<OpenDocument>> outstanding(Database& db, Direction direction,
                                             const QDate& asOf = {}, const QString& party = {});

// The ageing of an amount due on `due`, as of `asOf`: 0 not yet due (due that day or later),
// 1 for 1-30 days past due, 2 for 31-60, 3 for 61-90, 4 for over 90.
int ageingBucket(const QDate& due, const QDate& asOf);
const QStringList& ageingTitles(); // "ยังไม่ครบกำหนด", "1-30 วัน", ...

// What remains of one document now: 0 for a cash document or one not found.
StoreResult<double> remaining(Database& db, Direction direction, const QString& documentNo);

// The credit documents past their due date on `today` that still have a remainder, and their
// remainders' sum (the home screen's tile).
struct PastDue {
    int documents = 0;
    double amount = 0;
};
StoreResult<PastDue> pastDue(Database& db, Direction direction, const QDate& today);

// What live payments of the party hold unallocated.
StoreResult<double> unallocatedCredit(Database& db, Direction direction, const QString& party);

// A payment to record. `byHand` empty: the amount goes to the party's open documents oldest
// first; otherwise to the documents named, each at most its remainder.
struct Allocation {
    QString documentNo;
    double amount = 0;
};
struct NewPayment {
    Direction direction = Direction::Received;
    QString party;
    QDate date;
    Method method = Method::Cash;
    QString chequeNo;
    QString chequeBank;
    double amount = 0;
    QString memo;
    QString employee;
    QList<Allocation> byHand;
};
struct Recorded {
    QString paymentNo;
    QList<Allocation> allocations; // what was allocated, in order
    double unallocated = 0;        // left as the party's credit
};
// Records the payment under the next payment number in one transaction with its allocations
// and the documents' fg_paid. An amount not above 0, a missing party or a cheque without its
// number is refused with a message.
StoreResult<Recorded> record(Database& db, const NewPayment& payment);

// Cancels a payment (kept with its reason and the day) and re-opens what it paid, in one
// transaction. An empty reason, a payment not found or already cancelled is refused.
StoreError cancel(Database& db, const QString& paymentNo, const QString& reason,
                  const QDate& day);

// Allocates the party's unallocated credit to its open documents, oldest payment to oldest
// document, in one transaction; the amount allocated.
StoreResult<double> applyCredit(Database& db, Direction direction, const QString& party);

// Inside the caller's transaction, after a settled document's lines or header were written:
// keeps its grand total on the header, gives back to the party's credit what payments hold
// beyond it (the latest payments first), and sets fg_paid. Nothing for a document without a
// header.
StoreError documentChanged(Database& db, TradingMode mode, const QString& documentNo);

// The live payments allocated to a document: number and amount, oldest first.
struct PaymentShare {
    QString paymentNo;
    double amount = 0;
};
StoreResult<QList<PaymentShare>> paymentsOf(Database& db, Direction direction,
                                          const QString& documentNo);

// One payment as the screens list it.
struct PaymentEntry {
    QString paymentNo;
    QDate date;
    QString party;
    QString method;
    QString chequeNo;
    QString chequeBank;
    double amount = 0;
    double allocated = 0;
    QString memo;
    bool cancelled = false;
    QString cancelReason;
};
// The payments of a party, latest first, cancelled ones too.
StoreResult<QList<PaymentEntry>> paymentsOfParty(Database& db, Direction direction,
                                                 const QString& party);

// The party's usual term (CUST_TERM) in days; 0 when none is kept.
StoreResult<int> usualTerm(Database& db, Direction direction, const QString& party);

} // namespace Payments
