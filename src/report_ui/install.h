#pragma once

// Registers the print-out windows in the window catalogue (ProgramWire calls it once at start).
void ReportUiInstall();
