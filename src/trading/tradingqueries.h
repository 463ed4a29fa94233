#pragma once

#include "storeerror.h"
#include "tradingmode.h"

#include <QList>
#include <QString>

#include <optional>

class Database;
class QSqlQuery;

// A code and its name: an employee or a project as the choice lists show them.
struct CodeName {
    QString code;
    QString name;
};

// A product of the register as the trading screens and the product finder read it.
struct ProductInfo {
    QString code;          // PRO_NO
    QString name;          // PRO_NAME
    QString kind;          // PRO_TYPE: "0" animals and plants, "1" feed and fertilizer, "2" other
    QString extraText;     // ATTRIB: printed under the item name
    QString stockTracking; // CUT_STOCK: "1" stock-tracked, "0" not, anything else not set
    QString unit;          // PRO_UNIT
    QString group;         // PRO_GROUP
    double taxRate = 0;
    double buyPrice = 0;   // PRO_BPRICE
    double salePrice = 0;  // PRO_SPRICE
    double openingQty = 0; // PRO_TOTAL

    // The unit price a new line of the mode starts with.
    double defaultPrice(TradingMode mode) const
    {
        return Trading::isSale(mode) ? salePrice : buyPrice;
    }
};

// The reads of the trading screens besides documents and stock: the party of a document, the
// employee, project and product choices, the establishment's name and the few settings the
// entry screen reads. Statements take values only through named parameters; table names come
// from the mode.
namespace TradingQueries
{

// A customer (sales) or supplier (purchases).
struct Party {
    QString code;
    QString name;
    QString addressLine1;
    QString addressLine2;
    QString province;
    QString postcode;
    QString phone;
    QString fax;
};

// The party with `code` in the mode's register; none when it is not there.
StoreResult<std::optional<Party>> party(Database& db, TradingMode mode, const QString& code);
// The whole register of the mode, by code.
StoreResult<QList<Party>> parties(Database& db, TradingMode mode);

// The order of a list read from a register.
enum class ListOrder {
    Table, // the order of the table
    Code,  // by code
    Name   // by name in Thai dictionary order
};

// Employees by code.
StoreResult<QList<CodeName>> employees(Database& db);
// Projects by code or in the order of the table.
StoreResult<QList<CodeName>> projects(Database& db, ListOrder order);

// The products of one class (`kind` "0", "1", "2"), or of every class when `kind` is empty.
StoreResult<QList<ProductInfo>> products(Database& db, const QString& kind, ListOrder order);
// One product by its exact code, or by its exact name (the first by code when names repeat).
StoreResult<std::optional<ProductInfo>> productByCode(Database& db, const QString& code);
StoreResult<std::optional<ProductInfo>> productByName(Database& db, const QString& name);
// Reads the product rows of a statement that selects every column of `product`.
QList<ProductInfo> readProducts(QSqlQuery& query);

// OF_NAME of the establishment (orbitsys); empty when the row is missing.
StoreResult<QString> establishmentName(Database& db);

// The farmsys values the entry screen reads when it becomes active.
struct EntrySettings {
    QString documentKind; // VIEW3: the sale document kind the print settings start with
    QString drawerPort;   // COM_PORT: "1" COM1, "2" COM2
};
StoreResult<EntrySettings> entrySettings(Database& db);

// The document discount stored in the header of a settled document; 0 when the number has no
// header.
StoreResult<double> headerDiscount(Database& db, TradingMode mode, const QString& documentNo);

} // namespace TradingQueries
