#pragma once

#include <QString>

// Where a working folder keeps its data: the SQLite file dat_farm.ABS in the folder (the
// default, for one computer), or a PostgreSQL database on a server that several workstations
// share. A folder uses the server when it holds the settings file server.ini:
//
//     [server]
//     service=farm          ; an entry of pg_service.conf, or the four keys below
//     host=192.168.1.10
//     port=5432
//     database=agronest
//     user=counter1
//
// Keys given beside a service override the service's own. The password is never kept in the
// folder: it comes from the user's ~/.pgpass (libpq reads it) or is asked for at start.
struct ServerSettings
{
    QString service;
    QString host;
    int port = 0; // 0: libpq's default
    QString database;
    QString user;

    bool isEmpty() const;
    // How messages name the server: "service farm, database agronest, user counter1".
    QString describe() const;
    // libpq's connection parameters, as a connection string ("service=farm dbname=x").
    QString connectionString() const;

    // A server as the command line names it: a service name, or libpq keywords
    // ("host=/run/postgresql dbname=agronest user=farm"). Empty with `error` set when neither.
    static ServerSettings parse(const QString& text, QString* error);
};

class StoreLocation
{
public:
    enum class Kind { File, Server };

    static StoreLocation file(const QString& path);
    static StoreLocation server(const ServerSettings& settings);
    // The store of a working folder: its server settings when the folder has them, else its
    // database file. A settings file that cannot be read gives a server location with `error`.
    static StoreLocation ofFolder(const QString& dir);

    Kind kind() const { return m_kind; }
    bool isServer() const { return m_kind == Kind::Server; }
    QString filePath() const { return m_path; }
    const ServerSettings& server() const { return m_server; }
    // What went wrong reading the folder's settings; empty when nothing did.
    QString error() const { return m_error; }

private:
    Kind m_kind = Kind::File;
    QString m_path;
    ServerSettings m_server;
    QString m_error;
};

// The settings file of a working folder that uses a server.
namespace ServerSettingsFile {
QString fileName();
// Reads `dir`'s settings file; `error` set when it is unreadable, names no server or holds a
// password.
ServerSettings read(const QString& dir, QString* error);
// Writes the settings file of `dir`; empty on success, else what went wrong.
QString write(const QString& dir, const ServerSettings& settings);
} // namespace ServerSettingsFile
