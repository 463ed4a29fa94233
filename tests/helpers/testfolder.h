#pragma once

#include "storelocation.h"

#include <QString>
#include <QTemporaryDir>

// A fresh working folder in a temporary folder: a copy of one the real creation step made
// (once per process for each store and demo choice). The process's current folder moves into
// it for the fixture's lifetime, since the program opens the store of the current folder. The first account is "admin" with password "secret".
//
// The store is the test's (teststore.h): the folder's SQLite file, or a fresh database on the
// test server, named by the folder's server.ini and dropped after the fixture.
class TestFolder
{
public:
    explicit TestFolder(bool demo = false);
    TestFolder(StoreLocation::Kind store, bool demo);
    ~TestFolder();

    bool isValid() const { return m_ok; }
    QString path() const { return m_dir.path(); }
    bool isServer() const { return !m_server.isEmpty(); }
    StoreLocation location() const;
    // The SQLite file of the folder (which a server folder does not have).
    QString databasePath() const;
    QString filePath(const QString& name) const;

    static QString adminUser() { return QStringLiteral("admin"); }
    static QString adminPassword() { return QStringLiteral("secret"); }

private:
    QTemporaryDir m_dir;
    ServerSettings m_server;
    QString m_previous;
    bool m_ok = false;
};
