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
// or otherwise. The text is the user's: read it with ParseThaiDate() (a report screen does so
// through ReportScreen::dateRange()).
class ThaiDateEdit final : public QWidget
{
    Q_OBJECT

public:
    explicit ThaiDateEdit(QWidget* parent = nullptr);

    void setDate(const QDate& date);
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
