// agronest: the farm program. Runs in its working folder (made by `agronest-admin create`).
#include "application.h"
#include "mainwindow.h"
#include "qtdialogs.h"
#include "screens.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    setUpApplication();
    QtDialogs dialogs;
    Dialogs::install(&dialogs);
    registerAllScreens();

    MainWindow window;
    window.showMaximized();
    const int result = app.exec();
    Dialogs::install(nullptr);
    return result;
}
