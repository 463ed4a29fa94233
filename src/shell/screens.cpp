#include "screens.h"

#include "farmscreens.h"
#include "registerscreens.h"
#include "reportscreens.h"
#include "screenregistry.h"
#include "tabout.h"
#include "tdata_tools.h"
#include "tpasswd.h"
#include "tref_office.h"
#include "tref_sys_farm.h"
#include "tradingscreens.h"

using namespace Qt::StringLiterals;

void registerShellScreens()
{
    ScreenRegistry::add(u"Tpasswd"_s, [] { return new Tpasswd; });
    ScreenRegistry::add(u"TAbout"_s, [] { return new TAbout; });
    ScreenRegistry::add(u"TRef_Office"_s, [] { return new TRef_Office; });
    ScreenRegistry::add(u"TRef_Sys_Farm"_s, [] { return new TRef_Sys_Farm; });
    ScreenRegistry::add(u"Tdata_tools"_s, [] { return new Tdata_tools; });
}

void registerAllScreens()
{
    registerShellScreens();
    registerTradingScreens();
    registerFarmScreens();
    registerRegisterScreens();
    registerReportScreens();
}
