#pragma once
// The shared pop-up menu of the list and picker windows (the main window's hidden "mnuRSlownik"),
// the dictionary commands switched by the user's rights, the start-window choices of the program
// parameters, and the program's hooks that code shared with the suite calls.
//
// The main window owns the menu items; this code reaches them by name through vui::host(). The
// rules (which items a kind of list shows, who may edit dictionaries) are pure functions, so that
// the procedure and its tests read the same table.

#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace vui {
class DataGrid;
class KelCombo;
} // namespace vui

// The items of "mnuRSlownik" in menu order, separators included ("mnuRSSep1" ... "mnuRSSep6").
const QStringList &RSlownikPozycje();

// The items of "mnuRSlownik" the pop-up shows for a kind of list ("kardok", "pozycje", "slownik",
// "daj", "dajusun", "dajdok"; compared exactly), in menu order. Any other kind shows what
// "slownik" shows plus "&Sumuj" and the separator before it.
QStringList RSlownikWidoczne(const QString &kind);

// Called by every list and picker window from its grid's mouse-up. button: the mouse button as
// Qt numbers it (Qt::RightButton = 2); x, y: the position in twips from the top left of the
// grid's rows area (as GridRowSelect takes it). Right button over a grid with rows: makes the row
// under the mouse current, sets the items for the kind and the window's state, pops the menu up
// and returns after the chosen item's command ran. dataControl is not used.
void MenuRSlownikPokaz(const QString &kind, int button, int x, int y, QWidget *window,
    vui::DataGrid *grid, QObject *dataControl, bool sumsShown, bool editAllowed);

// The window over which the pop-up was last raised (nullptr once it is gone): the commands that
// act on "the list the user right-clicked" take it rather than guessing from window order.
QWidget *MenuRSlownikOkno();

// The main-menu items of dictionary editing, the register wizard and the register parameters.
const QStringList &SlownikPozycjeUprawnione();
// Whether those items are enabled: not for rights containing "D", nor for a view-only user
// (rights containing "P", or a read-only database entry).
bool SlownikEdycjaDozwolona(const QString &rights, bool readOnly);
// Enables or disables those items for the logged-in user; run after every user set-up.
void UprawnieniaSlownik();

// Empties the combo and offers the start-window choices: "" "(brak)", "Dokumenty"
// "Kartoteka dokumentów", "Kontrahenci", "Produkty".
void OknoStartLista(vui::KelCombo &combo);

// Extension points the shared code calls; this program needs neither.
void PrgHook();
qint16 ReplikaPrg(const QString &operation, bool flag, const QString &databasePath,
    const QString &replicaPath, const QString &password);
