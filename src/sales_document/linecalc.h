#pragma once
// The rules of one document line as the line editor (dokFAPOZ) computes and checks it, without a
// window: the line's prices and values from its quantity, unit price, rate and exchange rate, the
// price of a price level and the level a price matches, the rounding of the currency price on
// hand-back and the checks that refuse a line before it reaches the document's grid.
//
// Numbers travel as the editor's number boxes hold them: std::nullopt is an empty box. The
// window (dokfapoz.h) reads its boxes into a LineState, calls these functions and writes the
// result back, holding off the change handlers of its own writes.
//
// Amounts: unit prices are four-decimal amounts (a computed price is rounded to four decimals,
// so a derived price compares exactly with the product's stored Currency price); line values are
// held at the grosz as the boxes show them, and the VAT is taken from the rounded base with the
// half-up rounding of VAT, so that a line always reads net + VAT = gross. The exchange rate is the
// four-decimal value of the document's rate box, a double, never a 32-bit float.

#include "platform/text/currency.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace linecalc {

using Value = std::optional<double>;

// The current register's computation settings: which unit price is typed and where the VAT is
// formed. Any basis other than "BRUTTO" is the net basis; any method other than "POZYCJA" is the
// footer method (no VAT on the line).
struct Register {
    bool brutto = false;
    bool pozycja = true;
    static Register from(const QString &podstawaVAT, const QString &sposobVAT);
};

// The line as the editor's boxes hold it.
struct LineState {
    Value ilosc; // quantity; empty counts as 0
    Value cenanet; // net unit price (PLN)
    Value cenabr; // gross unit price (PLN)
    Value cenawal; // unit price in the document currency (net or gross by the basis)
    Value stawka; // VAT percent of the chosen rate; empty: no rate chosen
    Value wartNetto, wartVAT, wartBrutto; // values in PLN
    Value wartNettoWal, wartVATWal, wartBruttoWal; // values in the document currency
};

// The product's five sale prices (0 when missing).
struct ProductPrices {
    vtext::Currency cenanet; // base net price
    vtext::Currency cenabr; // base gross price
    vtext::Currency cenanet1, cenanet2, cenanet3; // net prices of levels 1-3
};

// A price level: 0 "Bazowy", 1..3 "Rabat poz.N"; std::nullopt: "(brak)".
using Level = std::optional<int>;
QString levelName(int level);

// Rounding of the editor's amounts.
double toPrice(double value); // four decimals, halves to even (a stored Currency price)
double toGrosz(double value); // two decimals, halves away from zero (the shown value)
// The currency price as derived from a net price or rounded on hand-back: two decimals, halves
// to even on the decimal value (0.125 -> 0.12, 0.375 -> 0.38); empty stays empty.
Value roundCurrencyPrice(Value price);

// The three values of one line from the unit price of the basis (net under the net basis, gross
// under the gross basis), the quantity and the rate: the basis value is price × quantity rounded
// to the grosz, halves away from zero, computed on the decimal values of both (0,15 × 1,5 is
// 0,225 and gives 0,23, where the binary product 0,22499... would give 0,22); the VAT is taken
// from that rounded value (half away from zero, exact on the decimals) and the third value is
// their sum or difference. Under the footer method, or with no rate, the VAT and the value
// derived through it stay empty. This is the one rule every line of a document is valued by,
// whether typed here or loaded from another document, an order or a warehouse document
// (sourcerows.h), so a loaded line shown in the line editor keeps its values.
struct Values {
    Value net, vat, gross;
};
Values LineValues(Value price, Value ilosc, Value stawka, const Register &reg);

// Recomputes the line: under the net basis the gross unit price and the values from the net
// price; under the gross basis the net unit price and the values from the gross price; the
// currency values from the currency price. Under the footer method the line's VAT (and the
// value derived through it) stays empty. No rate leaves everything the rate enters empty.
void ObliczWartosc(LineState &line, const Register &reg);

// The change handlers. Each recomputes the line; the caller then matches the level (UstawPoziom).
// Answers false when the handler does nothing under this basis (the box is the computed one).
//
// A typed net price (net basis): with a rate > 0 the currency price becomes net / rate rounded
// (roundCurrencyPrice).
bool CenanetZmiana(LineState &line, const Register &reg, double kurs);
// A typed gross price (gross basis): with a rate > 0 the currency price becomes gross / rate as a
// four-decimal price, not rounded to the grosz.
bool CenabrZmiana(LineState &line, const Register &reg, double kurs);
// A changed currency price. rewritePln: the PLN price of the basis becomes rate x currency price,
// exact on their decimals and rounded to four decimals, halves to even (documents in a foreign
// currency, "FWDT" and "KFWDT"); on every other kind the currency price only follows the PLN price,
// so its change merely recomputes and never rewrites the typed price.
void CenawalZmiana(LineState &line, const Register &reg, double kurs, bool rewritePln);

// The unit price of the basis for the level (nullopt: the base level): under the net basis the
// level's net price, under the gross basis the base gross price or the level's net price grossed
// up with the line's rate (empty without a rate).
Value PoziomCena(Level level, const ProductPrices &prices, const Register &reg, Value stawka);
// The level whose price equals the line's unit price at four decimals, the lower level first;
// "(brak)" for a price that is empty, not above 0 or matches none.
Level UstawPoziom(const LineState &line, const ProductPrices &prices, const Register &reg);

// Whether the kind writes its prices in the document currency ("FWDT", "KFWDT").
bool walutowy(const QString &kind);
// The currency a document's amounts (fadok and fapoz Wart*) are kept in: złoty for "FWDT" and
// "KFWDT" (their currency values are kept beside them), the document's own currency for every
// other kind; "PLN" for an empty or złoty code.
QString walutaKwot(const QString &kind, const QString &indwal);
// Whether the kind needs a price and a classification check ("FVAT", "KFVAT").
bool wymagaCeny(const QString &kind);
// Whether the kind is a correction (begins with "KF").
bool korekta(const QString &kind);

// ---- the checks before a line is handed back --------------------------------------------------

// What the checks look at.
struct LineCheck {
    QString nazwa; // the name box's text
    // The shown texts of the line's amounts: the six values and the three unit prices (a value
    // that does not fit its money column shows "#").
    QStringList shownValues;
    qint32 indpro = 0;
    Value ilosc;
    QString kind; // the document kind
    Value cenanet, cenabr;
    QString stawkaKod; // the rate code; empty: no rate chosen
    QString klasyfikacja; // the classification kind; empty when none
    QString symksp; // the classification symbol
    // Whether a rate code needs a classification (read from swvat only when it matters).
    std::function<bool(const QString &indvat)> wymagaKlasyfikacji;
};

enum class CheckIcon { Information, Exclamation };

// The first check that fails: its number (1-9 in the order they run), its message and icon, and
// the control that takes the focus (empty: the focus stays; "cena": the visible unit price box).
struct Refusal {
    int number = 0;
    QString message;
    CheckIcon icon = CheckIcon::Information;
    QString focus;
};

inline constexpr int kNazwaMax = 255;
std::optional<Refusal> SprawdzPozycje(const LineCheck &line);

} // namespace linecalc
