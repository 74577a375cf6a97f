/*
 * Registers the document list windows in the window catalogue by name, each with a lambda that
 * returns a new window, and then sets up the cash link.
 */
#include "document_lists/install.h"

#include "document_lists/cashlink.h"
#include "document_lists/dajdok.h"
#include "document_lists/dajfadok.h"
#include "document_lists/karfadok.h"
#include "document_lists/karfapoz.h"
#include "main_window/windowcatalog.h"

void DocumentListsInstall()
{
    WindowCatalogAdd(QStringLiteral("karFAPOZ"), [] { return new KarFapoz; });
    // The three selection windows share one factory and are told apart by their DajDokRodzaj
    // value.
    WindowCatalogAdd(QStringLiteral("dajZMDOK"), [] { return DajDokCreate(DajDokRodzaj::ZM); });
    WindowCatalogAdd(QStringLiteral("dajTRDOK"), [] { return DajDokCreate(DajDokRodzaj::TR); });
    WindowCatalogAdd(QStringLiteral("dajMGDOK"), [] { return DajDokCreate(DajDokRodzaj::MG); });
    WindowCatalogAdd(QStringLiteral("karFADOK"), [] { return new KarFadok; });
    WindowCatalogAdd(QStringLiteral("dajFADOK"), [] { return new DajFadok; });
    CashLinkSetup();
}
