#include "tradingscreens.h"

#include "tedit_fill.h"
#include "tfill.h"

void registerTradingScreens()
{
    registerEntryScreen();
    registerEditScreens();
}
