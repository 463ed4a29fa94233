#pragma once

#include "storeerror.h"
#include "tradingmode.h"

#include <QHash>
#include <QString>

class Database;

// Stock is never stored: the balance of a product is computed from its purchase lines
// (receipts), sale lines (issues) and death records, plus its opening quantity PRO_TOTAL.
// Open and settled lines count alike. The sums read covering indexes of the three tables.
namespace Stock
{

// STK_POST of a line.
constexpr double kIssue = 1;      // sale line of a stock-tracked product
constexpr double kReceipt = 2;    // purchase line of a stock-tracked product
constexpr double kNotTracked = 5; // product with CUT_STOCK "0"; never counted

// The posting code a line of the product gets in `mode`.
double postingCode(TradingMode mode, const QString& stockTracking);

struct Movements {
    double receipts = 0; // purchase lines posted 2
    double issues = 0;   // sale lines posted 1
    double deaths = 0;   // death records
    double net() const { return receipts - (issues + deaths); }
};

// Balance of a product over all projects: PRO_TOTAL (0 for a code not in the register) plus
// its movements.
StoreResult<double> productBalance(Database& db, const QString& product);
// Balance of a product within one project: PRO_TOTAL plus the movements booked to the
// project. An empty project code stands for the lines and deaths booked to no project
// (PROJ_NO empty or missing).
StoreResult<double> projectBalance(Database& db, const QString& product, const QString& project);
// The movements of a product, over all projects when `project` is null, else within it.
StoreResult<Movements> movements(Database& db, const QString& product, const QString* project);
// The three sums of a product's movements as scalar subqueries, each a search of its table's
// covering index: what came in (purchase lines posted 2), went out (sale lines posted 1) and
// died. `code` is the product code as the statement they go into names it; `linesTest` adds
// conditions on the lines and deaths (" AND ...", on their own columns). NULL where nothing
// moved.
struct MovementSums {
    QString receipts;
    QString issues;
    QString deaths;
};
MovementSums movementSums(const QString& code, const QString& linesTest = {});

// The balance of productBalance() as an SQL expression, for a statement that lists products
// each with its balance: `openingQty` (NULL counting 0) plus the product's movements over all
// projects, each sum a search of its table's covering index made for that row alone (nothing is
// grouped before the first row). `code` and `openingQty` are the product's PRO_NO and PRO_TOTAL
// as that statement names them ("p.pro_no", "p.pro_total").
QString balanceSql(const QString& code, const QString& openingQty);

// Many balances at once, each in one grouped statement (stock reports).
// `kind` restricts the products to one PRO_TYPE ("0", "1", "2"); empty for every product.
// Products are those of the register; codes that only lines carry are left out.
StoreResult<QHash<QString, double>> productBalances(Database& db, const QString& kind = {});

struct ProjectBalances {
    double openingQty = 0;            // PRO_TOTAL
    QHash<QString, double> byProject; // project code ("" none) -> balance, where anything moved
    // The balance in `project`: the opening quantity where nothing moved.
    double in(const QString& project) const { return byProject.value(project, openingQty); }
};
StoreResult<QHash<QString, ProjectBalances>> projectBalances(Database& db,
                                                             const QString& kind = {});

// What came in, went out and died, per product and project, in one grouped statement:
// product code -> project code ("" none, empty or NULL) -> movements, where anything moved.
// Each entry equals movements() of that product and project. `kind` as above; codes that only
// lines carry are left out.
using ProjectMovements = QHash<QString, Movements>;
StoreResult<QHash<QString, ProjectMovements>> movementsByProject(Database& db,
                                                                 const QString& kind = {});

// The quantity check before a line is saved. `stockTracking` "0": always allowed; "1": checked;
// anything else: refused (such a product cannot be put on a document).
//
// Entry screen: `available` is the project balance shown for the product, which already
// holds the line's own earlier quantity when the line is being changed. A sale must leave
// it non-negative; a purchase is always allowed.
bool entryQuantityAllowed(TradingMode mode, const QString& stockTracking, double available,
                          double newQty);
// Edit screen: `available` is the product balance shown, `oldQty` the line's quantity before
// the change (0 for a new line). The product balance stays non-negative either way: a sale
// may take at most old + available, a purchase may not drop below old - available.
bool editQuantityAllowed(TradingMode mode, const QString& stockTracking, double available,
                         double oldQty, double newQty);

} // namespace Stock
