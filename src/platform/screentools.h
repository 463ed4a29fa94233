#pragma once

#include <QString>

#include <array>
#include <functional>

class QBoxLayout;
class QToolButton;
class QWidget;

// Pieces that the screens which add and edit rows share: their states, their tool-bar buttons
// and navigator (a screen closes with ScreenWindow::close, screenactivation.h).

// The states of a screen that adds and edits rows: browse, add and edit.
enum class EntryState { Normal, Add, Edit };
// "normal", "add" or "edit".
QString entryStateText(EntryState state);

// A button of a screen's tool bar: text only, flat, and, like the buttons of a tool bar,
// leaving the focus where it is. `hint` is its tool and status tip (none when empty).
QToolButton* newToolButton(const QString& objectName, const QString& text, const QString& hint,
                           QWidget* parent);

// Adds a navigator to `bar`: four icon buttons that move to the first, prior, next and last
// row, named firstButton, priorButton, nextButton and lastButton, each calling its move.
std::array<QToolButton*, 4> addNavigator(QBoxLayout* bar, QWidget* parent,
                                         const std::array<std::function<void()>, 4>& moves);
