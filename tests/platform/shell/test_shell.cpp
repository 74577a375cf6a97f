// The desktop shell: the executable guard, opening documents and addresses through xdg-open,
// and the associated-program lookup, against the fake desktop programs.

#include "platform/shell/shell.h"
#include "support/uiharness.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

using uitest::UiHarness;
using vshell::OpenResult;

namespace {

// Returns the path, or an empty string when the file cannot be opened, so a setup failure shows up
// in the check that uses the path.
QString writeFile(const QString &path, const QByteArray &content, bool executable = false)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(content);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    return path;
}

} // namespace

class TestShell : public QObject {
    Q_OBJECT

private slots:
    void executableGuard_data();
    void executableGuard();
    void executablesAskFirst();
    void confirmedProgramIsStartedItself();
    void documentsAndAddresses();
    void failuresAreTold_data();
    void failuresAreTold();
    void failureAfterTheWaitIsShown();
    void associatedPrograms();
};

// Each row gives a file name, its content, whether to set the execute permission, and whether
// isExecutable should say yes.
void TestShell::executableGuard_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("executableBit");
    QTest::addColumn<bool>("executable");
    QTest::newRow("pdf") << "Faktura 1.pdf" << QByteArray("%PDF-1.4\n") << false << false;
    QTest::newRow("text") << "notatka.txt" << QByteArray("tekst") << false << false;
    QTest::newRow("windows program") << "setup.exe" << QByteArray("MZ") << false << true;
    // The extension is matched without regard to case, and only the last suffix counts.
    QTest::newRow("upper-case extension") << "FAKTURA.PDF.EXE" << QByteArray("MZ") << false << true;
    QTest::newRow("batch") << "run.bat" << QByteArray("echo") << false << true;
    QTest::newRow("shortcut") << "Dokument.lnk" << QByteArray("L") << false << true;
    QTest::newRow("desktop entry")
        << "program.desktop" << QByteArray("[Desktop Entry]") << false << true;
    // No extension, so the content alone decides.
    QTest::newRow("script by content")
        << "skrypt" << QByteArray("#!/bin/sh\necho\n") << false << true;
    QTest::newRow("program by content")
        << "plik"
        << QByteArray("\x7f"
                      "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x3e\0",
               20)
        << false << true;
    // The execute permission alone is enough, even with an ordinary data extension.
    QTest::newRow("executable bit") << "dane.dat" << QByteArray("x") << true << true;
}

void TestShell::executableGuard()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, executableBit);
    QFETCH(bool, executable);
    testsupport::ScratchDir dir;
    const QString path = writeFile(dir.file(name), content, executableBit);
    QCOMPARE(vshell::isExecutable(path), executable);
}

void TestShell::executablesAskFirst()
{
    UiHarness h(uitest::noDatabase());
    testsupport::FakeBin &bin = h.fakeBin();
    const QString exe = writeFile(h.scratch().file(QStringLiteral("setup.exe")), "MZ");
    // A path written on a Windows station reaches the same file.
    QString stored = exe;
    // The same path with backslashes must still be recognised as the same executable file.
    stored.replace(QLatin1Char('/'), QLatin1Char('\\'));

    h.prompts().answer(vui::Answer::No, QStringLiteral("setup.exe"));
    QCOMPARE(vshell::openDocument(stored), OpenResult::Refused);
    // The confirmation is a Yes/No question with No as the default and a warning icon.
    const uitest::PromptRecord asked = h.prompts().asked().last();
    QCOMPARE(asked.buttons, vui::Buttons::YesNo);
    QCOMPARE(asked.defaultButton, vui::Answer::No);
    QCOMPARE(asked.icon, vui::Icon::Exclamation);
    QCOMPARE(asked.title, QStringLiteral("Velonis VAT"));
    // A refusal starts nothing.
    QCOMPARE(bin.calls().size(), 0);

    // Yes: a file without the executable permission goes to its associated program.
    h.prompts().answer(vui::Answer::Yes);
    QCOMPARE(vshell::openDocument(exe), OpenResult::Opened);
    QVERIFY(bin.waitForCalls(1));
    // With no execute permission, the opener gets the file's path as its only argument.
    QCOMPARE(bin.calls().first().arguments, QStringList { exe });

    // A file: address is a document like any other.
    h.prompts().answer(vui::Answer::No);
    QCOMPARE(vshell::openUrl(QUrl::fromLocalFile(exe).toString()), OpenResult::Refused);
    // The opener's call count stays at one: the file address was refused like the document.
    QCOMPARE(bin.calls().size(), 1);
}

void TestShell::confirmedProgramIsStartedItself()
{
    UiHarness h(uitest::noDatabase());
    h.fakeBin();
    const QString marker = h.scratch().file(QStringLiteral("ran"));
    // An executable script that creates the marker file, so the test can see that it really ran.
    const QString script = writeFile(h.scratch().file(QStringLiteral("narzedzie")),
        QByteArray("#!/bin/sh\ntouch \"") + marker.toUtf8() + "\"\n", true);
    h.prompts().answer(vui::Answer::Yes);
    QCOMPARE(vshell::openDocument(script), OpenResult::Opened);
    // Polls because the script runs on its own and may finish after openDocument returns.
    QTRY_VERIFY(QFile::exists(marker));
    // A confirmed executable is started directly, not through the opener.
    QCOMPARE(h.fakeBin().calls().size(), 0);
}

void TestShell::documentsAndAddresses()
{
    UiHarness h(uitest::noDatabase());
    testsupport::FakeBin &bin = h.fakeBin();
    const QString pdf = writeFile(h.scratch().file(QStringLiteral("Faktura 1.pdf")), "%PDF-1.4\n");
    QCOMPARE(vshell::openDocument(pdf), OpenResult::Opened);
    QCOMPARE(
        vshell::openDocument(h.scratch().file(QStringLiteral("brak.pdf"))), OpenResult::NotFound);
    QCOMPARE(vshell::openUrl(QStringLiteral("www.kelva.pl")), OpenResult::Opened);
    QCOMPARE(
        vshell::openUrl(QStringLiteral("https://kelva.pl/pomoc?a=1&b=zażółć")), OpenResult::Opened);
    // Schemes outside the allowed ones are refused without asking and never reach the opener.
    QCOMPARE(vshell::openUrl(QStringLiteral("javascript:alert(1)")), OpenResult::Refused);
    QCOMPARE(vshell::openUrl(QStringLiteral("smb://serwer/udzial")), OpenResult::Refused);
    // Three calls: the document and the two accepted addresses.
    QVERIFY(bin.waitForCalls(3));
    const auto calls = bin.calls();
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls.at(0).program, QStringLiteral("xdg-open"));
    QCOMPARE(calls.at(0).arguments, QStringList { pdf });
    QCOMPARE(calls.at(1).arguments, QStringList { "http://www.kelva.pl" });
    QCOMPARE(calls.at(2).arguments,
        QStringList { "https://kelva.pl/pomoc?a=1&b=za%C5%BC%C3%B3%C5%82%C4%87" });
    // None of these cases asked the user anything.
    QVERIFY(h.prompts().asked().isEmpty());
}

void TestShell::failuresAreTold_data()
{
    QTest::addColumn<int>("exitCode"); // -1: xdg-open is not installed
    QTest::addColumn<QString>("reason");
    QTest::newRow("not installed") << -1 << "Nie można uruchomić programu xdg-open";
    QTest::newRow("no program for it") << 3 << "nie ustawiono programu";
    QTest::newRow("the program failed") << 4 << "zakończył się kodem 4";
}

void TestShell::failuresAreTold()
{
    QFETCH(int, exitCode);
    QFETCH(QString, reason);
    UiHarness h(uitest::noDatabase());
    const QByteArray oldPath = qgetenv("PATH");
    // Puts PATH back when the test ends, even if a check returns early.
    const auto restore = qScopeGuard([oldPath] { qputenv("PATH", oldPath); });
    if (exitCode < 0) {
        const QString empty = h.scratch().file(QStringLiteral("pusty"));
        QDir().mkpath(empty);
        // PATH holds only an empty folder, so the opener cannot be found at all.
        qputenv("PATH", empty.toUtf8());
    } else {
        // Otherwise the fake opener runs and exits with the row's code.
        h.fakeBin().setExitCode(exitCode);
    }
    const QString pdf = writeFile(h.scratch().file(QStringLiteral("Faktura.pdf")), "%PDF-1.4\n");
    QString failure;
    // No parent widget is given; the failure text is returned through the third argument.
    QCOMPARE(vshell::openUrl(QStringLiteral("www.example.com"), nullptr, &failure),
        OpenResult::Failed);
    QVERIFY2(failure.startsWith(QStringLiteral("Nie można otworzyć adresu www.example.com.")),
        qPrintable(failure));
    QVERIFY2(failure.contains(reason), qPrintable(failure));
    failure.clear();
    QCOMPARE(vshell::openDocument(pdf, nullptr, &failure), OpenResult::Failed);
    // A document failure names the file and gives the same reason as an address failure.
    QVERIFY2(failure.contains(QStringLiteral("Faktura.pdf")) && failure.contains(reason),
        qPrintable(failure));
    // The shell only says why; the caller decides what the user sees.
    QVERIFY(h.prompts().asked().isEmpty());
}

// An opener that reports its failure only after the wait: the shown form tells it then, in the
// same words as a failure at once.
void TestShell::failureAfterTheWaitIsShown()
{
    UiHarness h(uitest::noDatabase());
    h.fakeBin().setExitCode(3);
    // The fake opener fails only after a delay, so openUrlShown has stopped waiting by the time it
    // fails.
    h.fakeBin().setDelay(5);
    // The queued answer for the message that is expected to come later.
    h.prompts().answer(
        vui::Answer::Ok, QStringLiteral("Nie można otworzyć adresu www.example.com.\r\n"));
    // Opened, because no failure is known yet when the call returns.
    QCOMPARE(vshell::openUrlShown(QStringLiteral("www.example.com")), OpenResult::Opened);
    QVERIFY(h.prompts().asked().isEmpty());
    // Waits up to 20 seconds for the late failure message.
    QTRY_COMPARE_WITH_TIMEOUT(h.prompts().asked().size(), 1, 20000);
    QVERIFY(h.prompts().asked().first().text.contains(QStringLiteral("nie ustawiono programu")));
}

void TestShell::associatedPrograms()
{
    UiHarness h(uitest::noDatabase());
    // The fake desktop's default programs: one for PDF files and one for HTML.
    h.fakeBin().setMimeDefaults(
        QStringLiteral("application/pdf=okular.desktop;text/html=firefox.desktop"));
    QVERIFY(vshell::hasAssociatedProgram(QStringLiteral(".pdf")));
    QVERIFY(vshell::hasAssociatedProgram(QStringLiteral("Velonis.pdf")));
    // A dotted extension, a file name and a bare extension are all accepted.
    QVERIFY(vshell::hasAssociatedProgram(QStringLiteral("pdf")));
    QVERIFY(!vshell::hasAssociatedProgram(QStringLiteral(".chm")));
    // An extension with no default program, and one that maps to no type at all, both give false.
    QVERIFY(!vshell::hasAssociatedProgram(QStringLiteral("plik.nieznany")));
    QCOMPARE(vshell::mimeTypeOf(QStringLiteral(".pdf")), QStringLiteral("application/pdf"));
}

QTEST_MAIN(TestShell)
#include "test_shell.moc"
