#pragma once
// Registers the master-data windows (lists, pickers, record editors' helpers, import) in the
// window catalogue, so that the main window, the sales document editor and the reports open them
// by name. Called once at start-up.

void MasterDataInstall();
