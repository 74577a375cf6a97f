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
    700, 1100, 1200, 1100, 1200, 1000, 1300, 800 };

} // namespace

KarFapoz::KarFapoz(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("karFAPOZ"));
    setWindowTitle(FapozCaption);
    vui::setWindowTag(this, vui::kTagKartoteka);
    build();
    open();
}

void KarFapoz::build()
{
    m_bar = new CoolBar(this);
    m_bar->setObjectName(QStringLiteral("coolFAPOZ"));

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

    auto *buttons = new QWidget;
    buttons->setObjectName(QStringLiteral("pboxButtons"));
    auto *bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(2, 1, 2, 1);
    m_cmdWybierz = vui::button(buttons, "cmdWybierz", QStringLiteral("Wybierz"));
    m_cmdWybierz->setDefault(true);
    m_cmdZamknij = vui::button(buttons, "cmdZamknij", QStringLiteral("Z&amknij"));
    bl->addWidget(m_cmdWybierz);
    bl->addWidget(m_cmdZamknij);
    m_bar->addBand(buttons, 2000, 2400);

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
        const QVariant kept = m_cmbDokum->Value();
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
    ListEscapeCloses(this);

    m_data = new vui::QueryListModel(this);
    m_data->setObjectName(QStringLiteral("dataFAPOZ"));
    m_data->setColumns(FapozColumns());
    m_grid = new vui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("gridFAPOZ"));
    m_grid->setDataSource(m_data);
    for (int c = 0; c < kWidths.size(); ++c)
        m_grid->setColumnWidthTwips(c, kWidths.at(c));

    m_strip = new SumsStrip(this);
    m_strip->attach(m_grid);

    ListHeadClicks(this, m_grid, [this](int column, bool ctrl) { headClick(column, ctrl); });
    connect(m_grid, &vui::DataGrid::mouseUp, this,
        [this](
            Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint &pos) { gridMouseUp(b, pos); });

    // Keys the window sees before its controls.
    ListFocusKey(this, QKeySequence(Qt::ALT | Qt::Key_Right), m_grid);
    ListFocusKey(this, QKeySequence(Qt::ALT | Qt::Key_Left), m_cmbDokum);

    ListLayout(this, m_bar, m_grid, m_strip);

    ListFollowActivation(
        this, &m_active, [this] { activated(); }, [this] { deactivated(); });
    resize(1000, 600);
}

void KarFapoz::fillKinds()
{
    m_cmbDokum->setBlockClick(true);
    DokumentyComboWczytaj(SpRejestrBiezacy.Dokumenty, *m_cmbDokum, QStringLiteral("..."), true);
    m_cmbDokum->setListIndex(0);
    m_cmbDokum->setBlockClick(false);
}

void KarFapoz::open()
{
    vui::BusyCursor busy;
    m_opening = true;
    if (isVisible())
        BarsSetWidth(m_bar, FapozCaption, 1);
    else
        m_bandsPending = true;
    ColumnsSetWidth(m_grid, FapozCaption);
    KarOrder = RegParProgRead(QStringLiteral("Order ") + FapozCaption, QStringLiteral("1"));
    m_data->setDatabase(BaseDatabase);
    fillKinds();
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

bool KarFapoz::sumsShown() const
{
    return !m_strip->isHidden();
}

void KarFapoz::KarRefresh(bool useFilter, const QString &query, const QString &queryHaving,
    const QString &opisFiltr, const QString &nazwaFiltr)
{
    Q_UNUSED(queryHaving);
    vui::BusyCursor busy;
    const FapozFiltr f = filtr();
    KarOpisSzybki = FapozSzybkiFiltr(f).opis;
    UserFiltrStan { KarQuery, KarOpisFiltr, KarNazwaFiltr }.przyjmij(
        useFilter, query, opisFiltr, nazwaFiltr);
    if (!useFilter)
        setWindowTitle(FapozCaption);
    Trapped(FapozCaption + QStringLiteral(":KarRefresh"), [&] {
        // The stored filter's values were handed to this window with its text: bound again at
        // every refresh, never read back as SQL.
        const QVariantList userParams
            = KarQuery.isEmpty() ? QVariantList() : UserFilterParams(this, KarQuery);
        const vui::QuerySpec q = ZapytanieZPorzadkiem(KarOrder,
            [&](const QString &order) { return FapozQuery(f, KarQuery, userParams, order); });
        if (sumsShown()) {
            const SumQuery sums = SumQueryFor(FapozSumsSelect(), q);
            GridSumExecute(sums.sql, sums.params, m_grid, m_strip->gridSuma);
        }
        const int left = m_grid->leftCol();
        m_data->setQuery(q);
        m_grid->setLeftCol(left);
    });
    FiltrStatusShow(KarQuery, KarNazwaFiltr, this);
}

void KarFapoz::KarRefreshRow(const QString &opcja, const QVariant &key, const QDate &date)
{
    Q_UNUSED(opcja);
    Q_UNUSED(key);
    Q_UNUSED(date);
    const vui::UpdatesHeld held(this);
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

void KarFapoz::runSums()
{
    // The sums follow the listed rows: the conditions of the query the list holds now.
    const SumQuery sums = SumQueryFor(FapozSumsSelect(), m_data->query());
    GridSumExecute(sums.sql, sums.params, m_grid, m_strip->gridSuma);
}

void KarFapoz::KarSumuj(bool show)
{
    int left = m_strip->sumsLeft();
    GridSumActivate(show, m_grid, m_strip, m_strip->gridSuma, left);
    if (sumsShown())
        runSums();
}

void KarFapoz::KarSaveParam(const QString &opcja)
{
    // A reset sorts by the issue date, not by the number order of a header click.
    KarSaveLayout(
        opcja, KarOrder, QStringLiteral("2"), FapozCaption, m_bar, m_grid,
        [this] { KarRefresh(true); }, this);
}

void KarFapoz::BaseChange()
{
    vui::BusyCursor busy;
    open();
}

void KarFapoz::RejestrChange()
{
    m_opening = true;
    fillKinds();
    m_opening = false;
    KolumnyUstaw();
    KarRefresh(false);
    KarSumuj(sumsShown());
}

void KarFapoz::MonthChange()
{
    KarRefresh(false);
}

void KarFapoz::GridRefresh()
{
    const QString size = RegSettings().OpcjaCzcionkaKartoteki;
    KarGridFont(m_grid, size);
    SumsStripFont(m_strip, size);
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

void KarFapoz::cmdWybierz_Click()
{
    KarRefresh(false);
}

void KarFapoz::headClick(int column, bool ctrl)
{
    if (KarHeadOrder(KarOrder, m_grid, column, ctrl, FapozNumberColumn, FapozNumberOrder))
        KarRefresh(true);
}

void KarFapoz::activated()
{
    m_active = true;
    if (vui::MainWindowHost *h = vui::host()) {
        if (QWidget *rejestr = h->cmbSpRejestr())
            rejestr->raise();
    }
    MenuKartotekaEnable(true, sumsShown());
    FiltrStatusShow(KarQuery, KarNazwaFiltr, this);
    MenuDrukujEnable(true);
}

void KarFapoz::deactivated()
{
    m_active = false;
    MenuKartotekaEnable(false, false);
    MenuDrukujEnable(false);
}

void KarFapoz::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The bands' widths need the window's real width (it opens maximised).
    ListBandsWhenShown(this, &m_bandsPending, m_bar, FapozCaption);
}

void KarFapoz::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (sumsShown()) {
        try {
            for (int c = 0; c < m_grid->columnCount(); ++c)
                GridSumResize(c, m_grid, m_strip, m_strip->gridSuma);
        } catch (const std::exception &) {
        }
    }
}

void KarFapoz::closeEvent(QCloseEvent *event)
{
    deactivated();
    QWidget::closeEvent(event);
}

void KarFapoz::gridMouseUp(Qt::MouseButton button, const QPoint &pos)
{
    MenuRSlownikPokaz(QStringLiteral("pozycje"), int(button),
        int(vui::pixelsToTwips(m_grid, pos.x())), int(vui::pixelsToTwips(m_grid, pos.y())), this,
        m_grid, m_data, sumsShown(), false);
}
