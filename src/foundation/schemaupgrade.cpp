/*
 * Builds the ordered list of upgrade steps and runs on a store the ones it lacks. The step makers
 * addColumns, addIndexes, addTables and together each return a Step whose closure looks its
 * columns, indexes or tables up in the schema definition when it runs; build() lists the steps
 * once, steps() caches the list and currentVersion() is its length. upgrade() calls
 * runMissingSteps, which reads the stored version, copies a file store aside, then inside one
 * transaction reads the version again, applies the steps from that version on and records the new
 * one. Only after that are shared register codes dealt with.
 */
#include "schemaupgrade.h"

#include "database.h"
#include "duplicatecodes.h"
#include "maintenance.h"
#include "schema.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace SchemaUpgrade {

namespace {

const QString kVersionTable = u"agronest_schema"_s;

// Column names of `table`, empty when the store has no such table; addTables takes an empty list
// to mean the table is missing. On the server the name is lower-cased because information_schema
// holds unquoted names folded to lower case.
StoreResult<QStringList> columnsOf(Database& db, const QString& table)
{
    QList<QSqlRecord> rows;
    StoreResult<QStringList> names;
    names.error = db.isServer()
        ? db.records(rows, u"SELECT column_name FROM information_schema.columns "
                           "WHERE table_schema = current_schema() AND table_name = :ptable"_s,
                     {{u":ptable"_s, table.toLower()}})
        : db.records(rows, u"SELECT name FROM pragma_table_info(:ptable)"_s,
                     {{u":ptable"_s, table}});
    for (const QSqlRecord& r : rows)
        names.value << r.value(0).toString();
    return names;
}

// A step that adds columns of the definition to existing tables; a column the table has
// already (a store rebuilt or copied half-way) is left as it is.
Step addColumns(const QString& what, const QList<std::pair<QString, QString>>& columns)
{
    // Each pair is expected to name a table and a column of the definition: the looked-up table
    // and column are used as found.
    return {what, [columns](Database& db) -> StoreError {
                const auto kind = db.location().kind();
                for (const auto& [tableName, columnName] : columns) {
                    const Schema::Table* table = Schema::table(tableName);
                    const auto column =
                        std::find_if(table->columns.begin(), table->columns.end(),
                                     [&](const Schema::Column& c) { return c.name == columnName; });
                    // Read again for every pair, so a column added by an earlier pair of the same
                    // step counts as present.
                    const StoreResult<QStringList> present = columnsOf(db, tableName);
                    if (present.error)
                        return present.error;
                    // Compared without case because the server reports "cust_term" where the
                    // definition says "CUST_TERM".
                    if (present.value.contains(columnName, Qt::CaseInsensitive))
                        continue;
                    if (StoreError e = db.exec(Schema::addColumnStatement(tableName, *column, kind)))
                        return e;
                }
                return {};
            }};
}

// A step that adds indexes of the definition to existing tables (an index already there is
// left as it is), then drops the ones `dropped` names that the new ones take the place of, and
// gathers the statistics the planner uses to choose between indexes: without them a date
// index is taken even for a period of years, where reading the whole table in order is faster.
Step addIndexes(const QString& what, const QList<std::pair<QString, QString>>& indexes,
                const QStringList& dropped = {})
{
    return {what, [indexes, dropped](Database& db) -> StoreError {
                for (const auto& [tableName, indexName] : indexes) {
                    const Schema::Table* table = Schema::table(tableName);
                    const auto index =
                        std::find_if(table->indexes.begin(), table->indexes.end(),
                                     [&](const Schema::Index& i) { return i.name == indexName; });
                    // indexStatement gives "CREATE INDEX ..." or "CREATE UNIQUE INDEX ..."; the
                    // replacement turns either into "... INDEX IF NOT EXISTS ...", so a store that
                    // already has the index is not an error.
                    QString statement = Schema::indexStatement(*table, *index);
                    statement.replace(u"INDEX "_s, u"INDEX IF NOT EXISTS "_s);
                    if (StoreError e = db.exec(statement))
                        return e;
                }
                // Old indexes go only after their replacements exist, so the table is never left
                // without one.
                for (const QString& indexName : dropped) {
                    if (StoreError e = db.exec(u"DROP INDEX IF EXISTS %1"_s.arg(indexName)))
                        return e;
                }
                return db.exec(u"ANALYZE"_s);
            }};
}

// A step that creates tables of the definition a store does not have yet, with their indexes.
Step addTables(const QString& what, const QStringList& names)
{
    // A table is created only when columnsOf finds no column of it; a table that exists is left as
    // it is, even if it lacks columns.
    return {what, [names](Database& db) -> StoreError {
                for (const QString& name : names) {
                    const StoreResult<QStringList> present = columnsOf(db, name);
                    if (present.error)
                        return present.error;
                    if (!present.value.isEmpty())
                        continue;
                    for (const QString& statement :
                         Schema::tableStatements(*Schema::table(name), db.location().kind())) {
                        if (StoreError e = db.exec(statement))
                            return e;
                    }
                }
                return {};
            }};
}

// Several steps as one, run in order.
Step together(const QString& what, const QList<Step>& parts)
{
    // Stops at the first part that fails and returns its error; later parts do not run.
    return {what, [parts](Database& db) -> StoreError {
                for (const Step& part : parts) {
                    if (StoreError e = part.apply(db))
                        return e;
                }
                return {};
            }};
}

// Payments: the tables, the terms and party of each document, the party's usual term and the
// prefix of the payment numbers. Documents settled before there were terms were paid on the
// spot: they are marked paid.
Step payments()
{
    // Has no text of its own, since the combined step's text covers it. It runs last in the list,
    // after addColumns has given g_sale and g_buy their credit_rate column, which its UPDATE
    // needs.
    const Step settings{{}, [](Database& db) -> StoreError {
                            // Only an empty or missing prefix is set, so a prefix the store
                            // already has is kept.
                            if (StoreError e = db.exec(
                                    u"UPDATE farmsys SET PREFIX5 = :pprefix5 "
                                    "WHERE PREFIX5 IS NULL OR PREFIX5 = ''"_s,
                                    {{u":pprefix5"_s, Schema::defaultPaymentPrefix()}}))
                                return e;
                            // Rows whose credit_rate was just added are NULL, so every document
                            // that predates terms is marked paid.
                            for (const QString& header : {u"g_sale"_s, u"g_buy"_s}) {
                                if (StoreError e = db.exec(
                                        u"UPDATE %1 SET fg_paid = '1' WHERE credit_rate IS NULL "
                                        "OR credit_rate = ''"_s.arg(header)))
                                    return e;
                            }
                            return {};
                        }};
    return together(
        u"payments received and made and the documents they pay; cash or credit terms of the "
        "documents, the usual term of customers and suppliers"_s,
        {addColumns({}, {{u"customer"_s, u"CUST_TERM"_s},
                         {u"supply"_s, u"CUST_TERM"_s},
                         {u"g_sale"_s, u"credit_rate"_s},
                         {u"g_sale"_s, u"due_date"_s},
                         {u"g_sale"_s, u"grand_total"_s},
                         {u"g_sale"_s, u"cust_no"_s},
                         {u"g_buy"_s, u"cust_no"_s}}),
         addTables({}, {u"payment"_s, u"pay_alloc"_s}),
         addIndexes({}, {{u"g_buy"_s, u"g_buy_party"_s}, {u"g_sale"_s, u"g_sale_party"_s}}),
         settings});
}

// The position of an entry is the version it produces: entry n takes a store from n to n + 1, so
// entries may only be appended. The list has seven entries, so currentVersion() is 7.
QList<Step> build()
{
    return {
        addColumns(u"taxpayer numbers and branches of customers, suppliers and the establishment"_s,
                   {{u"customer"_s, u"CUST_TAXNO"_s},
                    {u"customer"_s, u"CUST_BRANCH"_s},
                    {u"supply"_s, u"CUST_TAXNO"_s},
                    {u"supply"_s, u"CUST_BRANCH"_s},
                    {u"orbitsys"_s, u"OF_BRANCH"_s}}),
        addIndexes(u"date indexes of the document headers and the farm records, and the "
                   "statistics the planner weighs them by"_s,
                   {{u"g_buy"_s, u"g_buy_period"_s},
                    {u"g_sale"_s, u"g_sale_period"_s},
                    {u"vacine"_s, u"vacine_date"_s},
                    {u"ill"_s, u"ill_date"_s},
                    {u"dead"_s, u"dead_date"_s}}),
        addIndexes(u"an index of the purchase lines by project and product, for the stock per "
                   "project in project order"_s,
                   {{u"instock"_s, u"instock_project_product"_s}}),
        addIndexes(u"the document headers' date indexes with their numbers and discounts, "
                   "which the reports of a period read from them alone"_s,
                   {{u"g_buy"_s, u"g_buy_period"_s}, {u"g_sale"_s, u"g_sale_period"_s}},
                   {u"g_buy_date"_s, u"g_sale_date"_s}),
        addIndexes(u"the products' class index with their codes and opening quantities, which "
                   "the stock balances read from it alone"_s,
                   {{u"product"_s, u"product_class"_s}}, {u"product_type"_s}),
        payments(),
        addColumns(u"the establishment's PromptPay identifier, for the QR code on sale "
                   "documents"_s,
                   {{u"orbitsys"_s, u"OF_PROMPTPAY"_s}}),
    };
}

// A missing table yields an invalid value and no error, so the result is false without an error.
StoreResult<bool> serverHasVersionTable(Database& db)
{
    StoreResult<bool> has;
    const StoreResult<QVariant> v = db.firstValue(
        u"SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
        "AND table_name = :ptable"_s,
        {{u":ptable"_s, kVersionTable}});
    has.error = v.error;
    has.value = v.value.isValid();
    return has;
}

QString backupName(const QString& file, int from)
{
    const QString stem = u"%1.v%2-%3"_s.arg(
        file, QString::number(from),
        QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s));
    QString name = stem;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + u"-%1"_s.arg(n);
    return name;
}

} // namespace

const QList<Step>& steps()
{
    // Built on the first call and kept for the program's life; every later call returns the same
    // list.
    static const QList<Step> all = build();
    return all;
}

int currentVersion()
{
    return int(steps().size());
}

// A server store without the version table reads as 0 with no error. An empty table also reads as
// 0, since max() is NULL and toInt() gives 0.
StoreResult<int> storedVersion(Database& db)
{
    StoreResult<int> version;
    if (!db.isOpen()) {
        if ((version.error = db.tryOpen()))
            return version;
    }
    if (db.isServer()) {
        const StoreResult<bool> has = serverHasVersionTable(db);
        if (has.error || !has.value) {
            version.error = has.error;
            return version;
        }
        const StoreResult<QVariant> v =
            db.firstValue(u"SELECT max(version) FROM %1"_s.arg(kVersionTable));
        version.error = v.error;
        version.value = v.value.toInt();
        return version;
    }
    const StoreResult<QVariant> v = db.firstValue(u"PRAGMA user_version"_s);
    version.error = v.error;
    version.value = v.value.toInt();
    return version;
}

// On the server the table is created if missing, then emptied before the insert, so it holds
// exactly one row.
StoreError recordVersion(Database& db, int version)
{
    if (!db.isServer())
        return db.exec(u"PRAGMA user_version = %1"_s.arg(version));
    if (StoreError e = db.exec(u"CREATE TABLE IF NOT EXISTS %1 (version integer NOT NULL)"_s.arg(
            kVersionTable)))
        return e;
    if (StoreError e = db.exec(u"DELETE FROM %1"_s.arg(kVersionTable)))
        return e;
    return db.exec(u"INSERT INTO %1 (version) VALUES (:pversion)"_s.arg(kVersionTable),
                   {{u":pversion"_s, version}});
}

QString newerStoreMessage(int stored)
{
    // %1 is the stored version, %2 the version this program knows.
    return u"ฐานข้อมูลนี้ถูกปรับโครงสร้างโดยโปรแกรมรุ่นที่ใหม่กว่า (โครงสร้างรุ่น %1 "
           "แต่โปรแกรมนี้รู้จักถึงรุ่น %2) โปรแกรมนี้จึงไม่เปิดใช้เพื่อไม่ให้ข้อมูลเสียหาย "
           "กรุณาใช้โปรแกรมรุ่นใหม่"_s.arg(stored)
        .arg(currentVersion());
}

static Outcome runMissingSteps(Database& db)
{
    Outcome out;
    const StoreResult<int> stored = storedVersion(db);
    if ((out.error = stored.error))
        return out;
    // from and to start equal, so an early return reports no upgrade.
    out.from = out.to = stored.value;
    if (stored.value > currentVersion()) {
        out.error = StoreError::message(newerStoreMessage(stored.value));
        return out;
    }
    if (stored.value == currentVersion())
        return out;

    // The file copy is taken before the transaction opens, and out.backup is set only once the
    // copy succeeded.
    if (!db.isServer()) {
        const QString copy = backupName(db.filePath(), stored.value);
        if ((out.error = Maintenance::backup(db, copy).error))
            return out;
        out.backup = copy;
    } else if ((out.error = db.exec(u"CREATE TABLE IF NOT EXISTS %1 (version integer NOT NULL)"_s
                                         .arg(kVersionTable)))) {
        return out;
    }

    Transaction tx(db);
    if ((out.error = tx.begin()))
        return out;
    // Another workstation may have upgraded meanwhile: the version is read again under the
    // transaction's lock.
    if (db.isServer()) {
        if ((out.error = db.exec(u"LOCK TABLE %1 IN EXCLUSIVE MODE"_s.arg(kVersionTable))))
            return out;
    }
    // If another workstation finished meanwhile, this reads the current version, the loop runs no
    // step and `done` stays empty; the version is still recorded again.
    const StoreResult<int> locked = storedVersion(db);
    if ((out.error = locked.error))
        return out;
    // Starts from the version read under the lock, not the one read before, so no step runs twice.
    for (int v = locked.value; v < currentVersion(); ++v) {
        if ((out.error = steps().at(v).apply(db)))
            return out;
        out.done << steps().at(v).what;
    }
    // Recording comes before the commit, so the steps and the new version are committed together;
    // a failed record leaves the transaction uncommitted.
    if ((out.error = recordVersion(db, currentVersion())) || (out.error = tx.commit()))
        return out;
    // `to` moves only after a successful commit.
    out.to = currentVersion();
    return out;
}

Outcome upgrade(Database& db)
{
    // The shared-code check below runs on every call, whether or not any step ran, and outside the
    // upgrade's transaction.
    Outcome out = runMissingSteps(db);
    if (out.error)
        return out;
    // A register's code index becomes unique once no two of its rows share a code; until then
    // the owner is told which codes are shared, and the rows stay as they are.
    const StoreResult<QList<DuplicateCodes::Duplicate>> shared = DuplicateCodes::makeUnique(db);
    // A failure here is returned with `to` already showing the upgrade that committed, though
    // upgraded() then reports false.
    if ((out.error = shared.error))
        return out;
    out.duplicateCodes = DuplicateCodes::describe(shared.value);
    return out;
}

} // namespace SchemaUpgrade
