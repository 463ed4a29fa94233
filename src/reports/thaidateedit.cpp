/*
 * Puts a line edit and a drop-down button side by side, with a popup frame holding a calendar in
 * the Thai locale. Opening the calendar reads the typed Buddhist Era date to preselect a day. A
 * click or activation writes the date back as text and hides the popup, and an event filter on the
 * popup turns every hide into calendarClosed(). date() converts the text without a word, while
 * readDate() goes through ParseThaiDate() and names the box by its label's caption.
 */
#include "thaidateedit.h"

#include "thaitext.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ThaiDateEdit::ThaiDateEdit(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(u"dateText"_s);
    // Ten characters hold dd/mm/yyyy. The width is taken from a sample one character longer, plus
    // 16 pixels.
    m_edit->setMaxLength(10);
    m_edit->setFixedWidth(m_edit->fontMetrics().horizontalAdvance(u"00/00/00000"_s) + 16);
    layout->addWidget(m_edit);

    m_button = new QToolButton(this);
    m_button->setObjectName(u"calendarButton"_s);
    m_button->setArrowType(Qt::DownArrow);
    // Clicking the button leaves the focus where it was.
    m_button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &ThaiDateEdit::openCalendar);

    // A Qt::Popup frame hides itself on a click outside it; the event filter catches that hide as
    // well.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::Box);
    auto* popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setObjectName(u"calendar"_s);
    m_calendar->setLocale(QLocale(QLocale::Thai, QLocale::Thailand));
    m_calendar->setGridVisible(true);
    popupLayout->addWidget(m_calendar);
    connect(m_calendar, &QCalendarWidget::clicked, this, &ThaiDateEdit::picked);
    connect(m_calendar, &QCalendarWidget::activated, this, &ThaiDateEdit::picked);
    m_popup->installEventFilter(this);
}

void ThaiDateEdit::setDate(const QDate& date)
{
    m_edit->setText(FormatThaiDate(date));
}

QString ThaiDateEdit::text() const
{
    return m_edit->text();
}

void ThaiDateEdit::setText(const QString& text)
{
    m_edit->setText(text);
}

bool ThaiDateEdit::isCalendarOpen() const
{
    return m_popup->isVisible();
}

void ThaiDateEdit::openCalendar()
{
    // The calendar opens on the typed day when it reads as one, else on today. It reads the
    // text quietly: a half-typed date is not an error until the report runs.
    QDate shown = QDate::currentDate();
    const QString text = m_edit->text().trimmed();
    if (text.size() == 10) {
        // The Buddhist Era year becomes a Christian one; for example, "15/08/2567" becomes
        // "15/08/2024".
        const QString christian = text.left(6) + QString::number(text.mid(6).toInt() - 543);
        const QDate typed = QDate::fromString(christian, u"dd/MM/yyyy"_s);
        if (typed.isValid())
            shown = typed;
    }
    m_calendar->setSelectedDate(shown);
    m_popup->adjustSize();
    // Opens just below the widget, aligned with its left edge.
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

void ThaiDateEdit::closeCalendar()
{
    m_popup->hide();
}

void ThaiDateEdit::picked(const QDate& date)
{
    setDate(date);
    closeCalendar();
}

bool ThaiDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_popup && event->type() == QEvent::Hide)
        Q_EMIT calendarClosed();
    return QWidget::eventFilter(watched, event);
}

void ThaiDateEdit::setGivenDate(const QString& text)
{
    // The ISO form is tried first; any other text is left for readDate() to judge.
    const QDate iso = QDate::fromString(text, Qt::ISODate);
    if (iso.isValid())
        setDate(iso);
    else
        setText(text);
}

QDate ThaiDateEdit::date() const
{
    const QString text = m_edit->text().trimmed();
    bool isYear = false;
    // For example, "01/01/1000" gives year 457, padded to "0457" for the four-digit format. A year
    // below 1 or a non-numeric year gives an invalid date.
    const int year = text.mid(6).toInt(&isYear) - 543; // Buddhist Era
    if (text.size() != 10 || !isYear || year < 1)
        return {};
    return QDate::fromString(text.left(6) + QString::number(year).rightJustified(4, u'0'),
                             u"dd/MM/yyyy"_s);
}

QDate ThaiDateEdit::readDate()
{
    const QDate date = ParseThaiDate(m_edit->text(), caption());
    // ParseThaiDate() signals a bad text with ZeroDate(). The text is then selected so that the
    // user can retype it.
    if (date != ZeroDate())
        return date;
    m_edit->setFocus();
    m_edit->selectAll();
    return {};
}

QString ThaiDateEdit::caption() const
{
    if (!parentWidget())
        return {};
    // The first sibling label whose buddy is the edit or this widget is used. For example,
    // "&From:" becomes "From".
    for (const QLabel* label : parentWidget()->findChildren<QLabel*>()) {
        if (label->buddy() == m_edit || label->buddy() == this) {
            QString text = label->text().remove(u'&').trimmed();
            while (text.endsWith(u':'))
                text.chop(1);
            return text.trimmed();
        }
    }
    return {};
}
