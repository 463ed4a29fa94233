#include "mainwindow.h"

#include "database.h"
#include "dialogs.h"
#include "maker.h"
#include "openexternal.h"
#include "pictures.h"
#include "programversion.h"
#include "screenregistry.h"
#include "sharedstate.h"

#include <QAction>
#include <QCloseEvent>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
QPointer<MainWindow> g_instance;
} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(u"mainWindow"_s);
    g_instance = this;

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(u"mdiArea"_s);
    setCentralWidget(m_mdi);

    buildMenu();
    applyLevel(0);
    setWindowTitle(caption());
    readSkin();
}

MainWindow::~MainWindow()
{
    if (g_instance == this)
        g_instance = nullptr;
}

MainWindow* MainWindow::instance()
{
    return g_instance.data();
}

QString MainWindow::caption()
{
    return u"  Norva AgroNEST "_s + ProgramVersion::text() + u" < โปรแกรมบริหารเกษตรไฮเทค >"_s
           + u"     "_s + Maker::creditLine();
}

QString MainWindow::backupReminder()
{
    return u"หลังจากปิดโปรแกรมแล้ว... กรุณาสำรองข้อมูลด้วยเพื่อความปลอดภัย ..."_s + u"\n\n"_s
           + u"อ่านวิธีสำรองข้อมูลได้ที่ Help"_s;
}

void MainWindow::buildMenu()
{
    QHash<QString, QMenu*> menus;
    for (const MainMenu::Entry& entry : MainMenu::entries()) {
        QMenu* parentMenu = entry.parent.isEmpty() ? nullptr : menus.value(entry.parent);
        QAction* action = nullptr;
        if (entry.command == MainMenu::Command::Submenu) {
            QMenu* menu = parentMenu ? parentMenu->addMenu(entry.caption)
                                     : menuBar()->addMenu(entry.caption);
            menu->setObjectName(entry.objectName);
            menus.insert(entry.objectName, menu);
            action = menu->menuAction();
        } else {
            action = parentMenu ? parentMenu->addAction(entry.caption)
                                : menuBar()->addAction(entry.caption);
            connect(action, &QAction::triggered, this, [this, name = entry.objectName] {
                if (const MainMenu::Entry* e = MainMenu::find(name))
                    runCommand(*e);
            });
        }
        action->setObjectName(entry.objectName);
        if (entry.picture)
            action->setIcon(QIcon(Pictures::emblem(32)));
        action->setVisible(!entry.hidden);
        action->setEnabled(!entry.disabled);
    }
}

void MainWindow::applyLevel(int level)
{
    MainMenu::applyRights(this, level);
}

void MainWindow::readSkin()
{
    Database db;
    const StoreResult<QVariant> value = db.firstValue(u"select skin1 from farmsys"_s);
    if (value.error) {
        reportError(value.error);
        return;
    }
    // The value picks no look of its own; a value that is no whole number is an error.
    const QString text = value.value.toString();
    bool ok = false;
    const int skin = text.toInt(&ok);
    if (!ok) {
        reportError(u"'%1' is not a valid whole number (SKIN1 of farmsys)."_s.arg(text));
        return;
    }
    m_skin = skin;
}

QMdiSubWindow* MainWindow::openScreen(const QString& screen, Qt::WindowFlags flags)
{
    QWidget* widget = ScreenRegistry::create(screen);
    if (!widget)
        return nullptr;
    QMdiSubWindow* sub = m_mdi->addSubWindow(widget, flags);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(widget->windowTitle());
    sub->show();
    return sub;
}

void MainWindow::openAbout(const QString& screen)
{
    QWidget* widget = ScreenRegistry::create(screen);
    if (!widget)
        return;
    QMdiSubWindow* sub =
        m_mdi->addSubWindow(widget, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(widget->windowTitle());
    sub->adjustSize();
    const QSize area = m_mdi->viewport()->size();
    sub->move(qMax(0, (area.width() - sub->width()) / 2),
              qMax(0, (area.height() - sub->height()) / 2));
    sub->show();
}

void MainWindow::runCommand(const MainMenu::Entry& entry)
{
    using MainMenu::Command;
    using MainMenu::Guard;
    SharedState& state = sharedState();
    if (entry.guard == Guard::EntryScreen && state.entryScreenOpen) {
        Ask::plain(u"มีโปรแกรม ซื้อ หรือ ขาย เปิดอยู่ ต้องปิดก่อน ..."_s);
        return;
    }
    if (entry.guard == Guard::EditScreen && state.settledEditorOpen) {
        Ask::plain(u"มีโปรแกรมแก้ไข ซื้อ หรือ ขาย เปิดอยู่ ต้องปิดก่อน ..."_s);
        return;
    }
    if (entry.code)
        state.*entry.code = entry.codeValue;

    switch (entry.command) {
    case Command::Screen:
        openScreen(entry.target);
        break;
    case Command::About:
        openAbout(entry.target);
        break;
    case Command::LocalPage:
        OpenExternal::localFile(entry.target);
        break;
    case Command::WebPage:
        OpenExternal::url(QUrl(entry.target));
        break;
    case Command::Exit:
        close();
        break;
    case Command::Submenu:
    case Command::Nothing:
        break;
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // One reminder, whichever way the window is closed (the exit command closes it too).
    if (!m_reminded) {
        m_reminded = true;
        Ask::plain(backupReminder());
    }
    event->accept();
}
