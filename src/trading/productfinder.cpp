#include "productfinder.h"

#include "database.h"
#include "stock.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace ProductFinder
{

QVariant remainingQuantity(const ProductInfo& product, const QHash<QString, double>& balances)
{
    if (product.cutStock == u"0"_s)
        return 0.0;
    if (product.cutStock == u"1"_s)
        return balances.value(product.code, product.openingQty);
    return {};
}

QList<Row> search(Database& db, SearchMode mode, const QString& text, SortOrder order,
                  StoreError* error)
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
    StoreError e = db.exec(q, u"SELECT * FROM product"_s + where + sort, params);
    QList<ProductInfo> products;
    if (!e)
        products = EditQueries::readProducts(q);
    q.finish();
    QList<Row> out;
    if (!e) {
        const QHash<QString, double> balances = Stock::productBalances(db, {}, &e);
        if (!e) {
            out.reserve(products.size());
            for (const ProductInfo& p : products)
                out << Row{p, remainingQuantity(p, balances)};
        }
    }
    if (error)
        *error = e;
    return out;
}

} // namespace ProductFinder
