#include "productfinder.h"

#include "database.h"
#include "stock.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace ProductFinder
{

QVariant remainingQuantity(const ProductInfo& product, const QHash<QString, double>& balances)
{
    if (product.stockTracking == u"0"_s)
        return 0.0;
    if (product.stockTracking == u"1"_s)
        return balances.value(product.code, product.openingQty);
    return {};
}

StoreResult<QList<Row>> search(Database& db, SearchMode mode, const QString& text, SortOrder order)
{
    QString where;
    QString pattern = text;
    switch (mode) {
    case SearchMode::Name:
        where = u" WHERE pro_name LIKE :mspr_no"_s;
        break;
    case SearchMode::NamePart:
        where = u" WHERE pro_name LIKE :mspr_no"_s;
        pattern = u"%"_s + text + u"%"_s;
        break;
    case SearchMode::Code:
        where = u" WHERE pro_no LIKE :mspr_no"_s;
        break;
    case SearchMode::CodePart:
        where = u" WHERE pro_no LIKE :mspr_no"_s;
        pattern = u"%"_s + text + u"%"_s;
        break;
    case SearchMode::Group:
        where = u" WHERE pro_group LIKE :mspr_no"_s;
        pattern = u"%"_s + text + u"%"_s;
        break;
    case SearchMode::All:
        // Every product, those without a name included.
        break;
    }
    const QString sort =
        order == SortOrder::Name ? u" ORDER BY pro_name COLLATE THAI"_s : u" ORDER BY pro_no"_s;
    QVariantMap params;
    if (!where.isEmpty())
        params.insert(u":mspr_no"_s, pattern);

    QSqlQuery q = db.newQuery();
    q.setForwardOnly(true);
    if (StoreError e = db.exec(q, u"SELECT * FROM product"_s + where + sort, params))
        return e;
    const QList<ProductInfo> products = TradingQueries::readProducts(q);
    q.finish();
    const StoreResult<QHash<QString, double>> balances = Stock::productBalances(db, {});
    if (!balances.ok())
        return balances.error;
    QList<Row> out;
    out.reserve(products.size());
    for (const ProductInfo& p : products)
        out << Row{p, remainingQuantity(p, balances.value)};
    return out;
}

} // namespace ProductFinder
