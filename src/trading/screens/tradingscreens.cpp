#include "tradingscreens.h"

void registerTradingScreens()
{
}
