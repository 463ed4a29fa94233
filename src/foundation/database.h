#pragma once

#include "storeerror.h"
#include "storelocation.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>

#include <functional>

// One connection to the store, owned by one screen (or tool). Every Database has a Qt SQL
// connection of its own; none is shared between screens. The store is the working folder's
// SQLite file or, when the folder names one in its server.ini, a PostgreSQL database
// (storelocation.h); statements, transactions and error codes mean the same on both, and what
// the server needs differently is done here and in serverdialect.h.
//
// Statements take their values only through named parameters (":pcust_no" -> value).
// exec() returns the failure for the caller to handle; run() reports it through the
// application-wide error report.
// A statement and its named values, for a caller that runs it its own way (a stream of rows
// on a connection of its own).
struct SqlStatement {
    QString sql;
    QVariantMap params;
};

// A statement that reads rows, and the ones run on its connection before it (a temporary table
// it reads).
struct ReadStatement : SqlStatement {
    QList<SqlStatement> before;
};

class Database
{
public:
    enum class Mode {
        Shared,   // several connections and processes at once (WAL, waits on a busy file)
        Exclusive // maintenance: the file is held by this connection alone
    };

    // `path` empty: the store of the current folder. A folder: that folder's store. Otherwise
    // the database file at `path`.
    explicit Database(const QString& path = QString());
    explicit Database(const StoreLocation& location);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    static QString fileName() { return QStringLiteral("dat_farm.ABS"); }
    static QString defaultPath();

    // How long a statement waits for another connection's lock before it fails as locked.
    static void setBusyTimeout(int milliseconds);
    static int busyTimeout();

    // The server password of this run of the program (asked at start when ~/.pgpass has
    // none); kept in memory only.
    static void setServerPassword(const QString& password);

    // Called with each statement just before it is sent, on every connection (tests end a
    // session at a chosen statement); none by default.
    using StatementObserver = std::function<void(Database& db, const QString& sql)>;
    static void setStatementObserver(StatementObserver observer);

    // Opens the file; a missing file is an error (no file is created). On the server store the
    // exclusive mode is refused: the server is shared by its nature.
    StoreError tryOpen(Mode mode = Mode::Shared);
    // Same, reporting a failure through the application-wide error report.
    bool open(Mode mode = Mode::Shared);
    bool isOpen() const;
    void close();

    const StoreLocation& location() const { return m_location; }
    bool isServer() const { return m_location.isServer(); }
    // The database file; empty on the server store.
    QString filePath() const { return m_path; }
    QString connectionName() const { return m_name; }
    QSqlDatabase connection() const;
    QSqlQuery newQuery() const;

    // Prepares `sql`, binds `params` by name and runs it; opens the connection first if needed.
    //
    // A unit of work is a transaction, or a statement run outside one. A connection is opened
    // again only between units: a session the server ended (an administrator, a restart, the
    // network) is noticed before a unit starts and replaced by a new one, with statements
    // prepared afresh on it. A session lost inside a transaction fails that unit as a whole
    // (StoreCode::ConnectionLost, from then on until the transaction ends; its commit fails
    // too), so that nothing of it runs on a new session outside the transaction.
    StoreError exec(QSqlQuery& query, const QString& sql, const QVariantMap& params = {});
    // Called with the text of every statement run on the application's own (window) thread,
    // before it runs; nothing to stop watching. For tests that a screen leaves its statements to
    // reading threads.
    static void watchWindowThread(std::function<void(const QString& sql)> watch);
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
    // by another connection shows at once, not half-way through. On the server, writes take
    // row locks as they go and wait for another's at most the busy time-out.
    StoreError begin();
    // A transaction whose reads and writes must not interleave with another's: on the server
    // it runs serializable and may fail at any statement or at its commit with a
    // serialization failure (TableLocked; see retryable()), to be run again from its start.
    StoreError beginSerializable();
    // Begins and reads the rows of `select` under a lock held until the transaction ends, so
    // that no other connection edits them meanwhile: SQLite takes its write lock, the server
    // locks the rows read (SELECT ... FOR UPDATE). On failure nothing stays begun.
    StoreError beginLocking(QSqlQuery& query, const QString& select,
                            const QVariantMap& params = {});
    StoreError commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // After a unit of work that matters (a settled document): copies the file's log into the
    // file where no reader holds it back, so that the log stays small. Never waits; a busy
    // file only puts it off to the next one. Nothing to do on the server.
    void checkpoint();

    // A failed transaction that is to be run again from its start without asking anyone: the
    // server's serialization failures, at most `attempt` < 5 times.
    static bool retryable(const StoreError& error, int attempt);

    // The key the insert just run on `query` gave its row. No key is a failure (the connection
    // went with the insert, or the table has none), and inside a transaction it fails the
    // transaction as a failed statement does.
    StoreResult<qint64> insertedKey(const QSqlQuery& query);

    // Inside a transaction: holds a lock on `key` until the transaction ends, so that units of
    // work on the same key (a party's open document) follow one another. On the file the write
    // lock the transaction began with does that already.
    StoreError lockKey(const QString& key);

    // On the server: the role the session runs as and the database it uses (once open).
    QString serverRole() const { return m_serverRole; }
    QString serverDatabase() const { return m_serverDatabase; }

private:
    void configureHandle();
    StoreError openServer(Mode mode);
    StoreError mapError(const QSqlError& error) const;
    // Before a statement: inside a transaction the session must still be the one it began on;
    // between units a session that is gone is replaced by a new one.
    StoreError ensureSession();
    // The server's session ended (read from what already arrived, without a round trip).
    bool sessionGone() const;
    // Opens a new session under a connection name of its own, so that statements prepared on
    // the old one stay with it and nothing of them reaches the new one.
    StoreError reopen();
    StoreError runOnServer(QSqlQuery& query, const QString& sql, const QVariantMap& params);
    // A failed statement's error; inside a transaction it is kept as the transaction's failure.
    StoreError failed(StoreError e);
    StoreError startTransaction(const QString& statement);
    // Whether the path still names the file this connection opened: a file deleted or
    // replaced under a running program must not take (or seem to take) any more writes, and
    // its log must not meet the file now at the path. When it does not, the connection will
    // close without a checkpoint and the old file's log files beside the path are moved aside
    // (the message names them).
    StoreError checkSameFile();

    struct FileIdentity
    {
        quint64 device = 0;
        quint64 inode = 0;
        bool known = false;
    };

    StoreLocation m_location;
    QString m_path;
    QString m_name;                // the connection in use
    QStringList m_formerNames;     // connections of sessions that were lost
    bool m_wasOpen = false;        // a session of this Database was opened once
    QString m_serverRole;
    QString m_serverDatabase;
    bool m_inTransaction = false;
    FileIdentity m_file; // of the database file, taken when the connection opened
    // On the server a failed statement ends the transaction's work, and on both stores a lost
    // connection does: what failed, kept for the commit, which must not report success.
    StoreError m_transactionFailure;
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
    StoreError beginSerializable();
    StoreError beginLocking(QSqlQuery& query, const QString& select,
                            const QVariantMap& params = {});
    StoreError commit();

private:
    StoreError started(StoreError e);

    Database& m_db;
    bool m_open = false;
};

// At start: when the current folder's store is a server that wants a password which neither
// ~/.pgpass nor an earlier answer supplies, asks for it through Dialogs (again when it is
// refused, at most three times) and keeps it for the run. False only when the user cancelled;
// other failures are left to the first connection, which reports them.
bool askServerPasswordIfNeeded();
