#include "report_ui/install.h"

void ReportUiInstall()
{
}
