/*
 * Fills the window catalogue with one factory per master-data window. Each name is paired with a
 * lambda that builds a new, parentless window whenever it is invoked, so registering creates no
 * window; a window exists only once a caller asks the catalogue for that name.
 */
#include "master_data/install.h"

#include "main_window/windowcatalog.h"
#include "master_data/dajswkla.h"
#include "master_data/dajswkon.h"
#include "master_data/dajswpro.h"
#include "master_data/dlgimport.h"
#include "master_data/dlgscaner.h"
#include "master_data/dokswkla.h"
#include "master_data/dokswkon.h"
#include "master_data/dokswpro.h"
#include "master_data/karswkla.h"
#include "master_data/karswkon.h"
#include "master_data/karswpro.h"

void MasterDataInstall()
{
    // The names are stored with the spelling written here, mixed letter case included (dlgScaner,
    // dokSWKON), and each factory passes no parent to the window it creates.
    WindowCatalogAdd(QStringLiteral("dlgScaner"), [] { return new dlgScaner(); });
    WindowCatalogAdd(QStringLiteral("dokSWKON"), [] { return new DokSwkon; });
    WindowCatalogAdd(QStringLiteral("dokSWKLA"), [] { return new DokSwkla; });
    WindowCatalogAdd(QStringLiteral("dokSWPRO"), [] { return new DokSwpro; });
    WindowCatalogAdd(QStringLiteral("dlgImport"), [] { return new dlgImport; });
    WindowCatalogAdd(QStringLiteral("karSWKON"), [] { return new KarSwkon; });
    WindowCatalogAdd(QStringLiteral("karSWPRO"), [] { return new KarSwpro; });
    WindowCatalogAdd(QStringLiteral("karSWKLA"), [] { return new KarSwkla; });
    WindowCatalogAdd(QStringLiteral("dajSWKON"), [] { return new DajSwkon; });
    WindowCatalogAdd(QStringLiteral("dajSWPRO"), [] { return new DajSwpro; });
    WindowCatalogAdd(QStringLiteral("dajSWKLA"), [] { return new DajSwkla; });
}
