#include "document_lists/fadokquery.h"

#include "document_lists/zloty.h"
#include "forms_common/sortorder.h"
#include "master_data/karlist.h"
#include "platform/db/sortkey.h"
#include "sales_document/amounts.h"

namespace {

const QString kMoney = QStringLiteral("#,##0.00");
// Unit prices show the third and fourth decimals they have ("8,7413"; "12,30" stays so).
const QString &kPrice = salesdoc::kPricePattern;
const QString kDate = QStringLiteral("Short Date");
// The number's value as the register's number index on fadok holds it (see FadokNumberOrder).
const QString kNumberValue = dao::numberValueSql(QStringLiteral("fadok.numer"));
const QString kJoins
    = QStringLiteral("fadok.Indkon = swkon.Indkon AND fadok.Indfpl = swfpl.Indfpl");

vui::GridColumn col(const char *caption, const QString &format = QString())
{
    return { QString::fromUtf8(caption), format };
}

// The quick filter's text boxes: a number prefix, and a name prefix or a tax-number prefix when
// the text begins with a digit (searched on the buyer's record, not on the copy in the document).
KarSzybki texts(const QString &numer, const QString &nazwa, bool nip)
{
    const QList<KarFiltrTekst> boxes {
        { QStringLiteral("txtNumer"), QString(), QStringLiteral("fadok.numer"),
            QStringLiteral("Numer = "), QString(), QString() },
        { QStringLiteral("txtNazwa"), QString(), QStringLiteral("swkon.nazwa"),
            QStringLiteral("Nazwa kontrahenta = "),
            nip ? QStringLiteral("swkon.numide") : QString(),
            nip ? QStringLiteral("NIP = ") : QString() },
    };
    return KarSzybkiFiltr(QString(), QString(), QVariant(), QString(), boxes, { numer, nazwa });
}

// The name column's terms ordered by the stored key instead: its bytes sort as the Polish
// collation sorts the name. Over every month the register's index (Indrsp, NazkonKlucz, Indkon,
// Indfpl, and the rowid SQLite adds) delivers the rows in that order and holds all the list's
// joins need, so the keys stream from the index alone; standing last, the term carries the rest
// of that index as the tie-break, in its own direction, so that the index serves the whole
// order, a descending one read backwards. Within one month the month's index finds the rows and
// they are sorted by the key (a byte comparison, cheap for a month's documents): walking the key
// index instead would visit every month of the register to pick out one, and more so as the years
// add up.
QList<vui::SortTerm> byNameKey(QList<vui::SortTerm> order, bool oneMonth)
{
    for (qsizetype i = 0; i < order.size(); ++i) {
        vui::SortTerm &t = order[i];
        if (t.column != FadokNazkonColumn + 1)
            continue;
        const QString dir = t.descending ? QStringLiteral(" DESC") : QString();
        // A unary plus keeps the planner off the key index.
        t.expression = (oneMonth ? QStringLiteral("+") : QString())
            + QStringLiteral("fadok.NazkonKlucz") + dir;
        if (i + 1 == order.size()) {
            for (const char *tie : { "fadok.Indkon", "fadok.Indfpl", "fadok.rowid" })
                t.expression += QStringLiteral(", ") + QString::fromLatin1(tie) + dir;
        }
        t.column = 0;
        t.descending = false;
    }
    return order;
}

// The number order standing last carries the row key as its tie-break in its own direction:
// the register's number index holds the rowid after the number, so that index read forwards or
// backwards serves the whole order and the first screen needs no sort (a tie-break in the other
// direction would sort each run of equal numbers).
QList<vui::SortTerm> byNumberIndex(QList<vui::SortTerm> order)
{
    if (order.isEmpty())
        return order;
    vui::SortTerm &t = order.last();
    if (t.column != 0 || !t.expression.contains(kNumberValue))
        return order;
    t.expression = t.expression.trimmed() + QStringLiteral(", fadok.rowid")
        + (t.expression.trimmed().endsWith(QStringLiteral("DESC")) ? QStringLiteral(" DESC")
                                                                   : QString());
    return order;
}

QList<vui::SortTerm> fixedOrder(const char *text)
{
    vui::SortTerm t;
    t.expression = QString::fromLatin1(text);
    return { t };
}

} // namespace

QString FadokStoredOrder(const QString &stored)
{
    QString order = stored;
    order.replace(QStringLiteral("Val(fadok.numer)"), kNumberValue, Qt::CaseInsensitive);
    return order;
}

const QStringList &FadokSelect()
{
    // The first "Waluta" column names the currency the row's amounts are in (złoty, or the
    // document's own); the second is the document's currency.
    static const QStringList items
        = vui::splitSelectList(QStringLiteral("fadok.Indrsp, fadok.Inddok, fadok.Numer, "
                                              "fadok.Datawyst, fadok.Datasprz, fadok.Indkon, "
                                              "swkon.Symbol, fadok.Idekon, fadok.Nazkon, "
                                              "fadok.Adrkon, fadok.WartNetto, fadok.WartVAT, "
                                              "fadok.WartBrutto, ")
            + FadokWalutaKwotSql(QStringLiteral("fadok"))
            + QStringLiteral(
                " AS pln, fadok.WartNettoWal, fadok.WartVATWal, "
                "fadok.WartBruttoWal, fadok.Indwal, fadok.Kurs, fadok.Zaplacono, "
                "fadok.WartBrutto - fadok.Zaplacono AS DoZaplaty, fadok.TerDni, fadok.TerPlat, "
                // Days past the due date while something is still to pay.
                "CASE WHEN fadok.WartBrutto - fadok.Zaplacono > 0 THEN "
                "CAST(julianday('now', 'localtime', 'start of day') - julianday(fadok.TerData) AS "
                "INTEGER) "
                "END AS Poter, "
                "swfpl.Nazwa, fadok.TerData, fadok.Datazaplaty, fadok.Podstawa, fadok.Wydane, "
                "fadok.Uwagi, fadok.Indsds, fadok.Miesiac, fadok.Rok, fadok.Indoso, fadok.Wskzam, "
                "fadok.Indrch"));
    return items;
}

const QList<vui::GridColumn> &FadokColumns()
{
    static const QList<vui::GridColumn> columns { col("Rejestr"), col("Dokument"), col("Numer"),
        col("Data wyst.", kDate), col("Data sprz.", kDate), col("Nr kontrahenta"),
        col("Symbol kontrahenta"), col("NIP"), col("Nazwa kontrahenta"), col("Adres kontrahenta"),
        col("Wartość netto", kMoney), col("Wartość VAT", kMoney), col("Wartość brutto", kMoney),
        col("Waluta"), col("Netto-waluta", kMoney), col("VAT-waluta", kMoney),
        col("Brutto-waluta", kMoney), col("Waluta"), col("Kurs", QStringLiteral("#0.0000")),
        col("Zapłacono", kMoney), col("Do zapłaty", kMoney), col("Termin-dni"),
        col("Termin płatności"), col("Po terminie"), col("Forma płatności"),
        col("Termin-data", kDate), col("Data zapłaty", kDate), col("Podstawa wystawienia"),
        col("Wydane wg dokumentu"), col("Uwagi"), col("Nr stopki"), col("Miesiac"), col("Rok"),
        col("Wprowadził"), col("Zamknięty", QStringLiteral("Yes/No")), col("Nr rachunku") };
    return columns;
}

namespace {

QList<vui::GridColumn> pozColumns(const QString &money, const QString &price, bool marker)
{
    QList<vui::GridColumn> c { col("Pozycja"), col("Korekta"), col("Nr produktu"), col("Symbol"),
        col("Nazwa towaru / usługi"), col("Ilość", QStringLiteral("General Number")), col("J.m."),
        col("Cena netto", price), col("Wartość netto", money), col("Cena brutto", price),
        col("St.VAT"), col("Wartość brutto", money), col("Kwota VAT", money) };
    if (marker)
        c << col("Klasyfikacja") << col("Symbol klasyfjikacji") << col("Wyróznik księgowy");
    else
        c << col("Symbol klasyfikacji") << col("Numer klasyfikacji");
    return c;
}

} // namespace

const QList<vui::GridColumn> &FadokPozColumns()
{
    static const QList<vui::GridColumn> columns = pozColumns(kMoney, kPrice, true);
    return columns;
}

const QList<vui::GridColumn> &DajFadokPozColumns()
{
    static const QList<vui::GridColumn> columns
        = pozColumns(QStringLiteral("# ##0.00"), QStringLiteral("# ##0.00##"), false);
    return columns;
}

FadokWarunki FadokSzybkiFiltr(const FadokFiltr &f)
{
    FadokWarunki w;
    // No register is register 0: no document has it, so the list is empty.
    w.conditions << QStringLiteral("fadok.indrsp = ?");
    w.params << f.indrsp;
    const KarSzybki s = texts(f.numer, f.nazwa, true);
    w.conditions += s.conditions;
    w.params += s.params;
    w.opis = s.opis;
    w.rowne(f.dokument, "fadok.inddok", "Dokument = ");
    w.rowne(f.forma, "fadok.indfpl", "Forma płatności = ");
    w.okres(f.miesiac, f.rok);
    return w.zamknij();
}

vui::QuerySpec FadokQuery(const FadokFiltr &filtr, const QString &userWhere,
    const QVariantList &userParams, const QString &order)
{
    const FadokWarunki quick = FadokSzybkiFiltr(filtr);
    vui::QuerySpec q;
    q.columns = FadokSelect();
    q.from = QStringLiteral("fadok, swkon, swfpl");
    q.where = kJoins + QStringLiteral(" AND ") + quick.where;
    q.params = quick.params;
    UserWarunek(q, userWhere, userParams);
    q.keys = { QStringLiteral("fadok.rowid") };
    q.order = byNumberIndex(
        SortOrderTerms(FadokStoredOrder(order), FadokNumberOrder, int(q.columns.size())));
    if (filtr.kluczNazwy)
        q.order = byNameKey(q.order, filtr.miesiac > 0 && filtr.rok > 0);
    return q;
}

bool FadokMaKluczNazwy(const dao::Database &db)
{
    return dao::hasSortKeyColumn(db, QStringLiteral("fadok"), QStringLiteral("NazkonKlucz"));
}

QString FadokWalutaObcaSql(const QString &doc)
{
    // As PlnWalutaObca (linecalc::walutaKwot): "PLN", or "zł" in any case, is złoty. The first
    // test passes a document in "PLN" at the cost of one comparison (a lower-case "pln" is no
    // złoty code, hence the binary collation).
    return QStringLiteral(
        "(%1.Indwal IS NOT 'PLN' COLLATE BINARY AND "
        "coalesce(%1.Inddok, '') NOT IN ('FWDT', 'KFWDT') AND "
        "trim(coalesce(%1.Indwal, '')) NOT IN ('', 'PLN', 'ZŁ', 'Zł', 'zŁ', 'zł'))")
        .arg(doc);
}

QString FadokWalutaKwotSql(const QString &doc)
{
    return QStringLiteral("CASE WHEN %1 THEN trim(%2.Indwal) ELSE 'PLN' END")
        .arg(FadokWalutaObcaSql(doc), doc);
}

QString FadokNazwaSql(const QString &doc)
{
    return QStringLiteral("(coalesce(%1.Inddok, '') || ' ' || %1.Numer)").arg(doc);
}

QString FadokSumsSelect(bool everyMonth)
{
    // The stored sums, with the documents kept in a foreign currency listed last: PlnSumy puts
    // their złoty figures in.
    return QStringLiteral("SELECT null, count(*) AS pln_wiersze, null, null, null, null, null, "
                          "null, null, null, sum(fadok.WartNetto) AS pln_netto, sum(fadok.WartVAT) "
                          "AS pln_vat, sum(fadok.WartBrutto) AS pln_brutto, 'PLN' AS pln_waluta, "
                          "sum(fadok.WartNettoWal), sum(fadok.WartVATWal), sum(fadok.WartBruttoWal), "
                          "null, null, sum(fadok.Zaplacono) AS pln_zaplacono, sum(fadok.WartBrutto "
                          "- fadok.Zaplacono) AS pln_dozaplaty, null, null, null, null, null, null, "
                          "null, null, null, null, null, null, null, null, null, ")
        + PlnDokumentyListaSql(QStringLiteral("fadok"))
        + QStringLiteral(" AS pln_dokumenty FROM fadok")
        + (everyMonth ? QStringLiteral(" NOT INDEXED") : QString())
        + QStringLiteral(", swkon, swfpl WHERE ") + kJoins;
}

const QStringList &FadokSelectPln()
{
    static const QStringList items = [] {
        QStringList l = FadokSelect();
        l[10] = PlnDokumentSql(QStringLiteral("WartNetto")) + QStringLiteral(" AS WartNetto");
        l[11] = PlnDokumentSql(QStringLiteral("WartVAT")) + QStringLiteral(" AS WartVAT");
        l[12] = PlnDokumentSql(QStringLiteral("WartBrutto")) + QStringLiteral(" AS WartBrutto");
        l[13] = QStringLiteral("'PLN' AS pln");
        l[19] = PlnDokumentSql(QStringLiteral("Zaplacono")) + QStringLiteral(" AS Zaplacono");
        l[20] = PlnDokumentSql(QStringLiteral("DoZaplaty")) + QStringLiteral(" AS DoZaplaty");
        return l;
    }();
    return items;
}

vui::QuerySpec FadokPozQuery(qint32 indrsp, const QString &numer, bool marker)
{
    vui::QuerySpec q;
    q.columns = vui::splitSelectList(
        QStringLiteral("Pozycja, CASE WHEN WskKor <> 0 THEN 'Było' ELSE 'Jest' END AS Korekta, "
                       "Indpro, Symbol, Nazwa, Ilosc, Indjed, Cenanet, WartNetto, Cenabr, Indvat, "
                       "WartBrutto, WartVAT, Indksp, Symksp")
        + (marker ? QStringLiteral(", Indwks") : QString()));
    q.from = QStringLiteral("fapoz");
    q.where = QStringLiteral("Indrsp = ? AND Numer = ?");
    q.params = { indrsp, numer };
    q.order = fixedOrder("Pozycja, WskKor DESC");
    return q;
}

FadokKolumny FadokKolumnyRejestru(const QString &podstawaVAT, const QString &sposobVAT,
    bool miesiacVAT, const QString &dokumenty, const QString &monthFormat)
{
    FadokKolumny k;
    const bool netto = podstawaVAT == QLatin1String("NETTO");
    const auto show = [&](int c, bool shown) { (shown ? k.pozShown : k.pozHidden) << c; };
    show(7, netto);
    show(8, netto);
    show(9, !netto);
    if (sposobVAT == QLatin1String("STOPKA")) {
        show(11, !netto);
        show(12, false);
    } else {
        show(11, true);
        show(12, true);
    }
    k.waluta = dokumenty.contains(QLatin1String("WDT"));
    k.col4Caption = miesiacVAT ? QStringLiteral("Mies.sprz.") : QStringLiteral("Data sprz.");
    k.col4Format = miesiacVAT ? monthFormat : kDate;
    return k;
}

const QStringList &DajFadokSelect()
{
    static const QStringList items = vui::splitSelectList(
        QStringLiteral("fadok.Indrsp, fadok.Inddok, fadok.Numer, fadok.Datawyst, fadok.indkon, "
                       "swkon.nazwa, fadok.WartNetto, fadok.WartBrutto, fadok.Zaplacono, "
                       "fadok.terplat, fadok.Podstawa, fadok.Wydane, fadok.miesiac, fadok.rok"));
    return items;
}

const QList<vui::GridColumn> &DajFadokColumns()
{
    static const QList<vui::GridColumn> columns { col("Rejestr"), col("Dokument"), col("Numer"),
        col("Data wyst.", kDate), col("Nr kontrahenta"), col("Nazwa kontrahenta"),
        col("Wartość Netto", kMoney), col("Wartość Brutto", kMoney), col("Zapłacono", kMoney),
        col("Term. płatn.", kDate), col("Podstawa"), col("Wydane"), col("Miesiąc"), col("Rok") };
    return columns;
}

vui::QuerySpec DajFadokQuery(const DajFadokFiltr &f, const QString &userWhere,
    const QVariantList &userParams, const QString &order)
{
    vui::QuerySpec q;
    q.columns = DajFadokSelect();
    q.from = QStringLiteral("fadok, swkon");
    QStringList conditions { QStringLiteral("fadok.indkon = swkon.indkon"),
        QStringLiteral("fadok.indrsp = ?") };
    q.params << f.indrsp;
    const KarSzybki s = texts(f.numer, f.nazwa, false);
    conditions += s.conditions;
    q.params += s.params;
    if (MaWartosc(f.dokument)) {
        conditions << QStringLiteral("fadok.inddok = ?");
        q.params << f.dokument.toString();
    }
    if (f.datawyst.isValid()) {
        conditions << QStringLiteral("fadok.datawyst = ?");
        q.params << f.datawyst;
    }
    q.where = conditions.join(QStringLiteral(" AND "));
    UserWarunek(q, userWhere, userParams);
    q.keys = { QStringLiteral("fadok.rowid") };
    q.order = byNumberIndex(
        SortOrderTerms(FadokStoredOrder(order), FadokNumberOrder, int(q.columns.size())));
    return q;
}
