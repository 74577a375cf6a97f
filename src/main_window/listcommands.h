#pragma once
// The main window's commands that act on the list the user works in: print, find, filters,
// select and copy rows, the sums row, payments, saving a list's appearance, and the commands of
// the two hidden pop-up menus ("mnuRSlownik" over the list and picker grids, "mnuZrodlo" over
// the sales document editor's attachments). The main window connects its menu items, toolbar
// buttons and status panel to these functions; each function is the same for every route.

#include "main_window/workingstate.h"

#include <QString>
#include <QVariantList>

#include <functional>

class QTreeWidget;
class QWidget;

// ---- report printing ------------------------------------------------------------------------

// The report print service: owner window, document template mask, report template mask, the
// print dialog's caption and up to eight report arguments. The report subsystem installs it at
// start; until then printing does nothing.
using ReportPrintFn = std::function<void(QWidget *owner, const QString &docMask,
    const QString &reportMask, const QString &caption, const QVariantList &args)>;
void ReportPrintInstall(ReportPrintFn fn);
void ReportPrint(QWidget *owner, const QString &docMask, const QString &reportMask,
    const QString &caption, const QVariantList &args = {});

// What printing a list window prints.
struct KarWydruk {
    bool print = false; // false: the window is none of the printable lists
    QString docMask;
    QString reportMask;
    QString caption;
    QVariantList args;

    bool operator==(const KarWydruk &) const = default;
};

// The decision of the print command for a list window by its name ("karSWKON", "karSWPRO",
// "karFADOK", "karFAPOZ", "karSWKLA"); column(i) gives the selected row's column i as the grid
// shows it, and is asked only for the columns the report needs; reg is the current register.
KarWydruk KarWydrukDla(
    const QString &windowName, const std::function<QString(int)> &column, const SpRejestr &reg);

// ---- commands -----------------------------------------------------------------------------------

// Print ("&Drukuj...", Ctrl+P, toolbar "Drukuj...", pop-up): the main window's active child
// window decides; nothing without one or for any other window.
void KarDrukuj();
// Find ("&Znajdź", Ctrl+Z, pop-up "&Znajdź...").
void KarZnajdz();
// Filters ("&Filtr", Ctrl+F, toolbar "Filtr...", status panel 4, pop-up "&Filtr..."): nothing
// while "mnuKarFiltr" is disabled.
void KarFiltr();
// Select all rows / copy rows of the program's active window. From the main menu the focus goes
// to the main window's active child first, and nothing happens without one.
void KarZaznaczWiersze(bool fromMainMenu);
void KarKopiujWiersze(bool fromMainMenu);
// The sums row ("&Sumuj", Ctrl+S, toolbar "Sumuj", pop-up "&Sumuj"): shows or hides the active
// list's sums row and leaves the three check marks equal to the list's state.
void KarSumujPrzelacz();
// Payments ("&Rozlicz", Ctrl+R, pop-up "Rozlicz..."): the selected document of the document list.
void KarRozlicz();
// "Zapisz ustawienia...": asks, then saves (Tak) or resets (Nie) the appearance of the window the
// pop-up was raised over.
void KarZapiszUstawienia();
// The pop-up's "&Nowy", "&Popraw" and "&Usuń" on the program's active window; a window without
// the command, or a failing one, is passed over.
void RSNowy();
void RSPopraw();
void RSUsun();

// The text of the question of "Zapisz ustawienia...".
QString KarZapiszUstawieniaPytanie();

// ---- attachments --------------------------------------------------------------------------------

// The attachment-list protocol of the window that pops "mnuZrodlo" up (the sales document
// editor): add a file, remove the selected entry, point it to another file, and the list whose
// selected entry's name the user edits in place.
class AttachmentListWindow {
public:
    virtual ~AttachmentListWindow() = default;
    virtual void ZrodloNowy() = 0;
    virtual void ZrodloUsun() = 0;
    virtual void ZrodloPlik() = 0;
    virtual QTreeWidget *lstZrodlo() = 0;
};

// "Dodaj...", "Usuń", "Zmień łącze", "Zmień nazwę" on the program's active window.
void ZrodloNowy();
void ZrodloUsun();
void ZrodloPlik();
void ZrodloNazwa();
