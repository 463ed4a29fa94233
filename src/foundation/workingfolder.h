#pragma once

#include <QString>

// The creation step: lays out a working folder (database, stand-by picture, logo, help pages,
// about text) and fills a fresh database with its tables and first rows.
namespace WorkingFolder {

struct Options
{
    QString adminUser;     // login name of the first account, level 1
    QString adminPassword; // kept only as a hash
    bool demo = false;     // also fill a small farm to try the program on
};

// Returns an empty string on success, else what went wrong. Never overwrites a database: an
// existing dat_farm.ABS in `dir` is an error and is left untouched.
QString create(const QString& dir, const Options& options);

// Files of the working folder besides the database, relative to the folder.
QStringList supportFiles();

} // namespace WorkingFolder
