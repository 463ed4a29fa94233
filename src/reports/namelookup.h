#pragma once

#include "rowstream.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

class Database;

// ---------------------------------------------------------------------------------------------
// Names of codes, as the report screens show them beside a code: a statement that takes the
// code and gives the name in its second column. Looked up on the reading thread of a row stream
// as the rows are read (withNames()), or once by code on the window's thread for a printed
// sub-title (NameCache).
// ---------------------------------------------------------------------------------------------

// A calculated name column: the name of the code held in `codeField`. The lookup statement
// takes the code as :q_t_no; the name is the second column of its first row, empty when there
// is no row.
struct NameLookup
{
    QString field;     // calculated field ("m_accessory_name")
    QString codeField; // field holding the code ("accessory_no")
    QString sql;

    // Animal, plant or other product: pro_name of the product register.
    static NameLookup product(const QString& field, const QString& codeField);
    // Project: proj_name of the project register.
    static NameLookup project(const QString& field, const QString& codeField);
};

// A criterion typed as nothing is the empty text, never NULL: "code = ''" then finds the rows
// whose code is empty, as the user asked.
QVariantMap textsNotNull(QVariantMap params);

// A calculation that fills each lookup's field from the row's code (names cached per run, read
// on the row's connection) and then runs `then`.
RowCalculation withNames(const QList<NameLookup>& lookups, RowCalculation then);

// Names read on a connection of the window by code, each code once until clear().
class NameCache
{
public:
    // The name of `code` by `lookup`; empty when not found. A failed statement is reported.
    QString name(Database& db, const NameLookup& lookup, const QString& code);
    void clear() { m_names.clear(); }

private:
    QHash<QString, QHash<QString, QString>> m_names; // by statement, then by code
};
