/*
 * Builds the document pickers ZM, TR and MG, each driven by one row of a static definition table
 * holding its names, register combo, header and line queries and grid columns. The constructor
 * runs build, which makes the filter bar and both grids, and then load, which places the window,
 * fills the combos and runs the first query while m_loading keeps change handlers quiet. zapytanie
 * gathers the filter widgets into a DajDokFiltr that DajDokQuery turns into the header query.
 * PozRefresh fills the line grid for the current header row through DajDokLinesQuery. Wpisz hands
 * the chosen document's header and line recordsets to the window that opened the picker.
 */
#include "document_lists/dajdok.h"

#include "core/basepar.h"
#include "core/connection.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "document_lists/listparts.h"
#include "document_lists/listquery.h"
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

// One picker: its names, its register combo, its queries and its columns. A format stands by
// its column's index; the others have none.
struct Def {
    // Key that def() searches for; each kind appears once in kDefs.
    DajDokRodzaj rodzaj;
    // Lowercased, it is also the header table that every query built here is written against.
    QString dok; // "ZMDOK": the window dajZMDOK, its bar coolZMDOK, grid and data; table zmdok
    QString poz; // "ZMPOZ": the line grid and data; table zmpoz
    QString caption;
    QString registerKey; // indrzm (in the line and hand-back queries)
    // Full SQL for the register combo; ZM's is replaced at load and by UstawRodzaj with a filtered
    // one.
    QString registerSql; // the register combo's rows
    QString registerSlownik;
    // When non-empty, the combo offers this text for no register; ZM then lists documents of every
    // register that passes its kind filter.
    QString registerEmpty; // the combo's entry for no register (none when empty)
    QString registerLabel;
    // The order of these fields fixes the column indices used elsewhere: captions, formats,
    // currentValue(1..3) and the hidden columns all count from the first field.
    QString select; // comma-separated
    QString from;
    // Join conditions joined into the WHERE; MG has none, so only its filters restrict the rows.
    QString join;
    // Column matched by the name text box (txtNazwa).
    QString nameField;
    QString statusField; // empty: the date filter instead of the status
    QString statusSql; // the status combo's rows (empty: set by the chosen register)
    QString statusSlownik;
    QStringList captions;
    // Pairs of column index and display format; an index must lie inside captions, or columns()
    // indexes past its list.
    QList<std::pair<int, QString>> formats;
    QString lineSelect;
    QString lineFrom;
    // Line WHERE with placeholders that DajDokLinesQuery fills in order: register, then for MG the
    // document kind, then the number.
    QString lineJoin;
    QString lineOrder;
    QStringList lineCaptions;
    QList<std::pair<int, QString>> lineFormats;
    // Column number as text: "1" sorts by the first column, MG's "3" by its third.
    QString defaultOrder; // the order before any header click
};

// Display format names passed to grid columns through the format lists below.
const QString kShortDate = QStringLiteral("Short Date");
const QString kAmount = QStringLiteral("#,##0.00");
const QString kYesNo = QStringLiteral("Yes/No");
const QString kNumber = QStringLiteral("General Number");

// Definition rows; def() returns the first one for a kind that is not listed here.
const Def kDefs[] = {
    { DajDokRodzaj::ZM, QStringLiteral("ZMDOK"), QStringLiteral("ZMPOZ"),
        QStringLiteral("Wczytaj zamówienie"), QStringLiteral("indrzm"),
        QStringLiteral("SELECT indrzm, nazwa FROM swrzm ORDER BY nazwa COLLATE POLISH"),
        QStringLiteral("SWRZM"), QStringLiteral("... (wszystkie)"), QStringLiteral("&Rejestr"),
        QStringLiteral(
            "swstz.Nazwa, zmdok.Indrzm, zmdok.Inddok, zmdok.Numer, zmdok.Datawyst, zmdok.Indrsp, "
            "zmdok.numrsp, zmdok.Dotyczy, zmdok.Indkon, swkon.Symbol, zmdok.Nazkon, zmdok.Adrkon, "
            "zmdok.Wartosc, zmdok.Terdost, swspd.Nazwa, zmdok.Uwagi, zmdok.Miesiac, zmdok.Rok, "
            "zmdok.Indoso, zmdok.Wskzam"),
        QStringLiteral("zmdok, swkon, swspd, swstz"),
        QStringLiteral("zmdok.Indkon = swkon.Indkon AND zmdok.Indspd = swspd.Indspd "
                       "AND zmdok.Indstz = swstz.Indstz"),
        QStringLiteral("swkon.nazwa"), QStringLiteral("zmdok.indstz"), QString(), QString(),
        { QStringLiteral("Status"), QStringLiteral("Rejestr"), QStringLiteral("Dokument"),
            QStringLiteral("Numer"), QStringLiteral("Data wyst."),
            QStringLiteral("Nr rej.sprzedaży"), QStringLiteral("Nr faktury"),
            QStringLiteral("Dotyczy"), QStringLiteral("Nr kontrahenta"),
            QStringLiteral("Symbol kontrahenta"), QStringLiteral("Nazwa kontrahenta"),
            QStringLiteral("Adres kontrahenta"), QStringLiteral("Wartość"),
            QStringLiteral("Termin dostawy"), QStringLiteral("Sposób dostawy"),
            QStringLiteral("Uwagi"), QStringLiteral("Miesiąc"), QStringLiteral("Rok"),
            QStringLiteral("Wprowadził"), QStringLiteral("Zamknięty") },
        { { 4, kShortDate }, { 12, kAmount }, { 19, kYesNo } },
        QStringLiteral(
            "Pozycja, Indpro, Symbol, Numkat, Nazwa, Ilosc, Indjed, Cena, Wartosc, Uwagi"),
        QStringLiteral("zmpoz"), QStringLiteral("indrzm = ? AND numer = ?"),
        QStringLiteral("Pozycja"),
        { QStringLiteral("Pozycja"), QStringLiteral("Nr produktu"),
            QStringLiteral("Symbol produktu"), QStringLiteral("Numer katalogowy"),
            QStringLiteral("Nazwa produktu"), QStringLiteral("Ilość"), QStringLiteral("J.m."),
            QStringLiteral("Cena"), QStringLiteral("Wartość"), QStringLiteral("Uwagi") },
        { { 5, kNumber }, { 8, kAmount } }, QStringLiteral("1") },
    { DajDokRodzaj::TR, QStringLiteral("TRDOK"), QStringLiteral("TRPOZ"),
        QStringLiteral("Wczytaj zlecenie"), QStringLiteral("indrtr"),
        QStringLiteral("SELECT indrtr, nazwa FROM swrtr ORDER BY nazwa COLLATE POLISH"),
        QStringLiteral("SWRTR"), QString(), QStringLiteral("&Rejestr"),
        QStringLiteral(
            "swstr.Nazwa, trdok.indrtr, trdok.Inddok, trdok.Numer, trdok.Datawyst, trdok.Indrsp, "
            "trdok.numrsp, trdok.Trasa, trdok.Towar, trdok.Samrej, trdok.Indkon, swkon.Symbol, "
            "trdok.Nazkon, trdok.Adrkon, trdok.Nazplat, trdok.Adrplat, trdok.Ideplat, trdok.Netto, "
            "trdok.Indwal, trdok.Indvat, swfpl.Nazwa, swtrp.Nazwa, trdok.Uwagiplat, trdok.Uwagi, "
            "trdok.Miesiac, trdok.Rok, trdok.Indoso, trdok.Wskzam"),
        QStringLiteral("trdok, swkon, swfpl, swtrp, swstr"),
        QStringLiteral("trdok.Indkon = swkon.Indkon AND trdok.Indfpl = swfpl.Indfpl "
                       "AND trdok.Indtrp = swtrp.Indtrp AND trdok.Indstr = swstr.Indstr"),
        QStringLiteral("swkon.nazwa"), QStringLiteral("trdok.indstr"),
        QStringLiteral("SELECT indstr, nazwa FROM swstr  ORDER BY nazwa COLLATE POLISH"),
        QStringLiteral("SWSTR"),
        { QStringLiteral("Status"), QStringLiteral("Nr rejestru"), QStringLiteral("Dokument"),
            QStringLiteral("Numer"), QStringLiteral("Data wyst."),
            QStringLiteral("Nr rejestru faktur"), QStringLiteral("Nr faktury"),
            QStringLiteral("Trasa"), QStringLiteral("Towar"),
            QStringLiteral("Nr rejestracyjny zamochodu"), QStringLiteral("Nr kontrahenta"),
            QStringLiteral("Symbol"), QStringLiteral("Nazwa kontrachenta, przewoźnika"),
            QStringLiteral("Adres kontrahenta, przewoźnika"), QStringLiteral("Nazwa płatnika"),
            QStringLiteral("Adres płatnika"), QStringLiteral("NIP płatnika"),
            QStringLiteral("Stawka, fracht"), QStringLiteral("Waluta"), QStringLiteral("St.VAT"),
            QStringLiteral("Forma płatności"), QStringLiteral("Termin"),
            QStringLiteral("Uwagi płatności"), QStringLiteral("Uwagi"), QStringLiteral("Miesiac"),
            QStringLiteral("Rok"), QStringLiteral("Wystawił"), QStringLiteral("Zamkniety") },
        { { 4, kShortDate }, { 17, kAmount } },
        QStringLiteral(
            "Pozycja, Zaroz, Indkra, Data, Godz, Godzdo, Indmzl, Miejsce, Towar, Kontakt, Uwagi"),
        QStringLiteral("trpoz"), QStringLiteral("indrtr = ? AND Numer = ?"),
        QStringLiteral("Pozycja"),
        { QStringLiteral("Pozycja"), QStringLiteral("Rodzaj"), QStringLiteral("Kraj"),
            QStringLiteral("Data"), QStringLiteral("Godz."),
            QStringLiteral("Do godz., terminowość"), QStringLiteral("Nr miejsca"),
            QStringLiteral("Miejsce "), QStringLiteral("Towar"), QStringLiteral("Kontakt"),
            QStringLiteral("Uwagi") },
        { { 3, kShortDate }, { 4, QStringLiteral("hh:mm") } }, QStringLiteral("1") },
    { DajDokRodzaj::MG, QStringLiteral("MGDOK"), QStringLiteral("MGPOZ"),
        QStringLiteral("Wczytaj z dokumentu magazynowego"), QStringLiteral("indrmg"),
        QStringLiteral("SELECT indrmg, nazwa FROM swrmg ORDER BY nazwa COLLATE POLISH"),
        QStringLiteral("SWRMG"), QString(), QStringLiteral("&Magazyn"),
        QStringLiteral(
            "mgdok.Indrmg, mgdok.Rodzaj, mgdok.Inddok, mgdok.Numer, mgdok.Data, mgdok.Indkon, "
            "mgdok.Nazkon, mgdok.WartNetto, mgdok.Podstawa, mgdok.Uwagi, mgdok.Indsdm, "
            "mgdok.Miesiac, mgdok.Rok, mgdok.Indoso, mgdok.Wskzam"),
        QStringLiteral("mgdok"), QString(), QStringLiteral("mgdok.Nazkon"), QString(), QString(),
        QString(),
        { QStringLiteral("Nr magazynu"), QStringLiteral("Rodzaj"), QStringLiteral("Dokument"),
            QStringLiteral("Numer"), QStringLiteral("Data"), QStringLiteral("Nr kontrahenta"),
            QStringLiteral("Nazwa kontrahenta, wydziału, oddziału"),
            QStringLiteral("Wartość netto"), QStringLiteral("Podstawa wystawienia"),
            QStringLiteral("Uwagi"), QStringLiteral("Nr stopki"), QStringLiteral("Miesiąc"),
            QStringLiteral("Rok"), QStringLiteral("Wprowadził"), QStringLiteral("Zamknięty") },
        { { 4, kShortDate }, { 7, kAmount }, { 14, kYesNo } },
        QStringLiteral(
            "mgpoz.Pozycja, mgpoz.Indpro, swpro.Symbol, swpro.Numkat, swpro.Nazwa, mgpoz.Ilosc, "
            "swpro.Indjed, mgpoz.Cenazak, mgpoz.WartNetto, mgpoz.Uwagi, mgpoz.Indwks, "
            "mgpoz.ZInddok, mgpoz.ZNumer, mgpoz.ZPozycja, mgpoz.ZData"),
        QStringLiteral("mgpoz, swpro"),
        QStringLiteral("mgpoz.Indpro = swpro.Indpro AND mgpoz.indrmg = ? AND mgpoz.Inddok = ? "
                       "AND mgpoz.Numer = ?"),
        QStringLiteral("mgpoz.Pozycja"),
        { QStringLiteral("Pozycja"), QStringLiteral("Nr produktu"), QStringLiteral("Symbol"),
            QStringLiteral("Numer katalogowy"), QStringLiteral("Nazwa towaru"),
            QStringLiteral("Ilość"), QStringLiteral("Jm"), QStringLiteral("Cena zakupu"),
            QStringLiteral("Wartość netto"), QStringLiteral("Uwagi"), QStringLiteral("Wyróżnik"),
            QStringLiteral("Z-Dokument"), QStringLiteral("Z-Numer"), QStringLiteral("Z-Pozycja"),
            QStringLiteral("Z-Data") },
        { { 5, kNumber }, { 7, kAmount }, { 8, kAmount }, { 14, kShortDate } },
        QStringLiteral("3") },
};

const Def &def(DajDokRodzaj r)
{
    // Linear search over three rows.
    for (const Def &d : kDefs)
        if (d.rodzaj == r)
            return d;
    // Unknown kinds fall back to the ZM definition rather than failing.
    return kDefs[0];
}

QString table(const Def &d)
{
    // "ZMDOK" gives "zmdok", the prefix used in the select and join text.
    return d.dok.toLower();
}

QStringList split(const QString &s)
{
    // Splits the select list into single column expressions, trimming the spaces after commas; "a,
    // b" gives {"a", "b"}.
    QStringList out;
    for (const QString &p : s.split(QLatin1Char(',')))
        out << p.trimmed();
    return out;
}

QList<vui::GridColumn> columns(
    const QStringList &captions, const QList<std::pair<int, QString>> &formats)
{
    // One column per caption, in order, with no format; formats are then laid onto their indices.
    QList<vui::GridColumn> out;
    for (const QString &caption : captions) {
        vui::GridColumn c;
        c.caption = caption;
        out << c;
    }
    for (const auto &[column, format] : formats)
        out[column].format = format;
    return out;
}

} // namespace

// Newest first: year, then month, then the number compared as a value so "10" sorts above "9".
QString DajDokNumberOrder(DajDokRodzaj rodzaj)
{
    const QString t = table(def(rodzaj));
    // For ZM this gives "zmdok.rok DESC, zmdok.miesiac DESC, Val(zmdok.numer) DESC".
    return t + QStringLiteral(".rok DESC, ") + t + QStringLiteral(".miesiac DESC, Val(") + t
        + QStringLiteral(".numer) DESC");
}

// Builds the header query from a filter: joins, register choice, text boxes, document kind, status
// or date, then the user's own condition and the order.
vui::QuerySpec DajDokQuery(DajDokRodzaj rodzaj, const DajDokFiltr &f)
{
    const Def &d = def(rodzaj);
    const QString t = table(d);
    // E.g. "zmdok.indrzm" for ZM, "trdok.indrtr" for TR.
    const QString registerField = t + QLatin1Char('.') + d.registerKey;
    vui::QuerySpec q;
    q.columns = split(d.select);
    q.from = d.from;
    QStringList where;
    if (!d.join.isEmpty())
        where << d.join;
    // A register counts as chosen only when MaWartosc reports a value.
    const bool chosen = !!MaWartosc(f.rejestr);
    if (rodzaj == DajDokRodzaj::TR) {
        // No register chosen lists nothing.
        where << registerField + QStringLiteral(" = ?");
        // Binding 0 keeps the placeholder filled when nothing is chosen.
        q.params << (chosen ? f.rejestr.toLongLong() : 0);
    } else if (chosen) {
        where << registerField + QStringLiteral(" = ?");
        q.params << f.rejestr.toLongLong();
    } else if (!f.wszystkie.where.isEmpty()) {
        where << f.wszystkie.where;
        q.params += f.wszystkie.params;
    }
    // The number box filters the table's numer column and the name box the kind's nameField.
    const QList<KarFiltrTekst> boxes {
        { QStringLiteral("txtNumer"), QString(), t + QStringLiteral(".numer"), QString(), QString(),
            QString() },
        { QStringLiteral("txtNazwa"), QString(), d.nameField, QString(), QString(), QString() },
    };
    // Turns the typed number and name into conditions and parameters, which are appended so
    // parameter order follows condition order.
    const KarSzybki s
        = KarSzybkiFiltr(QString(), QString(), QVariant(), QString(), boxes, { f.numer, f.nazwa });
    where += s.conditions;
    q.params += s.params;
    if (!!MaWartosc(f.dokum)) {
        where << t + QStringLiteral(".inddok = ?");
        // The kind is bound as text, matching the text keys listed by DokumentyLista.
        q.params << f.dokum.toString();
    }
    // Only kinds with a status column use the status filter; MG has none, so m_status stays null
    // there.
    if (!d.statusField.isEmpty() && !!MaWartosc(f.status)) {
        where << d.statusField + QStringLiteral(" = ?");
        q.params << f.status.toLongLong();
    }
    // Only MG has the date box; an invalid date adds no condition.
    if (rodzaj == DajDokRodzaj::MG && f.data.isValid()) {
        where << QStringLiteral("mgdok.data = ?");
        q.params << f.data;
    }
    // "1 = 1" keeps the WHERE valid when no filter applies.
    q.where = where.isEmpty() ? QStringLiteral("1 = 1") : where.join(QStringLiteral(" AND "));
    UserWarunek(q, f.userWhere, f.userParams);
    // The header-click order f.order is resolved against the column count, with the newest-first
    // number order passed in as well.
    q.order = SortOrderTerms(f.order, DajDokNumberOrder(rodzaj), int(q.columns.size()));
    return q;
}

// Builds the line query for one header row; rejestr comes from the row for ZM and from the combo
// otherwise.
vui::QuerySpec DajDokLinesQuery(
    DajDokRodzaj rodzaj, const QVariant &rejestr, const QString &inddok, const QString &numer)
{
    const Def &d = def(rodzaj);
    vui::QuerySpec q;
    q.columns = split(d.lineSelect);
    q.from = d.lineFrom;
    q.where = d.lineJoin;
    // Placeholder order must match lineJoin: register first, 0 when none.
    q.params << (!MaWartosc(rejestr) ? 0 : rejestr.toLongLong());
    // Only MG's lines are keyed by the document kind too.
    if (rodzaj == DajDokRodzaj::MG)
        q.params << inddok;
    q.params << numer;
    vui::SortTerm term;
    // Lines always come in item order.
    term.expression = d.lineOrder;
    q.order = { term };
    return q;
}

// ---- the window ----------------------------------------------------------------------------

DajDok::DajDok(DajDokRodzaj rodzaj, QWidget *parent)
    : DokPicker(QStringLiteral("daj") + def(rodzaj).dok, def(rodzaj).caption, parent)
    , m_rodzaj(rodzaj)
{
    // Column 3 is the number column in all three select lists.
    m_numberColumn = 3;
    m_numberOrder = DajDokNumberOrder(rodzaj);
    m_resetOrder = QStringLiteral("3");
    build();
    // The event filter is installed on the whole application, so this window sees events meant for
    // every widget.
    qApp->installEventFilter(this);
    // Loading runs last, after every widget build creates exists.
    load();
}

// Creates the filter bar with its bands and both grids; no database is attached until load.
void DajDok::build()
{
    const Def &d = def(m_rodzaj);
    m_bar = new CoolBar(this);
    m_bar->setObjectName(QStringLiteral("cool") + d.dok);

    m_cmbRejestr = new vui::KelCombo;
    m_cmbRejestr->setObjectName(QStringLiteral("cmbRejestr"));
    m_cmbRejestr->setSql(d.registerSql);
    m_cmbRejestr->setSlownik(d.registerSlownik);
    if (!d.registerEmpty.isEmpty())
        m_cmbRejestr->setEmptyText(d.registerEmpty);
    m_bar->addBand(
        FiltrBand(QStringLiteral("pboxRejestr"), d.registerLabel, m_cmbRejestr, 60), 1500, 2500);
    // Register changes during load are ignored; load refreshes everything itself once done.
    connect(m_cmbRejestr, &vui::KelCombo::valueChanged, this, [this] {
        if (!m_loading)
            registerChanged();
    });

    m_dokum = new vui::KelCombo;
    m_dokum->setObjectName(QStringLiteral("cmbDokum"));
    m_dokum->setEmptyText(QStringLiteral(" "));
    m_bar->addBand(
        FiltrBand(QStringLiteral("pboxDokum"), QStringLiteral("&Dokument"), m_dokum), 800, 1100);
    // The document kind combo reacts to every change, even during load.
    connect(m_dokum, &vui::KelCombo::valueChanged, this, [this] { filtrZmiana(); });

    m_nazwa = new QLineEdit;
    m_nazwa->setObjectName(QStringLiteral("txtNazwa"));
    m_bar->addBand(
        FiltrBand(QStringLiteral("pboxNazwa"), QStringLiteral("Na&zwa kontrahenta"), m_nazwa), 1500,
        2500);
    m_numer = new QLineEdit;
    m_numer->setObjectName(QStringLiteral("txtNumer"));
    m_bar->addBand(FiltrBand(QStringLiteral("pboxNumer"), QStringLiteral("&Numer dokum."), m_numer),
        1000, 1500);

    // Kinds without a status field (MG) get a date filter; the others get a status combo.
    if (d.statusField.isEmpty()) {
        m_txtData = new vui::KelDate;
        m_txtData->setObjectName(QStringLiteral("txtData"));
        m_bar->addBand(
            FiltrBand(QStringLiteral("pboxData"), QStringLiteral("Da&ta wystaw."), m_txtData), 1000,
            1300);
        // Only a whole date counts as a change: a date typed partly adds no condition.
        connect(m_txtData, &vui::KelDate::valueChanged, this, [this] { filtrZmiana(); });
    } else {
        m_status = new vui::KelCombo;
        m_status->setObjectName(QStringLiteral("cmbStatus"));
        m_status->setEmptyText(QStringLiteral(" "));
        // ZM has no fixed status SQL: KolumnyUstaw sets its rows from the chosen register.
        if (!d.statusSql.isEmpty()) {
            m_status->setSql(d.statusSql);
            m_status->setSlownik(d.statusSlownik);
        }
        m_bar->addBand(FiltrBand(QStringLiteral("pboxStatus"), QStringLiteral("&Status"), m_status),
            1200, 1800);
        // Status changes rerun the header query directly, except during load.
        connect(m_status, &vui::KelCombo::valueChanged, this, [this] {
            if (!m_loading)
                KarRefresh(false);
        });
    }

    // Grid and data names follow the kind, e.g. "gridZMDOK" and "dataZMPOZ"; 3000 is passed on as
    // a size in twips.
    zbuduj(3000,
        { QStringLiteral("grid") + d.dok, QStringLiteral("data") + d.dok,
            columns(d.captions, d.formats), QStringLiteral("grid") + d.poz,
            QStringLiteral("data") + d.poz, columns(d.lineCaptions, d.lineFormats) });
}

// Places the picker against the right edge of the main window, 90% of its height and starting 5%
// down.
void DajDok::place()
{
    vui::MainWindowHost *h = vui::host();
    QWidget *main = h ? h->window() : nullptr;
    // With no main window the picker keeps its size and place.
    if (!main)
        return;
    const QRect m = main->frameGeometry();
    const int height = qRound(0.9 * m.height());
    const int top = m.top() + qRound(0.05 * m.height());
    // Band widths here are in twips and are converted to pixels below.
    int filters = m_bar->bandWidth(4) + m_bar->bandWidth(5) + m_bar->bandWidth(6);
    // If the filter bands fit in 40% of the main width the picker takes half of it, otherwise 5800
    // twips.
    const int width = vui::twipsToPixels(this, double(filters)) <= 0.4 * m.width()
        ? m.width() / 2
        : vui::twipsToPixels(this, 5800.0);
    // The picker ends 5% of its width short of the main window's right edge; a 1600-pixel main
    // window at x 0 gives width 800 and left 0 + 1600 − 800 − 40 = 760.
    const int left = m.left() + m.width() - width - qRound(0.05 * width);
    resize(width, height);
    move(left, top);
}

// Opens the picker; each kind clears m_loading at its own step so that only the wanted refreshes
// run.
void DajDok::load()
{
    vui::BusyCursor busy;
    m_loading = true;
    const QString caption = windowTitle();
    try {
        // A failure in placing leaves the window where it is and does not stop loading.
        place();
    } catch (const std::exception &) {
    }
    BarsSetWidth(m_bar, caption, 2);
    ColumnsSetWidth(m_grid, caption);
    // The saved order, or the kind's defaultOrder when none is stored.
    KarOrder = RegParProgRead(settingOrder(), def(m_rodzaj).defaultOrder);
    m_data->setDatabase(BaseDatabase);
    m_lineData->setDatabase(BaseDatabase);
    m_cmbRejestr->setDatabase(BaseDatabase);
    m_dokum->setDatabase(BaseDatabase);
    if (m_status)
        m_status->setDatabase(BaseDatabase);
    // Combo clicks are blocked while its rows are reloaded, so refilling it fires no selection
    // handling.
    m_cmbRejestr->setBlockClick(true);
    Trapped(caption + QStringLiteral(":Form_Load"), [&] {
        // ZM's register list is narrowed to registers of m_kind, minus the swrzm exclusions.
        if (m_rodzaj == DajDokRodzaj::ZM) {
            RegisterComboSet(*m_cmbRejestr, QStringLiteral("SELECT indrzm, nazwa FROM swrzm"),
                RegisterFilterBuild(QStringLiteral("rodzaj"), m_kind, QStringLiteral("indrzm"),
                    ListWykluczenia(QStringLiteral("swrzm"))),
                QStringLiteral("nazwa"));
        }
        m_cmbRejestr->Refresh();
        // Only TR has fixed status SQL to load here; ZM's comes from KolumnyUstaw.
        if (m_status && m_rodzaj == DajDokRodzaj::TR)
            m_status->Refresh();
    });
    m_cmbRejestr->setBlockClick(false);
    if (m_rodzaj == DajDokRodzaj::ZM) {
        // Captions and status rows are set from the register while load still holds m_loading.
        KolumnyUstaw();
        m_loading = false;
        KarRefresh(false);
        GridRefresh();
    } else if (m_rodzaj == DajDokRodzaj::TR) {
        // TR lists the document kinds before its first query.
        DokumentyLista();
        GridRefresh();
        m_loading = false;
        KarRefresh(false);
    } else {
        // The warehouse picker runs no query at opening: both grids stay empty until asked.
        DokumentyLista();
        GridRefresh();
        // Both data sources are closed so the grids open empty.
        m_data->close();
        m_lineData->close();
        m_loading = false;
    }
}

// ZM only: sets the status rows and the net or gross captions from the chosen register, and shows
// the invoice number column only when program "FA" exists.
void DajDok::KolumnyUstaw()
{
    if (m_rodzaj != DajDokRodzaj::ZM)
        return;
    QString podstawa;
    const QVariant r = m_cmbRejestr->Value();
    // With no register, podstawa stays empty and the captions read gross.
    if (!!MaWartosc(r)) {
        try {
            dao::Recordset rst = BaseDatabase.openRecordset(
                QStringLiteral("SELECT PodstawaVAT, Rodzaj FROM swrzm WHERE indrzm = ?"),
                { r.toLongLong() });
            if (!rst.eof()) {
                podstawa = rst.value(0).toString();
                QString kind = rst.value(1).toString();
                // Backslash is escaped first; done later, it would double the escapes added for %
                // and _.
                kind.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
                kind.replace(QLatin1Char('%'), QStringLiteral("\\%"));
                kind.replace(QLatin1Char('_'), QStringLiteral("\\_"));
                // Status rows are those whose rodzaj contains the register's kind as plain text,
                // matched through LIKE with '\' as escape.
                m_status->setSql(QStringLiteral("SELECT indstz, nazwa FROM swstz WHERE rodzaj "
                                                "LIKE ? ESCAPE '\\' ORDER BY nazwa COLLATE POLISH"),
                    { QLatin1Char('%') + kind + QLatin1Char('%') });
                m_status->Refresh();
            }
            rst.close();
        } catch (const std::exception &) {
        }
    }
    // Any value other than exactly "NETTO" counts as gross.
    const bool netto = podstawa == QLatin1String("NETTO");
    // Column 12 is the header value; 7 and 8 are the line price and value.
    m_data->setColumnCaption(
        12, netto ? QStringLiteral("Wartość netto") : QStringLiteral("Wartość brutto"));
    m_lineData->setColumnCaption(
        7, netto ? QStringLiteral("Cena netto") : QStringLiteral("Cena brutto"));
    m_lineData->setColumnCaption(
        8, netto ? QStringLiteral("Wartość netto") : QStringLiteral("Wartość brutto"));
    try {
        // Column 6 is the invoice number.
        m_grid->setColumnVisible(6, BaseProgramExists(BaseDatabase, QStringLiteral("FA")));
    } catch (const std::exception &) {
    }
}

// Refills the document kind combo with the distinct kinds found in the chosen register.
void DajDok::DokumentyLista()
{
    const Def &d = def(m_rodzaj);
    const QVariant r = m_cmbRejestr->Value();
    if (m_rodzaj == DajDokRodzaj::MG && !MaWartosc(r)) {
        // No warehouse: no kinds to offer.
        const bool blocked = m_dokum->blockClick();
        m_dokum->setBlockClick(true);
        m_dokum->setSql(QString());
        m_dokum->Clear();
        m_dokum->setBlockClick(blocked);
        return;
    }
    // The same key is bound twice in the select so the combo gets both a value and a text column;
    // no register binds 0.
    RodzajeWczytaj(*m_dokum,
        QStringLiteral("SELECT DISTINCT inddok, inddok FROM ") + table(d)
            + QStringLiteral(" WHERE ") + d.registerKey + QStringLiteral(" = ?"),
        { !MaWartosc(r) ? 0 : r.toLongLong() });
}

QString DajDok::RegSection() const
{
    if (m_rodzaj == DajDokRodzaj::MG)
        vui::missingMember("RegSection");
    // Settings for these pickers are kept under the "Dokumenty" section.
    return QStringLiteral("Dokumenty");
}

// False only for MG with a chosen warehouse whose key is 0 or less; TR and ZM always read.
bool DajDok::czyta() const
{
    const QVariant r = m_cmbRejestr->Value();
    return m_rodzaj != DajDokRodzaj::MG || !MaWartosc(r) || r.toLongLong() > 0;
}

// Reads the filter widgets into a DajDokFiltr; the order and the user parameters come from the
// caller.
vui::QuerySpec DajDok::zapytanie(const QString &order, const QVariantList &userParams) const
{
    DajDokFiltr f;
    f.rejestr = m_cmbRejestr->Value();
    if (m_rodzaj == DajDokRodzaj::ZM)
        f.wszystkie = RegisterFilterBuild(QStringLiteral("zmdok.rodzaj"), m_kind,
            QStringLiteral("zmdok.indrzm"), ListWykluczenia(QStringLiteral("swrzm")));
    f.numer = m_numer->text();
    f.nazwa = m_nazwa->text();
    f.dokum = m_dokum->Value();
    if (m_status)
        f.status = m_status->Value();
    // A partly typed date is not valid and adds no filter.
    if (m_txtData && m_txtData->isValid())
        f.data = m_txtData->date();
    f.userWhere = KarQuery;
    f.userParams = userParams;
    f.order = order;
    return DajDokQuery(m_rodzaj, f);
}

// Value of the current grid row, or a null QVariant when the data is closed or the row is out of
// range.
QVariant DajDok::currentValue(int column) const
{
    const int row = m_grid->row();
    if (!m_data->isOpen() || row < 0 || row >= m_data->recordCount())
        return QVariant();
    return m_data->value(row, column);
}

// Loads the lines of the current header row; an empty current row passes empty keys to the query.
void DajDok::PozRefresh()
{
    QVariant r;
    QString inddok;
    if (m_rodzaj == DajDokRodzaj::ZM) {
        // ZM can list several registers, so the register comes from the row's second column.
        r = currentValue(1);
    } else {
        r = m_cmbRejestr->Value();
        // TR and MG with no register leave the line grid as it is.
        if (!MaWartosc(r))
            return;
        if (m_rodzaj == DajDokRodzaj::MG)
            inddok = currentValue(2).toString();
    }
    const QString numer = currentValue(3).toString();
    // Errors from the query go through Trapped, tagged with the window title.
    Trapped(windowTitle() + QStringLiteral(":PozRefresh"),
        [&] { m_lineData->setQuery(DajDokLinesQuery(m_rodzaj, r, inddok, numer)); });
}

void DajDok::UkryjStatus()
{
    // Column 0 holds the status name in ZM and TR.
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

// Sets the kind that narrows the register list, reloads that list and then acts as if the register
// had changed.
void DajDok::UstawRodzaj(const QString &rodzaj)
{
    if (m_rodzaj == DajDokRodzaj::MG)
        vui::missingMember("UstawRodzaj");
    m_kind = rodzaj;
    m_cmbRejestr->setBlockClick(true);
    try {
        // ZM filters registers by kind and the swrzm exclusions; TR by kind alone.
        if (m_rodzaj == DajDokRodzaj::ZM)
            RegisterComboSet(*m_cmbRejestr, QStringLiteral("SELECT indrzm, nazwa FROM swrzm"),
                RegisterFilterBuild(QStringLiteral("rodzaj"), m_kind, QStringLiteral("indrzm"),
                    ListWykluczenia(QStringLiteral("swrzm"))),
                QStringLiteral("nazwa"));
        else
            RegisterComboSet(*m_cmbRejestr, QStringLiteral("SELECT indrtr, nazwa FROM swrtr"),
                RegisterFilterBuild(QStringLiteral("rodzaj"), m_kind, QString(), {}),
                QStringLiteral("nazwa"));
        m_cmbRejestr->Refresh();
    } catch (const std::exception &) {
    }
    m_cmbRejestr->setBlockClick(false);
    // Called even while m_loading is set.
    registerChanged();
}

void DajDok::cmdWybierz_Click()
{
    // A filter date that does not exist is refused, never dropped from the condition.
    if (!vui::KelDate::checkAll(this))
        return;
    // MG rereads the document kinds for the chosen warehouse before the query.
    if (m_rodzaj == DajDokRodzaj::MG)
        DokumentyLista();
    KarRefresh(false);
}

// Hands the current document to the opener; opcja passes straight to the opener's method.
void DajDok::Wpisz(const QString &opcja)
{
    const Def &d = def(m_rodzaj);
    const int row = m_grid->row();
    if (!m_data->isOpen() || row < 0 || row >= m_data->recordCount())
        return;
    // Checked before any key is read, so a closed opener ends the picker at once.
    if (!PickerOpenerPresent(oknoParent())) {
        // The opener has gone: nothing is handed anywhere and the picker hides.
        hide();
        PickerUnloadFind();
        return;
    }
    QVariant r;
    // The register key comes the same way as in PozRefresh.
    if (m_rodzaj == DajDokRodzaj::ZM) {
        r = currentValue(1);
    } else {
        r = m_cmbRejestr->Value();
        if (!MaWartosc(r))
            return;
    }
    QVariantList keys { !MaWartosc(r) ? 0 : r.toLongLong() };
    // One condition serves both the header and the line query, e.g. ZM gives "indrzm = ? AND numer
    // = ?" with keys {indrzm, numer}.
    QString cond = d.registerKey + QStringLiteral(" = ?");
    if (m_rodzaj == DajDokRodzaj::MG) {
        cond += QStringLiteral(" AND inddok = ?");
        keys << currentValue(2).toString();
    }
    cond += QStringLiteral(" AND numer = ?");
    keys << currentValue(3).toString();
    // The line query is built from poz, e.g. "SELECT * FROM zmpoz WHERE … ORDER BY Pozycja".
    przekaz(QStringLiteral("SELECT * FROM ") + table(d) + QStringLiteral(" WHERE ") + cond,
        QStringLiteral("SELECT * FROM ") + d.poz.toLower() + QStringLiteral(" WHERE ") + cond
            + QStringLiteral(" ORDER BY Pozycja"),
        keys, [&](vui::PickerOpener *opener, dao::Recordset &rstDok, dao::Recordset &rstPoz) {
            // Picks the opener method for this kind; MG, and any kind not listed, goes to
            // WpiszMGDOK after the switch.
            switch (m_rodzaj) {
            case DajDokRodzaj::ZM:
                return opener->WpiszZMDOK(rstDok, rstPoz, opcja);
            case DajDokRodzaj::TR:
                return opener->WpiszTRDOK(rstDok, rstPoz, opcja);
            case DajDokRodzaj::MG:
                break;
            }
            return opener->WpiszMGDOK(rstDok, rstPoz, opcja);
        });
}

QWidget *DajDokCreate(DajDokRodzaj rodzaj)
{
    // The window is made with no parent.
    return new DajDok(rodzaj);
}
