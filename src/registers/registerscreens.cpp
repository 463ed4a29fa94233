#include "registerscreens.h"

#include "registermembers.h"
#include "screenregistry.h"
#include "tref_part_pict.h"

using namespace Qt::StringLiterals;

void registerRegisterScreens()
{
    ScreenRegistry::add(u"TRef_Cust"_s, [] { return new TRef_Cust; });
    ScreenRegistry::add(u"TRef_Supply"_s, [] { return new TRef_Supply; });
    ScreenRegistry::add(u"TRef_Sale"_s, [] { return new TRef_Sale; });
    ScreenRegistry::add(u"TRef_Project"_s, [] { return new TRef_Project; });
    ScreenRegistry::add(u"TRef_Type"_s, [] { return new TRef_Type; });
    ScreenRegistry::add(u"TRef_Service"_s, [] { return new TRef_Service; });
    ScreenRegistry::add(u"TRef_Ill"_s, [] { return new TRef_Ill; });
    ScreenRegistry::add(u"TRef_Part_Pict"_s, [] { return new TRef_Part_Pict; });
}
