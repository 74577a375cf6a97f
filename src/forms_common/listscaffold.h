#pragma once
// The scaffolding every list window and picker builds the same way: the column of bar and grid,
// the header clicks and their new order, the window's own keys, the following of the workspace's
// active window, the bar's band widths once the window has its real width, and a picker's key
// preview and closing (the find dialog goes, the opener gets the focus back).

#include <QList>
#include <QString>

#include <functional>

class CoolBar;
class QCloseEvent;
class QEvent;
class QKeySequence;
class QObject;
class QPushButton;
class QWidget;

namespace vui {
class DataGrid;
} // namespace vui

// The window's column: the bar on top, the body taking the height, the sums strip (if any) below.
void ListLayout(QWidget *window, QWidget *bar, QWidget *body, QWidget *strip = nullptr);

// The band of the window's buttons ("pboxButtons"), side by side in this order.
QWidget *ListButtonBox(const QList<QPushButton *> &buttons);

// A header click calls headClick(column, ctrl) with the Ctrl key as it is at the click.
void ListHeadClicks(
    QWidget *window, vui::DataGrid *grid, std::function<void(int column, bool ctrl)> headClick);

// A key the window sees before its controls that puts the focus on target.
void ListFocusKey(QWidget *window, const QKeySequence &keys, QWidget *target);
// Esc closes the window from any of its controls.
void ListEscapeCloses(QWidget *window);

// Calls activated when the workspace activates the window's sub-window, deactivated when it
// activates another while *active says the window is the active one. The lists of one workspace
// follow it together: at each change every list left is deactivated before the list entered is
// activated, so the commands they share follow the window active now. Nothing without a host.
void ListFollowActivation(QWidget *window, const bool *active, std::function<void()> activated,
    std::function<void()> deactivated);

// From showEvent: while *pending, sets the bar's band widths stored under caption once the window
// manager or the workspace has given the window its size (the next turn of the event loop).
void ListBandsWhenShown(QWidget *window, bool *pending, CoolBar *bar, const QString &caption);

// The order after a header click on column (GridSortOrder with the grid's column selection);
// false, order unchanged, when the click changes nothing or fails (a header click reports
// nothing).
bool KarHeadOrder(QString &order, vui::DataGrid *grid, int column, bool ctrl, int numberColumn = -1,
    const QString &numberOrder = QString());

// What a picker does at the keys its preview takes.
struct PickerKeys {
    std::function<void()> wpisz; // Ctrl+Enter: hand the current row back
    std::function<void()> wybierz; // Enter outside a button: the quick filter
    std::function<void()> zamknij; // Esc
    QWidget *grid = nullptr; // Alt+Right and Ctrl+Alt+Down
    QWidget *first = nullptr; // Alt+Left: the first filter
};

// A picker's key preview (its eventFilter over its controls): true when the key was taken.
// Enter on a button presses that button.
bool PickerKeyPreview(QWidget *picker, QObject *watched, QEvent *event, const PickerKeys &keys);

// Unloads the find dialog a picker may have left open.
void PickerUnloadFind();
// True while the opener is there for the user: an unloaded opener is closed (hidden) before it
// is deleted, and a record editor hides after Zapisz.
bool PickerOpenerPresent(const QWidget *opener);
// A picker's closing: the find dialog goes, a present opener gets the focus back, and the picker
// is unloaded (the next opening loads it afresh).
void PickerClose(QWidget *picker, QWidget *opener, QCloseEvent *event);
