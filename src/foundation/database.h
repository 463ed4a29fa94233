#pragma once

#include "storeerror.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>

// One connection to the database file, owned by one screen (or tool). Every Database has a Qt SQL
// connection of its own; none is shared between screens.
//
// Statements take their values only through named parameters (":pcust_no" -> value).
// exec() returns the failure for the caller to handle; run() reports it through the
// application-wide error report.
class Database
{
public:
    enum class Mode {
        Shared,   // several connections and processes at once (WAL, waits on a busy file)
        Exclusive // maintenance: the file is held by this connection alone
    };

    // `filePath` empty: dat_farm.ABS in the current folder.
    explicit Database(const QString& filePath = QString());
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    static QString fileName() { return QStringLiteral("dat_farm.ABS"); }
    static QString defaultPath();

    // How long a statement waits for another connection's lock before it fails as locked.
    static void setBusyTimeout(int milliseconds);
    static int busyTimeout();

    // Opens the file; a missing file is an error (no file is created).
    StoreError tryOpen(Mode mode = Mode::Shared);
    // Same, reporting a failure through the application-wide error report.
    bool open(Mode mode = Mode::Shared);
    bool isOpen() const;
    void close();

    QString filePath() const { return m_path; }
    QString connectionName() const { return m_name; }
    QSqlDatabase connection() const;
    QSqlQuery newQuery() const;

    // Prepares `sql`, binds `params` by name and runs it; opens the connection first if needed.
    StoreError exec(QSqlQuery& query, const QString& sql, const QVariantMap& params = {});
    StoreError exec(const QString& sql, const QVariantMap& params = {});
    bool run(QSqlQuery& query, const QString& sql, const QVariantMap& params = {});
    bool run(const QString& sql, const QVariantMap& params = {});

    // All rows of a select, read out and the statement finished, so nothing stays open on the
    // connection between reads; or the error that stopped the statement.
    StoreResult<QList<QSqlRecord>> records(const QString& sql, const QVariantMap& params = {});
    // The same rows into `rows` (empty on a failure).
    StoreError records(QList<QSqlRecord>& rows, const QString& sql,
                       const QVariantMap& params = {});

    // The first column of the first row (an invalid QVariant when there is no row), or the
    // error that stopped the statement.
    StoreResult<QVariant> firstValue(const QString& sql, const QVariantMap& params = {});
    // The same value where a failure counts as no row; `error`, when given, receives it.
    QVariant value(const QString& sql, const QVariantMap& params = {}, StoreError* error = nullptr);

    // Write transactions take the write lock at their start (BEGIN IMMEDIATE), so a lock held
    // by another connection shows at once, not half-way through.
    StoreError begin();
    StoreError commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

private:
    void configureHandle();

    QString m_path;
    QString m_name;
    bool m_inTransaction = false;
};

// A unit of work: begin() takes the write lock; the destructor rolls back unless commit() ran.
class Transaction
{
public:
    explicit Transaction(Database& db) : m_db(db) {}
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    StoreError begin();
    StoreError commit();

private:
    Database& m_db;
    bool m_open = false;
};
