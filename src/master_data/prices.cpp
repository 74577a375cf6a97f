/*
 * Implements the product editor's price rules: conversions between stored values and Value,
 * rounding to four decimals within the Currency range, VAT code parsing, and PriceCalc. An edit
 * runs edited, then guarded, then apply, which sets one member and calls the Oblicz_ procedures.
 * setGross and setBase call each other through Oblicz_Cenaspnet and Oblicz_Cenabr, and the chain
 * stops once a recomputed value equals the one held. Any derived price that rounds out of range
 * sets m_beyond, and guarded then restores the whole object.
 */
#include "master_data/prices.h"

#include "platform/text/currency.h"

#include <cmath>

namespace prices {

namespace {

// The largest magnitude a Currency holds.
constexpr double kCurrencyLimit = 922337203685477.0;

// A missing value counts as zero in the formulas, so an empty level against a base of 100 gives a
// rebate of 100 percent.
double orZero(const Value &v)
{
    return v.value_or(0.0);
}

// The percentage of a group as stored: fixed point with four decimals; Null gives 0.
double rebateOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0.0;
    if (v.userType() == qMetaTypeId<vtext::Currency>())
        return v.value<vtext::Currency>().toDouble();
    // Unlike ValueOf, a value that does not convert or rounds out of range gives 0 percent rather
    // than no value.
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? round4(d).value_or(0.0) : 0.0;
}

} // namespace

Value ValueOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.userType() == qMetaTypeId<vtext::Currency>())
        return v.value<vtext::Currency>().toDouble();
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Text that does not parse, such as "abc", is no value, not 0.
    return ok ? Value(d) : std::nullopt;
}

QVariant StoredPrice(const Value &v)
{
    return v ? QVariant::fromValue(vtext::Currency::fromDouble(*v)) : QVariant();
}

// The range is checked first, so Currency::fromDouble only receives finite values below the limit.
// The round trip through Currency does the rounding, e.g. 1.23456 becomes 1.2346.
Value round4(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= kCurrencyLimit)
        return std::nullopt;
    return vtext::Currency::fromDouble(value).toDouble();
}

// Collects leading digits and at most one point after a digit, stopping at the first other
// character. "7.5%" gives "7.5"; "zw" gives an empty string that does not parse, so 0; ".5" also
// gives 0, because a point before any digit stops the scan.
double vatRate(const QString &code)
{
    QString digits;
    bool point = false;
    for (const QChar c : code) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
        } else if (c == QLatin1Char('.') && !point && !digits.isEmpty()) {
            point = true;
            digits += c;
        } else {
            break;
        }
    }
    bool ok = false;
    const double rate = digits.toDouble(&ok);
    return ok ? rate : 0.0;
}

Value grossPrice(Value net, const QString &vatCode)
{
    if (!net)
        return std::nullopt;
    const double n = *net;
    const double s = vatRate(vatCode);
    // Example: net 100 at "22" gives 100 + 22·100/100 = 122, then rounded.
    return round4(n + s * n / 100.0);
}

std::array<double, 3> OdczytRabat(dao::Database &db, qint32 indgrb)
{
    std::array<double, 3> out { 0.0, 0.0, 0.0 };
    try {
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT rabat1, rabat2, rabat3 FROM swgrb WHERE indgrb = ?"),
            { indgrb });
        // With no row all three stay 0; an exception keeps the percentages already read and 0 for
        // the rest.
        if (!rs.eof()) {
            for (int i = 0; i < 3; ++i)
                out[size_t(i)] = rebateOf(rs.value(i));
        }
    } catch (const std::exception &) {
        // A group that cannot be read gives 0 percent: its levels equal the base price.
    }
    return out;
}

std::optional<DerivedPrices> NewProductPrices(const QString &vatCode, Value net)
{
    // The editor's own path: an empty window, the VAT code, then the net price typed on the
    // first page and left.
    PriceCalc calc;
    calc.clear();
    if (!calc.vatChanged(vatCode))
        return std::nullopt;
    // The net flag keeps the gross price's reaction from computing the net price back while it is
    // being set.
    calc.focusGained(Box::Cenaspnet);
    if (!calc.edited(Box::Cenaspnet, net))
        return std::nullopt;
    calc.focusLost(Box::Cenaspnet);
    // With no rebates, each level is (100 − 0)·net/100, the net itself, when net > 0, otherwise
    // empty; net 50 at "22" gives gross 61 and levels 50, 50, 50.
    return DerivedPrices { calc.value(Box::Cenabr),
        { calc.value(Box::Cenasp1), calc.value(Box::Cenasp2), calc.value(Box::Cenasp3) } };
}

Value PriceCalc::value(Box box) const
{
    // Reads through slot, the one mapping of boxes to members, so Cenaspnet and Cenasp both answer
    // m_base.
    return const_cast<PriceCalc *>(this)->slot(box);
}

Value &PriceCalc::slot(Box box)
{
    switch (box) {
    case Box::Cenaspnet:
    case Box::Cenasp:
        return m_base;
    case Box::Cenabr:
        return m_gross;
    case Box::Cenazak:
        return m_purchase;
    case Box::Cenasp1:
    case Box::Cenasp2:
    case Box::Cenasp3:
        // Relies on the level boxes being consecutive in Box: Cenasp2 − Cenasp1 is index 1. The
        // rebate and markup cases below rely on this too.
        return m_levels[size_t(int(box) - int(Box::Cenasp1))];
    case Box::Upust1:
    case Box::Upust2:
    case Box::Upust3:
        return m_rebates[size_t(int(box) - int(Box::Upust1))];
    case Box::Narzut:
        return m_markup;
    case Box::Narzut1:
    case Box::Narzut2:
    case Box::Narzut3:
        return m_levelMarkups[size_t(int(box) - int(Box::Narzut1))];
    }
    return m_base;
}

void PriceCalc::clear()
{
    m_base.reset();
    m_gross.reset();
    m_purchase.reset();
    m_levels.fill(std::nullopt);
    m_rebates.fill(std::nullopt);
    m_markup.reset();
    m_levelMarkups.fill(std::nullopt);
    m_vatCode.clear();
    m_edycjaNetto = false;
    m_edycjaBrutto = false;
}

void PriceCalc::read(const QString &vatCode, const StoredPrices &stored)
{
    m_vatCode = vatCode;
    // Stored prices out of range become no value here rather than a refusal; read does not go
    // through guarded.
    auto fit = [](const Value &v) { return v ? round4(*v) : std::nullopt; };
    m_purchase = fit(stored.cenazak);
    m_base = fit(stored.cenanet);
    m_gross = fit(stored.cenabr);
    for (size_t i = 0; i < 3; ++i)
        m_levels[i] = fit(stored.cenanetLevels[i]);
    // Only rebates and markups are derived, so the gross price stays as stored even when it
    // disagrees with the VAT rate.
    Oblicz_Upust();
    Oblicz_Narzut();
    m_edycjaNetto = false;
    m_edycjaBrutto = false;
}

Value PriceCalc::price(double value)
{
    const Value v = round4(value);
    if (!v)
        m_beyond = true;
    return v;
}

template <class Change> bool PriceCalc::guarded(Change &&change)
{
    // onGroupDropped is moved back into the snapshot so the restore keeps the callback currently
    // held.
    PriceCalc before = *this;
    m_beyond = false;
    change();
    if (!m_beyond)
        return true;
    before.onGroupDropped = std::move(onGroupDropped);
    *this = std::move(before);
    // The snapshot was taken before the flag was cleared, so it is cleared again after the
    // restore.
    m_beyond = false;
    return false;
}

bool PriceCalc::edited(Box box, Value typed)
{
    // A typed value out of range, e.g. 1e16, is refused before any box changes.
    if (typed && !round4(*typed))
        return false;
    bool dropGroup = false;
    // dropGroup is acted on only after the change succeeded, so a refused rebate leaves the group
    // chosen.
    if (!guarded([&] { apply(box, typed ? round4(*typed) : std::nullopt, dropGroup); }))
        return false;
    // The other levels keep their prices and percentages: the group's reaction is held back.
    if (dropGroup && onGroupDropped)
        onGroupDropped();
    return true;
}

void PriceCalc::apply(Box box, Value v, bool &dropGroup)
{
    switch (box) {
    case Box::Cenaspnet:
    case Box::Cenasp:
        setBase(v, BaseSource::Typed);
        return;
    case Box::Cenabr:
        setGross(v);
        return;
    case Box::Cenazak:
        // An unchanged value returns at once: retyping the same number recomputes nothing and, for
        // a rebate, does not drop the group.
        if (v == m_purchase)
            return;
        m_purchase = v;
        Oblicz_Narzut();
        return;
    case Box::Cenasp1:
    case Box::Cenasp2:
    case Box::Cenasp3: {
        Value &level = slot(box);
        if (v == level)
            return;
        level = v;
        // The rebate group stays chosen.
        Oblicz_Narzut();
        Oblicz_Upust();
        return;
    }
    case Box::Upust1:
    case Box::Upust2:
    case Box::Upust3: {
        Value &rebate = slot(box);
        if (v == rebate)
            return;
        rebate = v;
        // The level is 1 to 3 from the box's position after Upust1; base 200 and rebate 10 give
        // 180.
        Oblicz_Cenasp(int(box) - int(Box::Upust1) + 1, rebate);
        Oblicz_Narzut();
        dropGroup = true;
        return;
    }
    case Box::Narzut:
        if (v == m_markup)
            return;
        m_markup = v;
        // Purchase 80 and markup 25 give a base of 100; as a markup-driven base the levels stay,
        // so the rebates are recomputed after.
        setBase(
            price((100.0 + orZero(m_markup)) * orZero(m_purchase) / 100.0), BaseSource::Markup);
        Oblicz_Upust();
        return;
    case Box::Narzut1:
    case Box::Narzut2:
    case Box::Narzut3: {
        Value &markup = slot(box);
        if (v == markup)
            return;
        markup = v;
        // Sets only that level's price from the purchase price; the rebates follow, the other
        // markups are not recomputed.
        m_levels[size_t(int(box) - int(Box::Narzut1))]
            = price((100.0 + orZero(markup)) * orZero(m_purchase) / 100.0);
        Oblicz_Upust();
        return;
    }
    }
}

void PriceCalc::focusGained(Box box)
{
    if (box == Box::Cenaspnet)
        m_edycjaNetto = true;
    else if (box == Box::Cenabr)
        m_edycjaBrutto = true;
}

void PriceCalc::focusLost(Box box)
{
    switch (box) {
    case Box::Cenaspnet:
        m_edycjaNetto = false;
        // The base price already holds the net price (one value); the markups follow it.
        Oblicz_Narzut();
        break;
    // Leaving the gross box only lowers the flag; each gross edit already derived the net price
    // while the flag kept the gross as typed.
    case Box::Cenabr:
        m_edycjaBrutto = false;
        break;
    default:
        // The calculation page's sale price is the net price already.
        break;
    }
}

bool PriceCalc::vatChanged(const QString &code)
{
    // Same code: nothing changes and nothing is refused.
    if (code == m_vatCode)
        return true;
    return guarded([&] {
        m_vatCode = code;
        // The net price stays, the gross price follows the new rate.
        Oblicz_Cenabr();
    });
}

bool PriceCalc::groupChanged(const std::optional<std::array<double, 3>> &rebates)
{
    return guarded([&] {
        // No group: rebates and level markups are emptied and each level takes the base as it is,
        // empty when there is no base.
        if (!rebates) {
            m_rebates.fill(std::nullopt);
            m_levelMarkups.fill(std::nullopt);
            m_levels.fill(m_base);
            return;
        }
        // A percentage out of range becomes no value and then counts as 0 in the level prices.
        for (size_t i = 0; i < 3; ++i)
            m_rebates[i] = round4((*rebates)[i]);
        levelsFromRebates();
        Oblicz_Narzut();
    });
}

void PriceCalc::Oblicz_Cenabr()
{
    // While the gross box is being typed into, a value derived from the net price does not
    // overwrite it.
    if (m_edycjaBrutto)
        return;
    const Value gross = grossPrice(m_base, m_vatCode);
    // A base whose gross price does not fit marks the change refused; no base just empties the
    // gross price.
    if (m_base && !gross)
        m_beyond = true;
    setGross(gross);
}

void PriceCalc::Oblicz_Cenaspnet()
{
    if (m_edycjaNetto)
        return;
    // An emptied gross price empties the base too, which as a typed change recomputes the levels.
    if (!m_gross) {
        setBase(std::nullopt, BaseSource::Typed);
        return;
    }
    const double g = *m_gross;
    const double s = rate();
    // Net from gross: g − s·g/(s+100); gross 122 at "22" gives 122 − 22 = 100.
    setBase(price(g - s * g / (s + 100.0)), BaseSource::Typed);
}

void PriceCalc::Oblicz_Cenasp(int level, Value rebate)
{
    if (level < 1 || level > 3)
        return;
    Value &target = m_levels[size_t(level - 1)];
    // A base of zero or below, or none, leaves the level empty.
    if (m_base && *m_base > 0)
        target = price((100.0 - orZero(rebate)) * *m_base / 100.0);
    else
        target.reset();
}

void PriceCalc::Oblicz_Upust()
{
    for (size_t i = 0; i < 3; ++i) {
        // Rebate = 100·(base − level)/base; base 200 and level 150 give 25. Without a positive
        // base all three are emptied.
        if (m_base && *m_base > 0)
            m_rebates[i] = round4(100.0 * (*m_base - orZero(m_levels[i])) / *m_base);
        else
            m_rebates[i].reset();
    }
}

void PriceCalc::Oblicz_Narzut()
{
    // Without a positive purchase price no markup can be computed, so all four are emptied.
    if (!m_purchase || *m_purchase <= 0) {
        m_markup.reset();
        m_levelMarkups.fill(std::nullopt);
        return;
    }
    const double p = *m_purchase;
    // Purchase 80 and base 100 give 25; a missing base or level counts as 0, giving −100.
    m_markup = round4(100.0 * (orZero(m_base) - p) / p);
    for (size_t i = 0; i < 3; ++i)
        m_levelMarkups[i] = round4(100.0 * (orZero(m_levels[i]) - p) / p);
}

void PriceCalc::setGross(Value value)
{
    // This equality test ends the net/gross recursion once rounding makes the recomputed value
    // equal the held one.
    if (value == m_gross)
        return;
    m_gross = value;
    Oblicz_Cenaspnet();
}

void PriceCalc::setBase(Value value, BaseSource source)
{
    if (value == m_base)
        return;
    m_base = value;
    Oblicz_Cenabr();
    // Only a typed base recomputes levels and markups; a markup-driven base leaves the rebates to
    // its caller.
    if (source == BaseSource::Typed) {
        levelsFromRebates();
        Oblicz_Narzut();
    }
}

void PriceCalc::levelsFromRebates()
{
    for (int i = 1; i <= 3; ++i)
        Oblicz_Cenasp(i, m_rebates[size_t(i - 1)]);
}

} // namespace prices
