/*
 * Turns a definition's table, columns and key into the statements the farm-record screens run,
 * each with named parameters ":p" plus the column.
 */
#include "farmrecorddefinition.h"

using namespace Qt::StringLiterals;

QStringList FarmRecordDefinition::savedColumns() const
{
    // The same list feeds both insertSql and updateSql, so the two always write the same columns.
    return ::savedColumns(fields) + emptyColumns + QStringList{u"accessory_no"_s, u"proj_no"_s};
}

QString FarmRecordDefinition::recordsSql() const
{
    // In the order the records were added, so the last row is the newest.
    return u"select * from %1 where accessory_no = :ppro_no order by %2"_s.arg(table, keyColumn);
}

QString FarmRecordDefinition::insertSql() const
{
    return insertStatement(table, savedColumns());
}

QString FarmRecordDefinition::updateSql() const
{
    return updateStatement(table, savedColumns(), keyColumn, sqlParameter(keyColumn));
}

QString FarmRecordDefinition::deleteSql() const
{
    return deleteStatement(table, keyColumn);
}

QString FarmRecordDefinition::codeListSql(bool byName) const
{
    QStringList columns{codeColumn, nameColumn};
    if (!unitColumn.isEmpty())
        columns << unitColumn;
    // By name, names sort with the THAI collation and the code breaks ties; by code, vaccination
    // gives "select vac_no, vac_name, vac_unit from t_vacine order by vac_no".
    const QString order =
        byName ? u"%1 collate THAI, %2"_s.arg(nameColumn, codeColumn) : codeColumn;
    return u"select %1 from %2 order by %3"_s.arg(columns.join(u", "_s), codeTable, order);
}
