// The report style: its 25 keys with their defaults, reading a bad value, saving the standard
// look; applying it to a small design (paper, stored margins, header lines, own style lines and
// fonts, the logo's place, no logo); and the company header lines of a sales document.

#include "core/basepar.h"
#include "core/connection.h"
#include "core/regstore.h"
#include "platform/report/output.h"
#include "platform/report/printers.h"
#include "platform/report/report.h"
#include "reports/style.h"
#include "support/uiharness.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

using uitest::UiHarness;

// Each slot builds a fresh World, which points the program's database at a harness database and
// sets a test printer; most slots then seed one company row before calling the style functions.
// keysAndDefaults checks RepStyleRead and RepStyleSave against the dbpar table. The
// paperAndMargins, marginsOfTheCurrentPrinter, ownStyle and logo slots save printer settings where
// needed, read a StylRaportu, run RepSetStyle on smallDesign() and inspect the page settings,
// texts, suppressed sections and object properties. headerLines calls RepHeaderLines directly
// after adding bank accounts to swrch. Each data slot feeds rows to the slot of the same name, one
// run per row.
class TestReportsStyle : public QObject {
    Q_OBJECT

private slots:
    void keysAndDefaults();
    void paperAndMargins_data();
    void paperAndMargins();
    void marginsOfTheCurrentPrinter_data();
    void marginsOfTheCurrentPrinter();
    void ownStyle();
    void logo_data();
    void logo();
    void headerLines_data();
    void headerLines();
};

namespace {

// Per-test environment. Constructing it rebinds the global BaseDatabase, the working folder and
// the program printer, so it must exist before any style call. The destructor resets the database
// handle and the printer name so the next test does not inherit them.
struct World {
    UiHarness h;
    World()
    {
        BaseDatabase = h.db();
        RegSettings().FolderRoboczy = h.scratch().path();
        report::setProgramPrinterName(QStringLiteral("Drukarka testowa"));
        RepStyleForget();
    }
    ~World()
    {
        BaseDatabase = dao::Database();
        report::setProgramPrinterName(QString());
    }
    // Replaces dbfir with one company row. The first header line, NIP and NIPU come from the
    // arguments, the street and city lines are fixed, and logo is NULL unless withLogo is set.
    void company(const QString &n1, const QString &nip, const QString &nipu, bool withLogo)
    {
        QByteArray logo;
        if (withLogo) {
            // A 20 x 10 red image is saved as PNG bytes into the logo buffer, and one zero byte is
            // appended after the image data.
            QImage img(20, 10, QImage::Format_RGB32);
            img.fill(Qt::red);
            QBuffer b(&logo);
            b.open(QIODevice::WriteOnly);
            img.save(&b, "PNG");
            logo.append('\0');
        }
        // Deleting first keeps exactly one company row, whatever an earlier call inserted.
        h.db().execute(QStringLiteral("DELETE FROM dbfir"));
        h.db().execute(
            QStringLiteral("INSERT INTO dbfir (Naglowek1, Naglowek2, Naglowek3, NIP, NIPU, "
                           "logo) VALUES (?, 'ul. Polna 1', '00-001 Warszawa', ?, ?, ?)"),
            { n1, nip, nipu, withLogo ? QVariant(logo) : QVariant() });
    }
};

// Every object gets the same height of 200; only the name, kind, left and width vary per object.
report::ReportObject obj(const char *name, report::ObjectKind kind, int left, int width)
{
    report::ReportObject o;
    o.name = QString::fromLatin1(name);
    o.kind = kind;
    o.left = left;
    o.width = width;
    o.height = 200;
    return o;
}

// A design with what the style touches: header texts, logo, frame, a line, a bordered field.
report::Report smallDesign()
{
    using K = report::ObjectKind;
    report::Design d;
    d.name = QStringLiteral("rapTEST1");
    // The section names are what isSuppressed is asked about: Section2 is the page header,
    // Section3 the details and Section5 the page footer.
    report::Section header;
    header.name = QStringLiteral("Section2");
    header.kind = report::SectionKind::PageHeader;
    header.objects = { obj("picLogo", K::Picture, 0, 1400), obj("nagRap1", K::Text, 1500, 4000),
        obj("nagRap2", K::Text, 1500, 4000), obj("nagRap3", K::Text, 1500, 4000),
        obj("rapFiltr", K::Text, 0, 9000), obj("rapIdent", K::Text, 8000, 2000),
        obj("boxNaglowek", K::Box, 0, 10000), obj("kolNazwa", K::Text, 0, 3000) };
    report::Section details;
    details.name = QStringLiteral("Section3");
    report::ReportObject field = obj("txtNazwa", K::Field, 0, 3000);
    // This is the only bordered object, so ownStyle can see the style remove the border.
    field.border.bottom = report::LineStyle::Single;
    details.objects
        = { field, obj("linSep", K::Line, 0, 10000), obj("numKwota", K::Field, 3000, 1000) };
    report::Section footer;
    footer.name = QStringLiteral("Section5");
    footer.kind = report::SectionKind::PageFooter;
    footer.objects = { obj("rapPakiet", K::Text, 100, 9900) };
    d.sections = { header, details, footer };
    return report::Report(d);
}

// Four lines with only indexes 1 and 2 filled. paperAndMargins shows that nagRap2 takes index 2,
// and any non-empty line keeps the page header, unlike the all-empty list in ownStyle.
QStringList lines3()
{
    return { QString(), QStringLiteral("Firma"), QStringLiteral("ul. Polna 1"), QString() };
}

} // namespace

// On an empty dbpar, reading the style overwrites the struct ("x" becomes "1") and stores each
// key's default text, which the loop checks one key at a time.
void TestReportsStyle::keysAndDefaults()
{
    World w;
    StylRaportu s;
    s.RapStandard = QStringLiteral("x");
    RepStyleRead(BaseDatabase, s);
    QCOMPARE(s.RapStandard, QStringLiteral("1"));
    QCOMPARE(s.RapRamKolTla, 16777215);
    QCOMPARE(s.RapLogoMiejsce, QStringLiteral("Lewy"));
    for (const RepStyleKey &k : RepStyleKeys())
        QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = ?"),
                     { QString::fromLatin1(k.key) }),
            QVariant(QString::fromUtf8(k.defaultText)));
    QCOMPARE(RepStyleKeys().size(), size_t(25));

    // A value that is no number leaves the field as it was.
    BaseParSave(BaseDatabase, QStringLiteral("RapRamGrub"), QStringLiteral("abc"));
    // This is set after the bad text is saved, so the later read can only keep 40 because "abc"
    // does not parse.
    s.RapRamGrub = 40;
    RepStyleRead(BaseDatabase, s);
    QCOMPARE(s.RapRamGrub, qint16(40));

    // The standard look saves its own key only; an own style saves all of them.
    s.RapLinieStyl = 3;
    // With RapStandard still "1", RapLinieStyl keeps the "1" stored as its default, not the 3 set
    // above.
    RepStyleSave(BaseDatabase, s);
    QCOMPARE(
        BaseParRead(BaseDatabase, QStringLiteral("RapLinieStyl"), QString()), QStringLiteral("1"));
    // Switching to the own style makes the same save write every key, including RapRamGrub, which
    // replaces the earlier "abc".
    s.RapStandard = QStringLiteral("0");
    RepStyleSave(BaseDatabase, s);
    QCOMPARE(
        BaseParRead(BaseDatabase, QStringLiteral("RapLinieStyl"), QString()), QStringLiteral("3"));
    QCOMPARE(
        BaseParRead(BaseDatabase, QStringLiteral("RapRamGrub"), QString()), QStringLiteral("40"));

    // The program's style belongs to the database it came from.
    RepStyleRead(RapStyl());
    QCOMPARE(RapStyl().RapStandard, QStringLiteral("0"));
    BaseDatabase = dao::Database::open(w.h.databasePath()); // another connection: read again
    QCOMPARE(RapStyl().RapStandard, QString());
}

void TestReportsStyle::paperAndMargins_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("standard");
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QList<int>>("margins"); // left, right, top, bottom

    QTest::newRow("portrait, own margins 20/15/15")
        << "A4" << 0 << 20 << false << QList<int> { 1134, 284, 851, 851 };
    // The paper text "A4<->" selects landscape; the margins are the same as in portrait.
    QTest::newRow("landscape, own margins")
        << "A4<->" << 0 << 20 << true << QList<int> { 1134, 284, 851, 851 };
    // A 30 mm left margin would leave -5 mm on the right; the right margin is held at 0 instead.
    QTest::newRow("left above 25 mm: no negative right margin")
        << "A4" << 0 << 30 << false << QList<int> { 1701, 0, 851, 851 };
    // With the standard flag set, the saved 15/15/20 are ignored and the design's 567 (10 mm) on
    // every side remains.
    QTest::newRow("standard margins: the design's stay")
        << "A4" << 1 << 20 << false << QList<int> { 567, 567, 567, 567 };
}

void TestReportsStyle::paperAndMargins()
{
    QFETCH(QString, paper);
    QFETCH(int, standard);
    QFETCH(int, left);
    QFETCH(bool, landscape);
    QFETCH(QList<int>, margins);

    World w;
    w.company(QStringLiteral("Firma"), QString(), QString(), false);
    // Margins are stored for the printer World made the program's printer. The numbers after the
    // standard flag are top, bottom and left in millimetres.
    RegPrintKeySave(
        QStringLiteral("Drukarka testowa"), paper, qint16(standard), 15, 15, qint16(left));
    report::Report r = smallDesign();
    StylRaportu s;
    RepStyleRead(BaseDatabase, s);
    // The arguments after the header lines become the rapFiltr text, the report comments, the
    // paper, the rapIdent text and the without-logo flag, as the checks below show.
    RepSetStyle(r, s, lines3(), QStringLiteral(" Rejestr = 1"), QStringLiteral("Tytuł"), paper,
        QStringLiteral("ID-7"), false);
    QCOMPARE(r.page().orientation,
        landscape ? report::Orientation::Landscape : report::Orientation::Portrait);
    QCOMPARE(QList<int>({ r.page().leftMargin, r.page().rightMargin, r.page().topMargin,
                 r.page().bottomMargin }),
        margins);
    QCOMPARE(r.printerName(), QStringLiteral("Drukarka testowa"));
    // Only the first 18 characters of the footer text are fixed; the rest is not compared.
    QCOMPARE(r.text(QStringLiteral("rapPakiet")).left(18), QStringLiteral("BRL Velonis VAT - "));
    QCOMPARE(r.text(QStringLiteral("nagRap2")), QStringLiteral("ul. Polna 1"));
    QCOMPARE(r.text(QStringLiteral("rapFiltr")), QStringLiteral(" Rejestr = 1"));
    QCOMPARE(r.text(QStringLiteral("rapIdent")), QStringLiteral("ID-7"));
    QCOMPARE(r.comments(), QStringLiteral("Tytuł"));
    // The page header stays because lines3 has non-empty lines.
    QVERIFY(!r.isSuppressed(QStringLiteral("Section2")));
}

// A new session has no printer of its own: the margins are those saved for the printer its jobs
// go to, the first queue when the system has no default, the PDF printer when it has no queue.
void TestReportsStyle::marginsOfTheCurrentPrinter_data()
{
    QTest::addColumn<QStringList>("queues");
    QTest::addColumn<QString>("printer");
    // With no default printer set, the first queue, Kolejka, is the name the margins are saved
    // under.
    QTest::newRow("queues, no default") << QStringList { QStringLiteral("Kolejka"),
        QStringLiteral("Druga") } << QStringLiteral("Kolejka");
    QTest::newRow("no queue") << QStringList {} << report::pdfPrinterName();
}

void TestReportsStyle::marginsOfTheCurrentPrinter()
{
    QFETCH(QStringList, queues);
    QFETCH(QString, printer);
    World w;
    // Clearing the program printer leaves the choice to the printer seam installed below.
    report::setProgramPrinterName(QString());
    // This file-backed printer writes into the scratch folder and offers the row's queues; its
    // default name is cleared so no system default exists.
    report::FilePrinter stand(w.h.scratch().file(QStringLiteral("druk")), queues);
    stand.setDefaultPrinterName(QString());
    // setPrinters returns the seam it replaces, which is put back once RepSetStyle has run so
    // later tests use the usual printers.
    report::PrinterSeam *previous = report::setPrinters(&stand);
    w.company(QStringLiteral("Firma"), QString(), QString(), false);
    // The margins are saved only under the expected name, so the numbers below appear only if
    // RepSetStyle resolves to that same printer.
    RegPrintKeySave(printer, QStringLiteral("A4"), 0, 10, 12, 60);
    report::Report r = smallDesign();
    StylRaportu s;
    RepStyleRead(BaseDatabase, s);
    RepSetStyle(r, s, lines3(), QString(), QString(), QStringLiteral("A4"), QString(), false);
    report::setPrinters(previous);
    // 60 mm left (the right one 0), 10 mm top, 12 mm bottom
    QCOMPARE(QList<int>({ r.page().leftMargin, r.page().rightMargin, r.page().topMargin,
                 r.page().bottomMargin }),
        QList<int>({ 3402, 0, 567, 680 }));
}

// In "1,0,1,255" the flags make the text field bold and underlined but not italic, and 255 makes
// it QColor(255,0,0). In "0,1,0,1" only italic is set, and colour 1 leaves the designed colour.
void TestReportsStyle::ownStyle()
{
    World w;
    w.company(QStringLiteral("Firma"), QString(), QString(), false);
    StylRaportu s;
    RepStyleRead(BaseDatabase, s);
    s.RapStandard = QStringLiteral("0");
    // Line style 0 hides the linSep line object.
    s.RapLinieStyl = 0;
    // Frame style 1 keeps the box shown, drawn with the width 30 set next.
    s.RapRamStyl = 1;
    s.RapRamGrub = 30;
    s.RapRamKolTla = 1; // keep the designed fill
    s.RapElePoleText = QStringLiteral("1,0,1,255");
    s.RapEleNagKolum = QStringLiteral("0,1,0,1");
    report::Report r = smallDesign();
    // No header lines: the page header goes, with the logo in it.
    RepSetStyle(r, s, { QString(), QString(), QString(), QString() }, QString(), QString(),
        QStringLiteral("A4"), QVariant(), false);
    QVERIFY(r.isSuppressed(QStringLiteral("Section2")));
    QVERIFY(r.isSuppressed(QStringLiteral("linSep")));
    const report::ReportObject &box = r.object(QStringLiteral("boxNaglowek"));
    QVERIFY(!box.suppressed);
    QCOMPARE(box.lineWidth, 30);
    QVERIFY(!box.fillColor.isValid());
    // The single bottom border given in smallDesign is removed under this style.
    const report::ReportObject &field = r.object(QStringLiteral("txtNazwa"));
    QVERIFY(!field.border.any());
    QVERIFY(field.font.bold && field.font.underline && !field.font.italic);
    QCOMPARE(field.font.color, QColor(255, 0, 0));
    const report::ReportObject &heading = r.object(QStringLiteral("kolNazwa"));
    QVERIFY(heading.font.italic && !heading.font.bold);
    QCOMPARE(heading.font.color, QColor(Qt::black)); // colour 1 keeps the design's
    QCOMPARE(r.object(QStringLiteral("numKwota")).font.bold, false); // an empty description
}

// headerLeft is where nagRap1 ends up. It keeps its designed 1500 only beside a left logo and
// moves to 120 when the logo is on the right or not shown.
void TestReportsStyle::logo_data()
{
    QTest::addColumn<QString>("standard");
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("withoutLogo");
    QTest::addColumn<bool>("logoShown");
    QTest::addColumn<int>("logoLeft");
    QTest::addColumn<int>("headerLeft");

    // rapPakiet spans 100..10000; the logo is 1400 wide: 10000 - 1400 - 115.
    QTest::newRow("own style, logo right") << "0"
                                           << "Prawy" << true << false << true << 8485 << 120;
    QTest::newRow("own style, logo left") << "0"
                                          << "Lewy" << true << false << true << 0 << 1500;
    // RapStandard "1" overrides the stored place "Prawy".
    QTest::newRow("standard look puts it left") << "1"
                                                << "Prawy" << true << false << true << 0 << 1500;
    QTest::newRow("no logo stored") << "0"
                                    << "Lewy" << false << false << false << 0 << 120;
    // The withoutLogo argument hides a stored logo even in the standard look.
    QTest::newRow("printed without logo") << "1"
                                          << "Lewy" << true << true << false << 0 << 120;
    // In the own style, an empty place shows no logo at all.
    QTest::newRow("own style without a logo place") << "0"
                                                    << "" << true << false << false << 0 << 120;
}

void TestReportsStyle::logo()
{
    QFETCH(QString, standard);
    QFETCH(QString, place);
    QFETCH(bool, stored);
    QFETCH(bool, withoutLogo);
    QFETCH(bool, logoShown);
    QFETCH(int, logoLeft);
    QFETCH(int, headerLeft);

    World w;
    // The stored flag decides whether dbfir.logo holds the PNG or NULL.
    w.company(QStringLiteral("Firma"), QString(), QString(), stored);
    StylRaportu s;
    RepStyleRead(BaseDatabase, s);
    s.RapStandard = standard;
    s.RapLogoMiejsce = place;
    // The frame is on with colour 255, checked below as a single red top border on the picture.
    s.RapLogoRamka = 1;
    s.RapLogoKolRamki = 255;
    report::Report r = smallDesign();
    RepSetStyle(
        r, s, lines3(), QString(), QString(), QStringLiteral("A4"), QVariant(), withoutLogo);
    QCOMPARE(!r.isSuppressed(QStringLiteral("picLogo")), logoShown);
    QCOMPARE(r.object(QStringLiteral("nagRap1")).left, headerLeft);
    if (logoShown) {
        const report::ReportObject &pic = r.object(QStringLiteral("picLogo"));
        QCOMPARE(pic.left, logoLeft);
        QCOMPARE(pic.border.top, report::LineStyle::Single); // the frame in either look
        QCOMPARE(pic.border.color, QColor(255, 0, 0));
        // The logo reaches the page through the header's format callback.
        const auto pages = r.layout();
        bool image = false;
        // Only the first laid-out page is searched for an image item.
        for (const auto &item : pages->pages.front().items)
            image = image || item.kind == report::ItemKind::Image;
        QVERIFY(image);
    }
}

// For a document kind the result has seven entries: index 0, the three company lines, then the
// bank, account and tax-number lines held in the lines column. An empty kind stops at four.
void TestReportsStyle::headerLines_data()
{
    QTest::addColumn<QString>("nip");
    QTest::addColumn<QString>("nipu");
    QTest::addColumn<bool>("eu");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("account");
    QTest::addColumn<QStringList>("lines"); // 4..6

    QTest::newRow("digits with hyphens get their label")
        << "123-456-32-18"
        << "PL1234563218" << false << "dokument" << 1
        << QStringList { "Bank: Bank Polski", "Nr rach.: 12 3456 7890", "NIP: 123-456-32-18" };
    // With eu set, the NIPU value replaces NIP. Account 0 passes no account, so both bank lines
    // are empty.
    QTest::newRow("WDT: the EU number") << "123-456-32-18"
                                        << "PL1234563218" << true << "dokument" << 0
                                        << QStringList { "", "", "NIP UE: PL1234563218" };
    // A NIP that already carries a country prefix is printed without the NIP label.
    QTest::newRow("country prefix: as stored")
        << "PL1234563218"
        << "PL1234563218" << false << "dokument" << 2
        << QStringList { "Bank: Bank Drugi", "Nr rach.:  9999", "PL1234563218" };
    // Account 3 has number parts but no bank name, so both bank lines stay empty.
    QTest::newRow("account without a bank name")
        << "1"
        << "" << false << "dokument" << 3 << QStringList { "", "", "NIP: 1" };
    QTest::newRow("any other print: three lines") << "1"
                                                  << "" << false << "" << 1 << QStringList();
}

void TestReportsStyle::headerLines()
{
    QFETCH(QString, nip);
    QFETCH(QString, nipu);
    QFETCH(bool, eu);
    QFETCH(QString, kind);
    QFETCH(int, account);
    QFETCH(QStringList, lines);

    World w;
    w.company(QStringLiteral("Firma"), nip, nipu, false);
    // Account 1 is complete, account 2 has a bank name but only the last number part, and account
    // 3 has no bank name.
    w.h.db().execute(
        QStringLiteral("INSERT INTO swrch (Indrch, Bank, RachLk, RachBank, Rachunek) VALUES "
                       "(1, 'Bank Polski', '12', '3456', '7890'), (2, 'Bank Drugi', '', '', "
                       "'9999'), (3, '', '1', '2', '3')"));
    QStringList got;
    // Account 0 becomes a null QVariant, meaning no account is chosen.
    RepHeaderLines(BaseDatabase, got, kind, account ? QVariant(account) : QVariant(), eu);
    QCOMPARE(got.size(), kind.isEmpty() ? 4 : 7);
    QCOMPARE(got.mid(1, 3), QStringList({ "Firma", "ul. Polna 1", "00-001 Warszawa" }));
    QCOMPARE(got.mid(4), lines);
}

QTEST_MAIN(TestReportsStyle)
#include "test_reports_style.moc"
