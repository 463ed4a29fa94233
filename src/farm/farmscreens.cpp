/*
 * Registers the vaccination, illness and death record screens, each under its key with a factory
 * making a new one.
 */
#include "farmscreens.h"

#include "farmrecordmembers.h"
#include "screenregistry.h"

using namespace Qt::StringLiterals;

void registerFarmScreens()
{
    ScreenRegistry::add(u"Twork_vacine"_s, [] { return new VaccinationRecords; });
    ScreenRegistry::add(u"Twork_ill"_s, [] { return new IllnessRecords; });
    ScreenRegistry::add(u"Twork_dead"_s, [] { return new DeathRecords; });
}
