#pragma once

#include "schemaupgrade.h"
#include "storeerror.h"
#include "storelocation.h"

#include <QString>

class Database;

// The creation step: lays out a working folder (database, stand-by picture, logo, help pages,
// about text) and fills a fresh database with its tables and first rows.
namespace WorkingFolder {

struct Options
{
    QString adminUser;     // login name of the first account, level 1
    QString adminPassword; // kept only as a hash
    bool demo = false;     // also fill a small farm to try the program on
    // Empty: the database is the SQLite file dat_farm.ABS in the folder. Otherwise the tables
    // are built on this server's database, which must be empty, and the folder gets the
    // settings file that names it.
    ServerSettings server{};
};

// Returns an empty string on success, else what went wrong. Never overwrites a database: an
// existing dat_farm.ABS or server settings in `dir`, or tables in the server's database, are
// an error and are left untouched.
QString create(const QString& dir, const Options& options);

// Steps of the creation on a server, shared with agronest-admin migrate:
// Opens `db` (a server location) and checks that its database takes Thai text (UTF8) and
// holds no tables yet. Empty when so, else what is wrong.
QString openEmptyServer(Database& db);
// The Thai collation, the tables and their indexes, inside the caller's transaction.
QString createServerTables(Database& db);
// The numbering row, when `que` has none: the drawing locks that row.
QString addNumberingRow(Database& db);
// The tables a server database holds in its schema; none in an empty one.
QStringList serverTables(Database& db, StoreError* error);

// The store of working folder `dir` brought to the program's version (SchemaUpgrade::upgrade):
// what agronest-admin upgrade runs. A folder without a database gives an empty outcome.
SchemaUpgrade::Outcome upgradeStore(const QString& dir);
// Run when the program opens `dir`, before any screen: upgrades its store. `problem` is empty
// when the program may go on, also when the database file cannot be opened (the first
// connection reports that); else the message for the user, in Thai, and the program must not use
// the store: a server that cannot be reached or refuses the user, a newer database, rights
// missing for the upgrade, an upgrade that failed.
// `notice` is what the owner should know and resolve (codes shared by rows of a register).
struct Opening
{
    QString problem;
    QString notice;
};
Opening prepareForOpening(const QString& dir);

// Files of the working folder besides the database, relative to the folder.
QStringList supportFiles();

} // namespace WorkingFolder
