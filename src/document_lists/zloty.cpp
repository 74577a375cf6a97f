#include "document_lists/zloty.h"

#include "document_lists/fadokquery.h"
#include "platform/db/statement.h"
#include "sales_document/amounts.h"
#include "sales_document/linecalc.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

using vtext::Currency;

namespace {

const QString kSource = QStringLiteral("PlnCzytaj");

// Ten-thousandths of a złoty in grosze and back (the figures here are whole grosze).
Currency fromGrosze(qint64 grosze)
{
    return Currency::fromRaw(grosze * 100);
}

// The quotient rounded toward minus infinity and the remainder left, 0 <= r < d (d > 0).
std::pair<qint64, qint64> floorDiv(__int128 n, qint64 d)
{
    __int128 q = n / d;
    __int128 r = n % d;
    if (r < 0) {
        --q;
        r += d;
    }
    return { qint64(q), qint64(r) };
}

PlnKwota amountOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.typeId() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    return Currency::fromDouble(v.toDouble());
}

PlnKwota plus(const PlnKwota &a, const PlnKwota &b)
{
    if (!a || !b)
        return std::nullopt;
    return *a + *b;
}

// The VAT rate lookup of one reading: each code looked up once.
salesdoc::VatRateLookup cachedRates(dao::Database &db)
{
    auto cache = std::make_shared<QHash<QString, std::optional<double>>>();
    return [lookup = salesdoc::swvatRates(db), cache](const QString &code) mutable {
        const auto it = cache->constFind(code);
        if (it != cache->constEnd())
            return *it;
        const std::optional<double> rate = lookup(code);
        cache->insert(code, rate);
        return rate;
    };
}

} // namespace

QString PlnDokument::nazwa() const
{
    return naglowek.rodzaj + QLatin1Char(' ') + naglowek.numer;
}

// ---- the rule ----------------------------------------------------------------------------------

bool PlnWalutaObca(const QString &rodzaj, const QString &waluta)
{
    return linecalc::walutaKwot(rodzaj, waluta) != QLatin1String("PLN");
}

std::optional<Currency> PlnKurs(const QVariant &kurs)
{
    if (!kurs.isValid() || kurs.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = kurs.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const Currency k = Currency::fromDouble(d).roundHalfAwayFromZero(4);
    if (k.raw() <= 0)
        return std::nullopt;
    return k;
}

Currency PlnPrzelicz(Currency kwota, Currency kurs)
{
    // ten-thousandths × ten-thousandths = 10^-8 of a złoty; a grosz is 10^6 of them.
    const __int128 exact = __int128(kwota.raw()) * kurs.raw();
    return fromGrosze(salesdoc::divideRounded(exact, 1000000, salesdoc::Halves::AwayFromZero));
}

QList<Currency> PlnPodziel(const QList<Currency> &kwoty, Currency kurs, Currency cel)
{
    const qsizetype n = kwoty.size();
    QList<qint64> grosze(n);
    QList<qint64> ciete(n); // the part cut off, in 10^-8 of a złoty
    qint64 suma = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto [q, r] = floorDiv(__int128(kwoty[i].raw()) * kurs.raw(), 1000000);
        grosze[i] = q;
        ciete[i] = r;
        suma += q;
    }
    const qint64 brak
        = salesdoc::divideRounded(cel.raw(), 100, salesdoc::Halves::AwayFromZero) - suma;
    // A line of 0 neither gets nor gives a grosz.
    QList<qsizetype> kolej;
    for (qsizetype i = 0; i < n; ++i)
        if (!kwoty[i].isZero())
            kolej << i;
    if (brak != 0 && !kolej.isEmpty()) {
        // Ties keep their order: the earlier line first.
        std::stable_sort(kolej.begin(), kolej.end(), [&](qsizetype a, qsizetype b) {
            return brak > 0 ? ciete[a] > ciete[b] : ciete[a] < ciete[b];
        });
        const qint64 krok = brak > 0 ? 1 : -1;
        // More grosze than lines (a footer gross can ask one more) go round again.
        for (qint64 j = 0; j < brak * krok; ++j)
            grosze[kolej[j % kolej.size()]] += krok;
    }
    QList<Currency> out;
    out.reserve(n);
    for (const qint64 g : grosze)
        out << fromGrosze(g);
    return out;
}

void PlnKolejnosc(QList<PlnPozycja> &pozycje)
{
    std::stable_sort(pozycje.begin(), pozycje.end(), [](const PlnPozycja &a, const PlnPozycja &b) {
        if (a.przed != b.przed)
            return !a.przed;
        if (a.pozycja != b.pozycja)
            return a.pozycja < b.pozycja;
        return a.rowid < b.rowid;
    });
}

namespace {

PlnStawka *rowOf(QList<PlnStawka> &rows, const QString &stawka)
{
    for (PlnStawka &r : rows)
        if (r.stawka == stawka)
            return &r;
    rows.append(PlnStawka { stawka, std::nullopt, {}, {}, {}, {}, {} });
    return &rows.last();
}

// Per line: each rate's stored sums (an amount not stored counts 0).
QList<PlnStawka> lineRows(const QList<PlnPozycja> &pozycje)
{
    QList<PlnStawka> rows;
    for (const PlnPozycja &p : pozycje) {
        PlnStawka *r = rowOf(rows, p.stawka);
        r->netto += p.netto.value_or(Currency());
        r->vat += p.vat.value_or(Currency());
        r->brutto += p.brutto.value_or(Currency());
    }
    return rows;
}

// In the footer: the editor's own groups, so that the table adds up to the totals it stored. A
// correction's groups are computed on its lines after and before it apart and subtracted per rate
// (VAT of the difference would differ by a grosz from the difference of the two VATs stored).
QList<PlnStawka> footerRows(
    const QList<PlnPozycja> &pozycje, const QString &podstawa, const salesdoc::VatRateLookup &stawki)
{
    QList<salesdoc::LineRow> after, before;
    for (const PlnPozycja &p : pozycje) {
        QList<salesdoc::LineRow> &grid = p.przed ? before : after;
        // The lines before a correction are stored negated; the editor's grid holds them as
        // shown.
        const auto cell = [&](const PlnKwota &v) {
            const Currency c = v.value_or(Currency());
            return salesdoc::formatAmount(p.przed ? -c : c);
        };
        salesdoc::LineRow line;
        line.lp = QString::number(grid.size() + 1);
        line.stVat = p.stawka;
        line.wartoscNetto = cell(p.netto);
        line.wartoscBrutto = cell(p.brutto);
        grid << line;
    }
    const salesdoc::FooterTotals a = salesdoc::ObliczStopkeVAT(after, podstawa, stawki);
    const salesdoc::FooterTotals b = salesdoc::ObliczStopkeVAT(before, podstawa, stawki);
    if (a.message == salesdoc::FooterMessage::Exclamation
        || b.message == salesdoc::FooterMessage::Exclamation)
        throw std::runtime_error("Błąd oblicznia wartości netto w stopce dokumentu");
    QList<PlnStawka> rows;
    for (const auto &[groups, sign] : { std::pair(&a.groups, 1), std::pair(&b.groups, -1) }) {
        for (const salesdoc::VatGroup &g : *groups) {
            PlnStawka *r = rowOf(rows, g.indvat);
            r->netto += sign > 0 ? g.netto : -g.netto;
            r->vat += sign > 0 ? g.vat : -g.vat;
            r->brutto += sign > 0 ? g.brutto : -g.brutto;
        }
    }
    return rows;
}

} // namespace

QList<PlnStawka> PlnTabelaVat(const QList<PlnPozycja> &pozycje, const QString &sposob,
    const QString &podstawa, const salesdoc::VatRateLookup &stawki, std::optional<Currency> kurs)
{
    QList<PlnStawka> rows = sposob == QLatin1String("STOPKA")
        ? footerRows(pozycje, podstawa, stawki)
        : lineRows(pozycje);
    for (PlnStawka &r : rows) {
        r.procent = stawki ? stawki(r.stawka) : std::nullopt;
        if (kurs) {
            r.nettoPln = PlnPrzelicz(r.netto, *kurs);
            r.vatPln = PlnPrzelicz(r.vat, *kurs);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const PlnStawka &x, const PlnStawka &y) {
        if (x.procent.has_value() != y.procent.has_value())
            return x.procent.has_value();
        return x.procent.value_or(0) > y.procent.value_or(0);
    });
    return rows;
}

PlnDokument PlnPrzeliczDokument(const PlnNaglowek &naglowek, QList<PlnPozycja> pozycje,
    const salesdoc::VatRateLookup &stawki, bool dzielPozycje)
{
    PlnKolejnosc(pozycje);
    PlnDokument d;
    d.naglowek = naglowek;
    d.pozycje = pozycje;
    d.obca = PlnWalutaObca(naglowek.rodzaj, naglowek.waluta);
    if (!d.obca) {
        d.przeliczony = true;
        d.kwoty = { naglowek.netto, naglowek.vat, naglowek.brutto };
        d.zaplacono = naglowek.zaplacono;
        d.doZaplaty = naglowek.brutto && naglowek.zaplacono
            ? PlnKwota(*naglowek.brutto - *naglowek.zaplacono)
            : std::nullopt;
        for (const PlnPozycja &p : pozycje)
            d.pozycjePln.insert(p.rowid, { p.netto, p.vat, p.brutto });
        return d;
    }
    const std::optional<Currency> kurs = PlnKurs(naglowek.kurs);
    if (!kurs)
        return d;
    d.przeliczony = true;

    // The stawki are only asked in the footer's computation and for the table's order; the
    // figures do not depend on the order.
    const QList<PlnStawka> tabela
        = PlnTabelaVat(pozycje, naglowek.sposob, naglowek.podstawa, stawki, kurs);
    Currency netto, vat;
    for (const PlnStawka &r : tabela) {
        netto += r.nettoPln;
        vat += r.vatPln;
        if (!dzielPozycje)
            continue;
        // Each amount the rate's lines store, divided among them.
        const auto divide = [&](PlnKwota PlnPozycja::*kwota, PlnKwota PlnKwoty::*wynik,
                                Currency cel, const auto &bierze) {
            QList<qint64> ids;
            QList<Currency> kwoty;
            for (const PlnPozycja &p : pozycje)
                if (p.stawka == r.stawka && (p.*kwota) && bierze(p)) {
                    ids << p.rowid;
                    kwoty << *(p.*kwota);
                }
            const QList<Currency> pln = PlnPodziel(kwoty, *kurs, cel);
            for (qsizetype i = 0; i < ids.size(); ++i)
                d.pozycjePln[ids[i]].*wynik = pln[i];
        };
        const auto any = [](const PlnPozycja &) { return true; };
        divide(&PlnPozycja::netto, &PlnKwoty::netto, r.nettoPln, any);
        divide(&PlnPozycja::vat, &PlnKwoty::vat, r.vatPln, any);
        // A gross without both the net and the VAT beside it (the footer on gross): its own share
        // of the rate's złoty gross.
        divide(&PlnPozycja::brutto, &PlnKwoty::brutto, r.nettoPln + r.vatPln,
            [](const PlnPozycja &p) { return !p.netto || !p.vat; });
    }
    for (const PlnPozycja &p : dzielPozycje ? pozycje : QList<PlnPozycja>()) {
        PlnKwoty &k = d.pozycjePln[p.rowid];
        if (p.brutto && p.netto && p.vat)
            k.brutto = plus(k.netto, k.vat);
    }
    d.kwoty = { netto, vat, netto + vat };
    if (naglowek.zaplacono) {
        if (naglowek.brutto && *naglowek.zaplacono == *naglowek.brutto) {
            d.zaplacono = d.kwoty.brutto;
            d.doZaplaty = Currency();
        } else {
            d.zaplacono = PlnPrzelicz(*naglowek.zaplacono, *kurs);
            d.doZaplaty = *d.kwoty.brutto - *d.zaplacono;
        }
    }
    return d;
}

// ---- from the database -------------------------------------------------------------------------

namespace {

// One read transaction of the connection while its object lives: the documents, their lines and
// any sums beside them are read from the same state of the file (another station's save cannot
// fall between them), and the reads do not each take and drop the file's lock. Nested in a
// transaction already open, it is a savepoint of it.
class Odczyt {
public:
    explicit Odczyt(dao::Database &db)
        : m_db(db)
    {
        m_db.execute(QStringLiteral("SAVEPOINT plnodczyt"));
    }
    ~Odczyt()
    {
        try {
            m_db.execute(QStringLiteral("RELEASE plnodczyt"));
        } catch (const std::exception &) {
            // Nothing was written: a failed release leaves nothing to undo.
        }
    }
    Odczyt(const Odczyt &) = delete;
    Odczyt &operator=(const Odczyt &) = delete;

private:
    dao::Database &m_db;
};

// The documents are read in batches of a fixed number of rowids (the last one repeated), so
// that one prepared text serves every batch.
constexpr int kBatch = 200;

QString batchSql(const QString &head, const QString &tail)
{
    QStringList marks;
    for (int i = 0; i < kBatch; ++i)
        marks << QStringLiteral("?");
    return head + marks.join(QStringLiteral(", ")) + tail;
}

template <typename Row>
void inBatches(dao::Database &db, const QString &sql, const QList<qint64> &rowids, Row &&row)
{
    for (qsizetype from = 0; from < rowids.size(); from += kBatch) {
        QVariantList keys;
        for (qsizetype i = 0; i < kBatch; ++i)
            keys << rowids.at(std::min(from + i, rowids.size() - 1));
        dao::Statement st(db, sql, kSource);
        st.bind(keys);
        while (st.step())
            row(st);
    }
}

// A line's columns as lineAt reads them, of the lines named "q".
const QString kLineColumns = QStringLiteral(
    "q.rowid, q.Indvat, q.WskKor <> 0, q.Pozycja, q.WartNetto, q.WartVAT, q.WartBrutto");

// Each document with its lines, a row a line (a document without lines once, with Null line
// columns), the lines of a document on consecutive rows: the document's row is looked up once for
// its header and its lines, not a second time in a query of its own.
const QString &documentsSql()
{
    static const QString sql = batchSql(
        QStringLiteral("SELECT d.rowid, d.Indrsp, d.Inddok, d.Indwal, d.Numer, d.Kurs, d.WartNetto, "
                       "d.WartVAT, d.WartBrutto, d.Zaplacono, ")
            + kLineColumns
            + QStringLiteral(" FROM fadok AS d LEFT JOIN fapoz AS q ON q.Indrsp = d.Indrsp AND "
                             "q.Numer = d.Numer WHERE d.rowid IN ("),
        QStringLiteral(")"));
    return sql;
}

// An amount as the file keeps it, at four decimals; Null as Null. Rounded as SQL's
// CAST(round(x * 10000) AS INTEGER) rounds (halves away from zero); a stored amount has four
// decimals at most, so this only takes away the binary fraction's error.
PlnKwota rawAt(const dao::Statement &st, int column)
{
    if (st.isNull(column))
        return std::nullopt;
    // Beyond the range of the raw amount SQL's conversion saturates; so does this one.
    constexpr double kLimit = 9.2e18;
    const double scaled = std::clamp(st.real(column) * 10000.0, -kLimit, kLimit);
    return Currency::fromRaw(qint64(scaled + (scaled < 0 ? -0.5 : 0.5)));
}

// A text column, the same text object while a column repeats (a rate code on several lines).
QString repeated(const dao::Statement &st, int column, QString &last)
{
    const QString t = st.text(column);
    if (t != last)
        last = t;
    return last;
}

// A line from kLineColumns, beginning at column `first`.
PlnPozycja lineAt(const dao::Statement &st, int first, QString &lastCode)
{
    PlnPozycja p;
    p.rowid = st.integer(first);
    p.stawka = repeated(st, first + 1, lastCode);
    p.przed = st.integer(first + 2) != 0;
    p.pozycja = int(st.integer(first + 3));
    p.netto = rawAt(st, first + 4);
    p.vat = rawAt(st, first + 5);
    p.brutto = rawAt(st, first + 6);
    return p;
}

// Each register's VAT method and basis, read once.
class Rejestry {
public:
    explicit Rejestry(dao::Database &db)
        : m_db(db)
    {
    }
    std::pair<QString, QString> of(qint64 rejestr)
    {
        const auto it = m_known.constFind(rejestr);
        if (it != m_known.constEnd())
            return *it;
        std::pair<QString, QString> v;
        dao::Statement st(m_db,
            QStringLiteral("SELECT SposobVAT, PodstawaVAT FROM swrsp WHERE Indrsp = ?"), kSource);
        st.bind({ rejestr });
        if (st.step())
            v = { st.text(0), st.text(1) };
        m_known.insert(rejestr, v);
        return v;
    }

private:
    dao::Database &m_db;
    QHash<qint64, std::pair<QString, QString>> m_known;
};

} // namespace

QList<PlnDokument> PlnCzytaj(dao::Database &db, const QList<qint64> &rowids, bool dzielPozycje)
{
    const Odczyt odczyt(db);
    Rejestry rejestry(db);
    // Each rowid once, so that a document stands in one batch only.
    QList<qint64> keys;
    QSet<qint64> unique;
    for (const qint64 rowid : rowids) {
        if (!unique.contains(rowid)) {
            unique.insert(rowid);
            keys << rowid;
        }
    }
    struct Read {
        PlnNaglowek naglowek;
        QList<PlnPozycja> pozycje;
    };
    QList<Read> read;
    QHash<qint64, qsizetype> at;
    qsizetype current = -1;
    QString kind, currency, code;
    inBatches(db, documentsSql(), keys, [&](const dao::Statement &st) {
        const qint64 rowid = st.integer(0);
        if (current < 0 || read.at(current).naglowek.rowid != rowid) {
            current = at.value(rowid, -1);
            if (current < 0) {
                PlnNaglowek h;
                h.rowid = rowid;
                h.rejestr = st.integer(1);
                h.rodzaj = repeated(st, 2, kind);
                h.waluta = repeated(st, 3, currency);
                h.numer = st.text(4);
                h.kurs = st.value(5, dao::FieldType::Double);
                h.netto = rawAt(st, 6);
                h.vat = rawAt(st, 7);
                h.brutto = rawAt(st, 8);
                h.zaplacono = rawAt(st, 9);
                std::tie(h.sposob, h.podstawa) = rejestry.of(st.integer(1));
                current = read.size();
                at.insert(rowid, current);
                read.append({ std::move(h), {} });
            }
        }
        if (!st.isNull(10))
            read[current].pozycje << lineAt(st, 10, code);
    });
    const salesdoc::VatRateLookup stawki = cachedRates(db);
    QList<PlnDokument> out;
    out.reserve(read.size());
    for (const qint64 rowid : keys) {
        const qsizetype i = at.value(rowid, -1);
        if (i >= 0)
            out << PlnPrzeliczDokument(
                read.at(i).naglowek, std::move(read[i].pozycje), stawki, dzielPozycje);
    }
    return out;
}

QList<PlnPozycja> PlnCzytajPozycje(dao::Database &db, qint32 rejestr, const QString &numer)
{
    QList<PlnPozycja> out;
    dao::Statement st(db,
        QStringLiteral("SELECT ") + kLineColumns
            + QStringLiteral(" FROM fapoz AS q WHERE q.Indrsp = ? AND q.Numer = ?"),
        kSource);
    st.bind({ rejestr, numer });
    QString code;
    while (st.step())
        out << lineAt(st, 0, code);
    PlnKolejnosc(out);
    return out;
}

// ---- in SQL ------------------------------------------------------------------------------------

namespace {

QVariant value(const PlnKwota &v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}

} // namespace

void PlnZapisz(dao::Database &db, const QList<PlnDokument> &dokumenty)
{
    db.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS dokpln (Rid INTEGER PRIMARY KEY, "
                              "Netto, VAT, Brutto, Zaplacono, DoZaplaty)"));
    db.execute(QStringLiteral(
        "CREATE TEMP TABLE IF NOT EXISTS pozpln (Rid INTEGER PRIMARY KEY, Netto, VAT, Brutto)"));
    // One write of the temporary tables; the database's file is neither read nor locked by it.
    db.execute(QStringLiteral("SAVEPOINT plnzapis"));
    try {
        db.execute(QStringLiteral("DELETE FROM temp.dokpln"));
        db.execute(QStringLiteral("DELETE FROM temp.pozpln"));
        dao::Statement doc(db,
            QStringLiteral("INSERT OR REPLACE INTO temp.dokpln (Rid, Netto, VAT, Brutto, "
                           "Zaplacono, DoZaplaty) VALUES (?, ?, ?, ?, ?, ?)"),
            kSource);
        dao::Statement line(db,
            QStringLiteral(
                "INSERT OR REPLACE INTO temp.pozpln (Rid, Netto, VAT, Brutto) VALUES (?, ?, ?, ?)"),
            kSource);
        for (const PlnDokument &d : dokumenty) {
            if (!d.obca)
                continue;
            doc.bind({ d.naglowek.rowid, value(d.kwoty.netto), value(d.kwoty.vat),
                value(d.kwoty.brutto), value(d.zaplacono), value(d.doZaplaty) });
            doc.run();
            for (const PlnPozycja &p : d.pozycje) {
                const PlnKwoty k = d.pozycjePln.value(p.rowid);
                line.bind({ p.rowid, value(k.netto), value(k.vat), value(k.brutto) });
                line.run();
            }
        }
        db.execute(QStringLiteral("RELEASE plnzapis"));
    } catch (...) {
        try {
            db.execute(QStringLiteral("ROLLBACK TO plnzapis"));
            db.execute(QStringLiteral("RELEASE plnzapis"));
        } catch (...) {
        }
        throw;
    }
}

QString PlnDokumentSql(const QString &kolumna)
{
    static const QHash<QString, QString> pln { { QStringLiteral("WartNetto"), QStringLiteral("Netto") },
        { QStringLiteral("WartVAT"), QStringLiteral("VAT") },
        { QStringLiteral("WartBrutto"), QStringLiteral("Brutto") },
        { QStringLiteral("Zaplacono"), QStringLiteral("Zaplacono") },
        { QStringLiteral("DoZaplaty"), QStringLiteral("DoZaplaty") } };
    const QString stored = kolumna == QLatin1String("DoZaplaty")
        ? QStringLiteral("fadok.WartBrutto - fadok.Zaplacono")
        : QStringLiteral("fadok.") + kolumna;
    return QStringLiteral("(CASE WHEN dokpln.Rid IS NULL THEN %1 ELSE dokpln.%2 END)")
        .arg(stored, pln.value(kolumna));
}

QString PlnPozycjaSql(const QString &kolumna)
{
    return QStringLiteral("(CASE WHEN pozpln.Rid IS NULL THEN fapoz.%1 ELSE pozpln.%2 END)")
        .arg(kolumna, kolumna.mid(4));
}

// ---- the sums strips ---------------------------------------------------------------------------

QString PlnDokumentyListaSql(const QString &doc)
{
    return QStringLiteral("group_concat(CASE WHEN %1 THEN %2.rowid END, ' ')")
        .arg(FadokWalutaObcaSql(doc), doc);
}

QString PlnPozycjeListaSql(const QString &doc, const QString &line)
{
    return QStringLiteral("group_concat(CASE WHEN %1 THEN %2.rowid || ':' || %3.rowid END, ' ')")
        .arg(FadokWalutaObcaSql(doc), line, doc);
}

namespace {

// A sum as the strip holds it: Null for none.
struct Sum {
    bool any = false;
    Currency value;
    void add(const PlnKwota &v)
    {
        if (!v)
            return;
        any = true;
        value += *v;
    }
};

} // namespace

SumQuery PlnSumy(dao::Database &db, const QString &sumy, const vui::QuerySpec &list)
{
    SumQuery q = SumQueryFor(sumy, list);
    const bool docs = sumy.contains(QLatin1String("pln_dokumenty"));
    if (!docs && !sumy.contains(QLatin1String("pln_pozycje")))
        return q;

    const Odczyt odczyt(db);
    dao::Statement st(db, q.sql, QStringLiteral("GridSumExecute"));
    st.bind(q.params);
    if (!st.step())
        return q;
    const int fields = st.columnCount() - 1; // the marker is the last item
    QVariantList values;
    QHash<QString, int> at;
    for (int i = 0; i < fields; ++i) {
        values << st.value(i, dao::FieldType::Unknown);
        at.insert(st.columnName(i), i);
    }
    const QStringList marked = st.text(fields).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    st.reset();

    // The rows kept in a foreign currency: the documents listed, or the lines listed and their
    // documents (whose every line a share depends on).
    QList<qint64> rowids;
    QList<std::pair<qint64, qint64>> listed; // line, document
    QSet<qint64> seen;
    for (const QString &m : marked) {
        const qsizetype colon = m.indexOf(QLatin1Char(':'));
        const qint64 rowid = m.mid(colon + 1).toLongLong();
        if (!docs)
            listed << std::pair(m.left(colon).toLongLong(), rowid);
        if (!seen.contains(rowid)) {
            seen.insert(rowid);
            rowids << rowid;
        }
    }
    const QList<PlnDokument> read = PlnCzytaj(db, rowids, !docs);
    QHash<qint64, const PlnDokument *> byRowid;
    for (const PlnDokument &d : read)
        byRowid.insert(d.naglowek.rowid, &d);

    // Each sum: the stored amounts of those rows out, their złoty figures in. The order of
    // pln_netto, pln_vat, pln_brutto, pln_zaplacono, pln_dozaplaty.
    constexpr int kSums = 5;
    const char *const names[kSums]
        = { "pln_netto", "pln_vat", "pln_brutto", "pln_zaplacono", "pln_dozaplaty" };
    Sum stored[kSums], pln[kSums];
    QStringList unconverted;
    QSet<qint64> named;
    int counted = 0; // such rows converted
    const auto take = [&](const PlnDokument &d, const std::array<PlnKwota, kSums> &asStored,
                          const std::array<PlnKwota, kSums> &inPln) {
        for (int i = 0; i < kSums; ++i) {
            stored[i].add(asStored[i]);
            if (d.przeliczony)
                pln[i].add(inPln[i]);
        }
        if (d.przeliczony)
            ++counted;
        else if (!named.contains(d.naglowek.rowid)) {
            named.insert(d.naglowek.rowid);
            unconverted << d.nazwa();
        }
    };
    if (docs) {
        for (const PlnDokument &d : read) {
            const PlnNaglowek &h = d.naglowek;
            take(d,
                { h.netto, h.vat, h.brutto, h.zaplacono,
                    h.brutto && h.zaplacono ? PlnKwota(*h.brutto - *h.zaplacono) : std::nullopt },
                { d.kwoty.netto, d.kwoty.vat, d.kwoty.brutto, d.zaplacono, d.doZaplaty });
        }
    } else {
        // A line's paid and due are its document's, not summed here.
        for (const auto &[line, rowid] : listed) {
            const PlnDokument *d = byRowid.value(rowid);
            if (!d)
                continue;
            const auto p = std::find_if(d->pozycje.cbegin(), d->pozycje.cend(),
                [line = line](const PlnPozycja &l) { return l.rowid == line; });
            if (p == d->pozycje.cend())
                continue;
            const PlnKwoty k = d->pozycjePln.value(line);
            take(*d, { p->netto, p->vat, p->brutto, std::nullopt, std::nullopt },
                { k.netto, k.vat, k.brutto, std::nullopt, std::nullopt });
        }
    }
    // Rows that are all such documents without a rate sum to nothing, as an empty list does.
    const int rows = at.value(QStringLiteral("pln_wiersze"), -1);
    const bool onlyUnconverted = counted == 0 && rows >= 0
        && values.at(rows).toLongLong() == qint64(docs ? rowids.size() : listed.size());
    for (int c = 0; c < kSums; ++c) {
        const int i = at.value(QString::fromLatin1(names[c]), -1);
        if (i < 0)
            continue;
        const PlnKwota sql = amountOf(values.at(i));
        if (onlyUnconverted || (!sql && !pln[c].any)) {
            values[i] = QVariant();
            continue;
        }
        values[i] = QVariant::fromValue(sql.value_or(Currency()) - stored[c].value + pln[c].value);
    }
    const int label = at.value(QStringLiteral("pln_waluta"), -1);
    if (label >= 0)
        values[label] = unconverted.isEmpty()
            ? QStringLiteral("PLN")
            : QStringLiteral("PLN, bez kursu: ") + unconverted.join(QStringLiteral(", "));

    QStringList marks;
    for (int i = 0; i < fields; ++i)
        marks << QStringLiteral("?");
    return { QStringLiteral("SELECT ") + marks.join(QStringLiteral(", ")), values };
}
