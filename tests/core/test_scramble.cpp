// The stored password form shared with the suite's other programs.

#include "core/scramble.h"
#include "support/testsupport.h"

class TestScramble : public QObject {
    Q_OBJECT

private slots:
    void generatorKnownFirstDraws();
    void keySeed_data();
    void keySeed();
    void roundTrip_data();
    void roundTrip();
    void storedForm();
    void keyIsASetting();
};

void TestScramble::generatorKnownFirstDraws()
{
    BasicRandom g;
    QCOMPARE(g.rnd(), 0.7055475f);
    QCOMPARE(g.rnd(), 0.533424f);
    QCOMPARE(g.rnd(), 0.5795186f);
    QCOMPARE(g.rnd(0.0f), 0.5795186f); // zero repeats the last draw
    // A negative argument restarts the sequence from that number alone.
    BasicRandom a, b;
    a.rnd();
    a.rnd();
    QCOMPARE(a.rnd(-1.0f), b.rnd(-1.0f));
    QCOMPARE(a.rnd(), b.rnd());
    // Randomize only mixes: the same seeding after the same reset gives the same draws.
    a.rnd(-1.0f);
    a.randomize(12345.0);
    b.rnd(-1.0f);
    b.randomize(12345.0);
    QCOMPARE(a.rnd(), b.rnd());
    b.randomize(54321.0);
    QVERIFY(a.rnd() != b.rnd());
}

void TestScramble::keySeed_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("seed");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("one character") << "x" << 0;
    // 'a' (97) then 'b' (98): the second character is shifted by 7 and by 2.
    QTest::newRow("two") << "ab" << ((98 << 7) ^ (98 << 2));
    QTest::newRow("three") << "abc" << ((98 << 7) ^ (98 << 2) ^ (99 << 14) ^ (99 << 4));
}

void TestScramble::keySeed()
{
    QFETCH(QString, key);
    QFETCH(int, seed);
    QCOMPARE(TextKeySeed(key), seed);
}

void TestScramble::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString end(ScrambleEndMark);
    QTest::newRow("short") << "tajne"
                           << "tajne" + end;
    QTest::newRow("printable range") << " ~Az09!"
                                     << " ~Az09!" + end;
    QTest::newRow("fourteen") << "Haslo1234567xy"
                              << "Haslo1234567xy" + end;
    QTest::newRow("polish letters dropped") << "zażółć\tx"
                                            << "zax" + end;
}

void TestScramble::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString key = QStringLiteral("v7k2m9p4x1q8z3");
    const QString stored = TextEncrypt(key, text, 20);
    QCOMPARE(TextDecrypt(key, stored), expected);
    QCOMPARE(TextEncrypt(key, text, 20), stored); // the same form every time
    QVERIFY(TextDecrypt(QStringLiteral("innyklucz12345"), stored) != expected);
}

void TestScramble::storedForm()
{
    const QString key = QStringLiteral("abcdefghijklmn");
    const QString one = TextEncrypt(key, QStringLiteral("x"), 20);
    QCOMPARE(one.size(), 22);
    QCOMPARE(one.at(1), ScrambleEndMark);
    const QString seven = TextEncrypt(key, QStringLiteral("sekret7"), 20);
    QCOMPARE(seven.size(), 22);
    QCOMPARE(seven.indexOf(ScrambleEndMark), 7);
    for (const QChar c : seven)
        QVERIFY(c == ScrambleEndMark || (c.unicode() >= 32 && c.unicode() <= 126));
    // 25 characters: no filler at all.
    const QString long25 = TextEncrypt(key, QString(25, QLatin1Char('k')), 20);
    QCOMPARE(long25.size(), 26);
    QCOMPARE(long25.back(), ScrambleEndMark);
    // A dropped character still counts for the filler: the form gets shorter.
    QCOMPARE(TextEncrypt(key, QStringLiteral("ab\tc"), 20).size(), 21);
    // An empty text: filler only, and it unscrambles to printable characters without an end mark.
    const QString empty = TextEncrypt(key, QString(), 20);
    QCOMPARE(empty.size(), 21);
    QVERIFY(!TextDecrypt(key, empty).contains(ScrambleEndMark));
    QCOMPARE(TextDecrypt(key, empty).size(), 21);
}

void TestScramble::keyIsASetting()
{
    testsupport::ScratchDir dir;
    QCOMPARE(ScrambleKey(), ScrambleKeyDefault);
    QCOMPARE(ScrambleKey().size(), 14);
}

QTEST_GUILESS_MAIN(TestScramble)
#include "test_scramble.moc"
