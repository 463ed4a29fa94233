#pragma once

#include <QString>
#include <QStringList>

// Statement text for the screens that write one row of a table from a list of its columns.
// Values go in as named parameters, one per column: ":p" + column.

// The named parameter that carries `column` ("vac_date" -> ":pvac_date").
QString sqlParameter(const QString& column);

// "insert into TABLE (c1, c2, ...) values (:pc1, :pc2, ...)".
QString insertStatement(const QString& table, const QStringList& columns);
