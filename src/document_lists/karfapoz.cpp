#include "document_lists/karfapoz.h"

#include "core/connection.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/coolbar.h"
#include "forms_common/filters.h"
#include "forms_common/layouts.h"
#include "forms_common/sortorder.h"
#include "forms_common/sumsrow.h"
#include "main_window/contextmenu.h"
#include "main_window/documentkinds.h"
#include "main_window/workingstate.h"
#include "master_data/karlist.h"
#include "platform/db/error.h"
#include "platform/ui/cursor.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A band: a borderless box with its label above its control.
QWidget *band(const QString &name, const QString &label, QWidget *control)
{
    auto *box = new QWidget;
    box->setObjectName(name);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(2, 1, 2, 1);
    l->setSpacing(1);
    auto *lbl = new QLabel(label, box);
    lbl->setBuddy(control);
    l->addWidget(lbl);
    l->addWidget(control);
    return box;
}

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

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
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
        band(QStringLiteral("pboxDokum"), QStringLiteral("&Dokument"), m_cmbDokum), 900, 1200);
    m_bar->addBand(
        band(QStringLiteral("pboxNumer"), QStringLiteral("Numer"), m_txtNumer), 900, 1400);
    m_bar->addBand(band(QStringLiteral("pboxNazwa"), QStringLiteral("Nazwa produktu"), m_txtNazwa),
        1200, 2200);
    m_bar->addBand(
        band(QStringLiteral("pboxNazkon"), QStringLiteral("Symb. kontrahenta"), m_txtNazkon), 1200,
        1600);
    m_bar->addBand(
        band(QStringLiteral("pboxIndjed"), QStringLiteral("&J.m."), m_cmbIndjed), 700, 900);
    m_bar->addBand(
        band(QStringLiteral("pboxIndvat"), QStringLiteral("St.VAT"), m_cmbindvat), 700, 900);
    m_bar->addBand(
        band(QStringLiteral("pboxIndwyr"), QStringLiteral("Wyróżnik"), m_cmbIndwyr), 900, 1600);

    auto *buttons = new QWidget;
    buttons->setObjectName(QStringLiteral("pboxButtons"));
    auto *bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(2, 1, 2, 1);
    m_cmdWybierz = button(buttons, "cmdWybierz", QStringLiteral("Wybierz"));
    m_cmdWybierz->setDefault(true);
    m_cmdZamknij = button(buttons, "cmdZamknij", QStringLiteral("Z&amknij"));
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
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] { close(); });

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

    connect(m_grid, &vui::DataGrid::headClick, this, [this](int column) {
        headClick(column, QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    });
    connect(m_grid, &vui::DataGrid::mouseUp, this,
        [this](
            Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint &pos) { gridMouseUp(b, pos); });

    // Keys the window sees before its controls.
    auto *toGrid = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), this);
    toGrid->setContext(Qt::WidgetWithChildrenShortcut);
    connect(toGrid, &QShortcut::activated, m_grid, [this] { m_grid->setFocus(); });
    auto *toKind = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    toKind->setContext(Qt::WidgetWithChildrenShortcut);
    connect(toKind, &QShortcut::activated, m_cmbDokum, [this] { m_cmbDokum->setFocus(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_strip);

    if (vui::MainWindowHost *h = vui::host()) {
        if (QMdiArea *area = h->mdiArea()) {
            connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
                if (sub && sub->widget() == this)
                    activated();
                else if (m_active)
                    deactivated();
            });
        }
    }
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
    if (!opisFiltr.isEmpty())
        KarOpisFiltr = opisFiltr;
    if (!query.isEmpty())
        KarQuery = query;
    if (!nazwaFiltr.isEmpty())
        KarNazwaFiltr = nazwaFiltr;
    if (!useFilter) {
        KarQuery.clear();
        KarOpisFiltr.clear();
        KarNazwaFiltr.clear();
        setWindowTitle(FapozCaption);
    }
    Trapped(FapozCaption + QStringLiteral(":KarRefresh"), [&] {
        // The stored filter's values were handed to this window with its text: bound again at
        // every refresh, never read back as SQL.
        const QVariantList userParams
            = KarQuery.isEmpty() ? QVariantList() : UserFilterParams(this, KarQuery);
        vui::QuerySpec q;
        try {
            q = FapozQuery(f, KarQuery, userParams, KarOrder);
        } catch (const dao::Error &e) {
            // An order text that is not this list's (a damaged setting) falls back to the first
            // column rather than leaving the list unusable.
            if (e.number() != dao::err::OrderByRejected)
                throw;
            KarOrder = QStringLiteral("1");
            q = FapozQuery(f, KarQuery, userParams, KarOrder);
        }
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
    setUpdatesEnabled(false);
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
    setUpdatesEnabled(true);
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
    bool ok = false;
    const double points = size.trimmed().toDouble(&ok);
    if (ok && points > 0) {
        QFont f = m_strip->gridSuma->font();
        f.setPointSizeF(points);
        m_strip->gridSuma->setFont(f);
        m_strip->gridSuma->viewport()->update();
    }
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
    try {
        QString order = KarOrder;
        if (!GridSortOrder(order, column, m_grid->selStartCol(), m_grid->selEndCol(),
                FapozNumberColumn, FapozNumberOrder, ctrl))
            return;
        KarOrder = order;
        KarRefresh(true);
    } catch (const std::exception &) {
        // A header click passes its failures over.
    }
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
    if (m_bandsPending)
        // The bands' widths need the window's real width (it opens maximised).
        QTimer::singleShot(0, this, [this] {
            if (m_bandsPending && isVisible()) {
                m_bandsPending = false;
                BarsSetWidth(m_bar, FapozCaption, 1);
            }
        });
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
