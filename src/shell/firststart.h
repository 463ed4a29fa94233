#pragma once

#include <QString>

// The program started on a working folder that has no database yet (the menu entry runs it in
// ~/agronest before anyone made the folder's database): says so in Thai, names the admin tool's
// command that makes one, and offers to run the creation step here at once, asking for the
// first account's login name and password (twice).
namespace FirstStart {

// The text of the question for folder `dir`.
QString noDatabaseText(const QString& dir);

// True when `dir` has a database to open (or names a server) when this returns: it had one,
// or the user had it made here. False when the user declined or the creation failed (the
// failure is shown); the program then quits.
bool ensureDatabase(const QString& dir);

} // namespace FirstStart
