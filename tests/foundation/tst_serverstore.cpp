// The server store: the working folder's settings file, statements and errors as the server
// takes and gives them, its tables and first rows, Thai order beside the SQLite collation, row
// locks, serialization failures and passwords.
#include "database.h"
#include "schema.h"
#include "schemaupgrade.h"
#include "scripteddialogs.h"
#include "serverdialect.h"
#include "sharedhandlers.h"
#include "storelocation.h"
#include "testfolder.h"
#include "teststore.h"
#include "workingfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Skips the current test function, rather than failing it, when TestStore reports no service name.
// Each test that needs a live server starts with it, so the parsing tests further up still run
// without one.
#define REQUIRE_SERVER()                                                                           \
    if (TestStore::service().isEmpty())                                                            \
        QSKIP("No test server (AGRO_TEST_SERVICE); ctest starts one.");

// Qt Test runs each private slot as a test function. A slot ending in _data supplies the rows for
// the slot of the same name without that suffix, and init runs before every test function.
class tst_ServerStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void statements_data();
    void statements();
    void settingsFile_data();
    void settingsFile();
    void settingsWrittenAreRead();
    void serverArgument_data();
    void serverArgument();
    void tablesMatchDefinition();
    void initialRows();
    void paymentsUpgrade();
    void thaiOrderAgreesWithFileStore();
    void rowLockAsksAgain_data();
    void rowLockAsksAgain();
    void serializationFailureIsTableLocked();
    void failedStatementFailsTheCommit();
    void constraints_data();
    void constraints();
    void exclusiveOpenRefused();
    void password_data();
    void password();
    void passwordAskedAtStart();
    void lostSessionFailsTheTransaction();
    void failureMessages_data();
    void failureMessages();
    void valuesBoundAfterALateFirstOpen();
    void unreachableServerStopsTheStart();

private:
    // A login role with `password`, made afresh; empty when that failed.
    static QString newClerk(const QString& password)
    {
        // The role name carries the process id, so two test runs against one server do not clash
        // over it. Dropping first means a role left by an earlier run with the same pid does not
        // block the create.
        const QString role = u"clerk_%1"_s.arg(QCoreApplication::applicationPid());
        // runAsSuperuser returns an empty string on success, so any text means failure and the
        // helper returns an empty role, which callers check. The password is spliced into the SQL
        // literal, so it must hold no single quote; callers pass "p4ss" and "p4ss:word".
        if (!TestStore::runAsSuperuser(u"DROP ROLE IF EXISTS %1"_s.arg(role)).isEmpty()
            || !TestStore::runAsSuperuser(
                    u"CREATE ROLE %1 LOGIN PASSWORD '%2'"_s.arg(role, password))
                    .isEmpty())
            return {};
        return role;
    }
    // Binds the code and name to named placeholders and returns the StoreError. Tests read it as
    // false when the insert succeeded, as in QVERIFY(!insertCustomer(...)).
    static StoreError insertCustomer(Database& db, const QString& code, const QString& name)
    {
        return db.exec(u"INSERT INTO customer (CUST_NO, CUST_NAME) VALUES (:pcust_no, :pname)"_s,
                       {{u":pcust_no"_s, code}, {u":pname"_s, name}});
    }
};

// Resets process-wide settings that individual tests change, so one test's password or timeout
// never leaks into the next.
void tst_ServerStore::init()
{
    // A short busy timeout keeps the lock tests from waiting long before the lock is reported as
    // an error.
    Database::setBusyTimeout(200);
    // Password tests set a server password for the whole process; clearing it here keeps later
    // opens from silently using it.
    Database::setServerPassword({});
}

// Each row pairs a statement in the file store's dialect with what ServerDialect::statement must
// return. LIKE becomes ilike and ifnull becomes coalesce, but only as whole words outside string
// literals, quoted names, parameter names and line comments.
void tst_ServerStore::statements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");

    QTest::newRow("like") << u"select * from customer where cust_name like :mend"_s
                          << u"select * from customer where cust_name ilike :mend"_s;
    QTest::newRow("LIKE and NOT LIKE") << u"WHERE a LIKE :p AND b NOT LIKE 'x%'"_s
                                       << u"WHERE a ilike :p AND b NOT ilike 'x%'"_s;
    QTest::newRow("ifnull") << u"and ifnull(instock.proj_no, '') = :mproj_no"_s
                            << u"and coalesce(instock.proj_no, '') = :mproj_no"_s;
    // The doubled quote inside the literal must not end it early; otherwise the second "like"
    // inside the text would be rewritten as well.
    QTest::newRow("quoted text stays") << u"select 'like it''s like' from t where a like b"_s
                                       << u"select 'like it''s like' from t where a ilike b"_s;
    QTest::newRow("quoted name stays") << u"select \"like\" from t"_s << u"select \"like\" from t"_s;
    // The colon marks a bind name, so ":like" is a parameter and not the operator.
    QTest::newRow("parameter name stays") << u"where a = :like"_s << u"where a = :like"_s;
    // Whole-word matching: "likes", "unlike" and "ifnulls" contain the keywords but must come back
    // unchanged.
    QTest::newRow("longer words stay") << u"select likes, unlike, ifnulls from t"_s
                                       << u"select likes, unlike, ifnulls from t"_s;
    QTest::newRow("comment stays") << u"select 1 -- like\nfrom t where a like b"_s
                                   << u"select 1 -- like\nfrom t where a ilike b"_s;
    // COLLATE THAI passes through untouched, so the server store must accept that collation name
    // as written; thaiOrderAgreesWithFileStore runs it on both stores.
    QTest::newRow("collate thai stays") << u"order by cust_name collate thai, cust_no"_s
                                        << u"order by cust_name collate thai, cust_no"_s;
}

// A pure text rewrite, so this test needs no server and has no REQUIRE_SERVER.
void tst_ServerStore::statements()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(ServerDialect::statement(sql), expected);
}

// Columns: the settings file content, where null means no file is written; whether the location
// should be a server one; the expected describe() text, or an error fragment when failed is true;
// and whether an error is expected.
void tst_ServerStore::settingsFile_data()
{
    QTest::addColumn<QString>("content"); // null: no settings file
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("described"); // or the fragment of the error
    QTest::addColumn<bool>("failed");

    QTest::newRow("no file: the SQLite file") << QString() << false << QString() << false;
    QTest::newRow("service") << u"[server]\nservice=farm\n"_s << true << u"service farm"_s
                             << false;
    // The description lists database, host, port, user in that order, which is not the order of
    // the keys in the file.
    QTest::newRow("host, port, database, user")
        << u"[server]\nhost=192.168.1.10\nport=5433\ndatabase=agronest\nuser=counter1\n"_s << true
        << u"database agronest, host 192.168.1.10, port 5433, user counter1"_s << false;
    QTest::newRow("service with a database of its own")
        << u"[server]\nservice=farm\ndatabase=farm2\n"_s << true
        << u"service farm, database farm2"_s << false;
    // A password in the settings file is refused. The error points to ~/.pgpass, keeping passwords
    // out of the working folder.
    QTest::newRow("password refused") << u"[server]\nservice=farm\npassword=secret\n"_s << true
                                      << u"~/.pgpass"_s << true;
    QTest::newRow("port not a number") << u"[server]\nhost=db\nport=fifty\n"_s << true
                                       << u"port"_s << true;
    // An empty [server] section still makes the location a server one, but in error.
    QTest::newRow("no server named") << u"[server]\n"_s << true << u"names no server"_s << true;
}

void tst_ServerStore::settingsFile()
{
    QFETCH(QString, content);
    QFETCH(bool, server);
    QFETCH(QString, described);
    QFETCH(bool, failed);

    QTemporaryDir dir;
    // Null and empty differ here: only a null content skips writing the file. That is how the
    // first row tests falling back to the SQLite file.
    if (!content.isNull()) {
        QFile f(QDir(dir.path()).absoluteFilePath(ServerSettingsFile::fileName()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content.toUtf8());
    }
    // The kind of store and its error are decided from the folder alone, by reading the settings
    // file if there is one.
    const StoreLocation location = StoreLocation::ofFolder(dir.path());
    QCOMPARE(location.isServer(), server);
    QCOMPARE(!location.error().isEmpty(), failed);
    // There are three outcomes. With no settings file, the path is the SQLite file inside the
    // folder. With bad settings, the error must hold the fragment. With good settings, describe()
    // must match exactly, e.g. "service farm, database farm2".
    if (!server)
        QCOMPARE(location.filePath(), QDir(dir.path()).absoluteFilePath(Database::fileName()));
    else if (failed)
        QVERIFY2(location.error().contains(described), qPrintable(location.error()));
    else
        QCOMPARE(location.server().describe(), described);

    // A connection on a folder whose settings are wrong reports them instead of guessing.
    if (failed) {
        // Opening a Database on the same folder must return the very same error text, not fall
        // back to the SQLite file.
        Database db(dir.path());
        QCOMPARE(db.tryOpen().text, location.error());
    }
}

// Writes every server field to a folder and reads them back; the two connection strings must
// match.
void tst_ServerStore::settingsWrittenAreRead()
{
    QTemporaryDir dir;
    ServerSettings s;
    s.service = u"farm"_s;
    s.host = u"/run/postgresql"_s;
    s.port = 5433;
    s.database = u"agronest"_s;
    s.user = u"counter1"_s;
    // write returns an empty string on success; read reports through its error out-parameter.
    QCOMPARE(ServerSettingsFile::write(dir.path(), s), QString());
    QString error;
    const ServerSettings read = ServerSettingsFile::read(dir.path(), &error);
    QCOMPARE(error, QString());
    QCOMPARE(read.connectionString(), s.connectionString());
    // The database field comes out as libpq's dbname keyword. The keywords appear as service,
    // host, port, dbname, user.
    QCOMPARE(read.connectionString(),
             u"service=farm host=/run/postgresql port=5433 dbname=agronest user=counter1"_s);
    // A folder holding the written settings file is enough for a Database on it to be a server
    // one.
    QVERIFY(Database(dir.path()).isServer());
}

// text is what a user gives as the server: one bare word is a service name, otherwise
// keyword=value pairs. An empty expected connection means parse refuses the text.
void tst_ServerStore::serverArgument_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("connection"); // empty: refused
    QTest::addColumn<QString>("problem");

    QTest::newRow("service") << u"farm"_s << u"service=farm"_s << QString();
    QTest::newRow("keywords") << u"host=/tmp/pg port=5433 dbname=agronest user=farm"_s
                              << u"host=/tmp/pg port=5433 dbname=agronest user=farm"_s
                              << QString();
    QTest::newRow("service and database") << u"service=farm dbname=farm2"_s
                                          << u"service=farm dbname=farm2"_s << QString();
    QTest::newRow("password") << u"service=farm password=x"_s << QString() << u"~/.pgpass"_s;
    // An unknown keyword is refused, and the error quotes the offending pair back.
    QTest::newRow("unknown keyword") << u"colour=red"_s << QString() << u"colour=red"_s;
    // Two bare words are neither a service name nor keyword pairs.
    QTest::newRow("two words") << u"farm office"_s << QString() << u"names no server"_s;
}

void tst_ServerStore::serverArgument()
{
    QFETCH(QString, text);
    QFETCH(QString, connection);
    QFETCH(QString, problem);

    QString error;
    const ServerSettings s = ServerSettings::parse(text, &error);
    // A refused text must leave connectionString empty. The error must be empty on success and
    // contain the problem fragment otherwise.
    QCOMPARE(s.connectionString(), connection);
    QVERIFY2(problem.isEmpty() ? error.isEmpty() : error.contains(problem), qPrintable(error));
}

// Checks the server's catalog against Schema's definitions. For each column: name, data type,
// width and collation for text, and identity for auto-increment. It also checks each declared
// index and that the set of tables matches exactly.
void tst_ServerStore::tablesMatchDefinition()
{
    REQUIRE_SERVER();
    TestFolder folder(StoreLocation::Kind::Server, false);
    QVERIFY(folder.isValid());
    Database db;
    QVERIFY(db.isServer());
    // tryOpen returns a StoreError that is false on success.
    QVERIFY(!db.tryOpen());

    // Maps each schema type to the data_type text information_schema reports. AutoIncrement is
    // also "integer" and differs only in is_identity.
    const QHash<Schema::Type, QString> types = {
        {Schema::Type::Text, u"character varying"_s}, {Schema::Type::Integer, u"integer"_s},
        {Schema::Type::AutoIncrement, u"integer"_s},  {Schema::Type::SmallInt, u"smallint"_s},
        {Schema::Type::Float, u"double precision"_s}, {Schema::Type::Date, u"date"_s},
        {Schema::Type::LongText, u"text"_s},          {Schema::Type::Picture, u"bytea"_s}};
    QStringList tables;
    for (const Schema::Table& t : Schema::tables()) {
        tables << t.name;
        QList<QSqlRecord> cols;
        // Ordered by ordinal_position, so record i lines up with column i of the definition. The
        // fields are: 0 name, 1 type, 2 length, 3 is_identity, 4 collation.
        QVERIFY(!db.records(cols, u"SELECT column_name, data_type, character_maximum_length, "
                                  "is_identity, collation_name FROM information_schema.columns "
                                  "WHERE table_schema = current_schema() AND table_name = :ptable "
                                  "ORDER BY ordinal_position"_s,
                            {{u":ptable"_s, t.name}}));
        // A table without a key of its own gets one extra column on the server, e.g. five defined
        // columns become six. That column is Schema::rowIdColumn, placed last, as checked below.
        const bool keyAdded = !Schema::hasOwnKey(t);
        QCOMPARE(cols.size(), t.columns.size() + (keyAdded ? 1 : 0));
        for (int i = 0; i < t.columns.size(); ++i) {
            const Schema::Column& c = t.columns.at(i);
            const QString where = t.name + u'.' + c.name;
            // Unquoted names are folded to lower case by the server, so the catalog holds
            // "cust_no" for CUST_NO.
            QCOMPARE(cols[i].value(0).toString(), c.name.toLower());
            QVERIFY2(cols[i].value(1).toString() == types.value(c.type), qPrintable(where));
            if (c.type == Schema::Type::Text) {
                QVERIFY2(cols[i].value(2).toInt() == c.width, qPrintable(where));
                // Text columns use the "C" collation, byte order; Thai dictionary order comes only
                // from an explicit COLLATE THAI.
                QVERIFY2(cols[i].value(4).toString() == u"C", qPrintable(where));
            }
            // is_identity is "YES" exactly for auto-increment columns and for no others.
            QCOMPARE(cols[i].value(3).toString() == u"YES",
                     c.type == Schema::Type::AutoIncrement);
        }
        if (keyAdded) {
            QCOMPARE(cols.last().value(0).toString(), Schema::rowIdColumn());
            QCOMPARE(cols.last().value(3).toString(), u"YES"_s);
        }

        QList<QSqlRecord> indexes;
        QVERIFY(!db.records(indexes, u"SELECT indexname FROM pg_indexes WHERE schemaname = "
                                     "current_schema() AND tablename = :ptable"_s,
                            {{u":ptable"_s, t.name}}));
        QStringList names;
        for (const QSqlRecord& r : indexes)
            names << r.value(0).toString();
        // Only checks that the declared indexes exist; the server may hold others, such as key
        // indexes.
        for (const Schema::Index& i : t.indexes)
            QVERIFY2(names.contains(i.name), qPrintable(t.name + u": "_s + i.name));
    }
    // Besides the defined tables, the server must hold exactly one more, the version table.
    tables << u"agronest_schema"_s; // the version of the tables (schemaupgrade.h)
    tables.sort();
    QStringList created;
    QList<QSqlRecord> rows;
    // Both lists are sorted, so the comparison fails on any extra or missing table.
    QVERIFY(!db.records(rows, u"SELECT table_name FROM information_schema.tables WHERE "
                              "table_schema = current_schema() ORDER BY 1"_s));
    for (const QSqlRecord& r : rows)
        created << r.value(0).toString();
    QCOMPARE(created, tables);
}

// A fresh server store must hold the starting rows: one row in each system table, eight in t_dead,
// no customers, and the admin user as the first account with AC1 = 1.
void tst_ServerStore::initialRows()
{
    REQUIRE_SERVER();
    TestFolder folder(StoreLocation::Kind::Server, false);
    QVERIFY(folder.isValid());
    Database db;
    const QList<std::pair<QString, int>> counts = {{u"orbitsys"_s, 1}, {u"farmsys"_s, 1},
                                                   {u"que"_s, 1},      {u"market"_s, 1},
                                                   {u"t_dead"_s, 8},   {u"customer"_s, 0}};
    for (const auto& [table, rows] : counts)
        QCOMPARE(db.value(u"SELECT COUNT(*) FROM %1"_s.arg(table)).toInt(), rows);
    QCOMPARE(db.value(u"SELECT USRNAME FROM market WHERE AC1 = 1 ORDER BY rowid"_s).toString(),
             TestFolder::adminUser());
    // Key columns are drawn by the server: the next account gets the next row id.
    QSqlQuery q = db.newQuery();
    // The only existing market row holds row id 1, so the new account's lastInsertId must be 2.
    QVERIFY(!db.exec(q, u"INSERT INTO market (USRNAME, AC1) VALUES ('clerk', 3)"_s));
    QCOMPARE(q.lastInsertId().toInt(), 2);
}

// A server database as the version before payments left it: the payments step adds their
// tables and columns, keeps every row and marks the documents settled before it paid.
void tst_ServerStore::paymentsUpgrade()
{
    // The file's comment already describes the scenario this test sets up.
    REQUIRE_SERVER();
    TestFolder folder(StoreLocation::Kind::Server, false);
    QVERIFY(folder.isValid());
    Database db;
    QVERIFY(!db.tryOpen());
    // The payments' step, then the establishment's PromptPay identifier's.
    const int before = SchemaUpgrade::currentVersion() - 2;
    // Each statement must succeed. Together they remove what the two steps add, clear PREFIX5 so
    // the upgrade has to fill it, and insert an old-style sale with an empty fg_paid.
    for (const QString& statement :
         {u"DROP TABLE payment"_s, u"DROP TABLE pay_alloc"_s,
          u"DROP INDEX g_sale_party"_s, u"DROP INDEX g_buy_party"_s,
          u"ALTER TABLE customer DROP COLUMN CUST_TERM"_s,
          u"ALTER TABLE supply DROP COLUMN CUST_TERM"_s,
          u"ALTER TABLE g_sale DROP COLUMN credit_rate"_s, u"ALTER TABLE g_sale DROP COLUMN due_date"_s,
          u"ALTER TABLE g_sale DROP COLUMN grand_total"_s, u"ALTER TABLE g_sale DROP COLUMN cust_no"_s,
          u"ALTER TABLE g_buy DROP COLUMN cust_no"_s, u"UPDATE farmsys SET PREFIX5 = NULL"_s,
          u"ALTER TABLE orbitsys DROP COLUMN OF_PROMPTPAY"_s,
          u"INSERT INTO g_sale (bill_no, bill_date, discount, vat, sale_no, fg_paid) "
          "VALUES ('INVN1000001', '2025-01-02', 0, 7, '', '')"_s})
        QVERIFY2(!db.exec(statement), qPrintable(statement));
    // Recording the older version is what makes upgrade treat the database as needing both steps.
    QVERIFY(!SchemaUpgrade::recordVersion(db, before));

    // Outcome carries an error and the versions it went from and to.
    const SchemaUpgrade::Outcome out = SchemaUpgrade::upgrade(db);
    QVERIFY2(!out.error, qPrintable(out.error.text));
    QCOMPARE(out.from, before);
    QCOMPARE(out.to, SchemaUpgrade::currentVersion());
    // The old sale becomes settled, fg_paid "1", and keeps a null credit_rate, which coalesce
    // turns into an empty string: "1/".
    QCOMPARE(db.value(u"SELECT fg_paid || '/' || coalesce(credit_rate, '') FROM g_sale"_s).toString(),
             u"1/"_s);
    QCOMPARE(db.value(u"SELECT PREFIX5 FROM farmsys"_s).toString(), Schema::defaultPaymentPrefix());
    for (const QString& table : {u"payment"_s, u"pay_alloc"_s})
        QCOMPARE(db.value(u"SELECT count(*) FROM %1"_s.arg(table)).toInt(), 0);
    // exec returning no error proves the dropped columns exist again.
    QVERIFY(!db.exec(u"SELECT CUST_TERM FROM customer"_s));
    QVERIFY(!db.exec(u"SELECT cust_no, grand_total, due_date FROM g_sale"_s));
}

// Inserts the same 36 names into a file store and a server store, then reads them back under
// COLLATE THAI with cust_no as the tiebreaker. The two orders must be identical.
void tst_ServerStore::thaiOrderAgreesWithFileStore()
{
    REQUIRE_SERVER();
    // Leading vowels, tone marks, the same consonants with other vowels, digits and Latin.
    const QStringList names = {
        u"ไก่ย่าง"_s,   u"ไก่"_s,     u"ไข่ไก่"_s,   u"เกษตร"_s,   u"แกะ"_s,       u"กบ"_s,
        u"ก้าน"_s,     u"กาน"_s,     u"ก่าน"_s,     u"โคขุน"_s,   u"ใบบัว"_s,      u"ฤดูกาล"_s,
        u"ฤๅษี"_s,     u"เก้าอี้"_s,   u"เกาะ"_s,     u"ขาย"_s,     u"ข้าวโพด"_s,    u"ข้าว"_s,
        u"ฃวด"_s,     u"สุกร"_s,    u"สุกรขุน"_s,  u"ปุ๋ย 15-15-15"_s, u"ปุ๋ยคอก"_s, u"ฟาร์ม"_s,
        u"ฟ้า"_s,      u"ฮ่องเต้"_s,  u"อ้อย"_s,     u"อาหารโค"_s, u"2569"_s,      u"A-1"_s,
        u"abc"_s,     u"ABD"_s,     u"ก"_s,       u"กก"_s,     u"กะทิ"_s,       u"กั้ง"_s};
    // Index 0 holds the file store's order, index 1 the server's.
    QStringList orders[2];
    for (int store = 0; store < 2; ++store) {
        // Each pass makes its own TestFolder, so the two stores start equally empty.
        TestFolder folder(store ? StoreLocation::Kind::Server : StoreLocation::Kind::File, false);
        QVERIFY(folder.isValid());
        Database db;
        QCOMPARE(db.isServer(), store == 1);
        for (int i = 0; i < names.size(); ++i)
            QVERIFY(!insertCustomer(db, u"C%1"_s.arg(i), names.at(i)));
        QList<QSqlRecord> rows;
        QVERIFY(!db.records(rows, u"SELECT cust_name FROM customer "
                                  "ORDER BY cust_name COLLATE THAI, cust_no"_s));
        for (const QSqlRecord& r : rows)
            orders[store] << r.value(0).toString();
    }
    // Checking the size keeps two empty lists from passing the comparison that follows.
    QCOMPARE(orders[0].size(), names.size());
    QCOMPARE(orders[1], orders[0]);
    // Dictionary order, not code points: leading vowels sort by the consonant after them.
    QVERIFY(orders[0].indexOf(u"ไก่"_s) < orders[0].indexOf(u"ขาย"_s));
    QVERIFY(orders[0].indexOf(u"เกษตร"_s) < orders[0].indexOf(u"ขาย"_s));
}

// The operation is stored as an int in the test data; question is the exact dialog text expected
// for that operation.
void tst_ServerStore::rowLockAsksAgain_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("question");

    QTest::newRow("edit") << int(RowOperation::Edit)
                          << u"UPDATE customer SET CUST_NAME = 'y' WHERE CUST_NO = 'C1'"_s
                          << u"Record locked ต้องการลองใหม่อีกครั้งหรือไม่ ?"_s;
    QTest::newRow("delete") << int(RowOperation::Delete)
                            << u"DELETE FROM customer WHERE CUST_NO = 'C1'"_s
                            << u"Record locked. ต้องการจะลบ record นี้ อีกหรือไม่ ?"_s;
}

// holder locks row C1, so other's statement on C1 fails with a lock. The handler asks the user;
// the script answers yes and, as the question is shown, rolls holder back to free the lock. The
// retry then succeeds, so exactly one failure is collected.
void tst_ServerStore::rowLockAsksAgain()
{
    REQUIRE_SERVER();
    QFETCH(int, operation);
    QFETCH(QString, statement);
    QFETCH(QString, question);

    TestFolder folder(StoreLocation::Kind::Server, false);
    QVERIFY(folder.isValid());
    Database holder;
    Database other;
    QVERIFY(!insertCustomer(holder, u"C1"_s, u"x"_s));
    QVERIFY(!insertCustomer(holder, u"C2"_s, u"x"_s));
    QSqlQuery held = holder.newQuery();
    QVERIFY(!holder.beginLocking(held, u"SELECT CUST_NO FROM customer WHERE CUST_NO = 'C1'"_s));
    // finish releases the result set; the lock lasts until holder's transaction ends.
    held.finish();

    // Another row is free: only the row read is locked.
    QVERIFY(!other.exec(u"UPDATE customer SET CUST_NAME = 'z' WHERE CUST_NO = 'C2'"_s));

    ScriptedDialogs dialogs;
    // A single scripted answer, true, meaning try again.
    dialogs.answer({true});
    // Rolling back inside the dialog callback frees the row before the retry runs.
    dialogs.onQuestion = [&](const ScriptedDialogs::Shown&) { holder.rollback(); };
    QList<StoreError> failures;
    // runWithHandler reruns the lambda while the handler says to try again. Here it must end in
    // success.
    QVERIFY(runWithHandler(RowOperation(operation), [&] {
        StoreError e = other.exec(statement);
        if (e)
            failures << e;
        return e;
    }));
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures[0].code, StoreCode::RecordLocked);
    // 55P03 is PostgreSQL's lock_not_available, showing the lock was reported at once rather than
    // waited out.
    QCOMPARE(ServerDialect::sqlState(failures[0]), u"55P03"_s);
    QCOMPARE(dialogs.texts(), QStringList{question});
    QCOMPARE(dialogs.shown[0].kind, Dialogs::Kind::Warning);
}

// Two serializable transactions conflict on one row. The loser must be reported as a table lock,
// with SQLSTATE 40001, serialization_failure.
void tst_ServerStore::serializationFailureIsTableLocked()
{
    REQUIRE_SERVER();
    TestFolder folder(StoreLocation::Kind::Server, false);
    QVERIFY(folder.isValid());
    Database first;
    Database second;
    QVERIFY(!insertCustomer(first, u"C1"_s, u"x"_s));

    // The first reads, the second changes the row and commits, then the first changes it too.
    QVERIFY(!first.beginSerializable());
    QCOMPARE(first.value(u"SELECT CUST_NAME FROM customer WHERE CUST_NO = 'C1'"_s).toString(),
             u"x"_s);
    QVERIFY(!second.beginSerializable());
    QVERIFY(!second.exec(u"UPDATE customer SET CUST_NAME = 'second' WHERE CUST_NO = 'C1'"_s));
    QVERIFY(!second.commit());
    const StoreError e =
        first.exec(u"UPDATE customer SET CUST_NAME = 'first' WHERE CUST_NO = 'C1'"_s);
    // The serialization failure uses the same code as a locked table, so the same retry handling
    // applies to it.
    QCOMPARE(e.code, StoreCode::TableLocked);
    QCOMPARE(ServerDialect::sqlState(e), u"40001"_s);
    // Retrying is allowed at attempt 1 but not at attempt 5, so the number of retries is bounded.
    QVERIFY(Database::retryable(e, 1));
    QVERIFY(!Database::retryable(e, 5));
    // The commit reports the same code and nothing of first is kept; the row holds second's value.
    QCOMPARE(first.commit().code, StoreCode::TableLocked);
    QCOMPARE(first.value(u"SELECT CUST_NAME FROM customer WHERE CUST_NO = 'C1'"_s).toString(),
             u"second"_s);

    // The post handler asks as it does for a locked table.
    ScriptedDialogs dialogs;
    // With no answer scripted, the post handler shows the locked-table question and ends in Abort.
    QCOMPARE(postErrorHandler(e, {}), HandlerAction::Abort);
    QCOMPARE(dialogs.lastText(),
             u"The table is locked. Do you want to try to post this record again?"_s);
}

// After one failed statement the server refuses the rest of the transaction. The whole unit must
// then be discarded.
void tst_ServerStore::failedStatementFailsTheCommit()
{
    REQUIRE_SERVER();
    TestFolder folder(StoreLocation::Kind::Server, false);
    QVERIFY(folder.isValid());
    Database db;
    {
        Transaction tx(db);
        QVERIFY(!tx.begin());
        QVERIFY(!insertCustomer(db, u"C1"_s, u"x"_s));
        const StoreError failed = db.exec(u"SELECT no_such_column FROM customer"_s);
        QVERIFY(failed);
        // The server takes nothing more in this transaction, and the commit says so.
        QCOMPARE(insertCustomer(db, u"C2"_s, u"x"_s).text, failed.text);
        QCOMPARE(tx.commit().text, failed.text);
    }
    // After the failed commit the transaction is closed. Another session sees no customers, so C1
    // was discarded too.
    QVERIFY(!db.inTransaction());
    Database other;
    QCOMPARE(other.value(u"SELECT COUNT(*) FROM customer"_s).toInt(), 0);
}

// Each row breaks one rule. NULL breaks NOT NULL; 'A' is already present, so it breaks UNIQUE;
// 'C00001' is wider than CUST_NO.
void tst_ServerStore::constraints_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("text");

    QTest::newRow("not null") << u"INSERT INTO checked (code) VALUES (NULL)"_s << u"null"_s;
    QTest::newRow("unique") << u"INSERT INTO checked (code) VALUES ('A')"_s << u"unique"_s;
    QTest::newRow("too long for the column")
        << u"INSERT INTO customer (CUST_NO) VALUES ('C00001')"_s << u"too long"_s;
}

void tst_ServerStore::constraints()
{
    REQUIRE_SERVER();
    QFETCH(QString, statement);
    QFETCH(QString, text);

    TestFolder folder(StoreLocation::Kind::Server, false);
    QVERIFY(folder.isValid());
    Database db;
    // A TEMP table belongs to this session only and needs no cleanup.
    QVERIFY(!db.exec(u"CREATE TEMP TABLE checked (code VARCHAR(5) NOT NULL UNIQUE)"_s));
    QVERIFY(!db.exec(u"INSERT INTO checked (code) VALUES ('A')"_s));
    ScriptedDialogs dialogs;
    StoreError failure;
    // Under Post, a constraint failure is not retried, so runWithHandler must end in failure.
    QVERIFY(!runWithHandler(RowOperation::Post, [&] {
        failure = db.exec(statement);
        return failure;
    }));
    QCOMPARE(failure.code, StoreCode::Constraint);
    QVERIFY2(failure.text.contains(text), qPrintable(failure.text));
    // The dialog shows the error text followed by a fixed advice sentence.
    QCOMPARE(dialogs.texts(),
             QStringList{failure.text
                         + u". Please change the record to make the constraint satisfied and "
                           "re-post the record."_s});
}

// The server store refuses exclusive mode, but the refusal leaves the Database usable for a normal
// open.
void tst_ServerStore::exclusiveOpenRefused()
{
    REQUIRE_SERVER();
    TestFolder folder(StoreLocation::Kind::Server, false);
    QVERIFY(folder.isValid());
    Database db;
    const StoreError e = db.tryOpen(Database::Mode::Exclusive);
    QVERIFY(e);
    QVERIFY2(e.text.contains(u"not opened by one alone"_s), qPrintable(e.text));
    QVERIFY(!db.tryOpen());
}

// Five rows combine a password in the pgpass file with one given to the program. The role's real
// password holds a colon to test the file's escaping.
void tst_ServerStore::password_data()
{
    QTest::addColumn<QString>("pgpass");  // the password in the pgpass file; null: no file
    QTest::addColumn<QString>("program"); // the password the program was given
    QTest::addColumn<bool>("opens");

    QTest::newRow("none") << QString() << QString() << false;
    QTest::newRow("from pgpass") << u"p4ss:word"_s << QString() << true;
    QTest::newRow("wrong in pgpass") << u"wrong"_s << QString() << false;
    QTest::newRow("asked at start") << QString() << u"p4ss:word"_s << true;
    QTest::newRow("asked, wrong") << QString() << u"wrong"_s << false;
}

void tst_ServerStore::password()
{
    REQUIRE_SERVER();
    QFETCH(QString, pgpass);
    QFETCH(QString, program);
    QFETCH(bool, opens);

    TestFolder folder(StoreLocation::Kind::Server, false);
    QVERIFY(folder.isValid());
    // Every row makes a fresh role with the known password.
    const QString role = newClerk(u"p4ss:word"_s);
    QVERIFY(!role.isEmpty());

    QTemporaryDir home;
    // The file sits in a temporary directory and is reached only through PGPASSFILE, so the user's
    // own pgpass file plays no part.
    const QString pgpassFile = QDir(home.path()).absoluteFilePath(u"pgpass"_s);
    if (!pgpass.isNull()) {
        QFile f(pgpassFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A colon in the password is escaped; the file must be the user's alone.
        f.write(u"*:*:*:%1:%2\n"_s.arg(role, QString(pgpass).replace(u":"_s, u"\\:"_s))
                    .toUtf8());
        f.close();
        // libpq ignores a password file that group or others can read, so without this the pgpass
        // rows could not open.
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }
    // Set before the open, since libpq reads the variable when it connects.
    qputenv("PGPASSFILE", pgpassFile.toLocal8Bit());
    Database::setServerPassword(program);

    ServerSettings s = folder.location().server();
    s.user = role;
    // Connects through an explicit location with the role as user, leaving the folder's settings
    // file unchanged.
    Database db{StoreLocation::server(s)};
    const StoreError e = db.tryOpen();
    // The environment and password are reset before any check, because a failing check returns
    // early and would leave them set.
    qunsetenv("PGPASSFILE");
    Database::setServerPassword({});
    db.close();
    QCOMPARE(TestStore::runAsSuperuser(u"DROP ROLE %1"_s.arg(role)), QString());
    // !e is true exactly when the open succeeded, which must match opens.
    QVERIFY2(!e == opens, qPrintable(e.text));
    // Every failing row here fails for lack of a right password, so needsPassword must be true
    // exactly when the open failed.
    QCOMPARE(ServerDialect::needsPassword(e), !opens);
    // The password never reaches the working folder.
    QFile settings(folder.filePath(ServerSettingsFile::fileName()));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(!settings.readAll().contains("p4ss"));
}

void tst_ServerStore::passwordAskedAtStart()
{
    REQUIRE_SERVER();
    TestFolder folder(StoreLocation::Kind::Server, false);
    QVERIFY(folder.isValid());
    const QString role = newClerk(u"p4ss"_s);
    QVERIFY(!role.isEmpty());
    ServerSettings s = folder.location().server();
    s.user = role;
    // Writes the role into the folder's settings, so the prompt knows which user the password is
    // for.
    QCOMPARE(ServerSettingsFile::write(folder.path(), s), QString());
    // Points PGPASSFILE at a file that does not exist, so no password can come from it.
    qputenv("PGPASSFILE", QDir(folder.path()).absoluteFilePath(u"none"_s).toLocal8Bit());

    // A wrong answer is asked again; the right one is kept for the run.
    {
        ScriptedDialogs dialogs;
        dialogs.answerInput({u"wrong"_s, u"p4ss"_s});
        // Returns true once a password is accepted. The first answer fails, so the dialog is shown
        // twice.
        QVERIFY(askServerPasswordIfNeeded());
        QCOMPARE(dialogs.shown.size(), 2);
        QVERIFY(dialogs.shown[0].input);
        QVERIFY(dialogs.shown[0].text.contains(role));
        Database db;
        // The accepted password is kept, so a plain Database now opens without another prompt.
        QVERIFY(!db.tryOpen());
    }
    // Cancel ends the start.
    Database::setServerPassword({});
    {
        ScriptedDialogs dialogs;
        // std::nullopt stands for cancelling the input dialog.
        dialogs.answerInput({std::nullopt});
        QVERIFY(!askServerPasswordIfNeeded());
    }
    qunsetenv("PGPASSFILE");
    QCOMPARE(TestStore::runAsSuperuser(u"DROP ROLE %1"_s.arg(role)), QString());
}

void tst_ServerStore::lostSessionFailsTheTransaction()
{
    REQUIRE_SERVER();
    TestFolder folder(StoreLocation::Kind::Server, false);
    QVERIFY(folder.isValid());
    Database db;
    Database other;
    QVERIFY(!insertCustomer(db, u"C0"_s, u"x"_s));

    // Ended while idle, between units: the next unit runs on a new session as if nothing was.
    QCOMPARE(TestStore::endSession(db), QString());
    // Outside a transaction the lost session is replaced without notice, so this insert succeeds.
    QVERIFY(!insertCustomer(db, u"C1"_s, u"x"_s));

    // Ended inside a transaction: the rest of the unit fails, and so does its commit; nothing
    // of it reaches the store, on either session.
    {
        Transaction tx(db);
        QVERIFY(!tx.begin());
        QVERIFY(!insertCustomer(db, u"C2"_s, u"x"_s));
        QCOMPARE(TestStore::endSession(db), QString());
        // The loss takes the already inserted C2 with it, so every statement after it reports
        // ConnectionLost.
        const StoreError lost = insertCustomer(db, u"C3"_s, u"x"_s);
        QCOMPARE(lost.code, StoreCode::ConnectionLost);
        QCOMPARE(insertCustomer(db, u"C4"_s, u"x"_s).code, StoreCode::ConnectionLost);
        // value returns an invalid QVariant when the query fails.
        QCOMPARE(db.value(u"SELECT COUNT(*) FROM customer"_s).isValid(), false);
        QCOMPARE(tx.commit().code, StoreCode::ConnectionLost);
    }
    QVERIFY(!db.inTransaction());
    // Even a commit outside any transaction still reports the lost connection here.
    QCOMPARE(db.commit().code, StoreCode::ConnectionLost);
    // Only C0 and C1 remain; C2 belonged to the lost transaction.
    QCOMPARE(other.value(u"SELECT string_agg(CUST_NO, ',' ORDER BY CUST_NO) FROM customer"_s)
                 .toString(),
             u"C0,C1"_s);

    // An insert whose key cannot be read (its session went with it) fails its transaction.
    {
        Transaction tx(db);
        QVERIFY(!tx.begin());
        QSqlQuery q = db.newQuery();
        // The same BILL_NO is inserted twice and both inserts succeed. Only the key read after the
        // session ends must fail.
        QVERIFY(!db.exec(q, u"INSERT INTO outstock (BILL_NO) VALUES ('TEMP1')"_s));
        QVERIFY(db.insertedKey(q).ok());
        QVERIFY(!db.exec(q, u"INSERT INTO outstock (BILL_NO) VALUES ('TEMP1')"_s));
        QCOMPARE(TestStore::endSession(db), QString());
        QCOMPARE(db.insertedKey(q).error.code, StoreCode::ConnectionLost);
        QCOMPARE(tx.commit().code, StoreCode::ConnectionLost);
    }
    // Nothing from the lost transaction reached outstock.
    QCOMPARE(other.value(u"SELECT COUNT(*) FROM outstock"_s).toInt(), 0);
    // The next unit opens a new session.
    QVERIFY(!insertCustomer(db, u"C5"_s, u"x"_s));
    // Three customers: C0, C1 and C5.
    QCOMPARE(other.value(u"SELECT COUNT(*) FROM customer"_s).toInt(), 3);
}

void tst_ServerStore::failureMessages_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    // code holds a StoreCode as an int; sentence is matched only at the start of the message.
    QTest::addColumn<QString>("sentence"); // how the message begins

    QTest::newRow("lost connection") << u"lost"_s << StoreCode::ConnectionLost
                                     << u"การเชื่อมต่อกับฐานข้อมูลขาดหาย"_s;
    QTest::newRow("refused login") << u"login"_s << StoreCode::LoginRefused
                                   << u"เซิร์ฟเวอร์ฐานข้อมูลไม่ยอมให้เข้าใช้"_s;
    // %1 is filled with the role name in the test itself.
    QTest::newRow("missing rights") << u"rights"_s << StoreCode::NoRights << u"ผู้ใช้ %1 ไม่มีสิทธิ์"_s;
    QTest::newRow("server unreachable") << u"unreachable"_s << StoreCode::ServerUnreachable
                                        << u"ติดต่อเซิร์ฟเวอร์ฐานข้อมูลไม่ได้"_s;
    QTest::newRow("unknown service") << u"service"_s << StoreCode::ServerUnreachable
                                     << u"ไม่พบบริการฐานข้อมูลชื่อ nosuchservice"_s;
    // An empty sentence means only the code and isLock are checked.
    QTest::newRow("lock") << u"lock"_s << StoreCode::RecordLocked << QString();
}

void tst_ServerStore::failureMessages()
{
    REQUIRE_SERVER();
    QFETCH(QString, kind);
    QFETCH(int, code);
    QFETCH(QString, sentence);

    TestFolder folder(StoreLocation::Kind::Server, false);
    QVERIFY(folder.isValid());
    const QString role = newClerk(u"p4ss"_s);
    QVERIFY(!role.isEmpty());
    // Scope guards run on every exit, including early returns from failed checks, so the role is
    // dropped and the environment restored either way.
    const auto dropRole = qScopeGuard([&] {
        Database::setServerPassword({});
        (void)TestStore::runAsSuperuser(u"DROP ROLE %1"_s.arg(role));
    });
    qputenv("PGPASSFILE", QDir(folder.path()).absoluteFilePath(u"none"_s).toLocal8Bit());
    const auto unsetPassFile = qScopeGuard([] { qunsetenv("PGPASSFILE"); });

    ServerSettings s = folder.location().server();
    StoreError e;
    Database holder;
    if (kind == u"lost") {
        Database db;
        // Beginning a transaction first makes the insert report the lost connection rather than
        // quietly reconnecting.
        QVERIFY(!db.begin());
        QCOMPARE(TestStore::endSession(db), QString());
        e = insertCustomer(db, u"C1"_s, u"x"_s);
    } else if (kind == u"login") {
        s.user = role;
        Database::setServerPassword(u"wrong"_s);
        e = Database(StoreLocation::server(s)).tryOpen();
    } else if (kind == u"rights") {
        s.user = role;
        // The right password opens the session, but the role has no rights on the table. The error
        // must also name the database.
        Database::setServerPassword(u"p4ss"_s);
        Database db{StoreLocation::server(s)};
        e = db.exec(u"SELECT COUNT(*) FROM customer"_s);
        sentence = sentence.arg(role);
        QVERIFY2(e.text.contains(s.database), qPrintable(e.text));
    } else if (kind == u"unreachable") {
        // A host given as a path is taken by libpq as a socket directory. Nothing listens in the
        // test folder on port 5999, so the server cannot be reached.
        s = ServerSettings::parse(u"host=%1 port=5999 dbname=x"_s.arg(folder.path()), nullptr);
        e = Database(StoreLocation::server(s)).tryOpen();
    } else if (kind == u"service") {
        // An unknown service also gives ServerUnreachable, but its message names the service.
        s.service = u"nosuchservice"_s;
        e = Database(StoreLocation::server(s)).tryOpen();
    } else {
        QVERIFY(!insertCustomer(holder, u"C1"_s, u"x"_s));
        QSqlQuery held = holder.newQuery();
        // Locks every customer row, so the other session's update of all rows runs into it.
        QVERIFY(!holder.beginLocking(held, u"SELECT CUST_NO FROM customer"_s));
        Database db;
        e = db.exec(u"UPDATE customer SET CUST_NAME = 'y'"_s);
        holder.rollback();
    }
    QCOMPARE(e.code, code);
    QVERIFY2(e.isLock() == (kind == u"lock"), qPrintable(e.text));
    if (!sentence.isEmpty())
        QVERIFY2(e.text.startsWith(sentence), qPrintable(e.text));
}

// Checks that named values are still bound when a connection whose first open failed is opened
// later by the statement that uses them. :pfg appears twice and both uses must get "1".
void tst_ServerStore::valuesBoundAfterALateFirstOpen()
{
    REQUIRE_SERVER();
    TestFolder folder(StoreLocation::Kind::Server, false);
    QVERIFY(folder.isValid());
    const QString role = newClerk(u"p4ss"_s);
    QVERIFY(!role.isEmpty());
    qputenv("PGPASSFILE", QDir(folder.path()).absoluteFilePath(u"none"_s).toLocal8Bit());
    ServerSettings s = folder.location().server();
    s.user = role;
    Database db{StoreLocation::server(s)};

    // The first open fails (no password yet), so the connection exists but was never open
    // when the query object is made; it is opened by the statement itself.
    Database::setServerPassword({});
    // Expected to fail: no password is set and the pgpass file does not exist.
    QVERIFY(db.tryOpen());
    QSqlQuery q = db.newQuery();
    Database::setServerPassword(u"p4ss"_s);
    // The WHERE clause holds only if the second :pfg is bound too, giving the single row "S02|1".
    const StoreError e = db.exec(q, u"SELECT :pcust_no || '|' || :pfg AS v WHERE :pfg = '1'"_s,
                                 {{u":pcust_no"_s, u"S02"_s}, {u":pfg"_s, u"1"_s}});
    // The environment and password are reset before the checks, so a failing check cannot leave
    // them set.
    qunsetenv("PGPASSFILE");
    Database::setServerPassword({});
    QVERIFY2(!e, qPrintable(e.text));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), u"S02|1"_s);
    q.finish();
    db.close();
    QCOMPARE(TestStore::runAsSuperuser(u"DROP ROLE %1"_s.arg(role)), QString());
}

void tst_ServerStore::unreachableServerStopsTheStart()
{
    // The start reads the folder's store before any window: a server that cannot be reached
    // is a problem that ends the program after its box, not something left to the first screen.
    QTemporaryDir dir;
    ServerSettings s;
    s.service = u"nosuchservice"_s;
    QCOMPARE(ServerSettingsFile::write(dir.path(), s), QString());
    // prepareForOpening tries the folder's store and returns the problem text that the start would
    // show.
    const WorkingFolder::Opening opening = WorkingFolder::prepareForOpening(dir.path());
    QVERIFY2(opening.problem.startsWith(u"ไม่พบบริการฐานข้อมูลชื่อ nosuchservice"_s),
             qPrintable(opening.problem));
}

// Runs every test function under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_ServerStore)
#include "tst_serverstore.moc"
