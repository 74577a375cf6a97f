#include "sales_document/sourcerows.h"

#include "platform/text/vb.h"
#include "sales_document/linecalc.h"

#include <cmath>

namespace salesdoc {

using vtext::Currency;

namespace {

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

double quantity(const QVariant &ilosc)
{
    return isNull(ilosc) ? 0.0 : std::fabs(ilosc.toDouble());
}

void productCells(LineRow &row, const ProductInfo &p)
{
    row.stVat = p.indvat;
    row.klasyfikacja = p.indksp;
    row.nrStatystyczny = p.symksp;
    row.wyroznik = p.indwks;
}

// The row's cells that show the source line as it stands.
LineRow lineCells(const LineSource &s)
{
    LineRow row;
    row.lp = TextOf(s.pozycja);
    row.indpro = TextOf(s.indpro);
    row.nazwa = TextOf(s.nazwa);
    row.symbol = TextOf(s.symbol);
    row.ilosc = QuantityText(s.ilosc);
    row.jm = TextOf(s.indjed);
    return row;
}

} // namespace

LoadRegister LoadRegister::from(const QString &podstawaVAT, const QString &sposobVAT)
{
    return { podstawaVAT == QLatin1String("BRUTTO"), sposobVAT == QLatin1String("STOPKA") };
}

LineValues ValuesOf(Currency price, double quantity, double ratePercent, bool brutto)
{
    // Computed with every value, as the line method shows them; ShowValues hides what the
    // footer method leaves empty, which is what the line editor leaves empty there.
    const linecalc::Values v = linecalc::LineValues(
        price.toDouble(), quantity, ratePercent, linecalc::Register { brutto, true });
    const auto amount
        = [](const linecalc::Value &x) { return x ? Currency::fromDouble(*x) : Currency(); };
    return { amount(v.net), amount(v.vat), amount(v.gross) };
}

void ShowValues(LineRow &row, const LineValues &v, const LoadRegister &reg)
{
    row.wartoscNetto = reg.stopka && reg.brutto ? QString() : formatAmount(v.netto);
    row.wartoscBrutto = reg.stopka && !reg.brutto ? QString() : formatAmount(v.brutto);
    row.kwotaVat = reg.stopka ? QString() : formatAmount(v.vat);
}

std::optional<Currency> AmountOf(const QVariant &v)
{
    if (isNull(v))
        return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return Currency::fromDouble(d);
}

QString TextOf(const QVariant &v)
{
    return isNull(v) ? QString() : vtext::cstr(v);
}

QString QuantityText(const QVariant &ilosc)
{
    return isNull(ilosc) ? QString() : vtext::cstr(QVariant(quantity(ilosc)));
}

LineRow FapozRow(const FapozSource &s, double ratePercent, bool przelicz, const LoadRegister &reg)
{
    const double q = quantity(s.ilosc);
    auto price = [](const QVariant &v) {
        const std::optional<Currency> c = AmountOf(v);
        return c ? formatPrice(*c) : QString();
    };
    LineRow row = lineCells(s);
    row.cenaNetto = price(s.cenanet);
    row.cenaBrutto = price(s.cenabr);
    row.cenaEuro = price(s.cenawal);
    row.stVat = TextOf(s.indvat);
    if (przelicz) {
        const Currency basis = AmountOf(reg.brutto ? s.cenabr : s.cenanet).value_or(Currency());
        ShowValues(row, ValuesOf(basis, q, ratePercent, reg.brutto), reg);
    } else {
        const auto shown = [&s](const Currency &stored) { return s.przed ? -stored : stored; };
        const Currency net = shown(AmountOf(s.wartNetto).value_or(Currency()));
        const Currency gross = shown(AmountOf(s.wartBrutto).value_or(Currency()));
        row.wartoscNetto = formatAmount(net);
        row.kwotaVat = formatAmount(gross - net);
        row.wartoscBrutto = formatAmount(gross);
    }
    row.klasyfikacja = TextOf(s.indksp);
    row.nrStatystyczny = TextOf(s.symksp);
    row.wyroznik = TextOf(s.indwks);
    const LineValues wal
        = ValuesOf(AmountOf(s.cenawal).value_or(Currency()), q, ratePercent, reg.brutto);
    row.nettoWaluta = formatAmount(wal.netto);
    row.vatWaluta = formatAmount(wal.vat);
    row.bruttoWaluta = formatAmount(wal.brutto);
    return row;
}

UnitPrices ZmUnitPrices(
    const std::optional<Currency> &cena, double ratePercent, const QString &wczytPodstawa)
{
    if (!cena || !(*cena > Currency()))
        return {};
    const Currency rate = rateFromDouble(ratePercent);
    if (wczytPodstawa == QLatin1String("NETTO"))
        return { *cena, *cena + vatFromNet(*cena, rate) };
    return { *cena - vatFromGross(*cena, rate), *cena };
}

LineRow ZmpozRow(const ZmpozSource &s, const ProductInfo &p, const QString &wczytPodstawa,
    const LoadRegister &reg)
{
    LineRow row = lineCells(s);
    productCells(row, p);
    const UnitPrices c = ZmUnitPrices(AmountOf(s.cena), p.stawka, wczytPodstawa);
    row.cenaNetto = formatPrice(c.netto);
    row.cenaBrutto = formatPrice(c.brutto);
    ShowValues(row,
        ValuesOf(reg.brutto ? c.brutto : c.netto, quantity(s.ilosc), p.stawka, reg.brutto), reg);
    return row;
}

LineRow MgpozRow(const MgpozSource &s, const ProductInfo &p, const LoadRegister &reg)
{
    LineRow row;
    row.lp = TextOf(s.pozycja);
    row.indpro = TextOf(s.indpro);
    row.nazwa = p.nazwa;
    row.symbol = TextOf(s.symbol);
    row.ilosc = QuantityText(s.ilosc);
    row.jm = p.indjed;
    productCells(row, p);
    const std::optional<Currency> cenazak = AmountOf(s.cenazak);
    const bool priced = cenazak && *cenazak > Currency();
    const Currency n = priced ? p.cenanet : Currency();
    const Currency b = priced ? p.cenabr : Currency();
    row.cenaNetto = formatPrice(n);
    row.cenaBrutto = formatPrice(b);
    ShowValues(row, ValuesOf(reg.brutto ? b : n, quantity(s.ilosc), p.stawka, reg.brutto), reg);
    return row;
}

QList<LineRow> TrdokRows(const TrService &first, const ProductInfo &firstProduct, double firstRate,
    const TrService &second, const ProductInfo &secondProduct, double secondRate,
    const QString &places)
{
    QList<LineRow> rows;
    auto add = [&](const TrService &s, const ProductInfo &p, double rate, const QString &lp,
                   bool completed) {
        const std::optional<Currency> netto = AmountOf(s.netto);
        if (!netto || !(*netto > Currency()))
            return;
        LineRow row;
        row.lp = lp;
        row.indpro = TextOf(s.indpro);
        row.nazwa = TextOf(s.usluga);
        if (completed && row.nazwa == TrUslugaTransportowa)
            row.nazwa += places;
        row.symbol = p.symbol;
        row.jm = p.indjed;
        row.ilosc = QStringLiteral("1");
        row.stVat = TextOf(s.indvat);
        row.klasyfikacja = p.indksp;
        row.nrStatystyczny = p.symksp;
        row.wyroznik = p.indwks;
        const LineValues v = ValuesOf(*netto, 1.0, rate, false);
        row.cenaNetto = formatPrice(*netto);
        row.cenaBrutto = formatPrice(v.brutto);
        ShowValues(row, v, LoadRegister());
        rows << row;
    };
    add(first, firstProduct, firstRate, QStringLiteral("1"), true);
    add(second, secondProduct, secondRate, QStringLiteral("2"), false);
    return rows;
}

QString MiejscaTekst(const QList<TrPlace> &rows)
{
    QString t;
    for (const TrPlace &r : rows)
        t += QStringLiteral(", ") + TextOf(r.miejsce) + QLatin1Char(' ') + TextOf(r.indkra);
    if (!t.isEmpty())
        t.remove(0, 1);
    auto dates = [&](const QString &kind, const QString &label) {
        QString d;
        for (const TrPlace &r : rows) {
            // A stop without a date adds nothing: a lone comma says nothing to the buyer.
            if (TextOf(r.zaroz) != kind || isNull(r.data))
                continue;
            d += QStringLiteral(", ") + vtext::formatShortDate(r.data.toDate());
        }
        if (!d.isEmpty())
            t += label + d.mid(1);
    };
    dates(QStringLiteral("Z"), QStringLiteral(", Załadunek:"));
    dates(QStringLiteral("R"), QStringLiteral(", Rozładunek:"));
    return t;
}

TerminPodzial PodzialTerminu(const QString &t)
{
    const qsizetype p = t.indexOf(QLatin1String(" dni"));
    if (p < 0)
        return { QString(), t };
    return { t.left(p + 1), t.mid(p + 1) };
}

void NumerujOd(QList<LineRow> &rows, int first)
{
    for (int i = 0; i < rows.size(); ++i)
        rows[i].lp = QString::number(first + i);
}

Currency DoZaplaty(const std::optional<Currency> &brutto, const std::optional<Currency> &zaplacono)
{
    return brutto.value_or(Currency()) - zaplacono.value_or(Currency());
}

QDate ZapTerminData(const QString &term)
{
    return QDate::fromString(term.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

QString ZapTerminTekst(const QVariant &terplat, const QVariant &terdni)
{
    const QString t = TextOf(terplat);
    // A document without any term shows none (not a lone " dni ").
    if (ZapTerminData(t).isValid() || (t.isEmpty() && isNull(terdni)))
        return t;
    return TextOf(terdni) + QStringLiteral(" dni ") + t;
}

Zwloka ZapZwloka(const QString &term, const QDate &datazaplaty)
{
    if (term.isEmpty() || !datazaplaty.isValid())
        return {};
    const QDate due = ZapTerminData(term);
    if (!due.isValid())
        return { Zwloka::Rodzaj::BezZmian, 0 };
    return { Zwloka::Rodzaj::Dni, due.daysTo(datazaplaty) };
}

} // namespace salesdoc
