#include "reportscreens.h"

#include "agereports.h"
#include "farmrecordreports.h"
#include "productreports.h"
#include "screenregistry.h"
#include "tb_s_tax.h"
#include "tcust_supp_label.h"
#include "tprofit.h"
#include "trbuy_sale.h"
#include "trepsale.h"

#include <QApplication>
#include <QMainWindow>

using namespace Qt::StringLiterals;

namespace
{

// The window previews stand over: the program's main window.
QWidget* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget) && widget->isVisible())
            return widget;
    }
    return QApplication::activeWindow();
}

} // namespace

void registerReportScreens()
{
    // The employee list is a layout whose preview the menu command shows directly: the preview
    // is its own window over the main window, so no child window is returned.
    ScreenRegistry::add(u"TrepSale"_s, [] {
        TrepSale::showPreview(mainWindow());
        return nullptr;
    });
    ScreenRegistry::add(u"Trep_vacine"_s, [] { return new Trep_vacine; });
    ScreenRegistry::add(u"Trep_ill"_s, [] { return new Trep_ill; });
    ScreenRegistry::add(u"Trep_dead"_s, [] { return new Trep_dead; });
    ScreenRegistry::add(u"Trep_sex_age"_s, [] { return new Trep_sex_age; });
    ScreenRegistry::add(u"Trep_day_vacine"_s, [] { return new Trep_day_vacine; });
    ScreenRegistry::add(u"Trep_vacine_by_date"_s, [] { return new Trep_vacine_by_date; });
    ScreenRegistry::add(u"Trep_ill_by_date"_s, [] { return new Trep_ill_by_date; });
    ScreenRegistry::add(u"Trep_service_by_date"_s, [] { return new Trep_service_by_date; });
    ScreenRegistry::add(u"Trep_product"_s, [] { return new Trep_product; });
    ScreenRegistry::add(u"Trep_product_detail"_s, [] { return new Trep_product_detail; });
    ScreenRegistry::add(u"Trep_use_for_project"_s, [] { return new Trep_use_for_project; });
    ScreenRegistry::add(u"TCust_Supp_Label"_s, [] { return new TCust_Supp_Label; });
    ScreenRegistry::add(u"Trbuy_sale"_s, [] { return new Trbuy_sale; });
    ScreenRegistry::add(u"TrProject"_s, [] { return new TrProject; });
    ScreenRegistry::add(u"Tb_s_Tax"_s, [] { return new Tb_s_Tax; });
    ScreenRegistry::add(u"Tprofit"_s, [] { return new Tprofit; });
}
