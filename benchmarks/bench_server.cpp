// bench_server: the server store against the SQLite file over a large history, and against
// the same statements run by psql.
//
//   bench_server --server SERVER [--products N] [--lines N] [--deaths N] [--documents N]
//
// SERVER names an empty PostgreSQL database (a service of pg_service.conf or libpq keywords,
// as agronest-admin takes it); its tables are made by the creation step and left behind. The
// same history goes into a SQLite working folder in a temporary folder. On both stores the
// program times one product balance, all products' balances, the sale lines of two years as
// the purchase and sale report reads them, and adding two lines to a sale and settling it.
// On the server each is also run as plain statements by psql in the same run (psql's own
// \timing of each statement), and the table gives the program's time as a ratio to psql's.
#include "benchtiming.h"
#include "database.h"
#include "document.h"
#include "numbering.h"
#include "saleslist.h"
#include "schema.h"
#include "stock.h"
#include "workingfolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// One stream on stdout, made on the first call and shared by every function, so messages and the
// final table come out in the order they are written.
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// Prints the error under the given label when it is set, and returns true only when there is none,
// so callers can write `if (!check(...)) return false`.
bool check(const StoreError& e, const QString& what)
{
    if (e)
        out() << what << u": "_s << e.text << Qt::endl;
    return !e;
}

// Zero-padded to six digits, e.g. 42 gives "PRD-000042", so the codes sort in number order up to
// 999999 products.
QString productCode(int i)
{
    return u"PRD-%1"_s.arg(i, 6, 10, QChar(u'0'));
}

constexpr int kProjects = 40;
const QDate kStart(2025, 1, 1);

// bounded(44) yields 0..43: values 0..39 give "P2569-00" to "P2569-39", and 40..43 give an empty
// project, so about one row in eleven has none.
QString someProject(QRandomGenerator& r)
{
    const int p = int(r.bounded(kProjects + 4));
    return p < kProjects ? u"P2569-%1"_s.arg(p, 2, 10, QChar(u'0')) : QString(u""_s);
}

// Inserts rows in statements of many rows each: one round trip per hundred rows on the server.
class BulkInsert
{
public:
    // Keeps a reference to the database, which must outlive the inserter; each values list given
    // to add must follow the order of `columns`.
    BulkInsert(Database& db, const QString& table, const QStringList& columns)
        : m_db(db), m_table(table), m_columns(columns)
    {
    }
    // Each value gets a placeholder built from the row's index and its column, e.g. the third
    // value of the second row is ":v1_2", so the names stay unique within one statement. The
    // hundredth buffered row sends the statement; otherwise no error is returned.
    StoreError add(const QVariantList& values)
    {
        QStringList names;
        for (int c = 0; c < values.size(); ++c) {
            names << u":v%1_%2"_s.arg(m_rows.size()).arg(c);
            m_params.insert(names.last(), values.at(c));
        }
        m_rows << u'(' + names.join(u", "_s) + u')';
        return m_rows.size() == 100 ? flush() : StoreError{};
    }
    // Does nothing when no rows are buffered. Callers must flush after their last add, or up to 99
    // rows never reach the table. Both buffers are cleared even when the insert fails.
    StoreError flush()
    {
        if (m_rows.isEmpty())
            return {};
        const StoreError e = m_db.exec(u"INSERT INTO %1 (%2) VALUES %3"_s.arg(
                                           m_table, m_columns.join(u", "_s), m_rows.join(u", "_s)),
                                       m_params);
        m_rows.clear();
        m_params.clear();
        return e;
    }

private:
    Database& m_db;
    QString m_table;
    QStringList m_columns;
    QStringList m_rows;
    QVariantMap m_params;
};

// Products, settled purchases and sales in documents of four lines with their headers over two
// years, and deaths; the same rows on every store (a fixed seed).
bool fill(Database& db, int products, int lines, int deaths)
{
    // The fixed seed and the fixed order of draws (product totals, then lines, then deaths) give
    // both stores the same rows. Adding or moving one draw shifts every later value.
    QRandomGenerator r(20260401);
    // The whole load is one transaction, committed only at the end.
    if (!check(db.begin(), u"begin"_s))
        return false;
    BulkInsert product(db, u"product"_s,
                       {u"PRO_NO"_s, u"PRO_NAME"_s, u"PRO_TYPE"_s, u"PRO_UNIT"_s,
                        u"PRO_BPRICE"_s, u"PRO_SPRICE"_s, u"TAX_RATE"_s, u"CUT_STOCK"_s,
                        u"PRO_TOTAL"_s});
    // Product i has class i % 3, tax 7 on odd i, stock cutting "0" on every twentieth product (i %
    // 20 == 0), and an opening total of 0 to 4.
    for (int i = 0; i < products; ++i) {
        if (!check(product.add({productCode(i), u"สินค้าทดสอบ %1"_s.arg(i), QString::number(i % 3),
                                u"ชิ้น"_s, 100.0, 150.0, i % 2 ? 7.0 : 0.0,
                                i % 20 ? u"1"_s : u"0"_s, double(r.bounded(5))}),
                   u"product"_s))
            return false;
    }
    if (!check(product.flush(), u"product"_s))
        return false;
    const QStringList lineColumns = {
        u"BILL_NO"_s,   u"BILL_DATE"_s,  u"CUST_NO"_s,    u"ACCESSORY_NO"_s, u"ACCESSORY_NAME"_s,
        u"ACCESSORY_TYPE"_s, u"QTY"_s,   u"UNIT_NAME"_s,  u"PRICE"_s,        u"TOTAL"_s,
        u"FG_CLEAR"_s,  u"STK_POST"_s,   u"PROJ_NO"_s,    u"SALE_NO"_s,      u"PROJ_TYPE"_s};
    // Purchases go to instock with headers in g_buy, and sales go to outstock with headers in
    // g_sale; both line tables take the same columns.
    for (const QString& table : {u"instock"_s, u"outstock"_s}) {
        const bool sale = table == u"outstock";
        BulkInsert line(db, table, lineColumns);
        BulkInsert header(db, sale ? u"g_sale"_s : u"g_buy"_s,
                          {u"bill_no"_s, u"bill_date"_s, u"discount"_s, u"vat"_s, u"sale_no"_s,
                           u"fg_paid"_s});
        // Sales get half the lines rounded down and purchases the rest, e.g. lines = 7 gives 4
        // purchase lines and 3 sale lines.
        const int count = sale ? lines / 2 : lines - lines / 2;
        for (int i = 0; i < count; ++i) {
            const int p = int(r.bounded(products));
            // Four consecutive lines share a document: i = 0..3 is document 1 and i = 4..7 is
            // document 2, and the header is added on the first of each four. Dates cycle over 730
            // days: document 729 falls on 2026-12-31, and document 730 on 2025-01-01.
            const int document = i / 4 + 1;
            const QString number = (sale ? u"INVN1"_s : u"ORDN3"_s)
                                   + QString::number(document).rightJustified(6, u'0');
            const QDate date = kStart.addDays(document % 730);
            // Sales take 1 to 3 and purchases 2 to 7, so purchases outweigh sales on average.
            const double qty = sale ? 1 + r.bounded(3) : 2 + r.bounded(6);
            if (i % 4 == 0
                && !check(header.add({number, date, 0.0, 7.0, u"E01"_s, u""_s}), u"header"_s))
                return false;
            // STK_POST is 1 on sale lines and 2 on purchase lines, but 5 for every twentieth
            // product. The balance statements count only 2 in instock and 1 in outstock, so those
            // lines stay out of the balances. Parties cycle over 50 codes per table.
            if (!check(line.add({number, date, (sale ? u"C%1"_s : u"S%1"_s).arg(document % 50),
                                 productCode(p), u"สินค้าทดสอบ %1"_s.arg(p), QString::number(p % 3),
                                 qty, u"ชิ้น"_s, 100.0, qty * 100, u"0"_s,
                                 p % 20 ? (sale ? 1.0 : 2.0) : 5.0, someProject(r), u"E01"_s,
                                 QString::number(p % 3)}),
                       u"line"_s))
                return false;
        }
        // Both inserters belong to one pass of the loop, so they are flushed before the next table
        // starts.
        if (!check(line.flush(), u"line"_s) || !check(header.flush(), u"header"_s))
            return false;
    }
    BulkInsert dead(db, u"dead"_s,
                    {u"accessory_no"_s, u"dead_no"_s, u"dead_name"_s, u"dead_date"_s,
                     u"dead_qty"_s, u"dead_unit"_s, u"proj_no"_s});
    // Death i is dated kStart plus i % 730 days, on a random product.
    for (int i = 0; i < deaths; ++i) {
        if (!check(dead.add({productCode(int(r.bounded(products))), u"D01"_s, u"ป่วยตาย"_s,
                             kStart.addDays(i % 730), 1.0, u"ตัว"_s, someProject(r)}),
                   u"dead"_s))
            return false;
    }
    if (!check(dead.flush(), u"dead"_s))
        return false;
    // The parties of the documents that the last measurement adds.
    for (int i = 0; i < 10; ++i) {
        // The code and the name are both bound from :p, giving parties B0 to B9; the measurements
        // take party "B" plus i % 10.
        if (!check(db.exec(u"INSERT INTO customer (CUST_NO, CUST_NAME) VALUES (:p, :p)"_s,
                           {{u":p"_s, u"B%1"_s.arg(i)}}),
                   u"customer"_s))
            return false;
    }
    // The psql script in documentStatements writes sale numbers that begin with this prefix.
    if (!check(db.exec(u"UPDATE farmsys SET PREFIX1 = 'BNCH'"_s), u"prefix"_s))
        return false;
    return check(db.commit(), u"commit"_s);
}

// Takes a copy because it sorts. For an even count it returns the upper middle, e.g. {4, 1, 3, 2}
// sorts to {1, 2, 3, 4} and gives index 2, which is 3. An empty list gives 0.
double median(QList<double> times)
{
    if (times.isEmpty())
        return 0;
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// The statements as the program runs them, with the values written in for psql.
QString oneBalanceSql(const QString& code)
{
    // The code is written between quotes rather than bound; the generated PRD codes contain no
    // quote. Each subquery yields one value, and SUM over no rows gives NULL.
    return u"SELECT (SELECT pro_total FROM product WHERE pro_no = '%1' LIMIT 1), "
           "(SELECT SUM(qty) FROM instock WHERE accessory_no = '%1' AND stk_post = 2), "
           "(SELECT SUM(qty) FROM outstock WHERE accessory_no = '%1' AND stk_post = 1), "
           "(SELECT SUM(dead_qty) FROM dead WHERE accessory_no = '%1')"_s.arg(code);
}

// Each movement table is summed once per product and then joined, so a product without movements
// gets NULL in that column rather than dropping out.
const QString kAllBalancesSql =
    u"SELECT p.pro_no, p.pro_total, r.q, s.q, d.q FROM product p "
    "LEFT JOIN (SELECT accessory_no AS code, SUM(qty) AS q FROM instock "
    "WHERE stk_post = 2 GROUP BY accessory_no) r ON r.code = p.pro_no "
    "LEFT JOIN (SELECT accessory_no AS code, SUM(qty) AS q FROM outstock "
    "WHERE stk_post = 1 GROUP BY accessory_no) s ON s.code = p.pro_no "
    "LEFT JOIN (SELECT accessory_no AS code, SUM(dead_qty) AS q FROM dead "
    "GROUP BY accessory_no) d ON d.code = p.pro_no ORDER BY p.rowid"_s;

// What adding two lines to a new sale and settling it runs, statement by statement, with the
// values written in: a line is added under the write lock after the party's open lines and the
// number are looked up; the drawing locks the numbering row, looks for the head and the
// number, and stores it; the settlement writes the header and moves the lines.
QStringList documentStatements(int document, const QString& party)
{
    // E.g. document 7 gives temp "TEMP900007" and number "BNCH1100007"; adding 100000 keeps six
    // digits while the document is below 900000.
    const QString temp = u"TEMP9%1"_s.arg(document, 5, 10, QChar(u'0'));
    const QString number = u"BNCH1%1"_s.arg(100000 + document);
    // Every line is the same: quantity 2 at 100, total 200, FG_CLEAR '1' and STK_POST 1. Only the
    // product code differs.
    auto line = [&](const QString& code) {
        return u"INSERT INTO outstock (BILL_NO, BILL_DATE, CUST_NO, ACCESSORY_NO, "
               "ACCESSORY_NAME, ACCESSORY_TYPE, ACCESSORY_SN, QTY, UNIT_NAME, PRICE, DISC_RATE, "
               "TAX_STATUS, TAX_RATE, WARN_TERM, WARN_DATE, TOTAL, P_BILL, FG_CLEAR, FG_END, "
               "STK_POST, PROJ_NO, SALE_NO, STAFF_NO, CUT_STOCK, PROJ_TYPE) VALUES ('%1', "
               "'2026-04-01', '%2', '%3', '%3', '1', '', 2, 'ชิ้น', 100, 0, '', 7, '', '', 200, "
               "'', '1', '', 1, '', 'E01', '', '', '1')"_s.arg(temp, party, code);
    };
    const QString open = u"SELECT bill_no FROM outstock WHERE cust_no = '%1' AND fg_clear = '1' "
                         "ORDER BY bill_id LIMIT 1"_s.arg(party);
    // Twenty statements per document. measurePsql divides the timings evenly by document, so every
    // document must produce the same count.
    return {u"BEGIN"_s,
            open,
            u"SELECT 1 FROM outstock WHERE bill_no = '%1' LIMIT 1"_s.arg(temp),
            line(productCode(1)),
            u"COMMIT"_s,
            u"BEGIN"_s,
            open,
            line(productCode(2)),
            u"COMMIT"_s,
            u"SELECT 1 FROM outstock WHERE bill_no = '%1' LIMIT 1"_s.arg(temp),
            u"BEGIN"_s,
            u"SELECT rowid, QUE_INV_N FROM que ORDER BY rowid LIMIT 1 FOR UPDATE"_s,
            u"SELECT 1 FROM outstock WHERE bill_no = '%1' LIMIT 1"_s.arg(number),
            u"SELECT 1 FROM g_sale WHERE bill_no = '%1' LIMIT 1"_s.arg(number),
            u"UPDATE que SET QUE_INV_N = '%1' WHERE rowid = 1"_s.arg(number),
            u"COMMIT"_s,
            u"BEGIN ISOLATION LEVEL SERIALIZABLE"_s,
            u"INSERT INTO g_sale (bill_no, bill_date, discount, sale_no, vat, fg_paid) VALUES "
            "('%1', '2026-04-01', 0, 'E01', 7, '')"_s.arg(number),
            u"UPDATE outstock SET bill_no = '%1', fg_clear = '0' WHERE bill_no = '%2'"_s.arg(
                number, temp),
            u"COMMIT"_s};
}

// Times in microseconds, one set per store and one for psql. salesRows is filled only by measure.
struct Figures
{
    double oneBalance = 0;
    double allBalances = 0;
    double salesList = 0;
    double document = 0;
    qsizetype salesRows = 0;
};

// Seed 7 matches measurePsql, so both draw the same first 1000 product codes. The 1001 runs cycle
// through the sample with next % 1000, so the first code is asked twice. sink adds up every result
// and is printed as a checksum, so each call's value is used.
bool measure(Database& db, int products, int documents, Figures* f)
{
    QRandomGenerator r(7);
    QStringList sample;
    for (int i = 0; i < 1000; ++i)
        sample << productCode(int(r.bounded(products)));
    StoreError e;
    double sink = 0;
    int next = 0;
    f->oneBalance = medianMicros(1001, [&] {
        const StoreResult<double> b =
            Stock::productBalance(db, sample.at(next++ % sample.size()));
        e = b.error;
        sink += b.value;
    });
    f->allBalances = medianMicros(5, [&] {
        const auto all = Stock::productBalances(db, {});
        e = all.error;
        sink += all.value.size();
    });
    // The range covers all 730 days of the fill, kStart to 2026-12-31, so every sale header falls
    // inside it.
    const QVariantMap range{{u":mbegin"_s, kStart}, {u":mend"_s, kStart.addDays(729)}};
    const QString list = salesListSql(u" and g_sale.bill_date between :mbegin and :mend"_s);
    f->salesList = medianMicros(3, [&] {
        QList<QSqlRecord> rows;
        e = db.records(rows, list, range);
        f->salesRows = rows.size();
    });
    // Errors are checked once, after the three measurements.
    if (!check(e, u"measure"_s))
        return false;

    // Parties B0 to B9 come from fill, taken in turn. The loop runs documents + 1 times, and the
    // first pass is not timed.
    DocumentModel model(db, TradingMode::SaleFlatRate);
    Numbering numbering(db);
    QList<double> times;
    for (int i = 0; i < documents + 1; ++i) {
        const QString party = u"B%1"_s.arg(i % 10);
        QElapsedTimer t;
        t.start();
        // The number returned here goes to the first addLine. Each addLine gives back the document
        // number its line went under, and that number is carried into the next line and into
        // settle.
        const StoreResult<QString> current = model.currentProvisionalNumber(party);
        e = current.error;
        QString number = current.value;
        for (int l = 1; l <= 2 && !e; ++l) {
            LineValues v;
            v.productCode = productCode(l);
            v.productName = v.productCode;
            v.productClass = u"1"_s;
            v.quantity = 2;
            v.price = 100;
            v.stockTracking = u"1"_s;
            const StoreResult<DocumentModel::AddedLine> a = model.addLine(number, party, v);
            e = a.error;
            number = a.value.documentNo;
        }
        // settle runs only when every earlier step succeeded.
        const DocumentModel::Settled s =
            e ? DocumentModel::Settled{} : model.settle(number, {QDate(2026, 4, 1), 0, u"E01"_s},
                                                        numbering);
        if (e || !s.settled) {
            out() << u"document not settled: "_s << e.text << Qt::endl;
            return false;
        }
        if (i > 0) // the first draws the first number, asked for once
            times << t.nsecsElapsed() / 1000.0;
    }
    f->document = median(times);
    out() << u"(checksum %1)"_s.arg(sink, 0, 'g', 6) << Qt::endl;
    return true;
}

// psql's timings of `statements`, in microseconds, one per statement.
QList<double> psqlTimes(const ServerSettings& server, const QStringList& statements)
{
    // -X skips the startup file and -q keeps psql quiet. ON_ERROR_STOP ends the run at the first
    // failing statement, which leaves fewer timings than statements. The statements are fed on
    // standard input.
    QProcess p;
    p.start(u"psql"_s, {u"-X"_s, u"-q"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s, u"-d"_s,
                        server.connectionString()});
    if (!p.waitForStarted())
        return {};
    // \timing prints a "Time: x ms" line after each statement, and \o sends query results away.
    // The expression below reads those lines from standard output, e.g. "Time: 0.412 ms" becomes
    // 412 µs.
    p.write("\\timing on\n\\o /dev/null\n");
    for (const QString& s : statements)
        p.write((s + u";\n"_s).toUtf8());
    p.closeWriteChannel();
    // Waits with no time limit; the whole output is read after psql ends.
    p.waitForFinished(-1);
    static const QRegularExpression time(u"^Time: ([0-9.]+) ms"_s,
                                         QRegularExpression::MultilineOption);
    QList<double> times;
    const QString output = QString::fromUtf8(p.readAllStandardOutput());
    for (auto it = time.globalMatch(output); it.hasNext();)
        times << it.next().captured(1).toDouble() * 1000;
    // The timings must match the statements one to one, BEGIN and COMMIT included. Otherwise
    // psql's errors are printed and the empty list tells the caller it failed.
    if (p.exitCode() != 0 || times.size() != statements.size()) {
        out() << u"psql: "_s << QString::fromUtf8(p.readAllStandardError()) << Qt::endl;
        return {};
    }
    return times;
}

bool measurePsql(const ServerSettings& server, int products, int documents, Figures* f)
{
    // Same seed and draws as measure. One run more is asked for each statement list (1001, 6, 4),
    // and the first is left out of the median, leaving 1000, 5 and 3 as on the program side.
    QRandomGenerator r(7);
    QStringList balances;
    for (int i = 0; i < 1001; ++i)
        balances << oneBalanceSql(productCode(int(r.bounded(products))));
    const QList<double> one = psqlTimes(server, balances);
    const QList<double> all = psqlTimes(server, QStringList(6, kAllBalancesSql));
    QString list = salesListSql(u" and g_sale.bill_date between :mbegin and :mend"_s);
    // The named parameters become ISO date literals: ':mbegin' becomes '2025-01-01' and ':mend'
    // becomes '2026-12-31'.
    list.replace(u":mbegin"_s, u"'%1'"_s.arg(kStart.toString(Qt::ISODate)))
        .replace(u":mend"_s, u"'%1'"_s.arg(kStart.addDays(729).toString(Qt::ISODate)));
    const QList<double> sales = psqlTimes(server, QStringList(4, list));
    QStringList script;
    for (int i = 0; i < documents; ++i)
        script << documentStatements(i, u"B%1"_s.arg(i % 10));
    // These run against the server tables that measure has already added documents to.
    const QList<double> steps = psqlTimes(server, script);
    if (one.isEmpty() || all.isEmpty() || sales.isEmpty() || steps.isEmpty())
        return false;
    f->oneBalance = median(one.mid(1));
    f->allBalances = median(all.mid(1));
    f->salesList = median(sales.mid(1));
    // With 20 statements per document, document i sums timings i*20 to i*20+19, BEGIN and COMMIT
    // included. Unlike measure, no document here is left untimed.
    const qsizetype per = steps.size() / documents;
    QList<double> perDocument;
    for (int i = 0; i < documents; ++i) {
        double sum = 0;
        for (qsizetype s = 0; s < per; ++s)
            sum += steps.at(i * per + s);
        perDocument << sum;
    }
    f->document = median(perDocument);
    return true;
}

QString shown(double micros)
{
    // Below 10 ms the time is shown in whole microseconds, e.g. 850.4 gives "850 µs"; from there
    // on in milliseconds, e.g. 12345 gives "12.3 ms".
    return micros < 10000 ? u"%1 µs"_s.arg(micros, 0, 'f', 0)
                          : u"%1 ms"_s.arg(micros / 1000, 0, 'f', 1);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times the server store beside the SQLite file and psql."_s);
    parser.addOption({u"server"_s, u"An empty PostgreSQL database (service or libpq keywords)."_s,
                      u"SERVER"_s});
    parser.addOption({u"products"_s, u"Products in the register."_s, u"N"_s, u"10000"_s});
    parser.addOption({u"lines"_s, u"Purchase and sale lines together."_s, u"N"_s, u"1000000"_s});
    parser.addOption({u"deaths"_s, u"Death records."_s, u"N"_s, u"50000"_s});
    parser.addOption({u"documents"_s, u"Sales added and settled."_s, u"N"_s, u"200"_s});
    parser.addHelpOption();
    parser.process(app);
    QString problem;
    // On failure parse fills `problem`, which is printed in place of the general message.
    const ServerSettings server = ServerSettings::parse(parser.value(u"server"_s), &problem);
    const int products = parser.value(u"products"_s).toInt();
    const int lines = parser.value(u"lines"_s).toInt();
    const int deaths = parser.value(u"deaths"_s).toInt();
    const int documents = parser.value(u"documents"_s).toInt();
    // Lines and deaths may be zero. Products must be positive for bounded(products), and documents
    // for the division in measurePsql.
    if (server.isEmpty() || products <= 0 || lines < 0 || deaths < 0 || documents <= 0) {
        out() << (problem.isEmpty() ? u"--server SERVER and positive counts are needed"_s
                                    : problem)
              << Qt::endl;
        return 2;
    }

    // Store 0 is the SQLite file and store 1 the server, both filled with the same counts and
    // seeds. The temporary folder is removed on return, but the server's tables stay.
    QTemporaryDir temp;
    Figures figures[2];
    for (int store = 0; store < 2; ++store) {
        const bool onServer = store == 1;
        const QString dir = QDir(temp.path()).absoluteFilePath(onServer ? u"server"_s
                                                                         : u"file"_s);
        WorkingFolder::Options options{u"admin"_s, u"secret"_s, false, {}};
        // Only the server store gets the settings, so store 0 stays a local file.
        if (onServer)
            options.server = server;
        if (const QString err = WorkingFolder::create(dir, options); !err.isEmpty()) {
            out() << err << Qt::endl;
            return 1;
        }
        Database db(dir);
        if (!check(db.tryOpen(), u"open"_s))
            return 1;
        QElapsedTimer fillTime;
        // Only fill is timed here; opening and creation are not.
        fillTime.start();
        if (!fill(db, products, lines, deaths))
            return 1;
        // What autovacuum does after a large load: the visibility map (index-only scans) and
        // the statistics.
        if (onServer && !check(db.exec(u"VACUUM ANALYZE"_s), u"vacuum"_s))
            return 1;
        out() << (onServer ? u"server"_s : u"SQLite"_s)
              << u": %1 products, %2 lines, %3 deaths, filled in %4 s"_s.arg(products)
                     .arg(lines)
                     .arg(deaths)
                     .arg(fillTime.elapsed() / 1000.0, 0, 'f', 1)
              << Qt::endl;
        if (!measure(db, products, documents, &figures[store]))
            return 1;
    }
    Figures psql;
    if (!measurePsql(server, products, documents, &psql))
        return 1;

    out() << Qt::endl
          << u"| measurement | SQLite | server | psql on the server | server / psql |"_s
          << Qt::endl
          << u"|---|---|---|---|---|"_s << Qt::endl;
    // The pointer to member picks the same field from all three Figures. The last column is server
    // over psql, e.g. 300 µs against 200 µs gives 1.50.
    auto row = [&](const QString& what, double Figures::*field) {
        out() << u"| "_s << what << u" | "_s << shown(figures[0].*field) << u" | "_s
              << shown(figures[1].*field) << u" | "_s << shown(psql.*field) << u" | "_s
              << u"%1"_s.arg(figures[1].*field / psql.*field, 0, 'f', 2) << u" |"_s << Qt::endl;
    };
    row(u"one product balance (median of 1000)"_s, &Figures::oneBalance);
    row(u"all products' balances (median of 5)"_s, &Figures::allBalances);
    // The row count shown is the server's.
    row(u"sale lines of two years, %1 rows read (median of 3)"_s.arg(figures[1].salesRows),
        &Figures::salesList);
    row(u"two lines added and the sale settled (median of %1)"_s.arg(documents),
        &Figures::document);
    return 0;
}
