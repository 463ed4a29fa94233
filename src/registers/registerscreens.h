#pragma once

// Makes the register screens known to the screen registry under their class names, so that
// the main window's menu commands open them.
void registerRegisterScreens();
