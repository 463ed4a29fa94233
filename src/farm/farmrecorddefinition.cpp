#include "farmrecorddefinition.h"

#include "schema.h"

#include <algorithm>

using namespace Qt::StringLiterals;

int FarmRecordDefinition::indexOf(const QString& column) const
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).column.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

const FarmField* FarmRecordDefinition::field(const QString& column) const
{
    const int i = indexOf(column);
    return i < 0 ? nullptr : &fields.at(i);
}

int FarmRecordDefinition::columnWidth(const QString& column) const
{
    return Schema::textWidth(table, column);
}

int FarmRecordDefinition::entryLimit(const FarmField& f) const
{
    switch (f.kind) {
    case FarmField::Kind::Memo:
        return 0;
    case FarmField::Kind::Date:
        return 10; // dd/mm/yyyy
    case FarmField::Kind::Number:
        return f.inputLimit;
    case FarmField::Kind::Text:
        break;
    }
    const int width = columnWidth(f.column);
    if (f.inputLimit > 0 && width > 0)
        return std::min(f.inputLimit, width);
    return f.inputLimit > 0 ? f.inputLimit : width;
}

QStringList FarmRecordDefinition::savedColumns() const
{
    QStringList columns;
    for (const FarmField& f : fields)
        columns << f.column;
    columns << emptyColumns << u"accessory_no"_s << u"proj_no"_s;
    return columns;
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
    QStringList sets;
    for (const QString& c : savedColumns())
        sets << u"%1 = %2"_s.arg(c, parameter(c));
    return u"update %1 set %2 where %3 = %4"_s.arg(table, sets.join(u", "_s), keyColumn,
                                                   parameter(keyColumn));
}

QString FarmRecordDefinition::deleteSql() const
{
    return u"delete from %1 where %2 = %3"_s.arg(table, keyColumn, parameter(keyColumn));
}

QString FarmRecordDefinition::codeListSql(bool byName) const
{
    QStringList columns{codeColumn, nameColumn};
    if (!unitColumn.isEmpty())
        columns << unitColumn;
    const QString order =
        byName ? u"%1 collate THAI, %2"_s.arg(nameColumn, codeColumn) : codeColumn;
    return u"select %1 from %2 order by %3"_s.arg(columns.join(u", "_s), codeTable, order);
}
