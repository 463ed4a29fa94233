#pragma once

#include "storeerror.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// Codes shared by more than one row of a register. A database made before the registers' code
// indexes were unique may hold such rows; they are reported to the owner, never merged or
// removed here.
namespace DuplicateCodes {

struct Duplicate
{
    QString table;     // the register's table ("customer")
    QString code;      // the code held by more than one row
    QStringList names; // the names of those rows, in row order
};

// Every code held by more than one row, register by register (the tables whose code index is
// unique in the schema).
StoreResult<QList<Duplicate>> find(Database& db);

// Makes each register's code index unique where the register has no duplicate, and returns the
// duplicates of the others, whose indexes stay as they were. Safe to run again: an index that is
// already unique is left alone.
StoreResult<QList<Duplicate>> makeUnique(Database& db);

// The duplicates in Thai, one line per code, for the owner to resolve; empty when there are none.
QString describe(const QList<Duplicate>& duplicates);

} // namespace DuplicateCodes
