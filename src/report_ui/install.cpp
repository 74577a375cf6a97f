#include "report_ui/install.h"

#include "main_window/windowcatalog.h"
#include "report_ui/rapexport.h"
#include "report_ui/rapparmargin.h"
#include "report_ui/rapparstyl.h"
#include "report_ui/rapprint.h"

void ReportUiInstall()
{
    // the main window's menu and the print dialog open these by name
    WindowCatalogAdd(QStringLiteral("rapExport"), [] { return new rapExport; });
    WindowCatalogAdd(QStringLiteral("rapParMargin"), [] { return new rapParMargin; });
    WindowCatalogAdd(QStringLiteral("rapParStyl"), [] { return new rapParStyl; });
    WindowCatalogAdd(QStringLiteral("rapPrint"), [] { return new rapPrint; });
}
