/*
 * Reads for the document edit screen: the establishment name, the project list, the products of
 * one class or of all classes in a chosen order, and the discount in a settled document's header.
 * Each function runs one statement through Database, copies the rows into plain structs, finishes
 * the query and hands any store error back through the optional pointer. readProducts maps columns
 * by name, so it needs a statement that selects every column of product; products is the caller
 * that passes it one.
 */
#include "editqueries.h"

#include "database.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace EditQueries
{

QString establishmentName(Database& db, StoreError* error)
{
    return db.value(u"SELECT of_name FROM orbitsys LIMIT 1"_s, {}, error).toString();
}

QList<ProjectInfo> projects(Database& db, StoreError* error)
{
    QList<ProjectInfo> out;
    QSqlQuery q = db.newQuery();
    // When exec fails, the loop never runs, so the caller gets an empty list together with the
    // error.
    const StoreError e = db.exec(q, u"SELECT proj_no, proj_name FROM project ORDER BY rowid"_s);
    while (!e && q.next())
        out << ProjectInfo{q.value(0).toString(), q.value(1).toString()};
    q.finish();
    if (error)
        *error = e;
    return out;
}

QList<ProductInfo> readProducts(QSqlQuery& q)
{
    QList<ProductInfo> out;
    while (q.next()) {
        // Values are read by column name, so readProducts does not depend on the column order that
        // SELECT * returns.
        const QSqlRecord r = q.record();
        ProductInfo p;
        p.code = r.value(u"PRO_NO"_s).toString();
        p.name = r.value(u"PRO_NAME"_s).toString();
        p.kind = r.value(u"PRO_TYPE"_s).toString();
        p.attrib = r.value(u"ATTRIB"_s).toString();
        p.cutStock = r.value(u"CUT_STOCK"_s).toString();
        p.unit = r.value(u"PRO_UNIT"_s).toString();
        p.group = r.value(u"PRO_GROUP"_s).toString();
        p.taxRate = r.value(u"TAX_RATE"_s).toDouble();
        p.buyPrice = r.value(u"PRO_BPRICE"_s).toDouble();
        p.salePrice = r.value(u"PRO_SPRICE"_s).toDouble();
        p.openingQty = r.value(u"PRO_TOTAL"_s).toDouble();
        out << p;
    }
    return out;
}

QList<ProductInfo> products(Database& db, const QString& kind, ProductOrder order,
                            StoreError* error)
{
    QString sql = u"SELECT * FROM product"_s;
    QVariantMap params;
    // An empty kind adds no WHERE clause, so every class is returned.
    if (!kind.isEmpty()) {
        sql += u" WHERE pro_type = :qpro_type"_s;
        params.insert(u":qpro_type"_s, kind);
    }
    switch (order) {
    case ProductOrder::Table:
        sql += u" ORDER BY rowid"_s;
        break;
    case ProductOrder::Code:
        sql += u" ORDER BY pro_no"_s;
        break;
    case ProductOrder::Name:
        sql += u" ORDER BY pro_name COLLATE THAI"_s;
        break;
    }
    QSqlQuery q = db.newQuery();
    // The rows are read once, front to back, so a forward-only cursor is enough.
    q.setForwardOnly(true);
    const StoreError e = db.exec(q, sql, params);
    QList<ProductInfo> out;
    if (!e)
        out = readProducts(q);
    q.finish();
    if (error)
        *error = e;
    return out;
}

double headerDiscount(Database& db, TradingMode mode, const QString& billNo, StoreError* error)
{
    return db
        .value(u"SELECT discount FROM %1 WHERE bill_no = :pbill_no LIMIT 1"_s.arg(
                   Trading::headerTable(mode)),
               {{u":pbill_no"_s, billNo}}, error)
        .toDouble();
}

} // namespace EditQueries
