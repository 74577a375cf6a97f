/*
 * Hooks report printing into the main window's print seam: each call is forwarded to ReportPrint
 * with false as its last argument.
 */
#include "reports/install.h"

#include "main_window/listcommands.h"
#include "reports/reportcall.h"

void ReportsInstall()
{
    ReportPrintInstall([](QWidget *owner, const QString &docMask, const QString &reportMask,
                           const QString &caption, const QVariantList &args) {
        ReportPrint(owner, docMask, reportMask, caption, args, false);
    });
}
