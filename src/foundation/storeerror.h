#pragma once

#include <QString>

#include <utility>

class QSqlError;

// The store's failures, mapped onto the codes the shared handlers answer to.
namespace StoreCode {
constexpr int ModifiedOnEdit = -4;   // the row was changed by another user (edit)
constexpr int ModifiedOnDelete = -5; // the row was changed by another user (delete)
constexpr int DeletedOnEdit = -6;    // the row was deleted by another user (edit)
constexpr int DeletedOnDelete = -7;  // the row was deleted by another user (delete)
constexpr int Constraint = -8;       // a constraint of the table is violated
constexpr int RecordLocked = -12;
constexpr int TableLocked = -13;
// Codes of our own for the server store; no shared handler answers to them.
constexpr int ConnectionLost = -30;    // the session ended; the unit of work was not saved
constexpr int LoginRefused = -31;      // the server refused the user or the password
constexpr int NoRights = -32;          // the role lacks a right on the database
constexpr int ServerUnreachable = -33; // no server answered, or its service or database is unknown
} // namespace StoreCode

// Returned by every store operation that can fail; a caller that drops one is a compile warning.
struct [[nodiscard]] StoreError
{
    int code = 0;       // one of StoreCode, or 0 when none applies
    int nativeCode = 0; // the engine's own result code; 0 when the error is not the engine's
    QString text;       // the error's own message

    bool isError() const { return code != 0 || nativeCode != 0 || !text.isEmpty(); }
    explicit operator bool() const { return isError(); }
    bool fromEngine() const { return nativeCode != 0; }
    // Another connection holds the lock: worth waiting for, unlike a full or read-only disk.
    bool isLock() const { return code == StoreCode::TableLocked || code == StoreCode::RecordLocked; }
    // The connection went away: whatever of the unit of work was not committed is gone.
    bool isConnectionLost() const { return code == StoreCode::ConnectionLost; }

    // Maps a Qt SQL error of the SQLite driver onto the codes above; a full disk, a read-only
    // file and an I/O error get a Thai sentence of their own before the engine's text.
    static StoreError fromSql(const QSqlError& error);
    // An error of our own with a code of the table above (a row gone or changed meanwhile).
    static StoreError withCode(int code, const QString& text);
    static StoreError message(const QString& text) { return {0, 0, text}; }
};

// What a store read gives: its value, or the error that stopped it (the value is then the
// default). The one form of a result that carries a value:
//     const StoreResult<double> balance = Stock::productBalance(db, code);
//     if (balance.error) ...; else use(balance.value);
template <typename T> struct [[nodiscard]] StoreResult
{
    T value{};
    StoreError error{};

    StoreResult() = default;
    StoreResult(T v) : value(std::move(v)) {}
    StoreResult(StoreError e) : error(std::move(e)) {}

    bool ok() const { return !error.isError(); }
};

// The application-wide error report: a box with the application's title and the message.
void reportError(const QString& message);
void reportError(const StoreError& error);
