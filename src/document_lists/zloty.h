#pragma once
// A document's amounts in złoty: the one rule every figure across documents takes.
//
// A document of a kind other than "FWDT" and "KFWDT" whose currency is not the złoty keeps its
// amounts (fadok and fapoz WartNetto, WartVAT, WartBrutto, and fadok.Zaplacono) in that currency
// (linecalc::walutaKwot); its exchange rate converts them. Converted per VAT rate for one report,
// per line for another and on the totals for the lists, one invoice once gave three złoty figures
// a grosz apart. Here it is converted one way, and the reports, the accounting note, both lists'
// sums strips and their print-outs and the invoice's "VAT w PLN" all take their figures from here:
// - per rate of the document's VAT table (PlnTabelaVat, the rows the invoice prints), the net and
//   the VAT each at the rate (PlnPrzelicz: rounded to the grosz, halves away from zero); the VAT
//   is the invoice's "VAT w PLN". The document's net and VAT are their sums over the rates, its
//   gross net + VAT.
// - paid: a document whose stored paid amount equals its gross has paid its whole złoty gross and
//   owes nothing; otherwise the paid amount is converted and the due is the złoty gross less it,
//   so paid + due = gross on every row and in every sum.
// - a line: a rate's złoty net and VAT are divided among that rate's lines (PlnPodziel), so that
//   the lines of any report add up to their documents; a line's gross is its net + VAT. In a
//   register computing VAT in the footer a line keeps only the amount it stores (the net for the
//   basis "NETTO", the gross for "BRUTTO"), divided the same way.
// A foreign-currency document without a rate (none, or not above 0 at four decimals) has no złoty
// figures: it counts in no sum, and the lists and reports name it ("FVAT 4/2026"). A document
// kept in złoty has its stored amounts.
//
// The rule reads whole documents: a line's share depends on every line of its rate, whatever
// lines a report selects. The sums strips read the documents their rows name after one pass of
// their own query (PlnSumy); the print-outs and reports join the figures as SQL values keyed by
// row (PlnZapisz).

#include "forms_common/sumsrow.h"
#include "platform/db/database.h"
#include "platform/text/currency.h"
#include "platform/ui/gridquery.h"
#include "sales_document/totals.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

using PlnKwota = std::optional<vtext::Currency>; // Null: none stored, or none known

// One line as stored.
struct PlnPozycja {
    qint64 rowid = 0;
    QString stawka; // the VAT rate code (fapoz.Indvat), compared exactly
    bool przed = false; // a correction's line before it (WskKor), stored negated
    int pozycja = 0;
    PlnKwota netto, vat, brutto;
};

// One row of a document's VAT table.
struct PlnStawka {
    QString stawka;
    std::optional<double> procent; // swvat.wartosc; nullopt: the code has no VAT rate row
    vtext::Currency netto, vat, brutto; // in the unit the document keeps
    vtext::Currency nettoPln, vatPln; // at the exchange rate; 0 without one
};

struct PlnKwoty {
    PlnKwota netto, vat, brutto;
};

// A document's header as stored.
struct PlnNaglowek {
    qint64 rowid = 0;
    QVariant rejestr;
    QString numer;
    QString rodzaj; // Inddok
    QString waluta; // Indwal
    QVariant kurs;
    QString sposob, podstawa; // the register's VAT method and basis
    PlnKwota netto, vat, brutto, zaplacono;
};

// A document with its złoty figures.
struct PlnDokument {
    PlnNaglowek naglowek;
    QList<PlnPozycja> pozycje; // in the document's order (PlnKolejnosc)
    bool obca = false; // its amounts are in a foreign currency
    bool przeliczony = false; // its złoty figures are known: kept in złoty, or with a rate
    PlnKwoty kwoty; // in złoty
    PlnKwota zaplacono, doZaplaty;
    QHash<qint64, PlnKwoty> pozycjePln; // each line's, by its rowid

    // "FVAT 4/2026", as a list or a report names a document it could not convert.
    QString nazwa() const;
};

// ---- the rule ----------------------------------------------------------------------------------

// Whether a document of this kind and currency keeps its amounts in a foreign currency.
bool PlnWalutaObca(const QString &rodzaj, const QString &waluta);
// The rate at the four decimals the document keeps ("0.0000", halves away from zero); nullopt
// for none, or one not above 0.
std::optional<vtext::Currency> PlnKurs(const QVariant &kurs);
// An amount at a rate, rounded to the grosz, halves away from zero, exact on the decimals.
vtext::Currency PlnPrzelicz(vtext::Currency kwota, vtext::Currency kurs);
// The amounts of one rate's lines in złoty so that they add up to `cel` (whole grosze): each
// amount × rate cut to the grosz toward minus infinity, then the grosze still needed one each to
// the lines with the largest parts cut off (taken back from those with the smallest when there
// are too many), ties to the earlier line; a line of 0 stays 0.
QList<vtext::Currency> PlnPodziel(
    const QList<vtext::Currency> &kwoty, vtext::Currency kurs, vtext::Currency cel);
// The lines in the document's order: those after a correction first, each part by position.
void PlnKolejnosc(QList<PlnPozycja> &pozycje);
// The VAT table of a document's lines in the unit it keeps, the highest percentage first (a code
// missing from the VAT rates last): per line, each rate's stored sums; in the footer ("STOPKA"),
// each rate's footer group as the editor computes it (salesdoc::ObliczStopkeVAT), a correction's
// lines after and before it apart and subtracted. With a rate the net and VAT converted beside.
// Throws std::runtime_error when the footer cannot be computed.
QList<PlnStawka> PlnTabelaVat(const QList<PlnPozycja> &pozycje, const QString &sposob,
    const QString &podstawa, const salesdoc::VatRateLookup &stawki,
    std::optional<vtext::Currency> kurs);
// The document's złoty figures and (dzielPozycje) its lines'.
PlnDokument PlnPrzeliczDokument(const PlnNaglowek &naglowek, QList<PlnPozycja> pozycje,
    const salesdoc::VatRateLookup &stawki, bool dzielPozycje = true);

// ---- from the database -------------------------------------------------------------------------

// The documents of these fadok rowids with their lines and złoty figures, in the order given, all
// read in one read transaction; a rowid not found is left out. Without dzielPozycje only the
// documents' figures (the lines' shares are not divided, nor the lines kept). Throws dao::Error.
QList<PlnDokument> PlnCzytaj(
    dao::Database &db, const QList<qint64> &rowids, bool dzielPozycje = true);
// One document's lines as stored.
QList<PlnPozycja> PlnCzytajPozycje(dao::Database &db, qint32 rejestr, const QString &numer);

// ---- in SQL ------------------------------------------------------------------------------------

// The documents' and their lines' złoty figures as the rows of two temporary tables of the
// connection, "dokpln" (Rid = fadok.rowid, Netto, VAT, Brutto, Zaplacono, DoZaplaty) and
// "pozpln" (Rid = fapoz.rowid, Netto, VAT, Brutto), replacing what they held; the documents kept
// in złoty are left out, one without a rate stands there with Null figures. A report's query
// joins them by row key (a list of values in the query itself would be scanned whole for every
// row it joins). The tables are the connection's own, so a database open read-only takes them
// too, and nothing of them reaches the file. Throws dao::Error.
void PlnZapisz(dao::Database &db, const QList<PlnDokument> &dokumenty);
// Joins each document or line to its row of those values, after the tables of a FROM list.
inline const QString PlnDokumentyJoin
    = QStringLiteral(" LEFT JOIN dokpln ON dokpln.Rid = fadok.rowid");
inline const QString PlnPozycjeJoin
    = QStringLiteral(" LEFT JOIN pozpln ON pozpln.Rid = fapoz.rowid");
// A document's or a line's amount in złoty (column "WartNetto", "WartVAT", "WartBrutto",
// "Zaplacono" or "DoZaplaty" of fadok, of fapoz for a line): its row of the values where it has
// one, else the stored amount (fadok.WartBrutto - fadok.Zaplacono for "DoZaplaty").
QString PlnDokumentSql(const QString &kolumna);
QString PlnPozycjaSql(const QString &kolumna);

// ---- the sums strips ---------------------------------------------------------------------------

// A list's sums strip in złoty. The sums select of a list names its amount sums pln_netto,
// pln_vat, pln_brutto (and pln_zaplacono, pln_dozaplaty), the cell naming the unit pln_waluta,
// and ends with one more item: pln_dokumenty, the rowids of the listed documents kept in a foreign
// currency, or pln_pozycje, "line rowid:document rowid" of such listed lines, each " "-separated
// (PlnDokumentyListaSql, PlnPozycjeListaSql). The query runs once with the list's
// conditions (SumQueryFor); those rows' stored amounts are then replaced in the sums by their
// złoty figures, and one without a rate is named under pln_waluta ("PLN, bez kursu: FVAT 4/2026").
// Answers a query of the finished values for GridSumExecute (the marker item left out); a sums
// select without the marker comes back as SumQueryFor makes it. Throws dao::Error.
SumQuery PlnSumy(dao::Database &db, const QString &sumy, const vui::QuerySpec &list);
QString PlnDokumentyListaSql(const QString &doc);
QString PlnPozycjeListaSql(const QString &doc, const QString &line);
