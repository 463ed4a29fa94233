#pragma once

#include "storeerror.h"
#include "tradingqueries.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class Database;

// The product finder's search: products by name, code or group with their remaining quantity.
namespace ProductFinder
{

enum class SearchMode {
    Name = 1, // the name as typed (LIKE wildcards act)
    NamePart, // a part of the name
    Code,     // the code as typed
    CodePart, // a part of the code
    Group,    // a part of the group
    All       // every product, whatever the text
};

enum class SortOrder { Name, Code };

struct Row {
    ProductInfo product;
    // The remaining quantity: 0 when the product is not stock-tracked (CUT_STOCK "0"), the
    // product balance when it is ("1"), and none (invalid) for any other CUT_STOCK.
    QVariant remaining;
};

// Runs the search of `mode` with `text` in `order` and works out the remaining quantities, all
// balances in one grouped statement.
StoreResult<QList<Row>> search(Database& db, SearchMode mode, const QString& text, SortOrder order);

// The remaining quantity of `product` from the balances of Stock::productBalances().
QVariant remainingQuantity(const ProductInfo& product, const QHash<QString, double>& balances);

} // namespace ProductFinder
