/*
 * Registers the factory for each register screen with ScreenRegistry under a fixed class-name key;
 * each factory lambda creates a new, unparented screen every time it is called.
 */
#include "registerscreens.h"

#include "registermembers.h"
#include "screenregistry.h"
#include "productregister.h"

using namespace Qt::StringLiterals;

void registerRegisterScreens()
{
    // The keys are the names the registry is looked up by, so renaming one breaks opening that
    // screen.
    ScreenRegistry::add(u"TRef_Cust"_s, [] { return new CustomerRegister; });
    ScreenRegistry::add(u"TRef_Supply"_s, [] { return new SupplierRegister; });
    ScreenRegistry::add(u"TRef_Sale"_s, [] { return new EmployeeRegister; });
    ScreenRegistry::add(u"TRef_Project"_s, [] { return new ProjectRegister; });
    ScreenRegistry::add(u"TRef_Type"_s, [] { return new ProductTypeRegister; });
    ScreenRegistry::add(u"TRef_Service"_s, [] { return new VaccineRegister; });
    ScreenRegistry::add(u"TRef_Ill"_s, [] { return new DiseaseRegister; });
    ScreenRegistry::add(u"TRef_Part_Pict"_s, [] { return new ProductRegister; });
}
