/*
 * Builds the program's main window: the menu bar from MainMenu's table, an MDI area with the home
 * screen laid behind its child windows, and the opening and placing of screens. Menu actions look
 * up their entry by object name and pass it to runCommand. runCommand checks the one-window
 * guards, writes the entry's variant code into the shared state and then opens a screen, about
 * window, help page or web page. applyLevel applies the login rights and then gives shortcuts only
 * to entries whose submenus are on. Child window sizes and the main window's geometry are kept in
 * the user's settings: placeScreen reads them, and rememberScreen and closeEvent write them.
 */
#include "mainwindow.h"

#include "database.h"
#include "dialogs.h"
#include "helpwindow.h"
#include "homescreen.h"
#include "maintenancescreen.h"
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
#include <QShortcut>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Guarded pointer: it turns null by itself if the window is deleted, so instance never returns a
// dangling pointer.
QPointer<MainWindow> g_instance;

// The property of a child window that names its screen, for remembering its size.
constexpr char kScreenProperty[] = "agronestScreen";

QString screenGroup(const QString& screen)
{
    // Example: a screen named x is stored under "screens/x/size" and "screens/x/maximised".
    return u"screens/"_s + screen;
}
} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(u"mainWindow"_s);
    g_instance = this;

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(u"mdiArea"_s);
    setCentralWidget(m_mdi);
    // The home screen fills the area behind the child windows; when the last of them closes it
    // reads its figures again.
    m_home = new HomeScreen(this, m_mdi->viewport());
    // Viewport resizes arrive in eventFilter, which keeps the home screen covering the whole area.
    m_mdi->viewport()->installEventFilter(this);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        // A null window means no child window is active any more; activation of a real window
        // needs nothing here.
        if (window)
            return;
        // Deferred to the event loop, and the list is checked again then, so the home screen
        // refreshes only when no child window is left and it is showing.
        QTimer::singleShot(0, this, [this] {
            if (m_mdi->subWindowList().isEmpty() && m_home->isVisible())
                m_home->refresh();
        });
    });

    buildMenu();
    // Level 0 is the state before login, so the menu starts with only the entries allowed then.
    applyLevel(0);
    // F10 goes to the menu bar, as Alt does.
    auto* toMenu = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(toMenu, &QShortcut::activated, this, [this] {
        for (QAction* a : menuBar()->actions()) {
            // The first visible and enabled submenu on the bar becomes active; plain actions on
            // the bar are skipped.
            if (a->menu() && a->isVisible() && a->isEnabled()) {
                menuBar()->setActiveAction(a);
                return;
            }
        }
    });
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

QString MainWindow::backupNowQuestion()
{
    return u"สำรองข้อมูลตอนนี้หรือไม่ ?"_s;
}

void MainWindow::buildMenu()
{
    QHash<QString, QMenu*> menus;
    for (const MainMenu::Entry& entry : MainMenu::entries()) {
        // Entries are taken in table order, so a submenu must appear before its children; a parent
        // not yet seen gives nullptr and the entry falls onto the menu bar.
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
            // The lambda holds only the object name and looks the entry up when triggered, so
            // runCommand always gets the row from the table.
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

bool MainWindow::reachable(const MainMenu::Entry& entry) const
{
    // Walks up from the entry's own submenu to the bar, and stops when find yields no entry for a
    // parent name.
    for (const MainMenu::Entry* e = MainMenu::find(entry.parent); e;
         e = MainMenu::find(e->parent)) {
        // By object name this finds the submenu's QAction, which carries the same name as its
        // QMenu; that action's enabled state is what the rights switch.
        const auto* menu = findChild<QAction*>(e->objectName);
        if (!menu || !menu->isEnabled())
            return false;
    }
    return true;
}

void MainWindow::applyLevel(int level)
{
    MainMenu::applyRights(this, level);
    m_home->setGeometry(m_mdi->viewport()->rect());
    m_home->setLevel(level);
    // A key would reach an entry whose submenu the level has switched off: entries have their
    // keys only while they can be chosen.
    for (const MainMenu::Entry& entry : MainMenu::entries()) {
        if (entry.shortcut.isEmpty())
            continue;
        if (auto* action = findChild<QAction*>(entry.objectName))
            action->setShortcut(reachable(entry) ? QKeySequence(entry.shortcut) : QKeySequence());
    }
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
    // On any error m_skin keeps its earlier value, 0 at start.
    m_skin = skin;
}

QSettings MainWindow::windowSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, u"AgroNEST"_s,
                     u"agronest-windows"_s);
}

void MainWindow::showAsLastTime()
{
    const QByteArray geometry = windowSettings().value(u"mainWindow/geometry"_s).toByteArray();
    // With no saved geometry, or geometry that restoreGeometry rejects, the window opens
    // maximised.
    if (!geometry.isEmpty() && restoreGeometry(geometry))
        show();
    else
        showMaximized();
}

QMdiSubWindow* MainWindow::openScreen(const QString& screen, Qt::WindowFlags flags)
{
    QWidget* widget = ScreenRegistry::create(screen);
    if (!widget)
        return nullptr;
    // The size the screen's constructor gave it, else the one its layout asks for; read before
    // the window area takes the widget.
    const QSize hint = widget->sizeHint();
    // WA_Resized is set only when the constructor called resize; that size is widened to the hint.
    // Example: a size of 300 by 200 and a hint of 350 by 180 give 350 by 200.
    const QSize wanted = widget->testAttribute(Qt::WA_Resized) ? widget->size().expandedTo(hint)
                                                               : hint;
    QMdiSubWindow* sub = m_mdi->addSubWindow(widget, flags);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(widget->windowTitle());
    sub->setProperty(kScreenProperty, screen);
    sub->installEventFilter(this);
    // The child window's frame: its title bar and borders around the screen.
    const QSize frame = sub->sizeHint() - (hint.isValid() ? hint : QSize(0, 0));
    sub->resize(wanted.isValid() ? wanted + frame : sub->sizeHint());
    // placeScreen may replace this size with the one remembered for the screen.
    placeScreen(sub, screen);
    return sub;
}

void MainWindow::placeScreen(QMdiSubWindow* sub, const QString& screen)
{
    const QSettings settings = windowSettings();
    const QString group = screenGroup(screen);
    const QSize remembered = settings.value(group + u"/size"_s).toSize();
    if (remembered.isValid())
        sub->resize(remembered.expandedTo(sub->minimumSizeHint()));
    const bool maximised = settings.value(group + u"/maximised"_s, false).toBool();

    // A window area not yet laid out (the main window hidden) has no size to fit into.
    const QSize area = m_mdi->viewport()->size();
    if (!m_mdi->isVisible() || area.isEmpty()) {
        sub->show();
        return;
    }
    // Maximising when the window does not fit also means the qBound below always gets a
    // non-negative upper limit.
    if (maximised || sub->width() > area.width() || sub->height() > area.height()) {
        sub->showMaximized();
        return;
    }
    sub->show();
    // The area places a new window beside the others; it stays wholly inside the area.
    sub->move(qBound(0, sub->x(), area.width() - sub->width()),
              qBound(0, sub->y(), area.height() - sub->height()));
}

void MainWindow::rememberScreen(QMdiSubWindow* sub)
{
    const QString screen = sub->property(kScreenProperty).toString();
    // Windows with no screen name, such as those from openAbout, are not remembered.
    if (screen.isEmpty())
        return;
    QSettings settings = windowSettings();
    const QString group = screenGroup(screen);
    // A maximised window keeps the size it had before; only that it was maximised is noted.
    settings.setValue(group + u"/maximised"_s, sub->isMaximized());
    // A minimised window's size is not stored either, so the last normal size stays in the
    // settings.
    if (!sub->isMaximized() && !sub->isMinimized())
        settings.setValue(group + u"/size"_s, sub->size());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mdi->viewport() && event->type() == QEvent::Resize) {
        m_home->setGeometry(m_mdi->viewport()->rect());
        // Keeps the home screen under the child windows after every resize of the area.
        m_home->lower();
    }
    if (event->type() == QEvent::Close) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(watched))
            rememberScreen(sub);
    }
    // The event is never consumed here; the base filter decides.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::openHelp(const QString& page)
{
    if (auto* help = HelpWindow::open(page)) {
        QMdiSubWindow* sub = m_mdi->addSubWindow(help);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(help->windowTitle());
        // Every help page shares the settings group "help", so all help windows open at one
        // remembered size.
        sub->setProperty(kScreenProperty, u"help"_s);
        sub->installEventFilter(this);
        sub->resize(help->size() + (sub->sizeHint() - help->sizeHint()));
        placeScreen(sub, u"help"_s);
        m_mdi->setActiveSubWindow(sub);
    }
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
    // The guards are checked before the code is written below, so a refused command leaves the
    // shared state as it was.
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
        openHelp(entry.target);
        break;
    case Command::WebPage:
        OpenExternal::url(QUrl(entry.target));
        break;
    case Command::Exit:
        close();
        break;
    // Submenu entries open through their menu, and Nothing entries have no action.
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
        if (Ask::yesNo(backupReminder() + u"\n\n"_s + backupNowQuestion(),
                       Dialogs::Kind::Information)) {
            Database db;
            // A fresh connection to the database is handed to the same backup flow as the
            // maintenance screen's backup button.
            MaintenanceScreen::backUp(db);
        }
    }
    // Child windows still open when the main window closes are remembered here as well.
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        rememberScreen(sub);
    windowSettings().setValue(u"mainWindow/geometry"_s, saveGeometry());
    // The close is always accepted, whatever the answer to the reminder or the outcome of the
    // backup.
    event->accept();
}
