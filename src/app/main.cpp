// agronest: the farm program. Runs in its working folder (made by `agronest-admin create`).
//
// Options: --version, --help, and --check-start for install checks: the program starts as
// usual in the working folder (fonts, database driver, tables, main window) but shows no box;
// every message goes to standard error and every question is answered No. It quits as soon as
// the main window is up, with exit code 0 when nothing was reported and 1 otherwise.
#include "application.h"
#include "database.h"
#include "firststart.h"
#include "mainwindow.h"
#include "programversion.h"
#include "qtdialogs.h"
#include "screens.h"
#include "workingfolder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The boxes of --check-start: written to standard error and counted.
class StartCheckDialogs final : public Dialogs
{
public:
    int reported = 0;

    void message(Kind, const QString& text, const QString& title) override
    {
        ++reported;
        QTextStream(stderr) << title << u": "_s << text << Qt::endl;
    }
    bool question(Kind kind, const QString& text, const QString& title) override
    {
        message(kind, text, title);
        return false;
    }
    std::optional<QString> input(const QString& title, const QString& label,
                                 const QString&) override
    {
        message(Kind::Plain, label, title);
        return std::nullopt;
    }
};

const QCommandLineOption kCheckStart(
    u"check-start"_s, u"Start without showing any box, then quit (for install checks)."_s);

void describeOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(u"Runs the farm program in the current working folder."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(kCheckStart);
}

} // namespace

int main(int argc, char* argv[])
{
    // --version and --help answer before the window system is reached, so that they work on a
    // terminal without a display.
    {
        QCommandLineParser early;
        describeOptions(early);
        QStringList args;
        for (int i = 0; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        if (early.parse(args) && (early.isSet(u"version"_s) || early.isSet(u"help"_s))) {
            QTextStream out(stdout);
            if (early.isSet(u"version"_s))
                out << applicationName() << u' ' << ProgramVersion::text() << Qt::endl;
            else
                out << early.helpText().replace(u"<executable_name>"_s,
                                                QFileInfo(args.first()).fileName());
            return 0;
        }
    }

    QApplication app(argc, argv);
    setUpApplication();

    QCommandLineParser parser;
    describeOptions(parser);
    parser.process(app);
    const bool checking = parser.isSet(kCheckStart);

    QtDialogs boxes;
    StartCheckDialogs checkDialogs;
    Dialogs::install(checking ? static_cast<Dialogs*>(&checkDialogs) : &boxes);
    const auto uninstall = qScopeGuard([] { Dialogs::install(nullptr); });
    registerAllScreens();
    // A working folder on a server: the password from ~/.pgpass, else asked for once here.
    if (!askServerPasswordIfNeeded())
        return 1;
    // A folder without a database yet: said in Thai, with the offer to make one here.
    if (!FirstStart::ensureDatabase(QDir::currentPath()))
        return 1;
    // Tables made by an earlier version get what this one needs; a newer one's are refused.
    const WorkingFolder::Opening opening = WorkingFolder::prepareForOpening(QDir::currentPath());
    if (!opening.problem.isEmpty()) {
        Ask::error(opening.problem);
        return 1;
    }
    if (!opening.notice.isEmpty())
        Ask::warning(opening.notice);

    MainWindow window;
    window.showAsLastTime();
    if (checking)
        QTimer::singleShot(0, &app, [&] { app.exit(checkDialogs.reported == 0 ? 0 : 1); });
    return app.exec();
}
