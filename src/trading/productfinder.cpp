#include "productfinder.h"

#include "sqlbuild.h"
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
    QVariantMap params;
    if (!where.isEmpty())
        params.insert(u":mspr_no"_s, pattern);
    Search out;
    out.sql = u"SELECT p.pro_no AS PRO_NO, p.pro_name AS PRO_NAME, "
              "CASE p.cut_stock WHEN '0' THEN 0.0 WHEN '1' THEN %1 END AS REMAINING, "
              "p.pro_unit AS PRO_UNIT, COALESCE(p.pro_bprice, 0.0) AS PRO_BPRICE, "
              "COALESCE(p.pro_sprice, 0.0) AS PRO_SPRICE, p.pro_group AS PRO_GROUP "_s.arg(
                  Stock::balanceSql(u"p.pro_no"_s, u"p.pro_total"_s));
    if (order == SortOrder::Name) {
        // The products found are placed in the Thai order of their names first, so that each
        // one's remaining quantity is worked out as it is listed rather than all before the
        // sort.
        out.before = placesTable(u"name_places"_s,
                                 u"SELECT row_number() OVER (ORDER BY p.pro_name COLLATE THAI, "
                                 "p.rowid), p.rowid FROM product p"_s + where,
                                 params);
        out.sql += u"FROM name_places JOIN product p ON p.rowid = name_places.row_key "
                   "ORDER BY name_places.place"_s;
    } else {
        out.sql += u"FROM product p"_s + where + u" ORDER BY p.pro_no"_s;
        out.params = params;
    }
    return out;
}

} // namespace ProductFinder
