#include "productfinder.h"

#include "stock.h"

using namespace Qt::StringLiterals;

namespace ProductFinder
{

Search search(SearchMode mode, const QString& text, SortOrder order)
{
    QString where;
    QString pattern = text;
    switch (mode) {
    case SearchMode::Name:
        where = u" WHERE p.pro_name LIKE :mspr_no"_s;
        break;
    case SearchMode::NamePart:
        where = u" WHERE p.pro_name LIKE :mspr_no"_s;
        pattern = u"%"_s + text + u"%"_s;
        break;
    case SearchMode::Code:
        where = u" WHERE p.pro_no LIKE :mspr_no"_s;
        break;
    case SearchMode::CodePart:
        where = u" WHERE p.pro_no LIKE :mspr_no"_s;
        pattern = u"%"_s + text + u"%"_s;
        break;
    case SearchMode::Group:
        where = u" WHERE p.pro_group LIKE :mspr_no"_s;
        pattern = u"%"_s + text + u"%"_s;
        break;
    case SearchMode::All:
        // Every product, those without a name included.
        break;
    }
    const QString sort = order == SortOrder::Name ? u" ORDER BY p.pro_name COLLATE THAI"_s
                                                  : u" ORDER BY p.pro_no"_s;
    Search out;
    out.sql = u"SELECT p.pro_no AS PRO_NO, p.pro_name AS PRO_NAME, "
              "CASE p.cut_stock WHEN '0' THEN 0.0 WHEN '1' THEN %1 END AS REMAINING, "
              "p.pro_unit AS PRO_UNIT, COALESCE(p.pro_bprice, 0.0) AS PRO_BPRICE, "
              "COALESCE(p.pro_sprice, 0.0) AS PRO_SPRICE, p.pro_group AS PRO_GROUP "
              "FROM product p"_s.arg(Stock::balanceSql(u"p.pro_no"_s, u"p.pro_total"_s))
              + where + sort;
    if (!where.isEmpty())
        out.params.insert(u":mspr_no"_s, pattern);
    return out;
}

} // namespace ProductFinder
