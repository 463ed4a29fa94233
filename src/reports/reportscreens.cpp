/*
 * Registers every report screen with the screen registry under its registry name, each with a
 * factory that makes the screen when the menu asks for it. Most factories return a new report
 * window, one per call, so each opening gets a window of its own. The employee-list entry instead
 * shows its preview over the main window, found by mainWindow(), and returns nullptr. The
 * remaining registrations are made by registerPaymentReports() after these.
 */
#include "reportscreens.h"

#include "agereports.h"
#include "farmrecordreports.h"
#include "productreports.h"
#include "screenregistry.h"
#include "taxreport.h"
#include "addresslabels.h"
#include "paymentreports.h"
#include "profitlossreport.h"
#include "projectresultsreport.h"
#include "tradereports.h"
#include "employeelist.h"

#include <QApplication>
#include <QMainWindow>

using namespace Qt::StringLiterals;

namespace
{

// The window previews stand over: the program's main window.
QWidget* mainWindow()
{
    // The first visible QMainWindow among the top-level widgets wins; a hidden main window is
    // skipped.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget) && widget->isVisible())
            return widget;
    }
    // With no visible main window the active window is used instead, which may be nullptr when no
    // window of the program is active.
    return QApplication::activeWindow();
}

} // namespace

void registerReportScreens()
{
    // The employee list is a layout whose preview the menu command shows directly: the preview
    // is its own window over the main window, so no child window is returned.
    ScreenRegistry::add(u"TrepSale"_s, [] {
        EmployeeListReport::showPreview(mainWindow());
        return nullptr;
    });
    // Each factory makes a new window on every call, so opening a screen twice gives two
    // independent windows.
    ScreenRegistry::add(u"Trep_vacine"_s, [] { return new VaccinationReport; });
    ScreenRegistry::add(u"Trep_ill"_s, [] { return new IllnessReport; });
    ScreenRegistry::add(u"Trep_dead"_s, [] { return new DeathReport; });
    ScreenRegistry::add(u"Trep_sex_age"_s, [] { return new AgeAndSexReport; });
    ScreenRegistry::add(u"Trep_day_vacine"_s, [] { return new VaccinationByAgeReport; });
    ScreenRegistry::add(u"Trep_vacine_by_date"_s, [] { return new VaccinationByDateReport; });
    ScreenRegistry::add(u"Trep_ill_by_date"_s, [] { return new IllnessByDateReport; });
    ScreenRegistry::add(u"Trep_service_by_date"_s, [] { return new DeathByDateReport; });
    ScreenRegistry::add(u"Trep_product"_s, [] { return new ProductStockReport; });
    ScreenRegistry::add(u"Trep_product_detail"_s, [] { return new ProjectStockReport; });
    ScreenRegistry::add(u"Trep_use_for_project"_s, [] { return new FeedUseReport; });
    ScreenRegistry::add(u"TCust_Supp_Label"_s, [] { return new AddressLabelReport; });
    ScreenRegistry::add(u"Trbuy_sale"_s, [] { return new PurchaseSaleReport; });
    ScreenRegistry::add(u"TrProject"_s, [] { return new ProjectTradeReport; });
    ScreenRegistry::add(u"Tb_s_Tax"_s, [] { return new TaxReport; });
    ScreenRegistry::add(u"Tprofit"_s, [] { return new ProfitLossReport; });
    ScreenRegistry::add(u"Trep_project_result"_s, [] { return new ProjectResultsReport; });
    registerPaymentReports();
}
