#pragma once

// Registers the report screens with the screen registry; called once at start-up.
void registerReportScreens();
