#include "farmscreens.h"

#include "farmrecordmembers.h"
#include "screenregistry.h"

using namespace Qt::StringLiterals;

void registerFarmScreens()
{
    ScreenRegistry::add(u"Twork_vacine"_s, [] { return new Twork_vacine; });
    ScreenRegistry::add(u"Twork_ill"_s, [] { return new Twork_ill; });
    ScreenRegistry::add(u"Twork_dead"_s, [] { return new Twork_dead; });
}
