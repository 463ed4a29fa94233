/*
 * Follows a screen from its parent to its QMdiSubWindow frame and from the frame to that frame's
 * QMdiArea, moving its event filters and its subWindowActivated connection whenever a parent
 * changes. A ParentChange on the screen runs attachToSubWindow, which ends in attachToArea; a
 * ParentChange on the frame runs attachToArea alone. Activations reach activate() either from the
 * area's signal, where m_lastActiveInArea makes a child reported twice in a row count once, or
 * from WindowActivate while the screen is a top-level window. The ScreenWindow functions act on
 * the frame when there is one; the ones that depend on the area's placement are queued to the
 * event loop.
 */
#include "screenactivation.h"

#include <QEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableView>
#include <QWidget>

ScreenActivation::ScreenActivation(QWidget* screen)
    : QObject(screen)
    , m_screen(screen)
{
    screen->installEventFilter(this);
    attachToSubWindow(); // a screen made with its frame as parent
}

QMdiSubWindow* ScreenActivation::subWindow() const
{
    return qobject_cast<QMdiSubWindow*>(m_subWindow.data());
}

bool ScreenActivation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_screen) {
        switch (event->type()) {
        case QEvent::ParentChange:
            attachToSubWindow();
            break;
        case QEvent::WindowActivate:
            // Inside an area the area tells which window became active.
            if (m_screen->isWindow())
                activate();
            break;
        default:
            break;
        }
    } else if (watched == m_subWindow && event->type() == QEvent::ParentChange) {
        // A frame moved into or out of an area changes which area's signal is followed.
        attachToArea();
    }
    // Events are never consumed, so the screen and its frame still get every one.
    return QObject::eventFilter(watched, event);
}

void ScreenActivation::attachToSubWindow()
{
    // The cast gives null when the parent is not a frame or there is none, and the steps below
    // then detach from any earlier frame.
    QObject* sub = qobject_cast<QMdiSubWindow*>(m_screen->parentWidget());
    if (sub == m_subWindow)
        return;
    // The old frame's filter goes, so its ParentChange no longer reattaches this object.
    if (m_subWindow)
        m_subWindow->removeEventFilter(this);
    m_subWindow = sub;
    if (sub)
        sub->installEventFilter(this);
    attachToArea();
}

void ScreenActivation::attachToArea()
{
    QMdiSubWindow* sub = subWindow();
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    // Same area: the connection and the record of the last active child stay as they are.
    if (area == m_area)
        return;
    disconnect(m_areaConnection);
    m_area = area;
    // Cleared so that the first child the new area reports counts as a change.
    m_lastActiveInArea = nullptr;
    if (!area)
        return;
    m_areaConnection =
        connect(area, &QMdiArea::subWindowActivated, this, &ScreenActivation::subWindowActivated);
    // An area does not signal again for a frame that is already active. The queued call reports it
    // once the event loop runs, and it still goes through the repeat check.
    if (area->activeSubWindow() == sub)
        QMetaObject::invokeMethod(
            this, [this] { subWindowActivated(subWindow()); }, Qt::QueuedConnection);
}

void ScreenActivation::subWindowActivated(QMdiSubWindow* window)
{
    // Only a change of the active child window counts, not the main window coming back.
    if (!window || window == m_lastActiveInArea)
        return;
    // Recorded before the comparison, so once another child has been reported, the next report of
    // this frame counts again.
    m_lastActiveInArea = window;
    if (window == m_subWindow)
        activate();
}

void ScreenActivation::activate()
{
    // first is true only on the first call, because m_activated is set before the emit and is
    // never reset.
    const bool first = !m_activated;
    m_activated = true;
    Q_EMIT activated(first);
}

namespace ScreenWindow {

namespace {
QMdiSubWindow* frameOf(QWidget* screen)
{
    return qobject_cast<QMdiSubWindow*>(screen->parentWidget());
}
} // namespace

void close(QWidget* screen)
{
    if (QMdiSubWindow* frame = frameOf(screen))
        frame->close();
    else
        screen->close();
}

void setCaption(QWidget* screen, const QString& caption)
{
    screen->setWindowTitle(caption);
    if (QMdiSubWindow* frame = frameOf(screen))
        frame->setWindowTitle(caption);
}

void placeInArea(QWidget* screen, const QPoint& position)
{
    // Queued so that the move runs after the area has placed the frame it has just shown; the
    // lambda looks the frame up again at that time.
    QMetaObject::invokeMethod(
        screen,
        [screen, position] {
            if (QMdiSubWindow* frame = frameOf(screen))
                frame->move(position);
        },
        Qt::QueuedConnection);
}

void widenForGrid(QWidget* screen, QTableView* grid)
{
    QMetaObject::invokeMethod(
        screen,
        [screen, grid] {
            QMdiSubWindow* frame = frameOf(screen);
            if (!frame || !frame->mdiArea() || frame->isMaximized())
                return;
            // The vertical scroll bar's width is counted, so the columns still fit when it
            // appears.
            int gridWidth = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
            if (grid->verticalHeader()->isVisible())
                gridWidth += grid->verticalHeader()->width();
            for (int i = 0; i < grid->model()->columnCount(); ++i)
                gridWidth += grid->columnWidth(i);
            // What the screen's layout gives around the grid stays as it is.
            const int wanted = frame->width() + gridWidth - grid->width();
            const int room = frame->mdiArea()->viewport()->width() - frame->x();
            // Example: frame 600 wide, grid 500, columns plus header, frames and scroll bar 760:
            // wanted = 600 + 760 − 500 = 860. If the viewport's right edge is 800 past the frame's
            // x, the width becomes 800. The frame only ever grows.
            const int width = std::min(wanted, room);
            if (width > frame->width())
                frame->resize(width, frame->height());
        },
        Qt::QueuedConnection);
}

} // namespace ScreenWindow
