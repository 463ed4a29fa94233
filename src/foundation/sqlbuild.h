#pragma once

#include "database.h"

#include <QString>
#include <QStringList>

// Statement text built from its parts.
//
// For the screens that write one row of a table from a list of its columns, values go in as
// named parameters, one per column: ":p" + column.

// The named parameter that carries `column` ("vac_date" -> ":pvac_date").
QString sqlParameter(const QString& column);

// "insert into TABLE (c1, c2, ...) values (:pc1, :pc2, ...)".
QString insertStatement(const QString& table, const QStringList& columns);

// "update TABLE set c1 = :pc1, c2 = :pc2, ... where KEY = KEYPARAMETER": the row is found by
// `keyParameter`, which may differ from the key's own parameter when the key itself changes.
QString updateStatement(const QString& table, const QStringList& columns, const QString& key,
                        const QString& keyParameter);

// "delete from TABLE where KEY = :pKEY".
QString deleteStatement(const QString& table, const QString& key);

// Statements that fill the temporary table `table` (place BIGINT, row_key BIGINT) with the rows
// of `select` (each row's place in an order, and its key), indexed by place and with its
// statistics: a statement joining it and ordered by place reads the rows in that order as they
// come, without gathering and sorting them first. Run on the reading connection before that
// statement (ReadStatement::before); the table goes with the connection.
QList<SqlStatement> placesTable(const QString& table, const QString& select,
                                const QVariantMap& params);
