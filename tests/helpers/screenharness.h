#pragma once

#include "scripteddialogs.h"
#include "testfolder.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QPointer>
#include <QString>

class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

// What every screen test needs: a fresh working folder, scripted dialogs, a main window with
// its window area, and one screen made from the screen registry and opened in the area as the
// menu opens it. Area tests derive from it for their own fixtures and shortcuts.
class ScreenHarness
{
public:
    // Makes the folder (with the demo farm when `demo`) and the window; the screen is made by
    // makeScreen() once the caller has set what it reads on opening.
    explicit ScreenHarness(bool demo = false, QSize windowSize = {1100, 760});
    virtual ~ScreenHarness();

    ScreenHarness(const ScreenHarness&) = delete;
    ScreenHarness& operator=(const ScreenHarness&) = delete;

    // Makes the screen registered under `key`; false when none is.
    bool makeScreen(const QString& key);
    // Shows the window with the screen in the area, made the active child; false when the
    // folder, the screen or the activation failed.
    bool open();

    template <typename T = QAbstractButton> T* find(const QString& objectName) const
    {
        return screen ? screen->findChild<T*>(objectName) : nullptr;
    }
    template <typename T> T* screenAs() const { return qobject_cast<T*>(screen.data()); }

    // Presses a button; false when it is missing, hidden or disabled.
    bool click(const QString& objectName);
    // The text a label, line, button or memo shows; empty when there is none.
    QString text(const QString& objectName) const;
    // Replaces the text of a line, an editable box or a memo by typing, as a user would.
    static void retype(QWidget* widget, const QString& text);

    TestFolder folder;
    ScriptedDialogs dialogs;
    QMainWindow window;
    QMdiArea* area = nullptr;
    QPointer<QWidget> screen;
    QMdiSubWindow* sub = nullptr;
};
