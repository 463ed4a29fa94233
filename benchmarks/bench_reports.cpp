// bench_reports: the reports over a large history, streamed.
//
//   bench_reports [--lines N] [--small-lines N] [--products N] [--dir DIR] [--only PARTS]
//
// Makes two working folders (in DIR, or temporary ones removed afterwards; kept and reused
// when DIR has them): a large history of N purchase and sale lines over two years with their
// document headers and parties (historydata.h), and a small one of the same products with
// --small-lines lines at the large one's lines a day (10,000 lines: a week); gathers the planner's
// statistics on both as the upgrade step does; then measures, each figure as a ratio to its
// reference taken in the same run:
// - the two-year sales list: the window's run (first rows on screen, the longest pause of its
//   event loop, the whole list, peak memory), the same run without a window (streamRows: the
//   rows held in a model; read, packed and dropped), its export to CSV and to Excel as the
//   command line writes them (TableExport::exportRows), the floor (one forward-only scan of the same statement through the SQLite C API, every
//   value formatted as text) and a plain QSqlQueryModel holding every row; each in a process
//   of its own so that its peak memory is its own;
// - one week of the sales list, the tax report and the profit statement on both histories;
// - the stock per project of one class on the large history in each sort order (rows, first
//   rows, time, peak memory);
// - the sales' edit screen opened on the large history (its first document on screen, the
//   whole number list, the longest pause of the window);
// - all products' balances on the small history against the grouped reference statement;
// - the product finder listing every product on the large history, by name and by code: first
//   rows on screen, the whole search, the longest pause of the window's event loop, and each
//   remaining quantity against Stock::productBalances();
// - the plan of each report's statement.
// --only names the parts to run (sales, week, projectstock, editor, balances, finder, plans).
#include "benchtiming.h"
#include "database.h"
#include "historydata.h"
#include "productfinder.h"
#include "productfinderscreen.h"
#include "productreports.h"
#include "reportscreen.h"
#include "rowstream.h"
#include "settleddocumenteditor.h"
#include "sharedstate.h"
#include "stock.h"
#include "tableexport.h"
#include "taxreport.h"
#include "thaidateedit.h"
#include "tradereports.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace
{

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// The peak resident size of this process so far, KiB.
qint64 peakKib()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

const QDate kFirstDay(2025, 1, 1);
const QDate kLastDay(2026, 12, 31);
// The first week of both histories.
const QDate kWeekFrom(2025, 1, 1);
const QDate kWeekTo(2025, 1, 7);

// A report screen of the kind `report` ("sales", "tax", "stock") with its period set, made
// and activated as the menu does.
std::unique_ptr<ReportScreen> makeReport(const QString& report, const QDate& from, const QDate& to)
{
    sharedState().tradeReportVariant = u"1"_s;
    sharedState().taxReportVariant = u"1"_s;
    sharedState().productClassVariant = u"0"_s;
    std::unique_ptr<ReportScreen> screen;
    if (report == u"sales")
        screen = std::make_unique<PurchaseSaleReport>();
    else if (report == u"tax")
        screen = std::make_unique<TaxReport>();
    else if (report.startsWith(u"projectstock"))
        screen = std::make_unique<ProjectStockReport>();
    else
        screen = std::make_unique<ProductStockReport>();
    screen->activate();
    if (auto* edit = screen->findChild<ThaiDateEdit*>(u"fromDate"_s))
        edit->setDate(from);
    if (auto* edit = screen->findChild<ThaiDateEdit*>(u"toDate"_s))
        edit->setDate(to);
    // "projectstock-1": the sort choice 1 (by name); 2 by project.
    if (const qsizetype dash = report.indexOf(u'-'); dash > 0) {
        if (auto* sort = screen->findChild<QAbstractButton*>(u"sort"_s + report.mid(dash + 1)))
            sort->setChecked(true);
    }
    return screen;
}

RowStreamJob jobOf(ReportScreen& screen)
{
    RowStreamJob job;
    if (!screen.streamJob(&job))
        out() << u"the report's criteria stopped the run"_s << Qt::endl;
    return job;
}

// The statement's text with its named values bound as the Qt driver binds them (dates as
// yyyy-MM-dd).
void bindAll(sqlite3_stmt* statement, const QVariantMap& params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const int index = sqlite3_bind_parameter_index(statement, it.key().toUtf8().constData());
        if (index == 0)
            continue;
        const QByteArray text = it.value().typeId() == QMetaType::QDate
                                    ? it.value().toDate().toString(Qt::ISODate).toUtf8()
                                    : it.value().toString().toUtf8();
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
}

struct Figures
{
    double ms = 0;      // the whole run
    double firstMs = 0; // first rows delivered (on screen for the window)
    double pauseMs = 0; // longest pause of the window's event loop
    qint64 peakKib = 0;
    qint64 rows = 0;
    QString note; // what the measurement found besides its times
};

// The longest pause of the window's event loop while it runs: a timer due every 5 ms, and the
// longest time between two of its ticks.
class PauseWatch
{
public:
    explicit PauseWatch(double* longestMs) : m_longestMs(longestMs)
    {
        m_ticker.setInterval(5);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_sinceTick.start();
        m_ticker.start();
    }
    void stop()
    {
        tick();
        m_ticker.stop();
    }

private:
    void tick()
    {
        *m_longestMs = std::max(*m_longestMs, m_sinceTick.nsecsElapsed() / 1e6);
        m_sinceTick.restart();
    }

    double* m_longestMs;
    QElapsedTimer m_sinceTick;
    QTimer m_ticker;
};

// The product finder listing every product ("6. ทั้งหมด", whatever the text) in `order`
// ("name" or "code"), clicked as the user clicks it: first rows on screen, the whole search,
// the longest pause of the window's event loop. Then each remaining quantity listed against
// the stock balances (Stock::productBalances): 0 for a product not stock-tracked, its balance,
// exactly, for a tracked one, none for any other setting.
Figures measureFinder(const QString& dir, const QString& order)
{
    QDir::setCurrent(dir);
    Figures f;
    ProductFinderScreen screen;
    screen.show();
    auto* grid = screen.findChild<QTableView*>(u"resultView"_s);
    QAbstractItemModel* model = grid->model();
    screen.findChild<QAbstractButton*>(order == u"code" ? u"orderByCode"_s : u"orderByName"_s)
        ->setChecked(true);
    auto* everything = screen.findChild<QAbstractButton*>(u"mode6"_s);

    QElapsedTimer t;
    PauseWatch pauses(&f.pauseMs);
    const auto shown = [&] {
        if (f.firstMs == 0 && model->rowCount() > 0) {
            // On screen once the grid has painted them.
            grid->viewport()->repaint();
            f.firstMs = t.nsecsElapsed() / 1e6;
        }
    };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &screen, shown);
    QObject::connect(model, &QAbstractItemModel::modelReset, &screen, shown);
    QEventLoop loop;
    // A search read on the window's thread is over when the click returns; a streamed one
    // when its stream ends.
    const QList<RowStream*> streams = screen.findChildren<RowStream*>();
    for (RowStream* stream : streams)
        QObject::connect(stream, &RowStream::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(0, &loop, [&] {
        t.start();
        pauses.start();
        everything->click();
        if (std::none_of(streams.cbegin(), streams.cend(),
                         [](const RowStream* s) { return s->isRunning(); }))
            loop.quit();
    });
    loop.exec();
    f.ms = t.nsecsElapsed() / 1e6;
    pauses.stop();
    f.rows = model->rowCount();
    f.peakKib = peakKib();

    Database db(dir);
    const StoreResult<QHash<QString, double>> balances = Stock::productBalances(db, {});
    QHash<QString, QString> tracking;
    QSqlQuery q = db.newQuery();
    if (!db.exec(q, u"SELECT pro_no, cut_stock FROM product"_s)) {
        while (q.next())
            tracking.insert(q.value(0).toString(), q.value(1).toString());
    }
    q.finish();
    int differ = 0;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString code = model->index(r, 0).data(Qt::EditRole).toString();
        const QVariant remaining = model->index(r, 2).data(Qt::EditRole);
        const QString cut = tracking.value(code);
        const bool none = !remaining.isValid() || remaining.isNull();
        bool same = false;
        if (cut == u"0")
            same = !none && remaining.toDouble() == 0.0;
        else if (cut == u"1")
            same = !none && remaining.toDouble() == balances.value.value(code);
        else
            same = none;
        if (!same)
            ++differ;
    }
    f.note = u"%1 of %2 remaining quantities differ from the stock balances"_s.arg(differ).arg(
        model->rowCount());
    return f;
}

// The edit screen of the sales without VAT opened on a history: its first document on screen,
// the whole number list read, and the longest pause of the window from the opening on.
Figures measureEditor(const QString& dir)
{
    QDir::setCurrent(dir);
    sharedState().tradingMode = u"1"_s;
    Figures f;
    QElapsedTimer t;
    PauseWatch pauses(&f.pauseMs);
    SettledDocumentEditor editor;
    auto* stream = editor.findChild<RowStream*>();
    QObject::connect(stream, &RowStream::rowsArrived, &editor, [&] {
        if (f.firstMs == 0 && !editor.currentDocumentNo().isEmpty()) {
            editor.repaint();
            f.firstMs = t.nsecsElapsed() / 1e6;
        }
    });
    QEventLoop loop;
    QObject::connect(stream, &RowStream::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(0, &loop, [&] {
        t.start();
        pauses.start();
        editor.show();
        editor.activateWindow();
    });
    loop.exec();
    f.ms = t.nsecsElapsed() / 1e6;
    pauses.stop();
    f.rows = editor.documents().size();
    f.peakKib = peakKib();
    return f;
}

// One measurement in this process (the child side).
Figures measure(const QString& mode, const QString& dir, const QString& report, const QDate& from,
                const QDate& to)
{
    if (mode == u"finder")
        return measureFinder(dir, report);
    if (mode == u"editor")
        return measureEditor(dir);
    QDir::setCurrent(dir);
    Figures f;
    auto screen = makeReport(report, from, to);
    const RowStreamJob job = jobOf(*screen);
    QElapsedTimer t;
    t.start();
    if (mode == u"floor") {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QDir(dir).absoluteFilePath(Database::fileName()).toUtf8().constData(),
                        &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, job.sql.toUtf8().constData(), -1, &statement, nullptr);
        bindAll(statement, job.params);
        qint64 chars = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            if (f.rows++ == 0)
                f.firstMs = t.nsecsElapsed() / 1e6;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const QString text = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                    sqlite3_column_bytes(statement, i));
                chars += text.size();
            }
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        f.ms = t.nsecsElapsed() / 1e6;
        if (chars < 0)
            out() << chars;
    } else if (mode == u"stream") {
        // Every row held in a grid's model, on the reading thread, without a window.
        RowTableModel held({});
        const RowStreamEnd end = streamRows(job, [&](RowChunk&& chunk) {
            if (held.rowCount() == 0)
                f.firstMs = t.nsecsElapsed() / 1e6;
            if (held.fields().isEmpty())
                held.setRows(chunk.fields, {});
            else if (chunk.fields.size() > held.fields().size())
                held.addFields(chunk.fields.mid(held.fields().size()));
            return held.appendRows(std::move(chunk.rows));
        });
        f.ms = t.nsecsElapsed() / 1e6;
        f.rows = held.rowCount();
        if (end.error)
            out() << end.error.text << Qt::endl;
    } else if (mode == u"count") {
        // The rows read and packed, then dropped: what the run itself holds.
        const RowStreamEnd end = streamRows(job, [&](RowChunk&& chunk) {
            if (f.rows == 0)
                f.firstMs = t.nsecsElapsed() / 1e6;
            f.rows += chunk.rowCount();
            return true;
        });
        f.ms = t.nsecsElapsed() / 1e6;
        if (end.error)
            out() << end.error.text << Qt::endl;
    } else if (mode == u"plain") {
        Database db(dir);
        QSqlQuery q = db.newQuery();
        if (StoreError e = db.exec(q, job.sql, job.params))
            out() << e.text << Qt::endl;
        QSqlQueryModel model;
        model.setQuery(std::move(q));
        f.firstMs = t.nsecsElapsed() / 1e6;
        while (model.canFetchMore())
            model.fetchMore();
        f.ms = t.nsecsElapsed() / 1e6;
        f.rows = model.rowCount();
    } else if (mode == u"csv" || mode == u"xlsx") {
        // As `agronest-admin report DIR sales --csv FILE` writes it.
        const QString path = QDir(dir).absoluteFilePath(u"bench-export."_s + mode);
        std::unique_ptr<TableWriter> writer;
        if (mode == u"csv")
            writer = std::make_unique<CsvTableWriter>(path);
        else
            writer = std::make_unique<XlsxTableWriter>(path, XlsxTableWriter::sheetNameFor(
                                                                 screen->exportName().title));
        QString error;
        const bool ok = TableExport::exportRows(
            job, screen->resultModel().columns(), *writer,
            [&](qsizetype rows) {
                if (f.rows == 0)
                    f.firstMs = t.nsecsElapsed() / 1e6;
                f.rows = rows;
            },
            &error);
        f.ms = t.nsecsElapsed() / 1e6;
        if (!ok)
            out() << error << Qt::endl;
        QFile::remove(path);
    } else if (mode == u"screen") {
        screen->show();
        PauseWatch pauses(&f.pauseMs);
        auto* grid = screen->findChild<QTableView*>(u"resultGrid"_s);
        QObject::connect(grid->model(), &QAbstractItemModel::rowsInserted, screen.get(), [&] {
            if (f.firstMs == 0) {
                // On screen once the grid has painted them.
                grid->viewport()->repaint();
                f.firstMs = t.nsecsElapsed() / 1e6;
            }
        });
        QEventLoop loop;
        QObject::connect(screen.get(), &ReportScreen::runFinished, &loop, &QEventLoop::quit);
        t.restart();
        pauses.start();
        screen->runQuery();
        loop.exec();
        f.ms = t.nsecsElapsed() / 1e6;
        pauses.stop();
        f.rows = screen->rowCount();
    }
    f.peakKib = peakKib();
    return f;
}

// Runs one measurement in a child process and reads its figures.
Figures inChild(const QString& mode, const QString& dir, const QString& report, const QDate& from,
                const QDate& to)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {u"--child"_s, mode, u"--dir"_s, dir, u"--report"_s, report, u"--from"_s,
                 from.toString(Qt::ISODate), u"--to"_s, to.toString(Qt::ISODate)});
    child.waitForFinished(-1);
    const QStringList lines =
        QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(u'\n');
    const QStringList words = lines.last().split(u' ');
    Figures f;
    for (const QString& line : lines) {
        if (line.startsWith(u"NOTE "_s))
            f.note = line.mid(5);
    }
    if (words.size() == 6 && words.first() == u"RESULT") {
        f.ms = words.at(1).toDouble();
        f.firstMs = words.at(2).toDouble();
        f.pauseMs = words.at(3).toDouble();
        f.peakKib = words.at(4).toLongLong();
        f.rows = words.at(5).toLongLong();
    } else {
        out() << mode << u" failed: "_s << child.readAllStandardError() << words.join(u' ')
              << Qt::endl;
    }
    return f;
}

// Median of `runs` timings in milliseconds (after one warm-up run).
double medianMs(int runs, const std::function<void()>& work)
{
    return medianMicros(runs, work) / 1000;
}

QString plan(const QString& dir, const QString& sql, const QVariantMap& params,
             const QList<SqlStatement>& before = {})
{
    Database db(dir);
    for (const SqlStatement& first : before) {
        if (StoreError e = db.exec(first.sql, first.params))
            return e.text;
    }
    return HistoryData::queryPlan(db, sql, params);
}

QString ms(double value)
{
    return value < 10 ? QString::number(value, 'f', 2) + u" ms"_s
                      : QString::number(value, 'f', 1) + u" ms"_s;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times the streamed reports over a large history."_s);
    parser.addOption({u"lines"_s, u"Lines of the large history."_s, u"N"_s, u"1000000"_s});
    parser.addOption({u"small-lines"_s, u"Lines of the small history."_s, u"N"_s, u"10000"_s});
    parser.addOption({u"products"_s, u"Products in the register."_s, u"N"_s, u"10000"_s});
    parser.addOption({u"dir"_s, u"Folder for the two working folders (kept)."_s, u"DIR"_s});
    parser.addOption({u"only"_s,
                      u"Only these parts, comma-separated: sales, week, projectstock, editor, "
                      "balances, finder, plans."_s,
                      u"PARTS"_s});
    parser.addOption({u"child"_s, u"(internal) one measurement."_s, u"MODE"_s});
    parser.addOption({u"report"_s, u"(internal)"_s, u"NAME"_s});
    parser.addOption({u"from"_s, u"(internal)"_s, u"DATE"_s});
    parser.addOption({u"to"_s, u"(internal)"_s, u"DATE"_s});
    parser.addHelpOption();
    parser.process(app);

    if (parser.isSet(u"child"_s)) {
        const Figures f = measure(parser.value(u"child"_s), parser.value(u"dir"_s),
                                  parser.value(u"report"_s),
                                  QDate::fromString(parser.value(u"from"_s), Qt::ISODate),
                                  QDate::fromString(parser.value(u"to"_s), Qt::ISODate));
        out() << Qt::endl;
        if (!f.note.isEmpty())
            out() << u"NOTE "_s << f.note << Qt::endl;
        out() << u"RESULT %1 %2 %3 %4 %5"_s.arg(f.ms).arg(f.firstMs).arg(f.pauseMs).arg(
                     f.peakKib).arg(f.rows)
              << Qt::endl;
        return 0;
    }

    QTemporaryDir temp;
    const QString root = parser.isSet(u"dir"_s) ? parser.value(u"dir"_s) : temp.path();
    const QString big = QDir(root).absoluteFilePath(u"large"_s);
    const QString small = QDir(root).absoluteFilePath(u"small"_s);
    const int products = parser.value(u"products"_s).toInt();
    if (!QFileInfo::exists(QDir(big).absoluteFilePath(Database::fileName()))
        && !HistoryData::makeFolder(big, {products, parser.value(u"lines"_s).toInt(), 50000, true}))
        return 1;
    // The small history has the large one's lines a day, over as many days as its lines
    // fill: a week of either holds about as many documents.
    const int lines = parser.value(u"lines"_s).toInt();
    const int smallLines = parser.value(u"small-lines"_s).toInt();
    const int smallDays = std::max(1, int(qint64(smallLines) * 730 / std::max(1, lines)));
    if (!QFileInfo::exists(QDir(small).absoluteFilePath(Database::fileName()))
        && !HistoryData::makeFolder(small, {products, smallLines, smallLines / 20, true, smallDays}))
        return 1;
    const QStringList only = parser.value(u"only"_s).split(u',', Qt::SkipEmptyParts);
    const auto wanted = [&only](const QString& part) {
        return only.isEmpty() || only.contains(part);
    };

    // The two-year sales list, each form in a process of its own.
    if (wanted(u"sales"_s)) {
        out() << Qt::endl << u"## The two-year sales list"_s << Qt::endl << Qt::endl;
        const Figures floor = inChild(u"floor"_s, big, u"sales"_s, kFirstDay, kLastDay);
        const Figures plain = inChild(u"plain"_s, big, u"sales"_s, kFirstDay, kLastDay);
        const Figures stream = inChild(u"stream"_s, big, u"sales"_s, kFirstDay, kLastDay);
        const Figures counted = inChild(u"count"_s, big, u"sales"_s, kFirstDay, kLastDay);
        const Figures window = inChild(u"screen"_s, big, u"sales"_s, kFirstDay, kLastDay);
        const Figures csv = inChild(u"csv"_s, big, u"sales"_s, kFirstDay, kLastDay);
        const Figures xlsx = inChild(u"xlsx"_s, big, u"sales"_s, kFirstDay, kLastDay);
        out() << u"| form | rows | first rows | whole list | longest pause | peak memory |"_s
              << Qt::endl
              << u"|---|---|---|---|---|---|"_s << Qt::endl;
        auto line = [](const QString& what, const Figures& f, bool window) {
            out() << u"| "_s << what << u" | "_s << f.rows << u" | "_s << ms(f.firstMs) << u" | "_s
                  << ms(f.ms) << u" | "_s << (window ? ms(f.pauseMs) : u"-"_s) << u" | "_s
                  << QString::number(f.peakKib / 1024.0, 'f', 0) << u" MiB |"_s << Qt::endl;
        };
        line(u"floor: SQLite C API, forward-only, values as text"_s, floor, false);
        line(u"plain QSqlQueryModel, every row fetched"_s, plain, false);
        line(u"streamRows into a model, without a window"_s, stream, false);
        line(u"streamRows, rows read, worked out and packed, then dropped"_s, counted, false);
        line(u"report window (PurchaseSaleReport)"_s, window, true);
        line(u"CSV export (TableExport::exportRows)"_s, csv, false);
        line(u"Excel export (TableExport::exportRows)"_s, xlsx, false);
        out() << Qt::endl
              << u"- window / floor: %1x (goal at most 1.5x); into a model without a window / "
                 "floor: %2x; read and dropped / floor: %3x"_s
                     .arg(window.ms / floor.ms, 0, 'f', 2)
                     .arg(stream.ms / floor.ms, 0, 'f', 2)
                     .arg(counted.ms / floor.ms, 0, 'f', 2)
              << Qt::endl
              << u"- CSV export / floor: %1x (goal at most 2x); Excel export / floor: %2x (goal at "
                 "most 4x)"_s.arg(csv.ms / floor.ms, 0, 'f', 2)
                     .arg(xlsx.ms / floor.ms, 0, 'f', 2)
              << Qt::endl
              << u"- window peak memory / plain model's: %1 (goal at most 0.25)"_s.arg(
                     double(window.peakKib) / plain.peakKib, 0, 'f', 2)
              << Qt::endl
              << u"- first rows on screen: %1 (goal under 100 ms); longest pause of the window: %2 "
                 "(goal under 100 ms)"_s.arg(ms(window.firstMs), ms(window.pauseMs))
              << Qt::endl;
    }

    // One week on both histories.
    if (wanted(u"week"_s)) {
        out() << Qt::endl
              << u"## One week (%1 to %2), large history against small"_s.arg(
                     kWeekFrom.toString(Qt::ISODate), kWeekTo.toString(Qt::ISODate))
              << Qt::endl
              << Qt::endl
              << u"| report | large | small | ratio (goal at most 2) |"_s << Qt::endl
              << u"|---|---|---|---|"_s << Qt::endl;
        for (const QString& report : {u"sales"_s, u"tax"_s}) {
            double times[2] = {0, 0};
            for (int i = 0; i < 2; ++i) {
                QDir::setCurrent(i == 0 ? big : small);
                auto screen = makeReport(report, kWeekFrom, kWeekTo);
                const RowStreamJob job = jobOf(*screen);
                times[i] = medianMs(9, [&] {
                    qsizetype rows = 0;
                    (void)streamRows(job, [&](RowChunk&& chunk) {
                        rows += chunk.rowCount();
                        return true;
                    });
                });
            }
            out() << u"| "_s << report << u" | "_s << ms(times[0]) << u" | "_s << ms(times[1])
                  << u" | "_s << QString::number(times[0] / times[1], 'f', 2) << u" |"_s
                  << Qt::endl;
        }
        {
            // The profit statement: the settled documents of the period.
            const QString sql = u"select bill_no from g_sale where bill_date between :mbegin and "
                                ":mend order by bill_no"_s;
            const QVariantMap params = {{u":mbegin"_s, kWeekFrom}, {u":mend"_s, kWeekTo}};
            double times[2] = {0, 0};
            for (int i = 0; i < 2; ++i) {
                Database db(i == 0 ? big : small);
                times[i] = medianMs(21, [&] {
                    QSqlQuery q = db.newQuery();
                    q.setForwardOnly(true);
                    (void)db.exec(q, sql, params);
                    while (q.next()) {
                    }
                    q.finish();
                });
            }
            out() << u"| profit (its document statement) | "_s << ms(times[0]) << u" | "_s
                  << ms(times[1]) << u" | "_s << QString::number(times[0] / times[1], 'f', 2)
                  << u" |"_s << Qt::endl;
        }
    }

    // The per-project stock report of one class on the large history (its search form with an
    // empty box: every product of the class).
    if (wanted(u"projectstock"_s)) {
        out() << Qt::endl
              << u"## Stock per project (ProjectStockReport, class \"0\"), large history"_s
              << Qt::endl
              << Qt::endl;
        const QStringList sorts = {u"by code"_s, u"by name"_s, u"by project"_s};
        for (int sort = 0; sort < sorts.size(); ++sort) {
            const Figures f = inChild(u"count"_s, big, u"projectstock-%1"_s.arg(sort), kFirstDay,
                                      kLastDay);
            out() << u"- %1, %2 rows: first rows %3, whole run %4, peak memory %5 MiB"_s
                         .arg(sorts.at(sort))
                         .arg(f.rows)
                         .arg(ms(f.firstMs), ms(f.ms))
                         .arg(f.peakKib / 1024.0, 0, 'f', 0)
                  << Qt::endl;
        }
    }

    // All products' balances on the small history.
    if (wanted(u"balances"_s)) {
        Database db(small);
        const double all = medianMs(21, [&] { (void)Stock::productBalances(db, {}); });
        const double oneClass = medianMs(21, [&] { (void)Stock::productBalances(db, u"0"_s); });
        const QString reference =
            u"SELECT accessory_no, SUM(qty) FROM instock WHERE stk_post = 2 GROUP BY "
            "accessory_no UNION ALL SELECT accessory_no, SUM(qty) FROM outstock WHERE "
            "stk_post = 1 GROUP BY accessory_no UNION ALL SELECT accessory_no, SUM(dead_qty) "
            "FROM dead GROUP BY accessory_no"_s;
        const double grouped = medianMs(21, [&] {
            QSqlQuery q = db.newQuery();
            q.setForwardOnly(true);
            (void)db.exec(q, reference);
            while (q.next()) {
            }
            q.finish();
        });
        out() << Qt::endl
              << u"## All products' balances, small history"_s << Qt::endl
              << Qt::endl
              << u"- every product: %1, one class: %2, reference statement: %3; every product / "
                 "reference: %4x (goal at most 3x)"_s.arg(ms(all), ms(oneClass), ms(grouped))
                     .arg(all / grouped, 0, 'f', 2)
              << Qt::endl;
    }

    // The product finder listing every product on the large history, each order in a process
    // of its own.
    if (wanted(u"finder"_s)) {
        out() << Qt::endl
              << u"## The product finder, every product, large history"_s << Qt::endl
              << Qt::endl
              << u"| order | rows | first rows | whole search | longest pause | peak memory |"_s
              << Qt::endl
              << u"|---|---|---|---|---|---|"_s << Qt::endl;
        QStringList notes;
        for (const QString& order : {u"name"_s, u"code"_s}) {
            const Figures f = inChild(u"finder"_s, big, order, kFirstDay, kLastDay);
            out() << u"| "_s << order << u" | "_s << f.rows << u" | "_s << ms(f.firstMs) << u" | "_s
                  << ms(f.ms) << u" | "_s << ms(f.pauseMs) << u" | "_s
                  << QString::number(f.peakKib / 1024.0, 'f', 0) << u" MiB |"_s << Qt::endl;
            notes << u"- by "_s + order + u": "_s + f.note;
        }
        out() << Qt::endl << notes.join(u'\n') << Qt::endl;
    }

    if (wanted(u"editor"_s)) {
        const Figures f = inChild(u"editor"_s, big, {}, kFirstDay, kLastDay);
        out() << Qt::endl
              << u"## The edit screen of the sales, large history"_s << Qt::endl
              << Qt::endl
              << u"- %1 documents: the first on screen after %2, the whole list %3, longest "
                 "pause %4, peak memory %5 MiB"_s.arg(f.rows)
                     .arg(ms(f.firstMs), ms(f.ms), ms(f.pauseMs))
                     .arg(f.peakKib / 1024.0, 0, 'f', 0)
              << Qt::endl;
    }

    // The plans.
    if (wanted(u"plans"_s)) {
        out() << Qt::endl << u"## Plans on the large history"_s << Qt::endl << Qt::endl;
        QDir::setCurrent(big);
        const QList<std::tuple<QString, QString, QDate, QDate>> plans = {
            {u"sales list, two years"_s, u"sales"_s, kFirstDay, kLastDay},
            {u"sales list, one week"_s, u"sales"_s, kWeekFrom, kWeekTo},
            {u"tax report, two years"_s, u"tax"_s, kFirstDay, kLastDay},
            {u"tax report, one week"_s, u"tax"_s, kWeekFrom, kWeekTo},
            {u"stock report of one class"_s, u"stock"_s, kWeekFrom, kWeekTo},
            {u"stock per project of one class"_s, u"projectstock"_s, kWeekFrom, kWeekTo}};
        for (const auto& [what, report, from, to] : plans) {
            auto screen = makeReport(report, from, to);
            if (report == u"stock")
                screen->setProperty("all", true);
            const RowStreamJob job = jobOf(*screen);
            out() << u"- "_s << what << u": `"_s << plan(big, job.sql, job.params) << u"`"_s
                  << Qt::endl;
        }
        out() << u"- profit, one week: `"_s
              << plan(big,
                      u"select bill_no from g_sale where bill_date between :mbegin and :mend "
                      "order by bill_no"_s,
                      {{u":mbegin"_s, kWeekFrom}, {u":mend"_s, kWeekTo}})
              << u"`"_s << Qt::endl;
        for (const ProductFinder::SortOrder order :
             {ProductFinder::SortOrder::Name, ProductFinder::SortOrder::Code}) {
            const ProductFinder::Search search =
                ProductFinder::search(ProductFinder::SearchMode::All, QString(), order);
            out() << u"- product finder, every product by "_s
                  << (order == ProductFinder::SortOrder::Name ? u"name"_s : u"code"_s) << u": `"_s
                  << plan(big, search.sql, search.params, search.before) << u"`"_s << Qt::endl;
        }
        out() << u"- deaths, one week: `"_s
              << plan(big, u"select * from dead where dead_date between :mbegin and :mend"_s,
                      {{u":mbegin"_s, kWeekFrom}, {u":mend"_s, kWeekTo}})
              << u"`"_s << Qt::endl;
    }
    return 0;
}
