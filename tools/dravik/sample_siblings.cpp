// Rows of the sibling programs of the suite: orders, transport orders, warehouse documents,
// cash and bank entries, and the program rows that tell the program they are present.

#include "dravik/structure.h"
#include "sample_p.h"

#include <QDateTime>
#include <QTime>

namespace dravik::sample {
namespace {

// Documents spread evenly over the sample's dates.
QDate dateOf(const Context &c, int index, int count)
{
    // The span counts both ends, so with firstDay on 1 January of the previous year and today
    // included, index 0 falls on firstDay. Because index stays below count, the offset stays below
    // span and no date passes today. For example, a span of 500 days and a count of 10 put index 3
    // on firstDay plus 150 days.
    const qint64 span = c.firstDay.daysTo(c.today) + 1;
    // The product is taken in qint64 before dividing, so large spans times large indexes do not
    // overflow. Dates never decrease as index grows, which is what YearlyNumbers needs to restart
    // each year's sequence only once.
    return c.firstDay.addDays(span * index / count);
}

// A yearly sequence per program.
class YearlyNumbers {
public:
    // The template is handed unchanged to formatNumber on every call, with a sequence that
    // restarts each calendar year.
    explicit YearlyNumbers(QString numberTemplate)
        : m_template(std::move(numberTemplate))
    {
    }
    // The sequence restarts at 1 whenever the year differs from the previous call's year. Callers
    // pass dates in ascending order, so December 30 might get 57 and the next document on January
    // 2 gets 1. Dates that jump back and forth between years would restart the count at each
    // switch.
    QString next(const QDate &date)
    {
        if (date.year() != m_year) {
            m_year = date.year();
            m_sequence = 0;
        }
        return formatNumber(m_template, ++m_sequence, date);
    }

private:
    QString m_template;
    // 0 matches no date's year, so the first call always resets and starts at 1.
    int m_year = 0;
    int m_sequence = 0;
};

// One dbprg row for each of the four sibling programs, all carrying the suite's version numbers.
// writeSiblings writes these even when it writes no documents.
void writePrograms(Context &c)
{
    const struct {
        const char *code, *name;
    } programs[]
        = { { "ZM", "Zamówienia" }, { "TR", "Transport" }, { "MG", "Magazyn" }, { "KA", "Kasa" } };
    for (const auto &p : programs)
        insertRow(c, "dbprg", "indprg,VerMajor,VerMinor,Nazwa",
            { QString::fromUtf8(p.code), kVersionMajor, kVersionMinor, QString::fromUtf8(p.name) });
}

// The dictionary rows come first: register 1, statuses 1 to 3 and delivery modes 1 to 3. The ids
// stored in each order header point at these rows. Each order then gets one to three lines, and
// its header carries their summed value.
void writeOrders(Context &c)
{
    insertRow(c, "swrzm", "indrzm,nazwa,rodzaj,PodstawaVAT",
        { 1, QStringLiteral("Zamówienia odbiorców"), QStringLiteral("O"),
            QStringLiteral("NETTO") });
    const QStringList statuses = { QStringLiteral("Nowe"), QStringLiteral("W realizacji"),
        QStringLiteral("Zrealizowane") };
    for (int i = 0; i < statuses.size(); ++i)
        insertRow(
            c, "swstz", "indstz,nazwa,rodzaj", { i + 1, statuses.at(i), QStringLiteral("O") });
    const QStringList deliveries = { QStringLiteral("Odbiór własny"), QStringLiteral("Kurier"),
        QStringLiteral("Transport własny") };
    for (int i = 0; i < deliveries.size(); ++i)
        insertRow(c, "swspd", "Indspd,Nazwa", { i + 1, deliveries.at(i) });

    const QString headerSql = insertSql("zmdok",
        "Indrzm,Inddok,Numer,Datawyst,Indrsp,numrsp,Dotyczy,Indkon,Nazkon,Adrkon,Wartosc,Terdost,"
        "Indspd,Indstz,rodzaj,Uwagi,Miesiac,Rok,Indoso,Wskzam");
    const QString lineSql = insertSql(
        "zmpoz", "Indrzm,Numer,Pozycja,Indpro,Symbol,Numkat,Nazwa,Ilosc,Indjed,Cena,Wartosc,Uwagi");
    YearlyNumbers numbers(QStringLiteral("Numer/Rok[4]/ZAM"));
    const int count = c.siblingCount;
    for (int i = 0; i < count; ++i) {
        const QDate date = dateOf(c, i, count);
        const QString number = numbers.next(date);
        // Status 3 is the third dictionary row, "Zrealizowane". Only a completed order links to an
        // invoice, and the links cycle through linkable by index. When there is no invoice to
        // link, the order is downgraded to "W realizacji", so no completed order is left without a
        // link.
        int status = c.rng.range(1, 3);
        QVariant invoiceRegister, invoiceNumber;
        if (status == 3 && !c.linkable.isEmpty()) {
            const Context::DocumentRef &d = c.linkable.at(i % c.linkable.size());
            invoiceRegister = d.registerId;
            invoiceNumber = d.number;
        } else if (status == 3) {
            status = 2;
        }
        // writeSiblings returns before this point when domestic is empty, so the range has at
        // least one element.
        const Contractor &k = c.domestic.at(c.rng.range(0, int(c.domestic.size()) - 1));
        Currency total;
        const int lines = c.rng.range(1, 3);
        for (int n = 1; n <= lines; ++n) {
            const Product &p = c.products.at(c.rng.range(0, int(c.products.size()) - 1));
            const int quantity = c.rng.range(1, 10);
            // With a denominator of 1 the value is the net price times the quantity, with nothing
            // to round.
            const Currency value = scaled(p.net, quantity, 1);
            total += value;
            // Lines are inserted before their header because the header's Wartosc is the running
            // total of these lines.
            c.db.execute(lineSql,
                { 1, number, n, p.id, p.symbol, QVariant(), p.name, quantity, p.unit, money(p.net),
                    money(value), QVariant() });
        }
        // Wskzam is true for documents dated before the current year, so the previous year's
        // orders count as closed. Indspd draws one of the three delivery modes.
        c.db.execute(headerSql,
            { 1, QStringLiteral("ZAM"), number, date, invoiceRegister, invoiceNumber,
                QStringLiteral("Zamówienie towarów"), k.id, k.name, k.address, money(total),
                QStringLiteral("do 14 dni"), c.rng.range(1, 3), status, QStringLiteral("O"),
                QVariant(), date.month(), date.year(), QStringLiteral("AD"),
                date.year() < c.today.year() });
    }
}

// Register 1, two statuses and three payment terms come first. Each order's Indstr and Indtrp are
// drawn from those ids.
void writeTransport(Context &c)
{
    insertRow(c, "swrtr", "indrtr,nazwa,rodzaj",
        { 1, QStringLiteral("Zlecenia transportowe"), QStringLiteral("T") });
    insertRow(c, "swstr", "indstr,nazwa", { 1, QStringLiteral("Przyjęte") });
    insertRow(c, "swstr", "indstr,nazwa", { 2, QStringLiteral("Zrealizowane") });
    insertRow(c, "swtrp", "indtrp,nazwa", { 1, QStringLiteral("7 dni") });
    insertRow(c, "swtrp", "indtrp,nazwa", { 2, QStringLiteral("14 dni") });
    insertRow(
        c, "swtrp", "indtrp,nazwa", { 3, QStringLiteral("30 dni od daty otrzymania faktury") });

    // This keeps the last service product with VAT code "23". When there is none, it stays Null
    // and so does each order's Indpro.
    QVariant service;
    for (const Product &p : std::as_const(c.products))
        if (p.service && p.vatCode.toString() == QLatin1String("23"))
            service = p.id;

    const QString headerSql = insertSql("trdok",
        "indrtr,Inddok,Numer,Datawyst,Trasa,Towar,Samrej,Indkon,Nazkon,Adrkon,Nazplat,Adrplat,"
        "Ideplat,Netto,Indwal,Indvat,Indfpl,Indtrp,Indstr,Usluga,Indpro,Uwagi,Miesiac,Rok,Indoso,"
        "Wskzam");
    const QString stopSql = insertSql(
        "trpoz", "indrtr,Numer,Pozycja,Zaroz,Indkra,Data,Godz,Godzdo,Miejsce,Towar,Kontakt");
    const QStringList cities = { QStringLiteral("Warszawa"), QStringLiteral("Poznań"),
        QStringLiteral("Kraków"), QStringLiteral("Gdańsk"), QStringLiteral("Wrocław") };
    YearlyNumbers numbers(QStringLiteral("Numer/Rok[4]/ZT"));
    const int count = c.siblingCount;
    for (int i = 0; i < count; ++i) {
        const QDate date = dateOf(c, i, count);
        const QString number = numbers.next(date);
        const QString from = cities.at(i % cities.size());
        const int n = int(cities.size());
        // With n equal to 5, the offset 1 + (i / n) % (n - 1) runs from 1 to 4 and is never a
        // multiple of 5, so the destination always differs from the origin. The offset also moves
        // on after each full round of origins. For example, i = 7 gives from Kraków (7 % 5 = 2)
        // and to (7 + 1 + 1) % 5 = 4, Wrocław. This needs at least two cities.
        const QString to = cities.at((i + 1 + (i / n) % (n - 1)) % n); // never the same city
        const QString route = from + QStringLiteral(" - ") + to;
        const Contractor &k = c.domestic.at(c.rng.range(0, int(c.domestic.size()) - 1));
        // The net price is a random whole amount from 800 to 3000 zł. The buyer fills both the
        // contractor and payer fields, the payment form is 2, and the service text repeats the
        // route.
        c.db.execute(headerSql,
            { 1, QStringLiteral("ZT"), number, date, route, QStringLiteral("Palety z towarem"),
                QStringLiteral("WX %1").arg(c.rng.digits(5)), k.id, k.name, k.address, k.name,
                k.address, k.ident, money(zloty(c.rng.range(800, 3000))), QStringLiteral("PLN"),
                QStringLiteral("23"), 2, c.rng.range(1, 3), c.rng.range(1, 2),
                QStringLiteral("Usługa transportowa na trasie ") + route, service, QVariant(),
                date.month(), date.year(), QStringLiteral("AD"), date.year() < c.today.year() });
        // Each order has exactly two stops: loading ("Z") on the order date at 8:00, and unloading
        // ("R") the next day at 9:30. Godz is a Date column, so the clock time goes through stamp.
        c.db.execute(stopSql,
            { 1, number, 1, QStringLiteral("Z"), QStringLiteral("PL"), date, stamp(date, 8, 0),
                QStringLiteral("10:00"), QStringLiteral("Magazyn nadawcy, ") + from,
                QStringLiteral("Palety"), QStringLiteral("tel. 600 100 200") });
        c.db.execute(stopSql,
            { 1, number, 2, QStringLiteral("R"), QStringLiteral("PL"), date.addDays(1),
                stamp(date.addDays(1), 9, 30), QStringLiteral("terminowo"),
                QStringLiteral("Magazyn odbiorcy, ") + to, QStringLiteral("Palety"),
                QStringLiteral("tel. 600 300 400") });
    }
}

// Warehouse releases draw only from goods and are valued at purchase price, not at the net sales
// price used by orders.
void writeWarehouse(Context &c)
{
    insertRow(c, "swrmg", "indrmg,nazwa", { 1, QStringLiteral("Magazyn główny") });
    const QString headerSql = insertSql("mgdok",
        "Indrmg,Rodzaj,Inddok,Numer,Data,Indkon,Nazkon,WartNetto,Podstawa,Miesiac,Rok,Indoso,"
        "Wskzam");
    const QString lineSql = insertSql(
        "mgpoz", "Indrmg,Inddok,Numer,Pozycja,Indpro,symbol,Ilosc,Cenazak,WartNetto,Indwks");
    YearlyNumbers numbers(QStringLiteral("Numer/Rok[4]/WZ"));
    const int count = c.siblingCount;
    for (int i = 0; i < count; ++i) {
        const QDate date = dateOf(c, i, count);
        const QString number = numbers.next(date);
        const Contractor &k = c.domestic.at(c.rng.range(0, int(c.domestic.size()) - 1));
        Currency total;
        const int lines = c.rng.range(1, 4);
        for (int n = 1; n <= lines; ++n) {
            const Product &p = c.goods.at(c.rng.range(0, int(c.goods.size()) - 1));
            const int quantity = c.rng.range(1, 25);
            const Currency value = scaled(p.purchase, quantity, 1);
            total += value;
            c.db.execute(lineSql,
                { 1, QStringLiteral("WZ"), number, n, p.id, p.symbol, quantity, money(p.purchase),
                    money(value), p.marker });
        }
        c.db.execute(headerSql,
            { 1, QStringLiteral("WZ"), QStringLiteral("WZ"), number, date, k.id, k.name,
                money(total), QStringLiteral("Zamówienie odbiorcy"), date.month(), date.year(),
                QStringLiteral("AD"), date.year() < c.today.year() });
    }
}

// Cash receipts for the documents settled in cash, with a payment to the bank after every ten,
// and bank entries for documents paid by transfer.
void writeCash(Context &c)
{
    // The cash register numbers its documents monthly from a "Numer/Miesiąc/Rok[4]" template. The
    // number lambda below follows the same template and monthly reset.
    insertRow(c, "swrka", "indrka,nazwa,Waluta,NumSzablon,NumAuto,NumEdycja,NumMiesieczna",
        { 1, QStringLiteral("Kasa główna"), QStringLiteral("PLN"),
            QStringLiteral("Numer/Miesiąc/Rok[4]"), true, false, true });
    insertRow(c, "swopk", "indopk,nazwa,rodzaj",
        { 1, QStringLiteral("Wpłata za fakturę"), QStringLiteral("KP") });
    insertRow(c, "swopk", "indopk,nazwa,rodzaj",
        { 2, QStringLiteral("Odprowadzenie gotówki do banku"), QStringLiteral("KW") });

    const QString cashSql = insertSql("kadok",
        "indrka,numer,data,Inddok,Indopk,Dotyczy,Indkon,Nazkon,SaldoPocz,Ma,Wn,SaldoKonc,miesiac,"
        "rok,"
        "Indoso,Datazap,ZRodzaj,ZRejestr,ZNumer,Wskzam");
    // This is the running cash balance, starting at zero. Each document's opening balance is the
    // previous document's closing balance, so the saldo columns chain without gaps.
    Currency balance;
    int sequence = 0;
    int month = 0;
    // The month key is year × 12 + month, so March 2025 gives 24303. Receipts and payouts share
    // one counter and one sequence per month. The initial 0 matches no real month, so the first
    // document is number 1.
    auto number = [&](const QDate &date) {
        if (date.year() * 12 + date.month() != month) {
            month = date.year() * 12 + date.month();
            sequence = 0;
        }
        return formatNumber(QStringLiteral("Numer/Miesiąc/Rok[4]"), ++sequence, date);
    };
    int receipts = 0;
    for (const Context::DocumentRef &d : std::as_const(c.paidInCash)) {
        const Currency opening = balance;
        balance += d.gross;
        const QString about
            = QStringLiteral("%1 %2 z %3")
                  .arg(d.kind, d.number, d.date.toString(QStringLiteral("dd.MM.yyyy")));
        // The buyer's current name is read back from swkon for each receipt, so contractors must
        // be written before this runs.
        const QString buyer
            = c.db.scalar(
                      QStringLiteral("SELECT nazwa FROM swkon WHERE Indkon = ?"), { d.contractor })
                  .toString();
        // A receipt puts the amount in Ma and leaves Wn Null. ZRodzaj "SPR" with the register id
        // and number points the receipt at the settled invoice.
        c.db.execute(cashSql,
            { 1, number(d.date), d.date, QStringLiteral("KP"), 1, about, d.contractor, buyer,
                money(opening), money(d.gross), QVariant(), money(balance), d.date.month(),
                d.date.year(), QStringLiteral("AD"), stamp(d.date, 12, 0), QStringLiteral("SPR"),
                d.registerId, d.number, d.date.year() < c.today.year() });
        // Every tenth receipt is followed by a payout of 80% of the balance, rounded half to even
        // to whole grosze. For example, a balance of 1000.00 pays out 800.00 and leaves 200.00.
        // The payout goes in Wn, with no contractor and no link.
        if (++receipts % 10 == 0) {
            const Currency out = scaled(balance, 8, 10);
            const Currency before = balance;
            balance -= out;
            c.db.execute(cashSql,
                { 1, number(d.date), d.date, QStringLiteral("KW"), 2,
                    QStringLiteral("Odprowadzenie gotówki do banku"), QVariant(), QVariant(),
                    money(before), QVariant(), money(out), money(balance), d.date.month(),
                    d.date.year(), QStringLiteral("AD"), stamp(d.date, 16, 0), QVariant(),
                    QVariant(), QVariant(), d.date.year() < c.today.year() });
        }
    }

    // Bank entries carry only the paid amount in Ma and the link to the invoice. There is one
    // entry per document paid by transfer.
    const QString bankSql = insertSql("bapoz", "Wn,Ma,ZRodzaj,ZRejestr,ZNumer");
    for (const Context::DocumentRef &d : std::as_const(c.paidTransfers))
        c.db.execute(
            bankSql, { QVariant(), money(d.gross), QStringLiteral("SPR"), d.registerId, d.number });
}

} // namespace

// Program rows are always written. The documents need at least one domestic contractor and one
// product to pick from, so without them the function stops there. Cash entries read paidInCash and
// paidTransfers, so those lists must be filled before this is called.
void writeSiblings(Context &c)
{
    writePrograms(c);
    if (c.domestic.isEmpty() || c.products.isEmpty())
        return;
    writeOrders(c);
    writeTransport(c);
    writeWarehouse(c);
    writeCash(c);
}

} // namespace dravik::sample
