/*
 * A page-by-page wizard dialog that creates a register, hands one off for editing, or deletes one.
 * All ten pages share one layout and are shown one at a time. Plansza names the current page, and
 * cmdDalej_Click and cmdWstecz_Click branch on it, hide every page through ukryjStrony and show
 * the next through pokaz. Going forward, sprawdz first validates the page being left, and the
 * check pages fill txtParam before Utworz or UsunSpRejestr do the work; koniec then leaves only
 * the close button. Modification is handed to dlgParRejSp by przekaz, and the example numbers use
 * today's date unless setWizardClock supplies another.
 */
#include "admin/krerejsp.h"

#include "admin/dlgparrejsp.h"
#include "admin/rejestr.h"
#include "core/access.h"
#include "core/connection.h"
#include "core/pointer.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/controls.h"
#include "main_window/documentkinds.h"
#include "main_window/numbering.h"
#include "platform/ui/buttonrow.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kellist.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace admin {
namespace {
// Holds the optional date source; as a function-local static it exists from first use and stays
// empty until setWizardClock fills it.
std::function<QDate()> &clockSlot()
{
    static std::function<QDate()> clock;
    return clock;
}
QDate today()
{
    // An empty slot falls back to the system date, so the clock only needs setting where a fixed
    // date is wanted.
    return clockSlot() ? clockSlot()() : QDate::currentDate();
}
} // namespace

// Replaces the date source used for the example numbers; passing an empty function restores the
// system date.
void setWizardClock(std::function<QDate()> clock)
{
    clockSlot() = std::move(clock);
}
} // namespace admin

namespace {

const QString kCaption = QStringLiteral("Kreator rejestru sprzedaży");
// Appended to most page titles; the check pages and the end page use their own text without it.
const QString kDalejDalej = QStringLiteral(" Kliknij Dalej > aby przejść do następnej planszy.");
const QString kTytulStart
    = QStringLiteral("Ten kreator pomoże Ci utworzyć nowy rejestr, modyfikować parametry "
                     "istniejącego rejestru lub usunąć rejestr.")
    + kDalejDalej;
const QString kTytulDokumenty
    = QStringLiteral("Zaznacz dokumenty, które będzie zawierał rejestr.") + kDalejDalej;
const QString kTytulCiaglosc
    = QStringLiteral("Określ ciągłość numeracji dokumentów w rejestrze.") + kDalejDalej;
const QString kTytulSklad = QStringLiteral("Określ budowę numeru dokumentu.") + kDalejDalej;
const QString kTytulVAT = QStringLiteral("Określ sposób obliczania podatku VAT.") + kDalejDalej;
const QString kTytulUsun
    = QStringLiteral("Wybierz rejestr, który zostanie usunięty.") + kDalejDalej;
const QString kDalej = QStringLiteral("&Dalej >");
const QString kWybierz = QStringLiteral("Wybierz rejestr i spróbuj ponownie.");

// Names the widget and returns it with its own type, so creation, naming and assignment fit in one
// expression.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Every page starts hidden with a margin-free vertical layout, topped by a wrapped label only when
// label is not empty.
QWidget *page(QWidget *parent, const char *name, const QString &label)
{
    auto *p = named(new QWidget(parent), name);
    auto *l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    if (!label.isEmpty())
        l->addWidget(vui::wrappedLabel(p, nullptr, label));
    p->hide();
    return p;
}

QVBoxLayout *box(QWidget *p)
{
    // The cast holds only for widgets built by page(), whose layout is that QVBoxLayout; every
    // caller here passes such a page.
    return static_cast<QVBoxLayout *>(p->layout());
}

// The question before a register's documents go with it; true for Yes.
bool zDokumentamiPytanie(QWidget *owner)
{
    // No is passed as the default answer; only an explicit Yes returns true.
    return vui::msgBox(
               QStringLiteral(
                   "Rejestr zawiera dokumenty. Usunięcie rejestru spowoduje utratę dokumentów "
                   "należących do usuwanego rejestru. Operacja jest nieodwracalna. Usunąć "
                   "rejestr wraz z dokumentami?."),
               vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No, QString(), owner)
        == vui::Answer::Yes;
}

vui::Answer info(const QString &text, QWidget *owner)
{
    // An OK-only information box; every caller in this file ignores the answer.
    return vui::msgBox(
        text, vui::Buttons::Ok, vui::Icon::Information, vui::Answer::NoAnswer, QString(), owner);
}

// The register lists of the wizard leave out the registers hidden from the user, as the main
// window's selector does: a hidden register can be neither changed here nor deleted.
template <class L> void registerList(L *list, const char *select)
{
    const RegisterFilter filter = RegisterFilterBuild(
        QString(), QString(), QStringLiteral("Indrsp"), ListWykluczenia(QStringLiteral("swrsp")));
    // select must carry no WHERE or ORDER BY of its own, because the filter's condition and the
    // ordering are appended to it.
    QString sql = QString::fromLatin1(select);
    // An empty filter condition adds no WHERE clause at all, so the query stays unrestricted.
    if (!filter.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + filter.where;
    sql += QStringLiteral(" ORDER BY nazwa COLLATE POLISH");
    list->setDatabase(BaseDatabase);
    list->setSql(sql, filter.params);
    list->setSlownik(QStringLiteral("SWRSP"));
}

} // namespace

// Builds every page up front, loads the register lists and the number-part choices, and leaves
// only the start page visible with Plansza set to Start; the back button stays hidden until the
// first step forward.
kreRejsp::kreRejsp(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("kreRejsp"));
    setWindowTitle(kCaption);
    setWindowFlags(
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

    auto *imgRysunek = named(new QLabel(this), "imgRysunek");
    imgRysunek->setFixedWidth(120);
    imgRysunek->setFrameShape(QFrame::Panel);
    labTytul = vui::wrappedLabel(this, "labTytul", kTytulStart);
    auto *pages = new QVBoxLayout;
    pages->addWidget(labTytul);

    pboxStart = page(this, "pboxStart", QStringLiteral("Wybierz co chcesz zrobić?"));
    opNowy = named(new QRadioButton(QStringLiteral("Utworzyć &nowy rejestr"), pboxStart), "opNowy");
    opModyfikuj
        = named(new QRadioButton(QStringLiteral("&Modyfikować parametry rejestru"), pboxStart),
            "opModyfikuj");
    opUsun = named(new QRadioButton(QStringLiteral("&Usunąć rejestr"), pboxStart), "opUsun");
    // Creation is preselected, so pressing Dalej on the start page without touching the choice
    // leads to the name page.
    opNowy->setChecked(true);
    for (QWidget *w : std::initializer_list<QWidget *> { opNowy, opModyfikuj, opUsun })
        box(pboxStart)->addWidget(w);

    pboxNowy = page(
        this, "pboxNowy", QStringLiteral("Nazwa nowego rejestru np. Dokumenty VAT, Korekty."));
    txtNazwa = named(new QLineEdit(pboxNowy), "txtNazwa");
    txtNazwa->setMaxLength(20);
    lstRejestry = named(new vui::KelList(pboxNowy), "lstRejestry");
    box(pboxNowy)->addWidget(txtNazwa);
    box(pboxNowy)->addWidget(
        vui::label(pboxNowy, nullptr, QStringLiteral("Rejestry istniejące w bazie")));
    // The existing registers are listed beside the name field for reference only; nothing in the
    // wizard reads a selection from this list.
    box(pboxNowy)->addWidget(lstRejestry);

    pboxDokumenty
        = page(this, "pboxDokumenty", QStringLiteral("Zaznacz dokumenty występujące w rejestrze"));
    lstDokumenty = named(new vui::KelListCheck(pboxDokumenty), "lstDokumenty");
    box(pboxDokumenty)->addWidget(lstDokumenty);
    box(pboxDokumenty)
        ->addWidget(vui::label(pboxDokumenty, nullptr,
            QStringLiteral("Faktura Pro-Forma musi być w oddzielnym rejestrze.")));

    pboxNumCiaglosc = page(this, "pboxNumCiaglosc", QString());
    auto *fraCiaglosc = new QGroupBox(QStringLiteral("Ciągłość numeracji"), pboxNumCiaglosc);
    obNumMiesieczna = named(
        new QRadioButton(QStringLiteral("Miesięczna    1/01, 2/01, 1/02, 2/02, ..."), fraCiaglosc),
        "obNumMiesieczna");
    obNumRoczna = named(
        new QRadioButton(QStringLiteral("Roczna         1/01, 2/01, 3/02, 4/02, ..."), fraCiaglosc),
        "obNumRoczna");
    // Yearly numbering is preselected; choosing monthly makes sprawdz require a month part on the
    // composition page and makes the example numbers restart.
    obNumRoczna->setChecked(true);
    {
        auto *l = new QVBoxLayout(fraCiaglosc);
        l->addWidget(obNumMiesieczna);
        l->addWidget(obNumRoczna);
    }
    cbNumAuto = named(
        new QCheckBox(QStringLiteral("Numeruj automatycznie"), pboxNumCiaglosc), "cbNumAuto");
    cbNumAuto->setChecked(true);
    cbNumEdycja = named(
        new QCheckBox(QStringLiteral("Zezwól na zmianę numeru przez użytkownika"), pboxNumCiaglosc),
        "cbNumEdycja");
    box(pboxNumCiaglosc)->addWidget(fraCiaglosc);
    box(pboxNumCiaglosc)->addWidget(cbNumAuto);
    box(pboxNumCiaglosc)->addWidget(cbNumEdycja);
    box(pboxNumCiaglosc)
        ->addWidget(vui::label(pboxNumCiaglosc, nullptr,
            QStringLiteral("- brak kontroli ciągłości numeracji dokumentów")));

    pboxNumSklad = page(this, "pboxNumSklad", QString());
    auto *fraSposob = new QGroupBox(QStringLiteral("Postać numeru"), pboxNumSklad);
    cmbNumS1 = named(new vui::KelCombo(fraSposob), "cmbNumS1");
    cmbNumS2 = named(new vui::KelCombo(fraSposob), "cmbNumS2");
    cmbNumS3 = named(new vui::KelCombo(fraSposob), "cmbNumS3");
    txtNumPo = named(new QLineEdit(fraSposob), "txtNumPo");
    // The free text is at most five characters; when present, the example and the summary append
    // it after a slash.
    txtNumPo->setMaxLength(5);
    {
        auto *g = new QGridLayout(fraSposob);
        g->addWidget(vui::label(fraSposob, nullptr, QStringLiteral("Składnik 1")), 0, 0);
        g->addWidget(vui::label(fraSposob, nullptr, QStringLiteral("Składnik 2")), 0, 1);
        g->addWidget(vui::label(fraSposob, nullptr, QStringLiteral("Składnik 3")), 0, 2);
        g->addWidget(vui::label(fraSposob, nullptr, QStringLiteral("Tekst")), 0, 3);
        g->addWidget(cmbNumS1, 1, 0);
        g->addWidget(cmbNumS2, 1, 1);
        g->addWidget(cmbNumS3, 1, 2);
        g->addWidget(txtNumPo, 1, 3);
    }
    labPrzykNum = named(new QLabel(pboxNumSklad), "labPrzykNum");
    box(pboxNumSklad)->addWidget(fraSposob);
    box(pboxNumSklad)->addWidget(labPrzykNum);

    pboxVAT = page(this, "pboxVAT", QString());
    cmbPodstawa = named(new vui::KelCombo(pboxVAT), "cmbPodstawa");
    cmbSposob = named(new vui::KelCombo(pboxVAT), "cmbSposob");
    auto *fraData = new QGroupBox(QStringLiteral("Sposób wyświetlania daty sprzedaży"), pboxVAT);
    obsprzdata = named(new QRadioButton(QStringLiteral("Pełna data"), fraData), "obsprzdata");
    obsprzmies
        = named(new QRadioButton(QStringLiteral("Tylko miesiąc i rok"), fraData), "obsprzmies");
    obsprzdata->setChecked(true);
    {
        auto *l = new QVBoxLayout(fraData);
        l->addWidget(obsprzdata);
        l->addWidget(obsprzmies);
    }
    box(pboxVAT)->addWidget(
        vui::label(pboxVAT, nullptr, QStringLiteral("Podstawa obliczania podatku VAT")));
    box(pboxVAT)->addWidget(cmbPodstawa);
    box(pboxVAT)->addWidget(
        vui::label(pboxVAT, nullptr, QStringLiteral("Sposób obliczania podatku VAT")));
    box(pboxVAT)->addWidget(cmbSposob);
    box(pboxVAT)->addWidget(fraData);

    pboxSprawdz = page(this, "pboxSprawdz", QStringLiteral("Sprawdź ustawione parametry kreatora"));
    // Shared by both check pages: the creation summary and the deletion summary write into it in
    // turn.
    txtParam = named(new QPlainTextEdit(pboxSprawdz), "txtParam");
    txtParam->setReadOnly(true);
    box(pboxSprawdz)->addWidget(txtParam);

    pboxModyfikuj = page(this, "pboxModyfikuj", QStringLiteral("Modyfikuj parametry rejestru"));
    cmbRejestrMod = named(new vui::KelCombo(pboxModyfikuj), "cmbRejestrMod");
    box(pboxModyfikuj)
        ->addWidget(vui::label(pboxModyfikuj, nullptr, QStringLiteral("&Rejestr"), cmbRejestrMod));
    box(pboxModyfikuj)->addWidget(cmbRejestrMod);
    box(pboxModyfikuj)->addWidget(vui::label(pboxModyfikuj, nullptr, QStringLiteral("Uwaga!")));
    box(pboxModyfikuj)
        ->addWidget(vui::wrappedLabel(pboxModyfikuj, nullptr,
            QStringLiteral("Okno modyfikowania parametrów aktywnego rejestru dostępne jest po "
                           "wybraniu polecenia "
                           ">Parametry rejestru< z menu <Narzędzia<.")));

    pboxUsun = page(this, "pboxUsun", QStringLiteral("Usuń rejestr"));
    cmbRejestrUsun = named(new vui::KelCombo(pboxUsun), "cmbRejestrUsun");
    box(pboxUsun)->addWidget(
        vui::label(pboxUsun, nullptr, QStringLiteral("&Rejestr"), cmbRejestrUsun));
    box(pboxUsun)->addWidget(cmbRejestrUsun);
    box(pboxUsun)->addWidget(vui::label(pboxUsun, nullptr, QStringLiteral("Uwaga!")));
    box(pboxUsun)->addWidget(vui::wrappedLabel(pboxUsun, nullptr,
        QStringLiteral(
            "Usunięcie rejestru spowoduje usunięcie wszystkich dokumentów znajdujących się w "
            "rejestrze. Operacja jest nieodwracalna.")));

    pboxKoniec = page(this, "pboxKoniec", QString());
    txtKoniec = named(new QPlainTextEdit(pboxKoniec), "txtKoniec");
    txtKoniec->setReadOnly(true);
    box(pboxKoniec)->addWidget(txtKoniec);

    // All ten pages share one column below the title, so whichever page is visible takes the same
    // place.
    for (QWidget *p : { pboxStart, pboxNowy, pboxDokumenty, pboxNumCiaglosc, pboxNumSklad, pboxVAT,
             pboxSprawdz, pboxModyfikuj, pboxUsun, pboxKoniec })
        pages->addWidget(p);
    pages->addStretch();

    cmdWstecz = vui::button(this, "cmdWstecz", QStringLiteral("< &Wstecz"));
    cmdDalej = vui::button(this, "cmdDalej", kDalej);
    cmdDalej->setDefault(true);
    cmdAnuluj = vui::button(this, "cmdAnuluj", QStringLiteral("Anuluj"));
    // Hidden on the start page; pokaz sets its visibility on every later page.
    cmdWstecz->hide();
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    auto *top = new QHBoxLayout;
    top->addWidget(imgRysunek);
    top->addLayout(pages, 1);
    auto *buttons = vui::buttonRow({ cmdWstecz, cmdDalej, cmdAnuluj });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    resize(560, 380);

    connect(cmdDalej, &QPushButton::clicked, this, &kreRejsp::cmdDalej_Click);
    connect(cmdWstecz, &QPushButton::clicked, this, &kreRejsp::cmdWstecz_Click);
    connect(cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // Only the second and third parts and the free text refresh the example as they change. The
    // first part is fixed and the continuity choice sits on an earlier page, so PrzykladNumeru is
    // also called on entering the composition page.
    connect(cmbNumS2, &vui::KelCombo::valueChanged, this, &kreRejsp::PrzykladNumeru);
    connect(cmbNumS3, &vui::KelCombo::valueChanged, this, &kreRejsp::PrzykladNumeru);
    connect(txtNumPo, &QLineEdit::textChanged, this, &kreRejsp::PrzykladNumeru);

    // Loading.
    Plansza = QStringLiteral("Start");
    // All three lists use the same filtered query and are refreshed together below.
    registerList(lstRejestry, "SELECT indrsp, nazwa FROM swrsp");
    registerList(cmbRejestrMod, "SELECT indrsp, nazwa FROM swrsp");
    registerList(cmbRejestrUsun, "SELECT indrsp, nazwa FROM swrsp");
    cmbRejestrMod->setEmptyText(QStringLiteral("(brak)"));
    cmbRejestrUsun->setEmptyText(QStringLiteral("(brak)"));
    // The three refreshes run inside Trapped under a label built from the caption and the step
    // name.
    Trapped(kCaption + QStringLiteral(":Form_Load"), [this] {
        lstRejestry->Refresh();
        cmbRejestrMod->Refresh();
        cmbRejestrUsun->Refresh();
    });
    // One checkable entry per document kind code, shown by its name; the checked entries make up
    // lstDokumenty->Value(), which sprawdz, the summary and Utworz read.
    for (const QString &kod : DokumentKody())
        lstDokumenty->AddEntry(kod, DokumentNazwa(kod));
    // The first part is disabled with a single entry, so every pattern and template starts with
    // its value.
    ControlEnable(cmbNumS1, false);
    cmbNumS1->AddEntry(QStringLiteral("Numer"), QStringLiteral("Numer"));
    cmbNumS1->setListIndex(0);
    SzablonCzesciWczytaj(cmbNumS2);
    SzablonCzesciWczytaj(cmbNumS3);
    // The second and third parts offer the template parts and start on the two given here.
    SzablonCzescWybierz(cmbNumS2, QStringLiteral("/Miesiąc"));
    SzablonCzescWybierz(cmbNumS3, QStringLiteral("/Rok[2]"));
    cmbPodstawa->AddEntry(
        QStringLiteral("NETTO"), QStringLiteral("Netto - od ceny netto produktu"));
    cmbPodstawa->AddEntry(
        QStringLiteral("BRUTTO"), QStringLiteral("Brutto - od ceny brutto produktu"));
    cmbSposob->AddEntry(QStringLiteral("POZYCJA"), QStringLiteral("W pozycji dokumentu"));
    cmbSposob->AddEntry(QStringLiteral("STOPKA"), QStringLiteral("W stopce dokumentu"));
    // A register needs a basis and a method: the usual ones are proposed.
    cmbPodstawa->setListIndex(0);
    cmbSposob->setListIndex(0);
    // Only the start page is shown; every other page stays hidden until pokaz shows it.
    pboxStart->show();
    PointerDefault();
}

void kreRejsp::ukryjStrony()
{
    // Hides the nine navigable pages. The end page is left out because koniec shows it only after
    // hiding Dalej and Wstecz, so no later step runs.
    for (QWidget *p : { pboxStart, pboxNowy, pboxDokumenty, pboxNumCiaglosc, pboxNumSklad, pboxVAT,
             pboxSprawdz, pboxModyfikuj, pboxUsun })
        p->hide();
}

// Moves the wizard to a page: records its name in Plansza, which the next click branches on, and
// sets the title and the back button. This only shows the page, so callers hide the current one
// with ukryjStrony first.
void kreRejsp::pokaz(const QString &plansza, QWidget *p, const QString &title, bool back)
{
    Plansza = plansza;
    labTytul->setText(title);
    p->show();
    cmdWstecz->setVisible(back);
}

void kreRejsp::PrzykladNumeru()
{
    // The pattern is the three part values joined together, with the free text after a slash when
    // present; NumberUtworz turns it into a number for a sequence value and a date.
    QString pattern = cmbNumS1->Value().toString() + cmbNumS2->Value().toString()
        + cmbNumS3->Value().toString();
    if (!txtNumPo->text().isEmpty())
        pattern += QLatin1Char('/') + txtNumPo->text();
    // admin::today() honours a clock set through setWizardClock.
    const QDate day = admin::today();
    // The last two examples are dated 28 days on. Monthly numbering restarts them at 1 and 2,
    // yearly numbering continues with 3 and 4, matching the radio button labels.
    const QDate later = day.addDays(28);
    const bool monthly = obNumMiesieczna->isChecked();
    const QStringList numbers = {
        NumberUtworz(1, day, pattern),
        NumberUtworz(2, day, pattern),
        NumberUtworz(monthly ? 1 : 3, later, pattern),
        NumberUtworz(monthly ? 2 : 4, later, pattern),
    };
    labPrzykNum->setText(
        QStringLiteral("Przykładowe numery:\r\n") + numbers.join(QStringLiteral("; ")));
}

void kreRejsp::ParametryRejestru()
{
    // The first part is written out as fixed text. The second and third parts are added by their
    // shown text only when their value is not empty, then the free text after a slash.
    QString postac = QStringLiteral("Postać numeru: Numer");
    for (const vui::KelCombo *c : { cmbNumS2, cmbNumS3 })
        if (!c->Value().toString().isEmpty())
            postac += QLatin1Char('/') + c->Text();
    if (!txtNumPo->text().isEmpty())
        postac += QLatin1Char('/') + txtNumPo->text();
    const auto takNie = [](bool on) { return on ? QStringLiteral("Tak") : QStringLiteral("Nie"); };
    // One line per setting, in page order; the VAT basis shows its code, while the VAT method
    // shows its displayed text.
    const QStringList lines = {
        QStringLiteral("Nazwa rejestru: ") + txtNazwa->text(),
        QStringLiteral("Dokumenty: ") + lstDokumenty->Value(),
        QStringLiteral("Ciągłość numeracji: ")
            + (obNumRoczna->isChecked() ? QStringLiteral("Roczna") : QStringLiteral("Miesięczna")),
        QStringLiteral("Numeruj automatycznie: ") + takNie(cbNumAuto->isChecked()),
        QStringLiteral("Edycja numeru: ") + takNie(cbNumEdycja->isChecked()),
        postac,
        QStringLiteral("Postawa podatku VAT: ") + cmbPodstawa->Value().toString(),
        QStringLiteral("Sposób obliczania VAT: ") + cmbSposob->Text(),
        QStringLiteral("Format daty sprzedaży: ")
            + (obsprzdata->isChecked() ? QStringLiteral("dzień.miesiąc.rok")
                                       : QStringLiteral("miesiąc.rok")),
    };
    txtParam->setPlainText(lines.join(QStringLiteral("\r\n")));
}

// documents is the count stored by sprawdz on the deletion page, or zero when the register held
// none.
void kreRejsp::ParametryUsuwania(qint32 documents)
{
    txtParam->setPlainText(QStringLiteral("Rejestr: ") + cmbRejestrUsun->Text()
        + QStringLiteral("\r\n") + QStringLiteral("Liczba dokumentów: ")
        + QString::number(documents) + QStringLiteral("\r\n")
        + QStringLiteral("Operacja: Usunięcie rejestru."));
}

// Validates the page being left before Dalej moves on. False keeps the wizard on that page after
// the message and focus set here. Pages not named below always pass, and going back never calls
// this.
bool kreRejsp::sprawdz()
{
    if (Plansza == QLatin1String("Nowy")) {
        if (txtNazwa->text().isEmpty()) {
            info(QStringLiteral("Wprowadź nazwę rejestru i spróbuj ponownie."), this);
            txtNazwa->setFocus();
            return false;
        }
    } else if (Plansza == QLatin1String("Dokumenty")) {
        const QString kinds = lstDokumenty->Value();
        QString message;
        if (kinds.isEmpty())
            message = QStringLiteral(
                "Zaznacz przynajmniej jeden dokument, który będzie występował w rejestrze.");
        else
            message = rejestr::RegulaTekst(rejestr::RegulaDokumentow(kinds));
        if (!message.isEmpty()) {
            info(message, this);
            lstDokumenty->setFocus();
            return false;
        }
    } else if (Plansza == QLatin1String("NumSklad")) {
        // These checks read the shown texts of the parts, not their values.
        const QString shown = cmbNumS1->Text() + cmbNumS2->Text() + cmbNumS3->Text();
        // The focus meant for the disabled first part goes to the second.
        if (obNumMiesieczna->isChecked() && !shown.contains(QStringLiteral("Miesiąc"))) {
            info(rejestr::RegulaTekst(rejestr::Regula::Miesiac, true), this);
            cmbNumS2->setFocus();
            return false;
        }
        // A missing year part only warns. Yes, the default, returns to the page to change the
        // number; No accepts a number without a year.
        if (!shown.contains(QLatin1String("Rok"))
            && vui::msgBox(
                   QStringLiteral(
                       "Numer nie zawiera roku. Jeżeli chcesz przechowywać w bazie dane z wielu "
                       "lat "
                       "wymagane jest, aby w numerze dokumentu zawarty był rok. Chcesz zmienić "
                       "postać numeru?"),
                   vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::Yes, QString(), this)
                == vui::Answer::Yes) {
            cmbNumS2->setFocus();
            return false;
        }
    } else if (Plansza == QLatin1String("Modyfikuj")) {
        if (cmbRejestrMod->Value().isNull()) {
            info(kWybierz, this);
            cmbRejestrMod->setFocus();
            return false;
        }
    } else if (Plansza == QLatin1String("Usun")) {
        if (cmbRejestrUsun->Value().isNull()) {
            info(kWybierz, this);
            cmbRejestrUsun->setFocus();
            return false;
        }
        qint32 count = 0;
        // Reset before counting so that a count from an earlier pass through this page is not
        // reused.
        m_liczbaDokumentow = 0;
        // When this returns false, the count is kept and the question asked. Declining keeps the
        // wizard here, while Yes carries the count into the check page and into UsunSpRejestr.
        if (!PustaKartoteka(
                QStringLiteral("fadok"), QStringLiteral("swrsp"), cmbRejestrUsun->Value(), count)) {
            m_liczbaDokumentow = count;
            if (!zDokumentamiPytanie(this))
                return false;
        }
    }
    return true;
}

// Moves forward from the page named by Plansza: validate it, hide all pages, then show the next
// one. From Start, the checked radio button picks the creation, modification or deletion path.
void kreRejsp::cmdDalej_Click()
{
    if (!sprawdz())
        return;
    PointerHourglass();
    ukryjStrony();
    cmdDalej->setFocus();
    // Plansza is copied because pokaz overwrites it inside the branches.
    const QString from = Plansza;
    if (from == QLatin1String("Start")) {
        if (opNowy->isChecked()) {
            pokaz(QStringLiteral("Nowy"), pboxNowy,
                QStringLiteral("Wprowadź nazwę nowego rejestru dokumentów sprzedaży.")
                    + kDalejDalej,
                true);
            txtNazwa->setFocus();
        } else if (opModyfikuj->isChecked()) {
            pokaz(QStringLiteral("Modyfikuj"), pboxModyfikuj,
                QStringLiteral("Wybierz rejestr, którego parametry chcesz zmienić.") + kDalejDalej,
                true);
            cmbRejestrMod->setFocus();
        } else {
            pokaz(QStringLiteral("Usun"), pboxUsun, kTytulUsun, true);
            cmbRejestrUsun->setFocus();
        }
    } else if (from == QLatin1String("Nowy")) {
        pokaz(QStringLiteral("Dokumenty"), pboxDokumenty, kTytulDokumenty, true);
        lstDokumenty->setFocus();
    } else if (from == QLatin1String("Dokumenty")) {
        pokaz(QStringLiteral("NumCiaglosc"), pboxNumCiaglosc, kTytulCiaglosc, true);
    } else if (from == QLatin1String("NumCiaglosc")) {
        pokaz(QStringLiteral("NumSklad"), pboxNumSklad, kTytulSklad, true);
        PrzykladNumeru();
    } else if (from == QLatin1String("NumSklad")) {
        pokaz(QStringLiteral("VAT"), pboxVAT, kTytulVAT, true);
    } else if (from == QLatin1String("VAT")) {
        // On the check pages Dalej becomes the action button; Wstecz from there restores its
        // label.
        cmdDalej->setText(QStringLiteral("Utwórz"));
        pokaz(QStringLiteral("Sprawdz"), pboxSprawdz,
            QStringLiteral("Sprawdź ustawione parametry kreatora. Kliknij Utwórz aby utworzyć nowy "
                           "rejestr sprzedaży."),
            true);
        ParametryRejestru();
    } else if (from == QLatin1String("Sprawdz")) {
        // On failure Plansza stays Sprawdz and the page that ukryjStrony hid is shown again with
        // its title unchanged, so the user can go back or retry.
        if (Utworz())
            koniec(QStringLiteral("Rejestr o nazwie: ") + txtNazwa->text()
                + QStringLiteral(
                    " został poprawnie utworzony. Aby zmienić parametry rejestru wybierz z menu "
                    "Narzędzia polecenie Parametry rejestru... Aby usunąć rejestr wybierz ponownie "
                    "kreator rejestrów sprzedaży."));
        else
            pboxSprawdz->show();
    } else if (from == QLatin1String("Modyfikuj")) {
        // Modification leaves the wizard: przekaz closes it and shows the parameter dialog,
        // handling the pointer itself, so the final reset below is skipped.
        PointerDefault();
        przekaz();
        return;
    } else if (from == QLatin1String("Usun")) {
        cmdDalej->setText(QStringLiteral("Usuń"));
        pokaz(QStringLiteral("SprawdzUsun"), pboxSprawdz,
            QStringLiteral("Sprawdź ustawione parametry kreatora. Kliknij Usuń aby usunąć rejestr "
                           "dokumentów sprzedaży."),
            true);
        ParametryUsuwania(m_liczbaDokumentow);
    } else if (from == QLatin1String("SprawdzUsun")) {
        // The name is read before the deletion, so the end message names the register that was
        // removed.
        const QString name = cmbRejestrUsun->Text();
        if (UsunSpRejestr(cmbRejestrUsun->Value().toInt())) {
            koniec(QStringLiteral("Rejestr o nazwie: ") + name
                + QStringLiteral(" został poprawnie usunięty. "));
            // Called once the register is gone and the end page is set up.
            rejestr::PoUsunieciu();
        } else {
            pboxSprawdz->show();
        }
    }
    PointerDefault();
}

// Steps back without validating. From the first page of each path it returns to Start and hides
// Wstecz; from the check pages it restores the Dalej label. The end page never gets here, since
// koniec hides Wstecz.
void kreRejsp::cmdWstecz_Click()
{
    PointerHourglass();
    ukryjStrony();
    const QString from = Plansza;
    if (from == QLatin1String("Nowy") || from == QLatin1String("Modyfikuj")
        || from == QLatin1String("Usun")) {
        pokaz(QStringLiteral("Start"), pboxStart, kTytulStart, false);
    } else if (from == QLatin1String("Dokumenty")) {
        pokaz(QStringLiteral("Nowy"), pboxNowy,
            QStringLiteral(
                "Ten kreator pomoże Ci utworzyć nowy rejestr sprzedaży. Wprowadź nazwę rejestru.")
                + kDalejDalej,
            false);
    } else if (from == QLatin1String("NumCiaglosc")) {
        pokaz(QStringLiteral("Dokumenty"), pboxDokumenty, kTytulDokumenty, true);
        lstDokumenty->setFocus();
    } else if (from == QLatin1String("NumSklad")) {
        pokaz(QStringLiteral("NumCiaglosc"), pboxNumCiaglosc, kTytulCiaglosc, true);
    } else if (from == QLatin1String("VAT")) {
        pokaz(QStringLiteral("NumSklad"), pboxNumSklad, kTytulSklad, true);
    } else if (from == QLatin1String("Sprawdz")) {
        cmdDalej->setText(kDalej);
        pokaz(QStringLiteral("VAT"), pboxVAT, kTytulVAT, true);
    } else if (from == QLatin1String("SprawdzUsun")) {
        cmdDalej->setText(kDalej);
        pokaz(QStringLiteral("Usun"), pboxUsun, kTytulUsun, true);
    }
    PointerDefault();
}

// Ends the wizard on the end page: the navigation buttons are hidden, and Anuluj, still wired to
// reject, becomes the close button. Plansza keeps the check page's name.
void kreRejsp::koniec(const QString &text)
{
    cmdWstecz->hide();
    cmdDalej->hide();
    cmdAnuluj->setText(QStringLiteral("Zamknij"));
    labTytul->setText(QStringLiteral("Kliknij Zamknij aby zakończyć pracę kreatora."));
    pboxKoniec->show();
    txtKoniec->setPlainText(text);
}

// Saves a new register from the pages' settings; false keeps the wizard on the check page.
bool kreRejsp::Utworz()
{
    if (!rejestr::ZapisDozwolony()) {
        PointerDefault();
        info(UserNoRightsText, this);
        return false;
    }
    rejestr::Dane d;
    d.nazwa = txtNazwa->text();
    d.Dokumenty = lstDokumenty->Value();
    d.NumAuto = cbNumAuto->isChecked();
    d.NumEdycja = cbNumEdycja->isChecked();
    d.PodstawaVAT = cmbPodstawa->Value();
    d.SposobVAT = cmbSposob->Value();
    d.MiesiacVAT = obsprzmies->isChecked();
    d.NumSzablon = NumSzablonSklej(cmbNumS1->Value().toString(), cmbNumS2->Value().toString(),
        cmbNumS3->Value().toString(), txtNumPo->text());
    d.NumMiesieczna = obNumMiesieczna->isChecked();
    // The currency fields are always set to PLN; no page offers a choice.
    d.Indwal = QStringLiteral("PLN");
    d.Startwal = QStringLiteral("PLN");
    // Notices gathered during the save are shown after the pointer is restored, whatever the
    // outcome.
    DeferredNotices notices;
    // Defaults to rejected, the outcome kept if the call never sets it.
    rejestr::Wynik wynik = rejestr::Wynik::Odrzucony;
    qint32 indrsp = 0;
    PointerHourglass();
    const bool ok = Trapped(kCaption + QStringLiteral(":Utwórz"),
        [&] { wynik = rejestr::Utworz(BaseDatabase, d, indrsp, notices); });
    PointerDefault();
    notices.show(this);
    if (!ok)
        return false;
    // A duplicate name gets its own message; any other outcome but Zapisany fails with only the
    // notices shown above.
    if (wynik == rejestr::Wynik::NazwaIstnieje) {
        info(rejestr::NazwaIstniejeTekst(d.nazwa), this);
        return false;
    }
    if (wynik != rejestr::Wynik::Zapisany)
        return false;
    rejestr::PoZapisie(true);
    return true;
}

// Deletes the register with index indrsp after the rights check; returns true only when
// rejestr::Usun reports it removed.
bool kreRejsp::UsunSpRejestr(qint32 indrsp)
{
    if (!rejestr::ZapisDozwolony(indrsp)) {
        PointerDefault();
        info(UserNoRightsText, this);
        return false;
    }
    // An editor left open would save its document back into the deleted register: each is closed
    // first (it asks about its own unsaved changes), and one that stays open stops the deletion.
    for (QWidget *w : vui::windows().windows()) {
        const QString name = w->objectName();
        // Only windows named dokFADOK or dokFAPOZ are closed; a false from unloadWindow stops the
        // deletion before anything is deleted.
        if ((name == QLatin1String("dokFADOK") || name == QLatin1String("dokFAPOZ"))
            && !vui::unloadWindow(w))
            return false;
    }
    // The question about its documents was asked when it held some; a register found empty then
    // and holding documents now (saved at another station) is asked about before they go.
    bool zDokumentami = m_liczbaDokumentow > 0;
    // Runs at most two passes. A refusal without permission to drop documents asks once and
    // retries with that permission; a refusal with it, a failed Trapped call or a No ends the
    // deletion. Example: the count was 0 at the check, documents were saved since, the first pass
    // is refused, the user answers Yes, and the second pass deletes.
    for (;;) {
        bool usuniety = false;
        if (!Trapped(kCaption + QStringLiteral(":UsunSpRejestr"),
                [&] { usuniety = rejestr::Usun(BaseDatabase, indrsp, zDokumentami); }))
            return false;
        if (usuniety)
            return true;
        if (zDokumentami || !zDokumentamiPytanie(this))
            return false;
        zDokumentami = true;
    }
}

// Hands the chosen register to a fresh dlgParRejSp. Any open one is unloaded first, and the new
// one is loaded, given the index and refreshed with RejestrChange. The wizard is then closed with
// reject(), and the dialog is shown modally over the main window, or with no parent when there is
// no host.
void kreRejsp::przekaz()
{
    PointerHourglass();
    // The index is read while the wizard is still open, before reject().
    const qint32 indrsp = cmbRejestrMod->Value().toInt();
    if (QWidget *open = vui::windows().find(QStringLiteral("dlgParRejSp")))
        vui::unloadWindow(open);
    auto *dialog = vui::windows().load<dlgParRejSp>(
        QStringLiteral("dlgParRejSp"), [] { return new dlgParRejSp; });
    dialog->setNumRejestr(indrsp);
    dialog->RejestrChange();
    reject();
    PointerDefault();
    // The guarded pointer turns null if the dialog is destroyed while modal, so it is unloaded
    // afterwards only when it still exists and is still registered.
    const QPointer<dlgParRejSp> shown = dialog;
    vui::showModal(dialog, vui::host() ? vui::host()->window() : nullptr);
    if (shown && vui::windows().contains(shown))
        vui::unloadWindow(shown);
    PointerDefault();
}

void kreRejsp::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Focus returns to the name field whenever the wizard regains activation on the name page;
    // txtNazwa is visible only while pboxNowy is shown.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && txtNazwa->isVisible())
        txtNazwa->setFocus();
}
