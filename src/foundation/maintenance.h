#pragma once

#include "database.h"
#include "storeerror.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Looking after the database file: compacting it, checking and rebuilding it, and copying it.
// The maintenance screen and agronest-admin both work through these.
//
// Compacting and repairing need the file to themselves: they run on a connection opened with
// Database::Mode::Exclusive, which fails while any other connection (another window, another
// program, another computer) has the file open.
namespace Maintenance {

// Opens `db` exclusively, unless it is open already.
StoreError openExclusive(Database& db);

// Rewrites the file without its free pages and folds the write-ahead log back into it. `db` is
// opened exclusively first and stays open.
StoreError compact(Database& db);

// Rows that a rebuild wrote for one table, and the stretches of row ids it could not read.
struct TableRecovery
{
    QString table;
    qint64 rows = 0;
    QStringList unreadable; // "501-730", "from 1201 on", "all"
};

struct RepairResult
{
    StoreError error;      // the check could not run at all (the file could not be opened)
    bool damaged = false;  // the check found damage
    bool replaced = false; // the file now holds its rebuilt form
    QStringList findings;  // what the check reported
    QString originalCopy;  // the damaged file as it was, kept beside it
    QList<TableRecovery> tables;
    // Empty when the file was found sound; otherwise what was found and what was done.
    QString log;
};

// Checks the whole file. When the check finds damage, a copy of the damaged file is kept beside
// it, every row that can still be read is written into a new file ("<file>.tmp", tables read
// by row id, never through their indexes, which are built afresh), and the new file, once it
// checks sound, takes the place of the old one. A rebuild that cannot complete leaves the file as
// it was and removes what it made. `db` is opened exclusively first; on return it is open
// exclusively again when that is possible.
RepairResult repair(Database& db);

// A consistent copy of the database, taken while other connections may go on reading and
// writing. `destination` is a file that must not exist yet, or a folder, which gets a file named
// like the database. Gives the path of the copy.
StoreResult<QString> backup(Database& db, const QString& destination);

// Rows in every table of the file, by table name.
StoreResult<QMap<QString, qint64>> rowCounts(Database& db);

// The integrity check's report; {"ok"} for a sound file.
StoreResult<QStringList> integrityCheck(Database& db);

} // namespace Maintenance
