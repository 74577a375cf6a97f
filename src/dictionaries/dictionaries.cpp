#include "dictionaries/dictionaries.h"

#include "core/connection.h"
#include "forms_common/controls.h"
#include "forms_common/records.h"
#include "main_window/workingstate.h"
#include "platform/db/database.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kellist.h"
#include "platform/ui/kelnumber.h"

#include <QCheckBox>
#include <QLineEdit>

namespace slo {

// ---- units of measure -----------------------------------------------------------------------

SloSWJED::SloSWJED(QWidget *parent)
    : DictionaryFrame(
        { QStringLiteral("sloSWJED"), QStringLiteral("Jednostki miary"), QStringLiteral("swjed"),
            QStringLiteral("SWJED"), KeyKind::Typed, { QStringLiteral("Indjed") },
            QStringLiteral("SELECT Indjed, CONCAT(Indjed, CHR(9), Nazwa) FROM swjed "
                           "ORDER BY Indjed COLLATE POLISH"),
            {}, {}, {} },
        parent)
{
    // Products, lines and start values keep the symbol as text and nothing joins swjed, so a
    // unit may be deleted freely.
    addTextBox(
        "labIndjed", QStringLiteral("Symbol jednostki"), "txtIndjed", 180, 480, 1275, 10, true);
    addTextBox(
        "labNazwa", QStringLiteral("Nazwa jednostki miary"), "txtNazwa", 180, 1110, 3450, 30);
    load();
}

// ---- statistical classifications ------------------------------------------------------------

SloSWKSP::SloSWKSP(QWidget *parent)
    : DictionaryFrame({ QStringLiteral("sloSWKSP"), QStringLiteral("Klasyfikacje statystyczne"),
                          QStringLiteral("swksp"), QStringLiteral("SWKSP"), KeyKind::Typed,
                          { QStringLiteral("Indksp") },
                          QStringLiteral("SELECT Indksp, Indksp FROM swksp "
                                         "ORDER BY Indksp COLLATE POLISH"),
                          {}, {}, {} },
        parent)
{
    addTextBox(
        "labIndksp", QStringLiteral("Symbol klasyfikacji"), "txtIndksp", 180, 480, 1425, 10, true);
    addTextBox("labNazwa", QStringLiteral("Nazwa klasyfikacji statystycznej produktu"), "txtNazwa",
        180, 1110, 3450, 50);
    load();
}

// ---- VAT rates ------------------------------------------------------------------------------

SloSWVAT::SloSWVAT(QWidget *parent)
    : DictionaryFrame(
        { QStringLiteral("sloSWVAT"), QStringLiteral("Stawki podatku VAT"), QStringLiteral("swvat"),
            QStringLiteral("SWVAT"), KeyKind::Typed, { QStringLiteral("Indvat") },
            QStringLiteral("SELECT Indvat, CONCAT(Indvat, CHR(9), Nazwa) FROM swvat "
                           "ORDER BY Wartosc, Indvat COLLATE POLISH"),
            {},
            { QStringLiteral("SELECT 1 FROM swpro WHERE Indvat = ? LIMIT 1"),
                QStringLiteral("SELECT 1 FROM fapoz WHERE Indvat = ? LIMIT 1") }, {} },
        parent)
{
    addTextBox("labIndvat", QStringLiteral("Symbol stawki"), "txtIndvat", 180, 480, 1275, 5, true);
    addTextBox(
        "labNazwa", QStringLiteral("Nazwa stawki podatku VAT"), "txtNazwa", 180, 1155, 3450, 30);
    vui::KelNumber *rate
        = addNumber("Label1", QStringLiteral("Wartość [%]"), "txtWartosc", 180, 1830, 1275);
    rate->setFormat(QStringLiteral("General Number"));
    rate->setRange(0.0, 100.0);
    addCheck("cbWymksp", QStringLiteral("Wymagany symbol klasyfikacji statystycznej produktu"), 180,
        2355, 3255, 435, false);
    load();
}

void SloSWVAT::afterNowy()
{
    // A new rate starts without the classification requirement.
    if (auto *check = findChild<QCheckBox *>(QStringLiteral("cbWymksp"))) {
        const bool was = cmdZapisz()->isEnabled();
        check->setChecked(false);
        cmdZapisz()->setEnabled(was);
    }
}

// ---- calculation periods --------------------------------------------------------------------

SloDBOKO::SloDBOKO(QWidget *parent)
    : DictionaryFrame(
        { QStringLiteral("sloDBOKO"), QStringLiteral("Okresy obliczeniowe"),
            QStringLiteral("dboko"), QStringLiteral("DBOKO"), KeyKind::Composite,
            { QStringLiteral("Miesiac"), QStringLiteral("Rok") },
            QStringLiteral("SELECT CONCAT(Miesiac, '.', Rok), "
                           "CONCAT(Miesiac, '.', Rok, CHR(9), Nazwa) FROM dboko "
                           "ORDER BY Rok DESC, Miesiac DESC"),
            {},
            // The monthly report and the month closing work on the documents of a period
            // that stands here; a period with documents stays.
            { QStringLiteral("SELECT 1 FROM fadok WHERE Miesiac = ? AND Rok = ? LIMIT 1") }, {} },
        parent)
{
    vui::KelNumber *month
        = addNumber("labMiesiac", QStringLiteral("Miesiąc"), "txtMiesiac", 180, 480, 765, true);
    month->setFormat(QStringLiteral("#0"));
    month->setMaxLength(2);
    month->setDecimals(0);
    month->setRange(1.0, 12.0);
    vui::KelNumber *year
        = addNumber("labRok", QStringLiteral("Rok"), "txtRok", 1110, 480, 855, true);
    year->setFormat(QStringLiteral("#0"));
    year->setMaxLength(4);
    year->setDecimals(0);
    year->setRange(1900.0, 9999.0);
    // Changing only the year does not mark the entry changed.
    disconnect(year, &vui::KelNumber::valueChanged, this, nullptr);
    addTextBox(
        "labNazwa", QStringLiteral("Nazwa okresu (miesiąca)"), "txtNazwa", 180, 1110, 3450, 20);
    connect(month, &vui::KelNumber::focusLost, this, [this] { proposeName(); });
    load();
}

QString SloDBOKO::NazwaMiesiaca(int month)
{
    static const char *const names[] = { "Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec",
        "Lipiec", "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień" };
    if (month < 1 || month > 12)
        return QString();
    return QString::fromUtf8(names[month - 1]);
}

QVariantList SloDBOKO::keyFromListValue(const QVariant &value) const
{
    quint8 month = 0;
    qint16 year = 0;
    OkresSplit(value.isValid() ? value : QVariant(), month, year);
    return { int(month), int(year) };
}

QVariantList SloDBOKO::keyFromBoxes() const
{
    auto *month = findChild<vui::KelNumber *>(QStringLiteral("txtMiesiac"));
    auto *year = findChild<vui::KelNumber *>(QStringLiteral("txtRok"));
    return { qint64(month->number()), qint64(year->number()) };
}

void SloDBOKO::selectNewRow()
{
    const QVariantList key = keyFromBoxes();
    list()->setValue(QStringLiteral("%1.%2").arg(key[0].toLongLong()).arg(key[1].toLongLong()));
}

void SloDBOKO::afterOdczyt(bool hasRow)
{
    Q_UNUSED(hasRow);
    ControlEnable(findChild<QWidget *>(QStringLiteral("txtMiesiac")), false);
    ControlEnable(findChild<QWidget *>(QStringLiteral("txtRok")), false);
}

void SloDBOKO::afterNowy()
{
    NastepnyOkres();
}

void SloDBOKO::NastepnyOkres()
{
    try {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT Miesiac, Rok FROM dboko ORDER BY Rok DESC, Miesiac DESC"));
        if (rs.eof())
            return;
        int month = rs.value(0).toInt();
        int year = rs.value(1).toInt();
        rs.close();
        if (month <= 0)
            return;
        if (month < 12) {
            ++month;
        } else {
            month = 1;
            ++year;
        }
        findChild<vui::KelNumber *>(QStringLiteral("txtMiesiac"))->setValue(month);
        nameBox()->setText(NazwaMiesiaca(month));
        findChild<vui::KelNumber *>(QStringLiteral("txtRok"))->setValue(year);
    } catch (const std::exception &) {
        // A proposal only: the user types the period instead.
    }
}

void SloDBOKO::proposeName()
{
    auto *month = findChild<vui::KelNumber *>(QStringLiteral("txtMiesiac"));
    if (nameBox()->text().isEmpty() && !month->isNull())
        nameBox()->setText(NazwaMiesiaca(int(month->number())));
}

// ---- product groups -------------------------------------------------------------------------

SloSWGPR::SloSWGPR(QWidget *parent)
    : DictionaryFrame(
        { QStringLiteral("sloSWGPR"), QStringLiteral("Grupy produktów"), QStringLiteral("swgpr"),
            QStringLiteral("SWGPR"), KeyKind::Counter, { QStringLiteral("Indgpr") },
            QStringLiteral("SELECT Indgpr, Nazwa FROM swgpr "
                           "ORDER BY Nazwa COLLATE POLISH, Indgpr"),
            {},
            // The product list, picker and summaries inner-join the group.
            { QStringLiteral("SELECT 1 FROM swpro WHERE Indgpr = ? LIMIT 1") }, {} },
        parent)
{
    addTextBox("labIndgko", QStringLiteral("Numer grupy"), "txtIndgpr", 180, 480, 1065, 10, true);
    addTextBox(
        "labNazwa", QStringLiteral("Nazwa grupy produktów"), "txtNazwa", 180, 1110, 3450, 20);
    vui::KelCombo *kind
        = addCombo("labRodzaj", QStringLiteral("Rodzaj"), "cmbRodzaj", 180, 1695, 1095);
    kind->setEmptyText(QStringLiteral(" "));
    vui::KelCombo *marker = addCombo(
        "Label2", QStringLiteral("Domyślny wyróznik księgowy"), "cmbIndwks", 1380, 1695, 2055);
    marker->setSlownik(QStringLiteral("SWWKS"));
    marker->setEmptyText(QStringLiteral("(brak)"));
    addCheck(
        "cbEdycjaJm", QStringLiteral("Edytuj jednostkę miary w dokumencie"), 180, 2190, 3450, 255);
    addCheck("cbEdycjaNazwy", QStringLiteral("Edytuj nazwę produktu w dokumencie"), 180, 2505, 3450,
        255);
    load();
}

void SloSWGPR::fillKinds()
{
    auto *kind = findChild<vui::KelCombo *>(QStringLiteral("cmbRodzaj"));
    kind->setBlockClick(true);
    kind->Clear();
    kind->AddEntry(QStringLiteral("Towary"), QStringLiteral("Towary"));
    if (!m_magazyn)
        kind->AddEntry(QStringLiteral("Usługi"), QStringLiteral("Usługi"));
    kind->setBlockClick(false);
}

void SloSWGPR::loadExtra()
{
    fillKinds();
    auto *marker = findChild<vui::KelCombo *>(QStringLiteral("cmbIndwks"));
    marker->setDatabase(BaseDatabase);
    marker->setSql(QStringLiteral("SELECT Indwks, CONCAT(Indwks, ' - ', Nazwa) FROM swwks "
                                  "WHERE Indprg = ? ORDER BY Indwks COLLATE POLISH"),
        { ProgramKod });
    marker->Refresh();
}

void SloSWGPR::UstawMagazyn()
{
    m_magazyn = true;
    fillKinds();
    auto *kind = findChild<vui::KelCombo *>(QStringLiteral("cmbRodzaj"));
    kind->setValue(QStringLiteral("Towary"));
    setListSql(QStringLiteral("SELECT Indgpr, Nazwa FROM swgpr WHERE Rodzaj = ? "
                              "ORDER BY Nazwa COLLATE POLISH, Indgpr"),
        { QStringLiteral("Towary") });
    list()->setBlockClick(true);
    try {
        list()->Refresh();
        if (!list()->hasCurrent() && list()->entryCount() > 0)
            list()->setListIndex(0);
    } catch (const std::exception &) {
        // Odczyt below shows the empty state.
    }
    list()->setBlockClick(false);
    for (Field &f : fields())
        if (f.kind == FieldKind::Check)
            ControlEnable(f.control, false);
    Odczyt();
}

void SloSWGPR::afterNowy()
{
    if (m_magazyn)
        for (Field &f : fields())
            if (f.kind == FieldKind::Check)
                ControlEnable(f.control, false);
}

} // namespace slo
