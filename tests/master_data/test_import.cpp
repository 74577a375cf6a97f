// The import of contractors and products without its window: how a file becomes simulation rows
// (line ends, code pages, the separator, quotes, cuts to the column's length, skipped lines, the
// only-differences test), which files are refused before anything changes, the number and money
// rules, and the writing: one transaction, rows the table refuses dropped and listed, any other
// failure leaving the table as it was, the delete refused while rows are in use.

#include "dravik/structure.h"
#include "master_data/importreader.h"
#include "master_data/importwriter.h"
#include "platform/db/database.h"
#include "platform/text/codepage.h"

#include <QFile>
#include <QSemaphore>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <thread>

using namespace importdanych;

namespace {

// A grid prepared for the dictionary as the dialog prepares it.
void prepare(SymRows &grid, Slownik s)
{
    // Row 0 holds the captions, so data rows from the simulation or from addRow start at row 1.
    // That is why shown skips row 0 and simulation compares taken with rows() - 1.
    grid.setRows(1);
    // The column count comes from kolumny(s), the same size contractorRow gives its cell list, so
    // cell indexes in both match grid columns.
    grid.setCols(int(kolumny(s).size()));
    for (int c = 0; c < kolumny(s).size(); ++c)
        grid.setTextMatrix(0, c, kolumny(s).at(c).caption);
}

// The filled cells of every data row: "#=1;A=...;M=14", rows separated by " / ".
QString shown(const SymRows &grid)
{
    // Column 0 is the row number and prints as "#". Column c prints as letter 'A' + c - 1, so
    // column 4 is D, 13 is M and 17 is Q. Empty cells are left out, and a row with no filled cell
    // adds an empty entry.
    QStringList rows;
    for (int r = 1; r < grid.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.cols(); ++c) {
            const QString t = grid.textMatrix(r, c);
            if (!t.isEmpty())
                cells << (c == 0 ? QStringLiteral("#") : QString(QChar('A' + c - 1)))
                        + QLatin1Char('=') + t;
        }
        rows << cells.join(QLatin1Char(';'));
    }
    return rows.join(QStringLiteral(" / "));
}

// The file name is always import.csv. Truncate makes each call in the same directory replace the
// previous content, which encodings and quotedFieldOverLines rely on. Whether open succeeds is not
// checked.
QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("import.csv"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

// Each test gets a new database file in its own temporary directory. createOrUpgrade builds the
// schema before open. The four dictionary rows are the entries the parameters point at: group 3
// for contractors, group 2, unit 'szt' and rate '23' for products.
struct Base {
    QTemporaryDir dir;
    dao::Database db;
    Base()
    {
        const QString path = dir.filePath(QStringLiteral("import.db"));
        dravik::createOrUpgrade(path);
        db = dao::Database::open(path);
        // The dictionary entries the import parameters of these tests name.
        db.execute(QStringLiteral("INSERT INTO swgko (Indgko, nazwa) VALUES (3, 'Detal')"));
        db.execute(QStringLiteral("INSERT INTO swgpr (Indgpr, nazwa) VALUES (2, 'Usługi')"));
        db.execute(QStringLiteral("INSERT INTO swjed (Indjed, nazwa) VALUES ('szt', 'sztuka')"));
        db.execute(QStringLiteral("INSERT INTO swvat (Indvat, nazwa) VALUES ('23', '23 %')"));
    }
    // Reads the first column of the first row of a query as a 64-bit count.
    qint64 count(const QString &sql) { return db.scalar(sql).toLongLong(); }
};

// The cell indexes are grid columns. 1 is A (name), 2 is B, 13 is M (days, read into TerDni), and
// 17 is Q, the NumZew column the only-differences test reads. Cell 0, the row number, stays empty.
// An empty name makes the row one the writer refuses.
QStringList contractorRow(const QString &name, const QString &numZew = QString())
{
    QStringList cells(int(kolumny(Slownik::Kontrahenci).size()));
    cells[1] = name;
    cells[2] = QStringLiteral("Skrót");
    cells[13] = QStringLiteral("14");
    cells[17] = numZew;
    return cells;
}

// indgko 3 matches the group row Base inserts. symIde is checked later as stored in SymIde.
ParametryImportu contractorParams()
{
    ParametryImportu p;
    p.indgko = 3;
    p.symIde = QStringLiteral("NIP");
    return p;
}

} // namespace

// Each slot with a _data twin runs once per row its data function adds.
class TestImport : public QObject {
    Q_OBJECT

private slots:
    void simulation_data();
    void simulation();
    void refusedFiles_data();
    void refusedFiles();
    void encodings_data();
    void encodings();
    void binaryRefusedFromItsFirstBlock();
    void quotedFieldOverLines();
    void money_data();
    void money();
    void days_data();
    void days();
    void missingParameters_data();
    void missingParameters();
    void writesContractorsDroppingRefusedRows();
    void failureLeavesTableAsItWas_data();
    void failureLeavesTableAsItWas();
    void deleteRefusedWhileInUse();
    void productPrices_data();
    void productPrices();
    void entryDeletedBetweenSimulationAndImport();
};

// skipped counts lines dropped for lacking the separator. firstSkipped is the physical line number
// of the first one. Rows removed by only-differences are counted in neither.
void TestImport::simulation_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("products");
    QTest::addColumn<bool>("onlyDifferences");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("firstSkipped");

    // Quoted fields as spreadsheets write them, with every separator the dialog offers: the
    // separator and a line break inside quotes are text, a doubled quote is one quote.
    for (const char *sep : { ",", ";", "\t", "||" }) {
        const QString s = QString::fromLatin1(sep);
        const QString file
            = QStringLiteral("\"Kowalski%1 Jan \"\"Łódź 7\"\"\"%1\"Sk%1rót\"%1\"C1\r\nC2\""
                             "\r\nNastępny%1N\r\nbez separatora\r\n")
                  .arg(s);
        QTest::addRow("quoted fields, separator \"%s\"", sep)
            << file.toUtf8() << s << false << true
            << QStringLiteral("#=1;A=Kowalski%1 Jan \"Łódź 7\";B=Sk%1rót;C=C1\nC2 / "
                              "#=2;A=Następny;B=N")
                   .arg(s)
            << 1 << 4;
    }
    // The field after them is the 17th one, grid column 17. contractorRow fills that column with
    // NumZew.
    const QString q = QStringLiteral(";;;;;;;;;;;;;;;;"); // 16 separators: the next field is Q
    // The comma inside quotes stays in the name instead of starting field B.
    QTest::newRow("a quoted name with a comma is one field")
        << QByteArray("\"Kowalski, Jan\",Warszawa\r\n") << "," << false << true
        << "#=1;A=Kowalski, Jan;B=Warszawa" << 0 << 0;
    // Field B is traced as: open quote, "" gives ", x, "" gives ", a single quote closes, and y
    // after it is kept, giving "x"y. The comma then ends B. Field C starts unquoted, so its three
    // quotes stay as text: z""".
    QTest::newRow("doubled quotes are one quote, text after the closing quote kept")
        << QStringLiteral("\"Przedsiębiorstwo \"\"Łódź 7\"\" Sp. z o.o.\",\"\"\"x\"\"\"y,z\"\"\"\n")
               .toUtf8()
        << "," << false << true
        << QStringLiteral("#=1;A=Przedsiębiorstwo \"Łódź 7\" Sp. z o.o.;B=\"x\"y;C=z\"\"\"") << 0
        << 0;
    // A quote counts as a quote only at the start of a field. Here it is in the middle, so both
    // quotes are kept as letters.
    QTest::newRow("quotes inside an unquoted field are text")
        << QByteArray("Firma \"Ala\";b") << ";" << false << true << "#=1;A=Firma \"Ala\";B=b" << 0
        << 0;
    // If the quoted "A; B" were split, K001 would land in column R and the row would be taken.
    // Since it stays in Q and matches the key, the row is dropped, and C;c becomes row 1 with
    // skipped still 0.
    QTest::newRow("a quoted separator keeps column Q where it belongs: only differences skips it")
        << (QStringLiteral("\"A; B\"") + q + QStringLiteral("K001\nC;c")).toUtf8() << ";" << false
        << true << "#=1;A=C;B=c" << 0 << 0;
    // A trailing \x1A after the last line end is dropped as an end mark. The same byte earlier in
    // the file is refused in refusedFiles.
    QTest::newRow("a DOS end-of-file mark") << QByteArray("a;b\r\nc;d\r\n\x1A") << ";" << false
                                            << true << "#=1;A=a;B=b / #=2;A=c;B=d" << 0 << 0;
    // Column C keeps 10 UTF-16 units. The emoji after nine letters would need units 10 and 11, so
    // the cut keeps nine letters rather than half of the pair. Column D, x plus the emoji, is
    // three units and is kept whole.
    QTest::newRow("a cut never splits a four-byte character")
        << QStringLiteral("N;S;ABCDEFGHI\U0001F600;x\U0001F600").toUtf8() << ";" << false << true
        << QStringLiteral("#=1;A=N;B=S;C=ABCDEFGHI;D=x\U0001F600") << 0 << 0;
    // Thirteen fields reach grid column 13, letter M, with the empty ones between them not shown.
    QTest::newRow("13 fields, only the first and the last filled: A and M")
        << QByteArray("Firma;;;;;;;;;;;;14") << ";" << false << true << "#=1;A=Firma;M=14" << 0
        << 0;
    // Bare CR ends each line here. The 25-character and 14-character values are cut to 10, and the
    // quotes do not count toward the length: the quoted 10 letters come back exactly.
    QTest::newRow("column C: 25 characters, 14 quoted, exactly 10 quoted")
        << QByteArray("N;S;ABCDEFGHIJKLMNOPQRSTUVWXY\rN;S;\"ABCDEFGHIJKLMN\"\rN;S;\"ABCDEFGHIJ\"")
        << ";" << false << true
        << "#=1;A=N;B=S;C=ABCDEFGHIJ / #=2;A=N;B=S;C=ABCDEFGHIJ / #=3;A=N;B=S;C=ABCDEFGHIJ" << 0
        << 0;
    QTest::newRow("LF-only line ends: line by line")
        << QByteArray("a;b\nc;d\n") << ";" << false << true << "#=1;A=a;B=b / #=2;A=c;B=d" << 0
        << 0;
    // All three line ends can be mixed in one file, and the last line needs no end of its own.
    QTest::newRow("CR, CRLF and a last line without an end")
        << QByteArray("a;b\rc;d\r\ne;f") << ";" << false << true
        << "#=1;A=a;B=b / #=2;A=c;B=d / #=3;A=e;B=f" << 0 << 0;
    // These bytes are not valid UTF-8. The test expects them read as Windows-1250 into the two
    // names on the expected row.
    QTest::newRow("Windows-1250") << QByteArray("\xA3\xF3"
                                                "d\x9F;Wroc\xB3"
                                                "aw")
                                  << ";" << false << true
                                  << QString::fromUtf8("#=1;A=Łódź;B=Wrocław") << 0 << 0;
    // The three BOM bytes are removed before splitting, so field A is the word alone.
    QTest::newRow("UTF-8 with BOM: the BOM is not part of the first field")
        << QByteArray("\xEF\xBB\xBFZa\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87;x") << ";" << false << true
        << QString::fromUtf8("#=1;A=Zażółć;B=x") << 0 << 0;
    // No line is treated as a header; the first line becomes row 1 like any other.
    QTest::newRow("a title line is data")
        << QByteArray("Nazwa;Skrót\nFirma;F") << ";" << false << true
        << QString::fromUtf8("#=1;A=Nazwa;B=Skrót / #=2;A=Firma;B=F") << 0 << 0;
    QTest::newRow("lines without the separator skipped and counted, blank ones not")
        << QByteArray("abc\n\nx;y\n   \ndef") << ";" << false << true << "#=1;A=x;B=y" << 2 << 1;
    // With "," neither line splits, so both are skipped and the grid stays empty.
    QTest::newRow("a wrong separator skips every line")
        << QByteArray("a;b\nc;d") << "," << false << true << "" << 2 << 1;
    QTest::newRow("the separator's letter case counts")
        << QByteArray("aXb\naxb") << "x" << false << true << "#=1;A=a;B=b" << 1 << 1;
    // "||" is matched as a whole, giving three fields.
    QTest::newRow("a separator of several characters")
        << QByteArray("a||b||c") << "||" << false << true << "#=1;A=a;B=b;C=c" << 0 << 0;
    // The prices show the amounts written.
    QTest::newRow("products: fields beyond column F ignored")
        << QByteArray("S;K;N;1;2;U;extra;more") << ";" << true << true
        << "#=1;A=S;B=K;C=N;D=1,00;E=2,00;F=U" << 0 << 0;
    // Lowercase k001 and quoted "K001" both match the key built from K001, so rows A and B are
    // dropped. K002 is kept as row 1 and D;d as row 2. The row numbers count only taken rows.
    QTest::newRow("only differences: k001 and quoted K001 skipped, numbers consecutive")
        << (QStringLiteral("A") + q + QStringLiteral("k001\nB") + q + QStringLiteral("\"K001\"\nC")
               + q + QStringLiteral("K002\nD;d"))
               .toUtf8()
        << ";" << false << true << "#=1;A=C;Q=K002 / #=2;A=D;B=d" << 0 << 0;
    // With the test off, the Q values are not compared with the key set and show as written.
    QTest::newRow("only differences off: every line taken")
        << (QStringLiteral("A") + q + QStringLiteral("k001\nC") + q + QStringLiteral("K002"))
               .toUtf8()
        << ";" << false << false << "#=1;A=A;Q=k001 / #=2;A=C;Q=K002" << 0 << 0;
    // Products read only up to column F, so a seventeenth field is never compared with the keys
    // and the row is kept.
    QTest::newRow("only differences does not apply to products")
        << (QStringLiteral("A") + q + QStringLiteral("k001")).toUtf8() << ";" << true << true
        << "#=1;A=A" << 0 << 0;
    // An empty file is not refused; it simply yields no rows and no skips.
    QTest::newRow("an empty file") << QByteArray() << ";" << false << true << "" << 0 << 0;
}

// The file is written, read with the separator, and then stepped through the simulation until
// Koniec. Every step may add a row to the grid.
void TestImport::simulation()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, separator);
    QFETCH(bool, products);
    QFETCH(bool, onlyDifferences);
    QFETCH(QString, rows);
    QFETCH(int, skipped);
    QFETCH(int, firstSkipped);

    QTemporaryDir dir;
    // Every simulation row must read without a problem. Refused files are covered by refusedFiles.
    const PlikImportu plik = readImportFile(writeFile(dir, file), separator);
    QCOMPARE(plik.problem, PlikProblem::Brak);
    const Slownik s = products ? Slownik::Produkty : Slownik::Kontrahenci;
    SymRows grid;
    prepare(grid, s);
    // The key set holds one key, made from K001, which the only-differences test compares column Q
    // against.
    SymulacjaPliku sim(plik.records, s, onlyDifferences, { numZewKey(QStringLiteral("K001")) });
    // next works one step at a time, so the loop drains it. The grid is complete only after
    // Koniec.
    while (sim.next(grid) != SymulacjaPliku::Krok::Koniec) { }
    QCOMPARE(shown(grid), rows);
    QCOMPARE(sim.skipped(), skipped);
    QCOMPARE(sim.firstSkipped(), firstSkipped);
    // The rows added to the grid and the sim's taken count must agree.
    QCOMPARE(sim.taken(), grid.rows() - 1);
}

// line is the expected badLine: 0 for problems of the whole file (UTF-16, DOS code page, none),
// otherwise the physical line where the fault starts.
void TestImport::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("problem");
    QTest::addColumn<int>("line");

    // The explicit length 8 is needed because the bytes hold NULs. The const char* constructor
    // without a length would stop at the first one.
    const QByteArray utf16le("\xFF\xFE"
                             "a\0;\0b\0",
        8);
    // WriteBom makes the encoder emit the byte-order mark first, so this row is BOM-marked
    // big-endian text.
    QStringEncoder utf16be(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("UTF-16 with its byte-order mark") << utf16le << int(PlikProblem::Utf16) << 0;
    QTest::newRow("UTF-16, big-endian, with Polish letters")
        << QByteArray(utf16be(QStringLiteral("Łódź;Gdańsk\r\n"))) << int(PlikProblem::Utf16) << 0;
    // 24 bytes given explicitly because of the embedded NULs. The test expects UTF-16 found even
    // without a mark.
    QTest::newRow("UTF-16 without a byte-order mark")
        << QByteArray("F\0i\0r\0m\0a\0;\0\x41\x01\xF3\0d\0\x7A\x01\r\0\n\0", 24)
        << int(PlikProblem::Utf16) << 0;
    QTest::newRow("a control character in line 3")
        << QByteArray("a;b\nc;d\r\ne\x01;f") << int(PlikProblem::NieTekstowy) << 3;
    QTest::newRow("a workbook") << QByteArray("PK\x03\x04\x14\x00\x06\x00", 8)
                                << int(PlikProblem::NieTekstowy) << 1;
    // A tab is a control byte but is accepted as text. The line lacking ";" is a matter for the
    // simulation, not the reader.
    QTest::newRow("tabs are text") << QByteArray("a\tb\n") << int(PlikProblem::Brak) << 0;
    QTest::newRow("Ctrl+Z before the end is no end-of-file mark")
        << QByteArray("a;b\x1A\r\nc;d") << int(PlikProblem::NieTekstowy) << 1;
    QTest::newRow("UTF-8 with one Windows-1250 byte in line 3")
        << (QStringLiteral("Łódź;a\r\nŻółw;b\r\nx;").toUtf8() + vtext::toCp1250(QStringLiteral("ś"))
               + QStringLiteral("\r\nGęś;d").toUtf8())
        << int(PlikProblem::MieszaneKodowanie) << 3;
    // The encodings_data comment explains how Windows-1250 capitals can form valid UTF-8 pairs.
    // Such a pair alone must not make the file UTF-8.
    QTest::newRow("Windows-1250 with an accidental UTF-8 pair is Windows-1250") << vtext::toCp1250(
        QStringLiteral("PÓŁKA;Łódź\r\nŚlęża;Wąchock")) << int(PlikProblem::Brak) << 0;
    QTest::newRow("Windows-1250 bytes beside Polish UTF-8 pairs, from line 2")
        << (QStringLiteral("Zażółć;a\r\n").toUtf8() + vtext::toCp1250(QStringLiteral("ŁÓDŹ;b")))
        << int(PlikProblem::MieszaneKodowanie) << 2;
    // A DOS code page is a whole-file finding, so badLine stays 0.
    QTest::newRow("DOS code page 852")
        << vtext::toCp852(QStringLiteral("Łódź;Spółka\r\nŚląsk;Gdańsk"))
        << int(PlikProblem::StronaKodowaDos) << 0;
    const QString names = QStringLiteral(
        "Przedsiębiorstwo Handlowe Żółć;Łódź\r\nKowalski Paweł;Gdańsk\r\n"
        "Węgiel Śląski Sp. z o.o.;Świętochłowice\r\nPiekarnia Ździebło;Kraków\r\n");
    QTest::newRow("DOS code page 852: a list of Polish names")
        << vtext::toCp852(names) << int(PlikProblem::StronaKodowaDos) << 0;
    // The expected code page 852 result does not rest on the bytes Windows-1250 leaves undefined.
    QTest::newRow("DOS code page 852 without the bytes Windows-1250 leaves undefined")
        << vtext::toCp852(QStringLiteral("Żabka;Kraków")) << int(PlikProblem::StronaKodowaDos) << 0;
    QTest::newRow("a NUL in the first block of a long binary")
        << QByteArray("PK\x03\x04", 4) + QByteArray(200000, 'x') << int(PlikProblem::NieTekstowy)
        << 1;
    QTest::newRow("a quote left open in line 2")
        << QByteArray("a;b\n\"c;d\ne;f\n") << int(PlikProblem::OtwartyCudzyslow) << 2;
}

// Every file is read with ";". The two Nieczytelny checks at the end run again for each data row.
void TestImport::refusedFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(int, problem);
    QFETCH(int, line);
    QTemporaryDir dir;
    const QString separator = QStringLiteral(";");
    const PlikImportu plik = readImportFile(writeFile(dir, file), separator);
    // problem is compared as an int because the data column stores the enum as int.
    QCOMPARE(int(plik.problem), problem);
    QCOMPARE(plik.badLine, line);
    // A refused file must hand back no records, so nothing from it can reach the grid.
    if (plik.problem != PlikProblem::Brak)
        QVERIFY(plik.records.isEmpty());

    // Paths that cannot be read at all.
    QCOMPARE(readImportFile(dir.path(), separator).problem, PlikProblem::Nieczytelny);
    QCOMPARE(readImportFile(dir.filePath(QStringLiteral("brak.csv")), separator).problem,
        PlikProblem::Nieczytelny);
}

// Each row's name is the text itself, so a failure shows which text.
void TestImport::encodings_data()
{
    QTest::addColumn<QString>("text");
    // Each text must come back whole written in UTF-8, in UTF-8 with a BOM and, when it can be, in
    // Windows-1250. Windows-1250 capitals form valid UTF-8 pairs ("Ó" + "Ł" or "Ż"); real UTF-8
    // text with one letter of another alphabet, a sign or a decomposed accent must still be UTF-8.
    const char *const texts[] = {
        "ALFA SPÓŁKA JAWNA;Kraków",
        "SPÓŁKA",
        "WĘŻYK",
        "SPÓŁDZIELNIA MLECZARSKA;SM",
        "PHU SPÓŁKA CYWILNA;KRAKÓW",
        "ŁÓŻKO PIĘTROWE;ŁÓŻ",
        "Łożysko",
        "ŚLĄSKIE ZAKŁADY;ŹRÓDŁO",
        "Zażółć gęślą jaźń;ZAŻÓŁĆ GĘŚLĄ JAŹŃ",
        "„Firma” – Spółka…;nr 5 §2",
        "Müller GmbH;Straße",
        "Rezystor 10 kΩ;Lutownica grzałkowa",
        "Kondensator 100 μF",
        "Przewód 3×2,5 mm²;Kraków",
        "ТОВ Київтехсервіс;Київ",
        "Firma Krawiec Żółkiewski;Kraków\r\nТОВ Світло;Львів",
        "Αθήνα Εμπορική;Θεσσαλονίκη",
        "Transport Mureș;Timișoara, Brașov, Constanța",
        "Kwiaciarnia 🌷 Róża;Łódź",
        "Kabel HDMI — 1,5 m;Kabel HDMI — 1,5 m;Kabel HDMI — 1,5 m;Przewód zasilający",
        "Mähler GmbH;Büro-Technik",
    };
    for (const char *t : texts)
        QTest::newRow(t) << QString::fromUtf8(t);
    // Decomposed accents (as some systems write file names and text): o + U+0301, z + U+0307.
    QTest::newRow("NFD: Łożysko, Kraków")
        << QStringLiteral("Łożysko;Kraków").normalized(QString::NormalizationForm_D);
}

// Each text is written with a CRLF after it. Records read back are joined with ";" and records
// with CRLF, and the result must equal the text. The trailing CRLF must not add an empty record.
void TestImport::encodings()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    // A text holding CRLF, like the Cyrillic pair, must come back as two records.
    const QString line = text + QStringLiteral("\r\n");
    const QList<QPair<const char *, QByteArray>> files = { { "UTF-8", line.toUtf8() },
        { "UTF-8 with BOM", QByteArray("\xEF\xBB\xBF") + line.toUtf8() } };
    QList<QPair<const char *, QByteArray>> all = files;
    // Windows-1250 is tried only when the line survives a round trip through it. Texts with
    // letters it cannot hold are checked in the two UTF-8 forms only.
    if (vtext::fromCp1250(vtext::toCp1250(line)) == line)
        all.append({ "Windows-1250", vtext::toCp1250(line) });
    for (const auto &[encoding, bytes] : all) {
        const PlikImportu plik = readImportFile(writeFile(dir, bytes), QStringLiteral(";"));
        // encoding names the failing form in the message.
        QVERIFY2(plik.problem == PlikProblem::Brak, encoding);
        QStringList lines;
        // readImportFile itself drops no line without the separator: "SPÓŁKA" must come back as a
        // one-field record. Skipping happens in the simulation.
        for (const Rekord &r : plik.records)
            lines << r.fields.join(QLatin1Char(';'));
        QCOMPARE(lines.join(QStringLiteral("\r\n")), text);
    }
}

// The rest of a binary file is never read: here the writer of a pipe keeps it open after the
// first block, so a reader that wanted the whole file would wait for its end.
void TestImport::binaryRefusedFromItsFirstBlock()
{
    // The FIFO sits in the temporary directory and is removed with it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pipe.csv"));
    // mkfifo creates a named pipe; 0600 lets only the owner read and write it.
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    // The main thread releases readerDone only after readImportFile returns. The writer waits for
    // that while still holding the pipe open. readerFirst is therefore true only if the read ended
    // without an end of file. A reader that waited for the end would block until the writer gave
    // up after 20 s, and readerFirst would be false.
    QSemaphore readerDone;
    bool readerFirst = false;
    // The lambda captures by reference. That is sound only because join below runs before path,
    // readerDone and readerFirst go out of scope.
    std::thread writer([&] {
        QFile pipe(path);
        // Opening a FIFO for writing blocks until a reader opens it, which readImportFile in the
        // main thread does.
        if (!pipe.open(QIODevice::WriteOnly))
            return;
        // One block, which the pipe holds without a reader taking it.
        pipe.write(QByteArray("\x7F"
                              "ELF\x02\x01\x01\0",
                       8)
            + QByteArray(64 * 1024 - 8, '\x90'));
        pipe.flush();
        // tryAcquire waits at most 20000 ms for the reader's release before closing the pipe.
        readerFirst = readerDone.tryAcquire(1, 20000);
        pipe.close();
    });
    const PlikImportu plik = readImportFile(path, QStringLiteral(";"));
    // Release comes first, so the writer's wait ends, and then join.
    readerDone.release();
    writer.join();
    QCOMPARE(plik.problem, PlikProblem::NieTekstowy);
    // Checked after join, so the writer's write to readerFirst is complete before it is read.
    QVERIFY(readerFirst);
}

void TestImport::quotedFieldOverLines()
{
    // Both files below reuse import.csv in this directory.
    QTemporaryDir dir;
    // A stray quote in line 2 closed in line 4: lines 2 to 4 become one cell, and the file says
    // where.
    PlikImportu plik = readImportFile(
        writeFile(dir, "a;b\r\n\"Firma;x\r\nc;d\r\ne\";f\r\ng;h"), QStringLiteral(";"));
    QCOMPARE(plik.problem, PlikProblem::Brak);
    QCOMPARE(plik.records.size(), 3);
    QCOMPARE(plik.records.at(1).fields.at(0), QStringLiteral("Firma;x\nc;d\ne"));
    QCOMPARE(plik.wieleLiniiOd, 2);
    QCOMPARE(plik.wieleLiniiDo, 4);
    // tekstWieleLinii builds the user's message from the start and end lines.
    QVERIFY(tekstWieleLinii(2, 4).contains(QStringLiteral("rozpoczęta w wierszu 2")));
    // Quotes closed on their own line span nothing.
    plik = readImportFile(writeFile(dir, "\"a;b\";c\r\nd;\"e\""), QStringLiteral(";"));
    QCOMPARE(plik.wieleLiniiOd, 0);
}

void TestImport::money_data()
{
    // A Kwota keeps ten-thousandths: 12,50 is 12.5 × 10000 = 125000.
    QTest::addColumn<QString>("cell");
    QTest::addColumn<qint64>("raw"); // ten-thousandths; -1: no one amount; -2: beyond the range

    QTest::newRow("12,50") << "12,50" << qint64(125000);
    QTest::newRow("12.50") << "12.50" << qint64(125000);
    QTest::newRow("1 234,50 with a blank") << "1 234,50" << qint64(12345000);
    QTest::newRow("1 234,50 with U+00A0") << QString::fromUtf8("1\u00A0234,50") << qint64(12345000);
    QTest::newRow("1 234,50 with U+202F") << QString::fromUtf8("1\u202F234,50") << qint64(12345000);
    QTest::newRow("1.234,50") << "1.234,50" << qint64(12345000);
    QTest::newRow("1,234.50") << "1,234.50" << qint64(12345000);
    // With a single dot used once, 1.599 is 1.599 × 10000 = 15990, not 1599.
    QTest::newRow("1.599: one mark once is the decimal mark") << "1.599" << qint64(15990);
    // "-,5" is -0.5, giving -5000.
    QTest::newRow("a sign and a leading mark") << "-,5" << qint64(-5000);
    QTest::newRow("a blank after the sign") << "- 5" << qint64(-50000);
    QTest::newRow("pln in small letters") << "12 pln" << qint64(120000);
    // Text with no number at all yields a number, zero, not an unclear amount.
    QTest::newRow("no number") << "brak" << qint64(0);
    QTest::newRow("0") << "0" << qint64(0);
    QTest::newRow("-5") << "-5" << qint64(-50000);
    // 0,00005 is half of one unit and goes to the even neighbour 0. 0,00015 is 1.5 units and goes
    // to 2.
    QTest::newRow("half of a ten-thousandth to even: down") << "0,00005" << qint64(0);
    QTest::newRow("half of a ten-thousandth to even: up") << "0,00015" << qint64(2);
    // With both marks present, the decimal part must have two digits; one digit makes the amount
    // unclear.
    QTest::newRow("both marks, one decimal") << "1.234,5" << qint64(-1);
    QTest::newRow("both marks, the decimal mark twice") << "1.234,50,00" << qint64(-1);
    QTest::newRow("the decimal mark before the group mark") << "1,23.456,00" << qint64(-1);
    QTest::newRow("one comma twice") << "1,234,567" << qint64(-1);
    QTest::newRow("another currency after") << "12,50 EUR" << qint64(-1);
    QTest::newRow("an exponent") << "1e20" << qint64(-1);
    QTest::newRow("a second sign") << "--5" << qint64(-1);
    // As ten-thousandths this would be about 1e19, more than a qint64 holds.
    QTest::newRow("beyond the range") << "999999999999999" << qint64(-2);
}

void TestImport::money()
{
    QFETCH(QString, cell);
    QFETCH(qint64, raw);
    const Kwota v = moneyValue(cell);
    // -1 and -2 in the data stand for states, not values. Any other raw means a number is
    // expected.
    const Kwota::Stan stan = raw == -1 ? Kwota::Stan::Niejasna
        : raw == -2                    ? Kwota::Stan::PozaZakresem
                                       : Kwota::Stan::Liczba;
    QCOMPARE(v.stan, stan);
    // The value is compared only for a number; other states carry none to check.
    if (stan == Kwota::Stan::Liczba)
        QCOMPARE(v.wartosc.raw(), raw);
}

void TestImport::days_data()
{
    QTest::addColumn<QString>("cell");
    // An empty optional from daysValue is the "beyond the field" case.
    QTest::addColumn<int>("days"); // -1: beyond the field

    QTest::newRow("14") << "14" << 14;
    QTest::newRow("empty: 0") << "" << 0;
    // The comma stops the number, so 1,5 reads as 1. The dot is a decimal mark and 2.5 rounds to
    // even 2.
    QTest::newRow("1,5: the comma ends the number") << "1,5" << 1;
    QTest::newRow("2.5 to even") << "2.5" << 2;
    // 1e9 is read as a number, too large for the 16-bit field, and is refused rather than cut.
    QTest::newRow("beyond 16 bits") << "1e9" << -1;
}

void TestImport::days()
{
    QFETCH(QString, cell);
    QFETCH(int, days);
    const std::optional<qint32> v = daysValue(cell);
    QCOMPARE(v.has_value(), days != -1);
    if (v)
        QCOMPARE(*v, days);
}

void TestImport::missingParameters_data()
{
    QTest::addColumn<bool>("products");
    QTest::addColumn<QVariant>("group");
    QTest::addColumn<QVariant>("unit");
    QTest::addColumn<QString>("vat");
    // An empty missing means the message with no bracket. For contractors without a group it is
    // the bare sentence.
    QTest::addColumn<QString>("missing"); // the bracketed part of the message; "-" none

    QTest::newRow("contractors without a group") << false << QVariant() << QVariant() << ""
                                                 << "";
    // An empty text counts as no group, the same as a null QVariant.
    QTest::newRow("contractors: an empty text is no group")
        << false << QVariant(QString()) << QVariant() << ""
        << "";
    QTest::newRow("contractors with a group") << false << QVariant(1) << QVariant() << ""
                                              << "-";
    // For products the first missing parameter is named, in the order group, unit, rate. Each row
    // fills one more.
    QTest::newRow("products: the group first") << true << QVariant() << QVariant() << ""
                                               << " [grupa produktów]";
    QTest::newRow("products: then the unit") << true << QVariant(1) << QVariant(QString()) << ""
                                             << " [jednostka miary]";
    QTest::newRow("products: then the rate") << true << QVariant(1) << QVariant("szt") << ""
                                             << " [stawka vat]";
    QTest::newRow("products: all set") << true << QVariant(1) << QVariant("szt") << "23"
                                       << "-";
}

void TestImport::missingParameters()
{
    QFETCH(bool, products);
    QFETCH(QVariant, group);
    QFETCH(QVariant, unit);
    QFETCH(QString, vat);
    QFETCH(QString, missing);
    ParametryImportu p;
    // One value fills both group fields, so the same column tests the contractor and product
    // check.
    p.indgko = p.indgpr = group;
    p.indjed = unit;
    p.indvat = vat;
    const QString text = brakujacyParametr(products ? Slownik::Produkty : Slownik::Kontrahenci, p);
    // "-" marks the rows where brakujacyParametr must return nothing at all.
    if (missing == QLatin1String("-"))
        QVERIFY(text.isEmpty());
    else
        QCOMPARE(text,
            QStringLiteral("Ustaw parametry importu") + missing
                + QStringLiteral(" i spróbuj ponownie. Jeżeli pole jest puste zdefiniuj "
                                 "parametry w odpowiednim słowniku."));
}

void TestImport::writesContractorsDroppingRefusedRows()
{
    Base b;
    SymRows grid;
    prepare(grid, Slownik::Kontrahenci);
    // Ten rows with NumZew Z1 to Z10. Row 5 gets an empty name, the one the table refuses.
    for (int r = 1; r <= 10; ++r)
        grid.addRow(contractorRow(
            r == 5 ? QString() : QStringLiteral("Firma %1").arg(r), QStringLiteral("Z%1").arg(r)));
    // A fixed timestamp lets Datazap be compared exactly.
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 20, 30));
    // false means no delete before importing. "AD" is the value checked in Indoso, and now is the
    // value checked in Datazap.
    const WynikImportu w = ImportZapisz(
        b.db, Slownik::Kontrahenci, grid, contractorParams(), false, QStringLiteral("AD"), now);

    QCOMPARE(w.stan, WynikImportu::Stan::Zapisano);
    // Nine rows are stored and row 5 is dropped and named. The grid row number is used in the
    // message.
    QCOMPARE(w.zapisane, 9);
    QCOMPARE(w.odrzucone,
        QStringList { QStringLiteral("Wiersz 5: Pole [NAZWA] nie może być puste. Wprowadź dane "
                                     "i spróbuj ponownie.") });
    // The summary starts with the counts and then lists the dropped rows by number.
    QVERIFY(tekstZakonczenie(w).startsWith(QStringLiteral(
        "Zaimportowano wierszy: 9, pominięto wierszy: 1.\n\nPominięte wiersze (1):\nWiersz 5")));
    QCOMPARE(b.count(QStringLiteral("SELECT COUNT(*) FROM swkon")), 9);
    // The refused row is dropped whole: even its NumZew Z5 is absent.
    QCOMPARE(b.count(QStringLiteral("SELECT COUNT(*) FROM swkon WHERE NumZew = 'Z5'")), 0);

    dao::Recordset rs = b.db.openRecordset(
        QStringLiteral("SELECT Skrot, symbol, TerDni, Aktywny, Indgko, Indfpl, SymIde, TerPlat, "
                       "Indoso, Datazap FROM swkon WHERE nazwa = 'Firma 7'"));
    QVERIFY(!rs.eof());
    QCOMPARE(rs.value(0).toString(), QStringLiteral("Skrót"));
    QVERIFY(!rs.value(1).isNull()); // an empty cell is an empty text, not Null
    QCOMPARE(rs.value(1).toString(), QString());
    QCOMPARE(rs.value(2).toInt(), 14);
    // Aktywny is true and TerPlat is "[data]" although the grid holds neither. Indgko and SymIde
    // come from the parameters and Indfpl stays Null.
    QCOMPARE(rs.value(3).toBool(), true);
    QCOMPARE(rs.value(4).toInt(), 3);
    QVERIFY(rs.value(5).isNull());
    QCOMPARE(rs.value(6).toString(), QStringLiteral("NIP"));
    QCOMPARE(rs.value(7).toString(), QStringLiteral("[data]"));
    QCOMPARE(rs.value(8).toString(), QStringLiteral("AD"));
    QCOMPARE(rs.value(9).toDateTime(), now);
}

void TestImport::failureLeavesTableAsItWas_data()
{
    QTest::addColumn<bool>("deleteFirst");
    QTest::newRow("appending") << false;
    QTest::newRow("with the delete before import") << true;
}

void TestImport::failureLeavesTableAsItWas()
{
    QFETCH(bool, deleteFirst);
    Base b;
    // The three existing rows are what must survive a failed run.
    for (int k = 1; k <= 3; ++k)
        b.db.execute(QStringLiteral("INSERT INTO swkon (nazwa, Indgko) VALUES (?, 1)"),
            { QStringLiteral("Stary %1").arg(k) });
    // The SQLite trigger aborts the insert of "Firma 5", a failure from the database itself rather
    // than a row the writer checks and drops.
    b.db.execute(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON swkon WHEN NEW.nazwa = "
                                "'Firma 5' BEGIN SELECT RAISE(ABORT, 'awaria'); END"));
    SymRows grid;
    prepare(grid, Slownik::Kontrahenci);
    for (int r = 1; r <= 10; ++r)
        grid.addRow(contractorRow(QStringLiteral("Firma %1").arg(r)));

    WynikImportu w = ImportZapisz(b.db, Slownik::Kontrahenci, grid, contractorParams(), deleteFirst,
        QStringLiteral("AD"), QDateTime::currentDateTime());
    // The whole run fails at row 5. The transaction is closed (depth 0) and the table again holds
    // only the three old rows, even when the delete ran first.
    QCOMPARE(w.stan, WynikImportu::Stan::Blad);
    QCOMPARE(w.wiersz, 5);
    QCOMPARE(w.bledy.texts(), QStringList { QStringLiteral("Błąd importu danych, rekord: 5") });
    QCOMPARE(b.db.transactionDepth(), 0);
    QCOMPARE(b.count(QStringLiteral("SELECT COUNT(*) FROM swkon")), 3);
    QCOMPARE(b.count(QStringLiteral("SELECT COUNT(*) FROM swkon WHERE nazwa LIKE 'Stary%'")), 3);

    // Mended, the same grid is written once: nothing of the failed run is left to duplicate.
    b.db.execute(QStringLiteral("DROP TRIGGER boom"));
    // After the rerun, delete-first leaves the 10 new rows and appending leaves 3 + 10 = 13. The
    // 10 distinct Firma names show no row of the failed run stayed behind.
    w = ImportZapisz(b.db, Slownik::Kontrahenci, grid, contractorParams(), deleteFirst,
        QStringLiteral("AD"), QDateTime::currentDateTime());
    QCOMPARE(w.stan, WynikImportu::Stan::Zapisano);
    QCOMPARE(b.count(QStringLiteral("SELECT COUNT(*) FROM swkon")), deleteFirst ? 10 : 13);
    QCOMPARE(b.count(QStringLiteral("SELECT COUNT(DISTINCT nazwa) FROM swkon WHERE nazwa LIKE "
                                    "'Firma%'")),
        10);
}

void TestImport::deleteRefusedWhileInUse()
{
    Base b;
    // Three contractors, of which 2 and 3 are named by documents below.
    b.db.execute(QStringLiteral("INSERT INTO swkon (Indkon, nazwa, Indgko) VALUES (1, 'A', 1), "
                                "(2, 'B', 1), (3, 'C', 1)"));
    b.db.execute(
        QStringLiteral("INSERT INTO fadok (Indrsp, Numer, Indkon) VALUES (1, '1/2026', 2)"));
    // Contractor 2 has an invoice and a warehouse document, and contractor 3 one document. Three
    // references to two contractors count 2, so a contractor is counted once however many
    // documents name it.
    b.db.execute(QStringLiteral("INSERT INTO mgdok (Indrmg, Inddok, Numer, Indkon) VALUES (1, "
                                "'WZ', '1', 2), (1, 'WZ', '2', 3)"));
    QCOMPARE(liczbaWUzyciu(b.db, Slownik::Kontrahenci), 2);

    SymRows grid;
    prepare(grid, Slownik::Kontrahenci);
    grid.addRow(contractorRow(QStringLiteral("Nowa")));
    // With delete-first set, the entries in use stop the run: the new row is not written and the
    // three old ones stay.
    const WynikImportu w = ImportZapisz(b.db, Slownik::Kontrahenci, grid, contractorParams(), true,
        QStringLiteral("AD"), QDateTime::currentDateTime());
    QCOMPARE(w.stan, WynikImportu::Stan::WUzyciu);
    QCOMPARE(w.wUzyciu, 2);
    QCOMPARE(b.count(QStringLiteral("SELECT COUNT(*) FROM swkon")), 3);
    QCOMPARE(tekstWUzyciu(QStringLiteral("Kontrahenci"), 2),
        QStringLiteral("Nie można usunąć danych ze słownika: Kontrahenci. Liczba rekordów "
                       "występujących w dokumentach: 2."));

    // Products: document lines and both products of a transport order count.
    b.db.execute(QStringLiteral("INSERT INTO swpro (Indpro, nazwa) VALUES (1, 'a'), (2, 'b'), "
                                "(3, 'c')"));
    b.db.execute(QStringLiteral("INSERT INTO fapoz (Indrsp, Numer, Pozycja, Indpro) VALUES (1, "
                                "'1/2026', 1, 1)"));
    b.db.execute(QStringLiteral("INSERT INTO trdok (indrtr, Numer, Indpro, Indpro2) VALUES (1, "
                                "'T1', 1, 3)"));
    QCOMPARE(liczbaWUzyciu(b.db, Slownik::Produkty), 2);
}

// A price cell of a Windows-1250 product list read with ";": what the simulation grid shows in
// columns D and E, what is stored in Cenazak and Cenanet, and the gross and level prices derived
// from the net price with the VAT rate "23" as the product editor derives them ("refused": the
// row is dropped and named, nothing stored). A thousands dot once cut the price a thousand times
// under a success message, and the gross and level prices were left empty.
void TestImport::productPrices_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored"); // "default": the field keeps the table's default
    QTest::addColumn<QString>("gross"); // Cenabr; the levels hold the net price

    // Grouped thousands in the grid use a no-break space.
    const QString nbsp(QChar(0x00A0));
    const auto row
        = [](const char *name, const QString &cell, const QString &shown, const QString &stored,
              const QString &gross) { QTest::newRow(name) << cell << shown << stored << gross; };
    // The gross price is net × 1.23 for the rate "23": 12,5 × 1,23 = 15,375.
    row("decimal comma", "12,50", "12,50", "12,5", "15,375");
    row("decimal point", "12.50", "12,50", "12,5", "15,375");
    // 1234,5 × 1,23 = 1518,435, shown grouped with two decimals.
    row("blank between groups", "1 234,50", "1" + nbsp + "234,50", "1234,5", "1518,435");
    row("no-break space and PLN after", "1" + nbsp + "234,50 PLN", "1" + nbsp + "234,50", "1234,5",
        "1518,435");
    row("thousands dot, decimal comma", "1.234,50", "1" + nbsp + "234,50", "1234,5", "1518,435");
    row("1.599,00", "1.599,00", "1" + nbsp + "599,00", "1599", "1966,77");
    row("2.499,99", "2.499,99", "2" + nbsp + "499,99", "2499,99", "3074,9877");
    row("thousands comma, decimal point", "1,234.50", "1" + nbsp + "234,50", "1234,5", "1518,435");
    // 1,599 × 1,23 = 1,96677, kept to four decimals as 1,9668. The grid shows all three decimals.
    row("one dot alone is the decimal mark", "1.599", "1,599", "1,599", "1,9668");
    row("zł before", QStringLiteral("zł 12,50"), "12,50", "12,5", "15,375");
    row("zł after, no blank", QStringLiteral("15,99zł"), "15,99", "15,99", "19,6677");
    row("PLN before", "PLN 15,99", "15,99", "15,99", "19,6677");
    // 0,00015 rounds half to even to 0,0002. Its gross 0,000246 also comes to 0,0002.
    row("five decimals, half to even", "0,00015", "0,0002", "0,0002", "0,0002");
    // No number, zero and a negative amount show nothing, and every price field keeps its default.
    row("no number", "abc", "", "default", "default");
    row("0", "0", "", "default", "default");
    row("-5", "-5", "", "default", "default");
    // A refused cell is shown in the grid exactly as written.
    row("groups of three and one decimal", "1.234.567,8", "1.234.567,8", "refused", "");
    row("a group of one digit", "12.5,00", "12.5,00", "refused", "");
    row("one dot used twice", "1.234.567", "1.234.567", "refused", "");
    row("another currency's code", "EUR 12,50", "EUR 12,50", "refused", "");
    row("the euro sign", QStringLiteral("12,50 €"), QStringLiteral("12,50 €"), "refused", "");
    row("an exponent", "1e3", "1e3", "refused", "");
}

// The same cell goes into both price columns D and E. The file is written in Windows-1250 and read
// with ";".
void TestImport::productPrices()
{
    QFETCH(QString, cell);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(QString, gross);
    Base b;
    QTemporaryDir dir;
    const PlikImportu plik
        = readImportFile(writeFile(dir,
                             vtext::toCp1250(QStringLiteral("P1;K1;Produkt;") + cell
                                 + QLatin1Char(';') + cell + QStringLiteral(";uwagi\r\n"))),
            QStringLiteral(";"));
    QCOMPARE(plik.problem, PlikProblem::Brak);
    SymRows grid;
    prepare(grid, Slownik::Produkty);
    // Products with only-differences off and an empty key set: every line is taken.
    SymulacjaPliku sim(plik.records, Slownik::Produkty, false, {});
    while (sim.next(grid) != SymulacjaPliku::Krok::Koniec) { }
    QCOMPARE(grid.rows(), 2);
    // Grid columns 4 and 5 are D and E, the two net prices.
    QCOMPARE(grid.textMatrix(1, 4), shown);
    QCOMPARE(grid.textMatrix(1, 5), shown);

    // The parameters point at the group, unit and rate rows Base inserted.
    ParametryImportu p;
    p.indgpr = 2;
    p.indjed = QStringLiteral("szt");
    p.indvat = QStringLiteral("23");
    const WynikImportu w = ImportZapisz(b.db, Slownik::Produkty, grid, p, false,
        QStringLiteral("AD"), QDateTime::currentDateTime());
    // With the only row refused, the result is Odrzucono rather than a save of zero rows. The
    // message names the cell, then column D and column E, and swpro stays empty.
    if (stored == QLatin1String("refused")) {
        QCOMPARE(w.stan, WynikImportu::Stan::Odrzucono);
        QCOMPARE(w.odrzucone.size(), 1);
        QVERIFY2(w.odrzucone.first().startsWith(QStringLiteral("Wiersz 1: „") + cell
                     + QStringLiteral("” w kolumnie D.Cena zakupu netto nie jest jedną kwotą w "
                                      "złotych.")),
            qPrintable(w.odrzucone.first()));
        QVERIFY(w.odrzucone.first().contains(QStringLiteral("E.Cena sprzedaży netto")));
        QVERIFY(tekstZakonczenie(w).contains(cell));
        QCOMPARE(b.count(QStringLiteral("SELECT COUNT(*) FROM swpro")), 0);
        return;
    }
    QCOMPARE(w.stan, WynikImportu::Stan::Zapisano);
    QCOMPARE(tekstZakonczenie(w), QStringLiteral("Dane zostały poprawnie zaimportowane."));
    // Exactly one product must be stored.
    dao::Recordset rs = b.db.openTable(QStringLiteral("swpro"));
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.value(QStringLiteral("Indjed")).toString(), QStringLiteral("szt"));
    QCOMPARE(rs.value(QStringLiteral("Indvat")).toString(), QStringLiteral("23"));
    // Numkat takes the value of grid column B.
    QCOMPARE(rs.value(QStringLiteral("Numkat")).toString(), QStringLiteral("K1"));
    // For "default" the field must match the table's declared default in nullness and value.
    // Otherwise it must be non-null and equal, as Currency, to the expected text.
    const auto check = [&](const QString &field, const QString &expected) {
        const QVariant v = rs.value(field);
        if (expected == QLatin1String("default")) {
            const QVariant d = b.db.tableDef(QStringLiteral("swpro")).field(field)->defaultValue;
            QCOMPARE(v.isNull(), d.isNull());
            if (!d.isNull())
                QCOMPARE(v.toDouble(), d.toDouble());
        } else {
            QVERIFY2(!v.isNull(), qPrintable(field));
            QCOMPARE(v.value<vtext::Currency>(), *vtext::Currency::parse(expected));
        }
    };
    check(QStringLiteral("Cenazak"), stored);
    check(QStringLiteral("Cenanet"), stored);
    // Cenabr holds the gross price, and the three levels repeat the net price.
    check(QStringLiteral("Cenabr"), gross);
    for (const char *level : { "Cenanet1", "Cenanet2", "Cenanet3" })
        check(QString::fromLatin1(level), stored);
}

// The grid simulated and the parameters chosen, another station deletes a dictionary entry a
// parameter names before Importuj: nothing is written (the rows would name nothing and vanish
// from the lists joining it), with a message naming the entry; with the entry back it imports.
void TestImport::entryDeletedBetweenSimulationAndImport()
{
    Base b;
    // A second connection to the same file plays the other station.
    dao::Database other = dao::Database::open(b.dir.filePath(QStringLiteral("import.db")));
    SymRows kon;
    prepare(kon, Slownik::Kontrahenci);
    kon.addRow(contractorRow(QStringLiteral("Nowa")));
    ParametryImportu p = contractorParams();
    // pokazane gives the name the message uses for the entry, "Detal".
    p.pokazane = { QStringLiteral("Detal") };
    // Group 3, named by indgko, disappears after the grid and parameters are ready.
    other.execute(QStringLiteral("DELETE FROM swgko WHERE Indgko = 3"));
    // Both with and without delete-first, nothing is written, no transaction is left open, and the
    // message names the entry.
    for (const bool usun : { false, true }) {
        const WynikImportu w = ImportZapisz(b.db, Slownik::Kontrahenci, kon, p, usun,
            QStringLiteral("AD"), QDateTime::currentDateTime());
        QCOMPARE(w.stan, WynikImportu::Stan::BrakWpisu);
        QCOMPARE(w.brakWpisu,
            QStringLiteral("Pozycja słownika „Detal” (Grupa kontrahentów) została usunięta na "
                           "innym stanowisku. Nic nie zostało zapisane. Wybierz inną pozycję w "
                           "parametrach importu i zaimportuj dane ponownie."));
        QCOMPARE(b.db.transactionDepth(), 0);
        QCOMPARE(b.count(QStringLiteral("SELECT COUNT(*) FROM swkon")), 0);
    }

    // Products: the VAT rate is checked as the group is; back again, the same grid imports.
    SymRows pro;
    prepare(pro, Slownik::Produkty);
    // Cells by grid column: 0 is the row number, 1 is A, 3 is C (the name) and 5 is E, a net sale
    // price of 10.
    pro.addRow({ QStringLiteral("1"), QStringLiteral("P1"), QString(), QStringLiteral("Produkt"),
        QString(), QStringLiteral("10"), QString() });
    ParametryImportu pp;
    pp.indgpr = 2;
    pp.indjed = QStringLiteral("szt");
    pp.indvat = QStringLiteral("23");
    // Removing every rate removes "23", the rate pp names.
    other.execute(QStringLiteral("DELETE FROM swvat"));
    WynikImportu w = ImportZapisz(
        b.db, Slownik::Produkty, pro, pp, false, QStringLiteral("AD"), QDateTime::currentDateTime());
    QCOMPARE(w.stan, WynikImportu::Stan::BrakWpisu);
    // The message names the rate by its key "23".
    QVERIFY(w.brakWpisu.startsWith(QStringLiteral("Pozycja słownika „23” (Stawka VAT)")));
    QCOMPARE(b.count(QStringLiteral("SELECT COUNT(*) FROM swpro")), 0);
    // With the rate back, the unchanged grid imports one product.
    other.execute(QStringLiteral("INSERT INTO swvat (Indvat, nazwa) VALUES ('23', '23 %')"));
    w = ImportZapisz(
        b.db, Slownik::Produkty, pro, pp, false, QStringLiteral("AD"), QDateTime::currentDateTime());
    QCOMPARE(w.stan, WynikImportu::Stan::Zapisano);
    QCOMPARE(b.count(QStringLiteral("SELECT COUNT(*) FROM swpro")), 1);
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestImport)
#include "test_import.moc"
