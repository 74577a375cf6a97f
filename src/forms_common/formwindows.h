#pragma once
// Window management by name on the window registry: find a loaded window, close all, show or
// hide by a part of the name, minimise the other windows when a list window comes up, open a list
// window once, open a dictionary modally over an editor.

#include <QString>

#include <functional>

class QDialog;
class QWidget;

// The first loaded window of exactly that name (letter case counting); found is left unchanged
// when there is none.
bool FormFind(const QString &name, QWidget *&found);

// Unloads every loaded window but the main window and the window to keep (compared by name).
// False when a window refused to close or the closing failed (reported as "FormCloseAll").
bool FormCloseAll(QWidget *keep = nullptr);

// Shows or hides every loaded window but the main window whose name contains the part (letter
// case counting).
void FormsVisibleByName(const QString &part, bool visible);

// Unloads the find dialog and the parameter dialogs ("dlgPar...") and minimises every other
// top-level window with a border that has no owner. An owned window stays as it is: the window
// manager would iconify its owner, the main window, with it.
void FormsMinimizeOther();

// Opens the list window of that name maximised in the main window's area, or brings the open one
// to the front without reloading it (its filter, order and position stay); a loaded list that is
// not on the screen is shown whole, frame and list. Then minimises the others and raises the main
// window with the list (owned windows stay above it). The list unloads with its frame when it
// closes itself (vui::showChild).
void KartotekaShow(const std::function<QWidget *()> &factory, const QString &name);

// Opens a dictionary window modally over owner. An open window of that name is closed first (its
// own save question may keep it open: then nothing is shown). The accounting markers' window
// ("sloSWWKS") is told the program code and the title "Wyróżniki księgowe".
void SlownikShow(const std::function<QDialog *()> &factory, const QString &name, QWidget *owner,
    const QString &programCode);
