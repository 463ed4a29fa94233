#include "screens.h"

#include "registerscreens.h"
#include "reportscreens.h"
#include "screenregistry.h"
#include "tabout.h"
#include "tpasswd.h"

using namespace Qt::StringLiterals;

void registerShellScreens()
{
    ScreenRegistry::add(u"Tpasswd"_s, [] { return new Tpasswd; });
    ScreenRegistry::add(u"TAbout"_s, [] { return new TAbout; });
}

void registerAllScreens()
{
    registerShellScreens();
    registerRegisterScreens();
    registerReportScreens();
}
