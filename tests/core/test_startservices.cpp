// The start's small services: the colour setting, the help file, the check before a help file or
// manual is opened, and the main window's size preset.

#include "core/regstore.h"
#include "core/startservices.h"
#include "platform/shell/shell.h"
#include "support/uiharness.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>

namespace {

// The hint passed to DocFileOpen; it ends the expected message only in the row where the file
// exists but no program is set for its type.
const QString kHint = QStringLiteral("Zainstaluj przeglądarkę plików pomocy.");
// Every failure message of DocFileOpen is "Sprawdź czy plik: ", then the full path, then this
// tail, so the test rebuilds the whole expected text from these parts.
const QString kCheckTail = QStringLiteral(
    " jest dostępny. Sprawdź foldery programu - menu Narzędzia, polecenie Parametry programu.");

// A failed open is recorded as a test failure, but QVERIFY returns only from this helper and the
// calling test goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

class TestStartServices : public QObject {
    Q_OBJECT

private slots:
    void kolorTla();
    void helpFile_data();
    void helpFile();
    void docFileOpen_data();
    void docFileOpen();
    void mdiSize_data();
    void mdiSize();
};

// RegPakietKeyCreate runs first so that the program key exists. With nothing stored yet, the first
// read gives the default value and also writes it under "Kolor tla". A value saved afterwards is
// what the next read returns.
void TestStartServices::kolorTla()
{
    uitest::UiHarness h(uitest::noDatabase());
    RegPakietKeyCreate();
    const QString key = RegSettings().ProgramKey;
    KolorTlaOdczyt();
    QCOMPARE(RegSettings().KolorTla, QStringLiteral("-2147483624"));
    QCOMPARE(RegKeyValueQuery(key, QStringLiteral("Kolor tla")).toString(),
        QStringLiteral("-2147483624"));
    RegSave(key, QStringLiteral("Kolor tla"), QStringLiteral("16777215"));
    KolorTlaOdczyt();
    QCOMPARE(RegSettings().KolorTla, QStringLiteral("16777215"));
}

// An empty folder falls back to the program's own Help folder. Backslashes become forward slashes,
// so "\\serwer\Pomoc" is expected as "//serwer/Pomoc".
void TestStartServices::helpFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty: the program's folder")
        << "" << QCoreApplication::applicationDirPath() + "/Help/Velonis.html";
    QTest::newRow("help folder") << "/srv/pomoc"
                                 << "/srv/pomoc/Velonis.html";
    QTest::newRow("stored with backslashes") << "\\\\serwer\\Pomoc"
                                             << "//serwer/Pomoc/Velonis.html";
}

void TestStartServices::helpFile()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    uitest::UiHarness h(uitest::noDatabase());
    // HelpFileUstaw takes the folder from the settings, so the setting must be in place before the
    // call.
    RegSettings().FolderPomoc = folder;
    HelpFileUstaw();
    QCOMPARE(HelpFile(), expected);
}

// Only a present file with no program for its type gives the caption with "[31]" and the appended
// hint. A missing file, a missing folder or an empty folder gives the plain caption and no hint.
void TestStartServices::docFileOpen_data()
{
    QTest::addColumn<QString>("folder"); // relative to the scratch folder; "-": empty
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("associated");
    QTest::addColumn<QString>("caption"); // empty: no message
    QTest::addColumn<bool>("withHint");
    QTest::newRow("missing file") << "pomoc" << false << true << "Błąd otwarcia pliku" << false;
    QTest::newRow("missing folder") << "brak" << false << true << "Błąd otwarcia pliku" << false;
    QTest::newRow("empty folder") << "-" << false << true << "Błąd otwarcia pliku" << false;
    QTest::newRow("no program for the type")
        << "pomoc" << true << false << "Błąd otwarcia pliku [31]" << true;
    QTest::newRow("opens") << "pomoc" << true << true << "" << false;
}

void TestStartServices::docFileOpen()
{
    QFETCH(QString, folder);
    QFETCH(bool, present);
    QFETCH(bool, associated);
    QFETCH(QString, caption);
    QFETCH(bool, withHint);
    uitest::UiHarness h(uitest::noDatabase());
    h.fakeBin();
    // "pomoc" exists in every row, so "missing file" (folder present, file absent) differs from
    // "missing folder" ("brak", never created).
    QDir(h.scratch().path()).mkpath(QStringLiteral("pomoc"));
    // For "-" the folder is empty, so the expected path in the message is just "/Velonis.pdf".
    const QString dir = folder == QLatin1String("-") ? QString() : h.scratch().file(folder);
    const QString path = dir + QStringLiteral("/Velonis.pdf");
    if (present)
        writeFile(path, "%PDF-1.4\n%%EOF\n");
    // Maps the file's MIME type to a desktop entry among the fake programs' defaults; without it
    // the file exists but nothing is set to open it.
    if (associated)
        h.fakeBin().setMimeDefaults(vshell::mimeTypeOf(path) + QStringLiteral("=okular.desktop"));
    // An Ok answer is queued only in rows where a message is expected.
    if (!caption.isEmpty())
        h.prompts().answer(vui::Answer::Ok);

    // A folder stored with "\" (a Windows station) names the same file.
    const QString stored = QString(dir).replace(QLatin1Char('/'), QLatin1Char('\\'));
    // The result is true only when no message was shown, which is what the next line checks
    // against an empty caption.
    const bool ok = DocFileOpen(QStringLiteral("Velonis.pdf"), stored, kHint);
    QCOMPARE(ok, caption.isEmpty());
    if (caption.isEmpty()) {
        QVERIFY(h.prompts().asked().isEmpty());
        return;
    }
    QCOMPARE(h.prompts().asked().size(), 1);
    const uitest::PromptRecord &r = h.prompts().asked().first();
    QCOMPARE(r.title, caption);
    QCOMPARE(r.icon, vui::Icon::Information);
    QCOMPARE(r.buttons, vui::Buttons::Ok);
    QCOMPARE(r.text,
        QStringLiteral("Sprawdź czy plik: ") + path + kCheckTail
            + (withHint ? QStringLiteral(" ") + kHint : QString()));
}

// Only an exact lower-case "WxH" preset sets a size, even one larger than the window. Anything
// else, such as empty, "800X600" or a trailing blank, maximises the window.
void TestStartServices::mdiSize_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QSize>("expected"); // invalid: maximised
    QTest::newRow("640x480") << "640x480" << QSize(640, 480);
    QTest::newRow("800x600") << "800x600" << QSize(800, 600);
    QTest::newRow("1024x768 larger than the window") << "1024x768" << QSize(1024, 768);
    QTest::newRow("empty: screen size") << "" << QSize();
    QTest::newRow("other letter case") << "800X600" << QSize();
    QTest::newRow("blank after") << "800x600 " << QSize();
}

void TestStartServices::mdiSize()
{
    QFETCH(QString, size);
    QFETCH(QSize, expected);
    QMainWindow w;
    w.setGeometry(30, 40, 300, 200);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The position is taken after the window is exposed, so a sized preset must keep the window
    // where it was placed.
    const QPoint pos = w.pos();
    // A preset applies also to a maximised or minimised window.
    w.setWindowState(Qt::WindowMinimized);

    MdiSizeSet(&w, size);
    if (!expected.isValid()) {
        QVERIFY(w.windowState() & Qt::WindowMaximized);
        QVERIFY(!(w.windowState() & Qt::WindowMinimized));
        return;
    }
    QCOMPARE(w.windowState(), Qt::WindowNoState);
    // QTRY waits for the resize to take effect; the frame geometry is compared, so the preset
    // covers the window with its frame.
    QTRY_COMPARE(w.frameGeometry().size(), expected);
    QCOMPARE(w.pos(), pos);
}

QTEST_MAIN(TestStartServices)
#include "test_startservices.moc"
