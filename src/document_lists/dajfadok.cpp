#include "document_lists/dajfadok.h"

#include "core/access.h"
#include "core/connection.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "document_lists/fadokquery.h"
#include "document_lists/listparts.h"
#include "forms_common/coolbar.h"
#include "forms_common/filters.h"
#include "forms_common/layouts.h"
#include "forms_common/listscaffold.h"
#include "main_window/contextmenu.h"
#include "master_data/dajlist.h"
#include "master_data/karlist.h"
#include "platform/db/error.h"
#include "platform/ui/cursor.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>

namespace {

const QString kPozycje = QStringLiteral("pozycje");
const QString kDokument = QStringLiteral("dokument");

} // namespace

DajFadok::DajFadok(QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("dajFADOK"));
    setWindowTitle(DajFadokCaption);
    vui::setWindowTag(this, vui::kTagKartoteka);
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    qApp->installEventFilter(this);
    load();
}

DajFadok::~DajFadok()
{
    qApp->removeEventFilter(this);
}

void DajFadok::build()
{
    m_bar = new CoolBar(this);
    m_bar->setObjectName(QStringLiteral("coolFADOK"));

    m_cmbRejestr = new vui::KelCombo;
    m_cmbRejestr->setObjectName(QStringLiteral("cmbRejestr"));
    m_cmbRejestr->setSlownik(QStringLiteral("SWRSP"));
    m_cmbRejestr->setEmptyText(QString());
    m_cmbDokum = new vui::KelCombo;
    m_cmbDokum->setObjectName(QStringLiteral("cmbDokum"));
    m_cmbDokum->setEmptyText(QStringLiteral(" "));
    m_txtNazwa = new QLineEdit;
    m_txtNazwa->setObjectName(QStringLiteral("txtNazwa"));
    m_txtNumer = new QLineEdit;
    m_txtNumer->setObjectName(QStringLiteral("txtNumer"));
    m_txtDatawyst = new vui::KelDate;
    m_txtDatawyst->setObjectName(QStringLiteral("txtDatawyst"));

    m_bar->addBand(FiltrBand(QStringLiteral("pboxDzial"), QStringLiteral("&Rejestr"), m_cmbRejestr),
        1650, 2200);
    m_bar->addBand(FiltrBand(QStringLiteral("pboxDokum"), QStringLiteral("&Dokument"), m_cmbDokum),
        1005, 1100);
    m_bar->addBand(
        FiltrBand(QStringLiteral("pboxNazwa"), QStringLiteral("Na&zwa kontrahenta"), m_txtNazwa),
        2205, 2205);
    m_bar->addBand(
        FiltrBand(QStringLiteral("pboxNumer"), QStringLiteral("Nu&mer dokum."), m_txtNumer), 900,
        1200);
    m_bar->addBand(
        FiltrBand(QStringLiteral("pboxDatawyst"), QStringLiteral("Da&ta wystaw."), m_txtDatawyst),
        1005, 1200);
    auto *buttons = new QWidget;
    buttons->setObjectName(QStringLiteral("pboxButtons"));
    auto *bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(2, 1, 2, 1);
    m_cmdWybierz = vui::button(buttons, "cmdWybierz", QStringLiteral("Wybierz"));
    m_cmdWpisz = vui::button(buttons, "cmdWpisz", QStringLiteral("&Wpisz"));
    m_cmdZamknij = vui::button(buttons, "cmdZamknij", QStringLiteral("Z&amknij"));
    for (QPushButton *b : { m_cmdWybierz, m_cmdWpisz, m_cmdZamknij })
        bl->addWidget(b);
    m_bar->addBand(buttons, 3045, 3045);

    connect(m_cmbRejestr, &vui::KelCombo::valueChanged, this, [this] {
        if (!m_loading)
            registerChanged();
    });
    connect(m_cmbDokum, &vui::KelCombo::valueChanged, this, [this] {
        if (m_loading)
            return;
        DokumentyLista();
        KarRefresh(false);
    });
    // Only a whole date counts as an entry: a date typed partly adds no condition.
    connect(m_txtDatawyst, &vui::KelDate::valueChanged, this, [this] {
        if (m_loading)
            return;
        DokumentyLista();
        KarRefresh(false);
    });
    connect(m_cmdWybierz, &QPushButton::clicked, this, [this] { cmdWybierz_Click(); });
    connect(m_cmdWpisz, &QPushButton::clicked, this, [this] { Wpisz(kDokument); });
    connect(m_cmdZamknij, &QPushButton::clicked, this, [this] { cmdZamknij_Click(); });

    m_grid = ListaGrid(
        this, QStringLiteral("gridFADOK"), QStringLiteral("dataFADOK"), DajFadokColumns(), m_data);
    m_lineGrid = ListaGrid(this, QStringLiteral("gridFAPOZ"), QStringLiteral("dataFAPOZ"),
        DajFadokPozColumns(), m_lineData);

    ListHeadClicks(this, m_grid, [this](int column, bool ctrl) { headClick(column, ctrl); });
    connect(m_grid, &vui::DataGrid::rowColChange, this, [this] { PozRefresh(); });
    connect(m_grid, &vui::DataGrid::dblClick, this, [this] { Wpisz(kDokument); });
    connect(m_lineGrid, &vui::DataGrid::dblClick, this, [this] { Wpisz(kPozycje); });
    connect(m_grid, &vui::DataGrid::mouseUp, this,
        [this](Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint &pos) {
            MenuRSlownikPokaz(QStringLiteral("dajdok"), int(b),
                int(vui::pixelsToTwips(m_grid, pos.x())), int(vui::pixelsToTwips(m_grid, pos.y())),
                this, m_grid, m_data, false, false);
        });

    // The documents take 0.6 of the height.
    m_cool = GridyDokumentu(this, m_grid, m_lineGrid, 6, 4);

    ListLayout(this, m_bar, m_cool);
}

void DajFadok::place()
{
    vui::MainWindowHost *h = vui::host();
    QWidget *main = h ? h->window() : nullptr;
    if (!main)
        return;
    const QRect m = main->frameGeometry();
    // The second row's filters and the buttons need 4950 twips; below that the picker takes a
    // fixed 5800 twips, else half the main window.
    const int needed = vui::twipsToPixels(this, 900.0 + 1005.0 + 3045.0);
    const int width = needed > 0.4 * m.width() ? vui::twipsToPixels(this, 5800.0) : m.width() / 2;
    setGeometry(DajPlacement(m, width));
}

void DajFadok::load()
{
    vui::BusyCursor busy;
    m_loading = true;
    try {
        place();
    } catch (const std::exception &) {
    }
    BarsSetWidth(m_bar, DajFadokCaption, 2);
    ColumnsSetWidth(m_grid, DajFadokCaption);
    SortOrder = FadokStoredOrder(
        RegParProgRead(QStringLiteral("Order ") + DajFadokCaption, QStringLiteral("1")));
    m_data->setDatabase(BaseDatabase);
    m_lineData->setDatabase(BaseDatabase);
    m_cmbRejestr->setDatabase(BaseDatabase);
    m_cmbDokum->setDatabase(BaseDatabase);
    m_cmbRejestr->setBlockClick(true);
    Trapped(DajFadokCaption + QStringLiteral(":Form_Load"), [&] {
        // The registers hidden from the user are not offered, as in the main window's selector.
        RegisterComboSet(*m_cmbRejestr, QStringLiteral("SELECT indrsp, nazwa FROM swrsp"),
            RegisterFilterBuild(QString(), QString(), QStringLiteral("indrsp"),
                ListWykluczenia(QStringLiteral("swrsp"))),
            QStringLiteral("nazwa"));
        m_cmbRejestr->Refresh();
    });
    m_cmbRejestr->setBlockClick(false);
    KolumnyUstaw();
    GridRefresh();
    m_loading = false;
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

qint32 DajFadok::rejestr() const
{
    const QVariant v = m_cmbRejestr->Value();
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

void DajFadok::registerChanged()
{
    KolumnyUstaw();
    DokumentyLista();
    KarRefresh(false);
}

void DajFadok::KolumnyUstaw()
{
    const qint32 r = rejestr();
    if (r <= 0)
        return;
    QString podstawa;
    QString sposob;
    Trapped(DajFadokCaption + QStringLiteral(":RejestrVAT"), [&] {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT PodstawaVAT, SposobVAT FROM swrsp WHERE indrsp = ?"), { r });
        if (!rs.eof()) {
            podstawa = rs.value(0).toString();
            sposob = rs.value(1).toString();
        }
    });
    const FadokKolumny k = FadokKolumnyRejestru(podstawa, sposob, false, QString(), QString());
    for (int c : k.pozShown)
        m_lineGrid->setColumnVisible(c, true);
    for (int c : k.pozHidden)
        m_lineGrid->setColumnVisible(c, false);
}

void DajFadok::DokumentyLista()
{
    const QVariant keep = m_cmbDokum->Value();
    const bool blocked = m_cmbDokum->blockClick();
    m_cmbDokum->setBlockClick(true);
    try {
        m_cmbDokum->setSql(
            QStringLiteral("SELECT DISTINCT inddok, inddok FROM fadok WHERE indrsp = ?"),
            { rejestr() });
        m_cmbDokum->Refresh();
        // The chosen kind stays while the register still has it.
        if (keep.isValid() && !keep.isNull() && m_cmbDokum->Exists(keep))
            m_cmbDokum->setValue(keep);
    } catch (const std::exception &) {
    }
    m_cmbDokum->setBlockClick(blocked);
}

QString DajFadok::RegSection() const
{
    return FadokCaption;
}

void DajFadok::KarRefresh(bool useFilter, const QString &query, const QString &queryHaving,
    const QString &opisFiltr, const QString &nazwaFiltr)
{
    Q_UNUSED(queryHaving);
    Q_UNUSED(opisFiltr);
    Q_UNUSED(nazwaFiltr);
    DajFadokFiltr f;
    f.indrsp = rejestr();
    if (f.indrsp <= 0)
        return;
    if (!query.isEmpty())
        UserFiltrWhere = query;
    if (!useFilter)
        UserFiltrWhere.clear();
    f.numer = m_txtNumer->text();
    f.nazwa = m_txtNazwa->text();
    f.dokument = m_cmbDokum->Value();
    if (m_txtDatawyst->isValid())
        f.datawyst = m_txtDatawyst->date();
    {
        vui::BusyCursor busy;
        Trapped(DajFadokCaption + QStringLiteral(":KarRefresh"), [&] {
            const QVariantList userParams = UserFiltrWhere.isEmpty()
                ? QVariantList()
                : UserFilterParams(this, UserFiltrWhere);
            const vui::QuerySpec q = ZapytanieZPorzadkiem(SortOrder, [&](const QString &order) {
                return DajFadokQuery(f, UserFiltrWhere, userParams, order);
            });
            m_data->setQuery(q);
            if (m_data->rowCount() > 0 && m_grid->row() < 0)
                m_grid->setRow(0);
        });
    }
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    PozRefresh();
}

void DajFadok::PozRefresh()
{
    const qint32 r = rejestr();
    if (r <= 0)
        return;
    vui::BusyCursor busy;
    Trapped(DajFadokCaption + QStringLiteral(":PozRefresh"), [&] {
        const QString inddok = BiezacaWartosc(m_grid, m_data, 1).toString();
        if (m_data->rowCount() > 0)
            m_lineGrid->setColumnVisible(1, inddok.startsWith(QLatin1String("KF")));
        m_lineData->setQuery(FadokPozQuery(r, BiezacaWartosc(m_grid, m_data, 2).toString(), false));
    });
}

void DajFadok::KarSaveParam(const QString &opcja)
{
    // A reset sorts by the kind column.
    KarSaveLayout(
        opcja, SortOrder, QStringLiteral("2"), DajFadokCaption, m_bar, m_grid,
        [this] { KarRefresh(true); }, this);
}

void DajFadok::BaseChange()
{
    load();
}

void DajFadok::GridRefresh()
{
    KarGridFont(m_grid, RegSettings().OpcjaCzcionkaKartoteki);
    KarGridFont(m_lineGrid, RegSettings().OpcjaCzcionkaKartoteki);
}

void DajFadok::cmdWybierz_Click()
{
    // A filter date that does not exist is refused, never dropped from the condition.
    if (!vui::KelDate::checkAll(this))
        return;
    KarRefresh(false);
}

void DajFadok::headClick(int column, bool ctrl)
{
    if (KarHeadOrder(SortOrder, m_grid, column, ctrl, FadokNumberColumn, FadokNumberOrder))
        KarRefresh(true);
}

void DajFadok::Wpisz(const QString &opcja)
{
    if (m_data->rowCount() == 0 || m_grid->row() < 0)
        return;
    const QVariantList keys { rejestr(), BiezacaWartosc(m_grid, m_data, 2).toString() };
    QPointer<DajFadok> self(this);
    bool taken = false;
    {
        vui::BusyCursor busy;
        try {
            dao::Recordset rstDok = BaseDatabase.openRecordset(
                QStringLiteral("SELECT * FROM fadok WHERE Indrsp = ? AND Numer = ?"), keys);
            if (!rstDok.eof()) {
                dao::Recordset rstPoz = BaseDatabase.openRecordset(
                    QStringLiteral("SELECT * FROM fapoz WHERE Indrsp = ? AND Numer = ? "
                                   "ORDER BY WskKor DESC, Pozycja"),
                    keys);
                if (auto *opener = dynamic_cast<vui::PickerOpener *>(oknoParent())) {
                    try {
                        taken = opener->WpiszFADOK(rstDok, rstPoz, opcja);
                    } catch (const std::exception &) {
                        // The editor reports its own failures; a failure is not a taking.
                    }
                }
                rstPoz.close();
            }
            rstDok.close();
        } catch (const std::exception &) {
        }
    }
    if (!self)
        return;
    if (taken) {
        hide();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    PickerUnloadFind();
}

void DajFadok::cmdZamknij_Click()
{
    vui::unloadWindow(this);
}

void DajFadok::closeEvent(QCloseEvent *event)
{
    PickerClose(this, oknoParent(), event);
    QWidget::closeEvent(event);
}

bool DajFadok::eventFilter(QObject *watched, QEvent *event)
{
    if (PickerKeyPreview(this, watched, event,
            { [this] { Wpisz(kDokument); }, [this] { cmdWybierz_Click(); },
                [this] { cmdZamknij_Click(); }, m_grid, m_cmbRejestr }))
        return true;
    return QWidget::eventFilter(watched, event);
}
