#pragma once

#include <QString>

// The program's name, as `agronest --version` prints it before the version.
QString applicationName();

// Application-wide settings made once after the application object exists: the title, the
// Thai fonts, the keyboard path (Enter on buttons, focus frames, Alt to the menu bar), Thai texts
// for Qt's own dialogs and the windows' icon. The program and the screenshot tool share them.
void setUpApplication();
