// agronest-admin: sets up and looks after a working folder of the farm program.
#include "database.h"
#include "demodocuments.h"
#include "workingfolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

QString readLine(bool echo)
{
    termios old{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty && !echo) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (tty && !echo) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        err() << Qt::endl;
    }
    return line;
}

// From a terminal: asked twice, not echoed. Otherwise: the first line of standard input.
std::optional<QString> readPassword(const QString& user)
{
    if (!isatty(STDIN_FILENO))
        return readLine(true);
    err() << u"Password for %1: "_s.arg(user) << Qt::flush;
    const QString first = readLine(false);
    err() << u"Password again: "_s << Qt::flush;
    const QString second = readLine(false);
    if (first != second) {
        err() << u"The two passwords differ."_s << Qt::endl;
        return std::nullopt;
    }
    return first;
}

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
    parser.addHelpOption();
    parser.process(args);
    const QStringList pos = parser.positionalArguments();
    if (pos.size() != 2 || !parser.isSet(u"admin-user"_s)) {
        err() << u"usage: agronest-admin create DIR --admin-user NAME [--demo]"_s << Qt::endl;
        return 2;
    }
    WorkingFolder::Options options;
    options.adminUser = parser.value(u"admin-user"_s);
    options.demo = parser.isSet(u"demo"_s);
    const auto password = readPassword(options.adminUser);
    if (!password)
        return 1;
    options.adminPassword = *password;
    const QString problem = WorkingFolder::create(pos.at(1), options);
    if (!problem.isEmpty()) {
        err() << u"agronest-admin: "_s << problem << Qt::endl;
        return 1;
    }
    if (options.demo) {
        Database db(QDir(pos.at(1)).absoluteFilePath(Database::fileName()));
        QString documents = db.tryOpen().text;
        if (documents.isEmpty())
            documents = writeDemoDocuments(db);
        if (!documents.isEmpty()) {
            err() << u"agronest-admin: demo documents: "_s << documents << Qt::endl;
            return 1;
        }
    }
    QTextStream(stdout) << u"Working folder ready: "_s << pos.at(1) << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"agronest-admin"_s);
    const QStringList args = QCoreApplication::arguments();
    const QString command = args.size() > 1 ? args.at(1) : QString();
    if (command == u"create"_s)
        return create(args);
    err() << u"usage: agronest-admin create DIR --admin-user NAME [--demo]"_s << Qt::endl;
    return 2;
}
