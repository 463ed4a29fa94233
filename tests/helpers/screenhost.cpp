/*
 * Helpers that screen tests use to type text, host a screen in the window area, wait for it to
 * finish activating and find a model column by its heading.
 */
#include "screenhost.h"

#include "screenactivation.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest/QTest>

void typeKeys(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // Each character is sent as a press and a release that carry only the text, with no key
        // code, straight to the widget whatever has focus.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

QMdiSubWindow* showInArea(QMainWindow& window, QMdiArea* area, QWidget* screen)
{
    // The area wraps the screen in a sub-window; if the window never becomes active, the
    // sub-window stays added but null is returned.
    QMdiSubWindow* sub = area->addSubWindow(screen);
    window.show();
    sub->show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return nullptr;
    area->setActiveSubWindow(sub);
    // Lets pending activation events run before the caller inspects the screen.
    QCoreApplication::processEvents();
    return sub;
}

bool awaitActivation(QWidget* screen)
{
    const auto* activation =
        screen ? screen->findChild<ScreenActivation*>(QString(), Qt::FindDirectChildrenOnly)
               : nullptr;
    // False when screen is null, when it has no direct ScreenActivation child, or when
    // QTest::qWaitFor times out.
    return activation && QTest::qWaitFor([activation] { return activation->hasActivated(); });
}

int columnOf(const QAbstractItemModel& model, const QString& heading)
{
    for (int column = 0; column < model.columnCount(); ++column) {
        // Compares the horizontal header's display text; the first matching column wins, and -1
        // means none matched.
        if (model.headerData(column, Qt::Horizontal).toString() == heading)
            return column;
    }
    return -1;
}
