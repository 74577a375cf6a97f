#pragma once
// The query of the sales document lines list (karFAPOZ) without a window, shared by the window
// and the benchmark: the select list (grid column i = item i), the joins of a line to its document
// and the document's buyer, the quick-filter conditions with their description, the sums row and
// the columns each VAT basis and method shows.
//
// Every typed text and chosen value reaches SQL as a bound parameter: a text as a prefix LIKE
// with the user's * and ? as wildcards (an apostrophe, a percent sign or an underscore match
// themselves), a selector's value with "= ?".

#include "document_lists/listquery.h"
#include "platform/ui/gridquery.h"
#include "platform/ui/querymodel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

inline const QString FapozCaption = QStringLiteral("Pozycje dokumentów sprzedaży");
// The order of the "Numer" column's header click: newest period and number first, then the line.
inline const QString FapozNumberOrder
    = QStringLiteral("fapoz.rok DESC, fapoz.miesiac DESC, Val(fapoz.numer) DESC, fapoz.Pozycja ");
// The header click's column that sorts by FapozNumberOrder (0-based: "Numer").
constexpr int FapozNumberColumn = 2;

// The 22 select items and the grid's columns (captions and formats), in column order. The last,
// "Waluta", names the currency the row's amounts are in: its document's, or PLN.
const QStringList &FapozSelect();
// The same items with the net, VAT and gross amounts in złoty (PlnPozycjaSql: the query joins
// "pozpln", PlnPozycjeJoin; Null for a line of a document without a rate) and "PLN" under
// "Waluta": for a print-out of the list, which adds them up.
const QStringList &FapozSelectPln();
const QList<vui::GridColumn> &FapozColumns();
inline const QString FapozJoins = QStringLiteral(
    "fapoz.indrsp = fadok.indrsp AND fapoz.numer = fadok.numer AND fadok.indkon = swkon.indkon");

using FapozWybor = ListaWybor;

// The quick filter as the bar holds it, with the working state it depends on.
struct FapozFiltr {
    qint32 indrsp = 0; // the current register (0: none, so no rows)
    qint32 miesiac = 0; // the current period; either at 0: every month
    qint32 rok = 0;
    QString numer;
    QString nazwa;
    QString nazkon;
    FapozWybor dokument;
    FapozWybor jednostka;
    FapozWybor vat;
    FapozWybor wyroznik;
};

// The tables, the documents first in a fixed join order: without statistics SQLite would walk
// every line of the register and look its document and buyer up line by line, where the
// documents' index on register, year and month finds the period's documents and then their
// lines, with one look-up of a document and its buyer per document. The rows are keyed by the
// document's and the line's rowids, so that the grid's page of rows finds each document by its
// rowid before its line (with the line's rowid alone every row of a page would walk the period's
// documents again).
bool FapozJedenMiesiac(const FapozFiltr &filtr);
inline const QString FapozFrom = QStringLiteral("fadok CROSS JOIN fapoz CROSS JOIN swkon");

// The conditions in their fixed order, " AND "-joined after the joins, with their values and
// the quick-filter description ("Numer = 1; Okres obliczeniowy = 5.2024; ").
using FapozWarunki = ListaWarunki;
FapozWarunki FapozSzybkiFiltr(const FapozFiltr &filtr);

// The list's query: the quick filter, then the user filter's condition (beginning " AND ", with
// its values) when one applies, ordered by the order text (terms of column positions or the
// number order; throws dao::Error 3138 for anything else). The rows' keys: see FapozFrom.
vui::QuerySpec FapozQuery(const FapozFiltr &filtr, const QString &userWhere,
    const QVariantList &userParams, const QString &order);

// The sums row's select over the same tables (the row count under column 0, "RAZEM" under 8,
// the quantities under 9, the net, gross and VAT sums under 12, 15 and 16 and the unit "PLN"
// under 21), ending with the joins so that " And (" + the list's conditions can follow. The
// amount sums are in złoty, through PlnSumy (zloty.h): a line of a document in a foreign
// currency counts with its share of its document's złoty figures; one of a document without a
// rate counts in none, and the unit cell names its document ("PLN, bez kursu: FVAT 4/2026").
QString FapozSumsSelect();

// The amount columns a register shows by its VAT basis and method: any basis but "NETTO" counts
// as gross and any method but "STOPKA" as per line.
struct FapozKolumny {
    QList<int> shown;
    QList<int> hidden;
};
FapozKolumny FapozKolumnyRejestru(const QString &podstawaVAT, const QString &sposobVAT);
