/*
 * Builds the pieces screens share: the text of an entry state, a flat text-only tool button that
 * takes no focus, and a row navigator of four such buttons switched to icons.
 */
#include "screentools.h"

#include <QBoxLayout>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

QString entryStateText(EntryState state)
{
    switch (state) {
    case EntryState::Add:
        return u"add"_s;
    case EntryState::Edit:
        return u"edit"_s;
    case EntryState::Normal:
        break;
    }
    // Normal, and any value that the cases above do not name, gives "normal".
    return u"normal"_s;
}

QToolButton* newToolButton(const QString& objectName, const QString& text, const QString& hint,
                           QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(text);
    if (!hint.isEmpty()) {
        b->setToolTip(hint);
        b->setStatusTip(hint);
    }
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(56);
    return b;
}

std::array<QToolButton*, 4> addNavigator(QBoxLayout* bar, QWidget* parent,
                                         const std::array<std::function<void()>, 4>& moves)
{
    const struct {
        const char16_t* name;
        QStyle::StandardPixmap icon;
    } buttons[] = {
        {u"firstButton", QStyle::SP_MediaSkipBackward},
        {u"priorButton", QStyle::SP_MediaSeekBackward},
        {u"nextButton", QStyle::SP_MediaSeekForward},
        {u"lastButton", QStyle::SP_MediaSkipForward},
    };
    std::array<QToolButton*, 4> made{};
    // buttons and moves go by index: moves[0] belongs to firstButton, moves[3] to lastButton.
    for (std::size_t i = 0; i < made.size(); ++i) {
        QToolButton* b =
            newToolButton(QString::fromUtf16(buttons[i].name), QString(), QString(), parent);
        b->setIcon(parent->style()->standardIcon(buttons[i].icon));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Narrower than the 56 that newToolButton sets, since the button shows only an icon.
        b->setMinimumWidth(28);
        // With parent as the context object, the connection ends when the parent is destroyed.
        QObject::connect(b, &QToolButton::clicked, parent, moves[i]);
        bar->addWidget(b);
        made[i] = b;
    }
    return made;
}
