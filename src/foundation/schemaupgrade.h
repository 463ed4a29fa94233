#pragma once

#include "storeerror.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Database;

// The version of a store's tables and the steps that bring an older store up to the program's.
// The SQLite file keeps its version in its header (PRAGMA user_version); the server store in
// the one-row table `agronest_schema`. A store made before versions were kept reads as 0.
//
// A change to the tables adds its columns to the definition (schema.h) and one step to the end
// of steps(): a fresh store is built from the definition at the current version, an older one
// goes through the steps it lacks, in order. A step only adds; it never drops or rewrites
// what a store holds.
namespace SchemaUpgrade {

struct Step
{
    QString what; // what the step adds, for the tool's output
    // Runs inside the upgrade's transaction on the store of either kind.
    std::function<StoreError(Database&)> apply;
};

// steps().at(n) takes a store from version n to n + 1.
const QList<Step>& steps();
int currentVersion();

// The version recorded in `db` (opened here when it is not open yet).
StoreResult<int> storedVersion(Database& db);
// Records `version` in `db`, inside the caller's transaction; the creation step records the
// current version in a store it builds.
StoreError recordVersion(Database& db, int version);

struct Outcome
{
    StoreError error;
    int from = 0;
    int to = 0;
    QString backup;     // the copy of the file taken before the steps ran; empty when none
    QStringList done;   // what each step that ran added
    QString duplicateCodes; // codes shared by rows of a register, for the owner; empty when none
    bool upgraded() const { return !error && to > from; }
};

// Brings `db` to the current version: refuses a store of a newer version (a message for the
// user, in Thai), does nothing on a current one, and otherwise keeps a copy of a database file
// beside it ("<file>.v<from>-<date-time>") and then runs the missing steps in one transaction,
// which records the new version. A failure leaves the store as it was.
Outcome upgrade(Database& db);

// The message for a store made by a newer program.
QString newerStoreMessage(int stored);

} // namespace SchemaUpgrade
