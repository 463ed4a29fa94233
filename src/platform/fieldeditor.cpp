/*
 * Builds and runs the entry fields of a screen from a list of EntryField descriptions. The
 * constructor makes a label, an editor and an optional note for each field, kept in m_widgets in
 * the same order and at the same index as m_fields; layOut then places them in a grid. showRow and
 * fill put text into the editors, and collectValues checks what was typed and turns it into SQL
 * parameters, stopping at the first field it refuses. Enter keys go to a handler the screen sets.
 * When any field requires a number, a focus watch warns about leaving such a field empty.
 */
#include "fieldeditor.h"

#include "dialogs.h"
#include "gridview.h"
#include "rowtablemodel.h"
#include "schema.h"
#include "sqlbuild.h"
#include "storeerror.h"
#include "thaitext.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The messages of the entry fields, shared by every screen that uses them.
namespace Text {
const QString enterNumber = u"ใส่ข้อมูลตัวเลข ..."_s;

// Builds the message naming the field and the most characters its column can hold.
QString tooLong(const QString& name, int width)
{
    return u"ข้อมูล \"%1\" ยาวเกินไป เก็บได้ไม่เกิน %2 ตัวอักษร"_s.arg(name).arg(width);
}
} // namespace Text

// An editable drop-down list whose entries cannot be changed while it is read-only.
class ChoiceBox final : public QComboBox
{
public:
    // The box takes typed text, but NoInsert keeps that text from being added to the list of
    // choices.
    explicit ChoiceBox(QWidget* parent = nullptr) : QComboBox(parent)
    {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
    }

    // Only the line edit is made read-only. The overrides below also block the popup, the wheel
    // and the navigation keys, which would otherwise still change the current choice.
    void setReadOnly(bool readOnly)
    {
        m_readOnly = readOnly;
        lineEdit()->setReadOnly(readOnly);
    }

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
    // A blocked key is ignored and returned unhandled, so it can go on to the parent widget; all
    // other keys behave as usual.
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

// A ChoiceBox is a QComboBox, so lists are reached through their inner line edit. A memo or a null
// widget gives nullptr.
QLineEdit* lineOf(QWidget* editor)
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line;
    if (auto* box = qobject_cast<QComboBox*>(editor))
        return box->lineEdit();
    return nullptr;
}

// A line's limit: its entry limit, or more when its value is already longer.
void applyLimit(QLineEdit* line, int limit, const QString& value)
{
    // 32767 is QLineEdit's default maximum length, used when there is no limit. The limit is
    // raised to the value's length so that setting a longer stored value does not cut it. Example:
    // limit 5 with "123456" gives 6.
    line->setMaxLength(limit <= 0 ? 32767 : std::max<int>(limit, int(value.size())));
}

// How a stored value reads in a field of `kind`.
QString shownText(EntryField::Kind kind, const QVariant& value)
{
    // A missing or null value shows as an empty field.
    if (!value.isValid() || value.isNull())
        return {};
    switch (kind) {
    case EntryField::Kind::Date:
        return RowTableModel::cellText(value, RowTableModel::Format::Date);
    case EntryField::Kind::Number:
        return RowTableModel::cellText(value, RowTableModel::Format::Number);
    case EntryField::Kind::Text:
    case EntryField::Kind::List:
    case EntryField::Kind::Memo:
        break;
    }
    return value.toString();
}

} // namespace

int fieldIndex(const QList<EntryField>& fields, const QString& column)
{
    // The first field whose column matches, ignoring case, is the one found.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).column.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QStringList savedColumns(const QList<EntryField>& fields)
{
    QStringList columns;
    for (const EntryField& f : fields) {
        if (f.saved)
            columns << f.column;
    }
    return columns;
}

FieldEditor::FieldEditor(QString table, QList<EntryField> fields, QWidget* screen)
    : QObject(screen), m_table(std::move(table)), m_fields(std::move(fields)), m_screen(screen)
{
    // m_widgets is sized first because makeWidgets fills in m_widgets[i] by index.
    m_widgets.resize(m_fields.size());
    for (int i = 0; i < count(); ++i)
        makeWidgets(i, screen);
    // The focus watch is connected only when some field requires a number, so other screens never
    // see focusMoved.
    if (std::any_of(m_fields.cbegin(), m_fields.cend(),
                    [](const EntryField& f) { return f.numberRequired; }))
        connect(qApp, &QApplication::focusChanged, this, &FieldEditor::focusMoved);
}

int FieldEditor::columnWidth(const QString& column) const
{
    return Schema::textWidth(m_table, column);
}

int FieldEditor::entryLimit(const EntryField& f) const
{
    // A memo has no limit, and a date is limited to the 10 characters of dd/mm/yyyy.
    switch (f.kind) {
    case EntryField::Kind::Memo:
        return 0;
    case EntryField::Kind::Date:
        return 10; // dd/mm/yyyy
    case EntryField::Kind::Text:
    case EntryField::Kind::Number:
    case EntryField::Kind::List:
        break;
    }
    // When both limits are known, the smaller wins; otherwise whichever one is set is used.
    // Example: inputLimit 5 and column width 13 give 5; inputLimit 0 gives 13; both 0 give 0,
    // which applyLimit treats as no limit.
    const int width = columnWidth(f.column);
    if (f.inputLimit > 0 && width > 0)
        return std::min(f.inputLimit, width);
    return f.inputLimit > 0 ? f.inputLimit : width;
}

void FieldEditor::makeWidgets(int i, QWidget* screen)
{
    const EntryField& f = m_fields.at(i);
    Widgets& w = m_widgets[i];
    const QFontMetrics fm(screen->font());
    const int limit = entryLimit(f);

    w.label = new QLabel(f.label, screen);
    w.label->setObjectName(f.column + u"Label"_s);
    switch (f.kind) {
    case EntryField::Kind::Memo: {
        auto* memo = new QPlainTextEdit(screen);
        memo->setTabChangesFocus(true);
        // The memo is five text lines high, plus room for its frame.
        memo->setFixedHeight(fm.lineSpacing() * 5 + 12);
        memo->setMinimumWidth(fm.averageCharWidth() * 40);
        w.editor = memo;
        break;
    }
    case EntryField::Kind::List: {
        auto* box = new ChoiceBox(screen);
        box->addItems(f.choices);
        applyLimit(box->lineEdit(), limit, QString());
        // A choice moves on as Enter does.
        connect(box, &QComboBox::activated, this, [this, i] { enterPressed(i, false); });
        // Enter is caught on the inner line edit as well as on the box itself (below), both
        // leading to the same enterPressed.
        onEnterKey(box->lineEdit(), [this, i](QKeyEvent* key) {
            return enterPressed(i, key->modifiers().testFlag(Qt::ShiftModifier));
        });
        w.editor = box;
        break;
    }
    case EntryField::Kind::Text:
    case EntryField::Kind::Number:
    case EntryField::Kind::Date: {
        auto* line = new QLineEdit(screen);
        applyLimit(line, limit, QString());
        w.editor = line;
        break;
    }
    }
    // Object names are built from the column, so each widget of a field can be found by name.
    w.editor->setObjectName(f.column + u"Edit"_s);
    onEnterKey(w.editor, [this, i](QKeyEvent* key) {
        return enterPressed(i, key->modifiers().testFlag(Qt::ShiftModifier));
    });
    // Making the editor the label's buddy lets the label's shortcut move the focus to the editor.
    w.label->setBuddy(w.editor);

    // Short fields get a width that fits what they take; the others stretch up to a
    // comfortable line.
    const bool shortField = f.kind == EntryField::Kind::Number || f.kind == EntryField::Kind::Date
                            || f.kind == EntryField::Kind::List || (limit > 0 && limit <= 25);
    if (shortField) {
        // The width is counted in characters: 14 for a number, 10 for a list, and otherwise the
        // limit with at least 10. Example: limit 13 gives average character width × 15 + 16
        // pixels.
        const int chars = f.kind == EntryField::Kind::Number ? 14
                          : f.kind == EntryField::Kind::List ? 10
                                                             : std::max(limit, 10);
        int width = fm.averageCharWidth() * (chars + 2) + 16;
        // A list is at least as wide as its longest choice with the box's frame and arrow.
        if (auto* box = qobject_cast<QComboBox*>(w.editor)) {
            box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            box->ensurePolished(); // measured in the font and style it is shown in
            width = std::max(width, box->sizeHint().width());
        }
        w.editor->setFixedWidth(width);
    } else if (f.kind != EntryField::Kind::Memo) {
        w.editor->setMinimumWidth(fm.averageCharWidth() * 40);
        w.editor->setMaximumWidth(fm.averageCharWidth() * 72);
    }

    w.row = new QHBoxLayout;
    w.row->setSpacing(4);
    // Only a wide field stretches within its row.
    w.row->addWidget(w.editor, shortField ? 0 : 1);
    if (!f.note.isEmpty()) {
        w.note = new QLabel(f.note, screen);
        w.note->setObjectName(f.column + u"Note"_s);
        w.row->addWidget(w.note);
    }
    // The closing stretch keeps a short field and its note to the left; addBeside inserts before
    // it.
    if (shortField)
        w.row->addStretch(1);
    // A field described as read-only is locked as soon as it is made.
    if (f.readOnly)
        setReadOnly(i, true);
}

int FieldEditor::layOut(QGridLayout* grid, int firstRow)
{
    int r = firstRow;
    for (qsizetype i = 0; i < m_widgets.size(); ++i, ++r) {
        const Widgets& w = m_widgets.at(i);
        // A memo's label sits at the top of its tall editor, and every other label is centred on
        // its line.
        grid->addWidget(w.label, r, 0,
                        m_fields.at(i).kind == EntryField::Kind::Memo
                            ? Qt::AlignTop | Qt::AlignLeft
                            : Qt::AlignVCenter | Qt::AlignLeft);
        grid->addLayout(w.row, r, 1);
    }
    // Returns the first grid row after the fields, so the caller can add more rows below them.
    return r;
}

int FieldEditor::indexOfWidget(const QObject* widget) const
{
    for (qsizetype i = 0; i < m_widgets.size(); ++i) {
        QWidget* e = m_widgets.at(i).editor;
        if (widget == e)
            return int(i);
        // The focus rests on a list's inner line edit, so that widget also counts as the list's
        // field.
        if (auto* box = qobject_cast<QComboBox*>(e); box && widget == box->lineEdit())
            return int(i);
    }
    return -1;
}

QWidget* FieldEditor::widget(int index) const
{
    // An index out of range, such as the -1 given for an unknown column, gives nullptr. The column
    // overloads of text and focus then do nothing.
    return index >= 0 && index < m_widgets.size() ? m_widgets.at(index).editor : nullptr;
}

QWidget* FieldEditor::widget(const QString& column) const
{
    return widget(indexOf(column));
}

QString FieldEditor::text(int index) const
{
    QWidget* e = widget(index);
    if (QLineEdit* line = lineOf(e))
        return line->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(e))
        return memo->toPlainText();
    return {};
}

QString FieldEditor::text(const QString& column) const
{
    return text(indexOf(column));
}

void FieldEditor::setText(int index, const QString& text)
{
    QWidget* e = widget(index);
    if (QLineEdit* line = lineOf(e)) {
        // The limit is raised before the text is set, so a stored value longer than the entry
        // limit is shown whole.
        applyLimit(line, entryLimit(m_fields.at(index)), text);
        if (auto* box = qobject_cast<QComboBox*>(e))
            box->setEditText(text);
        else
            line->setText(text);
        // The cursor goes back to the start so that the beginning of a long value is what shows.
        line->setCursorPosition(0);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(e)) {
        memo->setPlainText(text);
    }
}

void FieldEditor::setText(const QString& column, const QString& text)
{
    const int i = indexOf(column);
    if (i >= 0)
        setText(i, text);
}

void FieldEditor::showRow(const RowTableModel* rows, int row)
{
    for (int i = 0; i < count(); ++i) {
        const EntryField& f = m_fields.at(i);
        // A negative row empties every field.
        setText(i, row < 0 ? QString() : shownText(f.kind, rows->value(row, f.column)));
    }
}

// `event` selects which description is applied, onAdd or onPick. The picked and owner values come
// from `supplied`, and without a supplier those fields are emptied.
void FieldEditor::fill(FieldFill EntryField::*event, const Supplier& supplied)
{
    using Source = FieldFill::Source;
    for (int i = 0; i < count(); ++i) {
        const FieldFill& value = m_fields.at(i).*event;
        switch (value.source) {
        case Source::Keep:
            break;
        case Source::Text:
            setText(i, value.text);
            break;
        case Source::Today:
            setText(i, FormatThaiDate(QDate::currentDate()));
            break;
        case Source::PickedCode:
        case Source::PickedName:
        case Source::PickedUnit:
        case Source::OwnerUnit:
            setText(i, supplied ? supplied(value.source) : QString());
            break;
        }
    }
}

bool FieldEditor::collectValues(QVariantMap& params) const
{
    for (int i = 0; i < count(); ++i) {
        const EntryField& f = m_fields.at(i);
        // Unsaved fields are neither checked nor written.
        if (!f.saved)
            continue;
        const QString typed = text(i);
        // The field's own check: a refusal is told and the field takes the focus.
        const auto refused = [&] {
            const QString refusal = f.check ? f.check(typed) : QString();
            if (refusal.isEmpty())
                return false;
            Ask::error(refusal);
            widget(i)->setFocus(Qt::TabFocusReason);
            return true;
        };
        QVariant value;
        switch (f.kind) {
        case EntryField::Kind::Number: {
            // An empty optional number becomes a null double, so it is written as no value rather
            // than zero.
            if (f.optionalNumber && typed.trimmed().isEmpty()) {
                value = QVariant(QMetaType::fromType<double>());
                break;
            }
            bool ok = false;
            const double number = typed.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(number)) {
                reportError(FieldMessage::notANumber(f.displayName(), typed));
                widget(i)->setFocus(Qt::TabFocusReason);
                return false;
            }
            // The field's own check runs only after the text has parsed as a number.
            if (refused())
                return false;
            value = number;
            break;
        }
        case EntryField::Kind::Date: {
            // ParseThaiDate tells the user what is wrong with the text.
            const QDate date = ParseThaiDate(typed, f.displayName());
            // ParseThaiDate returns ZeroDate() on any failure, and that is the value tested here.
            if (date == ZeroDate()) {
                widget(i)->setFocus(Qt::TabFocusReason);
                return false;
            }
            value = date;
            break;
        }
        case EntryField::Kind::Text:
        case EntryField::Kind::List:
        case EntryField::Kind::Memo: {
            const int width = columnWidth(f.column);
            // Length is measured against the column's width, not the entry limit, so text the line
            // would not let the user type is still caught. A width of 0 means no length check.
            if (width > 0 && typed.size() > width) {
                Ask::error(Text::tooLong(f.displayName(), width));
                widget(i)->setFocus(Qt::TabFocusReason);
                return false;
            }
            if (refused())
                return false;
            value = typed;
            break;
        }
        }
        // Each field is added as soon as it passes. A false result can therefore leave the fields
        // before the refused one already in `params`.
        params.insert(sqlParameter(f.column), value);
    }
    return true;
}

void FieldEditor::setReadOnly(int index, bool readOnly)
{
    QWidget* e = widget(index);
    // ChoiceBox has no Q_OBJECT, so qobject_cast cannot recognise it and dynamic_cast is used. It
    // is tested before QLineEdit so that its popup and keys are locked too.
    if (auto* box = dynamic_cast<ChoiceBox*>(e))
        box->setReadOnly(readOnly);
    else if (auto* line = qobject_cast<QLineEdit*>(e))
        line->setReadOnly(readOnly);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(e))
        memo->setReadOnly(readOnly);
}

void FieldEditor::setEditable(bool editable)
{
    // A field described as read-only stays read-only even when the screen is made editable.
    for (int i = 0; i < count(); ++i)
        setReadOnly(i, !editable || m_fields.at(i).readOnly);
}

void FieldEditor::setVisible(const QString& column, bool visible)
{
    const int i = indexOf(column);
    if (i < 0)
        return;
    const Widgets& w = m_widgets.at(i);
    w.label->setVisible(visible);
    // Hides or shows every widget in the field's row, including the note and anything added beside
    // it; the stretch is not a widget and is left as it is.
    for (int k = 0; k < w.row->count(); ++k) {
        if (QWidget* child = w.row->itemAt(k)->widget())
            child->setVisible(visible);
    }
}

bool FieldEditor::isShown(int index) const
{
    QWidget* e = widget(index);
    // isHidden reflects only the editor's own hidden state, so a field hidden by setVisible is
    // skipped even when its parent is shown.
    return e && !e->isHidden();
}

void FieldEditor::addBeside(int index, QWidget* widget)
{
    if (index < 0 || index >= m_widgets.size())
        return;
    QHBoxLayout* row = m_widgets.at(index).row;
    // Before the stretch that closes the row of a short field.
    int at = row->count();
    if (at > 0 && row->itemAt(at - 1)->spacerItem())
        --at;
    row->insertWidget(at, widget);
}

void FieldEditor::focus(int index, Qt::FocusReason reason)
{
    if (QWidget* e = widget(index))
        e->setFocus(reason);
}

void FieldEditor::focus(const QString& column, Qt::FocusReason reason)
{
    focus(indexOf(column), reason);
}

bool FieldEditor::focusNextShown(int index)
{
    // Fields are tried in order after `index`. It returns false when no shown field follows,
    // leaving the next step to the caller.
    for (int next = index + 1; next < count(); ++next) {
        if (isShown(next)) {
            focus(next);
            return true;
        }
    }
    return false;
}

void FieldEditor::setEnterHandler(std::function<bool(int)> handler)
{
    m_onEnter = std::move(handler);
}

bool FieldEditor::enterPressed(int index, bool shift)
{
    // Shift+Enter in a memo adds a line break (unless the memo is read-only) and counts as
    // handled; it never reaches the screen's handler.
    if (shift && m_fields.at(index).kind == EntryField::Kind::Memo) {
        auto* memo = static_cast<QPlainTextEdit*>(widget(index));
        if (!memo->isReadOnly())
            memo->insertPlainText(u"\n"_s);
        return true;
    }
    // Without a handler, Enter is reported as not handled.
    return m_onEnter && m_onEnter(index);
}

void FieldEditor::focusMoved(QWidget* old, QWidget* now)
{
    // Only a move to another control of the screen counts as leaving the field; a message box
    // or another window taking the focus does not.
    if (!old || !now || m_numberWarningPending || !m_screen->isAncestorOf(now))
        return;
    const int i = indexOfWidget(old);
    if (i < 0 || !m_fields.at(i).numberRequired || !text(i).trimmed().isEmpty())
        return;
    // The flag blocks further warnings while this one is queued or open, since the message box and
    // the refocus move the focus again.
    m_numberWarningPending = true;
    // The warning runs queued, after the current focus change has finished, and then puts the
    // focus back on the empty field.
    QMetaObject::invokeMethod(
        this,
        [this, i] {
            Ask::plain(Text::enterNumber);
            focus(i);
            m_numberWarningPending = false;
        },
        Qt::QueuedConnection);
}
