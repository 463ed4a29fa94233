#pragma once

#include "storelocation.h"

#include <QList>
#include <QString>
#include <QStringList>

// The tables of dat_farm.ABS, as data: the creation step builds from this definition and the
// schema test checks a created file against it. The server store gets the same tables, columns,
// widths and indexes in the server's own types.
namespace Schema {

enum class Type { Text, Integer, AutoIncrement, SmallInt, Float, Date, LongText, Picture };

struct Column
{
    QString name;
    Type type;
    int width = 0; // text columns: at most this many characters
};

struct Index
{
    QString name;
    QStringList columns;
    bool unique = false; // a register's code: no two rows share one
};

struct Table
{
    QString name;
    QList<Column> columns;
    QList<Index> indexes;
};

const QList<Table>& tables();
const Table* table(const QString& name);
// Width of the text column `column` of table `table`; 0 for columns without one (numbers, dates,
// long text) and for tables or columns the schema does not have.
int textWidth(const QString& table, const QString& column);

// The declared SQL type of a column ("VARCHAR(80)", "DOUBLE", ...; on the server
// "varchar(80)", "double precision", ...).
QString declaredType(const Column& column, StoreLocation::Kind store = StoreLocation::Kind::File);
// CREATE TABLE and CREATE INDEX statements for every table.
QStringList createStatements(StoreLocation::Kind store = StoreLocation::Kind::File);
// CREATE TABLE and CREATE INDEX statements of one table.
QStringList tableStatements(const Table& table,
                            StoreLocation::Kind store = StoreLocation::Kind::File);
// The CREATE INDEX (or CREATE UNIQUE INDEX) statement of one index of `table`.
QString indexStatement(const Table& table, const Index& index);

// SQLite gives every table a row id, which the program reads and orders by where a table has
// no key of its own (accounts, numbering, products, projects). On the server such a table gets
// a key column of that name, filled by the server, after the defined columns.
QString rowIdColumn();
bool hasOwnKey(const Table& table);

// Width of the password hash column: an Argon2id hash string does not fit the 16 characters
// of a typed password.
constexpr int kPasswordWidth = 128;
// Width of the branch columns: "สำนักงานใหญ่" or a branch number.
constexpr int kBranchWidth = 20;

// The prefix of payment numbers (farmsys.PREFIX5) of a new store.
inline QString defaultPaymentPrefix()
{
    return QStringLiteral("PMNT");
}

// The statement that adds `column` (as defined) to the existing table `table`.
QString addColumnStatement(const QString& table, const Column& column,
                           StoreLocation::Kind store = StoreLocation::Kind::File);

} // namespace Schema
