#pragma once
// The queries of the sales document list (karFADOK) and the sales-document picker (dajFADOK)
// without a window, shared by the windows and the benchmark: the select lists (grid column i =
// item i), the quick-filter conditions with their descriptions, the sums row, the lines of one
// document and the columns a register's settings show.
//
// Every typed text and chosen value reaches SQL as a bound parameter: a text as a prefix LIKE
// with the user's * and ? as wildcards (an apostrophe, a percent sign or an underscore match
// themselves), a selector's value with "= ?". A document whose buyer or payment form is missing
// from swkon or swfpl is not listed (the lists join them).

#include "document_lists/listquery.h"
#include "platform/db/database.h"
#include "platform/db/sortkey.h"
#include "platform/ui/gridquery.h"
#include "platform/ui/querymodel.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

inline const QString FadokCaption = QStringLiteral("Dokumenty sprzedaży");
inline const QString DajFadokCaption = QStringLiteral("Wczytaj z dokumentu sprzedaży");
// The list's order when none is stored, and what a header click on "Numer" sorts by: newest
// period and number first. The stored default ends with a blank; KarSaveParam("0") stores it
// without one, and both are the same order. The number's value is spelt as the register's index
// on fadok spells it, so that the first screen is read from that index instead of a sort; the
// collation is the index's (a newer SQLite would otherwise take the column's NOCASE through the
// CAST and pass the index by).
inline const QString FadokNumberOrder = QStringLiteral("fadok.rok DESC, fadok.miesiac DESC, ")
    + dao::numberValueSql(QStringLiteral("fadok.numer")) + QStringLiteral(" DESC ");
// An order text as the settings store holds it, with the number order of earlier versions
// (ordered by Val(fadok.numer)) read as today's; any other text comes back unchanged.
QString FadokStoredOrder(const QString &stored);
constexpr int FadokNumberColumn = 2;
constexpr int FadokNazkonColumn = 8; // "Nazwa kontrahenta": the copy of the buyer's name

// The 36 select items of the list and its columns (captions and formats), in column order.
const QStringList &FadokSelect();
// The same items with the net, VAT, gross, paid and due amounts in złoty (PlnDokumentSql: the
// query joins "dokpln", PlnDokumentyJoin; Null for a document without a rate), and "PLN" in the
// first "Waluta" column: for a print-out of the list, which adds them up.
const QStringList &FadokSelectPln();
const QList<vui::GridColumn> &FadokColumns();
// The lines grid of one document: the list's 16 columns; the picker's 15 (no accounting marker,
// its last two captions its own, amounts formatted "# ##0.00").
const QList<vui::GridColumn> &FadokPozColumns();
const QList<vui::GridColumn> &DajFadokPozColumns();

// Whether the open file keeps the buyer's sort key (FadokFiltr::kluczNazwy).
bool FadokMaKluczNazwy(const dao::Database &db);

using FadokWybor = ListaWybor;

// The list's quick filter as the bar holds it, with the working state it depends on.
struct FadokFiltr {
    qint32 indrsp = 0; // the current register (0: none, so no rows)
    qint32 miesiac = 0; // the current period; either at 0: every month
    qint32 rok = 0;
    QString numer; // the number's beginning
    QString nazwa; // the buyer's name, or tax number when it begins with a digit 0-9
    FadokWybor dokument; // the kind code
    FadokWybor forma; // the payment form's key
    // The file keeps the buyer's name as a Polish sort key (fadok.NazkonKlucz): sorting by the
    // name then reads the key's index instead of collating and sorting every row first. A file
    // the structure tool has not upgraded yet has no such column.
    bool kluczNazwy = true;
};

// The conditions in their fixed order, " AND "-joined, with their values and the quick-filter
// description ("Dokument = FVAT; Okres obliczeniowy = 11.2024; ").
using FadokWarunki = ListaWarunki;
FadokWarunki FadokSzybkiFiltr(const FadokFiltr &filtr);

// The list's query: the joins, the quick filter, then the user filter's condition (beginning
// " And ", with its values) when one applies, ordered by the order text (column positions or the
// number order; throws dao::Error 3138 for anything else). Rows are keyed by the document's rowid.
// The buyer's name column orders by the name's sort key when the file has it (the same order).
vui::QuerySpec FadokQuery(const FadokFiltr &filtr, const QString &userWhere,
    const QVariantList &userParams, const QString &order);

// The sums row (count under "Dokument", the amount totals under their columns), ending with the
// joins so that " And (" + the list's conditions can follow (SumQueryFor). Over every month the
// documents are read in table order: a register usually holds most of them, and walking its
// index would fetch each row on its own.
//
// The net, VAT, gross, paid and due totals are in złoty, through PlnSumy (zloty.h): a document
// whose amounts are in a foreign currency counts with its złoty figures; one that has no rate is
// counted in none of them, and the first "Waluta" cell of the row then names it ("PLN, bez kursu:
// FVAT 4/2026"), else it reads "PLN". The currency amount totals add what the columns hold.
QString FadokSumsSelect(bool everyMonth);

// ---- the unit of the amounts -------------------------------------------------------------------
// A document of a kind other than "FWDT" and "KFWDT" in a foreign currency keeps its amounts in
// that currency (PlnWalutaObca); these are SQL texts over the document row named `doc`
// ("fadok").

// True for a document whose amounts are in a foreign currency.
QString FadokWalutaObcaSql(const QString &doc);
// The code of the currency the amounts are in: the document's own, or 'PLN'.
QString FadokWalutaKwotSql(const QString &doc);
// "Inddok Numer" of a document, as a list names a document it could not convert.
QString FadokNazwaSql(const QString &doc);

// The lines of one document, after-correction lines first within a line number. marker: with
// the accounting marker column (the list) or without it (the picker).
vui::QuerySpec FadokPozQuery(qint32 indrsp, const QString &numer, bool marker);

// What the register's settings show.
struct FadokKolumny {
    QList<int> pozShown; // lines grid columns shown / hidden
    QList<int> pozHidden;
    bool waluta = false; // master columns 13-16: the kinds include an intra-Community supply
    QString col4Caption; // "Mies.sprz." or "Data sprz."
    QString col4Format; // the month format or "Short Date"
};
// podstawaVAT: any basis but "NETTO" counts as gross; sposobVAT: any method but "STOPKA" as per
// line; monthFormat: the month display format used when the register keeps the month of sale.
FadokKolumny FadokKolumnyRejestru(const QString &podstawaVAT, const QString &sposobVAT,
    bool miesiacVAT, const QString &dokumenty, const QString &monthFormat);

// ---- the picker --------------------------------------------------------------------------------

struct DajFadokFiltr {
    qint32 indrsp = 0; // the chosen register; 0 or less: no query
    QString numer;
    QString nazwa; // names only, no tax-number search
    QVariant dokument; // the kind code
    QDate datawyst; // invalid: no date condition
};
const QStringList &DajFadokSelect();
const QList<vui::GridColumn> &DajFadokColumns();
vui::QuerySpec DajFadokQuery(const DajFadokFiltr &filtr, const QString &userWhere,
    const QVariantList &userParams, const QString &order);
