#pragma once

#include "storelocation.h"

#include <QString>

class Database;

// The stores a test runs on. The SQLite file always; the PostgreSQL server when the test run
// has one: CTest starts a private server (scripts/test-server) and names its service in
// AGRO_TEST_SERVICE, with PGSERVICEFILE pointing at its pg_service.conf.
//
// A test class that runs on both declares
//     void initTestCase_data() { TestStore::addRows(); }
//     void init() { TestStore::useRow(); ... }
// and every TestFolder it makes is then on the row's store. AGRO_TEST_STORE=server makes the
// server the store of tests that are not data-driven by store, to try them on it by hand.
namespace TestStore {

// Adds the global data column "store" with a row per store ("sqlite", "postgresql").
void addRows();
// Takes the store of the running row; fixtures made afterwards are on it.
void useRow();
// Sets the store directly (tests that build fixtures of both stores themselves).
void use(StoreLocation::Kind kind);
StoreLocation::Kind current();
bool isServer();

// The service of the test server; empty when the run has none.
QString service();

// A fresh database on the test server (dropped by dropServerDatabase): empty, or a copy of the
// database `templateName`, which nobody may be connected to; empty settings and `error` set
// when that fails.
ServerSettings newServerDatabase(QString* error, const QString& templateName = {});
void dropServerDatabase(const ServerSettings& server);

// Runs `sql` on the test server's own database as its superuser ("CREATE ROLE ...").
QString runAsSuperuser(const QString& sql);

// Ends the server session of `db` from another connection, as an administrator's
// pg_terminate_backend does, and waits until it is gone; empty on success, else what failed.
QString endSession(Database& db);

// Makes every update of `table` fail with `message`, or lifts that again: a failing step inside
// a transaction, in each store's own trigger language.
QString failUpdates(Database& db, const QString& table, const QString& message);
QString allowUpdates(Database& db, const QString& table);

} // namespace TestStore
