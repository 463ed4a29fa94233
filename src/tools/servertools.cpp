/*
 * Moves a folder's SQLite file onto a PostgreSQL server, and backs up or restores a server
 * database with pg_dump and pg_restore. migrate upgrades the file's schema and holds one read
 * transaction on it. Inside one server transaction it creates the tables, copies every table in
 * batches, restarts each key past the file's keys, compares row counts and float sums, and adds
 * the numbering row. Only after the commit does it write the settings file that points the folder
 * at the server. backup and restore each run a client program through runClient, which turns a
 * failed start or a nonzero exit into the error text.
 */
#include "servertools.h"

#include "database.h"
#include "schema.h"
#include "schemaupgrade.h"
#include "serverdialect.h"
#include "workingfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ServerTools {
namespace {

// Rows gathered into one INSERT; each row binds one parameter per copied column, so a full batch
// binds 200 times the column count.
constexpr int kRowsPerInsert = 200;

// The columns a table's rows are copied by: the defined ones, and on a table without a key of
// its own SQLite's row id, which becomes the server's key column of that name.
QStringList copiedColumns(const Schema::Table& t)
{
    QStringList cols;
    // The row id goes first, so index 0 lines up with the nullptr entry copyTable puts in its
    // column list.
    if (!Schema::hasOwnKey(t))
        cols << Schema::rowIdColumn();
    for (const Schema::Column& c : t.columns)
        cols << c.name;
    return cols;
}

// A value of the file as the server's column takes it: SQLite keeps an empty text in a number
// or date column, the server keeps nothing there.
QVariant serverValue(const QVariant& v, const Schema::Column* column)
{
    // A null column (the row id) or a text column keeps its value; only other types turn an empty
    // or whitespace-only string into null.
    if (!column || column->type == Schema::Type::Text || column->type == Schema::Type::LongText)
        return v;
    if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
        return QVariant();
    return v;
}

// Returns the error text prefixed with the table name, or an empty string; *copied counts the rows
// read.
QString copyTable(Database& source, Database& target, const Schema::Table& t, qint64* copied)
{
    const QStringList cols = copiedColumns(t);
    // Parallel to cols index for index, with nullptr standing for the row id.
    QList<const Schema::Column*> columns;
    if (!Schema::hasOwnKey(t))
        columns << nullptr;
    for (const Schema::Column& c : t.columns)
        columns << &c;

    QSqlQuery read = source.newQuery();
    if (StoreError e = source.exec(
            read, u"SELECT %1 FROM %2 ORDER BY rowid"_s.arg(cols.join(u", "_s), t.name)))
        return u"%1: %2"_s.arg(t.name, e.text);
    QStringList rowsSql;
    QVariantMap params;
    // Sends the gathered rows as one statement and clears both lists whether or not it succeeds;
    // with nothing gathered it runs no query.
    auto flush = [&]() -> QString {
        if (rowsSql.isEmpty())
            return {};
        const StoreError e = target.exec(u"INSERT INTO %1 (%2) VALUES %3"_s.arg(
                                             t.name, cols.join(u", "_s), rowsSql.join(u", "_s)),
                                         params);
        rowsSql.clear();
        params.clear();
        return e ? u"%1: %2"_s.arg(t.name, e.text) : QString();
    };
    *copied = 0;
    while (read.next()) {
        QStringList names;
        for (int c = 0; c < cols.size(); ++c) {
            // A name holds the row's place in the batch and the column index, so the third row's
            // second column is :v2_1; the numbering starts again after each flush because rowsSql
            // is cleared.
            const QString name = u":v%1_%2"_s.arg(rowsSql.size()).arg(c);
            names << name;
            params.insert(name, serverValue(read.value(c), columns.at(c)));
        }
        rowsSql << u'(' + names.join(u", "_s) + u')';
        ++*copied;
        // Example: 450 rows go as 200 and 200 here, then 50 from the final flush.
        if (rowsSql.size() == kRowsPerInsert) {
            if (QString err = flush(); !err.isEmpty())
                return err;
        }
    }
    read.finish();
    return flush();
}

// Keys the server draws next continue after those of the file (after the highest ever given
// on tables whose keys SQLite never reuses).
QString continueKeys(Database& source, Database& target)
{
    // Maps the lower-cased table name to the last key SQLite gave; if the query fails, the map
    // stays empty and only the server's highest key counts.
    QHash<QString, qint64> given;
    QList<QSqlRecord> seq;
    if (!source.records(seq, u"SELECT name, seq FROM sqlite_sequence"_s)) {
        for (const QSqlRecord& r : seq)
            given.insert(r.value(0).toString().toLower(), r.value(1).toLongLong());
    }
    for (const Schema::Table& t : Schema::tables()) {
        // The row id by default, or the last AutoIncrement column of the table.
        QString key = Schema::rowIdColumn();
        for (const Schema::Column& c : t.columns) {
            if (c.type == Schema::Type::AutoIncrement)
                key = c.name;
        }
        StoreError e;
        const qint64 highest =
            target.value(u"SELECT COALESCE(MAX(%1), 0) FROM %2"_s.arg(key, t.name), {}, &e)
                .toLongLong();
        if (e)
            return e.text;
        // Example: the server's highest key is 40 but sqlite_sequence holds 57 after deletions, so
        // keys restart at 58; an empty table with no entry restarts at 1.
        const qint64 next = std::max(highest, given.value(t.name.toLower())) + 1;
        if (StoreError r = target.exec(
                u"ALTER TABLE %1 ALTER COLUMN %2 RESTART WITH %3"_s.arg(t.name, key).arg(next)))
            return r.text;
    }
    return {};
}

// Row count and the sum of every float column of a table, as one row.
QList<double> tableFigures(Database& db, const Schema::Table& t, QString* error)
{
    // Positional: index 0 is the row count, then one sum per Float column in column order, the
    // order checkCopy uses for its names.
    QStringList sums{u"COUNT(*)"_s};
    for (const Schema::Column& c : t.columns) {
        if (c.type == Schema::Type::Float)
            sums << u"SUM(%1)"_s.arg(c.name);
    }
    QList<QSqlRecord> rows;
    if (StoreError e = db.records(rows, u"SELECT %1 FROM %2"_s.arg(sums.join(u", "_s), t.name))) {
        *error = u"%1: %2"_s.arg(t.name, e.text);
        return {};
    }
    QList<double> figures;
    for (int i = 0; i < sums.size(); ++i)
        figures << rows.value(0).value(i).toDouble();
    return figures;
}

bool sameFigure(double a, double b)
{
    // Relative tolerance with a floor: 1000000 and 1000000.0005 differ by 0.0005, within 0.001, so
    // they agree; below magnitude 1 the limit is 1e-9.
    return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

QString checkCopy(Database& source, Database& target, QStringList* lines)
{
    for (const Schema::Table& t : Schema::tables()) {
        QString error;
        const QList<double> before = tableFigures(source, t, &error);
        const QList<double> after = tableFigures(target, t, &error);
        // Checked only after both reads; if both fail, the server's message is the one returned.
        if (!error.isEmpty())
            return error;
        QStringList names{u"rows"_s};
        for (const Schema::Column& c : t.columns) {
            if (c.type == Schema::Type::Float)
                names << c.name;
        }
        for (int i = 0; i < names.size(); ++i) {
            if (!sameFigure(before.value(i), after.value(i)))
                return u"%1.%2 differs after the copy: %3 in the file, %4 on the server."_s.arg(
                    t.name, names.at(i), QString::number(before.value(i), 'g', 17),
                    QString::number(after.value(i), 'g', 17));
        }
        // For example "orders: 120 rows, 2 sums agree".
        lines->append(u"%1: %2 rows, %3 sums agree"_s.arg(t.name)
                          .arg(qint64(before.value(0)))
                          .arg(names.size() - 1));
    }
    return {};
}

Outcome runClient(const QString& program, const QStringList& args)
{
    QProcess p;
    // Merged, so a failure message also carries what the program wrote to stderr.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted())
        return {u"%1 could not be started (%2); it comes with the Debian package "
                "postgresql-client."_s.arg(program, p.errorString()),
                {}};
    // Waits without a time limit.
    p.waitForFinished(-1);
    const QString output = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {u"%1 failed: %2"_s.arg(program, output), {}};
    // All output becomes a single entry of the outcome's lines.
    return {{}, output.isEmpty() ? QStringList{} : QStringList{output}};
}

} // namespace

Outcome migrate(const QString& dir, const ServerSettings& server)
{
    Outcome out;
    const QDir folder(dir);
    const QString file = folder.absoluteFilePath(Database::fileName());
    // A folder with a settings file already uses a server; it is never migrated twice.
    if (QFileInfo::exists(folder.absoluteFilePath(ServerSettingsFile::fileName())))
        return {u"%1 uses a server already (%2)."_s.arg(QDir::toNativeSeparators(dir),
                                                        ServerSettingsFile::fileName()),
                {}};
    if (!QFileInfo(file).isFile())
        return {u"%1 does not exist."_s.arg(QDir::toNativeSeparators(file)), {}};

    Database source(StoreLocation::file(file));
    if (StoreError e = source.tryOpen())
        return {e.text, {}};
    // The copy reads the program's columns: a file of an earlier version gets them first.
    if (const SchemaUpgrade::Outcome up = SchemaUpgrade::upgrade(source); up.error)
        return {up.error.text, {}};
    // One read transaction: the copy and its check see the same rows.
    if (StoreError e = source.exec(u"BEGIN"_s))
        return {e.text, {}};

    Database target(StoreLocation::server(server));
    if (QString err = WorkingFolder::openEmptyServer(target); !err.isEmpty())
        return {err, {}};
    Transaction tx(target);
    if (StoreError e = tx.begin())
        return {e.text, {}};
    if (QString err = WorkingFolder::createServerTables(target); !err.isEmpty())
        return {err, {}};
    for (const Schema::Table& t : Schema::tables()) {
        qint64 copied = 0;
        if (QString err = copyTable(source, target, t, &copied); !err.isEmpty())
            return {err, {}};
    }
    if (QString err = continueKeys(source, target); !err.isEmpty())
        return {err, {}};
    if (QString err = checkCopy(source, target, &out.lines); !err.isEmpty())
        return {err, {}};
    if (QString err = WorkingFolder::addNumberingRow(target); !err.isEmpty())
        return {err, {}};
    if (StoreError e = tx.commit())
        return {e.text, {}};
    // The source was only read inside its transaction, so the result of its COMMIT is ignored.
    target.close();
    (void)source.exec(u"COMMIT"_s);
    source.close();

    // Written last: if anything above fails, the folder keeps using its file. If this write fails,
    // the check's lines still come back with the error.
    if (QString err = ServerSettingsFile::write(dir, server); !err.isEmpty())
        return {err, out.lines};
    out.lines << u"%1 now uses %2; %3 is kept as it was."_s.arg(
        QDir::toNativeSeparators(dir), server.describe(), Database::fileName());
    return out;
}

Outcome backup(const ServerSettings& server, const QString& destination, QString* writtenTo)
{
    QString target = destination;
    if (QFileInfo(destination).isDir()) {
        // A directory destination gets a name such as agronest-<database>-<yyyyMMdd-HHmmss>.dump.
        const QString name = server.database.isEmpty() ? u"agronest"_s
                                                       : u"agronest-"_s + server.database;
        target = QDir(destination).absoluteFilePath(
            u"%1-%2.dump"_s.arg(name, QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s)));
    }
    // An existing file is never overwritten.
    if (QFileInfo::exists(target))
        return {u"%1 exists already; it is left as it is."_s.arg(QDir::toNativeSeparators(target)),
                {}};
    Outcome out = runClient(u"pg_dump"_s, {u"--format=custom"_s, u"--no-owner"_s,
                                           u"--no-privileges"_s, u"--file"_s, target,
                                           u"--dbname"_s, server.connectionString()});
    if (!out.error.isEmpty()) {
        // The file did not exist before the run, so removing it discards only the partial dump.
        QFile::remove(target);
        return out;
    }
    if (writtenTo)
        *writtenTo = target;
    return out;
}

Outcome restore(const ServerSettings& server, const QString& file, bool replace)
{
    if (!QFileInfo(file).isFile())
        return {u"%1 does not exist."_s.arg(QDir::toNativeSeparators(file)), {}};
    {
        // db's scope ends at the closing brace, before pg_restore runs.
        Database db(StoreLocation::server(server));
        if (StoreError e = db.tryOpen())
            return {e.text, {}};
        StoreError e;
        const QStringList tables = WorkingFolder::serverTables(db, &e);
        if (e)
            return {e.text, {}};
        // The message names at most five of the tables found.
        if (!tables.isEmpty() && !replace)
            return {u"%1 holds tables already (%2): restoring would mix two databases. Give "
                    "--replace to replace them with the backup."_s.arg(
                        server.describe(), tables.mid(0, 5).join(u", "_s)),
                    {}};
    }
    // With --single-transaction and --exit-on-error, an error makes pg_restore stop and roll back
    // everything it restored.
    QStringList args{u"--no-owner"_s, u"--no-privileges"_s, u"--single-transaction"_s,
                     u"--exit-on-error"_s};
    if (replace)
        args << u"--clean"_s << u"--if-exists"_s;
    args << u"--dbname"_s << server.connectionString() << file;
    return runClient(u"pg_restore"_s, args);
}

} // namespace ServerTools
