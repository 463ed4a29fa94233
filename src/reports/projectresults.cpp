/*
 * Works out one project's results from its document lines, its death records and its vaccination
 * records. readSide reads one side's lines of the project joined to their headers, groups them by
 * document and uses each document's figures to get each line's share after discount, adding into a
 * SideTotals. read runs it for purchases and then sales, takes feed and treatment totals from the
 * purchase side only, and then adds the death sum and the vaccination count. headsAlive skips the
 * document figures and uses three plain quantity sums with signs.
 */
#include "projectresults.h"

#include "document.h"
#include "numbermask.h"
#include "tradereports.h"

#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// A zero whole gives no value, so the callers show an empty cell instead of dividing by zero: 5 of
// 200 gives 0.025.
std::optional<double> ratio(double part, double whole)
{
    if (whole == 0)
        return std::nullopt;
    return part / whole;
}

// What the lines of one side (purchases or sales) of a project add up to.
struct SideTotals
{
    double amount = 0;
    double heads = 0;
    QMap<QString, double> feedByUnit;
    double feedCost = 0;
    double treatmentCost = 0;
};

// A line of the project read with the fields its figures need.
struct ProjectLine
{
    int id = 0;
    double quantity = 0;
    QString unit;
    QString kind;
    bool treatment = false;
};

// The project's lines of settled documents of one side, document by document: each line's
// amount is its share of its document after the discount, from the document's figures.
StoreError readSide(Database& db, const QString& project, bool sale, SideTotals* totals)
{
    const QString lines = sale ? u"outstock"_s : u"instock"_s;
    const QString headers = sale ? u"g_sale"_s : u"g_buy"_s;
    // A document under two headers lists its lines twice, as the report by project does.
    const QString sql =
        u"select l.bill_no, l.bill_id, l.qty, l.unit_name, l.proj_type, "
        "case when exists (select 1 from t_vacine v where v.vac_no = l.accessory_no) "
        "then 1 else 0 end as treatment "
        "from %1 h, %2 l where h.bill_no = l.bill_no and l.proj_no = :mproject "
        "order by l.bill_no, l.bill_id"_s.arg(headers, lines);
    // The statement sorts by bill_no and then bill_id, which keeps each document's lines next to
    // each other; the grouping loop below depends on that order.
    QSqlQuery q = db.newQuery();
    q.setForwardOnly(true);
    if (StoreError e = db.exec(q, sql, {{u":mproject"_s, project}}))
        return e;

    // Read whole before the documents' figures are: one statement at a time on the connection.
    QList<std::pair<QString, ProjectLine>> read;
    while (q.next()) {
        read.append({q.value(0).toString(),
                     {q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toString().trimmed(),
                      q.value(4).toString().trimmed(), q.value(5).toInt() == 1}});
    }
    q.finish();

    // Each pass takes the run [first, end) of lines sharing one bill_no: for documents A, A, B it
    // handles 0..2 and then 2..3, reading each document's figures only once. Any failure returns
    // at once, with the totals left partly added.
    for (qsizetype first = 0; first < read.size();) {
        const QString& document = read.at(first).first;
        qsizetype end = first;
        while (end < read.size() && read.at(end).first == document)
            ++end;
        const StoreResult<Trading::DocumentFigures> figures =
            Trading::readFigures(db, TradeReports::documentMode(document, sale), document);
        if (!figures.ok())
            return figures.error;
        for (qsizetype i = first; i < end; ++i) {
            const ProjectLine& line = read.at(i).second;
            const double amount = figures.value.share(line.id).amount;
            totals->amount += amount;
            // Every line's amount goes into the side's total, whatever its kind; kind "0" also
            // counts heads and kind "1" counts feed per unit and its cost.
            if (line.kind == u"0"_s)
                totals->heads += line.quantity;
            if (line.kind == u"1"_s) {
                totals->feedByUnit[line.unit] += line.quantity;
                totals->feedCost += amount;
            }
            // This check stands apart from the kind checks, so a kind "1" line whose product is in
            // t_vacine counts as both feed and treatment cost.
            if (line.treatment)
                totals->treatmentCost += amount;
        }
        first = end;
    }
    return {};
}

// Shared by read and headsAlive, so both take the deaths from the same records.
const QString kDeaths = u"select sum(dead_qty) from dead where proj_no = :mproject"_s;

// The heads on a project's animal and plant lines of settled documents of one side.
QString headsOf(bool sale)
{
    // Quantities only, with no discount shares, which is why headsAlive needs no document figures.
    return u"select sum(l.qty) from %1 h, %2 l where h.bill_no = l.bill_no "
           "and l.proj_no = :mproject and l.proj_type = '0'"_s
        .arg(sale ? u"g_sale"_s : u"g_buy"_s, sale ? u"outstock"_s : u"instock"_s);
}

StoreResult<double> sum(Database& db, const QString& sql, const QString& project)
{
    StoreError e;
    // The error comes back through the out parameter and is checked before the value is used.
    const double value = db.value(sql, {{u":mproject"_s, project}}, &e).toDouble();
    if (e)
        return e;
    return value;
}

} // namespace

std::optional<double> ProjectResults::mortality() const
{
    // In percent: 5 died of 200 bought gives 2.5.
    const std::optional<double> r = ratio(headsDied, headsBought);
    return r ? std::optional<double>(*r * 100) : std::nullopt;
}

std::optional<double> ProjectResults::costPerHeadSold() const
{
    return ratio(purchases, headsSold);
}

std::optional<double> ProjectResults::marginPerHeadSold() const
{
    return ratio(margin(), headsSold);
}

QString ProjectResults::feedText() const
{
    QStringList parts;
    // QMap iterates in key order, so the units come out sorted; a line with an empty unit adds its
    // quantity alone.
    for (auto it = feedByUnit.cbegin(); it != feedByUnit.cend(); ++it)
        parts << (it.key().isEmpty() ? PlainNumber(it.value())
                                     : PlainNumber(it.value()) + u' ' + it.key());
    return parts.join(u", "_s);
}

namespace ProjectResultsReader {

StoreResult<ProjectResults> read(Database& db, const QString& project)
{
    ProjectResults r;
    SideTotals bought;
    // Purchases are read first; on the sales side only the amount and the heads are used.
    if (StoreError e = readSide(db, project, false, &bought))
        return e;
    SideTotals sold;
    if (StoreError e = readSide(db, project, true, &sold))
        return e;
    r.headsBought = bought.heads;
    r.headsSold = sold.heads;
    r.feedByUnit = bought.feedByUnit;
    r.feedCost = bought.feedCost;
    r.treatmentCost = bought.treatmentCost;
    r.purchases = bought.amount;
    r.sales = sold.amount;

    const StoreResult<double> died = sum(db, kDeaths, project);
    if (!died.ok())
        return died.error;
    r.headsDied = died.value;
    StoreError e;
    const QVariantMap params{{u":mproject"_s, project}};
    // Counts the project's rows in the vacine table; the treatment cost comes from lines whose
    // product code is found in t_vacine.
    r.treatments =
        db.value(u"select count(*) from vacine where proj_no = :mproject"_s, params, &e)
            .toLongLong();
    if (e)
        return e;
    return r;
}

StoreResult<double> headsAlive(Database& db, const QString& project)
{
    double alive = 0;
    // Bought counts plus, sold and died minus, the same rule as headsAlive() on the struct: 200
    // bought, 150 sold and 5 dead give 45.
    for (const auto& [sql, sign] : {std::pair{headsOf(false), 1}, std::pair{headsOf(true), -1},
                                    std::pair{kDeaths, -1}}) {
        const StoreResult<double> part = sum(db, sql, project);
        if (!part.ok())
            return part.error;
        alive += sign * part.value;
    }
    return alive;
}

} // namespace ProjectResultsReader
