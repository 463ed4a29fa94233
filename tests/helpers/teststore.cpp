/*
 * Chooses the store each test fixture runs on and manages throwaway databases on the PostgreSQL
 * test server. The current kind starts from AGRO_TEST_STORE and is replaced by useRow() or use().
 * All server work goes through one lazily opened superuser connection, which a Qt post routine
 * closes at exit. newServerDatabase names each database after the process id and a counter, and
 * dropServerDatabase removes it.
 */
#include "teststore.h"

#include "database.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace TestStore {
namespace {

StoreLocation::Kind initialKind()
{
    // Any value other than exactly "server" falls back to the SQLite file.
    return qEnvironmentVariable("AGRO_TEST_STORE") == u"server" ? StoreLocation::Kind::Server
                                                                 : StoreLocation::Kind::File;
}

StoreLocation::Kind g_current = initialKind();
// Counts the databases made in this process, so each name is unique within the process.
int g_databases = 0;

// One connection to the test server's own database serves every fixture of the process. It
// goes with the application object, before Qt SQL's own statics.
std::unique_ptr<Database> g_superuser;

void closeSuperuser()
{
    g_superuser.reset();
}

// Opened on first use with only the service set and no database name. The close is registered
// once, since later calls find the pointer already set.
Database& superuser()
{
    if (!g_superuser) {
        ServerSettings s;
        s.service = service();
        g_superuser = std::make_unique<Database>(StoreLocation::server(s));
        qAddPostRoutine(closeSuperuser);
    }
    return *g_superuser;
}

} // namespace

QString service()
{
    return qEnvironmentVariable("AGRO_TEST_SERVICE");
}

void addRows()
{
    QTest::addColumn<QString>("store");
    // The SQLite row is always added. The PostgreSQL row is added only when a test server service
    // is named.
    QTest::newRow("sqlite") << u"sqlite"_s;
    if (!service().isEmpty())
        QTest::newRow("postgresql") << u"postgresql"_s;
    else
        qInfo("No test server (AGRO_TEST_SERVICE): the postgresql rows are left out; "
              "ctest starts one.");
}

void useRow()
{
    // Reads the "store" column that addRows() declared, so it works only inside a test whose class
    // called addRows() in initTestCase_data().
    QFETCH_GLOBAL(QString, store);
    g_current = store == u"postgresql" ? StoreLocation::Kind::Server : StoreLocation::Kind::File;
}

void use(StoreLocation::Kind kind)
{
    g_current = kind;
}

StoreLocation::Kind current()
{
    return g_current;
}

bool isServer()
{
    return g_current == StoreLocation::Kind::Server;
}

ServerSettings newServerDatabase(QString* error, const QString& templateName)
{
    if (service().isEmpty()) {
        *error = u"no test server (AGRO_TEST_SERVICE is not set)"_s;
        return {};
    }
    // For example, pid 4242 making its third database gives agro_t4242_3.
    const QString name =
        u"agro_t%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(++g_databases);
    // A copy of the template's files: much quicker than the logged copy for a small template.
    const QString from = templateName.isEmpty() ? u"template1"_s : templateName;
    // Runs on the superuser connection, because the new database does not exist yet to connect to.
    if (const StoreError e = superuser().exec(
            u"CREATE DATABASE %1 TEMPLATE %2 STRATEGY = FILE_COPY"_s.arg(name, from))) {
        *error = e.text;
        return {};
    }
    ServerSettings s;
    s.service = service();
    s.database = name;
    return s;
}

void dropServerDatabase(const ServerSettings& server)
{
    // Settings with no database name are skipped, so dropping an empty result of newServerDatabase
    // does nothing.
    if (server.database.isEmpty())
        return;
    // IF EXISTS makes a second drop harmless, and FORCE ends any sessions still connected to the
    // database.
    if (const StoreError e = superuser().exec(
            u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(server.database)))
        qWarning("%s", qPrintable(e.text));
}

QString runAsSuperuser(const QString& sql)
{
    return superuser().exec(sql).text;
}

QString endSession(Database& db)
{
    // Read on the connection itself, past Database: no statement of the program's is sent.
    QSqlQuery pid(db.connection());
    // Any failure here means `db` has no live server session, and the query's error is reported.
    if (!pid.exec(u"SELECT pg_backend_pid()"_s) || !pid.next())
        return u"no session: "_s + pid.lastError().text();
    const qint64 backend = pid.value(0).toLongLong();
    // The query is finished first, so nothing on this connection is still active when its backend
    // is ended.
    pid.finish();
    StoreError e;
    // The 5000 ms argument makes the server wait for the backend to exit; false comes back if it
    // has not gone in that time.
    const bool ended =
        superuser().value(u"SELECT pg_terminate_backend(%1, 5000)"_s.arg(backend), {}, &e).toBool();
    if (e)
        return e.text;
    return ended ? QString() : u"session %1 was not ended"_s.arg(backend);
}

QString failUpdates(Database& db, const QString& table, const QString& message)
{
    // SQLite needs only a trigger whose body aborts with the message.
    if (!db.isServer())
        return db
            .exec(u"CREATE TRIGGER fail_%1 BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, '%2'); "
                  "END"_s.arg(table, message))
            .text;
    // PostgreSQL needs a trigger function first, and the trigger then calls it. Both are named
    // fail_ followed by the table name, which allowUpdates relies on.
    if (const StoreError e = db.exec(u"CREATE FUNCTION fail_%1() RETURNS trigger LANGUAGE "
                                     "plpgsql AS $$BEGIN RAISE EXCEPTION '%2'; END$$"_s.arg(
                                         table, message)))
        return e.text;
    return db
        .exec(u"CREATE TRIGGER fail_%1 BEFORE UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION "
              "fail_%1()"_s.arg(table))
        .text;
}

QString allowUpdates(Database& db, const QString& table)
{
    if (!db.isServer())
        return db.exec(u"DROP TRIGGER fail_%1"_s.arg(table)).text;
    // The trigger is dropped before its function, because the function cannot be dropped while the
    // trigger uses it.
    if (const StoreError e = db.exec(u"DROP TRIGGER fail_%1 ON %1"_s.arg(table)))
        return e.text;
    return db.exec(u"DROP FUNCTION fail_%1()"_s.arg(table)).text;
}

} // namespace TestStore
