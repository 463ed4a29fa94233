// agronest: the farm program. Runs in its working folder (made by `agronest-admin create`).
#include "application.h"
#include "database.h"
#include "mainwindow.h"
#include "qtdialogs.h"
#include "screens.h"
#include "workingfolder.h"

#include <QDir>

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    setUpApplication();
    QtDialogs dialogs;
    Dialogs::install(&dialogs);
    registerAllScreens();
    // A working folder on a server: the password from ~/.pgpass, else asked for once here.
    if (!askServerPasswordIfNeeded()) {
        Dialogs::install(nullptr);
        return 1;
    }
    // Tables made by an earlier version get what this one needs; a newer one's are refused.
    const WorkingFolder::Opening opening = WorkingFolder::prepareForOpening(QDir::currentPath());
    if (!opening.problem.isEmpty()) {
        Ask::error(opening.problem);
        Dialogs::install(nullptr);
        return 1;
    }
    if (!opening.notice.isEmpty())
        Ask::warning(opening.notice);

    MainWindow window;
    window.showAsLastTime();
    const int result = app.exec();
    Dialogs::install(nullptr);
    return result;
}
