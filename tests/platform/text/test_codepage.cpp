#include "platform/text/codepage.h"
#include "support/testsupport.h"

#include <QFile>
#include <QtTest>

using namespace vtext;

class TestCodepage : public QObject {
    Q_OBJECT

private slots:
    void everyByteRoundTrips();
    void byteMeaning_data();
    void byteMeaning();
    void polishSentence_data();
    void polishSentence();
    void unmappableCharacters();
    void decodeAnsi_data();
    void decodeAnsi();
    void utf8Scan_data();
    void utf8Scan();
    void leftWholeKeepsCharacters_data();
    void leftWholeKeepsCharacters();
    void files();
    void cp852();
};

void TestCodepage::everyByteRoundTrips()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = fromCp1250(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(toCp1250(text), all);
    // No two bytes share a character.
    QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);
}

void TestCodepage::byteMeaning_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");
    QTest::newRow("ascii") << 0x41 << 0x41;
    QTest::newRow("euro") << 0x80 << 0x20AC;
    QTest::newRow("en dash") << 0x96 << 0x2013;
    QTest::newRow("em dash") << 0x97 << 0x2014;
    QTest::newRow("low quote") << 0x84 << 0x201E;
    QTest::newRow("undefined 81") << 0x81 << 0x81;
    QTest::newRow("undefined 98") << 0x98 << 0x98;
    QTest::newRow("no-break space") << 0xA0 << 0xA0;
    QTest::newRow("A ogonek") << 0xA5 << 0x104;
    QTest::newRow("a ogonek") << 0xB9 << 0x105;
    QTest::newRow("S acute") << 0x8C << 0x15A;
    QTest::newRow("z acute") << 0x9F << 0x17A;
    QTest::newRow("Z dot") << 0xAF << 0x17B;
    QTest::newRow("L stroke") << 0xA3 << 0x141;
    QTest::newRow("e ogonek") << 0xEA << 0x119;
    QTest::newRow("O acute") << 0xD3 << 0xD3;
    QTest::newRow("dot above") << 0xFF << 0x2D9;
}

void TestCodepage::byteMeaning()
{
    QFETCH(int, byte);
    QFETCH(int, unicode);
    const QByteArray bytes(1, char(byte));
    QCOMPARE(fromCp1250(bytes), QString(QChar(unicode)));
    QCOMPARE(toCp1250(QString(QChar(unicode))), bytes);
}

void TestCodepage::polishSentence_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("lower") << QStringLiteral("Zażółć gęślą jaźń")
                           << QByteArray("Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1");
    QTest::newRow("upper") << QStringLiteral("ZAŻÓŁĆ GĘŚLĄ JAŹŃ")
                           << QByteArray("ZA\xAF\xD3\xA3\xC6 G\xCA\x8CL\xA5 JA\x8F\xD1");
}

void TestCodepage::polishSentence()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(toCp1250(text), bytes);
    QCOMPARE(fromCp1250(bytes), text);
}

void TestCodepage::unmappableCharacters()
{
    QCOMPARE(toCp1250(QStringLiteral("Ωx→y")), QByteArray("?x?y"));
    // A character outside the BMP is one character: one '?'.
    QCOMPARE(toCp1250(QStringLiteral("a\U0001F600b")), QByteArray("a?b"));
    QCOMPARE(toCp1250(QString(QChar(0xD800)) + u'z'), QByteArray("?z"));
}

void TestCodepage::decodeAnsi_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QString polish = QStringLiteral("Źródło – ąę");
    QTest::newRow("utf-8") << polish.toUtf8() << polish;
    QTest::newRow("utf-8 with BOM") << QByteArray("\xEF\xBB\xBF") + polish.toUtf8() << polish;
    QTest::newRow("cp1250") << toCp1250(polish) << polish;
    QTest::newRow("ascii") << QByteArray("Numer=3022") << QStringLiteral("Numer=3022");
    QTest::newRow("empty") << QByteArray() << QString();
    // Not valid UTF-8, so read as Windows-1250 byte by byte.
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << QStringLiteral("ŔŻ");
    QTest::newRow("truncated at end") << QByteArray("a\xC5") << QStringLiteral("aĹ");
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << QStringLiteral("í\u00A0€");
}

void TestCodepage::decodeAnsi()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(vtext::decodeAnsi(bytes), text);
}

void TestCodepage::utf8Scan_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("firstInvalid");
    QTest::addColumn<int>("invalid");
    QTest::addColumn<int>("multibyte");
    QTest::newRow("ascii") << QByteArray("abc") << -1 << 0 << 0;
    QTest::newRow("utf-8 letters and a four-byte one")
        << QStringLiteral("ł\U0001F600ż").toUtf8() << -1 << 0 << 3;
    QTest::newRow("utf-8 with one stray Windows-1250 byte: scanned past it")
        << (QStringLiteral("ą\n").toUtf8() + toCp1250(QStringLiteral("ł"))
               + QStringLiteral("ę").toUtf8())
        << 3 << 1 << 2;
    QTest::newRow("windows-1250: lone letters") << toCp1250(QStringLiteral("Łódź")) << 0 << 3 << 0;
    QTest::newRow("a lead byte cut by the end") << QByteArray("a\xC5") << 1 << 1 << 0;
}

void TestCodepage::utf8Scan()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, firstInvalid);
    QFETCH(int, invalid);
    QFETCH(int, multibyte);
    const Utf8Scan scan = scanUtf8(bytes);
    QCOMPARE(scan.firstInvalid, firstInvalid);
    QCOMPARE(scan.invalid, invalid);
    QCOMPARE(scan.multibyte, multibyte);
    QCOMPARE(isValidUtf8(bytes), firstInvalid < 0);
}

void TestCodepage::leftWholeKeepsCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("left");
    QTest::newRow("shorter than n") << QStringLiteral("abc") << 5 << QStringLiteral("abc");
    QTest::newRow("a plain cut") << QStringLiteral("Łódź") << 2 << QStringLiteral("Łó");
    QTest::newRow("a cut through a four-byte character leaves it out")
        << QStringLiteral("ab\U0001F600c") << 3 << QStringLiteral("ab");
    QTest::newRow("a cut after it keeps it")
        << QStringLiteral("ab\U0001F600c") << 4 << QStringLiteral("ab\U0001F600");
    QTest::newRow("nothing") << QStringLiteral("abc") << 0 << QString();
}

void TestCodepage::leftWholeKeepsCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, left);
    QCOMPARE(leftWhole(text, n), left);
}

void TestCodepage::files()
{
    testsupport::ScratchDir dir;
    bool ok = true;
    QCOMPARE(readAnsiFile(dir.file(QStringLiteral("missing.txt")), &ok), QString());
    QVERIFY(!ok);

    const QString text = QStringLiteral("Zażółć\r\ngęślą\n");
    const QString path = dir.file(QStringLiteral("out.txt"));
    QVERIFY(writeTextFileUtf8(path, text));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), text.toUtf8()); // UTF-8, no BOM, line ends as given
    file.close();
    QCOMPARE(readAnsiFile(path, &ok), text);
    QVERIFY(ok);

    const QString legacy = dir.file(QStringLiteral("legacy.txt"));
    QFile raw(legacy);
    QVERIFY(raw.open(QIODevice::WriteOnly));
    raw.write(toCp1250(text));
    raw.close();
    QCOMPARE(readAnsiFile(legacy, &ok), text);

    QVERIFY(!writeTextFileUtf8(dir.file(QStringLiteral("no/such/folder/x.txt")), text));
}

void TestCodepage::cp852()
{
    // The MS-DOS page: the Polish letters at their own bytes, every byte decoded and back.
    const QString polish = QStringLiteral("ĄĆĘŁŃÓŚŹŻąćęłńóśźż");
    QCOMPARE(toCp852(polish),
        QByteArray("\xA4\x8F\xA8\x9D\xE3\xE0\x97\x8D\xBD\xA5\x86\xA9\x88\xE4\xA2\x98\xAB\xBE"));
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = fromCp852(all);
    QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);
    QCOMPARE(toCp852(text), all);
    QCOMPARE(fromCp852("\xC4\xDB"), QStringLiteral("─█"));
    QCOMPARE(toCp852(QStringLiteral("€x")), QByteArray("?x"));
}

QTEST_GUILESS_MAIN(TestCodepage)
#include "test_codepage.moc"
