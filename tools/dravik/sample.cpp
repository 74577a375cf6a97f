// The sample generator: contractors, products and sales documents, and the frame that runs
// every part in one transaction.

#include "core/regstore.h"
#include "core/shortlist.h"
#include "dravik/structure.h"
#include "platform/db/error.h"
#include "platform/db/sortkey.h"
#include "sales_document/amounts.h"
#include "sales_document/linecalc.h"
#include "sample_p.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace dravik {
namespace sample {
namespace {

struct Place {
    const char *city;
    const char *postCode;
};

const Place kPlaces[] = { { "Warszawa", "00" }, { "Kraków", "30" }, { "Łódź", "90" },
    { "Wrocław", "50" }, { "Poznań", "60" }, { "Gdańsk", "80" }, { "Szczecin", "70" },
    { "Bydgoszcz", "85" }, { "Lublin", "20" }, { "Białystok", "15" } };

const char *const kStreets[]
    = { "ul. Długa", "ul. Polna", "ul. Leśna", "ul. Słoneczna", "ul. Krótka", "ul. Szkolna",
          "ul. Ogrodowa", "ul. Lipowa", "ul. Brzozowa", "al. Niepodległości" };

struct Surname {
    const char *name;
    const char *ascii;
};

const Surname kSurnames[] = { { "Kowalski", "kowalski" }, { "Nowak", "nowak" },
    { "Wiśniewski", "wisniewski" }, { "Wójcik", "wojcik" }, { "Kamiński", "kaminski" },
    { "Lewandowski", "lewandowski" }, { "Zieliński", "zielinski" }, { "Szymański", "szymanski" },
    { "Woźniak", "wozniak" }, { "Dąbrowski", "dabrowski" }, { "Kozłowski", "kozlowski" },
    { "Jankowski", "jankowski" } };

const char *const kTrades[] = { "Przedsiębiorstwo Handlowe", "Hurtownia", "Zakład Usługowy",
    "Sklep", "Firma Budowlana", "Biuro Rachunkowe", "Pracownia", "Drukarnia" };

const char *const kForms[] = { "", " Sp. z o.o.", " S.A.", " s.c.", " Sp. j." };

struct ForeignPlace {
    const char *city;
    const char *postCode;
    const char *country;
    const char *name;
};

const ForeignPlace kForeign[] = { { "Berlin", "10115", "DE", "Müller Handel GmbH" },
    { "Praha", "11000", "CZ", "Novák Obchod s.r.o." },
    { "Wien", "1010", "AT", "Huber Import GmbH" },
    { "Bratislava", "81101", "SK", "Horváth Trade s.r.o." } };

const char *const kFirstNames[]
    = { "Anna", "Piotr", "Katarzyna", "Tomasz", "Magdalena", "Marek", "Joanna", "Paweł" };

struct ProductKind {
    const char *name;
    const char *unit;
    const char *vat;
    const char *kindSymbol; // classification of reduced rates
    bool service;
};

const ProductKind kProductKinds[] = {
    { "Kawa ziarnista", "kg", "5", "10.83.11.0", false },
    { "Herbata czarna", "opak", "5", "10.83.13.0", false },
    { "Papier biurowy A4", "opak", "23", nullptr, false },
    { "Długopis żelowy", "szt", "23", nullptr, false },
    { "Segregator", "szt", "23", nullptr, false },
    { "Książka", "szt", "5", "58.11.1", false },
    { "Chleb żytni", "szt", "5", "10.71.11.0", false },
    { "Kabel miedziany", "m", "23", nullptr, false },
    { "Śruba M8", "szt", "23", nullptr, false },
    { "Farba akrylowa", "szt", "23", nullptr, false },
    { "Jabłka", "kg", "5", "01.24.10.0", false },
    { "Monitor 24 cale", "szt", "23", nullptr, false },
    { "Klawiatura", "szt", "23", nullptr, false },
    { "Olej rzepakowy", "szt", "5", "10.41.54.0", false },
    { "Usługa montażu", "godz", "23", nullptr, true },
    { "Serwis komputerowy", "godz", "23", nullptr, true },
    { "Szkolenie BHP", "usł", "zw", nullptr, true },
    { "Doradztwo podatkowe", "godz", "23", nullptr, true },
    { "Usługa transportowa", "usł", "23", nullptr, true },
    { "Catering", "usł", "8", "56.21.1", true },
};

const char *const kVariants[] = { "standard", "premium", "ekonomiczny", "XL", "mini", "pro" };

// Percent of a VAT code; "zw" and "np" carry no tax.
int vatRate(const QString &code)
{
    bool ok = false;
    const int r = code.toInt(&ok);
    return ok ? r : 0;
}

// PLN per euro in ten-thousandths.
constexpr qint64 kEuroRate = 43000;

// "+48 22 123 45 67" from nine digits.
QString phone(const QString &d)
{
    return QStringLiteral("+48 %1 %2 %3 %4")
        .arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 2), d.mid(7, 2));
}

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

void writeContractors(Context &c)
{
    const int count = c.options.contractors;
    const int foreignCount = count >= 2 ? std::max(1, count / 10) : 0;
    const QString sql = insertSql("swkon",
        "symbol,Aktywny,Indgko,Poziom,Indfpl,SymIde,NumIde,nazwa,Skrot,Kod,Miejscowosc,Ulica,"
        "Nrdomu,"
        "Bank,RachLk,RachBank,Rachunek,TerDni,TerPlat,NumZew,Telefon,Www,Email,Indoso,Datazap");
    const QString contactSql
        = insertSql("swpko", "Indkon,Imie,nazwisko,Stanowisko,Telefon,Email,Indoso,Datazap");
    for (int i = 0; i < count; ++i) {
        Contractor k;
        k.foreign = i >= count - foreignCount;
        const Surname &surname = kSurnames[c.rng.range(0, std::size(kSurnames) - 1)];
        QString city, postCode, ident, numIde, street;
        const QString house = QString::number(c.rng.range(1, 120));
        QString slug = QString::fromLatin1(surname.ascii);
        if (k.foreign) {
            const ForeignPlace &p = kForeign[i % std::size(kForeign)];
            k.name = u(p.name) + QStringLiteral(" %1").arg(i + 1);
            city = u(p.city);
            postCode = u(p.postCode);
            street = QStringLiteral("Hauptstraße");
            numIde = u(p.country) + c.rng.digits(9);
            slug = QStringLiteral("firma%1").arg(i + 1);
            k.paymentForm = 2;
            k.days = 30;
        } else {
            const Place &p = kPlaces[c.rng.range(0, std::size(kPlaces) - 1)];
            k.name = u(kTrades[c.rng.range(0, std::size(kTrades) - 1)]) + QLatin1Char(' ')
                + u(surname.name) + u(kForms[c.rng.range(0, std::size(kForms) - 1)]);
            city = u(p.city);
            postCode = u(p.postCode) + QLatin1Char('-') + c.rng.digits(3);
            street = u(kStreets[c.rng.range(0, std::size(kStreets) - 1)]);
            numIde = formatNip(nipDigits(c.rng));
            const bool retail = c.rng.chance(0.3);
            k.paymentForm = retail ? (c.rng.chance(0.5) ? 1 : 3) : 2;
            k.days = k.paymentForm == 2 ? (c.rng.chance(0.5) ? 14 : 30) : 0;
        }
        k.address = QStringLiteral("%1 %2, %3 %4").arg(street, house, postCode, city);
        k.ident = QStringLiteral("NIP: ") + numIde;
        const BankAccount account = bankAccount(c.rng, QStringLiteral("1140") + c.rng.digits(4));
        const int group = k.foreign ? 3 : (k.paymentForm == 2 ? 1 : 2);
        c.db.execute(sql,
            { QStringLiteral("K%1").arg(i + 1, 5, 10, QLatin1Char('0')), true, group,
                c.rng.chance(0.6) ? QVariant() : QVariant(c.rng.range(1, 3)), k.paymentForm,
                QStringLiteral("NIP"), numIde, k.name,
                QStringLiteral("%1 %2").arg(u(surname.name), city), postCode, city, street, house,
                QStringLiteral("Bank Przykładowy S.A."), account.checkDigits, account.bank,
                account.accountGrouped(), k.days, QStringLiteral("[data]"),
                QStringLiteral("ZEW-%1").arg(i + 1, 5, 10, QLatin1Char('0')),
                phone(c.rng.digits(9)), QStringLiteral("www.%1.pl").arg(slug),
                QStringLiteral("biuro@%1.pl").arg(slug), QStringLiteral("AD"), c.firstDay });
        k.id = int(c.db.lastInsertId());
        if (i % 3 == 0) {
            c.db.execute(contactSql,
                { k.id, u(kFirstNames[c.rng.range(0, std::size(kFirstNames) - 1)]),
                    u(kSurnames[c.rng.range(0, std::size(kSurnames) - 1)].name),
                    QStringLiteral("Kierownik działu zakupów"),
                    phone(QStringLiteral("600") + c.rng.digits(6)),
                    QStringLiteral("zakupy@%1.pl").arg(slug), QStringLiteral("AD"), c.firstDay });
        }
        (k.foreign ? c.foreign : c.domestic) << k;
    }
}

void writeProducts(Context &c)
{
    const QString sql = insertSql("swpro",
        "symbol,Aktywny,Indgpr,Indjed,Indvat,Indksp,Indgrb,Symksp,nazwa,Numkat,Cenazak,Cenanet,"
        "Cenabr,Cenanet1,Cenanet2,Cenanet3,Indoso,Datazap");
    const int kinds = int(std::size(kProductKinds));
    const int variants = int(std::size(kVariants));
    for (int i = 0; i < c.options.products; ++i) {
        const ProductKind &kind = kProductKinds[i % kinds];
        Product p;
        p.service = kind.service;
        QString name = u(kind.name) + QLatin1Char(' ')
            + QString::fromLatin1(kVariants[(i / kinds) % variants]);
        if (i >= kinds * variants)
            name += QStringLiteral(" nr %1").arg(i / (kinds * variants) + 1);
        p.name = name;
        p.symbol
            = QStringLiteral("%1%2").arg(p.service ? 'U' : 'T').arg(i + 1, 5, 10, QLatin1Char('0'));
        p.unit = u(kind.unit);
        p.vatCode = u(kind.vat);
        p.rate = vatRate(p.vatCode.toString());
        if (kind.kindSymbol) {
            p.kindCode = QStringLiteral("PKWiU");
            p.kindSymbol = u(kind.kindSymbol);
        }
        p.marker = p.service ? QStringLiteral("USL") : QStringLiteral("TOW");
        p.purchase = scaled(zloty(c.rng.range(100, 50000)), 1, 100);
        p.net = scaled(p.purchase, 125 + c.rng.range(0, 35), 100);
        p.gross = scaled(p.net, 100 + p.rate, 100);
        const QVariant discountGroup = c.rng.chance(0.3) ? QVariant(c.rng.range(1, 2)) : QVariant();
        c.db.execute(sql,
            { p.symbol, true, p.service ? 2 : 1, p.unit, p.vatCode, p.kindCode, discountGroup,
                p.kindSymbol, p.name, QStringLiteral("KAT-%1").arg(i + 1, 5, 10, QLatin1Char('0')),
                money(p.purchase), money(p.net), money(p.gross), money(scaled(p.net, 97, 100)),
                money(scaled(p.net, 95, 100)), money(scaled(p.net, 90, 100)), QStringLiteral("AD"),
                c.firstDay });
        p.id = int(c.db.lastInsertId());
        c.products << p;
        if (!p.service)
            c.goods << p;
    }
    if (c.goods.isEmpty())
        c.goods = c.products;
}

// ---- documents -------------------------------------------------------------------------------

namespace {

// One line as stored; amounts Null where the register's method leaves them empty.
struct Line {
    const Product *product = nullptr;
    int halves = 0; // the quantity in halves
    double quantity = 0;
    QVariant vatCode;
    Currency priceNet, priceGross, priceCurrency;
    bool hasCurrency = false;
    Currency net, vat, gross; // PLN
    Currency netCur, vatCur, grossCur;
};

struct Totals {
    Currency net, vat, gross, netCur, vatCur, grossCur;
    Totals &operator-=(const Totals &o)
    {
        net -= o.net;
        vat -= o.vat;
        gross -= o.gross;
        netCur -= o.netCur;
        vatCur -= o.vatCur;
        grossCur -= o.grossCur;
        return *this;
    }
};

struct Invoice {
    QString number;
    QString kind;
    QDate date;
    int contractor = 0;
    const Contractor *buyer = nullptr;
    QList<Line> lines;
};

class DocumentWriter {
public:
    explicit DocumentWriter(Context &c)
        : m_c(c)
    {
        m_headerSql = insertSql("fadok",
            "Indrsp,Inddok,Numer,Datawyst,Datasprz,KorIndrsp,KorInddok,KorNumer,KorDatawyst,Indfpl,"
            "TerDni,TerPlat,TerData,Indkon,Nazkon,Adrkon,Idekon,Indrch,Indwal,Kurs,WartNettoWal,"
            "WartVATWal,WartBruttoWal,WartNetto,WartVAT,WartBrutto,Zaplacono,Datazaplaty,Indsds,"
            "Miesiac,Rok,Indoso,Datazap,Wskzam,NazkonKlucz");
        m_lineSql = insertSql("fapoz",
            "Indrsp,Inddok,Numer,Datawyst,Pozycja,WskKor,Indpro,Symbol,Nazwa,Ilosc,Indjed,Cenanet,"
            "Cenabr,Cenawal,NettoWal,VATWal,BruttoWal,Indvat,WartNetto,WartBrutto,WartVAT,Indksp,"
            "Symksp,Indwks,Miesiac,Rok");
        for (const Register &r : c.registers)
            m_pending.insert(r.id, Invoice());
    }

    void write(int index, const QDate &date);

private:
    const Register &chooseRegister();
    QString nextNumber(const Register &r, const QDate &date);
    Line makeLine(const Register &r, const Product &p, int halves, Currency price, int rate);
    Totals totals(const Register &r, const QList<Line> &lines) const;
    // What every line of a document repeats, converted once.
    struct Head {
        QVariant registerId, kind, number, day, month, year;
    };
    void insertLine(const Register &r, const Head &h, const Line &l, int position, bool before);

    Context &m_c;
    QString m_headerSql, m_lineSql;
    QHash<qint64, int> m_sequence; // by register and period
    QHash<int, Invoice> m_pending; // per register: the last invoice not yet corrected
};

const Register &DocumentWriter::chooseRegister()
{
    const QList<Register> &regs = m_c.registers;
    const int r = m_c.rng.range(0, 99);
    if (r < 70 || regs.size() < 4)
        return regs.at(0);
    if (r < 88)
        return regs.at(1);
    if (r < 94)
        return regs.at(2);
    return m_c.foreign.isEmpty() ? regs.at(0) : regs.at(3);
}

QString DocumentWriter::nextNumber(const Register &r, const QDate &date)
{
    const qint64 key = qint64(r.id) * 1000000 + date.year() * 100 + (r.monthly ? date.month() : 0);
    const int n = ++m_sequence[key];
    return formatNumber(r.numberTemplate, n, date);
}

// Every line is valued by the line editor's own rule, as the program would have saved it: the
// PLN unit price of the other basis, the values at the grosz, the VAT from the rounded base.
Line DocumentWriter::makeLine(
    const Register &r, const Product &p, int halves, Currency price, int rate)
{
    Line l;
    l.product = &p;
    l.halves = halves;
    l.quantity = halves / 2.0;
    const linecalc::Register reg = linecalc::Register::from(r.basis, r.method);
    linecalc::LineState s;
    s.ilosc = l.quantity;
    if (!r.currency.isEmpty()) {
        // Intra-Community supply: prices typed in the currency at 4.3000 PLN, VAT rate 0.
        l.vatCode = QStringLiteral("0");
        l.hasCurrency = true;
        s.stawka = 0.0;
        s.cenawal = scaled(price, 10000, kEuroRate).toDouble();
        linecalc::CenawalZmiana(s, reg, kEuroRate / 10000.0, true);
    } else {
        l.vatCode = p.vatCode;
        s.stawka = double(rate);
        if (reg.brutto)
            s.cenabr = scaled(price, 100 + rate, 100).toDouble();
        else
            s.cenanet = price.toDouble();
        linecalc::ObliczWartosc(s, reg);
    }
    const auto amount
        = [](const linecalc::Value &v) { return v ? Currency::fromDouble(*v) : Currency(); };
    l.priceNet = amount(s.cenanet);
    l.priceGross = amount(s.cenabr);
    l.priceCurrency = amount(s.cenawal);
    l.net = amount(s.wartNetto);
    l.vat = amount(s.wartVAT);
    l.gross = amount(s.wartBrutto);
    l.netCur = amount(s.wartNettoWal);
    l.vatCur = amount(s.wartVATWal);
    l.grossCur = amount(s.wartBruttoWal);
    return l;
}

// The document totals: per line, or per VAT rate in the footer.
Totals DocumentWriter::totals(const Register &r, const QList<Line> &lines) const
{
    Totals t;
    if (r.method == QLatin1String("POZYCJA")) {
        for (const Line &l : lines) {
            t.net += l.net;
            t.vat += l.vat;
            t.gross += l.gross;
            t.netCur += l.netCur;
            t.vatCur += l.vatCur;
            t.grossCur += l.grossCur;
        }
        return t;
    }
    QList<QPair<QString, Currency>> groups; // rate code, sum on the register's basis
    for (const Line &l : lines) {
        const QString code = l.vatCode.toString();
        const Currency value = r.basis == QLatin1String("BRUTTO") ? l.gross : l.net;
        auto it = std::find_if(
            groups.begin(), groups.end(), [&](const auto &g) { return g.first == code; });
        if (it == groups.end())
            groups.append({ code, value });
        else
            it->second += value;
    }
    for (const auto &g : groups) {
        // The footer's VAT as the document editor computes it.
        const Currency rate = zloty(vatRate(g.first));
        if (r.basis == QLatin1String("BRUTTO")) {
            const Currency vat = salesdoc::vatFromGross(g.second, rate);
            t.gross += g.second;
            t.vat += vat;
            t.net += g.second - vat;
        } else {
            const Currency vat = salesdoc::vatFromNet(g.second, rate);
            t.net += g.second;
            t.vat += vat;
            t.gross += g.second + vat;
        }
    }
    return t;
}

void DocumentWriter::insertLine(
    const Register &r, const Head &h, const Line &l, int position, bool before)
{
    const bool perLine = r.method == QLatin1String("POZYCJA");
    const bool netBasis = r.basis != QLatin1String("BRUTTO");
    auto amount
        = [&](Currency v, bool stored) { return stored ? money(before ? -v : v) : QVariant(); };
    // Currency values of the line are kept on the line after a correction only.
    auto inCurrency = [&](Currency v) { return l.hasCurrency && !before ? money(v) : QVariant(); };
    const Product &p = *l.product;
    m_c.db.execute(m_lineSql,
        { h.registerId, h.kind, h.number, h.day, position, before, p.id, p.symbol, p.name,
            before ? -l.quantity : l.quantity, p.unit, money(l.priceNet), money(l.priceGross),
            l.hasCurrency ? money(l.priceCurrency) : QVariant(), inCurrency(l.netCur),
            inCurrency(l.vatCur), inCurrency(l.grossCur), l.vatCode,
            amount(l.net, perLine || netBasis), amount(l.gross, perLine || !netBasis),
            amount(l.vat, perLine), p.kindCode, p.kindSymbol,
            r.currency.isEmpty() ? p.marker : QVariant(QStringLiteral("WDT")), h.month, h.year });
}

void DocumentWriter::write(int index, const QDate &date)
{
    const Register &r = chooseRegister();
    Invoice &pending = m_pending[r.id];
    const bool correction
        = !r.correctionKind.isEmpty() && !pending.lines.isEmpty() && m_c.rng.chance(0.04);
    const QString kind = correction ? r.correctionKind : r.invoiceKind;
    const QString number = nextNumber(r, date);

    const Contractor *buyer = nullptr;
    QList<Line> lines;
    QList<Line> before;
    if (correction) {
        // Price lowered by a tenth on the first lines of the last invoice of the register.
        buyer = pending.buyer;
        const int pairs = std::max(
            1, std::min<int>(int(pending.lines.size()), m_c.options.linesPerDocument / 2));
        for (int i = 0; i < pairs; ++i) {
            const Line &old = pending.lines.at(i);
            before << old;
            const Currency lower = scaled(old.priceNet, 9, 10);
            lines << makeLine(r, *old.product, old.halves, lower, old.product->rate);
        }
    } else {
        const QList<Contractor> &buyers
            = r.currency.isEmpty() || m_c.foreign.isEmpty() ? m_c.domestic : m_c.foreign;
        buyer = &buyers.at(m_c.rng.range(0, int(buyers.size()) - 1));
        const QList<Product> &offer = r.currency.isEmpty() ? m_c.products : m_c.goods;
        for (int i = 0; i < m_c.options.linesPerDocument; ++i) {
            const Product &p = offer.at(m_c.rng.range(0, int(offer.size()) - 1));
            // Kilograms come in halves.
            const int halves = p.unit.toString() == QLatin1String("kg") ? m_c.rng.range(1, 40)
                                                                        : 2 * m_c.rng.range(1, 20);
            lines << makeLine(r, p, halves, p.net, p.rate);
        }
    }

    Totals t = totals(r, lines);
    if (correction)
        t -= totals(r, before);

    // Payment: cash and card settle at once; transfers of older documents are mostly paid.
    const bool proForma = kind == QLatin1String("FPRO");
    // Retail sales are paid on the spot, in cash or by card.
    const bool retail = r.basis == QLatin1String("BRUTTO");
    const int form = retail ? (m_c.rng.chance(0.6) ? 1 : 3) : buyer->paymentForm;
    const int days = retail ? 0 : buyer->days;
    // The editor replaces the term placeholder "[data]" by the due date before a save, so a saved
    // document carries that date as its term text (the sample's forms all have a term).
    const QDate due = date.addDays(days);
    // Dates go in as the ISO text the database layer would write for them.
    const QString day = date.toString(Qt::ISODate);
    const QVariant dueDay = due.toString(Qt::ISODate);
    Currency paid;
    QVariant paidOn;
    const bool settled = !correction && !proForma && days == 0 && (form == 1 || form == 3);
    if (settled) {
        paid = t.gross;
        paidOn = day;
    } else if (!correction && !proForma && due.addDays(30) < m_c.today && m_c.rng.chance(0.85)) {
        paid = t.gross;
        paidOn = dueDay;
    }
    const bool closed = date.year() < m_c.today.year();
    const bool inCurrency = !r.currency.isEmpty();

    const QString saved = QStringLiteral("%1 %2:%3:00")
                              .arg(day)
                              .arg(8 + index % 9, 2, 10, QLatin1Char('0'))
                              .arg(index % 60, 2, 10, QLatin1Char('0'));
    m_c.db.execute(m_headerSql,
        { r.id, kind, number, day, day, correction ? QVariant(r.id) : QVariant(),
            correction ? QVariant(pending.kind) : QVariant(),
            correction ? QVariant(pending.number) : QVariant(),
            correction ? QVariant(pending.date) : QVariant(), form,
            days > 0 ? QVariant(days) : QVariant(),
            QVariant(due.toString(QStringLiteral("dd.MM.yyyy"))), dueDay, buyer->id,
            buyer->name, buyer->address, buyer->ident, form == 2 ? QVariant(1) : QVariant(),
            inCurrency ? r.currency : QStringLiteral("PLN"),
            inCurrency ? QVariant(kEuroRate / 10000.0) : QVariant(),
            inCurrency ? money(t.netCur) : QVariant(), inCurrency ? money(t.vatCur) : QVariant(),
            inCurrency ? money(t.grossCur) : QVariant(), money(t.net), money(t.vat), money(t.gross),
            money(paid), paidOn, index % 5 == 0 ? QVariant(1) : QVariant(), date.month(),
            date.year(), QStringLiteral("AD"), saved, closed,
            dao::polishSortKeyValue(buyer->name) });

    const Head head { r.id, kind, number, day, date.month(), date.year() };
    if (correction) {
        // Each pair: the line after the correction, then the line before it, negated.
        for (int i = 0; i < lines.size(); ++i) {
            insertLine(r, head, lines.at(i), i + 1, false);
            insertLine(r, head, before.at(i), i + 1, true);
        }
        pending = Invoice();
    } else {
        for (int i = 0; i < lines.size(); ++i)
            insertLine(r, head, lines.at(i), i + 1, false);
        if (!r.correctionKind.isEmpty())
            pending = Invoice { number, kind, date, buyer->id, buyer, lines };
    }

    const Context::DocumentRef ref { r.id, number, kind, date, t.gross, buyer->id };
    const int cap = m_c.siblingCount;
    if (r.id == m_c.registers.first().id && !correction && m_c.linkable.size() < 2000)
        m_c.linkable << ref;
    if (settled && form == 1 && m_c.paidInCash.size() < cap)
        m_c.paidInCash << ref;
    if (!settled && !paid.isZero() && m_c.paidTransfers.size() < cap)
        m_c.paidTransfers << ref;
}

} // namespace

void writeDocuments(Context &c)
{
    if (c.options.documents <= 0)
        return;
    DocumentWriter writer(c);
    const qint64 span = c.firstDay.daysTo(c.today) + 1;
    for (int i = 0; i < c.options.documents; ++i)
        writer.write(i, c.firstDay.addDays(span * i / c.options.documents));
}

namespace {

// Drops the indexes of the tables for the time of a bulk insert and builds them again after it.
class DeferredIndexes {
public:
    DeferredIndexes(dao::Database &db, const QStringList &tables)
        : m_db(db)
    {
        for (const TableSchema &t : tableSchemas()) {
            if (!tables.contains(t.def.name))
                continue;
            for (const IndexDef &index : t.indexes) {
                m_db.executeScript(
                    QStringLiteral("DROP INDEX %1").arg(dao::quoteIdentifier(index.name)));
                m_create << createIndexSql(t, index);
            }
        }
    }
    // After a failure the transaction is rolled back, and the indexes come back with it.
    void restore()
    {
        for (const QString &sql : std::as_const(m_create))
            m_db.executeScript(sql);
    }

private:
    dao::Database &m_db;
    QStringList m_create;
};

} // namespace
} // namespace sample

void generateSample(dao::Database &db, const SampleOptions &options)
{
    using namespace sample;
    for (const char *table : { "swkon", "swpro", "swrsp", "fadok" }) {
        if (db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt()
            > 0)
            dao::raise(dao::err::InvalidArgument, QStringLiteral("Dravik"),
                QStringLiteral(
                    "(baza zawiera już dane; przykładowe dane wpisuje się do nowej bazy)"));
    }
    SampleOptions o = options;
    o.linesPerDocument = std::max(1, o.linesPerDocument);
    if (o.documents > 0) {
        o.contractors = std::max(2, o.contractors);
        o.products = std::max(1, o.products);
    }

    // A new file gains nothing from a journal on disk while it is being filled (a failure leaves
    // a sample to be made again); sorting for the indexes and a larger cache stay in memory.
    const bool fast = db.transactionDepth() == 0;
    const char *const settings[] = { "synchronous", "journal_mode", "temp_store", "cache_size" };
    const char *const fastValues[] = { "OFF", "MEMORY", "MEMORY", "-262144" };
    QStringList previous;
    if (fast) {
        for (int i = 0; i < 4; ++i) {
            previous << db.scalar(QStringLiteral("PRAGMA %1").arg(QLatin1String(settings[i])))
                            .toString();
            db.executeScript(QStringLiteral("PRAGMA %1=%2")
                                 .arg(QLatin1String(settings[i]), QLatin1String(fastValues[i])));
        }
    }
    auto restore = [&] {
        for (int i = 0; i < previous.size(); ++i)
            db.executeScript(
                QStringLiteral("PRAGMA %1=%2").arg(QLatin1String(settings[i]), previous.at(i)));
    };
    try {
        dao::Transaction trans(db);
        Context c(db, o);
        writeCompany(c);
        writeDictionaries(c);
        writeRegisters(c);
        writeContractors(c);
        writeProducts(c);
        // One sorted pass builds an index faster than row by row.
        DeferredIndexes deferred(db, { QStringLiteral("fadok"), QStringLiteral("fapoz") });
        writeDocuments(c);
        deferred.restore();
        if (o.siblings)
            writeSiblings(c);
        trans.commit();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void shortlistSample(dao::Database &db, const QString &name, const QString &path)
{
    const QVariant firstRegister = db.scalar(QStringLiteral("SELECT min(indrsp) FROM swrsp"));
    dao::Recordset newest = db.openRecordset(
        QStringLiteral("SELECT miesiac, rok FROM dboko ORDER BY rok DESC, miesiac DESC LIMIT 1"));
    const QVariant month = newest.eof() ? QVariant() : newest.value(0);
    const QVariant year = newest.eof() ? QVariant() : newest.value(1);
    newest.close();
    // Another file's entry of that name is left alone: the sample gets "<name> (2)" then.
    const QString entry = ShortlistFreeName(name, path);
    RegBaseKeySave(entry, path);
    const QString key = RegSettings().ProgramKey;
    const auto preset = [&key](const QString &valueName, const QVariant &value) {
        if (!value.isNull() && RegKeyValueQuery(key, valueName).isNull())
            RegSave(key, valueName, value.toString());
    };
    preset(QStringLiteral("Baza"), entry);
    preset(QStringLiteral("Rejestr"), firstRegister);
    preset(QStringLiteral("Miesiac"), month);
    preset(QStringLiteral("Rok"), year);
}

} // namespace dravik
