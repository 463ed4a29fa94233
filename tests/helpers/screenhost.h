#pragma once

#include <QString>

class QAbstractItemModel;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Types `text` into `widget` key by key, as a user would (Thai letters included).
void typeKeys(QWidget* widget, const QString& text);

// Opens `screen` as the main window's menu does: a child window of `area` in `window`, with the
// main window shown and the child made the active one. nullptr when the window never became
// active.
QMdiSubWindow* showInArea(QMainWindow& window, QMdiArea* area, QWidget* screen);

// Waits until `screen` has had its first activation (ScreenActivation): a window of its own
// once it became the active window, a screen in an area once its frame became the area's
// active child. False when that did not happen within the usual time-out.
bool awaitActivation(QWidget* screen);

// The column of `model` under the horizontal heading `heading`; -1 when there is none.
int columnOf(const QAbstractItemModel& model, const QString& heading);
