#include "admin/dlgbazafirma.h"
#include "admin/dlgparpakiet.h"
#include "admin/dlgparrejsp.h"
#include "admin/install.h"
#include "admin/krerejsp.h"
#include "main_window/windowcatalog.h"

void AdminParamsInstall()
{
    WindowCatalogAdd(QStringLiteral("dlgParPakiet"), [] { return new dlgParPakiet; });
    WindowCatalogAdd(QStringLiteral("dlgBazaFirma"), [] { return new dlgBazaFirma; });
    WindowCatalogAdd(QStringLiteral("dlgParRejSp"), [] { return new dlgParRejSp; });
    WindowCatalogAdd(QStringLiteral("kreRejsp"), [] { return new kreRejsp; });
}
