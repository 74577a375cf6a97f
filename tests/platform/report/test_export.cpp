// The export writers: one two-page sample report with Polish letters and group sums written in
// every format and read back by the programs that open such files (LibreOffice headless,
// pdftotext), the formats' own rules on small reports, and the staging of the files (an old file
// stays whole and no temporary file is left when a write fails).

#include "platform/errors/errors.h"
#include "platform/report/export.h"
#include "platform/report/report.h"
#include "platform/text/codepage.h"
#include "reportfixture.h"
#include "support/testsupport.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <cerrno>
#include <unistd.h>

using namespace report;
using namespace reportfixture;
using vtext::Currency;

namespace {

// Layout always uses a fixed date and time, so anything the report prints from them is the same on
// every run.
const LayoutOptions kOptions { QDateTime(QDate(2024, 3, 7), QTime(12, 0)), 1000 };

// The firm names contain a double quote, an ampersand, angle brackets and Polish letters. This
// tests each writer's escaping: CSV doubles the quotes, HTML writes entities, RTF escapes the
// letters, and the DOS text converts them to its code page.
const QStringList kFirms = { QStringLiteral("Zakład Usług \"Łódź\" & Syn"),
    QStringLiteral("Przedsiębiorstwo Żółw"), QStringLiteral("Ćma <Spółka>") };

// Three contractors of 30 documents each: two pages; document i of firm f is worth
// (f + 1) * 10.25 + i * 0.01.
std::shared_ptr<PageModel> sample(int perFirm = 30)
{
    // The raw Currency value 102500 is 10.25, so one raw unit is 1/10000 and i * 100 adds i cents.
    // For example, document 1 of firm 0 is 102600, which is 10.26, the value the delimited tests
    // expect.
    Report r = Report::fromResource(QStringLiteral("testgroups"));
    DataTable t({ { QStringLiteral("Nazkon"), dao::FieldType::Text },
        { QStringLiteral("Numer"), dao::FieldType::Text },
        { QStringLiteral("WartNetto"), dao::FieldType::Currency } });
    for (int f = 0; f < kFirms.size(); ++f)
        for (int i = 1; i <= perFirm; ++i)
            t.addRow({ kFirms.at(f), QStringLiteral("FV %1/%2").arg(i).arg(f + 1),
                QVariant::fromValue(Currency::fromRaw((f + 1) * 102500LL + i * 100LL)) });
    r.setData(t);
    return r.layout(kOptions);
}

// The group sum of firm f (0-based) in the sample, as the report prints it.
QString groupSum(int f, int perFirm = 30)
{
    // This sums the same raw values that sample writes. For f = 1 with 30 documents it is 30 *
    // 205000 + 100 * 465 = 6196500, which is 619.65. The result is formatted to two decimals so it
    // can be compared with printed text.
    qint64 raw = 0;
    for (int i = 1; i <= perFirm; ++i)
        raw += (f + 1) * 102500LL + i * 100LL;
    return nb(Currency::fromRaw(raw).toString(2));
}

// Digits and letters only: amounts compare whatever grouping and decimal mark a reader used.
QString bare(QString s)
{
    // The pattern removes ordinary whitespace, the two no-break spaces, commas and dots, so "1
    // 234,56" and "1,234.56" both become "123456".
    static const QRegularExpression re(QStringLiteral("[\\s\\x{00A0}\\x{202F},.]"));
    return s.remove(re);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a missing output file fails on the content
    // checks and not here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ExportOptions optionsFor(int code, const QString &path)
{
    // Every test starts from one baseline and changes only the fields it needs. The baseline
    // writes comma-separated fields with double-quoted strings, exports all PDF and RTF pages, and
    // writes tabular Excel with column headings and worksheet functions.
    ExportOptions o;
    o.FormatType = qint16(code);
    o.DestinationType = 1;
    o.DiskFileName = path;
    o.CharFieldDelimiter = QStringLiteral(",");
    o.CharStringDelimiter = QStringLiteral("\"");
    o.ExcelConstantColumnWidth = 10;
    o.ExcelUseTabularFormat = true;
    o.ExcelTabHasColumnHeadings = true;
    o.ExcelUseWorksheetFunctions = true;
    o.PDFExportAllPages = true;
    o.RTFExportAllPages = true;
    return o;
}

QStringList folderEntries(const QString &folder)
{
    // Hidden files are listed too, so a leftover staging file with a dot name would still show up.
    // Sorting by name keeps the comparisons stable.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFormatReadBack();
    void delimitedRules_data();
    void delimitedRules();
    void difTuples();
    void stackedTexts_data();
    void stackedTexts();
    void wrappedTextWhole();
    void dosTextCodePage();
    void htmlPagesAndNavigator();
    void rtfPageRange();
    void pdfPageRange();
    void excelSheetsAndWidths();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void failureCauses_data();
    void failureCauses();

private:
    // Both flags are set once in initTestCase. Slots that need an external program either skip
    // entirely or skip only the part that uses it.
    bool m_office = false;
    bool m_poppler = false;
};

void TestExport::initTestCase()
{
    m_office = !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
    m_poppler = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Every file read back by LibreOffice headless, started once per input filter it cannot detect
// itself (a start costs seconds, many more on a busy machine): the delimited texts under one
// filter that takes both separators, the workbooks straight into flat XML (which also shows
// their formulas), the documents into UTF-8 text. The sample's texts and amounts must come back
// from every format.
void TestExport::everyFormatReadBack()
{
    if (!m_office)
        QSKIP("LibreOffice (soffice) is not installed");
    testsupport::ScratchDir dir;
    const auto model = sample();
    // The sample's two pages are checked here, so later checks can rely on content spread over a
    // page break.
    QCOMPARE(model->pageCount(), 2);
    struct Format {
        int code;
        QString file;
        QString inFilter; // empty: detected by LibreOffice
        QString outFilter;
    };
    const QString delimited = QStringLiteral("Text - txt - csv (StarCalc):44/9,34,76,1");
    const QString calc = QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76");
    const QString flat = QStringLiteral("fods");
    const QString writer = QStringLiteral("txt:Text (encoded):UTF8");
    const QList<Format> formats = {
        { fmt::Csv, QStringLiteral("a.csv"), delimited, calc },
        { fmt::CharSeparated, QStringLiteral("b.txt"), delimited, calc },
        { fmt::Tsv, QStringLiteral("c.tsv"), delimited, calc },
        { fmt::TabSeparatedText, QStringLiteral("d.ttx"), delimited, calc },
        { fmt::Dif, QStringLiteral("e.dif"), QStringLiteral("DIF:76"), calc },
        { fmt::Excel50, QStringLiteral("f.xls"), QString(), flat },
        { fmt::Excel70, QStringLiteral("g.xls"), QString(), flat },
        { fmt::Excel80, QStringLiteral("h.xls"), QString(), flat },
        { fmt::Html32, QStringLiteral("i.html"), QStringLiteral("HTML (StarWriter)"), writer },
        { fmt::Html32Extended, QStringLiteral("j.html"), QStringLiteral("HTML (StarWriter)"),
            writer },
        { fmt::Dhtml, QStringLiteral("k.html"), QStringLiteral("HTML (StarWriter)"), writer },
        { fmt::DosText, QStringLiteral("l.txt"), QStringLiteral("Text (encoded):IBM_852,CRLF,,,"),
            writer },
        { fmt::Word, QStringLiteral("m.doc"), QString(), writer },
        { fmt::Rtf, QStringLiteral("n.rtf"), QString(), writer },
    };
    // Files that share an input and output filter pair are converted by a single soffice start,
    // which keeps this slot's run time down.
    QMap<QString, QStringList> byFilter; // "in|out" -> files
    for (const Format &f : formats) {
        const QStringList written = exportReport(*model, optionsFor(f.code, dir.file(f.file)));
        QCOMPARE(written, QStringList { dir.file(f.file) });
        byFilter[f.inFilter + u'|' + f.outFilter] << dir.file(f.file);
    }
    // There are six pairs: the four delimited files, DIF, the three workbooks, the three HTML
    // files, the DOS text, and Word with RTF, which share detection and the text output.
    QCOMPARE(byFilter.size(), 6);
    const QString out = dir.file(QStringLiteral("out"));
    // The LibreOffice user profile is kept inside the scratch directory, so the run does not
    // depend on the profile of whoever runs the tests.
    const QString profile
        = QStringLiteral("-env:UserInstallation=file://") + dir.file(QStringLiteral("profile"));
    for (auto it = byFilter.cbegin(); it != byFilter.cend(); ++it) {
        const QStringList parts = it.key().split(u'|');
        QStringList args { profile, QStringLiteral("--headless"), QStringLiteral("--norestore") };
        // An empty input filter adds no --infilter option and leaves the format to LibreOffice's
        // own detection.
        if (!parts.at(0).isEmpty())
            args << QStringLiteral("--infilter=") + parts.at(0);
        args << QStringLiteral("--convert-to") << parts.at(1) << QStringLiteral("--outdir") << out
             << it.value();
        QProcess p;
        p.start(QStringLiteral("soffice"), args);
        // The wait is ten minutes, because one conversion batch can take long on a loaded machine.
        QVERIFY2(p.waitForFinished(600000), "soffice did not finish");
    }
    const QString amount = groupSum(1);
    for (const Format &f : formats) {
        // The output name is the input's base name plus the part of the output filter before its
        // first colon. For example, a.csv becomes out/a.csv and h.xls becomes out/h.fods. Each
        // input uses its own letter, so no two outputs share a name.
        const QString base = QFileInfo(f.file).completeBaseName();
        const QString ext = f.outFilter.section(u':', 0, 0);
        QString text = QString::fromUtf8(readAll(out + u'/' + base + u'.' + ext));
        // A quoted CSV cell doubles its inner quotes, and they are folded back here so the firm
        // name can be matched as typed.
        text.replace(QStringLiteral("\"\""), QStringLiteral("\"")); // a CSV cell's quotes
        if (f.outFilter == flat) {
            // The ampersand entity is decoded last, so text such as "&amp;lt;" turns into "&lt;"
            // and not into "<".
            text.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        }
        const QByteArray label = QByteArray::number(f.code) + ' ' + f.file.toUtf8();
        QVERIFY2(text.contains(kFirms.at(0)), label + ": " + text.left(300).toUtf8());
        QVERIFY2(text.contains(kFirms.at(2)), label);
        // "FV 30/3" is the last document of the last firm, so finding it shows that reading back
        // reached the end of the report.
        QVERIFY2(text.contains(QStringLiteral("FV 30/3")), label);
        QVERIFY2(bare(text).contains(bare(amount)), label + " lacks " + amount.toUtf8());
    }
    // the Excel workbook keeps its subtotals as formulas
    const QString h = QString::fromUtf8(readAll(out + QStringLiteral("/h.fods")));
    QVERIFY2(h.contains(QStringLiteral("of:=SUM([.")), qPrintable(h.left(200)));
    // Exactly three SUM formulas are expected for the three-firm sample.
    QCOMPARE(h.count(QStringLiteral("of:=SUM(")), 3);

    if (m_poppler) {
        const QString pdf = dir.file(QStringLiteral("o.pdf"));
        exportReport(*model, optionsFor(fmt::Pdf, pdf));
        QProcess p;
        // The output argument "-" sends the extracted text to standard output, which is read
        // below.
        p.start(QStringLiteral("pdftotext"),
            { QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-") });
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(text.contains(kFirms.at(1)));
        QVERIFY(nb(text).contains(amount));
    }
}

void TestExport::delimitedRules_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("quote");
    QTest::addColumn<bool>("asReport");
    QTest::addColumn<QString>("headerLine");
    QTest::addColumn<QString>("detailLine");
    QTest::addColumn<QString>("totalLine");

    // the first firm's header (its name; its sum of two documents) and first document (Lp,
    // number, value, running sum); the report's total 20.53 + 41.03 + 61.53 = 123.09, which the
    // page's total repeats
    QTest::newRow("CSV: quotes doubled, plain numbers")
        << int(fmt::Csv) << ","
        << "\"" << false << "\"Zakład Usług \"\"Łódź\"\" & Syn\",,,20.53"
        << "1,\"FV 1/1\",10.26,10.26"
        << ",,123.09";
    // With NumberFormatAsReport, numbers keep the report's decimal comma and every cell is wrapped
    // in the chosen quote character, including the numbers.
    QTest::newRow("CSV: numbers as in the report")
        << int(fmt::Csv) << ";"
        << "'" << true << "'Zakład Usług \"Łódź\" & Syn';;;'20,53'"
        << "'1';'FV 1/1';'10,26';'10,26'"
        << ";;'123,09'";
    // TSV ignores the ";" given as the field delimiter and always separates fields with a tab.
    QTest::newRow("TSV: a tab whatever the option")
        << int(fmt::Tsv) << ";"
        << "\"" << false << "\"Zakład Usług \"\"Łódź\"\" & Syn\"\t\t\t20.53"
        << "1\t\"FV 1/1\"\t10.26\t10.26"
        << "\t\t123.09";
    QTest::newRow("character separated: texts as printed")
        << int(fmt::CharSeparated) << "|"
        << "\"" << false << "\"Zakład Usług \"\"Łódź\"\" & Syn\"|||\"20,53\""
        << "\"1\"|\"FV 1/1\"|\"10,26\"|\"10,26\""
        << "||\"123,09\"";
    // TTX writes no string delimiters at all, so the quotes in the firm name stay single.
    QTest::newRow("TTX: tabs, no delimiters")
        << int(fmt::TabSeparatedText) << ","
        << "\"" << false << "Zakład Usług \"Łódź\" & Syn\t\t\t20,53"
        << "1\tFV 1/1\t10,26\t10,26"
        << "\t\t123,09";
}

void TestExport::delimitedRules()
{
    QFETCH(int, code);
    QFETCH(QString, field);
    QFETCH(QString, quote);
    QFETCH(bool, asReport);
    QFETCH(QString, headerLine);
    QFETCH(QString, detailLine);
    QFETCH(QString, totalLine);
    ExportOptions o = optionsFor(code, QString());
    o.CharFieldDelimiter = field;
    o.CharStringDelimiter = quote;
    o.NumberFormatAsReport = asReport;
    // delimitedText builds the bytes in memory, so an empty file path is enough. Two documents per
    // firm give the sums in the comment above, for example 10.26 + 10.27 = 20.53.
    const QByteArray bytes = delimitedText(*sample(2), o);
    // The output starts with the three-byte UTF-8 byte order mark, which mid(3) strips before
    // decoding.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = nb(QString::fromUtf8(bytes.mid(3))).split(QStringLiteral("\r\n"));
    // the page header first, the totals last
    QVERIFY2(lines.at(0).contains(QStringLiteral("Nagłówek strony")), qPrintable(lines.at(0)));
    QCOMPARE(lines.at(1), headerLine);
    QCOMPARE(lines.at(2), detailLine);
    // The total line appears twice, once for the report and once for the page. The empty last
    // element comes from the CRLF that ends the text.
    QCOMPARE(lines.mid(lines.size() - 3), QStringList({ totalLine, totalLine, QString() }));
}

void TestExport::difTuples()
{
    ExportOptions o = optionsFor(fmt::Dif, QString());
    // DIF is written as plain UTF-8 with no byte order mark, unlike the delimited texts.
    const QString dif = QString::fromUtf8(difText(*sample(1), o));
    QVERIFY(!dif.startsWith(QChar(0xFEFF)));
    QVERIFY(dif.startsWith(QStringLiteral("TABLE\r\n0,1\r\n\"\"\r\nVECTORS\r\n0,4\r\n")));
    // the page header; 3 firms: header, one document, footer each; the report's total and the
    // page's total
    QVERIFY(dif.contains(QStringLiteral("TUPLES\r\n0,12\r\n")));
    // A text cell is written as "1,0" followed by its quoted string. The number cell in the next
    // check is "0," with the value, followed by V.
    QVERIFY(dif.contains(QStringLiteral("1,0\r\n\"Zakład Usług \"\"Łódź\"\" & Syn\"\r\n")));
    QVERIFY(dif.contains(QStringLiteral("0,10.26\r\nV\r\n")));
    QVERIFY(dif.endsWith(QStringLiteral("-1,0\r\nEOD\r\n")));
    // As in the report, numbers become quoted texts with a decimal comma.
    o.NumberFormatAsReport = true;
    QVERIFY(
        nb(QString::fromUtf8(difText(*sample(1), o))).contains(QStringLiteral("1,0\r\n\"10,26\"")));
}

void TestExport::stackedTexts_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("band");
    QTest::addColumn<QStringList>("rows"); // cells by "|", a cell's lines by "/"
    // a document's first band: the title, the number's label and the buyer one above another at
    // one left edge (the buyer's 20 twips to the right), the number beside its label, a
    // two-line label over its date
    const int header = int(SectionKind::GroupHeader);
    const QStringList own { "Faktura VAT||Data|2024-09-10", "Nr|1/09/2024|wystawienia|",
        "Kowal|||" };
    // In the Rows shape each band line becomes a row, so the label "Data" and the word
    // "wystawienia" stay in separate rows.
    QTest::newRow("rows of their own") << int(ExportShape::Rows) << header << own;
    // In the Records shape a details record is one row. Texts stacked in one column are joined
    // with line breaks, which the expected strings show as "/".
    QTest::newRow("a record in one row")
        << int(ExportShape::Records) << int(SectionKind::Details)
        << QStringList { "Faktura VAT/Nr/Kowal|1/09/2024|Data/wystawienia|2024-09-10" };
    QTest::newRow("records: a header's lines in their rows")
        << int(ExportShape::Records) << header << own;
    // In the Lines shape each printed line is its own row. The date sits 100 twips lower than its
    // label, so it gets a row of its own between the first line and the number line.
    QTest::newRow("a row per printed line") << int(ExportShape::Lines) << header
                                            << QStringList { "Faktura VAT||Data|", "|||2024-09-10",
                                                   "Nr|1/09/2024|wystawienia|", "Kowal|||" };
}

void TestExport::stackedTexts()
{
    QFETCH(int, shape);
    QFETCH(int, band);
    QFETCH(QStringList, rows);
    PageModel m;
    m.fonts.push_back(QFont());
    Page page;
    const auto add = [&](const char *object, int left, int top, const QString &text,
                         const QVariant &value = QVariant()) {
        PageItem it;
        it.sectionKind = SectionKind(band);
        it.section = QStringLiteral("Section6");
        it.object = QString::fromLatin1(object);
        it.record = 1;
        it.font = 0;
        it.rect = QRect(left, top, 1000, 200);
        it.objectLeft = left;
        it.objectWidth = 1000;
        it.text = text;
        it.value = value.isValid() ? value : QVariant(text);
        page.items.push_back(it);
    };
    add("tytDokument", 0, 0, QStringLiteral("Faktura VAT"));
    add("opisDatawyst1", 6300, 0, QStringLiteral("Data"));
    // The date's value is a QDate, so its cell is compared as an ISO date and not as the printed
    // text.
    add("datDatawyst", 8650, 100, QStringLiteral("10.09.2024"), QDate(2024, 9, 10));
    add("opisNumer", 0, 300, QStringLiteral("Nr"));
    add("txtNumer", 5100, 300, QStringLiteral("1/09/2024"));
    add("opisDatawyst2", 6300, 300, QStringLiteral("wystawienia"));
    add("txtNazkon", 20, 600, QStringLiteral("Kowal"));
    m.pages.push_back(std::move(page));
    const ExportTable table = exportTable(m, ExportShape(shape));
    // There are four distinct left edges. The buyer at 20 does not open a column of its own and
    // falls into the column at 0.
    QCOMPARE(table.columnLefts, std::vector<int>({ 0, 5100, 6300, 8650 }));
    QStringList got;
    for (const ExportRow &r : table.rows) {
        QStringList cells(qsizetype(table.columnLefts.size()), QString());
        for (const ExportCell &c : r.cells) {
            // A row must never put two cells into the same column.
            QVERIFY(cells[c.column].isEmpty()); // one cell per column
            cells[c.column] = c.value.typeId() == QMetaType::QDate
                ? c.value.toDate().toString(Qt::ISODate)
                : QString(c.text).replace(u'\n', u'/');
        }
        got << cells.join(u'|');
    }
    QCOMPARE(got, rows);
}

void TestExport::wrappedTextWhole()
{
    // A text wrapped on the page is one text of the data formats, as it was typed: lines broken
    // after a hyphen or inside a word wider than the box join without a blank, lines broken
    // between words with one; the typed line breaks of a text stay blanks as before.
    const QByteArray json = R"({"format":"velonis-report","font":{"family":"DejaVu Sans","size":9},
      "page":{"paper":"A4","margins":{"left":500,"right":500,"top":500,"bottom":500}},
      "fields":[{"name":"Opis"}],
      "sections":[{"name":"Section3","kind":"details","height":250,"objects":[
        {"name":"txtOpis","type":"field","field":"Opis","width":1400,"height":230,
         "canGrow":true}]}]})";
    // These texts cover each way a line can break: a hyphenated name, an address with no spaces
    // that is wider than the box, plain words, and a typed line break.
    const QStringList typed { u"Przedsiębiorstwo Handlowo-Usługowe Krakowie-Nowej Hucie"_qs,
        u"https://www.przedsiebiorstwo-handlowo-uslugowe-kowalski.com.pl/kontakt"_qs,
        u"Spółka z ograniczoną odpowiedzialnością"_qs, u"ul. Polna 1\n00-001 Warszawa"_qs };
    Report r(parseDesign(json));
    DataTable t({ { QStringLiteral("Opis"), dao::FieldType::Text } });
    for (const QString &text : typed)
        t.addRow({ text });
    r.setData(t);
    const auto m = r.layout(kOptions);
    // exportTable is called with no shape argument, so this checks the shape it uses by default.
    const ExportTable table = exportTable(*m);
    QStringList cells;
    for (const ExportRow &row : table.rows)
        for (const ExportCell &c : row.cells)
            cells << c.text;
    QCOMPARE(
        cells, (QStringList { typed[0], typed[1], typed[2], u"ul. Polna 1 00-001 Warszawa"_qs }));
    // every one of them wrapped, the hyphenated name after a hyphen
    for (int record = 1; record <= 4; ++record) {
        QStringList runs;
        for (const PageItem *it : items(*m, QStringLiteral("txtOpis")))
            if (it->record == record)
                runs << it->text;
        // Each record must span more than one run, otherwise the joining above would not have been
        // tested. Record 1 must also break right after a hyphen.
        QVERIFY2(runs.size() > 1, qPrintable(runs.join(u'|')));
        if (record == 1)
            QVERIFY2(runs.join(u'|').contains(u"-|"_qs), qPrintable(runs.join(u'|')));
    }
}

void TestExport::dosTextCodePage()
{
    const auto model = sample();
    const QByteArray bytes = dosText(*model);
    // A single form feed separates the sample's two pages.
    QCOMPARE(bytes.count('\f'), 1);
    // Lines end in CRLF and the letters are converted to code page 852 before the search.
    QVERIFY(bytes.contains(vtext::toCp852(QStringLiteral("\r\nPrzedsiębiorstwo Żółw "))));
    QVERIFY(!bytes.contains(QByteArray("\n").prepend('x')));
    // The first page, decoded and with its line ends converted back, must equal the model's own
    // text of that page followed by one newline.
    QCOMPARE(vtext::fromCp852(bytes).split(u'\f').first().replace(
                 QStringLiteral("\r\n"), QStringLiteral("\n")),
        nb(model->pageText(0)) + u'\n');
}

void TestExport::htmlPagesAndNavigator()
{
    testsupport::ScratchDir dir;
    const auto model = sample();
    ExportOptions o = optionsFor(fmt::Html32Extended, dir.file(QStringLiteral("x.html")));
    // HTMLFileName and not DiskFileName sets the output name, as the written list shows. The
    // second page gets a "-2" suffix.
    o.HTMLFileName = dir.file(QStringLiteral("raport.html"));
    o.HTMLEnableSeparatedPages = true;
    o.HTMLHasPageNavigator = true;
    const QStringList written = exportReport(*model, o);
    QCOMPARE(written,
        QStringList({ dir.file(QStringLiteral("raport.html")),
            dir.file(QStringLiteral("raport-2.html")) }));
    QCOMPARE(folderEntries(dir.path()),
        QStringList({ QStringLiteral("raport-2.html"), QStringLiteral("raport.html") }));
    const QString first = QString::fromUtf8(readAll(written.at(0)));
    const QString second = QString::fromUtf8(readAll(written.at(1)));
    QVERIFY(first.contains(QStringLiteral("Zakład Usług &quot;Łódź&quot; &amp; Syn")));
    // The third firm may fall on either page, but wherever it lands its angle brackets must be
    // escaped.
    QVERIFY(first.contains(QStringLiteral("&lt;Spółka&gt;"))
        || second.contains(QStringLiteral("&lt;Spółka&gt;")));
    QVERIFY(!first.contains(QStringLiteral("<Spółka>")));
    QVERIFY(first.contains(QStringLiteral("<b>")));
    // The first page links forward to the second file, and the second page links back to the first
    // and to itself as the last page.
    QVERIFY(first.contains(QStringLiteral("<a href=\"raport-2.html\">Następna</a>")));
    QVERIFY(second.contains(QStringLiteral("<a href=\"raport.html\">Pierwsza</a>")));
    QVERIFY(second.contains(QStringLiteral("<a href=\"raport-2.html\">Ostatnia</a>")));

    // one file: the navigator links the pages inside it; DHTML places every run
    o.FormatType = fmt::Dhtml;
    o.HTMLEnableSeparatedPages = false;
    o.HTMLFileName = dir.file(QStringLiteral("jeden.html"));
    QCOMPARE(exportReport(*model, o).size(), 1);
    const QString one = QString::fromUtf8(readAll(o.HTMLFileName));
    QVERIFY(one.contains(QStringLiteral("<a href=\"#strona2\">Następna</a>")));
    QVERIFY(one.contains(QStringLiteral("position:absolute")));
}

void TestExport::rtfPageRange()
{
    const auto model = sample();
    // The range 0, 0 exports all pages, while 2, 2 below exports the second page alone.
    const QString all = QString::fromLatin1(rtfDocument(*model, 0, 0));
    QVERIFY(all.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1250")));
    // One page break separates the two pages of the sample, and a single page has none.
    QCOMPARE(all.count(QStringLiteral("\\pagebb")), 1);
    // Letters outside ASCII are written as \' hex escapes in the declared code page, while the
    // quotes and the ampersand stay literal.
    QVERIFY(all.contains(QStringLiteral("Zak\\'b3ad Us\\'b3ug \"\\'a3\\'f3d\\'9f\" & Syn")));
    QVERIFY(all.contains(QStringLiteral("\\tx")));
    QVERIFY(all.contains(QStringLiteral("\\b ")));
    const QString second = QString::fromLatin1(rtfDocument(*model, 2, 2));
    QCOMPARE(second.count(QStringLiteral("\\pagebb")), 0);
    QVERIFY(!second.contains(QStringLiteral("FV 1/1}")));
    QVERIFY(second.contains(QStringLiteral("FV 30/3")));
}

void TestExport::pdfPageRange()
{
    if (!m_poppler)
        QSKIP("pdftotext (poppler-utils) is not installed");
    testsupport::ScratchDir dir;
    Report r = Report::fromResource(QStringLiteral("testlist"));
    DataTable t({ { QStringLiteral("Nazwa"), dao::FieldType::Text },
        { QStringLiteral("Kwota"), dao::FieldType::Currency } });
    // 250 one-line rows fill at least three pages, which the range 2 to 3 needs.
    for (int i = 1; i <= 250; ++i)
        t.addRow({ QStringLiteral("Pozycja %1").arg(i), money("1,00") });
    r.setData(t);
    const auto model = r.layout(kOptions);
    QVERIFY(model->pageCount() >= 3);
    ExportOptions o = optionsFor(fmt::Pdf, dir.file(QStringLiteral("r.pdf")));
    o.PDFExportAllPages = false;
    o.PDFFirstPageNumber = 2;
    o.PDFLastPageNumber = 3;
    exportReport(*model, o);
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), { o.DiskFileName });
    QVERIFY(p.waitForFinished(30000));
    // Only the two requested pages are written.
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput())
                .contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    QCOMPARE(folderEntries(dir.path()), QStringList { QStringLiteral("r.pdf") });

    // a range wholly past the last page writes nothing and says so, under the report's number
    // (as the error reporter shows it); the RTF range alike
    for (const int code : { int(fmt::Pdf), int(fmt::Rtf) }) {
        ExportOptions past = optionsFor(code, dir.file(QStringLiteral("za-daleko")));
        // The PDF and RTF range fields are set together, so each format reads its own range from
        // the same options.
        past.PDFExportAllPages = past.RTFExportAllPages = false;
        past.PDFFirstPageNumber = past.RTFFirstPageNumber = model->pageCount() + 1;
        past.PDFLastPageNumber = past.RTFLastPageNumber = model->pageCount() + 3;
        try {
            exportReport(*model, past);
            QFAIL("a page range past the end was written");
        } catch (const Error &e) {
            // errorSet moves the thrown error into the shared error state that the error reporter
            // reads. errorClear empties it again, so the next loop pass and later tests start
            // clean.
            verrors::errorSet(e);
            QCOMPARE(verrors::currentError().number, err::OutputFailed);
            QCOMPARE(verrors::currentError().source, QStringLiteral("Raport"));
            QCOMPARE(verrors::currentError().description,
                QStringLiteral("Raport ma mniej stron, niż wskazuje zakres (od strony %1). "
                               "Liczba stron raportu: %2.")
                    .arg(model->pageCount() + 1)
                    .arg(model->pageCount()));
            verrors::errorClear();
        }
    }
    // The failed range export left no file behind, neither under its own name nor as a temporary
    // file.
    QCOMPARE(folderEntries(dir.path()), QStringList { QStringLiteral("r.pdf") });
}

// Rows past 65,536 go on to a second sheet; a constant width is capped at 255 characters.
void TestExport::excelSheetsAndWidths()
{
    PageModel m;
    m.fonts.push_back(QFont());
    Page page;
    // Each item is its own record, which gives 65540 rows. The first sheet takes 65536 of them, so
    // four rows go on to a second sheet and no third sheet is made.
    for (int i = 0; i < 65540; ++i) {
        PageItem it;
        it.sectionKind = SectionKind::Details;
        it.section = QStringLiteral("Section3");
        it.object = QStringLiteral("txtNazwa");
        it.record = i + 1;
        it.font = 0;
        it.rect = QRect(100, 100, 2000, 200);
        it.text = QStringLiteral("W%1").arg(i + 1);
        page.items.push_back(it);
    }
    m.pages.push_back(std::move(page));
    ExportOptions o = optionsFor(fmt::Excel80, QString());
    o.ExcelTabHasColumnHeadings = false;
    o.ExcelUseConstantColumnWidth = true;
    // The requested width of 300 characters is above the cap, so the check below expects the
    // capped value.
    o.ExcelConstantColumnWidth = 300;
    const QByteArray book = xlsWorkbook(m, o);
    // Sheet names and cell texts are searched for as raw UTF-16 bytes.
    const auto utf16 = [](const QString &s) {
        return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
    };
    QVERIFY(book.contains(utf16(QStringLiteral("Arkusz1"))));
    QVERIFY(book.contains(utf16(QStringLiteral("Arkusz2"))));
    QVERIFY(!book.contains(utf16(QStringLiteral("Arkusz3"))));
    QVERIFY(book.contains(utf16(QStringLiteral("W65540"))));
    // COLINFO of column 0: 255 characters
    QVERIFY(book.contains(QByteArray::fromHex("7d000c00000000000"
                                              "0ff")));
}

void TestExport::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("failAt"); // the staged file that fails, from 1
    QTest::newRow("CSV, disk full") << int(fmt::Csv) << 1;
    QTest::newRow("XLS, disk full") << int(fmt::Excel80) << 1;
    QTest::newRow("HTML pages, the second file fails") << int(fmt::Html32) << 2;
    QTest::newRow("PDF, disk full") << int(fmt::Pdf) << 1;
}

void TestExport::failedWriteKeepsOldFile()
{
    QFETCH(int, code);
    QFETCH(int, failAt);
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("raport.dat"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("stara zawartość");
    }
    int calls = 0;
    // The hook is called once for each staged file. The counter makes only the failAt-th call
    // report a full disk, and every other call returns 0, which means success.
    setExportWriteFault([&](const QString &) { return ++calls == failAt ? ENOSPC : 0; });
    ExportOptions o = optionsFor(code, path);
    // With separated pages the HTML export writes two files, so failing the second must also keep
    // the first from landing.
    o.HTMLEnableSeparatedPages = true;
    try {
        exportReport(*sample(), o);
        // The hook is reset on both paths, so an injected fault cannot carry over into later
        // tests.
        setExportWriteFault({});
        QFAIL("no error");
    } catch (const Error &e) {
        setExportWriteFault({});
        QCOMPARE(e.number(), err::OutputFailed);
        QVERIFY2(e.description().contains(QStringLiteral("raport")), qPrintable(e.description()));
        QVERIFY(e.description().endsWith(QStringLiteral("Brak miejsca na dysku.")));
    }
    QCOMPARE(readAll(path), QByteArray("stara zawartość"));
    // The old content survives, and no temporary file or second HTML page remains.
    QCOMPARE(folderEntries(dir.path()), QStringList { QStringLiteral("raport.dat") });

    // an unwritable folder names the file and changes nothing
    if (::geteuid() == 0)
        return; // the superuser writes anyway
    // A folder with only read and execute permission cannot take new files, so staging fails
    // before anything is replaced. The superuser ignores these permissions, which is why that case
    // returns early above.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    try {
        exportReport(*sample(1), optionsFor(code, path));
        QFAIL("no error");
    } catch (const Error &e) {
        QVERIFY(e.description().startsWith(QStringLiteral("Nie można zapisać pliku: ") + path));
    }
    // Write permission is restored so the scratch folder can be cleaned up and the final read
    // works.
    QVERIFY(
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(readAll(path), QByteArray("stara zawartość"));
}

void TestExport::failureCauses_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("cause");
    QTest::newRow("disk full") << ENOSPC << "Brak miejsca na dysku.";
    // A full disk and an exceeded quota give the same message.
    QTest::newRow("quota exceeded") << EDQUOT << "Brak miejsca na dysku.";
    QTest::newRow("file-size limit") << EFBIG << "Plik przekracza dopuszczalny rozmiar.";
    QTest::newRow("read-only disk") << EROFS << "Dysk jest tylko do odczytu.";
    QTest::newRow("no access") << EACCES << "Brak dostępu do pliku lub folderu.";
    QTest::newRow("input/output") << EIO << "Błąd wejścia/wyjścia dysku.";
    // An error number with no message of its own is shown as its number.
    QTest::newRow("anything else keeps its number")
        << EXDEV << QStringLiteral("Błąd systemu nr %1.").arg(EXDEV);
}

void TestExport::failureCauses()
{
    QFETCH(int, number);
    QFETCH(QString, cause);
    // The message joins the fixed prefix, the path, a full stop and the cause.
    QCOMPARE(writeFailureText(QStringLiteral("/tmp/a.pdf"), number),
        QStringLiteral("Nie można zapisać pliku: /tmp/a.pdf. ") + cause);
}

// This test runs under a GUI application object, because the slots create QFont objects.
QTEST_MAIN(TestExport)
#include "test_export.moc"
