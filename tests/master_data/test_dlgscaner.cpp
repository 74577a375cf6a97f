// The scanning dialog on SANE's `test` backend: preview and save as JPG or GIF (the files left,
// the result the opener reads, the format remembered), the naming rule that never overwrites a
// saved scan ("_#nn", drawn again past saved scans, the question only for a leftover ".bmp"),
// Anuluj, the device choice, no device, SANE's failures and a failed conversion, a running
// scan stopped by Anuluj, Esc and the close box, and a shared folder: the saved scan open to the
// group whatever its format, its work files private, a work file's name swapped by another user
// meanwhile leaves her file alone, and a share that refuses mode changes still keeps the scan.

#include "core/regstore.h"
#include "main_window/windowcatalog.h"
#include "master_data/dlgscaner.h"
#include "master_data/install.h"
#include "platform/errors/errors.h"
#include "platform/files/sharedfile.h"
#include "platform/scan/sanetest.h"
#include "platform/ui/modal.h"
#include "platform/ui/windows.h"
#include "support/uiharness.h"

#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using uitest::UiHarness;

namespace {

QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data = "dawny plik")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A umask for the scope of a test.
struct Umask {
    explicit Umask(mode_t mask)
        : previous(::umask(mask))
    {
    }
    ~Umask() { ::umask(previous); }
    mode_t previous;
};

int modeOf(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QString formatSetting()
{
    return RegKeyValueQuery(RegSettings().ProgramKey, QStringLiteral("Format skanu")).toString();
}

// One test's world: the harness, a documents folder as the scan folder, the catalogue.
struct World {
    UiHarness h { uitest::noDatabase() };
    QString dok;
    verrors::Recorder reports;

    World()
    {
        dok = h.scratch().file("Dokumenty");
        QDir().mkpath(dok);
        RegKeyCreate(RegSettings().ProgramKey);
        RegSettings().FolderDokumenty = dok;
        WindowCatalogClear();
        MasterDataInstall();
    }
    QString file(const QString &name) const { return dok + QLatin1Char('/') + name; }
    // Every file, the hidden work files of a scan on show too, sorted.
    QStringList files() const
    {
        QStringList names = QDir(dok).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    }
    // The work files of the scan on show, as files() lists them.
    static QStringList work(dlgScaner *w)
    {
        const QString name = QFileInfo(w->scanBase()).fileName();
        return { name + ".bmp", name + ".gif" };
    }
    static QStringList sorted(QStringList names)
    {
        names.sort();
        return names;
    }

    // The dialog as the sales document editor loads it: by name through the catalogue.
    dlgScaner *open()
    {
        const WindowFactory factory = WindowCatalogFactory(QStringLiteral("dlgScaner"));
        if (!factory)
            return nullptr;
        return vui::windows().load<dlgScaner>(
            QStringLiteral("dlgScaner"), [&] { return dynamic_cast<dlgScaner *>(factory()); });
    }
    static void unload(QWidget *w)
    {
        vui::unloadWindow(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QLineEdit *nameBox(QWidget *w)
{
    return UiHarness::find<QLineEdit>(w, "txtNazwaPlik");
}

// Clicks Skanuj and waits for the worker; answers whether the buttons but Anuluj (which stops
// the scan) were disabled meanwhile.
bool scan(dlgScaner *w)
{
    UiHarness::click(w, "cmdSkanuj");
    const bool disabled = !w->scanning()
        || (!UiHarness::find<QPushButton>(w, "cmdSkanuj")->isEnabled()
            && UiHarness::find<QPushButton>(w, "cmdAnuluj")->isEnabled()
            && !UiHarness::find<QPushButton>(w, "cmdZrodlo")->isEnabled()
            && !UiHarness::find<QPushButton>(w, "cmbZapisz")->isEnabled());
    for (int i = 0; i < 1000 && w->scanning(); ++i)
        QTest::qWait(10);
    return disabled && !w->scanning();
}

bool previewed(dlgScaner *w)
{
    const QLabel *img = UiHarness::find<QLabel>(w, "imgScan");
    return !img->pixmap().isNull() && UiHarness::find<QPushButton>(w, "cmbZapisz")->isEnabled();
}

} // namespace

class TestDlgScaner : public QObject {
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void scanFolder_data();
    void scanFolder();
    void scanPreviewAndSave_data();
    void scanPreviewAndSave();
    void takenNamesAndAnuluj();
    void bothTakenAsks_data();
    void bothTakenAsks();
    void twoWorkstationsScanUnderOneName();
    void failures_data();
    void failures();
    void failedConversionKeepsTheDialog();
    void deviceChoice();
    void runningScanStopped_data();
    void runningScanStopped();
    void sourceNeverWaitsForAHungDevice();
    void openingRemovesWorkFilesNobodyHolds();
    void swappedWorkFileTouchesNothing();
    void savedWhereTheShareRefusesModeChanges();
};

void TestDlgScaner::names_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QList<int>>("draws");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("asks");
    QTest::newRow("a free name") << QStringList() << QList<int> { 5 } << "n" << false;
    QTest::newRow("an earlier scan's bmp: a number, no question")
        << QStringList { "n.bmp" } << QList<int> { 5 } << "n_#5" << false;
    QTest::newRow("a saved jpg (no bmp left) counts as taken")
        << QStringList { "n.jpg" } << QList<int> { 5 } << "n_#5" << false;
    QTest::newRow("a saved gif counts as taken")
        << QStringList { "n.gif" } << QList<int> { 5 } << "n_#5" << false;
    QTest::newRow("the drawn name's bmp: the question")
        << QStringList { "n.bmp", "n_#5.bmp" } << QList<int> { 5 } << "n_#5" << true;
    QTest::newRow("a drawn saved scan is never used: drawn again")
        << QStringList { "n.jpg", "n_#5.jpg" } << QList<int> { 5, 9 } << "n_#9" << false;
    QTest::newRow("drawn again past a saved gif, then a leftover bmp") << QStringList { "n.bmp",
        "n_#5.gif", "n_#9.bmp" } << QList<int> { 5, 5, 9 } << "n_#9" << true;
    QStringList all { "n.jpg" };
    QList<int> every;
    for (int i = 0; i < 100; ++i) {
        all << QStringLiteral("n_#%1.jpg").arg(i);
        every << i;
    }
    QTest::newRow("every number a saved scan: 100") << all << every << "n_#100" << false;
}

void TestDlgScaner::names()
{
    QFETCH(QStringList, existing);
    QFETCH(QList<int>, draws);
    QFETCH(QString, name);
    QFETCH(bool, asks);
    testsupport::ScratchDir scratch;
    for (const QString &f : existing)
        writeFile(scratch.file(f));
    int next = 0;
    const skan::Target t = skan::chooseName(
        scratch.path(), QStringLiteral("n"), [&] { return draws.at(next++ % draws.size()); });
    QCOMPARE(t.name, name);
    QCOMPARE(t.replacesBmp, asks);

    QCOMPARE(skan::proposedName(3, QStringLiteral("12/05/2016"), 2),
        QStringLiteral("sp3_12-05-2016_s3"));
    QCOMPARE(skan::proposedName(1, QStringLiteral("F*1\\2"), 0), QStringLiteral("sp1_F-1-2_s1"));
    QCOMPARE(skan::safeName(QStringLiteral("../../etc/x\\y")), QStringLiteral("..-..-etc-x-y"));
}

void TestDlgScaner::scanFolder_data()
{
    QTest::addColumn<QString>("documents");
    QTest::addColumn<QString>("temp");
    QTest::addColumn<QString>("expected"); // "data": the user's data folder
    QTest::newRow("the documents folder first") << "/srv/dok"
                                                << "/tmp/t"
                                                << "/srv/dok";
    QTest::newRow("no documents folder: TEMP") << ""
                                               << "/tmp/t"
                                               << "/tmp/t";
    QTest::newRow("neither: the user's data folder") << ""
                                                     << ""
                                                     << "data";
}

void TestDlgScaner::scanFolder()
{
    QFETCH(QString, documents);
    QFETCH(QString, temp);
    QFETCH(QString, expected);
    testsupport::ScratchDir scratch; // XDG folders of the test
    const QByteArray oldTemp = qgetenv("TEMP");
    qputenv("TEMP", temp.toLocal8Bit());
    const QString folder = skan::scanFolder(documents);
    qputenv("TEMP", oldTemp);
    if (expected == QLatin1String("data")) {
        QCOMPARE(folder, QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
        QVERIFY(QDir(folder).exists());
    } else {
        QCOMPARE(folder, expected);
    }
}

void TestDlgScaner::scanPreviewAndSave_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("JPG: the jpg is the result, bmp and gif removed") << "jpg";
    QTest::newRow("GIF: the preview is the result, bmp removed") << "gif";
}

void TestDlgScaner::scanPreviewAndSave()
{
    QFETCH(QString, format);
    World world;
    sanetest::Config sane;
    dlgScaner *w = world.open();
    QVERIFY(w);
    QCOMPARE(w->folder(), world.dok);
    QCOMPARE(w->windowTitle(), QStringLiteral("Skanowany dokument (podgląd)"));
    // The missing setting is written with its default at once.
    QCOMPARE(formatSetting(), QStringLiteral("jpg"));
    QVERIFY(UiHarness::find<QRadioButton>(w, "rbjpg")->isChecked());
    QVERIFY(!UiHarness::find<QPushButton>(w, "cmbZapisz")->isEnabled());

    const QString base = world.file("sp3_12-05-2016_s3");
    nameBox(w)->setText(skan::proposedName(3, QStringLiteral("12/05/2016"), 2));
    // A folder shared by a group: its members' files are the group's to read and write.
    const Umask groupFolder(002);
    world.h.onModal("dlgScaner", [&](QDialog &) {
        QVERIFY(scan(w));
        QVERIFY(previewed(w));
        // Scanned under a hidden name of its own; the chosen name is taken when saved.
        QVERIFY(w->scanBase().startsWith(world.file(".skan.")));
        QCOMPARE(world.files(), World::work(w));
        // The work files are the scanning user's alone.
        for (const QString &work : World::work(w))
            QCOMPARE(modeOf(world.file(work)), 0600);
        UiHarness::find<QRadioButton>(w, format == "jpg" ? "rbjpg" : "rbGIF")->setChecked(true);
        UiHarness::click(w, "cmbZapisz");
    });
    QCOMPARE(vui::showModal(w, nullptr), int(QDialog::Accepted));
    QCOMPARE(w->property("plik_skan").toString(), base + QLatin1Char('.') + format);
    QCOMPARE(world.files(), QStringList { "sp3_12-05-2016_s3." + format });
    QCOMPARE(QImageReader(base + QLatin1Char('.') + format).format(),
        format == "jpg" ? QByteArray("jpeg") : "gif");
    // The saved scan is the group's, as any new file of the user's in the folder.
    QCOMPARE(modeOf(base + QLatin1Char('.') + format), 0664);
    QVERIFY(world.reports.reports().isEmpty());
    World::unload(w);

    // The choice is remembered for the next opening.
    QCOMPARE(formatSetting(), format);
    w = world.open();
    QCOMPARE(UiHarness::find<QRadioButton>(w, "rbGIF")->isChecked(), format == "gif");
    World::unload(w);
}

void TestDlgScaner::takenNamesAndAnuluj()
{
    World world;
    sanetest::Config sane;
    writeFile(world.file("a.jpg"), "zapisany skan");
    dlgScaner *w = world.open();
    w->show();
    nameBox(w)->setText(QStringLiteral("a"));
    QVERIFY(scan(w));
    QVERIFY(previewed(w));
    const QString first = nameBox(w)->text();
    QVERIFY2(QRegularExpression(QStringLiteral("^a_#\\d{1,2}$")).match(first).hasMatch(),
        qPrintable(first));

    // A second scan in the same showing replaces the first one's work files, under the same name.
    QVERIFY(scan(w));
    QCOMPARE(nameBox(w)->text(), first);
    QVERIFY(world.h.prompts().asked().isEmpty());
    QCOMPARE(world.files(), World::sorted(QStringList { "a.jpg" } + World::work(w)));

    // Anuluj leaves nothing behind.
    UiHarness::click(w, "cmdAnuluj");
    QVERIFY(!w->isVisible());
    QCOMPARE(w->plikSkan(), QString());
    QCOMPARE(world.files(), QStringList { "a.jpg" });
    QCOMPARE(bytes(world.file("a.jpg")), QByteArray("zapisany skan"));
    World::unload(w);
}

void TestDlgScaner::bothTakenAsks_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("No: nothing scanned") << false;
    QTest::newRow("Yes: the scan replaces the leftover bmp") << true;
}

void TestDlgScaner::bothTakenAsks()
{
    QFETCH(bool, replace);
    World world;
    sanetest::Config sane;
    writeFile(world.file("b.bmp"));
    for (int i = 0; i < 100; ++i)
        writeFile(world.file(QStringLiteral("b_#%1.bmp").arg(i)));
    dlgScaner *w = world.open();
    w->setDraw([] { return 7; });
    w->show();
    nameBox(w)->setText(QStringLiteral("b"));
    world.h.prompts().answer(replace ? vui::Answer::Yes : vui::Answer::No,
        QStringLiteral("Plik tymczasowy o nazwie ") + world.file("b_#7")
            + QStringLiteral(".bmp istnieje na dysku. Zastapić istniejący plik?"));
    QVERIFY(scan(w));
    QCOMPARE(world.h.prompts().asked().size(), 1);
    QCOMPARE(world.h.prompts().asked().first().buttons, vui::Buttons::YesNo);
    QCOMPARE(nameBox(w)->text(), QStringLiteral("b_#7"));
    QCOMPARE(previewed(w), replace);
    QCOMPARE(bytes(world.file("b_#7.bmp")), QByteArray("dawny plik"));
    if (replace) {
        // Saved: the scan under the name, the leftover bmp replaced by it.
        UiHarness::click(w, "cmbZapisz");
        QCOMPARE(w->plikSkan(), world.file("b_#7.jpg"));
        QVERIFY(!QFile::exists(world.file("b_#7.bmp")));
    }
    QCOMPARE(bytes(world.file("b.bmp")), QByteArray("dawny plik"));
    World::unload(w);
}

// Two workstations scan for a new document at once and propose the same name: each scan keeps its
// own picture and the second one saved takes the next free name.
void TestDlgScaner::twoWorkstationsScanUnderOneName()
{
    World world;
    sanetest::Config sane(
        { QStringLiteral("read-delay true"), QStringLiteral("read-delay-duration 2000") });
    const auto da = std::make_unique<dlgScaner>();
    const auto db = std::make_unique<dlgScaner>();
    dlgScaner *a = da.get();
    dlgScaner *b = db.get();
    b->setDraw([] { return 4; });
    a->show();
    b->show();
    const QString name = skan::proposedName(1, QStringLiteral("7/2024"), 0);
    nameBox(a)->setText(name);
    nameBox(b)->setText(name);
    // Both scanned before either saved. (One program runs one SANE session at a time, so here
    // the second scan starts once the first has ended: another Skanuj meanwhile says the scanner
    // is busy.)
    QVERIFY(scan(a));
    QVERIFY(scan(b));
    QVERIFY(previewed(a) && previewed(b));
    QCOMPARE(nameBox(b)->text(), name);
    UiHarness::find<QRadioButton>(b, "rbGIF")->setChecked(true);
    const QByteArray bPreview = bytes(b->scanBase() + ".gif");
    UiHarness::click(a, "cmbZapisz");
    UiHarness::click(b, "cmbZapisz");
    QVERIFY(world.reports.reports().isEmpty());
    QCOMPARE(a->plikSkan(), world.file(name + ".jpg"));
    QCOMPARE(b->plikSkan(), world.file(name + "_#4.gif"));
    QCOMPARE(nameBox(b)->text(), name + "_#4");
    QVERIFY(!bPreview.isEmpty());
    QCOMPARE(bytes(b->plikSkan()), bPreview);
    QCOMPARE(world.files(), World::sorted({ name + ".jpg", name + "_#4.gif" }));
}

void TestDlgScaner::failures_data()
{
    QTest::addColumn<QStringList>("conf");
    QTest::addColumn<bool>("backend");
    QTest::addColumn<bool>("missingFolder");
    QTest::addColumn<QString>("message"); // a message box, else ...
    QTest::addColumn<QString>("procedure"); // ... an error report under this name
    const QString noDriver = QStringLiteral("Program nie znalazł zainstalowanych sterowników typu "
                                            "SANE. Zainstaluj sterowniki i spróbuj ponownie.");
    QTest::newRow("no device: the no-driver message")
        << QStringList() << false << false << noDriver << "";
    QTest::newRow("the scan folder is gone: -2")
        << QStringList() << true << true << ""
        << "SkanujDoPliku: File open error (invalid path or name, or access denied)";
}

void TestDlgScaner::failures()
{
    QFETCH(QStringList, conf);
    QFETCH(bool, backend);
    QFETCH(bool, missingFolder);
    QFETCH(QString, message);
    QFETCH(QString, procedure);
    World world;
    sanetest::Config sane(conf, backend);
    if (missingFolder)
        RegSettings().FolderDokumenty = world.h.scratch().file("brak");
    dlgScaner *w = world.open();
    w->show();
    nameBox(w)->setText(QStringLiteral("c"));
    if (!message.isEmpty())
        world.h.prompts().answer(vui::Answer::Ok, message);
    QVERIFY(scan(w));
    if (!message.isEmpty()) {
        QCOMPARE(world.h.prompts().asked().first().icon, vui::Icon::Critical);
        // "Źródło" finds no device either.
        world.h.prompts().answer(vui::Answer::Ok, message);
        UiHarness::click(w, "cmdZrodlo");
    } else {
        QCOMPARE(world.reports.procedures(), QStringList { procedure });
    }
    QVERIFY(w->isVisible());
    QVERIFY(!previewed(w));
    QVERIFY(UiHarness::find<QPushButton>(w, "cmdSkanuj")->isEnabled());
    QCOMPARE(world.files(), QStringList());
    World::unload(w);
}

void TestDlgScaner::failedConversionKeepsTheDialog()
{
    World world;
    sanetest::Config sane;
    dlgScaner *w = world.open();
    w->show();
    nameBox(w)->setText(QStringLiteral("d"));
    QVERIFY(scan(w));
    QVERIFY(previewed(w));
    // The scanned file spoilt before saving: the JPEG conversion fails.
    writeFile(w->scanBase() + ".bmp", "BM zepsuty");
    UiHarness::click(w, "cmbZapisz");
    QCOMPARE(world.reports.procedures(),
        QStringList { "SkanujDoPliku: Błąd konwersji pliku bmp na jpg" });
    QVERIFY(w->isVisible());
    QCOMPARE(w->plikSkan(), QString());
    QCOMPARE(world.files(), World::work(w));

    // The user saves as GIF instead.
    UiHarness::find<QRadioButton>(w, "rbGIF")->setChecked(true);
    UiHarness::click(w, "cmbZapisz");
    QVERIFY(!w->isVisible());
    QCOMPARE(w->plikSkan(), world.file("d.gif"));
    QCOMPARE(world.files(), QStringList { "d.gif" });
    World::unload(w);
}

void TestDlgScaner::deviceChoice()
{
    World world;
    sanetest::Config sane;
    dlgScaner *w = world.open();
    w->show();
    world.h.onModal("dlgZrodloSkanu", [](QDialog &d) {
        auto *list = UiHarness::find<QListWidget>(&d, "lstZrodlo");
        QCOMPARE(list->count(), 2);
        QVERIFY(list->item(1)->text().endsWith(QStringLiteral("(test:1)")));
        list->setCurrentRow(1);
        UiHarness::click(&d, "cmdOK");
    });
    UiHarness::click(w, "cmdZrodlo");
    QCOMPARE(RegKeyValueQuery(RegSettings().ProgramKey, QStringLiteral("Zrodlo skanu")).toString(),
        QStringLiteral("test:1"));

    // The choice is offered first next time; Anuluj keeps it.
    world.h.onModal("dlgZrodloSkanu", [](QDialog &d) {
        QCOMPARE(UiHarness::find<QListWidget>(&d, "lstZrodlo")->currentRow(), 1);
        UiHarness::click(&d, "cmdAnuluj");
    });
    UiHarness::click(w, "cmdZrodlo");
    QCOMPARE(RegKeyValueQuery(RegSettings().ProgramKey, QStringLiteral("Zrodlo skanu")).toString(),
        QStringLiteral("test:1"));
    QVERIFY(scan(w));
    QVERIFY(previewed(w));
    World::unload(w);
}

void TestDlgScaner::runningScanStopped_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Anuluj: stopped, the dialog stays") << "Anuluj";
    QTest::newRow("Esc: stopped, the dialog stays") << "Esc";
    QTest::newRow("the close box: stopped, then closed") << "close";
    QTest::newRow("the close box twice: closed at once, the scan ends alone") << "close twice";
}

// A slow device (the test backend waits 0.2 s before each of its 25 reads): the scan is
// stopped through SANE's cancel, reported as a cancel and leaves no file.
void TestDlgScaner::runningScanStopped()
{
    QFETCH(QString, how);
    World world;
    sanetest::Config sane(
        { QStringLiteral("read-delay true"), QStringLiteral("read-delay-duration 200000") });
    dlgScaner *w = world.open();
    w->show();
    nameBox(w)->setText(QStringLiteral("s"));
    UiHarness::click(w, "cmdSkanuj");
    QVERIFY(w->scanning());
    QVERIFY(UiHarness::find<QPushButton>(w, "cmdAnuluj")->isEnabled());
    if (how == QLatin1String("Anuluj")) {
        UiHarness::click(w, "cmdAnuluj");
    } else if (how == QLatin1String("Esc")) {
        QTest::keyClick(nameBox(w), Qt::Key_Escape);
    } else {
        QVERIFY(!w->close());
        if (how == QLatin1String("close twice")) {
            QVERIFY(w->close());
            QVERIFY(!w->isVisible());
            QVERIFY(!w->scanning());
        }
    }
    QVERIFY(w->isVisible() || how == QLatin1String("close twice"));
    for (int i = 0; i < 1000 && (w->scanning() || dlgScaner::scansLeftRunning() > 0); ++i)
        QTest::qWait(10);
    QVERIFY(!w->scanning());
    QCOMPARE(dlgScaner::scansLeftRunning(), 0);
    if (how == QLatin1String("close twice")) {
        QVERIFY(world.reports.reports().isEmpty());
    } else {
        QCOMPARE(world.reports.procedures(),
            QStringList { "SkanujDoPliku: Acquire failed OR user cancelled File Save dialog" });
        QCOMPARE(world.reports.reports().first().description,
            QStringLiteral("Operacja została anulowana"));
    }
    QCOMPARE(w->isVisible(), how == QLatin1String("Anuluj") || how == QLatin1String("Esc"));
    QCOMPARE(w->plikSkan(), QString());
    QVERIFY(!previewed(w));
    QCOMPARE(world.files(), QStringList());
    if (w->isVisible()) {
        // The dialog is usable again: the next Anuluj closes it.
        QVERIFY(UiHarness::find<QPushButton>(w, "cmdSkanuj")->isEnabled());
        UiHarness::click(w, "cmdAnuluj");
        QVERIFY(!w->isVisible());
    }
    World::unload(w);
}

// A device that stops answering: the scan layer's session hook blocks inside the session, as a hung
// device's open does, holding SANE. "Źródło" says at once that the scanner is busy while a scan
// left running holds it (and so does Skanuj), and a listing that hangs is given up with "Przerwij";
// both workers end on their own once the device answers.
void TestDlgScaner::sourceNeverWaitsForAHungDevice()
{
    World world;
    sanetest::Config sane;
    QSemaphore answer;
    std::atomic<int> sessions { 0 };
    vscan::setSessionHook([&] {
        ++sessions;
        answer.acquire();
    });

    dlgScaner *first = world.open();
    first->show();
    nameBox(first)->setText(QStringLiteral("s"));
    UiHarness::click(first, "cmdSkanuj");
    QTRY_COMPARE(sessions.load(), 1);
    QVERIFY(!first->close());
    QVERIFY(first->close()); // the second close gives the scan up
    World::unload(first);
    QCOMPARE(dlgScaner::scansLeftRunning(), 1);

    dlgScaner *w = world.open();
    w->show();
    // Skanuj says so at once too, and scans nothing.
    world.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Skaner jest zajęty"));
    UiHarness::click(w, "cmdSkanuj");
    QCOMPARE(world.h.prompts().pending(), 0);
    QVERIFY(!w->scanning());
    QVERIFY(UiHarness::find<QPushButton>(w, "cmdSkanuj")->isEnabled());
    world.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Skaner jest zajęty"));
    UiHarness::click(w, "cmdZrodlo");
    QCOMPARE(world.h.prompts().pending(), 0);
    answer.release();
    QTRY_COMPARE(dlgScaner::scansLeftRunning(), 0);

    // No scan now, but the listing itself hangs.
    world.h.onModal("dlgSzukanieSkanera", [](QDialog &d) { UiHarness::click(&d, "cmdPrzerwij"); });
    UiHarness::click(w, "cmdZrodlo");
    QTRY_COMPARE(sessions.load(), 2);
    QCOMPARE(dlgScaner::scansLeftRunning(), 1);
    QVERIFY(w->isVisible());
    answer.release();
    QTRY_COMPARE(dlgScaner::scansLeftRunning(), 0);
    vscan::setSessionHook({});
    QVERIFY(world.reports.reports().isEmpty());
    World::unload(w);
}

// A station killed while scanning left its hidden work files in the shared documents folder;
// meanwhile another window (as another station would) has a scan on show. Opening the dialog
// removes the left files and keeps the scan on show, which is then saved as usual.
void TestDlgScaner::openingRemovesWorkFilesNobodyHolds()
{
    World world;
    sanetest::Config sane;
    for (const char *name : { ".skan.Zabity01.bmp", ".skan.Zabity01.gif", ".skan.Zabity02.jpg" })
        writeFile(world.file(name), QByteArray(1000, 'x'));
    writeFile(world.file("faktura.jpg"), "zapisany skan");

    dlgScaner *first = world.open();
    first->show();
    QCOMPARE(world.files(), QStringList { "faktura.jpg" });
    nameBox(first)->setText(QStringLiteral("f1"));
    QVERIFY(scan(first));
    QVERIFY(previewed(first));
    writeFile(world.file(".skan.Zabity03.bmp"));

    // Another station's dialog, opened twice.
    for (int round = 0; round < 2; ++round) {
        const auto second = std::make_unique<dlgScaner>();
        QCOMPARE(world.files(), World::sorted(QStringList { "faktura.jpg" } + World::work(first)));
    }
    UiHarness::click(first, "cmbZapisz");
    QCOMPARE(first->plikSkan(), world.file("f1.jpg"));
    QCOMPARE(world.files(), (QStringList { "f1.jpg", "faktura.jpg" }));
    QVERIFY(world.reports.reports().isEmpty());
    World::unload(first);
}

// Another member of the group puts a link to a private file of hers in place of the scan's work
// file while the scanner runs: the scan is refused with the reason, her file and her link stay
// as they were, and the next scan goes through.
void TestDlgScaner::swappedWorkFileTouchesNothing()
{
    World world;
    sanetest::Config sane;
    const QString hers = world.h.scratch().file("jej.txt");
    writeFile(hers, "prywatne");
    QVERIFY(::chmod(QFile::encodeName(hers).constData(), 0600) == 0);
    QString swapped;
    vscan::setSessionHook([&] {
        const QStringList work = QDir(world.dok).entryList(
            { QStringLiteral(".skan.*.bmp") }, QDir::Files | QDir::Hidden);
        if (work.size() != 1 || !swapped.isEmpty())
            return;
        swapped = world.file(work.first());
        QFile::remove(swapped);
        (void)::symlink(
            QFile::encodeName(hers).constData(), QFile::encodeName(swapped).constData());
    });
    dlgScaner *w = world.open();
    w->show();
    nameBox(w)->setText(QStringLiteral("z"));
    QVERIFY(scan(w));
    vscan::setSessionHook({});
    QVERIFY(!swapped.isEmpty());
    QCOMPARE(world.reports.procedures(),
        QStringList { "SkanujDoPliku: File open error (invalid path or name, or access denied)" });
    QVERIFY2(world.reports.reports().first().description.contains(swapped),
        qPrintable(world.reports.reports().first().description));
    QVERIFY(!previewed(w));
    QCOMPARE(bytes(hers), QByteArray("prywatne"));
    QCOMPARE(modeOf(hers), 0600);
    QCOMPARE(QFile::symLinkTarget(swapped), hers);

    QVERIFY(scan(w));
    QVERIFY(previewed(w));
    UiHarness::click(w, "cmbZapisz");
    QCOMPARE(w->plikSkan(), world.file("z.jpg"));
    QCOMPARE(bytes(hers), QByteArray("prywatne"));
    QCOMPARE(world.files(), World::sorted({ QFileInfo(swapped).fileName(), "z.jpg" }));
    World::unload(w);
}

// A share mounted with a fixed owner (CIFS, vfat) refuses every change of a file's mode: the scan
// is saved all the same, with the mode it was made with. Before, the save failed ("Operation not
// permitted") and the scan was lost. Saved twice, the second time past the name the first took.
void TestDlgScaner::savedWhereTheShareRefusesModeChanges()
{
    World world;
    sanetest::Config sane;
    vfiles::setModeChangeFailure(EPERM);
    const auto restore = qScopeGuard([] { vfiles::setModeChangeFailure(0); });
    const Umask groupFolder(002);
    QStringList saved;
    for (int round = 0; round < 2; ++round) {
        dlgScaner *w = world.open();
        w->show();
        nameBox(w)->setText(QStringLiteral("umowa"));
        QVERIFY(scan(w));
        QVERIFY(previewed(w));
        UiHarness::find<QRadioButton>(w, "rbjpg")->setChecked(true);
        UiHarness::click(w, "cmbZapisz");
        QVERIFY(world.reports.reports().isEmpty());
        saved << QFileInfo(w->plikSkan()).fileName();
        QCOMPARE(QImageReader(w->plikSkan()).format(), QByteArray("jpeg"));
        // The work file's own mode, the user's alone: never wider than asked.
        QCOMPARE(modeOf(w->plikSkan()), 0600);
        World::unload(w);
    }
    QCOMPARE(saved.first(), QStringLiteral("umowa.jpg"));
    QVERIFY2(saved.last().startsWith(QStringLiteral("umowa_#")), qPrintable(saved.last()));
    QCOMPARE(world.files(), World::sorted(saved));
}

QTEST_MAIN(TestDlgScaner)
#include "test_dlgscaner.moc"
