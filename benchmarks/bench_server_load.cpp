// bench_server_load: the server store under the load of a farm office, beside the SQLite file.
//
//   bench_server_load --server SERVER [--rows N] [--writers W] [--documents D]
//
// SERVER names an empty PostgreSQL database (a service of pg_service.conf or libpq keywords, as
// agronest-admin takes it); its tables are made by the creation step and left behind. The same is
// done in a SQLite working folder in a temporary folder. On both stores:
// - a report's memory: the purchase and sale report's sales list of N settled lines (and of a
//   quarter of them) read as an export reads it (streamRows, each chunk dropped), each read in a
//   process of its own, so that its peak memory is its own;
// - throughput: W processes at once each add two lines to D sales and settle them, as the entry
//   screen does (line inserts, the numbering row, the settlement); documents settled per second
//   of the whole run.
#include "database.h"
#include "dialogs.h"
#include "document.h"
#include "numbering.h"
#include "rowstream.h"
#include "saleslist.h"
#include "workingfolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

bool check(const StoreError& e, const QString& what)
{
    if (e)
        out() << what << u": "_s << e.text << Qt::endl;
    return !e;
}

// Answers every question Yes and takes every suggested input; shows nothing.
class QuietDialogs final : public Dialogs
{
public:
    void message(Kind, const QString& text, const QString&) override
    {
        QTextStream(stderr) << text << Qt::endl;
    }
    // Yes, but not for ever: a failure that stays is not waited out.
    bool question(Kind, const QString&, const QString&) override { return ++m_asked < 1000; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }

private:
    int m_asked = 0;
};

// N settled sale lines in documents of four, with their headers: one statement each on the
// server, a recursive count on the file.
bool fill(Database& db, int rows)
{
    const QString numbers =
        db.isServer() ? u"SELECT n FROM generate_series(0, :prows - 1) AS s(n)"_s
                      : u"WITH RECURSIVE s(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM s "
                        "WHERE n + 1 < :prows) SELECT n FROM s"_s;
    const QString number = db.isServer() ? u"'SA001' || lpad(CAST(n / 4 AS text), 6, '0')"_s
                                         : u"'SA001' || substr('00000' || (n / 4), -6)"_s;
    const QVariantMap p{{u":prows"_s, rows}};
    return check(db.begin(), u"begin"_s)
           && check(db.exec(u"INSERT INTO outstock (BILL_NO, BILL_DATE, CUST_NO, ACCESSORY_NO, "
                            "ACCESSORY_NAME, ACCESSORY_TYPE, ACCESSORY_SN, QTY, UNIT_NAME, "
                            "PRICE, DISC_RATE, TAX_STATUS, TAX_RATE, TOTAL, FG_CLEAR, STK_POST, "
                            "PROJ_NO, SALE_NO, PROJ_TYPE) SELECT %1, '2026-04-01', 'C01', "
                            "'PRD-000001', 'สินค้าทดสอบ 1', '1', '', 2, 'ชิ้น', 100, 0, '', 7, 200, "
                            "'0', 1, 'P2569-01', 'E01', '1' FROM (%2) AS numbers"_s.arg(number,
                                                                                        numbers),
                            p),
                    u"lines"_s)
           && check(db.exec(u"INSERT INTO g_sale (bill_no, bill_date, discount, sale_no, vat, "
                            "fg_paid) SELECT %1, '2026-04-01', 0, 'E01', 7, '' FROM (%2) AS "
                            "numbers WHERE n % 4 = 0"_s.arg(number, numbers),
                            p),
                    u"headers"_s)
           && check(db.commit(), u"commit"_s);
}

// Child: reads `rows` rows of the sales list of the store in `dir`; prints the rows read and
// the process's peak memory in KiB.
int streamChild(const QString& dir, int rows)
{
    const SqlStatement list{salesListSql(QString(), u" limit :mrows"_s), {{u":mrows"_s, rows}}};
    RowStreamJob job = RowStreamJob::reading(StoreLocation::ofFolder(dir), list);
    job.shareTexts = false;
    qsizetype read = 0;
    const RowStreamEnd end = streamRows(job, [&](RowChunk&& chunk) {
        read += chunk.rowCount();
        return true;
    });
    if (!check(end.error, u"read"_s))
        return 1;
    // The peak of this program's own memory (getrusage() would also count the parent's, from
    // before the program replaced it).
    QFile status(u"/proc/self/status"_s);
    qint64 peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    out() << read << u' ' << peak << Qt::endl;
    return 0;
}

// Child: worker `worker` adds two lines to each of `documents` sales of its own parties and
// settles them; prints the documents settled.
int settleChild(const QString& dir, int worker, int documents)
{
    QuietDialogs dialogs;
    Dialogs::install(&dialogs);
    Database::setBusyTimeout(10000);
    Database db(dir);
    if (!check(db.tryOpen(), u"open"_s))
        return 1;
    QTextStream(stdin).readLine(); // all workers start together
    Numbering numbering(db);
    DocumentModel model(db, TradingMode::SaleFlatRate);
    int settled = 0;
    for (int i = 0; i < documents; ++i) {
        const QString party = u"W%1C%2"_s.arg(worker).arg(i % 3);
        QString number = model.currentProvisionalNumber(party).value;
        for (int l = 0; l < 2; ++l) {
            LineValues v;
            v.productCode = u"PRD-00000%1"_s.arg(l);
            v.productName = v.productCode;
            v.quantity = 1;
            v.price = 100;
            v.stockTracking = u"1"_s;
            const auto added = model.addLine(number, party, v);
            if (!check(added.error, u"line"_s))
                return 1;
            number = added.value.documentNo;
        }
        if (model.settle(number, {QDate(2026, 4, 1), 0, u"E01"_s}, numbering).settled)
            ++settled;
    }
    out() << settled << Qt::endl;
    return 0;
}

// Runs this program as a child with `args`; its standard output, or empty after printing why.
QString runChild(const QStringList& args)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        out() << args.join(u' ') << u": "_s << p.readAllStandardOutput()
              << p.readAllStandardError() << Qt::endl;
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

struct Figures
{
    qint64 quarterPeak = 0; // KiB
    qint64 wholePeak = 0;
    double perSecond = 0;
    int settled = 0;
};

bool measure(const QString& dir, int rows, int writers, int documents, Figures* f)
{
    for (const int n : {rows / 4, rows}) {
        const QStringList read = runChild({u"--stream"_s, dir, QString::number(n)}).split(u' ');
        if (read.size() != 2 || read[0].toInt() != n)
            return false;
        (n == rows ? f->wholePeak : f->quarterPeak) = read[1].toLongLong();
    }

    Database db(dir);
    for (int w = 0; w < writers; ++w) {
        for (int k = 0; k < 3; ++k) {
            if (!check(db.exec(u"INSERT INTO customer (CUST_NO, CUST_NAME) VALUES (:pno, :pno)"_s,
                               {{u":pno"_s, u"W%1C%2"_s.arg(w).arg(k)}}),
                       u"party"_s))
                return false;
        }
    }
    // The numbering goes on after the documents of the history; no worker is asked for a first
    // number.
    if (!check(db.exec(u"UPDATE farmsys SET PREFIX1 = 'SA00'"_s), u"prefix"_s)
        || !WorkingFolder::addNumberingRow(db).isEmpty()
        || !check(db.exec(u"UPDATE que SET QUE_INV_N = 'SA001500000'"_s), u"numbering"_s))
        return false;
    db.close();

    std::vector<std::unique_ptr<QProcess>> workers;
    for (int w = 0; w < writers; ++w) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationFilePath(),
                 {u"--settle"_s, dir, QString::number(w), QString::number(documents)});
        if (!p->waitForStarted())
            return false;
        workers.push_back(std::move(p));
    }
    QElapsedTimer wall;
    wall.start();
    for (auto& p : workers)
        p->write("go\n");
    for (auto& p : workers)
        p->waitForBytesWritten(5000);
    for (auto& p : workers) {
        p->waitForFinished(-1);
        if (p->exitCode() != 0) {
            out() << p->readAllStandardOutput() << p->readAllStandardError() << Qt::endl;
            return false;
        }
        f->settled += QString::fromUtf8(p->readAllStandardOutput()).trimmed().toInt();
    }
    f->perSecond = f->settled / (wall.nsecsElapsed() / 1e9);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == u"--stream")
        return streamChild(args[2], args[3].toInt());
    if (args.size() == 5 && args[1] == u"--settle")
        return settleChild(args[2], args[3].toInt(), args[4].toInt());

    QCommandLineParser parser;
    parser.setApplicationDescription(u"The server store under load, beside the SQLite file."_s);
    parser.addOption({u"server"_s, u"An empty PostgreSQL database (service or libpq keywords)."_s,
                      u"SERVER"_s});
    parser.addOption({u"rows"_s, u"Rows of the sales list read."_s, u"N"_s, u"200000"_s});
    parser.addOption({u"writers"_s, u"Processes settling at once."_s, u"W"_s, u"8"_s});
    parser.addOption({u"documents"_s, u"Sales each writer settles."_s, u"D"_s, u"50"_s});
    parser.addHelpOption();
    parser.process(app);
    QString problem;
    const ServerSettings server = ServerSettings::parse(parser.value(u"server"_s), &problem);
    const int rows = parser.value(u"rows"_s).toInt();
    const int writers = parser.value(u"writers"_s).toInt();
    const int documents = parser.value(u"documents"_s).toInt();
    if (server.isEmpty() || rows < 4 || writers <= 0 || documents <= 0) {
        out() << (problem.isEmpty() ? u"--server SERVER and positive counts are needed"_s
                                    : problem)
              << Qt::endl;
        return 2;
    }

    QTemporaryDir temp;
    Figures figures[2];
    for (int store = 0; store < 2; ++store) {
        const bool onServer = store == 1;
        const QString dir = QDir(temp.path()).absoluteFilePath(onServer ? u"server"_s
                                                                         : u"file"_s);
        WorkingFolder::Options options{u"admin"_s, u"secret"_s, false, {}};
        if (onServer)
            options.server = server;
        if (const QString err = WorkingFolder::create(dir, options); !err.isEmpty()) {
            out() << err << Qt::endl;
            return 1;
        }
        {
            Database db(dir);
            if (!fill(db, rows))
                return 1;
            if (onServer && !check(db.exec(u"VACUUM ANALYZE"_s), u"vacuum"_s))
                return 1;
        }
        if (!measure(dir, rows, writers, documents, &figures[store]))
            return 1;
    }

    out() << u"| measurement | SQLite | server | server / SQLite |"_s << Qt::endl
          << u"|---|---|---|---|"_s << Qt::endl;
    auto mib = [](qint64 kib) { return u"%1 MiB"_s.arg(kib / 1024.0, 0, 'f', 1); };
    out() << u"| sales list, %1 rows read: peak memory | %2 | %3 | %4 |"_s.arg(rows / 4)
                 .arg(mib(figures[0].quarterPeak), mib(figures[1].quarterPeak))
                 .arg(double(figures[1].quarterPeak) / figures[0].quarterPeak, 0, 'f', 2)
          << Qt::endl;
    out() << u"| sales list, %1 rows read: peak memory | %2 | %3 | %4 |"_s.arg(rows)
                 .arg(mib(figures[0].wholePeak), mib(figures[1].wholePeak))
                 .arg(double(figures[1].wholePeak) / figures[0].wholePeak, 0, 'f', 2)
          << Qt::endl;
    for (int store = 0; store < 2; ++store) {
        const Figures& f = figures[store];
        out() << u"- %1: %2 bytes more per row read"_s.arg(store ? u"server"_s : u"SQLite"_s)
                     .arg((f.wholePeak - f.quarterPeak) * 1024.0 / (rows - rows / 4), 0, 'f', 1)
              << Qt::endl;
    }
    out() << u"| %1 writers, %2 documents settled: documents per second | %3 | %4 | %5 |"_s
                 .arg(writers)
                 .arg(figures[1].settled)
                 .arg(figures[0].perSecond, 0, 'f', 1)
                 .arg(figures[1].perSecond, 0, 'f', 1)
                 .arg(figures[1].perSecond / figures[0].perSecond, 0, 'f', 2)
          << Qt::endl;
    return 0;
}
