#include "maintenance.h"

#include "schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <filesystem>
#include <limits>
#include <system_error>

using namespace Qt::StringLiterals;

namespace Maintenance {

namespace {

constexpr qint64 kFirstId = std::numeric_limits<qint64>::min();
constexpr qint64 kLastId = std::numeric_limits<qint64>::max();
// Findings quoted in the log; the rest are counted.
constexpr int kFindingsShown = 20;

const QString kSequencesUnread = u"The last issued row ids could not all be read; new rows "
                                 "continue after the highest id kept."_s;

// A name read from the file, as an identifier in a statement.
QString quoted(const QString& name)
{
    QString q = name;
    q.replace(u'"', u"\"\""_s);
    return u'"' + q + u'"';
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The companion files of a database in write-ahead-log mode.
QString walOf(const QString& path)
{
    return path + u"-wal"_s;
}
QString shmOf(const QString& path)
{
    return path + u"-shm"_s;
}

void removeDatabaseFiles(const QString& path)
{
    QFile::remove(path);
    QFile::remove(walOf(path));
    QFile::remove(shmOf(path));
}

// One entry of the file's schema.
struct SchemaEntry
{
    QString type; // table, index, trigger, view
    QString name;
    QString sql;
};

// The schema as the file records it; the program's own table definitions when that record
// cannot be read.
QList<SchemaEntry> readSchema(Database& db, QStringList* notes)
{
    QList<SchemaEntry> entries;
    QSqlQuery q = db.newQuery();
    const StoreError e = db.exec(
        q, u"SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
           "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
           "ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 1 ELSE 2 END, rowid"_s);
    if (!e) {
        while (q.next())
            entries.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    }
    const bool failed = e || q.lastError().isValid();
    const QString why = e ? e.text : q.lastError().text();
    q.finish();
    if (!failed && !entries.isEmpty())
        return entries;

    notes->append(u"The list of tables could not be read (%1); the program's own table "
                  "definitions were used."_s.arg(why.isEmpty() ? u"empty"_s : why));
    entries.clear();
    for (const Schema::Table& t : Schema::tables()) {
        QStringList cols;
        for (const Schema::Column& c : t.columns)
            cols << c.name + u' ' + Schema::declaredType(c);
        entries.append({u"table"_s, t.name,
                        u"CREATE TABLE %1 (%2)"_s.arg(t.name, cols.join(u", "_s))});
    }
    for (const Schema::Table& t : Schema::tables()) {
        for (const Schema::Index& i : t.indexes)
            entries.append({u"index"_s, i.name,
                            u"CREATE INDEX %1 ON %2 (%3)"_s.arg(i.name, t.name,
                                                                 i.columns.join(u", "_s))});
    }
    return entries;
}

StoreResult<QStringList> columnsOf(Database& db, const QString& table)
{
    StoreResult<QStringList> columns;
    QSqlQuery q = db.newQuery();
    columns.error =
        db.exec(q, u"SELECT name FROM pragma_table_info(:ptable)"_s, {{u":ptable"_s, table}});
    while (columns.ok() && q.next())
        columns.value << q.value(0).toString();
    q.finish();
    return columns;
}

// Reading a table by row id from a given id on.
class TableReader
{
public:
    TableReader(Database& db, const QString& table, const QStringList& columns) : m_db(db)
    {
        QStringList cols;
        for (const QString& c : columns)
            cols << quoted(c);
        m_sql = u"SELECT rowid%1 FROM %2 NOT INDEXED WHERE rowid >= :pfrom ORDER BY rowid"_s.arg(
            cols.isEmpty() ? QString() : u", "_s + cols.join(u", "_s), quoted(table));
    }

    // Starts reading at `from`; false when even that fails.
    bool start(QSqlQuery& q, qint64 from)
    {
        q = m_db.newQuery();
        return !m_db.exec(q, m_sql, {{u":pfrom"_s, from}});
    }

    enum class Probe { Failed, End, Row };
    // Whether reading from `from` gets as far as its first row (or the end of the table).
    Probe probe(qint64 from, qint64* firstId)
    {
        QSqlQuery q;
        Probe result = Probe::Failed;
        if (start(q, from)) {
            if (q.next()) {
                *firstId = q.value(0).toLongLong();
                result = Probe::Row;
            } else if (!q.lastError().isValid()) {
                result = Probe::End;
            }
        }
        q.finish();
        return result;
    }

private:
    Database& m_db;
    QString m_sql;
};

QString idRange(qint64 from, qint64 to)
{
    return from == to ? QString::number(from) : u"%1-%2"_s.arg(from).arg(to);
}

// Copies every readable row of `table` from `source` into `target`, which already has the
// table. Where reading fails, it looks for the first row id after the damage from which reading
// works again and goes on from there.
TableRecovery copyTable(Database& source, Database& target, const QString& table,
                        QString* fatal)
{
    TableRecovery r;
    r.table = table;
    const StoreResult<QStringList> read = columnsOf(target, table);
    if (read.error) {
        *fatal = read.error.text;
        return r;
    }
    const QStringList& columns = read.value;
    QStringList cols{u"rowid"_s};
    QStringList params{u":p0"_s};
    for (qsizetype i = 0; i < columns.size(); ++i) {
        cols << quoted(columns.at(i));
        params << u":p%1"_s.arg(i + 1);
    }
    QSqlQuery insert = target.newQuery();
    if (!insert.prepare(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(quoted(table),
                                                              cols.join(u", "_s),
                                                              params.join(u", "_s)))) {
        *fatal = insert.lastError().text();
        return r;
    }

    TableReader reader(source, table, columns);
    qint64 from = kFirstId;
    for (;;) {
        QSqlQuery q;
        bool readAny = false;
        qint64 last = 0;
        bool failed = !reader.start(q, from);
        if (!failed) {
            while (q.next()) {
                const qint64 id = q.value(0).toLongLong();
                for (int i = 0; i <= int(columns.size()); ++i)
                    insert.bindValue(params.at(i), q.value(i));
                if (insert.exec())
                    ++r.rows;
                else
                    r.unreadable << u"%1 (%2)"_s.arg(id).arg(insert.lastError().databaseText());
                last = id;
                readAny = true;
            }
            failed = q.lastError().isValid();
        }
        q.finish();
        if (!failed)
            break;

        // Damage from `gap` on. Look ahead in growing steps for a point from which reading
        // works, then narrow it down to the first such point.
        const qint64 gap = readAny ? last + 1 : from;
        if (readAny && last == kLastId)
            break;
        qint64 failing = gap;
        qint64 working = 0;
        qint64 firstId = 0;
        TableReader::Probe found = TableReader::Probe::Failed;
        for (qint64 step = 1;; step *= 2) {
            if (step > kLastId - gap)
                break;
            const qint64 p = gap + step;
            found = reader.probe(p, &firstId);
            if (found != TableReader::Probe::Failed) {
                working = p;
                break;
            }
            failing = p;
            if (step > kLastId / 2)
                break;
        }
        if (found == TableReader::Probe::Failed) {
            r.unreadable << (gap == kFirstId ? u"all"_s : u"from %1 on"_s.arg(gap));
            break;
        }
        while (working - failing > 1) {
            const qint64 mid = failing + (working - failing) / 2;
            qint64 id = 0;
            const TableReader::Probe p = reader.probe(mid, &id);
            if (p == TableReader::Probe::Failed) {
                failing = mid;
            } else {
                working = mid;
                found = p;
                firstId = id;
            }
        }
        if (found == TableReader::Probe::End) {
            r.unreadable << (gap == kFirstId ? u"all"_s : u"from %1 on"_s.arg(gap));
            break;
        }
        r.unreadable << (gap == kFirstId ? u"up to %1"_s.arg(firstId - 1)
                                         : idRange(gap, firstId - 1));
        from = firstId;
    }
    return r;
}

// The last values handed out by AUTOINCREMENT columns, so that no row id is given twice.
// Returns what went wrong in writing them, empty on success: a rebuilt file that would hand
// out a row id again is no repair.
QString copySequences(Database& source, Database& target, QStringList* notes)
{
    QSqlQuery q = source.newQuery();
    if (source.exec(q, u"SELECT name, seq FROM sqlite_sequence"_s)) {
        q.finish();
        // Without an AUTOINCREMENT table the file keeps no such record; else it is unreadable.
        const StoreResult<QVariant> kept = source.firstValue(
            u"SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'"_s);
        if (kept.error || kept.value.isValid())
            notes->append(kSequencesUnread);
        return {};
    }
    QList<std::pair<QString, qint64>> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toLongLong()});
    if (q.lastError().isValid())
        notes->append(kSequencesUnread);
    q.finish();
    for (const auto& [name, seq] : rows) {
        const QVariantMap p{{u":pname"_s, name}, {u":pseq"_s, seq}};
        if (StoreError e = target.exec(
                u"UPDATE sqlite_sequence SET seq = :pseq WHERE name = :pname AND seq < :pseq"_s, p))
            return u"sqlite_sequence (%1): %2"_s.arg(name, e.text);
        if (StoreError e = target.exec(
                u"INSERT INTO sqlite_sequence (name, seq) SELECT :pname, :pseq WHERE NOT "
                "EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = :pname)"_s,
                p))
            return u"sqlite_sequence (%1): %2"_s.arg(name, e.text);
    }
    return {};
}

// Writes the readable content of `source` into a new file at `path`. Returns what went wrong,
// empty on success.
QString rebuild(Database& source, const QString& path, RepairResult& result, QStringList* notes)
{
    removeDatabaseFiles(path);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return u"%1: %2"_s.arg(nativePath(path), f.errorString());
    }
    Database target(path);
    if (StoreError e = target.tryOpen(Database::Mode::Exclusive))
        return e.text;
    if (StoreError e = target.exec(u"PRAGMA journal_mode = WAL"_s))
        return e.text;

    const QList<SchemaEntry> schema = readSchema(source, notes);
    Transaction tx(target);
    if (StoreError e = tx.begin())
        return e.text;
    for (const SchemaEntry& s : schema) {
        if (s.type != u"table"_s)
            continue;
        if (StoreError e = target.exec(s.sql))
            return u"%1: %2"_s.arg(s.name, e.text);
    }
    for (const SchemaEntry& s : schema) {
        if (s.type != u"table"_s)
            continue;
        QString fatal;
        result.tables.append(copyTable(source, target, s.name, &fatal));
        if (!fatal.isEmpty())
            return u"%1: %2"_s.arg(s.name, fatal);
    }
    if (QString failure = copySequences(source, target, notes); !failure.isEmpty())
        return failure;
    // Indexes are built afresh from the rows, never copied.
    for (const SchemaEntry& s : schema) {
        if (s.type == u"table"_s)
            continue;
        if (StoreError e = target.exec(s.sql))
            return u"%1: %2"_s.arg(s.name, e.text);
    }
    if (StoreError e = tx.commit())
        return e.text;
    const StoreResult<QStringList> check = integrityCheck(target);
    if (check.error)
        return check.error.text;
    if (check.value != QStringList{u"ok"_s})
        return u"the rebuilt file does not check sound either: %1"_s.arg(
            check.value.join(u"; "_s));
    target.close();
    return {};
}

// A name beside `path` that no file has yet.
QString freeName(const QString& path, const QString& tag)
{
    const QString stem =
        path + u".%1-%2"_s.arg(tag, QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s));
    QString name = stem;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo::exists(walOf(name)); ++n)
        name = stem + u"-%1"_s.arg(n);
    return name;
}

// Copies the database file and its write-ahead log, as they are, to `copy`.
QString keepCopy(const QString& path, const QString& copy)
{
    if (!QFile::copy(path, copy))
        return u"%1 could not be copied to %2."_s.arg(nativePath(path), nativePath(copy));
    // A log without content (as a connection leaves it on opening) carries nothing to keep.
    if (QFileInfo(walOf(path)).size() > 0 && !QFile::copy(walOf(path), walOf(copy))) {
        QFile::remove(copy);
        return u"%1 could not be copied to %2."_s.arg(nativePath(walOf(path)),
                                                     nativePath(walOf(copy)));
    }
    return {};
}

// Puts `rebuilt` in the place of `path`. The old file's log must not meet the new file (its
// pages would be laid over the new ones), so it is moved aside first and back on failure.
QString replaceFile(const QString& rebuilt, const QString& path)
{
    const QString wal = walOf(path);
    const QString walAside = wal + u".old"_s;
    const bool hadWal = QFileInfo::exists(wal);
    std::error_code ec;
    if (hadWal) {
        QFile::remove(walAside);
        std::filesystem::rename(fsPath(wal), fsPath(walAside), ec);
        if (ec)
            return u"%1: %2"_s.arg(nativePath(wal), QString::fromStdString(ec.message()));
    }
    std::filesystem::rename(fsPath(rebuilt), fsPath(path), ec);
    if (ec) {
        if (hadWal)
            std::filesystem::rename(fsPath(walAside), fsPath(wal), ec);
        return u"%1: %2"_s.arg(nativePath(path), QString::fromStdString(ec.message()));
    }
    QFile::remove(walAside);
    QFile::remove(shmOf(path));
    return {};
}

QString composeLog(const RepairResult& r, const QStringList& notes, const QString& failure)
{
    QStringList lines;
    lines << u"The integrity check found damage in the database file:"_s;
    for (qsizetype i = 0; i < r.findings.size() && i < kFindingsShown; ++i)
        lines << u"  "_s + r.findings.at(i);
    if (r.findings.size() > kFindingsShown)
        lines << u"  ... and %1 more."_s.arg(r.findings.size() - kFindingsShown);
    if (!r.originalCopy.isEmpty())
        lines << u"The damaged file was kept as %1."_s.arg(nativePath(r.originalCopy));
    for (const QString& n : notes)
        lines << n;
    if (!failure.isEmpty()) {
        lines << u"The file could not be rebuilt: %1"_s.arg(failure)
              << u"The database file was left as it was."_s;
        return lines.join(u'\n');
    }
    lines << u"The file was rebuilt from every row that could be read:"_s;
    for (const TableRecovery& t : r.tables) {
        QString line = u"  %1: %2 rows"_s.arg(t.table).arg(t.rows);
        if (!t.unreadable.isEmpty())
            line += u"; unreadable row ids: %1"_s.arg(t.unreadable.join(u", "_s));
        lines << line;
    }
    return lines.join(u'\n');
}

} // namespace

StoreError openExclusive(Database& db)
{
    return db.isOpen() ? StoreError() : db.tryOpen(Database::Mode::Exclusive);
}

StoreError compact(Database& db)
{
    if (StoreError e = openExclusive(db))
        return e;
    if (StoreError e = db.exec(u"VACUUM"_s))
        return e;
    // The rewritten pages sit in the log until they are folded back into the file.
    return db.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
}

StoreResult<QStringList> integrityCheck(Database& db)
{
    StoreResult<QStringList> lines;
    QSqlQuery q = db.newQuery();
    lines.error = db.exec(q, u"PRAGMA integrity_check"_s);
    while (lines.ok() && q.next())
        lines.value << q.value(0).toString();
    if (lines.ok() && q.lastError().isValid())
        lines.error = StoreError::fromSql(q.lastError());
    q.finish();
    return lines;
}

RepairResult repair(Database& db)
{
    RepairResult r;
    if (StoreError e = openExclusive(db)) {
        r.error = e;
        r.log = e.text;
        return r;
    }
    const StoreResult<QStringList> check = integrityCheck(db);
    r.findings = check.value;
    if (check.error)
        r.findings << check.error.text;
    // One finding may span several lines.
    r.findings = r.findings.join(u'\n').split(u'\n', Qt::SkipEmptyParts);
    if (check.ok() && r.findings == QStringList{u"ok"_s}) {
        r.findings.clear();
        return r;
    }
    r.damaged = true;

    const QString path = db.filePath();
    QStringList notes;
    // Nothing is changed before the damaged file is safe in a copy.
    const QString copy = freeName(path, u"damaged"_s);
    if (QString failure = keepCopy(path, copy); !failure.isEmpty()) {
        r.log = composeLog(r, notes, failure);
        return r;
    }
    r.originalCopy = copy;

    const QString rebuilt = path + u".tmp"_s;
    QString failure = rebuild(db, rebuilt, r, &notes);
    qint64 kept = 0;
    for (const TableRecovery& t : r.tables)
        kept += t.rows;
    if (failure.isEmpty() && kept == 0)
        failure = u"not a single row could be read."_s;
    if (failure.isEmpty()) {
        db.close();
        failure = replaceFile(rebuilt, path);
        r.replaced = failure.isEmpty();
    }
    if (!r.replaced) {
        removeDatabaseFiles(rebuilt);
        // The file is as it was: the copy is not needed.
        removeDatabaseFiles(copy);
        r.originalCopy.clear();
    }
    r.log = composeLog(r, notes, failure);
    if (StoreError e = openExclusive(db))
        r.log += u"\n"_s + e.text;
    return r;
}

StoreResult<QString> backup(Database& db, const QString& destination)
{
    const QFileInfo info(destination);
    const QString target = info.isDir() ? QDir(destination).absoluteFilePath(Database::fileName())
                                        : info.absoluteFilePath();
    if (QFileInfo::exists(target))
        return StoreError::message(
            u"%1 already exists; it is left as it is."_s.arg(nativePath(target)));
    if (!db.isOpen()) {
        if (StoreError e = db.tryOpen())
            return e;
    }
    // One read transaction: the copy is the database as of one moment, whatever other
    // connections write meanwhile.
    if (StoreError e = db.exec(u"VACUUM INTO :pfile"_s, {{u":pfile"_s, target}})) {
        removeDatabaseFiles(target);
        return e;
    }
    Database copy(target);
    StoreError e = copy.tryOpen();
    if (!e)
        e = copy.exec(u"PRAGMA journal_mode = WAL"_s);
    if (!e) {
        const StoreResult<QStringList> check = integrityCheck(copy);
        if (check.error)
            e = check.error;
        else if (check.value != QStringList{u"ok"_s})
            e = StoreError::message(u"The copy %1 does not check sound: %2"_s.arg(
                nativePath(target), check.value.join(u"; "_s)));
    }
    copy.close();
    if (e) {
        removeDatabaseFiles(target);
        return e;
    }
    return target;
}

StoreResult<QMap<QString, qint64>> rowCounts(Database& db)
{
    StoreResult<QMap<QString, qint64>> counts;
    QStringList tables;
    QSqlQuery q = db.newQuery();
    counts.error = db.exec(q, u"SELECT name FROM sqlite_master WHERE type = 'table' "
                              "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"_s);
    while (counts.ok() && q.next())
        tables << q.value(0).toString();
    q.finish();
    for (const QString& t : std::as_const(tables)) {
        if (!counts.ok())
            break;
        const StoreResult<QVariant> n = db.firstValue(u"SELECT count(*) FROM %1"_s.arg(quoted(t)));
        counts.error = n.error;
        if (n.ok())
            counts.value.insert(t, n.value.toLongLong());
    }
    return counts;
}

} // namespace Maintenance
