#pragma once

#include "storeerror.h"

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
// column -8. `nativeCode` is the SQLSTATE read as a base-36 number, so it is 0 for an error
// that is not the server's.
StoreError error(const QSqlError& error);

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
