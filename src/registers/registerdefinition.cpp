#include "registerdefinition.h"

QStringList RegisterDefinition::savedColumns() const
{
    return ::savedColumns(fields) + extraSaveColumns;
}

QString RegisterDefinition::insertSql() const
{
    return insertStatement(table, savedColumns());
}

QString RegisterDefinition::updateSql() const
{
    return updateStatement(table, savedColumns(), codeField().column, oldCodeParameter());
}

QString RegisterDefinition::deleteSql() const
{
    return deleteStatement(table, codeField().column);
}
