#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QFrame;
class QLineEdit;
class QToolButton;

// A date picker in the program's date form: a text box holding dd/mm/yyyy in the Buddhist Era
// and a button that drops a calendar down. Picking a day in the calendar puts it into the box
// and closes the calendar; calendarClosed() follows every closing of the calendar, by a pick
// or otherwise. The text is the user's: readDate() reads it as a date or says why it is none.
class ThaiDateEdit final : public QWidget
{
    Q_OBJECT

public:
    explicit ThaiDateEdit(QWidget* parent = nullptr);

    void setDate(const QDate& date);
    // A date given as text from outside the window (the command line): yyyy-mm-dd sets the
    // date; any other text goes into the box as if typed, for readDate() to judge.
    void setGivenDate(const QString& text);
    // The date the box holds; an invalid date when its text is none. Says nothing.
    QDate date() const;
    // The same, but for a text that is no date: the date message (ParseThaiDate()) naming the
    // box by its label, the focus on the box with its text selected, and an invalid date.
    QDate readDate();
    // The text of the label whose buddy is this box, without its accelerator mark and colon.
    QString caption() const;
    QString text() const;
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return m_edit; }
    QCalendarWidget* calendar() const { return m_calendar; }
    bool isCalendarOpen() const;

public Q_SLOTS:
    void openCalendar();
    void closeCalendar();

Q_SIGNALS:
    void calendarClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void picked(const QDate& date);

    QLineEdit* m_edit = nullptr;
    QToolButton* m_button = nullptr;
    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
};
