#include "reports/install.h"

void ReportsInstall()
{
}
