/*
 * Turns store reads and death records into the month-by-month and day-by-day series the charts
 * draw. monthsOf gives the month buckets, keyed by their first days, that tradeByMonth and
 * deathsByMonth both index. tradeByMonth asks HomeFiguresReader::trade once a month and stops at
 * the first store error; stockOverTime starts from the product's opening quantity and adds its
 * movements in date order.
 */
#include "chartdata.h"

#include <QMap>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace ChartData {

QList<QDate> monthsOf(const QDate& from, const QDate& to)
{
    QList<QDate> months;
    // Starting on the first of from's month keeps a mid-month start: 15 Mar to 2 May gives 1 Mar,
    // 1 Apr, 1 May.
    for (QDate m(from.year(), from.month(), 1); m <= to; m = m.addMonths(1))
        months << m;
    return months;
}

StoreResult<QList<MonthFigures>> tradeByMonth(Database& db, const QDate& from, const QDate& to)
{
    QList<MonthFigures> months;
    for (const QDate& m : monthsOf(from, to)) {
        const StoreResult<TradeFigures> trade =
            HomeFiguresReader::trade(db, std::max(m, from), std::min(m.addMonths(1).addDays(-1), to));
        if (!trade.ok())
            return trade.error;
        months.append({m, trade.value.sales, trade.value.purchases});
    }
    return months;
}

DeathsByMonth deathsByMonth(const QList<DeathRecord>& deaths, const QDate& from, const QDate& to)
{
    DeathsByMonth d;
    d.months = monthsOf(from, to);
    QMap<QString, QList<double>> byProject;
    for (const DeathRecord& death : deaths) {
        const QString project = death.project.trimmed();
        QList<double>& counts = byProject[project];
        // A project's list gets one zero a month on its first record, so every list is as long as
        // months.
        if (counts.isEmpty())
            counts.fill(0, d.months.size());
        // Month offset from from's month: from Nov 2025, a death in Feb 2026 gives 1*12 + 2 - 11 =
        // 3. Deaths outside the months are dropped, though their project still gets a row of
        // zeros.
        const qsizetype index =
            (death.date.year() - from.year()) * 12 + death.date.month() - from.month();
        if (index >= 0 && index < counts.size())
            counts[index] += death.quantity;
    }
    for (auto it = byProject.cbegin(); it != byProject.cend(); ++it)
        d.projects.append({it.key(), it.value()});
    return d;
}

StoreResult<QList<QPair<QDate, double>>> stockOverTime(Database& db, const QString& product)
{
    StoreError e;
    const double opening =
        db.value(u"select pro_total from product where pro_no = :mproduct"_s,
                 {{u":mproduct"_s, product}}, &e)
            .toDouble();
    if (e)
        return e;
    QSqlQuery q = db.newQuery();
    q.setForwardOnly(true);
    if (StoreError e2 = db.exec(
            q,
            u"select bill_date, qty from instock where accessory_no = :mproduct and stk_post = 2 "
            "union all select bill_date, -qty from outstock where accessory_no = :mproduct2 "
            "and stk_post = 1 "
            "union all select dead_date, -dead_qty from dead where accessory_no = :mproduct3"_s,
            {{u":mproduct"_s, product}, {u":mproduct2"_s, product}, {u":mproduct3"_s, product}}))
        return e2;
    // The map sums movements of the same day and keeps days in order; opening 10, +5 on 1 Mar and
    // -3 on 4 Mar give (1 Mar, 15), (4 Mar, 12).
    QMap<QDate, double> byDay;
    while (q.next())
        byDay[q.value(0).toDate()] += q.value(1).toDouble();
    q.finish();
    QList<QPair<QDate, double>> balances;
    double balance = opening;
    for (auto it = byDay.cbegin(); it != byDay.cend(); ++it) {
        balance += it.value();
        balances.append({it.key(), balance});
    }
    return balances;
}

} // namespace ChartData
