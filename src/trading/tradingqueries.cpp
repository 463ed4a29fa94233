/*
 * Reads the party, employee, project and product registers and a few settings rows. Each read
 * passes through readAll(), which runs one statement forward-only and maps every row with a
 * reader, or through readProductRows(), which hands the rows to readProducts(). first() then
 * reduces such a list to an optional single row. Errors from Database pass through unchanged as
 * the StoreResult's error. Values are bound as named parameters, and only table names from the
 * mode are put into the text with arg().
 */
#include "tradingqueries.h"

#include "database.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace TradingQueries
{

namespace
{

// The same column names serve both the customer and the supply register, and their order must
// match the positions readParty() reads, so cust_add4 becomes the province.
const QString kPartyColumns =
    u"cust_no, cust_name, cust_add1, cust_add2, cust_add4, cust_zip, cust_tel, cust_fax"_s;
// The register's fields a product is read with (readProducts()): its other fields are not
// read at all, which counts in a list of every product.
const QString kProductColumns = u"PRO_NO, PRO_NAME, PRO_TYPE, ATTRIB, CUT_STOCK, PRO_UNIT, "
                                "PRO_GROUP, TAX_RATE, PRO_BPRICE, PRO_SPRICE, PRO_TOTAL"_s;

// Every row of a statement, each read by `read`; nothing when the statement fails.
template <typename Row, typename Read>
StoreResult<QList<Row>> readAll(Database& db, const QString& sql, const QVariantMap& params,
                                Read read)
{
    QList<Row> out;
    QSqlQuery q = db.newQuery();
    // The rows are read once, in order, so there is no need to move back through the result.
    q.setForwardOnly(true);
    if (StoreError e = db.exec(q, sql, params))
        return e;
    while (q.next())
        out << read(q);
    // Frees the result as soon as the last row has been read.
    q.finish();
    return out;
}

// The first row of a result; none when there is none.
template <typename Row> StoreResult<std::optional<Row>> first(StoreResult<QList<Row>> rows)
{
    // A failed statement keeps its error, and an empty result gives an empty optional, so a code
    // that is not found is not an error.
    if (!rows.ok())
        return rows.error;
    if (rows.value.isEmpty())
        return std::optional<Row>();
    return std::optional<Row>(rows.value.first());
}

Party readParty(const QSqlQuery& q)
{
    // Reads by position, index 0 to 7, following kPartyColumns.
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
            q.value(6).toString(), q.value(7).toString()};
}

CodeName readCodeName(const QSqlQuery& q)
{
    return {q.value(0).toString(), q.value(1).toString()};
}

StoreResult<QList<ProductInfo>> readProductRows(Database& db, const QString& sql,
                                                const QVariantMap& params)
{
    // Unlike readAll(), the rows are not mapped one by one here, because readProducts() first
    // resolves the columns by name and then walks the whole result itself.
    QSqlQuery q = db.newQuery();
    q.setForwardOnly(true);
    if (StoreError e = db.exec(q, sql, params))
        return e;
    QList<ProductInfo> out = readProducts(q);
    q.finish();
    return out;
}

} // namespace

StoreResult<std::optional<Party>> party(Database& db, TradingMode mode, const QString& code)
{
    return first(readAll<Party>(db,
                                u"SELECT %1 FROM %2 WHERE cust_no = :qmem_no"_s.arg(
                                    kPartyColumns, Trading::partyTable(mode)),
                                {{u":qmem_no"_s, code}}, readParty));
}

StoreResult<QList<Party>> parties(Database& db, TradingMode mode)
{
    return readAll<Party>(
        db, u"SELECT %1 FROM %2 ORDER BY cust_no"_s.arg(kPartyColumns, Trading::partyTable(mode)),
        {}, readParty);
}

StoreResult<QList<CodeName>> employees(Database& db)
{
    return readAll<CodeName>(db, u"SELECT sale_no, sale_name FROM sale ORDER BY sale_no"_s, {},
                             readCodeName);
}

StoreResult<QList<CodeName>> projects(Database& db, ListOrder order)
{
    QString sql = u"SELECT proj_no, proj_name FROM project ORDER BY "_s;
    switch (order) {
    case ListOrder::Table:
        // rowid gives the table's own row order.
        sql += u"rowid"_s;
        break;
    case ListOrder::Code:
        sql += u"proj_no"_s;
        break;
    case ListOrder::Name:
        sql += u"proj_name COLLATE THAI"_s;
        break;
    }
    return readAll<CodeName>(db, sql, {}, readCodeName);
}

QList<ProductInfo> readProducts(QSqlQuery& q)
{
    // The fields' places are looked up once, not in every row's record.
    const QSqlRecord fields = q.record();
    // indexOf() gives -1 for a name that the statement did not select, and value() turns that -1
    // into an empty QVariant.
    const auto at = [&fields](const QString& name) { return fields.indexOf(name); };
    const int code = at(u"PRO_NO"_s), name = at(u"PRO_NAME"_s), kind = at(u"PRO_TYPE"_s),
              extraText = at(u"ATTRIB"_s), stockTracking = at(u"CUT_STOCK"_s),
              unit = at(u"PRO_UNIT"_s), group = at(u"PRO_GROUP"_s), taxRate = at(u"TAX_RATE"_s),
              buyPrice = at(u"PRO_BPRICE"_s), salePrice = at(u"PRO_SPRICE"_s),
              openingQty = at(u"PRO_TOTAL"_s);
    // A field the statement lacks reads as nothing.
    const auto value = [&q](int field) { return field >= 0 ? q.value(field) : QVariant(); };
    QList<ProductInfo> out;
    while (q.next()) {
        ProductInfo p;
        p.code = value(code).toString();
        p.name = value(name).toString();
        p.kind = value(kind).toString();
        p.extraText = value(extraText).toString();
        p.stockTracking = value(stockTracking).toString();
        p.unit = value(unit).toString();
        p.group = value(group).toString();
        // A missing or NULL numeric field reads as 0, and a missing text field reads as an empty
        // string.
        p.taxRate = value(taxRate).toDouble();
        p.buyPrice = value(buyPrice).toDouble();
        p.salePrice = value(salePrice).toDouble();
        p.openingQty = value(openingQty).toDouble();
        out << p;
    }
    return out;
}

StoreResult<QList<ProductInfo>> products(Database& db, const QString& kind, ListOrder order)
{
    // Only the fields in kProductColumns are selected, and readProducts() finds each of them by
    // name.
    QString sql = u"SELECT %1 FROM product"_s.arg(kProductColumns);
    QVariantMap params;
    // An empty kind adds no condition, so every product is listed.
    if (!kind.isEmpty()) {
        sql += u" WHERE pro_type = :qpro_type"_s;
        params.insert(u":qpro_type"_s, kind);
    }
    switch (order) {
    case ListOrder::Table:
        sql += u" ORDER BY rowid"_s;
        break;
    case ListOrder::Code:
        sql += u" ORDER BY pro_no"_s;
        break;
    case ListOrder::Name:
        sql += u" ORDER BY pro_name COLLATE THAI"_s;
        break;
    }
    return readProductRows(db, sql, params);
}

StoreResult<std::optional<ProductInfo>> productByCode(Database& db, const QString& code)
{
    // There is no ORDER BY here, so if a code is repeated, the row returned is whichever one the
    // database gives first.
    return first(readProductRows(
        db, u"SELECT %1 FROM product WHERE pro_no = :p_accessory LIMIT 1"_s.arg(kProductColumns),
        {{u":p_accessory"_s, code}}));
}

StoreResult<std::optional<ProductInfo>> productByName(Database& db, const QString& name)
{
    // Sorting by code before LIMIT 1 picks the lowest code among products that share the name.
    return first(readProductRows(
        db, u"SELECT %1 FROM product WHERE pro_name = :p_accessory ORDER BY pro_no LIMIT 1"_s.arg(
                kProductColumns),
        {{u":p_accessory"_s, name}}));
}

StoreResult<QString> establishmentName(Database& db)
{
    // db.value() reports a failure through e, which is checked before the value is used.
    StoreError e;
    const QVariant name =
        db.value(u"SELECT of_name FROM orbitsys ORDER BY of_id LIMIT 1"_s, {}, &e);
    if (e)
        return e;
    // When no row exists, the value is an empty QVariant, which becomes an empty string.
    return name.toString();
}

StoreResult<EntrySettings> entrySettings(Database& db)
{
    const auto rows = readAll<EntrySettings>(
        db, u"SELECT view3, com_port FROM farmsys ORDER BY of_id LIMIT 1"_s, {},
        [](const QSqlQuery& q) {
            return EntrySettings{q.value(0).toString(), q.value(1).toString()};
        });
    if (!rows.ok())
        return rows.error;
    // value(0) on an empty list gives a default EntrySettings with both fields empty, so a missing
    // farmsys row is not an error.
    return rows.value.value(0);
}

StoreResult<double> headerDiscount(Database& db, TradingMode mode, const QString& documentNo)
{
    StoreError e;
    const QVariant discount =
        db.value(u"SELECT discount FROM %1 WHERE bill_no = :pbill_no LIMIT 1"_s.arg(
                     Trading::headerTable(mode)),
                 {{u":pbill_no"_s, documentNo}}, &e);
    if (e)
        return e;
    // When no header has this number, the empty QVariant converts to 0.
    return discount.toDouble();
}

} // namespace TradingQueries
