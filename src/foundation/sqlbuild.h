#pragma once

#include <QString>
#include <QStringList>

// Statement text for the screens that write one row of a table from a list of its columns.
// Values go in as named parameters, one per column: ":p" + column.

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
