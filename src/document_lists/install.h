#pragma once
// Registers the document lists and the document pickers in the window catalogue, so that the main
// window and the sales document editor open them by name. Called once at start-up.

void DocumentListsInstall();
