#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// The screens that menu commands open, by the name of their screen class ("TRef_Cust").
// Each subsystem adds its screens once at start-up; the main window sets a command's variant
// code in the shared state and then asks for a new window of the screen.
namespace ScreenRegistry {

using Factory = std::function<QWidget*()>;

void add(const QString& screen, Factory factory);
bool has(const QString& screen);
// A new window of `screen` (owned by the caller), or nullptr when no subsystem provides it yet.
QWidget* create(const QString& screen);

} // namespace ScreenRegistry
