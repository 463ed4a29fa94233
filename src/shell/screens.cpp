/*
 * Fills the screen registry with one factory per screen name, each returning a new widget;
 * registerAllScreens runs the shell's own registrations first, then those of trading, farm,
 * register and report.
 */
#include "screens.h"

#include "farmscreens.h"
#include "registerscreens.h"
#include "reportscreens.h"
#include "screenregistry.h"
#include "aboutwindow.h"
#include "maintenancescreen.h"
#include "loginscreen.h"
#include "establishmentsettings.h"
#include "systemsettings.h"
#include "tradingscreens.h"

using namespace Qt::StringLiterals;

void registerShellScreens()
{
    // Each key is the name the menu asks for; the system settings key is also the object name
    // SystemSettings gives itself.
    ScreenRegistry::add(u"Tpasswd"_s, [] { return new LoginScreen; });
    ScreenRegistry::add(u"TAbout"_s, [] { return new AboutWindow; });
    ScreenRegistry::add(u"TRef_Office"_s, [] { return new EstablishmentSettings; });
    ScreenRegistry::add(u"TRef_Sys_Farm"_s, [] { return new SystemSettings; });
    ScreenRegistry::add(u"Tdata_tools"_s, [] { return new MaintenanceScreen; });
}

void registerAllScreens()
{
    registerShellScreens();
    registerTradingScreens();
    registerFarmScreens();
    registerRegisterScreens();
    registerReportScreens();
}
