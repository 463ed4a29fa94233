/*
 * Builds the window and area that each screen test runs in, makes a screen by key and shows it,
 * then drives and reads its widgets, which are looked up by object name. Calls go constructor,
 * makeScreen, open; the widget helpers return false or empty while no screen is held.
 */
#include "screenharness.h"

#include "screenhost.h"
#include "screenregistry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSettings>
#include <QtTest/QTest>

ScreenHarness::ScreenHarness(bool demo, QSize windowSize) : folder(demo)
{
    // Window sizes are remembered in the folder, never in the user's own settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    // The window takes ownership of the area through setCentralWidget.
    area = new QMdiArea;
    window.setCentralWidget(area);
    window.resize(windowSize);
}

ScreenHarness::~ScreenHarness() = default;

bool ScreenHarness::makeScreen(const QString& key)
{
    // screen is a QPointer, so it reads null once the screen widget is deleted.
    screen = ScreenRegistry::create(key);
    return screen != nullptr;
}

bool ScreenHarness::open()
{
    if (!folder.isValid() || !screen)
        return false;
    sub = showInArea(window, area, screen);
    return sub != nullptr;
}

bool ScreenHarness::click(const QString& objectName)
{
    auto* b = find<QAbstractButton>(objectName);
    // Visibility is checked against the screen, so a button counts as visible even before the
    // window itself is shown.
    if (!b || !b->isEnabled() || !b->isVisibleTo(screen))
        return false;
    b->click();
    return true;
}

QString ScreenHarness::text(const QString& objectName) const
{
    QWidget* w = find<QWidget>(objectName);
    // Types are tried in this order; a missing widget or any other type gives an empty string.
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* l = qobject_cast<QLineEdit*>(w))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    return {};
}

void ScreenHarness::retype(QWidget* widget, const QString& text)
{
    QWidget* target = widget;
    // Clearing goes through select-all and a Delete key press so that the widget's own key
    // handling runs; other widget kinds get the text typed without being cleared.
    if (auto* l = qobject_cast<QLineEdit*>(widget)) {
        l->selectAll();
        QTest::keyClick(l, Qt::Key_Delete);
    } else if (auto* box = qobject_cast<QComboBox*>(widget); box && box->lineEdit()) {
        // Keys for an editable box go to its line edit.
        target = box->lineEdit();
        box->lineEdit()->selectAll();
        QTest::keyClick(target, Qt::Key_Delete);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_Delete);
    }
    typeKeys(target, text);
}
