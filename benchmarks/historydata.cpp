/*
 * Builds the large benchmark history in a working folder's database from a fixed-seed generator,
 * so every run with the same Size writes the same rows. makeFolder creates the folder, opens its
 * Database, hands it to fill, then runs ANALYZE and prints the time taken. fill writes products,
 * then for purchases and for sales the lines and, with documents, their headers and parties, then
 * deaths, all between one begin and one commit and through one QSqlQuery prepared again for each
 * table. check turns a StoreError into a printed message and a false result, and queryPlan reads
 * back the store's plan for a statement.
 */
#include "historydata.h"

#include "workingfolder.h"

#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace HistoryData {

namespace {

// Prints `what` and the error's text to standard output when `e` holds an error; true only when it
// holds none, so a failure path can return its result directly.
bool check(const StoreError& e, const char* what)
{
    if (e)
        QTextStream(stdout) << what << u": "_s << e.text << Qt::endl;
    return !e;
}

// A project for a movement: mostly one of the projects, sometimes none.
QString someProject(QRandomGenerator& r)
{
    // bounded(kProjects + 4) gives 0 to 43: 0 to 39 name a project (5 gives "P2569-05"), and the
    // other four values, about one draw in eleven, leave the line without one.
    const int p = int(r.bounded(kProjects + 4));
    return p < kProjects ? projectCode(p) : QString(u""_s);
}

// Document numbers: prefix, mode digit, six-digit sequence. Every other document is in the
// VAT mode ("2" sales, "4" purchases), the others flat-rate ("1", "3").
QString documentNo(bool sale, int document, bool documents)
{
    // The mode alternates only with documents on: sale document 2 gives "INVN2000002" and purchase
    // document 3 gives "ORDN3000003", while without documents every sale number starts "INVN1".
    const bool vat = documents && document % 2 == 0;
    const QString digit = sale ? (vat ? u"2"_s : u"1"_s) : (vat ? u"4"_s : u"3"_s);
    return (sale ? u"INVN"_s : u"ORDN"_s) + digit
           + QString::number(document).rightJustified(6, u'0');
}

} // namespace

QString productCode(int i)
{
    // Six digits, zero-padded: 7 gives "PRD-000007"; lines take their code from an index below
    // size.products, so it always names a written product.
    return u"PRD-%1"_s.arg(i, 6, 10, QChar(u'0'));
}

QString projectCode(int i)
{
    return u"P2569-%1"_s.arg(i, 2, 10, QChar(u'0'));
}

bool fill(Database& db, const Size& size)
{
    // A fixed seed makes the generator repeat the same draws, so rows and timings compare across
    // runs.
    QRandomGenerator r(20260401);
    if (!check(db.begin(), "begin"))
        return false;

    QSqlQuery q = db.newQuery();
    q.prepare(u"INSERT INTO product (PRO_NO, PRO_NAME, PRO_TYPE, PRO_UNIT, PRO_BPRICE, "
              "PRO_SPRICE, TAX_RATE, CUT_STOCK, PRO_TOTAL) VALUES (:ppro_no, :ppro_name, "
              ":ppro_type, :ppro_unit, :ppro_bprice, :ppro_sprice, :ptax_rate, :pcut_stock, "
              ":ppro_total)"_s);
    for (int i = 0; i < size.products; ++i) {
        q.bindValue(u":ppro_no"_s, productCode(i));
        q.bindValue(u":ppro_name"_s, u"สินค้าทดสอบ %1"_s.arg(i));
        // Product i has type i % 3 and VAT 7 when i is odd; CUT_STOCK is "0" only for multiples of
        // 20 (0, 20, 40…), the one in twenty not stock-tracked.
        q.bindValue(u":ppro_type"_s, QString::number(i % 3));
        q.bindValue(u":ppro_unit"_s, u"ชิ้น"_s);
        q.bindValue(u":ppro_bprice"_s, 100.0);
        q.bindValue(u":ppro_sprice"_s, 150.0);
        q.bindValue(u":ptax_rate"_s, i % 2 ? 7.0 : 0.0);
        q.bindValue(u":pcut_stock"_s, i % 20 ? u"1"_s : u"0"_s);
        // Starting stock of 0 to 4.
        q.bindValue(u":ppro_total"_s, double(r.bounded(5)));
        if (!q.exec())
            return check(StoreError::fromSql(q.lastError()), "product");
    }

    const QDate start(2025, 1, 1);
    // Lines come in documents of four, half purchases and half sales, spread over two years.
    for (const QString& table : {u"instock"_s, u"outstock"_s}) {
        const bool sale = table == u"outstock";
        q.prepare(u"INSERT INTO %1 (BILL_NO, BILL_DATE, CUST_NO, ACCESSORY_NO, ACCESSORY_NAME, "
                  "ACCESSORY_TYPE, ACCESSORY_SN, QTY, UNIT_NAME, PRICE, DISC_RATE, TAX_STATUS, "
                  "TAX_RATE, WARN_TERM, WARN_DATE, TOTAL, P_BILL, FG_CLEAR, FG_END, STK_POST, "
                  "PROJ_NO, SALE_NO, PROJ_TYPE) VALUES (:pbill_no, :pbill_date, :pcust_no, "
                  ":paccessory_no, :paccessory_name, :paccessory_type, '', :pqty, :punit_name, "
                  ":pprice, 0, :ptax_status, :ptax_rate, '', '', :ptotal, '', '0', '', "
                  ":pstk_post, :pproj_no, 'E01', :pproj_type)"_s.arg(table));
        // Purchases take the odd extra line: 1000001 lines give 500000 sales and 500001 purchases.
        const int count = sale ? size.lines / 2 : size.lines - size.lines / 2;
        for (int i = 0; i < count; ++i) {
            const int p = int(r.bounded(size.products));
            const int document = i / 4 + 1;
            const bool vat = size.documents && document % 2 == 0;
            // Sales take 1 to 3 units, purchases 2 to 7, each at price 100, so TOTAL runs from 100
            // to 300 or from 200 to 700.
            const double qty = sale ? 1 + r.bounded(3) : 2 + r.bounded(6);
            q.bindValue(u":pbill_no"_s, documentNo(sale, document, size.documents));
            // Dates cycle over size.days: with 730 days, document 730 falls back on the start day.
            q.bindValue(u":pbill_date"_s, start.addDays(document % size.days));
            // The party comes from the document number modulo kParties, so it is always one of C0
            // to C49 or S0 to S49 written below.
            q.bindValue(u":pcust_no"_s, (sale ? u"C%1"_s : u"S%1"_s).arg(document % kParties));
            q.bindValue(u":paccessory_no"_s, productCode(p));
            q.bindValue(u":paccessory_name"_s, u"สินค้าทดสอบ %1"_s.arg(p));
            q.bindValue(u":paccessory_type"_s, QString::number(p % 3));
            q.bindValue(u":pqty"_s, qty);
            q.bindValue(u":punit_name"_s, u"ชิ้น"_s);
            q.bindValue(u":pprice"_s, 100.0);
            q.bindValue(u":ptax_status"_s, vat ? u"1"_s : u"0"_s);
            q.bindValue(u":ptax_rate"_s, vat ? 7.0 : 0.0);
            q.bindValue(u":ptotal"_s, qty * 100);
            // STK_POST is 5 for lines of products that are not stock-tracked (p % 20 == 0), else 1
            // for sales and 2 for purchases.
            q.bindValue(u":pstk_post"_s, p % 20 ? (sale ? 1.0 : 2.0) : 5.0);
            q.bindValue(u":pproj_no"_s, someProject(r));
            q.bindValue(u":pproj_type"_s, QString::number(p % 3));
            if (!q.exec())
                return check(StoreError::fromSql(q.lastError()), "line");
        }
        // Without documents only lines are written; no header or party table is touched.
        if (!size.documents)
            continue;
        // One header a document: its date, no discount, the VAT of its lines.
        q.prepare(u"INSERT INTO %1 (bill_no, bill_date, discount, vat) "
                  "VALUES (:pbill_no, :pbill_date, 0, :pvat)"_s.arg(sale ? u"g_sale"_s
                                                                         : u"g_buy"_s));
        // (count + 3) / 4 rounds up, so a last, partly filled document also gets a header: 10
        // lines give documents 1 to 3.
        for (int document = 1; document <= (count + 3) / 4; ++document) {
            q.bindValue(u":pbill_no"_s, documentNo(sale, document, true));
            q.bindValue(u":pbill_date"_s, start.addDays(document % size.days));
            // VAT 70 on even documents, the same parity that puts their lines in the VAT mode, and
            // 0 on the rest.
            q.bindValue(u":pvat"_s, document % 2 == 0 ? 70.0 : 0.0);
            if (!q.exec())
                return check(StoreError::fromSql(q.lastError()), "header");
        }
        q.prepare(u"INSERT INTO %1 (CUST_NO, CUST_NAME, CUST_ADD1, CUST_TAXNO) "
                  "VALUES (:pcust_no, :pcust_name, 'ถนนทดสอบ', '')"_s.arg(
                      sale ? u"customer"_s : u"supply"_s));
        for (int i = 0; i < kParties; ++i) {
            q.bindValue(u":pcust_no"_s, (sale ? u"C%1"_s : u"S%1"_s).arg(i));
            q.bindValue(u":pcust_name"_s, u"คู่ค้าทดสอบ %1"_s.arg(i));
            if (!q.exec())
                return check(StoreError::fromSql(q.lastError()), "party");
        }
    }

    q.prepare(u"INSERT INTO dead (accessory_no, dead_no, dead_name, dead_date, dead_qty, "
              "dead_unit, dead_type, proj_no) VALUES (:paccessory_no, 'D01', 'ป่วยตาย', "
              ":pdead_date, :pdead_qty, 'ตัว', '0', :pproj_no)"_s);
    // One unit per death, of a random product, dated i % size.days days from the start.
    for (int i = 0; i < size.deaths; ++i) {
        q.bindValue(u":paccessory_no"_s, productCode(int(r.bounded(size.products))));
        q.bindValue(u":pdead_date"_s, start.addDays(i % size.days));
        q.bindValue(u":pdead_qty"_s, 1.0);
        q.bindValue(u":pproj_no"_s, someProject(r));
        if (!q.exec())
            return check(StoreError::fromSql(q.lastError()), "dead");
    }
    // Tells the driver no more rows are wanted from the query before the transaction is committed.
    q.finish();
    return check(db.commit(), "commit");
}

bool makeFolder(const QString& dir, const Size& size)
{
    QTextStream out(stdout);
    if (const QString err = WorkingFolder::create(
            dir, {.adminUser = u"admin"_s, .adminPassword = u"secret"_s});
        !err.isEmpty()) {
        out << err << Qt::endl;
        return false;
    }
    Database db(dir);
    QElapsedTimer t;
    t.start();
    // fill prints its own failures.
    if (db.tryOpen() || !fill(db, size))
        return false;
    // What the upgrade step does after adding the indexes.
    if (!check(db.exec(u"ANALYZE"_s), "statistics"))
        return false;
    // The time counts opening, filling and ANALYZE, not the folder's creation.
    out << u"history of %1 lines, %2 products%3: %4 s"_s.arg(size.lines)
               .arg(size.products)
               .arg(size.documents ? u", with headers and parties"_s : QString())
               .arg(t.elapsed() / 1000.0, 0, 'f', 1)
        << Qt::endl;
    return true;
}

QString queryPlan(Database& db, const QString& sql, const QVariantMap& params)
{
    QSqlQuery q = db.newQuery();
    QStringList steps;
    // When exec reports no error, the fourth column of each EXPLAIN QUERY PLAN row is taken as one
    // step's text; otherwise the result is empty.
    if (!db.exec(q, u"EXPLAIN QUERY PLAN "_s + sql, params)) {
        while (q.next())
            steps << q.value(3).toString();
    }
    q.finish();
    return steps.join(u"; "_s);
}

} // namespace HistoryData
