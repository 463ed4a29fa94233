#include "registerscreen.h"

#include "dialogs.h"
#include "recordlistmodel.h"
#include "screenactivation.h"
#include "thaitext.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The texts of the register pattern, shared by every member.
namespace Text {
const QString add = u"เ&พิ่ม"_s;
const QString addHint = u"เพิ่มข้อมูล"_s;
const QString edit = u"แ&ก้ไข"_s;
const QString editHint = u"แก้ไข"_s;
const QString remove = u"&ลบ"_s;
const QString removeHint = u"ลบ"_s;
const QString refresh = u"Refresh"_s;
const QString refreshHint = u"Refresh"_s;
const QString cancel = u"&ยกเลิก"_s;
const QString cancelHint = u"ยกเลิก"_s;
const QString save = u"&บันทึก"_s;
const QString saveHint = u"บันทึก"_s;
const QString exit = u"เลิก"_s;
const QString exitHint = u"เลิกการทำงาน"_s;
const QString searchA = u"?"_s;
const QString searchB = u"? ค้นหา "_s;
const QString searchBy = u"  ค้นหาโดย  "_s;
const QString searchByCode = u"รหัสที่ต้องการค้นหา"_s;
const QString searchByName = u"ชื่อที่ต้องการค้นหา"_s;
const QString back = u"กลับ"_s;
const QString gridCode = u"รหัส"_s;
const QString gridName = u"ชื่อ"_s;

const QString askDelete = u"ต้องการลบข้อมูลนี้ ?"_s;
const QString noCode = u"ไม่มีข้อมูลรหัส ... "_s;
const QString duplicateCode = u"รหัสข้อมูลซ้ำ ..."_s;
const QString enterNumber = u"ใส่ข้อมูลตัวเลข ..."_s;

QString notANumber(const QString& text)
{
    return u"'%1' is not a valid floating point value"_s.arg(text);
}

QString tooLong(const QString& name, int width)
{
    return u"ข้อมูล \"%1\" ยาวเกินไป เก็บได้ไม่เกิน %2 ตัวอักษร"_s.arg(name).arg(width);
}
} // namespace Text

// An editable drop-down list whose entries cannot be changed while the screen is in browse.
class ChoiceBox final : public QComboBox
{
public:
    explicit ChoiceBox(QWidget* parent = nullptr) : QComboBox(parent)
    {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
    }

    void setReadOnly(bool readOnly)
    {
        m_readOnly = readOnly;
        lineEdit()->setReadOnly(readOnly);
    }
    bool isReadOnly() const { return m_readOnly; }

    void showPopup() override
    {
        if (!m_readOnly)
            QComboBox::showPopup();
    }

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        if (m_readOnly)
            event->ignore();
        else
            QComboBox::wheelEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            if (m_readOnly) {
                event->ignore();
                return;
            }
            break;
        default:
            break;
        }
        QComboBox::keyPressEvent(event);
    }

private:
    bool m_readOnly = false;
};

bool isEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// A line's limit: its entry limit, or more when a stored value is already longer, so that
// showing a row never cuts its value short.
void applyLimit(QLineEdit* edit, int limit, const QString& value)
{
    if (limit <= 0)
        edit->setMaxLength(32767);
    else
        edit->setMaxLength(std::max<int>(limit, int(value.size())));
}

QString shownValue(const RegisterField& field, const QVariant& value)
{
    if (value.isNull())
        return QString();
    if (field.kind == RegisterField::Kind::Date)
        return FormatThaiDate(value.toDate());
    return value.toString();
}

} // namespace

RegisterScreen::RegisterScreen(RegisterDefinition definition, QWidget* parent)
    : QWidget(parent), m_def(std::move(definition))
{
    setObjectName(m_def.screen);
    setWindowTitle(m_def.title);
    setAttribute(Qt::WA_DeleteOnClose);
    m_activation = new ScreenActivation(this);
    connect(m_activation, &ScreenActivation::activated, this, &RegisterScreen::onActivated);
    m_model = new RecordListModel(
        {{.field = m_def.codeField().column,
          .title =
              m_def.variant == RegisterDefinition::Variant::B ? Text::gridCode : m_def.codeTitle,
          .alignment = Qt::AlignCenter},
         {.field = m_def.nameField().column,
          .title =
              m_def.variant == RegisterDefinition::Variant::B ? Text::gridName : m_def.nameTitle}},
        this);
    buildWindow();
    connect(qApp, &QApplication::focusChanged, this, &RegisterScreen::numberFieldLeft);
    applyState();
}

RegisterScreen::~RegisterScreen() = default;

// ---------------------------------------------------------------------------------------------
// Window

void RegisterScreen::buildWindow()
{
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(buildToolBar());
    m_bodyLayout = new QHBoxLayout;
    m_bodyLayout->addWidget(buildFields(), 0, Qt::AlignTop | Qt::AlignLeft);
    if (m_def.variant == RegisterDefinition::Variant::B) {
        m_grid = newListView(u"listGrid"_s);
        m_bodyLayout->addWidget(m_grid, 1);
    }
    m_bodyLayout->addWidget(buildSearchPanel(), 1);
    outer->addLayout(m_bodyLayout, 1);
}

QToolButton* RegisterScreen::newToolButton(const QString& objectName, const QString& text,
                                           const QString& hint, bool enabledInBrowse)
{
    auto* b = new QToolButton(this);
    b->setObjectName(objectName);
    b->setText(text);
    if (!hint.isEmpty()) {
        b->setToolTip(hint);
        b->setStatusTip(hint);
    }
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    // Like the buttons of a tool bar, they leave the focus where it is.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(56);
    m_buttons.append({b, enabledInBrowse});
    return b;
}

QWidget* RegisterScreen::buildToolBar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(u"toolBar"_s);
    bar->setFrameShape(QFrame::StyledPanel);
    m_toolLayout = new QHBoxLayout(bar);
    m_toolLayout->setContentsMargins(2, 2, 2, 2);
    m_toolLayout->setSpacing(2);

    auto add = [this](QToolButton* b, void (RegisterScreen::*slot)()) {
        connect(b, &QToolButton::clicked, this, slot);
        m_toolLayout->addWidget(b);
    };
    add(newToolButton(u"addButton"_s, Text::add, Text::addHint, true), &RegisterScreen::addRow);
    add(newToolButton(u"editButton"_s, Text::edit, Text::editHint, true),
        &RegisterScreen::editRow);
    add(newToolButton(u"deleteButton"_s, Text::remove, Text::removeHint, true),
        &RegisterScreen::deleteRow);
    add(newToolButton(u"refreshButton"_s, Text::refresh, Text::refreshHint, true),
        &RegisterScreen::refresh);

    m_toolLayout->addSpacing(8);
    const struct {
        const char16_t* name;
        QStyle::StandardPixmap icon;
        void (RegisterScreen::*slot)();
    } navigator[] = {
        {u"firstButton", QStyle::SP_MediaSkipBackward, &RegisterScreen::goFirst},
        {u"priorButton", QStyle::SP_MediaSeekBackward, &RegisterScreen::goPrior},
        {u"nextButton", QStyle::SP_MediaSeekForward, &RegisterScreen::goNext},
        {u"lastButton", QStyle::SP_MediaSkipForward, &RegisterScreen::goLast},
    };
    for (const auto& n : navigator) {
        QToolButton* b = newToolButton(QString::fromUtf16(n.name), QString(), QString(), true);
        b->setIcon(style()->standardIcon(n.icon));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setMinimumWidth(28);
        add(b, n.slot);
    }
    m_toolLayout->addSpacing(8);

    add(newToolButton(u"cancelButton"_s, Text::cancel, Text::cancelHint, false),
        &RegisterScreen::cancel);
    add(newToolButton(u"saveButton"_s, Text::save, Text::saveHint, false), &RegisterScreen::save);
    m_exitButton = newToolButton(u"exitButton"_s, Text::exit, Text::exitHint, true);
    add(m_exitButton, &RegisterScreen::exitScreen);
    m_toolLayout->addStretch(1);
    return bar;
}

QWidget* RegisterScreen::buildFields()
{
    auto* page = new QWidget(this);
    page->setObjectName(u"dataPage"_s);
    auto* grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    const QFontMetrics fm(font());

    for (qsizetype i = 0; i < m_def.fields.size(); ++i) {
        const RegisterField& f = m_def.fields.at(i);
        FieldWidgets w;
        const QString base = i == 0 ? u"code"_s : i == 1 ? u"name"_s : f.column;
        w.label = new QLabel(f.label, page);
        w.label->setObjectName(f.column + u"Label"_s);
        const int limit = m_def.entryLimit(f);

        switch (f.kind) {
        case RegisterField::Kind::Memo: {
            auto* memo = new QPlainTextEdit(page);
            memo->setTabChangesFocus(true);
            memo->setMinimumHeight(fm.lineSpacing() * 5);
            w.editor = memo;
            break;
        }
        case RegisterField::Kind::List: {
            auto* box = new ChoiceBox(page);
            box->addItems(f.choices);
            if (limit > 0)
                box->lineEdit()->setMaxLength(limit);
            box->lineEdit()->installEventFilter(this);
            connect(box, &QComboBox::activated, this, [this, i] { focusNextField(int(i)); });
            w.editor = box;
            break;
        }
        default: {
            auto* line = new QLineEdit(page);
            applyLimit(line, limit, QString());
            w.editor = line;
            break;
        }
        }
        w.editor->setObjectName(base + u"Edit"_s);
        w.editor->installEventFilter(this);
        w.label->setBuddy(w.editor);

        // Short fields get a width that fits what they take; the others stretch up to a
        // comfortable line.
        const bool shortField = f.kind == RegisterField::Kind::Number
                                || f.kind == RegisterField::Kind::Date
                                || f.kind == RegisterField::Kind::List
                                || (limit > 0 && limit <= 25);
        if (shortField) {
            const int chars = f.kind == RegisterField::Kind::Number ? 14
                              : f.kind == RegisterField::Kind::List ? 10
                              : std::max(limit, 10);
            w.editor->setFixedWidth(fm.averageCharWidth() * (chars + 2) + 16);
        } else {
            w.editor->setMinimumWidth(fm.averageCharWidth() * 40);
            w.editor->setMaximumWidth(fm.averageCharWidth() * 72);
        }

        w.row = new QHBoxLayout;
        w.row->setSpacing(4);
        w.row->addWidget(w.editor, shortField ? 0 : 1);
        if (!f.note.isEmpty()) {
            w.note = new QLabel(f.note, page);
            w.note->setObjectName(f.column + u"Note"_s);
            w.row->addWidget(w.note);
        }
        // The code row carries the search button.
        if (i == 0) {
            auto* search = new QToolButton(page);
            search->setObjectName(u"searchButton"_s);
            search->setText(m_def.variant == RegisterDefinition::Variant::B ? Text::searchB
                                                                             : Text::searchA);
            search->setFocusPolicy(Qt::NoFocus);
            connect(search, &QToolButton::clicked, this, &RegisterScreen::openSearch);
            m_searchButton = search;
            m_buttons.append({search, true});
            w.row->addWidget(search);
        }
        if (shortField || i == 0)
            w.row->addStretch(1);

        const int r = int(i);
        grid->addWidget(w.label, r, 0,
                        f.kind == RegisterField::Kind::Memo ? Qt::AlignTop | Qt::AlignLeft
                                                            : Qt::AlignVCenter | Qt::AlignLeft);
        grid->addLayout(w.row, r, 1);
        m_fields.append(w);
    }
    grid->setRowStretch(int(m_def.fields.size()), 1);
    return page;
}

QTableView* RegisterScreen::newListView(const QString& objectName)
{
    auto* view = new QTableView(this);
    view->setObjectName(objectName);
    view->setModel(m_model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().lineSpacing() + 6);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setColumnWidth(0, view->fontMetrics().averageCharWidth() * 14);
    view->setMinimumWidth(260);
    connect(view, &QTableView::clicked, this,
            [this, view](const QModelIndex& index) { listClicked(index, view == m_searchList); });
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!m_syncingViews && current.isValid())
                    setCurrentRow(current.row());
            });
    return view;
}

QWidget* RegisterScreen::buildSearchPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(u"searchPanel"_s);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(panel);

    auto* modes = new QGroupBox(
        m_def.searchModeTitle.isEmpty() ? Text::searchBy : m_def.searchModeTitle, panel);
    modes->setObjectName(u"searchModeBox"_s);
    auto* modeLayout = new QHBoxLayout(modes);
    const bool b = m_def.variant == RegisterDefinition::Variant::B;
    auto* byCode = new QRadioButton(b ? Text::gridCode : m_def.codeTitle, modes);
    byCode->setObjectName(u"searchByCodeRadio"_s);
    auto* byName = new QRadioButton(b ? Text::gridName : m_def.nameTitle, modes);
    byName->setObjectName(u"searchByNameRadio"_s);
    (m_def.searchByCodeFirst ? byCode : byName)->setChecked(true);
    modeLayout->addWidget(byCode);
    modeLayout->addWidget(byName);
    modeLayout->addStretch(1);
    m_byCode = byCode;
    m_byName = byName;
    connect(byCode, &QRadioButton::toggled, this, [this] { searchModeChanged(); });
    v->addWidget(modes);

    m_searchLabel = new QLabel(panel);
    m_searchLabel->setObjectName(u"searchLabel"_s);
    v->addWidget(m_searchLabel);
    m_searchEdit = new QLineEdit(panel);
    m_searchEdit->setObjectName(u"searchEdit"_s);
    m_searchEdit->installEventFilter(this);
    v->addWidget(m_searchEdit);

    m_searchList = newListView(u"searchList"_s);
    v->addWidget(m_searchList, 1);

    auto* back = new QToolButton(panel);
    back->setObjectName(u"backButton"_s);
    back->setText(m_def.searchCloseText.isEmpty() ? Text::back : m_def.searchCloseText);
    back->setMinimumWidth(80);
    connect(back, &QToolButton::clicked, this, &RegisterScreen::closeSearch);
    m_backButton = back;
    v->addWidget(back, 0, Qt::AlignRight);

    m_searchPanel = panel;
    m_searchLabel->setText(searchPrompt());
    panel->setMinimumWidth(300);
    panel->hide();
    return panel;
}

void RegisterScreen::setFieldVisible(const QString& column, bool visible)
{
    const int i = m_def.indexOf(column);
    if (i < 0)
        return;
    const FieldWidgets& w = m_fields.at(i);
    w.label->setVisible(visible);
    for (int k = 0; k < w.row->count(); ++k) {
        if (QWidget* child = w.row->itemAt(k)->widget())
            child->setVisible(visible);
    }
}

void RegisterScreen::addSidePanel(QWidget* panel)
{
    panel->setParent(this);
    m_bodyLayout->insertWidget(m_bodyLayout->indexOf(m_searchPanel), panel, 0, Qt::AlignTop);
}

void RegisterScreen::addToolButton(QAbstractButton* button, bool enabledInBrowse)
{
    button->setParent(this);
    button->setFocusPolicy(Qt::NoFocus);
    m_toolLayout->insertWidget(m_toolLayout->indexOf(m_exitButton), button);
    m_buttons.append({button, enabledInBrowse});
    applyState();
}

void RegisterScreen::addFieldButton(const QString& column, QAbstractButton* button,
                                    bool enabledInBrowse)
{
    const int i = m_def.indexOf(column);
    if (i < 0)
        return;
    QHBoxLayout* row = m_fields.at(i).row;
    button->setParent(m_fields.at(i).editor->parentWidget());
    button->setFocusPolicy(Qt::NoFocus);
    row->insertWidget(row->indexOf(m_fields.at(i).editor) + 1, button);
    m_buttons.append({button, enabledInBrowse});
    applyState();
}

// ---------------------------------------------------------------------------------------------
// Fields

QWidget* RegisterScreen::field(const QString& column) const
{
    const int i = m_def.indexOf(column);
    return i < 0 ? nullptr : m_fields.at(i).editor;
}

QString RegisterScreen::fieldText(const QString& column) const
{
    const int i = m_def.indexOf(column);
    return i < 0 ? QString() : textOf(i);
}

void RegisterScreen::setFieldText(const QString& column, const QString& text)
{
    const int i = m_def.indexOf(column);
    if (i >= 0)
        setTextOf(i, text);
}

QString RegisterScreen::textOf(int i) const
{
    QWidget* e = m_fields.at(i).editor;
    if (auto* line = qobject_cast<QLineEdit*>(e))
        return line->text();
    if (auto* box = qobject_cast<QComboBox*>(e))
        return box->currentText();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(e))
        return memo->toPlainText();
    return QString();
}

void RegisterScreen::setTextOf(int i, const QString& text)
{
    QWidget* e = m_fields.at(i).editor;
    const int limit = m_def.entryLimit(m_def.fields.at(i));
    if (auto* line = qobject_cast<QLineEdit*>(e)) {
        applyLimit(line, limit, text);
        line->setText(text);
    } else if (auto* box = qobject_cast<QComboBox*>(e)) {
        applyLimit(box->lineEdit(), limit, text);
        box->setEditText(text);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(e)) {
        memo->setPlainText(text);
    }
}

int RegisterScreen::fieldOfWidget(const QObject* widget) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        QWidget* e = m_fields.at(i).editor;
        if (widget == e)
            return int(i);
        if (auto* box = qobject_cast<QComboBox*>(e); box && widget == box->lineEdit())
            return int(i);
    }
    return -1;
}

void RegisterScreen::setFieldsEditable(bool editable)
{
    for (const FieldWidgets& w : std::as_const(m_fields)) {
        if (auto* line = qobject_cast<QLineEdit*>(w.editor))
            line->setReadOnly(!editable);
        else if (auto* box = dynamic_cast<ChoiceBox*>(w.editor))
            box->setReadOnly(!editable);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(w.editor))
            memo->setReadOnly(!editable);
    }
}

void RegisterScreen::focusFieldAt(int i)
{
    if (i >= 0 && i < m_fields.size())
        m_fields.at(i).editor->setFocus(Qt::TabFocusReason);
}

void RegisterScreen::focusField(const QString& column)
{
    focusFieldAt(m_def.indexOf(column));
}

void RegisterScreen::focusNextField(int i)
{
    // The next shown field; after the last one the code again.
    const int n = int(m_fields.size());
    for (int step = 1; step <= n; ++step) {
        const int next = (i + step) % n;
        if (!m_fields.at(next).editor->isHidden()) {
            focusFieldAt(next);
            return;
        }
    }
}

void RegisterScreen::showRecord(const QSqlRecord& record)
{
    for (qsizetype i = 0; i < m_def.fields.size(); ++i) {
        const RegisterField& f = m_def.fields.at(i);
        setTextOf(int(i), record.isEmpty() ? QString() : shownValue(f, record.value(f.column)));
    }
}

void RegisterScreen::clearForAdd()
{
    for (qsizetype i = 0; i < m_def.fields.size(); ++i)
        setTextOf(int(i), m_def.fields.at(i).valueOnAdd);
}

bool RegisterScreen::collectSaveValues(QVariantMap& params)
{
    for (qsizetype i = 0; i < m_def.fields.size(); ++i) {
        const RegisterField& f = m_def.fields.at(i);
        if (!f.saved)
            continue;
        const QString text = textOf(int(i));
        QVariant value;
        switch (f.kind) {
        case RegisterField::Kind::Number: {
            bool ok = false;
            const double number = text.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(number)) {
                reportError(Text::notANumber(text));
                focusFieldAt(int(i));
                return false;
            }
            value = number;
            break;
        }
        case RegisterField::Kind::Date: {
            // ParseThaiDate tells the user what is wrong with the text.
            const QDate date = ParseThaiDate(text);
            if (date == ZeroDate()) {
                focusFieldAt(int(i));
                return false;
            }
            value = date;
            break;
        }
        default: {
            const int width = m_def.columnWidth(f.column);
            if (width > 0 && text.size() > width) {
                Ask::error(Text::tooLong(f.displayName(), width));
                focusFieldAt(int(i));
                return false;
            }
            value = text;
            break;
        }
        }
        params.insert(RegisterDefinition::parameter(f.column), value);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// List and current row

int RegisterScreen::rowCount() const
{
    return m_model->rowCount();
}

QSqlRecord RegisterScreen::currentRecord() const
{
    return m_model->row(m_current);
}

bool RegisterScreen::readList()
{
    QList<QSqlRecord> rows;
    if (const StoreError e = m_db.records(rows, m_def.listSql, listParameters())) {
        reportError(e);
        return false;
    }
    m_syncingViews = true;
    m_model->setRows(std::move(rows));
    m_syncingViews = false;
    if (m_current >= rowCount())
        m_current = rowCount() - 1;
    return true;
}

void RegisterScreen::setCurrentRow(int row)
{
    const int count = rowCount();
    m_current = count == 0 ? -1 : std::clamp(row, 0, count - 1);
    m_syncingViews = true;
    for (QTableView* view : {m_grid, m_searchList}) {
        if (!view)
            continue;
        if (m_current < 0) {
            view->selectionModel()->clear();
        } else {
            const QModelIndex index = m_model->index(m_current, 0);
            view->selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            view->scrollTo(index);
        }
    }
    m_syncingViews = false;
    if (m_state == State::Normal || m_def.showRowWhileEditing)
        showCurrentRow();
}

void RegisterScreen::showCurrentRow()
{
    showRecord(currentRecord());
}

int RegisterScreen::findRow(const QString& code, int preferred) const
{
    const QString column = m_def.codeField().column;
    if (preferred >= 0 && preferred < rowCount()
        && m_model->row(preferred).value(column).toString() == code)
        return preferred;
    for (int i = 0; i < rowCount(); ++i) {
        if (m_model->row(i).value(column).toString() == code)
            return i;
    }
    return -1;
}

void RegisterScreen::rereadKeepingRow()
{
    const int position = m_current;
    const QString code = currentRecord().value(m_def.codeField().column).toString();
    if (!readList())
        return;
    const int row = findRow(code, position);
    setCurrentRow(row >= 0 ? row : position);
}

void RegisterScreen::goFirst()
{
    setCurrentRow(0);
}

void RegisterScreen::goPrior()
{
    if (m_current > 0)
        setCurrentRow(m_current - 1);
}

void RegisterScreen::goNext()
{
    if (m_current + 1 < rowCount())
        setCurrentRow(m_current + 1);
}

void RegisterScreen::goLast()
{
    setCurrentRow(rowCount() - 1);
}

// ---------------------------------------------------------------------------------------------
// States and operations

QString RegisterScreen::stateText() const
{
    switch (m_state) {
    case State::Add:
        return u"add"_s;
    case State::Edit:
        return u"edit"_s;
    case State::Normal:
        break;
    }
    return u"normal"_s;
}

void RegisterScreen::setState(State state)
{
    const State previous = m_state;
    m_state = state;
    applyState();
    stateChanged(previous);
}

void RegisterScreen::stateChanged(State) {}

void RegisterScreen::applyState()
{
    const bool browse = m_state == State::Normal;
    for (const ManagedButton& b : std::as_const(m_buttons)) {
        if (b.button)
            b.button->setEnabled(b.enabledInBrowse == browse);
    }
    setFieldsEditable(!browse);
    // Variant B locks the code while a row is edited.
    if (m_state == State::Edit && m_def.variant == RegisterDefinition::Variant::B) {
        if (auto* code = qobject_cast<QLineEdit*>(m_fields.at(0).editor))
            code->setReadOnly(true);
    }
}

void RegisterScreen::activate()
{
    m_activation->activate();
}

void RegisterScreen::onActivated(bool first)
{
    if (m_def.activation == RegisterDefinition::Activation::First) {
        if (!first)
            return;
        setState(State::Normal);
        readList();
        setCurrentRow(0);
        showCurrentRow();
        return;
    }
    // Any add or edit in progress is given up without a question.
    setState(State::Normal);
    readList();
    setCurrentRow(rowCount() - 1);
    showCurrentRow();
}

void RegisterScreen::addRow()
{
    if (m_state != State::Normal)
        return;
    clearForAdd();
    setState(State::Add);
    focusFieldAt(0);
}

void RegisterScreen::editRow()
{
    if (m_state != State::Normal)
        return;
    m_anchorRow = m_current;
    m_anchorCode = textOf(0);
    setState(State::Edit);
    focusFieldAt(1);
}

void RegisterScreen::cancel()
{
    if (m_state == State::Normal)
        return;
    setState(State::Normal);
    showCurrentRow();
}

void RegisterScreen::refresh()
{
    rereadKeepingRow();
}

void RegisterScreen::exitScreen()
{
    if (QMdiSubWindow* frame = m_activation->subWindow())
        frame->close();
    else
        close();
}

bool RegisterScreen::runChange(RowOperation operation, const QString& sql,
                               const QVariantMap& params)
{
    QSqlQuery query;
    if (m_def.variant == RegisterDefinition::Variant::A) {
        const StoreError e = m_db.exec(query, sql, params);
        query.finish();
        if (e)
            reportError(e);
        return !e;
    }
    // A keyed change that finds no row met a row another user deleted meanwhile.
    const auto attempt = [&]() -> StoreError {
        if (StoreError e = m_db.exec(query, sql, params))
            return e;
        const int affected = query.numRowsAffected();
        query.finish();
        if (operation == RowOperation::Delete && affected == 0)
            return StoreError::withCode(StoreCode::DeletedOnDelete, QString());
        if (operation == RowOperation::Edit && affected == 0)
            return StoreError::withCode(StoreCode::DeletedOnEdit, QString());
        return {};
    };
    const bool done = runWithHandler(operation, attempt, [this] { rereadKeepingRow(); });
    query.finish();
    return done;
}

void RegisterScreen::save()
{
    if (m_state == State::Normal)
        return;
    if (m_def.checkEmptyCode && textOf(0).trimmed().isEmpty()) {
        Ask::plain(Text::noCode);
        focusFieldAt(0);
        return;
    }
    QVariantMap params;
    if (!collectSaveValues(params))
        return;

    const bool adding = m_state == State::Add;
    if (!adding)
        params.insert(m_def.oldCodeParameter(), m_anchorCode);
    if (!runChange(adding ? RowOperation::Post : RowOperation::Edit,
                   adding ? m_def.insertSql() : m_def.updateSql(), params))
        return;

    // The fields keep the values just saved: the row is made current while the state is still
    // add or edit, which leaves them alone.
    const QString code = textOf(0);
    if (readList()) {
        int row = -1;
        if (adding) {
            // The row just added; in a list without order that is its last row.
            for (int i = rowCount() - 1; i >= 0 && row < 0; --i) {
                if (m_model->row(i).value(m_def.codeField().column).toString() == code)
                    row = i;
            }
            if (row < 0)
                row = rowCount() - 1;
        } else {
            row = findRow(code, m_anchorRow);
            if (row < 0)
                row = m_anchorRow;
        }
        setCurrentRow(row);
    }
    setState(State::Normal);
}

void RegisterScreen::deleteRow()
{
    if (m_state != State::Normal)
        return;
    if (!Ask::yesNo(Text::askDelete, Dialogs::Kind::Confirmation))
        return;
    const QVariantMap params{
        {RegisterDefinition::parameter(m_def.codeField().column), textOf(0)}};
    if (!runChange(RowOperation::Delete, m_def.deleteSql(), params))
        return;
    if (readList())
        setCurrentRow(rowCount() - 1);
}

// ---------------------------------------------------------------------------------------------
// Keyboard: Enter moves along the fields; in the code field it runs the code check.

void RegisterScreen::enterPressed(int i)
{
    if (i == 0 && m_def.codeCheck == RegisterDefinition::CodeCheck::ByVariant)
        checkCode();
    else
        focusNextField(i);
}

void RegisterScreen::checkCode()
{
    // A stored code that begins with the typed text counts as found (case-sensitive). An empty
    // code finds nothing: the save reports it.
    const QString typed = textOf(0);
    bool found = false;
    if (!typed.isEmpty()) {
        QSqlQuery query;
        if (const StoreError e = m_db.exec(query, m_def.codeCheckSql)) {
            reportError(e);
            return;
        }
        int column = query.record().indexOf(m_def.codeField().column);
        if (column < 0)
            column = 0;
        while (!found && query.next())
            found = query.value(column).toString().startsWith(typed, Qt::CaseSensitive);
        query.finish();
    }

    if (!found) {
        focusFieldAt(1);
        return;
    }
    if (m_def.variant == RegisterDefinition::Variant::A) {
        if (m_state == State::Add) {
            Ask::plain(Text::duplicateCode);
            focusFieldAt(0);
        }
        return;
    }
    switch (m_state) {
    case State::Add:
        Ask::plain(Text::duplicateCode);
        focusFieldAt(0);
        break;
    case State::Edit:
        // The code is locked while editing, so this always finds the row's own code.
        Ask::plain(Text::duplicateCode);
        focusFieldAt(1);
        break;
    case State::Normal:
        focusFieldAt(1);
        break;
    }
}

void RegisterScreen::numberFieldLeft(QWidget* old, QWidget* now)
{
    // Only a move to another control of this screen counts as leaving the field; a message box
    // or another window taking the focus does not.
    if (!old || !now || m_numberWarningPending || !isAncestorOf(now))
        return;
    const int i = fieldOfWidget(old);
    if (i < 0 || !m_def.fields.at(i).numberRequired || !textOf(i).trimmed().isEmpty())
        return;
    m_numberWarningPending = true;
    QMetaObject::invokeMethod(
        this,
        [this, i] {
            Ask::plain(Text::enterNumber);
            focusFieldAt(i);
            m_numberWarningPending = false;
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------------
// Search panel

void RegisterScreen::openSearch()
{
    m_searchPanel->show();
    growToFit();
    m_searchEdit->clear();
    m_searchEdit->setFocus(Qt::OtherFocusReason);
}

void RegisterScreen::growToFit()
{
    // The window was sized without the panel; it grows so that nothing is squeezed.
    layout()->activate();
    QWidget* frame = m_activation->subWindow();
    if (!frame && isWindow())
        frame = this;
    if (!frame)
        return;
    const QSize wanted = frame->size().expandedTo(frame->sizeHint());
    if (wanted != frame->size())
        frame->resize(wanted);
}

void RegisterScreen::closeSearch()
{
    m_searchPanel->hide();
    applyState();
}

QString RegisterScreen::searchPrompt() const
{
    if (!m_def.searchPrompt.isEmpty())
        return m_def.searchPrompt;
    return m_byCode->isChecked() ? Text::searchByCode : Text::searchByName;
}

void RegisterScreen::searchModeChanged()
{
    m_searchLabel->setText(searchPrompt());
    m_searchEdit->setFocus(Qt::OtherFocusReason);
}

void RegisterScreen::runSearch()
{
    const QString text = m_searchEdit->text();
    const QString column =
        m_byCode->isChecked() ? m_def.codeField().column : m_def.nameField().column;
    for (int i = 0; i < rowCount(); ++i) {
        if (m_model->row(i).value(column).toString().startsWith(text, Qt::CaseSensitive)) {
            setCurrentRow(i);
            break;
        }
    }
    m_backButton->setFocus(Qt::OtherFocusReason);
}

void RegisterScreen::listClicked(const QModelIndex& index, bool searchList)
{
    if (!index.isValid())
        return;
    setCurrentRow(index.row());
    if (searchList) {
        const QString column =
            m_byCode->isChecked() ? m_def.codeField().column : m_def.nameField().column;
        m_searchEdit->setText(currentRecord().value(column).toString());
    }
}

// ---------------------------------------------------------------------------------------------
// Events

bool RegisterScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isEnter(key))
        return QWidget::eventFilter(watched, event);

    if (watched == m_searchEdit) {
        runSearch();
        return true;
    }
    const int i = fieldOfWidget(watched);
    if (i < 0)
        return QWidget::eventFilter(watched, event);
    // Shift+Enter breaks a line of a memo; Enter moves on.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(watched);
        memo && (key->modifiers() & Qt::ShiftModifier)) {
        if (!memo->isReadOnly())
            memo->insertPlainText(u"\n"_s);
        return true;
    }
    enterPressed(i);
    return true;
}
