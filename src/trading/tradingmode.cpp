/*
 * Maps each of the four trading modes to its code digit and to the tables, columns, setting names
 * and labels that the mode fixes. Whether a mode is a sale or a purchase decides the line, header
 * and party tables and the default price column, while the numbering column and prefix label
 * depend on all four modes.
 */
#include "tradingmode.h"

using namespace Qt::StringLiterals;

namespace Trading
{

const QList<TradingMode>& allModes()
{
    // Built once, on the first call, and returned by reference in the order sale flat-rate, sale
    // VAT, purchase flat-rate, purchase VAT.
    static const QList<TradingMode> modes = {TradingMode::SaleFlatRate, TradingMode::SaleVat,
                                             TradingMode::PurchaseFlatRate,
                                             TradingMode::PurchaseVat};
    return modes;
}

std::optional<TradingMode> modeFromCode(QStringView code)
{
    // Only an exact match counts: " 1" or "01" give no mode.
    if (code == u"1")
        return TradingMode::SaleFlatRate;
    if (code == u"2")
        return TradingMode::SaleVat;
    if (code == u"3")
        return TradingMode::PurchaseFlatRate;
    if (code == u"4")
        return TradingMode::PurchaseVat;
    return std::nullopt;
}

QString modeCode(TradingMode mode)
{
    // The digit is the enumerator's value, so PurchaseFlatRate (3) gives "3", which modeFromCode()
    // turns back into the same mode.
    return QString::number(static_cast<int>(mode));
}

bool isSale(TradingMode mode)
{
    return mode == TradingMode::SaleFlatRate || mode == TradingMode::SaleVat;
}

bool isPurchase(TradingMode mode)
{
    // A purchase is any mode that is not a sale, which covers modes 3 and 4.
    return !isSale(mode);
}

bool isVat(TradingMode mode)
{
    return mode == TradingMode::SaleVat || mode == TradingMode::PurchaseVat;
}

QString lineTable(TradingMode mode)
{
    return isSale(mode) ? u"outstock"_s : u"instock"_s;
}

QString headerTable(TradingMode mode)
{
    return isSale(mode) ? u"g_sale"_s : u"g_buy"_s;
}

QString partyTable(TradingMode mode)
{
    return isSale(mode) ? u"customer"_s : u"supply"_s;
}

QString defaultPriceColumn(TradingMode mode)
{
    return isSale(mode) ? u"PRO_SPRICE"_s : u"PRO_BPRICE"_s;
}

QString prefixSetting(TradingMode mode)
{
    // For example, PurchaseVat gives "PREFIX4".
    return u"PREFIX"_s + modeCode(mode);
}

QString queColumn(TradingMode mode)
{
    switch (mode) {
    case TradingMode::SaleFlatRate:
        return u"QUE_INV_N"_s;
    case TradingMode::SaleVat:
        return u"QUE_INV_V"_s;
    case TradingMode::PurchaseFlatRate:
        return u"QUE_ORD_N"_s;
    case TradingMode::PurchaseVat:
        return u"QUE_ORD_V"_s;
    }
    // Reached only by a value outside the four enumerators, which gets an empty string.
    return {};
}

QString prefixLabel(TradingMode mode)
{
    switch (mode) {
    case TradingMode::SaleFlatRate:
        return u"จำหน่าย NO VAT"_s;
    case TradingMode::SaleVat:
        return u"จำหน่าย VAT"_s;
    case TradingMode::PurchaseFlatRate:
        return u"นำเข้า NO VAT"_s;
    case TradingMode::PurchaseVat:
        return u"นำเข้า VAT"_s;
    }
    return {};
}

} // namespace Trading
