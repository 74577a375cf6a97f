/*
 * Lists the saved sales documents of one chosen register with the selected document's lines below
 * them, and hands the current document to the opener. The constructor builds the band bar and both
 * grids, then load places the window, restores widths and the stored order, binds the data sources
 * to BaseDatabase, fills the register combo and refreshes. m_loading keeps the register combo's
 * changes from acting while load runs. zapytanie turns the bar's values into a DajFadokFiltr for
 * DajFadokQuery, PozRefresh reloads the lines of the current row, and Wpisz reads the document and
 * its lines by register and number for the opener's WpiszFADOK.
 */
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

DajFadok::DajFadok(QWidget *parent)
    : DokPicker(QStringLiteral("dajFADOK"), DajFadokCaption, parent)
{
    // With these, the base class sorts a header click on "Numer" (column 2) by the newest period
    // and number first.
    m_numberColumn = FadokNumberColumn;
    m_numberOrder = FadokNumberOrder;
    // A reset sorts by the kind column.
    m_resetOrder = QStringLiteral("2");
    build();
    qApp->installEventFilter(this);
    load();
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

    // During load the combo is filled and refreshed before the single GridRefresh, so reacting to
    // its value changes then would query a half-prepared window.
    connect(m_cmbRejestr, &vui::KelCombo::valueChanged, this, [this] {
        if (!m_loading)
            registerChanged();
    });
    connect(m_cmbDokum, &vui::KelCombo::valueChanged, this, [this] { filtrZmiana(); });
    // Only a whole date counts as an entry: a date typed partly adds no condition.
    connect(m_txtDatawyst, &vui::KelDate::valueChanged, this, [this] { filtrZmiana(); });

    // The documents take 0.6 of the height.
    zbuduj(3045,
        { QStringLiteral("gridFADOK"), QStringLiteral("dataFADOK"), DajFadokColumns(),
            QStringLiteral("gridFAPOZ"), QStringLiteral("dataFAPOZ"), DajFadokPozColumns() });
}

void DajFadok::place()
{
    vui::MainWindowHost *h = vui::host();
    // Without a main window the picker keeps the geometry it has.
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
    // A failed placement is swallowed, so the picker still loads wherever it stands.
    try {
        place();
    } catch (const std::exception &) {
    }
    BarsSetWidth(m_bar, DajFadokCaption, 2);
    ColumnsSetWidth(m_grid, DajFadokCaption);
    // With nothing stored, the order is "1", the first column. FadokStoredOrder reads an older
    // Val(fadok.numer) order as today's number order.
    KarOrder = FadokStoredOrder(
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
    // With no register chosen, both calls do nothing: KolumnyUstaw returns early, and czyta is
    // false.
    KolumnyUstaw();
    GridRefresh();
    m_loading = false;
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

qint32 DajFadok::rejestr() const
{
    const QVariant v = m_cmbRejestr->Value();
    // A Null or invalid value becomes 0, which every caller treats as no register.
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

void DajFadok::KolumnyUstaw()
{
    const qint32 r = rejestr();
    if (r <= 0)
        return;
    QString podstawa;
    QString sposob;
    // If the register row is missing, both texts stay empty. The lines then count as gross and per
    // line: columns 7 and 8 are hidden, and columns 9, 11 and 12 are shown.
    Trapped(DajFadokCaption + QStringLiteral(":RejestrVAT"), [&] {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT PodstawaVAT, SposobVAT FROM swrsp WHERE indrsp = ?"), { r });
        if (!rs.eof()) {
            podstawa = rs.value(0).toString();
            sposob = rs.value(1).toString();
        }
    });
    const FadokKolumny k = FadokKolumnyRejestru(podstawa, sposob, false, QString(), QString());
    // Only the columns in the two lists change; the others keep their visibility.
    for (int c : k.pozShown)
        m_lineGrid->setColumnVisible(c, true);
    for (int c : k.pozHidden)
        m_lineGrid->setColumnVisible(c, false);
}

void DajFadok::DokumentyLista()
{
    // The kind code serves as both the value and the shown text.
    RodzajeWczytaj(*m_cmbDokum,
        QStringLiteral("SELECT DISTINCT inddok, inddok FROM fadok WHERE indrsp = ?"),
        { rejestr() });
}

QString DajFadok::RegSection() const
{
    return FadokCaption;
}

vui::QuerySpec DajFadok::zapytanie(const QString &order, const QVariantList &userParams) const
{
    DajFadokFiltr f;
    f.indrsp = rejestr();
    f.numer = m_txtNumer->text();
    f.nazwa = m_txtNazwa->text();
    f.dokument = m_cmbDokum->Value();
    // A partly typed date is not valid and adds no date condition.
    if (m_txtDatawyst->isValid())
        f.datawyst = m_txtDatawyst->date();
    return DajFadokQuery(f, KarQuery, userParams, order);
}

void DajFadok::PozRefresh()
{
    const qint32 r = rejestr();
    if (r <= 0)
        return;
    vui::BusyCursor busy;
    Trapped(DajFadokCaption + QStringLiteral(":PozRefresh"), [&] {
        // Column 1 is the kind and column 2 the number. The lines' "Korekta" column shows only for
        // kinds beginning "KF", and with no rows it keeps its last visibility.
        const QString inddok = BiezacaWartosc(m_grid, m_data, 1).toString();
        if (m_data->rowCount() > 0)
            m_lineGrid->setColumnVisible(1, inddok.startsWith(QLatin1String("KF")));
        m_lineData->setQuery(FadokPozQuery(r, BiezacaWartosc(m_grid, m_data, 2).toString(), false));
    });
}

void DajFadok::cmdWybierz_Click()
{
    // A filter date that does not exist is refused, never dropped from the condition.
    if (!vui::KelDate::checkAll(this))
        return;
    KarRefresh(false);
}

void DajFadok::Wpisz(const QString &opcja)
{
    // With no rows or no current row nothing is handed over.
    if (m_data->rowCount() == 0 || m_grid->row() < 0)
        return;
    // Unlike the lines grid, which orders by Pozycja first, the handed lines put every
    // correction-flagged line before the others, each group ordered by Pozycja.
    przekaz(QStringLiteral("SELECT * FROM fadok WHERE Indrsp = ? AND Numer = ?"),
        QStringLiteral("SELECT * FROM fapoz WHERE Indrsp = ? AND Numer = ? "
                       "ORDER BY WskKor DESC, Pozycja"),
        { rejestr(), BiezacaWartosc(m_grid, m_data, 2).toString() },
        [&](vui::PickerOpener *opener, dao::Recordset &rstDok, dao::Recordset &rstPoz) {
            // The opener's result goes back to przekaz.
            return opener->WpiszFADOK(rstDok, rstPoz, opcja);
        });
}
