#include "registerdefinition.h"

#include "schema.h"

#include <algorithm>

using namespace Qt::StringLiterals;

int RegisterDefinition::indexOf(const QString& column) const
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).column.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int RegisterDefinition::columnWidth(const QString& column) const
{
    return Schema::textWidth(table, column);
}

int RegisterDefinition::entryLimit(const RegisterField& field) const
{
    if (field.kind == RegisterField::Kind::Memo)
        return 0;
    if (field.kind == RegisterField::Kind::Date)
        return 10; // dd/mm/yyyy
    const int width = columnWidth(field.column);
    if (field.inputLimit > 0 && width > 0)
        return std::min(field.inputLimit, width);
    return field.inputLimit > 0 ? field.inputLimit : width;
}

QStringList RegisterDefinition::savedColumns() const
{
    QStringList columns;
    for (const RegisterField& f : fields) {
        if (f.saved)
            columns << f.column;
    }
    columns << extraSaveColumns;
    return columns;
}

QString RegisterDefinition::insertSql() const
{
    return insertStatement(table, savedColumns());
}

QString RegisterDefinition::updateSql() const
{
    QStringList sets;
    for (const QString& c : savedColumns())
        sets << u"%1 = %2"_s.arg(c, parameter(c));
    return u"update %1 set %2 where %3 = %4"_s.arg(table, sets.join(u", "_s), codeField().column,
                                                  oldCodeParameter());
}

QString RegisterDefinition::deleteSql() const
{
    return u"delete from %1 where %2 = %3"_s.arg(table, codeField().column,
                                                 parameter(codeField().column));
}
