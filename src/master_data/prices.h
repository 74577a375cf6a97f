#pragma once
// The price boxes of the product editor and how they keep one another up to date, without a
// widget: the net and gross sale prices through the VAT rate, three price levels derived from
// the base sale price by rebate percentages, and the markup of every sale price over the purchase
// price. The editor forwards its boxes' events here (the user's edits, focus, the two combos) and
// shows the values back; it also fills them when it reads a product.
//
// Rules that differ from a plain chain of box events, so that what is stored is what is shown:
// - The net price on the first page and the base sale price on the calculation page are one
//   value (Cenanet): a change of either is a change of both, and the gross price follows it.
// - A base price changed by typing (net, base or gross price) recomputes the level prices from
//   their rebates; one changed by a markup keeps the level prices and recomputes the rebates.
//   A VAT change that leaves the base price as it was keeps the levels too.
// - Every price and percentage set into a box is rounded to four decimals, the precision it is
//   stored with, so that a gross price computed back into a net price comes to rest on the net
//   price it came from and a box whose value does not change raises nothing further.

#include "platform/db/database.h"

#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

namespace prices {

using Value = std::optional<double>;
// A stored price (a number or a Currency) as a Value; none for Null or what is not a number.
Value ValueOf(const QVariant &v);

// The boxes; Cenaspnet and Cenasp show the same value.
enum class Box {
    Cenaspnet, // "Cena sprzed.netto" (first page)
    Cenabr, // "Cena sprzed.brutto"
    Cenazak, // "Cena zakupu netto"
    Cenasp, // "Cena sprzedaży netto" (calculation page), the base of the levels
    Cenasp1,
    Cenasp2,
    Cenasp3,
    Upust1, // "Rabat 1 [%]"
    Upust2,
    Upust3,
    Narzut, // "Narzut [%]"
    Narzut1,
    Narzut2,
    Narzut3,
};
inline constexpr int kBoxCount = 14;

// A price as it is stored in a money column: a Currency, Null for no value.
QVariant StoredPrice(const Value &v);

// A value as a box holds it: rounded to four decimals (ties to even, as Currency rounds); a
// value that is not finite or lies beyond the Currency range is no value.
Value round4(double value);

// The VAT rate of a VAT code: the number it begins with (digits with a full stop as the decimal
// point; "22" 22, "7.5%" 7.5); a code that does not begin with a digit gives 0.
double vatRate(const QString &code);

// The gross price of a net price at a VAT code's rate (vatRate), to four decimals: the rule of
// the editor's gross price box, and of every gross price written beside a net price.
Value grossPrice(Value net, const QString &vatCode);

// The sale prices the editor derives for a new product when its VAT code is chosen and its net
// sale price typed, with no rebate group: the gross price and the three level prices, rounded as
// the editor rounds them. Without a net price there are none. nullopt when a derived price would
// lie beyond what a money column holds (the editor refuses such a net price).
struct DerivedPrices {
    Value cenabr;
    std::array<Value, 3> levels;
};
std::optional<DerivedPrices> NewProductPrices(const QString &vatCode, Value net);

// The rebate percentages of a rebate group (swgrb.rabat1..3), four decimals each. No row, a Null
// percentage or any failure gives 0 for that percentage; nothing is reported.
std::array<double, 3> OdczytRabat(dao::Database &db, qint32 indgrb);

// The stored prices of a product, as read into the editor.
struct StoredPrices {
    Value cenazak;
    Value cenanet;
    Value cenabr;
    std::array<Value, 3> cenanetLevels;
};

class PriceCalc {
public:
    Value value(Box box) const;

    // The VAT code chosen in the VAT combo (empty: none).
    QString vatCode() const { return m_vatCode; }
    bool edycjaNetto() const { return m_edycjaNetto; }
    bool edycjaBrutto() const { return m_edycjaBrutto; }

    // The window asks to be told of a rebate typed by the user: the rebate group then becomes
    // "no group" in the window, without the group's own reaction.
    std::function<void()> onGroupDropped;

    // Every box empty, no VAT code, both flags down (a new product).
    void clear();
    // Fills the boxes with a product's stored prices and VAT code, without any reaction, then
    // computes the rebates and markups from those prices. The gross price shows as stored.
    void read(const QString &vatCode, const StoredPrices &stored);

    // The user typed a new value into a box (the box's value-edited event). False: refused, as
    // the value or a price that follows from it (the gross price, a level) lies beyond what a
    // money column holds; every value stays as it was, so no stored price is ever emptied by it.
    bool edited(Box box, Value value);
    void focusGained(Box box);
    // The box's leave action (its focus-lost event); the save paths run it for the focused box.
    void focusLost(Box box);
    // The VAT combo's value changed. False: refused as edited is (the gross price would not fit).
    bool vatChanged(const QString &code);
    // The rebate group combo's value changed: nullopt for "(brak)", else the group's percentages
    // (OdczytRabat). False: refused as edited is (a level price would not fit).
    bool groupChanged(const std::optional<std::array<double, 3>> &rebates);

    // The computations, as the window's procedures of these names.
    void Oblicz_Cenabr();
    void Oblicz_Cenaspnet();
    void Oblicz_Cenasp(int level, Value rebate);
    void Oblicz_Upust();
    void Oblicz_Narzut();

private:
    enum class BaseSource { Typed, Markup };
    Value &slot(Box box);
    void apply(Box box, Value value, bool &dropGroup);
    // A price computed for a box, as round4; one beyond the range marks the change refused.
    Value price(double value);
    // Runs a change; when a price went beyond the range, restores every value and answers false.
    template <class Change> bool guarded(Change &&change);
    // Sets the gross price; its value-changed reaction follows when it changed.
    void setGross(Value value);
    // Sets the one net/base value. When it changed: the gross price follows, and a typed price
    // recomputes the levels (a markup recomputes the rebates instead).
    void setBase(Value value, BaseSource source);
    void levelsFromRebates();
    double rate() const { return vatRate(m_vatCode); }

    Value m_base; // Cenaspnet and Cenasp
    Value m_gross;
    Value m_purchase;
    std::array<Value, 3> m_levels;
    std::array<Value, 3> m_rebates;
    Value m_markup;
    std::array<Value, 3> m_levelMarkups;
    QString m_vatCode;
    bool m_edycjaNetto = false;
    bool m_edycjaBrutto = false;
    bool m_beyond = false; // a price of the running change went beyond the range
};

} // namespace prices
