#pragma once

#include "database.h"

#include <QString>
#include <QVariantMap>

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

// One search as one statement (and, in name order, the ones that place the products found
// first), to be read forward-only as its rows come.
using Search = ReadStatement;

// The statement of the search of `mode` with `text` in `order`. Each row is a found product:
// PRO_NO, PRO_NAME, REMAINING, PRO_UNIT, PRO_BPRICE, PRO_SPRICE (0 where the register has no
// price), PRO_GROUP. REMAINING is 0 when the product is not stock-tracked (CUT_STOCK "0"), its
// balance (Stock::productBalance) when it is ("1"), and NULL for any other CUT_STOCK; each
// balance is worked out for its row alone, so rows come at once in either order.
Search search(SearchMode mode, const QString& text, SortOrder order);

} // namespace ProductFinder
