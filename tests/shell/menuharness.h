#pragma once

#include "mainwindow.h"
#include "screenharness.h"

#include <memory>

// The shell's harness: the program's own main window, its menu at a login level, and screens
// opened from that menu as a user opens them. The folder, the scripted dialogs and the
// shortcuts (find(), click(), text(), retype()) are the ScreenHarness's; the screen is the one
// the last menu entry opened.
class MenuHarness : public ScreenHarness
{
public:
    explicit MenuHarness(bool demo = false);
    ~MenuHarness() override;

    // The main window, made with the menu of `level` on first use, shown and the active window;
    // nullptr when it did not become the active window.
    MainWindow* showMain(int level = 0);
    // Runs the menu entry `entry` in the shown main window; the child window it opens becomes
    // the screen once it has been activated. False when the entry is missing or disabled, or
    // no screen opened and was activated.
    bool openFromMenu(const QString& entry);

    std::unique_ptr<MainWindow> main;
};
