#pragma once

#include <QObject>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;
class QTableView;
class QPoint;
class QString;
class QWidget;

// Tells a screen when it becomes the active window. Inside the main window's area a screen is
// the content of a QMdiSubWindow and gets no activate event of its own: this follows the screen
// into its frame and the frame into its area, and reports a change of the area's active child
// to the screen's frame. The area also reports the same child again when the main window itself
// comes back (after a message box, say); that is not an activation. A screen shown as a window
// of its own is activated by its WindowActivate.
//
// Made in the screen's constructor with the screen as its parent:
//     auto* activation = new ScreenActivation(this);
//     connect(activation, &ScreenActivation::activated, this, &Screen::activate);
class ScreenActivation : public QObject
{
    Q_OBJECT

public:
    explicit ScreenActivation(QWidget* screen);

    // Whether the screen has been activated at least once.
    bool hasActivated() const { return m_activated; }
    // The frame the screen is shown in inside an area; nullptr otherwise.
    QMdiSubWindow* subWindow() const;

public Q_SLOTS:
    // Reports an activation now, as if the screen had become the active window.
    void activate();

Q_SIGNALS:
    // The screen became the active window; `first` on its first activation.
    void activated(bool first);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attachToSubWindow();
    void attachToArea();
    void subWindowActivated(QMdiSubWindow* window);

    QWidget* m_screen = nullptr;
    // Held as a plain object: the frame is compared with watched objects while it is being
    // destroyed, when it is no longer a QMdiSubWindow; qobject_cast finds out what it still is.
    QPointer<QObject> m_subWindow;
    QPointer<QMdiArea> m_area;
    QPointer<QObject> m_lastActiveInArea;
    QMetaObject::Connection m_areaConnection;
    bool m_activated = false;
};

// What a screen does with the window it is shown in: its frame when it is the content of a
// child window of an area, else the screen itself, shown as a window of its own.
namespace ScreenWindow {
// Closes the screen's window.
void close(QWidget* screen);
// Sets the caption of the screen and of its frame.
void setCaption(QWidget* screen, const QString& caption);
// Moves the screen's frame to `position` in its area once the area has placed it (an area
// places a new child window when it shows it); a screen without a frame stays where it is.
void placeInArea(QWidget* screen, const QPoint& position);
// Widens the screen's frame, once the area has placed it, so that `grid` shows every column
// without a scroll bar, as far as the area has room to the right of the frame; a frame that is
// wide enough, maximised or not in an area stays as it is.
void widenForGrid(QWidget* screen, QTableView* grid);
} // namespace ScreenWindow
