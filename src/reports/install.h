#pragma once

// Installs the report call into the main window's seam and registers the reporting windows
// (ProgramWire calls it once at start).
void ReportsInstall();
