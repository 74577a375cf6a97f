/*
 * Builds and runs the read-only list of sales document lines across the documents of the current
 * register and period, with a bar of quick filters and only Wybierz and Zamknij buttons. The
 * constructor builds the widgets, then open() fills the selectors and reads the list; a change of
 * database runs open() again, and a change of register refills the kinds and columns. filtr()
 * collects the bar and the working state, and zapytanie() hands the DokLista base the description,
 * a query builder over a copy of that filter, and the sums select. After a refresh the list
 * returns to the line the grid had marked.
 */
#include "document_lists/karfapoz.h"

#include "core/connection.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "core/user.h"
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
#include "platform/ui/cursor.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Makes a bar selector with its dictionary name and a one-space empty entry. An empty sql leaves
// the selector without a list source, which the kind selector relies on since its entries are
// filled from the register.
vui::KelCombo *selector(const char *name, const QString &sql, const char *slownik)
{
    auto *c = new vui::KelCombo;
    c->setObjectName(QString::fromLatin1(name));
    if (!sql.isEmpty())
        c->setSql(sql);
    c->setSlownik(QString::fromLatin1(slownik));
    c->setEmptyText(QStringLiteral(" "));
    return c;
}

// Designed widths in twips, column by column.
const QList<int> kWidths { 700, 1000, 1300, 700, 1500, 700, 900, 1400, 3500, 900, 600, 1100, 1200,
    700, 1100, 1200, 1100, 1200, 1000, 1300, 800, 700 };

} // namespace

// The base gets the window name, caption, bar name, list kind, the number column and its order,
// and the order used by a reset.
KarFapoz::KarFapoz(QWidget *parent)
    // A reset sorts by the issue date, not by the number order of a header click.
    : DokLista(
        { QStringLiteral("karFAPOZ"), FapozCaption, QStringLiteral("coolFAPOZ"),
            QStringLiteral("pozycje"), FapozNumberColumn, FapozNumberOrder, QStringLiteral("2") },
        parent)
{
    build();
    open();
}

void KarFapoz::build()
{
    m_cmbDokum = selector("cmbDokum", QString(), "SWRSP");
    m_cmbDokum->setEmptyText(QString()); // the "..." entry stands for every kind
    m_txtNumer = new QLineEdit;
    m_txtNumer->setObjectName(QStringLiteral("txtNumer"));
    m_txtNazwa = new QLineEdit;
    m_txtNazwa->setObjectName(QStringLiteral("txtNazwa"));
    m_txtNazkon = new QLineEdit;
    m_txtNazkon->setObjectName(QStringLiteral("txtNazkon"));
    m_cmbIndjed
        = selector("cmbIndjed", QStringLiteral("SELECT indjed, indjed FROM swjed"), "SWJED");
    m_cmbindvat
        = selector("cmbindvat", QStringLiteral("SELECT indvat, indvat FROM swvat"), "SWVAT");
    m_cmbIndwyr = selector("cmbIndwyr",
        QStringLiteral("SELECT indwks, CONCAT(indwks, ' ', nazwa) FROM swwks WHERE indprg = 'FA'"),
        "SWWKS");

    m_bar->addBand(
        FiltrBand(QStringLiteral("pboxDokum"), QStringLiteral("&Dokument"), m_cmbDokum), 900, 1200);
    m_bar->addBand(
        FiltrBand(QStringLiteral("pboxNumer"), QStringLiteral("Numer"), m_txtNumer), 900, 1400);
    m_bar->addBand(
        FiltrBand(QStringLiteral("pboxNazwa"), QStringLiteral("Nazwa produktu"), m_txtNazwa), 1200,
        2200);
    m_bar->addBand(
        FiltrBand(QStringLiteral("pboxNazkon"), QStringLiteral("Symb. kontrahenta"), m_txtNazkon),
        1200, 1600);
    m_bar->addBand(
        FiltrBand(QStringLiteral("pboxIndjed"), QStringLiteral("&J.m."), m_cmbIndjed), 700, 900);
    m_bar->addBand(
        FiltrBand(QStringLiteral("pboxIndvat"), QStringLiteral("St.VAT"), m_cmbindvat), 700, 900);
    m_bar->addBand(FiltrBand(QStringLiteral("pboxIndwyr"), QStringLiteral("Wyróżnik"), m_cmbIndwyr),
        900, 1600);

    m_cmdWybierz = vui::button(nullptr, "cmdWybierz", QStringLiteral("Wybierz"));
    m_cmdWybierz->setDefault(true);
    m_cmdZamknij = vui::button(nullptr, "cmdZamknij", QStringLiteral("Z&amknij"));
    m_bar->addBand(ListButtonBox({ m_cmdWybierz, m_cmdZamknij }), 2000, 2400);

    // A selector acts at once; the text boxes on Wybierz or Enter. Either drops the user filter.
    for (vui::KelCombo *c : { m_cmbDokum, m_cmbIndjed, m_cmbindvat, m_cmbIndwyr })
        connect(c, &vui::KelCombo::valueChanged, this, [this] {
            if (!m_opening)
                KarRefresh(false);
        });
    // The kinds come from the register, not from a list source: a refresh of the "SWRSP"
    // dictionary refills them from the current register, keeping the chosen kind when it is
    // still allowed.
    connect(m_cmbDokum, &vui::KelCombo::refillRequested, this, [this] {
        // Cases: a kept kind still listed is restored with clicks blocked and needs no refresh,
        // since the filter is unchanged; a kept kind no longer listed leaves the "..." entry and
        // refreshes; an empty kept value changes nothing and does not refresh.
        const QVariant kept = m_cmbDokum->Value();
        // fillKinds() selects the first entry and always ends with clicks unblocked, so they are
        // blocked again here while the kept kind is restored.
        fillKinds();
        m_cmbDokum->setBlockClick(true);
        const bool keptListed = m_cmbDokum->Exists(kept);
        if (keptListed)
            m_cmbDokum->setValue(kept);
        m_cmbDokum->setBlockClick(false);
        // A kind the register no longer allows stops filtering the list too.
        if (!keptListed && !kept.toString().isEmpty())
            KarRefresh(false);
    });
    for (QLineEdit *e : { m_txtNumer, m_txtNazwa, m_txtNazkon })
        connect(e, &QLineEdit::returnPressed, this, [this] { cmdWybierz_Click(); });
    connect(m_cmdWybierz, &QPushButton::clicked, this, [this] { cmdWybierz_Click(); });
    connect(m_cmdZamknij, &QPushButton::clicked, this, [this] { close(); });

    m_grid = ListaGrid(
        this, QStringLiteral("gridFAPOZ"), QStringLiteral("dataFAPOZ"), FapozColumns(), m_data);
    for (int c = 0; c < kWidths.size(); ++c)
        m_grid->setColumnWidthTwips(c, kWidths.at(c));

    // The single grid goes under the bar; the list has no lines grid.
    zbuduj(m_grid, m_cmbDokum);
}

void KarFapoz::fillKinds()
{
    m_cmbDokum->setBlockClick(true);
    // The "..." entry is added first and then chosen, so each fill leaves the list unfiltered by
    // kind.
    DokumentyComboWczytaj(SpRejestrBiezacy.Dokumenty, *m_cmbDokum, QStringLiteral("..."), true);
    m_cmbDokum->setListIndex(0);
    m_cmbDokum->setBlockClick(false);
}

void KarFapoz::open()
{
    vui::BusyCursor busy;
    m_opening = true;
    pasmaUstaw();
    ColumnsSetWidth(m_grid, FapozCaption);
    // The stored order is read under "Order " plus the caption, with "1" when none is stored.
    KarOrder = RegParProgRead(QStringLiteral("Order ") + FapozCaption, QStringLiteral("1"));
    m_data->setDatabase(BaseDatabase);
    fillKinds();
    // Each selector is re-read from the current database with clicks blocked, and an error in one
    // is reported without stopping the others.
    for (vui::KelCombo *c : { m_cmbIndjed, m_cmbindvat, m_cmbIndwyr }) {
        c->setDatabase(BaseDatabase);
        c->setBlockClick(true);
        Trapped(FapozCaption + QStringLiteral(":Form_Load"), [&] { c->Refresh(); });
        c->setBlockClick(false);
    }
    m_opening = false;
    KolumnyUstaw();
    KarRefresh(false);
    GridRefresh();
    // Events already queued, such as painting, are handled before the opening returns, while
    // keystrokes and clicks wait.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

FapozFiltr KarFapoz::filtr() const
{
    FapozFiltr f;
    f.indrsp = SpRejestrBiezacy.Indrsp;
    f.miesiac = OkresMiesiac;
    f.rok = OkresRok;
    f.numer = m_txtNumer->text();
    f.nazwa = m_txtNazwa->text();
    f.nazkon = m_txtNazkon->text();
    f.dokument = { m_cmbDokum->Value(), m_cmbDokum->Text() };
    f.jednostka = { m_cmbIndjed->Value(), m_cmbIndjed->Text() };
    f.vat = { m_cmbindvat->Value(), m_cmbindvat->Text() };
    f.wyroznik = { m_cmbIndwyr->Value(), m_cmbIndwyr->Text() };
    return f;
}

DokListaZapytanie KarFapoz::zapytanie() const
{
    const FapozFiltr f = filtr();
    return { FapozSzybkiFiltr(f).opis,
        [f](const QString &order, const QString &userWhere, const QVariantList &userParams) {
            return FapozQuery(f, userWhere, userParams, order);
        },
        FapozSumsSelect() };
}

void KarFapoz::KarRefreshRow(const QString &opcja, const QVariant &key, const QDate &date)
{
    Q_UNUSED(opcja);
    Q_UNUSED(key);
    Q_UNUSED(date);
    const vui::UpdatesHeld held(this);
    // The refresh ignores its arguments and returns to the line the grid had marked, keeping its
    // distance from the top row. For example, a line at offset 4 found again at row 30 puts row 26
    // on top.
    const QVariant current = m_grid->bookmark();
    const int line = m_grid->row() < 0 ? 0 : m_grid->row() - m_grid->topRow();
    KarRefresh(true);
    {
        vui::BusyCursor busy;
        try {
            const int row = current.isValid() ? m_data->rowOf(current) : -1;
            if (row >= 0) {
                m_grid->setRow(row);
                m_grid->setTopRow(qMax(0, row - line));
            }
        } catch (const std::exception &) {
            // The list stays where the refresh left it.
        }
    }
}

void KarFapoz::KarSumuj(bool show)
{
    // The strip's left edge comes from the strip itself.
    int left = m_strip->sumsLeft();
    GridSumActivate(show, m_grid, m_strip, m_strip->gridSuma, left);
    if (sumsShown())
        runSums();
}

void KarFapoz::BaseChange()
{
    vui::BusyCursor busy;
    open();
}

void KarFapoz::RejestrChange()
{
    m_opening = true;
    // The guard keeps the refill of the kinds from running its own refresh; one read follows once
    // the columns are set.
    fillKinds();
    m_opening = false;
    KolumnyUstaw();
    KarRefresh(false);
    // The strip is re-activated in its present state, so an open strip is fitted to the new
    // columns and its sums re-run.
    KarSumuj(sumsShown());
}

void KarFapoz::KolumnyUstaw()
{
    const FapozKolumny k
        = FapozKolumnyRejestru(SpRejestrBiezacy.PodstawaVAT, SpRejestrBiezacy.SposobVAT);
    for (int c : k.shown) {
        m_grid->setColumnVisible(c, true);
        // A column the stored layout hid comes back at its designed width.
        if (m_grid->columnWidthTwips(c) <= 0)
            m_grid->setColumnWidthTwips(c, kWidths.value(c, 1000));
    }
    for (int c : k.hidden)
        m_grid->setColumnVisible(c, false);
}

void KarFapoz::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (sumsShown()) {
        try {
            // Every column of the strip is fitted again, and a failure while fitting leaves the
            // strip as it was.
            for (int c = 0; c < m_grid->columnCount(); ++c)
                GridSumResize(c, m_grid, m_strip, m_strip->gridSuma);
        } catch (const std::exception &) {
        }
    }
}
