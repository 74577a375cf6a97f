#pragma once
// What the rest of the program needs of the main window, as an interface: the core and the
// shared machinery drive the main window before it is built, and window tests run against a fake.
// The main window implements it and installs itself with setHost at start.

#include <QList>
#include <QString>

#include <functional>

class QAction;
class QPoint;
class QMdiArea;
class QProgressBar;
class QTimer;
class QWidget;

namespace vui {

class KelCombo;

class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;

    // The main window itself ("mdiMenu", Tag "mdi"): owner of the program's windows.
    virtual QWidget *window() = 0;
    virtual QMdiArea *mdiArea() = 0;

    // A menu item by its name ("mnuKarFiltr"); nullptr when the main window has none of that
    // name. Enabled, checked and visible are the action's own.
    virtual QAction *action(const QString &name) = 0;
    // The main toolbar's buttons, found by their tool-tip texts ("Drukuj...", "Filtr...").
    virtual QList<QAction *> toolButtons() = 0;
    QAction *toolButton(const QString &toolTip);

    // The selectors of the cool bar.
    virtual KelCombo *cmbBaza() = 0;
    virtual KelCombo *cmbSpRejestr() = 0;
    virtual KelCombo *cmbOkres() = 0;

    // Status bar panels: 1 the message text, 2 the user's name, 3 the date, 4 "FILTR".
    virtual void setStatusText(const QString &text) = 0;
    virtual QString statusText() const = 0;
    virtual void setStatusUser(const QString &text) = 0;
    virtual QString statusUser() const = 0;
    virtual void setStatusDate(const QString &text) = 0;
    virtual QString statusDate() const = 0;
    virtual void setFilterPanelEnabled(bool enabled) = 0;
    virtual bool filterPanelEnabled() const = 0;

    virtual QProgressBar *Probar() = 0;
    // The one timer (not started until the automatic refresh is switched on).
    virtual QTimer *mdiTimer() = 0;

    // The window of the MDI area the user works in (its content widget), nullptr when none.
    virtual QWidget *activeChild() = 0;

    // Pops up one of the main window's hidden menus ("mnuRSlownik", "mnuZrodlo") at the global
    // position; the chosen item's command has run when the call returns.
    virtual void popupMenu(const QString &name, const QPoint &globalPos) = 0;
};

// The program's main-window host; nullptr until the main window (or a test's fake) installs it.
MainWindowHost *host();
MainWindowHost *setHost(MainWindowHost *h);

// The logged-in user and rights as the rest of the program reads them. The core owns the user
// (login, BaseSetUser); it connects its reader and writer with setUserAccess at start. Until then
// (and in tests of the platform) the values are kept here.
struct SessionUser {
    QString code; // UserCode (dboso.Indoso)
    QString fullName; // UserFullName
    bool admin = false; // UserAdmin
    QString rights; // UserRights: "E+W", "EDW", "P+W" or "P"
    bool readOnly = false; // the open database's list entry is read-only

    bool operator==(const SessionUser &) const = default;
};

struct UserAccess {
    std::function<SessionUser()> get;
    std::function<void(const SessionUser &)> set;
};

void setUserAccess(UserAccess access);
SessionUser currentUser();
// Sets the user everywhere it is kept (the core's state once connected): for tests that are not
// about login.
void setCurrentUser(const SessionUser &user);

} // namespace vui
