#pragma once

// Every screen the menu opens is registered here at start-up, one call per subsystem.
void registerAllScreens();

// The shell's own screens: the login screen and the about window.
void registerShellScreens();
