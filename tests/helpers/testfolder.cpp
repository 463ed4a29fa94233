#include "testfolder.h"

#include "database.h"
#include "teststore.h"
#include "workingfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest/QTest>

#include <memory>

namespace {

// The folder the creation step made for one store and demo choice, once per process; every
// fixture of that kind is a copy of it. The step itself hashes the first account's password,
// slow on purpose, and creates every table: a few hundred milliseconds a fixture otherwise.
struct Template
{
    QTemporaryDir dir;
    ServerSettings server; // the database copied for each server fixture
    QString error;
};

std::unique_ptr<Template> g_templates[2][2]; // [server][demo]

// Server databases of finished fixtures, dropped when the next fixture is made or the tests
// end: by then the connections a test left open to them are closed, and the drop does not wait
// a tenth of a second for each.
QList<ServerSettings> g_finished;

void dropFinished()
{
    for (const ServerSettings& s : std::as_const(g_finished))
        TestStore::dropServerDatabase(s);
    g_finished.clear();
}

void dropTemplates()
{
    dropFinished();
    for (auto& byDemo : g_templates) {
        for (std::unique_ptr<Template>& t : byDemo) {
            if (t)
                TestStore::dropServerDatabase(t->server);
            t.reset();
        }
    }
}

const Template& templateFor(StoreLocation::Kind store, bool demo)
{
    const bool server = store == StoreLocation::Kind::Server;
    std::unique_ptr<Template>& slot = g_templates[server][demo];
    if (slot)
        return *slot;
    slot = std::make_unique<Template>();
    if (!slot->dir.isValid()) {
        slot->error = QStringLiteral("no temporary folder");
        return *slot;
    }
    if (server) {
        slot->server = TestStore::newServerDatabase(&slot->error);
        if (slot->server.isEmpty())
            return *slot;
    }
    // After the superuser connection's own clean-up is registered (by the line above), so that
    // this one runs first.
    static const bool registered = [] {
        qAddPostRoutine(dropTemplates);
        return true;
    }();
    Q_UNUSED(registered);
    slot->error = WorkingFolder::create(
        slot->dir.path(),
        {TestFolder::adminUser(), TestFolder::adminPassword(), demo, slot->server});
    return *slot;
}

// Copies every file and folder under `from` into `to`, and the permissions of each; empty on
// success.
QString copyFolder(const QString& from, const QString& to)
{
    const QDir source(from);
    const QDir target(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString copy = target.absoluteFilePath(source.relativeFilePath(entry.filePath()));
        const bool ok = entry.isDir() ? target.mkpath(copy)
                                      : target.mkpath(QFileInfo(copy).path())
                                            && QFile::copy(entry.filePath(), copy);
        if (!ok || !QFile::setPermissions(copy, entry.permissions()))
            return QStringLiteral("could not copy %1").arg(entry.filePath());
    }
    if (!QFile::setPermissions(to, QFileInfo(from).permissions()))
        return QStringLiteral("could not set the permissions of %1").arg(to);
    return {};
}

} // namespace

TestFolder::TestFolder(bool demo) : TestFolder(TestStore::current(), demo) {}

TestFolder::TestFolder(StoreLocation::Kind store, bool demo) : m_previous(QDir::currentPath())
{
    dropFinished();
    if (!m_dir.isValid())
        return;
    const Template& made = templateFor(store, demo);
    QString err = made.error;
    if (err.isEmpty() && store == StoreLocation::Kind::Server) {
        m_server = TestStore::newServerDatabase(&err, made.server.database);
        if (m_server.isEmpty()) {
            qWarning("no server database: %s", qPrintable(err));
            return;
        }
    }
    if (err.isEmpty())
        err = copyFolder(made.dir.path(), m_dir.path());
    if (err.isEmpty() && isServer())
        err = ServerSettingsFile::write(m_dir.path(), m_server);
    if (!err.isEmpty()) {
        qWarning("creation step failed: %s", qPrintable(err));
        return;
    }
    m_ok = QDir::setCurrent(m_dir.path());
}

TestFolder::~TestFolder()
{
    QDir::setCurrent(m_previous);
    if (!m_server.isEmpty())
        g_finished.append(m_server);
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
