/*
 * Keeps the screen factories in one function-local static hash keyed by screen name. add replaces
 * a factory already held under that name, and create calls the factory found or returns nullptr.
 */
#include "screenregistry.h"

#include <QHash>

namespace ScreenRegistry {

namespace {
QHash<QString, Factory>& factories()
{
    static QHash<QString, Factory> all;
    return all;
}
} // namespace

void add(const QString& screen, Factory factory)
{
    factories().insert(screen, std::move(factory));
}

bool has(const QString& screen)
{
    return factories().contains(screen);
}

QWidget* create(const QString& screen)
{
    const auto it = factories().constFind(screen);
    return it == factories().cend() ? nullptr : (*it)();
}

} // namespace ScreenRegistry
