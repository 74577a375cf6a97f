#include "sales_document/totals.h"

#include "platform/db/database.h"
#include "platform/db/recordset.h"

namespace salesdoc {
namespace {

using vtext::Currency;

const QString kBrutto = QStringLiteral("BRUTTO");
const QString kPozycja = QStringLiteral("POZYCJA");

struct ColumnSums {
    Currency netto;
    Currency vat;
    Currency brutto;
    Currency nettoWal;
    Currency vatWal;
    Currency bruttoWal;
};

// The per-line sums of one grid; a cell that is no amount is passed over, as the grid's column
// sum passes it.
ColumnSums columnSums(const QList<LineRow> &rows)
{
    ColumnSums s;
    const auto add = [](Currency &sum, const QString &cell) {
        if (const auto v = parseAmount(cell))
            sum += *v;
    };
    for (const LineRow &r : rows) {
        add(s.netto, r.wartoscNetto);
        add(s.vat, r.kwotaVat);
        add(s.brutto, r.wartoscBrutto);
        add(s.nettoWal, r.nettoWaluta);
        add(s.vatWal, r.vatWaluta);
        add(s.bruttoWal, r.bruttoWaluta);
    }
    return s;
}

} // namespace

VatRateLookup swvatRates(dao::Database &db)
{
    return [db](const QString &indvat) mutable -> std::optional<double> {
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT wartosc FROM swvat WHERE Indvat = ?"), { indvat });
        if (rs.eof())
            return std::nullopt;
        const QVariant v = rs.value(0);
        return v.isNull() ? 0.0 : v.toDouble();
    };
}

FooterTotals ObliczStopkeVAT(
    const QList<LineRow> &rows, const QString &podstawaVat, const VatRateLookup &rates)
{
    FooterTotals out;
    if (hasNoLines(rows))
        return out;
    const auto fail = [&out] {
        out.ok = false;
        out.message = FooterMessage::Exclamation;
        return out;
    };

    for (const LineRow &r : rows) {
        const auto netto = parseAmount(r.wartoscNetto);
        const auto brutto = parseAmount(r.wartoscBrutto);
        const auto nettoWal = parseAmount(r.nettoWaluta);
        const auto bruttoWal = parseAmount(r.bruttoWaluta);
        if (!netto || !brutto || !nettoWal || !bruttoWal)
            return fail();
        VatGroup *group = nullptr;
        for (VatGroup &g : out.groups) {
            if (g.indvat == r.stVat) {
                group = &g;
                break;
            }
        }
        if (!group) {
            out.groups.append(VatGroup { r.stVat, {}, {}, {}, {}, {}, {}, false });
            group = &out.groups.last();
        }
        group->netto += *netto;
        group->brutto += *brutto;
        group->nettoWal += *nettoWal;
        group->bruttoWal += *bruttoWal;
    }

    const bool grossBasis = podstawaVat == kBrutto;
    for (VatGroup &g : out.groups) {
        std::optional<double> rate;
        try {
            rate = rates ? rates(g.indvat) : std::nullopt;
        } catch (...) {
            return fail();
        }
        g.rateFound = rate.has_value();
        if (!g.rateFound)
            out.ok = false;
        // Without a rate the VAT is 0 and the other base equals the summed one, so the group
        // still adds up and its value is not lost from the gross (or net) total.
        const Currency percent = g.rateFound ? rateFromDouble(*rate) : Currency();
        if (grossBasis) {
            g.vat = vatFromGross(g.brutto, percent);
            g.netto = g.brutto - g.vat;
            g.vatWal = vatFromGross(g.bruttoWal, percent);
            g.nettoWal = g.bruttoWal - g.vatWal;
        } else {
            g.vat = vatFromNet(g.netto, percent);
            g.brutto = g.netto + g.vat;
            g.vatWal = vatFromNet(g.nettoWal, percent);
            g.bruttoWal = g.nettoWal + g.vatWal;
        }
    }

    for (const VatGroup &g : out.groups) {
        out.netto += g.netto;
        out.vat += g.vat;
        out.brutto += g.brutto;
        out.nettoWal += g.nettoWal;
        out.vatWal += g.vatWal;
        out.bruttoWal += g.bruttoWal;
    }
    if (out.netto + out.vat != out.brutto)
        out.ok = false;
    if (!out.ok)
        out.message = FooterMessage::Plain;
    return out;
}

DocumentTotals SumujWartosc(const QList<LineRow> &poz, const QList<LineRow> &kor,
    const QString &sposobVat, const QString &podstawaVat, const VatRateLookup &rates)
{
    DocumentTotals t;
    if (sposobVat == kPozycja) {
        const ColumnSums after = columnSums(poz);
        const ColumnSums before = hasNoLines(kor) ? ColumnSums() : columnSums(kor);
        t.razNetto = after.netto - before.netto;
        t.razVAT = after.vat - before.vat;
        t.razBrutto = after.brutto - before.brutto;
        t.razNettoWal = after.nettoWal - before.nettoWal;
        t.razVATWal = after.vatWal - before.vatWal;
        if (t.razBrutto != t.razNetto + t.razVAT) {
            t.razBrutto = t.razNetto + t.razVAT;
            t.razBruttoWal = t.razNettoWal + t.razVATWal;
        } else {
            t.razBruttoWal = after.bruttoWal - before.bruttoWal;
        }
        return t;
    }

    const FooterTotals after = ObliczStopkeVAT(poz, podstawaVat, rates);
    const FooterTotals before = ObliczStopkeVAT(kor, podstawaVat, rates);
    t.razNetto = after.netto - before.netto;
    t.razVAT = after.vat - before.vat;
    t.razBrutto = after.brutto - before.brutto;
    t.razNettoWal = after.nettoWal - before.nettoWal;
    t.razVATWal = after.vatWal - before.vatWal;
    t.razBruttoWal = after.bruttoWal - before.bruttoWal;
    for (const FooterMessage m : { after.message, before.message }) {
        if (m != FooterMessage::None)
            t.messages.append(m);
    }
    return t;
}

} // namespace salesdoc
