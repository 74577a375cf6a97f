/*
 * Implements the shared list window and the shared picker. DokLista wires its bar, master grid and
 * sums strip in zbuduj, follows activation to switch the menus, and refreshes by taking over the
 * stored filter, binding its values, building the subclass's query with the order fallback, then
 * recomputing the sums and loading the model. DokPicker builds its buttons band and two grids,
 * refreshes the documents and then the current document's lines, and hands a chosen document with
 * its lines to the opener through przekaz, hiding itself once the opener took it.
 */
#include "document_lists/listwindow.h"

#include "core/connection.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "core/user.h"
#include "document_lists/listparts.h"
#include "document_lists/zloty.h"
#include "forms_common/coolbar.h"
#include "forms_common/filters.h"
#include "forms_common/layouts.h"
#include "forms_common/listscaffold.h"
#include "forms_common/sumsrow.h"
#include "main_window/contextmenu.h"
#include "master_data/karlist.h"
#include "platform/ui/cursor.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>

// ---- the list windows --------------------------------------------------------------------------

namespace {

// The sums of the listed rows in złoty (PlnSumy), shown in the strip; a failure is reported as
// the strip's own.
void showSums(const QString &sumy, const vui::QuerySpec &list, vui::DataGrid *grid,
    vui::FlexGrid *strip)
{
    // The strip's query runs only on Trapped's true result, so a failed złoty conversion leaves
    // the strip as it was.
    SumQuery sums;
    if (Trapped(QStringLiteral("GridSumExecute"),
            [&] { sums = PlnSumy(BaseDatabase, sumy, list); }))
        GridSumExecute(sums.sql, sums.params, grid, strip);
}

} // namespace

DokLista::DokLista(DokListaUstawienia ustawienia, QWidget *parent)
    : DokOkno(parent)
    , m_ust(std::move(ustawienia))
{
    // Copied into DokOkno's fields so that headClick sorts the number column by numberOrder.
    m_numberColumn = m_ust.numberColumn;
    m_numberOrder = m_ust.numberOrder;
    setObjectName(m_ust.name);
    setWindowTitle(m_ust.caption);
    vui::setWindowTag(this, vui::kTagKartoteka);
    // The bar exists before the subclass adds its filter bands; zbuduj comes after them.
    m_bar = new CoolBar(this);
    m_bar->setObjectName(m_ust.barName);
}

void DokLista::zbuduj(QWidget *body, QWidget *first)
{
    // zbuduj needs m_grid already made: the strip attaches to it and the header clicks and
    // mouse-ups are connected to it.
    ListEscapeCloses(this);

    m_strip = new SumsStrip(this);
    m_strip->setObjectName(QStringLiteral("pboxSuma"));
    m_strip->attach(m_grid);

    ListHeadClicks(this, m_grid, [this](int column, bool ctrl) { headClick(column, ctrl); });
    connect(m_grid, &vui::DataGrid::mouseUp, this,
        [this](
            Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint &pos) { gridMouseUp(b, pos); });

    // Keys the window sees before its controls.
    ListFocusKey(this, QKeySequence(Qt::ALT | Qt::Key_Right), m_grid);
    // first is the bar's first filter, so Alt+Left leaves the grid for the filters and Alt+Right
    // comes back.
    ListFocusKey(this, QKeySequence(Qt::ALT | Qt::Key_Left), first);

    ListLayout(this, m_bar, body, m_strip);

    // m_active follows the workspace's activation; activated and deactivated switch the menus with
    // it.
    ListFollowActivation(
        this, &m_active, [this] { activated(); }, [this] { deactivated(); });
    resize(1000, 600);
}

void DokLista::pasmaUstaw()
{
    // A hidden window has no real width yet, so the widths wait in m_bandsPending for showEvent.
    if (isVisible())
        BarsSetWidth(m_bar, m_ust.caption, 1);
    else
        m_bandsPending = true;
}

bool DokLista::sumsShown() const
{
    // With the strip hidden, refreshes skip the sums query entirely.
    return !m_strip->isHidden();
}

void DokLista::KarRefresh(bool useFilter, const QString &query, const QString &queryHaving,
    const QString &opisFiltr, const QString &nazwaFiltr)
{
    Q_UNUSED(queryHaving);
    vui::BusyCursor busy;
    // The bar is read once: the description and the query below come from the same state of the
    // filters.
    const DokListaZapytanie z = zapytanie();
    KarOpisSzybki = z.opis;
    // Without useFilter all three stored values are cleared, so the query below gets no user
    // condition.
    UserFiltrStan { KarQuery, KarOpisFiltr, KarNazwaFiltr }.przyjmij(
        useFilter, query, opisFiltr, nazwaFiltr);
    // Dropping the filter also resets the title to the plain caption.
    if (!useFilter)
        setWindowTitle(m_ust.caption);
    Trapped(m_ust.caption + QStringLiteral(":KarRefresh"), [&] {
        // The stored filter's values were handed to this window with its text: bound again at
        // every refresh, never read back as SQL.
        const QVariantList userParams
            = KarQuery.isEmpty() ? QVariantList() : UserFilterParams(this, KarQuery);
        // KarOrder may come back as "1" when the query refused it; the reset order is kept for
        // later refreshes and saves.
        const vui::QuerySpec q = ZapytanieZPorzadkiem(KarOrder,
            [&](const QString &order) { return z.zapytanie(order, KarQuery, userParams); });
        // The sums use q itself, so they cover exactly the rows the model is about to list.
        if (sumsShown())
            showSums(z.sumy, q, m_grid, m_strip->gridSuma);
        // The left column is saved around setQuery so the grid keeps its horizontal position
        // across a refresh.
        const int left = m_grid->leftCol();
        m_data->setQuery(q);
        m_grid->setLeftCol(left);
    });
    // Runs even when the refresh failed, so the status matches the filter now kept.
    FiltrStatusShow(KarQuery, KarNazwaFiltr, this);
}

void DokLista::runSums()
{
    // The sums follow the listed rows: the conditions of the query the list holds now.
    showSums(zapytanie().sumy, m_data->query(), m_grid, m_strip->gridSuma);
}

void DokLista::KarSaveParam(const QString &opcja)
{
    // The refresh KarSaveLayout may run keeps the stored filter.
    KarSaveLayout(
        opcja, KarOrder, m_ust.resetOrder, m_ust.caption, m_bar, m_grid,
        [this] { KarRefresh(true); }, this);
}

void DokLista::MonthChange()
{
    // A new period drops the stored filter and lists by the quick filter alone.
    KarRefresh(false);
}

void DokLista::GridRefresh()
{
    // One setting drives both the grid and the strip, so their fonts stay equal.
    const QString size = RegSettings().OpcjaCzcionkaKartoteki;
    KarGridFont(m_grid, size);
    SumsStripFont(m_strip, size);
}

void DokLista::cmdWybierz_Click()
{
    KarRefresh(false);
}

void DokLista::activated()
{
    m_active = true;
    // The register combo lives in the main window's host; without a host or combo nothing is
    // raised.
    if (vui::MainWindowHost *h = vui::host())
        if (QWidget *rejestr = h->cmbSpRejestr())
            rejestr->raise();
    MenuKartotekaEnable(true, sumsShown());
    FiltrStatusShow(KarQuery, KarNazwaFiltr, this);
    MenuDrukujEnable(true);
    aktywne(true);
}

void DokLista::deactivated()
{
    m_active = false;
    MenuKartotekaEnable(false, false);
    MenuDrukujEnable(false);
    aktywne(false);
}

void DokLista::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The bands' widths need the window's real width (it opens maximised).
    ListBandsWhenShown(this, &m_bandsPending, m_bar, m_ust.caption);
}

void DokLista::closeEvent(QCloseEvent *event)
{
    // Deactivated first, so the menus are switched off before the window closes.
    deactivated();
    QWidget::closeEvent(event);
}

void DokLista::gridMouseUp(Qt::MouseButton button, const QPoint &pos)
{
    // The pop-up takes its position in twips of the grid.
    MenuRSlownikPokaz(m_ust.menu, int(button), int(vui::pixelsToTwips(m_grid, pos.x())),
        int(vui::pixelsToTwips(m_grid, pos.y())), this, m_grid, m_data, sumsShown(), mozeNowy());
}

// ---- the pickers -------------------------------------------------------------------------------

namespace {

// The option texts Wpisz receives: the whole document or only its lines.
const QString kPozycje = QStringLiteral("pozycje");
const QString kDokument = QStringLiteral("dokument");

} // namespace

// CustomizeWindowHint keeps only the listed hints: a title, system menu, minimise and close, but
// no maximise button.
DokPicker::DokPicker(const QString &name, const QString &caption, QWidget *parent)
    : DokOkno(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(name);
    setWindowTitle(caption);
    vui::setWindowTag(this, vui::kTagKartoteka);
    // The picker is deleted once closed; przekaz guards against that with a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
}

DokPicker::~DokPicker()
{
    // The filter is on the application, so it is removed here to stop events reaching a deleted
    // picker.
    qApp->removeEventFilter(this);
}

void DokPicker::zbuduj(int buttonsWidth, const Siatki &siatki)
{
    // Created without a parent; ListButtonBox places them in the band.
    m_cmdWybierz = vui::button(nullptr, "cmdWybierz", QStringLiteral("Wybierz"));
    m_cmdWpisz = vui::button(nullptr, "cmdWpisz", QStringLiteral("&Wpisz"));
    m_cmdZamknij = vui::button(nullptr, "cmdZamknij", QStringLiteral("Z&amknij"));
    m_bar->addBand(
        ListButtonBox({ m_cmdWybierz, m_cmdWpisz, m_cmdZamknij }), buttonsWidth, buttonsWidth);
    connect(m_cmdWybierz, &QPushButton::clicked, this, [this] { cmdWybierz_Click(); });
    connect(m_cmdWpisz, &QPushButton::clicked, this, [this] { Wpisz(kDokument); });
    connect(m_cmdZamknij, &QPushButton::clicked, this, [this] { cmdZamknij_Click(); });

    m_grid = ListaGrid(this, siatki.grid, siatki.data, siatki.columns, m_data);
    m_lineGrid = ListaGrid(this, siatki.lineGrid, siatki.lineData, siatki.lineColumns, m_lineData);

    ListHeadClicks(this, m_grid, [this](int column, bool ctrl) { headClick(column, ctrl); });
    // Each row or column change re-reads the lines of the now current document.
    connect(m_grid, &vui::DataGrid::rowColChange, this, [this] { PozRefresh(); });
    connect(m_grid, &vui::DataGrid::dblClick, this, [this] { Wpisz(kDokument); });
    connect(m_lineGrid, &vui::DataGrid::dblClick, this, [this] { Wpisz(kPozycje); });
    connect(m_grid, &vui::DataGrid::mouseUp, this,
        [this](Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint &pos) {
            // The picker's pop-up offers neither sums nor Nowy.
            MenuRSlownikPokaz(QStringLiteral("dajdok"), int(b),
                int(vui::pixelsToTwips(m_grid, pos.x())), int(vui::pixelsToTwips(m_grid, pos.y())),
                this, m_grid, m_data, false, false);
        });

    // The vertical bar of the two grids: the documents take 0.6 of the height.
    ListLayout(this, m_bar, GridyDokumentu(this, m_grid, m_lineGrid, 6, 4));
}

void DokPicker::registerChanged()
{
    // Columns first, since the kinds and documents are listed for the chosen register's layout.
    KolumnyUstaw();
    DokumentyLista();
    KarRefresh(false);
}

void DokPicker::filtrZmiana()
{
    // While m_loading is set, combo changes made during loading refresh nothing.
    if (m_loading)
        return;
    DokumentyLista();
    KarRefresh(false);
}

void DokPicker::KarRefresh(bool useFilter, const QString &query, const QString &queryHaving,
    const QString &opisFiltr, const QString &nazwaFiltr)
{
    Q_UNUSED(queryHaving);
    Q_UNUSED(opisFiltr);
    Q_UNUSED(nazwaFiltr);
    // A register that reads nothing returns before KarQuery is touched, leaving the grids as they
    // were.
    if (!czyta())
        return;
    // Unlike DokLista, an empty query keeps the stored condition; only useFilter false clears it.
    if (!query.isEmpty())
        KarQuery = query;
    if (!useFilter)
        KarQuery.clear();
    {
        vui::BusyCursor busy;
        Trapped(windowTitle() + QStringLiteral(":KarRefresh"), [&] {
            const QVariantList userParams
                = KarQuery.isEmpty() ? QVariantList() : UserFilterParams(this, KarQuery);
            const vui::QuerySpec q = ZapytanieZPorzadkiem(
                KarOrder, [&](const QString &order) { return zapytanie(order, userParams); });
            m_data->setQuery(q);
            // A non-empty list without a current row gets its first row, so PozRefresh has a
            // document.
            if (m_data->rowCount() > 0 && m_grid->row() < 0)
                m_grid->setRow(0);
        });
    }
    // Pending non-input events are handled before PozRefresh reads the current row; user input
    // waits.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    PozRefresh();
}

void DokPicker::KarSaveParam(const QString &opcja)
{
    KarSaveLayout(
        opcja, KarOrder, m_resetOrder, windowTitle(), m_bar, m_grid, [this] { KarRefresh(true); },
        this);
}

void DokPicker::BaseChange()
{
    // A change of database reloads everything as at opening.
    load();
}

void DokPicker::GridRefresh()
{
    const QString size = RegSettings().OpcjaCzcionkaKartoteki;
    KarGridFont(m_grid, size);
    KarGridFont(m_lineGrid, size);
}

void DokPicker::przekaz(const QString &dokSql, const QString &pozSql, const QVariantList &keys,
    const std::function<bool(vui::PickerOpener *, dao::Recordset &, dao::Recordset &)> &wpisz)
{
    // The opener may close, and so delete, the picker during wpisz.
    QPointer<DokPicker> self(this);
    bool taken = false;
    {
        vui::BusyCursor busy;
        try {
            dao::Recordset rstDok = BaseDatabase.openRecordset(dokSql, keys);
            // With no document found nothing is handed over and taken stays false.
            if (!rstDok.eof()) {
                dao::Recordset rstPoz = BaseDatabase.openRecordset(pozSql, keys);
                // Only a parent implementing PickerOpener can take the document; any other parent
                // leaves taken false.
                if (auto *opener = dynamic_cast<vui::PickerOpener *>(oknoParent())) {
                    try {
                        taken = wpisz(opener, rstDok, rstPoz);
                    } catch (const std::exception &) {
                        // The editor reports its own failures; a failure is not a taking.
                    }
                }
                rstPoz.close();
            }
            // A failure opening either recordset is swallowed with taken still false, so the
            // picker stays shown.
            rstDok.close();
        } catch (const std::exception &) {
        }
    }
    // The opener may have closed the picker while it took the document.
    if (!self)
        return;
    if (taken) {
        // Hidden rather than closed, so the picker is not deleted here.
        hide();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Runs whether or not the document was taken.
    PickerUnloadFind();
}

void DokPicker::cmdZamknij_Click()
{
    vui::unloadWindow(this);
}

void DokPicker::closeEvent(QCloseEvent *event)
{
    // PickerClose sees the opener and the event before the base close runs.
    PickerClose(this, oknoParent(), event);
    QWidget::closeEvent(event);
}

bool DokPicker::eventFilter(QObject *watched, QEvent *event)
{
    // A key PickerKeyPreview handles (Wpisz, Wybierz, Zamknij, the grid or the register) is
    // consumed here.
    if (PickerKeyPreview(this, watched, event,
            { [this] { Wpisz(kDokument); }, [this] { cmdWybierz_Click(); },
                [this] { cmdZamknij_Click(); }, m_grid, m_cmbRejestr }))
        return true;
    return QWidget::eventFilter(watched, event);
}
