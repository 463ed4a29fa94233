#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh working folder made by the real creation step in a temporary folder. The process's
// current folder moves into it for the fixture's lifetime, since the program opens
// dat_farm.ABS in the current folder. The first account is "admin" with password "secret".
class TestFolder
{
public:
    explicit TestFolder(bool demo = false);
    ~TestFolder();

    bool isValid() const { return m_ok; }
    QString path() const { return m_dir.path(); }
    QString databasePath() const;
    QString filePath(const QString& name) const;

    static QString adminUser() { return QStringLiteral("admin"); }
    static QString adminPassword() { return QStringLiteral("secret"); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
    bool m_ok = false;
};
