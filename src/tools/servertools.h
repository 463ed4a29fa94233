#pragma once

#include "storelocation.h"

#include <QString>
#include <QStringList>

// agronest-admin's work on the server store: moving a working folder's SQLite file onto a
// server, and backups with PostgreSQL's own pg_dump and pg_restore.
namespace ServerTools {

struct Outcome
{
    QString error;     // empty on success
    QStringList lines; // what was done, for the report
};

// Copies the working folder's dat_farm.ABS into the empty database of `server` in one
// transaction: tables, indexes and the Thai collation, every row (with its key, so row
// order and later keys continue), checked by the row count and the sum of every amount and
// quantity column of each table before the commit. The folder then gets its settings file;
// dat_farm.ABS is only read and stays as it was.
Outcome migrate(const QString& dir, const ServerSettings& server);

// pg_dump of the server's database into `destination`: a new file, or a folder that gets
// agronest-<database>-<yyyyMMdd-HHmmss>.dump. `writtenTo` receives the file's path.
Outcome backup(const ServerSettings& server, const QString& destination, QString* writtenTo);

// pg_restore of a file made by backup into the server's database, in one transaction. A
// database that holds tables is refused unless `replace`, which drops what the file brings
// back first.
Outcome restore(const ServerSettings& server, const QString& file, bool replace);

} // namespace ServerTools
