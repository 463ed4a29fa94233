#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The four trading modes. The code of a mode is its digit, "1" to "4"; it is also the fifth
// character of every settled document number of the mode.
enum class TradingMode {
    SaleFlatRate = 1,     // "1" sale under flat-rate tax ("No VAT")
    SaleVat = 2,          // "2" sale under VAT
    PurchaseFlatRate = 3, // "3" purchase under flat-rate tax
    PurchaseVat = 4       // "4" purchase under VAT
};

// What a mode fixes. Table and column names returned here are fixed identifiers of the schema,
// never user input, so they may be placed into statement text.
namespace Trading
{

const QList<TradingMode>& allModes();

// "1" -> SaleFlatRate ...; anything else gives no mode.
std::optional<TradingMode> modeFromCode(QStringView code);
QString modeCode(TradingMode mode);

bool isSale(TradingMode mode);
bool isPurchase(TradingMode mode);
// VAT is added to the lines in modes "2" and "4" only.
bool isVat(TradingMode mode);

QString lineTable(TradingMode mode);          // outstock / instock
QString headerTable(TradingMode mode);        // g_sale / g_buy
QString partyTable(TradingMode mode);         // customer / supply
QString defaultPriceColumn(TradingMode mode); // PRO_SPRICE / PRO_BPRICE
QString prefixSetting(TradingMode mode);      // farmsys.PREFIX1 .. PREFIX4
QString queColumn(TradingMode mode);          // QUE_INV_N, QUE_INV_V, QUE_ORD_N, QUE_ORD_V
// The label of the mode's prefix on the system settings screen.
QString prefixLabel(TradingMode mode);

} // namespace Trading
