#pragma once

// Makes the farm-record screens known to the screen registry under their class names, so that
// the main window's menu commands open them.
void registerFarmScreens();
