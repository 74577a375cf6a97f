/*
 * Registers factories that build DokFadok and DokFapoz under the names dokFADOK and dokFAPOZ, then
 * installs SalesDocumentSave and hands DokFazapPokaz to RozliczPokazUstaw.
 */
#include "sales_document/install.h"

#include "main_window/documentkinds.h"
#include "main_window/windowcatalog.h"
#include "sales_document/dokfadok.h"
#include "sales_document/dokfapoz.h"
#include "sales_document/dokfazap.h"
#include "sales_document/savefadok.h"

void SalesDocumentInstall()
{
    WindowCatalogAdd(QStringLiteral("dokFADOK"), [] { return new DokFadok; });
    WindowCatalogAdd(QStringLiteral("dokFAPOZ"), [] { return new DokFapoz; });
    SalesDocumentSaveInstall(SalesDocumentSave);
    RozliczPokazUstaw(DokFazapPokaz);
}
