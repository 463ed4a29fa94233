#include "testfolder.h"

#include "database.h"
#include "workingfolder.h"

#include <QDir>
#include <QtTest/QTest>

TestFolder::TestFolder(bool demo) : m_previous(QDir::currentPath())
{
    if (!m_dir.isValid())
        return;
    const QString err = WorkingFolder::create(
        m_dir.path(), {adminUser(), adminPassword(), demo});
    if (!err.isEmpty()) {
        qWarning("creation step failed: %s", qPrintable(err));
        return;
    }
    m_ok = QDir::setCurrent(m_dir.path());
}

TestFolder::~TestFolder()
{
    QDir::setCurrent(m_previous);
}

QString TestFolder::databasePath() const
{
    return QDir(m_dir.path()).absoluteFilePath(Database::fileName());
}

QString TestFolder::filePath(const QString& name) const
{
    return QDir(m_dir.path()).absoluteFilePath(name);
}
