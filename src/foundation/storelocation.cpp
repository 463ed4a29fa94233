/*
 * Decides where a working folder keeps its data, and moves server connection details between the
 * settings file, the command line and libpq. ofFolder picks a server location only when server.ini
 * exists, reads it through ServerSettingsFile::read and keeps any read error beside the location.
 * ServerSettings::parse reads the command-line form, connectionString turns settings into libpq
 * keywords, and describe names them in messages.
 */
#include "storelocation.h"

#include "database.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

const QString kGroup = u"server"_s;

// A value in libpq's connection string: quoted when it has blanks or quotes.
QString connectionValue(const QString& value)
{
    // A plain value goes in as is. A value with a blank, quote or backslash, or an empty one, is
    // quoted with backslash escapes, so my farm becomes 'my farm' and o'k becomes 'o\'k'.
    if (!value.isEmpty() && !value.contains(u' ') && !value.contains(u'\'')
        && !value.contains(u'\\'))
        return value;
    QString quoted = value;
    quoted.replace(u"\\"_s, u"\\\\"_s).replace(u"'"_s, u"\\'"_s);
    return u'\'' + quoted + u'\'';
}

} // namespace

bool ServerSettings::isEmpty() const
{
    return service.isEmpty() && host.isEmpty() && port == 0 && database.isEmpty()
           && user.isEmpty();
}

QString ServerSettings::describe() const
{
    QStringList parts;
    if (!service.isEmpty())
        parts << u"service %1"_s.arg(service);
    if (!database.isEmpty())
        parts << u"database %1"_s.arg(database);
    if (!host.isEmpty())
        parts << u"host %1"_s.arg(host);
    if (port != 0)
        parts << u"port %1"_s.arg(port);
    if (!user.isEmpty())
        parts << u"user %1"_s.arg(user);
    // The order here (service, database, host, port, user) differs from connectionString's; with
    // nothing set, the default server is named.
    return parts.isEmpty() ? u"the default PostgreSQL server"_s : parts.join(u", "_s);
}

QString ServerSettings::connectionString() const
{
    QStringList parts;
    // Only non-empty values become keywords, so a port of 0 is left for libpq to choose.
    auto add = [&parts](const char* key, const QString& value) {
        if (!value.isEmpty())
            parts << QLatin1StringView(key) + u'=' + connectionValue(value);
    };
    add("service", service);
    add("host", host);
    add("port", port != 0 ? QString::number(port) : QString());
    add("dbname", database);
    add("user", user);
    return parts.join(u' ');
}

ServerSettings ServerSettings::parse(const QString& text, QString* error)
{
    ServerSettings s;
    const QString trimmed = text.trimmed();
    static const QRegularExpression serviceName(u"^[A-Za-z0-9_.-]+$"_s);
    // Text without '=' must be one bare service name such as farm; anything else, empty text
    // included, sets error and returns empty settings.
    if (!trimmed.contains(u'=')) {
        if (serviceName.match(trimmed).hasMatch())
            s.service = trimmed;
        else if (error)
            *error = u"\"%1\" names no server: give a service of pg_service.conf or "
                     "host=... port=... dbname=... user=..."_s.arg(text);
        return s;
    }
    for (const QString& part : trimmed.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        // Keys ignore case, so Host=x counts as host; a part with no '=' gets an empty value and
        // fails below.
        const QString key = part.left(eq).trimmed().toLower();
        const QString value = eq < 0 ? QString() : part.mid(eq + 1).trimmed();
        bool ok = true;
        if (key == u"service")
            s.service = value;
        else if (key == u"host" || key == u"hostaddr")
            s.host = value;
        else if (key == u"port")
            s.port = value.toInt(&ok);
        else if (key == u"dbname" || key == u"database")
            s.database = value;
        else if (key == u"user")
            s.user = value;
        else
            ok = false;
        // An unknown key, a port that is not a whole number or an empty value throws away
        // everything parsed so far. Example: host=db port=5432x returns empty settings with the
        // not-a-setting message.
        if (!ok || value.isEmpty()) {
            if (error)
                *error = key == u"password"
                             ? u"A password is not given on the command line: put it in "
                               "~/.pgpass."_s
                             : u"\"%1\" is not a server setting (service, host, port, dbname, "
                               "user)."_s.arg(part);
            return {};
        }
    }
    return s;
}

StoreLocation StoreLocation::file(const QString& path)
{
    StoreLocation l;
    l.m_kind = Kind::File;
    // Resolved against the current directory at the time of this call.
    l.m_path = QFileInfo(path).absoluteFilePath();
    return l;
}

StoreLocation StoreLocation::server(const ServerSettings& settings)
{
    StoreLocation l;
    l.m_kind = Kind::Server;
    l.m_server = settings;
    return l;
}

StoreLocation StoreLocation::ofFolder(const QString& dir)
{
    const QDir folder(dir);
    if (!QFileInfo::exists(folder.absoluteFilePath(ServerSettingsFile::fileName())))
        return file(folder.absoluteFilePath(Database::fileName()));
    QString error;
    StoreLocation l = server(ServerSettingsFile::read(dir, &error));
    // A failed read still gives a server location, with empty settings and the message, so the
    // folder is not taken as a file store.
    l.m_error = error;
    return l;
}

namespace ServerSettingsFile {

QString fileName()
{
    return u"server.ini"_s;
}

ServerSettings read(const QString& dir, QString* error)
{
    const QString path = QDir(dir).absoluteFilePath(fileName());
    QSettings ini(path, QSettings::IniFormat);
    ServerSettings s;
    auto fail = [&](const QString& why) {
        if (error)
            *error = u"%1: %2"_s.arg(QDir::toNativeSeparators(path), why);
        return ServerSettings{};
    };
    // Checked before the status, so a missing or unreadable file reports that rather than a format
    // error.
    if (!QFileInfo(path).isReadable())
        return fail(u"cannot be read"_s);
    if (ini.status() != QSettings::NoError)
        return fail(u"is not a settings file"_s);
    ini.beginGroup(kGroup);
    // A password key fails the whole read, even when the other keys are good.
    if (ini.contains(u"password"_s))
        return fail(u"a password does not belong in the working folder; put it in the "
                    "~/.pgpass of each user"_s);
    s.service = ini.value(u"service"_s).toString().trimmed();
    s.host = ini.value(u"host"_s).toString().trimmed();
    const QString port = ini.value(u"port"_s).toString().trimmed();
    bool ok = true;
    // An empty port means 0, libpq's default; a non-number or a value outside 0 to 65535 fails.
    s.port = port.isEmpty() ? 0 : port.toInt(&ok);
    if (!ok || s.port < 0 || s.port > 65535)
        return fail(u"the port \"%1\" is not a number"_s.arg(port));
    s.database = ini.value(u"database"_s).toString().trimmed();
    s.user = ini.value(u"user"_s).toString().trimmed();
    if (s.isEmpty())
        return fail(u"names no server (service, or host, port, database and user)"_s);
    return s;
}

QString write(const QString& dir, const ServerSettings& settings)
{
    const QString path = QDir(dir).absoluteFilePath(fileName());
    {
        QSettings ini(path, QSettings::IniFormat);
        // Removes every key in the file, so it ends up holding only the non-empty settings written
        // below.
        ini.clear();
        ini.beginGroup(kGroup);
        auto put = [&ini](const QString& key, const QString& value) {
            if (!value.isEmpty())
                ini.setValue(key, value);
        };
        put(u"service"_s, settings.service);
        put(u"host"_s, settings.host);
        put(u"port"_s, settings.port != 0 ? QString::number(settings.port) : QString());
        put(u"database"_s, settings.database);
        put(u"user"_s, settings.user);
        ini.endGroup();
        // Writes to disk now, so status shows a write failure before the QSettings goes out of
        // scope.
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return u"%1 could not be written."_s.arg(QDir::toNativeSeparators(path));
    }
    return {};
}

} // namespace ServerSettingsFile
