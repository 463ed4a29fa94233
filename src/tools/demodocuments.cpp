/*
 * Writes a fixed set of demo purchases and sales one document at a time, the way the trading
 * screens would. Each line's product details are read from the product table, its stock for the
 * project is checked, and the line is added to a provisional document. The document is then
 * settled under a freshly drawn number. The first failure stops the run, and its text is returned.
 */
#include "demodocuments.h"

#include "database.h"
#include "document.h"
#include "numbering.h"
#include "stock.h"

#include <QDate>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace
{

// One entry line: the product code, the amount, the unit price, the discount rate, and the project
// it is charged to (empty for none).
struct DemoLine {
    QString product;
    double quantity;
    double price;
    double discountRate;
    QString project;
};

struct DemoDocument {
    TradingMode mode;
    QString party;
    QDate date;
    QString employee;
    // A discount on the whole document, passed to settlement separately from each line's rate.
    double discount;
    QList<DemoLine> lines;
};

QList<DemoDocument> documents()
{
    const QString cattle = u"P2569-01"_s;
    const QString pigs = u"P2569-02"_s;
    const QString mango = u"P2569-03"_s;
    // Every purchase is listed before every sale, so each sale's stock check runs after the
    // purchases are written; for example, 20 FD-001 are bought for the cattle project before 2 are
    // sold from it.
    return {
        // Animals and plants bought for the three projects.
        {TradingMode::PurchaseFlatRate,
         u"S0002"_s,
         QDate(2026, 1, 20),
         u"E03"_s,
         0,
         {{u"COW-0001"_s, 1, 18000, 0, cattle}, {u"COW-0002"_s, 1, 20000, 0, cattle}}},
        {TradingMode::PurchaseFlatRate,
         u"S0002"_s,
         QDate(2026, 3, 5),
         u"E03"_s,
         0,
         {{u"PIG-0001"_s, 1, 2500, 0, pigs}}},
        {TradingMode::PurchaseFlatRate,
         u"S0003"_s,
         QDate(2026, 5, 6),
         u"E02"_s,
         0,
         {{u"MGO-0001"_s, 1, 80, 0, mango}}},
        // Feed, fertilizer and goods under VAT.
        {TradingMode::PurchaseVat,
         u"S0001"_s,
         QDate(2026, 3, 10),
         u"E03"_s,
         200,
         {{u"FD-001"_s, 20, 320, 0, cattle}, {u"FD-002"_s, 30, 410, 2, pigs}}},
        {TradingMode::PurchaseVat,
         u"S0003"_s,
         QDate(2026, 5, 10),
         u"E02"_s,
         0,
         {{u"FZ-001"_s, 5, 850, 0, mango}, {u"GD-001"_s, 2, 450, 0, u""_s}}},
        // Sales.
        {TradingMode::SaleFlatRate,
         u"C0002"_s,
         QDate(2026, 4, 2),
         u"E01"_s,
         0,
         {{u"FD-001"_s, 2, 380, 0, cattle}, {u"GD-002"_s, 1, 500, 0, u""_s}}},
        {TradingMode::SaleFlatRate,
         u"C0004"_s,
         QDate(2026, 6, 1),
         u"E02"_s,
         0,
         {{u"GD-001"_s, 1, 590, 0, u""_s}}},
        {TradingMode::SaleVat,
         u"C0001"_s,
         QDate(2026, 5, 20),
         u"E01"_s,
         50,
         {{u"FD-002"_s, 5, 470, 0, pigs}, {u"FZ-001"_s, 1, 950, 5, mango}}},
    };
}

} // namespace

QString writeDemoDocuments(Database& db)
{
    Numbering numbering(db);
    for (const DemoDocument& d : documents()) {
        DocumentModel model(db, d.mode);
        // The model is given the document's date as its today.
        model.setToday(d.date);
        // Lines go under a provisional number for the party, and settleAs later receives it
        // together with the drawn number.
        const StoreResult<QString> provisional = model.currentProvisionalNumber(d.party);
        if (!provisional.ok())
            return provisional.error.text;
        QString number = provisional.value;
        for (const DemoLine& l : d.lines) {
            QSqlQuery q = db.newQuery();
            const StoreError e =
                db.exec(q,
                        u"SELECT pro_name, pro_unit, pro_type, cut_stock, tax_rate FROM product "
                        "WHERE pro_no = :ppro_no"_s,
                        {{u":ppro_no"_s, l.product}});
            if (e)
                return e.text;
            if (!q.next())
                return u"The demo product %1 is missing."_s.arg(l.product);
            LineValues v;
            v.productCode = l.product;
            v.productName = q.value(0).toString();
            v.unit = q.value(1).toString();
            v.productClass = q.value(2).toString();
            // The kind is given the same value as the class read from pro_type.
            v.productKind = v.productClass;
            v.stockTracking = q.value(3).toString();
            // Flat-rate lines as the entry screen writes a product found by its code.
            v.taxStatus = Trading::isVat(d.mode) ? u""_s : u"0"_s;
            // Under VAT the product's tax rate is used; flat-rate lines carry a rate of 0.
            v.taxRate = Trading::isVat(d.mode) ? q.value(4).toDouble() : 0;
            q.finish();
            v.project = l.project;
            v.quantity = l.quantity;
            v.price = l.price;
            v.discountRate = l.discountRate;
            v.employee = d.employee;
            const StoreResult<double> available = Stock::projectBalance(db, l.product, l.project);
            if (!available.ok())
                return available.error.text;
            // When entryQuantityAllowed refuses the quantity against the project's balance, the
            // run stops with a message naming the product.
            if (!Stock::entryQuantityAllowed(d.mode, v.stockTracking, available.value, v.quantity))
                return u"Not enough %1 in stock for the demo sale."_s.arg(l.product);
            const StoreResult<DocumentModel::AddedLine> added = model.addLine(number, d.party, v);
            if (!added.ok())
                return added.error.text;
            // addLine may return a different document number, and the next line then uses it.
            number = added.value.documentNo;
        }
        // The first number of each series is 000001; later ones follow it.
        const Numbering::Drawn drawn = numbering.drawDocumentNumber(d.mode, u"000001"_s);
        if (!drawn.ok())
            return u"No document number could be drawn for the demo."_s;
        // Settlement receives the document's date, its discount and the employee together.
        if (!model.settleAs(number, drawn.number, {d.date, d.discount, d.employee}))
            return u"A demo document could not be settled."_s;
    }
    // An empty string means every document was settled.
    return {};
}
