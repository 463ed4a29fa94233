#include "tradingscreens.h"

#include "settleddocumenteditor.h"
#include "documententryscreen.h"

void registerTradingScreens()
{
    registerEntryScreen();
    registerEditScreens();
}
