#pragma once
// The rows a sales document takes from its sources, without any window: one grid row from a line
// of another sales document (fapoz), of an order (zmpoz), of a warehouse document (mgpoz), and the
// service rows of a transport order (trdok); the order's unit-price conversion, the transport
// order's places-and-dates text and its payment-term split; and the payment dialog's amount still
// to pay and delay.
//
// The loaders of the editor (fadokload.cpp) read their recordsets and lookups into the plain
// source structs here, build every row first and only then touch the editor, so a load either
// happens whole or not at all. Cells are the grid's texts (amounts.h): every amount is written
// with salesdoc::formatAmount, every unit price with formatPrice (its four decimals kept), and
// every line is valued by the line editor's own rule (ValuesOf), so a line's values never depend
// on where it came from.
//
// Source fields travel as QVariant so that a Null field stays distinguishable from an empty text
// or a zero: a Null text leaves its cell empty, a Null price counts as 0.

#include "sales_document/amounts.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace salesdoc {

// The current register's VAT settings as the loaders use them: any basis other than "BRUTTO" is
// the net basis, any method other than "STOPKA" the line method.
struct LoadRegister {
    bool brutto = false;
    bool stopka = false;
    static LoadRegister from(const QString &podstawaVAT, const QString &sposobVAT);
};

// The three values of a line.
struct LineValues {
    vtext::Currency netto;
    vtext::Currency vat;
    vtext::Currency brutto;
};
// The values of a loaded line by the line editor's one rule (linecalc::LineValues): the value of
// the basis is price × quantity rounded to the grosz, halves away from zero; the VAT is taken
// from that rounded value (on top of a net value, inside a gross one) and rounded the same way.
// A loaded line therefore has the values the line editor gives it when it is shown there.
LineValues ValuesOf(vtext::Currency price, double quantity, double ratePercent, bool brutto);
// Writes the values into the row as the register shows them: "Wartość netto" unless the method
// is "STOPKA" and the basis "BRUTTO", "Wartość brutto" unless "STOPKA" and "NETTO", "Kwota VAT"
// unless "STOPKA". A cell not shown stays empty.
void ShowValues(LineRow &row, const LineValues &v, const LoadRegister &reg);

// A field as an amount: Null (or an invalid value) gives nullopt; a Currency as it is; any other
// number rounded into an amount (four decimals, halves to even).
std::optional<vtext::Currency> AmountOf(const QVariant &v);
// A field as text: Null gives an empty text.
QString TextOf(const QVariant &v);
// "Ilość": the absolute value of a quantity as plain number text ("2", "1,5"); Null: empty.
QString QuantityText(const QVariant &ilosc);

// What the product card and the VAT dictionary say of a product (the editor's lookups); a
// product that is missing leaves the texts empty and the prices and rate 0.
struct ProductInfo {
    QString nazwa;
    QString symbol;
    QString indjed;
    vtext::Currency cenanet;
    vtext::Currency cenabr;
    QString indvat;
    double stawka = 0; // percent, as swvat.wartosc holds it
    QString indksp;
    QString symksp;
    QString indwks;
};

// The columns a sales document's line and an order's line share, taken as they stand.
struct LineSource {
    QVariant pozycja, indpro, nazwa, symbol, ilosc, indjed;
};
// Fills them through field(name), a source row's value by column name.
template <class Field> void ReadLineSource(LineSource &s, Field field)
{
    s.pozycja = field("Pozycja");
    s.indpro = field("Indpro");
    s.nazwa = field("Nazwa");
    s.symbol = field("Symbol");
    s.ilosc = field("Ilosc");
    s.indjed = field("Indjed");
}

// ---- another sales document ---------------------------------------------------------------------

// One fapoz row.
struct FapozSource : LineSource {
    QVariant cenanet, cenabr, cenawal, indvat, wartNetto, wartBrutto, indksp, symksp, indwks;
    bool przed = false; // WskKor: a line before a correction, stored with its values negated
};
// The grid row of a fapoz row. Without przelicz the stored values are shown with the sign of the
// line: a line before a correction (przed) is stored negated and shows its values negated back,
// every other line shows them as stored, so a discount line keeps its minus; the stored VAT
// column is not read, the VAT is gross − net. With przelicz the values are computed again from
// the unit price of the current basis (whose sign is the line's) and shown by the current method.
// The currency values always come from Cenawal by the current basis. Quantities are shown
// without sign. A Null price counts as 0.
LineRow FapozRow(const FapozSource &s, double ratePercent, bool przelicz, const LoadRegister &reg);

// ---- an order -----------------------------------------------------------------------------------

struct UnitPrices {
    vtext::Currency netto;
    vtext::Currency brutto;
};
// The order's unit price c (net or gross by the order register's basis; an empty or unknown
// basis is gross) as the pair of prices: net c gives gross c + VAT(c); gross c gives net
// c − VAT inside c, the unit VAT rounded to the grosz, halves away from zero (0,50 at 5 % gives
// 0,53). A price that is Null, 0 or below gives two zeros.
UnitPrices ZmUnitPrices(
    const std::optional<vtext::Currency> &cena, double ratePercent, const QString &wczytPodstawa);

struct ZmpozSource : LineSource {
    QVariant cena;
};
// The grid row of an order line: the code, rate and classification from the product card; the
// values from the unit price of the current register's basis times |Ilosc|.
LineRow ZmpozRow(const ZmpozSource &s, const ProductInfo &p, const QString &wczytPodstawa,
    const LoadRegister &reg);

// ---- a warehouse document -----------------------------------------------------------------------

struct MgpozSource {
    QVariant pozycja, indpro, symbol, ilosc, cenazak;
};
// The grid row of a warehouse line: name, unit, code, rate and classification from the product
// card; its card prices when Cenazak is above 0, else zeros (so zero values).
LineRow MgpozRow(const MgpozSource &s, const ProductInfo &p, const LoadRegister &reg);

// ---- a transport order --------------------------------------------------------------------------

// One service of the transport order's header.
struct TrService {
    QVariant netto;
    QVariant indvat;
    QVariant usluga;
    QVariant indpro;
};
inline const QString TrUslugaTransportowa = QStringLiteral("Usługa transportowa:");
// The service rows: one for each service whose net amount is above 0 ("L.p." "1" for the first,
// "2" for the second, renumbered by the caller), quantity 1, valued from the net amount whatever
// the register's basis and showing all three values whatever its method. The first service's text
// "Usługa transportowa:" (exactly) is followed by places; the second is never completed.
QList<LineRow> TrdokRows(const TrService &first, const ProductInfo &firstProduct, double firstRate,
    const TrService &second, const ProductInfo &secondProduct, double secondRate,
    const QString &places);

// One trpoz row, in Pozycja order.
struct TrPlace {
    QVariant miejsce;
    QVariant indkra;
    QVariant zaroz; // "Z" loading, "R" unloading
    QVariant data;
};
// ", Miejsce Indkra" for every row with the first comma dropped (so the text begins with a
// blank), then ", Załadunek:" and the loading dates, then ", Rozładunek:" and the unloading
// dates, each date " dd.MM.yyyy" after a comma. Empty when there are no rows.
QString MiejscaTekst(const QList<TrPlace> &rows);

// The transport program's term text split at the first " dni" (case-sensitive): the days box
// takes everything up to and with the blank ("14 "), the term box the rest ("dni od ...");
// a text without " dni" goes whole into the term box and empties the days box.
struct TerminPodzial {
    QString dni;
    QString terplat;
};
TerminPodzial PodzialTerminu(const QString &t);

// "L.p." of the rows := first, first + 1, ... (the grid's row index).
void NumerujOd(QList<LineRow> &rows, int first);

// ---- the payment dialog -------------------------------------------------------------------------

// The amount still to pay: gross − paid, an empty paid amount (or gross) counting as 0.
vtext::Currency DoZaplaty(
    const std::optional<vtext::Currency> &brutto, const std::optional<vtext::Currency> &zaplacono);
// The term box's text: Terplat as it stands when it is a date ("dd.MM.yyyy"), else Terdni,
// " dni " and Terplat ("14 dni od daty otrzymania faktury"); empty when both are empty.
QString ZapTerminTekst(const QVariant &terplat, const QVariant &terdni);
// The due date a term text names ("dd.MM.yyyy"); invalid for any other text.
QDate ZapTerminData(const QString &term);
// The delay box after the payment date or the term changed.
struct Zwloka {
    enum class Rodzaj {
        Pusta, // no term or no payment date: the box empties
        Dni, // the term is a date: payment date − due date (negative when paid early)
        BezZmian, // the term is a text: the box keeps what it shows
    };
    Rodzaj rodzaj = Rodzaj::Pusta;
    qint64 dni = 0;
};
Zwloka ZapZwloka(const QString &term, const QDate &datazaplaty);

} // namespace salesdoc
