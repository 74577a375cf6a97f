#pragma once
// The totals of a sales document computed from its line rows, without widgets: the net, VAT and
// gross in PLN and in the document currency that the editor's footer shows and the save stores.
// The editor window reads its grids into LineRow lists (amounts.h), calls SumujWartosc and shows
// the result: the six boxes and, for each failed footer computation, the message.
//
// Two methods, by the register's SposobVAT:
// - "POZYCJA" (compared exactly): the lines carry their own VAT; each total is the column's sum
//   over the lines after a correction minus the lines before it. A PLN gross that does not equal
//   net + VAT is rebuilt as net + VAT, and then the currency gross as currency net + VAT.
// - anything else (the footer method, "STOPKA"): the lines are grouped by their rate code in the
//   order of first appearance, and each group's VAT is taken once from its summed base (net for
//   basis "NETTO", gross for "BRUTTO"), rounded to the grosz with halves away from zero, the other
//   base following; the currency totals are formed per rate the same way. A correction's groups
//   are computed on each grid separately and subtracted, the differences not rounded again.
// VAT is rounded half up because the tax law rounds a tax amount that way; summing and the
// subtraction are exact fixed-point arithmetic.

#include "platform/text/currency.h"
#include "sales_document/amounts.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace dao {
class Database;
}

namespace salesdoc {

// The text the editor shows (without an icon for a missing rate or totals that do not add up,
// with the exclamation icon for a cell that is no amount or a failing rate lookup).
inline const QString kStopkaBlad
    = QStringLiteral("Błąd oblicznia wartości netto w stopce dokumentu");

// The percentage of a VAT rate code (swvat.wartosc), nullopt when the code has no swvat row. May
// throw (a database error); the footer computation then fails with the exclamation icon.
using VatRateLookup = std::function<std::optional<double>(const QString &indvat)>;
// Reads swvat.wartosc where Indvat equals the code (a bound parameter, exact comparison).
VatRateLookup swvatRates(dao::Database &db);

enum class FooterMessage {
    None,
    Plain, // a code without a rate, or net + VAT differing from gross
    Exclamation // a cell that is no amount, or a failure while computing
};

// One rate group of the footer method, in the order the code first appears.
struct VatGroup {
    QString indvat; // compared exactly: case and blanks count
    vtext::Currency netto;
    vtext::Currency vat;
    vtext::Currency brutto;
    vtext::Currency nettoWal;
    vtext::Currency vatWal;
    vtext::Currency bruttoWal;
    bool rateFound = false; // without a rate the VAT is 0 and the sums stay as summed
};

struct FooterTotals {
    QList<VatGroup> groups;
    vtext::Currency netto;
    vtext::Currency vat;
    vtext::Currency brutto;
    vtext::Currency nettoWal;
    vtext::Currency vatWal;
    vtext::Currency bruttoWal;
    // True when every rate was found and the totals add up; the totals stand either way.
    bool ok = true;
    FooterMessage message = FooterMessage::None;
};

// The footer computation over one grid's rows (podstawaVat compared with "BRUTTO"; any other
// value is the net basis). A grid without lines gives zeros and ok. A failure part-way keeps the
// totals reached so far.
FooterTotals ObliczStopkeVAT(
    const QList<LineRow> &rows, const QString &podstawaVat, const VatRateLookup &rates);

struct DocumentTotals {
    vtext::Currency razNetto;
    vtext::Currency razVAT;
    vtext::Currency razBrutto;
    vtext::Currency razNettoWal;
    vtext::Currency razVATWal;
    vtext::Currency razBruttoWal;
    // One entry per footer computation that failed (after-grid first), for the window to show.
    QList<FooterMessage> messages;
};

// The document's totals from gridPoz's rows (poz) and, for a correction, gridKor's (kor; empty
// or without lines for other kinds). Cells that are no amount count as 0 in the per-line method.
DocumentTotals SumujWartosc(const QList<LineRow> &poz, const QList<LineRow> &kor,
    const QString &sposobVat, const QString &podstawaVat, const VatRateLookup &rates);

} // namespace salesdoc
