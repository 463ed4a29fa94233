#pragma once

#include "mainmenu.h"

#include <QMainWindow>
#include <QSettings>

class HomeScreen;
class QMdiArea;
class QMdiSubWindow;

// The frame of the program: a menu that opens every screen as a child window of its MDI area.
// Closing it ends the program, after the reminder to back up the data.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The program's main window, or nullptr when none exists.
    static MainWindow* instance();

    QMdiArea* mdiArea() const { return m_mdi; }
    // The farm at a glance, behind the screens of the window area once someone logged in.
    HomeScreen* homeScreen() const { return m_home; }

    // Enables the menu entries of a login level, and gives the entries it leaves reachable
    // their keys; 0 is the state before login.
    void applyLevel(int level);

    // A new child window of `screen`, shown; nullptr when no subsystem provides the screen.
    // It opens at the size it had when last closed, else at the size its content needs (the
    // size its constructor gave it, at least its size hint), kept within the window area;
    // maximised when that does not fit or when it was closed maximised.
    QMdiSubWindow* openScreen(const QString& screen, Qt::WindowFlags flags = {});

    // Shows the window as it was when last closed; maximised the first time.
    void showAsLastTime();

    // Where window sizes are remembered between runs (the user's settings).
    static QSettings windowSettings();

    // Runs the command of a menu entry, as choosing it does.
    void runCommand(const MainMenu::Entry& entry);

    static QString caption();
    static QString backupReminder();
    // Asked under the reminder: Yes takes a backup at once (MaintenanceScreen::backUp).
    static QString backupNowQuestion();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    // Whether every submenu holding `entry` is switched on.
    bool reachable(const MainMenu::Entry& entry) const;
    void readSkin();
    void openAbout(const QString& screen);
    void openHelp(const QString& page);
    void placeScreen(QMdiSubWindow* sub, const QString& screen);
    void rememberScreen(QMdiSubWindow* sub);

    QMdiArea* m_mdi = nullptr;
    HomeScreen* m_home = nullptr;
    int m_skin = 0;
    bool m_reminded = false;
};
