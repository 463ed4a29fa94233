/*
 * Looks up the names of codes with a one-row statement each and caches them, so a code is read
 * once per run (withNames, on a row stream's reading thread) or once until clear() (NameCache, on
 * the window's thread). Both paths go through readName, and both cache a failed read as the empty
 * name.
 */
#include "namelookup.h"

#include "database.h"
#include "storeerror.h"

#include <QSqlQuery>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The name of `code`, or the statement's failure.
StoreResult<QVariant> readName(Database& db, const NameLookup& lookup, const QString& code)
{
    QSqlQuery q = db.newQuery();
    q.setForwardOnly(true);
    // With no row the value stays an invalid QVariant, which toString() turns into the empty name.
    StoreResult<QVariant> result;
    if (StoreError e = db.exec(q, lookup.sql, textsNotNull({{u":q_t_no"_s, code}})))
        result.error = e;
    else if (q.next())
        result.value = q.value(1);
    // Drops the statement's pending result before the query is destroyed.
    q.finish();
    return result;
}

} // namespace

NameLookup NameLookup::product(const QString& field, const QString& codeField)
{
    return {field, codeField,
            u"select pro_no, pro_name from product where pro_no = :q_t_no order by pro_no"_s};
}

NameLookup NameLookup::project(const QString& field, const QString& codeField)
{
    return {field, codeField,
            u"select proj_no, proj_name from project where proj_no = :q_t_no order by proj_no"_s};
}

QVariantMap textsNotNull(QVariantMap params)
{
    for (QVariant& value : params) {
        // Only a null text is replaced: an empty but non-null text and values of other types pass
        // through unchanged.
        if (value.typeId() == QMetaType::QString && value.toString().isNull())
            value = u""_s;
    }
    return params;
}

RowCalculation withNames(const QList<NameLookup>& lookups, RowCalculation then)
{
    // With no lookups, `then` is returned as is, without a wrapper.
    if (lookups.isEmpty())
        return then;
    // Shared by every copy of the lambda, so one cache serves the whole run; keyed by statement
    // first, so the same code in two registers keeps two names.
    auto names = std::make_shared<QHash<QString, QHash<QString, QString>>>();
    return [lookups, then, names](StreamRow& row) {
        for (const NameLookup& lookup : lookups) {
            const QString code = row.text(lookup.codeField);
            QHash<QString, QString>& cache = (*names)[lookup.sql];
            auto hit = cache.constFind(code);
            if (hit == cache.cend()) {
                const StoreResult<QVariant> read = readName(row.database(), lookup, code);
                // A failed read fails the row but still caches the empty name, so that code is not
                // read again in this run.
                if (!read.ok())
                    row.fail(read.error);
                hit = cache.insert(code, read.value.toString());
            }
            row.set(lookup.field, *hit);
        }
        // `then` may be empty, as when a caller passes {} to get the names alone.
        if (then)
            then(row);
    };
}

QString NameCache::name(Database& db, const NameLookup& lookup, const QString& code)
{
    // A lookup without a statement gives the empty name without reading anything.
    if (lookup.sql.isEmpty())
        return {};
    QHash<QString, QString>& cache = m_names[lookup.sql];
    const auto hit = cache.constFind(code);
    if (hit != cache.cend())
        return *hit;
    const StoreResult<QVariant> read = readName(db, lookup, code);
    // The failure is reported and the empty name cached, so the same code is not read again until
    // clear().
    if (!read.ok())
        reportError(read.error);
    const QString name = read.value.toString();
    cache.insert(code, name);
    return name;
}
