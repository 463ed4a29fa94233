/*
 * Builds a register's change and check statements from its definition, using named parameters that
 * the screen binds.
 */
#include "registerdefinition.h"

#include "schema.h"

using namespace Qt::StringLiterals;

QStringList RegisterDefinition::savedColumns() const
{
    // The fields' saved columns come first, then the extra ones, so the insert and the update
    // share one column list.
    return ::savedColumns(fields) + extraSaveColumns;
}

QString RegisterDefinition::insertSql() const
{
    return insertStatement(table, savedColumns());
}

QString RegisterDefinition::updateSql() const
{
    return updateStatement(table, savedColumns(), Schema::rowIdColumn(), keyParameter());
}

QString RegisterDefinition::deleteSql() const
{
    return u"delete from %1 where %2 = %3"_s.arg(table, Schema::rowIdColumn(), keyParameter());
}

// Leaving out the edited row keeps a row saved with its own unchanged code from counting as its
// own duplicate.
QString RegisterDefinition::duplicateCountSql() const
{
    // A row being added has no key yet: -1 is no row id.
    return u"select count(*) from %1 where %2 = :pcode and %3 <> %4"_s.arg(
        table, codeField().column, Schema::rowIdColumn(), keyParameter());
}

QString RegisterDefinition::useCountSql() const
{
    if (uses.isEmpty())
        return {};
    QStringList counts;
    for (const CodeUse& use : uses)
        counts << u"(select count(*) from %1 where %2 = :pcode)"_s.arg(use.table, use.column);
    // Two uses give "select (select count(*) from instock where proj_no = :pcode) + (…)", one
    // summed total. With no uses, the empty text means there is no check.
    return u"select "_s + counts.join(u" + "_s);
}
