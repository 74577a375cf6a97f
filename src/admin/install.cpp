/*
 * Runs the file-operations registration before the parameters registration.
 */
#include "admin/install.h"

void AdminInstall()
{
    AdminFileOpsInstall();
    AdminParamsInstall();
}
