/*
 * Creates the main window once at a menu level, shows and activates it, then runs menu actions by
 * object name and takes the child window each adds as the current screen.
 */
#include "menuharness.h"

#include "screenhost.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest/QTest>

MenuHarness::MenuHarness(bool demo) : ScreenHarness(demo) {}

MenuHarness::~MenuHarness() = default;

MainWindow* MenuHarness::showMain(int level)
{
    // The level is applied only when the window is first made; later calls ignore it.
    if (!main) {
        main = std::make_unique<MainWindow>();
        main->resize(1100, 760);
        main->applyLevel(level);
    }
    main->show();
    main->activateWindow();
    return QTest::qWaitForWindowActive(main.get()) ? main.get() : nullptr;
}

bool MenuHarness::openFromMenu(const QString& entry)
{
    auto* command = main ? main->findChild<QAction*>(entry) : nullptr;
    if (!command || !command->isEnabled())
        return false;
    const qsizetype before = main->mdiArea()->subWindowList().size();
    command->trigger();
    const QList<QMdiSubWindow*> subs = main->mdiArea()->subWindowList();
    // Exactly one new child window must appear, for example 2 before and 3 after; otherwise sub
    // and screen keep their earlier values.
    if (subs.size() != before + 1)
        return false;
    sub = subs.last();
    screen = sub->widget();
    return awaitActivation(screen);
}
