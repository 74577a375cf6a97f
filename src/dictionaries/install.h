#pragma once
// Registers the dictionary windows in the window catalogue, so that the main window's menu, the
// record editors and the document editors open them by name. Called once at start-up.

void DictionariesInstall();
