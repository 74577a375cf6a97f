#include "reports/queries.h"

#include "core/errorreport.h"
#include "core/trap.h"
#include "document_lists/fadokquery.h"
#include "forms_common/records.h"
#include "main_window/documentkinds.h"
#include "platform/text/vb.h"
#include "platform/ui/prompts.h"
#include "sales_document/amounts.h"
#include "sales_document/linecalc.h"
#include "sales_document/totals.h"

#include <algorithm>
#include <stdexcept>

namespace {

vtext::Currency currencyOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.canConvert<vtext::Currency>() && v.typeId() == qMetaTypeId<vtext::Currency>())
        return v.value<vtext::Currency>();
    return vtext::Currency::fromDouble(v.toDouble());
}

// The first column of the first row as text; "" for no row, Null or a failure.
QString firstText(dao::Database &db, const QString &sql, const QVariantList &params)
{
    try {
        const QVariant v = db.scalar(sql, params);
        return v.isValid() && !v.isNull() ? vtext::cstr(v) : QString();
    } catch (const std::exception &) {
        return QString();
    }
}

template <typename F> void quiet(F &&f)
{
    try {
        f();
    } catch (const std::exception &) {
    }
}

// A register whose lines carry their own VAT: the stored columns summed per rate (a correction's
// lines before it are stored negated, so the sums are its differences).
void lineRows(dao::Database &db, qint32 reg, const QString &number, RepVatTable &t)
{
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT fapoz.indvat, sum(fapoz.wartnetto), sum(fapoz.wartvat), "
                       "sum(fapoz.wartbrutto), swvat.wartosc FROM fapoz "
                       "LEFT JOIN swvat ON fapoz.indvat = swvat.indvat WHERE fapoz.indrsp = ? "
                       "And fapoz.numer = ? GROUP BY fapoz.indvat, swvat.wartosc "
                       "ORDER BY swvat.wartosc IS NULL, swvat.wartosc DESC"),
        { reg, number });
    for (; !rs.eof(); rs.moveNext()) {
        RepVatRow row;
        row.rate = rs.value(0).toString();
        if (rs.value(4).isNull()) {
            t.missingRates << row.rate;
            continue;
        }
        row.net = currencyOf(rs.value(1));
        row.vat = currencyOf(rs.value(2));
        row.gross = currencyOf(rs.value(3));
        t.rows << row;
    }
}

// A register whose VAT is computed in the footer: the rows are the editor's own footer groups,
// so the table adds up to the totals the editor stored. A correction's groups are computed on
// the lines after it and on those before it separately and subtracted per rate (VAT of the
// difference would differ by a grosz from the difference of the two VATs the editor stored).
void footerRows(
    dao::Database &db, qint32 reg, const QString &number, const QString &basis, RepVatTable &t)
{
    QList<salesdoc::LineRow> after, before;
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT indvat, WskKor, wartnetto, wartbrutto FROM fapoz WHERE indrsp = ? "
                       "And numer = ? ORDER BY WskKor, Pozycja"),
        { reg, number });
    for (; !rs.eof(); rs.moveNext()) {
        const bool wasBefore = !rs.value(1).isNull() && rs.value(1).toDouble() != 0.0;
        // the lines before a correction are stored negated; the editor's grid holds them as shown
        const auto cell = [&](int i) {
            const vtext::Currency v = currencyOf(rs.value(i));
            return salesdoc::formatAmount(wasBefore ? -v : v);
        };
        salesdoc::LineRow line;
        line.lp = QString::number((wasBefore ? before : after).size() + 1);
        line.stVat = rs.value(0).toString();
        line.wartoscNetto = cell(2);
        line.wartoscBrutto = cell(3);
        (wasBefore ? before : after) << line;
    }
    rs.close();

    const salesdoc::VatRateLookup rates = salesdoc::swvatRates(db);
    const salesdoc::FooterTotals a = salesdoc::ObliczStopkeVAT(after, basis, rates);
    const salesdoc::FooterTotals b = salesdoc::ObliczStopkeVAT(before, basis, rates);
    if (a.message == salesdoc::FooterMessage::Exclamation
        || b.message == salesdoc::FooterMessage::Exclamation)
        throw std::runtime_error("Błąd oblicznia wartości netto w stopce dokumentu");

    struct Rated {
        RepVatRow row;
        double percent = 0;
    };
    QList<Rated> rows;
    const auto rowOf = [&](const salesdoc::VatGroup &g) -> Rated * {
        for (Rated &r : rows)
            if (r.row.rate == g.indvat)
                return &r;
        if (!g.rateFound) {
            if (!t.missingRates.contains(g.indvat))
                t.missingRates << g.indvat;
            return nullptr;
        }
        Rated r;
        r.row.rate = g.indvat;
        r.percent = rates(g.indvat).value_or(0);
        rows << r;
        return &rows.last();
    };
    for (const salesdoc::VatGroup &g : a.groups)
        if (Rated *r = rowOf(g)) {
            r->row.net += g.netto;
            r->row.vat += g.vat;
            r->row.gross += g.brutto;
        }
    for (const salesdoc::VatGroup &g : b.groups)
        if (Rated *r = rowOf(g)) {
            r->row.net -= g.netto;
            r->row.vat -= g.vat;
            r->row.gross -= g.brutto;
        }
    std::stable_sort(rows.begin(), rows.end(),
        [](const Rated &x, const Rated &y) { return x.percent > y.percent; });
    for (const Rated &r : rows)
        t.rows << r.row;
}

} // namespace

QString RepVatMissingText(const QStringList &rates)
{
    return (rates.size() == 1 ? QStringLiteral("Stawka VAT ") + rates.first()
                       + QStringLiteral(" pozycji dokumentu nie występuje w słowniku stawek VAT.")
                              : QStringLiteral("Stawki VAT ") + rates.join(QStringLiteral(", "))
                       + QStringLiteral(" pozycji dokumentu nie występują w słowniku stawek VAT."))
        + QStringLiteral(" Uzupełnij słownik i spróbuj ponownie.");
}

RepVatTable RepVatTotals(dao::Database &db, qint32 reg, const QString &number, const QString &basis,
    const QString &method)
{
    RepVatTable t;
    const bool ran = Trapped(QString(), [&] {
        // The rate at the four decimals the editor keeps ("0.0000"); none for złoty.
        vtext::Currency kurs;
        dao::Recordset doc = db.openRecordset(
            QStringLiteral("SELECT kurs, indwal FROM fadok WHERE indrsp = ? And numer = ?"),
            { reg, number });
        if (!doc.eof()) {
            const QString currency = doc.value(1).toString();
            if (!doc.value(0).isNull() && !salesdoc::homeCurrency(currency))
                kurs
                    = vtext::Currency::fromDouble(doc.value(0).toDouble()).roundHalfAwayFromZero(4);
        }
        doc.close();

        const bool footer = method == QLatin1String("STOPKA");
        if (footer)
            footerRows(db, reg, number, basis, t);
        else
            lineRows(db, reg, number, t);
        for (RepVatRow &row : t.rows) {
            // VAT × rate: vatFromNet takes the rate as a percentage.
            if (!kurs.isZero())
                row.vatPln
                    = salesdoc::vatFromNet(row.vat, vtext::Currency::fromRaw(kurs.raw() * 100));
            t.total += row.gross;
        }
    });
    if (!ran) {
        t.ok = false;
        t.total = {};
        return t;
    }
    if (!t.missingRates.isEmpty()) {
        t.ok = false;
        vui::msgBox(RepVatMissingText(t.missingRates), vui::Buttons::Ok, vui::Icon::Exclamation);
    }
    return t;
}

QString RepCorrectedRef(dao::Database &db, qint32 reg, const QString &number, const QString &kind)
{
    if (!kind.startsWith(QLatin1String("KF")))
        return QString();
    QString text;
    Trapped(QString(), [&] {
        dao::Recordset rs
            = db.openRecordset(QStringLiteral("SELECT KorInddok, Kornumer, Kordatawyst FROM fadok "
                                              "WHERE indrsp = ? And numer = ?"),
                { reg, number });
        if (rs.eof())
            return;
        const QVariant date = rs.value(2);
        text = QStringLiteral("do dokumentu: ") + DokumentNazwa(rs.value(0).toString())
            + QStringLiteral(" Nr ") + rs.value(1).toString() + QStringLiteral(" z dnia ")
            + (date.isNull() ? QString() : vtext::formatShortDate(date.toDate()));
    });
    return text;
}

QString RepRegisterFooter(dao::Database &db, qint32 reg)
{
    return firstText(db, QStringLiteral("SELECT Stopka FROM swrsp WHERE indrsp = ?"), { reg });
}

QString RepIssuedBy(dao::Database &db, qint32 reg, const QString &number)
{
    return firstText(db,
        QStringLiteral("SELECT CONCAT(dboso.imie, ' ', dboso.Nazwisko) FROM fadok, dboso WHERE "
                       "fadok.indrsp = ? And fadok.numer = ? And fadok.Indoso = dboso.Indoso"),
        { reg, number });
}

QString RepDocumentCurrency(dao::Database &db, qint32 reg, const QString &number)
{
    const QString code = firstText(db,
        QStringLiteral("SELECT Indwal FROM fadok WHERE indrsp = ? And numer = ?"), { reg, number })
                             .trimmed();
    return code.isEmpty() || salesdoc::homeCurrency(code) ? QStringLiteral("PLN") : code;
}

QString RepCompanyTown(dao::Database &db)
{
    return firstText(db, QStringLiteral("SELECT dbfir.Miejscowosc FROM dbfir"), {});
}

vtext::Currency RepCurrencyTotal(dao::Database &db, qint32 reg, const QString &number)
{
    vtext::Currency total;
    // The document's own total in the currency, as it was saved and shown.
    bool stored = false;
    quiet([&] {
        const QVariant v = db.scalar(
            QStringLiteral("SELECT WartBruttoWal FROM fadok WHERE indrsp = ? And numer = ?"),
            { reg, number });
        if (v.isValid() && !v.isNull()) {
            total = currencyOf(v);
            stored = true;
        }
    });
    if (stored)
        return total;
    // A document saved without it: its lines' stored values in the currency, or for a line
    // without one its quantity × price.
    quiet([&] {
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT coalesce(fapoz.BruttoWal, fapoz.ilosc * fapoz.cenawal) FROM "
                           "fapoz WHERE fapoz.indrsp = ? And fapoz.numer = ?"),
            { reg, number });
        for (; !rs.eof(); rs.moveNext())
            total += currencyOf(rs.value(0));
    });
    return total;
}

QString RepPaymentTerm(dao::Database &db, qint32 reg, const QString &number)
{
    QString text;
    quiet([&] {
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT swfpl.BezTerminu, swfpl.Nazwa, fadok.Terdni, fadok.Terplat FROM "
                           "fadok, swfpl WHERE fadok.indrsp = ? And fadok.numer = ? And "
                           "fadok.Indfpl = swfpl.Indfpl"),
            { reg, number });
        if (rs.eof())
            return;
        const QString name = rs.value(1).toString();
        if (rs.value(0).toBool()) {
            text = name;
            return;
        }
        text = name + QStringLiteral(", termin płatności: ");
        if (rs.value(2).toInt() > 0)
            text += QString::number(rs.value(2).toInt()) + QStringLiteral(" dni - ");
        text += rs.value(3).toString();
    });
    return text;
}

QString RepBankAccount(dao::Database &db, qint32 accountKey)
{
    QString text;
    quiet([&] {
        dao::Recordset rs
            = db.openRecordset(QStringLiteral("SELECT Bank, CONCAT(RachLk, ' ', RachBank, ' ', "
                                              "Rachunek) FROM swrch WHERE indrch = ?"),
                { accountKey });
        if (!rs.eof())
            text = rs.value(0).toString() + QStringLiteral(", ") + rs.value(1).toString();
    });
    return text;
}

std::optional<RepPlnTotals> RepDocumentPln(dao::Database &db, qint32 reg, const QString &number)
{
    std::optional<RepPlnTotals> out;
    quiet([&] {
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT fadok.Inddok, fadok.Indwal, fadok.Kurs, fadok.WartNetto, "
                           "fadok.WartVAT, fadok.WartBrutto, swrsp.PodstawaVAT, swrsp.SposobVAT "
                           "FROM fadok LEFT JOIN swrsp ON swrsp.Indrsp = fadok.Indrsp "
                           "WHERE fadok.indrsp = ? And fadok.numer = ?"),
            { reg, number });
        if (rs.eof())
            return;
        if (linecalc::walutaKwot(rs.value(0).toString(), rs.value(1).toString())
            == QLatin1String("PLN")) {
            out = RepPlnTotals { currencyOf(rs.value(3)), currencyOf(rs.value(4)),
                currencyOf(rs.value(5)) };
            return;
        }
        // The rate at the four decimals the document keeps, as its VAT table takes it.
        if (rs.value(2).isNull())
            return;
        const vtext::Currency kurs
            = vtext::Currency::fromDouble(rs.value(2).toDouble()).roundHalfAwayFromZero(4);
        if (kurs.raw() <= 0)
            return;
        const QString basis = rs.value(6).toString();
        const QString method = rs.value(7).toString();
        rs.close();
        // The table would stop on a rate missing from the dictionary and ask; a sum over many
        // documents asks nothing and names the document instead.
        const QVariant missing = db.scalar(
            QStringLiteral("SELECT count(*) FROM fapoz LEFT JOIN swvat ON fapoz.indvat = "
                           "swvat.indvat WHERE fapoz.indrsp = ? And fapoz.numer = ? And "
                           "swvat.indvat IS NULL"),
            { reg, number });
        if (missing.toLongLong() != 0)
            return;
        const RepVatTable table = RepVatTotals(db, reg, number, basis, method);
        if (!table.ok)
            return;
        // amount × rate: vatFromNet takes the rate as a percentage.
        const vtext::Currency percent = vtext::Currency::fromRaw(kurs.raw() * 100);
        RepPlnTotals pln;
        for (const RepVatRow &row : table.rows) {
            pln.net += salesdoc::vatFromNet(row.net, percent);
            pln.vat += row.vatPln;
        }
        pln.gross = pln.net + pln.vat;
        out = pln;
    });
    return out;
}

RepForeignDocuments RepConvertDocuments(
    dao::Database &db, const QString &scope, const QVariantList &params, bool totals)
{
    const QString doc = QStringLiteral("fadok");
    RepForeignDocuments found;
    struct Convertible {
        QVariant reg;
        QString number;
        qint64 rowid;
    };
    QList<Convertible> convertible;
    QList<qsizetype> positions; // of each convertible document among the names
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT DISTINCT fadok.Indrsp, fadok.Numer, %1, %2, fadok.Rok, "
                       "fadok.Miesiac, Val(fadok.Numer), fadok.rowid ")
                .arg(FadokNazwaSql(doc), FadokBezKursuSql(doc))
            + scope + QStringLiteral(" And ") + FadokWalutaObcaSql(doc)
            + QStringLiteral(" ORDER BY 5, 6, 7, 3"),
        params);
    for (; !rs.eof(); rs.moveNext()) {
        const bool noRate = rs.value(3).toBool();
        if (!noRate && totals) {
            positions << found.unconverted.size();
            convertible << Convertible { rs.value(0), rs.value(1).toString(),
                rs.value(7).toLongLong() };
        }
        if (noRate || totals)
            found.unconverted << rs.value(2).toString();
    }
    rs.close();
    // From the last, so that the positions of the names before stay.
    for (qsizetype i = convertible.size() - 1; i >= 0; --i) {
        const Convertible &c = convertible[i];
        const auto pln = RepDocumentPln(db, c.reg.toInt(), c.number);
        if (!pln)
            continue;
        found.unconverted.removeAt(positions[i]);
        found.converted.prepend({ c.reg, c.number, *pln, c.rowid });
    }
    return found;
}

QString RepUnconvertedText(const QStringList &documents)
{
    if (documents.isEmpty())
        return QString();
    return QStringLiteral("Nieujęte w sumach (nie można przeliczyć na PLN): ")
        + documents.join(QStringLiteral(", "));
}

void RepNoteSums(dao::Database &db, const QString &part, qint32 reg, const QString &period,
    RepNoteTotals &sums, QString &note)
{
    // The note sums sales: a pro-forma is an offer and stays out (as in every sales report).
    sums = RepNoteTotals();
    quint8 month = 0;
    qint16 year = 0;
    OkresSplit(period, month, year);
    const bool goods = part == QLatin1String("towary");
    const bool services = part == QLatin1String("uslugi");
    const QString doc = QStringLiteral("fadok");
    QString sql;
    QVariantList params { int(month), int(year) };
    if (goods || services) {
        // Each line at its document's rate.
        sql = QStringLiteral("SELECT sum(%1), sum(%2), sum(%3) FROM fapoz LEFT JOIN fadok ON "
                             "fadok.indrsp = fapoz.indrsp And fadok.numer = fapoz.numer, swpro, "
                             "swgpr WHERE fapoz.Miesiac = ? And fapoz.rok = ? And fapoz.indpro = "
                             "swpro.indpro And swpro.indgpr = swgpr.indgpr And swgpr.Rodzaj = ? "
                             "And fapoz.Inddok IS NOT 'FPRO'")
                  .arg(FadokZlotySql(QStringLiteral("fapoz.WartNetto"), doc),
                      FadokZlotySql(QStringLiteral("fapoz.WartVAT"), doc),
                      FadokZlotySql(QStringLiteral("fapoz.WartBrutto"), doc));
        params << (goods ? QStringLiteral("Towary") : QStringLiteral("Usługi"));
        if (reg > 0)
            sql += QStringLiteral(" And fapoz.indrsp = ?");
    } else {
        // The documents kept in złoty summed here; the others one by one below.
        sql = QStringLiteral(
                  "SELECT sum(fadok.WartNetto), sum(fadok.WartVAT), sum(fadok.WartBrutto) "
                  "FROM fadok WHERE fadok.Miesiac = ? And fadok.rok = ? And "
                  "fadok.Inddok IS NOT 'FPRO' And NOT ")
            + FadokWalutaObcaSql(doc);
        if (reg > 0)
            sql += QStringLiteral(" And fadok.indrsp = ?");
    }
    if (reg > 0)
        params << reg;
    vtext::Currency totals[3];
    bool any = false;
    quiet([&] {
        dao::Recordset rs = db.openRecordset(sql, params);
        if (rs.eof() || rs.value(0).isNull())
            return;
        any = true;
        for (int i = 0; i < 3; ++i)
            totals[i] = currencyOf(rs.value(i));
    });
    QStringList unconverted;
    if (!goods && !services) {
        quiet([&] {
            const RepForeignDocuments foreign = RepConvertDocuments(db,
                QStringLiteral("FROM fadok WHERE fadok.Miesiac = ? And fadok.rok = ? And "
                               "fadok.Inddok IS NOT 'FPRO'")
                    + (reg > 0 ? QStringLiteral(" And fadok.indrsp = ?") : QString()),
                params, true);
            unconverted = foreign.unconverted;
            for (const RepPlnDocument &d : foreign.converted) {
                totals[0] += d.totals.net;
                totals[1] += d.totals.vat;
                totals[2] += d.totals.gross;
                any = true;
            }
        });
    }
    if (any) {
        sums.net = QVariant::fromValue(totals[0]);
        sums.vat = QVariant::fromValue(totals[1]);
        sums.gross = QVariant::fromValue(totals[2]);
    }
    note = RepUnconvertedText(unconverted);
    if (goods || services)
        return;
    quiet([&] {
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT PodstawaVAT, SposobVAT FROM swrsp WHERE indrsp = ?"), { reg });
        if (rs.eof() || rs.value(1).toString() != QLatin1String("STOPKA"))
            return;
        if (!note.isEmpty())
            note += QStringLiteral(". ");
        note += QStringLiteral(
                    "Uwaga: Podatek VAT w dokumentach rejestru obliczny jest w stopce dokumentu. ")
            + (rs.value(0).toString() == QLatin1String("NETTO")
                    ? QStringLiteral(" Kwota VAT oraz Wartość brutto nie są obliczne dla pozycji "
                                     "dokumentów, przez co nie mogą być wykazane w raporcie. ")
                    : QStringLiteral(" Wartość netto oraz Kwota VAT nie są obliczne dla pozycji "
                                     "dokumentów, przez co nie mogą być wykazane w raporcie. "));
    });
}
