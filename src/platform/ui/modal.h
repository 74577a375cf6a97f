#pragma once
// How windows are shown: list windows as children of the main window's MDI area, editors,
// pickers and tool windows as modeless windows owned by their opener (they stay above it and go
// with it), dialogs modally. A modal dialog is loaded, given its inputs, shown, its results read,
// then unloaded:
//
//     auto *dlg = vui::windows().load<DlgX>("dlgX", [&] { return new DlgX(owner); });
//     dlg->setInputs(...);
//     const int result = vui::showModal(dlg, owner);
//     read dlg's results;
//     vui::unloadWindow(dlg);
//
// Tests never enter a modal loop: they install a modal driver that receives the shown dialog,
// answers through its named controls and closes it; showModal then returns its result.

#include <QSize>
#include <QString>

#include <functional>

class QDialog;
class QMdiSubWindow;
class QWidget;

namespace vui {

class MainWindowHost;

// Shows the window as a child of the host's MDI area and activates it. A window that already
// has its frame is shown and activated again.
QMdiSubWindow *showChild(QWidget *window, MainWindowHost *host = nullptr);
// Shows the window modeless, owned by owner (on top of it, closed and destroyed with it).
void showOwned(QWidget *window, QWidget *owner);
// Shows the dialog modally over owner and answers its result (QDialog::Accepted/Rejected or the
// done() code).
int showModal(QDialog *dialog, QWidget *owner);

// Where the sizes the user gave the owned and modal windows are kept across restarts: read answers
// the stored size of a window by its name (an invalid size for none), write stores it. The
// program installs its settings at start; without a store nothing is kept.
struct WindowSizeStore {
    std::function<QSize(const QString &name)> read;
    std::function<void(const QString &name, const QSize &size)> write;
};
void setWindowSizeStore(WindowSizeStore store);

// The first time a window is shown through showOwned or showModal: it grows to the size its
// layout needs (fitLayout), or a fixed-layout window to its texts (fitTexts), then a resizable owned or modal window takes its stored size
// and stores its size whenever it is hidden.
void openAtSize(QWidget *window);

using ModalDriver = std::function<void(QDialog &)>;
// Installs the driver and answers the previous one; an empty driver restores the real modal
// loop. With a driver, showModal shows the dialog without a loop, calls the driver and answers
// the dialog's result; a dialog the driver left open is hidden and answers Rejected.
ModalDriver setModalDriver(ModalDriver driver);

} // namespace vui
