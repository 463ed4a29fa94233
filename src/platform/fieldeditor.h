#pragma once

#include "entryfield.h"

#include <QList>
#include <QObject>
#include <QVariantMap>

#include <functional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QWidget;
class RowTableModel;

// The entry fields of a screen that shows and writes one row of a table at a time, made from a
// table of EntryField: for each field a caption, an editor (a line, an editable drop-down list
// or a memo) and its note. It reads and writes the fields' texts, keeps typing within what the
// column holds, shows a row, applies the screen's Add and pick values, converts the texts for
// the insert and update (refusing, with a message, what does not convert), and hands Enter to
// the screen. The register screens and the farm-record screens use it.
//
// Widgets are named by their column: the editor column + "Edit", the caption column + "Label",
// the note column + "Note".
class FieldEditor final : public QObject
{
    Q_OBJECT

public:
    // Makes the widgets of `fields` (laid out by layOut()); `table` gives the columns' widths.
    // `screen` is the screen they belong to: a move of the focus to another of its controls
    // counts as leaving a field.
    FieldEditor(QString table, QList<EntryField> fields, QWidget* screen);

    // Puts each field on a row of `grid` from `firstRow` on: its caption in column 0, its
    // editor and note in column 1. Returns the row after the last.
    int layOut(QGridLayout* grid, int firstRow);

    int count() const { return int(m_fields.size()); }
    const QList<EntryField>& fields() const { return m_fields; }
    const EntryField& field(int index) const { return m_fields.at(index); }
    // Index of the field of `column` (ignoring case); -1 when there is none.
    int indexOf(const QString& column) const { return fieldIndex(m_fields, column); }
    // The field whose editor is `widget` (or the line of a list's editor); -1 for none.
    int indexOfWidget(const QObject* widget) const;

    // The editor of a field: a QLineEdit, a QComboBox (lists) or a QPlainTextEdit (memos);
    // nullptr for an unknown column.
    QWidget* widget(int index) const;
    QWidget* widget(const QString& column) const;

    QString text(int index) const;
    QString text(const QString& column) const;
    // Sets a field's text; a line then shows its beginning. A text longer than the field's limit
    // is kept whole (the limit grows to fit it), so that showing a row never cuts a value short;
    // the save then refuses it.
    void setText(int index, const QString& text);
    void setText(const QString& column, const QString& text);

    // Shows `row` of `rows` in the fields, each value as the program shows its kind (dates in
    // the program's form, numbers plain); row -1 empties every field.
    void showRow(const RowTableModel* rows, int row);
    // Applies what an event puts into each field (&EntryField::onAdd or &EntryField::onPick).
    // `supplied` gives the values the screen supplies (picked code, name and unit, the owner's
    // unit); without it they are empty.
    using Supplier = std::function<QString(FieldFill::Source)>;
    void fill(FieldFill EntryField::*event, const Supplier& supplied = {});

    // The values of the saved fields for the insert and update, by parameter name (":p" +
    // column): numbers and dates converted, texts as typed. A number or date that does not
    // convert, or a text longer than its column, is refused with a message and the focus on
    // its field; false then, and `params` must not be used.
    bool collectValues(QVariantMap& params) const;

    // Lets the fields be typed into (read-only fields stay read-only) or not.
    void setEditable(bool editable);
    void setReadOnly(int index, bool readOnly);
    // Shows or hides a field with its caption and everything beside it.
    void setVisible(const QString& column, bool visible);
    bool isShown(int index) const;
    // Puts `widget` after the editor and note of a field.
    void addBeside(int index, QWidget* widget);

    void focus(int index, Qt::FocusReason reason = Qt::TabFocusReason);
    void focus(const QString& column, Qt::FocusReason reason = Qt::TabFocusReason);
    // Focuses the next shown field after `index`; false, the focus unchanged, when `index` is
    // the last shown field.
    bool focusNextShown(int index);

    // Enter (or a choice from a list) in a field calls `handler` with the field's index; the key
    // goes no further when it returns true. Shift+Enter breaks a line of a memo.
    void setEnterHandler(std::function<bool(int index)> handler);

    // The width of `column` in the table's definition; 0 for columns without one.
    int columnWidth(const QString& column) const;

private:
    struct Widgets
    {
        QLabel* label = nullptr;
        QWidget* editor = nullptr;
        QLabel* note = nullptr;
        QHBoxLayout* row = nullptr;
    };

    // Characters that can be typed into a field: its input limit, never more than its column
    // holds; 0 for no limit.
    int entryLimit(const EntryField& field) const;
    void makeWidgets(int index, QWidget* screen);
    bool enterPressed(int index, bool shift);
    void focusMoved(QWidget* old, QWidget* now);

    QString m_table;
    QList<EntryField> m_fields;
    QList<Widgets> m_widgets;
    QWidget* m_screen = nullptr;
    std::function<bool(int)> m_onEnter;
    bool m_numberWarningPending = false;
};
