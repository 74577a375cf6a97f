#pragma once
// Registers the sales document editor and its line editor in the window catalogue, so that the
// document list and the main window open them by name. Called once at start-up.

void SalesDocumentInstall();
