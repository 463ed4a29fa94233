#pragma once

#include "entryfield.h"
#include "sqlbuild.h"

#include <QList>
#include <QString>
#include <QStringList>

// What one register screen is made of: its table, its statements, its fields and their texts.
// The register screen builds its window, its statements and its checks from this data; a member
// of the register family is mostly one such definition.
struct RegisterDefinition
{
    enum class Style {
        Detailed, // a row in many fields (people, projects, products): the code stays editable
                  // while a row is edited; store errors go to the error report
        CodeList  // a code and its name: the code is locked while a row is edited, the list is
                  // shown beside the fields, and changes go through the shared lock and
                  // conflict handlers
    };
    enum class CodeCheck {
        Lookup, // Enter in the code field looks the code up (as the style has it)
        None    // Enter in the code field only moves on
    };
    enum class Activation {
        Every, // every activation puts the screen back to browse on the last row
        First  // only the first activation does anything; it makes the first row current
    };

    QString screen; // the screen's registry key and object name ("TRef_Cust")
    QString title;  // window title
    QString table;
    Style style = Style::Detailed;
    CodeCheck codeCheck = CodeCheck::Lookup;
    Activation activation = Activation::Every;
    bool checkEmptyCode = true;    // Save refuses an empty code
    bool showRowWhileEditing = false; // a row change shows the row in add and edit too

    // A column of another table that holds this register's codes: a row whose code is used
    // there is deleted only after the user agreed, told how many rows use it.
    struct CodeUse
    {
        QString table;
        QString column;
    };

    QString listSql;      // the list, in its order; it selects the row id as keyColumn()
    QString codeCheckSql; // read by the code check; its first two columns are code and name

    // The search panel: the titles of the code and name columns of its list and of its two
    // search modes; the grid of a code list uses the same titles.
    QString codeTitle;
    QString nameTitle;
    // Members whose search panel reads differently: the title of the search-mode choice, a fixed
    // prompt above the search text (empty: the prompt follows the mode), the caption of the
    // button that closes the panel, and whether the panel starts by code. Empty texts keep the
    // pattern's own.
    QString searchModeTitle;
    QString searchPrompt;
    QString searchCloseText;
    bool searchByCodeFirst = false;

    // In Enter-key order; the first field is the code, the second the name.
    QList<EntryField> fields;
    // Columns written by the insert and update besides the saved fields; the screen supplies
    // their values (RegisterScreen::collectSaveValues).
    QStringList extraSaveColumns;
    QList<CodeUse> uses;

    const EntryField& codeField() const { return fields.at(0); }
    const EntryField& nameField() const { return fields.at(1); }

    // The list's column with the row id, by which the update and delete find their one row.
    static QString keyColumn() { return QStringLiteral("row_key"); }
    static QString keyParameter() { return QStringLiteral(":prow_key"); }

    // The statements of the changes, with named parameters ":p" + column; the update and the
    // delete find their row by keyParameter().
    QStringList savedColumns() const;
    QString insertSql() const;
    QString updateSql() const;
    QString deleteSql() const;
    // How many rows of the register hold the code ":pcode", the row ":prow_key" not counted.
    QString duplicateCountSql() const;
    // How many rows of other tables use the code ":pcode".
    QString useCountSql() const;
};
