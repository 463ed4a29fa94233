// agronest-admin: sets up and looks after a working folder of the farm program.
#include "accounts.h"
#include "database.h"
#include "demodocuments.h"
#include "maintenance.h"
#include "reportcommand.h"
#include "serverdialect.h"
#include "servertools.h"
#include "workingfolder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QTextStream& err()
{
    // A function-local static, made on first use and shared by every message sent to standard
    // error.
    static QTextStream s(stderr);
    return s;
}

// Printed with exit code 2 whenever the arguments do not fit a command.
const QString kUsage =
    u"usage: agronest-admin create DIR --admin-user NAME [--demo] [--server SERVER]\n"
    "       agronest-admin migrate DIR SERVER\n"
    "       agronest-admin compact DIR\n"
    "       agronest-admin repair DIR [--replace]\n"
    "       agronest-admin backup DIR DEST\n"
    "       agronest-admin restore DIR FILE [--replace]   (or restore FILE DIR)\n"
    "       agronest-admin upgrade DIR\n"
    "       agronest-admin users DIR\n"
    "       agronest-admin reset-password DIR NAME\n"
    "       agronest-admin report DIR NAME [--from DATE] [--to DATE] [--code CODE]\n"
    "                      [--choice NAME=N]... [--text NAME=VALUE]... (--csv|--xlsx|--pdf) FILE\n"
    "SERVER: a service of pg_service.conf, or \"host=... port=... dbname=... user=...\""_s;

QString readLine(bool echo)
{
    termios old{};
    // Terminal settings are changed only when standard input is a terminal whose settings could be
    // read.
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty && !echo) {
        termios quiet = old;
        // Clearing ECHO hides the typed characters; the old settings are kept so they can be
        // restored after the line.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (tty && !echo) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        // The Enter key was not echoed either, so a line break is written to keep the next output
        // on its own line.
        err() << Qt::endl;
    }
    // The line comes back without its line break.
    return line;
}

// From a terminal: asked twice, not echoed. Otherwise: the first line of standard input.
std::optional<QString> readPassword(const QString& user)
{
    // Piped input gives one line, with no second entry to compare; an empty line is returned as it
    // is.
    if (!isatty(STDIN_FILENO))
        return readLine(true);
    err() << u"Password for %1: "_s.arg(user) << Qt::flush;
    const QString first = readLine(false);
    err() << u"Password again: "_s << Qt::flush;
    const QString second = readLine(false);
    // Entries that do not match give nothing, which callers turn into exit code 1.
    if (first != second) {
        err() << u"The two passwords differ."_s << Qt::endl;
        return std::nullopt;
    }
    return first;
}

// A server that wants a password ~/.pgpass does not give: asked on the terminal, then kept in
// PGPASSWORD for this run (pg_dump and pg_restore read it there too).
bool serverReachable(const ServerSettings& server)
{
    // At most three opens are made, each with a fresh Database.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Database db(StoreLocation::server(server));
        const StoreError e = db.tryOpen();
        if (!e)
            return true;
        // Any other failure, or no terminal to ask on, ends the attempts with the server's
        // message.
        if (!ServerDialect::needsPassword(e) || !isatty(STDIN_FILENO)) {
            err() << u"agronest-admin: "_s << e.text << Qt::endl;
            return false;
        }
        err() << u"Password of the server (%1): "_s.arg(server.describe()) << Qt::flush;
        const QString password = readLine(false);
        // The password is set before the next open, so that attempt uses it.
        Database::setServerPassword(password);
        qputenv("PGPASSWORD", password.toLocal8Bit());
    }
    return false;
}

std::optional<ServerSettings> serverArgument(const QString& text)
{
    QString problem;
    const ServerSettings server = ServerSettings::parse(text, &problem);
    // An empty result means the text could not be parsed, and `problem` says why.
    if (server.isEmpty()) {
        err() << u"agronest-admin: "_s << problem << Qt::endl;
        return std::nullopt;
    }
    return server;
}

// Across the commands, exit code 2 means the arguments do not fit, 1 means a failure and 0 means
// success.
int create(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Makes a working folder with a fresh database."_s);
    parser.addPositionalArgument(u"create"_s, u"The command."_s);
    parser.addPositionalArgument(u"DIR"_s, u"The working folder to make."_s);
    parser.addOption({u"admin-user"_s, u"Login name of the first account (level 1)."_s,
                      u"NAME"_s});
    parser.addOption({u"demo"_s, u"Also fill a small farm, with a few settled purchases and "
                                 "sales, to try the program on."_s});
    parser.addOption({u"server"_s, u"Build the tables on this server's empty database (a "
                                   "service of pg_service.conf, or libpq keywords) instead of "
                                   "a database file; the folder names it in server.ini."_s,
                      u"SERVER"_s});
    parser.addHelpOption();
    // process() ends the program itself on an unknown option or on --help.
    parser.process(args);
    const QStringList pos = parser.positionalArguments();
    // The positional arguments include the command word, so "create DIR" gives two.
    if (pos.size() != 2 || !parser.isSet(u"admin-user"_s)) {
        err() << kUsage << Qt::endl;
        return 2;
    }
    WorkingFolder::Options options;
    options.adminUser = parser.value(u"admin-user"_s);
    options.demo = parser.isSet(u"demo"_s);
    if (parser.isSet(u"server"_s)) {
        const auto server = serverArgument(parser.value(u"server"_s));
        if (!server)
            return 2;
        options.server = *server;
    }
    // The password is asked before anything is made, so a mismatch leaves no half-made folder.
    const auto password = readPassword(options.adminUser);
    if (!password)
        return 1;
    options.adminPassword = *password;
    // A server is checked, and its password asked for if needed, before the folder is made.
    if (!options.server.isEmpty() && !serverReachable(options.server))
        return 1;
    // The second positional argument is the folder; WorkingFolder::create returns an empty string
    // on success.
    const QString problem = WorkingFolder::create(pos.at(1), options);
    if (!problem.isEmpty()) {
        err() << u"agronest-admin: "_s << problem << Qt::endl;
        return 1;
    }
    if (options.demo) {
        // The demo documents are written through a new connection to the folder just made, found
        // by its absolute path.
        Database db(QDir(pos.at(1)).absolutePath());
        // The open error's text, empty on success, also carries the demo's result, so both
        // failures share one message.
        QString documents = db.tryOpen().text;
        if (documents.isEmpty())
            documents = writeDemoDocuments(db);
        if (!documents.isEmpty()) {
            err() << u"agronest-admin: demo documents: "_s << documents << Qt::endl;
            return 1;
        }
    }
    // Only this ready line goes to standard output; every problem goes to standard error.
    QTextStream(stdout) << u"Working folder ready: "_s << pos.at(1) << Qt::endl;
    return 0;
}

QTextStream& out()
{
    // Like err(), this is one shared stream, here on standard output.
    static QTextStream s(stdout);
    return s;
}

// The database of a working folder, which must exist (it is never made here).
std::optional<QString> databaseIn(const QString& dir)
{
    // Only the file's existence is checked; for example, "farm" becomes the absolute path of
    // Database::fileName() inside it.
    const QString path = QDir(dir).absoluteFilePath(Database::fileName());
    if (!QFileInfo(path).isFile()) {
        err() << u"agronest-admin: %1 does not exist."_s.arg(QDir::toNativeSeparators(path))
              << Qt::endl;
        return std::nullopt;
    }
    return path;
}

// The server of a working folder that has one; nothing for a folder on its SQLite file.
// `failed` is set when the folder's settings cannot be read.
std::optional<ServerSettings> serverOf(const QString& dir, bool* failed)
{
    const StoreLocation location = StoreLocation::ofFolder(dir);
    *failed = !location.error().isEmpty();
    if (*failed)
        err() << u"agronest-admin: "_s << location.error() << Qt::endl;
    if (!location.isServer())
        return std::nullopt;
    return location.server();
}

int report(const ServerTools::Outcome& outcome)
{
    // The tool's lines are printed even when it failed, ahead of the error.
    for (const QString& line : outcome.lines)
        out() << line << Qt::endl;
    if (!outcome.error.isEmpty()) {
        err() << u"agronest-admin: "_s << outcome.error << Qt::endl;
        return 1;
    }
    return 0;
}

// The server text is parsed before the folder is touched, and a bad one exits with 2 like any
// usage error.
int migrate(const QString& dir, const QString& serverText)
{
    const auto server = serverArgument(serverText);
    if (!server)
        return 2;
    if (!serverReachable(*server))
        return 1;
    const int result = report(ServerTools::migrate(dir, *server));
    if (result == 0)
        out() << u"Every workstation needs the PostgreSQL driver of Qt (libqt6sql6-psql) and "
                 "its user's password in ~/.pgpass (or types it at start)."_s
              << Qt::endl;
    return result;
}

int restore(const QString& dir, const QString& file, bool replace)
{
    bool failed = false;
    const auto server = serverOf(dir, &failed);
    if (failed)
        return 1;
    // A folder on its file restores the file in place, keeping the earlier file aside under the
    // name returned in `kept`; `replace` is passed only to the server restore.
    if (!server) {
        const QString path = QDir(dir).absoluteFilePath(Database::fileName());
        QString kept;
        if (const StoreError e = Maintenance::restore(file, path, &kept)) {
            err() << u"agronest-admin: "_s << e.text << Qt::endl;
            return 1;
        }
        if (!kept.isEmpty())
            out() << u"เก็บแฟ้มเดิมไว้เป็น %1"_s.arg(QDir::toNativeSeparators(kept)) << Qt::endl;
        out() << u"กู้คืน %1 เป็น %2 แล้ว"_s.arg(QDir::toNativeSeparators(file),
                                                 QDir::toNativeSeparators(path))
              << Qt::endl;
        return 0;
    }
    // For a server, reachability is checked first, so a password can be asked for before the
    // restore tool runs.
    if (!serverReachable(*server))
        return 1;
    const int result = report(ServerTools::restore(*server, file, replace));
    if (result == 0)
        out() << u"Restored %1 into %2."_s.arg(QDir::toNativeSeparators(file), server->describe())
              << Qt::endl;
    return result;
}

// Compacting and repairing need the file to themselves.
bool openAlone(Database& db)
{
    if (const StoreError e = Maintenance::openExclusive(db)) {
        // A damaged file gets its own message; any other failure to open alone is reported as the
        // file being in use.
        if (Maintenance::isDamagedFile(e)) {
            err() << u"agronest-admin: "_s << Maintenance::damagedFileMessage(db.filePath(), e)
                  << Qt::endl;
            return false;
        }
        err() << u"agronest-admin: "_s << e.text << Qt::endl
              << u"The database %1 is in use: close the program (on every computer that uses "
                 "this folder) and try again."_s.arg(QDir::toNativeSeparators(db.filePath()))
              << Qt::endl;
        return false;
    }
    return true;
}

int compact(const QString& dir)
{
    bool failed = false;
    // A folder on a server has nothing to compact here: the dialect's message is printed and the
    // command succeeds.
    if (serverOf(dir, &failed)) {
        out() << ServerDialect::compactMessage() << Qt::endl;
        return 0;
    }
    if (failed)
        return 1;
    const auto path = databaseIn(dir);
    if (!path)
        return 1;
    // The size is read before opening, to compare with the size afterwards.
    const qint64 before = QFileInfo(*path).size();
    Database db(*path);
    if (!openAlone(db))
        return 1;
    if (const StoreError e = Maintenance::compact(db)) {
        err() << u"agronest-admin: "_s << e.text << Qt::endl;
        return 1;
    }
    // The database is closed before the new size is read.
    db.close();
    out() << u"Compacted %1: %2 bytes before, %3 bytes now."_s.arg(QDir::toNativeSeparators(*path))
                 .arg(before)
                 .arg(QFileInfo(*path).size())
          << Qt::endl;
    return 0;
}

// Exit code of a repair that lost rows (or may have): the owner looks at the report.
constexpr int kRepairPartial = 3;

// `replaceOnLoss` is true only when --replace was given.
int repair(const QString& dir, bool replaceOnLoss)
{
    bool failed = false;
    if (serverOf(dir, &failed)) {
        out() << ServerDialect::repairMessage() << Qt::endl;
        return 0;
    }
    if (failed)
        return 1;
    const auto path = databaseIn(dir);
    if (!path)
        return 1;
    Database db(*path);
    const Maintenance::RepairResult r = Maintenance::repair(db, replaceOnLoss);
    db.close();
    // Any error from repair is reported as the file being in use.
    if (r.error) {
        err() << u"agronest-admin: "_s << r.error.text << Qt::endl
              << u"The database %1 is in use: close the program (on every computer that uses "
                 "this folder) and try again."_s.arg(QDir::toNativeSeparators(*path))
              << Qt::endl;
        return 1;
    }
    if (!r.damaged) {
        out() << u"No damage found in %1."_s.arg(QDir::toNativeSeparators(*path)) << Qt::endl;
        return 0;
    }
    // The log goes to standard output when a repaired file or copy exists, and to standard error
    // when nothing was rebuilt.
    const bool rebuilt = r.replaced || !r.rebuiltCopy.isEmpty();
    (rebuilt ? out() : err()) << r.log << Qt::endl;
    if (!r.rebuiltCopy.isEmpty())
        out() << u"ให้ตรวจรายงานข้างบน แล้วสั่ง agronest-admin repair DIR --replace "
                 "เพื่อใช้แฟ้มที่ซ่อมแทนแฟ้มเดิม"_s
              << Qt::endl;
    // Damage with nothing rebuilt exits with 1; a rebuild with r.partial set exits with 3,
    // otherwise 0.
    if (!rebuilt)
        return 1;
    return r.partial ? kRepairPartial : 0;
}

// A server folder is copied by the server tools and a file folder by Maintenance::backup; either
// way the path written is printed.
int backup(const QString& dir, const QString& destination)
{
    bool failed = false;
    if (const auto server = serverOf(dir, &failed)) {
        if (!serverReachable(*server))
            return 1;
        QString written;
        // `written` receives the path the server copy was written to.
        const int result = report(ServerTools::backup(*server, destination, &written));
        if (result == 0)
            out() << u"Copy written: "_s << QDir::toNativeSeparators(written) << Qt::endl;
        return result;
    }
    if (failed)
        return 1;
    const auto path = databaseIn(dir);
    if (!path)
        return 1;
    Database db(*path);
    const StoreResult<QString> written = Maintenance::backup(db, destination);
    if (written.error) {
        err() << u"agronest-admin: "_s << written.error.text << Qt::endl;
        return 1;
    }
    out() << u"Copy written: "_s << QDir::toNativeSeparators(written.value) << Qt::endl;
    return 0;
}

// Brings the folder's tables to this program's version; a copy of the file is kept first.
int upgrade(const QString& dir)
{
    bool failed = false;
    const auto server = serverOf(dir, &failed);
    if (failed)
        return 1;
    // Either the server must answer or the folder's database file must exist before upgradeStore
    // runs.
    if (server && !serverReachable(*server))
        return 1;
    if (!server && !databaseIn(dir))
        return 1;
    const SchemaUpgrade::Outcome outcome = WorkingFolder::upgradeStore(dir);
    if (outcome.error) {
        err() << u"agronest-admin: "_s << outcome.error.text << Qt::endl;
        return 1;
    }
    // Tables already at the current version print one line, and the command still exits with 0.
    if (!outcome.upgraded()) {
        out() << u"The tables are at version %1 already."_s.arg(outcome.to) << Qt::endl;
    } else {
        // An upgrade that kept no copy prints no copy line.
        if (!outcome.backup.isEmpty())
            out() << u"Copy kept: "_s << QDir::toNativeSeparators(outcome.backup) << Qt::endl;
        for (const QString& step : outcome.done)
            out() << u"Added: "_s << step << Qt::endl;
        out() << u"Upgraded the tables from version %1 to %2."_s.arg(outcome.from).arg(outcome.to)
              << Qt::endl;
    }
    // Shared codes are left for the owner; their registers keep a plain code index until then.
    if (!outcome.duplicateCodes.isEmpty())
        out() << outcome.duplicateCodes << Qt::endl;
    return 0;
}

// The store of a working folder, its file or its server, reachable; nothing after a message.
std::optional<StoreLocation> storeOf(const QString& dir)
{
    bool failed = false;
    if (const auto server = serverOf(dir, &failed))
        return serverReachable(*server) ? std::optional(StoreLocation::server(*server))
                                        : std::nullopt;
    if (failed)
        return std::nullopt;
    const auto path = databaseIn(dir);
    if (!path)
        return std::nullopt;
    return StoreLocation::file(*path);
}

// Lists the accounts: login name, level (0: no rights) and the user's name.
int users(const QString& dir)
{
    // storeOf has already printed why when it gives nothing.
    const auto store = storeOf(dir);
    if (!store)
        return 1;
    Database db(*store);
    const StoreResult<QList<Accounts::Account>> accounts = Accounts::list(db);
    if (accounts.error) {
        err() << u"agronest-admin: "_s << accounts.error.text << Qt::endl;
        return 1;
    }
    for (const Accounts::Account& a : accounts.value)
        out() << a.user << u'\t' << a.level() << u'\t' << a.name << Qt::endl;
    return 0;
}

// Sets a new password for an account whose password is forgotten.
int resetPassword(const QString& dir, const QString& user)
{
    const auto store = storeOf(dir);
    if (!store)
        return 1;
    Database db(*store);
    const StoreResult<Accounts::Account> account = Accounts::find(db, user);
    // A rowid of 0 is taken to mean there is no such account.
    if (account.error || account.value.rowid == 0) {
        err() << u"agronest-admin: "_s
              << (account.error ? account.error.text : u"There is no account \"%1\"."_s.arg(user))
              << Qt::endl;
        return 1;
    }
    // The name as returned by find is used for the prompt and the update.
    const auto password = readPassword(account.value.user);
    if (!password)
        return 1;
    // An empty password, such as an empty piped line, is refused before anything is written.
    if (password->isEmpty()) {
        err() << u"agronest-admin: the new password is empty; nothing was changed."_s << Qt::endl;
        return 1;
    }
    if (const StoreError e = Accounts::setPassword(db, account.value.user, *password)) {
        err() << u"agronest-admin: "_s << e.text << Qt::endl;
        return 1;
    }
    out() << u"New password set for %1."_s.arg(account.value.user) << Qt::endl;
    return 0;
}

// NAME=VALUE options into `into`; false after a message when one has no "=".
bool namedValues(const QStringList& given, const QString& option,
                 const std::function<bool(const QString&, const QString&)>& into)
{
    for (const QString& pair : given) {
        const qsizetype equals = pair.indexOf(u'=');
        // An index of -1 (no "=") or 0 (an empty NAME, as in "=3") is refused, and so is a pair
        // the callback rejects; "sort=" is accepted with an empty value.
        if (equals <= 0 || !into(pair.left(equals), pair.mid(equals + 1))) {
            err() << u"agronest-admin: --%1 takes NAME=VALUE, not \"%2\""_s.arg(option, pair)
                  << Qt::endl;
            return false;
        }
    }
    return true;
}

// A report of the menu written to a file, its progress on standard error.
int report(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Writes a report of the program to a file, as its screen would show and print it."_s);
    parser.addPositionalArgument(u"report"_s, u"The command."_s);
    parser.addPositionalArgument(u"DIR"_s, u"The working folder."_s);
    parser.addPositionalArgument(u"NAME"_s, u"The report (the list follows)."_s);
    parser.addOptions({
        {u"from"_s, u"First day of the period: yyyy-mm-dd, or dd/mm/yyyy in the Buddhist Era."_s,
         u"DATE"_s},
        {u"to"_s, u"Last day of the period, as --from."_s, u"DATE"_s},
        {u"code"_s, u"The code the report is for (a product, a project, a party)."_s, u"CODE"_s},
        {u"choice"_s, u"Option N (from 0) of the screen's choice NAME, e.g. sort=1."_s,
         u"NAME=N"_s},
        {u"text"_s, u"The screen's text box NAME (its object name)."_s, u"NAME=VALUE"_s},
        {u"csv"_s, u"Write CSV (UTF-8) to FILE."_s, u"FILE"_s},
        {u"xlsx"_s, u"Write an Excel workbook to FILE."_s, u"FILE"_s},
        {u"pdf"_s, u"Write the printout as PDF to FILE."_s, u"FILE"_s},
    });
    parser.addHelpOption();
    const auto usage = [] {
        err() << kUsage << Qt::endl
              << u"Reports:"_s << Qt::endl
              << ReportCommand::reportList() << Qt::endl;
        return 2;
    };
    // parse() is used instead of process(), so bad options do not end the program and instead exit
    // with 2 and the report list.
    if (!parser.parse(args)) {
        err() << u"agronest-admin: "_s << parser.errorText() << Qt::endl;
        return usage();
    }
    if (parser.isSet(u"help"_s)) {
        // Help goes to standard output with exit code 0, followed by the report names.
        out() << parser.helpText() << Qt::endl << ReportCommand::reportList() << Qt::endl;
        return 0;
    }
    const QStringList pos = parser.positionalArguments();
    const QList<std::pair<QString, ReportCommand::Format>> formats = {
        {u"csv"_s, ReportCommand::Format::Csv},
        {u"xlsx"_s, ReportCommand::Format::Xlsx},
        {u"pdf"_s, ReportCommand::Format::Pdf}};
    // request.format and request.file come from the last format set, which matters only once the
    // count below is checked.
    ReportCommand::Request request;
    int outputs = 0;
    // Every format set is counted; for example, --csv and --pdf together give 2 outputs and the
    // usage.
    for (const auto& [option, format] : formats) {
        if (parser.isSet(option)) {
            ++outputs;
            request.format = format;
            request.file = parser.value(option);
        }
    }
    // The positional arguments are "report", DIR and NAME, so there must be exactly three.
    if (pos.size() != 3 || outputs != 1)
        return usage();
    request.folder = pos.at(1);
    request.report = pos.at(2);
    // The dates are passed on as typed, and ReportCommand reads their forms.
    request.criteria.from = parser.value(u"from"_s);
    request.criteria.to = parser.value(u"to"_s);
    if (parser.isSet(u"code"_s))
        request.criteria.code = parser.value(u"code"_s);
    const bool criteriaRead =
        namedValues(parser.values(u"choice"_s), u"choice"_s,
                    [&](const QString& name, const QString& value) {
                        bool number = false;
                        // The value is inserted before the check, but a non-number such as
                        // "sort=x" still makes the command fail with exit code 2.
                        request.criteria.choices.insert(name, value.toInt(&number));
                        return number;
                    }) &&
        namedValues(parser.values(u"text"_s), u"text"_s,
                    [&](const QString& name, const QString& value) {
                        request.criteria.texts.insert(name, value);
                        return true;
                    });
    if (!criteriaRead)
        return 2;
    // The folder's store is checked here first, so a missing file or an unreachable server stops
    // the command before any report work, and serverReachable asks for a server password if one is
    // needed.
    if (!storeOf(request.folder))
        return 1;
    // ReportCommand::run writes its progress to the error stream, and its result is the exit code.
    return ReportCommand::run(request, err());
}

} // namespace

int main(int argc, char* argv[])
{
    // Reports are made by their screens, which need the widgets, never shown.
    if (argc > 1 && qstrcmp(argv[1], "report") == 0) {
        // The offscreen platform lets the report screens' widgets be built without a display; a
        // platform already set in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication rather than QCoreApplication, because the widgets need it; the other
        // commands need no widgets.
        QApplication app(argc, argv);
        QCoreApplication::setApplicationName(u"agronest-admin"_s);
        return report(QCoreApplication::arguments());
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"agronest-admin"_s);
    const QStringList args = QCoreApplication::arguments();
    const QString command = args.size() > 1 ? args.at(1) : QString();
    if (command == u"create"_s)
        return create(args);
    // The counts include the program name, so "compact DIR" gives three arguments.
    if (command == u"compact"_s && args.size() == 3)
        return compact(args.at(2));
    if (command == u"repair"_s && (args.size() == 3 || args.size() == 4)) {
        // The fourth argument, if present, may only be --replace.
        if (args.size() == 4 && args.at(3) != u"--replace"_s) {
            err() << kUsage << Qt::endl;
            return 2;
        }
        return repair(args.at(2), args.size() == 4);
    }
    if (command == u"backup"_s && args.size() == 4)
        return backup(args.at(2), args.at(3));
    if (command == u"upgrade"_s && args.size() == 3)
        return upgrade(args.at(2));
    if (command == u"users"_s && args.size() == 3)
        return users(args.at(2));
    if (command == u"reset-password"_s && args.size() == 4)
        return resetPassword(args.at(2), args.at(3));
    if (command == u"migrate"_s && args.size() == 4)
        return migrate(args.at(2), args.at(3));
    if (command == u"restore"_s && (args.size() == 4 || args.size() == 5)) {
        if (args.size() == 5 && args.at(4) != u"--replace"_s) {
            err() << kUsage << Qt::endl;
            return 2;
        }
        // The folder and the backup in either order: a backup is a file, a folder is not.
        const bool backupFirst = QFileInfo(args.at(2)).isFile() && QFileInfo(args.at(3)).isDir();
        return restore(args.at(backupFirst ? 3 : 2), args.at(backupFirst ? 2 : 3),
                       args.size() == 5);
    }
    // Unknown commands, and known ones with the wrong number of arguments, print the usage and
    // exit with 2.
    err() << kUsage << Qt::endl;
    return 2;
}
