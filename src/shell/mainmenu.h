#pragma once

#include "sharedstate.h"

#include <QList>
#include <QString>

#include <array>

class QWidget;

// The main window's menu as data: one row per entry, in the order shown. Entries are found by
// their object name (the QMenu of a submenu and its menu action carry the same name), which is
// how the rights and the tests address them.
namespace MainMenu {

enum class Command {
    Submenu,   // holds the entries whose `parent` names it
    Screen,    // opens a new window of the screen `target`
    About,     // opens the about window `target` (fixed, centred, no title-bar buttons)
    LocalPage, // shows the page `target` of the working folder in the help window
    WebPage,   // opens the web address `target` in the default browser
    Exit,      // closes the main window
    Nothing    // present, without action
};

// Screens of which only one window may exist; the command is refused while one is open.
enum class Guard { None, EntryScreen, EditScreen };

struct Entry
{
    QString parent; // object name of the submenu holding it; empty on the menu bar
    QString objectName;
    QString caption; // '&' marks the accelerator
    QString shortcut; // a key that runs the entry from anywhere in the main window ("F2")
    Command command = Command::Nothing;
    QString target;
    // The variant code set just before the screen opens.
    QString SharedState::*code = nullptr;
    QString codeValue;
    Guard guard = Guard::None;
    bool hidden = false;
    bool disabled = false;
    bool picture = false; // shows a picture instead of a caption
};

const QList<Entry>& entries();
const Entry* find(const QString& objectName);

// An entry that the login level switches on and off; enabledAt[0] is the state before login
// (and after a failed login or a logout), enabledAt[1..5] the levels.
struct Right
{
    QString objectName;
    std::array<bool, 6> enabledAt;
};

const QList<Right>& rights();

// Enables and disables the entries found under `menuOwner` for `level`; levels outside 1..5
// count as 0. Hidden entries stay hidden.
void applyRights(QWidget* menuOwner, int level);

} // namespace MainMenu
