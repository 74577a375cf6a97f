/*
 * Builds the VAT-rate wizard: a start page with one option, the group page, and the "Stawka" page
 * with old-code and new-code combos both filled by kRates. pageCheck keeps the user on the rate
 * page until two different non-empty codes are chosen. ZmienStawkeVAT passes the group (Null for
 * all) and both codes to kre::ZmienStawkeVAT inside Trapped, and refreshes the product list only
 * on success.
 */
#include "dictionaries/krevat.h"

#include "core/connection.h"
#include "core/trap.h"
#include "core/user.h"
#include "dictionaries/kreatorrules.h"
#include "forms_common/records.h"
#include "platform/ui/cursor.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/prompts.h"

#include <QRadioButton>

namespace kre {

namespace {

// Both selected columns are indvat, so each entry's value and shown text are the same code.
const QString kRates = QStringLiteral("SELECT indvat, indvat FROM swvat ORDER BY indvat");

} // namespace

KreVAT::KreVAT(QWidget *parent)
    : WizardFrame("kreVAT", QStringLiteral("Kreator zmiany stawek podatku VAT"), parent)
{
    QWidget *first = addPage("pboxStart", kStart);
    label(first, QStringLiteral("Wybierz co chcesz zrobić?"), 0, 0, kPanelWidth);
    opStawka = option(first, "opStawka", QStringLiteral("Zmienić stawkę podatku VAT"), 40);
    opStawka->setChecked(true);

    cmbGrupa = addGroupPage(QStringLiteral(
        "Stawki mogą zostać zmienione dla wybranej grupy produktów lub wszystkich produktów."));

    QWidget *rates = addPage("pboxStawka", QStringLiteral("Stawka"));
    label(rates, QStringLiteral("Zmiana stawki podatku VAT"), 0, 0, kPanelWidth);
    // Both list the codes themselves, without an empty entry; only the old one follows the
    // rates dictionary.
    cmbindvat = combo(rates, "cmbindvat", QStringLiteral("Stara stawka"), QPoint(0, 43),
        QRect(115, 40, 120, 24), kRates, QStringLiteral("swvat"), QString());
    cmbindvat2 = combo(rates, "cmbindvat2", QStringLiteral("Nowa stawka"), QPoint(0, 83),
        QRect(115, 80, 120, 24), kRates, QString(), QString());
    start();
}

QString KreVAT::title(const QString &page) const
{
    return vatTitle(page);
}

bool KreVAT::pageCheck(const QString &page)
{
    if (page != QLatin1String("Stawka"))
        return true;
    // An empty code would match no product, or give products an empty code; the same code twice
    // changes nothing.
    const QString stara = cmbindvat->Value().toString();
    const QString nowa = cmbindvat2->Value().toString();
    if (!stara.isEmpty() && !nowa.isEmpty() && stara != nowa)
        return true;
    // Focus goes to the old-code combo when it is empty, otherwise to the new one; that includes
    // the case where both codes are equal.
    vui::msgBox(QStringLiteral("Wybierz starą i nową stawkę podatku VAT i spróbuj ponownie."),
        vui::Buttons::Ok, vui::Icon::Information, vui::Answer::NoAnswer, QString(), this);
    (stara.isEmpty() ? cmbindvat : cmbindvat2)->setFocus();
    return false;
}

void KreVAT::entered(const QString &page)
{
    if (page == kGrupa)
        cmbGrupa->setFocus();
    else if (page == QLatin1String("Stawka"))
        cmbindvat->setFocus();
}

QString KreVAT::ParametryZmiany() const
{
    return vatSummary(cmbGrupa->Text(), cmbindvat->Text(), cmbindvat2->Text());
}

bool KreVAT::ZmienStawkeVAT()
{
    if (!UserWriteCheck())
        return false;
    bool done = false;
    {
        vui::BusyCursor busy;
        // done is Trapped's own result, so the row count that kre::ZmienStawkeVAT returns is not
        // used.
        done = Trapped(windowTitle() + QStringLiteral(":ZmienStawkeVAT"), [&] {
            kre::ZmienStawkeVAT(BaseDatabase, EmptyToNull(cmbGrupa->Value()),
                cmbindvat->Value().toString(), cmbindvat2->Value().toString());
        });
    }
    if (done)
        refreshProductList();
    return done;
}

QString KreVAT::successText() const
{
    return QStringLiteral("Operacja zmiany stawki zakończyła się pomyślnie.");
}

} // namespace kre
