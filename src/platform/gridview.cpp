/*
 * Grids share one read-only setup, a model row is selected through whatever sort or filter proxy
 * sits in front of the grid, and Enter or Return in any widget is routed to a callback by an event
 * filter that the widget owns.
 */
#include "gridview.h"

#include "listtools.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

void setUpGrid(QTableView* view)
{
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setVisible(false);
    // The row height is the font's line spacing plus 6 pixels of air.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().lineSpacing() + 6);
    view->horizontalHeader()->setStretchLastSection(true);
}

QTableView* newGrid(const QString& objectName, QAbstractItemModel* model, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setObjectName(objectName);
    view->setModel(model);
    setUpGrid(view);
    return view;
}

void selectGridRow(QTableView* view, int row)
{
    // The model row becomes the grid's row; shownRow() gives -1 for a negative, out-of-range or
    // filtered-out row.
    const int shown = shownRow(view, row);
    if (shown < 0) {
        view->selectionModel()->clear();
        return;
    }
    const QModelIndex index = view->model()->index(shown, 0);
    // Setting the current index, not only the selection, makes arrow keys move on from this row.
    view->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
}

bool isEnterKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

namespace {

class EnterKeyFilter final : public QObject
{
public:
    // The filter is parented to the widget, so it is deleted with it.
    EnterKeyFilter(QWidget* widget, std::function<bool(QKeyEvent*)> handler)
        : QObject(widget), m_handler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A handler returning false lets the key reach the widget as usual.
        if (isEnterKey(event) && m_handler(static_cast<QKeyEvent*>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QKeyEvent*)> m_handler;
};

} // namespace

void onEnterKey(QWidget* widget, std::function<bool(QKeyEvent*)> handler)
{
    new EnterKeyFilter(widget, std::move(handler));
}

void onEnter(QWidget* widget, std::function<void()> action)
{
    onEnterKey(widget, [action = std::move(action)](QKeyEvent*) {
        action();
        return true;
    });
}
