#pragma once

#include "storeerror.h"
#include "tradingmode.h"

#include <QList>
#include <QString>

#include <optional>

class Database;

// The lookups of the entry screen: the party of a document, the employee and project choices,
// the products of a class and the few settings it reads. Statements take values only through
// named parameters; table names come from the mode.
namespace EntryQueries
{

// A customer (sales) or supplier (purchases).
struct Party {
    QString code;
    QString name;
    QString add1;
    QString add2;
    QString add4;
    QString zip;
    QString tel;
    QString fax;
};

// The party with `code` in the mode's register; none when it is not there.
std::optional<Party> party(Database& db, TradingMode mode, const QString& code,
                           StoreError* error = nullptr);
// The whole register of the mode, by code.
QList<Party> parties(Database& db, TradingMode mode, StoreError* error = nullptr);

struct CodeName {
    QString code;
    QString name;
};

// Employees (sale) by code, and projects by code.
QList<CodeName> employees(Database& db, StoreError* error = nullptr);
QList<CodeName> projects(Database& db, StoreError* error = nullptr);

struct Product {
    QString code;
    QString name;
    QString unit;
    QString type;     // PRO_TYPE "0", "1", "2"
    QString cutStock; // CUT_STOCK "1" tracked, "0" not
    double taxRate = 0;
    double salePrice = 0; // PRO_SPRICE
    double buyPrice = 0;  // PRO_BPRICE

    // The unit price a new line of the mode starts with.
    double defaultPrice(TradingMode mode) const
    {
        return Trading::isSale(mode) ? salePrice : buyPrice;
    }
};

// The products of one class (PRO_TYPE), by code.
QList<Product> productsOfClass(Database& db, const QString& productClass,
                               StoreError* error = nullptr);
// One product by its exact code, or by its exact name (the first by code when names repeat).
std::optional<Product> productByCode(Database& db, const QString& code,
                                     StoreError* error = nullptr);
std::optional<Product> productByName(Database& db, const QString& name,
                                     StoreError* error = nullptr);

// orbitsys.OF_NAME.
QString establishmentName(Database& db, StoreError* error = nullptr);

// The farmsys values the entry screen reads when it becomes active.
struct EntrySettings {
    QString view3;   // a documentKind choice for the print settings
    QString comPort; // "1" COM1, "2" COM2
};
EntrySettings entrySettings(Database& db, StoreError* error = nullptr);

} // namespace EntryQueries
