#include "sales_document/dokfadok.h"

#include "core/connection.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "forms_common/attachments.h"
#include "forms_common/controls.h"
#include "forms_common/formwindows.h"
#include "forms_common/records.h"
#include "main_window/documentkinds.h"
#include "main_window/numbering.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "platform/text/vb.h"
#include "platform/ui/cursor.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"
#include "sales_document/amounts.h"
#include "sales_document/dokfapoz.h"
#include "sales_document/editorkeys.h"
#include "sales_document/fadokattachments.h"
#include "sales_document/fadoklines.h"
#include "sales_document/totals.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kPhrase1 = QStringLiteral("od daty otrzymania faktury");
const QString kPhrase2 = QStringLiteral("od daty dostarczenia towaru");
const QString kPhrase3 = QStringLiteral("od daty wykonania usługi");
const QString kPlaceholderData = QStringLiteral("[data]");
const QString kDniSql = QStringLiteral("SELECT inddni FROM swdni ORDER BY inddni");
const QString kRateDateFormat = QStringLiteral("dd.MM.yyyy");

SalesDocumentSaveFn &saveSeam()
{
    static SalesDocumentSaveFn fn;
    return fn;
}

std::function<void(const QString &)> &testHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

// One step of a best-effort sequence: a failing step is skipped silently.
template <class F> void step(F &&f)
{
    try {
        f();
    } catch (const std::exception &) {
    }
}

QString text(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? vtext::cstr(v) : QString();
}

bool isWdt(const QString &kind)
{
    return kind == QLatin1String("FWDT") || kind == QLatin1String("KFWDT");
}

bool isDateText(const QString &t)
{
    return !t.trimmed().isEmpty() && vui::KelDate::parse(t.trimmed(), kRateDateFormat).isValid();
}

template <class T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// RAII mark of the window's own writes, which are not the user's edits.
class ProgramWrite {
public:
    explicit ProgramWrite(int &counter)
        : m_counter(counter)
    {
        ++m_counter;
    }
    ~ProgramWrite() { --m_counter; }
    ProgramWrite(const ProgramWrite &) = delete;
    ProgramWrite &operator=(const ProgramWrite &) = delete;

private:
    int &m_counter;
};

} // namespace

// ---- rules without windows ----------------------------------------------------------------------

void SalesDocumentSaveInstall(SalesDocumentSaveFn save)
{
    saveSeam() = std::move(save);
}

void FadokLoadTestHook(std::function<void(const QString &step)> hook)
{
    testHook() = std::move(hook);
}

void DokFadok::testPoint(const char *step)
{
    if (testHook())
        testHook()(QString::fromLatin1(step));
}

QString FadokKonAdres(
    const QString &kod, const QString &miejscowosc, const QString &ulica, const QString &nrdomu)
{
    return (
        kod + QLatin1Char(' ') + miejscowosc + QLatin1Char(' ') + ulica + QLatin1Char(' ') + nrdomu)
        .trimmed();
}

QString FadokKonIdentyfikator(const QString &symIde, const QString &numIde)
{
    const QString id = (symIde + QStringLiteral(": ") + numIde).trimmed();
    return id == QLatin1String(":") ? QString() : id;
}

QStringList FadokKorygowaneRodzaje(const QString &kind)
{
    return { kind.mid(1), kind };
}

QVariant FadokKursCztery(const QVariant &rate)
{
    if (!rate.isValid() || rate.isNull())
        return QVariant();
    bool ok = false;
    const double v = rate.toDouble(&ok);
    if (!ok)
        return QVariant();
    return vtext::roundHalfAwayFromZero(v, 4);
}

QVariant FadokKursZUstawien(const QString &stored, const QDate &today)
{
    if (stored.isEmpty() || stored.left(10) != today.toString(kRateDateFormat))
        return QVariant();
    QString rest = stored.mid(11);
    rest.replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = vtext::val(rest);
    if (!(v > 0))
        return QVariant();
    return FadokKursCztery(v);
}

QString FadokKursDoUstawien(const QDate &date, const QString &rateText)
{
    return date.toString(kRateDateFormat) + QLatin1Char('|') + rateText;
}

QString FadokPytanieZamkniecia(const QString &kindText, const QString &number)
{
    return QStringLiteral("Dokument: ") + kindText + QStringLiteral(" Nr ") + number
        + QStringLiteral(" został zmieniony. Zapisać zmiany?");
}

// ---- the parts the window composes --------------------------------------------------------------

struct DokFadok::Panels : public fadok::LinesHost, public fadok::AttachmentsHost {
    explicit Panels(DokFadok &w)
        : win(w)
    {
    }

    QWidget *editorWindow() override { return &win; }
    QString rodzajDokumentu() const override { return text(win.m_cmbDok->Value()); }
    bool kursWidoczny() const override { return !win.m_txtKurs->isHidden(); }
    QVariant kurs() const override { return win.Kurs(); }
    void kursFocus() override { win.m_txtKurs->setFocus(); }
    QVariant kursPoprzedni() const override { return win.m_stan.KursPoprzedni; }
    qint32 konPoziom() const override { return win.m_stan.KonPoziom; }
    QString waluta() const override { return win.m_cmbIndwal->Text(); }
    bool dokKorEnabled() const override { return win.m_cmbDokKor->isEnabled(); }
    void setZmieniony(bool value) override { win.m_stan.Zmieniony = value; }
    void SumujWartosc() override { win.SumujWartosc(); }
    QWidget *lineEditorLoad() override { return win.lineEditorLoad(); }

    qint32 rejestrIndrsp() const override { return SpRejestrBiezacy.Indrsp; }
    QString rejestrNazwa() const override { return SpRejestrBiezacy.Nazwa; }
    QString numer() const override { return win.m_txtNumer->text(); }

    DokFadok &win;
    fadok::FadokLines *lines = nullptr;
    fadok::FadokAttachments *attachments = nullptr;
};

// ---- the window ---------------------------------------------------------------------------------

DokFadok::DokFadok(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dokFADOK"));
    setWindowTitle(DokFadokCaptionNowy);
    vui::setWindowTag(this, vui::kTagDokument);
    m_parts = new Panels(*this);
    buildWindow();
    resize(vui::twipsToPixels(this, 9885), vui::twipsToPixels(this, 6300));
    connectHandlers();
    Form_Load();
}

DokFadok::~DokFadok()
{
    delete m_parts;
}

QString DokFadok::caption() const
{
    return windowTitle();
}

bool DokFadok::poprawa() const
{
    return windowTitle().contains(QLatin1String("Poprawa"));
}

void DokFadok::buildWindow()
{
    auto *outer = new QHBoxLayout(this);
    auto *main = new QVBoxLayout;
    outer->addLayout(main, 1);

    // Header.
    auto *head = new QGridLayout;
    main->addLayout(head);
    m_cmbDok = named(new vui::KelCombo(this), "cmbDok");
    m_cmbDok->setSlownik(QStringLiteral("SWDSP"));
    m_cmbDok->setEmptyText(QString());
    head->addWidget(vui::label(this, "labDok", QStringLiteral("Dokum&ent"), m_cmbDok), 0, 0);
    head->addWidget(m_cmbDok, 1, 0);
    m_txtNumer = named(new QLineEdit(this), "txtNumer");
    m_txtNumer->setMaxLength(20);
    m_txtNumer->setEnabled(false);
    head->addWidget(vui::label(this, "labNumer", QStringLiteral("Nu&mer"), m_txtNumer), 0, 1);
    head->addWidget(m_txtNumer, 1, 1);
    m_txtDatawyst = named(new vui::KelDate(this), "txtDatawyst");
    m_txtDatawyst->setValue(QDate::currentDate());
    head->addWidget(
        vui::label(this, "labDatawyst", QStringLiteral("&Data wystawienia"), m_txtDatawyst), 0, 2);
    head->addWidget(m_txtDatawyst, 1, 2);
    m_txtDatasprz = named(new vui::KelDate(this), "txtDatasprz");
    m_txtDatasprz->setValue(QDate::currentDate());
    m_labDatasprz = vui::label(this, "labDatasprz", QStringLiteral("Data dostawy"), m_txtDatasprz);
    head->addWidget(m_labDatasprz, 0, 3);
    head->addWidget(m_txtDatasprz, 1, 3);

    m_txtNazkon = named(new QPlainTextEdit(this), "txtNazkon");
    m_txtNazkon->setReadOnly(true);
    m_txtNazkon->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtNazkon->setFixedHeight(48);
    m_cmdWpiszKon = named(new QPushButton(QStringLiteral("..."), this), "cmdWpiszKon");
    head->addWidget(
        vui::label(this, "labKontrahent", QStringLiteral("Nabywca (&kontrahent)"), m_cmdWpiszKon),
        2, 0);
    auto *buyerRow = new QHBoxLayout;
    buyerRow->addWidget(m_txtNazkon, 1);
    buyerRow->addWidget(m_cmdWpiszKon);
    head->addLayout(buyerRow, 3, 0, 1, 2);

    m_txtPodstawa = named(new QLineEdit(this), "txtPodstawa");
    m_txtPodstawa->setMaxLength(50);
    m_labPodstawa
        = vui::label(this, "labPodstawa", QStringLiteral("Na p&odstawie dokumentu"), m_txtPodstawa);
    head->addWidget(m_labPodstawa, 2, 2);
    head->addWidget(m_txtPodstawa, 3, 2, 1, 2);

    m_cmbDokKor = named(new vui::KelCombo(this), "cmbDokKor");
    m_cmbDokKor->setEmptyText(QString());
    m_labDokKor = vui::label(this, "labDokKor", QStringLiteral("Korygowany dokument"), m_cmbDokKor);
    m_txtKorNumer = named(new QLineEdit(this), "txtKorNumer");
    m_txtKorNumer->setMaxLength(20);
    m_labNumerKor = vui::label(this, "labNumerKor", QStringLiteral("Numer"), m_txtKorNumer);
    m_txtKorDatawyst = named(new vui::KelDate(this), "txtKorDatawyst");
    m_labDatawystKor
        = vui::label(this, "labDatawystKor", QStringLiteral("Z dnia"), m_txtKorDatawyst);
    head->addWidget(m_labDokKor, 4, 0);
    head->addWidget(m_cmbDokKor, 5, 0);
    head->addWidget(m_labNumerKor, 4, 1);
    head->addWidget(m_txtKorNumer, 5, 1);
    head->addWidget(m_labDatawystKor, 4, 2);
    head->addWidget(m_txtKorDatawyst, 5, 2);

    m_txtWydane = named(new QLineEdit(this), "txtWydane");
    m_txtWydane->setMaxLength(50);
    m_labWydane = vui::label(this, "labWydane", QStringLiteral("W&ydane wg"), m_txtWydane);
    m_cmbUprawniony = named(new QComboBox(this), "cmbUprawniony");
    m_cmbUprawniony->setEditable(true);
    m_labUprawniony
        = vui::label(this, "labUprawniony", QStringLiteral("Od&biorca dokumentu"), m_cmbUprawniony);
    head->addWidget(m_labWydane, 6, 0);
    head->addWidget(m_txtWydane, 7, 0, 1, 2);
    head->addWidget(m_labUprawniony, 6, 2);
    head->addWidget(m_cmbUprawniony, 7, 2, 1, 2);

    m_cmbIndfpl = named(new vui::KelCombo(this), "cmbIndfpl");
    m_cmbIndfpl->setSql(
        QStringLiteral("SELECT indfpl, nazwa FROM swfpl ORDER BY nazwa COLLATE POLISH"));
    m_cmbIndfpl->setSlownik(QStringLiteral("SWFPL"));
    m_cmbIndfpl->setEmptyText(QString());
    m_cmbDni = named(new QComboBox(this), "cmbDni");
    m_cmbDni->setEditable(true);
    m_cmbTerplat = named(new QComboBox(this), "cmbTerplat");
    m_cmbTerplat->setEditable(true);
    m_cmbTerplat->addItems({ kPlaceholderData, kPhrase1, kPhrase2, kPhrase3 });
    m_cmbTerplat->setCurrentIndex(-1);
    m_cmbTerplat->lineEdit()->setMaxLength(50);
    m_cmbIndrch = named(new vui::KelCombo(this), "cmbIndrch");
    m_cmbIndrch->setSql(
        QStringLiteral("SELECT indrch, nazwa FROM swrch ORDER BY nazwa COLLATE POLISH"));
    m_cmbIndrch->setSlownik(QStringLiteral("SWRCH"));
    m_cmbIndrch->setEmptyText(QString());
    head->addWidget(
        vui::label(this, "labSposoZap", QStringLiteral("&Sposób zapłaty"), m_cmbIndfpl), 8, 0);
    head->addWidget(m_cmbIndfpl, 9, 0);
    head->addWidget(vui::label(this, "labDni", QStringLiteral("Dn&i"), m_cmbDni), 8, 1);
    head->addWidget(m_cmbDni, 9, 1);
    head->addWidget(
        vui::label(this, "labTermin", QStringLiteral("&Termin płatności"), m_cmbTerplat), 8, 2);
    head->addWidget(m_cmbTerplat, 9, 2);
    head->addWidget(
        vui::label(this, "labRachBank", QStringLiteral("Płatne na &rachunek bankowy"), m_cmbIndrch),
        8, 3);
    head->addWidget(m_cmbIndrch, 9, 3);

    // The line grids and the tab control come from the lines part; the remarks and the
    // attachments panel fill its last two pages.
    m_parts->lines = new fadok::FadokLines(*m_parts, this);
    m_tabPoz = m_parts->lines->tabPoz();
    m_gridPoz = m_parts->lines->gridPoz();
    m_gridKor = m_parts->lines->gridKor();
    m_cmdPozNowa = m_parts->lines->cmdPozNowa();
    m_cmdPozPopraw = m_parts->lines->cmdPozPopraw();
    m_cmdPozUsun = m_parts->lines->cmdPozUsun();
    main->addWidget(m_tabPoz, 1);
    m_txtUwagi = named(new QPlainTextEdit(m_parts->lines->tabUwagi()), "txtUwagi");
    auto *uwagi = new QVBoxLayout(m_parts->lines->tabUwagi());
    uwagi->addWidget(m_txtUwagi);
    m_parts->attachments = new fadok::FadokAttachments(*m_parts, m_parts->lines->tabZrodlo());

    // Footer.
    auto *foot = new QGridLayout;
    main->addLayout(foot);
    m_cmbIndsds = named(new vui::KelCombo(this), "cmbIndsds");
    m_cmbIndsds->setSql(
        QStringLiteral("SELECT indsds, nazwa FROM swsds ORDER BY nazwa COLLATE POLISH"));
    m_cmbIndsds->setSlownik(QStringLiteral("SWSDS"));
    m_cmbIndsds->setEmptyText(QStringLiteral("(brak)"));
    foot->addWidget(vui::label(this, "labStopka", QStringLiteral("Stopka"), m_cmbIndsds), 0, 0);
    foot->addWidget(m_cmbIndsds, 1, 0);
    m_txtKurs = named(new vui::KelNumber(this), "txtKurs");
    m_txtKurs->setFormat(QStringLiteral("0.0000"));
    m_txtKurs->setDecimals(4);
    m_labKurs = vui::label(this, "labKurs", QStringLiteral("Kurs"), m_txtKurs);
    foot->addWidget(m_labKurs, 0, 1);
    foot->addWidget(m_txtKurs, 1, 1);
    auto total = [this](const char *name) {
        auto *n = named(new vui::KelNumber(this), name);
        n->setFormat(QStringLiteral("#,##0.00"));
        QFont f = n->font();
        f.setBold(true);
        n->setFont(f);
        return n;
    };
    foot->addWidget(vui::label(this, "labRazNetto", QStringLiteral("Razem Netto")), 0, 3);
    foot->addWidget(vui::label(this, "labKwotaVAT", QStringLiteral("Kwota VAT")), 0, 4);
    foot->addWidget(vui::label(this, "labRazBrutto", QStringLiteral("Razem Brutto")), 0, 5);
    m_txtRazNettoWal = total("txtRazNettoWal");
    m_txtRazVATWal = total("txtRazVATWal");
    m_txtRazBruttoWal = total("txtRazBruttoWal");
    m_txtRazNetto = total("txtRazNetto");
    m_txtRazVAT = total("txtRazVAT");
    m_txtRazBrutto = total("txtRazBrutto");
    for (vui::KelNumber *n : { m_txtRazNettoWal, m_txtRazVATWal, m_txtRazBruttoWal })
        n->setEnabled(false);
    m_cmbIndwal = named(new vui::KelCombo(this), "cmbIndwal");
    m_cmbIndwal->setSql(QStringLiteral("SELECT indwal, indwal FROM swwal ORDER BY indwal"));
    m_cmbIndwal->setSlownik(QStringLiteral("SWWAL"));
    m_cmbIndwal->setEmptyText(QString());
    m_txtPLN = named(new QLineEdit(QStringLiteral("PLN"), this), "txtPLN");
    m_txtPLN->setEnabled(false);
    m_txtPLN->hide();
    // The footer's columns are sized by the totals: without a floor the two lists would shrink
    // below their texts ("(brak)", the currency code).
    m_cmbIndsds->setMinimumContentsLength(10);
    m_cmbIndwal->setMinimumContentsLength(4);
    for (vui::KelCombo *c : { m_cmbIndsds, m_cmbIndwal })
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    foot->addWidget(vui::label(this, "Label2", QStringLiteral("Waluta"), m_cmbIndwal), 0, 2);
    foot->addWidget(m_cmbIndwal, 1, 2);
    foot->addWidget(m_txtRazNettoWal, 1, 3);
    foot->addWidget(m_txtRazVATWal, 1, 4);
    foot->addWidget(m_txtRazBruttoWal, 1, 5);
    foot->addWidget(m_txtPLN, 2, 2);
    foot->addWidget(m_txtRazNetto, 2, 3);
    foot->addWidget(m_txtRazVAT, 2, 4);
    foot->addWidget(m_txtRazBrutto, 2, 5);

    // Side panel.
    auto *side = new QVBoxLayout;
    outer->addLayout(side);
    m_cmdZamknij = named(new QPushButton(QStringLiteral("Z&amknij"), this), "cmdZamknij");
    m_cmdZapisz = named(new QPushButton(QStringLiteral("&Zapisz"), this), "cmdZapisz");
    m_cbDrukuj = named(new QCheckBox(QStringLiteral("Druku&j"), this), "cbDrukuj");
    // every letter of "Auto KP" is another caption's Alt letter in this window
    m_cbAutoKP = named(new QCheckBox(QStringLiteral("Auto KP"), this), "cbAutoKP");
    m_cbAutoKP->setToolTip(QStringLiteral("Automatycznie wystaw dokument KP"));
    m_cbAutoKP->setEnabled(false);
    m_cbAutoKP->hide();
    side->addWidget(m_cmdZamknij);
    side->addWidget(m_cmdZapisz);
    side->addWidget(m_cbDrukuj);
    side->addWidget(m_cbAutoKP);
    side->addWidget(vui::label(this, "labPozycje", QStringLiteral("Pozycje")));
    side->addWidget(m_cmdPozNowa);
    side->addWidget(m_cmdPozPopraw);
    side->addWidget(m_cmdPozUsun);
    m_cmdWczytaj = named(new QPushButton(QStringLiteral("&Wczytaj"), this), "cmdWczytaj");
    m_cmdWczytMenu = named(new QPushButton(QStringLiteral("▾"), this), "cmdWczytMenu");
    auto *load = new QHBoxLayout;
    load->addWidget(m_cmdWczytaj);
    load->addWidget(m_cmdWczytMenu);
    side->addLayout(load);
    side->addStretch(1);
    // The pop-up of sources; never part of a menu bar.
    m_mnuDokWczytaj = new QMenu(QStringLiteral("Wczytaj"), this);
    m_mnuDokWczytaj->setObjectName(QStringLiteral("mnuDokWczytaj"));
    const struct {
        const char *name;
        const char *caption;
        void (DokFadok::*run)();
    } sources[] = {
        { "mnuDokFaktura", "Dokument sprzedaży", &DokFadok::cmdWczytaj_Click },
        { "mnuDokMagazyn", "Dokument magazynowy", &DokFadok::WczytajDokumentMagazynowy },
        { "mnuDokZamow", "Zamówienie", &DokFadok::WczytajZamowienie },
        { "mnuDokZlectran", "Zlecenie transportowe", &DokFadok::WczytajZlecenieTransportowe },
    };
    for (const auto &source : sources) {
        QAction *a = m_mnuDokWczytaj->addAction(QString::fromUtf8(source.caption));
        a->setObjectName(QString::fromLatin1(source.name));
        const auto run = source.run;
        connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
    }

    // The keys of every control pass through the window first (Ctrl+Enter saves).
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

void DokFadok::connectHandlers()
{
    connect(m_cmbDok, &vui::KelCombo::valueChanged, this, [this] { cmbDok_Change(); });
    connect(m_cmbDok, &vui::KelCombo::refillRequested, this, [this] { cmbDok_Refill(); });
    connect(m_cmbIndfpl, &vui::KelCombo::valueChanged, this, [this] { cmbIndfpl_Change(); });
    connect(m_cmbIndwal, &vui::KelCombo::valueChanged, this, [this] { cmbIndwal_Change(); });
    connect(m_cmbDni, &QComboBox::editTextChanged, this, [this] { cmbDni_Change(); });
    connect(m_cmbDni, &QComboBox::activated, this, [this] { cmbDni_Change(); });
    connect(
        m_cmbTerplat->lineEdit(), &QLineEdit::textEdited, this, [this] { cmbTerplat_Change(); });
    connect(m_cmbTerplat, &QComboBox::activated, this, [this](int i) { cmbTerplat_Click(i); });
    connect(m_txtDatawyst, &vui::KelDate::valueChanged, this, [this] { terminPrzelicz(); });
    connect(m_txtKurs, &vui::KelNumber::focusGained, this, [this] { txtKurs_GotFocus(); });
    connect(m_txtKurs, &vui::KelNumber::focusLost, this, [this] { txtKurs_Validate(); });
    connect(m_cmdWpiszKon, &QPushButton::clicked, this, [this] { cmdWpiszKon_Click(); });
    connect(m_cmdZapisz, &QPushButton::clicked, this, [this] { cmdZapisz_Click(); });
    connect(m_cmdZamknij, &QPushButton::clicked, this, [this] { cmdZamknij_Click(); });
    connect(m_cmdWczytaj, &QPushButton::clicked, this, [this] { cmdWczytaj_Click(); });
    connect(m_cmdWczytMenu, &QPushButton::clicked, this, [this] { cmdWczytMenu_Click(); });

    for (vui::KelCombo *combo : { m_cmbIndfpl, m_cmbIndrch, m_cmbIndsds }) {
        connect(
            combo, &vui::KelCombo::keyDown, this, [this, combo](int key, Qt::KeyboardModifiers) {
                if (key == Qt::Key_Insert)
                    insertKey(combo);
            });
    }

    // The user's edits of the header and the remarks change the document; the window's own
    // writes do not.
    auto mark = [this] {
        if (m_programWrite == 0)
            m_stan.Zmieniony = true;
    };
    for (vui::KelCombo *c :
        { m_cmbDok, m_cmbDokKor, m_cmbIndfpl, m_cmbIndrch, m_cmbIndsds, m_cmbIndwal })
        connect(c, &vui::KelCombo::userChanged, this, mark);
    for (QLineEdit *e : { m_txtNumer, m_txtPodstawa, m_txtKorNumer, m_txtWydane })
        connect(e, &QLineEdit::textEdited, this, mark);
    for (vui::KelDate *d : { m_txtDatawyst, m_txtDatasprz, m_txtKorDatawyst })
        connect(d, &vui::KelDate::valueEdited, this, mark);
    connect(m_txtKurs, &vui::KelNumber::valueEdited, this, mark);
    for (QComboBox *c : { m_cmbUprawniony, m_cmbDni, m_cmbTerplat }) {
        connect(c, &QComboBox::activated, this, mark);
        connect(c->lineEdit(), &QLineEdit::textEdited, this, mark);
    }
    connect(m_txtUwagi, &QPlainTextEdit::textChanged, this, mark);
}

QWidget *DokFadok::lineEditorLoad()
{
    return vui::windows().load<DokFapoz>(
        QStringLiteral("dokFAPOZ"), [this] { return new DokFapoz(this); });
}

QVariant DokFadok::Kurs() const
{
    return FadokKursCztery(m_txtKurs->Value());
}

void DokFadok::loadSteps(bool defineColumns)
{
    ControlEnable(m_txtNazkon, false);
    ControlEnable(m_txtRazBrutto, false);
    ControlEnable(m_txtRazNetto, false);
    ControlEnable(m_txtRazVAT, false);
    {
        // "Kolor tla" is a colour number (0x00BBGGRR); a negative one names a system colour,
        // which the palette already gives.
        bool ok = false;
        const qint64 colour = RegSettings().KolorTla.toLongLong(&ok);
        if (ok && colour >= 0) {
            QPalette p = m_gridKor->palette();
            const QColor c(
                int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
            p.setColor(QPalette::Base, c);
            p.setColor(QPalette::Window, c);
            m_gridKor->setPalette(p);
        }
    }
    if (defineColumns) {
        m_parts->lines->UstawKolumnyPozycji(m_gridPoz);
        m_parts->lines->UstawKolumnyPozycji(m_gridKor);
    }
    ComboPopulate(m_cmbDni, kDniSql, QString());
    for (vui::KelCombo *combo : { m_cmbIndfpl, m_cmbIndrch, m_cmbIndsds }) {
        combo->setDatabase(BaseDatabase);
        combo->Refresh();
    }
    m_tabPoz->setTabVisible(1, false);
    m_cmbIndwal->setDatabase(BaseDatabase);
    m_cmbIndwal->Refresh();
    m_cbAutoKP->setVisible(SpRejestrBiezacy.KasaIndrka > 0 && ProgramKasa);
}

void DokFadok::Form_Load()
{
    Trapped(caption() + QStringLiteral(":Load"), [&] {
        loadSteps(true);
        UstawParametryRejestru();
    });
}

void DokFadok::UstawParametryRejestru(const QString &rodzaj)
{
    const SpRejestr &reg = SpRejestrBiezacy;
    step([&] {
        m_cmbDokKor->Clear();
        const QString kind = text(m_cmbDok->Value());
        if (kind.startsWith(QLatin1Char('K'))) {
            for (const QString &k : FadokKorygowaneRodzaje(kind))
                m_cmbDokKor->AddEntry(k, DokumentNazwa(k));
        }
    });
    step([&] {
        if (reg.Indwal.isEmpty()) {
            m_cmbIndwal->setValue(QStringLiteral("PLN"));
            ControlEnable(m_cmbIndwal, true);
        } else {
            m_cmbIndwal->setValue(reg.Indwal);
            ControlEnable(m_cmbIndwal, false);
        }
    });
    step([&] { m_parts->lines->UstawUkladKolumn(reg.PodstawaVAT, reg.SposobVAT); });
    step([&] { m_cmbDok->Clear(); });
    step([&] {
        if (reg.MiesiacVAT) {
            m_labDatasprz->setText(QStringLiteral("Miesiąc dostawy"));
            m_txtDatasprz->setFormat(
                MiesiacFormat.isEmpty() ? QStringLiteral("MM.yyyy") : MiesiacFormat);
        } else {
            m_labDatasprz->setText(QStringLiteral("Data dostawy"));
            m_txtDatasprz->setFormat(QStringLiteral("dd.MM.yyyy"));
            m_txtDatasprz->setValue(m_txtDatawyst->Value());
        }
    });
    step([&] { UstawNumer(); });
    step([&] { m_parts->lines->Wyczysc(); });
    step([&] {
        m_txtRazNetto->setValue(QVariant());
        m_txtRazVAT->setValue(QVariant());
        m_txtRazBrutto->setValue(QVariant());
    });
    step([&] { WpiszWartosciStartowe(rodzaj); });
    m_stan.Zmieniony = false;
}

void DokFadok::UstawNumer()
{
    const SpRejestr &reg = SpRejestrBiezacy;
    step([&] {
        if (!poprawa()) {
            const NumerNowyWynik n
                = NumerPropozycja(QStringLiteral("fadok"), QStringLiteral("swrsp"),
                    QStringLiteral("datawyst"), reg.Indrsp, m_txtDatawyst->Value());
            m_txtNumer->setText(n.numer);
        }
    });
    step([&] { ControlEnable(m_txtNumer, reg.NumEdycja); });
    step([&] {
        const QString kind = text(m_cmbDok->Value());
        DokumentyComboWczytaj(reg.Dokumenty, *m_cmbDok, QString(), false);
        if (!kind.isEmpty() && m_cmbDok->Exists(kind))
            m_cmbDok->setValue(kind);
    });
    step([&] { UstawRodzajDokumentu(text(m_cmbDok->Value())); });
}

void DokFadok::cmbDok_Change()
{
    const QString kind = text(m_cmbDok->Value());
    step([&] { m_parts->lines->ZmianaRodzaju(kind); });
    step([&] {
        if (fadok::isKorekta(kind) && m_txtUwagi->toPlainText().isEmpty()) {
            ProgramWrite w(m_programWrite);
            m_txtUwagi->setPlainText(QStringLiteral("Powód korekty:"));
        }
    });
    step([&] {
        const bool wdt = kind.contains(QLatin1String("WDT"));
        m_txtRazNettoWal->setVisible(wdt);
        m_txtRazVATWal->setVisible(wdt);
        m_txtRazBruttoWal->setVisible(wdt);
        m_txtPLN->setVisible(wdt);
        m_txtPLN->setEnabled(false);
        // the totals in the currency take rows of their own: the window grows to show them
        vui::fitLayout(this);
    });
    step([&] { UstawRodzajDokumentu(kind); });
    step([&] { SumujWartosc(); });
}

void DokFadok::cmbDok_Refill()
{
    step([&] { DokumentyComboWczytaj(SpRejestrBiezacy.Dokumenty, *m_cmbDok, QString(), false); });
    step([&] { cmbDok_Change(); });
}

void DokFadok::UstawRodzajDokumentu(const QString &kind)
{
    const QList<QWidget *> moved { m_labUprawniony, m_cmbUprawniony, m_labWydane, m_txtWydane };
    for (QWidget *w : moved)
        w->hide();
    const QList<QWidget *> kor { m_labDokKor, m_cmbDokKor, m_labNumerKor, m_txtKorNumer,
        m_labDatawystKor, m_txtKorDatawyst };
    if (fadok::isKorekta(kind)) {
        step([&] {
            m_labPodstawa->hide();
            m_txtPodstawa->hide();
            for (QWidget *w : kor)
                w->show();
        });
        step([&] {
            m_cmbDokKor->Clear();
            for (const QString &k : FadokKorygowaneRodzaje(kind))
                m_cmbDokKor->AddEntry(k, DokumentNazwa(k));
        });
    } else {
        step([&] {
            for (QWidget *w : kor)
                w->hide();
            m_labPodstawa->show();
            m_txtPodstawa->show();
            ControlEnable(m_cmbDokKor, true);
            ControlEnable(m_txtKorNumer, true);
            ControlEnable(m_txtKorDatawyst, true);
        });
    }
    step([&] {
        if (isWdt(kind)) {
            m_labKurs->show();
            m_txtKurs->show();
            m_parts->lines->UstawCenaEuro(kind);
            OdczytKursu(m_cmbIndwal->Text());
        } else {
            m_labKurs->hide();
            m_txtKurs->hide();
            m_txtKurs->setValue(QVariant());
            m_parts->lines->UstawCenaEuro(kind);
        }
    });
    for (QWidget *w : moved)
        w->show();
    m_cmdPozNowa->setEnabled(true);
    m_cmdPozUsun->setEnabled(true);
}

void DokFadok::WpiszWartosciStartowe(const QString &rodzaj)
{
    dao::Recordset rs = BaseDatabase.openRecordset(
        QStringLiteral("SELECT Startdok, Startfpl, Startdni, Startter, Startrch, Startwal, "
                       "Startblok FROM swrsp WHERE indrsp = ?"),
        { SpRejestrBiezacy.Indrsp });
    if (rs.eof())
        return;
    const QVariant startDok = rs.value(QStringLiteral("Startdok"));
    const QVariant startFpl = rs.value(QStringLiteral("Startfpl"));
    const QString startDni = text(rs.value(QStringLiteral("Startdni")));
    const QString startTer = text(rs.value(QStringLiteral("Startter")));
    const QVariant startRch = rs.value(QStringLiteral("Startrch"));
    const QString startWal = text(rs.value(QStringLiteral("Startwal")));
    const QVariant startBlok = rs.value(QStringLiteral("Startblok"));
    rs.close();
    step([&] {
        if (!rodzaj.isEmpty() && m_cmbDok->Exists(rodzaj))
            m_cmbDok->setValue(rodzaj);
        else
            m_cmbDok->setValue(startDok);
    });
    step([&] { m_cmbIndfpl->setValue(startFpl); });
    step([&] { m_cmbDni->setEditText(startDni); });
    step([&] { m_cmbTerplat->setEditText(startTer); });
    step([&] { m_cmbIndrch->setValue(startRch); });
    step([&] {
        if (!startWal.isEmpty())
            m_cmbIndwal->setValue(startWal);
    });
    m_stan.StartBlok = startBlok.isValid() && !startBlok.isNull() && startBlok.toInt() != 0;
    // The payment form's handler runs only when the form changed; the cash box follows the
    // register's form whatever the previous document or register chose.
    step([&] {
        bool autorozlicz = false;
        OdczytBezTerminu(text(m_cmbIndfpl->Value()).toInt(), autorozlicz);
        autoKPWgFormy(autorozlicz);
    });
}

void DokFadok::NowyDokument(const QString &rodzaj)
{
    ProgramWrite w(m_programWrite);
    setWindowTitle(DokFadokCaptionNowy);
    step([&] { m_txtNumer->setReadOnly(false); });
    m_stan.PopKorIndrsp = 0;
    m_stan.KorWersja.clear();
    m_stan.PopNumer.clear();
    m_stan.PopWersja.clear();
    m_stan.ZamIndrzm = 0;
    m_stan.ZamNumer.clear();
    m_stan.TraIndrtr = 0;
    m_stan.TraNumer.clear();
    m_stan.ZamFaktura.clear();
    m_stan.TraFaktura.clear();
    m_stan.ZrodloIndrsp = 0;
    m_stan.ZrodloInddok = QStringLiteral("0");
    m_stan.ZrodloNumer = QStringLiteral("0");
    m_stan.PopZaplacono = vtext::Currency();
    // A document whose buyer is missing must never be saved to the previous document's buyer.
    m_stan.KonIndkon = 0;
    m_stan.KonNazwa.clear();
    m_stan.KonAdres.clear();
    m_stan.KonIdentyfikator.clear();
    m_stan.KonPoziom = 0;
    const QVariant issue = m_txtDatawyst->Value();
    const QVariant delivery = m_txtDatasprz->Value();
    step([&] { FormClear(this); });
    step([&] { m_txtPLN->setText(QStringLiteral("PLN")); });
    step([&] { m_parts->lines->Wyczysc(); });
    // The previous document's files and recipients are not the new one's.
    step([&] { m_parts->attachments->Wyczysc(); });
    step([&] { m_cmbUprawniony->clear(); });
    // A reference locked by a loaded correction opens again, as in a new window.
    step([&] {
        ControlEnable(m_cmbDokKor, true);
        ControlEnable(m_txtKorNumer, true);
        ControlEnable(m_txtKorDatawyst, true);
    });
    step([&] {
        m_txtDatawyst->setValue(issue);
        m_txtDatasprz->setValue(delivery);
    });
    // The register's start: kind, currency, payment terms, bank account, Auto KP and the number
    // proposed for the kept issue date. Emptied controls never stand for them: an empty currency
    // made the next document's cash document and line rates wrong.
    step([&] { UstawParametryRejestru(rodzaj); });
    step([&] { m_txtDatasprz->setValue(delivery); });
    m_stan.Zmieniony = false;
}

void DokFadok::OtworzNowy()
{
    step([&] {
        ProgramWrite w(m_programWrite);
        m_txtDatawyst->setValue(QDate::currentDate());
        m_txtDatasprz->setValue(QDate::currentDate());
        m_tabPoz->setCurrentIndex(0);
    });
    NowyDokument();
}

void DokFadok::opuscPole()
{
    QWidget *focused = focusWidget();
    if (focused == m_txtKurs) {
        // The rate replay; the box keeps the focus, so the rate it now holds is the one held
        // on entering it.
        step([&] { txtKurs_Validate(); });
        step([&] { txtKurs_GotFocus(); });
    } else if (focused == m_txtDatawyst) {
        step([&] { txtDatawyst_LostFocus(); });
    }
}

bool DokFadok::ZapiszDokument()
{
    // Every date box holds a date or nothing before any check of the save runs; so does the
    // payment term when it is written as a date.
    if (!vui::KelDate::checkAll(this))
        return false;
    const QString term = m_cmbTerplat->currentText();
    if (m_cmbTerplat->isEnabled() && vui::KelDate::looksLikeDate(term) && !isDateText(term)) {
        vui::msgBox(vui::KelDate::invalidText(QStringLiteral("Termin płatności"), term, false),
            vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer, QString(), this);
        m_cmbTerplat->setFocus();
        if (QLineEdit *edit = m_cmbTerplat->lineEdit())
            edit->selectAll();
        return false;
    }
    opuscPole();
    const SalesDocumentSaveFn &save = saveSeam();
    if (!save)
        return false;
    return save(*this);
}

bool DokFadok::Form_QueryUnload()
{
    if (!fadok::GridHasLines(m_gridPoz) || !m_stan.Zmieniony)
        return true;
    const vui::Answer a = vui::msgBox(FadokPytanieZamkniecia(m_cmbDok->Text(), m_txtNumer->text()),
        vui::Buttons::YesNoCancel, vui::Icon::Question, vui::Answer::NoAnswer, QString(), this);
    if (a == vui::Answer::No)
        return true;
    if (a == vui::Answer::Yes)
        return ZapiszDokument();
    return false;
}

void DokFadok::Form_Unload()
{
    // The window is only hidden: the document it held was saved or given up at the closing
    // question, which the next opening must not ask again.
    m_stan.Zmieniony = false;
    for (QPointer<QWidget> *picker : { &m_dajSWKON, &m_dajFADOK }) {
        if (QWidget *w = picker->data())
            step([&] { vui::unloadWindow(w); });
        *picker = nullptr;
    }
    step([&] {
        if (vui::MainWindowHost *h = vui::host()) {
            if (QWidget *main = h->window()) {
                main->show();
                main->raise();
            }
        }
    });
}

void DokFadok::closeEvent(QCloseEvent *event)
{
    // A load in progress keeps the window (and the lines it is writing).
    if (m_wczytywanie) {
        event->ignore();
        return;
    }
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

bool DokFadok::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (salesdoc::IsSaveKey(key)) {
            cmdZapisz_Click();
            return true;
        }
        if (key->key() == Qt::Key_Insert
            && (watched == m_cmbDni || watched == m_cmbDni->lineEdit())) {
            insertKey(m_cmbDni);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == m_txtDatawyst) {
        txtDatawyst_LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void DokFadok::keyPressEvent(QKeyEvent *event)
{
    if (salesdoc::IsSaveKey(event)) {
        cmdZapisz_Click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        cmdZamknij_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DokFadok::cmdZapisz_Click()
{
    if (ZapiszDokument())
        close();
}

void DokFadok::cmdZamknij_Click()
{
    close();
}

// Ends editing a saved document: a register or database change must never let the document
// opened in one register replace the document with its number in another.
void DokFadok::endEditMode()
{
    setWindowTitle(DokFadokCaptionNowy);
    vui::setWindowTag(this, vui::kTagNowy);
    step([&] { m_txtNumer->setReadOnly(false); });
    m_stan.PopNumer.clear();
    m_stan.PopWersja.clear();
    m_stan.PopZaplacono = vtext::Currency();
    m_stan.PopKorIndrsp = 0;
    m_stan.KorWersja.clear();
}

void DokFadok::RejestrChange()
{
    endEditMode();
    step([&] { UstawParametryRejestru(); });
    step([&] { m_cbAutoKP->setVisible(SpRejestrBiezacy.KasaIndrka > 0); });
}

void DokFadok::BaseChange()
{
    endEditMode();
    // Nothing of a document of the other database applies here (its buyer, keys and files):
    // the controls are bound to the new database, then a new document of its register starts.
    step([&] { loadSteps(false); });
    step([&] { NowyDokument(); });
    step([&] { RejestrWymagany(); });
}

// ---- header -------------------------------------------------------------------------------------

void DokFadok::WpiszSWKON(dao::Recordset &rst)
{
    Trapped(caption() + QStringLiteral(":WpiszSWKON"), [&] {
        vui::BusyCursor busy;
        auto field
            = [&](const char *name) { return text(RstToText(rst, QString::fromLatin1(name))); };
        m_stan.KonIndkon = field("Indkon").toInt();
        m_stan.KonNazwa = field("Nazwa");
        m_stan.KonAdres
            = FadokKonAdres(field("Kod"), field("Miejscowosc"), field("Ulica"), field("Nrdomu"));
        m_stan.KonIdentyfikator = FadokKonIdentyfikator(field("SymIde"), field("NumIde"));
        m_stan.KonPoziom = quint8(qBound(0, field("Poziom").toInt(), 255));
        if (!m_stan.StartBlok) {
            m_cmbIndfpl->setValue(RstToNumber(rst, QStringLiteral("indfpl")));
            const QString terPlat = field("TerPlat");
            if (!terPlat.isEmpty())
                m_cmbTerplat->setEditText(terPlat);
            m_cmbDni->setEditText(field("TerDni"));
            terminPrzelicz();
            cmbIndfpl_Change();
        }
        QString shown = field("Nazwa") + QLatin1Char(' ');
        if (!field("SymIde").isEmpty())
            shown += field("SymIde") + QStringLiteral(": ") + field("NumIde");
        shown += QStringLiteral("\r\n") + field("Kod") + QLatin1Char(' ') + field("Miejscowosc")
            + QLatin1Char(' ') + field("Ulica") + QLatin1Char(' ') + field("Nrdomu");
        {
            ProgramWrite w(m_programWrite);
            m_txtNazkon->setPlainText(shown);
        }
        WpiszUprawnionych(m_stan.KonIndkon);
        m_stan.Zmieniony = true;
    });
}

void DokFadok::WpiszUprawnionych(qint32 indkon)
{
    step([&] {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT imie, nazwisko FROM swpko WHERE indkon = ? ORDER BY nazwisko "
                           "COLLATE POLISH, imie COLLATE POLISH"),
            { indkon });
        QStringList people;
        for (; !rs.eof(); rs.moveNext())
            people << text(rs.value(0)) + QLatin1Char(' ') + text(rs.value(1));
        rs.close();
        if (people.isEmpty())
            return;
        ProgramWrite w(m_programWrite);
        m_cmbUprawniony->clear();
        m_cmbUprawniony->setEditText(QString());
        m_cmbUprawniony->addItems(people);
        m_cmbUprawniony->setCurrentIndex(-1);
        m_cmbUprawniony->setEditText(QString());
    });
}

void DokFadok::cmdWpiszKon_Click()
{
    if (QWidget *picker = PickerShowByName(QStringLiteral("dajSWKON"), this,
            [&](vui::PickerWindow &p) {
                if (m_stan.KonIndkon > 0)
                    p.KarSetRow(m_stan.KonIndkon);
            }))
        m_dajSWKON = picker;
    m_stan.Zmieniony = true;
}

bool DokFadok::OdczytBezTerminu(qint32 indfpl, bool &autorozlicz)
{
    if (indfpl <= 0)
        return false;
    bool bez = false;
    step([&] {
        vui::BusyCursor busy;
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT BezTerminu, AutoRozlicz FROM swfpl WHERE indfpl = ?"),
            { indfpl });
        if (!rs.eof()) {
            const QVariant b = rs.value(0);
            const QVariant a = rs.value(1);
            if (b.isValid() && !b.isNull())
                bez = b.toInt() != 0;
            if (a.isValid() && !a.isNull())
                autorozlicz = a.toInt() != 0;
        }
        rs.close();
    });
    return bez;
}

void DokFadok::cmbIndfpl_Change()
{
    bool autorozlicz = false;
    bool bez = false;
    step([&] { bez = OdczytBezTerminu(text(m_cmbIndfpl->Value()).toInt(), autorozlicz); });
    step([&] {
        ProgramWrite w(m_programWrite);
        if (bez) {
            ControlEnable(m_cmbDni, false);
            ControlEnable(m_cmbTerplat, false);
            m_cmbDni->setEditText(QString());
            m_cmbTerplat->setEditText(QString());
            m_stan.TerminData = m_txtDatawyst->date();
        } else {
            ControlEnable(m_cmbDni, true);
            ControlEnable(m_cmbTerplat, true);
            terminPrzelicz();
        }
    });
    step([&] { autoKPWgFormy(autorozlicz); });
}

void DokFadok::autoKPWgFormy(bool autorozlicz)
{
    if (ProgramKasa && SpRejestrBiezacy.KasaIndrka > 0) {
        m_cbAutoKP->setEnabled(autorozlicz);
        m_cbAutoKP->setChecked(autorozlicz);
    }
}

void DokFadok::cmbDni_Change()
{
    terminPrzelicz();
}

void DokFadok::terminPrzelicz()
{
    if (m_terminBusy)
        return;
    m_terminBusy = true;
    step([&] {
        ProgramWrite w(m_programWrite);
        const QString term = m_cmbTerplat->currentText();
        const QDate issue = m_txtDatawyst->date();
        if ((term.isEmpty() || isDateText(term) || term == kPlaceholderData) && issue.isValid()) {
            const QDate due = issue.addDays(qint64(vtext::val(m_cmbDni->currentText())));
            m_cmbTerplat->setEditText(vtext::formatShortDate(due));
            m_stan.TerminData = due;
        }
        if (!m_cmbDni->isEnabled()) {
            m_cmbDni->setEditText(QString());
            m_stan.TerminData = issue;
        }
    });
    m_terminBusy = false;
}

void DokFadok::cmbTerplat_Change()
{
    step([&] {
        const QString term = m_cmbTerplat->currentText();
        const QDate issue = m_txtDatawyst->date();
        if (!isDateText(term) || !issue.isValid())
            return;
        const QDate due = vui::KelDate::parse(term.trimmed(), kRateDateFormat);
        m_terminBusy = true;
        m_cmbDni->setEditText(QString::number(issue.daysTo(due)));
        m_terminBusy = false;
    });
}

void DokFadok::cmbTerplat_Click(int index)
{
    step([&] {
        ProgramWrite w(m_programWrite);
        if (index == 0) {
            const QDate issue = m_txtDatawyst->date();
            if (issue.isValid()) {
                m_cmbTerplat->setItemText(0,
                    vtext::formatShortDate(
                        issue.addDays(qint64(vtext::val(m_cmbDni->currentText())))));
                m_cmbTerplat->setEditText(m_cmbTerplat->itemText(0));
            }
        } else if (index == 1) {
            m_cmbTerplat->setItemText(0, kPlaceholderData);
        }
    });
}

void DokFadok::txtDatawyst_LostFocus()
{
    // A date that does not exist proposes nothing: the box refuses it and keeps the focus, and
    // the number proposed for the last good date stays.
    if (poprawa() || !m_txtDatawyst->isValid())
        return;
    step([&] {
        if (SpRejestrBiezacy.NumAuto) {
            if (m_txtDatawyst->isNull()) {
                m_txtNumer->setText(QString());
            } else {
                const NumerNowyWynik n = NumerPropozycja(QStringLiteral("fadok"),
                    QStringLiteral("swrsp"), QStringLiteral("datawyst"), SpRejestrBiezacy.Indrsp,
                    m_txtDatawyst->Value());
                m_txtNumer->setText(n.numer);
            }
        }
    });
    step([&] {
        if (!m_txtDatawyst->isNull())
            m_txtDatasprz->setValue(m_txtDatawyst->Value());
    });
}

void DokFadok::cmbIndwal_Change()
{
    const QString kind = text(m_cmbDok->Value());
    if (isWdt(kind)) {
        m_labKurs->show();
        m_txtKurs->show();
        return;
    }
    const QString currency = m_cmbIndwal->Text();
    const bool pln = salesdoc::homeCurrency(currency);
    const bool vat = !m_txtRazVAT->isNull() && m_txtRazVAT->number() != 0;
    if (!pln && vat) {
        m_labKurs->show();
        m_txtKurs->show();
    } else {
        // A correction in a foreign currency keeps the corrected document's rate while its
        // totals are 0 (nothing corrected yet): it is hidden, not emptied.
        if (pln || !fadok::isKorekta(kind))
            m_txtKurs->setValue(QVariant());
        m_labKurs->hide();
        m_txtKurs->hide();
    }
}

void DokFadok::OdczytKursu(const QString &currency)
{
    if (currency.isEmpty())
        return;
    step([&] {
        const QString stored
            = RegRead(RegSettings().ProgramKey, QStringLiteral("Kurs ") + currency, QString());
        const QVariant rate = FadokKursZUstawien(stored, QDate::currentDate());
        if (rate.isValid())
            m_txtKurs->setValue(rate);
    });
}

void DokFadok::insertKey(QWidget *control)
{
    QString name;
    if (control == m_cmbIndfpl)
        name = QStringLiteral("sloSWFPL");
    else if (control == m_cmbDni)
        name = QStringLiteral("sloSWDNI");
    else if (control == m_cmbIndrch)
        name = QStringLiteral("sloSWRCH");
    else if (control == m_cmbIndsds)
        name = QStringLiteral("sloSWSDS");
    if (name.isEmpty())
        return;
    step([&] { SlownikShowByName(name, this, ProgramKod); });
    if (control == m_cmbDni) {
        step([&] {
            ProgramWrite w(m_programWrite);
            ComboPopulate(
                m_cmbDni, QStringLiteral("SELECT inddni from swdni ORDER by inddni"), QString());
        });
    }
}

// ---- the rate change ----------------------------------------------------------------------------

void DokFadok::txtKurs_GotFocus()
{
    m_stan.KursPoprzedni = Kurs();
}

void DokFadok::txtKurs_Validate()
{
    if (!isWdt(text(m_cmbDok->Value())))
        return;
    const QVariant rate = Kurs();
    if (!rate.isValid() || !(rate.toDouble() > 0)) {
        m_txtKurs->setValue(m_stan.KursPoprzedni);
        return;
    }
    const QVariant before = m_stan.KursPoprzedni;
    if (before.isValid() && !before.isNull() && before.toDouble() == rate.toDouble())
        return;
    // The box now holds exactly the four-decimal rate the lines are computed with.
    m_txtKurs->setValue(rate);
    PrzeliczPozycje(m_gridPoz);
}

bool DokFadok::PrzeliczPozycje(vui::FlexGrid *grid)
{
    if (!fadok::GridHasLines(grid))
        return true;
    vui::BusyCursor busy;
    QPointer<QWidget> window;
    vui::LineEditor *editor = nullptr;
    step([&] {
        window = lineEditorLoad();
        editor = dynamic_cast<vui::LineEditor *>(window.data());
        if (!editor)
            return;
        editor->setDokParent(this);
        editor->setParPozCen(int(m_stan.KonPoziom));
        editor->setParKurs(Kurs().toDouble());
        editor->setParWaluta(m_cmbIndwal->Text());
    });
    if (!editor)
        return false;
    step([&] { window->hide(); });
    grid->setUpdatesEnabled(false);
    // The line editor hands a numbered line back into gridKor while tab 1 shows; the replay
    // runs with tab 0 current so that every line goes back into its own row of gridPoz.
    const int tab = m_tabPoz->currentIndex();
    const bool tabSignals = m_tabPoz->blockSignals(true);
    step([&] { m_tabPoz->setCurrentIndex(0); });
    for (int i = 1; i < grid->rows() && window; ++i) {
        step([&] {
            grid->setRow(i);
            m_parts->lines->WpiszPozycjeOkno(window, grid);
            editor->ObliczWartosc();
            // The line goes back into row i of this grid, whichever tab shows.
            m_replayGrid = grid;
            m_replayRow = i;
            editor->WpiszPozycje();
        });
        m_replayGrid = nullptr;
        m_replayRow = 0;
    }
    step([&] { m_tabPoz->setCurrentIndex(tab); });
    m_tabPoz->blockSignals(tabSignals);
    if (window)
        step([&] { vui::unloadWindow(window); });
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    grid->setUpdatesEnabled(true);
    step([&] { SumujWartosc(); });
    return true;
}

// ---- lines and totals ---------------------------------------------------------------------------

void DokFadok::WstawWiersz(QWidget *grid, const QString &txtPoz, qint32 &row)
{
    if (m_replayGrid && m_replayRow > 0) {
        m_replayGrid->setRow(m_replayRow);
        row = m_replayRow + 1;
        return;
    }
    auto *flex = qobject_cast<vui::FlexGrid *>(grid);
    if (!flex)
        return;
    m_parts->lines->WstawWiersz(flex, txtPoz, row);
}

void DokFadok::SumujWartosc()
{
    // An unexpected failure stops the totals and is reported; the boxes already set keep their
    // new values.
    Trapped(caption() + QStringLiteral(":SumujWartosc"), [&] {
        testPoint("suma");
        const QString kind = text(m_cmbDok->Value());
        const QList<salesdoc::LineRow> poz = fadok::GridLineRows(m_gridPoz);
        const QList<salesdoc::LineRow> kor
            = fadok::isKorekta(kind) ? fadok::GridLineRows(m_gridKor) : QList<salesdoc::LineRow>();
        const salesdoc::DocumentTotals t
            = salesdoc::SumujWartosc(poz, kor, SpRejestrBiezacy.SposobVAT,
                SpRejestrBiezacy.PodstawaVAT, salesdoc::swvatRates(BaseDatabase));
        ProgramWrite w(m_programWrite);
        m_txtRazNetto->setValue(QVariant::fromValue(t.razNetto));
        m_txtRazVAT->setValue(QVariant::fromValue(t.razVAT));
        m_txtRazBrutto->setValue(QVariant::fromValue(t.razBrutto));
        m_txtRazNettoWal->setValue(QVariant::fromValue(t.razNettoWal));
        m_txtRazVATWal->setValue(QVariant::fromValue(t.razVATWal));
        m_txtRazBruttoWal->setValue(QVariant::fromValue(t.razBruttoWal));
        for (salesdoc::FooterMessage m : t.messages) {
            vui::msgBox(salesdoc::kStopkaBlad, vui::Buttons::Ok,
                m == salesdoc::FooterMessage::Exclamation ? vui::Icon::Exclamation
                                                          : vui::Icon::None,
                vui::Answer::NoAnswer, QString(), this);
        }
        cmbIndwal_Change();
    });
}

// ---- attachments --------------------------------------------------------------------------------

void DokFadok::ZrodloNowy()
{
    m_parts->attachments->ZrodloNowy();
}

void DokFadok::ZrodloUsun()
{
    m_parts->attachments->ZrodloUsun();
}

void DokFadok::ZrodloPlik()
{
    m_parts->attachments->ZrodloPlik();
}

QTreeWidget *DokFadok::lstZrodlo()
{
    return m_parts->attachments->lstZrodlo();
}
