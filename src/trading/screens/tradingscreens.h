#pragma once

// Adds the trading screens (entry, edit, product finder) to the screen registry.
void registerTradingScreens();
