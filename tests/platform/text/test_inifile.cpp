#include "platform/text/codepage.h"
#include "platform/text/inifile.h"
#include "support/testsupport.h"

#include <QFile>
#include <QtTest>

using namespace vtext;

namespace {

const QString kSample = QStringLiteral("; explanations\n"
                                       "[DAO]\n"
                                       "3022=Duplikat klucza\n"
                                       "  3031 =  Nieprawidłowe hasło  \n"
                                       "\n"
                                       "[Program]\n"
                                       "5=Błąd \"programu\"\n"
                                       "6=\"  w cudzysłowie \"\n"
                                       "7=\n"
                                       "8='x\"\n"
                                       "[Źródło]\n"
                                       "Źródło=tak\n"
                                       "[dao]\n"
                                       "9999=second DAO section is not read\n");

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void lookup_data();
    void lookup();
    void lineEnds();
    void replaceInPlaceKeepsOtherLines();
    void appendKeyAndSection();
    void removeKeyAndSection();
    void listing();
    void errorLogOnDisk();
    void legacyFileInCp1250();
};

void TestIniFile::lookup_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact") << "DAO"
                           << "3022"
                           << "Duplikat klucza";
    QTest::newRow("section case") << "dao"
                                  << "3022"
                                  << "Duplikat klucza";
    QTest::newRow("blanks trimmed") << "DAO"
                                    << "3031"
                                    << "Nieprawidłowe hasło";
    QTest::newRow("inner quotes kept") << "PROGRAM"
                                       << "5"
                                       << "Błąd \"programu\"";
    QTest::newRow("enclosing quotes removed") << "Program"
                                              << "6"
                                              << "  w cudzysłowie ";
    QTest::newRow("unmatched quotes kept") << "Program"
                                           << "8"
                                           << "'x\"";
    QTest::newRow("empty value is not the default") << "Program"
                                                    << "7"
                                                    << "";
    QTest::newRow("missing key") << "Program"
                                 << "3022"
                                 << "<default>";
    QTest::newRow("missing section") << "Excel"
                                     << "1"
                                     << "<default>";
    QTest::newRow("polish section and key") << "źródło"
                                            << "ŹRÓDŁO"
                                            << "tak";
    QTest::newRow("first of duplicate sections") << "DAO"
                                                 << "9999"
                                                 << "<default>";
    QTest::newRow("comment is no key") << "DAO"
                                       << "; explanations"
                                       << "<default>";
}

void TestIniFile::lookup()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    IniFile ini;
    ini.setText(kSample);
    QCOMPARE(ini.value(section, key, QStringLiteral("<default>")), expected);
    QCOMPARE(ini.contains(section, key), expected != QLatin1String("<default>"));
}

void TestIniFile::lineEnds()
{
    for (const QString &eol :
        { QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\n") }) {
        IniFile ini;
        ini.setText(QStringLiteral("[A]%1x=1%1y=2%1[B]%1z=3").arg(eol));
        QCOMPARE(ini.value(QStringLiteral("A"), QStringLiteral("y")), QStringLiteral("2"));
        QCOMPARE(ini.value(QStringLiteral("b"), QStringLiteral("Z")), QStringLiteral("3"));
        QCOMPARE(ini.keys(QStringLiteral("A")), QStringList({ "x", "y" }));
    }
    // A file with CRLF is written back with CRLF.
    IniFile ini;
    ini.setText(QStringLiteral("[A]\r\nx=1\r\n"));
    ini.setValue(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"));
    QCOMPARE(ini.text(), QStringLiteral("[A]\r\nx=1\r\ny=2\r\n"));
}

void TestIniFile::replaceInPlaceKeepsOtherLines()
{
    IniFile ini;
    ini.setText(kSample);
    ini.setValue(QStringLiteral("dao"), QStringLiteral("3031"), QStringLiteral(" Złe hasło "));
    ini.setValue(QStringLiteral("ŹRÓDŁO"), QStringLiteral("źródło"), QStringLiteral("nie"));
    QString expected = kSample;
    expected.replace(
        QStringLiteral("  3031 =  Nieprawidłowe hasło  \n"), QStringLiteral("3031=Złe hasło\n"));
    expected.replace(QStringLiteral("Źródło=tak"), QStringLiteral("Źródło=nie"));
    QCOMPARE(ini.text(), expected);

    // A line break in a value would split the line; it becomes a blank.
    ini.setValue(QStringLiteral("DAO"), QStringLiteral("3022"), QStringLiteral("a\r\nb"));
    QCOMPARE(ini.value(QStringLiteral("DAO"), QStringLiteral("3022")), QStringLiteral("a  b"));
    QCOMPARE(ini.keys(QStringLiteral("DAO")), QStringList({ "3022", "3031" }));
}

void TestIniFile::appendKeyAndSection()
{
    IniFile ini;
    ini.setText(QStringLiteral("[A]\nx=1\n\n[B]\ny=2\n"));
    ini.setValue(QStringLiteral("a"), QStringLiteral("new"), QStringLiteral("3"));
    ini.setValue(QStringLiteral("C"), QStringLiteral("k"), QStringLiteral("4"));
    QCOMPARE(ini.text(), QStringLiteral("[A]\nx=1\nnew=3\n\n[B]\ny=2\n[C]\nk=4\n"));

    IniFile empty;
    empty.setValue(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    QCOMPARE(empty.text(), QStringLiteral("[S]\nk=v\n"));
}

void TestIniFile::removeKeyAndSection()
{
    IniFile ini;
    ini.setText(QStringLiteral("[A]\nx=1\ny=2\n; note\n[B]\nz=3\n"));
    QVERIFY(ini.removeKey(QStringLiteral("a"), QStringLiteral("X")));
    QVERIFY(!ini.removeKey(QStringLiteral("A"), QStringLiteral("x")));
    QCOMPARE(ini.text(), QStringLiteral("[A]\ny=2\n; note\n[B]\nz=3\n"));
    QVERIFY(ini.removeSection(QStringLiteral("a")));
    QVERIFY(!ini.removeSection(QStringLiteral("A")));
    QCOMPARE(ini.text(), QStringLiteral("[B]\nz=3\n"));
}

void TestIniFile::listing()
{
    IniFile ini;
    ini.setText(kSample);
    QCOMPARE(ini.sections(), QStringList({ "DAO", "Program", "Źródło" }));
    QCOMPARE(ini.keys(QStringLiteral("program")), QStringList({ "5", "6", "7", "8" }));
    QCOMPARE(ini.keys(QStringLiteral("none")), QStringList());
}

void TestIniFile::errorLogOnDisk()
{
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("Error.log"));
    QCOMPARE(iniRead(path, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("d")),
        QStringLiteral("d"));

    // One entry: the file is created, keys in the order written.
    const QString section = QStringLiteral("15.03.2024 14:05");
    const QStringList keys = { "Program", "Źródło", "Numer", "Obiekt", "Opis" };
    for (const QString &key : keys)
        QVERIFY(iniWrite(path, section, key, key + QStringLiteral(" 1")));
    // A second entry in the same minute replaces the values of that section.
    for (const QString &key : keys)
        QVERIFY(iniWrite(path, section, key.toUpper(), key + QStringLiteral(" 2")));

    IniFile ini;
    QVERIFY(ini.load(path));
    QCOMPARE(ini.sections(), QStringList({ section }));
    QCOMPARE(ini.keys(section), keys);
    QCOMPARE(ini.value(section, QStringLiteral("źródło")), QStringLiteral("Źródło 2"));
    QCOMPARE(readBytes(path), ini.text().toUtf8()); // written as UTF-8

    QVERIFY(!iniWrite(dir.file(QStringLiteral("missing/Error.log")), section, "Numer", "1"));
}

void TestIniFile::legacyFileInCp1250()
{
    testsupport::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("Errormsg.txt"));
    const QString text
        = QStringLiteral("[Program]\r\n5=Błąd zapisu – sprawdź dysk\r\n[Źródło]\r\n");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(toCp1250(text));
    }
    QCOMPARE(iniRead(path, QStringLiteral("program"), QStringLiteral("5")),
        QStringLiteral("Błąd zapisu – sprawdź dysk"));
    // Rewriting keeps every line and converts the file to UTF-8 (CRLF kept).
    QVERIFY(iniWrite(path, QStringLiteral("źródło"), QStringLiteral("Numer"), QStringLiteral("1")));
    QCOMPARE(readBytes(path), (text + QStringLiteral("Numer=1\r\n")).toUtf8());
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "test_inifile.moc"
