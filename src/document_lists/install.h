#pragma once
// Registers the document lists and the document pickers in the window catalogue, so that the main
// window and the sales document editor open them by name, and installs the cash link into the
// save of a sales document. Called once at start-up.

void DocumentListsInstall();
