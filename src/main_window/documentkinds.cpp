#include "main_window/documentkinds.h"

#include "core/connection.h"
#include "main_window/workingstate.h"
#include "platform/ui/kelcombo.h"

#include <QRegularExpression>

namespace {

struct Kind {
    const char *code;
    const char *name;
};

const Kind kKinds[] = {
    {"FVAT", "Faktura VAT"},
    {"KFVAT", "Korekta Faktury VAT"},
    {"FWDT", "Faktura VAT WDT"},
    {"KFWDT", "Korekta Faktury VAT WDT"},
    {"FVNP", "Faktura WDT Eksport usług"},
    {"KFVNP", "Korekta WDT Eksport usług"},
    {"FPRO", "Pro-Forma"},
    {"NOTA", "Nota księgowa"},
};

} // namespace

const QStringList &DokumentKody()
{
    static const QStringList codes = [] {
        QStringList c;
        for (const Kind &k : kKinds)
            c << QString::fromLatin1(k.code);
        return c;
    }();
    return codes;
}

QString DokumentNazwa(const QString &kod)
{
    QString name = QStringLiteral("?");
    for (const Kind &k : kKinds) {
        if (kod == QLatin1String(k.code)) {
            name = QString::fromUtf8(k.name);
            break;
        }
    }
    if (!SpRejestrBiezacy.Oznaczenie.isEmpty())
        name += QLatin1Char(' ') + SpRejestrBiezacy.Oznaczenie;
    return name;
}

QStringList DokumentyRejestru(const QString &dokumenty)
{
    static const QRegularExpression separators(QStringLiteral("[^A-Za-z0-9]+"));
    const QStringList tokens = dokumenty.split(separators, Qt::SkipEmptyParts);
    QStringList admitted;
    for (const QString &code : DokumentKody())
        if (tokens.contains(code))
            admitted << code;
    return admitted;
}

void DokumentyComboWczytaj(const QString &dokumenty, vui::KelCombo &combo, const QString &wszystkie,
                           bool tylkoKody)
{
    combo.Clear();
    if (!wszystkie.isEmpty())
        combo.AddEntry(QString(), QStringLiteral("..."));
    for (const QString &code : DokumentyRejestru(dokumenty))
        combo.AddEntry(code, tylkoKody ? code : DokumentNazwa(code));
    combo.setListIndex(0);
}

bool ProduktEdycjaFlagi(qint32 indpro, bool &unitEditable)
{
    unitEditable = false;
    try {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT swgpr.EdycjaNazwy, swgpr.EdycjaJm FROM swpro, swgpr "
                           "WHERE swpro.indpro = ? AND swpro.indgpr = swgpr.indgpr"),
            {indpro});
        if (rs.eof())
            return false;
        unitEditable = rs.value(1).toBool();
        return rs.value(0).toBool();
    } catch (const std::exception &) {
        // A failed lookup allows nothing.
        unitEditable = false;
        return false;
    }
}

namespace {
RozliczOkno &rozliczOkno()
{
    static RozliczOkno opener;
    return opener;
}
} // namespace

void RozliczPokazUstaw(RozliczOkno opener)
{
    rozliczOkno() = std::move(opener);
}

void RozliczPokaz(const QString &caption, const QString &kind, const QString &number)
{
    if (caption != QStringLiteral("Zapłacono") && caption != QStringLiteral("Do zapłaty"))
        return;
    if (!rozliczOkno())
        return;
    try {
        rozliczOkno()(SpRejestrBiezacy.Indrsp, kind, number);
    } catch (const std::exception &) {
        // Failing steps are skipped.
    }
}
