#pragma once

#include <QString>

#include <functional>

class QAbstractItemModel;
class QEvent;
class QKeyEvent;
class QTableView;
class QWidget;

// One way to set up a read-only grid: whole rows selected one at a time, no editing, no row
// numbers, the last column stretched, rows one text line high with a little air.
void setUpGrid(QTableView* view);
// A new grid set up as above, over `model`, with an object name tests find it by.
QTableView* newGrid(const QString& objectName, QAbstractItemModel* model, QWidget* parent);
// Makes `row` the grid's current and only selected row and scrolls to it; -1 clears the
// selection. `row` is a row of the screen's model, also behind a sorted and filtered grid
// (listtools.h); a row the filter hides clears the selection.
void selectGridRow(QTableView* view, int row);

// Whether `event` is a press of Enter or Return (either keypad).
bool isEnterKey(const QEvent* event);

// Calls `handler` when Enter or Return is pressed in `widget`; the key goes no further when the
// handler returns true. The filter lives as long as the widget.
void onEnterKey(QWidget* widget, std::function<bool(QKeyEvent*)> handler);
// Calls `action` on Enter or Return in `widget`; the key goes no further.
void onEnter(QWidget* widget, std::function<void()> action);
