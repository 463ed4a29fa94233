#pragma once

#include <QString>

class Database;

// Snapshot of the print settings of farmsys, taken when a document is printed.
struct PrintSettings
{
    QString documentKind;
    QString documentTitle;
    QString documentNumber;
    QString printLogo;
    QString previewFirst;
    QString saleLayout;
    QString purchaseLayout;
    double topOffset = 0;
    double leftOffset = 0;

    // Copies the settings from the one row of farmsys. documentKind changes only to "0", "1"
    // or "2"; any other stored value leaves the previous choice in force.
    bool readFrom(Database& db);
    // Sets documentKind by the same rule.
    void takeBillDefault(const QString& value);
};

// The five figures of a document, in order.
struct DocumentTotals
{
    double total = 0;        // sum of the line totals
    double discount = 0;     // document discount
    double afterDiscount = 0; // total after discount
    double vat = 0;          // VAT
    double grandTotal = 0;  // grand total

    bool operator==(const DocumentTotals&) const = default;
};

// Values the screens pass to each other through the running program. Variant codes are one
// value for the whole program: the main window sets one just before it opens the screen that
// reads it.
struct SharedState
{
    QString tradingMode; // "1".."4"
    bool entryScreenOpen = false;
    bool settledEditorOpen = false;
    PrintSettings printSettings;
    DocumentTotals documentTotals;
    QString projectReportVariant;
    QString tradeReportVariant;
    QString taxReportVariant;
    QString owedReportVariant; // "0" receivables (customers), "1" payables (suppliers)
    QString productClassVariant;
    QString feedUseVariant;
    QString vaccinationReportVariant;
    QString illnessReportVariant;
    QString deathReportVariant;
    QString byDateReportVariant;
    QString productRegisterVariant;
    QString loginUser;
    int loginLevel = 0;
};

SharedState& sharedState();
// Back to the values at start-up (tests).
void resetSharedState();
