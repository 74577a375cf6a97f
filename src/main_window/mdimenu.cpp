#include "main_window/mdimenu.h"

#include "core/about.h"
#include "core/splash.h"
#include "core/autorefresh.h"
#include "core/basecheck.h"
#include "core/baselist.h"
#include "core/connection.h"
#include "core/dlgbazauzyt.h"
#include "core/endpoints.h"
#include "core/login.h"
#include "core/pointer.h"
#include "core/regstore.h"
#include "core/startservices.h"
#include "core/supportmail.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/coolbar.h"
#include "forms_common/formwindows.h"
#include "forms_common/inputdialogs.h"
#include "forms_common/layouts.h"
#include "forms_common/sumsrow.h"
#include "main_window/contextmenu.h"
#include "main_window/listcommands.h"
#include "main_window/monthclosing.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "platform/report/output.h"
#include "platform/report/printers.h"
#include "platform/shell/shell.h"
#include "platform/text/vb.h"
#include "platform/ui/broadcasts.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/qtprompts.h"
#include "platform/ui/protocols.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace {

const QString kMainName = QStringLiteral("mdiMenu");

MdiMenu::PopupInterceptor &popupInterceptor()
{
    static MdiMenu::PopupInterceptor interceptor;
    return interceptor;
}

// The items MenuDostepne switches, besides the toolbar and the selectors.
const char *const kDatabaseItems[] = { "mnuBazaNazwa", "mnuNarzArchiw", "mnuNarzDefrag",
    "mnuNarzNapraw", "mnuNarzOdtworz", "mnuNarzZapisz", "mnuNarzImport", "mnuBazaDrukuj",
    "mnuBazaUzyt", "mnuBazaZab", "mnuBazaUstawStyl", "mnuNarzZmienUzyt", "mnuNarzKreRejestr",
    "mnuParRejestr", "mnuKartoteka", "mnuSlownik", "mnuParametry", "mnuRaport" };

// Toolbar buttons that stand for a menu item: a button may do its work only when its item may,
// so it follows the item's state (an item of a greyed menu counts as greyed), whoever switched
// the button or the item.
const struct {
    const char *button;
    const char *item;
    const char *menu;
} kButtonItems[] = {
    { "toolDrukuj", "mnuBazaDrukuj", "mnuBaza" },
    { "toolSumuj", "mnuKarSumuj", "mnuKartoteka" },
    { "toolFiltr", "mnuKarFiltr", "mnuEdycja" },
};

// The cool bar's selectors: their band (counted from 1) and design width in twips. A band grows
// when its selector cannot show its longest entry whole, unless the user dragged its width.
const struct {
    int band;
    int width;
} kSelectorBands[] = { { 2, 2250 }, { 3, 1800 }, { 4, 1400 } };

// The text control that has the focus, for the editing commands: a line edit (also inside a
// combo or a spin box) or a text edit; nullptr for anything else.
QWidget *focusedTextControl()
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return nullptr;
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->lineEdit();
    if (qobject_cast<QAbstractSpinBox *>(w))
        return w->findChild<QLineEdit *>();
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w)
        || qobject_cast<QPlainTextEdit *>(w))
        return w;
    return nullptr;
}

bool textControlHasSelection(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->hasSelectedText() && line->echoMode() == QLineEdit::Normal;
    if (auto *edit = qobject_cast<QTextEdit *>(w))
        return edit->textCursor().hasSelection();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return plain->textCursor().hasSelection();
    return false;
}

bool textControlReadOnly(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->isReadOnly();
    if (auto *edit = qobject_cast<QTextEdit *>(w))
        return edit->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return plain->isReadOnly();
    return true;
}

// The long date of the locale without the day name, which the panel writes in front of it.
QString longDateWithoutDay(const QLocale &locale, const QDate &date)
{
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    pattern.remove(QRegularExpression(QStringLiteral("^d{4}[,\\s]*")));
    return locale.toString(date, pattern.trimmed());
}

// Lays the visible, not minimised child windows out as strips: one above the other
// (horizontally) or side by side (vertically).
void tileSubWindows(QMdiArea *area, bool horizontally)
{
    QList<QMdiSubWindow *> frames;
    for (QMdiSubWindow *f : area->subWindowList(QMdiArea::StackingOrder)) {
        if (f->isVisible() && !f->isMinimized())
            frames << f;
    }
    if (frames.isEmpty())
        return;
    const QRect room = area->viewport()->rect();
    const int n = int(frames.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *f = frames.at(i);
        f->showNormal();
        if (horizontally) {
            const int h = room.height() / n;
            f->setGeometry(0, i * h, room.width(), i == n - 1 ? room.height() - i * h : h);
        } else {
            const int w = room.width() / n;
            f->setGeometry(i * w, 0, i == n - 1 ? room.width() - i * w : w, room.height());
        }
    }
}

// Lines the minimised child windows up along the bottom of the area.
void arrangeIcons(QMdiArea *area)
{
    const QRect room = area->viewport()->rect();
    int x = 0;
    int y = room.bottom();
    for (QMdiSubWindow *f : area->subWindowList(QMdiArea::CreationOrder)) {
        if (!f->isMinimized())
            continue;
        const QSize s = f->size();
        if (x > 0 && x + s.width() > room.width()) {
            x = 0;
            y -= s.height();
        }
        f->move(x, y - s.height() + 1);
        x += s.width();
    }
}

} // namespace

// ---- procedures of the start module --------------------------------------------------------

void MenuDostepne(bool enabled)
{
    vui::MainWindowHost *h = vui::host();
    if (!h)
        return;
    for (const char *name : kDatabaseItems) {
        if (QAction *a = h->action(QString::fromLatin1(name)))
            a->setEnabled(enabled);
    }
    if (auto *main = dynamic_cast<MdiMenu *>(h)) {
        for (QAction *a : main->toolMenu()->actions())
            a->setEnabled(enabled);
    } else {
        for (QAction *a : h->toolButtons())
            a->setEnabled(enabled);
    }
    for (vui::KelCombo *c : { h->cmbBaza(), h->cmbSpRejestr(), h->cmbOkres() }) {
        if (c)
            c->setEnabled(enabled);
    }
}

void BaseUnavailable()
{
    MenuDostepne(false);
    MenuDrukujEnable(false);
    TimerAutoRefresh(0);
}

bool BaseReopen(const QString &failureText, vui::Icon icon)
{
    vui::MainWindowHost *h = vui::host();
    vui::KelCombo *selector = h ? h->cmbBaza() : nullptr;
    const QString path = selector ? selector->Value().toString() : QString();
    BaseListItem *entry = BaseListCurrent();
    if (!entry || path.isEmpty() || !BaseConnect(path, entry->Password, entry->ReadOnly, false)) {
        if (!failureText.isEmpty())
            vui::msgBox(failureText, vui::Buttons::Ok, icon, vui::Answer::NoAnswer,
                QStringLiteral("Błąd otwarcia bazy"), h ? h->window() : nullptr);
        BaseUnavailable();
        return false;
    }
    // The commands come back when an earlier failure had switched them off (printing waits for a
    // list window). The file may have been replaced underneath: the working state and the user
    // are read anew.
    if (!selector->isEnabled()) {
        MenuDostepne(true);
        MenuDrukujEnable(false);
    }
    const QString userCode = entry->UserCode;
    BaseOpenPrg();
    BaseSetUser(BaseDatabase, userCode);
    return true;
}

bool BaseMaintenanceCommand(bool compaction, QWidget *keep)
{
    const DatabaseServices &services = DatabaseServicesGet();
    const auto &operation = compaction ? services.baseDefrag : services.baseToArchiw;
    vui::MainWindowHost *h = vui::host();
    BaseListItem *entry = BaseListCurrent();
    const QString path = h && h->cmbBaza() ? h->cmbBaza()->Value().toString() : QString();
    if (!operation || !entry || path.isEmpty())
        return BaseConnected;
    // A copy with nowhere to go says so before any window is closed for it.
    if (!compaction && services.baseToArchiwReady && !services.baseToArchiwReady(path))
        return BaseConnected;
    bool others = false;
    for (QWidget *w : vui::windows().windows())
        others = others || (w != h->window() && w != keep);
    if (others) {
        const QString question = compaction
            ? QStringLiteral("Przed wykonaniem defragmentacji bazy wymagane jest zamknięcie wszystkich "
                             "okien programu. Zamknąć okna i kontynuować?")
            : QStringLiteral("Przed wykonaniem archiwizacji bazy wymagane jest zamknięcie wszystkich "
                             "okien programu. Zamknąć okna i kontynuować?");
        if (vui::msgBox(question, vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No,
                QStringLiteral("Komunikat"), keep ? keep : h->window())
            != vui::Answer::Yes)
            return BaseConnected;
        // A window that refuses to close keeps its data: the operation does not start.
        if (!FormCloseAll(keep))
            return BaseConnected;
    }
    const QString password = entry->Password;
    BaseDisconnect();
    operation(path, password, true);
    return BaseReopen(compaction
            ? QStringLiteral("Ponowne otwarcie bazy po defragmentacji nie powiodło się. Zamknij i "
                             "uruchom program ponownie.")
            : QStringLiteral("Ponowne otwarcie bazy po archiwizacji nie powiodło się. Zamknij i "
                             "uruchom program ponownie."));
}

void TimerAutoRefreshFromSetting()
{
    const double minutes = vtext::roundHalfEven(vtext::val(RegSettings().OpcjaAutoRefresh), 0);
    TimerAutoRefresh(qint16(qBound(-32768.0, minutes, 32767.0)));
}

// ---- the window ------------------------------------------------------------------------------

MdiMenu::MdiMenu(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(kMainName);
    vui::setWindowTag(this, vui::kTagMdi);
    setWindowTitle(vui::programTitle());
    setWindowIcon(ProgramIcon());
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *centre = new QWidget(this);
    auto *layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_area = new QMdiArea(centre);
    m_area->setObjectName(QStringLiteral("mdiArea"));
    m_area->setBackground(palette().brush(QPalette::Dark));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("mdiTimer"));
    connect(m_timer, &QTimer::timeout, this, [] { KarAutoRefresh(); });

    buildMenus();
    connectMenus();
    buildToolbar();
    linkToolButtons();
    buildCoolBar();
    layout->addWidget(m_cool);
    layout->addWidget(m_area, 1);
    setCentralWidget(centre);
    buildStatusBar();

    // Windows that this library provides itself.
    if (!WindowCatalogHas(QStringLiteral("dlgZamMies")))
        WindowCatalogAdd(QStringLiteral("dlgZamMies"), [] { return new dlgZamMies(); });

    qApp->installEventFilter(this);
    vui::windows().add(this);
    m_previousHost = vui::setHost(this);
    // A question from code that names no window goes to the window the user works in.
    vui::followWorkWindow();
}

MdiMenu::~MdiMenu()
{
    qApp->removeEventFilter(this);
    if (vui::host() == this)
        vui::setHost(m_previousHost);
}

void MdiMenu::setPopupInterceptor(PopupInterceptor interceptor)
{
    popupInterceptor() = std::move(interceptor);
}

QAction *MdiMenu::action(const QString &name)
{
    return m_actions.value(name);
}

QKeySequence MdiMenu::MenuEntry::shortcut() const
{
    if (standardKey != QKeySequence::UnknownKey)
        return QKeySequence(standardKey);
    return key ? QKeySequence(key) : QKeySequence();
}

std::span<const MdiMenu::MenuEntry> MdiMenu::menuTable()
{
    using E = MenuEntry;
    using W = MdiMenu;
    constexpr auto ctrl = [](Qt::Key k) { return (Qt::CTRL | k).toCombined(); };
    // The commands that many items share; the others are written beside their item.
    constexpr E::Command modal
        = [](W &w, const E &e) { w.openModal(QString::fromLatin1(e.target)); };
    constexpr E::Command list
        = [](W &w, const E &e) { w.openList(QString::fromLatin1(e.target)); };
    constexpr E::Command dictionary
        = [](W &w, const E &e) { w.openDictionary(QString::fromLatin1(e.target)); };
    constexpr E::Command report = [](W &w, const E &e) {
        w.reportMenu(QString::fromLatin1(e.target), QString::fromUtf8(e.title));
    };
    constexpr E::Command print = [](W &, const E &) { KarDrukuj(); };
    constexpr E::Command find = [](W &, const E &) { KarZnajdz(); };
    constexpr E::Command filter = [](W &, const E &) { KarFiltr(); };
    constexpr E::Command sum = [](W &, const E &) { KarSumujPrzelacz(); };
    constexpr E::Command settle = [](W &, const E &) { KarRozlicz(); };
    constexpr E::Command help = [](W &w, const E &) { w.helpFile(); };

    static const E table[] = {
        { E::Menu, "mnuBaza", "&Baza" },
        { E::Item, "mnuBazaOtworz", "&Otwórz...", [](W &w, const E &) { w.openDatabase(); } },
        { E::Separator },
        { E::Item, "mnuNarzOdtworz", "Otwórz &kopię...",
            [](W &w, const E &) { w.databaseService(DatabaseServicesGet().baseFromArchiw); } },
        { E::Item, "mnuNarzArchiw", "U&twórz kopię...",
            [](W &w, const E &) { w.maintenance(false); } },
        { E::Item, "mnuNarzZapisz", "Zapisz &jako...",
            [](W &w, const E &) { w.databaseService(DatabaseServicesGet().baseSaveAs); } },
        { E::Separator },
        { E::Item, "mnuNarzDefrag", "Defra&gmentuj...",
            [](W &w, const E &) { w.maintenance(true); } },
        { E::Item, "mnuNarzNapraw", "&Napraw...",
            [](W &w, const E &) { w.databaseService(DatabaseServicesGet().baseReapir); } },
        { E::Item, "mnuNarzKreator", "D&ravik bazy...",
            [](W &w, const E &) { w.startSuiteTool(BaseStructToolName, false); } },
        { E::Item, "mnuNarzImport", "&Importuj...", modal, "dlgImport" },
        { E::Separator },
        { E::Item, "mnuBazaLista", "Podręczna &lista baz", modal, "dlgBazaRejestr" },
        { E::Separator },
        { E::Item, "mnuBazaDrukuj", "&Drukuj...", print, nullptr, ctrl(Qt::Key_P) },
        { E::Submenu, "mnuBazaUstaw", "U&staw" },
        { E::Item, "mnuBazaUstawDruk", "&Drukarkę...", [](W &w, const E &) { w.printerSetup(); } },
        { E::Item, "mnuBazaUstawMarg", "&Marginesy...", modal, "rapParMargin" },
        { E::Item, "mnuBazaUstawStyl", "&Styl raportu...", modal, "rapParStyl" },
        { E::SubmenuEnd },
        { E::Separator },
        { E::Item, "mnuBazaZab", "&Właściwości", modal, "dlgBazaWlas" },
        { E::Item, "mnuBazaNazwa", "Dane &firmy", modal, "dlgBazaFirma" },
        { E::Item, "mnuBazaUzyt", "Użytkowni&cy", [](W &w, const E &) { w.usersDialog(); } },
        { E::Item, "mnuNarzZmienUzyt", "Zmień &użytkownika",
            [](W &w, const E &) { w.ZmienUzytkownika(); }, nullptr, ctrl(Qt::Key_U) },
        { E::Separator },
        { .kind = E::Item, .name = "mnuZakoncz", .caption = "&Zakończ",
            .command = [](W &w, const E &) { w.close(); }, .icon = "application-exit" },

        { E::Menu, "mnuEdycja", "&Edycja" },
        { E::Item, "mnuEdycjaWytnij", "Wyt&nij", [](W &w, const E &) { w.editCut(); }, nullptr,
            ctrl(Qt::Key_X) },
        { E::Item, "mnuEdycjaKopiuj", "&Kopiuj", [](W &w, const E &) { w.editCopy(); }, nullptr,
            ctrl(Qt::Key_C) },
        { E::Item, "mnuEdycjaWklej", "Wkl&ej", [](W &w, const E &) { w.editPaste(); }, nullptr,
            ctrl(Qt::Key_V) },
        { E::Separator },
        { E::Item, "mnuKarZnajdz", "&Znajdź", find, nullptr, ctrl(Qt::Key_Z), E::StartsOff },
        { E::Item, "mnuKarFiltr", "&Filtr", filter, nullptr, ctrl(Qt::Key_F), E::StartsOff },
        { E::Separator },
        { E::Item, "mnuEdycjaZaznaczWiersze", "Z&aznacz wiersze",
            [](W &, const E &) { KarZaznaczWiersze(true); }, nullptr, ctrl(Qt::Key_A),
            E::StartsOff },
        { E::Item, "mnuEdycjaKopiujWiersze", "Kopiuj &wiersze",
            [](W &, const E &) { KarKopiujWiersze(true); }, nullptr, ctrl(Qt::Key_W),
            E::StartsOff },

        { E::Menu, "mnuKartoteka", "&Kartoteka" },
        { E::Item, "mnuKarDokum", "&Dokumenty sprzedaży", list, "karFADOK", ctrl(Qt::Key_D) },
        { E::Item, "mnuKarPozycje", "&Pozycje dokumentów", list, "karFAPOZ" },
        { E::Separator },
        { E::Item, "mnuKarSumuj", "&Sumuj", sum, nullptr, ctrl(Qt::Key_S),
            E::Checkable | E::StartsOff },
        { E::Item, "mnuKarRozlicz", "&Rozlicz", settle, nullptr, ctrl(Qt::Key_R), E::StartsOff },

        { E::Menu, "mnuSlownik", "&Słownik" },
        { E::Item, "mnuSloKontrah", "&Kontrahenci", list, "karSWKON", ctrl(Qt::Key_K) },
        { E::Item, "mnuSloProdukty", "&Produkty", list, "karSWPRO", ctrl(Qt::Key_T) },
        { E::Item, "mnuSloSymKlas", "&Symbole klasyfikacji", list, "karSWKLA" },
        { E::Separator },
        { E::Item, "mnuSloGrupyKon", "&Grupy kontrahentów", dictionary, "sloSWGKO" },
        { E::Item, "mnuSloGrupyPro", "Gr&upy produktów", dictionary, "sloSWGPR" },
        { E::Item, "mnuSloGrupyRab", "Grupy ra&batowe", dictionary, "sloSWGRB" },
        { E::Item, "mnuSloNazKlas", "&Nazwy klasyfikacji", dictionary, "sloSWKSP" },
        { E::Separator },
        { E::Item, "mnuSloJednostki", "&Jednostki miary", dictionary, "sloSWJED" },
        { E::Item, "mnuSloStawkiVAT", "Stawki podatku &VAT", dictionary, "sloSWVAT" },
        { E::Item, "mnuSloWaluty", "&Waluty", dictionary, "sloSWWAL" },
        { E::Separator },
        { E::Item, "mnuSloRachBank", "&Rachunki bankowe", dictionary, "sloSWRCH" },
        { E::Item, "mnuSloFormyPlat", "&Formy płatności", dictionary, "sloSWFPL" },
        { E::Item, "mnuSloTerPlat", "&Terminy płatności", dictionary, "sloSWDNI" },
        { E::Item, "mnuSloStopki", "Stopk&i dokumentów", dictionary, "sloSWSDS" },
        { E::Item, "mnuSloWyrozniki", "W&yróżniki księgowe", dictionary, "sloSWWKS" },
        { E::Separator },
        { E::Item, "mnuSloOkresy", "&Okresy obliczeniowe", dictionary, "sloDBOKO" },

        { E::Menu, "mnuParametry", "&Narzędzia" },
        { E::Item, "mnuParPakiet", "&Parametry programu...", modal, "dlgParPakiet" },
        { E::Item, "mnuParRejestr", "Parametry &rejestru...",
            [](W &w, const E &) { w.registerParameters(); } },
        { E::Separator },
        { E::Item, "mnuNarzKreRejestr", "&Kreator rejestrów sprzedaży...",
            [](W &w, const E &) { w.mnuNarzKreRejestr_Click(); } },
        { E::Item, "mnuNarzKreCeny", "Kreator zmiany &cen produktów...", modal, "kreCeny" },
        { E::Item, "mnuNarzKreVAT", "Kreator zmiany stawek VAT...", modal, "kreVAT" },
        { E::Separator },
        { E::Item, "mnuNarzZamMies", "&Zamknięcie miesiąca...", modal, "dlgZamMies" },
        { E::Separator },
        { E::Item, "mnuNarzWersja", "&Aktualizuj program...",
            [](W &w, const E &) { w.startSuiteTool(QStringLiteral("plenor"), true); } },

        { E::Menu, "mnuRaport", "&Raport" },
        { E::Item, "mnuRapSprzDok", "&Sprzedaż wg dokumentów", report, "SPDOK", 0, 0,
            "Raport - Sprzedaż wg dokumentów" },
        { E::Item, "mnuRapSprzKon", "Sprzedaż wg k&ontrahentów", report, "SPKON", 0, 0,
            "Raport - Sprzedaż wg kontrahentów" },
        { E::Item, "mnuRapSprzPro", "Sprzedaż wg p&roduktów", report, "SPPRO", 0, 0,
            "Raport - Sprzedaż wg produktów" },
        { E::Item, "mnuRapSprzWyr", "Sprzedaż wg wyróżników", report, "SPWYR", 0, 0,
            "Raport - Sprzedaż wg wyróżników" },
        { E::Separator },
        { E::Item, "mnuRapSumKon", "S&umaryczny wg kontrahentów", report, "GRKON", 0, 0,
            "Raport - Sumaryczny wg kontrahentów" },
        { E::Item, "mnuRapSumPro", "Su&maryczny wg produktów", report, "GRPRO", 0, 0,
            "Raport - Sumaryczny wg produktów" },
        { E::Separator },
        { E::Item, "mnuRapSprzNar", "Sprzedaż narastają&co", report, "SPNAR", 0, 0,
            "Raport - Sprzedaż miesięcznie" },
        { E::Item, "mnuRapNota", "&Nota księgowa", report, "SPNOT", 0, 0,
            "Raport - Nota księgowa" },

        // The open child windows follow these items while the menu is shown.
        { E::Menu, "mnuOkno", "&Okno" },
        { E::Item, "mnuOknoKaskada", "&Kaskada",
            [](W &w, const E &) { w.m_area->cascadeSubWindows(); } },
        { E::Item, "mnuOknoPoziomo", "&Podziel poziomo",
            [](W &w, const E &) { tileSubWindows(w.m_area, true); } },
        { E::Item, "mnuOknoPionowo", "Podziel pio&nowo",
            [](W &w, const E &) { tileSubWindows(w.m_area, false); } },
        { E::Item, "mnuOknoUporzadkuj", "&Uporządkuj ikony",
            [](W &w, const E &) { arrangeIcons(w.m_area); } },

        { E::Menu, "mnuPomoc", "&Pomoc" },
        { .kind = E::Item, .name = "mnuPomocSpis", .caption = "&Spis treści", .command = help,
            .standardKey = QKeySequence::HelpContents },
        { E::Item, "mnuPomocIndeks", "&Indeks", help },
        { E::Item, "mnuPomocPodrecznik", "&Podręcznik użytkownika (pdf)",
            [](W &w, const E &) { w.helpManual(); } },
        { E::Separator },
        { E::Item, "mnuPomocInternet", "S&trona internetowa programu",
            [](W &w, const E &) { w.webPage(); } },
        { E::Item, "mnuPomocPytanie", "Mam pytanie... (E-Mail)",
            [](W &, const E &) { SupportMailSend(); } },
        { E::Separator },
        { E::Item, "mnuPomocOprog", "&O programie", [](W &w, const E &) { AboutShow(&w); } },

        // The lists' shared pop-up menu; contextmenu.cpp shows and hides its items and named
        // separators.
        { E::Popup, "mnuRSlownik", "RSlownik" },
        { E::Item, "mnuRSNowy", "&Nowy", [](W &, const E &) { RSNowy(); } },
        { E::Item, "mnuRSPopraw", "&Popraw", [](W &, const E &) { RSPopraw(); } },
        { E::Item, "mnuRSUsun", "&Usuń", [](W &, const E &) { RSUsun(); } },
        { E::Separator, "mnuRSSep1" },
        { E::Item, "mnuRSDrukuj", "&Drukuj...", print },
        { E::Separator, "mnuRSSep2" },
        { E::Item, "mnuRSZnajdz", "&Znajdź...", find },
        { E::Item, "mnuRSFiltr", "&Filtr...", filter },
        { E::Separator, "mnuRSSep3" },
        { E::Item, "mnuRSSumuj", "&Sumuj", sum, nullptr, 0, E::Checkable },
        { E::Separator, "mnuRSSep4" },
        { E::Item, "mnuRSRozlicz", "Rozlicz...", settle },
        { E::Separator, "mnuRSSep5" },
        { E::Item, "mnuRSZaznacz", "Zaznacz &wiersze",
            [](W &, const E &) { KarZaznaczWiersze(false); } },
        { E::Item, "mnuRSKopiuj", "&Kopiuj wiersze",
            [](W &, const E &) { KarKopiujWiersze(false); } },
        { E::Separator, "mnuRSSep6" },
        { E::Item, "mnuRSZapisz", "Zapisz ustawienia...",
            [](W &, const E &) { KarZapiszUstawienia(); } },

        // The attachments list's pop-up menu.
        { E::Popup, "mnuZrodlo", "Zrodlo" },
        { E::Item, "mnuZrodloNowy", "Dodaj...", [](W &, const E &) { ZrodloNowy(); } },
        { E::Item, "mnuZrodloUsun", "Usuń", [](W &, const E &) { ZrodloUsun(); } },
        { E::Separator },
        { E::Item, "mnuZrodloWklej", "Wklej ze schowka", nullptr, nullptr, 0, E::StartsOff },
        { E::Separator },
        { E::Item, "mnuZrodloNazwa", "Zmień nazwę", [](W &, const E &) { ZrodloNazwa(); } },
        { E::Item, "mnuZrodloPlik", "Zmień łącze", [](W &, const E &) { ZrodloPlik(); } },
    };
    return table;
}

QMenu *MdiMenu::addMenu(QMenu *parent, const MenuEntry &entry)
{
    const QString caption = QString::fromUtf8(entry.caption);
    QMenu *menu = nullptr;
    if (entry.kind == MenuEntry::Popup)
        menu = new QMenu(caption, this);
    else
        menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    const QString n = QString::fromLatin1(entry.name);
    menu->setObjectName(n);
    m_menus.insert(n, menu);
    if (entry.kind != MenuEntry::Popup) {
        menu->menuAction()->setObjectName(n);
        m_actions.insert(n, menu->menuAction());
    }
    return menu;
}

QAction *MdiMenu::addItem(QMenu *menu, const MenuEntry &entry)
{
    auto *a = new QAction(QString::fromUtf8(entry.caption), this);
    const QString n = QString::fromLatin1(entry.name);
    a->setObjectName(n);
    const QKeySequence shortcut = entry.shortcut();
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    if (entry.command)
        connect(a, &QAction::triggered, this, [this, e = &entry] { e->command(*this, *e); });
    if (entry.icon)
        a->setIcon(QIcon::fromTheme(QString::fromLatin1(entry.icon)));
    a->setCheckable(entry.flags & MenuEntry::Checkable);
    if (entry.flags & MenuEntry::StartsOff)
        a->setEnabled(false);
    menu->addAction(a);
    m_actions.insert(n, a);
    return a;
}

void MdiMenu::buildMenus()
{
    menuBar()->setObjectName(QStringLiteral("menuBar"));
    QMenu *menu = nullptr;
    QMenu *outer = nullptr; // the menu of an open sub-menu
    for (const MenuEntry &e : menuTable()) {
        switch (e.kind) {
        case MenuEntry::Menu:
        case MenuEntry::Popup:
            menu = addMenu(nullptr, e);
            break;
        case MenuEntry::Submenu:
            outer = menu;
            menu = addMenu(menu, e);
            break;
        case MenuEntry::SubmenuEnd:
            menu = outer;
            break;
        case MenuEntry::Item:
            addItem(menu, e);
            break;
        case MenuEntry::Separator:
            if (QAction *s = menu->addSeparator(); e.name) {
                s->setObjectName(QString::fromLatin1(e.name));
                m_actions.insert(s->objectName(), s);
            }
            break;
        }
    }
}

// What the menus check or add each time they open.
void MdiMenu::connectMenus()
{
    connect(m_menus.value(QStringLiteral("mnuEdycja")), &QMenu::aboutToShow, this,
        [this] { updateEditItems(); });
    connect(m_menus.value(QStringLiteral("mnuKartoteka")), &QMenu::aboutToShow, this, [this] {
        if (m_actions.value(QStringLiteral("mnuKarSumuj"))->isEnabled())
            MenuSumujSync();
    });
    connect(m_menus.value(QStringLiteral("mnuParametry")), &QMenu::aboutToShow, this, [this] {
        m_actions.value(QStringLiteral("mnuParRejestr"))
            ->setEnabled(SpRejestrBiezacy.Indrsp > 0
                && SlownikEdycjaDozwolona(UserRights, UserReadOnly(QString(), 0)));
    });

    // "Okno" lists the open child windows after its own items.
    QMenu *okno = m_menus.value(QStringLiteral("mnuOkno"));
    const QList<QAction *> fixedOkno = okno->actions();
    connect(okno, &QMenu::aboutToShow, this, [this, okno, fixedOkno] {
        for (QAction *a : okno->actions()) {
            if (!fixedOkno.contains(a)) {
                okno->removeAction(a);
                a->deleteLater();
            }
        }
        const QList<QMdiSubWindow *> frames = m_area->subWindowList(QMdiArea::CreationOrder);
        if (frames.isEmpty())
            return;
        okno->addSeparator();
        int number = 1;
        for (QMdiSubWindow *f : frames) {
            const QString text = number < 10
                ? QStringLiteral("&%1 %2").arg(number).arg(f->windowTitle())
                : f->windowTitle();
            ++number;
            QAction *a = okno->addAction(text);
            a->setCheckable(true);
            a->setChecked(f == m_area->activeSubWindow());
            connect(a, &QAction::triggered, this, [this, f = QPointer<QMdiSubWindow>(f)] {
                if (f)
                    m_area->setActiveSubWindow(f);
            });
        }
    });
}

QAction *MdiMenu::addToolButton(const QString &caption, const QString &toolTip,
    const char *themeIcon, int fallbackIcon, std::function<void()> command)
{
    const QIcon fallback = style()->standardIcon(QStyle::StandardPixmap(fallbackIcon));
    auto *a = new QAction(QIcon::fromTheme(QString::fromLatin1(themeIcon), fallback), caption, this);
    a->setToolTip(toolTip);
    a->setObjectName(QStringLiteral("tool") + caption);
    connect(a, &QAction::triggered, this, [command = std::move(command)] { command(); });
    m_toolbar->addAction(a);
    m_toolButtons << a;
    return a;
}

void MdiMenu::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("toolMenu"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    const int size = style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, this);
    m_toolbar->setIconSize(QSize(size, size));
    addToolButton(QStringLiteral("Nowy"), QStringLiteral("Nowy dokument"), "document-new",
        QStyle::SP_FileIcon, [this] { newDocument(); });
    m_toolbar->addSeparator();
    addToolButton(QStringLiteral("Dokumenty"), QStringLiteral("Dokumenty sprzedaży"),
        "x-office-document", QStyle::SP_FileDialogDetailedView,
        [this] { openList(QStringLiteral("karFADOK")); });
    addToolButton(QStringLiteral("Pozycje"), QStringLiteral("Pozycje dokumentów sprzedaży"),
        "x-office-spreadsheet", QStyle::SP_FileDialogListView,
        [this] { openList(QStringLiteral("karFAPOZ")); });
    m_toolbar->addSeparator();
    addToolButton(QStringLiteral("Drukuj"), QStringLiteral("Drukuj..."), "document-print",
        QStyle::SP_DialogSaveButton, [] { KarDrukuj(); });
    m_toolbar->addSeparator();
    addToolButton(QStringLiteral("Kontrahenci"), QStringLiteral("Kontrahenci"), "system-users",
        QStyle::SP_DirHomeIcon, [this] { openList(QStringLiteral("karSWKON")); });
    addToolButton(QStringLiteral("Produkty"), QStringLiteral("Produkty"), "package-x-generic",
        QStyle::SP_DriveFDIcon, [this] { openList(QStringLiteral("karSWPRO")); });
    addToolButton(QStringLiteral("PKWiU"), QStringLiteral("Symbole klasyfikacji statystycznych"),
        "accessories-dictionary", QStyle::SP_FileDialogInfoView,
        [this] { openList(QStringLiteral("karSWKLA")); });
    m_toolbar->addSeparator();
    QAction *sumuj = addToolButton(QStringLiteral("Sumuj"), QStringLiteral("Sumuj"),
        "accessories-calculator", QStyle::SP_FileDialogContentsView, [] { KarSumujPrzelacz(); });
    sumuj->setCheckable(true);
    addToolButton(QStringLiteral("Filtr"), QStringLiteral("Filtr..."), "edit-find",
        QStyle::SP_FileDialogContentsView, [] { KarFiltr(); });
}

void MdiMenu::linkToolButtons()
{
    for (const auto &link : kButtonItems) {
        QAction *button = nullptr;
        for (QAction *a : m_toolButtons) {
            if (a->objectName() == QLatin1String(link.button))
                button = a;
        }
        QAction *item = m_actions.value(QString::fromLatin1(link.item));
        QAction *menu = m_actions.value(QString::fromLatin1(link.menu));
        if (!button || !item || !menu)
            continue;
        const auto follow = [button, item, menu] {
            button->setEnabled(item->isEnabled() && menu->isEnabled());
        };
        // Direct connections: the button is back in step before the caller's next line.
        connect(item, &QAction::changed, button, follow);
        connect(menu, &QAction::changed, button, follow);
        connect(button, &QAction::changed, button, follow);
        follow();
    }
}

void MdiMenu::fitSelectors()
{
    // Widths are measured on the laid-out bar; Initialize fits them once the window is shown.
    if (!m_cool || !m_cool->isVisible())
        return;
    const vui::KelCombo *combos[] = { m_cmbBaza, m_cmbSpRejestr, m_cmbOkres };
    const int rows = m_cool->rowCount();
    bool grown = false;
    for (int i = 0; i < 3; ++i) {
        // A band the user dragged keeps the width he gave it.
        if (m_selectorSetByUser[i])
            continue;
        const int missing = vui::comboWidthFor(combos[i]) - combos[i]->width();
        if (missing <= 0)
            continue;
        const int band = kSelectorBands[i].band;
        m_cool->setBandWidth(
            band, m_cool->bandWidth(band) + int(std::ceil(vui::pixelsToTwips(this, missing))));
        grown = true;
    }
    // The progress bar, last in its row, gives up its own width before the bar takes a row more:
    // the last band of a row takes what the row leaves anyway.
    if (grown && m_cool->rowCount() > rows)
        m_cool->setBandWidth(m_cool->bandCount(), 15);
}

// The toolbar band shows every button that fits: a band left at its minimum (the bands all went
// to their minimums while the window was still narrow at start, or a width stored on a smaller
// screen) grows towards the toolbar's whole width as far as the bar keeps its rows; the progress
// bar, last in the row, gives up its width first.
void MdiMenu::fitToolbar()
{
    if (!m_cool || !m_cool->isVisible() || m_toolbarSetByUser)
        return;
    const int now = m_cool->bandWidth(1);
    const int rows = m_cool->rowCount();
    m_cool->setBandWidth(1, 0); // the toolbar's own width, grip and all
    const int whole = m_cool->bandWidth(1);
    if (now >= whole) {
        m_cool->setBandWidth(1, now);
        return;
    }
    if (m_cool->rowCount() <= rows)
        return;
    m_cool->setBandWidth(m_cool->bandCount(), 15);
    if (m_cool->rowCount() <= rows)
        return;
    // The widest the row has room for.
    int fits = now;
    int over = whole;
    while (over - fits > 15) {
        const int mid = (fits + over) / 2;
        m_cool->setBandWidth(1, mid);
        (m_cool->rowCount() <= rows ? fits : over) = mid;
    }
    m_cool->setBandWidth(1, fits);
}

void MdiMenu::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    fitToolbar();
}

void MdiMenu::buildCoolBar()
{
    m_cool = new CoolBar(this);
    m_cool->setObjectName(QStringLiteral("coolMenu"));

    auto selectorBox = [this](const char *boxName, const QString &caption, const char *comboName,
                           vui::KelCombo *&combo) {
        auto *box = new QWidget(m_cool);
        box->setObjectName(QString::fromLatin1(boxName));
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(2, 0, 2, 2);
        v->setSpacing(1);
        auto *label = new QLabel(caption, box);
        combo = new vui::KelCombo(box);
        combo->setObjectName(QString::fromLatin1(comboName));
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
        combo->setMinimumContentsLength(6);
        label->setBuddy(combo);
        v->addWidget(label);
        v->addWidget(combo);
        return box;
    };

    // The toolbar band takes the toolbar's own width; the selectors' widths suit today's fonts (a
    // database name, a register name, a month); the minimum widths are the old ones, below which
    // a band is never dragged.
    m_cool->addBand(m_toolbar, 2100, 0);
    m_cool->addBand(selectorBox("pboxBaza", QStringLiteral("Baza"), "cmbBaza", m_cmbBaza), 1395,
        kSelectorBands[0].width);
    m_cool->addBand(
        selectorBox("pboxDzial", QStringLiteral("Rejestr"), "cmbSpRejestr", m_cmbSpRejestr), 795,
        kSelectorBands[1].width);
    m_cool->addBand(
        selectorBox("pboxMiesiac", QStringLiteral("Miesiąc"), "cmbOkres", m_cmbOkres), 1005,
        kSelectorBands[2].width);
    connect(m_cool, &CoolBar::bandResized, this, [this](int band) {
        if (band == 1)
            m_toolbarSetByUser = true;
        for (int i = 0; i < 3; ++i) {
            if (kSelectorBands[i].band == band)
                m_selectorSetByUser[i] = true;
        }
    });
    // A selector grows with its entries (a long register name), after the combo took them in.
    for (vui::KelCombo *combo : { m_cmbBaza, m_cmbSpRejestr, m_cmbOkres }) {
        QAbstractItemModel *model = combo->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { fitSelectors(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { fitSelectors(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { fitSelectors(); });
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { fitSelectors(); });
    }
    // The progress bar stands level with the selectors, a thin bar rather than the whole band.
    auto *progressBox = new QWidget(m_cool);
    progressBox->setObjectName(QStringLiteral("pboxProbar"));
    auto *pv = new QVBoxLayout(progressBox);
    pv->setContentsMargins(4, 0, 4, 6);
    pv->addStretch(1);
    m_probar = new QProgressBar(progressBox);
    m_probar->setObjectName(QStringLiteral("Probar"));
    m_probar->setTextVisible(false);
    m_probar->setValue(0);
    m_probar->setMaximumHeight(fontMetrics().height());
    pv->addWidget(m_probar);
    m_cool->addBand(progressBox, 0, 495);

    m_cmbBaza->setSql(QString());
    m_cmbSpRejestr->setSlownik(QStringLiteral("SWRSP"));
    m_cmbOkres->setSlownik(QStringLiteral("DBOKO"));
    connect(m_cmbBaza, &vui::KelCombo::userChanged, this, [this] { BazaZmien(false); });
    connect(m_cmbSpRejestr, &vui::KelCombo::userChanged, this, [] {
        Trapped(QStringLiteral("cmbSpRejestr_Click"), [] { RejestrZmiana(); });
    });
    connect(m_cmbOkres, &vui::KelCombo::userChanged, this, [this] { monthChanged(); });
}

void MdiMenu::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusMenu"));
    bar->setSizeGripEnabled(true);
    const int minWidths[7] = { 0, 1000, 2000, 600, 500, 500, 500 };
    for (int i = 0; i < 7; ++i) {
        auto *l = new QLabel(bar);
        l->setObjectName(QStringLiteral("StatusMenuPanel%1").arg(i + 1));
        l->setMinimumWidth(vui::twipsToPixels(this, minWidths[i]));
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(i == 1 ? QFrame::Raised : QFrame::Sunken);
        if (i >= 3)
            l->setAlignment(Qt::AlignCenter);
        m_panels[i] = l;
        if (i == 0)
            bar->addWidget(l, 1);
        else
            bar->addPermanentWidget(l);
        l->installEventFilter(this);
    }
    m_panels[1]->setToolTip(QStringLiteral("Zmień użytkownika: dwukrotne kliknięcie"));
    m_panels[3]->setText(QStringLiteral("FILTR"));
    m_panels[3]->setEnabled(false);
    m_panels[4]->setText(QStringLiteral("CAPS"));
    m_panels[5]->setText(QStringLiteral("NUM"));
    m_panels[6]->setText(QStringLiteral("INS"));
    updateKeyPanels();
    const QLocale locale;
    const QDate today = QDate::currentDate();
    setStatusDate(locale.toString(today, QStringLiteral("dddd")) + QStringLiteral(", ")
        + longDateWithoutDay(locale, today));
}

QLabel *MdiMenu::statusPanel(int panel) const
{
    return panel >= 1 && panel <= 7 ? m_panels[panel - 1] : nullptr;
}

void MdiMenu::updateKeyPanels()
{
    m_panels[4]->setEnabled(m_capsLock);
    m_panels[5]->setEnabled(m_numLock);
    m_panels[6]->setEnabled(m_insert);
}

// ---- host panels ---------------------------------------------------------------------------

void MdiMenu::setStatusText(const QString &text)
{
    m_panels[0]->setText(text);
}

QString MdiMenu::statusText() const
{
    return m_panels[0]->text();
}

void MdiMenu::setStatusUser(const QString &text)
{
    m_panels[1]->setText(text);
}

QString MdiMenu::statusUser() const
{
    return m_panels[1]->text();
}

void MdiMenu::setStatusDate(const QString &text)
{
    m_panels[2]->setText(text);
}

QString MdiMenu::statusDate() const
{
    return m_panels[2]->text();
}

void MdiMenu::setFilterPanelEnabled(bool enabled)
{
    m_panels[3]->setEnabled(enabled);
}

bool MdiMenu::filterPanelEnabled() const
{
    return m_panels[3]->isEnabled();
}

QWidget *MdiMenu::activeChild()
{
    QMdiSubWindow *sub = m_area->activeSubWindow();
    if (!sub)
        sub = m_area->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

void MdiMenu::popupMenu(const QString &name, const QPoint &globalPos)
{
    QMenu *menu = m_menus.value(name);
    if (!menu)
        return;
    if (popupInterceptor()) {
        popupInterceptor()(*menu);
        return;
    }
    menu->exec(globalPos);
}

// ---- initialisation and the start window -----------------------------------------------------

void MdiMenu::Initialize()
{
    hide();
    resize(initialSize());
    setWindowTitle(vui::programTitle());
    MdiSizeSet(this, RegSettings().OpcjaRozmiarMDI);
    if (isMaximized())
        show();
    else
        showNormal();
    // The bands are restored once the window and the bar have their widths, so that they are
    // not all taken for wrapping into a second row.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    layout()->activate();
    centralWidget()->layout()->activate();
    m_cool->setBandMinWidth(1, qRound(vui::pixelsToTwips(this, toolbarMinimumPixels())));
    BarsSetWidth(m_cool, windowTitle(), 1);
    fitSelectors();
    fitToolbar();
    // The load: the splash window goes, the pointer comes back.
    SplashUnload();
    PointerDefault();
}

QSize MdiMenu::initialSize() const
{
    // Without a stored size the window opens maximised; until the window manager has done so,
    // and where there is none, it is as wide as the cool bar needs to show the toolbar and every
    // selector in one row (never wider than the screen).
    // The last band, the progress bar, is given 5000 twips when no width was stored.
    const QRect screen = this->screen()->availableGeometry();
    const int wide = qMax(vui::twipsToPixels(this, 9600),
        m_cool->sizeHint().width() + vui::twipsToPixels(this, 5000));
    const int high = qMax(vui::twipsToPixels(this, 7200), screen.height() * 3 / 4);
    return QSize(qMin(wide, screen.width()), qMin(high, screen.height()));
}

int MdiMenu::toolbarMinimumPixels() const
{
    // Up to "Kontrahenci": the buttons up to "Drukuj" always stay visible.
    for (QAction *a : m_toolButtons) {
        if (a->toolTip() == QLatin1String("Kontrahenci")) {
            m_toolbar->adjustSize();
            if (QWidget *button = m_toolbar->widgetForAction(a))
                return button->x();
        }
    }
    return vui::twipsToPixels(this, 2100);
}

void MdiMenu::StartOkno()
{
    if (!BaseConnected)
        return;
    try {
        const QString okno = RegRead(RegSettings().ProgramKey, QStringLiteral("Okno start"), QString());
        if (okno == QLatin1String("Dokumenty"))
            openList(QStringLiteral("karFADOK"));
        else if (okno == QLatin1String("Kontrahenci"))
            openList(QStringLiteral("karSWKON"));
        else if (okno == QLatin1String("Produkty"))
            openList(QStringLiteral("karSWPRO"));
    } catch (const std::exception &) {
        // The start window is a convenience: a failure leaves the main window as it is.
    }
}

// ---- events ----------------------------------------------------------------------------------

void MdiMenu::closeEvent(QCloseEvent *event)
{
    // The other windows close first, each with its own questions; one that stays (its user kept
    // it open to save his changes) keeps the program running.
    FormCloseAll();
    m_area->closeAllSubWindows();
    bool stays = !m_area->subWindowList().isEmpty();
    for (QWidget *w : vui::windows().windows())
        stays = stays || (w != this && w->isVisible());
    if (stays) {
        event->ignore();
        return;
    }
    RegParProgSave(QStringLiteral("Baza"), m_cmbBaza->Text());
    RegParProgSave(QStringLiteral("Rejestr"), QString::number(SpRejestrBiezacy.Indrsp));
    RegParProgSave(QStringLiteral("Miesiac"), QString::number(OkresMiesiac));
    RegParProgSave(QStringLiteral("Rok"), QString::number(OkresRok));
    RegParProgSaveAll();
    BarsSaveWidth(m_cool, windowTitle());
    m_timer->stop();
    event->accept();
}

void MdiMenu::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized()) {
        PointerHourglass();
        FormsVisibleByName(QStringLiteral("daj"), false);
        FormsVisibleByName(QStringLiteral("dokFAPOZ"), false);
        PointerDefault();
    } else if (isMaximized()) {
        PointerHourglass();
        FormsVisibleByName(QStringLiteral("dokFAPOZ"), true);
        PointerDefault();
        StatusText(QStringLiteral(" "));
    }
}

bool MdiMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_panels[1])
            ZmienUzytkownika();
        else if (watched == m_panels[3])
            KarFiltr();
    } else if (event->type() == QEvent::KeyPress) {
        // The key-state panels follow the keys the program sees; a letter's case tells the
        // state of Caps Lock, a key-pad key the state of Num Lock.
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool before[3] = { m_capsLock, m_numLock, m_insert };
        if (key->key() == Qt::Key_CapsLock)
            m_capsLock = !m_capsLock;
        else if (key->key() == Qt::Key_NumLock)
            m_numLock = !m_numLock;
        else if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier)
            m_insert = !m_insert;
        else if (key->text().size() == 1 && key->text().at(0).isLetter()) {
            const QChar c = key->text().at(0);
            if (c.isUpper() != c.isLower()) {
                const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
                m_capsLock = c.isUpper() != shift;
            }
        } else if (key->modifiers().testFlag(Qt::KeypadModifier)) {
            if (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9)
                m_numLock = true;
            else if (key->key() == Qt::Key_Home || key->key() == Qt::Key_End
                || (key->key() >= Qt::Key_Left && key->key() <= Qt::Key_Down))
                m_numLock = false;
        }
        if (before[0] != m_capsLock || before[1] != m_numLock || before[2] != m_insert)
            updateKeyPanels();
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- selectors -------------------------------------------------------------------------------

void MdiMenu::BazaZmien(bool forced)
{
    if (!BaseConnected)
        return;
    const QString path = m_cmbBaza->Value().toString();
    if (path.isEmpty())
        return;
    if (!forced && path == BaseDatabase.path())
        return;
    const QString previous = BaseDatabase.path();
    PointerHourglass();
    BaseDisconnect();
    BaseListItem *entry = BaseListCurrent();
    if (entry)
        BaseConnect(path, entry->Password, entry->ReadOnly, false);
    if (!BaseConnected) {
        // Back to the database that was open; the selector's own change event stays quiet.
        m_cmbBaza->setBlockClick(true);
        m_cmbBaza->setValue(previous);
        m_cmbBaza->setBlockClick(false);
        entry = BaseListCurrent();
        if (entry)
            BaseConnect(previous, entry->Password, entry->ReadOnly, false);
    }
    if (BaseConnected)
        BaseOpenPrg();
    vui::sendBaseChange(SpRejestrBiezacy.Indrsp);
    if (BaseConnected && entry) {
        BaseSetUser(BaseDatabase, entry->UserCode);
    } else {
        // Neither database opens.
        BaseUnavailable();
    }
    PointerDefault();
}

void MdiMenu::monthChanged()
{
    try {
        OkresZmiana();
        vui::sendMonthChange();
    } catch (const std::exception &) {
        // The month change is best effort.
    }
}

void MdiMenu::ZmienUzytkownika()
{
    if (!BaseConnected)
        return;
    try {
        BaseChangeUser();
    } catch (const std::exception &) {
        // The change of user is best effort: the user stays as he was.
    }
}

void MdiMenu::openDatabase()
{
    if (BaseOpen(*m_cmbBaza, this))
        BazaZmien(true);
}

// ---- commands --------------------------------------------------------------------------------

void MdiMenu::openList(const QString &name)
{
    const WindowFactory factory = WindowCatalogFactory(name);
    if (!factory && !vui::windows().find(name))
        return;
    KartotekaShow(factory, name);
}

void MdiMenu::openDictionary(const QString &name)
{
    if (QWidget *open = vui::windows().find(name)) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    const WindowFactory factory = WindowCatalogFactory(name);
    if (!factory)
        return;
    PointerHourglass();
    QWidget *w = vui::windows().load<QWidget>(name, factory);
    PointerDefault();
    if (!w)
        return;
    if (name == QLatin1String("sloSWWKS")) {
        if (auto *dict = dynamic_cast<vui::DictionaryWindow *>(w))
            dict->UstawProgram(ProgramKod, QStringLiteral("Wyróżniki księgowe sprzedaży"));
    }
    w->setWindowState(Qt::WindowNoState);
    vui::showOwned(w, this);
}

void MdiMenu::openModal(const QString &name)
{
    const WindowFactory factory = WindowCatalogFactory(name);
    if (!factory)
        return;
    PointerHourglass();
    QWidget *w = vui::windows().load<QWidget>(name, factory);
    auto *dialog = qobject_cast<QDialog *>(w);
    PointerDefault();
    if (!dialog) {
        if (w)
            vui::unloadWindow(w);
        return;
    }
    vui::showModal(dialog, this);
    if (vui::windows().contains(dialog))
        vui::unloadWindow(dialog);
}

void MdiMenu::mnuNarzKreRejestr_Click()
{
    openModal(QStringLiteral("kreRejsp"));
}

void MdiMenu::mnuSloFormyPlat_Click()
{
    openDictionary(QStringLiteral("sloSWFPL"));
}

void MdiMenu::newDocument()
{
    // The document list opens as "Dokumenty" opens it: a list loaded hidden for the editor would
    // stay hidden, and the next opening would only raise it.
    const QString name = QStringLiteral("karFADOK");
    openList(name);
    QWidget *list = vui::windows().find(name);
    if (!list)
        return;
    // The list's "Nowy" is only disabled for a user who may not edit the register; the toolbar
    // says why instead of doing nothing.
    if (SpRejestrBiezacy.Indrsp > 0 && !UserWriteCheck(QStringLiteral("swrsp"), SpRejestrBiezacy.Indrsp))
        return;
    if (auto *l = dynamic_cast<vui::ListWindow *>(list)) {
        try {
            l->cmdNowy_Click();
        } catch (const vui::MissingMember &) {
        }
    }
}

void MdiMenu::usersDialog()
{
    // Making the user current again (when the dialog closes) refills the register selector from
    // the stored setting; the register the user works in stays while he may still use it, else
    // every open window follows the one the selector now shows.
    const qint32 chosen = SpRejestrBiezacy.Indrsp;
    BazaUzytShow(this);
    if (!BaseConnected)
        return;
    BaseSetUserAgain(BaseDatabase);
    vui::KelCombo *c = m_cmbSpRejestr;
    if (c && chosen > 0 && c->Exists(chosen)) {
        c->setBlockClick(true);
        c->setValue(chosen);
        c->setBlockClick(false);
        RejestrOdswiez();
    }
    if (SpRejestrBiezacy.Indrsp != chosen)
        RejestrZmiana();
}

void MdiMenu::registerParameters()
{
    if (!RejestrWymagany())
        return;
    const QString name = QStringLiteral("dlgParRejSp");
    QWidget *w = vui::windows().find(name);
    if (!w) {
        const WindowFactory factory = WindowCatalogFactory(name);
        if (!factory)
            return;
        w = vui::windows().load<QWidget>(name, factory);
    }
    if (!w)
        return;
    if (auto *target = dynamic_cast<vui::NumRejestrTarget *>(w))
        target->setNumRejestr(SpRejestrBiezacy.Indrsp);
    if (auto *target = dynamic_cast<vui::RejestrChangeTarget *>(w))
        target->RejestrChange();
    vui::showOwned(w, this);
}

void MdiMenu::reportMenu(const QString &mask, const QString &caption)
{
    ReportPrint(this, QString(), mask, caption);
}

void MdiMenu::maintenance(bool compaction)
{
    BaseMaintenanceCommand(compaction);
}

void MdiMenu::databaseService(const std::function<void(const QString &path)> &service)
{
    const QString path = m_cmbBaza->Value().toString();
    if (service && !path.isEmpty())
        service(path);
}

void MdiMenu::startSuiteTool(const QString &fileName, bool updateTool)
{
    const QString tool = SuiteToolPath(fileName);
    if (tool.isEmpty()) {
        vui::msgBox(QStringLiteral("Nie można zlokalizować pliku: ") + fileName
                + QStringLiteral(", plik ten powinien znajdować się w katalogu programów pakietu BRL: ")
                + RegSettings().FolderPakiet,
            vui::Buttons::Ok, vui::Icon::Information, vui::Answer::NoAnswer, QString(), this);
        return;
    }
    QStringList arguments;
    if (updateTool
        && QFileInfo(tool).lastModified() > QDateTime(QDate(2005, 9, 25), QTime(0, 0)))
        arguments << windowTitle();
    if (updateTool) {
        Trapped(QStringLiteral("mnuNarzWersja_Click"), [&] {
            if (!QProcess::startDetached(tool, arguments))
                throw std::runtime_error(
                    QStringLiteral("Nie można uruchomić programu: %1").arg(tool).toStdString());
        });
    } else {
        QProcess::startDetached(tool, arguments);
    }
}

void MdiMenu::printerSetup()
{
    try {
        QPrinter printer;
        report::showInPrinterDialog(printer, report::currentPrinterName());
        // the dialog's own PDF entry is the program's PDF printer, which asks for its file at
        // each job
        if (vui::prompts().printer(printer, this)) {
            const QString chosen = report::chosenInPrinterDialog(printer);
            if (!chosen.isEmpty())
                report::setProgramPrinterName(chosen);
        }
    } catch (const std::exception &) {
        // The printer set-up ignores its failures.
    }
}

// ---- editing ---------------------------------------------------------------------------------

void MdiMenu::updateEditItems()
{
    QWidget *control = focusedTextControl();
    const bool selection = control && textControlHasSelection(control);
    const bool editable = control && !textControlReadOnly(control);
    m_actions.value(QStringLiteral("mnuEdycjaWytnij"))->setEnabled(selection && editable);
    m_actions.value(QStringLiteral("mnuEdycjaKopiuj"))->setEnabled(selection);
    m_actions.value(QStringLiteral("mnuEdycjaWklej"))
        ->setEnabled(!QApplication::clipboard()->text().isEmpty() && editable);
}

void MdiMenu::editCut()
{
    if (QWidget *control = focusedTextControl())
        QMetaObject::invokeMethod(control, "cut");
}

void MdiMenu::editCopy()
{
    if (QWidget *control = focusedTextControl())
        QMetaObject::invokeMethod(control, "copy");
}

void MdiMenu::editPaste()
{
    if (QWidget *control = focusedTextControl())
        QMetaObject::invokeMethod(control, "paste");
}

// ---- help ------------------------------------------------------------------------------------

void MdiMenu::openHelpDocument(const QString &fileName, const QString &hint)
{
    // The manual stands beside the help file, wherever that was found.
    const QString folder = QFileInfo(HelpFile()).absolutePath();
    if (!DocFileOpen(fileName, folder, hint))
        return;
    vshell::openDocumentShown(QDir(folder).filePath(fileName), this);
}

void MdiMenu::helpFile()
{
    // The guide is one HTML page: its contents stand at its top and its index at its end, so
    // "Spis treści", "Indeks" and F1 open the same file.
    openHelpDocument(QFileInfo(HelpFile()).fileName(),
        QStringLiteral("Aby otworzyć pliki pomocy wymagane jest zainstalowanie przeglądarki "
                       "internetowej (na przykład pakietu firefox-esr)."));
}

void MdiMenu::helpManual()
{
    openHelpDocument(QStringLiteral("Velonis.pdf"),
        QStringLiteral("Aby otworzyć podręcznik użytkownika wymagane jest zainstalowanie "
                       "przeglądarki plików PDF (na przykład pakietu evince lub okular)."));
}

void MdiMenu::webPage()
{
    try {
        vshell::openUrlShown(EndpointWebPage(), this);
    } catch (const std::exception &) {
        // The address setting could not be read: nothing to open.
    }
}
