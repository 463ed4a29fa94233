#pragma once

#include "entryfield.h"
#include "rowtablemodel.h"
#include "sqlbuild.h"

#include <QList>
#include <QString>
#include <QStringList>

// What one farm-record screen is made of: its record table, the fields of its entry panel, the
// columns of its records list and the code list it picks from. The farm-record frame builds its
// window, its statements and its checks from this data; the vaccination, illness and death
// screens are each one such definition.
struct FarmRecordDefinition {
    // Where the focus goes after Enter in the last field of the Enter order.
    enum class EnterEnd { SaveButton, Stay };
    // What a single click in the code list does.
    enum class CodeClick {
        CopyToSearch, // copy the row's code or name into the search text; a double click picks
        Pick          // take the row at once (code, name, unit); a double click adds nothing
    };

    QString screen; // the screen's registry key and object name ("Twork_vacine")
    QString title;  // window title
    QString table;  // the record table
    QString keyColumn;
    QStringList emptyColumns; // written empty by every insert and update ("vac_type")

    // The entry panel, after the project choice. What Add puts in (.onAdd) and what a pick from
    // the code list puts in (.onPick) are given per field.
    QList<EntryField> fields;
    QStringList enterOrder;  // columns; the project choice leads to the first
    EnterEnd enterEnd = EnterEnd::SaveButton;
    QString focusOnEdit; // column
    QString focusOnPick; // column

    QList<RowTableModel::Column> recordColumns;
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

    // The statements, with named parameters ":p" + column.
    QStringList savedColumns() const; // fields, empty columns, accessory_no, proj_no
    QString recordsSql() const;       // the records of one animal (":ppro_no"), oldest first
    QString insertSql() const;
    QString updateSql() const; // finds its row by ":p" + key
    QString deleteSql() const; // the same
    QString codeListSql(bool byName) const;
};
