#include "document_lists/dajdok.h"

#include "core/basepar.h"
#include "core/connection.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "document_lists/listparts.h"
#include "forms_common/coolbar.h"
#include "forms_common/filters.h"
#include "forms_common/layouts.h"
#include "forms_common/listscaffold.h"
#include "forms_common/sortorder.h"
#include "main_window/contextmenu.h"
#include "master_data/karlist.h"
#include "platform/db/database.h"
#include "platform/ui/cursor.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

// ---- the queries -------------------------------------------------------------------------------

namespace {

struct Def {
    QString name;
    QString caption;
    QString bar, grid, data, lineGrid, lineData;
    QString table; // "zmdok"
    QString registerField; // zmdok.indrzm
    QString registerKey; // indrzm (in the line and hand-back queries)
    QStringList select;
    QString from;
    QString join;
    QString nameField;
    QString statusField;
    QStringList captions;
    QList<QString> formats; // by column
    QStringList lineSelect;
    QString lineFrom;
    QString lineJoin;
    QStringList lineCaptions;
    QList<QString> lineFormats;
    QString lineTable;
};

QStringList split(const QString &s)
{
    QStringList out;
    for (const QString &p : s.split(QLatin1Char(',')))
        out << p.trimmed();
    return out;
}

QList<vui::GridColumn> columns(const QStringList &captions, const QList<QString> &formats)
{
    QList<vui::GridColumn> out;
    for (int i = 0; i < captions.size(); ++i) {
        vui::GridColumn c;
        c.caption = captions.at(i);
        c.format = formats.value(i);
        out << c;
    }
    return out;
}

const Def &def(DajDokRodzaj r)
{
    static const Def zm = [] {
        Def d;
        d.name = QStringLiteral("dajZMDOK");
        d.caption = QStringLiteral("Wczytaj zamówienie");
        d.bar = QStringLiteral("coolZMDOK");
        d.grid = QStringLiteral("gridZMDOK");
        d.data = QStringLiteral("dataZMDOK");
        d.lineGrid = QStringLiteral("gridZMPOZ");
        d.lineData = QStringLiteral("dataZMPOZ");
        d.table = QStringLiteral("zmdok");
        d.registerField = QStringLiteral("zmdok.indrzm");
        d.registerKey = QStringLiteral("indrzm");
        d.select = split(QStringLiteral(
            "swstz.Nazwa, zmdok.Indrzm, zmdok.Inddok, zmdok.Numer, zmdok.Datawyst, zmdok.Indrsp, "
            "zmdok.numrsp, zmdok.Dotyczy, zmdok.Indkon, swkon.Symbol, zmdok.Nazkon, zmdok.Adrkon, "
            "zmdok.Wartosc, zmdok.Terdost, swspd.Nazwa, zmdok.Uwagi, zmdok.Miesiac, zmdok.Rok, "
            "zmdok.Indoso, zmdok.Wskzam"));
        d.from = QStringLiteral("zmdok, swkon, swspd, swstz");
        d.join = QStringLiteral("zmdok.Indkon = swkon.Indkon AND zmdok.Indspd = swspd.Indspd "
                                "AND zmdok.Indstz = swstz.Indstz");
        d.nameField = QStringLiteral("swkon.nazwa");
        d.statusField = QStringLiteral("zmdok.indstz");
        d.captions = QStringList { QStringLiteral("Status"), QStringLiteral("Rejestr"),
            QStringLiteral("Dokument"), QStringLiteral("Numer"), QStringLiteral("Data wyst."),
            QStringLiteral("Nr rej.sprzedaży"), QStringLiteral("Nr faktury"),
            QStringLiteral("Dotyczy"), QStringLiteral("Nr kontrahenta"),
            QStringLiteral("Symbol kontrahenta"), QStringLiteral("Nazwa kontrahenta"),
            QStringLiteral("Adres kontrahenta"), QStringLiteral("Wartość"),
            QStringLiteral("Termin dostawy"), QStringLiteral("Sposób dostawy"),
            QStringLiteral("Uwagi"), QStringLiteral("Miesiąc"), QStringLiteral("Rok"),
            QStringLiteral("Wprowadził"), QStringLiteral("Zamknięty") };
        d.formats.resize(20);
        d.formats[4] = QStringLiteral("Short Date");
        d.formats[12] = QStringLiteral("#,##0.00");
        d.formats[19] = QStringLiteral("Yes/No");
        d.lineSelect = split(QStringLiteral(
            "Pozycja, Indpro, Symbol, Numkat, Nazwa, Ilosc, Indjed, Cena, Wartosc, Uwagi"));
        d.lineFrom = QStringLiteral("zmpoz");
        d.lineJoin = QStringLiteral("indrzm = ? AND numer = ?");
        d.lineCaptions = QStringList { QStringLiteral("Pozycja"), QStringLiteral("Nr produktu"),
            QStringLiteral("Symbol produktu"), QStringLiteral("Numer katalogowy"),
            QStringLiteral("Nazwa produktu"), QStringLiteral("Ilość"), QStringLiteral("J.m."),
            QStringLiteral("Cena"), QStringLiteral("Wartość"), QStringLiteral("Uwagi") };
        d.lineFormats.resize(10);
        d.lineFormats[5] = QStringLiteral("General Number");
        d.lineFormats[8] = QStringLiteral("#,##0.00");
        d.lineTable = QStringLiteral("zmpoz");
        return d;
    }();
    static const Def tr = [] {
        Def d;
        d.name = QStringLiteral("dajTRDOK");
        d.caption = QStringLiteral("Wczytaj zlecenie");
        d.bar = QStringLiteral("coolTRDOK");
        d.grid = QStringLiteral("gridTRDOK");
        d.data = QStringLiteral("dataTRDOK");
        d.lineGrid = QStringLiteral("gridTRPOZ");
        d.lineData = QStringLiteral("dataTRPOZ");
        d.table = QStringLiteral("trdok");
        d.registerField = QStringLiteral("trdok.indrtr");
        d.registerKey = QStringLiteral("indrtr");
        d.select = split(QStringLiteral(
            "swstr.Nazwa, trdok.indrtr, trdok.Inddok, trdok.Numer, trdok.Datawyst, trdok.Indrsp, "
            "trdok.numrsp, trdok.Trasa, trdok.Towar, trdok.Samrej, trdok.Indkon, swkon.Symbol, "
            "trdok.Nazkon, trdok.Adrkon, trdok.Nazplat, trdok.Adrplat, trdok.Ideplat, trdok.Netto, "
            "trdok.Indwal, trdok.Indvat, swfpl.Nazwa, swtrp.Nazwa, trdok.Uwagiplat, trdok.Uwagi, "
            "trdok.Miesiac, trdok.Rok, trdok.Indoso, trdok.Wskzam"));
        d.from = QStringLiteral("trdok, swkon, swfpl, swtrp, swstr");
        d.join = QStringLiteral("trdok.Indkon = swkon.Indkon AND trdok.Indfpl = swfpl.Indfpl "
                                "AND trdok.Indtrp = swtrp.Indtrp AND trdok.Indstr = swstr.Indstr");
        d.nameField = QStringLiteral("swkon.nazwa");
        d.statusField = QStringLiteral("trdok.indstr");
        d.captions = QStringList { QStringLiteral("Status"), QStringLiteral("Nr rejestru"),
            QStringLiteral("Dokument"), QStringLiteral("Numer"), QStringLiteral("Data wyst."),
            QStringLiteral("Nr rejestru faktur"), QStringLiteral("Nr faktury"),
            QStringLiteral("Trasa"), QStringLiteral("Towar"),
            QStringLiteral("Nr rejestracyjny zamochodu"), QStringLiteral("Nr kontrahenta"),
            QStringLiteral("Symbol"), QStringLiteral("Nazwa kontrachenta, przewoźnika"),
            QStringLiteral("Adres kontrahenta, przewoźnika"), QStringLiteral("Nazwa płatnika"),
            QStringLiteral("Adres płatnika"), QStringLiteral("NIP płatnika"),
            QStringLiteral("Stawka, fracht"), QStringLiteral("Waluta"), QStringLiteral("St.VAT"),
            QStringLiteral("Forma płatności"), QStringLiteral("Termin"),
            QStringLiteral("Uwagi płatności"), QStringLiteral("Uwagi"), QStringLiteral("Miesiac"),
            QStringLiteral("Rok"), QStringLiteral("Wystawił"), QStringLiteral("Zamkniety") };
        d.formats.resize(28);
        d.formats[4] = QStringLiteral("Short Date");
        d.formats[17] = QStringLiteral("#,##0.00");
        d.lineSelect = split(QStringLiteral("Pozycja, Zaroz, Indkra, Data, Godz, Godzdo, Indmzl, "
                                            "Miejsce, Towar, Kontakt, Uwagi"));
        d.lineFrom = QStringLiteral("trpoz");
        d.lineJoin = QStringLiteral("indrtr = ? AND Numer = ?");
        d.lineCaptions = QStringList { QStringLiteral("Pozycja"), QStringLiteral("Rodzaj"),
            QStringLiteral("Kraj"), QStringLiteral("Data"), QStringLiteral("Godz."),
            QStringLiteral("Do godz., terminowość"), QStringLiteral("Nr miejsca"),
            QStringLiteral("Miejsce "), QStringLiteral("Towar"), QStringLiteral("Kontakt"),
            QStringLiteral("Uwagi") };
        d.lineFormats.resize(11);
        d.lineFormats[3] = QStringLiteral("Short Date");
        d.lineFormats[4] = QStringLiteral("hh:mm");
        d.lineTable = QStringLiteral("trpoz");
        return d;
    }();
    static const Def mg = [] {
        Def d;
        d.name = QStringLiteral("dajMGDOK");
        d.caption = QStringLiteral("Wczytaj z dokumentu magazynowego");
        d.bar = QStringLiteral("coolMGDOK");
        d.grid = QStringLiteral("gridMGDOK");
        d.data = QStringLiteral("dataMGDOK");
        d.lineGrid = QStringLiteral("gridMGPOZ");
        d.lineData = QStringLiteral("dataMGPOZ");
        d.table = QStringLiteral("mgdok");
        d.registerField = QStringLiteral("mgdok.indrmg");
        d.registerKey = QStringLiteral("indrmg");
        d.select = split(QStringLiteral(
            "mgdok.Indrmg, mgdok.Rodzaj, mgdok.Inddok, mgdok.Numer, mgdok.Data, mgdok.Indkon, "
            "mgdok.Nazkon, mgdok.WartNetto, mgdok.Podstawa, mgdok.Uwagi, mgdok.Indsdm, "
            "mgdok.Miesiac, mgdok.Rok, mgdok.Indoso, mgdok.Wskzam"));
        d.from = QStringLiteral("mgdok");
        d.nameField = QStringLiteral("mgdok.Nazkon");
        d.captions = QStringList { QStringLiteral("Nr magazynu"), QStringLiteral("Rodzaj"),
            QStringLiteral("Dokument"), QStringLiteral("Numer"), QStringLiteral("Data"),
            QStringLiteral("Nr kontrahenta"),
            QStringLiteral("Nazwa kontrahenta, wydziału, oddziału"),
            QStringLiteral("Wartość netto"), QStringLiteral("Podstawa wystawienia"),
            QStringLiteral("Uwagi"), QStringLiteral("Nr stopki"), QStringLiteral("Miesiąc"),
            QStringLiteral("Rok"), QStringLiteral("Wprowadził"), QStringLiteral("Zamknięty") };
        d.formats.resize(15);
        d.formats[4] = QStringLiteral("Short Date");
        d.formats[7] = QStringLiteral("#,##0.00");
        d.formats[14] = QStringLiteral("Yes/No");
        d.lineSelect = split(QStringLiteral(
            "mgpoz.Pozycja, mgpoz.Indpro, swpro.Symbol, swpro.Numkat, swpro.Nazwa, mgpoz.Ilosc, "
            "swpro.Indjed, mgpoz.Cenazak, mgpoz.WartNetto, mgpoz.Uwagi, mgpoz.Indwks, "
            "mgpoz.ZInddok, mgpoz.ZNumer, mgpoz.ZPozycja, mgpoz.ZData"));
        d.lineFrom = QStringLiteral("mgpoz, swpro");
        d.lineJoin = QStringLiteral(
            "mgpoz.Indpro = swpro.Indpro AND mgpoz.indrmg = ? AND mgpoz.Inddok = ? "
            "AND mgpoz.Numer = ?");
        d.lineCaptions = QStringList { QStringLiteral("Pozycja"), QStringLiteral("Nr produktu"),
            QStringLiteral("Symbol"), QStringLiteral("Numer katalogowy"),
            QStringLiteral("Nazwa towaru"), QStringLiteral("Ilość"), QStringLiteral("Jm"),
            QStringLiteral("Cena zakupu"), QStringLiteral("Wartość netto"), QStringLiteral("Uwagi"),
            QStringLiteral("Wyróżnik"), QStringLiteral("Z-Dokument"), QStringLiteral("Z-Numer"),
            QStringLiteral("Z-Pozycja"), QStringLiteral("Z-Data") };
        d.lineFormats.resize(15);
        d.lineFormats[5] = QStringLiteral("General Number");
        d.lineFormats[7] = QStringLiteral("#,##0.00");
        d.lineFormats[8] = QStringLiteral("#,##0.00");
        d.lineFormats[14] = QStringLiteral("Short Date");
        d.lineTable = QStringLiteral("mgpoz");
        return d;
    }();
    return r == DajDokRodzaj::ZM ? zm : r == DajDokRodzaj::TR ? tr : mg;
}

bool isEmptyValue(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

} // namespace

QString DajDokNumberOrder(DajDokRodzaj rodzaj)
{
    const QString t = def(rodzaj).table;
    return t + QStringLiteral(".rok DESC, ") + t + QStringLiteral(".miesiac DESC, Val(") + t
        + QStringLiteral(".numer) DESC");
}

vui::QuerySpec DajDokQuery(DajDokRodzaj rodzaj, const DajDokFiltr &f)
{
    const Def &d = def(rodzaj);
    vui::QuerySpec q;
    q.columns = d.select;
    q.from = d.from;
    QStringList where;
    if (!d.join.isEmpty())
        where << d.join;
    const bool chosen = !isEmptyValue(f.rejestr);
    if (rodzaj == DajDokRodzaj::TR) {
        // No register chosen lists nothing.
        where << d.registerField + QStringLiteral(" = ?");
        q.params << (chosen ? f.rejestr.toLongLong() : 0);
    } else if (chosen) {
        where << d.registerField + QStringLiteral(" = ?");
        q.params << f.rejestr.toLongLong();
    } else if (!f.wszystkie.where.isEmpty()) {
        where << f.wszystkie.where;
        q.params += f.wszystkie.params;
    }
    const QList<KarFiltrTekst> boxes {
        { QStringLiteral("txtNumer"), QString(), d.table + QStringLiteral(".numer"), QString(),
            QString(), QString() },
        { QStringLiteral("txtNazwa"), QString(), d.nameField, QString(), QString(), QString() },
    };
    const KarSzybki s
        = KarSzybkiFiltr(QString(), QString(), QVariant(), QString(), boxes, { f.numer, f.nazwa });
    where += s.conditions;
    q.params += s.params;
    if (!isEmptyValue(f.dokum)) {
        where << d.table + QStringLiteral(".inddok = ?");
        q.params << f.dokum.toString();
    }
    if (!d.statusField.isEmpty() && !isEmptyValue(f.status)) {
        where << d.statusField + QStringLiteral(" = ?");
        q.params << f.status.toLongLong();
    }
    if (rodzaj == DajDokRodzaj::MG && f.data.isValid()) {
        where << QStringLiteral("mgdok.data = ?");
        q.params << f.data;
    }
    q.where = where.isEmpty() ? QStringLiteral("1 = 1") : where.join(QStringLiteral(" AND "));
    if (!f.userWhere.isEmpty()) {
        q.where += f.userWhere;
        q.params += f.userParams;
    }
    q.order = SortOrderTerms(f.order, DajDokNumberOrder(rodzaj), int(q.columns.size()));
    return q;
}

vui::QuerySpec DajDokLinesQuery(
    DajDokRodzaj rodzaj, const QVariant &rejestr, const QString &inddok, const QString &numer)
{
    const Def &d = def(rodzaj);
    vui::QuerySpec q;
    q.columns = d.lineSelect;
    q.from = d.lineFrom;
    q.where = d.lineJoin;
    q.params << (isEmptyValue(rejestr) ? 0 : rejestr.toLongLong());
    if (rodzaj == DajDokRodzaj::MG)
        q.params << inddok;
    q.params << numer;
    vui::SortTerm t;
    t.expression
        = rodzaj == DajDokRodzaj::MG ? QStringLiteral("mgpoz.Pozycja") : QStringLiteral("Pozycja");
    q.order = { t };
    return q;
}

// ---- the window ----------------------------------------------------------------------------

DajDok::DajDok(DajDokRodzaj rodzaj, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_rodzaj(rodzaj)
{
    const Def &d = def(rodzaj);
    setObjectName(d.name);
    setWindowTitle(d.caption);
    vui::setWindowTag(this, vui::kTagKartoteka);
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    qApp->installEventFilter(this);
    load();
}

DajDok::~DajDok()
{
    qApp->removeEventFilter(this);
}

QString DajDok::prefix() const
{
    return def(m_rodzaj).name.mid(3);
}

void DajDok::build()
{
    const Def &d = def(m_rodzaj);
    m_bar = new CoolBar(this);
    m_bar->setObjectName(d.bar);

    m_rejestr = new vui::KelCombo;
    m_rejestr->setObjectName(QStringLiteral("cmbRejestr"));
    if (m_rodzaj == DajDokRodzaj::ZM) {
        m_rejestr->setSql(QStringLiteral("SELECT indrzm, nazwa FROM swrzm ORDER BY nazwa"));
        m_rejestr->setSlownik(QStringLiteral("SWRZM"));
        m_rejestr->setEmptyText(QStringLiteral("... (wszystkie)"));
    } else if (m_rodzaj == DajDokRodzaj::TR) {
        m_rejestr->setSql(QStringLiteral("SELECT indrtr, nazwa FROM swrtr ORDER BY nazwa"));
        m_rejestr->setSlownik(QStringLiteral("SWRTR"));
    } else {
        m_rejestr->setSql(QStringLiteral("SELECT indrmg, nazwa FROM swrmg ORDER BY nazwa"));
        m_rejestr->setSlownik(QStringLiteral("SWRMG"));
    }
    m_bar->addBand(
        FiltrBand(QStringLiteral("pboxRejestr"),
            m_rodzaj == DajDokRodzaj::MG ? QStringLiteral("&Magazyn") : QStringLiteral("&Rejestr"),
            m_rejestr, 60),
        1500, 2500);
    connect(m_rejestr, &vui::KelCombo::valueChanged, this, [this] {
        if (!m_loading)
            registerChanged();
    });

    m_dokum = new vui::KelCombo;
    m_dokum->setObjectName(QStringLiteral("cmbDokum"));
    m_dokum->setEmptyText(QStringLiteral(" "));
    m_bar->addBand(
        FiltrBand(QStringLiteral("pboxDokum"), QStringLiteral("&Dokument"), m_dokum), 800, 1100);
    connect(m_dokum, &vui::KelCombo::valueChanged, this, [this] {
        if (m_loading)
            return;
        kindList();
        KarRefresh(false);
    });

    m_nazwa = new QLineEdit;
    m_nazwa->setObjectName(QStringLiteral("txtNazwa"));
    m_bar->addBand(
        FiltrBand(QStringLiteral("pboxNazwa"), QStringLiteral("Na&zwa kontrahenta"), m_nazwa), 1500,
        2500);
    m_numer = new QLineEdit;
    m_numer->setObjectName(QStringLiteral("txtNumer"));
    m_bar->addBand(FiltrBand(QStringLiteral("pboxNumer"), QStringLiteral("&Numer dokum."), m_numer),
        1000, 1500);

    if (m_rodzaj == DajDokRodzaj::MG) {
        m_txtData = new vui::KelDate;
        m_txtData->setObjectName(QStringLiteral("txtData"));
        m_bar->addBand(
            FiltrBand(QStringLiteral("pboxData"), QStringLiteral("Da&ta wystaw."), m_txtData), 1000,
            1300);
        // Only a whole date counts as a change: a date typed partly adds no condition.
        connect(m_txtData, &vui::KelDate::valueChanged, this, [this] {
            if (m_loading)
                return;
            kindList();
            KarRefresh(false);
        });
    } else {
        m_status = new vui::KelCombo;
        m_status->setObjectName(QStringLiteral("cmbStatus"));
        m_status->setEmptyText(QStringLiteral(" "));
        if (m_rodzaj == DajDokRodzaj::TR) {
            m_status->setSql(QStringLiteral("SELECT indstr, nazwa FROM swstr  ORDER BY nazwa"));
            m_status->setSlownik(QStringLiteral("SWSTR"));
        }
        m_bar->addBand(FiltrBand(QStringLiteral("pboxStatus"), QStringLiteral("&Status"), m_status),
            1200, 1800);
        connect(m_status, &vui::KelCombo::valueChanged, this, [this] {
            if (!m_loading)
                KarRefresh(false);
        });
    }

    auto *buttons = new QWidget;
    buttons->setObjectName(QStringLiteral("pboxButtons"));
    auto *bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(2, 1, 2, 1);
    m_cmdWybierz = vui::button(buttons, "cmdWybierz", QStringLiteral("Wybierz"));
    m_cmdWpisz = vui::button(buttons, "cmdWpisz", QStringLiteral("&Wpisz"));
    m_cmdZamknij = vui::button(buttons, "cmdZamknij", QStringLiteral("Z&amknij"));
    for (QPushButton *b : { m_cmdWybierz, m_cmdWpisz, m_cmdZamknij })
        bl->addWidget(b);
    m_bar->addBand(buttons, 3000, 3000);
    connect(m_cmdWybierz, &QPushButton::clicked, this, [this] { cmdWybierz_Click(); });
    connect(m_cmdWpisz, &QPushButton::clicked, this, [this] { Wpisz(QStringLiteral("dokument")); });
    connect(m_cmdZamknij, &QPushButton::clicked, this, [this] { cmdZamknij_Click(); });

    m_grid = ListaGrid(this, d.grid, d.data, columns(d.captions, d.formats), m_data);
    m_lineGrid = ListaGrid(
        this, d.lineGrid, d.lineData, columns(d.lineCaptions, d.lineFormats), m_lineData);

    ListHeadClicks(this, m_grid, [this](int column, bool ctrl) { headClick(column, ctrl); });
    connect(m_grid, &vui::DataGrid::rowColChange, this, [this] { PozRefresh(); });
    connect(m_grid, &vui::DataGrid::dblClick, this, [this] { Wpisz(QStringLiteral("dokument")); });
    connect(
        m_lineGrid, &vui::DataGrid::dblClick, this, [this] { Wpisz(QStringLiteral("pozycje")); });
    connect(m_grid, &vui::DataGrid::mouseUp, this,
        [this](Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint &pos) {
            MenuRSlownikPokaz(QStringLiteral("dajdok"), int(b),
                int(vui::pixelsToTwips(m_grid, pos.x())), int(vui::pixelsToTwips(m_grid, pos.y())),
                this, m_grid, m_data, false, false);
        });

    // The vertical bar of the two grids: the documents take 0.6 of the height.
    m_cool = GridyDokumentu(this, m_grid, m_lineGrid, 6, 4);

    ListLayout(this, m_bar, m_cool);
}

void DajDok::place()
{
    vui::MainWindowHost *h = vui::host();
    QWidget *main = h ? h->window() : nullptr;
    if (!main)
        return;
    const QRect m = main->frameGeometry();
    const int height = qRound(0.9 * m.height());
    const int top = m.top() + qRound(0.05 * m.height());
    int filters = m_bar->bandWidth(4) + m_bar->bandWidth(5) + m_bar->bandWidth(6);
    const int width = vui::twipsToPixels(this, double(filters)) <= 0.4 * m.width()
        ? m.width() / 2
        : vui::twipsToPixels(this, 5800.0);
    const int left = m.left() + m.width() - width - qRound(0.05 * width);
    resize(width, height);
    move(left, top);
}

void DajDok::load()
{
    vui::BusyCursor busy;
    m_loading = true;
    const QString caption = windowTitle();
    try {
        place();
    } catch (const std::exception &) {
    }
    BarsSetWidth(m_bar, caption, 2);
    ColumnsSetWidth(m_grid, caption);
    KarOrder = RegParProgRead(
        settingOrder(), m_rodzaj == DajDokRodzaj::MG ? QStringLiteral("3") : QStringLiteral("1"));
    m_data->setDatabase(BaseDatabase);
    m_lineData->setDatabase(BaseDatabase);
    m_rejestr->setDatabase(BaseDatabase);
    m_dokum->setDatabase(BaseDatabase);
    if (m_status)
        m_status->setDatabase(BaseDatabase);
    m_rejestr->setBlockClick(true);
    Trapped(caption + QStringLiteral(":Form_Load"), [&] {
        if (m_rodzaj == DajDokRodzaj::ZM) {
            RegisterComboSet(*m_rejestr, QStringLiteral("SELECT indrzm, nazwa FROM swrzm"),
                RegisterFilterBuild(QStringLiteral("rodzaj"), m_kind, QStringLiteral("indrzm"),
                    ListWykluczenia(QStringLiteral("swrzm"))),
                QStringLiteral("nazwa"));
        }
        m_rejestr->Refresh();
        if (m_status && m_rodzaj == DajDokRodzaj::TR)
            m_status->Refresh();
    });
    m_rejestr->setBlockClick(false);
    if (m_rodzaj == DajDokRodzaj::ZM) {
        kolumny();
        m_loading = false;
        KarRefresh(false);
        GridRefresh();
    } else if (m_rodzaj == DajDokRodzaj::TR) {
        kindList();
        GridRefresh();
        m_loading = false;
        KarRefresh(false);
    } else {
        // The warehouse picker runs no query at opening: both grids stay empty until asked.
        kindList();
        GridRefresh();
        m_data->close();
        m_lineData->close();
        m_loading = false;
    }
}

QVariant DajDok::chosenRegister() const
{
    return m_rejestr->Value();
}

void DajDok::kolumny()
{
    if (m_rodzaj != DajDokRodzaj::ZM)
        return;
    QString podstawa;
    const QVariant r = chosenRegister();
    if (!isEmptyValue(r)) {
        try {
            dao::Recordset rst = BaseDatabase.openRecordset(
                QStringLiteral("SELECT PodstawaVAT, Rodzaj FROM swrzm WHERE indrzm = ?"),
                { r.toLongLong() });
            if (!rst.eof()) {
                podstawa = rst.value(0).toString();
                QString kind = rst.value(1).toString();
                kind.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
                kind.replace(QLatin1Char('%'), QStringLiteral("\\%"));
                kind.replace(QLatin1Char('_'), QStringLiteral("\\_"));
                m_status->setSql(QStringLiteral("SELECT indstz, nazwa FROM swstz WHERE rodzaj "
                                                "LIKE ? ESCAPE '\\' ORDER BY nazwa"),
                    { QLatin1Char('%') + kind + QLatin1Char('%') });
                m_status->Refresh();
            }
            rst.close();
        } catch (const std::exception &) {
        }
    }
    const bool netto = podstawa == QLatin1String("NETTO");
    m_data->setColumnCaption(
        12, netto ? QStringLiteral("Wartość netto") : QStringLiteral("Wartość brutto"));
    m_lineData->setColumnCaption(
        7, netto ? QStringLiteral("Cena netto") : QStringLiteral("Cena brutto"));
    m_lineData->setColumnCaption(
        8, netto ? QStringLiteral("Wartość netto") : QStringLiteral("Wartość brutto"));
    try {
        m_grid->setColumnVisible(6, BaseProgramExists(BaseDatabase, QStringLiteral("FA")));
    } catch (const std::exception &) {
    }
}

void DajDok::kindList()
{
    const Def &d = def(m_rodzaj);
    const QVariant r = chosenRegister();
    const QVariant keep = m_dokum->Value();
    const bool wasBlocked = m_dokum->blockClick();
    m_dokum->setBlockClick(true);
    try {
        if (m_rodzaj == DajDokRodzaj::MG && isEmptyValue(r)) {
            m_dokum->setSql(QString());
            m_dokum->Clear();
        } else {
            m_dokum->setSql(QStringLiteral("SELECT DISTINCT inddok, inddok FROM ") + d.table
                    + QStringLiteral(" WHERE ") + d.registerKey + QStringLiteral(" = ?"),
                { isEmptyValue(r) ? 0 : r.toLongLong() });
            m_dokum->Refresh();
            if (!isEmptyValue(keep) && m_dokum->Exists(keep))
                m_dokum->setValue(keep);
        }
    } catch (const std::exception &) {
    }
    m_dokum->setBlockClick(wasBlocked);
}

void DajDok::registerChanged()
{
    kolumny();
    kindList();
    KarRefresh(false);
}

QString DajDok::RegSection() const
{
    if (m_rodzaj == DajDokRodzaj::MG)
        vui::missingMember("RegSection");
    return QStringLiteral("Dokumenty");
}

void DajDok::KarRefresh(bool useFilter, const QString &query, const QString &queryHaving,
    const QString &opisFiltr, const QString &nazwaFiltr)
{
    Q_UNUSED(queryHaving);
    Q_UNUSED(opisFiltr);
    Q_UNUSED(nazwaFiltr);
    const QVariant r = chosenRegister();
    // A warehouse that is not a number above 0 asks for nothing.
    if (m_rodzaj == DajDokRodzaj::MG && !isEmptyValue(r) && r.toLongLong() <= 0)
        return;
    if (!query.isEmpty())
        KarQuery = query;
    if (!useFilter)
        KarQuery.clear();
    DajDokFiltr f;
    f.rejestr = r;
    if (m_rodzaj == DajDokRodzaj::ZM)
        f.wszystkie = RegisterFilterBuild(QStringLiteral("zmdok.rodzaj"), m_kind,
            QStringLiteral("zmdok.indrzm"), ListWykluczenia(QStringLiteral("swrzm")));
    f.numer = m_numer->text();
    f.nazwa = m_nazwa->text();
    f.dokum = m_dokum->Value();
    if (m_status)
        f.status = m_status->Value();
    if (m_txtData && m_txtData->isValid())
        f.data = m_txtData->date();
    if (!KarQuery.isEmpty()) {
        f.userWhere = KarQuery;
        f.userParams = UserFilterParams(this, KarQuery);
    }
    f.order = KarOrder;
    {
        vui::BusyCursor busy;
        Trapped(windowTitle() + QStringLiteral(":KarRefresh"), [&] {
            vui::QuerySpec q;
            try {
                q = DajDokQuery(m_rodzaj, f);
            } catch (const std::exception &) {
                f.order = QStringLiteral("1");
                q = DajDokQuery(m_rodzaj, f);
            }
            m_data->setQuery(q);
            if (m_data->recordCount() > 0 && m_grid->row() < 0)
                m_grid->setRow(0);
        });
    }
    QApplication::processEvents();
    PozRefresh();
}

QVariant DajDok::currentValue(int column) const
{
    const int row = m_grid->row();
    if (!m_data->isOpen() || row < 0 || row >= m_data->recordCount())
        return QVariant();
    return m_data->value(row, column);
}

void DajDok::PozRefresh()
{
    QVariant r;
    QString inddok;
    if (m_rodzaj == DajDokRodzaj::ZM) {
        r = currentValue(1);
    } else {
        r = chosenRegister();
        if (isEmptyValue(r))
            return;
        if (m_rodzaj == DajDokRodzaj::MG)
            inddok = currentValue(2).toString();
    }
    const QString numer = currentValue(3).toString();
    Trapped(windowTitle() + QStringLiteral(":PozRefresh"),
        [&] { m_lineData->setQuery(DajDokLinesQuery(m_rodzaj, r, inddok, numer)); });
}

void DajDok::KarSaveParam(const QString &opcja)
{
    KarSaveLayout(
        opcja, KarOrder, QStringLiteral("3"), windowTitle(), m_bar, m_grid,
        [this] { KarRefresh(true); }, this);
}

void DajDok::BaseChange()
{
    load();
}

void DajDok::GridRefresh()
{
    KarGridFont(m_grid, RegSettings().OpcjaCzcionkaKartoteki);
    KarGridFont(m_lineGrid, RegSettings().OpcjaCzcionkaKartoteki);
}

void DajDok::UkryjStatus()
{
    m_grid->setColumnVisible(0, false);
}

void DajDok::UkryjNrFaktury()
{
    m_grid->setColumnVisible(6, false);
}

void DajDok::UkryjDotyczy()
{
    m_grid->setColumnVisible(7, false);
}

void DajDok::UstawRodzaj(const QString &rodzaj)
{
    if (m_rodzaj == DajDokRodzaj::MG)
        vui::missingMember("UstawRodzaj");
    m_kind = rodzaj;
    m_rejestr->setBlockClick(true);
    try {
        if (m_rodzaj == DajDokRodzaj::ZM)
            RegisterComboSet(*m_rejestr, QStringLiteral("SELECT indrzm, nazwa FROM swrzm"),
                RegisterFilterBuild(QStringLiteral("rodzaj"), m_kind, QStringLiteral("indrzm"),
                    ListWykluczenia(QStringLiteral("swrzm"))),
                QStringLiteral("nazwa"));
        else
            RegisterComboSet(*m_rejestr, QStringLiteral("SELECT indrtr, nazwa FROM swrtr"),
                RegisterFilterBuild(QStringLiteral("rodzaj"), m_kind, QString(), {}),
                QStringLiteral("nazwa"));
        m_rejestr->Refresh();
    } catch (const std::exception &) {
    }
    m_rejestr->setBlockClick(false);
    registerChanged();
}

void DajDok::cmdWybierz_Click()
{
    // A filter date that does not exist is refused, never dropped from the condition.
    if (!vui::KelDate::checkAll(this))
        return;
    if (m_rodzaj == DajDokRodzaj::MG)
        kindList();
    KarRefresh(false);
}

void DajDok::headClick(int column, bool ctrl)
{
    if (KarHeadOrder(KarOrder, m_grid, column, ctrl, 3, DajDokNumberOrder(m_rodzaj)))
        KarRefresh(true);
}

bool DajDok::openerPresent() const
{
    return PickerOpenerPresent(oknoParent());
}

void DajDok::Wpisz(const QString &opcja)
{
    const Def &d = def(m_rodzaj);
    const int row = m_grid->row();
    if (!m_data->isOpen() || row < 0 || row >= m_data->recordCount())
        return;
    if (!openerPresent()) {
        // The opener has gone: nothing is handed anywhere and the picker hides.
        hide();
        PickerUnloadFind();
        return;
    }
    QVariant r;
    QVariantList keys;
    QString cond;
    if (m_rodzaj == DajDokRodzaj::ZM) {
        r = currentValue(1);
    } else {
        r = chosenRegister();
        if (isEmptyValue(r))
            return;
    }
    keys << (isEmptyValue(r) ? 0 : r.toLongLong());
    cond = d.registerKey + QStringLiteral(" = ?");
    if (m_rodzaj == DajDokRodzaj::MG) {
        cond += QStringLiteral(" AND inddok = ?");
        keys << currentValue(2).toString();
    }
    cond += QStringLiteral(" AND numer = ?");
    keys << currentValue(3).toString();

    QPointer<DajDok> self(this);
    bool taken = false;
    bool handed = false;
    {
        vui::BusyCursor busy;
        try {
            dao::Recordset rstDok = BaseDatabase.openRecordset(
                QStringLiteral("SELECT * FROM ") + d.table + QStringLiteral(" WHERE ") + cond,
                keys);
            if (!rstDok.eof()) {
                dao::Recordset rstPoz = BaseDatabase.openRecordset(QStringLiteral("SELECT * FROM ")
                        + d.lineTable + QStringLiteral(" WHERE ") + cond
                        + QStringLiteral(" ORDER BY Pozycja"),
                    keys);
                handed = true;
                if (auto *opener = dynamic_cast<vui::PickerOpener *>(oknoParent())) {
                    try {
                        if (m_rodzaj == DajDokRodzaj::ZM)
                            taken = opener->WpiszZMDOK(rstDok, rstPoz, opcja);
                        else if (m_rodzaj == DajDokRodzaj::TR)
                            taken = opener->WpiszTRDOK(rstDok, rstPoz, opcja);
                        else
                            taken = opener->WpiszMGDOK(rstDok, rstPoz, opcja);
                    } catch (const std::exception &) {
                        // The loaders report their own failures.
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
    if (handed && taken) {
        hide();
        QApplication::processEvents();
    }
    PickerUnloadFind();
}

void DajDok::cmdZamknij_Click()
{
    vui::unloadWindow(this);
}

void DajDok::closeEvent(QCloseEvent *event)
{
    PickerClose(this, oknoParent(), event);
    QWidget::closeEvent(event);
}

bool DajDok::eventFilter(QObject *watched, QEvent *event)
{
    if (PickerKeyPreview(this, watched, event,
            { [this] { Wpisz(QStringLiteral("dokument")); }, [this] { cmdWybierz_Click(); },
                [this] { cmdZamknij_Click(); }, m_grid, m_rejestr }))
        return true;
    return QWidget::eventFilter(watched, event);
}

QWidget *DajDokCreate(DajDokRodzaj rodzaj)
{
    return new DajDok(rodzaj);
}
