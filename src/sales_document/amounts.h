#pragma once
// The amounts of a sales document's line grids as plain values, without widgets: the captions of
// the 19 line columns, one grid row as texts (LineRow, what the totals and the records read), the
// grid's amount texts ("#,##0.00" in the Polish form, U+00A0 between digit groups) and unit
// price texts (up to four decimals) and their reading back, and the VAT of an amount at a rate,
// rounded to the grosz with halves away from zero and computed exactly on the decimal values, so a
// tie is decided on the amounts the user sees and never on a binary double's approximation of them.
//
// The window reads and writes cells by these captions (captiongrid.h); the line computation,
// the totals (totals.h) and the records (records.h) use the helpers here, so every amount text
// of the document is written and read one way.

#include "platform/text/currency.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace salesdoc {

// Column captions of gridPoz and gridKor, exactly as the header row holds them.
namespace col {
inline const QString Lp = QStringLiteral("L.p.");
inline const QString Indpro = QStringLiteral("Indpro");
inline const QString Symbol = QStringLiteral("Symbol");
inline const QString Nazwa = QStringLiteral("Nazwa towaru, usługi");
inline const QString Ilosc = QStringLiteral("Ilość");
inline const QString Jm = QStringLiteral("J.m.");
inline const QString CenaNetto = QStringLiteral("Cena netto");
inline const QString CenaBrutto = QStringLiteral("Cena brutto");
inline const QString CenaEuro = QStringLiteral("Cena euro");
inline const QString StVat = QStringLiteral("St.VAT");
inline const QString WartoscNetto = QStringLiteral("Wartość netto");
inline const QString KwotaVat = QStringLiteral("Kwota VAT");
inline const QString WartoscBrutto = QStringLiteral("Wartość brutto");
inline const QString Klasyfikacja = QStringLiteral("Klasyfikacja");
inline const QString NrStatystyczny = QStringLiteral("Nr statystyczny");
inline const QString Wyroznik = QStringLiteral("Wyróżnik");
inline const QString NettoWaluta = QStringLiteral("Netto waluta");
inline const QString VatWaluta = QStringLiteral("VAT waluta");
inline const QString BruttoWaluta = QStringLiteral("Brutto waluta");
} // namespace col

// One data row of a line grid, cell by cell as text (the cells hold texts; readers convert).
struct LineRow {
    QString lp; // "L.p."; an empty "L.p." in the first row means the grid has no lines
    QString indpro;
    QString symbol;
    QString nazwa;
    QString ilosc;
    QString jm;
    QString cenaNetto;
    QString cenaBrutto;
    QString cenaEuro;
    QString stVat;
    QString wartoscNetto;
    QString kwotaVat;
    QString wartoscBrutto;
    QString klasyfikacja;
    QString nrStatystyczny;
    QString wyroznik;
    QString nettoWaluta;
    QString vatWaluta;
    QString bruttoWaluta;
};

// The caption of each column and the LineRow member holding its cell, in the grid's designed
// order, so a window fills or writes a row with one loop:
//   for (const auto &c : lineColumns()) row.*c.cell = GridCellGet(grid, c.caption);
struct LineColumn {
    const QString *caption;
    QString LineRow::*cell;
};
const std::array<LineColumn, 19> &lineColumns();

// True when the rows hold no line: no rows, or an empty "L.p." in the first one (a grid with no
// lines keeps one blank data row).
bool hasNoLines(const QList<LineRow> &rows);

// The grid's text of an amount: "#,##0.00" in the Polish form, "1 234,56" with U+00A0 between
// the groups; the double form rounds half away from zero on the decimal value, as the display
// format does (0.125 -> "0,13"). A value whose shown digits are all zero carries no minus sign.
QString formatAmount(vtext::Currency amount);
QString formatAmount(double amount);
// The grid's text of a unit price: "#,##0.00##", two decimals and the third and fourth where the
// price has them ("8,7413", "12,30"), so the price a value was computed from is the price stored.
inline const QString kPricePattern = QStringLiteral("#,##0.00##");
QString formatPrice(vtext::Currency price);
QString formatPrice(double price);

// A cell's amount read back: an empty (or blank) cell is 0; "1 234,56" (blank, U+00A0 or U+202F
// between groups), "1234,56", "1234.56", "-0,5". Anything else — the "#" of a value that did not
// fit its box included — gives nullopt.
std::optional<vtext::Currency> parseAmount(QStringView text);
// The same, but an empty cell gives nullopt as well: for a field whose empty cell is Null.
std::optional<vtext::Currency> parseAmountStrict(QStringView text);

// A quantity cell ("2", "1,5", "1 000,125") as a number, with as many decimals as it holds; an
// empty cell is 0; anything else gives nullopt.
std::optional<double> parseQuantity(QStringView text);

// Whether a currency code names the złoty: "PLN" as the currency list writes it, or "zł" typed in
// any case. A lower-case "pln" is not recognised and counts as a foreign currency.
bool homeCurrency(const QString &code);

// num / den rounded to a whole number, halves away from zero or to the even neighbour; 0 for a
// den of 0; saturates at qint64's ends. The exact division behind every amount computed here.
enum class Halves { AwayFromZero, ToEven };
qint64 divideRounded(__int128 num, __int128 den, Halves halves);

// The VAT rate of swvat.wartosc (a percentage held as a single-precision number) as the exact
// decimal it stands for, at four decimals: 23 -> 23.0000; a float 0.1 -> 0.1000.
vtext::Currency rateFromDouble(double percent);

// The VAT of a net amount at a rate: net × rate / 100, rounded to the grosz, halves away from
// zero, computed exactly (0.50 at 5 -> 0.03, 1.50 at 5 -> 0.08, -0.10 at 5 -> -0.01).
vtext::Currency vatFromNet(vtext::Currency net, vtext::Currency ratePercent);
// The VAT inside a gross amount: gross × rate / (100 + rate), rounded and computed the same way
// (10.00 at 8 -> 0.74, 123.00 at 23 -> 23.00). A rate of -100 has no VAT inside: 0.
vtext::Currency vatFromGross(vtext::Currency gross, vtext::Currency ratePercent);

} // namespace salesdoc
