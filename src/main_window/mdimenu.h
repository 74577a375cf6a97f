#pragma once
// mdiMenu, the program's main window: the MDI frame of the list windows, the menus through which
// every part of the program is reached, the toolbar, the cool bar with the database, register and
// month selectors and the progress bar, the status bar and the one-minute timer. It is the
// program's main-window host (vui::host()) from its construction to its end.

#include "platform/ui/host.h"
#include "platform/ui/prompts.h"

#include <QHash>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <span>

class CoolBar;
class QLabel;
class QMenu;
class QToolBar;

// Switches the commands that need an open database (the items of the "Baza" menu that act on
// it, the "Kartoteka", "Słownik", "Narzędzia" and "Raport" menus, every toolbar button and the
// three selectors).
void MenuDostepne(bool enabled);

// Without an open database (none could be connected or reopened): the commands that need one
// and the print commands are off and no automatic refresh runs.
void BaseUnavailable();

// Opens the database selected in the database selector again after an operation on its file
// closed it: with the password and read-only flag of its list entry, then the working state and
// the entry's user are read from it anew (the register selector is refilled). When it cannot be
// opened, failureText (unless empty) is shown with the title "Błąd otwarcia bazy" and the
// program goes on without a database (BaseUnavailable). True when the database is open.
bool BaseReopen(const QString &failureText = QString(), vui::Icon icon = vui::Icon::None);

// The compaction (or the copy) of the selected database on the user's command, from the menu or
// from a dialog (keep): when windows besides the main window and keep are loaded, asks whether
// to close them and closes them; closes the connection, runs the operation forced and reopens the
// database. False when the program is left without a database.
bool BaseMaintenanceCommand(bool compaction, QWidget *keep = nullptr);

// Starts or stops the automatic refresh from the setting "Auto Refresh" (its number rounded,
// halves to even; a text that is no number stops it).
void TimerAutoRefreshFromSetting();

class MdiMenu : public QMainWindow, public vui::MainWindowHost {
    Q_OBJECT

public:
    explicit MdiMenu(QWidget *parent = nullptr);
    ~MdiMenu() override;

    // ---- vui::MainWindowHost ----
    QWidget *window() override { return this; }
    QMdiArea *mdiArea() override { return m_area; }
    QAction *action(const QString &name) override;
    QList<QAction *> toolButtons() override { return m_toolButtons; }
    vui::KelCombo *cmbBaza() override { return m_cmbBaza; }
    vui::KelCombo *cmbSpRejestr() override { return m_cmbSpRejestr; }
    vui::KelCombo *cmbOkres() override { return m_cmbOkres; }
    void setStatusText(const QString &text) override;
    QString statusText() const override;
    void setStatusUser(const QString &text) override;
    QString statusUser() const override;
    void setStatusDate(const QString &text) override;
    QString statusDate() const override;
    void setFilterPanelEnabled(bool enabled) override;
    bool filterPanelEnabled() const override;
    QProgressBar *Probar() override { return m_probar; }
    QTimer *mdiTimer() override { return m_timer; }
    QWidget *activeChild() override;
    void popupMenu(const QString &name, const QPoint &globalPos) override;

    // ---- public members of the window ----
    // The window's initialisation at start: size and cool-bar layout restored, shown; the
    // splash window goes.
    void Initialize();
    // Opens the start window of the setting "Okno start" (only with a database open).
    void StartOkno();
    // Switches the open database to the entry chosen in the database selector; forced: also
    // when it is the database already open (the Open command).
    void BazaZmien(bool forced);
    // The change of user (menu, Ctrl+U, double click on the user's panel).
    void ZmienUzytkownika();
    // The register wizard (also offered when an operation needs a register).
    void mnuNarzKreRejestr_Click();
    // The payment-forms dictionary (also opened from the document editor).
    void mnuSloFormyPlat_Click();

    // One line of the menu table: the menus of the menu bar and the two pop-up menus are built
    // from it in order, each menu's items and separators following it.
    struct MenuEntry {
        enum Kind : quint8 {
            Menu, // a menu of the menu bar
            Popup, // a pop-up menu (the lists' shared menu, the attachments' menu)
            Submenu, // a sub-menu of the menu above, up to its SubmenuEnd
            SubmenuEnd,
            Item,
            Separator, // named when code finds it by name
        };
        enum Flag : quint8 {
            Checkable = 1,
            StartsOff = 2, // off until a list window switches it on (or for good)
        };
        using Command = void (*)(MdiMenu &window, const MenuEntry &entry);

        Kind kind;
        const char *name = nullptr;
        const char *caption = nullptr; // UTF-8, with its Alt letter
        Command command = nullptr;
        const char *target = nullptr; // the window, report mask or program the command opens
        int key = 0; // the shortcut as a Qt key combination, 0 for none
        quint8 flags = 0;
        const char *title = nullptr; // a report's title
        const char *icon = nullptr; // the theme icon
        QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey; // instead of key

        QKeySequence shortcut() const;
    };
    static std::span<const MenuEntry> menuTable();

    // All menu items by name, the pop-up menus' included (tests).
    QStringList actionNames() const { return m_actions.keys(); }
    QMenu *menuByName(const QString &name) const { return m_menus.value(name); }
    CoolBar *coolMenu() const { return m_cool; }
    QToolBar *toolMenu() const { return m_toolbar; }
    // The status panel 1..7.
    QLabel *statusPanel(int panel) const;

    // Tests answer the pop-up menus without a menu loop: the interceptor receives the menu when
    // it would be shown and may trigger one of its actions.
    using PopupInterceptor = std::function<void(QMenu &menu)>;
    static void setPopupInterceptor(PopupInterceptor interceptor);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void connectMenus();
    void buildToolbar();
    void buildCoolBar();
    void buildStatusBar();
    QAction *addItem(QMenu *menu, const MenuEntry &entry);
    QMenu *addMenu(QMenu *parent, const MenuEntry &entry);
    QAction *addToolButton(const QString &caption, const QString &toolTip, const char *themeIcon,
        int fallbackIcon, std::function<void()> command);
    void updateEditItems();
    void linkToolButtons();
    void fitSelectors();
    void fitToolbar();
    QSize initialSize() const;
    int toolbarMinimumPixels() const;
    void updateKeyPanels();

    // Commands.
    void openList(const QString &name);
    void openDictionary(const QString &name);
    void openModal(const QString &name);
    void newDocument();
    void openDatabase();
    void maintenance(bool compaction);
    void databaseService(const std::function<void(const QString &path)> &service);
    void startSuiteTool(const QString &fileName, bool updateTool);
    void printerSetup();
    void usersDialog();
    void registerParameters();
    void reportMenu(const QString &mask, const QString &caption);
    void editCut();
    void editCopy();
    void editPaste();
    void openHelpDocument(const QString &fileName, const QString &hint);
    void helpFile();
    void helpManual();
    void webPage();
    void monthChanged();

    QMdiArea *m_area = nullptr;
    CoolBar *m_cool = nullptr;
    QToolBar *m_toolbar = nullptr;
    vui::KelCombo *m_cmbBaza = nullptr;
    vui::KelCombo *m_cmbSpRejestr = nullptr;
    vui::KelCombo *m_cmbOkres = nullptr;
    QProgressBar *m_probar = nullptr;
    QTimer *m_timer = nullptr;
    QLabel *m_panels[7] = {};
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QList<QAction *> m_toolButtons;
    bool m_selectorSetByUser[3] = {}; // the database, register and month bands
    bool m_toolbarSetByUser = false;
    bool m_capsLock = false;
    bool m_numLock = false;
    bool m_insert = true;
    vui::MainWindowHost *m_previousHost = nullptr;
};
