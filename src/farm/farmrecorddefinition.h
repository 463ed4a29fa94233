#pragma once

#include "recordlistmodel.h"
#include "sqlbuild.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

// What one farm-record screen is made of: its record table, the fields of its entry panel, the
// columns of its records list and the code list it picks from. The farm-record frame builds its
// window, its statements and its checks from this data; the vaccination, illness and death
// screens are each one such definition.

struct FarmField {
    enum class Kind {
        Date,   // a line in the program's date form (dd/mm/yyyy, Buddhist Era)
        Number, // a line converted to a number before anything is written
        Text,   // a line written as typed
        Memo    // several lines of text
    };
    // What Add or a pick from the code list puts into the field.
    enum class Value {
        Keep,      // leave the field as it is
        Empty,     // empty it
        Today,     // today's date
        One,       // "1"
        Zero,      // "0"
        PickCode,  // the code of the code list's current row
        PickName,  // its name
        PickUnit,  // its unit (code lists that carry one)
        AnimalUnit // the unit of the current animal or plant (PRO_UNIT)
    };

    QString column{}; // of the record table, as the statements name it
    QString label{};
    Kind kind = Kind::Text;
    int inputLimit = 0; // characters the screen lets the user type; 0: the column's width
    bool readOnly = false;
    Value onAdd = Value::Empty;
    Value onPick = Value::Keep;
};

struct FarmRecordDefinition {
    // Where the focus goes after Enter in the last field of the Enter order.
    enum class EnterEnd { SaveButton, Stay };
    // What a single click in the code list does.
    enum class CodeClick {
        CopyToSearch, // copy the row's code or name into the search text; a double click picks
        Pick          // take the row at once (code, name, unit); a double click adds nothing
    };

    QString screen; // the screen class name ("Twork_vacine")
    QString title;  // window title
    QString table;  // the record table
    QString keyColumn;
    QStringList emptyColumns; // written empty by every insert and update ("vac_type")

    QList<FarmField> fields; // entry panel order, after the project choice
    QStringList enterOrder;  // columns; the project choice leads to the first
    EnterEnd enterEnd = EnterEnd::SaveButton;
    QString focusOnEdit; // column
    QString focusOnPick; // column

    QList<RecordListModel::Column> recordColumns;
    // Columns of the record table that hold the picked code and name (the records list moves to
    // the first record of a picked code).
    QString recordCode;
    QString recordName;

    // The code list: its table, code, name and (optional) unit columns, and the title of the name
    // column of its list.
    QString codeTable;
    QString codeColumn;
    QString nameColumn;
    QString unitColumn;
    QString nameTitle;
    CodeClick codeClick = CodeClick::CopyToSearch;

    int indexOf(const QString& column) const;
    const FarmField* field(const QString& column) const;

    // Width of `column` in the record table's definition; 0 for columns without one.
    int columnWidth(const QString& column) const;
    // Characters that can be typed into `field`: its input limit, never more than the column
    // holds; 0 for no limit.
    int entryLimit(const FarmField& field) const;

    // The statements, with named parameters ":p" + column.
    QStringList savedColumns() const; // fields, empty columns, accessory_no, proj_no
    QString recordsSql() const;       // the records of one animal (":ppro_no"), oldest first
    QString insertSql() const;
    QString updateSql() const; // finds its row by ":p" + key
    QString deleteSql() const; // the same
    QString codeListSql(bool byName) const;
    static QString parameter(const QString& column) { return sqlParameter(column); }
};
