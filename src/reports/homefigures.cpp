/*
 * Computes the figures for the home screen and a trading total over any date range. Both read each
 * settled sale and purchase document through readDocuments(), which gives one amount per document.
 * read() fetches the documents once for the whole twelve-month chart and then spreads each one
 * into every figure whose period contains its date. After that it adds products to reorder, open
 * projects with their recent deaths and vaccinations, and what is owed past due in each direction.
 * Any store error stops the reading and is returned in place of the figures.
 */
#include "homefigures.h"

#include "document.h"
#include "projectresults.h"
#include "stock.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

struct DocumentAmount
{
    QDate date;
    double amount = 0;
};

// The settled documents of one side dated from..to, each after its discount and before VAT:
// its lines' total rounded to the satang, less the discount, rounded again (as the document's
// figures are worked out). A number under two headers counts twice, as in profit and loss.
StoreError readDocuments(Database& db, bool sale, const QDate& from, const QDate& to,
                         QList<DocumentAmount>* documents)
{
    // The %1 placeholder takes the line table and %2 takes the header table, so a sale reads
    // outstock lines under g_sale and a purchase reads instock lines under g_buy.
    const QString sql =
        u"select h.bill_date, h.discount, (select sum(l.total) from %1 l "
        "where l.bill_no = h.bill_no) from %2 h where h.bill_date between :mbegin and :mend"_s
            .arg(sale ? u"outstock"_s : u"instock"_s, sale ? u"g_sale"_s : u"g_buy"_s);
    QSqlQuery q = db.newQuery();
    q.setForwardOnly(true);
    if (StoreError e = db.exec(q, sql, {{u":mbegin"_s, from}, {u":mend"_s, to}}))
        return e;
    while (q.next()) {
        // A header without lines is a document of nothing, which no report lists.
        if (q.value(2).isNull())
            continue;
        // For example, lines summing to 100.004 round to 100.00, and a discount of 5 leaves 95.00.
        const double total = Trading::roundToSatang(q.value(2).toDouble());
        documents->append({q.value(0).toDate(),
                           Trading::roundToSatang(total - q.value(1).toDouble())});
    }
    // finish() releases the query's result set once the rows are read, while q is still in scope.
    q.finish();
    return {};
}

// Each call adds one document to the count on its side as well as adding its amount.
void add(TradeFigures& figures, bool sale, double amount)
{
    if (sale) {
        figures.sales += amount;
        ++figures.saleDocuments;
    } else {
        figures.purchases += amount;
        ++figures.purchaseDocuments;
    }
}

// Both ends are included, which matches the between clause in the SQL.
bool within(const QDate& date, const QDate& from, const QDate& to)
{
    return date >= from && date <= to;
}

} // namespace

namespace HomeFiguresReader {

QString monthLabel(const QDate& month)
{
    static const QStringList names = {u"ม.ค."_s,  u"ก.พ."_s, u"มี.ค."_s, u"เม.ย."_s,
                                      u"พ.ค."_s,  u"มิ.ย."_s, u"ก.ค."_s, u"ส.ค."_s,
                                      u"ก.ย."_s,  u"ต.ค."_s, u"พ.ย."_s, u"ธ.ค."_s};
    // Month 1 picks index 0. The year shown is the calendar year plus 543, so 2024 appears as
    // 2567.
    return names.at(month.month() - 1) + u' ' + QString::number(month.year() + 543);
}

StoreResult<TradeFigures> trade(Database& db, const QDate& from, const QDate& to)
{
    TradeFigures figures;
    for (const bool sale : {true, false}) {
        QList<DocumentAmount> documents;
        if (StoreError e = readDocuments(db, sale, from, to, &documents))
            return e;
        for (const DocumentAmount& d : std::as_const(documents))
            add(figures, sale, d.amount);
    }
    return figures;
}

StoreResult<HomeFigures> read(Database& db, const QDate& today)
{
    HomeFigures f;
    f.periods.today = today;
    const HomePeriods& p = f.periods;
    // The chart has twelve consecutive months starting at chartStart(), and each entry starts with
    // zero sales and purchases.
    for (int i = 0; i < 12; ++i)
        f.months.append({p.chartStart().addMonths(i)});

    // One reading of each side covers the chart, this month and last month.
    for (const bool sale : {true, false}) {
        QList<DocumentAmount> documents;
        if (StoreError e = readDocuments(db, sale, p.chartStart(), p.today, &documents))
            return e;
        for (const DocumentAmount& d : std::as_const(documents)) {
            // These tests are independent, so one document can count in several figures at once. A
            // document dated today, for example, counts in today and in this month.
            if (d.date == p.today)
                add(f.today, sale, d.amount);
            if (d.date == p.lastMonthDay())
                add(f.lastMonthDay, sale, d.amount);
            if (within(d.date, p.monthStart(), p.today))
                add(f.month, sale, d.amount);
            if (within(d.date, p.lastMonthStart(), p.lastMonthDay()))
                add(f.lastMonthToDay, sale, d.amount);
            // For example, with the chart starting in May 2023, a document from February 2024 gets
            // index (2024 − 2023) × 12 + 2 − 5 = 9. Documents outside the twelve months are
            // skipped.
            const int index = (d.date.year() - p.chartStart().year()) * 12 + d.date.month()
                              - p.chartStart().month();
            if (index >= 0 && index < f.months.size())
                (sale ? f.months[index].sales : f.months[index].purchases) += d.amount;
        }
    }

    // Products to order: a level above 0, counted stock, a balance at or below the level.
    {
        QSqlQuery q = db.newQuery();
        q.setForwardOnly(true);
        const QString sql =
            u"select p.pro_no, p.pro_name, p.pro_type, p.pro_unit, p.pro_rorder, "_s
            + Stock::balanceSql(u"p.pro_no"_s, u"p.pro_total"_s)
            + u" from product p where p.cut_stock = '1' and p.pro_rorder > 0 order by p.pro_no"_s;
        if (StoreError e = db.exec(q, sql))
            return e;
        while (q.next()) {
            // Column 4 is the reorder level and column 5 is the balance produced by
            // Stock::balanceSql. A balance exactly equal to the level still counts as needing an
            // order.
            const double level = q.value(4).toDouble();
            const double balance = q.value(5).toDouble();
            if (balance <= level) {
                f.reorder.append({q.value(0).toString(), q.value(1).toString(),
                                  q.value(2).toString(), q.value(3).toString(), level, balance});
            }
        }
        q.finish();
    }

    // Open projects.
    StoreError e;
    // A missing start or end date leaves the project open on that side. Today is bound twice, once
    // under each parameter name.
    const StoreResult<QList<QSqlRecord>> projects = db.records(
        u"select proj_no, proj_name from project where (proj_beg is null or proj_beg <= :mday) "
        "and (proj_end is null or proj_end >= :mday2) order by proj_no"_s,
        {{u":mday"_s, p.today}, {u":mday2"_s, p.today}});
    if (!projects.ok())
        return projects.error;
    for (const QSqlRecord& r : projects.value) {
        ProjectGlance g;
        g.code = r.value(0).toString();
        g.name = r.value(1).toString();
        const StoreResult<double> alive = ProjectResultsReader::headsAlive(db, g.code);
        if (!alive.ok())
            return alive.error;
        g.headsAlive = alive.value;
        // Each of the project's records of a period: its dates, then its project.
        const auto ofPeriod = [&](const QString& sql, const QDate& from) {
            return db.value(sql + u" between :mbegin and :mend and proj_no = :mproject"_s,
                            {{u":mbegin"_s, from}, {u":mend"_s, p.today}, {u":mproject"_s, g.code}},
                            &e);
        };
        // Deaths are summed from the first of this month to today, and vaccinations are counted
        // from the start of this week to today.
        g.deathsThisMonth =
            ofPeriod(u"select sum(dead_qty) from dead where dead_date"_s, p.monthStart()).toDouble();
        if (e)
            return e;
        g.vaccinationsThisWeek =
            ofPeriod(u"select count(*) from vacine where vac_date"_s, p.weekStart()).toLongLong();
        if (e)
            return e;
        f.projects.append(g);
    }

    // What is owed past its due date, each way.
    for (const auto& [direction, pastDue] :
         {std::pair{Payments::Direction::Received, &f.receivablesPastDue},
          std::pair{Payments::Direction::Paid, &f.payablesPastDue}}) {
        const StoreResult<Payments::PastDue> read = Payments::pastDue(db, direction, p.today);
        if (!read.ok())
            return read.error;
        *pastDue = read.value;
    }
    return f;
}

} // namespace HomeFiguresReader
