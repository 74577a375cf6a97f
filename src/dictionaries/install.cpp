#include "dictionaries/install.h"

#include "dictionaries/dictionaries.h"
#include "dictionaries/kreceny.h"
#include "dictionaries/krevat.h"
#include "dictionaries/more.h"
#include "dictionaries/sloswsds.h"
#include "main_window/windowcatalog.h"

void DictionariesInstall()
{
    WindowCatalogAdd(QStringLiteral("sloSWJED"), [] { return new slo::SloSWJED; });
    WindowCatalogAdd(QStringLiteral("sloDBOKO"), [] { return new slo::SloDBOKO; });
    WindowCatalogAdd(QStringLiteral("sloSWGPR"), [] { return new slo::SloSWGPR; });
    WindowCatalogAdd(QStringLiteral("sloSWVAT"), [] { return new slo::SloSWVAT; });
    WindowCatalogAdd(QStringLiteral("sloSWKSP"), [] { return new slo::SloSWKSP; });
    WindowCatalogAdd(QStringLiteral("sloSWWAL"), [] { return new slo::SloSWWAL; });
    WindowCatalogAdd(QStringLiteral("sloSWGKO"), [] { return new slo::SloSWGKO; });
    WindowCatalogAdd(QStringLiteral("sloSWGRB"), [] { return new slo::SloSWGRB; });
    WindowCatalogAdd(QStringLiteral("sloSWRCH"), [] { return new slo::SloSWRCH; });
    WindowCatalogAdd(QStringLiteral("sloSWFPL"), [] { return new slo::SloSWFPL; });
    WindowCatalogAdd(QStringLiteral("sloSWDNI"), [] { return new slo::SloSWDNI; });
    WindowCatalogAdd(QStringLiteral("sloSWWKS"), [] { return new slo::SloSWWKS; });
    WindowCatalogAdd(QStringLiteral("sloSWSDS"), [] { return new slo::SloSWSDS; });
    WindowCatalogAdd(QStringLiteral("kreCeny"), [] { return new kre::KreCeny; });
    WindowCatalogAdd(QStringLiteral("kreVAT"), [] { return new kre::KreVAT; });
}
