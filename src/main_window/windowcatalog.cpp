#include "main_window/windowcatalog.h"

#include "forms_common/formwindows.h"

#include <QDialog>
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

void SlownikShowByName(const QString &name, QWidget *owner, const QString &programCode)
{
    const WindowFactory factory = WindowCatalogFactory(name);
    if (!factory)
        return;
    SlownikShow(
        [factory]() -> QDialog * {
            QWidget *w = factory();
            auto *dialog = qobject_cast<QDialog *>(w);
            if (!dialog)
                delete w;
            return dialog;
        },
        name, owner, programCode);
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
