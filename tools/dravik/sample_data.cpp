// The sample company, its dictionaries and registers, and the number helpers they need.

#include "dravik/structure.h"
#include "sample_p.h"

#include <QDateTime>

#include <cstdlib>

namespace dravik::sample {

// ---- helpers ---------------------------------------------------------------------------------

QString Random::digits(int count)
{
    // Each character is '0' plus a value from range(0, 9), so the string has exactly count
    // characters, and a count of zero or less gives an empty string.
    QString s;
    s.reserve(count);
    for (int i = 0; i < count; ++i)
        s += QLatin1Char(char('0' + range(0, 9)));
    return s;
}

// Computes amount × numerator / denominator and rounds it to a whole grosz with ties going to the
// even grosz. For example, raw 250 times 1/1 gives q = 2 with an exact half, and stays at raw 200.
// Raw 350 gives q = 3 with an exact half, which is odd, so it becomes raw 400.
Currency scaled(Currency amount, qint64 numerator, qint64 denominator)
{
    // In units of a grosz (100 raw units): a / b, halves to even.
    const qint64 a = amount.raw() * numerator;
    const qint64 b = denominator * 100;
    // The sign is taken from the two operands and the division works on magnitudes, so truncation
    // and the remainder behave the same for negative amounts and rounding is symmetric around
    // zero.
    const bool negative = (a < 0) != (b < 0);
    const qint64 ua = a < 0 ? -a : a;
    const qint64 ub = b < 0 ? -b : b;
    qint64 q = ua / ub;
    // Doubling the remainder lets it be compared with the divisor without a fraction: larger means
    // past the half, and equal means exactly half.
    const qint64 twice = 2 * (ua % ub);
    if (twice > ub || (twice == ub && q % 2 == 1))
        ++q;
    return Currency::fromRaw((negative ? -q : q) * 100);
}

// Draws a first digit from 1 to 9 and eight more digits, then appends the weighted sum mod 11 as
// the tenth digit. A remainder of 10 cannot be written as one digit, so the whole draw is thrown
// away and repeated.
QString nipDigits(Random &rng)
{
    static const int weights[9] = { 6, 5, 7, 2, 3, 4, 5, 6, 7 };
    for (;;) {
        QString d = QString::number(rng.range(1, 9));
        d += rng.digits(8);
        int sum = 0;
        for (int i = 0; i < 9; ++i)
            sum += weights[i] * (d.at(i).unicode() - '0');
        if (sum % 11 != 10)
            return d + QString::number(sum % 11);
    }
}

// Expects the ten digits from nipDigits and groups them 3-3-2-2, so "1234567890" becomes
// "123-456-78-90".
QString formatNip(const QString &d)
{
    return QStringLiteral("%1-%2-%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 2), d.mid(8, 2));
}

// Unlike nipDigits, it does not redraw: a remainder of 10 is turned into check digit 0 by the
// extra % 10, so the result is always nine digits.
QString regonDigits(Random &rng)
{
    static const int weights[8] = { 8, 9, 2, 3, 4, 5, 6, 7 };
    QString d = QString::number(rng.range(1, 9));
    d += rng.digits(7);
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += weights[i] * (d.at(i).unicode() - '0');
    return d + QString::number(sum % 11 % 10);
}

// Splits the account number into runs of four joined by single spaces, so 16 digits give four
// groups. A length that is not a multiple of four leaves a shorter last group.
QString BankAccount::accountGrouped() const
{
    QStringList groups;
    for (int i = 0; i < account.size(); i += 4)
        groups << account.mid(i, 4);
    return groups.join(QLatin1Char(' '));
}

// Appends the bank code, the 16 random digits and "PL00" in digit form, then reduces the whole
// number mod 97 one digit at a time. This way the number of 30 or more digits never has to fit in
// an integer.
BankAccount bankAccount(Random &rng, const QString &bank)
{
    BankAccount a;
    a.bank = bank;
    a.account = rng.digits(16);
    // IBAN check digits of a Polish account: "PL" is 2521, followed by "00".
    const QString number = a.bank + a.account + QStringLiteral("252100");
    // rest stays below 97, so rest * 10 + 9 never exceeds 969 and the running value fits easily in
    // an int.
    int rest = 0;
    for (const QChar ch : number)
        rest = (rest * 10 + (ch.unicode() - '0')) % 97;
    // rest lies in 0..96, so 98 - rest lies in 2..98 and is zero-padded to two characters. For
    // example, rest 95 gives "03".
    a.checkDigits = QStringLiteral("%1").arg(98 - rest, 2, 10, QLatin1Char('0'));
    return a;
}

// Replaces the literal placeholders in the template. Sequence 7 and month 3 turn
// "Numer/Miesiąc/Rok[4]" into "7/03/" followed by the four-digit year. Rok[2] keeps only the last
// two digits of the year.
QString formatNumber(const QString &numberTemplate, int sequence, const QDate &date)
{
    QString n = numberTemplate;
    n.replace(QStringLiteral("Numer"), QString::number(sequence));
    n.replace(
        QStringLiteral("Miesiąc"), QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')));
    n.replace(QStringLiteral("Rok[4]"), QString::number(date.year()));
    n.replace(QStringLiteral("Rok[2]"), QString::number(date.year()).right(2));
    return n;
}

// Writes an uncompressed 24-bit BMP in memory: a 14-byte file header, a 40-byte info header, then
// the pixels. That puts the pixel data at offset 54, and with 24576 pixel bytes the size field
// reads 24630.
QByteArray logoFile()
{
    constexpr int width = 128, height = 64;
    // 128 pixels × 3 bytes = 384 bytes, which is divisible by four, so BMP rows need no padding
    // bytes.
    constexpr int rowBytes = width * 3; // already a multiple of four
    constexpr int pixelBytes = rowBytes * height;
    QByteArray bmp;
    // BMP header fields are little-endian, so the low byte is written first.
    auto put16 = [&](int v) {
        bmp.append(char(v & 0xFF));
        bmp.append(char((v >> 8) & 0xFF));
    };
    auto put32 = [&](int v) {
        put16(v & 0xFFFF);
        put16((v >> 16) & 0xFFFF);
    };
    bmp.append("BM");
    // After the file size come the reserved field and the pixel offset. Next are the info header
    // size, the width and a positive height (meaning rows are stored bottom-up), then 1 plane and
    // 24 bits per pixel. The last fields are no compression, the image size, 2835 pixels per metre
    // (about 72 dpi) on both axes, and no palette.
    put32(54 + pixelBytes);
    put32(0);
    put32(54);
    put32(40);
    put32(width);
    put32(height);
    put16(1);
    put16(24);
    put32(0);
    put32(pixelBytes);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int y = 0; y < height; ++y) { // bottom-up rows, blue-green-red pixels
        for (int x = 0; x < width; ++x) {
            // Rows are written bottom-up, so top turns the loop index back into the distance from
            // the top edge.
            const int top = height - 1 - y;
            // A white "V" on a blue gradient.
            const int arm = std::abs(x - width / 2) - top / 2;
            const bool mark = top > 8 && top < 56 && arm >= 0 && arm < 8;
            // Off the mark, blue runs from 160 to 223 across the width and green from 60 to 123
            // down the height. Both stay within one byte.
            bmp.append(char(mark ? 255 : 160 + x / 2));
            bmp.append(char(mark ? 255 : 60 + top));
            bmp.append(char(mark ? 255 : 20));
        }
    }
    bmp.append('\0'); // the stored form ends with one 0 byte
    return bmp;
}

QString monthName(int month)
{
    static const char *const names[12] = { "Styczeń", "Luty", "Marzec", "Kwiecień", "Maj",
        "Czerwiec", "Lipiec", "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień" };
    // month must be 1..12; any other value indexes outside the table.
    return QString::fromUtf8(names[month - 1]);
}

QString insertSql(const char *table, const char *columns)
{
    // Column names are split on bare commas and not trimmed, so callers list them without spaces.
    // For example, "a,b" becomes "INSERT INTO t (a, b) VALUES (?, ?)".
    const QStringList cols = QString::fromLatin1(columns).split(QLatin1Char(','));
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(table), cols.join(QStringLiteral(", ")),
            marks.join(QStringLiteral(", ")));
}

void insertRow(Context &c, const char *table, const char *columns, const QVariantList &values)
{
    // The values are passed positionally, so their count and order must match the column list
    // exactly.
    c.db.execute(insertSql(table, columns), values);
}

QVariant money(Currency value)
{
    return QVariant::fromValue(value);
}

QVariant stamp(const QDate &date, int hour, int minute)
{
    // Seconds are zero and the time is fixed in UTC, so the stamp does not depend on the local
    // time zone.
    return QDateTime(date, QTime(hour, minute), Qt::UTC);
}

// ---- company, dictionaries, registers --------------------------------------------------------

void writeCompany(Context &c)
{
    // The offices are inserted with indusk 1..5 in list order. The company row's Indusk value of 1
    // refers to the first of them.
    const QStringList offices = { QStringLiteral("Urząd Skarbowy Warszawa-Śródmieście"),
        QStringLiteral("Drugi Urząd Skarbowy Warszawa-Śródmieście"),
        QStringLiteral("Pierwszy Urząd Skarbowy w Krakowie"),
        QStringLiteral("Urząd Skarbowy Poznań-Wilda"), QStringLiteral("Urząd Skarbowy w Gdańsku") };
    for (int i = 0; i < offices.size(); ++i)
        insertRow(c, "swusk", "indusk,nazwa", { i + 1, offices.at(i) });

    // One draw feeds both columns: NIP gets the dashed form and NIPU gets "PL" plus the plain ten
    // digits.
    const QString nip = nipDigits(c.rng);
    const QString name = QStringLiteral("Przykładowa Firma Handlowa Sp. z o.o.");
    // The 25 values line up one-to-one with the 25 columns, ending with the generated BMP bytes
    // for Logo.
    insertRow(c, "dbfir",
        "OsobaFizyczna,nazwa,Skrot,NIP,NIPU,Regon,Kraj,Wojewodztwo,Powiat,Gmina,Ulica,Nrdomu,"
        "Nrlokalu,Kod,Miejscowosc,Poczta,Indusk,Telefon,Faks,Www,Email,Naglowek1,Naglowek2,"
        "Naglowek3,Logo",
        { false, name, QStringLiteral("Przykładowa Firma"), formatNip(nip),
            QStringLiteral("PL") + nip, regonDigits(c.rng), QStringLiteral("Polska"),
            QStringLiteral("mazowieckie"), QStringLiteral("Warszawa"), QStringLiteral("Warszawa"),
            QStringLiteral("ul. Przykładowa"), QStringLiteral("12"), QStringLiteral("4"),
            QStringLiteral("00-950"), QStringLiteral("Warszawa"), QStringLiteral("Warszawa"), 1,
            QStringLiteral("22 555 01 00"), QStringLiteral("22 555 01 01"),
            QStringLiteral("www.przykladowa-firma.pl"),
            QStringLiteral("biuro@przykladowa-firma.pl"), name,
            QStringLiteral("ul. Przykładowa 12 lok. 4, 00-950 Warszawa"),
            // The document print-outs add the NIP line themselves.
            QStringLiteral("tel. 22 555 01 00, biuro@przykladowa-firma.pl"), logoFile() });
}

void writeDictionaries(Context &c)
{
    // Writes all twelve months of every year from firstDay's year through today's, including
    // months still in the future.
    for (int year = c.firstDay.year(); year <= c.today.year(); ++year)
        for (int month = 1; month <= 12; ++month)
            insertRow(c, "dboko", "Miesiac,Rok,nazwa",
                { month, year, QStringLiteral("%1 %2").arg(monthName(month)).arg(year) });

    const QList<QStringList> units = { { QStringLiteral("szt"), QStringLiteral("Sztuka") },
        { QStringLiteral("kg"), QStringLiteral("Kilogram") },
        { QStringLiteral("m"), QStringLiteral("Metr") },
        { QStringLiteral("opak"), QStringLiteral("Opakowanie") },
        { QStringLiteral("godz"), QStringLiteral("Godzina") },
        { QStringLiteral("usł"), QStringLiteral("Usługa") } };
    for (const QStringList &u : units)
        insertRow(c, "swjed", "Indjed,nazwa", { u.at(0), u.at(1) });

    struct Vat {
        const char *code;
        const char *name;
        double rate;
        bool kindRequired;
    };
    // "0", "zw" and "np" all carry rate 0 but stay separate codes. Only the 8 and 5 rates set
    // kindRequired, which goes to Wymksp.
    static const Vat rates[] = { { "23", "Stawka podstawowa 23%", 23, false },
        { "8", "Stawka obniżona 8%", 8, true }, { "5", "Stawka obniżona 5%", 5, true },
        { "0", "Stawka 0%", 0, false }, { "zw", "Zwolniona z podatku", 0, false },
        { "np", "Nie podlega opodatkowaniu", 0, false } };
    for (const Vat &v : rates)
        insertRow(c, "swvat", "Indvat,nazwa,wartosc,Wymksp",
            { QString::fromUtf8(v.code), QString::fromUtf8(v.name), v.rate, v.kindRequired });

    // These classification codes are the Indksp values that the swkla rows below refer to.
    insertRow(c, "swksp", "Indksp,nazwa",
        { QStringLiteral("PKWiU"), QStringLiteral("Polska Klasyfikacja Wyrobów i Usług") });
    insertRow(c, "swksp", "Indksp,nazwa",
        { QStringLiteral("CN"), QStringLiteral("Nomenklatura scalona") });

    insertRow(
        c, "swwal", "Indwal,nazwa", { QStringLiteral("PLN"), QStringLiteral("Złoty polski") });
    insertRow(c, "swwal", "Indwal,nazwa", { QStringLiteral("EUR"), QStringLiteral("Euro") });
    insertRow(
        c, "swwal", "Indwal,nazwa", { QStringLiteral("USD"), QStringLiteral("Dolar amerykański") });

    for (const char *g : { "Odbiorcy krajowi", "Odbiorcy detaliczni", "Odbiorcy zagraniczni" })
        insertRow(c, "swgko", "nazwa", { QString::fromUtf8(g) });

    // TOW and USL are the Indwks values that the product groups inserted next point back to.
    insertRow(c, "swwks", "Indprg,Indwks,nazwa",
        { kProgramCode, QStringLiteral("TOW"), QStringLiteral("Sprzedaż towarów") });
    insertRow(c, "swwks", "Indprg,Indwks,nazwa",
        { kProgramCode, QStringLiteral("USL"), QStringLiteral("Sprzedaż usług") });
    insertRow(c, "swwks", "Indprg,Indwks,nazwa",
        { kProgramCode, QStringLiteral("WDT"), QStringLiteral("Dostawy wewnątrzwspólnotowe") });

    insertRow(c, "swgpr", "nazwa,Rodzaj,Indwks,EdycjaNazwy,EdycjaJm",
        { QStringLiteral("Towary handlowe"), QStringLiteral("Towary"), QStringLiteral("TOW"), false,
            false });
    insertRow(c, "swgpr", "nazwa,Rodzaj,Indwks,EdycjaNazwy,EdycjaJm",
        { QStringLiteral("Usługi"), QStringLiteral("Usługi"), QStringLiteral("USL"), true, false });

    insertRow(c, "swgrb", "nazwa,rabat1,rabat2,rabat3",
        { QStringLiteral("Rabat stały"), 2.0, 5.0, 10.0 });
    insertRow(c, "swgrb", "nazwa,rabat1,rabat2,rabat3", { QStringLiteral("Hurt"), 5.0, 7.5, 12.5 });

    // The bank code is passed as eight digits; the check digits go to RachLk, the code to RachBank
    // and the grouped account to Rachunek.
    const BankAccount own = bankAccount(c.rng, QStringLiteral("10201026"));
    insertRow(c, "swrch", "nazwa,Bank,RachLk,RachBank,Rachunek",
        { QStringLiteral("Rachunek podstawowy"), QStringLiteral("Bank Przykładowy S.A."),
            own.checkDigits, own.bank, own.accountGrouped() });

    // Payment forms 1-4: cash and card settle at once.
    insertRow(
        c, "swfpl", "nazwa,AutoRozlicz,BezTerminu", { QStringLiteral("Gotówka"), true, false });
    insertRow(
        c, "swfpl", "nazwa,AutoRozlicz,BezTerminu", { QStringLiteral("Przelew"), false, false });
    insertRow(c, "swfpl", "nazwa,AutoRozlicz,BezTerminu",
        { QStringLiteral("Karta płatnicza"), true, false });
    insertRow(
        c, "swfpl", "nazwa,AutoRozlicz,BezTerminu", { QStringLiteral("Kompensata"), false, true });

    insertRow(c, "swdni", "Inddni,nazwa", { 0, QStringLiteral("Płatne od ręki") });
    // Together with the 0-day term these give Inddni values 0, 7, 14, 21 and 30, which are the
    // startDays used by the registers.
    for (int d : { 7, 14, 21, 30 })
        insertRow(c, "swdni", "Inddni,nazwa", { d, QStringLiteral("%1 dni").arg(d) });

    // The footer is RTF text in code page 1250, with the Polish letter written as a hex escape.
    insertRow(c, "swsds", "nazwa,Tresc",
        { QStringLiteral("Stopka standardowa"),
            QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                           "\\f0\\fs16 Dzi\\'eakujemy za zakupy. Zapraszamy ponownie.\\par}") });

    struct Kind {
        const char *code, *symbol, *name;
    };
    static const Kind kinds[] = { { "PKWiU", "10.71.11.0", "Pieczywo świeże" },
        { "PKWiU", "10.83.11.0", "Kawa niepalona i palona" },
        { "PKWiU", "58.11.1", "Książki drukowane" }, { "PKWiU", "01.24.10.0", "Jabłka" },
        { "CN", "0901 21 00", "Kawa palona" } };
    // Every classification entry is stamped with the operator code "AD" and with firstDay as its
    // date.
    for (const Kind &k : kinds)
        insertRow(c, "swkla", "Indksp,Symksp,nazwa,Indoso,Datazap",
            { QString::fromUtf8(k.code), QString::fromUtf8(k.symbol), QString::fromUtf8(k.name),
                QStringLiteral("AD"), c.firstDay });
}

void writeRegisters(Context &c)
{
    // With siblings set, the three cash-desk columns get 1, 1 and 2; otherwise they stay NULL.
    const bool cash = c.options.siblings;
    // An empty mark or currency is stored as NULL, while Startwal falls back to PLN. startForm
    // follows the payment-form numbering noted above, where 2 is the transfer and 1 is cash.
    auto add = [&](Register r, const QString &mark, int startForm, QVariant startDays) {
        insertRow(c, "swrsp",
            "nazwa,Dokumenty,Oznaczenie,PodstawaVAT,SposobVAT,MiesiacVAT,Indwal,Startwal,NumAuto,"
            "NumEdycja,NumSzablon,NumMiesieczna,StartDok,Startfpl,Startdni,Startter,Startrch,"
            "Startblok,Stopka,KasaIndrka,KasaKPIndopk,KasaKWIndopk,KasaAutoMod",
            { r.name, r.kinds, mark.isEmpty() ? QVariant() : mark, r.basis, r.method, false,
                r.currency.isEmpty() ? QVariant() : r.currency,
                r.currency.isEmpty() ? QStringLiteral("PLN") : r.currency, true, false,
                r.numberTemplate, r.monthly, r.invoiceKind, startForm, startDays,
                QStringLiteral("[data]"), 1, false, QStringLiteral("Prosimy o terminową zapłatę."),
                cash ? QVariant(1) : QVariant(), cash ? QVariant(1) : QVariant(),
                cash ? QVariant(2) : QVariant(), false });
        // The id must be read right after this insert, before any other statement runs. The
        // register is then appended, so c.registers keeps the insertion order.
        r.id = int(c.db.lastInsertId());
        c.registers << r;
    };
    // The kind list keeps each code followed by one separator.
    add({ 0, QStringLiteral("Sprzedaż krajowa"), QStringLiteral("FVAT;KFVAT;"),
            QStringLiteral("NETTO"), QStringLiteral("POZYCJA"),
            QStringLiteral("Numer/Miesiąc/Rok[4]"), true, QString(), QStringLiteral("FVAT"),
            QStringLiteral("KFVAT") },
        QString(), 2, 14);
    // This register stores gross prices, computes VAT over the footer, and adds "D" as its mark.
    add({ 0, QStringLiteral("Sprzedaż detaliczna"), QStringLiteral("FVAT;KFVAT;"),
            QStringLiteral("BRUTTO"), QStringLiteral("STOPKA"), QStringLiteral("Numer/Rok[4]/D"),
            false, QString(), QStringLiteral("FVAT"), QStringLiteral("KFVAT") },
        QStringLiteral("D"), 1, 0);
    add({ 0, QStringLiteral("Faktury pro-forma"), QStringLiteral("FPRO;"), QStringLiteral("NETTO"),
            QStringLiteral("POZYCJA"), QStringLiteral("Numer/Rok[2]/PF"), false, QString(),
            QStringLiteral("FPRO"), QString() },
        QString(), 2, 7);
    // This is the only register with a currency: both Indwal and Startwal are EUR.
    add({ 0, QStringLiteral("Dostawy WDT"), QStringLiteral("FWDT;KFWDT;"), QStringLiteral("NETTO"),
            QStringLiteral("POZYCJA"), QStringLiteral("Numer/Rok[4]/WDT"), false,
            QStringLiteral("EUR"), QStringLiteral("FWDT"), QStringLiteral("KFWDT") },
        QString(), 2, 30);
}

} // namespace dravik::sample
