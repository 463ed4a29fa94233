#pragma once

#include "storeerror.h"
#include "storelocation.h"

#include <QString>
#include <QStringList>

class QSqlError;

// What the PostgreSQL server store does differently from the SQLite file, kept in the data
// access so that the screens' statements stay the same on both:
//
// - `like` matches Latin letters without regard to case on SQLite; the server is given `ilike`.
// - `ifnull(a, b)` is SQLite's; the server is given `coalesce(a, b)`, which both know.
// - `collate thai` names a collation on both: on SQLite a QCollator for the Thai locale, on
//   the server one made from ICU's `th-TH-x-icu` by the creation step.
// - Tables that SQLite addresses by its row id get a key column named `rowid` on the server.
// - Text columns compare and sort by code point on the server ("C"), as SQLite's do.
namespace ServerDialect {

// `sql` as the server takes it. Words inside quotes and parameter names are left alone.
QString statement(const QString& sql);

// Maps a server error onto the codes the shared handlers answer to: lock time-out -12,
// serialization failure and deadlock -13, integrity constraint and a text too long for its
// column -8; and onto codes of our own, each with a Thai sentence before the server's words: a
// session the server ended (ConnectionLost), a refused login (LoginRefused), missing rights
// (NoRights: noRights() names the role and the database). `nativeCode` is the SQLSTATE read
// as a base-36 number, so it is 0 for an error that is not the server's.
StoreError error(const QSqlError& error);
// A connection that could not be made (libpq says why only in words): a refused login, an
// unknown service or database, or a server that does not answer, said in Thai and naming
// `server`, with libpq's words after it.
StoreError connectionFailure(const QSqlError& error, const ServerSettings& server);
// A statement whose session went away under it; `detail` is what the driver said.
StoreError connectionLost(const QString& detail);
// `error` (NoRights) with the role and the database it lacks rights on.
StoreError noRights(const StoreError& error, const QString& role, const QString& database);
// The question a unit of work lost with its connection asks: try it again?
QString lostRetryQuestion(const StoreError& error);

// The server gave up a serializable transaction because of a concurrent one; running the
// transaction again from its start is the remedy.
bool isSerializationFailure(const StoreError& error);
// The server wants a password that neither ~/.pgpass nor the program supplied.
bool needsPassword(const StoreError& error);
// The SQLSTATE of a server error ("55P03"); empty for other errors.
QString sqlState(const StoreError& error);

// The collation Thai names are ordered by, and the ICU collation it is made from.
QString thaiCollation();
QString icuThaiCollation();

// Statements the creation step runs on an empty server database before the tables.
QStringList preparationStatements();

// What compacting and repairing are on a server: its own business.
QString compactMessage();
QString repairMessage();

} // namespace ServerDialect
