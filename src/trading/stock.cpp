#include "stock.h"

#include "database.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Stock
{

namespace
{

// Balances are sums of doubles: bought 0.7 + 0.2 + 0.1 gives 0.9999999999999999, and selling
// 1 must still be allowed. Differences below this share of the figures count as none.
constexpr double kRelativeTolerance = 1e-9;

bool atLeast(double value, double limit)
{
    const double scale = std::max({1.0, std::fabs(value), std::fabs(limit)});
    return value - limit >= -kRelativeTolerance * scale;
}

// The project test of the sums: an empty code matches lines booked to no project.
const QString kProjectTest = u" AND COALESCE(proj_no, '') = :mproj_no"_s;

// Runs a bulk statement, forward only; it takes :mpro_type when `kind` is given.
StoreError execForKind(Database& db, QSqlQuery& q, const QString& sql, const QString& kind)
{
    QVariantMap params;
    if (!kind.isEmpty())
        params.insert(u":mpro_type"_s, kind);
    q.setForwardOnly(true);
    return db.exec(q, sql, params);
}

} // namespace

double postingCode(TradingMode mode, const QString& stockTracking)
{
    if (stockTracking == u"0"_s)
        return kNotTracked;
    return Trading::isSale(mode) ? kIssue : kReceipt;
}

namespace
{

// The opening quantity of a product and its movements, over all projects or within one.
struct Holding {
    double openingQty = 0;
    Movements moved;
    qint64 row = -1; // the register's row of openingQty (-1: none)
    double balance() const { return openingQty + moved.net(); }
};

StoreResult<Holding> holding(Database& db, const QString& product, const QString* project)
{
    const MovementSums sums = movementSums(u":mpro_no"_s, project ? kProjectTest : QString());
    const QString sql =
        u"SELECT (SELECT pro_total FROM product WHERE pro_no = :mpro_no LIMIT 1), %1, %2, %3"_s
            .arg(sums.receipts, sums.issues, sums.deaths);
    QVariantMap params{{u":mpro_no"_s, product}};
    if (project) // no project: lines booked to none, whether empty or NULL
        params.insert(u":mproj_no"_s, project->isNull() ? u""_s : *project);
    QSqlQuery q = db.newQuery();
    if (StoreError e = db.exec(q, sql, params))
        return e;
    Holding h;
    if (q.next()) {
        h.openingQty = q.value(0).toDouble();
        h.moved.receipts = q.value(1).toDouble();
        h.moved.issues = q.value(2).toDouble();
        h.moved.deaths = q.value(3).toDouble();
    }
    q.finish();
    return h;
}

StoreResult<double> balanceOf(StoreResult<Holding> h)
{
    if (!h.ok())
        return h.error;
    return h.value.balance();
}

} // namespace

StoreResult<Movements> movements(Database& db, const QString& product, const QString* project)
{
    const StoreResult<Holding> h = holding(db, product, project);
    if (!h.ok())
        return h.error;
    return h.value.moved;
}

MovementSums movementSums(const QString& code, const QString& linesTest)
{
    return {u"(SELECT SUM(qty) FROM instock WHERE accessory_no = %1 AND stk_post = 2%2)"_s.arg(
                code, linesTest),
            u"(SELECT SUM(qty) FROM outstock WHERE accessory_no = %1 AND stk_post = 1%2)"_s.arg(
                code, linesTest),
            u"(SELECT SUM(dead_qty) FROM dead WHERE accessory_no = %1%2)"_s.arg(code, linesTest)};
}

QString balanceSql(const QString& code, const QString& openingQty)
{
    // As Holding::balance(): opening + (receipts - (issues + deaths)), nothing moved counting 0.
    const MovementSums sums = movementSums(code);
    return u"(COALESCE(%1, 0.0) + (COALESCE(%2, 0.0) - (COALESCE(%3, 0.0) + COALESCE(%4, 0.0))))"_s
        .arg(openingQty, sums.receipts, sums.issues, sums.deaths);
}

StoreResult<double> productBalance(Database& db, const QString& product)
{
    return balanceOf(holding(db, product, nullptr));
}

StoreResult<double> projectBalance(Database& db, const QString& product, const QString& project)
{
    return balanceOf(holding(db, product, &project));
}

StoreResult<QHash<QString, double>> productBalances(Database& db, const QString& kind)
{
    // The register's opening quantities, then the three grouped sums, each as its covering
    // index gives it (the register's class index for the first); a class is applied to the
    // lines before they are grouped.
    QHash<QString, Holding> held;
    {
        QSqlQuery q = db.newQuery();
        if (StoreError e = execForKind(
                db, q,
                u"SELECT pro_no, pro_total, rowid FROM product%1"_s.arg(
                    kind.isEmpty() ? QString() : u" WHERE pro_type = :mpro_type"_s),
                kind))
            return e;
        // A duplicated code: the first product row counts, as for one balance.
        while (q.next()) {
            Holding& h = held[q.value(0).toString()];
            const qint64 row = q.value(2).toLongLong();
            if (h.row < 0 || row < h.row)
                h = {q.value(1).toDouble(), {}, row};
        }
        q.finish();
    }
    const QString ofKind = kind.isEmpty()
                               ? QString()
                               : u"accessory_no IN (SELECT pro_no FROM product "
                                 "WHERE pro_type = :mpro_type)"_s;
    const QString andOfKind = kind.isEmpty() ? QString() : u" AND "_s + ofKind;
    const QString whereOfKind = kind.isEmpty() ? QString() : u" WHERE "_s + ofKind;
    const QString sql =
        u"SELECT accessory_no, 2, SUM(qty) FROM instock WHERE stk_post = 2%1 "
        "GROUP BY accessory_no "
        "UNION ALL SELECT accessory_no, 1, SUM(qty) FROM outstock WHERE stk_post = 1%1 "
        "GROUP BY accessory_no "
        "UNION ALL SELECT accessory_no, 0, SUM(dead_qty) FROM dead%2 "
        "GROUP BY accessory_no"_s.arg(andOfKind, whereOfKind);
    QSqlQuery q = db.newQuery();
    if (StoreError e = execForKind(db, q, sql, kind))
        return e;
    while (q.next()) {
        // Codes that only lines carry are left out.
        const auto found = held.find(q.value(0).toString());
        if (found == held.end())
            continue;
        const double qty = q.value(2).toDouble();
        switch (q.value(1).toInt()) {
        case 2:
            found->moved.receipts = qty;
            break;
        case 1:
            found->moved.issues = qty;
            break;
        default:
            found->moved.deaths = qty;
            break;
        }
    }
    q.finish();
    QHash<QString, double> out;
    out.reserve(held.size());
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        out.insert(it.key(), it->balance());
    return out;
}

StoreResult<QHash<QString, ProjectBalances>> projectBalances(Database& db, const QString& kind)
{
    // Each part walks the products and, per product, the covering index of one table, whose
    // rows of one product and posting code come ordered by project: grouping needs no sort.
    // The last part lists every product, also those that never moved.
    const QString where = kind.isEmpty() ? QString() : u" WHERE p.pro_type = :mpro_type"_s;
    const QString sql =
        u"SELECT p.rowid, p.pro_no, p.pro_total, 2, i.proj_no, SUM(i.qty) FROM product p "
        "JOIN instock i ON i.accessory_no = p.pro_no AND i.stk_post = 2%1 "
        "GROUP BY p.rowid, i.proj_no "
        "UNION ALL SELECT p.rowid, p.pro_no, p.pro_total, 1, o.proj_no, SUM(o.qty) FROM product p "
        "JOIN outstock o ON o.accessory_no = p.pro_no AND o.stk_post = 1%1 "
        "GROUP BY p.rowid, o.proj_no "
        "UNION ALL SELECT p.rowid, p.pro_no, p.pro_total, 0, d.proj_no, SUM(d.dead_qty) "
        "FROM product p JOIN dead d ON d.accessory_no = p.pro_no%1 "
        "GROUP BY p.rowid, d.proj_no "
        "UNION ALL SELECT p.rowid, p.pro_no, p.pro_total, -1, NULL, NULL FROM product p%1"_s.arg(
            where);
    struct ProductRow {
        QString code;
        double opening = 0;
        QHash<QString, Movements> moves; // project ("" none, empty or NULL) -> movements
    };
    QHash<qint64, ProductRow> rows;
    QSqlQuery q = db.newQuery();
    if (StoreError e = execForKind(db, q, sql, kind))
        return e;
    while (q.next()) {
        ProductRow& row = rows[q.value(0).toLongLong()];
        row.code = q.value(1).toString();
        row.opening = q.value(2).toDouble();
        const int source = q.value(3).toInt();
        if (source < 0)
            continue;
        const QString project = q.value(4).toString();
        Movements& m = row.moves[project.isNull() ? u""_s : project];
        const double qty = q.value(5).toDouble();
        if (source == 2)
            m.receipts += qty;
        else if (source == 1)
            m.issues += qty;
        else
            m.deaths += qty;
    }
    q.finish();

    // A duplicated code: the first product row counts, as for one balance.
    QHash<QString, qint64> first;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        auto f = first.find(it->code);
        if (f == first.end())
            first.insert(it->code, it.key());
        else if (it.key() < *f)
            *f = it.key();
    }
    QHash<QString, ProjectBalances> out;
    out.reserve(first.size());
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        const ProductRow& row = rows[it.value()];
        ProjectBalances& b = out[it.key()];
        b.openingQty = row.opening;
        for (auto m = row.moves.cbegin(); m != row.moves.cend(); ++m)
            b.byProject.insert(m.key(), row.opening + m->net());
    }
    return out;
}

StoreResult<QHash<QString, ProjectMovements>> movementsByProject(Database& db, const QString& kind)
{
    const QString products = u"accessory_no IN (SELECT pro_no FROM product%1)"_s.arg(
        kind.isEmpty() ? QString() : u" WHERE pro_type = :mpro_type"_s);
    const QString sql =
        u"SELECT accessory_no, proj_no, 2, SUM(qty) FROM instock WHERE stk_post = 2 AND %1 "
        "GROUP BY accessory_no, proj_no "
        "UNION ALL SELECT accessory_no, proj_no, 1, SUM(qty) FROM outstock "
        "WHERE stk_post = 1 AND %1 GROUP BY accessory_no, proj_no "
        "UNION ALL SELECT accessory_no, proj_no, 0, SUM(dead_qty) FROM dead WHERE %1 "
        "GROUP BY accessory_no, proj_no"_s.arg(products);
    QHash<QString, ProjectMovements> out;
    QSqlQuery q = db.newQuery();
    if (StoreError e = execForKind(db, q, sql, kind))
        return e;
    while (q.next()) {
        // Lines booked to no project, empty or NULL, come in two groups that add up here.
        const QString project = q.value(1).toString();
        Movements& m = out[q.value(0).toString()][project.isNull() ? u""_s : project];
        const double qty = q.value(3).toDouble();
        switch (q.value(2).toInt()) {
        case 2:
            m.receipts += qty;
            break;
        case 1:
            m.issues += qty;
            break;
        default:
            m.deaths += qty;
            break;
        }
    }
    q.finish();
    return out;
}

bool entryQuantityAllowed(TradingMode mode, const QString& stockTracking, double available,
                          double newQty)
{
    if (stockTracking == u"0"_s)
        return true;
    if (stockTracking != u"1"_s)
        return false;
    if (Trading::isPurchase(mode))
        return true;
    return atLeast(available, newQty);
}

bool editQuantityAllowed(TradingMode mode, const QString& stockTracking, double available,
                         double oldQty, double newQty)
{
    if (stockTracking == u"0"_s)
        return true;
    if (stockTracking != u"1"_s)
        return false;
    if (Trading::isSale(mode))
        return atLeast(oldQty + available, newQty);
    return atLeast(newQty, oldQty - available);
}

} // namespace Stock
