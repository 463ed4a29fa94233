#include "database.h"

#include <QAtomicInt>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

QAtomicInt g_connectionCounter;
int g_busyTimeout = 5000;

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

Database::Database(const QString& filePath)
    : m_path(filePath.isEmpty() ? defaultPath() : QFileInfo(filePath).absoluteFilePath()),
      m_name(u"agro-%1"_s.arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

Database::~Database()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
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

StoreError Database::tryOpen(Mode mode)
{
    if (isOpen())
        return {};
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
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
    if (mode == Mode::Exclusive) {
        QSqlQuery q(db);
        // Holds the file's lock from the first access until the connection closes.
        if (!q.exec(u"PRAGMA locking_mode = EXCLUSIVE"_s) || !q.exec(u"BEGIN EXCLUSIVE"_s)) {
            StoreError e = StoreError::fromSql(q.lastError());
            q.finish();
            db.close();
            return e;
        }
        q.exec(u"COMMIT"_s);
    }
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
    db.close();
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
    auto* collator = new QCollator(QLocale(QLocale::Thai, QLocale::Thailand));
    sqlite3_create_collation_v2(handle, "THAI", SQLITE_UTF8, collator, thaiCollation,
                                destroyCollator);
}

StoreError Database::exec(QSqlQuery& query, const QString& sql, const QVariantMap& params)
{
    if (!isOpen()) {
        if (StoreError e = tryOpen())
            return e;
    }
    if (query.driver() != connection().driver())
        query = newQuery();
    query.finish();
    if (!query.prepare(sql))
        return StoreError::fromSql(query.lastError());
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bindValue(it.key(), it.value());
    if (!query.exec())
        return StoreError::fromSql(query.lastError());
    return {};
}

StoreError Database::exec(const QString& sql, const QVariantMap& params)
{
    if (!isOpen()) {
        if (StoreError e = tryOpen())
            return e;
    }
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
    while (rows.ok() && q.next())
        rows.value.append(q.record());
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
    StoreError e = isOpen() ? StoreError() : tryOpen();
    QSqlQuery q = newQuery();
    if (!e)
        e = exec(q, sql, params);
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

StoreError Database::begin()
{
    StoreError e = exec(u"BEGIN IMMEDIATE"_s);
    if (!e)
        m_inTransaction = true;
    return e;
}

StoreError Database::commit()
{
    StoreError e = exec(u"COMMIT"_s);
    if (!e)
        m_inTransaction = false;
    return e;
}

void Database::rollback()
{
    m_inTransaction = false;
    QSqlQuery q(connection());
    q.exec(u"ROLLBACK"_s);
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
}

StoreError Transaction::begin()
{
    StoreError e = m_db.begin();
    m_open = !e;
    return e;
}

StoreError Transaction::commit()
{
    StoreError e = m_db.commit();
    if (!e)
        m_open = false;
    return e;
}
