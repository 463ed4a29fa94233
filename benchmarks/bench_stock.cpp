// bench_stock: stock balances over a large history.
//
//   bench_stock [--products N] [--lines N] [--deaths N] [--dir DIR]
//
// Makes a working folder (in DIR, or a temporary folder that is removed afterwards), fills it
// with N products, N purchase and sale lines and N death records in one transaction, then
// times one product balance, one project balance, the balances of all products (product-wide
// and per project), a grouped statement over the same tables as the reference, and the
// balances of all products taken one at a time.
#include "benchtiming.h"
#include "database.h"
#include "historydata.h"
#include "stock.h"
#include "workingfolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// One stream on standard output, made on the first call and shared by every report line and error
// message.
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// Prints `what` and the error text when `e` holds an error; returns true only when there was none,
// so calls can be chained with &&.
bool check(const StoreError& e, const char* what)
{
    if (e)
        out() << what << u": "_s << e.text << Qt::endl;
    return !e;
}

using HistoryData::kProjects;
using HistoryData::productCode;
using HistoryData::projectCode;

using HistoryData::queryPlan;

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times stock balances over a large history."_s);
    parser.addOption({u"products"_s, u"Products in the register."_s, u"N"_s, u"10000"_s});
    parser.addOption({u"lines"_s, u"Purchase and sale lines together."_s, u"N"_s, u"1000000"_s});
    parser.addOption({u"deaths"_s, u"Death records."_s, u"N"_s, u"50000"_s});
    parser.addOption(
        {u"dir"_s, u"Working folder to make (kept); default a temporary one."_s, u"DIR"_s});
    parser.addHelpOption();
    parser.process(app);
    const int products = parser.value(u"products"_s).toInt();
    const int lines = parser.value(u"lines"_s).toInt();
    const int deaths = parser.value(u"deaths"_s).toInt();
    // Lines and deaths may be zero, but products must be at least one, because the sample below
    // draws codes with r.bounded(products).
    if (products <= 0 || lines < 0 || deaths < 0) {
        out() << u"counts must be positive"_s << Qt::endl;
        return 2;
    }

    // The temporary folder is always made; when --dir is given it stays empty and is removed on
    // exit, while DIR is kept.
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
    if (!HistoryData::fill(db, {products, lines, deaths}))
        return 1;
    out() << u"history: %1 products, %2 lines, %3 deaths, filled in %4 s"_s.arg(products)
                 .arg(lines)
                 .arg(deaths)
                 .arg(fillTime.elapsed() / 1000.0, 0, 'f', 1)
          << Qt::endl;

    // A fixed seed means each run samples the same 1000 products and projects; entry i of sample
    // pairs with entry i of sampleProjects.
    QRandomGenerator r(7);
    QStringList sample;
    QStringList sampleProjects;
    for (int i = 0; i < 1000; ++i) {
        sample << productCode(int(r.bounded(products)));
        sampleProjects << projectCode(int(r.bounded(kProjects)));
    }
    // The last failure of any read below; reported once the figures are in.
    StoreError e;
    // Returns the value even when the read failed, recording the error in `e`, so a failing read
    // does not stop the timing loop.
    auto take = [&e](auto result) {
        if (!result.ok())
            e = result.error;
        return result.value;
    };
    // Every result is added here and printed as the checksum at the end, so no timed read's result
    // goes unused.
    double sink = 0;
    int next = 0;
    // `next` wraps at the sample size, so 1001 runs use the 1000 codes in order, and the last run
    // uses the first code again.
    const double one = medianMicros(
        1001, [&] { sink += take(Stock::productBalance(db, sample.at(next++ % sample.size()))); });
    // Reset so the project balances walk the same products in the same order as the product
    // balances.
    next = 0;
    const double oneProject = medianMicros(1001, [&] {
        const int i = next++ % sample.size();
        sink += take(Stock::projectBalance(db, sample.at(i), sampleProjects.at(i)));
    });
    QHash<QString, double> all;
    const double allProducts = medianMicros(5, [&] { all = take(Stock::productBalances(db, {})); });
    QHash<QString, Stock::ProjectBalances> perProject;
    const double allPerProject =
        medianMicros(5, [&] { perProject = take(Stock::projectBalances(db, {})); });
    // The baseline is a bare grouped sum over the same posting codes: instock lines with stk_post
    // 2, outstock lines with stk_post 1, and every death record. The bulk balance is later judged
    // against it as a ratio.
    const QString reference =
        u"SELECT accessory_no, SUM(qty) FROM instock WHERE stk_post = 2 GROUP BY accessory_no "
        "UNION ALL SELECT accessory_no, SUM(qty) FROM outstock WHERE stk_post = 1 "
        "GROUP BY accessory_no "
        "UNION ALL SELECT accessory_no, SUM(dead_qty) FROM dead GROUP BY accessory_no"_s;
    const double grouped = medianMicros(5, [&] {
        QSqlQuery q = db.newQuery();
        // Forward-only, so the driver need not keep the rows already read.
        q.setForwardOnly(true);
        e = db.exec(q, reference);
        while (q.next())
            sink += q.value(1).toDouble();
        // Releases the result before the next timed run.
        q.finish();
    });
    // Groups every posting code instead of filtering by one, so this baseline sums all rows of
    // each product and project.
    const QString referencePerProject =
        u"SELECT accessory_no, stk_post, proj_no, SUM(qty) FROM instock "
        "GROUP BY accessory_no, stk_post, proj_no "
        "UNION ALL SELECT accessory_no, stk_post, proj_no, SUM(qty) FROM outstock "
        "GROUP BY accessory_no, stk_post, proj_no "
        "UNION ALL SELECT accessory_no, 0, proj_no, SUM(dead_qty) FROM dead "
        "GROUP BY accessory_no, proj_no"_s;
    const double groupedPerProject = medianMicros(5, [&] {
        QSqlQuery q = db.newQuery();
        q.setForwardOnly(true);
        e = db.exec(q, referencePerProject);
        while (q.next())
            sink += q.value(3).toDouble();
        q.finish();
    });
    QStringList everyCode;
    for (int i = 0; i < products; ++i)
        everyCode << productCode(i);
    // Timed only once, since a single run already makes `products` separate reads.
    const double oneByOne = medianMicros(1, [&] {
        for (const QString& code : everyCode)
            sink += take(Stock::productBalance(db, code));
    });
    // Any failed read makes the figures above meaningless, so nothing is printed and the program
    // stops before the agreement check.
    if (e) {
        out() << e.text << Qt::endl;
        return 1;
    }
    // The bulk form must agree with the single one.
    for (int i = 0; i < 20; ++i) {
        const QString code = sample.at(i);
        if (!qFuzzyCompare(1 + all.value(code), 1 + take(Stock::productBalance(db, code))) ||
            !qFuzzyCompare(1 + perProject.value(code).in(sampleProjects.at(i)),
                           1 + take(Stock::projectBalance(db, code, sampleProjects.at(i))))) {
            out() << u"bulk and single balances differ for "_s << code << Qt::endl;
            return 1;
        }
    }

    out() << Qt::endl << u"| measurement | time |"_s << Qt::endl << u"|---|---|"_s << Qt::endl;
    // Times under 10000 µs are shown in microseconds; longer ones in milliseconds, for example
    // 12345.6 µs prints as "12.3 ms".
    auto row = [](const QString& what, double micros) {
        out() << u"| "_s << what << u" | "_s
              << (micros < 10000 ? u"%1 µs"_s.arg(micros, 0, 'f', 0)
                                 : u"%1 ms"_s.arg(micros / 1000, 0, 'f', 1))
              << u" |"_s << Qt::endl;
    };
    row(u"one product balance (median of 1000)"_s, one);
    row(u"one project balance (median of 1000)"_s, oneProject);
    row(u"all products' balances, grouped (median of 5)"_s, allProducts);
    row(u"all products' balances per project, grouped (median of 5)"_s, allPerProject);
    row(u"reference: one grouped SUM statement over the three tables (median of 5)"_s, grouped);
    row(u"reference per project: the same grouped by product, posting code and project "
        "(median of 5)"_s,
        groupedPerProject);
    row(u"all products' balances one at a time (%1 single balances)"_s.arg(products), oneByOne);
    // A value of 1.00 means the bulk form took as long as the bare grouped statement.
    out() << Qt::endl
          << u"all products / reference: %1x (goal at most 3x)"_s.arg(allProducts / grouped, 0, 'f',
                                                                      2)
          << Qt::endl
          << u"all products per project / reference per project: %1x"_s.arg(
                 allPerProject / groupedPerProject, 0, 'f', 2)
          << Qt::endl;
    // Shows how the store plans the instock part of a single balance for the first sampled product
    // and project, so a missing index would show up here.
    out() << u"plan of one balance: "_s
          << queryPlan(db,
                  u"SELECT SUM(qty) FROM instock WHERE accessory_no = :mpro_no AND stk_post = 2 "
                  "AND COALESCE(proj_no, '') = :mproj_no"_s,
                  {{u":mpro_no"_s, sample.first()}, {u":mproj_no"_s, sampleProjects.first()}})
          << Qt::endl;
    // Printing the sum keeps every timed result in use.
    out() << u"(checksum %1)"_s.arg(sink, 0, 'g', 6) << Qt::endl;
    return 0;
}
