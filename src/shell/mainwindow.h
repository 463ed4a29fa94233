#pragma once

#include "mainmenu.h"

#include <QMainWindow>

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

    // Enables the menu entries of a login level; 0 is the state before login.
    void applyLevel(int level);

    // A new child window of `screen`, shown; nullptr when no subsystem provides the screen.
    QMdiSubWindow* openScreen(const QString& screen, Qt::WindowFlags flags = {});

    // Runs the command of a menu entry, as choosing it does.
    void runCommand(const MainMenu::Entry& entry);

    static QString caption();
    static QString backupReminder();
    // Asked under the reminder: Yes takes a backup at once (MaintenanceScreen::backUp).
    static QString backupNowQuestion();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    void readSkin();
    void openAbout(const QString& screen);

    QMdiArea* m_mdi = nullptr;
    int m_skin = 0;
    bool m_reminded = false;
};
