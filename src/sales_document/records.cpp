/*
 * Builds the rows a sales document save writes, from a DocumentSnapshot and the grid rows:
 * fadokRecord makes the header and fapozRecords makes the lines. Each Record is a list of name and
 * value pairs in the order the append calls run, and an invalid QVariant stands for Null. Helpers
 * turn empty text and invalid dates into Null. Amount and whole-number cells are parsed, and a
 * cell that is not a number throws dao::Error before any record is returned. recordHas,
 * recordValue and storedAmount read fields back by name, ignoring case.
 */
#include "sales_document/records.h"

#include "core/connection.h"
#include "platform/db/error.h"
#include "platform/db/sortkey.h"
#include "platform/text/codepage.h"
#include "platform/text/vb.h"

#include <cmath>

namespace salesdoc {
namespace {

using vtext::Currency;

// These are compared exactly and case-sensitively with sposobVat and podstawaVat, so any other
// text means per-line VAT or a net basis.
const QString kBrutto = QStringLiteral("BRUTTO");
const QString kStopka = QStringLiteral("STOPKA");

// Only a truly empty string becomes Null; whitespace-only text such as " " is stored as written.
QVariant nullIfEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// A default-constructed or cleared QDate is invalid, so an unset date control is stored as Null
// rather than as a date.
QVariant nullIfInvalid(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

// An empty total box (nullopt) is stored as Null, while a box holding zero stores 0.
QVariant amountOrNull(const std::optional<Currency> &amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

// The message uses the trimmed L.p. and the untrimmed cell text. Nothing in this file catches the
// throw, so fapozRecords returns no partial list.
[[noreturn]] void notANumber(const LineRow &row, const QString &caption, const QString &text)
{
    throw dao::Error(dao::err::ConversionError, QStringLiteral("DAO.Field"),
        QStringLiteral("Pozycja %1, kolumna \"%2\": \"%3\" nie jest liczbą.")
            .arg(row.lp.trimmed(), caption, text));
}

// A line's amount cell: Null when empty; a text that is no amount stops the save.
QVariant amountCell(
    const LineRow &row, const QString &caption, QString LineRow::*cell, bool negate = false)
{
    // A blank or whitespace-only cell gives Null. Negation applies only to a parsed value, so a
    // parsed 12.50 with negate is stored as -12.50 and a blank cell stays Null in the before-line.
    const QString &text = row.*cell;
    if (text.trimmed().isEmpty())
        return {};
    const auto v = parseAmountStrict(text);
    if (!v)
        notANumber(row, caption, text);
    return QVariant::fromValue(negate ? -*v : *v);
}

// A whole-number cell ("L.p.", "Indpro", the first one written with a leading blank).
qint32 wholeCell(const LineRow &row, const QString &caption, QString LineRow::*cell)
{
    // A blank cell gives 0, not Null, so Pozycja and Indpro always hold a number. toInt reads the
    // trimmed text, so " 3" gives 3, while "3.0" or "3a" throws.
    const QString &text = row.*cell;
    if (text.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const qint32 v = text.trimmed().toInt(&ok);
    if (!ok)
        notANumber(row, caption, text);
    return v;
}

// The quantity has no Null case: any text parseQuantity refuses throws. A zero quantity returns a
// literal 0.0, so negating it for the before-line never stores -0.0.
double quantityCell(const LineRow &row, bool negate)
{
    const auto q = parseQuantity(row.ilosc);
    if (!q)
        notANumber(row, col::Ilosc, row.ilosc);
    if (*q == 0)
        return 0.0;
    return negate ? -*q : *q;
}

// The fields both lines of a pair take alike, up to Indpro.
void addLineHead(Record &r, const DocumentSnapshot &doc, const LineRow &row, bool before)
{
    // These appends fix the leading columns of every fapoz Record. WskKor carries the `before`
    // flag: false for the after-line, true for the negated before-line.
    r.append({ QStringLiteral("Indrsp"), doc.indrsp });
    r.append({ QStringLiteral("Inddok"), nullIfEmpty(doc.inddok) });
    r.append({ QStringLiteral("Numer"), nullIfEmpty(doc.numer) });
    r.append({ QStringLiteral("Datawyst"), nullIfInvalid(doc.datawyst) });
    r.append({ QStringLiteral("Pozycja"), wholeCell(row, col::Lp, &LineRow::lp) });
    r.append({ QStringLiteral("WskKor"), before });
    r.append({ QStringLiteral("Indpro"), wholeCell(row, col::Indpro, &LineRow::indpro) });
    r.append({ QStringLiteral("Symbol"), row.symbol });
    r.append({ QStringLiteral("Nazwa"), row.nazwa });
}

void addLineTail(Record &r, const DocumentSnapshot &doc, const LineRow &row)
{
    r.append({ QStringLiteral("Indksp"), row.klasyfikacja });
    r.append({ QStringLiteral("Symksp"), row.nrStatystyczny });
    r.append({ QStringLiteral("Indwks"), row.wyroznik });
    // Miesiac and Rok come from the issue date, not the sale date, and both are Null when that
    // date is invalid.
    r.append({ QStringLiteral("Miesiac"),
        doc.datawyst.isValid() ? QVariant(doc.datawyst.month()) : QVariant() });
    r.append({ QStringLiteral("Rok"),
        doc.datawyst.isValid() ? QVariant(doc.datawyst.year()) : QVariant() });
}

// Builds the line as it stands after the change, or the only line of an ordinary document. Values
// are not negated, and the four currency columns are written only for FWDT and KFWDT.
Record afterLine(const DocumentSnapshot &doc, const LineRow &row)
{
    const bool currency = keepsCurrencyValues(doc.inddok);
    const bool footer = doc.sposobVat == kStopka;
    const bool grossBasis = doc.podstawaVat == kBrutto;
    Record r;
    addLineHead(r, doc, row, false);
    r.append({ QStringLiteral("Ilosc"), quantityCell(row, false) });
    r.append({ QStringLiteral("Indjed"), row.jm });
    r.append({ QStringLiteral("Cenanet"), amountCell(row, col::CenaNetto, &LineRow::cenaNetto) });
    r.append({ QStringLiteral("Cenabr"), amountCell(row, col::CenaBrutto, &LineRow::cenaBrutto) });
    if (currency) {
        r.append({ QStringLiteral("Cenawal"), amountCell(row, col::CenaEuro, &LineRow::cenaEuro) });
        r.append({ QStringLiteral("NettoWal"),
            amountCell(row, col::NettoWaluta, &LineRow::nettoWaluta) });
        r.append(
            { QStringLiteral("VATWal"), amountCell(row, col::VatWaluta, &LineRow::vatWaluta) });
        r.append({ QStringLiteral("BruttoWal"),
            amountCell(row, col::BruttoWaluta, &LineRow::bruttoWaluta) });
    }
    r.append({ QStringLiteral("Indvat"), row.stVat });
    // Per-line VAT writes net, gross and VAT. Under STOPKA with a BRUTTO basis only WartBrutto is
    // written, and with any other basis only WartNetto.
    const bool withNet = !(footer && grossBasis);
    const bool withGross = !(footer && !grossBasis);
    const bool withVat = !footer;
    if (withNet)
        r.append({ QStringLiteral("WartNetto"),
            amountCell(row, col::WartoscNetto, &LineRow::wartoscNetto) });
    // Gross and VAT are parsed before either is appended so the zero-VAT rule below can clear
    // both. A bad gross cell still throws even if the value would then be cleared.
    QVariant brutto
        = withGross ? amountCell(row, col::WartoscBrutto, &LineRow::wartoscBrutto) : QVariant();
    QVariant vat = withVat ? amountCell(row, col::KwotaVat, &LineRow::kwotaVat) : QVariant();
    // A line without a rate code whose VAT is 0 carries neither VAT nor gross.
    if (vat.isValid() && vat.value<Currency>().isZero() && row.stVat.trimmed().isEmpty()) {
        // This can only happen under per-line VAT, because withVat false leaves vat invalid. Both
        // fields are still appended, as Null.
        vat = QVariant();
        brutto = QVariant();
    }
    if (withGross)
        r.append({ QStringLiteral("WartBrutto"), brutto });
    if (withVat)
        r.append({ QStringLiteral("WartVAT"), vat });
    addLineTail(r, doc, row);
    return r;
}

// Builds the line as it was before the correction. Quantity and the net, gross and VAT values are
// negated so that after plus before gives the change. Prices keep their sign, Cenawal is the only
// currency column written, and the zero-VAT clearing used in afterLine does not run here.
Record beforeLine(const DocumentSnapshot &doc, const LineRow &row)
{
    const bool footer = doc.sposobVat == kStopka;
    const bool grossBasis = doc.podstawaVat == kBrutto;
    Record r;
    addLineHead(r, doc, row, true);
    r.append({ QStringLiteral("Ilosc"), quantityCell(row, true) });
    r.append({ QStringLiteral("Indjed"), row.jm });
    r.append({ QStringLiteral("Cenanet"), amountCell(row, col::CenaNetto, &LineRow::cenaNetto) });
    r.append({ QStringLiteral("Cenabr"), amountCell(row, col::CenaBrutto, &LineRow::cenaBrutto) });
    if (keepsCurrencyValues(doc.inddok))
        r.append({ QStringLiteral("Cenawal"), amountCell(row, col::CenaEuro, &LineRow::cenaEuro) });
    r.append({ QStringLiteral("Indvat"), row.stVat });
    if (!(footer && grossBasis))
        r.append({ QStringLiteral("WartNetto"),
            amountCell(row, col::WartoscNetto, &LineRow::wartoscNetto, true) });
    if (!(footer && !grossBasis))
        r.append({ QStringLiteral("WartBrutto"),
            amountCell(row, col::WartoscBrutto, &LineRow::wartoscBrutto, true) });
    if (!footer)
        r.append({ QStringLiteral("WartVAT"),
            amountCell(row, col::KwotaVat, &LineRow::kwotaVat, true) });
    addLineTail(r, doc, row);
    return r;
}

} // namespace

// A linear scan in field order; if a name appears twice, the first match counts, here and in
// recordValue.
bool recordHas(const Record &record, const QString &name)
{
    for (const RecordField &f : record) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A field set to Null and a field not set both return an invalid QVariant; use recordHas to tell
// them apart.
QVariant recordValue(const Record &record, const QString &name)
{
    for (const RecordField &f : record) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return f.value;
    }
    return {};
}

vtext::Currency storedAmount(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.userType() == qMetaTypeId<vtext::Currency>())
        return v.value<vtext::Currency>();
    return vtext::Currency::fromDouble(v.toDouble());
}

// An edited document never counts as paid at once, whatever settlesAtOnce holds, so its loaded
// payment data is kept.
bool paidAtOnce(const DocumentSnapshot &doc)
{
    return !doc.edited && doc.settlesAtOnce;
}

// A case-sensitive prefix test: "kf…" is not a correction.
bool isCorrectionKind(const QString &inddok)
{
    return inddok.startsWith(QStringLiteral("KF"));
}

// Exact, case-sensitive match of the whole code.
bool keepsCurrencyValues(const QString &inddok)
{
    return inddok == QStringLiteral("FWDT") || inddok == QStringLiteral("KFWDT");
}

QDate storedSaleDate(const QDate &datasprz, bool miesiacVat)
{
    if (!miesiacVat || !datasprz.isValid())
        return datasprz;
    // The first of the month plus 35 days lies in the next month; its first day less one.
    const QDate next = QDate(datasprz.year(), datasprz.month(), 1).addDays(35);
    // For example, 12.02.2024 gives 01.02 + 35 days = 07.03.2024, then 01.03.2024 - 1 =
    // 29.02.2024.
    return QDate(next.year(), next.month(), 1).addDays(-1);
}

// " 14 " gives 14; "0", "-3", "" and "14.5" all give nullopt.
std::optional<qint32> storedDays(const QString &dni)
{
    bool ok = false;
    const qint32 days = dni.trimmed().toInt(&ok);
    if (!ok || days <= 0)
        return std::nullopt;
    return days;
}

// Appends the header fields in the save's order. The corrected-document block, the currency totals
// and NazkonKlucz appear only for their kinds or when the column exists, so the number of fields
// varies.
Record fadokRecord(const DocumentSnapshot &doc)
{
    const bool correction = isCorrectionKind(doc.inddok);
    const bool currency = keepsCurrencyValues(doc.inddok);
    Record r;
    const auto set = [&r](const char *name, const QVariant &value) {
        r.append({ QString::fromLatin1(name), value });
    };
    set("Indrsp", doc.indrsp);
    set("Inddok", nullIfEmpty(doc.inddok));
    set("Numer", nullIfEmpty(doc.numer));
    set("Datawyst", nullIfInvalid(doc.datawyst));
    set("Datasprz", nullIfInvalid(storedSaleDate(doc.datasprz, doc.miesiacVat)));
    // KorIndrsp stores popKorIndrsp as it is, including 0, while the corrected kind, number and
    // date become Null when empty.
    if (correction) {
        set("KorIndrsp", doc.popKorIndrsp);
        set("KorInddok", nullIfEmpty(doc.korInddok));
        set("KorNumer", nullIfEmpty(doc.korNumer));
        set("KorDatawyst", nullIfInvalid(doc.korDatawyst));
    }
    set("Indfpl", doc.indfpl ? QVariant(*doc.indfpl) : QVariant());
    const auto days = storedDays(doc.dni);
    set("TerDni", days ? QVariant(*days) : QVariant());
    set("TerPlat", nullIfEmpty(doc.terPlat));
    set("TerData", nullIfInvalid(doc.terminData));
    set("Indkon", doc.konIndkon);
    set("Nazkon", doc.konNazwa);
    // The document list orders by the name through this key, so it is written with the name.
    if (dao::hasSortKeyColumn(BaseDatabase, QStringLiteral("fadok"), QStringLiteral("NazkonKlucz")))
        set("NazkonKlucz", dao::polishSortKeyValue(doc.konNazwa));
    set("Adrkon", doc.konAdres);
    set("Idekon", doc.konIdentyfikator);
    set("Podstawa", nullIfEmpty(doc.podstawa));
    set("Wydane", nullIfEmpty(doc.wydane));
    set("Odebral", nullIfEmpty(vtext::leftWhole(doc.odebral, 50)));
    set("Indrch", doc.indrch ? QVariant(*doc.indrch) : QVariant());
    set("Indwal", nullIfEmpty(doc.indwal));
    // The rate box shows four decimals (its mask rounds as the display format does), and that
    // value is the document's rate.
    set("Kurs", doc.kurs ? QVariant(vtext::roundHalfAwayFromZero(*doc.kurs, 4)) : QVariant());
    // For FWDT and KFWDT the currency totals come just before the PLN totals.
    if (currency) {
        set("WartNettoWal", amountOrNull(doc.razNettoWal));
        set("WartVATWal", amountOrNull(doc.razVATWal));
        set("WartBruttoWal", amountOrNull(doc.razBruttoWal));
    }
    set("WartNetto", amountOrNull(doc.razNetto));
    set("WartVAT", amountOrNull(doc.razVAT));
    set("WartBrutto", amountOrNull(doc.razBrutto));
    // A new document stores the gross total when paid at once (0 if that box is empty), otherwise
    // 0. An edited document keeps popZaplacono. Datazaplaty is the issue date when paid at once,
    // or the stored date for an edited document that had one; otherwise it is left unset and takes
    // the table default.
    const bool paidNow = paidAtOnce(doc);
    Currency paid = doc.popZaplacono;
    if (!doc.edited)
        paid = paidNow ? doc.razBrutto.value_or(Currency()) : Currency();
    set("Zaplacono", QVariant::fromValue(paid));
    if (paidNow)
        set("Datazaplaty", nullIfInvalid(doc.datawyst));
    else if (doc.edited && doc.popDatazaplaty.isValid())
        set("Datazaplaty", doc.popDatazaplaty);
    set("Uwagi", nullIfEmpty(doc.uwagi));
    set("Indsds", doc.indsds ? QVariant(*doc.indsds) : QVariant());
    set("Miesiac", doc.datawyst.isValid() ? QVariant(doc.datawyst.month()) : QVariant());
    set("Rok", doc.datawyst.isValid() ? QVariant(doc.datawyst.year()) : QVariant());
    set("Indoso", doc.userCode);
    set("Datazap", doc.now);
    set("Zalacznik", doc.attachments > 0 ? QVariant(doc.attachments) : QVariant());
    return r;
}

// Each poz row gives its after-line. For a correction, the kor row at the same index follows it,
// so rows pair by position. Kor rows beyond poz.size() are ignored, and a poz row with no kor
// partner gets no before-line. For other kinds, kor is not read.
QList<Record> fapozRecords(
    const DocumentSnapshot &doc, const QList<LineRow> &poz, const QList<LineRow> &kor)
{
    QList<Record> out;
    // With no lines, no cell is parsed, so no conversion error can be thrown.
    if (hasNoLines(poz))
        return out;
    const bool correction = isCorrectionKind(doc.inddok);
    for (qsizetype i = 0; i < poz.size(); ++i) {
        out.append(afterLine(doc, poz[i]));
        if (correction && i < kor.size())
            out.append(beforeLine(doc, kor[i]));
    }
    return out;
}

} // namespace salesdoc
