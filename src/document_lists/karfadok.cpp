/*
 * Builds and runs the sales document list: a master grid of the documents of the current register
 * and period over a grid of the selected document's lines, with a bar of quick filters and the
 * list's buttons. The constructor builds the widgets once and then opens the list; open() is run
 * again for a change of database, and RejestrChange() for a change of register. A filter change
 * and each refresh go through filtr() and zapytanie(), which the DokLista base turns into the
 * master query. Moving in the master grid or refreshing it re-reads the lines through
 * PozRefresh(). The buttons open the DokFadok editor through the window catalogue or run the
 * delete.
 */
#include "document_lists/karfadok.h"

#include "core/connection.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "core/user.h"
#include "document_lists/cashlink.h"
#include "document_lists/fadokusun.h"
#include "document_lists/listparts.h"
#include "forms_common/coolbar.h"
#include "forms_common/filters.h"
#include "forms_common/layouts.h"
#include "forms_common/listscaffold.h"
#include "forms_common/sumsrow.h"
#include "main_window/contextmenu.h"
#include "main_window/documentkinds.h"
#include "main_window/workingstate.h"
#include "master_data/karlist.h"
#include "platform/ui/broadcasts.h"
#include "platform/ui/cursor.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/modal.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"
#include "sales_document/dokfadok.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>

namespace {

// Designed widths in twips, column by column; the buyer's identifier shows whole with its label
// ("NIP: 725-18-01-126").
const QList<int> kWidths { 700, 800, 1300, 1000, 1000, 900, 1400, 1900, 3000, 3000, 1200, 1100,
    1200, 600, 1200, 1100, 1200, 600, 900, 1200, 1200, 900, 1500, 900, 1500, 1000, 1000, 2000, 2000,
    2000, 800, 700, 700, 900, 900, 900 };

// Turns a date column value into a QDate, whether the driver returns a date-time, a date or text.
// Text is read from its first ten characters in ISO year-month-day form; anything else gives an
// invalid date.
QDate dateOf(const QVariant &v)
{
    if (v.userType() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.userType() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

// The DokLista base gets the window name, caption, bar name, list kind, the number column and its
// order. The last entry is that same order with the spaces trimmed.
KarFadok::KarFadok(QWidget *parent)
    : DokLista({ QStringLiteral("karFADOK"), FadokCaption, QStringLiteral("coolFADOK"),
                   QStringLiteral("kardok"), FadokNumberColumn, FadokNumberOrder,
                   FadokNumberOrder.trimmed() },
        parent)
{
    build();
    // The list opens at once, so the stored column widths and order are read only on this first
    // open.
    open(true);
}

void KarFadok::build()
{
    m_cmbDokum = new vui::KelCombo;
    m_cmbDokum->setObjectName(QStringLiteral("cmbDokum"));
    m_cmbDokum->setSlownik(QStringLiteral("SWRSP"));
    m_txtNumer = new QLineEdit;
    m_txtNumer->setObjectName(QStringLiteral("txtNumer"));
    m_txtNazwa = new QLineEdit;
    m_txtNazwa->setObjectName(QStringLiteral("txtNazwa"));
    m_cmbForma = new vui::KelCombo;
    m_cmbForma->setObjectName(QStringLiteral("cmbForma"));
    m_cmbForma->setSql(
        QStringLiteral("SELECT indfpl, nazwa FROM swfpl ORDER BY nazwa COLLATE POLISH"));
    m_cmbForma->setSlownik(QStringLiteral("SWFPL"));
    m_cmbForma->setEmptyText(QStringLiteral("..."));

    // Each filter band is given its two widths in twips.
    m_bar->addBand(
        FiltrBand(QStringLiteral("pboxDokum"), QStringLiteral("&Dokument"), m_cmbDokum), 900, 1200);
    m_bar->addBand(
        FiltrBand(QStringLiteral("pboxNumer"), QStringLiteral("Numer"), m_txtNumer), 855, 1400);
    m_bar->addBand(FiltrBand(QStringLiteral("pboxNazwa"), QStringLiteral("Nazwa, nip kontrahenta"),
                       m_txtNazwa),
        1500, 2500);
    m_bar->addBand(
        FiltrBand(QStringLiteral("pboxForma"), QStringLiteral("Forma płatności"), m_cmbForma), 1200,
        1800);

    m_cmdWybierz = vui::button(nullptr, "cmdWybierz", QStringLiteral("Wybierz"));
    m_cmdWybierz->setDefault(true);
    m_cmdNowy = vui::button(nullptr, "cmdNowy", QStringLiteral("No&wy"));
    m_cmdPopraw = vui::button(nullptr, "cmdPopraw", QStringLiteral("Popr&aw"));
    m_cmdUsun = vui::button(nullptr, "cmdUsun", QStringLiteral("&Usuń"));
    m_cmdZamknij = vui::button(nullptr, "cmdZamknij", QStringLiteral("Zamkn&ij"));
    m_bar->addBand(ListButtonBox({ m_cmdWybierz, m_cmdNowy, m_cmdPopraw, m_cmdUsun, m_cmdZamknij }),
        5205, 5205);

    // A selector filters at once, but not while open() is filling it; m_opening keeps those fills
    // from running a refresh each.
    for (vui::KelCombo *c : { m_cmbDokum, m_cmbForma })
        connect(c, &vui::KelCombo::valueChanged, this, [this] {
            if (!m_opening)
                KarRefresh(false);
        });
    // A refresh of the kinds' dictionary refills the kinds from the register.
    connect(m_cmbDokum, &vui::KelCombo::refillRequested, this, [this] {
        DokumentyComboWczytaj(SpRejestrBiezacy.Dokumenty, *m_cmbDokum, QStringLiteral("..."), true);
        KarRefresh(false);
    });
    for (QLineEdit *e : { m_txtNumer, m_txtNazwa })
        connect(e, &QLineEdit::returnPressed, this, [this] { cmdWybierz_Click(); });
    connect(m_cmdWybierz, &QPushButton::clicked, this, [this] { cmdWybierz_Click(); });
    connect(m_cmdNowy, &QPushButton::clicked, this, [this] { cmdNowy_Click(); });
    connect(m_cmdPopraw, &QPushButton::clicked, this, [this] { cmdPopraw_Click(); });
    connect(m_cmdUsun, &QPushButton::clicked, this, [this] { cmdUsun_Click(); });
    connect(m_cmdZamknij, &QPushButton::clicked, this, [this] { close(); });

    m_grid = ListaGrid(
        this, QStringLiteral("gridFADOK"), QStringLiteral("dataFADOK"), FadokColumns(), m_data);
    for (int c = 0; c < kWidths.size(); ++c)
        m_grid->setColumnWidthTwips(c, kWidths.at(c));
    m_lineGrid = ListaGrid(this, QStringLiteral("gridFAPOZ"), QStringLiteral("dataFAPOZ"),
        FadokPozColumns(), m_lineData);

    // The vertical bar of the two grids: the documents take 0.7 of the height.
    m_cool = GridyDokumentu(this, m_grid, m_lineGrid, 7, 3);

    connect(m_grid, &vui::DataGrid::rowColChange, this, [this] { PozRefresh(); });
    connect(m_data, &vui::QueryListModel::refreshed, this, [this] { PozRefresh(); });
    connect(m_grid, &vui::DataGrid::dblClick, this,
        [this] { dblClick(m_grid->currentIndex().column()); });
    // Ctrl+Enter in the master grid edits the document, while a plain Enter is left to the grid.
    connect(m_grid, &vui::DataGrid::keyDown, this, [this](int key, Qt::KeyboardModifiers mods) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::ControlModifier)
            cmdPopraw_Click();
    });

    // The base lays out the splitter under the bar, and the kind selector is passed to it as well.
    zbuduj(m_cool, m_cmbDokum);
}

void KarFadok::prawa(bool atLoad)
{
    const qint32 rejestr = SpRejestrBiezacy.Indrsp;
    // The three editing buttons follow the user's write right on the current register; a user with
    // only read access to it sees them disabled.
    const bool edit = !UserReadOnly(QStringLiteral("swrsp"), rejestr);
    for (QPushButton *b : { m_cmdNowy, m_cmdPopraw, m_cmdUsun })
        b->setEnabled(edit);
    // Without a register "Nowy" offers to define one.
    if (atLoad && rejestr <= 0)
        m_cmdNowy->setEnabled(true);
}

void KarFadok::fillKinds()
{
    // The block state is saved and restored rather than cleared, so a fill inside a caller that
    // already blocks clicks stays blocked afterwards.
    const bool blocked = m_cmbDokum->blockClick();
    m_cmbDokum->setBlockClick(true);
    DokumentyComboWczytaj(SpRejestrBiezacy.Dokumenty, *m_cmbDokum, QStringLiteral("..."), true);
    // The first entry, the "..." one, is chosen after each fill, so a change of register drops any
    // kind chosen before.
    m_cmbDokum->setListIndex(0);
    m_cmbDokum->setBlockClick(blocked);
}

void KarFadok::open(bool atLoad)
{
    vui::BusyCursor busy;
    m_opening = true;
    prawa(atLoad);
    pasmaUstaw();
    if (atLoad) {
        ColumnsSetWidth(m_grid, FadokCaption);
        // The stored order is kept under "Order " plus the caption. FadokStoredOrder maps the
        // stored text to an order the list uses, with the number order as the default.
        KarOrder = FadokStoredOrder(
            RegParProgRead(QStringLiteral("Order ") + FadokCaption, FadokNumberOrder));
    }
    m_data->setDatabase(BaseDatabase);
    m_lineData->setDatabase(BaseDatabase);
    m_cmbForma->setDatabase(BaseDatabase);
    // The payment forms are re-read with clicks blocked and then set to no value, so the list
    // opens unfiltered by form. An error in the re-read is reported under the ":Form_Load" label
    // and does not stop the opening.
    m_cmbForma->setBlockClick(true);
    Trapped(FadokCaption + QStringLiteral(":Form_Load"), [&] { m_cmbForma->Refresh(); });
    fillKinds();
    m_cmbForma->setValue(QVariant());
    m_cmbForma->setBlockClick(false);
    // The guard is lowered before the columns and the refresh, since these must run whatever the
    // selectors hold.
    m_opening = false;
    KolumnyUstaw();
    KarRefresh(false);
    if (atLoad)
        GridRefresh();
}

FadokFiltr KarFadok::filtr() const
{
    FadokFiltr f;
    f.indrsp = SpRejestrBiezacy.Indrsp;
    f.miesiac = OkresMiesiac;
    f.rok = OkresRok;
    f.numer = m_txtNumer->text();
    f.nazwa = m_txtNazwa->text();
    f.dokument = { m_cmbDokum->Value(), m_cmbDokum->Text() };
    f.forma = { m_cmbForma->Value(), m_cmbForma->Text() };
    // Whether the database has the buyer's name key is asked on each call, so a change of database
    // is reflected without keeping state.
    f.kluczNazwy = FadokMaKluczNazwy(BaseDatabase);
    return f;
}

DokListaZapytanie KarFadok::zapytanie() const
{
    const FadokFiltr f = filtr();
    // The query builder captures a copy of the filter, so later typing in the bar does not change
    // a query already handed out. The sums select is chosen by whether a period is set: a month or
    // year of zero or less means every period.
    return { FadokSzybkiFiltr(f).opis,
        [f](const QString &order, const QString &userWhere, const QVariantList &userParams) {
            return FadokQuery(f, userWhere, userParams, order);
        },
        FadokSumsSelect(f.miesiac <= 0 || f.rok <= 0) };
}

void KarFadok::KarRefreshRow(const QString &opcja, const QVariant &key, const QDate &date)
{
    // The cursor's distance from the top visible row is kept. For example, with row 25 current and
    // row 20 on top it is 5; if the document is found at row 40 afterwards, row 35 is put on top.
    const int line = m_grid->row() < 0 ? 0 : m_grid->row() - m_grid->topRow();
    // A period is cleared only when a month is chosen and the document's valid date falls in
    // another month or year. The main window's period selector, the working state and the month
    // broadcast are all reset so that every list agrees.
    if (OkresMiesiac > 0 && date.isValid()
        && (date.month() != OkresMiesiac || date.year() != OkresRok)) {
        // No period: the document is listed whatever its month.
        if (vui::MainWindowHost *h = vui::host())
            if (vui::KelCombo *okres = h->cmbOkres())
                okres->setValue(QVariant());
        OkresMiesiac = 0;
        OkresRok = 0;
        vui::sendMonthChange();
    }
    KarRefresh(true);
    vui::BusyCursor busy;
    // The document is looked up by its number in field 2; when it is not found the cursor stays
    // where the refresh left it.
    const int row = m_data->findFirst(2, key.toString());
    if (row >= 0) {
        m_grid->setRow(row);
        // A new document is made current without moving the top row.
        if (opcja != QLatin1String("Nowy"))
            m_grid->setTopRow(qMax(0, row - line));
    }
    // An open sums strip is re-run, so its totals match the list just read.
    if (sumsShown())
        runSums();
}

void KarFadok::KarSumuj(bool show)
{
    const vui::UpdatesHeld held(this);
    // While the strip is shown the master grid stands directly above it.
    m_lineGrid->setVisible(!show);
    // The strip starts 30 twips from the left; GridSumActivate receives this value as left.
    int left = 30;
    GridSumActivate(show, m_grid, m_strip, m_strip->gridSuma, left);
    if (sumsShown())
        runSums();
}

void KarFadok::BaseChange()
{
    // A change of database redoes the load steps except the stored widths, the stored order and
    // the grid refresh.
    open(false);
}

void KarFadok::RejestrChange()
{
    // The order matters: rights and kinds first, then the strip is closed and the columns are set
    // before the list is read again under the new register.
    prawa(false);
    fillKinds();
    KarSumuj(false);
    KolumnyUstaw();
    KarRefresh(false);
}

void KarFadok::GridRefresh()
{
    DokLista::GridRefresh();
    // The lines grid takes the same list font setting as the master grid.
    KarGridFont(m_lineGrid, RegSettings().OpcjaCzcionkaKartoteki);
}

void KarFadok::KolumnyUstaw()
{
    // The register's VAT basis, VAT method, VAT month, document kinds and month format decide
    // which line columns show and how master column 4 is captioned and formatted.
    const FadokKolumny k
        = FadokKolumnyRejestru(SpRejestrBiezacy.PodstawaVAT, SpRejestrBiezacy.SposobVAT,
            SpRejestrBiezacy.MiesiacVAT, SpRejestrBiezacy.Dokumenty, MiesiacFormat);
    for (int c : k.pozShown)
        m_lineGrid->setColumnVisible(c, true);
    for (int c : k.pozHidden)
        m_lineGrid->setColumnVisible(c, false);
    m_grid->setColumnCaption(4, k.col4Caption);
    m_grid->setColumnFormat(4, k.col4Format);
    // Master columns 13 to 16 are shown only when the register's settings call for a currency.
    for (int c = 13; c <= 16; ++c)
        m_grid->setColumnVisible(c, k.waluta);
}

void KarFadok::PozRefresh()
{
    vui::BusyCursor busy;
    Trapped(FadokCaption + QStringLiteral(":PozRefresh"), [&] {
        // Field 1 of the current document holds its kind and field 2 its number; with no current
        // row both are empty.
        const QString inddok = BiezacaWartosc(m_grid, m_data, 1).toString();
        // Line column 1 is shown only for a kind starting with "KF". On an empty list the column
        // keeps the visibility it had before.
        if (m_data->rowCount() > 0)
            m_lineGrid->setColumnVisible(1, inddok.startsWith(QLatin1String("KF")));
        m_lineData->setQuery(FadokPozQuery(
            SpRejestrBiezacy.Indrsp, BiezacaWartosc(m_grid, m_data, 2).toString(), true));
    });
}

void KarFadok::dblClick(int column)
{
    // When the setting is "1", a double click edits the document instead of opening the payment
    // dialog.
    if (RegSettings().OpcjaPopraw2Click == QLatin1String("1")) {
        cmdPopraw_Click();
        return;
    }
    RozliczPokaz(m_grid->columnCaption(column), BiezacaWartosc(m_grid, m_data, 1).toString(),
        BiezacaWartosc(m_grid, m_data, 2).toString());
}

void KarFadok::aktywne(bool on)
{
    // The main window's settlement action is enabled only while this list is the active one.
    if (vui::MainWindowHost *h = vui::host())
        if (QAction *rozlicz = h->action(QStringLiteral("mnuKarRozlicz")))
            rozlicz->setEnabled(on);
}

bool KarFadok::mozeNowy() const
{
    return m_cmdNowy->isEnabled();
}

DokFadok *KarFadok::editor(const QString &tag)
{
    vui::BusyCursor busy;
    // The editor is taken from the window catalogue under "dokFADOK", or created there if none
    // exists; when neither works nothing is opened.
    auto *e
        = vui::windows().load<DokFadok>(QStringLiteral("dokFADOK"), [] { return new DokFadok; });
    if (!e)
        return nullptr;
    vui::setWindowTag(e, tag);
    vui::MainWindowHost *h = vui::host();
    vui::showOwned(e, h ? h->window() : nullptr);
    // A minimized or maximized editor is brought back to normal size on each opening.
    e->setWindowState(e->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    return e;
}

void KarFadok::cmdNowy_Click()
{
    // The guard repeats the button's state because the base can call this without the button.
    // RejestrWymagany decides whether the current register allows a new document.
    if (!m_cmdNowy->isEnabled() || !RejestrWymagany())
        return;
    // Whether the editor existed is read before editor() can create it. Only an editor that was
    // already loaded is told to open a new document; a freshly created one is left with the new
    // tag.
    const bool loaded = vui::windows().find(QStringLiteral("dokFADOK")) != nullptr;
    auto *held = vui::windows().find<DokFadok>(QStringLiteral("dokFADOK"));
    // A changed document in the editor is not dropped without its closing question.
    if (held && !held->Form_QueryUnload())
        return;
    DokFadok *e = editor(vui::kTagNowy);
    if (e && loaded) {
        Trapped(FadokCaption + QStringLiteral(":cmdNowy_Click"), [&] { e->OtworzNowy(); });
    }
}

void KarFadok::cmdPopraw_Click()
{
    if (!m_cmdPopraw->isEnabled() || m_data->rowCount() == 0)
        return;
    // The number is read from the list before the editor window is shown over it.
    const QString numer = BiezacaWartosc(m_grid, m_data, 2).toString();
    if (DokFadok *e = editor(vui::kTagPopraw))
        DokumentPopraw(e, numer);
}

void KarFadok::DokumentPopraw(DokFadok *editor, const QString &numer)
{
    editor->PoprawFADOK(SpRejestrBiezacy.Indrsp, numer);
}

void KarFadok::cmdUsun_Click()
{
    if (!m_cmdUsun->isEnabled() || m_data->rowCount() == 0 || m_grid->row() < 0)
        return;
    const qint32 rejestr = SpRejestrBiezacy.Indrsp;
    // The right is checked where the delete runs, not only by the button's state.
    if (!UserWriteCheck(QStringLiteral("swrsp"), rejestr))
        return;
    const int row = m_grid->row();
    QString numer;
    QDate datawyst;
    // Where the cursor goes afterwards: the next row, else the previous one.
    QVariant sasiad;
    // A failure while reading the row leaves the values empty rather than stopping the delete's
    // questions.
    try {
        numer = m_data->value(row, 2).toString();
        datawyst = dateOf(m_data->value(row, 3));
        // For example, with 10 records and row 9 current the neighbour is row 8; with a single
        // record at row 0, next is -1 and no neighbour is kept.
        const int next = row + 1 < m_data->recordCount() ? row + 1 : row - 1;
        if (next >= 0)
            sasiad = m_data->value(next, 2);
    } catch (const std::exception &) {
    }

    // The closed month and the last number are judged on the document as stored, asked about,
    // and judged again under the delete's lock (fadokusun.h).
    const FadokUsunKoniec koniec = FadokUsunZPytaniami(
        FadokUsunArgsBiezace(numer), SpRejestrBiezacy.NumEdycja, [this] { cmdPopraw_Click(); },
        this);
    if (koniec == FadokUsunKoniec::Zaniechano)
        return;
    Trapped(FadokCaption + QStringLiteral(":UsunClick"), [&] {
        // A document changed elsewhere is shown as it is now; a deleted one leaves the list.
        if (koniec == FadokUsunKoniec::Zmieniony)
            KarRefreshRow(QStringLiteral("popraw"), numer, datawyst);
        else
            KarRefreshRow(QStringLiteral("Usun"), sasiad, datawyst);
        // An open list of lines across documents is re-read as well, since the deleted document's
        // lines leave it.
        if (auto *lines
            = dynamic_cast<vui::ListWindow *>(vui::windows().find(QStringLiteral("karFAPOZ"))))
            lines->KarRefresh(true);
    });
}

void KarFadok::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (sumsShown()) {
        try {
            // Only column 0 of the sums strip is fitted again, and a failure while fitting leaves
            // the strip as it was.
            GridSumResize(0, m_grid, m_strip, m_strip->gridSuma);
        } catch (const std::exception &) {
        }
    }
}
