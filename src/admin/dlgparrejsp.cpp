#include "admin/dlgparrejsp.h"

#include "admin/besteffort.h"
#include "admin/rejestr.h"
#include "core/connection.h"
#include "core/pointer.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/controls.h"
#include "forms_common/records.h"
#include "main_window/documentkinds.h"
#include "main_window/numbering.h"
#include "main_window/workingstate.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kellist.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Parametry rejestru sprzedaży");
constexpr int kTabDokumenty = 0;
constexpr int kTabNumeracja = 2;

template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

vui::KelCombo *combo(QWidget *parent, const char *name)
{
    return named(new vui::KelCombo(parent), name);
}

void bind(vui::KelCombo *c, const QString &sql, const QString &slownik, const QString &emptyText)
{
    c->setDatabase(BaseDatabase);
    c->setSql(sql);
    c->setSlownik(slownik);
    c->setEmptyText(emptyText);
}

QString czesc(const vui::KelCombo *c)
{
    return c->listIndex() < 0 ? QString() : c->Value().toString();
}

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

void SzablonCzesciWczytaj(vui::KelCombo *c)
{
    c->Clear();
    for (const SzablonCzesc &part : NumSzablonCzesci())
        c->AddEntry(part.value, part.text);
}

void SzablonCzescWybierz(vui::KelCombo *c, const QString &value)
{
    for (int i = 0; i < c->entryCount(); ++i)
        if (c->entry(i).value.toString() == value) {
            c->setListIndex(i);
            return;
        }
    c->setListIndex(-1);
}

dlgParRejSp::dlgParRejSp(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgParRejSp"));
    setWindowTitle(kCaption);
    setWindowFlags(
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);

    txtNazdzial = named(new QLineEdit(this), "txtNazdzial");
    txtNazdzial->setMaxLength(20);
    tabPar = named(new QTabWidget(this), "tabPar");

    // "Dokumenty"
    auto *dokumenty = new QWidget;
    lstDok = named(new vui::KelListCheck(dokumenty), "lstDok");
    txtOznacz = named(new QLineEdit(dokumenty), "txtOznacz");
    txtOznacz->setMaxLength(20);
    cmbIndwal = combo(dokumenty, "cmbIndwal");
    {
        auto *l = new QVBoxLayout(dokumenty);
        l->addWidget(vui::label(
            dokumenty, "labDok", QStringLiteral("Dokumenty występujące w rejestrze "), lstDok));
        l->addWidget(lstDok);
        l->addWidget(vui::label(dokumenty, "labOznacz",
            QStringLiteral("Dodatkowe oznaczenie nazwy dokumentu (np. MF, MP)"), txtOznacz));
        l->addWidget(txtOznacz);
        l->addWidget(
            vui::label(dokumenty, "labIndwal", QStringLiteral("Waluta rejestru"), cmbIndwal));
        l->addWidget(cmbIndwal);
    }
    tabPar->addTab(dokumenty, QStringLiteral("Dokumenty"));

    // "VAT"
    auto *vat = new QWidget;
    cmbPodstawa = combo(vat, "cmbPodstawa");
    cmbSposob = combo(vat, "cmbSposob");
    auto *fraData = new QGroupBox(QStringLiteral("Sposób wyświetlania daty sprzedaży"), vat);
    obsprzdata
        = named(new QRadioButton(QStringLiteral("Pełna data -  dzień, miesiąc, rok"), fraData),
            "obsprzdata");
    obsprzmies = named(
        new QRadioButton(QStringLiteral("Tylko miesiąc i rok sprzedaży"), fraData), "obsprzmies");
    obsprzdata->setChecked(true);
    {
        auto *f = new QVBoxLayout(fraData);
        f->addWidget(obsprzdata);
        f->addWidget(obsprzmies);
        auto *l = new QVBoxLayout(vat);
        l->addWidget(vui::label(
            vat, "labPodstawa", QStringLiteral("Podstawa obliczania podatku VAT"), cmbPodstawa));
        l->addWidget(cmbPodstawa);
        l->addWidget(vui::label(
            vat, "labSposob", QStringLiteral("Sposób obliczania podatku VAT"), cmbSposob));
        l->addWidget(cmbSposob);
        l->addWidget(fraData);
        l->addStretch();
    }
    tabPar->addTab(vat, QStringLiteral("VAT"));

    // "Numeracja"
    auto *numeracja = new QWidget;
    fraCiaglosc
        = named(new QGroupBox(QStringLiteral("Ciągłość numeracji"), numeracja), "fraCiaglosc");
    obNumMiesieczna
        = named(new QRadioButton(QStringLiteral("Miesięczna"), fraCiaglosc), "obNumMiesieczna");
    obNumRoczna = named(new QRadioButton(QStringLiteral("Roczna"), fraCiaglosc), "obNumRoczna");
    obNumRoczna->setChecked(true);
    cbNumAuto
        = named(new QCheckBox(QStringLiteral("Numeruj automatycznie"), numeracja), "cbNumAuto");
    cbNumAuto->setChecked(true);
    fraSposob = named(new QGroupBox(QStringLiteral("Postać numeru"), numeracja), "fraSposob");
    cmbNumS1 = combo(fraSposob, "cmbNumS1");
    cmbNumS2 = combo(fraSposob, "cmbNumS2");
    cmbNumS3 = combo(fraSposob, "cmbNumS3");
    txtNumPo = named(new QLineEdit(fraSposob), "txtNumPo");
    txtNumPo->setMaxLength(5);
    cbNumEdycja = named(
        new QCheckBox(QStringLiteral("Zezwól na zmianę numeru przez użytkownika"), numeracja),
        "cbNumEdycja");
    {
        auto *c = new QVBoxLayout(fraCiaglosc);
        c->addWidget(obNumMiesieczna);
        c->addWidget(obNumRoczna);
        auto *s = new QGridLayout(fraSposob);
        s->addWidget(vui::label(fraSposob, nullptr, QStringLiteral("Składnik 1")), 0, 0);
        s->addWidget(vui::label(fraSposob, nullptr, QStringLiteral("Składnik 2")), 0, 1);
        s->addWidget(vui::label(fraSposob, nullptr, QStringLiteral("Składnik 3")), 0, 2);
        s->addWidget(vui::label(fraSposob, nullptr, QStringLiteral("Tekst")), 0, 3);
        s->addWidget(cmbNumS1, 1, 0);
        s->addWidget(cmbNumS2, 1, 1);
        s->addWidget(cmbNumS3, 1, 2);
        s->addWidget(txtNumPo, 1, 3);
        auto *l = new QVBoxLayout(numeracja);
        l->addWidget(fraCiaglosc);
        l->addWidget(cbNumAuto);
        l->addWidget(fraSposob);
        l->addWidget(cbNumEdycja);
        l->addWidget(vui::label(numeracja, "labNumEdycja",
            QStringLiteral("- brak kontroli ciągłości numeracji dokumentów")));
        l->addStretch();
    }
    tabPar->addTab(numeracja, QStringLiteral("Numeracja"));

    // "Ustawienia początkowe"
    auto *start = new QWidget;
    cmbinddok = combo(start, "cmbinddok");
    cmbIndfpl = combo(start, "cmbIndfpl");
    cmbDni = named(new QComboBox(start), "cmbDni");
    cmbDni->setEditable(true);
    cmbTerplat = named(new QComboBox(start), "cmbTerplat");
    cmbTerplat->setEditable(true);
    cmbTerplat->addItems(
        { QStringLiteral("[data]"), QStringLiteral("od daty otrzymania faktury") });
    cmbTerplat->setCurrentIndex(-1);
    cmbIndrch = combo(start, "cmbIndrch");
    cmbstartwal = combo(start, "cmbstartwal");
    cbBlok = named(
        new QCheckBox(
            QStringLiteral("Blokuj zmianę ustawień płatności przy wprowadzaniu kontrahenta"),
            start),
        "cbBlok");
    {
        auto *f = new QFormLayout(start);
        f->addRow(QStringLiteral("Dokument"), cmbinddok);
        f->addRow(QStringLiteral("Sposób zapłaty"), cmbIndfpl);
        auto *dni = new QHBoxLayout;
        dni->addWidget(cmbDni);
        dni->addWidget(vui::label(start, nullptr, QStringLiteral("dni")));
        f->addRow(QStringLiteral("Termin płatności"), dni);
        f->addRow(QStringLiteral("Sposób okreslenia terminu"), cmbTerplat);
        f->addRow(QStringLiteral("Rachunek bankowy"), cmbIndrch);
        f->addRow(QStringLiteral("Waluta"), cmbstartwal);
        f->addRow(cbBlok);
    }
    tabPar->addTab(start, QStringLiteral("Ustawienia początkowe"));

    // "Stopka"
    auto *stopka = new QWidget;
    txtStopka = named(new QPlainTextEdit(stopka), "txtStopka");
    PlainTextLimit(txtStopka, 255);
    cmbIndsds = combo(stopka, "cmbIndsds");
    {
        auto *l = new QVBoxLayout(stopka);
        l->addWidget(vui::label(stopka, "labStopka",
            QStringLiteral(
                "Stały tekst drukowany obok stopki dokumentu, np. wezwanie do zapłaty")));
        l->addWidget(txtStopka);
        l->addWidget(vui::label(stopka, "labIndsds", QStringLiteral("Stopka dokumentu")));
        l->addWidget(cmbIndsds);
        l->addWidget(vui::wrappedLabel(stopka, "labUwaga",
            QStringLiteral(
                "Uwaga: Stopki dokumentów definiowane są w słowniku. Nagłówek dokumentu "
                "definiowany jest w menu Baza, polecenie Dane firmy, zakładka Nagłówek, logo.")));
    }
    tabPar->addTab(stopka, QStringLiteral("Stopka"));

    // "Kasa"
    auto *kasa = new QWidget;
    cmbKasaIndrka = combo(kasa, "cmbKasaIndrka");
    cmbKasaKPIndopk = combo(kasa, "cmbKasaKPIndopk");
    cmbKasaKWIndopk = combo(kasa, "cmbKasaKWIndopk");
    cbKasaAutoMod
        = named(new QCheckBox(
                    QStringLiteral("Zezwól na automatyczną modyfikację dokumentów kasowych"), kasa),
            "cbKasaAutoMod");
    {
        auto *l = new QVBoxLayout(kasa);
        l->addWidget(vui::wrappedLabel(kasa, "labKasa",
            QStringLiteral(
                "Program może współpracować z programami kasowymi pakietu. Współpraca polega "
                "na automatycznym wystawianiu dokumentu KP dla faktur, których sposób zapłaty "
                "ma ustawiony parametr \"Automatycznie rozlicz\" (słownik sposobów zapłaty).")));
        l->addWidget(vui::label(
            kasa, nullptr, QStringLiteral("Wystawiaj dokumenty KP w rejestrze kasowym:")));
        l->addWidget(cmbKasaIndrka);
        l->addWidget(vui::label(kasa, nullptr, QStringLiteral("Operacja dla dokumentu KP:")));
        l->addWidget(cmbKasaKPIndopk);
        l->addWidget(vui::label(kasa, nullptr, QStringLiteral("Operacja dla dokumentu KW:")));
        l->addWidget(cmbKasaKWIndopk);
        l->addWidget(cbKasaAutoMod);
        l->addWidget(vui::wrappedLabel(kasa, "labKasaAutoMod",
            QStringLiteral(
                "jeżeli zaznaczone, po zmianie wartości faktury program automatycznie (bez "
                "potwierdzenia) zmodyfikuje wartość, nieujętego w raporcie kasowym dokumentu "
                "kasowego, jeżeli niezaznaczone modyfikowany będzie tylko ostatni dokument.")));
        l->addStretch();
    }
    tabPar->addTab(kasa, QStringLiteral("Kasa"));

    cmdZapisz = vui::button(this, "cmdZapisz", QStringLiteral("OK"));
    cmdZapisz->setDefault(true);
    cmdZamknij = vui::button(this, "cmdZamknij", QStringLiteral("Anuluj"));
    cmdZastosuj = vui::button(this, "cmdZastosuj", QStringLiteral("&Zastosuj"));
    cmdZastosuj->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdZapisz);
    buttons->addWidget(cmdZamknij);
    buttons->addWidget(cmdZastosuj);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        vui::label(this, "labNazdzial", QStringLiteral("Nazwa rejestru"), txtNazdzial));
    layout->addWidget(txtNazdzial);
    layout->addWidget(tabPar);
    layout->addLayout(buttons);

    // The hidden key reaches the tab control only while it has the focus.
    tabPar->installEventFilter(this);
    tabPar->tabBar()->installEventFilter(this);

    connect(cmdZapisz, &QPushButton::clicked, this, [this] {
        if (Zapisz())
            accept();
    });
    connect(cmdZastosuj, &QPushButton::clicked, this, [this] {
        if (Zapisz())
            cmdZastosuj->setEnabled(false);
    });
    connect(cmdZamknij, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstDok, &vui::KelListCheck::checkChanged, this, [this] {
        DokumentyComboWczytaj(lstDok->Value(), *cmbinddok, QString(), false);
        zmiana();
    });
    connect(cmbIndwal, &vui::KelCombo::valueChanged, this, &dlgParRejSp::walutaZmiana);
    for (QRadioButton *option : { obNumMiesieczna, obNumRoczna })
        connect(option, &QRadioButton::clicked, this, [this] {
            cmdZapisz->setEnabled(true);
            zmiana();
        });
    for (vui::KelCombo *c : { cmbNumS2, cmbNumS3, cmbPodstawa, cmbSposob, cmbinddok, cmbIndfpl,
             cmbIndrch, cmbIndsds, cmbKasaIndrka, cmbKasaKPIndopk, cmbKasaKWIndopk })
        connect(c, &vui::KelCombo::valueChanged, this, &dlgParRejSp::zmiana);
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *> {
             obsprzdata, obsprzmies, cbNumAuto, cbNumEdycja, cbKasaAutoMod })
        connect(b, &QAbstractButton::clicked, this, &dlgParRejSp::zmiana);
    connect(txtNumPo, &QLineEdit::textEdited, this, &dlgParRejSp::zmiana);
    connect(cmbDni, &QComboBox::editTextChanged, this, &dlgParRejSp::zmiana);
    connect(cmbDni, &QComboBox::activated, this, &dlgParRejSp::zmiana);
    connect(cmbTerplat->lineEdit(), &QLineEdit::textEdited, this, &dlgParRejSp::zmiana);
    connect(txtStopka, &QPlainTextEdit::textChanged, this, &dlgParRejSp::zmiana);

    Ustaw();
    tabPar->setCurrentIndex(kTabDokumenty);
}

void dlgParRejSp::zmiana()
{
    cmdZastosuj->setEnabled(true);
}

void dlgParRejSp::walutaZmiana()
{
    zmiana();
    const QVariant waluta = cmbIndwal->Value();
    // While the register has its currency, a new document starts in it.
    const bool wolna = waluta.toString().isEmpty();
    ControlEnable(cmbstartwal, wolna);
    cmbstartwal->setValue(wolna ? QVariant() : waluta);
}

void dlgParRejSp::Ustaw()
{
    lstDok->Clear();
    for (const QString &kod : DokumentKody())
        lstDok->AddEntry(kod, DokumentNazwa(kod));
    cmbPodstawa->Clear();
    cmbPodstawa->AddEntry(QStringLiteral("NETTO"), QStringLiteral("Netto"));
    cmbPodstawa->AddEntry(QStringLiteral("BRUTTO"), QStringLiteral("Brutto"));
    cmbSposob->Clear();
    cmbSposob->AddEntry(QStringLiteral("POZYCJA"), QStringLiteral("W pozycji dokumentu"));
    cmbSposob->AddEntry(QStringLiteral("STOPKA"), QStringLiteral("W stopce dokumentu"));
    ControlEnable(cmbNumS1, false);
    cmbNumS1->Clear();
    cmbNumS1->AddEntry(QStringLiteral("Numer"), QStringLiteral("Numer"));
    cmbNumS1->setListIndex(0);
    for (vui::KelCombo *c : { cmbNumS2, cmbNumS3 }) {
        SzablonCzesciWczytaj(c);
        c->setListIndex(-1);
    }
    const QString waluty = QStringLiteral("SELECT indwal, indwal FROM swwal ORDER BY indwal");
    bind(cmbIndwal, waluty, QStringLiteral("swwal"), QStringLiteral(" "));
    bind(cmbstartwal, waluty, QStringLiteral("swwal"), QStringLiteral("(brak)"));
    bind(cmbIndfpl, QStringLiteral("SELECT indfpl, nazwa FROM swfpl ORDER BY nazwa COLLATE POLISH"),
        QStringLiteral("SWFPL"), QStringLiteral("(brak)"));
    bind(cmbIndrch, QStringLiteral("SELECT indrch, nazwa FROM swrch ORDER BY nazwa COLLATE POLISH"),
        QStringLiteral("SWRCH"), QStringLiteral("(brak)"));
    bind(cmbKasaIndrka,
        QStringLiteral("SELECT indrka, nazwa FROM swrka ORDER BY nazwa COLLATE POLISH"), QString(),
        QStringLiteral("(brak)"));
    bind(cmbKasaKPIndopk, QStringLiteral("SELECT indopk, nazwa FROM swopk WHERE rodzaj = 'KP'"),
        QString(), QStringLiteral("(brak)"));
    bind(cmbKasaKWIndopk, QStringLiteral("SELECT indopk, nazwa FROM swopk WHERE rodzaj = 'KW'"),
        QString(), QStringLiteral("(brak)"));
    // The document footers are offered for reference only: a register row has no field for them.
    bind(cmbIndsds, QStringLiteral("SELECT indsds, nazwa FROM swsds ORDER BY nazwa COLLATE POLISH"),
        QStringLiteral("SWSDS"), QStringLiteral("(brak)"));
    for (vui::KelCombo *c : { cmbIndwal, cmbstartwal, cmbIndfpl, cmbIndrch, cmbKasaIndrka,
             cmbKasaKPIndopk, cmbKasaKWIndopk, cmbIndsds })
        admin::step([c] { c->Refresh(); });
    ControlEnable(cmbIndsds, false);
    admin::step([this] {
        ComboPopulate(
            cmbDni, QStringLiteral("SELECT inddni FROM swdni ORDER BY inddni"), QString());
    });
    PointerDefault();
}

void dlgParRejSp::BaseChange()
{
    Ustaw();
    RejestrChange();
}

void dlgParRejSp::RejestrChange()
{
    cmbinddok->Clear();
    Odczyt();
}

void dlgParRejSp::Odczyt()
{
    m_blokadaZdjeta = false;
    rejestr::Dane d;
    bool found = false;
    admin::step([&] { found = rejestr::Czytaj(BaseDatabase, m_numRejestr, d); });
    if (found) {
        txtNazdzial->setText(d.nazwa);
        cmbPodstawa->setValue(d.PodstawaVAT);
        cmbSposob->setValue(d.SposobVAT);
        lstDok->setBlockClick(true);
        lstDok->setValue(d.Dokumenty);
        lstDok->setBlockClick(false);
        txtOznacz->setText(d.Oznaczenie.toString());
        (d.MiesiacVAT ? obsprzmies : obsprzdata)->setChecked(true);
        cmbIndwal->setValue(d.Indwal);
        walutaZmiana();
        if (!d.Startwal.toString().isEmpty())
            cmbstartwal->setValue(d.Startwal);
        cbNumAuto->setChecked(d.NumAuto);
        cbNumEdycja->setChecked(d.NumEdycja);
        cmbNumS2->setListIndex(-1);
        cmbNumS3->setListIndex(-1);
        txtNumPo->clear();
        QString part2, part3, text;
        NumSzablonRozbierz(d.NumSzablon, part2, part3, text);
        if (!part2.isEmpty())
            SzablonCzescWybierz(cmbNumS2, part2);
        if (!part3.isEmpty())
            SzablonCzescWybierz(cmbNumS3, part3);
        txtNumPo->setText(text);
        (d.NumMiesieczna ? obNumMiesieczna : obNumRoczna)->setChecked(true);
        admin::step([&] {
            DokumentyComboWczytaj(lstDok->Value(), *cmbinddok, QString(), false);
            cmbinddok->setValue(d.StartDok);
        });
        cmbIndfpl->setValue(d.Startfpl);
        cmbDni->setCurrentText(d.Startdni.isNull() ? QString() : d.Startdni.toString());
        cmbTerplat->setCurrentText(d.Startter.toString());
        cmbIndrch->setValue(d.Startrch);
        cbBlok->setChecked(d.Startblok);
        txtStopka->setPlainText(d.Stopka.toString());
        cmbKasaIndrka->setValue(d.KasaIndrka);
        cmbKasaKPIndopk->setValue(d.KasaKPIndopk);
        cmbKasaKWIndopk->setValue(d.KasaKWIndopk);
        cbKasaAutoMod->setChecked(d.KasaAutoMod);
        m_pokazane.remember(rejestr::Pola(zbierz()));
    }
    cmdZastosuj->setEnabled(false);
    // A failed test counts as documents: the lock stays.
    bool locked = true;
    admin::step([&] { locked = !rejestr::BezDokumentow(BaseDatabase, m_numRejestr); });
    m_zablokowanyPrzyOdczycie = locked;
    blokada(locked);
    // A template part cut short by an older program is left in the free text: it can be mended.
    if (rejestr::TekstCzesciUciety(txtNumPo->text()))
        ControlEnable(txtNumPo, true);
}

void dlgParRejSp::blokada(bool locked)
{
    fraCiaglosc->setEnabled(!locked);
    for (QWidget *w :
        std::initializer_list<QWidget *> { cmbNumS2, cmbNumS3, txtNumPo, cmbPodstawa, cmbSposob })
        ControlEnable(w, !locked);
}

bool dlgParRejSp::zablokowany() const
{
    return !fraCiaglosc->isEnabled();
}

bool dlgParRejSp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && tabPar->currentIndex() == kTabNumeracja) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_L && key->modifiers() == Qt::ControlModifier) {
            m_blokadaZdjeta = true;
            blokada(false);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

rejestr::Dane dlgParRejSp::zbierz() const
{
    rejestr::Dane d;
    d.nazwa = txtNazdzial->text();
    d.Dokumenty = lstDok->Value();
    d.PodstawaVAT = cmbPodstawa->Value();
    d.SposobVAT = cmbSposob->Value();
    d.MiesiacVAT = obsprzmies->isChecked();
    d.Indwal = cmbIndwal->Value();
    d.NumAuto = cbNumAuto->isChecked();
    d.NumEdycja = cbNumEdycja->isChecked();
    d.NumSzablon = NumSzablonSklej(
        cmbNumS1->Value().toString(), czesc(cmbNumS2), czesc(cmbNumS3), txtNumPo->text());
    d.NumMiesieczna = obNumMiesieczna->isChecked();
    d.StartDok = cmbinddok->Value();
    d.Startfpl = cmbIndfpl->Value();
    bool number = false;
    const QString dni = cmbDni->currentText().trimmed();
    const int days = dni.toInt(&number);
    d.Startdni = dni.isEmpty() ? QVariant() : number ? QVariant(days) : QVariant(dni);
    d.Startter = textOrNull(cmbTerplat->currentText());
    d.Startrch = cmbIndrch->Value();
    d.Startblok = cbBlok->isChecked();
    d.Startwal = cmbstartwal->Value();
    d.Stopka = textOrNull(txtStopka->toPlainText());
    d.Oznaczenie = txtOznacz->text();
    d.KasaIndrka = cmbKasaIndrka->Value();
    d.KasaKPIndopk = cmbKasaKPIndopk->Value();
    d.KasaKWIndopk = cmbKasaKWIndopk->Value();
    d.KasaAutoMod = cbKasaAutoMod->isChecked();
    return d;
}

bool dlgParRejSp::Zapisz()
{
    if (!rejestr::ZapisDozwolony(m_numRejestr)) {
        vui::msgBox(UserNoRightsText, vui::Buttons::Ok, vui::Icon::Information,
            vui::Answer::NoAnswer, QString(), this);
        return false;
    }
    if (!rejestr::RegulaMiesiacaSpelniona(
            obNumMiesieczna->isChecked(), czesc(cmbNumS2), czesc(cmbNumS3))) {
        vui::msgBox(rejestr::RegulaTekst(rejestr::Regula::Miesiac), vui::Buttons::Ok,
            vui::Icon::Information, vui::Answer::NoAnswer, QString(), this);
        tabPar->setCurrentIndex(kTabNumeracja);
        if (cmbNumS2->isEnabled())
            cmbNumS2->setFocus();
        return false;
    }
    const rejestr::Regula regula = rejestr::RegulaDokumentow(lstDok->Value());
    if (regula != rejestr::Regula::Brak) {
        vui::msgBox(rejestr::RegulaTekst(regula), vui::Buttons::Ok, vui::Icon::Information,
            vui::Answer::NoAnswer, QString(), this);
        tabPar->setCurrentIndex(kTabDokumenty);
        lstDok->setFocus();
        return false;
    }
    // Only what the user changed is written: a stored value the controls show in another form
    // (a kind list joined with another separator, a code no list offers) stays as it is.
    const RecordFields teraz = rejestr::Pola(zbierz());
    const RecordFields pola = m_pokazane.changed(teraz);

    const qint32 indrsp = m_numRejestr;
    rejestr::Wynik wynik = rejestr::Wynik::BrakWiersza;
    DeferredNotices notices;
    PointerHourglass();
    const bool ok = Trapped(kCaption + QStringLiteral(":Zapisz"), [&] {
        wynik = rejestr::Zapisz(
            BaseDatabase, indrsp, pola, m_zablokowanyPrzyOdczycie, m_blokadaZdjeta, notices);
    });
    PointerDefault();
    notices.show(this);
    if (!ok)
        return false;
    // What is stored now is what the controls show: the next Apply compares with it.
    if (wynik == rejestr::Wynik::Zapisany)
        m_pokazane.remember(teraz);
    rejestr::PoZapisie(indrsp == SpRejestrBiezacy.Indrsp);
    return wynik == rejestr::Wynik::Zapisany;
}
