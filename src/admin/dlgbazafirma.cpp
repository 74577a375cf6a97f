#include "admin/dlgbazafirma.h"

#include "admin/besteffort.h"
#include "core/connection.h"
#include "core/periods.h"
#include "core/pointer.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/controls.h"
#include "platform/db/error.h"
#include "platform/picture/picture.h"
#include "platform/ui/buttonrow.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"

#include <QCoreApplication>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace firma {

QByteArray LogoPostac(const QByteArray &file)
{
    return file + QByteArray(1, '\0');
}

void Zapisz(dao::Database &db, const RecordFields &pola, const LogoZmiana &logo)
{
    dao::Transaction t(db);
    dao::Recordset rs = db.openTable(QStringLiteral("dbfir"));
    if (rs.eof())
        rs.addNew();
    else
        rs.edit();
    for (const auto &p : pola)
        rs.setValue(p.first, p.second);
    if (logo.rodzaj == LogoZmiana::Rodzaj::Plik)
        rs.setValue(QStringLiteral("Logo"), LogoPostac(logo.bajty));
    rs.update();
    // A removed logo leaves no row with a picture.
    if (logo.rodzaj == LogoZmiana::Rodzaj::Usun)
        db.execute(QStringLiteral("UPDATE dbfir SET Logo = NULL"));
    t.commit();
}

} // namespace firma

namespace {

const QString kCaption = QStringLiteral("Dane firmy");

QLineEdit *lineBox(QWidget *parent, const char *name, int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    return box;
}

} // namespace

dlgBazaFirma::dlgBazaFirma(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgBazaFirma"));
    setWindowTitle(kCaption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    tabDane = new QTabWidget(this);
    tabDane->setObjectName(QStringLiteral("tabDane"));

    const auto add = [this](QWidget *page, QFormLayout *form, const char *field, const char *name,
                         int maxLength, const QString &label) {
        QLineEdit *box = lineBox(page, name, maxLength);
        form->addRow(vui::label(page, nullptr, label, box), box);
        m_pola.append({ QString::fromLatin1(field), box });
        return box;
    };

    // "Dane &identyfikacyjne"
    auto *ident = new QWidget;
    auto *identForm = new QFormLayout(ident);
    obFirma = new QRadioButton(QStringLiteral("Płatnik nie będący osobą &fizyczną"), ident);
    obFirma->setObjectName(QStringLiteral("obFirma"));
    obFirma->setChecked(true);
    obOsoba = new QRadioButton(QStringLiteral("&Osoba fizyczna"), ident);
    obOsoba->setObjectName(QStringLiteral("obOsoba"));
    identForm->addRow(obFirma);
    identForm->addRow(obOsoba);
    txtNazwa = new QPlainTextEdit(ident);
    txtNazwa->setObjectName(QStringLiteral("txtNazwa"));
    txtNazwa->setMaximumHeight(60);
    PlainTextLimit(txtNazwa, 255);
    labNazwa = vui::label(ident, "labNazwa", QStringLiteral("&Pełna nazwa firmy"), txtNazwa);
    identForm->addRow(labNazwa, txtNazwa);
    add(ident, identForm, "Skrot", "txtSkrot", 60, QStringLiteral("Nazwa &skrócona"));
    add(ident, identForm, "NIP", "txtNIP", 13, QStringLiteral("NIP"));
    add(ident, identForm, "NIPU", "txtNIPU", 13, QStringLiteral("NIP unijny"));
    add(ident, identForm, "Regon", "txtRegon", 20, QStringLiteral("Regon"));
    txtDataur = new vui::KelDate(ident);
    txtDataur->setObjectName(QStringLiteral("txtDataur"));
    identForm->addRow(QStringLiteral("Data urodzenia"), txtDataur);
    add(ident, identForm, "PESEL", "txtPESEL", 11, QStringLiteral("PESEL"));
    cmbDokRodzaj = new vui::KelCombo(ident);
    cmbDokRodzaj->setObjectName(QStringLiteral("cmbDokRodzaj"));
    identForm->addRow(QStringLiteral("Rodzaj dokumentu"), cmbDokRodzaj);
    add(ident, identForm, "DokNumer", "txtDokNumer", 20, QStringLiteral("Seria i numer"));
    tabDane->addTab(ident, QStringLiteral("Dane &identyfikacyjne"));

    // "A&dres"
    auto *adres = new QWidget;
    auto *adresForm = new QFormLayout(adres);
    add(adres, adresForm, "Kraj", "txtKraj", 20, QStringLiteral("K&raj"));
    add(adres, adresForm, "Wojewodztwo", "txtWojewodztwo", 40, QStringLiteral("Województwo"));
    add(adres, adresForm, "Gmina", "txtGmina", 40, QStringLiteral("Gmina"));
    add(adres, adresForm, "Powiat", "txtPowiat", 40, QStringLiteral("Powiat"));
    add(adres, adresForm, "Ulica", "txtUlica", 40, QStringLiteral("Ulica"));
    add(adres, adresForm, "Nrdomu", "txtNrdomu", 10, QStringLiteral("Nr domu"));
    add(adres, adresForm, "Nrlokalu", "txtNrlokalu", 10, QStringLiteral("Nr lokalu"));
    add(adres, adresForm, "Kod", "txtKod", 10, QStringLiteral("Kod pocztowy"));
    add(adres, adresForm, "Miejscowosc", "txtMiejscowosc", 40, QStringLiteral("Miejscowość"));
    add(adres, adresForm, "Poczta", "txtPoczta", 40, QStringLiteral("Poczta"));
    cmbIndusk = new vui::KelCombo(adres);
    cmbIndusk->setObjectName(QStringLiteral("cmbIndusk"));
    adresForm->addRow(QStringLiteral("Urząd skarbowy"), cmbIndusk);
    tabDane->addTab(adres, QStringLiteral("A&dres"));

    // "&Kontakt"
    auto *kontakt = new QWidget;
    auto *kontaktForm = new QFormLayout(kontakt);
    add(kontakt, kontaktForm, "Telefon", "txtTelefon", 150, QStringLiteral("&Telefon"));
    add(kontakt, kontaktForm, "Faks", "txtFaks", 50, QStringLiteral("Faks"));
    add(kontakt, kontaktForm, "Www", "txtWww", 255, QStringLiteral("Strona internetowa firmy"));
    add(kontakt, kontaktForm, "Email", "txtEmail", 255,
        QStringLiteral("Adres poczty elektronicznej firmy"));
    tabDane->addTab(kontakt, QStringLiteral("&Kontakt"));

    // "&Nagłówek, logo"
    auto *naglowek = new QWidget;
    auto *naglowekLayout = new QVBoxLayout(naglowek);
    auto *naglowekForm = new QFormLayout;
    add(naglowek, naglowekForm, "Naglowek1", "txtNaglowek1", 255,
        QStringLiteral("Linia &1 (Nazwa firmy)"));
    add(naglowek, naglowekForm, "Naglowek2", "txtNaglowek2", 255,
        QStringLiteral("Linia &2 (Adres siedziby)"));
    add(naglowek, naglowekForm, "Naglowek3", "txtNaglowek3", 255,
        QStringLiteral("Linia &3 (Telefon, faks, inne)"));
    naglowekLayout->addLayout(naglowekForm);
    picLogo = new QLabel(naglowek);
    picLogo->setObjectName(QStringLiteral("picLogo"));
    picLogo->setFrameShape(QFrame::Box);
    picLogo->setFixedSize(240, 120);
    picLogo->setScaledContents(true);
    cmdLogo = vui::button(naglowek, "cmdLogo", QStringLiteral("&Wczytaj..."));
    cmdLogoUsun = vui::button(naglowek, "cmdLogoUsun", QStringLiteral("&Usuń"));
    auto *logoRow = new QHBoxLayout;
    logoRow->addWidget(picLogo);
    auto *logoSide = new QVBoxLayout;
    logoSide->addWidget(vui::wrappedLabel(naglowek, "labLogo",
        QStringLiteral("Logo firmy. Pliki: *.bmp, *.wmf, *.jpeg. Dla zachowania kształtu logo "
                       "powinno być w formacie 2:1 (Szer.:Wys.).")));
    logoSide->addWidget(cmdLogo);
    logoSide->addWidget(cmdLogoUsun);
    logoSide->addStretch();
    logoRow->addLayout(logoSide);
    naglowekLayout->addLayout(logoRow);
    naglowekLayout->addStretch();
    tabDane->addTab(naglowek, QStringLiteral("&Nagłówek, logo"));

    cmdZapisz = vui::button(this, "cmdZapisz", QStringLiteral("OK"));
    cmdZapisz->setDefault(true);
    cmdZamknij = vui::button(this, "cmdZamknij", QStringLiteral("Anuluj"));
    cmdZastosuj = vui::button(this, "cmdZastosuj", QStringLiteral("&Zastosuj"));
    cmdZastosuj->setEnabled(false);
    auto *buttons = vui::buttonRow({ cmdZapisz, cmdZamknij, cmdZastosuj });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabDane);
    layout->addLayout(buttons);

    connect(cmdZapisz, &QPushButton::clicked, this, [this] {
        if (Zapisz())
            accept();
    });
    connect(cmdZastosuj, &QPushButton::clicked, this, [this] { Zapisz(); });
    connect(cmdZamknij, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdLogo, &QPushButton::clicked, this, &dlgBazaFirma::WczytajLogo);
    connect(cmdLogoUsun, &QPushButton::clicked, this, [this] {
        picLogo->clear();
        m_logo = firma::LogoZmiana::Rodzaj::Usun;
        m_logoPlik.clear();
        zmiana();
    });
    for (QRadioButton *option : { obFirma, obOsoba })
        connect(option, &QRadioButton::clicked, this, [this] {
            UstawOsoba();
            zmiana();
        });
    for (const Pole &p : m_pola)
        connect(p.box, &QLineEdit::textChanged, this, &dlgBazaFirma::zmiana);
    connect(txtNazwa, &QPlainTextEdit::textChanged, this, &dlgBazaFirma::zmiana);
    connect(txtDataur, &vui::KelDate::valueChanged, this, &dlgBazaFirma::zmiana);
    connect(cmbDokRodzaj, &vui::KelCombo::valueChanged, this, &dlgBazaFirma::zmiana);
    connect(cmbIndusk, &vui::KelCombo::valueChanged, this, &dlgBazaFirma::zmiana);

    // View-only: nothing can be stored, and no edit marks the dialog as changed.
    m_tylkoOdczyt = UserReadOnly(QString(), 0);
    if (m_tylkoOdczyt) {
        cmdLogo->setEnabled(false);
        cmdLogoUsun->setEnabled(false);
        cmdZapisz->setEnabled(false);
    }
    cmbIndusk->setDatabase(BaseDatabase);
    cmbIndusk->setSql(
        QStringLiteral("SELECT indusk, nazwa FROM swusk ORDER BY nazwa COLLATE POLISH"));
    cmbIndusk->setSlownik(QStringLiteral("SWUSK"));
    cmbIndusk->setEmptyText(QStringLiteral("(brak)"));
    admin::step([this] { cmbIndusk->Refresh(); });
    cmbDokRodzaj->setEmptyText(QStringLiteral("(brak)"));
    cmbDokRodzaj->AddEntry(QStringLiteral("Dowód"), QStringLiteral("Dowód osobisty"));
    cmbDokRodzaj->AddEntry(QStringLiteral("Paszport"), QStringLiteral("Paszport"));
    Odczyt();
    tabDane->setCurrentIndex(3);
    PointerDefault();
}

QLineEdit *dlgBazaFirma::pole(const QString &field) const
{
    for (const Pole &p : m_pola)
        if (p.field.compare(field, Qt::CaseInsensitive) == 0)
            return p.box;
    return nullptr;
}

void dlgBazaFirma::zmiana()
{
    if (!m_wczytywanie && !m_tylkoOdczyt)
        cmdZastosuj->setEnabled(true);
}

void dlgBazaFirma::Odczyt()
{
    m_wczytywanie = true;
    m_pokazane.forget();
    admin::step([this] {
        dao::Recordset rs = BaseDatabase.openRecordset(QStringLiteral("SELECT * FROM dbfir"));
        if (!rs.eof()) {
            const bool osoba = rs.value(QStringLiteral("OsobaFizyczna")).toInt() != 0;
            (osoba ? obOsoba : obFirma)->setChecked(true);
            txtNazwa->setPlainText(RstToText(rs, QStringLiteral("nazwa")).toString());
            for (const Pole &p : m_pola)
                p.box->setText(RstToText(rs, p.field).toString());
            txtDataur->setValue(rs.value(QStringLiteral("Dataur")));
            cmbDokRodzaj->setValue(rs.value(QStringLiteral("DokRodzaj")));
            cmbIndusk->setValue(rs.value(QStringLiteral("Indusk")));
            m_pokazane.remember(pokazane());
        }
    });
    UstawOsoba();
    pokazLogo(vpicture::fromData(LogoRead(BaseDatabase)));
    m_wczytywanie = false;
    cmdZastosuj->setEnabled(false);
}

RecordFields dlgBazaFirma::pokazane() const
{
    RecordFields pola;
    pola.append({ QStringLiteral("OsobaFizyczna"), obOsoba->isChecked() });
    pola.append({ QStringLiteral("nazwa"), EmptyToNull(txtNazwa->toPlainText()) });
    for (const Pole &p : m_pola)
        pola.append({ p.field, EmptyToNull(p.box->text()) });
    pola.append({ QStringLiteral("Dataur"), txtDataur->Value() });
    pola.append({ QStringLiteral("DokRodzaj"), EmptyToNull(cmbDokRodzaj->Value()) });
    pola.append({ QStringLiteral("Indusk"), EmptyToNull(cmbIndusk->Value()) });
    return pola;
}

void dlgBazaFirma::UstawOsoba()
{
    const bool osoba = obOsoba->isChecked();
    labNazwa->setText(
        osoba ? QStringLiteral("Nazwisko, pierwsze imię") : QStringLiteral("Pełna nazwa firmy"));
    tabDane->setTabText(
        1, osoba ? QStringLiteral("Adres zamieszkania") : QStringLiteral("Adres siedziby"));
    // The personal fields keep their contents when greyed, and are saved as they are.
    for (QWidget *w : { static_cast<QWidget *>(txtDataur), static_cast<QWidget *>(cmbDokRodzaj),
             static_cast<QWidget *>(pole(QStringLiteral("DokNumer"))),
             static_cast<QWidget *>(pole(QStringLiteral("PESEL"))) })
        ControlEnable(w, osoba);
}

bool dlgBazaFirma::pokazLogo(const QImage &image)
{
    if (image.isNull()) {
        picLogo->clear();
        return false;
    }
    picLogo->setPixmap(QPixmap::fromImage(image));
    return true;
}

void dlgBazaFirma::WczytajLogo()
{
    vui::FileRequest request;
    request.mode = vui::FileMode::Open;
    request.title = QStringLiteral("Wskaż plik logo ") + vui::programTitle();
    request.initialDir = QCoreApplication::applicationDirPath();
    // Files from Windows stations are often named in capitals: both forms are offered.
    request.filters = {
        { QStringLiteral("Pliki grafiki (*.bmp;*.ico;*.wmf;*.jpg;*.gif)"),
            QStringLiteral("*.bmp *.ico *.wmf *.jpg *.gif *.BMP *.ICO *.WMF *.JPG *.GIF") },
        { QStringLiteral("Wszystkie pliki (*.*)"), QStringLiteral("*") },
    };
    const std::optional<QString> chosen = vui::prompts().file(request, this);
    if (!chosen || chosen->isEmpty())
        return;
    const QImage image = vpicture::fromFile(*chosen);
    if (image.isNull()) {
        // A file that is no picture changes nothing: the logo shown (and stored) stays.
        vui::msgBox(QStringLiteral("Błąd wczytywania grafiki."), vui::Buttons::Ok, vui::Icon::None,
            vui::Answer::NoAnswer, QString(), this);
        return;
    }
    picLogo->setPixmap(QPixmap::fromImage(image));
    m_logo = firma::LogoZmiana::Rodzaj::Plik;
    m_logoPlik = *chosen;
    zmiana();
}

bool dlgBazaFirma::Zapisz()
{
    // The buttons are disabled in view-only mode; the rights are checked here too, where the
    // write happens.
    if (!UserWriteCheck())
        return false;
    if (!vui::KelDate::checkAll(this))
        return false;
    firma::LogoZmiana logo;
    logo.rodzaj = m_logo;
    if (m_logo == firma::LogoZmiana::Rodzaj::Plik) {
        // A logo that cannot be read fails the whole save: nothing is written.
        if (!Trapped(kCaption + QStringLiteral(":ZapiszLogo"), [&] {
                // Read as it was when chosen: what stands under the name now may be a FIFO or
                // another member's link.
                const std::optional<QByteArray> bytes = vfiles::readRegular(
                    m_logoPlik, vpicture::kMaxFileBytes, vfiles::Links::FollowOwn);
                if (!bytes)
                    dao::raise(53, QStringLiteral("Velonis"),
                        QStringLiteral("Nie można otworzyć pliku: %1").arg(m_logoPlik));
                logo.bajty = *bytes;
                if (logo.bajty.isEmpty())
                    dao::raise(53, QStringLiteral("Velonis"),
                        QStringLiteral("Plik jest pusty: %1").arg(m_logoPlik));
            }))
            return false;
    }
    // Only what the user changed is written: a stored value the controls show in another form (a
    // kind of document or a tax office no list offers, a text longer than its box) stays.
    const RecordFields teraz = pokazane();
    const RecordFields pola = m_pokazane.changed(teraz);
    PointerHourglass();
    const bool ok = Trapped(
        kCaption + QStringLiteral(":Zapisz"), [&] { firma::Zapisz(BaseDatabase, pola, logo); });
    PointerDefault();
    if (!ok)
        return false;
    // Stored: the next save does not store the same logo or fields again.
    m_pokazane.remember(teraz);
    m_logo = firma::LogoZmiana::Rodzaj::Brak;
    m_logoPlik.clear();
    cmdZastosuj->setEnabled(false);
    return true;
}
