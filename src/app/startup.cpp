#include "app/startup.h"

#include "admin/install.h"
#include "admin/maintenance.h"
#include "core/about.h"
#include "core/baselist.h"
#include "core/connection.h"
#include "core/errorreport.h"
#include "core/instance.h"
#include "core/pointer.h"
#include "core/program.h"
#include "core/regstore.h"
#include "core/splash.h"
#include "core/startservices.h"
#include "core/user.h"
#include "dictionaries/install.h"
#include "document_lists/install.h"
#include "main_window/contextmenu.h"
#include "main_window/mdimenu.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "master_data/install.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/translations.h"
#include "report_ui/install.h"
#include "reports/install.h"
#include "sales_document/install.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

void ProgramWire()
{
    ErrorDialogInstall();
    BaseListHooks list;
    list.baseDefrag = BaseDefrag;
    list.baseToArchiw = BaseToArchiw;
    list.menuDostepne = MenuDostepne;
    BaseListHooksInstall(std::move(list));
    BaseSetUserHooks user;
    user.rejestrComboWczytaj = RejestrComboWczytaj;
    user.rejestrOdswiez = RejestrOdswiez;
    user.uprawnieniaSlownik = UprawnieniaSlownik;
    user.rejestrWyczysc = RejestrWyczysc;
    BaseSetUserHooksInstall(std::move(user));
    UserAccessInstall();
    DatabaseServices services = DatabaseServicesGet();
    services.baseDefrag = BaseDefrag;
    services.baseToArchiw = BaseToArchiw;
    services.baseToArchiwReady = BaseToArchiwFolderCheck;
    DatabaseServicesInstall(std::move(services));
    MasterDataInstall();
    SalesDocumentInstall();
    DocumentListsInstall();
    DictionariesInstall();
    AdminInstall();
    ReportsInstall();
    ReportUiInstall();
    // The sizes the user gives the windows, kept below the program key as "width,height".
    vui::setWindowSizeStore({
        [](const QString &name) {
            const QStringList parts
                = RegRead(RegSettings().ProgramKey + QStringLiteral("\\Okna"), name, QString())
                      .split(QLatin1Char(','));
            return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
        },
        [](const QString &name, const QSize &size) {
            RegSave(RegSettings().ProgramKey + QStringLiteral("\\Okna"), name,
                QStringLiteral("%1,%2").arg(size.width()).arg(size.height()));
        },
    });
}

MdiMenu *Main()
{
    ProgramWire();
    // Every step runs even when an earlier one failed; the procedures report their own failures.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    SplashShow();
    RegPakietKeyCreate();
    RegPakietKeyOpen();
    RegDamageNotice();
    try {
        KolorTlaOdczyt();
    } catch (const std::exception &) {
        // A settings store that cannot be read leaves the default colours.
    }
    if (InstanceCheck()) {
        SplashUnload();
        QApplication::restoreOverrideCursor();
        return nullptr;
    }
    HelpFileUstaw();

    auto *main = new MdiMenu();
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->Initialize();
    QApplication::restoreOverrideCursor();
    QApplication::setOverrideCursor(Qt::BusyCursor);

    BaseKeyNames.clear();
    RegSubkeysList(RegKeyBazy, BaseKeyNames);
    if (!BaseKeyNames.isEmpty())
        BaseConnected = BaseListRead();

    bool connected = false;
    if (BaseConnected) {
        const BaseListItem *entry = BaseListCurrent();
        connected = entry && BaseConnect(entry->Path, entry->Password, entry->ReadOnly, false);
        if (connected) {
            BaseOpenPrg();
            BaseSetUser(BaseDatabase, entry->UserCode);
            MenuDrukujEnable(false);
            main->StartOkno();
            TimerAutoRefreshFromSetting();
        }
    }
    if (!connected) {
        // Without a database (none passed its check, or the one chosen cannot be opened now)
        // nothing that acts on one is offered and no refresh runs.
        BaseConnected = false;
        BaseUnavailable();
    }
    QApplication::restoreOverrideCursor();
    PointerDefault();
    // The login's dialogs are gone and left no window with the keyboard: the main window takes
    // it, as the user expects of a program just started.
    main->raise();
    main->activateWindow();
    return main;
}

void ProgramLook()
{
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    vui::loadQtTranslations();
    // Themed icons where the desktop names no theme (a bare X session, a window manager alone).
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    QApplication::setWindowIcon(ProgramIcon());
    vui::setProgramTitle(ProgramTitle);
}
