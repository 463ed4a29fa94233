#include "sqlbuild.h"

using namespace Qt::StringLiterals;

QString sqlParameter(const QString& column)
{
    return u":p"_s + column;
}

QString insertStatement(const QString& table, const QStringList& columns)
{
    QStringList params;
    params.reserve(columns.size());
    for (const QString& c : columns)
        params << sqlParameter(c);
    return u"insert into %1 (%2) values (%3)"_s.arg(table, columns.join(u", "_s),
                                                    params.join(u", "_s));
}

QString updateStatement(const QString& table, const QStringList& columns, const QString& key,
                        const QString& keyParameter)
{
    QStringList sets;
    sets.reserve(columns.size());
    for (const QString& c : columns)
        sets << u"%1 = %2"_s.arg(c, sqlParameter(c));
    return u"update %1 set %2 where %3 = %4"_s.arg(table, sets.join(u", "_s), key, keyParameter);
}

QString deleteStatement(const QString& table, const QString& key)
{
    return u"delete from %1 where %2 = %3"_s.arg(table, key, sqlParameter(key));
}

QList<SqlStatement> placesTable(const QString& table, const QString& select,
                                const QVariantMap& params)
{
    // The table is made apart from its rows: the server takes no parameter in a table's
    // definition. Without its statistics the planner would build an index of its own for the
    // join rather than follow the places.
    return {{u"CREATE TEMP TABLE %1 (place BIGINT, row_key BIGINT)"_s.arg(table), {}},
            {u"INSERT INTO %1 %2"_s.arg(table, select), params},
            {u"CREATE INDEX %1_place ON %1 (place)"_s.arg(table), {}},
            {u"ANALYZE %1"_s.arg(table), {}}};
}
