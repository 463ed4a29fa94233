/*
 * Keeps the money side of trading documents through SQL on the payment and pay_alloc tables and on
 * the sale or purchase headers, which a direction picks through anyMode. A credit document's
 * remainder is its header grand_total less allocatedSql's sum of live allocations, and
 * outstanding, remaining, pastDue and markPaid all reckon it that way. record, cancel and
 * applyCredit each run in their own Transaction. They write or read allocation rows, and allocate
 * or markPaid refreshes fg_paid before the commit. documentChanged runs inside the caller's
 * transaction instead. Amounts below kNothing count as nothing throughout.
 */
#include "payments.h"

#include "document.h"
#include "paymenttexts.h"
#include "schema.h"

#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Payments {

Direction directionOf(TradingMode mode)
{
    return Trading::isSale(mode) ? Direction::Received : Direction::Paid;
}

QString directionCode(Direction direction)
{
    return direction == Direction::Received ? u"R"_s : u"P"_s;
}

TradingMode anyMode(Direction direction)
{
    return direction == Direction::Received ? TradingMode::SaleFlatRate
                                            : TradingMode::PurchaseFlatRate;
}

QString headerTable(Direction direction)
{
    return Trading::headerTable(anyMode(direction));
}

QString partyTable(Direction direction)
{
    return Trading::partyTable(anyMode(direction));
}

const QList<Method>& allMethods()
{
    // A Method left out of this list is never matched by methodNameOfCode, which then shows the
    // raw stored digit.
    static const QList<Method> all = {Method::Cash, Method::Transfer, Method::PromptPay,
                                      Method::Cheque};
    return all;
}

QString methodCode(Method method)
{
    // The enum value as decimal text; for example, Cheque gives "3". PAY_METHOD stores this, so
    // renumbering the enum would change what stored codes mean.
    return QString::number(int(method));
}

QString methodName(Method method)
{
    switch (method) {
    case Method::Cash:
        return cashText();
    case Method::Transfer:
        return u"โอนเงิน"_s;
    case Method::PromptPay:
        return u"พร้อมเพย์"_s;
    case Method::Cheque:
        return u"เช็ค"_s;
    }
    // Reached only with a value outside the enumerators, such as one cast from an unknown number.
    return {};
}

QString methodNameOfCode(const QString& code)
{
    for (Method m : allMethods()) {
        if (methodCode(m) == code)
            return methodName(m);
    }
    return code;
}

QString Terms::creditRate() const
{
    // Cash gives the empty string that marks cash in credit_rate. Credit of 30 days gives "30",
    // and 0 days still gives "0": credit due on the document date.
    return credit ? QString::number(days) : QString();
}

QDate Terms::dueDate(const QDate& documentDate) const
{
    // For example, a document of 10 March with 30 days is due on 9 April; cash gives a null QDate.
    return credit ? documentDate.addDays(days) : QDate();
}

Terms Terms::fromCreditRate(const QString& creditRate)
{
    bool ok = false;
    // Any trimmed text that toInt parses, "0" included, counts as credit. Empty or non-numeric
    // text gives the default Terms, which is cash.
    const int days = creditRate.trimmed().toInt(&ok);
    return ok ? Terms{true, days} : Terms{};
}

QString allocatedSql(const QString& billColumn, bool asOf)
{
    // With asOf, a payment counts if it is dated up to the day and was never cancelled or was
    // cancelled after that day, so a payment cancelled later still counts for earlier days. Both
    // placeholders must be bound, which addAsOf does.
    const QString live =
        asOf ? u"p.PAY_DATE <= :pas_of_pay AND (p.CANCEL_DATE IS NULL OR p.CANCEL_DATE > "
               ":pas_of_cancel)"_s
             : u"(p.FG_CANCEL IS NULL OR p.FG_CANCEL <> '1')"_s;
    // billColumn must use an alias other than a or p, or it would resolve to the subquery's own
    // tables. COALESCE turns a document with no live allocation into 0, so grand_total minus paid
    // stays defined.
    return u"COALESCE((SELECT SUM(a.AMOUNT) FROM pay_alloc a, payment p WHERE a.BILL_NO = %1 "
           "AND p.PAY_NO = a.PAY_NO AND %2), 0)"_s.arg(billColumn, live);
}

namespace {

// The day parameters of allocatedSql(.., true) and of the documents dated up to the day.
void addAsOf(QVariantMap& params, const QDate& asOf)
{
    params.insert(u":pas_of_pay"_s, asOf);
    params.insert(u":pas_of_cancel"_s, asOf);
    params.insert(u":pas_of_doc"_s, asOf);
}

QString liveCondition()
{
    // A FG_CANCEL that is NULL, empty or anything but '1' counts as live. It is unqualified, so it
    // resolves to the single payment table of the query it is put into.
    return u"(FG_CANCEL IS NULL OR FG_CANCEL <> '1')"_s;
}

OpenDocument openDocumentOf(const QSqlRecord& r)
{
    // The indexes follow outstandingStatement's select list, and the braces follow OpenDocument's
    // field order, so changing either order needs the other changed too.
    return {r.value(2).toString(), r.value(3).toDate(),     r.value(4).toDate(),
            r.value(0).toString(), r.value(1).toString(),   r.value(5).toDouble(),
            r.value(6).toDouble()};
}

} // namespace

ReadStatement outstandingStatement(Direction direction, const QDate& asOf, const QString& party)
{
    ReadStatement s;
    // Only credit documents pass, because cash headers keep credit_rate empty; a NULL credit_rate
    // fails this test as well.
    QString where = u"h.credit_rate <> ''"_s;
    if (asOf.isValid()) {
        where += u" AND h.bill_date <= :pas_of_doc"_s;
        addAsOf(s.params, asOf);
    }
    // With a party, fg_paid is not consulted, and every credit document of that party is judged
    // only by its computed remainder.
    if (!party.isEmpty()) {
        where += u" AND h.cust_no = :pcust_no"_s;
        s.params.insert(u":pcust_no"_s, party);
    } else if (!asOf.isValid()) {
        // Now, the open ones are those not marked paid; as of a day, a paid one may have been
        // open then.
        where += u" AND h.fg_paid <> '1'"_s;
    }
    // The inner select computes paid per header. The outer select keeps a remainder of at least
    // kNothing, so a document short by 0.004 is not listed. The LEFT join keeps a document whose
    // party row is missing, with a null name.
    s.sql = u"SELECT d.cust_no, c.CUST_NAME, d.bill_no, d.bill_date, d.due_date, d.grand_total, "
            "d.paid FROM (SELECT h.cust_no, h.bill_no, h.bill_date, h.due_date, "
            "COALESCE(h.grand_total, 0) AS grand_total, %1 AS paid FROM %2 h WHERE %3) d "
            "LEFT OUTER JOIN %4 c ON c.CUST_NO = d.cust_no "
            "WHERE d.grand_total - d.paid >= %5 "
            "ORDER BY d.cust_no, d.bill_date, d.bill_no"_s.arg(
                allocatedSql(u"h.bill_no"_s, asOf.isValid()), headerTable(direction), where,
                partyTable(direction), QString::number(kNothing));
    return s;
}

StoreResult<QList<OpenDocument>> outstanding(Database& db, Direction direction,
                                             const QDate& asOf, const QString& party)
{
    const ReadStatement s = outstandingStatement(direction, asOf, party);
    // The rows become OpenDocument values in query order, so the party, date and number ordering
    // is kept.
    const StoreResult<QList<QSqlRecord>> rows = db.records(s.sql, s.params);
    if (rows.error)
        return rows.error;
    QList<OpenDocument> out;
    for (const QSqlRecord& r : rows.value)
        out << openDocumentOf(r);
    return out;
}

int ageingBucket(const QDate& due, const QDate& asOf)
{
    // daysTo is positive when asOf is after due. With due on 1 March, 31 March gives 30 days and
    // bucket 1, 1 April gives 31 days and bucket 2, and any day up to 1 March gives bucket 0. A
    // null date yields 0 days.
    const qint64 late = due.daysTo(asOf);
    if (late <= 0)
        return 0;
    return late <= 30 ? 1 : late <= 60 ? 2 : late <= 90 ? 3 : 4;
}

const QStringList& ageingTitles()
{
    // ageingBucket indexes this list, so the five titles must stay in bucket order.
    static const QStringList titles = {u"ยังไม่ครบกำหนด"_s, u"1-30 วัน"_s, u"31-60 วัน"_s,
                                       u"61-90 วัน"_s, u"เกิน 90 วัน"_s};
    return titles;
}

StoreResult<double> remaining(Database& db, Direction direction, const QString& documentNo)
{
    // credit_rate is read with the remainder, so one query decides both whether the document is
    // credit and how much is left.
    const StoreResult<QList<QSqlRecord>> rows = db.records(
        u"SELECT h.credit_rate, COALESCE(h.grand_total, 0) - %1 FROM %2 h "
        "WHERE h.bill_no = :pbill_no"_s.arg(allocatedSql(u"h.bill_no"_s, false),
                                             headerTable(direction)),
        {{u":pbill_no"_s, documentNo}});
    if (rows.error)
        return rows.error;
    // A missing document and a cash document both give 0.
    if (rows.value.isEmpty() || !Terms::fromCreditRate(rows.value.first().value(0).toString()).credit)
        return 0.0;
    // The result is clamped at zero: 1,000 allocated to a document now totalling 900 gives 0
    // rather than -100.
    return std::max(0.0, rows.value.first().value(1).toDouble());
}

StoreResult<PastDue> pastDue(Database& db, Direction direction, const QDate& today)
{
    // The stored fg_paid is a first cut and the computed remainder is the final test. The
    // comparison with today is strict, so a document is not past due on its due date.
    const StoreResult<QList<QSqlRecord>> rows = db.records(
        u"SELECT count(*), SUM(left_over) FROM (SELECT h.grand_total - %1 AS left_over FROM %2 h "
        "WHERE h.credit_rate <> '' AND h.fg_paid <> '1' AND h.due_date < :ptoday) d "
        "WHERE left_over >= %3"_s.arg(allocatedSql(u"h.bill_no"_s, false), headerTable(direction),
                                      QString::number(kNothing)),
        {{u":ptoday"_s, today}});
    if (rows.error)
        return rows.error;
    return PastDue{rows.value.first().value(0).toInt(), rows.value.first().value(1).toDouble()};
}

StoreResult<double> unallocatedCredit(Database& db, Direction direction, const QString& party)
{
    // Each live payment's amount less all its allocation rows, summed over the party's payments of
    // this direction; with no payments the NULL sum reads as 0.
    const StoreResult<QVariant> v = db.firstValue(
        u"SELECT SUM(p.AMOUNT - COALESCE((SELECT SUM(a.AMOUNT) FROM pay_alloc a "
        "WHERE a.PAY_NO = p.PAY_NO), 0)) FROM payment p WHERE p.PAY_DIR = :ppay_dir "
        "AND p.CUST_NO = :pcust_no AND (p.FG_CANCEL IS NULL OR p.FG_CANCEL <> '1')"_s,
        {{u":ppay_dir"_s, directionCode(direction)}, {u":pcust_no"_s, party}});
    if (v.error)
        return v.error;
    const double credit = v.value.toDouble();
    // A total under half a satang, or a negative one, is reported as 0.
    return credit >= kNothing ? credit : 0.0;
}

namespace {

// Sets fg_paid of a document from its remainder; inside the caller's transaction.
StoreError markPaid(Database& db, Direction direction, const QString& documentNo)
{
    // remaining sees the allocation rows already written in this transaction. A cash or missing
    // document reads 0 here and is therefore marked "1".
    const StoreResult<double> left = remaining(db, direction, documentNo);
    if (left.error)
        return left.error;
    return db.exec(u"UPDATE %1 SET fg_paid = :pfg_paid WHERE bill_no = :pbill_no"_s.arg(
                       headerTable(direction)),
                   {{u":pfg_paid"_s, left.value < kNothing ? u"1"_s : u"0"_s},
                    {u":pbill_no"_s, documentNo}});
}

StoreError allocate(Database& db, Direction direction, const QString& paymentNo,
                    const QString& documentNo, double amount)
{
    // Each call adds one row, so a payment and a document can have several rows; paymentsOf sums
    // them and documentChanged collapses them to one.
    if (StoreError e = db.exec(u"INSERT INTO pay_alloc (PAY_NO, BILL_NO, AMOUNT) "
                               "VALUES (:ppay_no, :pbill_no, :pamount)"_s,
                               {{u":ppay_no"_s, paymentNo},
                                {u":pbill_no"_s, documentNo},
                                {u":pamount"_s, amount}}))
        return e;
    // fg_paid is recomputed after each allocation, so the header never lags the rows.
    return markPaid(db, direction, documentNo);
}

// Allocates up to `amount` of the payment to the party's open documents oldest first; what
// was allocated.
StoreResult<QList<Allocation>> allocateOldestFirst(Database& db, Direction direction,
                                                   const QString& party,
                                                   const QString& paymentNo, double amount)
{
    // These are current remainders of this party's credit documents, already ordered by date and
    // then by number.
    const StoreResult<QList<OpenDocument>> open = outstanding(db, direction, {}, party);
    if (open.error)
        return open.error;
    QList<Allocation> done;
    for (const OpenDocument& d : open.value) {
        // Stops once less than half a satang is left, so a leftover of 0.004 is never spread onto
        // another document.
        if (amount < kNothing)
            break;
        // For example, 1,500 against remainders of 1,000 and 800 puts 1,000 on the first and 500
        // on the second.
        const double part = std::min(amount, d.remaining());
        if (StoreError e = allocate(db, direction, paymentNo, d.documentNo, part))
            return e;
        done << Allocation{d.documentNo, part};
        amount -= part;
    }
    return done;
}

// The next payment number: the prefix of the settings and a seven-digit running number kept
// in que; inside the caller's transaction, which holds the numbering row.
StoreResult<QString> nextPaymentNo(Database& db, const QString& last, bool hasRow)
{
    StoreError e;
    QString prefix = db.value(u"SELECT PREFIX5 FROM farmsys"_s, {}, &e).toString().trimmed();
    if (e)
        return e;
    // A prefix of any other length falls back to the default, because the running number is read
    // back from position 4 onwards.
    if (prefix.size() != 4)
        prefix = Schema::defaultPaymentPrefix();
    bool ok = false;
    // If the part after the first four characters does not parse (no que row, or a number of
    // another shape), numbering restarts at 1. For example, "ABCD0000041" is followed by
    // "ABCD0000042". rightJustified does not truncate, so past 9999999 the number gets eight
    // digits.
    const int previous = last.mid(4).toInt(&ok);
    const QString number = prefix + QString::number(ok ? previous + 1 : 1).rightJustified(7, u'0');
    // hasRow comes from the SELECT of que in record. Without a row, one is inserted; otherwise the
    // UPDATE, which has no WHERE, overwrites the row.
    if (StoreError w = hasRow ? db.exec(u"UPDATE que SET QUE_REN_N = :pque_ren_n"_s,
                                        {{u":pque_ren_n"_s, number}})
                              : db.exec(u"INSERT INTO que (QUE_REN_N) VALUES (:pque_ren_n)"_s,
                                        {{u":pque_ren_n"_s, number}}))
        return w;
    return number;
}

} // namespace

StoreResult<Recorded> record(Database& db, const NewPayment& p)
{
    if (p.party.isEmpty())
        return StoreError::message(PaymentText::noParty());
    // The limit is kNothing, so 0.004 counts as no amount.
    if (p.amount < kNothing)
        return StoreError::message(PaymentText::noAmount());
    // A cheque number made only of spaces counts as missing; other methods ignore chequeNo.
    if (p.method == Method::Cheque && p.chequeNo.trimmed().isEmpty())
        return StoreError::message(PaymentText::noChequeNo());
    if (!p.date.isValid())
        return StoreError::message(PaymentText::noDate());

    Transaction tx(db);
    QSqlQuery q = db.newQuery();
    // The transaction begins with the SELECT of the numbering row, which is the row
    // nextPaymentNo's comment relies on being held. Every early return below leaves tx
    // uncommitted.
    if (StoreError e = tx.beginLocking(q, u"SELECT QUE_REN_N FROM que"_s))
        return e;
    const bool hasRow = q.next();
    const QString last = hasRow ? q.value(0).toString() : QString();
    q.finish();
    const StoreResult<QString> number = nextPaymentNo(db, last, hasRow);
    if (number.error)
        return number.error;

    Recorded out;
    out.paymentNo = number.value;
    // FG_CANCEL and CANCEL_REASON start empty, which the live tests treat as not cancelled. The
    // cheque number and bank are stored only for cheques.
    if (StoreError e = db.exec(
            u"INSERT INTO payment (PAY_NO, PAY_DATE, PAY_DIR, CUST_NO, PAY_METHOD, CHEQUE_NO, "
            "CHEQUE_BANK, AMOUNT, PAY_MEMO, SALE_NO, FG_CANCEL, CANCEL_REASON) VALUES (:ppay_no, "
            ":ppay_date, :ppay_dir, :pcust_no, :ppay_method, :pcheque_no, :pcheque_bank, "
            ":pamount, :ppay_memo, :psale_no, '', '')"_s,
            {{u":ppay_no"_s, out.paymentNo},
             {u":ppay_date"_s, p.date},
             {u":ppay_dir"_s, directionCode(p.direction)},
             {u":pcust_no"_s, p.party},
             {u":ppay_method"_s, methodCode(p.method)},
             {u":pcheque_no"_s, p.method == Method::Cheque ? p.chequeNo.trimmed() : QString()},
             {u":pcheque_bank"_s, p.method == Method::Cheque ? p.chequeBank.trimmed() : QString()},
             {u":pamount"_s, p.amount},
             {u":ppay_memo"_s, p.memo},
             {u":psale_no"_s, p.employee}}))
        return e;

    // left tracks what is still unallocated; its final value becomes Recorded::unallocated.
    double left = p.amount;
    if (p.byHand.isEmpty()) {
        const StoreResult<QList<Allocation>> done =
            allocateOldestFirst(db, p.direction, p.party, out.paymentNo, left);
        if (done.error)
            return done.error;
        out.allocations = done.value;
        for (const Allocation& a : done.value)
            left -= a.amount;
    } else {
        // Requests are honoured in the given order until the payment runs out. A request below
        // kNothing, or one naming a document that is not an open credit document of the party, is
        // skipped without error.
        for (const Allocation& wanted : p.byHand) {
            if (left < kNothing)
                break;
            if (wanted.amount < kNothing)
                continue;
            // Only a credit document of the party, and never beyond its remainder.
            const StoreResult<QList<OpenDocument>> open =
                outstanding(db, p.direction, {}, p.party);
            if (open.error)
                return open.error;
            const auto doc = std::find_if(open.value.begin(), open.value.end(),
                                          [&](const OpenDocument& d) {
                                              return d.documentNo == wanted.documentNo;
                                          });
            if (doc == open.value.end())
                continue;
            // For example, wanted 700, left 500 and a remainder of 600 allocate 500, and the loop
            // then stops.
            const double part = std::min({wanted.amount, left, doc->remaining()});
            if (StoreError e = allocate(db, p.direction, out.paymentNo, doc->documentNo, part))
                return e;
            out.allocations << Allocation{doc->documentNo, part};
            left -= part;
        }
    }
    // A leftover under half a satang is reported as 0. The stored amount is unchanged, so
    // unallocatedCredit still computes the credit from the rows.
    out.unallocated = left >= kNothing ? left : 0.0;
    if (StoreError e = tx.commit())
        return e;
    return out;
}

StoreError cancel(Database& db, const QString& paymentNo, const QString& reason, const QDate& day)
{
    if (reason.trimmed().isEmpty())
        return StoreError::message(PaymentText::noReason());
    Transaction tx(db);
    QSqlQuery q = db.newQuery();
    // The payment row is read through beginLocking, so the check for an earlier cancel and the
    // update share one transaction.
    if (StoreError e = tx.beginLocking(
            q, u"SELECT PAY_DIR, FG_CANCEL FROM payment WHERE PAY_NO = :ppay_no"_s,
            {{u":ppay_no"_s, paymentNo}}))
        return e;
    if (!q.next())
        return StoreError::message(PaymentText::paymentGone(paymentNo));
    // Any PAY_DIR other than the paid code is taken as received.
    const Direction direction = q.value(0).toString() == directionCode(Direction::Paid)
        ? Direction::Paid
        : Direction::Received;
    const bool already = q.value(1).toString() == u"1"_s;
    q.finish();
    if (already)
        return StoreError::message(PaymentText::alreadyCancelled(paymentNo));
    // The allocation rows are kept. FG_CANCEL drops them from every live sum, and CANCEL_DATE lets
    // the as-of sums still count the payment for the days before it.
    if (StoreError e = db.exec(u"UPDATE payment SET FG_CANCEL = '1', CANCEL_DATE = :pcancel_date, "
                               "CANCEL_REASON = :pcancel_reason WHERE PAY_NO = :ppay_no"_s,
                               {{u":pcancel_date"_s, day},
                                {u":pcancel_reason"_s, reason.trimmed()},
                                {u":ppay_no"_s, paymentNo}}))
        return e;
    // DISTINCT makes each document be recomputed once. markPaid now sees the remainder without
    // this payment and can set fg_paid back to "0".
    const StoreResult<QList<QSqlRecord>> paid = db.records(
        u"SELECT DISTINCT BILL_NO FROM pay_alloc WHERE PAY_NO = :ppay_no"_s,
        {{u":ppay_no"_s, paymentNo}});
    if (paid.error)
        return paid.error;
    for (const QSqlRecord& r : paid.value) {
        if (StoreError e = markPaid(db, direction, r.value(0).toString()))
            return e;
    }
    return tx.commit();
}

StoreResult<double> applyCredit(Database& db, Direction direction, const QString& party)
{
    Transaction tx(db);
    if (StoreError e = tx.begin())
        return e;
    // Live payments of the party, oldest first, each with its amount less all its allocation rows,
    // so the oldest credit is used first.
    const StoreResult<QList<QSqlRecord>> payments = db.records(
        u"SELECT p.PAY_NO, p.AMOUNT - COALESCE((SELECT SUM(a.AMOUNT) FROM pay_alloc a "
        "WHERE a.PAY_NO = p.PAY_NO), 0) FROM payment p WHERE p.PAY_DIR = :ppay_dir "
        "AND p.CUST_NO = :pcust_no AND %1 ORDER BY p.PAY_DATE, p.PAY_NO"_s.arg(liveCondition()),
        {{u":ppay_dir"_s, directionCode(direction)}, {u":pcust_no"_s, party}});
    if (payments.error)
        return payments.error;
    double applied = 0;
    for (const QSqlRecord& r : payments.value) {
        const double left = r.value(1).toDouble();
        // Payments that are already fully allocated are skipped.
        if (left < kNothing)
            continue;
        const StoreResult<QList<Allocation>> done =
            allocateOldestFirst(db, direction, party, r.value(0).toString(), left);
        if (done.error)
            return done.error;
        for (const Allocation& a : done.value)
            applied += a.amount;
    }
    if (StoreError e = tx.commit())
        return e;
    return applied;
}

StoreError documentChanged(Database& db, TradingMode mode, const QString& documentNo)
{
    const Direction direction = directionOf(mode);
    StoreError e;
    const QVariant rate = db.value(
        u"SELECT COALESCE(credit_rate, '') FROM %1 WHERE bill_no = :pbill_no"_s.arg(
            headerTable(direction)),
        {{u":pbill_no"_s, documentNo}}, &e);
    // A value that is invalid without an error is taken to mean there is no header, and nothing is
    // changed.
    if (e || !rate.isValid())
        return e;
    const StoreResult<Trading::DocumentFigures> figures =
        Trading::readFigures(db, mode, documentNo);
    if (figures.error)
        return figures.error;
    const double grandTotal = figures.value.totals.grandTotal;
    // cust_no is copied from the smallest cust_no on the lines, so the header follows a party
    // change made there.
    if (StoreError w = db.exec(
            u"UPDATE %1 SET grand_total = :pgrand_total, cust_no = (SELECT MIN(cust_no) FROM %2 "
            "WHERE bill_no = :pline_bill_no) WHERE bill_no = :pbill_no"_s.arg(
                headerTable(direction), Trading::lineTable(mode)),
            {{u":pgrand_total"_s, grandTotal},
             {u":pline_bill_no"_s, documentNo},
             {u":pbill_no"_s, documentNo}}))
        return w;
    // What payments hold beyond the new grand total goes back to them, the latest first: it is
    // the party's credit again, and the document never owes less than nothing.
    const StoreResult<QList<PaymentShare>> held = paymentsOf(db, direction, documentNo);
    if (held.error)
        return held.error;
    double paid = 0;
    for (const PaymentShare& a : held.value)
        paid += a.amount;
    // A negative grand total counts as 0, so every allocation goes back. For example, payments of
    // 600 and then 400 on a document cut to 700 give an excess of 300: the 400 share drops to 100
    // and the 600 share stays.
    double excess = paid - std::max(grandTotal, 0.0);
    // The walk runs backwards from the latest payment until the excess falls under kNothing.
    for (auto a = held.value.crbegin(); a != held.value.crend() && excess >= kNothing; ++a) {
        const double back = std::min(excess, a->amount);
        const QVariantMap key{{u":ppay_no"_s, a->paymentNo}, {u":pbill_no"_s, documentNo}};
        // One allocation row is left per payment and document, with what it still pays.
        if (StoreError d = db.exec(u"DELETE FROM pay_alloc WHERE PAY_NO = :ppay_no "
                                   "AND BILL_NO = :pbill_no"_s,
                                   key))
            return d;
        // A share left under kNothing is not written back, so that payment no longer reaches this
        // document.
        if (a->amount - back >= kNothing) {
            if (StoreError w = allocate(db, direction, a->paymentNo, documentNo, a->amount - back))
                return w;
        }
        excess -= back;
    }
    // A cash document is marked paid outright; a credit document gets fg_paid from its remainder.
    if (!Terms::fromCreditRate(rate.toString()).credit)
        return db.exec(u"UPDATE %1 SET fg_paid = '1' WHERE bill_no = :pbill_no"_s.arg(
                           headerTable(direction)),
                       {{u":pbill_no"_s, documentNo}});
    return markPaid(db, direction, documentNo);
}

StoreResult<QList<PaymentShare>> paymentsOf(Database& db, Direction direction,
                                          const QString& documentNo)
{
    // Grouping per payment returns several rows of one payment as a single share. Cancelled
    // payments and payments of the other direction are left out.
    const StoreResult<QList<QSqlRecord>> rows = db.records(
        u"SELECT p.PAY_NO, SUM(a.AMOUNT) FROM pay_alloc a, payment p WHERE a.BILL_NO = :pbill_no "
        "AND p.PAY_NO = a.PAY_NO AND p.PAY_DIR = :ppay_dir AND %1 "
        "GROUP BY p.PAY_NO, p.PAY_DATE ORDER BY p.PAY_DATE, p.PAY_NO"_s.arg(
            u"(p.FG_CANCEL IS NULL OR p.FG_CANCEL <> '1')"_s),
        {{u":pbill_no"_s, documentNo}, {u":ppay_dir"_s, directionCode(direction)}});
    if (rows.error)
        return rows.error;
    QList<PaymentShare> out;
    for (const QSqlRecord& r : rows.value)
        out << PaymentShare{r.value(0).toString(), r.value(1).toDouble()};
    return out;
}

StoreResult<QList<PaymentEntry>> paymentsOfParty(Database& db, Direction direction,
                                                 const QString& party)
{
    // Cancelled payments are included with their flag and reason; the allocated column sums every
    // row of the payment.
    const StoreResult<QList<QSqlRecord>> rows = db.records(
        u"SELECT p.PAY_NO, p.PAY_DATE, p.CUST_NO, p.PAY_METHOD, p.CHEQUE_NO, p.CHEQUE_BANK, "
        "p.AMOUNT, COALESCE((SELECT SUM(a.AMOUNT) FROM pay_alloc a WHERE a.PAY_NO = p.PAY_NO), "
        "0), p.PAY_MEMO, p.FG_CANCEL, p.CANCEL_REASON FROM payment p WHERE p.PAY_DIR = :ppay_dir "
        "AND p.CUST_NO = :pcust_no ORDER BY p.PAY_DATE DESC, p.PAY_NO DESC"_s,
        {{u":ppay_dir"_s, directionCode(direction)}, {u":pcust_no"_s, party}});
    if (rows.error)
        return rows.error;
    QList<PaymentEntry> out;
    for (const QSqlRecord& r : rows.value) {
        // The field order follows PaymentEntry. The method is shown by name, and an unknown code
        // is passed through unchanged.
        out << PaymentEntry{r.value(0).toString(),
                            r.value(1).toDate(),
                            r.value(2).toString(),
                            methodNameOfCode(r.value(3).toString()),
                            r.value(4).toString(),
                            r.value(5).toString(),
                            r.value(6).toDouble(),
                            r.value(7).toDouble(),
                            r.value(8).toString(),
                            r.value(9).toString() == u"1"_s,
                            r.value(10).toString()};
    }
    return out;
}

StoreResult<int> usualTerm(Database& db, Direction direction, const QString& party)
{
    const StoreResult<QVariant> v = db.firstValue(
        u"SELECT CUST_TERM FROM %1 WHERE CUST_NO = :pcust_no"_s.arg(partyTable(direction)),
        {{u":pcust_no"_s, party}});
    if (v.error)
        return v.error;
    // A NULL or non-numeric CUST_TERM reads as 0. Values are clamped, so 400 becomes 365 and -5
    // becomes 0.
    return std::clamp(v.value.toInt(), 0, kMaxTermDays);
}

} // namespace Payments
