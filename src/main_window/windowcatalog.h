#pragma once
// The windows and database services that the main window's commands open but that belong to
// later parts of the program (lists, dictionaries, wizards, report settings, administration).
// Each part registers its windows by name when the program starts; a command whose window is not
// registered opens nothing, and its menu item keeps the state its rules give it.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// Creates (loads) the window without showing it; the main window names, registers and shows it.
using WindowFactory = std::function<QWidget *()>;

void WindowCatalogAdd(const QString &name, WindowFactory factory);
// The factory of the window, empty when none is registered.
WindowFactory WindowCatalogFactory(const QString &name);
bool WindowCatalogHas(const QString &name);
// The names of the registered windows, sorted.
QStringList WindowCatalogNames();
// Forgets every registration (tests).
void WindowCatalogClear();

// Opens the dictionary window registered under name modally over owner, through SlownikShow
// (forms_common/formwindows.h); a dictionary nobody registered, or a registration that is not
// a dialog, opens nothing.
void SlownikShowByName(const QString &name, QWidget *owner, const QString &programCode = QString());

namespace vui {
class PickerWindow;
}
// Shows the picker registered under name for the opener: loaded once (an open one is reused),
// preset (a failing preset is passed over), told its opener (oknoParent), in the normal window
// state and owned by the opener. Answers the picker, or nullptr when none is registered or it
// could not be loaded.
QWidget *PickerShowByName(const QString &name, QWidget *opener,
    const std::function<void(vui::PickerWindow &)> &preset = nullptr);

// The operations on the database file that administration provides. Each takes the selected
// database's path (and the compaction and copy its password and the forcing flag).
struct DatabaseServices {
    std::function<void(const QString &path, const QString &password, bool forced)> baseDefrag;
    std::function<void(const QString &path, const QString &password, bool forced)> baseToArchiw;
    // Whether the copy has a folder to go to (telling the user where to set it when not): asked
    // before the windows are closed for the copy.
    std::function<bool(const QString &path)> baseToArchiwReady;
    std::function<void(const QString &path)> baseReapir;
    std::function<void(const QString &path)> baseFromArchiw;
    std::function<void(const QString &path)> baseSaveAs;
};
void DatabaseServicesInstall(DatabaseServices services);
const DatabaseServices &DatabaseServicesGet();
