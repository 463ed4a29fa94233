/*
 * Builds a settled trading document for tests through the same document model the entry screen
 * drives. Lines go in one by one under the party's provisional number. A number is then drawn from
 * the mode's series, and the lines are settled under it.
 */
#include "documentfixtures.h"

#include "database.h"
#include "document.h"
#include "numbering.h"
#include "tradingqueries.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QString settleDocument(Database& db, TradingMode mode, const QString& party,
                       const QList<FixtureLine>& lines, double discount, const QString& employee,
                       const QDate& date, const Payments::Terms& terms)
{
    DocumentModel model(db, mode);
    // The day is set before the provisional number and the lines are asked for, so every step
    // works on `date` rather than on the real day.
    model.setToday(date);
    const StoreResult<QString> provisional = model.currentProvisionalNumber(party);
    // The whole product register is read once. Each fixture line is matched against it by code,
    // and an unknown code returns an empty string before anything is settled.
    const StoreResult<QList<ProductInfo>> products =
        TradingQueries::products(db, {}, TradingQueries::ListOrder::Table);
    if (!provisional.ok() || !products.ok())
        return {};
    QString number = provisional.value;
    for (const FixtureLine& l : lines) {
        const auto p = std::find_if(products.value.cbegin(), products.value.cend(),
                                    [&](const ProductInfo& p) { return p.code == l.product; });
        if (p == products.value.cend())
            return {};
        LineValues v;
        v.productCode = p->code;
        v.productName = p->name;
        v.productClass = p->kind;
        v.productKind = p->kind;
        v.project = l.project;
        v.quantity = l.quantity;
        v.unit = p->unit;
        v.price = l.price;
        // Outside the VAT modes the register's rate is dropped, so flat-rate lines carry rate 0.
        v.taxRate = Trading::isVat(mode) ? p->taxRate : 0;
        v.stockTracking = p->stockTracking;
        v.employee = employee;
        const StoreResult<DocumentModel::AddedLine> added = model.addLine(number, party, v);
        if (!added.ok())
            return {};
        // Carried from each write to the next, so every later line lands under the number the
        // model reported.
        number = added.value.documentNo;
    }
    Numbering numbering(db);
    const Numbering::Drawn drawn = numbering.drawDocumentNumber(mode, u"000001"_s);
    // Settling is attempted only after a successful drawing. Either failure gives an empty string,
    // which callers test with isEmpty.
    if (!drawn.ok() || !model.settleAs(number, drawn.number, {date, discount, employee, terms}))
        return {};
    return drawn.number;
}
