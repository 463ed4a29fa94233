/*
 * Builds the tool bar and body shared by the settings screens and drives their two states. Each
 * button calls a slot that checks the current state, asks the subclass's virtual hooks (hasRow,
 * readRow, storeRow, cancelEdit) and moves the state through setState. setState enables the
 * buttons for that state and switches the fields through setEditable. The first activation of the
 * window, reported by ScreenActivation, puts the screen in browse and calls firstActivation.
 */
#include "settingsscreen.h"

#include "screenactivation.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The register screens' captions and hints of the buttons the settings screens keep.
namespace Text {
const QString edit = u"แ&ก้ไข"_s;
const QString editHint = u"แก้ไข"_s;
const QString refresh = u"Refresh"_s;
const QString cancel = u"&ยกเลิก"_s;
const QString cancelHint = u"ยกเลิก"_s;
const QString save = u"&บันทึก"_s;
const QString saveHint = u"บันทึก"_s;
const QString exit = u"เลิก"_s;
const QString exitHint = u"เลิกการทำงาน"_s;
} // namespace Text
} // namespace

SettingsScreen::SettingsScreen(const QString& objectName, const QString& title, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);

    auto* bar = new QFrame(this);
    bar->setObjectName(u"toolBar"_s);
    bar->setFrameShape(QFrame::StyledPanel);
    m_toolLayout = new QHBoxLayout(bar);
    m_toolLayout->setContentsMargins(2, 2, 2, 2);
    m_toolLayout->setSpacing(2);
    m_edit = addToolButton(u"editButton"_s, Text::edit, Text::editHint, &SettingsScreen::editRow);
    m_refresh =
        addToolButton(u"refreshButton"_s, Text::refresh, Text::refresh, &SettingsScreen::refresh);
    m_toolLayout->addSpacing(8);
    m_cancel =
        addToolButton(u"cancelButton"_s, Text::cancel, Text::cancelHint, &SettingsScreen::cancel);
    m_save = addToolButton(u"saveButton"_s, Text::save, Text::saveHint, &SettingsScreen::save);
    m_exit =
        addToolButton(u"exitButton"_s, Text::exit, Text::exitHint, &SettingsScreen::exitScreen);
    m_toolLayout->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(bar);
    m_body = new QVBoxLayout;
    outer->addLayout(m_body, 1);
    // Only the buttons are set here: setEditable is pure virtual, and a virtual call from a base
    // constructor cannot reach the subclass, so subclasses call setState once their fields exist.
    applyButtons();
    auto* activation = new ScreenActivation(this);
    connect(activation, &ScreenActivation::activated, this, &SettingsScreen::activate);
}

QToolButton* SettingsScreen::addToolButton(const QString& objectName, const QString& text,
                                           const QString& hint, void (SettingsScreen::*slot)())
{
    auto* b = new QToolButton(this);
    b->setObjectName(objectName);
    b->setText(text);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    // Like the buttons of a tool bar, they leave the focus where it is.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(56);
    connect(b, &QToolButton::clicked, this, slot);
    m_toolLayout->addWidget(b);
    return b;
}

QString SettingsScreen::stateText() const
{
    return m_state == State::Edit ? u"edit"_s : u"normal"_s;
}

void SettingsScreen::setState(State state)
{
    m_state = state;
    applyState();
}

void SettingsScreen::applyState()
{
    applyButtons();
    setEditable(m_state == State::Edit);
}

void SettingsScreen::applyButtons()
{
    const bool browse = m_state == State::Normal;
    m_edit->setEnabled(browse);
    m_refresh->setEnabled(browse);
    m_exit->setEnabled(browse);
    m_cancel->setEnabled(!browse);
    m_save->setEnabled(!browse);
}

void SettingsScreen::activate()
{
    // Later activations, such as switching back to the window, leave the screen and any edit under
    // way untouched.
    if (m_activated)
        return;
    m_activated = true;
    setState(State::Normal);
    firstActivation();
}

void SettingsScreen::editRow()
{
    // With no row, for example an empty table, edit is refused rather than opening fields that
    // have nothing to store.
    if (m_state != State::Normal || !hasRow())
        return;
    setState(State::Edit);
}

void SettingsScreen::refresh()
{
    // Refresh is ignored during an edit, so typed values are not replaced by the stored row.
    if (m_state == State::Normal)
        readRow();
}

void SettingsScreen::cancel()
{
    if (m_state != State::Edit)
        return;
    // The fields are put back before the state returns to browse, so they turn read-only already
    // showing the stored values.
    cancelEdit();
    setState(State::Normal);
}

void SettingsScreen::save()
{
    if (m_state != State::Edit)
        return;
    // A false result leaves the screen in edit with the typed values kept.
    if (storeRow())
        setState(State::Normal);
}

void SettingsScreen::exitScreen()
{
    ScreenWindow::close(this);
}
