#pragma once

// Registers the administration windows and the database services (ProgramWire calls it once,
// after the compaction and copy are installed).
void AdminInstall();

// Each group's own registration (called by AdminInstall).
void AdminFileOpsInstall();
void AdminParamsInstall();
