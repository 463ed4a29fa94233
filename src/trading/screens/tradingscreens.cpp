/*
 * Registers the trading screens in turn: entry, edit (with product finder), then payment.
 */
#include "tradingscreens.h"

#include "settleddocumenteditor.h"
#include "documententryscreen.h"
#include "paymentscreen.h"

void registerTradingScreens()
{
    registerEntryScreen();
    registerEditScreens();
    registerPaymentScreen();
}
