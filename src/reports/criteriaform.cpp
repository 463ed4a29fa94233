/*
 * Builds a report's criteria panel row by row and reads the chosen values back. Each add method
 * creates its control and passes it to place(), which puts it on the current row ahead of that
 * row's closing stretch, so controls run in call order; addRow() starts a new current row.
 * Controls that should run the report are connected to runRequested and "?" buttons to
 * pickRequested. Choices are kept by name in m_choices, where choice(), setChoice(),
 * choiceRanges() and sortOrder() find them.
 */
#include "criteriaform.h"

#include "thaidateedit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
namespace Text {
const QString pick = u"?"_s;
const QString sortBy = u"  จัดเรียงโดย  "_s;
const QString fromDate = u"วันที่เริ่มต้น"_s;
const QString toDate = u"วันที่สิ้นสุด"_s;
} // namespace Text
} // namespace

CriteriaForm::CriteriaForm(QWidget* parent) : QWidget(parent)
{
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    // A first row exists from the start, so controls can be placed before any call to addRow.
    addRow();
}

QHBoxLayout* CriteriaForm::addRow()
{
    m_row = new QHBoxLayout;
    m_row->addStretch(1);
    m_rows->addLayout(m_row);
    return m_row;
}

void CriteriaForm::place(QWidget* widget)
{
    // Reparented to the form, so a control made by the screen belongs to it.
    widget->setParent(this);
    // Before the row's closing stretch.
    m_row->insertWidget(m_row->count() - 1, widget);
}

QLabel* CriteriaForm::addLabel(const QString& objectName, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(objectName);
    place(label);
    return label;
}

QLineEdit* CriteriaForm::addCodeBox(const QString& label)
{
    // Only one code box is kept; a second call points m_codeBox and m_codeLabel at the new pair.
    m_codeLabel = addLabel(u"codeLabel"_s, label);
    m_codeBox = new QLineEdit(this);
    m_codeBox->setObjectName(u"codeBox"_s);
    // Sixteen "M" widths in the box's font.
    m_codeBox->setFixedWidth(m_codeBox->fontMetrics().horizontalAdvance(u"M"_s) * 16);
    m_codeLabel->setBuddy(m_codeBox);
    connect(m_codeBox, &QLineEdit::returnPressed, this, &CriteriaForm::runRequested);
    place(m_codeBox);
    return m_codeBox;
}

QLineEdit* CriteriaForm::addTextBox(const QString& objectName, const QString& label)
{
    QLabel* caption = addLabel(objectName + u"Label"_s, label);
    auto* box = new QLineEdit(this);
    box->setObjectName(objectName);
    caption->setBuddy(box);
    connect(box, &QLineEdit::returnPressed, this, &CriteriaForm::runRequested);
    place(box);
    return box;
}

QToolButton* CriteriaForm::addPickButton(const QString& objectName, const QString& list)
{
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setText(Text::pick);
    // The list name is captured by value and sent with each click.
    connect(button, &QToolButton::clicked, this, [this, list] { Q_EMIT pickRequested(list); });
    place(button);
    return button;
}

QGroupBox* CriteriaForm::addDateRange(const QString& groupLabel, const QString& fromLabel,
                                      const QString& toLabel, bool closingCalendarRuns)
{
    auto* group = new QGroupBox(groupLabel, this);
    group->setObjectName(u"dateGroup"_s);
    auto* grid = new QGridLayout(group);
    // Read once, so both pickers start on the same day.
    const QDate today = QDate::currentDate();
    auto add = [&](int row, const QString& name, const QString& text) {
        auto* label = new QLabel(text, group);
        label->setObjectName(name + u"Label"_s);
        auto* edit = new ThaiDateEdit(group);
        edit->setObjectName(name);
        edit->setDate(today);
        label->setBuddy(edit->lineEdit());
        if (closingCalendarRuns)
            connect(edit, &ThaiDateEdit::calendarClosed, this, &CriteriaForm::runRequested);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    // An empty label falls back to the default caption; a second range replaces m_fromDate and
    // m_toDate.
    m_fromDate = add(0, u"fromDate"_s, fromLabel.isEmpty() ? Text::fromDate : fromLabel);
    m_toDate = add(1, u"toDate"_s, toLabel.isEmpty() ? Text::toDate : toLabel);
    place(group);
    return group;
}

bool CriteriaForm::dateRange(QDate* from, QDate* to) const
{
    auto read = [](ThaiDateEdit* edit, QDate* date) {
        // With no range added this gives false without touching the dates.
        if (!edit)
            return false;
        *date = edit->readDate();
        return date->isValid();
    };
    // If the from date fails, the to date is not read.
    return read(m_fromDate, from) && read(m_toDate, to);
}

QGroupBox* CriteriaForm::addChoice(const QString& name, const QString& title,
                                   const QStringList& options, int initial)
{
    auto* box = new QGroupBox(title, this);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    group->setExclusive(true);
    for (int i = 0; i < options.size(); ++i) {
        auto* radio = new QRadioButton(options.at(i), box);
        radio->setObjectName(name + QString::number(i));
        radio->setChecked(i == initial);
        // The id is the option's index, so checkedId() gives the index; an initial outside the
        // options leaves none checked and choice() then gives -1.
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    // idClicked comes only from clicks, so setChoice's setChecked does not run the report.
    connect(group, &QButtonGroup::idClicked, this, &CriteriaForm::runRequested);
    // A second choice of the same name replaces the first in the lookup.
    m_choices.insert(name, group);
    place(box);
    return box;
}

int CriteriaForm::choice(const QString& name) const
{
    const QButtonGroup* group = m_choices.value(name);
    // An unknown name gives -1.
    return group ? group->checkedId() : -1;
}

void CriteriaForm::setChoice(const QString& name, int option)
{
    if (QAbstractButton* button = choiceButton(name, option))
        button->setChecked(true);
}

QAbstractButton* CriteriaForm::choiceButton(const QString& name, int option) const
{
    const QButtonGroup* group = m_choices.value(name);
    return group ? group->button(option) : nullptr;
}

QStringList CriteriaForm::choiceRanges() const
{
    QStringList known;
    for (auto g = m_choices.cbegin(); g != m_choices.cend(); ++g)
        known << u"%1=0..%2"_s.arg(g.key()).arg(g.value()->buttons().size() - 1);
    known.sort();
    return known;
}

QGroupBox* CriteriaForm::addSortChoice(const QList<ReportSortOption>& options)
{
    m_sortOptions = options;
    QStringList labels;
    for (const ReportSortOption& o : options)
        labels.append(o.label);
    return addChoice(u"sort"_s, Text::sortBy, labels, 0);
}

QString CriteriaForm::sortOrder() const
{
    const int i = choice(u"sort"_s);
    // With no option checked or no sort choice the ordering is empty.
    return i >= 0 && i < m_sortOptions.size() ? m_sortOptions.at(i).orderBy : QString();
}

QPushButton* CriteriaForm::addRunButton(const QString& caption)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(u"runButton"_s);
    connect(button, &QPushButton::clicked, this, &CriteriaForm::runRequested);
    place(button);
    return button;
}
