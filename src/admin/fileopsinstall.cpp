#include "admin/install.h"

void AdminFileOpsInstall()
{
}
