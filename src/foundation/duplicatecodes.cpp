/*
 * Finds and reports rows that share a value in a uniquely declared index, and upgrades indexes to
 * unique where the data allows it. codeIndexes lists every unique index of the schema. find runs
 * findIn on each index. makeUnique first asks the database whether an index is already unique,
 * then either collects its duplicates or rebuilds it. describe turns the collected list into a
 * message for the owner.
 */
#include "duplicatecodes.h"

#include "database.h"
#include "schema.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace DuplicateCodes {

namespace {

struct CodeIndex
{
    const Schema::Table* table;
    const Schema::Index* index;
};

// Every table's unique indexes, in schema order, paired with the table that declares them.
QList<CodeIndex> codeIndexes()
{
    QList<CodeIndex> out;
    for (const Schema::Table& t : Schema::tables()) {
        for (const Schema::Index& i : t.indexes) {
            if (i.unique)
                out.append({&t, &i});
        }
    }
    return out;
}

// The name column of a register: the column after the code.
QString nameColumn(const Schema::Table& table, const QString& codeColumn)
{
    // The c + 1 < size bound skips the last column, which has nothing after it. A code column that
    // is not found, or has no later column ending in NAME, returns the code column itself, so the
    // query then selects the code twice.
    for (qsizetype c = 0; c + 1 < table.columns.size(); ++c) {
        if (table.columns.at(c).name.compare(codeColumn, Qt::CaseInsensitive) == 0) {
            // customer and supply keep a flag and a title between code and name
            for (qsizetype n = c + 1; n < table.columns.size(); ++n) {
                if (table.columns.at(n).name.endsWith(u"NAME"_s, Qt::CaseInsensitive))
                    return table.columns.at(n).name;
            }
        }
    }
    return codeColumn;
}

StoreError findIn(Database& db, const CodeIndex& ci, QList<Duplicate>& out)
{
    // Only the index's first column is checked for repeated values.
    const QString code = ci.index->columns.first();
    const QString name = nameColumn(*ci.table, code);
    QSqlQuery q;
    // Ordering by code and then row id puts the rows of one code together in row order, which the
    // loop below relies on to group them.
    if (StoreError e = db.exec(
            q, u"select %1, %2 from %3 where %1 in (select %1 from %3 group by %1 "
               "having count(*) > 1) order by %1, %4"_s.arg(code, name, ci.table->name,
                                                          Schema::rowIdColumn())))
        return e;
    while (q.next()) {
        const QString c = q.value(0).toString();
        // out may already hold entries of earlier tables, so both table and code must match to
        // extend the last entry. For example, two rows with code A01 yield one Duplicate with two
        // names.
        if (out.isEmpty() || out.last().table != ci.table->name || out.last().code != c)
            out.append({ci.table->name, c, {}});
        out.last().names << q.value(1).toString();
    }
    q.finish();
    return {};
}

StoreResult<bool> isUnique(Database& db, const CodeIndex& ci)
{
    StoreResult<bool> unique;
    const StoreResult<QVariant> v = db.isServer()
        ? db.firstValue(u"select indexdef from pg_indexes where schemaname = current_schema() "
                        "and indexname = :pindex"_s,
                        {{u":pindex"_s, ci.index->name.toLower()}})
        : db.firstValue(u"select \"unique\" from pragma_index_list(:ptable) where name = :pindex"_s,
                        {{u":ptable"_s, ci.table->name}, {u":pindex"_s, ci.index->name}});
    unique.error = v.error;
    // A null value reads as not unique on both paths, so the index goes on to the duplicate check.
    unique.value = db.isServer() ? v.value.toString().startsWith(u"CREATE UNIQUE"_s)
                                 : v.value.toInt() == 1;
    return unique;
}

} // namespace

StoreResult<QList<Duplicate>> find(Database& db)
{
    QList<Duplicate> out;
    for (const CodeIndex& ci : codeIndexes()) {
        if (StoreError e = findIn(db, ci, out))
            return e;
    }
    return out;
}

StoreResult<QList<Duplicate>> makeUnique(Database& db)
{
    QList<Duplicate> all;
    for (const CodeIndex& ci : codeIndexes()) {
        const StoreResult<bool> unique = isUnique(db, ci);
        if (unique.error)
            return unique.error;
        if (unique.value)
            continue;
        // A fresh list for each index, so found holds only this index's duplicates and an empty
        // list means this index can be rebuilt.
        QList<Duplicate> found;
        if (StoreError e = findIn(db, ci, found))
            return e;
        if (!found.isEmpty()) {
            all << found;
            continue;
        }
        // The plain index of the same name makes way for the unique one, in one transaction.
        Transaction t(db);
        if (StoreError e = t.begin())
            return e;
        // IF EXISTS lets the step run when the plain index is absent; the create then uses the
        // schema's own statement for the unique index.
        if (StoreError e = db.exec(u"DROP INDEX IF EXISTS %1"_s.arg(ci.index->name)))
            return e;
        if (StoreError e = db.exec(Schema::indexStatement(*ci.table, *ci.index)))
            return e;
        // Returning on an error leaves the indexes already made unique earlier in the loop as they
        // are.
        if (StoreError e = t.commit())
            return e;
    }
    return all;
}

QString describe(const QList<Duplicate>& duplicates)
{
    QStringList lines;
    for (const Duplicate& d : duplicates)
        lines << u"ตาราง %1 รหัส \"%2\" ซ้ำกัน %3 รายการ: %4"_s.arg(
            d.table, d.code, QString::number(d.names.size()), d.names.join(u", "_s));
    // With no duplicates the result is an empty string rather than the heading alone.
    if (lines.isEmpty())
        return {};
    lines.prepend(u"พบรหัสข้อมูลซ้ำ กรุณาแก้ไขรหัสให้ไม่ซ้ำกัน:"_s);
    return lines.join(u'\n');
}

} // namespace DuplicateCodes
