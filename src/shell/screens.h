#pragma once

// Every screen the menu opens is registered here at start-up, one call per subsystem.
void registerAllScreens();

// The shell's own screens: login, about, the settings screens and database maintenance.
void registerShellScreens();
