// The explanations of error numbers (Errormsg.txt) and the error log (Error.log).

#include "core/endpoints.h"
#include "core/errorlog.h"
#include "core/errortexts.h"
#include "core/regstore.h"
#include "platform/db/error.h"
#include "platform/text/codepage.h"
#include "platform/text/inifile.h"
#include "platform/ui/prompts.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The note expected after a fallback explanation when a log is kept (the default): the support
// address, then CRLF and a space, then the request to attach Error.log.
const QString kNote = QStringLiteral(
    "Jeżeli nie jesteś w stanie określić przyczyny błędu wyślij informację o okolicznościach jego "
    "występowania na adres: bledy@example.com\r\n Do poczty załącz plik dziennika błędów: "
    "Error.log.");

} // namespace

// Covers ErrorSection, ErrorOpisPolski and ErrorOpisPolskiFrom, and the error log writer. main
// also serves as the child process for the two tests that need a second process.
class TestErrorTexts : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void section_data();
    void section();
    void lookup_data();
    void lookup();
    void noteAsksForTheLogOnlyWhenOneIsKept();
    void longExplanationIsCut();
    void suiteFolderWithoutTheFile();
    void supportNoteNamesTheSetting();
    void builtInFileExplainsTheDatabaseErrors();
    void logHasPolishKeysInOrder();
    void twoErrorsInOneMinuteKeepBoth();
    void logFolderFallsBackToUserData();
    void twoProcessesKeepEveryEntry();
    void logBegunInWindows1250KeepsIt();
    void logTakesNoLinkNorFifo_data();
    void logTakesNoLinkNorFifo();
    void largeLogIsReadOnlyAtItsEnd();
    void explanationsOnlyFromARegularFile_data();
    void explanationsOnlyFromARegularFile();
    void anotherUsersFilesInTheSuiteFolder();

private:
    // A fresh scratch folder for each test, made in init() and dropped in cleanup(), so no file
    // outlives its test.
    std::unique_ptr<testsupport::ScratchDir> m_dir;
    // The suite folder inside the scratch folder, set as FolderPakiet. Errormsg.txt is written
    // here and ErrorLogPath resolves here.
    QString m_suite;
};

void TestErrorTexts::init()
{
    m_dir = std::make_unique<testsupport::ScratchDir>();
    // XDG_DATA_HOME points into the scratch folder, so the log's user-data fallback stays inside
    // it.
    qputenv("XDG_DATA_HOME", m_dir->file(QStringLiteral("data")).toUtf8());
    // Settings are reset before FolderPakiet is set, so nothing from an earlier test carries over.
    RegSettingsReset();
    m_suite = m_dir->file(QStringLiteral("pakiet"));
    QDir().mkpath(m_suite);
    RegSettings().FolderPakiet = m_suite;
    // The installation's file is ANSI: Windows-1250 bytes must read as Polish letters.
    QFile f(QDir(m_suite).filePath(ErrorMsgFileName));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 3024 has an empty value, so a lookup finds the key but no text. -2147221504 checks negative
    // keys. [xdg-email] is a section named after a source.
    f.write(vtext::toCp1250(QStringLiteral("[DAO]\r\n3022=Powtórzony klucz.\r\n3024=\r\n"
                                           "[Program]\r\n5=Zły argument.\r\n-2147221504=Ujemny.\r\n"
                                           "[xdg-email]\r\n429=Brak programu pocztowego.\r\n")));
}

void TestErrorTexts::cleanup()
{
    m_dir.reset();
    qunsetenv("XDG_DATA_HOME");
    RegSettingsReset();
}

// Only a source starting with uppercase "DAO" goes to "DAO", and only the program's own source,
// matched case-sensitively, goes to "Program". Every other source, including the same names in
// other case, is its own section.
void TestErrorTexts::section_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("section");
    QTest::newRow("engine") << "DAO.Database"
                            << "DAO";
    QTest::newRow("any DAO start") << "DAOxyz"
                                   << "DAO";
    QTest::newRow("lower-case dao is another source") << "dao.Field"
                                                      << "dao.Field";
    QTest::newRow("product") << "Velonis"
                             << "Program";
    QTest::newRow("product in other case") << "velonis"
                                           << "velonis";
    QTest::newRow("other component") << "xdg-email"
                                     << "xdg-email";
}

void TestErrorTexts::section()
{
    QFETCH(QString, source);
    QFETCH(QString, section);
    QCOMPARE(ErrorSection(source), section);
}

// Text found in the file is returned as is. A missing or empty entry falls back by section: "DAO"
// gets the data-access text and any other section the program-error text, each followed by kNote.
// "Outlook" has no section in the file, so it gets the program-error text.
void TestErrorTexts::lookup_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");
    QTest::newRow("DAO entry") << "DAO" << 3022 << "Powtórzony klucz.";
    QTest::newRow("program entry") << "Program" << 5 << "Zły argument.";
    QTest::newRow("negative number") << "Program" << -2147221504 << "Ujemny.";
    QTest::newRow("own section") << "xdg-email" << 429 << "Brak programu pocztowego.";
    QTest::newRow("DAO without entry")
        << "DAO" << 3999 << QStringLiteral("Błąd dostępu lub przetwarzania danych. ") + kNote;
    QTest::newRow("DAO empty entry")
        << "DAO" << 3024 << QStringLiteral("Błąd dostępu lub przetwarzania danych. ") + kNote;
    QTest::newRow("program without entry")
        << "Program" << 99 << QStringLiteral("Błąd programu. ") + kNote;
    QTest::newRow("source without section")
        << "Outlook" << 429 << QStringLiteral("Błąd programu. ") + kNote;
}

void TestErrorTexts::lookup()
{
    QFETCH(QString, section);
    QFETCH(int, number);
    QFETCH(QString, expected);
    QCOMPARE(ErrorOpisPolski(section, number), expected);
}

// With logging off there is no log to attach: the note does not ask for one.
void TestErrorTexts::noteAsksForTheLogOnlyWhenOneIsKept()
{
    // With false, the note stops right after the address: no CRLF and no request to attach
    // Error.log.
    const QString without = ErrorOpisPolski(QStringLiteral("Program"), 99, false);
    QCOMPARE(without,
        QStringLiteral("Błąd programu. Jeżeli nie jesteś w stanie określić przyczyny błędu wyślij "
                       "informację o okolicznościach jego występowania na adres: "
                       "bledy@example.com"));
    QVERIFY(ErrorOpisPolski(QStringLiteral("Program"), 99, true).endsWith(
        QStringLiteral("Do poczty załącz plik dziennika błędów: Error.log.")));
    // A number the file explains is explained the same either way.
    QCOMPARE(ErrorOpisPolski(QStringLiteral("DAO"), 3022, false), QStringLiteral("Powtórzony klucz."));
}

void TestErrorTexts::longExplanationIsCut()
{
    const QString path = QDir(m_suite).filePath(ErrorMsgFileName);
    // A 5000-character value comes back as 3999 characters, so longer explanations are cut at that
    // length.
    vtext::iniWrite(
        path, QStringLiteral("Program"), QStringLiteral("7"), QString(5000, QLatin1Char('x')));
    QCOMPARE(ErrorOpisPolski(QStringLiteral("Program"), 7).size(), 3999);
}

void TestErrorTexts::suiteFolderWithoutTheFile()
{
    // As the program is installed: a suite folder set, with no file of explanations in it. The
    // program's own explanations are given.
    QVERIFY(QFile::remove(QDir(m_suite).filePath(ErrorMsgFileName)));
    const QString text = ErrorOpisPolski(QStringLiteral("DAO"), dao::err::DuplicateKey);
    QVERIFY2(text.startsWith(QStringLiteral("Zapis nie jest możliwy")), qPrintable(text));
    // A file asked for by its path still names it when it is missing.
    const QString missing = QDir(m_suite).filePath(ErrorMsgFileName);
    QCOMPARE(ErrorOpisPolskiFrom(missing, QStringLiteral("DAO"), 3022),
        QStringLiteral("Brak dostępu do pliku opisów błędów: ") + missing
            + QStringLiteral(" - sprawdź czy we wskazanym folderze znaduje się plik "
                             "Errormsg.txt."));
}

void TestErrorTexts::supportNoteNamesTheSetting()
{
    // An address saved under RegKeyPakiet with EndpointErrorMailName replaces the default one in
    // the note.
    RegSave(RegKeyPakiet, EndpointErrorMailName, QStringLiteral("serwis@firma.test"));
    QVERIFY(ErrorOpisPolski(QStringLiteral("Program"), 99)
                .contains(QStringLiteral("na adres: serwis@firma.test\r\n")));
}

void TestErrorTexts::builtInFileExplainsTheDatabaseErrors()
{
    // With no suite folder, each listed DAO number and Program 429 must have a built-in
    // explanation. None may fall to the generic data-access or program-error text or to a "Brak"
    // message.
    RegSettings().FolderPakiet.clear();
    const qint32 numbers[] = { dao::err::DuplicateKey, dao::err::FileNotFound, dao::err::ReadOnly,
        dao::err::NotValidPassword, dao::err::ExclusiveUse, dao::err::TableLocked,
        dao::err::FieldTooSmall, dao::err::FieldRequired, dao::err::NotADatabase,
        dao::err::ConversionError };
    for (const qint32 n : numbers) {
        const QString text = ErrorOpisPolski(QStringLiteral("DAO"), n);
        QVERIFY2(!text.startsWith(QLatin1String("Błąd dostępu"))
                && !text.startsWith(QLatin1String("Brak")),
            qPrintable(QString::number(n)));
    }
    QVERIFY(!ErrorOpisPolski(QStringLiteral("Program"), 429)
                 .startsWith(QLatin1String("Błąd programu.")));
}

void TestErrorTexts::logHasPolishKeysInOrder()
{
    vui::setProgramTitle(QStringLiteral("Velonis VAT"));
    // ErrorLogProgramText is the title set above, followed by " ver. " and the version.
    QCOMPARE(ErrorLogProgramText(), QStringLiteral("Velonis VAT ver. 2.17.0"));
    const QString path = ErrorLogPath();
    QCOMPARE(path, QDir(m_suite).filePath(QStringLiteral("Error.log")));
    const ErrorLogEntry entry { ErrorLogProgramText(), QStringLiteral("DAO.Database"),
        QStringLiteral("3022"), QString(), QStringLiteral("Powtórzony klucz. []") };
    const QDateTime at(QDate(2024, 3, 15), QTime(14, 5, 7));
    // ErrorLogWrite returns the section it used, here the time to the minute in dd.MM.yyyy HH:mm
    // form. The new file gets that section with keys in a fixed order and reads back as UTF-8.
    QCOMPARE(ErrorLogWrite(path, entry, at), QStringLiteral("15.03.2024 14:05"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
        QStringList({ QStringLiteral("[15.03.2024 14:05]"),
            QStringLiteral("Program=Velonis VAT ver. 2.17.0"),
            QStringLiteral("Źródło=DAO.Database"), QStringLiteral("Numer=3022"),
            QStringLiteral("Obiekt="), QStringLiteral("Opis=Powtórzony klucz. []") }));
}

// Section names stay unique. The first entry of a minute is "14:05". A second in that minute, at
// 14:05:37, adds its seconds. A third at the same second gets " (2)" appended. The result is three
// sections.
void TestErrorTexts::twoErrorsInOneMinuteKeepBoth()
{
    const QString path = ErrorLogPath();
    const QDateTime first(QDate(2024, 3, 15), QTime(14, 5, 7));
    QCOMPARE(ErrorLogWrite(path,
                 { QStringLiteral("P"), QStringLiteral("S"), QStringLiteral("1"),
                     QStringLiteral("A"), QStringLiteral("a") },
                 first),
        QStringLiteral("15.03.2024 14:05"));
    QCOMPARE(ErrorLogWrite(path,
                 { QStringLiteral("P"), QStringLiteral("S"), QStringLiteral("2"),
                     QStringLiteral("B"), QStringLiteral("b") },
                 first.addSecs(30)),
        QStringLiteral("15.03.2024 14:05:37"));
    QCOMPARE(ErrorLogWrite(path,
                 { QStringLiteral("P"), QStringLiteral("S"), QStringLiteral("3"),
                     QStringLiteral("C"), QStringLiteral("c") },
                 first.addSecs(30)),
        QStringLiteral("15.03.2024 14:05:37 (2)"));
    vtext::IniFile ini;
    QVERIFY(ini.load(path));
    QCOMPARE(ini.sections().size(), 3);
    QCOMPARE(ini.value(QStringLiteral("15.03.2024 14:05"), QStringLiteral("Numer")),
        QStringLiteral("1"));
    QCOMPARE(ini.value(QStringLiteral("15.03.2024 14:05:37"), QStringLiteral("Obiekt")),
        QStringLiteral("B"));
    QCOMPARE(ini.keys(QStringLiteral("15.03.2024 14:05:37 (2)")),
        QStringList({ QStringLiteral("Program"), QStringLiteral("Źródło"), QStringLiteral("Numer"),
            QStringLiteral("Obiekt"), QStringLiteral("Opis") }));
}

void TestErrorTexts::logFolderFallsBackToUserData()
{
    // A FolderPakiet naming a missing folder and an empty FolderPakiet both resolve to a fixed
    // subfolder of XDG_DATA_HOME, which ErrorLogFolder creates.
    const QString data = m_dir->file(QStringLiteral("data/Kelva Software/Brelmont"));
    RegSettings().FolderPakiet = m_dir->file(QStringLiteral("brak"));
    QCOMPARE(ErrorLogFolder(), data);
    QVERIFY(QDir(data).exists());
    RegSettings().FolderPakiet.clear();
    QCOMPARE(ErrorLogFolder(), data);
}

// Runs this binary twice with --write-log (see main) at the same time. 200 sections, each with a
// distinct Obiekt+Numer pair, show that no entry was lost or overwritten and that no section name
// repeated across the processes.
void TestErrorTexts::twoProcessesKeepEveryEntry()
{
    // Two programs failing at once write 100 entries each, all in one minute.
    const QString path = ErrorLogPath();
    QProcess a;
    QProcess b;
    a.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--write-log"), path, QStringLiteral("A") });
    b.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--write-log"), path, QStringLiteral("B") });
    for (QProcess *p : { &a, &b }) {
        // Each child gets up to 120 s; on failure its stderr is shown.
        QVERIFY(p->waitForFinished(120000));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
            p->readAllStandardError().constData());
    }
    vtext::IniFile ini;
    QVERIFY(ini.load(path));
    const QStringList sections = ini.sections();
    QCOMPARE(sections.size(), 200);
    QSet<QString> seen;
    for (const QString &section : sections)
        seen << ini.value(section, QStringLiteral("Obiekt"))
                + ini.value(section, QStringLiteral("Numer"));
    QCOMPARE(seen.size(), 200);
}

// The old log is Windows-1250 with CRLF and no final line end. Appended entries must keep both:
// the bytes stay invalid as UTF-8, and both "[" line starts added are preceded by "\r\n". Two
// writes at 14:05:07 give the sections "14:05" and "14:05:07".
void TestErrorTexts::logBegunInWindows1250KeepsIt()
{
    const QString path = ErrorLogPath();
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(vtext::toCp1250(QStringLiteral(
            "[01.02.2024 10:00]\r\nProgram=Stacja\r\nŹródło=Łączność\r\nOpis=Błąd")));
    }
    const QDateTime at(QDate(2024, 3, 15), QTime(14, 5, 7));
    for (int i = 0; i < 2; ++i)
        QVERIFY(!ErrorLogWrite(path,
            { QStringLiteral("P"), QStringLiteral("Źródło błędu"), QString::number(i),
                QStringLiteral("X"), QStringLiteral("Żółta kartka") },
            at)
                     .isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(!vtext::isValidUtf8(bytes));
    QVERIFY(bytes.count("\n[") == 2 && bytes.count("\r\n[") == 2);
    vtext::IniFile ini;
    QVERIFY(ini.load(path));
    QCOMPARE(ini.sections().size(), 3);
    QCOMPARE(ini.value(QStringLiteral("01.02.2024 10:00"), QStringLiteral("Źródło")),
        QStringLiteral("Łączność"));
    QCOMPARE(ini.value(QStringLiteral("01.02.2024 10:00"), QStringLiteral("Opis")),
        QStringLiteral("Błąd"));
    QCOMPARE(ini.value(QStringLiteral("15.03.2024 14:05:07"), QStringLiteral("Opis")),
        QStringLiteral("Żółta kartka"));
}

namespace {

// What stands under a file's name in the shared suite folder instead of the file: a link to
// another of the user's files, a link to a device, or a FIFO.
enum class Planted { LinkToFile, LinkToDevice, Fifo, LinkToFifo };

// Puts the planted kind under path. LinkToFile points at victim and LinkToDevice at /dev/zero.
// Fifo makes a FIFO at path itself. LinkToFifo makes a FIFO at victim plus ".fifo" and links path
// to it.
void plant(Planted kind, const QString &path, const QString &victim)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray fifo = QFile::encodeName(victim + QStringLiteral(".fifo"));
    switch (kind) {
    case Planted::LinkToFile:
        QVERIFY(::symlink(QFile::encodeName(victim).constData(), name.constData()) == 0);
        break;
    case Planted::LinkToDevice:
        QVERIFY(::symlink("/dev/zero", name.constData()) == 0);
        break;
    case Planted::Fifo:
        QVERIFY(::mkfifo(name.constData(), 0666) == 0);
        break;
    case Planted::LinkToFifo:
        QVERIFY(::mkfifo(fifo.constData(), 0666) == 0);
        QVERIFY(::symlink(fifo.constData(), name.constData()) == 0);
        break;
    }
}

// An unreadable file yields "(brak)" rather than empty bytes, so it cannot match an expected empty
// content.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(brak)");
}

} // namespace

// LinkToFifo is left out here; explanationsOnlyFromARegularFile covers it.
void TestErrorTexts::logTakesNoLinkNorFifo_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("link to another file") << int(Planted::LinkToFile);
    QTest::newRow("link to /dev/zero") << int(Planted::LinkToDevice);
    QTest::newRow("FIFO") << int(Planted::Fifo);
}

// Another user of the shared suite folder put a link or a FIFO where the log stands: nothing is
// written through it, the program does not wait, and the entry goes to the user's own log.
void TestErrorTexts::logTakesNoLinkNorFifo()
{
    QFETCH(int, kind);
    const QString victim = m_dir->file(QStringLiteral("prywatny.json"));
    {
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"ustawienia\": 1}\n");
    }
    plant(Planted(kind), QDir(m_suite).filePath(ErrorLogFileName), victim);
    const QDateTime at(QDate(2024, 3, 15), QTime(14, 5, 7));
    const ErrorLogEntry entry { QStringLiteral("P"), QStringLiteral("S"), QStringLiteral("1"),
        QStringLiteral("A"), QStringLiteral("a") };
    // ErrorLogWrite refuses the planted entry and returns an empty section. ErrorLogAppend then
    // writes to the user's own log. Two rounds 60 s apart each get a minute-only section name,
    // since each is the first entry of its minute. The victim's bytes must be unchanged
    // afterwards.
    QVERIFY(ErrorLogWrite(ErrorLogPath(), entry, at).isEmpty());
    for (int round = 0; round < 2; ++round) {
        const ErrorLogWritten written = ErrorLogAppend(entry, at.addSecs(60 * round));
        QCOMPARE(written.path, QDir(ErrorLogUserFolder()).filePath(ErrorLogFileName));
        QCOMPARE(written.section, at.addSecs(60 * round).toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    }
    vtext::IniFile ini;
    QVERIFY(ini.load(QDir(ErrorLogUserFolder()).filePath(ErrorLogFileName)));
    QCOMPARE(ini.sections().size(), 2);
    QCOMPARE(contentOf(victim), QByteArray("{\"ustawienia\": 1}\n"));
}

// A log grown large is not read whole for every error: the new section is chosen from its end
// (where the sections of this minute stand) and the entry is appended.
void TestErrorTexts::largeLogIsReadOnlyAtItsEnd()
{
    // Builds over 3 MiB of old sections, one per counter step. For example, i=61 gives
    // "[01.02.2024 10:01:01]"; names repeat once the minutes wrap, which does not matter here. The
    // last section, "14:05", has no line end. A write at 14:05:37 must take the seconds name
    // because "14:05" at the end is already used.
    const QString path = ErrorLogPath();
    QByteArray old;
    for (int i = 0; old.size() < 3 * 1024 * 1024; ++i)
        old += QStringLiteral("[01.02.2024 10:%1:%2]\r\nProgram=Stacja\r\nOpis=Stary błąd %3\r\n")
                   .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                   .arg(i)
                   .toUtf8();
    old += "[15.03.2024 14:05]\r\nProgram=Stacja\r\nOpis=Ostatni";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    const QDateTime at(QDate(2024, 3, 15), QTime(14, 5, 37));
    QCOMPARE(ErrorLogWrite(path,
                 { QStringLiteral("P"), QStringLiteral("Źródło"), QStringLiteral("7"),
                     QStringLiteral("X"), QStringLiteral("Żółty") },
                 at),
        QStringLiteral("15.03.2024 14:05:37"));
    const QByteArray now = contentOf(path);
    QVERIFY(now.startsWith(old));
    // The log's line ends and encoding stay; the last entry, which had no line end, keeps its text.
    QCOMPARE(now.mid(old.size()),
        QStringLiteral("\r\n[15.03.2024 14:05:37]\r\nProgram=P\r\nŹródło=Źródło\r\nNumer=7\r\n"
                       "Obiekt=X\r\nOpis=Żółty\r\n")
            .toUtf8());
}

// A link to a regular file is followed and read: the moved file gives "Zły argument.". A FIFO, a
// link to a FIFO and a link to /dev/zero all give the built-in text for Program 5 instead.
void TestErrorTexts::explanationsOnlyFromARegularFile_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("link to a regular file") << int(Planted::LinkToFile) << "Zły argument.";
    QTest::newRow("FIFO") << int(Planted::Fifo)
                          << "Nieprawidłowe wywołanie procedury lub nieprawidłowy argument.";
    QTest::newRow("link to a FIFO") << int(Planted::LinkToFifo)
                                    << "Nieprawidłowe wywołanie procedury lub nieprawidłowy argument.";
    QTest::newRow("link to /dev/zero") << int(Planted::LinkToDevice)
                                       << "Nieprawidłowe wywołanie procedury lub nieprawidłowy argument.";
}

// The explanations file may be a link to the installation's file elsewhere; a FIFO or a device
// under its name is never read (the error dialog would wait for ever): the built-in texts are.
void TestErrorTexts::explanationsOnlyFromARegularFile()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);
    const QString installed = QDir(m_suite).filePath(ErrorMsgFileName);
    const QString elsewhere = m_dir->file(QStringLiteral("instalacja.txt"));
    // The installed file is moved away so the planted entry takes its name; for LinkToFile the
    // link leads back to the same content.
    QVERIFY(QFile::rename(installed, elsewhere));
    plant(Planted(kind), installed, elsewhere);
    QCOMPARE(ErrorOpisPolski(QStringLiteral("Program"), 5), expected);
    // Asked for again, as the next error dialog does.
    QCOMPARE(ErrorOpisPolskiFrom(installed, QStringLiteral("Program"), 5), expected);
}

// A suite folder shared by several users: the log and the explanations there are another user's
// files this user may not write or read. His entry goes to his own log, his dialog explains
// with the built-in texts. Run as a second OS user in a child process; needs root.
void TestErrorTexts::anotherUsersFilesInTheSuiteFolder()
{
    // Switching the child to another uid needs root; otherwise the test is skipped.
    if (::geteuid() != 0)
        QSKIP("a file of another user needs a second OS user (setuid as root): not tested here");
    // 0711 lets the other user pass through the scratch root to reach the suite folder without
    // listing it. The 0777 suite folder lets that user create files there.
    QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0711) == 0);
    QVERIFY(::chmod(QFile::encodeName(m_suite).constData(), 0777) == 0);
    const QString log = QDir(m_suite).filePath(ErrorLogFileName);
    {
        QFile f(log);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[01.02.2024 10:00]\nProgram=Stacja\n");
    }
    // The log is readable by others but writable only by its owner, and Errormsg.txt below is
    // readable by its owner alone. The 0777 data folder becomes the other user's XDG_DATA_HOME.
    QVERIFY(::chmod(QFile::encodeName(log).constData(), 0644) == 0);
    const QString installed = QDir(m_suite).filePath(ErrorMsgFileName);
    QVERIFY(::chmod(QFile::encodeName(installed).constData(), 0600) == 0);
    const QString data = m_dir->file(QStringLiteral("innego"));
    QVERIFY(QDir().mkpath(data));
    QVERIFY(::chmod(QFile::encodeName(data).constData(), 0777) == 0);

    QProcess other;
    // Runs in the child before exec. setgid comes first, because after setuid the process could no
    // longer change its group. If either call fails, _exit(127) gives the parent a nonzero exit
    // code.
    other.setChildProcessModifier([] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(127);
    });
    other.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--other-user"), m_suite, data });
    QVERIFY(other.waitForFinished(60000));
    const QString out = QString::fromUtf8(other.readAllStandardOutput());
    QVERIFY2(other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0,
        qPrintable(out + QString::fromUtf8(other.readAllStandardError())));
    const QString ownLog = data + QStringLiteral("/Kelva Software/Brelmont/Error.log");
    // The child prints the log it wrote to, which is its own under its data folder, then the
    // section, then the built-in explanation, since it cannot read the suite's Errormsg.txt.
    QCOMPARE(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
        QStringList({ ownLog, QStringLiteral("15.03.2024 14:05"),
            QStringLiteral("Nieprawidłowe wywołanie procedury lub nieprawidłowy argument.") }));
    // The log in the suite folder must keep its bytes.
    QCOMPARE(contentOf(log), QByteArray("[01.02.2024 10:00]\nProgram=Stacja\n"));
}

// With "--other-user" or "--write-log" plus two arguments, the process acts as a child of a test
// and returns without running any test. QCoreApplication is created first in every case.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--other-user") == 0) {
        // The other user of anotherUsersFilesInTheSuiteFolder: his error logged and explained.
        qputenv("XDG_DATA_HOME", argv[3]);
        RegSettingsReset();
        RegSettings().FolderPakiet = QString::fromLocal8Bit(argv[2]);
        const ErrorLogWritten written = ErrorLogAppend({ QStringLiteral("P"), QStringLiteral("S"),
                                                           QStringLiteral("5"), QStringLiteral("X"),
                                                           QStringLiteral("x") },
            QDateTime(QDate(2024, 3, 15), QTime(14, 5, 7)));
        // Prints three lines, which the parent splits on "\n" and compares in order.
        std::printf("%s\n%s\n%s\n", written.path.toUtf8().constData(),
            written.section.toUtf8().constData(),
            ErrorOpisPolski(QStringLiteral("Program"), 5).toUtf8().constData());
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--write-log") == 0) {
        // One writer of twoProcessesKeepEveryEntry: 100 entries of the same minute.
        const QString path = QString::fromLocal8Bit(argv[2]);
        const QString tag = QString::fromLocal8Bit(argv[3]);
        const QDateTime at(QDate(2024, 3, 15), QTime(14, 5, 7));
        // Any refused write (an empty section) exits with 1, which fails the parent's exit-code
        // check.
        for (int i = 0; i < 100; ++i) {
            if (ErrorLogWrite(path,
                    { QStringLiteral("P"), QStringLiteral("S"), QString::number(i), tag, tag }, at)
                    .isEmpty())
                return 1;
        }
        return 0;
    }
    TestErrorTexts test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_errortexts.moc"
