#pragma once

#include "storeerror.h"
#include "tradingmode.h"

#include <QList>
#include <QString>

class Database;
class QSqlQuery;

// A product of the register as the trading screens and the product finder read it.
struct ProductInfo {
    QString code;     // PRO_NO
    QString name;     // PRO_NAME
    QString kind;     // PRO_TYPE: "0" animals and plants, "1" feed and fertilizer, "2" other
    QString attrib;   // ATTRIB: extra text printed under the item name
    QString cutStock; // CUT_STOCK: "1" stock-tracked, "0" not
    QString unit;     // PRO_UNIT
    QString group;    // PRO_GROUP
    double taxRate = 0;
    double buyPrice = 0;   // PRO_BPRICE
    double salePrice = 0;  // PRO_SPRICE
    double openingQty = 0; // PRO_TOTAL
};

// A project as the choice lists show it.
struct ProjectInfo {
    QString code; // PROJ_NO
    QString name; // PROJ_NAME
};

// The reads of the document edit screen (settled documents and their lines are read through
// DocumentModel).
namespace EditQueries
{

// OF_NAME of the establishment (orbitsys); empty when the row is missing.
QString establishmentName(Database& db, StoreError* error = nullptr);

// Every project in the order of the table.
QList<ProjectInfo> projects(Database& db, StoreError* error = nullptr);

enum class ProductOrder {
    Table, // the order of the table
    Code,  // PRO_NO
    Name   // PRO_NAME in Thai dictionary order
};
// The products of one class (`kind` "0", "1", "2"), or of every class when `kind` is empty.
QList<ProductInfo> products(Database& db, const QString& kind, ProductOrder order,
                            StoreError* error = nullptr);

// The document discount stored in the header of a settled document; 0 when the number has no
// header.
double headerDiscount(Database& db, TradingMode mode, const QString& billNo,
                      StoreError* error = nullptr);

// Reads the product rows of a statement that selects every column of `product`.
QList<ProductInfo> readProducts(QSqlQuery& query);

} // namespace EditQueries
