#include "admin/dlgparpakiet.h"

#include "admin/besteffort.h"
#include "core/autorefresh.h"
#include "core/connection.h"
#include "core/pointer.h"
#include "core/regstore.h"
#include "core/startservices.h"
#include "core/trap.h"
#include "forms_common/controls.h"
#include "forms_common/inputdialogs.h"
#include "main_window/contextmenu.h"
#include "platform/text/vb.h"
#include "platform/ui/buttonrow.h"
#include "platform/ui/host.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcolor.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kelupdown.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Parametry programu");

// The whole number a stored text begins with (a flag "1" or "0", minutes, a size).
int leadingNumber(const QString &text)
{
    return int(vtext::val(text));
}

QString key()
{
    return RegSettings().ProgramKey;
}

// The names of the settings as the dialog shows them: those of the program's key, and those kept
// in memory and written with the suite's key (the folders).
const QString kZapiszWyjscie = QStringLiteral("Zapisz przy wyjsciu");
const QString kInstancje = QStringLiteral("Instancje");
const QString kBezMapi = QStringLiteral("Bez MAPI");
const QString kPopraw2Click = QStringLiteral("Popraw2Click");
const QString kNieZamykaj = QStringLiteral("Nie zamykaj");
const QString kAutoRefresh = QStringLiteral("Auto Refresh");
const QString kCzcionkaKartoteki = QStringLiteral("Rozmiar czcionki kartoteki");
const QString kCzcionkaSlownika = QStringLiteral("Rozmiar czcionki slownika");
const QString kUzytkownik = QStringLiteral("Uzytkownik");
const QString kOknoStart = QStringLiteral("Okno start");
const QString kRozmiarMdi = QStringLiteral("Rozmiar MDI");
const QString kFolderBaza = QStringLiteral("Folder baza");
const QString kFolderArchiwum = QStringLiteral("Folder archiwum");
const QString kFolderRoboczy = QStringLiteral("Folder roboczy");
const QString kFolderDokumenty = QStringLiteral("Folder dokumenty");
const QString kFolderPomoc = QStringLiteral("Folder pomoc");
const QString kFolderPakiet = QStringLiteral("Folder pakiet");
const QStringList kProgramKeyValues { RegKolorTlaName, kZapiszWyjscie, kInstancje, kBezMapi,
    kPopraw2Click, kNieZamykaj, kAutoRefresh, kCzcionkaKartoteki, kCzcionkaSlownika, kUzytkownik,
    kOknoStart, kRozmiarMdi };

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

vui::KelCombo *combo(QWidget *parent, const char *name)
{
    auto *c = new vui::KelCombo(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

void fontSizes(vui::KelCombo *c)
{
    c->AddEntry(QStringLiteral("8"), QStringLiteral("8 - standardowy"));
    for (const char *size : { "10", "12", "14", "15", "17" })
        c->AddEntry(QString::fromLatin1(size), QString::fromLatin1(size));
}

} // namespace

dlgParPakiet::dlgParPakiet(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgParPakiet"));
    setWindowTitle(kCaption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    tabPar = new QTabWidget(this);
    tabPar->setObjectName(QStringLiteral("tabPar"));

    // "&Ogólne"
    auto *ogolne = new QWidget;
    cbZapiszWyjscie = checkBox(ogolne, "cbZapiszWyjscie",
        QStringLiteral("Zapisz ostatnie ustawienia przy wyjściu z programu"));
    cmbUzyt = combo(ogolne, "cmbUzyt");
    cmbUzyt->setEmptyText(QStringLiteral("(brak)"));
    {
        auto *l = new QVBoxLayout(ogolne);
        l->addWidget(cbZapiszWyjscie);
        l->addWidget(vui::label(
            ogolne, nullptr, QStringLiteral("(takie jak: nazwa bazy, rejestr, miesiąc)")));
        l->addWidget(
            vui::label(ogolne, "labUzyt", QStringLiteral("Domyślny użytkownik programu"), cmbUzyt));
        l->addWidget(cmbUzyt);
        QLabel *uwaga = vui::label(ogolne, "labUwaga", QStringLiteral("Uwaga"));
        QFont bold = uwaga->font();
        bold.setBold(true);
        uwaga->setFont(bold);
        l->addWidget(uwaga);
        l->addWidget(vui::wrappedLabel(ogolne, "labUwaga1",
            QStringLiteral("1. Jeżeli użytkownik nie posiada hasła nastąpi otwarcie bazy bez "
                           "wyświetlania okna logowania użytkowników.")));
        l->addWidget(vui::wrappedLabel(ogolne, "labUwaga2",
            QStringLiteral(
                "2. Aby umożliwić podłączenie bez logowania do wszystkich baz z listy "
                "podręcznej, należy w każdej bazie zdefiniować użytkownika o takim samym "
                "symbolu i ustawić go jako użytkownika domyślnego.")));
        l->addStretch();
    }
    tabPar->addTab(ogolne, QStringLiteral("&Ogólne"));

    // "&Foldery"
    auto *foldery = new QWidget;
    auto *folderForm = new QFormLayout(foldery);
    const struct {
        vui::KelClick *&box;
        const char *name;
        QString label;
        QString title;
    } folders[] = {
        { txtFolderPakiet, "txtFolderPakiet", QStringLiteral("Folder programu"),
            QStringLiteral("Wybierz folder") },
        { txtFolderBaza, "txtFolderBaza", QStringLiteral("Folder baz"),
            QStringLiteral("Wybierz folder baz danych") },
        { txtFolderArch, "txtFolderArch", QStringLiteral("Folder archiwum"),
            QStringLiteral("Wybierz folder") },
        { txtFolderTemp, "txtFolderTemp", QStringLiteral("Folder roboczy"),
            QStringLiteral("Wybierz folder roboczy") },
        { txtFolderDokum, "txtFolderDokum", QStringLiteral("Folder dokumentów"),
            QStringLiteral("Wybierz folder dokumentów") },
        { txtFolderPomoc, "txtFolderPomoc", QStringLiteral("Folder pomocy"),
            QStringLiteral("Wybierz folder plików pomocy") },
    };
    for (const auto &f : folders) {
        f.box = new vui::KelClick(foldery);
        f.box->setObjectName(QString::fromLatin1(f.name));
        f.box->setButtonText(QStringLiteral("Przeglądaj..."));
        folderForm->addRow(f.label, f.box);
        vui::KelClick *box = f.box;
        const QString title = f.title;
        connect(box, &vui::KelClick::textChanged, this, &dlgParPakiet::zmiana);
        connect(box, &vui::KelClick::browseClicked, this, [this, box, title] {
            // The chooser gives the start folder back when cancelled; the mark is set either way.
            box->setText(FolderBrowse(this, title, 0, 0, box->Text()));
            zmiana();
        });
    }
    tabPar->addTab(foldery, QStringLiteral("&Foldery"));

    // "&Wygląd"
    auto *wyglad = new QWidget;
    kolTlo = new vui::KelColor(wyglad);
    kolTlo->setObjectName(QStringLiteral("kolTlo"));
    txtPole = new QPlainTextEdit(wyglad);
    txtPole->setObjectName(QStringLiteral("txtPole"));
    txtPole->setReadOnly(true);
    txtPole->setPlainText(QStringLiteral("Nieaktywne pola służą do wyświetlania tekstu. Tekst w "
                                         "polu nieatywnym nie może być edytowany."));
    txtPole->setMaximumHeight(70);
    cmbKarFontSize = combo(wyglad, "cmbKarFontSize");
    cmbSloFontSize = combo(wyglad, "cmbSloFontSize");
    cmbRozmiar = combo(wyglad, "cmbRozmiar");
    {
        auto *form = new QFormLayout(wyglad);
        form->addRow(
            vui::label(wyglad, "labKolTlo", QStringLiteral("Kolor &tła nieaktywnego pola"), kolTlo),
            kolTlo);
        form->addRow(QStringLiteral("Podgląd"), txtPole);
        form->addRow(QStringLiteral("Rozmiar czcionki tablicy kartoteki"), cmbKarFontSize);
        form->addRow(QStringLiteral("Rozmiar czcionki tablicy słownika"), cmbSloFontSize);
        form->addRow(QStringLiteral("Początkowy rozmiar okna programu"), cmbRozmiar);
    }
    tabPar->addTab(wyglad, QStringLiteral("&Wygląd"));

    // "&Aplikacja"
    auto *aplikacja = new QWidget;
    cmbOkno = combo(aplikacja, "cmbOkno");
    cbInstancje = checkBox(
        aplikacja, "cbInstancje", QStringLiteral("Zezwól na uruchomienie wielu kopii programu"));
    cbPopraw = checkBox(aplikacja, "cbPopraw",
        QStringLiteral("Otwórz okno dokumentu po dwukrotnym kliknięciu na wierszu kartoteki"));
    cbNieZamykaj = checkBox(aplikacja, "cbNieZamykaj",
        QStringLiteral("Nie zamykaj okna nowego dokumentu po kliknięciu na przycisk Zapisz"));
    cbAutoRefresh = checkBox(aplikacja, "cbAutoRefresh",
        QStringLiteral("Automatycznie odśwież dane kartotek i słowników co"));
    txtAutoRefresh = new vui::KelUpDown(aplikacja);
    txtAutoRefresh->setObjectName(QStringLiteral("txtAutoRefresh"));
    txtAutoRefresh->setLimits(0, 60);
    txtAutoRefresh->setMaxLength(2);
    // A typed value above 60 becomes 60 instead of falling back to the previous value.
    txtAutoRefresh->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    cmbPoczta = combo(aplikacja, "cmbPoczta");
    {
        auto *l = new QVBoxLayout(aplikacja);
        l->addWidget(vui::label(
            aplikacja, "labOkno", QStringLiteral("Po uruchomieniu programu otwórz okno"), cmbOkno));
        l->addWidget(cmbOkno);
        l->addWidget(cbInstancje);
        l->addWidget(vui::wrappedLabel(aplikacja, "labInstancje",
            QStringLiteral("(zaznaczenie opcji pozwoli uruchomić równocześnie na jednym komputerze "
                           "wiele okien programu - ustawienie niezalecane)")));
        l->addWidget(cbPopraw);
        l->addWidget(cbNieZamykaj);
        auto *refresh = new QHBoxLayout;
        refresh->addWidget(cbAutoRefresh);
        refresh->addWidget(txtAutoRefresh);
        refresh->addWidget(vui::label(aplikacja, "labMin", QStringLiteral("min")));
        refresh->addStretch();
        l->addLayout(refresh);
        l->addWidget(vui::label(aplikacja, "labPoczta",
            QStringLiteral("Uruchom pocztę elektroniczną używając:"), cmbPoczta));
        l->addWidget(cmbPoczta);
        l->addStretch();
    }
    tabPar->addTab(aplikacja, QStringLiteral("&Aplikacja"));

    cmdOk = vui::button(this, "cmdOk", QStringLiteral("OK"));
    cmdOk->setDefault(true);
    cmdZamknij = vui::button(this, "cmdZamknij", QStringLiteral("Anuluj"));
    cmdZastosuj = vui::button(this, "cmdZastosuj", QStringLiteral("&Zastosuj"));
    cmdZastosuj->setEnabled(false);
    auto *buttons = vui::buttonRow({ cmdOk, cmdZamknij, cmdZastosuj });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabPar);
    layout->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (Zapisz())
            accept();
    });
    connect(cmdZastosuj, &QPushButton::clicked, this, [this] { Zapisz(); });
    connect(cmdZamknij, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbAutoRefresh, &QCheckBox::clicked, this, [this](bool on) {
        autoRefreshUstaw(on, on ? txtAutoRefresh->value() : 0);
        zmiana();
    });
    connect(txtAutoRefresh, &QSpinBox::valueChanged, this, &dlgParPakiet::zmiana);
    for (QCheckBox *box : { cbZapiszWyjscie, cbInstancje, cbPopraw, cbNieZamykaj })
        connect(box, &QCheckBox::clicked, this, &dlgParPakiet::zmiana);
    for (vui::KelCombo *c :
        { cmbUzyt, cmbKarFontSize, cmbSloFontSize, cmbRozmiar, cmbOkno, cmbPoczta })
        connect(c, &vui::KelCombo::valueChanged, this, &dlgParPakiet::zmiana);
    connect(kolTlo, &vui::KelColor::valueChanged, this, [this] {
        podgladKoloru();
        zmiana();
    });

    Odczyt();
    PointerDefault();
}

void dlgParPakiet::zmiana()
{
    cmdZastosuj->setEnabled(true);
}

void dlgParPakiet::podgladKoloru()
{
    QPalette p = txtPole->palette();
    const QColor c = vui::colorFromNumber(kolTlo->Value(), p);
    p.setColor(QPalette::Base, c.isValid() ? c : QApplication::palette().color(QPalette::Base));
    txtPole->setPalette(p);
}

void dlgParPakiet::autoRefreshUstaw(bool on, int minutes)
{
    ControlEnable(txtAutoRefresh, on);
    txtAutoRefresh->setEnabled(on);
    txtAutoRefresh->setValue(on ? minutes : 0);
}

void dlgParPakiet::Odczyt()
{
    const Settings &s = RegSettings();
    admin::step([&] {
        cbZapiszWyjscie->setChecked(leadingNumber(RegRead(key(),
                                        QStringLiteral("Zapisz przy wyjsciu"), QStringLiteral("0")))
            == 1);
        cbInstancje->setChecked(
            leadingNumber(RegRead(key(), QStringLiteral("Instancje"), QStringLiteral("1"))) == 1);
    });
    admin::step([&] {
        cmbPoczta->setSql(QStringLiteral("LIST 0;Outlook Express|1;Inny program pocztowy|2;Outlook|"
                                         "3;Outlook 2010"));
        cmbPoczta->Refresh();
        cmbPoczta->setValue(s.OpcjaBezMAPI);
    });
    admin::step([&] {
        const int minutes = leadingNumber(s.OpcjaAutoRefresh);
        autoRefreshUstaw(minutes > 0, minutes);
        cbAutoRefresh->setChecked(minutes > 0);
    });
    admin::step([&] {
        cmbRozmiar->setEmptyText(QStringLiteral("(rozmiar ekranu)"));
        for (const char *size : { "640x480", "800x600", "1024x768" })
            cmbRozmiar->AddEntry(QString::fromLatin1(size), QString::fromLatin1(size));
        cmbRozmiar->setValue(
            s.OpcjaRozmiarMDI.isEmpty() ? QVariant() : QVariant(s.OpcjaRozmiarMDI));
        cbPopraw->setChecked(leadingNumber(s.OpcjaPopraw2Click) == 1);
        cbNieZamykaj->setChecked(leadingNumber(s.OpcjaNieZamykaj) == 1);
    });
    admin::step([&] {
        kolTlo->setValue(int(vtext::val(RegRead(key(), RegKolorTlaName, RegKolorTlaDefault))));
        podgladKoloru();
    });
    admin::step([&] {
        fontSizes(cmbKarFontSize);
        fontSizes(cmbSloFontSize);
        cmbKarFontSize->setValue(s.OpcjaCzcionkaKartoteki);
        cmbSloFontSize->setValue(s.OpcjaCzcionkaSlownika);
    });
    txtFolderBaza->setText(s.FolderBaza);
    txtFolderArch->setText(s.FolderArchiwum);
    txtFolderTemp->setText(s.FolderRoboczy);
    txtFolderPomoc->setText(s.FolderPomoc);
    txtFolderDokum->setText(s.FolderDokumenty);
    txtFolderPakiet->setText(s.FolderPakiet);
    admin::step([&] {
        cmbUzyt->setDatabase(BaseDatabase);
        cmbUzyt->setSql(QStringLiteral(
            "SELECT Indoso, nazwisko || ' ' || Imie FROM dboso WHERE Aktywny <> 0 AND (Admin <> 0 "
            "OR Indoso IN (SELECT Indoso FROM dbupr WHERE Indprg = 'FA')) ORDER BY nazwisko "
            "COLLATE POLISH, Imie COLLATE POLISH"));
        cmbUzyt->Refresh();
        const QString user = RegRead(key(), QStringLiteral("Uzytkownik"), QString());
        cmbUzyt->setValue(user.isEmpty() ? QVariant() : QVariant(user));
    });
    admin::step([&] {
        OknoStartLista(*cmbOkno);
        cmbOkno->setValue(RegRead(key(), QStringLiteral("Okno start"), QString()));
    });
    m_pokazane.remember(pokazane());
    cmdZastosuj->setEnabled(false);
}

RecordFields dlgParPakiet::pokazane() const
{
    const auto flag = [](const QCheckBox *box) {
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    };
    return {
        { RegKolorTlaName, QString::number(kolTlo->Value()) },
        { kZapiszWyjscie, flag(cbZapiszWyjscie) },
        { kInstancje, flag(cbInstancje) },
        { kBezMapi, cmbPoczta->Value().toString() },
        { kPopraw2Click, flag(cbPopraw) },
        { kNieZamykaj, flag(cbNieZamykaj) },
        { kAutoRefresh, QString::number(txtAutoRefresh->value()) },
        { kCzcionkaKartoteki, cmbKarFontSize->Value().toString() },
        { kCzcionkaSlownika, cmbSloFontSize->Value().toString() },
        { kUzytkownik, cmbUzyt->Value().toString() },
        { kOknoStart, cmbOkno->Value().toString() },
        { kRozmiarMdi, cmbRozmiar->Value().toString() },
        { kFolderBaza, txtFolderBaza->Text() },
        { kFolderArchiwum, txtFolderArch->Text() },
        { kFolderRoboczy, txtFolderTemp->Text() },
        { kFolderDokumenty, txtFolderDokum->Text() },
        { kFolderPomoc, txtFolderPomoc->Text() },
        { kFolderPakiet, txtFolderPakiet->Text() },
    };
}

bool dlgParPakiet::FolderIstnieje(const QString &path)
{
    if (path.isEmpty())
        return true;
    return QFileInfo(QDir::fromNativeSeparators(path)).isDir();
}

bool dlgParPakiet::Zapisz()
{
    PointerHourglass();
    // The folders are checked before anything is written: a refused save leaves the store and the
    // settings in memory as they were.
    const struct {
        vui::KelClick *box;
        const char *what;
    } checks[] = {
        { txtFolderPakiet, "programu" },
        { txtFolderBaza, "bazy" },
        { txtFolderArch, "archiwum" },
        { txtFolderTemp, "roboczy" },
        { txtFolderDokum, "dokumentów" },
        { txtFolderPomoc, "plików pomocy" },
    };
    for (const auto &c : checks) {
        if (FolderIstnieje(c.box->Text()))
            continue;
        PointerDefault();
        vui::msgBox(
            QStringLiteral("Błędny folder %1. Wprowadź istniejący folder i spróbuj ponownie.")
                .arg(QString::fromUtf8(c.what)),
            vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer,
            QStringLiteral("Błąd zapisu folderu"), this);
        tabPar->setCurrentIndex(1);
        c.box->lineEdit()->setFocus();
        return false;
    }
    const RecordFields teraz = pokazane();
    const RecordFields zmiany = m_pokazane.changed(teraz);
    // Only the settings the user changed are written: a stored value the controls show in
    // another form (a mail mode, a size or a user no list offers, a flag written as "-1")
    // stays as it is, in the store and in memory.
    const auto zmieniony = [&](const QString &name) {
        for (const auto &z : zmiany)
            if (z.first == name)
                return true;
        return false;
    };
    const auto nowa = [&](const QString &name) {
        for (const auto &z : teraz)
            if (z.first == name)
                return z.second.toString();
        return QString();
    };
    const QString rozmiar = nowa(kRozmiarMdi);
    const bool ok = Trapped(kCaption + QStringLiteral(":Zapisz"), [&] {
        Settings &s = RegSettings();
        // Written to the program's key as they are shown.
        for (const auto &z : zmiany)
            if (kProgramKeyValues.contains(z.first))
                RegSave(key(), z.first, z.second.toString());
        // Kept in memory too, and written with the suite's key below.
        const struct {
            QString name;
            QString Settings::*field;
        } memory[] = {
            { RegKolorTlaName, &Settings::KolorTla },
            { kFolderBaza, &Settings::FolderBaza },
            { kFolderArchiwum, &Settings::FolderArchiwum },
            { kFolderRoboczy, &Settings::FolderRoboczy },
            { kFolderDokumenty, &Settings::FolderDokumenty },
            { kFolderPomoc, &Settings::FolderPomoc },
            { kFolderPakiet, &Settings::FolderPakiet },
            { kPopraw2Click, &Settings::OpcjaPopraw2Click },
            { kNieZamykaj, &Settings::OpcjaNieZamykaj },
            { kBezMapi, &Settings::OpcjaBezMAPI },
            { kAutoRefresh, &Settings::OpcjaAutoRefresh },
            { kCzcionkaKartoteki, &Settings::OpcjaCzcionkaKartoteki },
            { kCzcionkaSlownika, &Settings::OpcjaCzcionkaSlownika },
            { kRozmiarMdi, &Settings::OpcjaRozmiarMDI },
        };
        for (const auto &m : memory)
            if (zmieniony(m.name))
                s.*m.field = nowa(m.name);
        RegPakietKeySave();
        HelpFileUstaw();
        if (zmieniony(kAutoRefresh))
            TimerAutoRefresh(qint16(txtAutoRefresh->value()));
        cmdZastosuj->setEnabled(false);
        if (vui::MainWindowHost *h = vui::host(); h && zmieniony(kRozmiarMdi))
            MdiSizeSet(h->window(), rozmiar);
        m_pokazane.remember(teraz);
        PointerDefault();
        GridRefreshAll();
    });
    PointerDefault();
    return ok;
}
