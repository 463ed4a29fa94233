#include "keyboardpath.h"

#include "gridview.h"

#include <QApplication>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QToolButton>

namespace {

// Presses the focused button on Enter. Buttons that take Enter themselves (the default and
// auto-default buttons of dialogs) are pressed the same way.
class ButtonEnterFilter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isEnterKey(event))
            return QObject::eventFilter(watched, event);
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button))
            || !button->hasFocus() || !button->isEnabled() || !button->isVisible())
            return QObject::eventFilter(watched, event);
        button->click();
        return true;
    }
};

// The application's style with the keyboard's needs: a focused button is drawn with its focus
// frame even when the focus came from the program or the mouse, and Alt reaches the menu bar.
class KeyboardStyle final : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            button && element == CE_PushButton && (option->state & State_HasFocus)) {
            QStyleOptionButton shown(*button);
            shown.state |= State_KeyboardFocusChange;
            QProxyStyle::drawControl(element, &shown, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override
    {
        if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
            button && control == CC_ToolButton && (option->state & State_HasFocus)) {
            QStyleOptionToolButton shown(*button);
            shown.state |= State_KeyboardFocusChange;
            QProxyStyle::drawComplexControl(control, &shown, painter, widget);
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void installKeyboardPath()
{
    QApplication::setStyle(new KeyboardStyle);
    qApp->installEventFilter(new ButtonEnterFilter(qApp));
}
