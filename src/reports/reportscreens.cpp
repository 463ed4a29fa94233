#include "reportscreens.h"

#include "screenregistry.h"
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
}
