#pragma once
// Small services of the start and of the main window: the background colour setting, the
// application help file, the check that a help file or manual can be opened, and the main
// window's size preset.

#include <QString>

class QWidget;

// RegSettings().KolorTla = "Kolor tla" of the program key, default "-2147483624" (a missing value
// is written with the default when the key exists). A failing store throws to the caller.
void KolorTlaOdczyt();

// Sets the application help file, the user's guide as one HTML page: FolderPomoc + "/Velonis.html"
// when the help folder is set, else the program's folder + "/Help/Velonis.html" (the build puts
// the guide there). Whether the file exists is not tested here.
void HelpFileUstaw();
// The help file HelpFileUstaw set (empty before it ran).
QString HelpFile();

// Whether the file can be opened with the program the desktop associates with its type. Tells
// the user what to check when it cannot ("Błąd otwarcia pliku", information icon) and answers
// false: a missing file (or folder) names the file; a file whose type has no program also adds
// the hint (which viewer to install). Opens nothing itself.
bool DocFileOpen(const QString &fileName, const QString &folder, const QString &hint);

// The main window's size preset: "640x480", "800x600" and "1024x768" give the window its normal
// state and that outer size in pixels, its position kept; any other text maximises it.
void MdiSizeSet(QWidget *mainWindow, const QString &size);
