#pragma once

// The purchase and sale report's statement for sales, as the server benchmarks read it.
#include "schema.h"

#include <QString>
#include <QStringList>

// Every line column with the document's number and date, `condition` added to the join, in
// number order, followed by `after` (a LIMIT, or nothing).
inline QString salesListSql(const QString& condition, const QString& after = {})
{
    using namespace Qt::StringLiterals;
    static const QStringList renamed = {u"BILL_NO"_s, u"BILL_DATE"_s, u"TOTAL"_s, u"SALE_NO"_s};
    QStringList columns = {u"g_sale.bill_no"_s, u"g_sale.bill_date"_s};
    for (const Schema::Column& c : Schema::table(u"outstock"_s)->columns) {
        columns << (renamed.contains(c.name) ? u"outstock.%1 as %1_1"_s.arg(c.name)
                                             : u"outstock."_s + c.name);
    }
    return u"select "_s + columns.join(u", "_s)
           + u" from g_sale, outstock where g_sale.bill_no = outstock.bill_no"_s + condition
           + u" order by outstock.bill_no, outstock.bill_id"_s + after;
}
