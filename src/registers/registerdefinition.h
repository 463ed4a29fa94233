#pragma once

#include "sqlbuild.h"

#include <QList>
#include <QString>
#include <QStringList>

// What one register screen is made of: its table, its statements, its fields and their texts.
// The register screen builds its window, its statements and its checks from this data; a member
// of the register family is mostly one such definition.

struct RegisterField
{
    enum class Kind {
        Text,   // a line of text, written as typed
        Number, // a line converted to a number by the screen before anything is written
        Date,   // a line in the program's date form (dd/mm/yyyy, Buddhist Era)
        List,   // a drop-down list that also takes typed text; the text is written
        Memo    // several lines of text
    };

    QString column{};    // as the statements name it ("cust_no")
    QString label{};     // caption before the field; empty for none
    QString note{};      // text after the field ("( ไม่เกิน 5 หลัก )", "%"); empty for none
    Kind kind = Kind::Text;
    int inputLimit = 0;  // characters the screen lets the user type; 0 for no limit of its own
    QString valueOnAdd{}; // what Add puts in the field
    QStringList choices{}; // the entries of a List
    bool numberRequired = false; // leaving the field while it is empty is refused
    bool saved = true;   // written by the insert and update
    QString name{};      // how messages name the field; the label when empty

    QString displayName() const { return name.isEmpty() ? label : name; }
};

struct RegisterDefinition
{
    enum class Variant {
        A, // the code stays editable while a row is edited; the update finds the row by the
           // code taken when editing began
        B  // code lists: the code is locked while a row is edited, the list is shown beside the
           // fields, and changes go through the shared lock and conflict handlers
    };
    enum class CodeCheck {
        ByVariant, // Enter in the code field looks the code up (variant A or B rules)
        None       // Enter in the code field only moves on
    };
    enum class Activation {
        Every, // every activation puts the screen back to browse on the last row
        First  // only the first activation does anything; it makes the first row current
    };

    QString screen; // the screen class name ("TRef_Cust")
    QString title;  // window title
    QString table;
    Variant variant = Variant::A;
    CodeCheck codeCheck = CodeCheck::ByVariant;
    Activation activation = Activation::Every;
    bool checkEmptyCode = true;    // Save refuses an empty code
    bool showRowWhileEditing = false; // a row change shows the row in add and edit too

    QString listSql;      // the list, in its order
    QString codeCheckSql; // read by the code check; its first two columns are code and name

    // The search panel: the titles of the code and name columns of its list and of its two
    // search modes; the grid of variant B uses the same titles.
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
    QList<RegisterField> fields;
    // Columns written by the insert and update besides the saved fields; the screen supplies
    // their values (RegisterScreen::collectSaveValues).
    QStringList extraSaveColumns;

    const RegisterField& codeField() const { return fields.at(0); }
    const RegisterField& nameField() const { return fields.at(1); }
    int indexOf(const QString& column) const;

    // Width of `column` in the table definition; 0 for columns without one (numbers, dates,
    // long text) and for columns the table does not have.
    int columnWidth(const QString& column) const;
    // Characters that can be typed into `field`: the input limit, but never more than the
    // column holds; 0 for no limit.
    int entryLimit(const RegisterField& field) const;

    // The statements of the changes, with named parameters ":p" + column; the update finds its
    // row by ":pold_" + code column, the delete by ":p" + code column.
    QStringList savedColumns() const;
    QString insertSql() const;
    QString updateSql() const;
    QString deleteSql() const;
    static QString parameter(const QString& column) { return sqlParameter(column); }
    QString oldCodeParameter() const { return QStringLiteral(":pold_") + codeField().column; }
};
