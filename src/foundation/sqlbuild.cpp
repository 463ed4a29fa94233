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
