#include "main_window/windowcatalog.h"

#include "forms_common/formwindows.h"
#include "platform/ui/cursor.h"
#include "platform/ui/modal.h"
#include "platform/ui/protocols.h"
#include "platform/ui/windows.h"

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

QStringList WindowCatalogNames()
{
    QStringList names = catalog().keys();
    names.sort();
    return names;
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

QWidget *PickerShowByName(const QString &name, QWidget *opener,
    const std::function<void(vui::PickerWindow &)> &preset)
{
    const WindowFactory factory = WindowCatalogFactory(name);
    if (!factory)
        return nullptr;
    vui::BusyCursor busy;
    try {
        QWidget *picker = vui::windows().load<QWidget>(name, factory);
        if (!picker)
            return nullptr;
        if (auto *p = dynamic_cast<vui::PickerWindow *>(picker)) {
            if (preset) {
                try {
                    preset(*p);
                } catch (const std::exception &) {
                    // A preset the picker cannot take leaves it as it was.
                }
            }
            p->setOknoParent(opener);
        }
        picker->setWindowState(
            picker->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        vui::showOwned(picker, opener);
        return picker;
    } catch (const std::exception &) {
        // A picker that fails to open leaves the opener as it was.
        return nullptr;
    }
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
