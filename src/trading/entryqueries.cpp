/*
 * Lookups for the entry screen: a party of the mode's register, the employee and project lists,
 * products by class, code or name, the establishment name and two farmsys settings. Every query
 * goes through readAll, which runs the statement, maps each row with a reader, finishes the query
 * and reports the error. first turns the result into an optional for single-row lookups. The
 * column lists are fixed so that the positional readers can take values by index.
 */
#include "entryqueries.h"

#include "database.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace EntryQueries
{

namespace
{

// The column order here must match the indexes in readParty: index 0 is the code, and indexes 2, 3
// and 4 are the three address lines.
const QString kPartyColumns =
    u"cust_no, cust_name, cust_add1, cust_add2, cust_add4, cust_zip, cust_tel, cust_fax"_s;
// readProduct reads these by position, so index 6 is the sale price and index 7 the buy price;
// reordering this list means changing readProduct to match.
const QString kProductColumns =
    u"pro_no, pro_name, pro_unit, pro_type, cut_stock, tax_rate, pro_sprice, pro_bprice"_s;

// The error pointer may be null. When exec fails, the result is empty and the error is still
// passed back.
template <typename Row, typename Read>
QList<Row> readAll(Database& db, const QString& sql, const QVariantMap& params, StoreError* error,
                   Read read)
{
    QList<Row> out;
    QSqlQuery q = db.newQuery();
    const StoreError e = db.exec(q, sql, params);
    while (!e && q.next())
        out << read(q);
    q.finish();
    if (error)
        *error = e;
    return out;
}

Party readParty(const QSqlQuery& q)
{
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
            q.value(6).toString(), q.value(7).toString()};
}

Product readProduct(const QSqlQuery& q)
{
    Product p;
    p.code = q.value(0).toString();
    p.name = q.value(1).toString();
    p.unit = q.value(2).toString();
    p.type = q.value(3).toString();
    p.cutStock = q.value(4).toString();
    p.taxRate = q.value(5).toDouble();
    p.salePrice = q.value(6).toDouble();
    p.buyPrice = q.value(7).toDouble();
    return p;
}

CodeName readCodeName(const QSqlQuery& q)
{
    return {q.value(0).toString(), q.value(1).toString()};
}

// Only the first row is kept. For productByName, the ORDER BY pro_no means that, when names
// repeat, the product with the lowest code wins.
template <typename Row> std::optional<Row> first(const QList<Row>& rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

} // namespace

std::optional<Party> party(Database& db, TradingMode mode, const QString& code, StoreError* error)
{
    // The mode picks the register table (customers or suppliers) through partyTable. The code is
    // bound as a parameter, never formatted into the text.
    return first(readAll<Party>(db,
                                u"SELECT %1 FROM %2 WHERE cust_no = :qmem_no"_s.arg(
                                    kPartyColumns, Trading::partyTable(mode)),
                                {{u":qmem_no"_s, code}}, error, readParty));
}

QList<Party> parties(Database& db, TradingMode mode, StoreError* error)
{
    return readAll<Party>(
        db, u"SELECT %1 FROM %2 ORDER BY cust_no"_s.arg(kPartyColumns, Trading::partyTable(mode)),
        {}, error, readParty);
}

QList<CodeName> employees(Database& db, StoreError* error)
{
    return readAll<CodeName>(db, u"SELECT sale_no, sale_name FROM sale ORDER BY sale_no"_s, {},
                             error, readCodeName);
}

QList<CodeName> projects(Database& db, StoreError* error)
{
    return readAll<CodeName>(db, u"SELECT proj_no, proj_name FROM project ORDER BY proj_no"_s, {},
                             error, readCodeName);
}

QList<Product> productsOfClass(Database& db, const QString& productClass, StoreError* error)
{
    return readAll<Product>(
        db,
        u"SELECT %1 FROM product WHERE pro_type = :ppro_type ORDER BY pro_no"_s.arg(
            kProductColumns),
        {{u":ppro_type"_s, productClass}}, error, readProduct);
}

std::optional<Product> productByCode(Database& db, const QString& code, StoreError* error)
{
    return first(readAll<Product>(
        db, u"SELECT %1 FROM product WHERE pro_no = :p_accessory LIMIT 1"_s.arg(kProductColumns),
        {{u":p_accessory"_s, code}}, error, readProduct));
}

std::optional<Product> productByName(Database& db, const QString& name, StoreError* error)
{
    return first(readAll<Product>(
        db,
        u"SELECT %1 FROM product WHERE pro_name = :p_accessory ORDER BY pro_no LIMIT 1"_s.arg(
            kProductColumns),
        {{u":p_accessory"_s, name}}, error, readProduct));
}

QString establishmentName(Database& db, StoreError* error)
{
    // ORDER BY of_id picks the lowest of_id when orbitsys holds several rows.
    return db.value(u"SELECT of_name FROM orbitsys ORDER BY of_id LIMIT 1"_s, {}, error).toString();
}

EntrySettings entrySettings(Database& db, StoreError* error)
{
    const auto rows = readAll<EntrySettings>(
        db, u"SELECT view3, com_port FROM farmsys ORDER BY of_id LIMIT 1"_s, {}, error,
        [](const QSqlQuery& q) {
            return EntrySettings{q.value(0).toString(), q.value(1).toString()};
        });
    // With no row or after an error, value(0) gives a default EntrySettings with both strings
    // empty.
    return rows.value(0);
}

} // namespace EntryQueries
