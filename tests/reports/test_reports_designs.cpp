// The report designs and the fields the print-out code fills, driven as the print run drives them:
// record source -> design -> style -> fields -> PDF, read back with pdftotext. Every amount the
// tests expect is worked out by hand in the comments next to the fixture, never by the program.

#include "core/regstore.h"
#include "designworld.h"
#include "platform/report/export.h"
#include "platform/report/output.h"
#include "platform/report/textlayout.h"
#include "platform/report/values.h"
#include "reports/queries.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using designworld::setParams;
using designworld::World;
using uitest::UiHarness;

class TestReportsDesigns : public QObject {
    Q_OBJECT

private slots:
    void everyTemplatePrints();
    void invoiceWithSixRates();
    void unitPriceOfFourDecimals();
    void wideFigures();
    void longHeaderLines();
    void unitOfTenCharacters_data();
    void unitOfTenCharacters();
    void typedTextsWhole_data();
    void typedTextsWhole();
    void bilingualLabelsWhole_data();
    void bilingualLabelsWhole();
    void variants_data();
    void variants();
    void foreignCurrency_data();
    void foreignCurrency();
    void copyMarks_data();
    void copyMarks();
    void documentStops_data();
    void documentStops();
    void correction();
    void footerCorrection_data();
    void footerCorrection();
    void releaseNote();
    void statements();
    void accountingNote();
    void envelope_data();
    void envelope();
    void businessCards();
    void productPictures();
};

namespace {

const QStringList kTemplates { "rapDOKNP1", "rapDOKNP2", "rapDOKBP1", "rapDOKBP2", "rapDOKNS1",
    "rapDOKNS2", "rapDOKBS1", "rapDOKBS2", "rapDOKWD1", "rapDOKWD2", "rapDOKWZ1", "rapFADOK1",
    "rapFADOK2", "rapFADOK3", "rapFADOK4", "rapFAPOZ1", "rapFAPOZ2", "rapSWKON1", "rapSWKON2",
    "rapSWKON3", "rapSWKON4", "rapSWPRO1", "rapSWPRO2", "rapSWPRO3", "rapSWKLA1", "rapWIPRO1",
    "rapWIKON1", "rapWIKON2", "rapKOKON1", "rapSPKON1", "rapSPKON2", "rapSPKON3", "rapSPPRO1",
    "rapSPWYR1", "rapSPNAR1", "rapSPNAR2", "rapSPNOT1", "rapGRPRO1", "rapGRKON1" };

// pdftotext's text with no-break spaces and runs of blanks folded into one blank.
QString pdfText(const report::Report &r)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    report::writePdf(*r.layout(), pdf);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    p.waitForFinished(30000);
    QString t = QString::fromUtf8(p.readAllStandardOutput());
    t.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
    t.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return t;
}

// The parts follow one another in the text: empty when they do, else the first out of place.
QString outOfOrder(const QString &text, const QStringList &parts)
{
    qsizetype at = 0;
    for (const QString &part : parts) {
        const qsizetype next = text.indexOf(part, at);
        if (next < 0)
            return part;
        at = next + part.size();
    }
    return QString();
}

// The longest text the save stores in a box of n characters, as hard to print as such a text can
// be: words of the widest letter, "W", and a Polish word at its end, which a box that does not
// grow would lose first.
QString widest(int n)
{
    const QString end = QStringLiteral(" Źdźbło");
    QString s;
    while (s.size() < n - end.size())
        s += s.size() % 9 == 8 ? u' ' : u'W';
    if (s.endsWith(u' '))
        s[s.size() - 1] = u'W';
    return s + end;
}

// What one object printed, on every page, as it was typed: its lines joined by a blank, or by
// nothing where a line broke inside a word.
QString printed(const report::PageModel &pages, const QString &object)
{
    QString text;
    for (const report::Page &page : pages.pages)
        for (const report::PageItem &it : page.items) {
            if (it.kind != report::ItemKind::Text || it.object != object || it.text.isEmpty())
                continue;
            if (!text.isEmpty() && !it.continuesWord)
                text += u' ';
            text += it.text;
        }
    return text;
}

// pdftotext's text in the order the page draws it, without any blank: a wrapped text's lines
// follow one another.
QString pdfDrawn(const report::PageModel &pages)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    report::writePdf(pages, pdf);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-raw"), pdf, QStringLiteral("-") });
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput())
        .remove(QRegularExpression(QStringLiteral("\\s")));
}

// The texts of a CSV export of the pages: every field's lines, each simplified.
QStringList csvTexts(const report::PageModel &pages)
{
    QTemporaryDir dir;
    report::ExportOptions o;
    o.FormatType = report::fmt::Csv;
    o.DestinationType = 1;
    o.DiskFileName = dir.filePath(QStringLiteral("r.csv"));
    o.CharFieldDelimiter = QStringLiteral(",");
    o.CharStringDelimiter = QStringLiteral("\"");
    report::exportReport(pages, o);
    QFile f(o.DiskFileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList out;
    QString field;
    bool quoted = false;
    const auto flush = [&] {
        for (const QString &line : field.split(u'\n'))
            if (!line.trimmed().isEmpty())
                out << line.simplified();
        field.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"')
                field += text.at(++i);
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',' || c == u'\r' || c == u'\n') {
            flush();
        } else {
            field += c;
        }
    }
    flush();
    return out;
}

} // namespace

void TestReportsDesigns::everyTemplatePrints()
{
    // Every design loads (a typing error in a design fails here, not at a customer's print),
    // carries the objects the style addresses, and lays out into a PDF even without rows.
    World w;
    for (const QString &t : kTemplates) {
        auto r = RepObject(t);
        QVERIFY2(r, qPrintable(t));
        const bool document = t.startsWith(QLatin1String("rapDOK"));
        QStringList names { "picLogo", "nagRap1", "nagRap2", "nagRap3", "rapPakiet", "rapIdent",
            "rapFiltr", "boxNaglowek", "Section2" };
        if (document)
            names << "nagRap6"
                  << "tytDoDokumentu";
        if (document && t != QLatin1String("rapDOKWZ1"))
            names << "rapOryginal"
                  << "rapKopia"
                  << "tytDuplikat";
        if (!document && t != QLatin1String("rapKOKON1") && t != QLatin1String("rapWIKON1")
            && t != QLatin1String("rapWIKON2") && t != QLatin1String("rapWIPRO1"))
            names << "ptyRejestr";
        for (const QString &n : names)
            QVERIFY2(r->hasObject(n) || r->hasSection(n), qPrintable(t + QLatin1Char(' ') + n));
        if (document && t != QLatin1String("rapDOKWZ1"))
            for (int n = 1; n <= RepVatTableRows; ++n)
                QVERIFY2(r->hasObject(QStringLiteral("numNetto%1").arg(n)), qPrintable(t));
        QVERIFY(r->layout()->pageCount() >= 1);
    }
    // A fresh copy per run: what one run changed is gone in the next.
    auto a = RepObject(QStringLiteral("rapDOKNP1"));
    a->setText(QStringLiteral("tytDokument"), QStringLiteral("zmienione"));
    a->setSuppressed(QStringLiteral("Section9"), true);
    auto b = RepObject(QStringLiteral("rapDOKNP2"));
    QCOMPARE(b->text(QStringLiteral("tytDokument")), QStringLiteral("Faktura VAT"));
    QVERIFY(!b->isSuppressed(QStringLiteral("Section9")));
}

void TestReportsDesigns::invoiceWithSixRates()
{
    World w;
    w.sixRates();
    bool ok = false;
    auto r = w.run(QStringLiteral("rapDOKNP1"), QStringLiteral("1/09/2024"), QStringLiteral("FVAT"),
        &ok, nullptr, QStringLiteral("brak"), QStringLiteral("Tak"));
    QVERIFY(ok);
    const QString t = pdfText(*r);
    for (const char *s : { "1 000,00 23 230,00 1 230,00", "200,00 8 16,00 216,00",
             "10,10 5 0,51 10,61", "50,00 0 0,00 50,00", "30,00 zw 0,00 30,00",
             "20,00 np 0,00 20,00", "1 310,10", "246,51", "1 556,61", "Do zapłaty 1 556,61 PLN",
             "Słownie: jeden tysiąc pięćset pięćdziesiąt sześć 61/100",
             "DUPLIKAT DOKUMENTU - data wystawienia: 07.03.2025", "Dziękujemy za zakupy",
             "Kowal sp. z o.o.", "NIP: 526-000-12-46", "1/09/2024", "Firma Testowa" })
        QVERIFY2(t.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + "\n" + t));
    // A document in złoty: no VAT in PLN column, no exchange rate; rows 7 to 10 are hidden.
    QVERIFY(!t.contains(QStringLiteral("VAT w PLN")));
    QVERIFY(!t.contains(QStringLiteral("Kurs waluty")));
    QVERIFY(r->isSuppressed(QStringLiteral("Section20")));
    QVERIFY(!r->isSuppressed(QStringLiteral("Section19")));
    QCOMPARE(r->object(QStringLiteral("uwaStopka")).width, 4920);
}

void TestReportsDesigns::unitPriceOfFourDecimals()
{
    // A level price of four decimals prints as the price the value was computed from:
    // 100 × 8,7413 = 874,13.
    World w;
    w.doc(QStringLiteral("2/09/2024"), QStringLiteral("FVAT"), "874.13", "201.05", "1075.18");
    w.line(QStringLiteral("2/09/2024"), 1, QStringLiteral("Śruba M8"), QStringLiteral("23"), 100,
        8.7413, 874.13, 201.05);
    bool ok = false;
    auto r = w.run(
        QStringLiteral("rapDOKNP1"), QStringLiteral("2/09/2024"), QStringLiteral("FVAT"), &ok);
    QVERIFY(ok);
    const QString t = pdfText(*r);
    QVERIFY2(t.contains(QStringLiteral("8,7413 874,13 23 201,05 1 075,18")), qPrintable(t));
}

void TestReportsDesigns::wideFigures()
{
    // Every money column of an invoice's lines and every total of the lists and statements holds
    // 9 999 999,99 at the size its design gives it.
    const QString figure = report::formatValue(
        QVariant::fromValue(vtext::Currency::fromRaw(99999999900LL)), QStringLiteral("#,##0.00"));
    const QStringList invoices { "rapDOKNP1", "rapDOKBP1", "rapDOKNS1", "rapDOKBS1", "rapDOKWD1",
        "rapDOKWD2" };
    int checked = 0;
    for (const QString &t : kTemplates) {
        const bool invoice = invoices.contains(t);
        if (!invoice && !t.startsWith(QLatin1String("rapFA"))
            && !t.startsWith(QLatin1String("rapSP")) && !t.startsWith(QLatin1String("rapGR")))
            continue;
        auto r = RepObject(t);
        for (const report::Section &sec : r->design().sections) {
            const bool footer = sec.kind == report::SectionKind::GroupFooter
                || sec.kind == report::SectionKind::ReportFooter;
            if (invoice ? sec.name != QLatin1String("Section3") : !footer)
                continue;
            for (const report::ReportObject &o : sec.objects) {
                const bool money = o.format.contains(QLatin1String("0.00"))
                    || (!invoice && o.showsText() && o.name.startsWith(QLatin1String("sum")));
                if (!money)
                    continue;
                std::vector<QFont> fonts;
                report::detail::FontTable table(fonts);
                const int font = table.index(o.font);
                const auto block = report::detail::layoutPlainText(
                    table, figure, font, 0, o.align, o.width, 0, true);
                QVERIFY(!block.runs.empty());
                QVERIFY2(block.runs.front().text == figure
                        && table.twips(block.runs.front().font) == table.twips(font),
                    qPrintable(t + QLatin1Char(' ') + o.name));
                ++checked;
            }
        }
    }
    QVERIFY(checked > 60);

    // Wider figures print whole, smaller: a line of 43 478 260,83 net (VAT 23% 9 999 999,99, gross
    // 53 478 260,82) beside one of 9 999 999,99 exempt; totals 53 478 260,82 net, 9 999 999,99
    // VAT, 63 478 260,81 gross.
    World w;
    const QString n = QStringLiteral("W/9");
    w.doc(n, QStringLiteral("FVAT"), "53478260.82", "9999999.99", "63478260.81");
    w.line(n, 1, QStringLiteral("Hala"), QStringLiteral("23"), 1, 43478260.83, 43478260.83,
        9999999.99);
    w.line(n, 2, QStringLiteral("Grunt"), QStringLiteral("zw"), 1, 9999999.99, 9999999.99, 0);
    bool ok = false;
    auto r = w.run(QStringLiteral("rapDOKNP1"), n, QStringLiteral("FVAT"), &ok);
    QVERIFY(ok);
    const QString t = pdfText(*r);
    for (const char *s : { "43 478 260,83 23 9 999 999,99 53 478 260,82",
             "9 999 999,99 9 999 999,99 zw 0,00 9 999 999,99", "53 478 260,82", "63 478 260,81" })
        QVERIFY2(t.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + "\n" + t));
    QVERIFY2(!t.contains(QLatin1Char('#')), qPrintable(t));
}

void TestReportsDesigns::longHeaderLines()
{
    // "Dane firmy" takes header lines of 255 characters. On every design that prints them each
    // line wraps inside its box, the lines below move down, the header's frame grows around them
    // and nothing typed is dropped: every character of every line is in the PDF, in order.
    World w;
    const QStringList header = w.longHeader();
    for (const QString &line : header)
        QCOMPARE(line.size(), 255);
    w.sixRates();
    const auto squeezed
        = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); };
    for (const QString &t : kTemplates) {
        std::unique_ptr<report::Report> r;
        if (t.startsWith(QLatin1String("rapDOK"))) {
            bool ok = false;
            r = w.run(t, QStringLiteral("1/09/2024"), QStringLiteral("FVAT"), &ok);
            QVERIFY2(ok, qPrintable(t));
        } else {
            r = RepObject(t);
            if (t == QLatin1String("rapKOKON1")) { // the sender is printed on each envelope
                report::DataTable data({ { "swkon.Nazwa", dao::FieldType::Text } });
                data.addRow({ "Kowal" });
                r->setData(data);
            }
            QStringList lines;
            RepHeaderLines(BaseDatabase, lines, QString(), QVariant(), false);
            // the paper as the catalogue gives it: the design's own orientation
            const bool landscape = r->page().orientation == report::Orientation::Landscape;
            StylRaportu style;
            RepSetStyle(*r, style, lines, QString(), QString(),
                landscape ? QStringLiteral("A4<->") : QStringLiteral("A4"), QVariant(), false);
        }
        const QString text = squeezed(pdfText(*r));
        for (const QString &line : header)
            QVERIFY2(text.contains(squeezed(line)), qPrintable(t + QLatin1Char('\n') + text));

        // the lines wrapped, and the frame holds them all
        const auto pages = r->layout();
        QRect frame;
        QList<QRect> runs;
        for (const report::PageItem &it : pages->pages[0].items) {
            if (it.object == QLatin1String("boxNaglowek"))
                frame = it.rect;
            else if (it.object.startsWith(QLatin1String("nagRap")) && !it.text.isEmpty())
                runs << it.rect;
        }
        QVERIFY2(runs.size() > 3, qPrintable(t));
        QVERIFY2(pages->pageCount() == 1, qPrintable(t)); // an envelope too stays one page
        for (const QRect &run : runs)
            QVERIFY2(t == QLatin1String("rapKOKON1")
                    || (run.top() >= frame.top() && run.bottom() <= frame.bottom()
                        && run.right() <= frame.right()),
                qPrintable(t));
    }
}

void TestReportsDesigns::unitOfTenCharacters_data()
{
    QTest::addColumn<QString>("templ");
    for (const char *t : { "rapDOKNP1", "rapDOKNP2", "rapDOKBP1", "rapDOKBP2", "rapDOKNS1",
             "rapDOKNS2", "rapDOKBS1", "rapDOKBS2", "rapDOKWD1", "rapDOKWD2", "rapDOKWZ1" })
        QTest::newRow(t) << t;
}

void TestReportsDesigns::unitOfTenCharacters()
{
    // A unit's symbol takes up to ten characters ("Jednostki miary"): 12 x "opakowanie" prints
    // the whole unit on one line of its column, on every document design.
    QFETCH(QString, templ);
    World w;
    w.exec(QStringLiteral("INSERT INTO swgpr (Indgpr, nazwa, Rodzaj) VALUES (1, 'T', 'Towary')"));
    w.exec(QStringLiteral("INSERT INTO swpro (Indpro, symbol, nazwa, Indgpr) VALUES "
                          "(1, 'KAR', 'Karton', 1)"));
    const QString n = QStringLiteral("J/1");
    w.doc(n, QStringLiteral("FVAT"), "120.00", "27.60", "147.60");
    w.line(n, 1, QStringLiteral("Karton"), QStringLiteral("23"), 12, 10, 120, 27.6);
    w.exec(QStringLiteral("UPDATE fapoz SET Indjed = 'opakowanie', Indpro = 1"));
    bool ok = false;
    auto r = w.run(templ, n, QStringLiteral("FVAT"), &ok);
    QVERIFY(ok);
    const QString t = pdfText(*r);
    QVERIFY2(t.contains(QStringLiteral("12 opakowanie")), qPrintable(t));
    QStringList printed;
    QStringList heading; // the name column's, narrower for the unit's: whole, if wrapped
    const auto pages = r->layout();
    for (const report::PageItem &it : pages->pages[0].items) {
        if (it.object == QLatin1String("txtJm"))
            printed << it.text;
        else if (it.object == QLatin1String("kolNazwa"))
            heading << it.text;
    }
    QCOMPARE(printed, QStringList { QStringLiteral("opakowanie") });
    QCOMPARE(heading.join(u' '), r->text(QStringLiteral("kolNazwa")));
}

void TestReportsDesigns::typedTextsWhole_data()
{
    // Each box that prints a value typed into the document (or into the product or the
    // classification card, on the lists that print them), with the field behind it and the most
    // characters the save stores for it. A box whose text is built around the typed value
    // (the payment, the corrected document) holds the value whole among its other words.
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("boxes"); // object:field:characters
    QStringList header { "txtNumer:Numer:20", "txtNazkon:Nazkon:255", "txtAdrkon:Adrkon:255",
        "txtIdekon:Idekon:30" };
    QStringList document = header
        + QStringList { "txtPodstawa:Podstawa:50", "txtWydane:Wydane:50", "txtOdebral:Odebral:50",
              "uwaUwagiDok:Uwagi:255", "rapPlatnosc:Terplat:50", "txtNazwa:fapoz.Nazwa:255",
              "txtJm:fapoz.Indjed:10" };
    for (const char *t : { "rapDOKNP1", "rapDOKNS1", "rapDOKBP1", "rapDOKBS1", "rapDOKNP2" })
        QTest::newRow(t) << t << "FVAT" << document;
    for (const char *t : { "rapDOKWD1", "rapDOKWD2" })
        QTest::newRow(t) << t << "FWDT" << document;
    QTest::newRow("rapDOKNP1 correction")
        << "rapDOKNP1"
        << "KFVAT" << (document + QStringList { "tytDoDokumentu:KorNumer:20" });
    QTest::newRow("rapDOKWD1 correction")
        << "rapDOKWD1"
        << "KFWDT" << (document + QStringList { "tytDoDokumentu:KorNumer:20" });
    QTest::newRow("rapDOKWZ1") << "rapDOKWZ1"
                               << "FVAT"
                               << (header
                                      + QStringList { "uwaUwagi:Uwagi:255",
                                          "txtSymbol:fapoz.Symbol:24", "txtNazwa:fapoz.Nazwa:255",
                                          "txtJm:fapoz.Indjed:10" });
    QTest::newRow("rapSWPRO3") << "rapSWPRO3" << QString()
                               << QStringList { "txtSymbol:Symbol:24", "txtNumkat:numkat:30",
                                      "txtNazwa:swpro.Nazwa:255" };
    QTest::newRow("rapWIPRO1") << "rapWIPRO1" << QString()
                               << QStringList { "txtNazwa:swpro.Nazwa:255", "txtSymbol:Symbol:24",
                                      "opiJm:indjed:10" };
    QTest::newRow("rapSWKLA1") << "rapSWKLA1" << QString()
                               << QStringList { "txtindksp:indksp:10", "txtsymksp:symksp:20",
                                      "txtnazwa:nazwa:255", "uwauwagi:uwagi:255" };
    // the statements' group headers: the contractor's or the product's name after its symbol
    for (const char *t : { "rapSPKON1", "rapSPKON2", "rapSPKON3" })
        QTest::newRow(t) << t << QString()
                         << QStringList { "txtGrupaKontrahent:Nazkon:255",
                                "txtGrupaKontrahent:Symbol:20" };
    QTest::newRow("rapSPPRO1") << "rapSPPRO1" << QString()
                               << QStringList { "txtGrupaProdukt:fapoz.Nazwa:255",
                                      "txtGrupaProdukt:fapoz.Symbol:24" };
    QTest::newRow("rapWIKON2") << "rapWIKON2" << QString()
                               << QStringList { "txtNazwa:swkon.Nazwa:255",
                                      "txtEmail:swkon.Email:255", "txtWww:Www:255" };
}

void TestReportsDesigns::typedTextsWhole()
{
    // "Zamówienie nr 123/2027 z dnia 01.06.2027" printed "Zamówienie nr 123/2027 z dnia": a box
    // that prints a typed value prints the longest the save stores whole, wrapping and growing
    // where one line does not hold it, in the PDF and in the CSV export alike.
    QFETCH(QString, templ);
    QFETCH(QString, kind);
    QFETCH(QStringList, boxes);
    World w;
    QHash<QString, QString> value; // field -> the value typed
    for (const QString &b : boxes) {
        const QStringList p = b.split(u':');
        value.insert(p[1], widest(p[2].toInt()));
    }
    std::unique_ptr<report::Report> r;
    if (templ.startsWith(QLatin1String("rapDOK"))) {
        w.exec(
            QStringLiteral("INSERT INTO swgpr (Indgpr, nazwa, Rodzaj) VALUES (1, 'T', 'Towary')"));
        w.exec(QStringLiteral("INSERT INTO swpro (Indpro, symbol, nazwa, Indgpr) VALUES "
                              "(1, 'KAR', 'Karton', 1)"));
        const QString n = value.value(QStringLiteral("Numer"));
        w.doc(n, kind, "120.00", kind.contains(QLatin1String("WDT")) ? "0.00" : "27.60",
            kind.contains(QLatin1String("WDT")) ? "120.00" : "147.60");
        w.line(n, 1, value.value(QStringLiteral("fapoz.Nazwa"), QStringLiteral("Karton")),
            kind.contains(QLatin1String("WDT")) ? QStringLiteral("0") : QStringLiteral("23"), 12,
            10, 120, kind.contains(QLatin1String("WDT")) ? 0 : 27.6);
        for (auto it = value.cbegin(); it != value.cend(); ++it) {
            if (it.key() == QLatin1String("Numer") || it.key() == QLatin1String("fapoz.Nazwa"))
                continue;
            if (it.key().startsWith(QLatin1String("fapoz.")))
                w.exec(
                    QStringLiteral("UPDATE fapoz SET %1 = ?").arg(it.key().mid(6)), { it.value() });
            else
                w.exec(QStringLiteral("UPDATE fadok SET %1 = ?").arg(it.key()), { it.value() });
        }
        w.exec(QStringLiteral("UPDATE fapoz SET Indpro = 1"));
        // a correction's reference names the document it corrects
        w.exec(QStringLiteral("UPDATE fadok SET KorInddok = ?, KorDatawyst = '2024-08-30'"),
            { kind.startsWith(u'K') ? kind.mid(1) : kind });
        bool ok = false;
        r = w.run(templ, n, kind, &ok);
        QVERIFY(ok);
    } else {
        r = RepObject(templ);
        QVERIFY(r);
        QList<report::DataTable::Column> columns;
        QVariantList row;
        for (auto it = value.cbegin(); it != value.cend(); ++it) {
            columns << report::DataTable::Column { it.key(), dao::FieldType::Text };
            row << it.value();
        }
        columns << report::DataTable::Column { QStringLiteral("cenabr"), dao::FieldType::Currency };
        row << QVariant::fromValue(vtext::Currency::fromDouble(12.5));
        report::DataTable data(columns);
        data.addRow(row);
        r->setData(data);
        QStringList lines;
        RepHeaderLines(BaseDatabase, lines, QString(), QVariant(), false);
        StylRaportu style;
        // the paper the template list gives a landscape design
        const bool landscape = r->page().orientation == report::Orientation::Landscape;
        RepSetStyle(*r, style, lines, QString(), QString(),
            landscape ? QStringLiteral("A4<->") : QStringLiteral("A4"), QVariant(), false);
    }
    const auto pages = r->layout();
    const QString drawn = pdfDrawn(*pages);
    const QStringList csv = csvTexts(*pages);
    QVERIFY(drawn.size() > 200 && csv.size() > 3);
    for (const QString &b : boxes) {
        const QStringList p = b.split(u':');
        const QString &object = p[0];
        const QString typed = value.value(p[1]);
        QCOMPARE(typed.size(), p[2].toInt());
        const QString shown = printed(*pages, object);
        const bool among = object == QLatin1String("rapPlatnosc")
            || object == QLatin1String("tytDoDokumentu") || object == QLatin1String("opiJm")
            || object.startsWith(QLatin1String("txtGrupa"));
        QVERIFY2(among ? shown.contains(typed) : shown == typed,
            qPrintable(templ + u' ' + object + QStringLiteral(": ") + shown));
        QVERIFY2(drawn.contains(QString(typed).remove(u' ')),
            qPrintable(templ + u' ' + object + QStringLiteral(" not whole in the PDF")));
        bool exported = false;
        for (const QString &t : csv)
            exported = exported || (among ? t.contains(typed) : t == typed);
        QVERIFY2(exported, qPrintable(templ + u' ' + object + QStringLiteral(" not whole in CSV")));
    }

    // What grows pushes down what lies wholly below it, and nothing else parts: the document
    // begins on the first page, and each date's two-line label keeps its lines and its date
    // together beside the growing buyer.
    if (!templ.startsWith(QLatin1String("rapDOK")))
        return;
    const auto top = [&](const QString &object) {
        for (const report::PageItem &it : pages->pages[0].items)
            if (it.object == object && it.kind == report::ItemKind::Text)
                return it.rect.top();
        return -1;
    };
    QVERIFY2(top(QStringLiteral("txtNumer")) > 0, qPrintable(templ));
    if (templ == QLatin1String("rapDOKWZ1"))
        return;
    for (const char *date : { "Datawyst", "Datasprz" }) {
        const int first = top(QStringLiteral("opis") + QLatin1String(date) + u'1');
        QVERIFY2(first > 0, date);
        QCOMPARE(top(QStringLiteral("opis") + QLatin1String(date) + u'2') - first, 200);
        QCOMPARE(top(date == QByteArray("Datawyst") ? QStringLiteral("datDatawyst")
                                                    : QStringLiteral("tytDatasprz"))
                - first,
            50);
    }
    QCOMPARE(top(QStringLiteral("opisDatasprz1")) - top(QStringLiteral("opisDatawyst1")), 420);
}

void TestReportsDesigns::bilingualLabelsWhole_data()
{
    QTest::addColumn<QString>("templ");
    for (const char *t : { "rapDOKNP2", "rapDOKBP2", "rapDOKNS2", "rapDOKBS2" })
        QTest::newRow(t) << t;
}

void TestReportsDesigns::bilingualLabelsWhole()
{
    // "Dokument wydania / Release document" printed "Dokument wydania / Release": every label
    // the bilingual print-out fills shows whole in both languages, however long: the title of a
    // correction in a register marked with 20 characters, the sale date of a register that keeps
    // the month only, the labels of the base of issue and the release document beside the
    // longest values typed there, and the column headings.
    QFETCH(QString, templ);
    World w;
    SpRejestrBiezacy.Oznaczenie = widest(20);
    w.monthOnly = true;
    const QString n = QStringLiteral("K/1");
    w.doc(n, QStringLiteral("KFVAT"), "120.00", "27.60", "147.60");
    w.line(n, 1, QStringLiteral("Karton"), QStringLiteral("23"), 12, 10, 120, 27.6);
    w.exec(QStringLiteral("UPDATE fadok SET Podstawa = ?, Wydane = ?, KorInddok = 'FVAT', "
                          "KorNumer = '1/2024', KorDatawyst = '2024-08-30'"),
        { widest(50), widest(50) });
    bool ok = false;
    auto r = w.run(templ, n, QStringLiteral("KFVAT"), &ok);
    QVERIFY(ok);
    const auto pages = r->layout();
    const QString drawn = pdfDrawn(*pages);
    int labels = 0;
    for (const char *name :
        { "tytDokument", "opisNumer", "opisDatawyst1", "opisDatawyst2", "opisDatasprz1",
            "opisDatasprz2", "kolNabywca", "opisPodstawa", "opisWYdane", "opisTest", "kolNazwa",
            "kolMenge", "kolUnit", "kolCenas", "kolCenasp", "kolWartNet", "kolWartNetto",
            "kolKwota", "kolKwotaVAT", "kolWartoBrut", "kolBrutto", "kolRaz" }) {
        const QString object = QString::fromLatin1(name);
        if (!r->hasObject(object))
            continue; // the columns of another VAT basis or method
        const QString label = r->text(object);
        QVERIFY2(object == QLatin1String("kolMenge") || object == QLatin1String("kolUnit")
                || label.contains(u'/'),
            qPrintable(object + QStringLiteral(": ") + label));
        QCOMPARE(printed(*pages, object), label);
        QVERIFY2(drawn.contains(QString(label).remove(u' ')), qPrintable(label));
        ++labels;
    }
    QVERIFY(labels >= 18);
    QVERIFY(r->text(QStringLiteral("opisWYdane")).endsWith(QStringLiteral(" / Release document")));
    QVERIFY(r->text(QStringLiteral("tytDokument")).endsWith(widest(20) + QStringLiteral(" / Invoice")));
}

void TestReportsDesigns::variants_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");

    // Every bilingual label whole: the two-line price heading grows its header, "Razem/Total"
    // has the width it needs, and so has the name's heading beside the unit's wide column.
    for (const char *t : { "rapDOKNP2", "rapDOKBP2", "rapDOKNS2", "rapDOKBS2" })
        QTest::newRow(t) << t
                         << QStringList { " / Invoice", "Nr / Number", "Nabywca / Buyer",
                                "Nazwa towaru lub usługi / Description", "Quantity", "Unit",
                                "Wystawił(a) / Issued by", "Razem/Total",
                                t[6] == 'B' ? "jedn. brutto /" : "jedn. netto /", "Price" }
                         << QStringList { "(transfer)" };
    QTest::newRow("polish only") << "rapDOKNP1" << QStringList { "Przelew" }
                                 << QStringList { " / Invoice", "Quantity", "(transfer)" };
    // EUR invoice at 4.3215: 2 x 100.00 + 1 x 50.50 = 250.50 EUR; in złoty 864.30 + 218.24
    // (50.50 x 4.3215 = 218.23575) = 1082.54; rate 0, so no VAT and no PLN column.
    QTest::newRow("WDT in EUR") << "rapDOKWD1"
                                << QStringList { "250,50",
                                       "Słownie (in words): dwieście pięćdziesiąt 50/100 EUR",
                                       "Przelew (transfer)", "1 082,54" }
                                << QStringList { "VAT w PLN" };
    QTest::newRow("WDT in PLN") << "rapDOKWD2"
                                << QStringList { "Słownie: jeden tysiąc osiemdziesiąt dwa 54/100",
                                       "Przelew (transfer)" }
                                << QStringList { "(in words)" };
}

void TestReportsDesigns::variants()
{
    QFETCH(QString, templ);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    World w;
    w.doc(QStringLiteral("W/1"), QStringLiteral("FWDT"), "1082.54", "0", "1082.54", "EUR", 4.3215);
    w.exec(QStringLiteral("UPDATE fadok SET TerDni = 0 WHERE Numer = 'W/1'"));
    w.line(QStringLiteral("W/1"), 1, QStringLiteral("Maszyna"), QStringLiteral("0"), 2, 432.15,
        864.30, 0, 100);
    w.line(QStringLiteral("W/1"), 2, QStringLiteral("Część"), QStringLiteral("0"), 1, 218.24,
        218.24, 0, 50.50);
    bool ok = false;
    auto r = w.run(templ, QStringLiteral("W/1"), QStringLiteral("FWDT"), &ok);
    QVERIFY(ok);
    const QString t = pdfText(*r);
    for (const QString &s : expected)
        QVERIFY2(t.contains(s), qPrintable(s + "\n" + t));
    for (const QString &s : absent)
        QVERIFY2(!t.contains(s), qPrintable(s));
}

void TestReportsDesigns::foreignCurrency_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("expected");

    // FVAT 8/12/2026 in EUR at 4.2512, one line of 1 350.76 EUR at 23%: VAT 310.6748 -> 310.67
    // (from the gross basis 1 661.43 x 23 / 123 = 310.6739 -> 310.67 as well), gross 1 661.43;
    // VAT in PLN 310.67 x 4.2512 = 1 320.720304 -> 1 320.72.
    const QStringList invoice { "1 350,76 23 310,67 1 661,43 1 320,72", "Do zapłaty 1 661,43 EUR",
        "Słownie: jeden tysiąc sześćset sześćdziesiąt jeden 43/100 EUR",
        "Kurs waluty 4,2512 PLN/EUR" };
    for (const char *t : { "rapDOKNP1", "rapDOKBP1", "rapDOKNS1", "rapDOKBS1", "rapDOKNP2" })
        QTest::newRow(t) << t << "FVAT" << invoice;
    // Its correction to 675.38 EUR: after 675.38, VAT 155.3374 -> 155.34, gross 830.72; before
    // -1 350.76, -310.67, -1 661.43; the table -675.38, -155.33, -830.71; VAT in PLN
    // -155.33 x 4.2512 = -660.338896 -> -660.34.
    QTest::newRow("correction") << "rapDOKNP1"
                                << "KFVAT"
                                << QStringList { "-675,38 23 -155,33 -830,71 -660,34",
                                       "Do zapłaty -830,71 EUR",
                                       "Słownie: minus osiemset trzydzieści 71/100 EUR" };
    // An intra-Community supply invoiced in dollars: 2 x 100.00 + 50.50 = 250.50 USD on the form
    // paid in the currency; its złoty amounts 864.30 + 218.24 = 1 082.54 on the form paid in PLN.
    QTest::newRow("WDT in USD") << "rapDOKWD1"
                                << "FWDT"
                                << QStringList { "jedn. USD", "250,50 USD",
                                       "Słownie (in words): dwieście pięćdziesiąt 50/100 USD" };
    QTest::newRow("WDT in USD paid in PLN")
        << "rapDOKWD2"
        << "FWDT"
        << QStringList { "1 082,54 PLN", "Słownie: jeden tysiąc osiemdziesiąt dwa 54/100" };
}

void TestReportsDesigns::foreignCurrency()
{
    QFETCH(QString, templ);
    QFETCH(QString, kind);
    QFETCH(QStringList, expected);
    World w;
    const QString n = QStringLiteral("8/12/2026");
    if (kind == QLatin1String("FVAT")) {
        w.doc(n, kind, "1350.76", "310.67", "1661.43", "EUR", 4.2512);
        w.line(n, 1, QStringLiteral("Maszyna"), QStringLiteral("23"), 1, 1350.76, 1350.76, 310.67);
    } else if (kind == QLatin1String("KFVAT")) {
        w.doc(n, kind, "-675.38", "-155.33", "-830.71", "EUR", 4.2512);
        w.line(n, 1, QStringLiteral("Maszyna"), QStringLiteral("23"), 1, 675.38, 675.38, 155.34);
        w.line(n, 1, QStringLiteral("Maszyna"), QStringLiteral("23"), -1, 1350.76, -1350.76,
            -310.67, 0, true);
    } else {
        w.doc(n, kind, "1082.54", "0", "1082.54", "USD", 4.3215);
        w.line(n, 1, QStringLiteral("Maszyna"), QStringLiteral("0"), 2, 432.15, 864.30, 0, 100);
        w.line(n, 2, QStringLiteral("Część"), QStringLiteral("0"), 1, 218.24, 218.24, 0, 50.50);
    }
    bool ok = false;
    auto r = w.run(templ, n, kind, &ok);
    QVERIFY(ok);
    const QString t = pdfText(*r);
    for (const QString &s : expected)
        QVERIFY2(t.contains(s), qPrintable(s + "\n" + t));
    if (kind != QLatin1String("FWDT")) {
        QVERIFY2(t.contains(QStringLiteral("VAT w PLN")), qPrintable(t));
        QVERIFY2(!t.contains(QStringLiteral("EUR PLN")) && !t.contains(QStringLiteral(",43 PLN"))
                && !t.contains(QStringLiteral(",71 PLN")),
            qPrintable(t));
    } else {
        QVERIFY2(!t.contains(QStringLiteral("EUR")), qPrintable(t));
    }
}

void TestReportsDesigns::copyMarks_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("runs"); // marks shown per run, in run order

    QTest::newRow("brak") << "brak" << QStringList { "" };
    QTest::newRow("ory") << "ory" << QStringList { "O" };
    QTest::newRow("kop") << "kop" << QStringList { "K" };
    QTest::newRow("orykop") << "orykop" << QStringList { "OK" };
    QTest::newRow("ory+kop") << "ory+kop" << QStringList { "O", "K" };
    QTest::newRow("ory+2kop") << "ory+2kop" << QStringList { "O", "K", "K" };
}

void TestReportsDesigns::copyMarks()
{
    QFETCH(QString, value);
    QFETCH(QStringList, runs);
    World w;
    w.sixRates();
    // As the print dialog runs a document: again while the flag stays set, three runs at most.
    QStringList got;
    bool powtorz = false;
    do {
        auto r = w.run(QStringLiteral("rapDOKBS1"), QStringLiteral("1/09/2024"),
            QStringLiteral("FVAT"), nullptr, &powtorz, value);
        const QString t = pdfText(*r);
        got << QString(t.contains(QStringLiteral("ORYGINAŁ")) ? "O" : "")
                + QString(t.contains(QStringLiteral("KOPIA")) ? "K" : "");
    } while (powtorz && got.size() < 3);
    QCOMPARE(got, runs);
}

void TestReportsDesigns::documentStops_data()
{
    QTest::addColumn<int>("rates");
    QTest::addColumn<QString>("message");
    QTest::newRow("rate missing from the dictionary")
        << 1
        << "Stawka VAT X9 pozycji dokumentu nie występuje w słowniku stawek VAT. Uzupełnij "
           "słownik i spróbuj ponownie.";
    QTest::newRow("more rates than rows") << 11
                                          << "Dokument zawiera więcej stawek VAT niż mieści tabela "
                                             "wydruku. Wydruk dokumentu został przerwany.";
}

void TestReportsDesigns::documentStops()
{
    QFETCH(int, rates);
    QFETCH(QString, message);
    World w;
    w.doc(QStringLiteral("X/1"), QStringLiteral("FVAT"), "10", "0", "10");
    if (rates == 1) {
        w.line(QStringLiteral("X/1"), 1, QStringLiteral("A"), QStringLiteral("X9"), 1, 10, 10, 0);
    } else {
        for (int i = 1; i <= rates; ++i) {
            w.exec(QStringLiteral("INSERT INTO swvat (Indvat, nazwa, wartosc) VALUES (?, ?, ?)"),
                { QStringLiteral("r%1").arg(i), QStringLiteral("r%1").arg(i), i + 30 });
            w.line(QStringLiteral("X/1"), i, QStringLiteral("A"), QStringLiteral("r%1").arg(i), 1,
                1, 1, 0);
        }
    }
    w.h.prompts().answer(vui::Answer::Ok, message);
    bool ok = true;
    w.run(QStringLiteral("rapDOKNP1"), QStringLiteral("X/1"), QStringLiteral("FVAT"), &ok);
    QVERIFY(!ok); // the print dialog writes no page
    QCOMPARE(w.h.prompts().pending(), 0);
}

void TestReportsDesigns::correction()
{
    // A correction lowering 2 screws to 1 at 500.00 (23%): the line after the correction
    // 1 x 500.00 = 500.00, VAT 115.00, gross 615.00; the line before it, stored negated,
    // -2 x 500.00 = -1000.00, VAT -230.00, gross -1230.00, printed with its quantity as 2.
    // The VAT table sums both: -500.00, -115.00, -615.00.
    World w;
    const QString n = QStringLiteral("K/1");
    w.doc(n, QStringLiteral("KFVAT"), "-500", "-115", "-615");
    w.line(n, 1, QStringLiteral("Śruba M8"), QStringLiteral("23"), 1, 500, 500, 115);
    w.line(n, 1, QStringLiteral("Śruba M8"), QStringLiteral("23"), -2, 500, -1000, -230, 0, true);
    bool ok = false;
    auto r = w.run(QStringLiteral("rapDOKNP1"), n, QStringLiteral("KFVAT"), &ok);
    QVERIFY(ok);
    const QString t = pdfText(*r);
    // The two groups in this order, each holding its own line.
    const QStringList order { "Po korekcie", "Śruba M8 1 szt 500,00 500,00 23 115,00 615,00",
        "Przed korektą", "Śruba M8 2 szt 500,00 -1 000,00 23 -230,00 -1 230,00",
        "-500,00 23 -115,00 -615,00" };
    QVERIFY2(outOfOrder(t, order).isEmpty(), qPrintable(outOfOrder(t, order) + "\n" + t));
    QCOMPARE(t.count(QStringLiteral("Przed korektą")), 1);
}

void TestReportsDesigns::footerCorrection_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("basis");
    QTest::addColumn<QStringList>("expected");

    // Net basis, 23 %: 12 x 83,35 = 1 000,20 (VAT 230,046 -> 230,05) corrected to 12 x 79,99 =
    // 959,88 (VAT 220,7724 -> 220,77). The editor stores 959,88 - 1 000,20 = -40,32 and
    // 220,77 - 230,05 = -9,28, gross -49,60; the VAT of -40,32 itself would be -9,27.
    const QStringList net { "-40,32 23 -9,28 -49,60", "-40,32 -9,28 -49,60", "-49,60 PLN",
        "Słownie: minus czterdzieści dziewięć 60/100" };
    // Gross basis, two rates, VAT = gross x rate / (100 + rate):
    //   23 %: 1 000,07 (187,00) corrected from 2 380,99 (445,23): -1 380,92, VAT -258,23,
    //         net -1 122,69 (the VAT of -1 380,92 itself would be -258,22);
    //    5 %: 10,00 (0,48) corrected from 24,17 (1,15): -14,17, VAT -0,67, net -13,50.
    //   Together -1 136,19 / -258,90 / -1 395,09: the rows add up to it.
    const QStringList gross { "-1 122,69 23 -258,23 -1 380,92", "-13,50 5 -0,67 -14,17",
        "-1 136,19 -258,90 -1 395,09", "-1 395,09 PLN",
        "Słownie: minus jeden tysiąc trzysta dziewięćdziesiąt pięć 9/100" };
    QTest::newRow("net basis") << "rapDOKNS1"
                               << "NETTO" << net;
    QTest::newRow("net basis, bilingual") << "rapDOKNS2"
                                          << "NETTO" << net;
    QTest::newRow("gross basis") << "rapDOKBS1"
                                 << "BRUTTO" << gross;
    QTest::newRow("gross basis, bilingual") << "rapDOKBS2"
                                            << "BRUTTO" << gross;
}

void TestReportsDesigns::footerCorrection()
{
    // A correction in a register whose VAT is computed in the footer: each rate's row is the
    // VAT after the correction less the VAT before it, each rounded, as the editor stores the
    // totals, so the rows, "Razem", "Do zapłaty" and the amount in words agree.
    QFETCH(QString, design);
    QFETCH(QString, basis);
    QFETCH(QStringList, expected);
    World w;
    const QString n = QStringLiteral("K/2");
    const bool grossBasis = basis == QLatin1String("BRUTTO");
    if (grossBasis) {
        w.doc(n, QStringLiteral("KFVAT"), "-1136.19", "-258.90", "-1395.09");
        w.line(n, 1, QStringLiteral("Śruba M8"), QStringLiteral("23"), 1, 1000.07, 1000.07, 0);
        w.line(n, 2, QStringLiteral("Książka"), QStringLiteral("5"), 1, 10, 10, 0);
        w.line(n, 1, QStringLiteral("Śruba M8"), QStringLiteral("23"), -1, 2380.99, -2380.99, 0, 0,
            true);
        w.line(n, 2, QStringLiteral("Książka"), QStringLiteral("5"), -1, 24.17, -24.17, 0, 0, true);
        // the register keeps only the gross of its lines
        w.exec(QStringLiteral("UPDATE fapoz SET WartNetto = NULL, WartVAT = NULL"));
    } else {
        w.doc(n, QStringLiteral("KFVAT"), "-40.32", "-9.28", "-49.60");
        w.line(n, 1, QStringLiteral("Śruba M8"), QStringLiteral("23"), 12, 79.99, 959.88, 0);
        w.line(n, 1, QStringLiteral("Śruba M8"), QStringLiteral("23"), -12, 83.35, -1000.20, 0, 0,
            true);
        w.exec(QStringLiteral("UPDATE fapoz SET WartBrutto = NULL, WartVAT = NULL"));
    }
    // twice: a second print of the same correction gives the same table
    for (int run = 0; run < 2; ++run) {
        bool ok = false;
        auto r = w.run(design, n, QStringLiteral("KFVAT"), &ok, nullptr, QStringLiteral("brak"),
            QStringLiteral("Nie"), basis, QStringLiteral("STOPKA"));
        QVERIFY(ok);
        const QString t = pdfText(*r);
        for (const QString &e : expected)
            QVERIFY2(t.contains(e), qPrintable(e + QLatin1Char('\n') + t));
    }
    // the table itself: rows adding up to the stored totals
    const RepVatTable table = RepVatTotals(BaseDatabase, 1, n, basis, QStringLiteral("STOPKA"));
    QVERIFY(table.ok);
    vtext::Currency vat;
    for (const RepVatRow &row : table.rows)
        vat += row.vat;
    QVERIFY2(vat == vtext::Currency::fromDouble(grossBasis ? -258.90 : -9.28),
        qPrintable(vat.toString()));
    QVERIFY2(table.total == vtext::Currency::fromDouble(grossBasis ? -1395.09 : -49.60),
        qPrintable(table.total.toString()));
}

void TestReportsDesigns::releaseNote()
{
    // A release note gives out goods only, the lines after a correction, with quantities as
    // absolute values: cement 2.5, sand returned as -3 prints 3; the transport service and the
    // cement line before the correction (-4) do not print.
    World w;
    w.exec(QStringLiteral("INSERT INTO swgpr (Indgpr, nazwa, Rodzaj) VALUES (1, 'T', 'Towary'), "
                          "(2, 'U', 'Usługi')"));
    w.exec(QStringLiteral("INSERT INTO swpro (Indpro, symbol, nazwa, Indgpr) VALUES "
                          "(1, 'CEM', 'Cement', 1), (2, 'TR', 'Transport', 2), "
                          "(3, 'PIA', 'Piasek', 1)"));
    const QString n = QStringLiteral("KW/1");
    w.doc(n, QStringLiteral("KFVAT"), "0", "0", "0");
    w.line(n, 1, QStringLiteral("Cement"), QStringLiteral("23"), 2.5, 20, 50, 11.5);
    w.line(n, 1, QStringLiteral("Cement"), QStringLiteral("23"), -4, 20, -80, -18.4, 0, true);
    w.line(n, 2, QStringLiteral("Transport"), QStringLiteral("23"), 1, 30, 30, 6.9);
    w.line(n, 3, QStringLiteral("Piasek"), QStringLiteral("23"), -3, 10, -30, -6.9);
    w.exec(QStringLiteral("UPDATE fapoz SET Indpro = CASE Nazwa WHEN 'Cement' THEN 1 "
                          "WHEN 'Transport' THEN 2 ELSE 3 END"));
    auto r = w.run(QStringLiteral("rapDOKWZ1"), n, QStringLiteral("KFVAT"));
    const QString t = pdfText(*r);
    for (const char *s : { "1 S1 Cement 2,5 szt", "3 S3 Piasek 3 szt", "Kowal sp. z o.o.", "KW/1" })
        QVERIFY2(t.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + "\n" + t));
    for (const char *s : { "Transport", "-3", "4 szt", "Przed korektą" })
        QVERIFY2(!t.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + "\n" + t));
}

void TestReportsDesigns::statements()
{
    // Two months of sums: 100.00 + 23.00 = 123.00, then 50.00 + 4.00 = 54.00; running total
    // 123.00, 177.00.
    World w;
    report::DataTable data(
        { { "Rok", dao::FieldType::Integer }, { "Miesiac", dao::FieldType::Byte },
            { "Nazwa", dao::FieldType::Text }, { "SumaNetto", dao::FieldType::Currency },
            { "SumaVAT", dao::FieldType::Currency }, { "SumaBrutto", dao::FieldType::Currency } });
    data.addRow({ 2024, 9, QStringLiteral("Wrzesień"), 100.0, 23.0, 123.0 });
    data.addRow({ 2024, 10, QStringLiteral("Październik"), 50.0, 4.0, 54.0 });
    auto r = RepObject(QStringLiteral("rapSPNAR2"));
    r->setData(data);
    setParams({ { QStringLiteral("... (wszystkie)"), QVariant() } });
    bool p = false;
    QVERIFY(RepFieldsFill(*w.dlg, *r, QStringLiteral("rapSPNAR2"), QStringLiteral("Podglad"), p));
    const QString t = pdfText(*r);
    for (const char *s : { "Rejestr: ... (wszystkie)", "Wrzesień 100,00 23,00 123,00 123,00",
             "Październik 50,00 4,00 54,00 177,00", "Razem 150,00 27,00 177,00" })
        QVERIFY2(t.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + "\n" + t));

    // Grouped by contractor with group sums, and the report title from parameter 2; the design
    // prints one group per contractor (KOW before NOW, by symbol), its documents in the order
    // they came.
    bool filled = false;
    const auto k = w.contractorRegister(&filled);
    QVERIFY(filled);
    const QString kt = pdfText(*k);
    // KOW: 10.00 + 20.00 = 30.00, 2.30 + 4.60 = 6.90, 36.90; NOW: 5.00 + 1.00 = 6.00, 0.40,
    // 6.40; together 36.00, 7.30, 43.30.
    for (const char *s : { "Moje zestawienie", "Rejestr: Krajowa", "KOW Kowal",
             "Razem 30,00 6,90 36,90", "Razem 6,00 0,40 6,40", "Razem 36,00 7,30 43,30" })
        QVERIFY2(kt.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + "\n" + kt));
    QCOMPARE(kt.count(QStringLiteral("KOW Kowal")), 1);
    QCOMPARE(kt.count(QStringLiteral("NOW Nowak")), 1);
    const QStringList order { "KOW Kowal", "2/2024", "4/2024", "NOW Nowak", "1/2024", "3/2024" };
    QVERIFY2(outOfOrder(kt, order).isEmpty(), qPrintable(outOfOrder(kt, order) + "\n" + kt));

    // The document list of a register with month-only sale dates.
    SpRejestrBiezacy.MiesiacVAT = true;
    report::DataTable list({ { "Inddok", dao::FieldType::Text }, { "Numer", dao::FieldType::Text },
        { "Datasprz", dao::FieldType::Date }, { "WartBrutto", dao::FieldType::Currency } });
    list.addRow({ "FVAT", "1/2024", QDate(2024, 9, 9), 12.3 });
    auto f = RepObject(QStringLiteral("rapFADOK1"));
    f->setData(list);
    w.dlg->MasSzab = QStringLiteral("FADOK");
    QVERIFY(RepFieldsFill(*w.dlg, *f, QStringLiteral("rapFADOK1"), QStringLiteral("Podglad"), p));
    const QString ft = pdfText(*f);
    QVERIFY2(ft.contains(QStringLiteral("Miesiąc sprz.")) && ft.contains(QStringLiteral("09.2024"))
            && ft.contains(QStringLiteral("Rejestr: Krajowa"))
            && !ft.contains(QStringLiteral("09.09.2024")),
        qPrintable(ft));
}

void TestReportsDesigns::accountingNote()
{
    // September 2024 of register 1: goods 1234.50 net + 283.94 VAT = 1518.44; services
    // 1234567.89 + 0.11 = 1234568.00; together 1235802.39, 284.05, 1236086.44.
    World w;
    w.exec(QStringLiteral("INSERT INTO swgpr (Indgpr, nazwa, Rodzaj) VALUES (1, 'T', 'Towary'), "
                          "(2, 'U', 'Usługi')"));
    w.exec(QStringLiteral("INSERT INTO swpro (Indpro, symbol, nazwa, Indgpr) VALUES "
                          "(1, 'T', 'Towar', 1), (2, 'U', 'Usługa', 2)"));
    w.doc(QStringLiteral("N/1"), QStringLiteral("FVAT"), "1235802.39", "284.05", "1236086.44");
    w.line(QStringLiteral("N/1"), 1, QStringLiteral("Towar"), QStringLiteral("23"), 1, 1234.5,
        1234.5, 283.94);
    w.line(QStringLiteral("N/1"), 2, QStringLiteral("Usługa"), QStringLiteral("23"), 1, 1234567.89,
        1234567.89, 0.11);
    w.exec(QStringLiteral("UPDATE fapoz SET Indpro = Pozycja"));
    setParams({ { QStringLiteral("Krajowa"), 1 },
        { QStringLiteral("09.2024"), QStringLiteral("9.2024") } });
    auto r = RepObject(QStringLiteral("rapSPNOT1"));
    bool p = false;
    QVERIFY(RepFieldsFill(*w.dlg, *r, QStringLiteral("rapSPNOT1"), QStringLiteral("Podglad"), p));
    const QStringList expected { "1 234,50", "283,94", "1 518,44", "1234 567,89", "0,11",
        "1234 568,00", "1235 802,39", "284,05", "1236 086,44" };
    const QStringList objects { "numNettow", "numVATtow", "numBrutow", "numNetusl", "numVATusl",
        "numBruusl", "sumNetto0", "sumVAT0", "sumBrutto0" };
    for (int i = 0; i < objects.size(); ++i)
        QCOMPARE(r->text(objects[i]), expected[i]);
    const QString t = pdfText(*r);
    QVERIFY2(t.contains(QStringLiteral("za miesiąc: 09.2024"))
            && t.contains(QStringLiteral("Rejestr: Krajowa"))
            && t.contains(QStringLiteral("1236 086,44")),
        qPrintable(t));
}

void TestReportsDesigns::envelope_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("feed");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<int>("adrTop");
    QTest::addColumn<int>("adrLeft");
    QTest::addColumn<int>("senderLeft"); // nagRap1; -1: hidden

    // A = 209 mm = 11848.8 twips (margins 0). DL: H = 6235 (4.33 in), W = 12470 (8.66 in).
    // Fed "C": dy = (11848.8 - 6235) / 2 = 2806.9 -> 2807 twips, 49.5 mm; top = 6235 / 2 + dy.
    // Left = 12470 / 3 = 4156; "K": + (16838 - 12470) = 4368. Sender "N": 1800 - 1400 (logo).
    QTest::newRow("DL centred, names") << "DL"
                                       << "C"
                                       << "P"
                                       << "N" << 3117 + 2807 << 4156 << 400;
    QTest::newRow("DL left, from the end, logo") << "DL"
                                                 << "L"
                                                 << "K"
                                                 << "L" << 3117 << 4156 + 4368 << 1800 + 4368;
    // A4: H = A, so a centred feed moves nothing; "B" hides the sender.
    QTest::newRow("A4 centred, none") << "A4"
                                      << "C"
                                      << "P"
                                      << "B" << 11849 / 2 << 16838 / 3 << -1;
}

void TestReportsDesigns::envelope()
{
    QFETCH(QString, format);
    QFETCH(QString, feed);
    QFETCH(QString, direction);
    QFETCH(QString, sender);
    QFETCH(int, adrTop);
    QFETCH(int, adrLeft);
    QFETCH(int, senderLeft);
    World w;
    setParams({ { QString(), QVariant() }, { format, format }, { feed, feed },
        { direction, direction }, { sender, sender }, { QStringLiteral("0"), 0 } });
    auto r = RepObject(QStringLiteral("rapKOKON1"));
    bool p = false;
    QVERIFY(RepFieldsFill(*w.dlg, *r, QStringLiteral("rapKOKON1"), QStringLiteral("Drukuj"), p));
    QCOMPARE(r->object(QStringLiteral("adrAdres")).top, adrTop);
    QCOMPARE(r->object(QStringLiteral("adrAdres")).left, adrLeft);
    QVERIFY(r->isSuppressed(QStringLiteral("Box1"))); // the outline shows in the preview only
    if (senderLeft < 0)
        QVERIFY(r->isSuppressed(QStringLiteral("nagRap1")));
    else
        QCOMPARE(r->object(QStringLiteral("nagRap1")).left, senderLeft);

    // The address prints where the geometry puts it (twips from the paper's corner).
    const QList<report::DataTable::Column> columns { { "swkon.Nazwa", dao::FieldType::Text },
        { "Ulica", dao::FieldType::Text }, { "NrDomu", dao::FieldType::Text },
        { "Kod", dao::FieldType::Text }, { "Miejscowosc", dao::FieldType::Text } };
    report::DataTable data(columns);
    data.addRow({ "Kowal", "Leśna", "2", "00-950", "Kraków" });
    r->setData(data);
    const auto pages = r->layout();
    QCOMPARE(pages->pageCount(), 1);
    bool found = false;
    for (const auto &item : pages->pages[0].items)
        if (item.object.compare(QLatin1String("adrAdres"), Qt::CaseInsensitive) == 0
            && item.text == QLatin1String("Kowal")) {
            QVERIFY(qAbs(item.rect.top() - adrTop) < 20);
            found = true;
        }
    QVERIFY(found);

    // A name of 240 characters wraps within the envelope, whole, and never past its right edge
    // (at the end of the page the envelope's edge is the sheet's).
    const int edge = r->object(QStringLiteral("Box1")).right()
        + (direction == QLatin1String("K") ? 16838 - r->object(QStringLiteral("Box1")).right()
                                           : 0);
    report::DataTable longName(columns);
    QString name;
    while (name.size() < 240)
        name += QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe Kowalski i Wspólnicy ");
    name = name.left(240).trimmed();
    longName.addRow({ name, "Leśna", "2", "00-950", "Kraków" });
    r->setData(longName);
    const auto wrapped = r->layout();
    QCOMPARE(wrapped->pageCount(), 1);
    QVERIFY2(printed(*wrapped, QStringLiteral("adrAdres")).startsWith(name),
        qPrintable(printed(*wrapped, QStringLiteral("adrAdres"))));
    int lines = 0;
    for (const auto &item : wrapped->pages[0].items)
        if (item.object == QLatin1String("adrAdres") && item.kind == report::ItemKind::Text) {
            ++lines;
            QVERIFY2(item.rect.right() <= edge && item.rect.right() <= 16838,
                qPrintable(item.text + QStringLiteral(" ends at ")
                    + QString::number(item.rect.right())));
        }
    QVERIFY(lines > 3);
}

void TestReportsDesigns::businessCards()
{
    World w;
    report::DataTable data({ { "swkon.Nazwa", dao::FieldType::Text },
        { "swkon.Telefon", dao::FieldType::Text }, { "Bank", dao::FieldType::Text } });
    data.addRow({ "Kowal", "22 111 22 33", "Bank Polski" });
    for (const QString &t : { QStringLiteral("rapWIKON1"), QStringLiteral("rapWIKON2") }) {
        auto r = RepObject(t);
        r->setData(data);
        bool p = false;
        QVERIFY(RepFieldsFill(*w.dlg, *r, t, QStringLiteral("Podglad"), p));
        const QString text = pdfText(*r);
        const bool full = t.endsWith(QLatin1Char('2'));
        QVERIFY2(text.contains(QStringLiteral("Kowal")), qPrintable(text));
        QCOMPARE(text.contains(QStringLiteral("tel. 22 111 22 33")), full);
        QCOMPARE(text.contains(QStringLiteral("Bank Polski")), full);
    }

    // Enough cards for several pages: each card, made of several sections, stays on one page.
    report::DataTable many({ { "swkon.Nazwa", dao::FieldType::Text },
        { "swkon.Telefon", dao::FieldType::Text }, { "Bank", dao::FieldType::Text },
        { "Rachunek", dao::FieldType::Text }, { "Www", dao::FieldType::Text } });
    for (int i = 1; i <= 30; ++i)
        many.addRow({ QStringLiteral("Firma %1").arg(i), "22 111 22 33", "Bank Polski",
            "12 3456 7890", "www.example.com" });
    auto r = RepObject(QStringLiteral("rapWIKON2"));
    r->setData(many);
    bool p = false;
    QVERIFY(RepFieldsFill(*w.dlg, *r, QStringLiteral("rapWIKON2"), QStringLiteral("Podglad"), p));
    const auto pages = r->layout();
    QVERIFY(pages->pageCount() > 1);
    QHash<int, QSet<int>> pagesOfCard;
    for (size_t i = 0; i < pages->pages.size(); ++i)
        for (const auto &item : pages->pages[i].items)
            if (item.record > 0 && item.sectionKind == report::SectionKind::Details)
                pagesOfCard[item.record] << int(i);
    QCOMPARE(pagesOfCard.size(), 30);
    for (auto it = pagesOfCard.cbegin(); it != pagesOfCard.cend(); ++it)
        QVERIFY2(it.value().size() == 1, qPrintable(QString::number(it.key())));
}

void TestReportsDesigns::productPictures()
{
    // 102 products, each with a picture under "<Dokumenty>": the first hundred print theirs, the
    // 101st raises the message once and from there on no picture prints.
    World w;
    QTemporaryDir docs;
    RegSettings().FolderDokumenty = docs.path();
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(docs.filePath(QStringLiteral("p.png"))));
    report::DataTable data(
        { { "Symbol", dao::FieldType::Text }, { "Rysunek", dao::FieldType::Text } });
    for (int i = 1; i <= 102; ++i)
        data.addRow({ QStringLiteral("P%1").arg(i), QStringLiteral("<Dokumenty>/p.png") });
    auto r = RepObject(QStringLiteral("rapSWPRO3"));
    r->setData(data);
    bool p = false;
    QVERIFY(RepFieldsFill(*w.dlg, *r, QStringLiteral("rapSWPRO3"), QStringLiteral("Podglad"), p));
    w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Przekroczony zakres pozycji raportu."));
    QSet<int> withPicture;
    const auto pages = r->layout();
    for (const auto &page : pages->pages)
        for (const auto &item : page.items)
            if (item.object.compare(QLatin1String("picRys"), Qt::CaseInsensitive) == 0
                && !item.image.isNull())
                withPicture << item.record;
    QCOMPARE(withPicture.size(), 100);
    QVERIFY(!withPicture.contains(101) && !withPicture.contains(102));
    QCOMPARE(w.h.prompts().pending(), 0);
    RegSettings().FolderDokumenty.clear();
}

QTEST_MAIN(TestReportsDesigns)
#include "test_reports_designs.moc"
