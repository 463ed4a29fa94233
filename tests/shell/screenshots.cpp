// agronest-screenshots: pictures of the main window (before login, and with each menu dropped
// down), the login screen, the about window, the help window and every screen the menu opens,
// each as a user first sees it, with the main window at 1366x768 and at 1920x1080 (one folder
// for each). They go into the folder given as the first argument, or screenshots/ in the build
// folder. Drawn without a display (offscreen) unless QT_QPA_PLATFORM says otherwise, for example
// "xcb" under Xvfb.
#include "application.h"
#include "mainmenu.h"
#include "homescreen.h"
#include "mainwindow.h"
#include "screens.h"
#include "workingfolder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTextStream>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

QDir g_target;

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void save(const QImage& image, const QString& name)
{
    const QString path = g_target.absoluteFilePath(name + u".png"_s);
    if (image.save(path))
        out() << path << Qt::endl;
    else
        out() << u"could not write "_s << path << Qt::endl;
}

// The main window with `menu` dropped down: its chain of parent menus is drawn open, each
// submenu beside the entry that opens it.
void saveMenu(MainWindow& window, QMenu* menu, const QString& name)
{
    QList<QMenu*> chain;
    for (QMenu* m = menu; m; m = qobject_cast<QMenu*>(m->parentWidget()))
        chain.prepend(m);

    QImage shot = window.grab().toImage();
    QPainter painter(&shot);
    QMenuBar* bar = window.menuBar();
    QPoint at = bar->mapTo(&window, bar->actionGeometry(chain.first()->menuAction()).bottomLeft());
    for (qsizetype i = 0; i < chain.size(); ++i) {
        QMenu* m = chain.at(i);
        m->ensurePolished();
        m->adjustSize();
        if (i > 0) {
            const QRect entry = chain.at(i - 1)->actionGeometry(m->menuAction());
            at += QPoint(entry.right() - 2, entry.top());
        }
        painter.drawPixmap(at, m->grab());
    }
    painter.end();
    save(shot, name);
}

void saveMenus(MainWindow& window, QMenu* menu, const QString& prefix)
{
    saveMenu(window, menu, prefix + menu->objectName());
    for (QAction* a : menu->actions()) {
        if (a->menu() && a->isVisible())
            saveMenus(window, a->menu(), prefix);
    }
}

// The pictures with the main window at `size`, into g_target.
void saveAt(QSize size)
{
    MainWindow::windowSettings().clear(); // every screen as first opened
    MainWindow window;
    window.resize(size);
    window.show();
    settle();
    save(window.grab().toImage(), u"main-before-login"_s);
    saveMenu(window, window.findChild<QMenu*>(u"mnuTrans"_s), u"before-login-mnuTrans"_s);

    window.applyLevel(1);
    // The home screen once its figures are read.
    for (int i = 0; i < 400 && window.homeScreen()->isReading(); ++i) {
        QThread::msleep(25);
        QApplication::processEvents();
    }
    settle();
    save(window.grab().toImage(), u"home"_s);
    for (QAction* a : window.menuBar()->actions()) {
        if (a->menu() && a->isVisible())
            saveMenus(window, a->menu(), u"menu-"_s);
    }

    // The login screen as it opens, then after a level-1 login with its account panel.
    window.runCommand(*MainMenu::find(u"mnuLoginEnter"_s));
    settle();
    QMdiSubWindow* login = window.mdiArea()->activeSubWindow();
    save(window.grab().toImage(), u"login"_s);
    if (login) {
        login->findChild<QLineEdit*>(u"loginNameEdit"_s)->setText(u"admin"_s);
        login->findChild<QLineEdit*>(u"passwordEdit"_s)->setText(u"secret"_s);
        login->findChild<QPushButton*>(u"loginButton"_s)->click();
        settle();
        save(login->grab().toImage(), u"login-level1"_s);
        login->close();
        settle();
    }

    window.runCommand(*MainMenu::find(u"mnuHelpAbout"_s));
    settle();
    save(window.grab().toImage(), u"about"_s);
    for (QMdiSubWindow* sub : window.mdiArea()->subWindowList())
        sub->close();

    // The help window.
    window.runCommand(*MainMenu::find(u"mnuHelpHow"_s));
    settle();
    save(window.grab().toImage(), u"help"_s);
    for (QMdiSubWindow* sub : window.mdiArea()->subWindowList())
        sub->close();

    // Qt's file dialog, as the export and PDF commands open it.
    {
        QFileDialog dialog(&window, u"บันทึก PDF"_s, QDir::currentPath(), u"PDF (*.pdf)"_s);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.show();
        // The folder's list is read in the background.
        for (int i = 0; i < 50; ++i) {
            settle();
            QThread::msleep(10);
        }
        save(dialog.grab().toImage(), u"file-dialog"_s);
        dialog.close();
    }

    // Every screen the menu opens, each in turn, as it first opens in the window area.
    for (const MainMenu::Entry& entry : MainMenu::entries()) {
        if (entry.command != MainMenu::Command::Screen)
            continue;
        window.runCommand(entry);
        settle();
        QMdiSubWindow* sub = window.mdiArea()->activeSubWindow();
        if (!sub)
            continue; // a preview of its own, not a child window
        save(window.grab().toImage(), u"screen-"_s + entry.objectName);
        // A screen with an entry panel shown only while adding: once more with it.
        auto* add = sub->findChild<QPushButton*>(u"addButton"_s);
        if (add && sub->findChild<QWidget*>(u"entryPanel"_s)) {
            add->click();
            settle();
            save(window.grab().toImage(), u"screen-"_s + entry.objectName + u"-add"_s);
        }
        for (QMdiSubWindow* open : window.mdiArea()->subWindowList())
            open->close();
        settle();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpApplication();
    registerAllScreens();

    const QStringList args = QApplication::arguments();
    g_target.setPath(args.size() > 1 ? args.at(1) : QString::fromUtf8(AGRO_SCREENSHOT_DIR));
    if (!g_target.mkpath(u"."_s)) {
        out() << u"cannot make "_s << g_target.path() << Qt::endl;
        return 1;
    }

    QTemporaryDir folder;
    const QString problem = WorkingFolder::create(
        folder.path(), {.adminUser = u"admin"_s, .adminPassword = u"secret"_s, .demo = true});
    if (!problem.isEmpty() || !QDir::setCurrent(folder.path())) {
        out() << u"cannot make a working folder: "_s << problem << Qt::endl;
        return 1;
    }

    // Sizes remembered by earlier runs stay out of the pictures: the settings live in the
    // temporary folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    const QDir top = g_target;
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        const QString sizeName = u"%1x%2"_s.arg(size.width()).arg(size.height());
        if (!top.mkpath(sizeName)) {
            out() << u"cannot make "_s << top.filePath(sizeName) << Qt::endl;
            return 1;
        }
        g_target.setPath(top.filePath(sizeName));
        saveAt(size);
    }
    return 0;
}

