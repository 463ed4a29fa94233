#include "database.h"

#include "dialogs.h"
#include "serverdialect.h"

#include <QAtomicInt>
#include <QCollator>
#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <libpq-fe.h>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

std::optional<std::pair<quint64, quint64>> deviceAndInode(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::pair<quint64, quint64>(quint64(info.st_dev), quint64(info.st_ino));
}

// The write-ahead log and its index beside a database file. SQLite lays the log found beside a
// file over that file's pages, whatever file the log was written for.
const QStringList kLogSuffixes{u"-wal"_s, u"-shm"_s};

// What each open SQLite connection of this program opened: the database file and the log files
// beside it, so that the logs of a file that was replaced or deleted can be told from those of
// the file now at the path.
struct OpenedFile
{
    QString path;
    std::optional<std::pair<quint64, quint64>> file;
    QList<std::optional<std::pair<quint64, quint64>>> logs; // per kLogSuffixes
    QStringList setAside; // where its logs were moved
};
QMutex g_openedLock;
QHash<QString, OpenedFile> g_opened; // by connection name

// Moves the logs that connections to the file `old` left beside `path` aside, under names that
// carry the old file's device and inode and that SQLite never takes for a log; only logs that
// are the ones those connections opened. Gives the names, for every such connection. Called with
// g_openedLock held.
QStringList setAsideLogsOf(const QString& path, const std::pair<quint64, quint64>& old)
{
    QStringList moved;
    QList<OpenedFile*> same;
    for (OpenedFile& f : g_opened) {
        if (f.path != path || f.file != old)
            continue;
        same << &f;
        if (moved.isEmpty())
            moved = f.setAside;
    }
    if (moved.isEmpty()) {
        for (const OpenedFile* f : std::as_const(same)) {
            for (qsizetype i = 0; i < f->logs.size() && i < kLogSuffixes.size(); ++i) {
                const QString log = path + kLogSuffixes.at(i);
                if (!f->logs.at(i) || deviceAndInode(log) != f->logs.at(i))
                    continue;
                const QString aside =
                    u"%1.of-file-%2-%3"_s.arg(log).arg(old.first).arg(old.second);
                if (std::rename(QFile::encodeName(log).constData(),
                                QFile::encodeName(aside).constData())
                    == 0)
                    moved << aside;
            }
        }
    }
    for (OpenedFile* f : std::as_const(same))
        f->setAside = moved;
    return moved;
}

// Before a connection opens `path`: the logs of other connections whose file has since been
// replaced or deleted go aside, so that the file now at the path never gets them.
void setAsideStaleLogs(const QString& path)
{
    QMutexLocker lock(&g_openedLock);
    const auto now = deviceAndInode(path);
    QList<std::pair<quint64, quint64>> stale;
    for (const OpenedFile& f : std::as_const(g_opened)) {
        if (f.path == path && f.file && f.file != now && !stale.contains(*f.file))
            stale << *f.file;
    }
    for (const auto& old : std::as_const(stale))
        setAsideLogsOf(path, old);
}

// Statements that write to the file, or begin or end a unit of work that may.
bool writes(const QString& sql)
{
    static const QStringList verbs = {u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s, u"REPLACE"_s,
                                      u"BEGIN"_s,  u"COMMIT"_s, u"CREATE"_s, u"DROP"_s,
                                      u"ALTER"_s,  u"VACUUM"_s, u"REINDEX"_s};
    const QString verb = sql.trimmed().section(u' ', 0, 0);
    return verbs.contains(verb, Qt::CaseInsensitive);
}

QAtomicInt g_connectionCounter;
int g_busyTimeout = 5000;
QString g_serverPassword;
Database::StatementObserver g_observer;

// Statements that may run again on a new session when the one they were sent on turned out to
// be gone: those that start a unit of work or only read.
bool rerunnable(const QString& sql)
{
    return sql.trimmed().startsWith(u"BEGIN"_s, Qt::CaseInsensitive) || !writes(sql);
}

StoreLocation locationOf(const QString& path)
{
    if (path.isEmpty())
        return StoreLocation::ofFolder(QDir::currentPath());
    if (QFileInfo(path).isDir())
        return StoreLocation::ofFolder(path);
    return StoreLocation::file(path);
}

// Thai dictionary order for names: leading vowels and tone marks as a Thai reader expects.
int thaiCollation(void* arg, int len1, const void* s1, int len2, const void* s2)
{
    const auto* collator = static_cast<const QCollator*>(arg);
    const QString a = QString::fromUtf8(static_cast<const char*>(s1), len1);
    const QString b = QString::fromUtf8(static_cast<const char*>(s2), len2);
    return collator->compare(a, b);
}

void destroyCollator(void* arg)
{
    delete static_cast<QCollator*>(arg);
}

sqlite3* rawHandle(const QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

} // namespace

Database::Database(const QString& path) : Database(locationOf(path)) {}

Database::Database(const StoreLocation& location)
    : m_location(location),
      m_path(location.filePath()),
      m_name(u"agro-%1"_s.arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

Database::~Database()
{
    close();
    for (const QString& name : m_formerNames + QStringList{m_name}) {
        if (QSqlDatabase::contains(name))
            QSqlDatabase::removeDatabase(name);
    }
}

QString Database::defaultPath()
{
    return QDir::current().absoluteFilePath(fileName());
}

void Database::setBusyTimeout(int milliseconds)
{
    g_busyTimeout = milliseconds;
}

int Database::busyTimeout()
{
    return g_busyTimeout;
}

void Database::setServerPassword(const QString& password)
{
    g_serverPassword = password;
}

void Database::setStatementObserver(StatementObserver observer)
{
    g_observer = std::move(observer);
}

StoreError Database::tryOpen(Mode mode)
{
    if (isOpen())
        return {};
    if (isServer())
        return openServer(mode);
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
    setAsideStaleLogs(m_path);
    // mode=rw: a missing file is an error instead of a new empty database.
    db.setDatabaseName(QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded) + u"?mode=rw"_s);
    db.setConnectOptions(u"QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1"_s.arg(g_busyTimeout));
    if (!db.open()) {
        StoreError e = StoreError::fromSql(db.lastError());
        if (e.text.isEmpty() || !e.text.contains(m_path))
            e.text = u"%1: %2"_s.arg(QDir::toNativeSeparators(m_path), e.text);
        return e;
    }
    configureHandle();
    if (const auto identity = deviceAndInode(m_path))
        m_file = {identity->first, identity->second, true};
    QSqlQuery q(db);
    if (mode == Mode::Exclusive) {
        // Holds the file's lock from the first access until the connection closes.
        if (!q.exec(u"PRAGMA locking_mode = EXCLUSIVE"_s) || !q.exec(u"BEGIN EXCLUSIVE"_s)) {
            StoreError e = StoreError::fromSql(q.lastError());
            q.finish();
            db.close();
            return e;
        }
        q.exec(u"COMMIT"_s);
    } else {
        // A first read opens the log files, so that they are known as this file's.
        q.exec(u"PRAGMA schema_version"_s);
    }
    q.finish();
    OpenedFile opened{m_path, deviceAndInode(m_path), {}, {}};
    for (const QString& suffix : kLogSuffixes)
        opened.logs << deviceAndInode(m_path + suffix);
    QMutexLocker lock(&g_openedLock);
    g_opened.insert(m_name, opened);
    return {};
}

StoreError Database::openServer(Mode mode)
{
    if (!m_location.error().isEmpty())
        return StoreError::message(m_location.error());
    const ServerSettings& s = m_location.server();
    if (mode == Mode::Exclusive)
        return StoreError::message(
            u"%1: a database on a server is shared by every workstation and is not opened "
            "by one alone."_s.arg(s.describe()));
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(u"QPSQL"_s, m_name);
    if (!db.isValid())
        return StoreError::message(u"The PostgreSQL driver of Qt SQL (QPSQL, Debian package "
                                   "libqt6sql6-psql) is not installed."_s);
    db.setHostName(s.host);
    db.setPort(s.port != 0 ? s.port : -1);
    db.setDatabaseName(s.database);
    db.setUserName(s.user);
    db.setPassword(g_serverPassword);
    QStringList options{u"connect_timeout=10"_s, u"application_name=agronest"_s};
    if (!s.service.isEmpty())
        options << u"service="_s + s.service;
    db.setConnectOptions(options.join(u';'));
    if (!db.open())
        return ServerDialect::connectionFailure(db.lastError(), s);
    // A lock held by another connection is waited for as long as on SQLite, then reported;
    // the role and the database are read in the same round trip, for messages about rights.
    QSqlQuery q(db);
    if (!q.exec(u"SELECT set_config('lock_timeout', '%1', false), current_user, "
                "current_database()"_s.arg(qMax(1, g_busyTimeout)))
        || !q.next()) {
        const StoreError e = mapError(q.lastError());
        q.finish();
        db.close();
        return e;
    }
    m_serverRole = q.value(1).toString();
    m_serverDatabase = q.value(2).toString();
    q.finish();
    m_wasOpen = true;
    return {};
}

bool Database::open(Mode mode)
{
    const StoreError e = tryOpen(mode);
    if (e)
        reportError(e);
    return !e;
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

void Database::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (m_inTransaction)
        rollback();
    if (db.isOpen() && !isServer())
        (void)checkSameFile();
    db.close();
    QMutexLocker lock(&g_openedLock);
    g_opened.remove(m_name);
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery Database::newQuery() const
{
    return QSqlQuery(connection());
}

void Database::configureHandle()
{
    sqlite3* handle = rawHandle(connection());
    if (!handle)
        return;
    // A misspelt column in double quotes must be an error, not a string.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // The log is cut back to this size at each checkpoint, so that a nearly full disk is not
    // filled by a log that only ever grows.
    sqlite3_exec(handle, "PRAGMA journal_size_limit = 4194304", nullptr, nullptr, nullptr);
    auto* collator = new QCollator(QLocale(QLocale::Thai, QLocale::Thailand));
    sqlite3_create_collation_v2(handle, "THAI", SQLITE_UTF8, collator, thaiCollation,
                                destroyCollator);
}

namespace {
std::function<void(const QString&)>& windowThreadWatch()
{
    static std::function<void(const QString&)> watch;
    return watch;
}
} // namespace

void Database::watchWindowThread(std::function<void(const QString& sql)> watch)
{
    windowThreadWatch() = std::move(watch);
}

StoreError Database::exec(QSqlQuery& query, const QString& sql, const QVariantMap& params)
{
    if (const auto& watch = windowThreadWatch();
        watch && QCoreApplication::instance()
            && QThread::currentThread() == QCoreApplication::instance()->thread())
        watch(sql);
    if (StoreError e = ensureSession())
        return e;
    if (isServer()) {
        StoreError e = runOnServer(query, sql, params);
        // A session found gone only when this statement was sent: a statement that starts a
        // unit or only reads runs again on a new one; anything else has failed.
        if (e.isConnectionLost() && !m_inTransaction && rerunnable(sql)) {
            if (StoreError r = reopen())
                return r;
            e = runOnServer(query, sql, params);
        }
        return e;
    }
    if (query.driver() != connection().driver()) {
        const bool forwardOnly = query.isForwardOnly();
        query = newQuery();
        query.setForwardOnly(forwardOnly);
    }
    query.finish();
    if (writes(sql)) {
        if (StoreError e = checkSameFile())
            return failed(e);
    }
    if (g_observer)
        g_observer(*this, sql);
    if (!query.prepare(sql))
        return failed(StoreError::fromSql(query.lastError()));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bindValue(it.key(), it.value());
    if (!query.exec())
        return failed(StoreError::fromSql(query.lastError()));
    return {};
}

StoreError Database::runOnServer(QSqlQuery& query, const QString& sql, const QVariantMap& params)
{
    // After a failed statement the server refuses everything up to the rollback.
    if (m_inTransaction && m_transactionFailure)
        return m_transactionFailure;
    // Every statement is prepared on a query object made now, on the session as it is: one made
    // before the connection was first opened takes the driver for one without prepared
    // statements and splices its values over the server's own text ($1) instead of binding them.
    const bool forwardOnly = query.isForwardOnly();
    query = newQuery();
    query.setForwardOnly(forwardOnly);
    const QString text = ServerDialect::statement(sql);
    if (g_observer)
        g_observer(*this, sql);
    // Statements without values go as they are: the server prepares only queries, not
    // BEGIN, SET or CREATE.
    const bool ran = params.isEmpty() ? query.exec(text) : query.prepare(text);
    if (ran && !params.isEmpty()) {
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            query.bindValue(it.key(), it.value());
    }
    if (ran && (params.isEmpty() || query.exec()))
        return {};
    return failed(mapError(query.lastError()));
}

StoreError Database::failed(StoreError e)
{
    if (isServer()) {
        // The driver noticed the session end with this statement.
        if (!e.isConnectionLost() && !isOpen())
            e = ServerDialect::connectionLost(e.text);
        if (e.code == StoreCode::NoRights)
            e = ServerDialect::noRights(e, m_serverRole, m_serverDatabase);
    }
    if (m_inTransaction && (isServer() || e.isConnectionLost()))
        m_transactionFailure = e;
    return e;
}

StoreError Database::ensureSession()
{
    if (m_inTransaction) {
        if (m_transactionFailure.isConnectionLost())
            return m_transactionFailure;
        if (isOpen())
            return {};
        m_transactionFailure = ServerDialect::connectionLost(QString());
        return m_transactionFailure;
    }
    if (isOpen() && !sessionGone())
        return {};
    return reopen();
}

bool Database::sessionGone() const
{
    if (!isServer())
        return false;
    const QVariant handle = connection().driver()->handle();
    // The driver's handle is libpq's PGconn, a struct pg_conn.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return true;
    PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
    // Takes in whatever the server sent meanwhile: a session it ended has said so (one read)
    // and closed its end (the next read finds it closed).
    for (int read = 0; read < 2; ++read) {
        if (!conn || PQconsumeInput(conn) == 0 || PQstatus(conn) != CONNECTION_OK)
            return true;
    }
    return false;
}

StoreError Database::reopen()
{
    if (isServer() && m_wasOpen) {
        // Queries of the old session keep its (closed) connection; the new session gets a
        // connection of its own.
        if (QSqlDatabase::contains(m_name))
            QSqlDatabase::database(m_name, false).close();
        m_formerNames << m_name;
        m_name = u"%1.%2"_s.arg(m_formerNames.first()).arg(m_formerNames.size());
    }
    return tryOpen();
}

void Database::checkpoint()
{
    if (isServer() || m_inTransaction)
        return;
    // A passive checkpoint that cannot finish now is no failure: the next one carries on.
    (void)exec(u"PRAGMA wal_checkpoint(PASSIVE)"_s);
}

StoreError Database::checkSameFile()
{
    if (!m_file.known)
        return {};
    const auto now = deviceAndInode(m_path);
    if (now && now->first == m_file.device && now->second == m_file.inode)
        return {};
    // This connection's log belongs to the old file: no checkpoint may copy it anywhere and no
    // close may delete the log now beside the path (the new file's) as its own, and the log
    // files beside the path go aside while they are still the old file's.
    if (sqlite3* handle = rawHandle(connection()))
        sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    QStringList setAside;
    {
        QMutexLocker lock(&g_openedLock);
        setAside = setAsideLogsOf(m_path, {m_file.device, m_file.inode});
    }
    QString text = u"แฟ้มฐานข้อมูล %1 ถูกลบหรือถูกแทนที่ด้วยแฟ้มอื่นขณะที่โปรแกรมเปิดใช้อยู่ "
                   "โปรแกรมหยุดบันทึกข้อมูลลงแฟ้มนี้แล้ว กรุณาปิดโปรแกรมแล้วเปิดใหม่"_s.arg(
                       QDir::toNativeSeparators(m_path));
    if (!setAside.isEmpty()) {
        for (QString& name : setAside)
            name = QDir::toNativeSeparators(name);
        text += u" บันทึกการเปลี่ยนแปลงที่ค้างอยู่ของแฟ้มเดิมย้ายไปเก็บไว้เป็น %1 "
                "เพื่อไม่ให้ถูกนำไปใช้กับแฟ้มใหม่"_s.arg(setAside.join(u", "_s));
    }
    // An engine error, so that no caller takes it for a lock worth waiting for.
    return {0, SQLITE_CANTOPEN, text};
}

StoreError Database::mapError(const QSqlError& error) const
{
    return isServer() ? ServerDialect::error(error) : StoreError::fromSql(error);
}

StoreError Database::exec(const QString& sql, const QVariantMap& params)
{
    QSqlQuery q = newQuery();
    StoreError e = exec(q, sql, params);
    q.finish();
    return e;
}

bool Database::run(QSqlQuery& query, const QString& sql, const QVariantMap& params)
{
    const StoreError e = exec(query, sql, params);
    if (e)
        reportError(e);
    return !e;
}

bool Database::run(const QString& sql, const QVariantMap& params)
{
    const StoreError e = exec(sql, params);
    if (e)
        reportError(e);
    return !e;
}

StoreResult<QList<QSqlRecord>> Database::records(const QString& sql, const QVariantMap& params)
{
    StoreResult<QList<QSqlRecord>> rows;
    QSqlQuery q = newQuery();
    rows.error = exec(q, sql, params);
    if (rows.ok()) {
        // The columns are described once; each row copies its values into that description.
        const QSqlRecord columns = q.record();
        const int count = columns.count();
        while (q.next()) {
            QSqlRecord row = columns;
            for (int i = 0; i < count; ++i)
                row.setValue(i, q.value(i));
            rows.value.append(row);
        }
    }
    q.finish();
    return rows;
}

StoreError Database::records(QList<QSqlRecord>& rows, const QString& sql,
                             const QVariantMap& params)
{
    StoreResult<QList<QSqlRecord>> read = records(sql, params);
    rows = std::move(read.value);
    return read.error;
}

StoreResult<QVariant> Database::firstValue(const QString& sql, const QVariantMap& params)
{
    QSqlQuery q = newQuery();
    StoreError e = exec(q, sql, params);
    StoreResult<QVariant> result;
    if (!e && q.next())
        result.value = q.value(0);
    q.finish();
    result.error = e;
    return result;
}

QVariant Database::value(const QString& sql, const QVariantMap& params, StoreError* error)
{
    StoreResult<QVariant> result = firstValue(sql, params);
    if (error)
        *error = result.error;
    return result.value;
}

StoreError Database::startTransaction(const QString& statement)
{
    // SQLite refuses a second BEGIN; the server would only warn and go on in the first.
    if (isServer() && m_inTransaction)
        return StoreError::message(u"cannot start a transaction within a transaction"_s);
    m_transactionFailure = {};
    StoreError e = exec(statement);
    if (!e)
        m_inTransaction = true;
    return e;
}

StoreError Database::begin()
{
    return startTransaction(isServer() ? u"BEGIN"_s : u"BEGIN IMMEDIATE"_s);
}

StoreError Database::beginSerializable()
{
    return startTransaction(isServer() ? u"BEGIN ISOLATION LEVEL SERIALIZABLE"_s
                                       : u"BEGIN IMMEDIATE"_s);
}

StoreError Database::beginLocking(QSqlQuery& query, const QString& select,
                                  const QVariantMap& params)
{
    if (StoreError e = begin())
        return e;
    StoreError e = exec(query, isServer() ? select + u" FOR UPDATE"_s : select, params);
    if (e) {
        query.finish();
        rollback();
    }
    return e;
}

StoreError Database::commit()
{
    // A transaction that is not open any more (its session went) has nothing to commit; COMMIT
    // on a session of its own would only pass for one.
    if (!m_inTransaction)
        return ServerDialect::connectionLost(u"no transaction is open to commit"_s);
    if (m_transactionFailure) {
        // COMMIT after a failure would only roll back; it must not pass for a commit.
        const StoreError failure = m_transactionFailure;
        rollback();
        return failure;
    }
    StoreError e = exec(u"COMMIT"_s);
    if (!e || isServer()) {
        // A server transaction whose commit failed is over; a SQLite one is still open.
        m_inTransaction = false;
        m_transactionFailure = {};
    }
    return e;
}

void Database::rollback()
{
    // A transaction the server ended already (its session went, or its commit failed) has
    // nothing left to roll back.
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    m_transactionFailure = {};
    if (!isOpen())
        return; // the session went, and its transaction with it
    QSqlQuery q(connection());
    q.exec(u"ROLLBACK"_s);
}

bool Database::retryable(const StoreError& error, int attempt)
{
    return attempt < 5 && ServerDialect::isSerializationFailure(error);
}

StoreResult<qint64> Database::insertedKey(const QSqlQuery& query)
{
    bool ok = false;
    const qint64 key = query.lastInsertId().toLongLong(&ok);
    if (ok && key > 0)
        return key;
    return failed(isOpen() ? StoreError::message(u"The store gave no key for the row just "
                                                 "inserted."_s)
                           : ServerDialect::connectionLost(QString()));
}

StoreError Database::lockKey(const QString& key)
{
    if (!m_inTransaction)
        return StoreError::message(u"A key is locked only inside a transaction."_s);
    if (!isServer())
        return {};
    return exec(u"SELECT pg_advisory_xact_lock(hashtextextended(:pkey, 0))"_s,
                {{u":pkey"_s, key}});
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
}

StoreError Transaction::started(StoreError e)
{
    m_open = !e;
    return e;
}

StoreError Transaction::begin()
{
    return started(m_db.begin());
}

StoreError Transaction::beginSerializable()
{
    return started(m_db.beginSerializable());
}

StoreError Transaction::beginLocking(QSqlQuery& query, const QString& select,
                                     const QVariantMap& params)
{
    return started(m_db.beginLocking(query, select, params));
}

StoreError Transaction::commit()
{
    StoreError e = m_db.commit();
    if (!e)
        m_open = false;
    return e;
}

bool askServerPasswordIfNeeded()
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        Database probe;
        if (!probe.isServer())
            return true;
        const StoreError e = probe.tryOpen();
        if (!e || !ServerDialect::needsPassword(e))
            return true;
        const ServerSettings& s = probe.location().server();
        const std::optional<QString> password = Dialogs::instance().secret(
            Dialogs::applicationTitle(),
            u"รหัสผ่านของฐานข้อมูลบนเซิร์ฟเวอร์ (%1)"_s.arg(s.describe()));
        if (!password)
            return false;
        Database::setServerPassword(*password);
    }
    return true;
}
