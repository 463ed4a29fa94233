#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class ThaiDateEdit;

// One option of a sort choice: its caption and the ordering it adds (" order by ...").
struct ReportSortOption
{
    QString label;
    QString orderBy;
};

// ---------------------------------------------------------------------------------------------
// The criteria of a report: rows of inputs, each control added on the current row after those
// added before (addRow() starts another row; each row is centred by the stretch at its end).
// The inputs that run the report (Enter in the code box or a text box, a click on a choice or
// the run button, closing a date picker's calendar when asked) emit runRequested(); "?" emits
// pickRequested() with its list's name. The form reads what was typed; it never reads the
// store.
//
// Date ranges include both ends: the statement takes "between :mbegin and :mend" with the two
// dates as whole days (QDate parameters), so a row dated on either end date is selected and a
// from date after the to date selects nothing. Both pickers start at today.
// ---------------------------------------------------------------------------------------------
class CriteriaForm : public QWidget
{
    Q_OBJECT

public:
    explicit CriteriaForm(QWidget* parent = nullptr);

    QHBoxLayout* addRow();
    // A control of the screen's own on the current row, after those placed before.
    void place(QWidget* widget);
    QLabel* addLabel(const QString& objectName, const QString& text = QString());
    // The code box ("codeBox", its label "codeLabel"): Enter runs the report.
    QLineEdit* addCodeBox(const QString& label);
    QLineEdit* codeBox() const { return m_codeBox; }
    QLabel* codeLabel() const { return m_codeLabel; }
    // A text box with a label (<objectName>Label); Enter runs the report.
    QLineEdit* addTextBox(const QString& objectName, const QString& label);
    // "?" that asks for the pick list `list` (an empty name: the one the screen names then).
    QToolButton* addPickButton(const QString& objectName, const QString& list);
    // A group ("dateGroup") of two date pickers ("fromDate", "toDate"), both at today, labelled
    // `fromLabel` and `toLabel` (empty: "วันที่เริ่มต้น" and "วันที่สิ้นสุด"); with
    // `closingCalendarRuns`, closing either drop-down calendar runs the report.
    QGroupBox* addDateRange(const QString& groupLabel, const QString& fromLabel = QString(),
                            const QString& toLabel = QString(), bool closingCalendarRuns = true);
    ThaiDateEdit* fromDate() const { return m_fromDate; }
    ThaiDateEdit* toDate() const { return m_toDate; }
    // Reads both dates; false when either does not convert (or there is no range).
    bool dateRange(QDate* from, QDate* to) const;
    // Radio options in a titled group; a click on any option runs the report. Object names
    // <name>0, <name>1, ...
    QGroupBox* addChoice(const QString& name, const QString& title, const QStringList& options,
                         int initial = 0);
    int choice(const QString& name) const;
    void setChoice(const QString& name, int option);
    // The radio button of `option` in the choice `name`; nullptr when there is none.
    QAbstractButton* choiceButton(const QString& name, int option) const;
    // Every choice as "name=0..last", sorted (what a caller may ask for).
    QStringList choiceRanges() const;
    // The sort choice "  จัดเรียงโดย  " (name "sort"); sortOrder() is the selected ordering.
    QGroupBox* addSortChoice(const QList<ReportSortOption>& options);
    QString sortOrder() const;
    // A button that runs the report ("runButton").
    QPushButton* addRunButton(const QString& caption);

Q_SIGNALS:
    void runRequested();
    void pickRequested(const QString& list);

private:
    QVBoxLayout* m_rows = nullptr;
    QHBoxLayout* m_row = nullptr;
    QLineEdit* m_codeBox = nullptr;
    QLabel* m_codeLabel = nullptr;
    ThaiDateEdit* m_fromDate = nullptr;
    ThaiDateEdit* m_toDate = nullptr;
    QHash<QString, QButtonGroup*> m_choices;
    QList<ReportSortOption> m_sortOptions;
};
