/*
 * Builds the price wizard's window and turns its controls into a ZmianaCen for kreatorrules. The
 * constructor lays out the start page's three operations, the group page, two rule pages and the
 * discount page. Each rule is a radio button with a percentage box, kept in m_rules in Regula
 * order, and select keeps only the chosen rule's box enabled. zmiana reads the operation, rule,
 * percentage and both combos. ZmienCeny runs kre::ZmienCeny under a busy cursor, shows the
 * collected notices afterwards and refreshes the product list on success.
 */
#include "dictionaries/kreceny.h"

#include "core/connection.h"
#include "core/user.h"
#include "forms_common/controls.h"
#include "forms_common/records.h"
#include "platform/ui/cursor.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/prompts.h"

#include <QLabel>
#include <QRadioButton>

namespace kre {

KreCeny::KreCeny(QWidget *parent)
    : WizardFrame("kreCeny", QStringLiteral("Kreator zmiany cen produktów"), parent)
{
    QWidget *first = addPage("pboxStart", kStart);
    label(first, QStringLiteral("Wybierz co chcesz zrobić?"), 0, 0, kPanelWidth);
    opCenysp = option(first, "opCenysp", QStringLiteral("Zmienić ceny sprzedaży"), 40);
    opCenyzak = option(first, "opCenyzak", QStringLiteral("Zmienić ceny zakupu"), 70);
    opRabat = option(first, "opRabat", QStringLiteral("Zmienić grupę rabatową"), 100);
    opCenysp->setChecked(true);

    cmbGrupa = addGroupPage(QStringLiteral(
        "Ceny mogą zostać zmienione dla wybranej grupy produktów lub wszystkich produktów."));

    QWidget *sp = addPage("pboxCenysp", QStringLiteral("Cenysp"));
    label(sp, QStringLiteral("Zdefiniuj sposób obliczenia cen sprzedaży"), 0, 0, kPanelWidth);
    // Rules are added in Regula order. entered relies on this, focusing m_rules.at(0) for "Cenysp"
    // and m_rules.at(2) for "Cenyzak".
    addRule(sp, Regula::SpSprzedaz, "opSpSprzedaz", QStringLiteral("Nowa cena sprzedaży ="),
        QStringLiteral("Cena sprzedaży  +"), "txtSpSprzedaz", QStringLiteral("% Ceny sprzedaży"),
        40);
    addRule(sp, Regula::SpZakup, "opSpZakup", QStringLiteral("Nowa cena sprzedaży  ="),
        QStringLiteral("Cena zakupu  +"), "txtSpZakup", QStringLiteral("% Ceny zakupu"), 100);

    QWidget *zak = addPage("pboxCenyzak", QStringLiteral("Cenyzak"));
    label(zak, QStringLiteral("Zdefiniuj sposób obliczenia cen zakupu"), 0, 0, kPanelWidth);
    addRule(zak, Regula::ZakZakup, "opZakZakup", QStringLiteral("Nowa cena zakupu ="),
        QStringLiteral("Cena zakupu  +"), "txtZakZakup", QStringLiteral("% Ceny zakupu"), 40);
    addRule(zak, Regula::ZakSprzedaz, "opZakSprzedaz", QStringLiteral("Nowa cena zakupu ="),
        QStringLiteral("Cena sprzedaży  —"), "txtZakSprzedaz", QStringLiteral("% Ceny sprzedaży"),
        100);
    addRule(zak, Regula::ZakSprzedaz2, "opZakSprzedaz2", QStringLiteral("Nowa cena zakupu ="),
        QStringLiteral("Cena sprzedaży  —"), "txtZakSprzedaz2", QStringLiteral("% Ceny zakupu"),
        160);

    QWidget *rabat = addPage("pboxRabat", QStringLiteral("Rabat"));
    label(rabat, QStringLiteral("Nowa grupa rabatowa"), 0, 0, kPanelWidth);
    cmbRabat = combo(rabat, "cmbRabat", QStringLiteral("&Grupa rabatowa"), QPoint(0, 40),
        QRect(0, 62, 260, 24),
        QStringLiteral("Select indgrb, nazwa FROM swgrb ORDER BY nazwa COLLATE POLISH"),
        QStringLiteral("SWGRB"), QStringLiteral("(brak)"));
    label(rabat, QStringLiteral("Uwaga!"), 0, 120, 200);
    label(rabat,
        QStringLiteral("Zmiana grupy rabatowej wpłynie na zmianę cen sprzedaży R1, R2 i R3. "
                       "Operacja jest nieodwracalna."),
        0, 142, kPanelWidth)
        ->setFixedHeight(40);

    // Each page starts on its first rule, the other boxes disabled.
    select(Regula::SpSprzedaz);
    // Needed as a second call because select walks only the rules of its own operation's page.
    select(Regula::ZakZakup);
    start();
}

void KreCeny::addRule(QWidget *panel, Regula regula, const char *optionName,
    const QString &optionText, const QString &labelText, const char *boxName, const QString &unit,
    int top)
{
    Rule r;
    r.regula = regula;
    r.option = option(panel, optionName, optionText, top);
    label(panel, labelText, 30, top + 28, 130);
    r.box = new vui::KelNumber(panel);
    r.box->setObjectName(QString::fromLatin1(boxName));
    r.box->setGeometry(165, top + 26, 80, 24);
    label(panel, unit, 255, top + 28, 140);
    // Only the newly checked button acts; the toggled(false) of the button being unchecked is
    // ignored.
    connect(r.option, &QRadioButton::toggled, this, [this, regula](bool on) {
        if (on)
            select(regula);
    });
    m_rules << r;
}

// Touches only the rules on the given rule's page. Checking the chosen button fires toggled, which
// calls select again; that call finds the button checked and stops. The chosen box is enabled and
// gets focus only while the window is visible. Every other box on the page is cleared to Null and
// disabled, so a leftover percentage cannot be read.
void KreCeny::select(Regula regula)
{
    const Operacja page = operationOf(regula);
    for (const Rule &r : std::as_const(m_rules)) {
        if (operationOf(r.regula) != page)
            continue;
        if (r.regula == regula) {
            if (!r.option->isChecked())
                r.option->setChecked(true);
            ControlEnable(r.box, true);
            if (isVisible())
                r.box->setFocus();
        } else {
            r.box->setValue(QVariant());
            ControlEnable(r.box, false);
        }
    }
}

const KreCeny::Rule &KreCeny::chosenRule() const
{
    // Any operation other than Cenyzak, Rabat included, looks on the sale-price page. If no button
    // there is checked it falls back to the first rule added, so a Rule is always returned.
    const Operacja page = opCenyzak->isChecked() ? Operacja::Cenyzak : Operacja::Cenysp;
    for (const Rule &r : m_rules)
        if (operationOf(r.regula) == page && r.option->isChecked())
            return r;
    return m_rules.front();
}

QString KreCeny::operationPage() const
{
    return kre::operationPage(zmiana().operacja);
}

ZmianaCen KreCeny::zmiana() const
{
    ZmianaCen z;
    // Rabat takes precedence over Cenyzak, and Cenysp is the default. The rule and percentage are
    // still filled for Rabat, where przelicz ignores them.
    z.operacja = opRabat->isChecked() ? Operacja::Rabat
        : opCenyzak->isChecked()      ? Operacja::Cenyzak
                                      : Operacja::Cenysp;
    const Rule &r = chosenRule();
    z.regula = r.regula;
    z.procent = r.box->number();
    // A Null grupa means all products and a Null rabat means no group to kre::ZmienCeny and
    // przelicz.
    z.grupa = EmptyToNull(cmbGrupa->Value());
    z.rabat = EmptyToNull(cmbRabat->Value());
    return z;
}

bool KreCeny::pageCheck(const QString &page)
{
    // Only the two rule pages need a percentage; every other page passes. An empty box blocks the
    // step, shows a message and puts focus on that box.
    if (page != QLatin1String("Cenysp") && page != QLatin1String("Cenyzak"))
        return true;
    const Rule &r = chosenRule();
    if (!r.box->isNull())
        return true;
    vui::msgBox(QStringLiteral("Wprowdź procentowy wskaźnik zmiany cen i spróbuj ponownie."),
        vui::Buttons::Ok, vui::Icon::Information, vui::Answer::NoAnswer, QString(), this);
    r.box->setFocus();
    return false;
}

void KreCeny::entered(const QString &page)
{
    if (page == kGrupa) {
        cmbGrupa->setFocus();
    } else if (page == QLatin1String("Cenysp")) {
        select(Regula::SpSprzedaz);
        m_rules.at(0).option->setFocus();
    } else if (page == QLatin1String("Cenyzak")) {
        select(Regula::ZakZakup);
        m_rules.at(2).option->setFocus();
    } else if (page == QLatin1String("Rabat")) {
        cmbRabat->setFocus();
    }
}

QString KreCeny::ParametryZmiany() const
{
    const ZmianaCen z = zmiana();
    // The percentage comes from the box's text rather than the parsed number, so the summary shows
    // it as the box does.
    return cenySummary(
        z.operacja, z.regula, cmbGrupa->Text(), chosenRule().box->Text(), cmbRabat->Text());
}

bool KreCeny::ZmienCeny()
{
    // The menu item checks no rights: a view-only user is stopped here, before anything is read.
    if (!UserWriteCheck())
        return false;
    const ZmianaCen z = zmiana();
    DeferredNotices notices;
    bool done = false;
    {
        vui::BusyCursor busy;
        // done stays false when the call throws, because the assignment inside the lambda never
        // runs. The busy cursor ends at the closing brace, before the notices are shown.
        TrappedDeferred(windowTitle() + QStringLiteral(":ZmienCeny"), notices,
            [&] { done = kre::ZmienCeny(BaseWorkspace, BaseDatabase, z, notices); });
    }
    // Told only now: nobody is asked anything while the transaction holds the file.
    notices.show(this);
    // Only a committed change refreshes the product list.
    if (done)
        refreshProductList();
    return done;
}

QString KreCeny::successText() const
{
    return QStringLiteral("Operacja zmiany cen zakończyła się pomyślnie.");
}

} // namespace kre
