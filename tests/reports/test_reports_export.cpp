// The data export formats on real print-outs: the invoice (its first band stacks the title, the
// number, the buyer and the dates at one left edge, its column heads take two lines, its totals
// stand in the report footer) and the sales register by contractor (groups with sums, a report
// total). Each is written in every data format and read back: CSV, TSV, character-separated
// text and TTX parsed here, DIF and the three Excel entries by LibreOffice (one conversion per
// input filter, every file of it at once). Every text must come back as a text of its own, in
// reading order, with every line and every total.

#include "designworld.h"
#include "platform/report/export.h"
#include "support/testsupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <optional>

using designworld::World;

namespace {

using Grid = QList<QStringList>;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Delimited text as a spreadsheet reads it: a field that begins with the quote runs to the
// closing quote (a doubled quote inside stands for one, line ends inside belong to the field);
// rows end at CR LF or LF. No quote: every character is the field's.
Grid parseDelimited(QString text, QChar separator, const QString &quote)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    Grid rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    const QChar q = quote.isEmpty() ? QChar() : quote.at(0);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == q && i + 1 < text.size() && text.at(i + 1) == q) {
                field += q;
                ++i;
            } else if (c == q) {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (!quote.isEmpty() && c == q && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == separator) {
            row << field;
            field.clear();
            fieldStarted = false;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            row << field;
            rows << row;
            row.clear();
            field.clear();
            fieldStarted = false;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (!row.isEmpty() || !field.isEmpty())
        rows << (row << field);
    return rows;
}

// The texts of a row, a cell of several lines giving one text per line, runs of blanks as one
// (the amount in words prints two between words).
QStringList texts(const QStringList &row)
{
    QStringList out;
    for (const QString &cell : row)
        for (const QString &line : cell.split(u'\n'))
            if (!line.trimmed().isEmpty())
                out << line.simplified();
    return out;
}

QStringList texts(const Grid &g)
{
    QStringList out;
    for (const QStringList &row : g)
        out << texts(row);
    return out;
}

// An amount in grosze, whatever grouping and decimal mark the writer or the reader chose.
std::optional<qint64> grosze(QString t)
{
    t.remove(QRegularExpression(QStringLiteral("[\\s\\x{00A0}\\x{202F}]")));
    if (t.contains(u',') && t.contains(u'.'))
        t.remove(u',');
    t.replace(u',', u'.');
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    return qRound64(t.toDouble() * 100);
}

// The first row from `from` on that holds every text (each a text of its own) and every amount;
// -1 for none.
qsizetype rowAt(
    const Grid &g, const QStringList &wanted, const QList<qint64> &amounts, qsizetype from = 0)
{
    for (qsizetype i = from; i < g.size(); ++i) {
        const QStringList t = texts(g.at(i));
        QList<qint64> found;
        for (const QString &s : t)
            if (const auto a = grosze(s))
                found << *a;
        bool all = true;
        for (const QString &w : wanted)
            all = all && t.contains(w);
        for (qint64 a : amounts)
            all = all && found.contains(a);
        if (all)
            return i;
    }
    return -1;
}

bool rowHas(const Grid &g, const QStringList &wanted, const QList<qint64> &amounts)
{
    return rowAt(g, wanted, amounts) >= 0;
}

// A date as one of the writers or LibreOffice shows it.
bool hasDate(const QStringList &t, QDate d)
{
    for (const char *f : { "yyyy-MM-dd", "dd.MM.yyyy", "M/d/yy", "M/d/yyyy" })
        if (t.contains(d.toString(QString::fromLatin1(f))))
            return true;
    return false;
}

// The parts follow one another: empty when they do, else the first out of place.
QString outOfOrder(const QStringList &t, const QStringList &parts)
{
    qsizetype at = 0;
    for (const QString &part : parts) {
        const qsizetype next = t.indexOf(part, at);
        if (next < 0)
            return part;
        at = next + 1;
    }
    return QString();
}

struct Written {
    QString label; // design and format
    QString file; // the export
    QString readBack; // the file read (LibreOffice's CSV for DIF and Excel)
    QChar separator; // of the file read
    QString quote;
    bool pageHeader = true; // the export carries the page header
};

} // namespace

class TestReportsExport : public QObject {
    Q_OBJECT

private slots:
    void dataFormatsKeepEveryText();
};

void TestReportsExport::dataFormatsKeepEveryText()
{
    World w;
    // The six-rate invoice of the world: lines' gross 1230.00, 216.00, 10.61, 50.00, 30.00,
    // 20.00; together 1310.10 net, 246.51 VAT, 1556.61 gross. The company's header lines take
    // 255 characters each and wrap on the page: each comes back as the one text typed.
    const QStringList header = w.longHeader();
    w.sixRates();
    bool ok = false;
    const auto invoice = w.run(QStringLiteral("rapDOKNP1"), QStringLiteral("1/09/2024"),
        QStringLiteral("FVAT"), &ok)->layout();
    QVERIFY(ok);

    // the register's sums: KOW 30.00, 6.90, 36.90; NOW 6.00, 0.40, 6.40; together 36.00, 7.30,
    // 43.30
    const auto registerModel = w.contractorRegister(&ok)->layout();
    QVERIFY(ok);

    testsupport::ScratchDir dir;
    const QString out = dir.file(QStringLiteral("out"));
    struct Format {
        int code;
        QString suffix;
        QChar separator;
        QString quote;
        bool office;
        bool pageHeader;
    };
    const QList<Format> formats = {
        { report::fmt::Csv, QStringLiteral(".csv"), u',', QStringLiteral("\""), false, true },
        { report::fmt::Tsv, QStringLiteral(".tsv"), u'\t', QStringLiteral("\""), false, true },
        { report::fmt::CharSeparated, QStringLiteral(".txt"), u';', QStringLiteral("'"), false,
            true },
        { report::fmt::TabSeparatedText, QStringLiteral(".ttx"), u'\t', QString(), false, true },
        { report::fmt::Dif, QStringLiteral(".dif"), u',', QStringLiteral("\""), true, true },
        // the export dialog's defaults: a record in one row, no column headings
        { report::fmt::Excel50, QStringLiteral("-22.xls"), u',', QStringLiteral("\""), true,
            false },
        // a row per printed line, with the headings
        { report::fmt::Excel70, QStringLiteral("-28.xls"), u',', QStringLiteral("\""), true, true },
        // a record in one row, the headings and the subtotals as worksheet functions
        { report::fmt::Excel80, QStringLiteral("-30.xls"), u',', QStringLiteral("\""), true, true },
    };
    QList<Written> written;
    QStringList difs;
    QStringList workbooks;
    for (const auto &[name, model] : { std::pair { QStringLiteral("faktura"), invoice },
             std::pair { QStringLiteral("rejestr"), registerModel } }) {
        for (const Format &f : formats) {
            report::ExportOptions o;
            o.FormatType = qint16(f.code);
            o.DestinationType = 1;
            o.DiskFileName = dir.file(name + f.suffix);
            o.CharFieldDelimiter = QString(f.separator);
            o.CharStringDelimiter = f.quote.isEmpty() ? QStringLiteral("\"") : f.quote;
            o.ExcelConstantColumnWidth = 10;
            o.ExcelUseTabularFormat = f.code != report::fmt::Excel70;
            o.ExcelTabHasColumnHeadings = f.pageHeader;
            o.ExcelUseWorksheetFunctions = f.code == report::fmt::Excel80;
            QCOMPARE(report::exportReport(*model, o), QStringList { o.DiskFileName });
            Written x { name + f.suffix, o.DiskFileName, o.DiskFileName, f.separator, f.quote,
                f.pageHeader };
            if (f.office) {
                (f.code == report::fmt::Dif ? difs : workbooks) << o.DiskFileName;
                x.readBack = out + u'/' + QFileInfo(o.DiskFileName).completeBaseName()
                    + QStringLiteral(".csv");
                x.separator = u',';
                x.quote = QStringLiteral("\"");
            }
            written << x;
        }
    }

    const bool office = !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
    if (office) {
        const auto convert = [&](const QString &in, const QStringList &files) {
            QStringList args { QStringLiteral("-env:UserInstallation=file://")
                    + dir.file(QStringLiteral("profile")),
                QStringLiteral("--headless"), QStringLiteral("--norestore") };
            if (!in.isEmpty())
                args << QStringLiteral("--infilter=") + in;
            args << QStringLiteral("--convert-to")
                 << QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76")
                 << QStringLiteral("--outdir") << out << files;
            QProcess p;
            p.start(QStringLiteral("soffice"), args);
            QVERIFY2(p.waitForFinished(600000), "soffice did not finish");
        };
        convert(QString(), workbooks);
        convert(QStringLiteral("DIF:76"), difs); // the DIF is UTF-8
    }

    for (const Written &x : written) {
        const bool readByOffice = x.readBack != x.file;
        if (readByOffice && !office)
            continue;
        const QString raw = QString::fromUtf8(readAll(x.readBack));
        QVERIFY2(!raw.isEmpty(), qPrintable(x.label + QStringLiteral(": nothing read back")));
        const Grid g = parseDelimited(raw, x.separator, x.quote);
        const QStringList t = texts(g);
        const QByteArray label = x.label.toUtf8() + "\n" + t.join(u'|').toUtf8();
        const auto has = [&](const QString &s) { return t.contains(s); };
        QVERIFY2(!t.contains(QStringLiteral("Strona 1 z 1")), label);

        if (x.label.startsWith(QLatin1String("faktura"))) {
            // each stacked text a text of its own, none lost, none run together
            for (const char *s : { "Faktura VAT", "Nr", "1/09/2024", "Nabywca", "Kowal sp. z o.o.",
                     "ul. Leśna 2, 00-950 Kraków", "NIP: 526-000-12-46", "Data", "wystawienia",
                     "sprzedaży", "Cena", "jedn. netto", "Wartość", "brutto", "Do zapłaty",
                     "Słownie: jeden tysiąc pięćset pięćdziesiąt sześć 61/100",
                     "Dziękujemy za zakupy", "Stopka" })
                QVERIFY2(has(QString::fromUtf8(s)), label + "\nlacks: " + s);
            QVERIFY2(hasDate(t, QDate(2024, 9, 10)) && hasDate(t, QDate(2024, 9, 9)), label);
            for (const QString &line : header)
                QVERIFY2(has(line) == x.pageHeader, label + "\nheader line: " + line.toUtf8());
            const QList<std::pair<const char *, qint64>> lines { { "Śruba M8", 123000 },
                { "Chleb", 21600 }, { "Książka", 1061 }, { "Eksport", 5000 },
                { "Szkolenie", 3000 }, { "Usługa poza krajem", 2000 } };
            for (const auto &[name, gross] : lines)
                QVERIFY2(rowHas(g, { QString::fromUtf8(name) }, { gross }), label + "\n" + name);
            // the VAT table, "Razem" and "Do zapłaty"
            QVERIFY2(rowHas(g, {}, { 100000, 23000, 123000 }), label);
            QVERIFY2(rowHas(g, {}, { 1010, 51, 1061 }), label);
            QVERIFY2(rowHas(g, { QStringLiteral("Razem") }, { 131010, 24651, 155661 }), label);
            QVERIFY2(rowHas(g, { QStringLiteral("Do zapłaty") }, { 155661 }), label);
            const QString misplaced = outOfOrder(t,
                { QStringLiteral("Faktura VAT"), QStringLiteral("Nr"), QStringLiteral("Nabywca"),
                    QStringLiteral("Kowal sp. z o.o."), QStringLiteral("Śruba M8"),
                    QStringLiteral("Usługa poza krajem"), QStringLiteral("Razem") });
            QVERIFY2(misplaced.isEmpty(), label + "\nout of order: " + misplaced.toUtf8());
            // the footer from the top: the VAT table's heading and rows, "Razem", "Do zapłaty",
            // the amount in words; each in rows of its own
            const QList<std::pair<QStringList, QList<qint64>>> footer {
                { { QStringLiteral("Kwota VAT") }, {} }, { {}, { 100000, 23000, 123000 } },
                { {}, { 1010, 51, 1061 } },
                { { QStringLiteral("Razem") }, { 131010, 24651, 155661 } },
                { { QStringLiteral("Do zapłaty") }, { 155661 } },
                { { QStringLiteral(
                      "Słownie: jeden tysiąc pięćset pięćdziesiąt sześć 61/100") },
                    {} } };
            qsizetype at = -1;
            for (const auto &[want, amounts] : footer) {
                at = rowAt(g, want, amounts, at + 1);
                QVERIFY2(at >= 0,
                    label + "\nfooter out of order at: " + want.join(u' ').toUtf8()
                        + QByteArray::number(amounts.value(0)));
            }
            // the VAT table's amounts are numbers like the lines': in the formats that write a
            // number plain and a text quoted, no amount as a quoted text
            if (x.label.endsWith(QLatin1String(".csv")) || x.label.endsWith(QLatin1String(".tsv")))
                QVERIFY2(!raw.contains(QRegularExpression(x.quote
                             + QStringLiteral("-?\\d[\\d \\x{00A0}]*,\\d\\d") + x.quote)),
                    label);
        } else {
            for (const char *s : { "Moje zestawienie", "KOW Kowal", "NOW Nowak" })
                QVERIFY2(has(QString::fromUtf8(s)), label + "\nlacks: " + s);
            QCOMPARE(has(QStringLiteral("Wartość netto")), x.pageHeader);
            QVERIFY2(rowHas(g, { QStringLiteral("FVAT 2/2024") }, { 1000, 230, 1230 }), label);
            QVERIFY2(rowHas(g, { QStringLiteral("FVAT 3/2024") }, { 100, 0, 100 }), label);
            QVERIFY2(rowHas(g, { QStringLiteral("Razem") }, { 3000, 690, 3690 }), label);
            QVERIFY2(rowHas(g, { QStringLiteral("Razem") }, { 600, 40, 640 }), label);
            QVERIFY2(rowHas(g, { QStringLiteral("Razem") }, { 3600, 730, 4330 }), label);
            const QString misplaced = outOfOrder(t,
                { QStringLiteral("Moje zestawienie"), QStringLiteral("KOW Kowal"),
                    QStringLiteral("FVAT 2/2024"), QStringLiteral("FVAT 4/2024"),
                    QStringLiteral("Razem"), QStringLiteral("NOW Nowak"),
                    QStringLiteral("FVAT 1/2024"), QStringLiteral("FVAT 3/2024"),
                    QStringLiteral("Razem"), QStringLiteral("Razem") });
            QVERIFY2(misplaced.isEmpty(), label + "\nout of order: " + misplaced.toUtf8());
        }
    }
    if (!office)
        QSKIP("LibreOffice (soffice) is not installed: DIF and Excel were not read back");
}

QTEST_MAIN(TestReportsExport)
#include "test_reports_export.moc"
