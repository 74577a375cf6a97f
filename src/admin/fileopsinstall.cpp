/*
 * Installs three administration file commands and two database dialogs so that each one checks the
 * access rule again when it actually runs. AdminFileOpsInstall fetches the current services and
 * wraps three of them in lambdas that call the command only after allowed succeeds. It then
 * installs the set again and registers window factories that return nullptr when access is
 * refused. allowed passes the main window selector's text, or an empty string when there is no
 * host or selector. On refusal it restores the pointer and shows the no-rights message.
 */
#include "admin/dlgbazarejestr.h"
#include "admin/dlgbazawlas.h"
#include "admin/fileops.h"
#include "admin/install.h"
#include "core/connection.h"
#include "core/pointer.h"
#include "core/user.h"
#include "main_window/windowcatalog.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/prompts.h"

namespace {

// The menu's rule, checked again where the dialog opens: a disabled menu item is no guard.
bool allowed(bool shortlist)
{
    vui::MainWindowHost *h = vui::host();
    const QString shown = h && h->cmbBaza() ? h->cmbBaza()->Text() : QString();
    if (admin::databaseDialogAllowed(shortlist, BaseConnected, UserAdmin, shown))
        return true;
    PointerDefault();
    vui::msgBox(UserNoRightsText, vui::Buttons::Ok, vui::Icon::Information);
    return false;
}

} // namespace

void AdminFileOpsInstall()
{
    DatabaseServices services = DatabaseServicesGet();
    // The commands follow the menu's rule too, where they run.
    services.baseReapir = [](const QString &path) {
        if (allowed(false))
            BaseReapir(path);
    };
    services.baseFromArchiw = [](const QString &path) {
        if (allowed(false))
            BaseFromArchiw(path);
    };
    services.baseSaveAs = [](const QString &path) {
        if (allowed(false))
            BaseSaveAs(path);
    };
    DatabaseServicesInstall(std::move(services));
    WindowCatalogAdd(QStringLiteral("dlgBazaWlas"),
        []() -> QWidget * { return allowed(false) ? new dlgBazaWlas : nullptr; });
    WindowCatalogAdd(QStringLiteral("dlgBazaRejestr"),
        []() -> QWidget * { return allowed(true) ? new dlgBazaRejestr : nullptr; });
}
