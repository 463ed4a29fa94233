#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What an event of an entry screen (Add, a pick from the screen's code list) puts into a field:
// a fixed text, or a value the screen supplies at that moment. Written in a field table as
// either: `.onAdd = u"1"_s` or `.onPick = Fill::PickedCode`.
struct FieldFill
{
    enum class Source {
        Keep,       // nothing: the field stays as it is
        Text,       // the fill's own text ("" empties the field)
        Today,      // today's date in the program's date form
        PickedCode, // the code, name or unit of the row picked from the screen's code list
        PickedName,
        PickedUnit,
        OwnerUnit   // the unit of what the record belongs to (the animal or plant)
    };

    Source source = Source::Keep;
    QString text{};

    FieldFill() = default;
    FieldFill(Source from) : source(from) {}
    FieldFill(QString fixed) : source(Source::Text), text(std::move(fixed)) {}
};

// One entry field of a screen that shows and writes one row of a table: the column it shows,
// its caption, how it is typed and what the screen's events put into it. The registers and the
// farm records describe their fields as tables of these; FieldEditor makes the widgets.
struct EntryField
{
    enum class Kind {
        Text,   // a line of text, written as typed
        Number, // a line converted to a number before anything is written
        Date,   // a line in the program's date form (dd/mm/yyyy, Buddhist Era)
        List,   // a drop-down list that also takes typed text; the text is written
        Memo    // several lines of text
    };

    QString column{};  // as the statements name it ("cust_no")
    QString label{};   // caption before the field; empty for none
    QString note{};    // text after the field ("( ไม่เกิน 5 หลัก )", "%"); empty for none
    Kind kind = Kind::Text;
    int inputLimit = 0; // characters the user may type; 0: as many as the column holds
    FieldFill onAdd = FieldFill(QString()); // what Add puts in; empty by default
    FieldFill onPick{};                     // what a pick from the code list puts in
    QStringList choices{}; // the entries of a List
    bool numberRequired = false; // leaving the field while it is empty is refused
    bool optionalNumber = false; // a Number left empty is written as no value (NULL)
    bool readOnly = false;       // shown only, never typed into
    bool saved = true;           // written by the insert and update
    QString name{};              // how messages name the field; the label when empty
    // Texts and numbers: the message that refuses what was typed (the user is told and the
    // field takes the focus), empty when it is accepted; none: any text that fits the column,
    // any number.
    QString (*check)(const QString& typed) = nullptr;

    QString displayName() const { return name.isEmpty() ? label : name; }
};

// Index of the field of `column` (ignoring case); -1 when there is none.
int fieldIndex(const QList<EntryField>& fields, const QString& column);
// The columns of the saved fields, in order.
QStringList savedColumns(const QList<EntryField>& fields);
