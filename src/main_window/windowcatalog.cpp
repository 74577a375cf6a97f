#include "main_window/windowcatalog.h"

#include <QHash>

namespace {

QHash<QString, WindowFactory> &catalog()
{
    static QHash<QString, WindowFactory> c;
    return c;
}

DatabaseServices &services()
{
    static DatabaseServices s;
    return s;
}

} // namespace

void WindowCatalogAdd(const QString &name, WindowFactory factory)
{
    catalog().insert(name, std::move(factory));
}

WindowFactory WindowCatalogFactory(const QString &name)
{
    return catalog().value(name);
}

bool WindowCatalogHas(const QString &name)
{
    return bool(catalog().value(name));
}

void WindowCatalogClear()
{
    catalog().clear();
}

void DatabaseServicesInstall(DatabaseServices s)
{
    services() = std::move(s);
}

const DatabaseServices &DatabaseServicesGet()
{
    return services();
}
