// bench_payments: what customers owe as of a day, over a large history.
//
//   bench_payments [--lines N] [--payments N] [--dir DIR]
//
// Makes a working folder (in DIR, or a temporary folder that is removed afterwards), fills it
// with the large history with its document headers (historydata.h), settles every other sale
// on 30 days' credit with its grand total and party kept as settlement keeps them, and records
// N payments of those customers, each allocated to one of their credit documents. Then times
// the receivables statement as of a day (Payments::outstandingStatement, the report's rows):
// its first row and all of its rows, against one grouped statement of the same figures
// (each customer's credit documents less the allocations of live payments up to the day).
#include "benchtiming.h"
#include "database.h"
#include "historydata.h"
#include "payments.h"
#include "workingfolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

bool check(const StoreError& e, const char* what)
{
    if (e)
        out() << what << u": "_s << e.text << Qt::endl;
    return !e;
}

// The flat-rate sales (every other one) on credit, with the lines' sum as their grand total and
// their party kept on the header.
bool makeCredit(Database& db)
{
    return check(db.exec(u"UPDATE g_sale SET credit_rate = '30', fg_paid = '0', "
                         "due_date = date(bill_date, '+30 days'), "
                         "grand_total = (SELECT SUM(total) FROM outstock o "
                         "WHERE o.bill_no = g_sale.bill_no), "
                         "cust_no = (SELECT MIN(cust_no) FROM outstock o "
                         "WHERE o.bill_no = g_sale.bill_no) "
                         "WHERE substr(bill_no, 5, 1) = '1'"_s),
                 "credit documents")
        && check(db.exec(u"UPDATE g_sale SET credit_rate = '', fg_paid = '1' "
                         "WHERE credit_rate IS NULL"_s),
                 "cash documents");
}

bool addPayments(Database& db, int count)
{
    QList<QSqlRecord> documents;
    if (!check(db.records(documents,
                          u"SELECT bill_no, cust_no, bill_date, grand_total FROM g_sale "
                          "WHERE credit_rate <> '' ORDER BY bill_no"_s),
               "credit documents"))
        return false;
    if (documents.isEmpty())
        return count == 0;
    Transaction tx(db);
    if (!check(tx.begin(), "begin"))
        return false;
    QRandomGenerator r(11);
    QHash<QString, double> paid; // never more than a document's grand total, as the model keeps
    for (int i = 0; i < count; ++i) {
        const QSqlRecord& d = documents.at(int(r.bounded(int(documents.size()))));
        const QString number = u"PMNT"_s + QString::number(i + 1).rightJustified(7, u'0');
        double& already = paid[d.value(0).toString()];
        const double amount =
            std::min(d.value(3).toDouble() * (0.2 + r.bounded(0.3)), d.value(3).toDouble() - already);
        already += amount;
        const QDate day = d.value(2).toDate().addDays(int(r.bounded(60)));
        if (!check(db.exec(u"INSERT INTO payment (PAY_NO, PAY_DATE, PAY_DIR, CUST_NO, PAY_METHOD, "
                           "AMOUNT, FG_CANCEL) VALUES (:pno, :pdate, 'R', :pcust, '0', :pamount, "
                           ":pcancel)"_s,
                           {{u":pno"_s, number},
                            {u":pdate"_s, day},
                            {u":pcust"_s, d.value(1)},
                            {u":pamount"_s, amount},
                            {u":pcancel"_s, i % 50 == 0 ? u"1"_s : QString()}}),
                   "payment")
            || !check(db.exec(u"INSERT INTO pay_alloc (PAY_NO, BILL_NO, AMOUNT) "
                              "VALUES (:pno, :pbill, :pamount)"_s,
                              {{u":pno"_s, number}, {u":pbill"_s, d.value(0)}, {u":pamount"_s, amount}}),
                      "allocation"))
            return false;
        if (i % 50 == 0 && !check(db.exec(u"UPDATE payment SET CANCEL_DATE = PAY_DATE "
                                          "WHERE PAY_NO = :pno"_s,
                                          {{u":pno"_s, number}}),
                                  "cancel"))
            return false;
    }
    return check(tx.commit(), "commit") && check(db.exec(u"ANALYZE"_s), "analyze");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times the receivables as of a day over a large history."_s);
    parser.addOption({u"lines"_s, u"Purchase and sale lines together."_s, u"N"_s, u"1000000"_s});
    parser.addOption({u"payments"_s, u"Payments received."_s, u"N"_s, u"100000"_s});
    parser.addOption(
        {u"dir"_s, u"Working folder to make (kept); default a temporary one."_s, u"DIR"_s});
    parser.addHelpOption();
    parser.process(app);
    const int lines = parser.value(u"lines"_s).toInt();
    const int payments = parser.value(u"payments"_s).toInt();

    QTemporaryDir temp;
    const QString dir = parser.isSet(u"dir"_s) ? parser.value(u"dir"_s) : temp.path();
    if (const QString err = WorkingFolder::create(
            dir, {.adminUser = u"admin"_s, .adminPassword = u"secret"_s});
        !err.isEmpty()) {
        out() << err << Qt::endl;
        return 1;
    }
    Database db(QDir(dir).absoluteFilePath(Database::fileName()));
    if (!check(db.tryOpen(), "open"))
        return 1;
    QElapsedTimer fillTime;
    fillTime.start();
    HistoryData::Size size;
    size.lines = lines;
    size.documents = true;
    if (!HistoryData::fill(db, size) || !makeCredit(db) || !addPayments(db, payments))
        return 1;
    out() << u"history: %1 lines, %2 credit sales, %3 payments, filled in %4 s"_s.arg(lines)
                 .arg(db.value(u"SELECT count(*) FROM g_sale WHERE credit_rate <> ''"_s).toInt())
                 .arg(payments)
                 .arg(fillTime.elapsed() / 1000.0, 0, 'f', 1)
          << Qt::endl;

    const QDate asOf(2026, 6, 30);
    const ReadStatement report = Payments::outstandingStatement(Payments::Direction::Received, asOf);
    qsizetype rows = 0;
    double owed = 0;
    double firstRow = 0;
    const double whole = medianMicros(5, [&] {
        QElapsedTimer t;
        t.start();
        QSqlQuery q = db.newQuery();
        q.setForwardOnly(true);
        if (!check(db.exec(q, report.sql, report.params), "receivables"))
            return;
        rows = 0;
        owed = 0;
        while (q.next()) {
            if (rows++ == 0)
                firstRow = t.nsecsElapsed() / 1000.0;
            owed += q.value(5).toDouble() - q.value(6).toDouble();
        }
    });
    const QString grouped =
        u"SELECT h.cust_no, SUM(h.grand_total) - SUM(%1) FROM g_sale h WHERE h.credit_rate <> '' "
        "AND h.bill_date <= :pas_of_doc GROUP BY h.cust_no"_s.arg(
            Payments::allocatedSql(u"h.bill_no"_s, true));
    const QVariantMap params{{u":pas_of_pay"_s, asOf},
                             {u":pas_of_cancel"_s, asOf},
                             {u":pas_of_doc"_s, asOf}};
    double groupedOwed = 0;
    const double reference = medianMicros(5, [&] {
        QSqlQuery q = db.newQuery();
        q.setForwardOnly(true);
        if (!check(db.exec(q, grouped, params), "grouped"))
            return;
        groupedOwed = 0;
        while (q.next())
            groupedOwed += q.value(1).toDouble();
    });
    out() << u"receivables as of %1: %2 documents owing %3 (grouped: %4)"_s
                 .arg(asOf.toString(Qt::ISODate))
                 .arg(rows)
                 .arg(owed, 0, 'f', 2)
                 .arg(groupedOwed, 0, 'f', 2)
          << Qt::endl;
    out() << u"first row %1 ms, whole %2 ms, one grouped statement %3 ms, ratio %4"_s
                 .arg(firstRow / 1000, 0, 'f', 1)
                 .arg(whole / 1000, 0, 'f', 1)
                 .arg(reference / 1000, 0, 'f', 1)
                 .arg(whole / reference, 0, 'f', 2)
          << Qt::endl;
    return 0;
}
