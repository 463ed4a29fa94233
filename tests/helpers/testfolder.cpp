#include "testfolder.h"

#include "database.h"
#include "teststore.h"
#include "workingfolder.h"

#include <QDir>
#include <QtTest/QTest>

TestFolder::TestFolder(bool demo) : TestFolder(TestStore::current(), demo) {}

TestFolder::TestFolder(StoreLocation::Kind store, bool demo) : m_previous(QDir::currentPath())
{
    if (!m_dir.isValid())
        return;
    if (store == StoreLocation::Kind::Server) {
        QString err;
        m_server = TestStore::newServerDatabase(&err);
        if (m_server.isEmpty()) {
            qWarning("no server database: %s", qPrintable(err));
            return;
        }
    }
    const QString err = WorkingFolder::create(
        m_dir.path(), {adminUser(), adminPassword(), demo, m_server});
    if (!err.isEmpty()) {
        qWarning("creation step failed: %s", qPrintable(err));
        return;
    }
    m_ok = QDir::setCurrent(m_dir.path());
}

TestFolder::~TestFolder()
{
    QDir::setCurrent(m_previous);
    TestStore::dropServerDatabase(m_server);
}

StoreLocation TestFolder::location() const
{
    return isServer() ? StoreLocation::server(m_server) : StoreLocation::file(databasePath());
}

QString TestFolder::databasePath() const
{
    return QDir(m_dir.path()).absoluteFilePath(Database::fileName());
}

QString TestFolder::filePath(const QString& name) const
{
    return QDir(m_dir.path()).absoluteFilePath(name);
}
