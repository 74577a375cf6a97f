#include "admin/install.h"

void AdminParamsInstall()
{
}
