#pragma once

#include "database.h"
#include "storeerror.h"

#include <QDateTime>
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

// What a rebuild kept of one table.
struct TableRecovery
{
    QString table;
    qint64 rows = 0;        // rows written into the rebuilt file
    qint64 lost = 0;        // rows seen on readable pages that could not be read
    QStringList unreadable; // pages of the table that could not be read at all ("?": unknown)
};

struct RepairResult
{
    QString path;          // the database file
    StoreError error;      // the check could not run at all (the file is in use)
    bool damaged = false;  // the check found damage
    bool partial = false;  // rows were lost, or may have been: the owner decides
    bool replaced = false; // the file now holds its rebuilt form
    QStringList findings;  // what the check reported
    QString originalCopy;  // the damaged file as it was, kept beside it
    QString rebuiltCopy;   // a partial rebuild not put in place yet (see adoptRebuilt)
    QList<TableRecovery> tables;
    // Rows read whose table cannot be proven (their page is reached from no table's root, or
    // from more than one): kept in the table `lostAndFound` of the rebuilt file, never put into
    // a table by what they hold. `unplacedLost`: cells of such pages that could not be read.
    qint64 unplaced = 0;
    qint64 unplacedLost = 0;
    QString lostAndFound;
    // Settled documents with a header and no lines, or lines and no header, after the rebuild.
    QStringList incomplete;
    // Empty when the file was found sound; otherwise what was found and what was done (Thai).
    QString log;
};

// Checks the whole file. When the check finds damage (or the file is no database the engine
// can read), a copy of the damaged file is kept beside it and every row that can still be read
// is written into a new file: the file is read page by page, so a damaged page or cell costs
// only what it holds, and indexes are built afresh. A rebuild that lost nothing takes the place
// of the old file; one that lost rows ("partial") does so only with `replaceOnLoss`, otherwise
// it is kept as `rebuiltCopy` for adoptRebuilt(). A rebuild that cannot complete leaves the
// file as it was and removes what it made. `db` is opened exclusively first; on return it is
// open exclusively again when that is possible.
RepairResult repair(Database& db, bool replaceOnLoss = false);

// Puts a partial rebuild (RepairResult::rebuiltCopy) in the place of `db`'s file.
StoreError adoptRebuilt(Database& db, const QString& rebuilt);

// Whether an error of opening or reading says the file is damaged or no database.
bool isDamagedFile(const StoreError& e);
// The message for such a file: names it and suggests repair.
QString damagedFileMessage(const QString& path, const StoreError& e);

// A consistent copy of the database, taken while other connections may go on reading and
// writing. `destination` is a file that must not exist yet, or a folder, which gets a new file
// named with the date and time (backupName). Gives the path of the copy.
StoreResult<QString> backup(Database& db, const QString& destination);

// "dat_farm-YYYYMMDD-HHMMSS.ABS" in `folder`, with a number added when that name is taken.
QString backupName(const QString& folder, const QDateTime& when);

// Puts the backup `backupFile` in the place of the database file `path`: the backup is checked
// first, the current file (with its log) is kept beside as a dated copy (`keptAs`), and no log
// or shared-memory file of the old file is left to meet the restored one. Refused while any
// connection has the file open.
StoreError restore(const QString& backupFile, const QString& path, QString* keptAs = nullptr);

// Database files, backups and copies: read and write for the owner and the group only.
void restrictFile(const QString& path);
// The working folder: the owner and the group only.
void restrictFolder(const QString& path);

// Rows in every table of the file, by table name.
StoreResult<QMap<QString, qint64>> rowCounts(Database& db);

// The integrity check's report; {"ok"} for a sound file.
StoreResult<QStringList> integrityCheck(Database& db);

} // namespace Maintenance
