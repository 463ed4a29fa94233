/*
 * Builds the type page: a by-code or by-name choice, a search line, a grid of every t_animal row
 * and an OK button. start fills the grid and makes one row current. Enter in the search line runs
 * search, which moves the current row to the first prefix match and then puts focus on OK, so a
 * second Enter emits picked. A click copies the clicked row's code or name into the search line.
 * After picked, the caller reads the chosen type through currentName.
 */
#include "producttypepicker.h"

#include "database.h"
#include "gridview.h"
#include "rowtablemodel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
namespace Text {
const QString searchBy = u"   ค้นหาประเภทสัคว์โดย  "_s;
const QString code = u"รหัส"_s;
const QString name = u"ชื่อ"_s;
const QString prompt = u"พิมพ์รายการที่ค้นหา"_s;
const QString ok = u"ตกลง"_s;
} // namespace Text

// The two t_animal columns the grid shows; search matches against one of them, chosen by the mode
// buttons.
const QString kCode = u"animal_no"_s;
const QString kName = u"animal_name"_s;
} // namespace

TypePicker::TypePicker(QWidget* parent) : QFrame(parent)
{
    setObjectName(u"typePage"_s);
    setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(this);

    auto* modes = new QGroupBox(Text::searchBy, this);
    modes->setObjectName(u"typeSearchModeBox"_s);
    auto* modeLayout = new QHBoxLayout(modes);
    auto* byCode = new QRadioButton(Text::code, modes);
    byCode->setObjectName(u"typeByCodeRadio"_s);
    auto* byName = new QRadioButton(Text::name, modes);
    byName->setObjectName(u"typeByNameRadio"_s);
    byCode->setChecked(true);
    modeLayout->addWidget(byCode);
    modeLayout->addWidget(byName);
    modeLayout->addStretch(1);
    m_byCode = byCode;
    m_byName = byName;
    v->addWidget(modes);

    auto* label = new QLabel(Text::prompt, this);
    label->setObjectName(u"typeSearchLabel"_s);
    v->addWidget(label);
    m_search = new QLineEdit(this);
    m_search->setObjectName(u"typeSearchEdit"_s);
    label->setBuddy(m_search);
    connect(m_search, &QLineEdit::returnPressed, this, &TypePicker::search);
    // Switching modes sends focus back to the search text so typing can go on. Only byCode is
    // connected because the two radios share a parent and are exclusive, so any switch toggles
    // byCode too.
    connect(byCode, &QRadioButton::toggled, this,
            [this] { m_search->setFocus(Qt::OtherFocusReason); });
    v->addWidget(m_search);

    m_model =
        new RowTableModel({{.field = kCode, .title = Text::code, .alignment = Qt::AlignCenter},
                           {.field = kName, .title = Text::name}},
                          this);
    m_list = newGrid(u"typeList"_s, m_model, this);
    // The code column is sized to about ten average characters of the grid's font.
    m_list->setColumnWidth(0, m_list->fontMetrics().averageCharWidth() * 10);
    m_list->setMinimumWidth(260);
    connect(m_list, &QTableView::clicked, this, &TypePicker::clicked);
    v->addWidget(m_list, 1);

    m_ok = new QPushButton(Text::ok, this);
    m_ok->setObjectName(u"typeOkButton"_s);
    // Enter on the focused button presses it, as after a search.
    m_ok->setAutoDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &TypePicker::picked);
    v->addWidget(m_ok, 0, Qt::AlignRight);
}

bool TypePicker::start(Database& db, const QString& typed)
{
    QList<QSqlRecord> rows;
    // The types are read afresh on every start, so types added since the last opening appear. On
    // failure the model keeps its earlier rows.
    if (const StoreError e = db.records(rows, u"select * from t_animal"_s)) {
        reportError(e);
        return false;
    }
    m_model->setRecords(rows);

    // The mode goes back to by code on every start, whatever the user chose last time.
    m_byCode->setChecked(true);
    m_search->setText(typed);
    // row stays 0 when no name equals `typed`, so an empty or unknown text leaves the first type
    // current.
    int row = 0;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        if (m_model->text(i, kName).compare(typed, Qt::CaseInsensitive) == 0) {
            row = i;
            break;
        }
    }
    // With no types at all, 0 is not below rowCount 0, so setCurrentRow hands -1 on.
    setCurrentRow(row);
    m_search->setFocus(Qt::OtherFocusReason);
    return true;
}

int TypePicker::rowCount() const
{
    return m_model->rowCount();
}

int TypePicker::currentRow() const
{
    const QModelIndex index = m_list->currentIndex();
    // -1 means no current row, as with an empty grid.
    return index.isValid() ? index.row() : -1;
}

QString TypePicker::currentName() const
{
    const int row = currentRow();
    return m_model->text(row, kName);
}

void TypePicker::setCurrentRow(int row)
{
    // A row past the end is turned into -1, which selectGridRow gets as no row.
    selectGridRow(m_list, row < m_model->rowCount() ? row : -1);
}

QString TypePicker::searchColumn() const
{
    return m_byCode->isChecked() ? kCode : kName;
}

void TypePicker::search()
{
    // The first type whose code (or name) begins with the text, case-sensitive; none: the
    // current type stays.
    const QString text = m_search->text();
    // The column is read when the search runs, so switching modes after typing searches the same
    // text in the other column.
    const QString column = searchColumn();
    for (int i = 0; i < m_model->rowCount(); ++i) {
        if (m_model->text(i, column).startsWith(text, Qt::CaseSensitive)) {
            setCurrentRow(i);
            break;
        }
    }
    // Focus moves to OK even when nothing matched; its autoDefault lets the next Enter press it.
    m_ok->setFocus(Qt::OtherFocusReason);
}

void TypePicker::clicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    setCurrentRow(index.row());
    // A following Enter searches by prefix and can land on an earlier row. For example, clicking
    // code "1" when "10" comes before it selects "10".
    m_search->setText(m_model->text(index.row(), searchColumn()));
}
