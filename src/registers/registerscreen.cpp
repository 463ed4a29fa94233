/*
 * Builds a register screen entirely from its RegisterDefinition: a tool bar of state-managed
 * buttons, a FieldEditor for one row, a list beside the fields for code lists, and a hidden search
 * panel. One RowTableModel feeds both list views, and m_current is the single current row that
 * setCurrentRow pushes into every view, with m_syncingViews stopping the views from echoing it
 * back. The state (browse, add, edit) decides through applyState which buttons and fields are
 * live. Save and delete check codes and uses, run the statement through runChange, then read the
 * list again and choose the row to show.
 */
#include "registerscreen.h"

#include "dialogs.h"
#include "fieldeditor.h"
#include "gridview.h"
#include "listtools.h"
#include "rowtablemodel.h"
#include "screenactivation.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The texts of the register pattern, shared by every member.
namespace Text {
// The & in a button text marks the following character as that button's keyboard mnemonic.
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
const QString searchDetailed = u"?"_s;
const QString searchCodeList = u"? ค้นหา "_s;
const QString searchBy = u"  ค้นหาโดย  "_s;
const QString searchByCode = u"รหัสที่ต้องการค้นหา"_s;
const QString searchByName = u"ชื่อที่ต้องการค้นหา"_s;
const QString back = u"กลับ"_s;
const QString gridCode = u"รหัส"_s;
const QString gridName = u"ชื่อ"_s;

const QString askDelete = u"ต้องการลบข้อมูลนี้ ?"_s;
const QString noCode = u"ไม่มีข้อมูลรหัส ... "_s;
const QString duplicateCode = u"รหัสข้อมูลซ้ำ ..."_s;

// The count of rows that use the code fills %1.
QString askDeleteUsed(int uses)
{
    return u"ข้อมูลนี้ถูกใช้อยู่ใน %1 รายการ (เอกสารหรือบันทึกฟาร์ม) ต้องการลบข้อมูลนี้ ?"_s.arg(uses);
}
} // namespace Text

} // namespace

// The model must exist before buildWindow, because newListView hands it to each grid; applyState
// runs last because it needs the fields and every managed button.
RegisterScreen::RegisterScreen(RegisterDefinition definition, QWidget* parent)
    : QWidget(parent), m_def(std::move(definition))
{
    setObjectName(m_def.screen);
    setWindowTitle(m_def.title);
    setAttribute(Qt::WA_DeleteOnClose);
    m_activation = new ScreenActivation(this);
    connect(m_activation, &ScreenActivation::activated, this, &RegisterScreen::onActivated);
    const bool codeList = m_def.style == RegisterDefinition::Style::CodeList;
    // Column 0 is always the code and column 1 the name; a code list titles them with the shared
    // texts, a detailed register with its own titles.
    m_model = new RowTableModel({{.field = m_def.codeField().column,
                                  .title = codeList ? Text::gridCode : m_def.codeTitle,
                                  .alignment = Qt::AlignCenter},
                                 {.field = m_def.nameField().column,
                                  .title = codeList ? Text::gridName : m_def.nameTitle}},
                                this);
    buildWindow();
    applyState();
}

RegisterScreen::~RegisterScreen() = default;

// ---------------------------------------------------------------------------------------------
// Window

void RegisterScreen::buildWindow()
{
    // The body runs left to right as fields, then the code-list grid if any, then the search
    // panel; addSidePanel relies on the search panel staying last.
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(buildToolBar());
    m_bodyLayout = new QHBoxLayout;
    m_bodyLayout->addWidget(buildFields(), 0, Qt::AlignTop | Qt::AlignLeft);
    if (m_def.style == RegisterDefinition::Style::CodeList) {
        m_grid = newListView(u"listGrid"_s);
        auto* list = new QWidget(this);
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(newListBar(m_grid, list));
        column->addWidget(m_grid, 1);
        m_bodyLayout->addWidget(list, 1);
    }
    m_bodyLayout->addWidget(buildSearchPanel(), 1);
    outer->addLayout(m_bodyLayout, 1);
}

// Each button is kept with its flag; QPointer lets applyState skip a button that has since been
// deleted.
void RegisterScreen::manage(QAbstractButton* button, bool enabledInBrowse)
{
    m_buttons.append({button, enabledInBrowse});
}

QToolButton* RegisterScreen::newManagedButton(const QString& objectName, const QString& text,
                                              const QString& hint, bool enabledInBrowse)
{
    QToolButton* b = newToolButton(objectName, text, hint, this);
    manage(b, enabledInBrowse);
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

    // Wires one button to its slot and appends it to the bar, so the bar order is the order of the
    // calls below.
    auto add = [this](QToolButton* b, void (RegisterScreen::*slot)()) {
        connect(b, &QToolButton::clicked, this, slot);
        m_toolLayout->addWidget(b);
    };
    // True means enabled only in browse: add, edit, delete and refresh switch off while a row is
    // being added or edited.
    add(newManagedButton(u"addButton"_s, Text::add, Text::addHint, true), &RegisterScreen::addRow);
    add(newManagedButton(u"editButton"_s, Text::edit, Text::editHint, true),
        &RegisterScreen::editRow);
    add(newManagedButton(u"deleteButton"_s, Text::remove, Text::removeHint, true),
        &RegisterScreen::deleteRow);
    add(newManagedButton(u"refreshButton"_s, Text::refresh, Text::refreshHint, true),
        &RegisterScreen::refresh);

    m_toolLayout->addSpacing(8);
    // The navigator buttons are browse-only too, so the current row cannot move under an edit.
    for (QToolButton* b : addNavigator(m_toolLayout, this,
                                       {[this] { goFirst(); }, [this] { goPrior(); },
                                        [this] { goNext(); }, [this] { goLast(); }}))
        manage(b, true);
    m_toolLayout->addSpacing(8);

    // Cancel and save pass false, so they are live only in add and edit.
    add(newManagedButton(u"cancelButton"_s, Text::cancel, Text::cancelHint, false),
        &RegisterScreen::cancel);
    // The save button is kept so that Enter on the last field can move focus to it.
    m_saveButton = newManagedButton(u"saveButton"_s, Text::save, Text::saveHint, false);
    add(m_saveButton, &RegisterScreen::save);
    // The exit button is kept as the point before which addToolButton inserts.
    m_exitButton = newManagedButton(u"exitButton"_s, Text::exit, Text::exitHint, true);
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

    // Widget 0 is the code and widget 1 the name; the rest of this file addresses them by those
    // indexes.
    m_fields = new FieldEditor(m_def.table, m_def.fields, this);
    m_fields->widget(0)->setObjectName(u"codeEdit"_s);
    m_fields->widget(1)->setObjectName(u"nameEdit"_s);
    // enterPressed always returns true, so the field editor treats every Enter as handled here.
    m_fields->setEnterHandler([this](int field) { return enterPressed(field); });
    grid->setRowStretch(m_fields->layOut(grid, 0), 1);

    // The code row carries the search button.
    auto* search = new QToolButton(page);
    search->setObjectName(u"searchButton"_s);
    search->setText(m_def.style == RegisterDefinition::Style::CodeList ? Text::searchCodeList
                                                                       : Text::searchDetailed);
    // No focus, so moving through the fields with Tab or Enter never stops on the search button.
    search->setFocusPolicy(Qt::NoFocus);
    connect(search, &QToolButton::clicked, this, &RegisterScreen::openSearch);
    // Enabled only in browse, like the other browse actions.
    manage(search, true);
    m_fields->addBeside(0, search);
    return page;
}

QTableView* RegisterScreen::newListView(const QString& objectName)
{
    // The code column gets room for about 14 average characters.
    QTableView* view = newGrid(objectName, m_model, this);
    view->setColumnWidth(0, view->fontMetrics().averageCharWidth() * 14);
    view->setMinimumWidth(260);
    // The grid sorts and filters (listtools.h): its indexes map to rows of m_model.
    sortAndFilter(view);
    // The view sorts and filters, so the index is mapped back to a model row; m_searchList is
    // compared at click time, after buildSearchPanel has assigned it.
    connect(view, &QTableView::clicked, this, [this, view](const QModelIndex& index) {
        listClicked(m_model->index(sourceRow(view, index), 0), view == m_searchList);
    });
    // Selecting rows in setCurrentRow or resetting the model in readList fires this signal;
    // m_syncingViews makes those echoes leave m_current alone.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, view](const QModelIndex& current) {
                if (!m_syncingViews && current.isValid())
                    setCurrentRow(sourceRow(view, current));
            });
    return view;
}

QWidget* RegisterScreen::newListBar(QTableView* view, QWidget* parent)
{
    // Exports are named after the window title.
    return ::newListBar(view, [this] { return ExportName{.title = windowTitle()}; }, parent);
}

QWidget* RegisterScreen::buildSearchPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(u"searchPanel"_s);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(panel);

    // The definition's mode title, prompt and close text each replace the shared default only when
    // they are not empty.
    auto* modes = new QGroupBox(
        m_def.searchModeTitle.isEmpty() ? Text::searchBy : m_def.searchModeTitle, panel);
    modes->setObjectName(u"searchModeBox"_s);
    auto* modeLayout = new QHBoxLayout(modes);
    const bool codeList = m_def.style == RegisterDefinition::Style::CodeList;
    auto* byCode = new QRadioButton(codeList ? Text::gridCode : m_def.codeTitle, modes);
    byCode->setObjectName(u"searchByCodeRadio"_s);
    auto* byName = new QRadioButton(codeList ? Text::gridName : m_def.nameTitle, modes);
    byName->setObjectName(u"searchByNameRadio"_s);
    (m_def.searchByCodeFirst ? byCode : byName)->setChecked(true);
    modeLayout->addWidget(byCode);
    modeLayout->addWidget(byName);
    modeLayout->addStretch(1);
    m_byCode = byCode;
    m_byName = byName;
    // Both radio buttons share one parent, so they are exclusive, and every switch toggles byCode;
    // one connection covers both directions.
    connect(byCode, &QRadioButton::toggled, this, [this] { searchModeChanged(); });
    v->addWidget(modes);

    m_searchLabel = new QLabel(panel);
    m_searchLabel->setObjectName(u"searchLabel"_s);
    v->addWidget(m_searchLabel);
    m_searchEdit = new QLineEdit(panel);
    m_searchEdit->setObjectName(u"searchEdit"_s);
    onEnter(m_searchEdit, [this] { runSearch(); });
    // The list follows the typing; Enter then moves on to the back button.
    connect(m_searchEdit, &QLineEdit::textEdited, this, &RegisterScreen::showFirstMatch);
    v->addWidget(m_searchEdit);

    m_searchList = newListView(u"searchList"_s);
    v->addWidget(newListBar(m_searchList, panel));
    v->addWidget(m_searchList, 1);

    auto* back = new QToolButton(panel);
    back->setObjectName(u"backButton"_s);
    back->setText(m_def.searchCloseText.isEmpty() ? Text::back : m_def.searchCloseText);
    back->setMinimumWidth(80);
    connect(back, &QToolButton::clicked, this, &RegisterScreen::closeSearch);
    m_backButton = back;
    v->addWidget(back, 0, Qt::AlignRight);

    m_searchPanel = panel;
    // searchPrompt reads m_byCode, so the label is set only after the radio buttons are assigned.
    m_searchLabel->setText(searchPrompt());
    panel->setMinimumWidth(300);
    // The panel stays hidden until openSearch; growToFit then makes room for it.
    panel->hide();
    return panel;
}

void RegisterScreen::addSidePanel(QWidget* panel)
{
    panel->setParent(this);
    // Inserting at the search panel's index keeps the search panel as the last item of the body.
    m_bodyLayout->insertWidget(m_bodyLayout->indexOf(m_searchPanel), panel, 0, Qt::AlignTop);
}

void RegisterScreen::addToolButton(QAbstractButton* button, bool enabledInBrowse)
{
    button->setParent(this);
    button->setFocusPolicy(Qt::NoFocus);
    // Inserted before exit; applyState runs at once so the new button matches the current state.
    m_toolLayout->insertWidget(m_toolLayout->indexOf(m_exitButton), button);
    manage(button, enabledInBrowse);
    applyState();
}

void RegisterScreen::addFieldButton(const QString& column, QAbstractButton* button,
                                    bool enabledInBrowse)
{
    // A column the field editor does not know leaves the button unused and unmanaged.
    const int i = m_fields->indexOf(column);
    if (i < 0)
        return;
    button->setFocusPolicy(Qt::NoFocus);
    m_fields->addBeside(i, button);
    manage(button, enabledInBrowse);
    applyState();
}

// ---------------------------------------------------------------------------------------------
// Fields

void RegisterScreen::showRow(int row)
{
    m_fields->showRow(m_model, row);
}

void RegisterScreen::clearForAdd()
{
    m_fields->fill(&EntryField::onAdd);
}

bool RegisterScreen::collectSaveValues(QVariantMap& params)
{
    return m_fields->collectValues(params);
}

// ---------------------------------------------------------------------------------------------
// List and current row

int RegisterScreen::rowCount() const
{
    return m_model->rowCount();
}

QVariant RegisterScreen::valueAt(int row, const QString& column) const
{
    return m_model->value(row, column);
}

QVariant RegisterScreen::currentValue(const QString& column) const
{
    return m_model->value(m_current, column);
}

bool RegisterScreen::readList()
{
    QList<QSqlRecord> rows;
    // A StoreError tests true when the read failed; the list and current row are then left as they
    // were.
    if (const StoreError e = m_db.records(rows, m_def.listSql, listParameters())) {
        reportError(e);
        return false;
    }
    // A model reset moves the views' current rows; the guard keeps that from changing m_current.
    m_syncingViews = true;
    m_model->setRecords(rows);
    m_syncingViews = false;
    // Pulls m_current back inside a shorter list: current 4 with a re-read of 3 rows gives 2, and
    // an empty list gives -1.
    if (m_current >= rowCount())
        m_current = rowCount() - 1;
    return true;
}

void RegisterScreen::setCurrentRow(int row)
{
    const int count = rowCount();
    // Examples: 0 rows gives -1 whatever is asked, row 7 of 5 rows gives 4, and row -1 of 5 rows
    // gives 0.
    m_current = count == 0 ? -1 : std::clamp(row, 0, count - 1);
    m_syncingViews = true;
    for (QTableView* view : {m_grid, m_searchList}) {
        if (view)
            selectGridRow(view, m_current);
    }
    m_syncingViews = false;
    // In add and edit the fields hold the user's typing, so they are overwritten only when the
    // definition asks for it.
    if (m_state == State::Normal || m_def.showRowWhileEditing)
        showCurrentRow();
}

void RegisterScreen::showCurrentRow()
{
    showRow(m_current);
}

int RegisterScreen::findRow(const QString& code, int preferred) const
{
    const QString column = m_def.codeField().column;
    // The preferred row is tried first, so among rows with the same code the one at the old
    // position wins.
    if (preferred >= 0 && preferred < rowCount() && m_model->text(preferred, column) == code)
        return preferred;
    for (int i = 0; i < rowCount(); ++i) {
        if (m_model->text(i, column) == code)
            return i;
    }
    return -1;
}

void RegisterScreen::rereadKeepingRow()
{
    // Position and code are taken before the re-read; if another user removed the row, the same
    // position (clamped) is shown instead.
    const int position = m_current;
    const QString code = currentValue(m_def.codeField().column).toString();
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
    // At row 0 or on an empty list (-1) this does nothing.
    if (m_current > 0)
        setCurrentRow(m_current - 1);
}

void RegisterScreen::goNext()
{
    // On the last row this does nothing; on an empty list it asks for row 0, which setCurrentRow
    // clamps to -1.
    if (m_current + 1 < rowCount())
        setCurrentRow(m_current + 1);
}

void RegisterScreen::goLast()
{
    setCurrentRow(rowCount() - 1);
}

// ---------------------------------------------------------------------------------------------
// States and operations

void RegisterScreen::setState(State state)
{
    // The hook receives the old state after the buttons and fields already reflect the new one.
    const State previous = m_state;
    m_state = state;
    applyState();
    stateChanged(previous);
}

void RegisterScreen::stateChanged(State) {}

void RegisterScreen::applyState()
{
    const bool browse = m_state == State::Normal;
    // A button is enabled when its flag equals browse: true means only in browse, false means only
    // in add and edit.
    for (const ManagedButton& b : std::as_const(m_buttons)) {
        if (b.button)
            b.button->setEnabled(b.enabledInBrowse == browse);
    }
    m_fields->setEditable(!browse);
    // A code list locks the code while a row is edited.
    if (m_state == State::Edit && m_def.style == RegisterDefinition::Style::CodeList)
        m_fields->setReadOnly(0, true);
}

void RegisterScreen::activate()
{
    m_activation->activate();
}

void RegisterScreen::onActivated(bool first)
{
    // With Activation::First only the first activation reloads; later activations keep the state,
    // the list and the row.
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
    // Any other activation always reloads and lands on the last row.
    setCurrentRow(rowCount() - 1);
    showCurrentRow();
}

void RegisterScreen::addRow()
{
    if (m_state != State::Normal)
        return;
    // The fields take their add values first, then become editable through setState, then focus
    // goes to the code.
    clearForAdd();
    setState(State::Add);
    m_fields->focus(0);
}

void RegisterScreen::editRow()
{
    if (m_state != State::Normal)
        return;
    // The row and its row id are fixed now, so save writes to this row even if the list is re-read
    // meanwhile; on an empty list the id is invalid and save backs out.
    m_anchorRow = m_current;
    m_anchorKey = currentValue(RegisterDefinition::keyColumn());
    setState(State::Edit);
    // Focus starts on the name, since a code list locks the code in edit.
    m_fields->focus(1);
}

void RegisterScreen::cancel()
{
    if (m_state == State::Normal)
        return;
    setState(State::Normal);
    // Showing the current row again discards whatever was typed.
    showCurrentRow();
}

void RegisterScreen::refresh()
{
    rereadKeepingRow();
}

void RegisterScreen::exitScreen()
{
    ScreenWindow::close(this);
}

bool RegisterScreen::runChange(RowOperation operation, const QString& sql,
                               const QVariantMap& params)
{
    QSqlQuery query;
    // A keyed change that finds no row met a row another user deleted meanwhile.
    const auto attempt = [&]() -> StoreError {
        if (StoreError e = m_db.exec(query, sql, params))
            return e;
        // The affected count must be read before finish releases the query.
        const int affected = query.numRowsAffected();
        query.finish();
        // Zero affected rows counts as an error only for edit and delete; an insert is not
        // checked.
        if (operation == RowOperation::Delete && affected == 0)
            return StoreError::withCode(StoreCode::DeletedOnDelete, QString());
        if (operation == RowOperation::Edit && affected == 0)
            return StoreError::withCode(StoreCode::DeletedOnEdit, QString());
        return {};
    };
    // A connection lost with the change saved nothing: the user may run it again.
    if (m_def.style == RegisterDefinition::Style::Detailed) {
        for (;;) {
            const StoreError e = attempt();
            query.finish();
            // Every error case ends the loop; only a lost connection the user chooses to retry
            // loops again.
            if (e.code == StoreCode::DeletedOnEdit || e.code == StoreCode::DeletedOnDelete)
                (void)handleRowError(operation, e, [this] { rereadKeepingRow(); });
            else if (e.code == StoreCode::Constraint)
                Ask::plain(Text::duplicateCode); // another user saved the code meanwhile
            else if (retryAfterLoss(e))
                continue;
            else if (e && !e.isConnectionLost())
                reportError(e);
            return !e;
        }
    }
    // last keeps the error of the final attempt so that retryAfterLoss can judge it after
    // runWithHandler returns.
    StoreError last;
    for (;;) {
        const bool done = runWithHandler(
            operation, [&] { return last = attempt(); }, [this] { rereadKeepingRow(); });
        query.finish();
        if (done || !retryAfterLoss(last))
            return done;
    }
}

bool RegisterScreen::codeTaken(const QVariant& key)
{
    StoreError e;
    // Counts rows with the typed code other than the row with this key; when adding, the key
    // parameter is -1.
    const int count = m_db.value(m_def.duplicateCountSql(),
                                 {{u":pcode"_s, m_fields->text(0)},
                                  {RegisterDefinition::keyParameter(), key.isValid() ? key : -1}},
                                 &e)
                          .toInt();
    // A failed count also returns true, so a save never goes ahead on an unknown answer.
    if (e) {
        reportError(e);
        return true;
    }
    if (count == 0)
        return false;
    Ask::plain(Text::duplicateCode);
    m_fields->focus(0);
    return true;
}

void RegisterScreen::save()
{
    if (m_state == State::Normal)
        return;
    // A code of only spaces counts as empty.
    if (m_def.checkEmptyCode && m_fields->text(0).trimmed().isEmpty()) {
        Ask::plain(Text::noCode);
        m_fields->focus(0);
        return;
    }
    QVariantMap params;
    // A refused value leaves the screen in add or edit with nothing written.
    if (!collectSaveValues(params))
        return;

    const bool adding = m_state == State::Add;
    if (!adding && !m_anchorKey.isValid()) {
        // Edit began on an empty list: there is no row to write to.
        setState(State::Normal);
        showCurrentRow();
        return;
    }
    // When editing, the row's own id is passed so its unchanged code is not reported as taken.
    if (codeTaken(adding ? QVariant() : m_anchorKey))
        return;
    // Only the update gets the row id; the insert has no key parameter.
    if (!adding)
        params.insert(RegisterDefinition::keyParameter(), m_anchorKey);
    // On failure the screen stays in add or edit, so the user can correct the values or cancel.
    if (!runChange(adding ? RowOperation::Post : RowOperation::Edit,
                   adding ? m_def.insertSql() : m_def.updateSql(), params))
        return;

    // The fields keep the values just saved: the row is made current while the state is still
    // add or edit, which leaves them alone.
    const QString code = m_fields->text(0);
    if (readList()) {
        int row = -1;
        if (adding) {
            // The row just added; in a list without order that is its last row.
            for (int i = rowCount() - 1; i >= 0 && row < 0; --i) {
                if (m_model->text(i, m_def.codeField().column) == code)
                    row = i;
            }
            if (row < 0)
                row = rowCount() - 1;
        } else {
            // An edit looks for the possibly changed code near the old row and stays at the old
            // position when it is not found.
            row = findRow(code, m_anchorRow);
            if (row < 0)
                row = m_anchorRow;
        }
        setCurrentRow(row);
    }
    // Browse comes last, after the row is chosen, so the fields keep showing the saved values.
    setState(State::Normal);
}

void RegisterScreen::deleteRow()
{
    if (m_state != State::Normal)
        return;
    int uses = 0;
    // Uses are counted only for a row that exists and a definition that lists uses; the code comes
    // from the code field, which shows the current row in browse.
    if (m_current >= 0 && !m_def.uses.isEmpty()) {
        StoreError e;
        uses = m_db.value(m_def.useCountSql(), {{u":pcode"_s, m_fields->text(0)}}, &e).toInt();
        if (e) {
            reportError(e);
            return;
        }
    }
    if (!Ask::yesNo(uses > 0 ? Text::askDeleteUsed(uses) : Text::askDelete,
                    Dialogs::Kind::Confirmation))
        return;
    if (m_current < 0)
        return; // an empty list: nothing to delete
    // The delete is keyed by the current row's id, not by its code.
    const QVariantMap params{
        {RegisterDefinition::keyParameter(), currentValue(RegisterDefinition::keyColumn())}};
    if (!runChange(RowOperation::Delete, m_def.deleteSql(), params))
        return;
    // After a delete the last row becomes current.
    if (readList())
        setCurrentRow(rowCount() - 1);
}

// ---------------------------------------------------------------------------------------------
// Keyboard: Enter moves along the fields, from the last one to Save; in the code field it runs
// the code check.

bool RegisterScreen::enterPressed(int i)
{
    // In the code field with Lookup, Enter runs the check, which moves focus itself; elsewhere it
    // moves to the next shown field.
    if (i == 0 && m_def.codeCheck == RegisterDefinition::CodeCheck::Lookup)
        checkCode();
    else if (!m_fields->focusNextShown(i)) {
        // From the last field focus goes to save only while save is enabled, that is in add or
        // edit.
        if (m_saveButton->isEnabled())
            m_saveButton->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void RegisterScreen::checkCode()
{
    // A stored code that begins with the typed text counts as found (case-sensitive). An empty
    // code finds nothing: the save reports it.
    const QString typed = m_fields->text(0);
    bool found = false;
    if (!typed.isEmpty()) {
        QSqlQuery query;
        // The check statement reads rows and compares them here: with a stored code A100, typing
        // A1 counts as found.
        if (const StoreError e = m_db.exec(query, m_def.codeCheckSql)) {
            reportError(e);
            return;
        }
        // If the result has no column named like the code, its first column is used.
        int column = query.record().indexOf(m_def.codeField().column);
        if (column < 0)
            column = 0;
        while (!found && query.next())
            found = query.value(column).toString().startsWith(typed, Qt::CaseSensitive);
        query.finish();
    }

    // No match lets the user go on to the name.
    if (!found) {
        m_fields->focus(1);
        return;
    }
    // A detailed register objects only while adding; in edit or browse a match leaves focus where
    // it is.
    if (m_def.style == RegisterDefinition::Style::Detailed) {
        if (m_state == State::Add) {
            Ask::plain(Text::duplicateCode);
            m_fields->focus(0);
        }
        return;
    }
    switch (m_state) {
    case State::Add:
        Ask::plain(Text::duplicateCode);
        m_fields->focus(0);
        break;
    case State::Edit:
        // The code is locked while editing, so this always finds the row's own code.
        Ask::plain(Text::duplicateCode);
        m_fields->focus(1);
        break;
    // Browse just moves on to the name.
    case State::Normal:
        m_fields->focus(1);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Search panel

void RegisterScreen::openSearch()
{
    // The search text is cleared on every opening, so a new search never starts from the last one.
    m_searchPanel->show();
    growToFit();
    m_searchEdit->clear();
    m_searchEdit->setFocus(Qt::OtherFocusReason);
}

void RegisterScreen::growToFit()
{
    // The window was sized without the panel; it grows so that nothing is squeezed.
    layout()->activate();
    // Inside an MDI area the sub-window frame is resized; a top-level screen resizes itself; an
    // embedded screen that is neither is left alone.
    QWidget* frame = m_activation->subWindow();
    if (!frame && isWindow())
        frame = this;
    if (!frame)
        return;
    // expandedTo only grows: size 600x400 with a hint of 900x380 gives 900x400.
    const QSize wanted = frame->size().expandedTo(frame->sizeHint());
    if (wanted != frame->size())
        frame->resize(wanted);
}

void RegisterScreen::closeSearch()
{
    m_searchPanel->hide();
    // applyState runs again so the managed buttons match the current state.
    applyState();
}

QString RegisterScreen::searchPrompt() const
{
    // A prompt from the definition wins over the text that follows the radio buttons.
    if (!m_def.searchPrompt.isEmpty())
        return m_def.searchPrompt;
    return m_byCode->isChecked() ? Text::searchByCode : Text::searchByName;
}

void RegisterScreen::searchModeChanged()
{
    m_searchLabel->setText(searchPrompt());
    // Focus returns to the search box so typing carries on in the new mode.
    m_searchEdit->setFocus(Qt::OtherFocusReason);
}

void RegisterScreen::showFirstMatch()
{
    const QString text = m_searchEdit->text();
    const QString column =
        m_byCode->isChecked() ? m_def.codeField().column : m_def.nameField().column;
    // The first row in model order whose code or name begins with the text (case-sensitive)
    // becomes current; with no match the current row stays.
    for (int i = 0; i < rowCount(); ++i) {
        if (m_model->text(i, column).startsWith(text, Qt::CaseSensitive)) {
            setCurrentRow(i);
            break;
        }
    }
}

void RegisterScreen::runSearch()
{
    showFirstMatch();
    // Enter in the search box sends focus to the back button, so a second Enter closes the panel.
    m_backButton->setFocus(Qt::OtherFocusReason);
}

void RegisterScreen::listClicked(const QModelIndex& index, bool searchList)
{
    if (!index.isValid())
        return;
    // Rows clicked in the search list also copy their code or name, as the mode is set, into the
    // search box.
    setCurrentRow(index.row());
    if (searchList) {
        const QString column =
            m_byCode->isChecked() ? m_def.codeField().column : m_def.nameField().column;
        m_searchEdit->setText(currentValue(column).toString());
    }
}
