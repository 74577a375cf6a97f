#pragma once
// The start of the program: Main runs the fixed start-up sequence (splash window, settings,
// single-instance guard, help file, main window, shortlist of databases, connection, working
// state, start window, refresh timer) and returns the main window, or nullptr when this copy is
// not to start. The event loop then runs the program until the main window closes.

class MdiMenu;

// Connects the parts of the program to each other (hooks of the core, window catalogue of the
// main window, error dialog); Main calls it first.
void ProgramWire();

MdiMenu *Main();

// The program's look, set before its first window: Polish locale and Qt's Polish texts, a themed
// icon set where the desktop names none, the program's icon and title. The screenshot tool sets
// it as the program does.
void ProgramLook();
