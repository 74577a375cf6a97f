/*
 * Builds the parts of the sales-line list's query: a fixed select list with matching grid columns,
 * a złoty variant of that list for print-outs, the quick filter's bound conditions, the sums row
 * and the amount columns a register shows. FapozQuery puts together the select list, FapozFrom and
 * FapozJoins, FapozSzybkiFiltr's conditions and the user filter. The other parts work by position,
 * so the indices used in FapozSelectPln and FapozKolumnyRejestru depend on the item order in
 * FapozSelect.
 */
#include "document_lists/fapozquery.h"

#include "document_lists/fadokquery.h"
#include "document_lists/zloty.h"
#include "forms_common/sortorder.h"
#include "platform/db/functions.h"
#include "sales_document/amounts.h"

namespace {

const QString kMoney = QStringLiteral("#,##0.00");
// Unit prices show the third and fourth decimals they have ("8,7413"; "12,30" stays so).
const QString &kPrice = salesdoc::kPricePattern;

} // namespace

const QStringList &FapozSelect()
{
    // The list is built once, on the first call. Its order is the grid's column order, so the
    // currency item added after the split is index 21, and indices 12, 15, 16 and 17 are the
    // amounts that FapozSelectPln replaces.
    static const QStringList items = vui::splitSelectList(QStringLiteral(
        "fapoz.inddok, fapoz.datawyst, fapoz.numer, fapoz.Pozycja, swkon.symbol, fapoz.Wskkor, "
        "fapoz.Indpro, fapoz.Symbol, fapoz.Nazwa, fapoz.Ilosc, fapoz.Indjed, fapoz.Cenanet, "
        "fapoz.WartNetto, fapoz.Indvat, fapoz.cenabr, fapoz.WartBrutto, fapoz.WartVAT, "
        "fapoz.WartNetto AS WartNetto2, fapoz.Indksp, fapoz.Symksp, fapoz.indwks, ")
        + FadokWalutaKwotSql(QStringLiteral("fadok")) + QStringLiteral(" AS waluta"));
    return items;
}

const QList<vui::GridColumn> &FapozColumns()
{
    // This list must keep the length and order of FapozSelect, because column i captions item i.
    // The two "Wartość netto" columns are items 12 and 17, which FapozKolumnyRejestru shows or
    // hides separately.
    static const QList<vui::GridColumn> columns {
        { QStringLiteral("Dokument"), QString() },
        { QStringLiteral("Data wyst."), QStringLiteral("Short Date") },
        { QStringLiteral("Numer"), QString() },
        { QStringLiteral("Pozycja"), QString() },
        { QStringLiteral("Symbol kontrahenta"), QString() },
        { QStringLiteral("Korekta"), QStringLiteral("Yes/No") },
        { QStringLiteral("Nr produktu"), QString() },
        { QStringLiteral("Symbol produktu"), QString() },
        { QStringLiteral("Nazwa towaru / usługi"), QString() },
        { QStringLiteral("Ilość"), QStringLiteral("General Number") },
        { QStringLiteral("J.m."), QString() },
        { QStringLiteral("Cena netto"), kPrice },
        { QStringLiteral("Wartość netto"), kMoney },
        { QStringLiteral("St.VAT"), QString() },
        { QStringLiteral("Cena brutto"), kPrice },
        { QStringLiteral("Wartość brutto"), kMoney },
        { QStringLiteral("Kwota VAT"), kMoney },
        { QStringLiteral("Wartość netto"), kMoney },
        { QStringLiteral("Klasyfikacja"), QString() },
        { QStringLiteral("Symbol klasyfikacji"), QString() },
        { QStringLiteral("Wyróżnik"), QString() },
        { QStringLiteral("Waluta"), QString() },
    };
    return columns;
}

bool FapozJedenMiesiac(const FapozFiltr &filtr)
{
    // Only a positive month and a positive year together narrow the list to one period; any other
    // pair means every month.
    return filtr.miesiac > 0 && filtr.rok > 0;
}

FapozWarunki FapozSzybkiFiltr(const FapozFiltr &f)
{
    FapozWarunki w;
    // No register is register 0: no document has it, so the list is empty. The register is bound
    // on the document (the same as the line's by the join), whose index leads the walk.
    w.conditions << QStringLiteral("fadok.indrsp = ?");
    w.params << f.indrsp;
    // Adds one prefix condition for each non-empty box: the text "FV" becomes the pattern of
    // "FV*", and the description gains "Numer = FV; ". An empty box adds no condition, no
    // parameter and no description, so the conditions and parameters stay in step.
    const auto like = [&](const QString &text, const char *field, const char *opis) {
        if (text.isEmpty())
            return;
        w.conditions << QString::fromLatin1(field) + QStringLiteral(" LIKE ? ESCAPE '\\'");
        w.params << dao::likePattern(text + QLatin1Char('*'));
        w.opis += QString::fromUtf8(opis) + text + QStringLiteral("; ");
    };
    like(f.numer, "fapoz.numer", "Numer = ");
    like(f.nazwa, "fapoz.nazwa", "Nazwa produktu = ");
    // The box holds the buyer's short code; its description keeps the list's own words.
    like(f.nazkon, "swkon.symbol", "Nazwa kontrahenta = ");
    w.rowne(f.dokument, "fapoz.inddok", "Dokument = ");
    w.rowne(f.jednostka, "fapoz.indjed", "J.m. = ");
    w.rowne(f.vat, "fapoz.indvat", "Stawka VAT = ");
    w.rowne(f.wyroznik, "fapoz.indwks", "Wyróżnik = ");
    // The same period test as FapozJedenMiesiac.
    w.okres(f.miesiac, f.rok);
    return w.zamknij();
}

vui::QuerySpec FapozQuery(const FapozFiltr &filtr, const QString &userWhere,
    const QVariantList &userParams, const QString &order)
{
    const FapozWarunki quick = FapozSzybkiFiltr(filtr);
    vui::QuerySpec q;
    q.columns = FapozSelect();
    q.from = FapozFrom;
    // The joins come first and the quick conditions follow after AND. The parameters come from the
    // quick filter alone, in the same order, before UserWarunek appends the user filter's
    // parameters.
    q.where = FapozJoins + QStringLiteral(" AND ") + quick.where;
    q.params = quick.params;
    UserWarunek(q, userWhere, userParams);
    q.keys = { QStringLiteral("fadok.rowid"), QStringLiteral("fapoz.rowid") };
    q.order = SortOrderTerms(order, FapozNumberOrder, int(q.columns.size()));
    return q;
}

QString FapozSumsSelect()
{
    // Column 17, the second net column, gets no sum; neither does column 20. The lines kept in a
    // foreign currency are listed last: PlnSumy puts their złoty figures in.
    return QStringLiteral("SELECT count(*) AS pln_wiersze, null, null, null, null, null, null, "
                          "null, 'RAZEM', sum(CCur(fapoz.Ilosc)), null, null, sum(fapoz.WartNetto) "
                          "AS pln_netto, null, null, sum(fapoz.WartBrutto) AS pln_brutto, "
                          "sum(fapoz.WartVAT) AS pln_vat, null, null, null, null, 'PLN' AS "
                          "pln_waluta, ")
        + PlnPozycjeListaSql(QStringLiteral("fadok"), QStringLiteral("fapoz"))
        + QStringLiteral(" AS pln_pozycje FROM ") + FapozFrom + QStringLiteral(" WHERE ")
        + FapozJoins;
}

const QStringList &FapozSelectPln()
{
    static const QStringList items = [] {
        // Starts from the on-screen list so that every other item keeps its position. Each
        // replaced item keeps its column alias, so rows read by name find the same names.
        QStringList l = FapozSelect();
        for (const auto &[i, name] : { std::pair(12, "WartNetto"), std::pair(15, "WartBrutto"),
                 std::pair(16, "WartVAT") })
            l[i] = PlnPozycjaSql(QString::fromLatin1(name)) + QStringLiteral(" AS ")
                + QString::fromLatin1(name);
        // Item 17 is the second net column and needs its own alias, WartNetto2, so it is set
        // outside the loop.
        l[17] = PlnPozycjaSql(QStringLiteral("WartNetto")) + QStringLiteral(" AS WartNetto2");
        l[21] = QStringLiteral("'PLN' AS waluta");
        return l;
    }();
    return items;
}

FapozKolumny FapozKolumnyRejestru(const QString &podstawaVAT, const QString &sposobVAT)
{
    // These are exact, case-sensitive comparisons: any other text, an empty one included, counts
    // as a gross basis or a per-line method.
    const bool netto = podstawaVAT == QLatin1String("NETTO");
    const bool stopka = sposobVAT == QLatin1String("STOPKA");
    // Net basis, per line: net price and value, gross value and VAT are shown (11, 12, 15, 16);
    // gross price and the second net value are hidden (14, 17).
    if (netto && !stopka)
        return { { 11, 12, 15, 16 }, { 14, 17 } };
    if (!netto && !stopka)
        return { { 14, 15, 16, 17 }, { 11, 12 } };
    if (netto)
        return { { 11, 12 }, { 14, 15, 16, 17 } };
    // Gross basis with VAT in the footer: the net price and value (11, 12) and the per-line VAT
    // (16) are hidden; the gross price, the gross value and the second net value are shown.
    return { { 14, 15, 17 }, { 11, 12, 16 } };
}
