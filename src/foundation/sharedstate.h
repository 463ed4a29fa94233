#pragma once

#include <QString>

class Database;

// Snapshot of the print settings of farmsys, taken when a document is printed.
struct PrintSettings
{
    QString BILL_DEFAULT;
    QString doc_title;
    QString print_bill_no;
    QString PRN_LOGO;
    QString PRN_PREVIEW;
    QString VIEW1;
    QString VIEW5;
    double PRN_TOP = 0;
    double PRN_LEFT = 0;

    // Copies the settings from the one row of farmsys. BILL_DEFAULT changes only to "0", "1"
    // or "2"; any other stored value leaves the previous choice in force.
    bool readFrom(Database& db);
    // Sets BILL_DEFAULT by the same rule.
    void takeBillDefault(const QString& value);
};

// The five figures of a document, in order.
struct DocumentTotals
{
    double total = 0;        // sum of the line totals
    double discount = 0;     // document discount
    double aft_discount = 0; // total after discount
    double vat = 0;          // VAT
    double grand_total = 0;  // grand total

    bool operator==(const DocumentTotals&) const = default;
};

// Values the screens pass to each other through the running program. Variant codes are one
// value for the whole program: the main window sets one just before it opens the screen that
// reads it.
struct SharedState
{
    QString trading_mode; // "1".."4"
    bool fill_open = false;
    bool edit_fill_open = false;
    PrintSettings printSettings;
    DocumentTotals documentTotals;
    QString rep_project_mode;
    QString rep_buy_sale_mode;
    QString rep_tax_mode;
    QString rep_class_mode;
    QString rep_use_mode;
    QString rep_vacine_mode;
    QString rep_ill_mode;
    QString rep_dead_mode;
    QString rep_date_mode;
    QString part_pict_mode;
    QString login_user;
    int login_level = 0;
};

SharedState& sharedState();
// Back to the values at start-up (tests).
void resetSharedState();
