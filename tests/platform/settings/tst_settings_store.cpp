/*
 * Exercises the settings store through Store objects opened on the default file path: key
 * existence, case-insensitive names, separators inside names, value kinds, deletion, renaming,
 * subkey order, and how damaged or unreadable files are handled. Each test runs in a fresh scratch
 * directory made in init and dropped in cleanup, and storeFile() resolves the path at call time,
 * so no test sees another's file. Many tests open a second Store on the same file to show that
 * changes reach the file and are read back from it. The last test runs several writer processes
 * against one file and checks that nothing any of them wrote was lost.
 */
#include "platform/settings/store.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <memory>

using vsettings::Store;
using vsettings::Value;

// Qt Test runs the private slots in declaration order and calls init before each one and cleanup
// after it.
class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keyExistence();
    void namesIgnoreCase();
    void namesWithSeparators();
    void valueKinds();
    void deleteKeyAndTree();
    void renameKey();
    void subkeyOrder();
    void otherWritersAreSeen();
    void damagedFileIsKept();
    void unreadableFileThrows();
    void followsXdgConfigHome();
    void concurrentWritersLoseNothing();

private:
    // Evaluated on every call, so it follows XDG_CONFIG_HOME as it stands at that moment rather
    // than a path fixed when the test object was built.
    QString storeFile() const { return Store::defaultFilePath(); }
    // Held by pointer so that init can make a new directory for each test and cleanup can drop it.
    std::unique_ptr<testsupport::ScratchDir> m_scratch;
};

void TestSettingsStore::init()
{
    // A new directory per test, so no store or lock file carries over from an earlier test.
    m_scratch = std::make_unique<testsupport::ScratchDir>();
}

void TestSettingsStore::cleanup()
{
    // Reset here so the scratch directory does not outlive the test it was made for.
    m_scratch.reset();
}

void TestSettingsStore::keyExistence()
{
    Store store(storeFile());
    QVERIFY(store.keyExists(QString())); // the root
    QVERIFY(!store.keyExists(QStringLiteral("A")));
    QVERIFY(!QFile::exists(storeFile())); // reading creates nothing

    // A value is never written into a missing key, and the key is not made by the attempt.
    QVERIFY(!store.setValue(QStringLiteral("A\\B"), QStringLiteral("v"), Value::fromString("x")));
    QVERIFY(!store.keyExists(QStringLiteral("A")));

    store.createKey(QStringLiteral("A\\B\\C"));
    QVERIFY(store.keyExists(QStringLiteral("A")));
    QVERIFY(store.keyExists(QStringLiteral("A\\B")));
    QVERIFY(store.keyExists(QStringLiteral("\\A\\\\B\\C\\"))); // empty segments are ignored
    // A key with no subkeys gives an empty list, while a missing key (next line) gives nullopt, so
    // callers can tell the two apart.
    QCOMPARE(store.subkeys(QStringLiteral("A\\B\\C")), QStringList());
    QCOMPARE(store.subkeys(QStringLiteral("X")), std::nullopt);
    // The same call that failed above succeeds now that the parent key exists.
    QVERIFY(store.setValue(QStringLiteral("A\\B"), QStringLiteral("v"), Value::fromString("x")));

    // An empty key survives a re-read from the file.
    Store again(storeFile());
    QVERIFY(again.keyExists(QStringLiteral("A\\B\\C")));
    // value() returns an optional; it is dereferenced directly because the value must be there
    // after the re-read.
    QCOMPARE(again.value(QStringLiteral("A\\B"), QStringLiteral("v"))->text(), QStringLiteral("x"));

    // Only the store file and its lock file are left: no temporary files.
    const QStringList files
        = QFileInfo(storeFile()).dir().entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    // The listing includes hidden entries, so a leftover temporary whose name starts with a dot
    // would also break this exact comparison.
    QCOMPARE(files, QStringList({ "registry.json", "registry.json.lock" }));
}

void TestSettingsStore::namesIgnoreCase()
{
    Store store(storeFile());
    store.createKey(QStringLiteral("Software\\Zażółć"));
    // The same two names in upper case, letters with diacritics included, so case folding must go
    // beyond ASCII; only the new Sub segment is added.
    store.createKey(QStringLiteral("SOFTWARE\\ZAŻÓŁĆ\\Sub"));
    QCOMPARE(*store.subkeys(QString()), QStringList { "Software" }); // first spelling kept
    QCOMPARE(*store.subkeys(QStringLiteral("software")), QStringList { "Zażółć" });

    QVERIFY(store.setValue(
        QStringLiteral("software\\zażółć"), QStringLiteral("Wartość"), Value::fromString("1")));
    // A second write under a differently cased value name replaces the first value instead of
    // adding a second name, as the next two checks show.
    QVERIFY(store.setValue(
        QStringLiteral("SOFTWARE\\ZAŻÓŁĆ"), QStringLiteral("WARTOŚĆ"), Value::fromString("2")));
    // The value name keeps the spelling of its first write, just as the key names do.
    QCOMPARE(*store.valueNames(QStringLiteral("Software\\Zażółć")), QStringList { "Wartość" });
    QCOMPARE(store.value(QStringLiteral("Software\\Zażółć"), QStringLiteral("wartość"))->text(),
        QStringLiteral("2"));
    // Case is folded and empty segments are dropped on both sides, so the doubled and trailing
    // separators on the right do not matter; a path never matches its own child.
    QVERIFY(vsettings::sameKeyPath(QStringLiteral("a\\ŻÓŁW"), QStringLiteral("A\\\\żółw\\")));
    QVERIFY(!vsettings::sameKeyPath(QStringLiteral("a\\b"), QStringLiteral("a\\b\\c")));
}

void TestSettingsStore::namesWithSeparators()
{
    const QString parent = QStringLiteral("Prog\\Kol Faktury <-> korekty/zaliczki");
    // Backslashes inside a value name do not split it: the lookup of its first segment, "C:",
    // finds nothing.
    const QString valueName = QStringLiteral("C:\\Dane\\a/b <-> c");
    {
        Store store(storeFile());
        store.createKey(parent + QStringLiteral("\\1920"));
        QVERIFY(store.setValue(parent, valueName, Value::fromString("\\\\serwer\\drukarka")));
        // The empty value name is an entry of its own, separate from any named value.
        QVERIFY(store.setValue(parent, QString(), Value::fromString("default value")));
    }
    // Opened after the block above has destroyed its Store, so everything below is read back from
    // the file.
    Store store(storeFile());
    QCOMPARE(
        *store.subkeys(QStringLiteral("Prog")), QStringList { "Kol Faktury <-> korekty/zaliczki" });
    QCOMPARE(*store.subkeys(parent), QStringList { "1920" });
    QCOMPARE(store.value(parent, valueName)->text(), QStringLiteral("\\\\serwer\\drukarka"));
    QCOMPARE(store.value(parent, QString())->text(), QStringLiteral("default value"));
    QCOMPARE(store.value(parent, QStringLiteral("C:")), std::nullopt);
}

void TestSettingsStore::valueKinds()
{
    {
        Store store(storeFile());
        store.createKey(QStringLiteral("K"));
        // A null QString written as a string must come back present and empty, not missing.
        store.setValue(QStringLiteral("K"), QStringLiteral("empty"), Value::fromString(QString()));
        store.setValue(QStringLiteral("K"), QStringLiteral("dword"), Value::fromDWord(15));
        store.setValue(
            QStringLiteral("K"), QStringLiteral("colour"), Value::fromDWord(0x80000018u));
        // Two raw bytes written as a binary value; they must come back as bytes, not as text.
        store.setValue(QStringLiteral("K"), QStringLiteral("bin"), Value::fromBinary("\x01\x02"));
    }
    // A form written by a later version or by hand is kept as it is when the file is rewritten.
    QFile file(storeFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray json = file.readAll();
    file.close();
    // Relies on the writer putting exactly one space after the colon; if that spacing changes,
    // replace() matches nothing and the checks on "later" below fail.
    json.replace("\"empty\": \"\"", "\"empty\": \"\", \"later\": {\"qword\": 7}");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json);
    file.close();

    Store store(storeFile());
    // Any change makes the store write the file again, which is the moment the hand-added entry
    // could be lost.
    QVERIFY(store.setValue(QStringLiteral("K"), QStringLiteral("touch"), Value::fromString("t")));
    Store again(storeFile());
    const auto text = [&](const char *name) {
        return again.value(QStringLiteral("K"), QString::fromLatin1(name))->text();
    };
    QCOMPARE(text("empty"), QString("")); // present, and empty
    // The text is not a null QString either, although it was written from one.
    QVERIFY(!text("empty")->isNull());
    QCOMPARE(text("dword"), QStringLiteral("15"));
    // 0x80000018 is 2147483672 unsigned; read as a signed 32-bit number it is 2147483672 −
    // 4294967296 = −2147483624.
    QCOMPARE(text("colour"), QStringLiteral("-2147483624"));
    QCOMPARE(again.value(QStringLiteral("K"), QStringLiteral("dword"))->kind,
        vsettings::ValueKind::DWord);
    // A binary value has no text form, so text() is nullopt; its bytes are checked next.
    QCOMPARE(text("bin"), std::nullopt);
    QCOMPARE(
        again.value(QStringLiteral("K"), QStringLiteral("bin"))->bytes, QByteArray("\x01\x02"));
    // The entry with an unknown form is still listed, with kind Other.
    QCOMPARE(again.value(QStringLiteral("K"), QStringLiteral("later"))->kind,
        vsettings::ValueKind::Other);
    QFile check(storeFile());
    QVERIFY(check.open(QIODevice::ReadOnly));
    // The unknown form is written back exactly as it was read.
    QVERIFY(check.readAll().contains("\"qword\": 7"));

    // Deleting matches the value name regardless of case; a second delete of the same name then
    // reports false.
    QVERIFY(again.deleteValue(QStringLiteral("K"), QStringLiteral("EMPTY")));
    QCOMPARE(again.value(QStringLiteral("K"), QStringLiteral("empty")), std::nullopt);
    QVERIFY(!again.deleteValue(QStringLiteral("K"), QStringLiteral("empty")));
}

void TestSettingsStore::deleteKeyAndTree()
{
    Store store(storeFile());
    // Seven levels deep, so that deleteTree must go below more than three levels.
    const QString deep = QStringLiteral("P\\T\\L1\\L2\\L3\\L4\\L5");
    store.createKey(deep);
    store.createKey(QStringLiteral("P\\T\\L1b"));
    store.createKey(QStringLiteral("P\\Sibling"));
    store.setValue(
        QStringLiteral("P\\T\\L1\\L2\\L3\\L4"), QStringLiteral("v"), Value::fromString("x"));

    QVERIFY(!store.deleteKey(QStringLiteral("P\\T"))); // has subkeys
    QVERIFY(!store.deleteKey(QStringLiteral("P\\Missing")));
    QVERIFY(!store.deleteKey(QString())); // never the root
    // The deepest key has no subkeys, so the plain deleteKey is allowed here.
    QVERIFY(store.deleteKey(deep));
    // Only the leaf goes; its parent L4 still holds the value set above.
    QVERIFY(!store.keyExists(deep));

    QVERIFY(store.deleteTree(QStringLiteral("p\\t"))); // every level, not only three
    QVERIFY(!store.keyExists(QStringLiteral("P\\T")));
    QVERIFY(store.keyExists(QStringLiteral("P\\Sibling")));
    // A tree that is already gone reports false.
    QVERIFY(!store.deleteTree(QStringLiteral("P\\T")));
    // Like deleteKey, deleteTree refuses the root.
    QVERIFY(!store.deleteTree(QString()));

    // A fresh Store shows that the deletions reached the file.
    Store again(storeFile());
    QCOMPARE(*again.subkeys(QStringLiteral("P")), QStringList { "Sibling" });
}

void TestSettingsStore::renameKey()
{
    Store store(storeFile());
    store.createKey(QStringLiteral("L\\baza\\sub"));
    store.setValue(QStringLiteral("L\\baza"), QStringLiteral("Folder"), Value::fromString("/d"));
    store.createKey(QStringLiteral("L\\Inna"));

    // The new name is a single segment, not a path; a change of case alone is not treated as a
    // clash with the key's own name.
    QVERIFY(store.renameKey(QStringLiteral("L\\baza"), QStringLiteral("Baza")));
    // The listing comes back sorted, so the renamed key takes its new place.
    QCOMPARE(*store.subkeys(QStringLiteral("L")), QStringList({ "Baza", "Inna" }));
    QCOMPARE(store.value(QStringLiteral("L\\Baza"), QStringLiteral("Folder"))->text(),
        QStringLiteral("/d"));

    QVERIFY(!store.renameKey(QStringLiteral("L\\Baza"), QStringLiteral("INNA"))); // taken
    // A source key that does not exist cannot be renamed.
    QVERIFY(!store.renameKey(QStringLiteral("L\\Brak"), QStringLiteral("X")));
    // A new name holding a separator is refused rather than treated as a path.
    QVERIFY(!store.renameKey(QStringLiteral("L\\Baza"), QStringLiteral("a\\b")));

    QVERIFY(store.renameKey(QStringLiteral("L\\Baza"), QStringLiteral("Nowa")));
    Store again(storeFile());
    // After the second rename the order follows the new name: Inna now sorts before Nowa.
    QCOMPARE(*again.subkeys(QStringLiteral("L")), QStringList({ "Inna", "Nowa" }));
    QVERIFY(again.keyExists(QStringLiteral("L\\Nowa\\sub")));
    // Subkeys and values move with the key, and lookups after the re-read still ignore case.
    QCOMPARE(again.value(QStringLiteral("L\\nowa"), QStringLiteral("folder"))->text(),
        QStringLiteral("/d"));
}

void TestSettingsStore::subkeyOrder()
{
    Store store(storeFile());
    for (const char *name : { "10", "2", "b", "1", "A", "Filtr 10", "Filtr 9", "ą" })
        store.createKey(QStringLiteral("S\\") + QString::fromUtf8(name));
    // Runs of digits compare by number (2 before 10, Filtr 9 before Filtr 10), letters compare
    // without regard to case (A before b), and the letter with a diacritic sorts after the plain
    // letters.
    QCOMPARE(*store.subkeys(QStringLiteral("S")),
        QStringList({ "1", "2", "10", "A", "b", "Filtr 9", "Filtr 10", "ą" }));
}

void TestSettingsStore::otherWritersAreSeen()
{
    Store a(storeFile());
    // The two Stores share nothing but the file.
    Store b(storeFile());
    a.createKey(QStringLiteral("K"));
    // b sees a's key without being reopened.
    QVERIFY(b.keyExists(QStringLiteral("K")));
    QVERIFY(b.setValue(QStringLiteral("K"), QStringLiteral("v"), Value::fromString("from b")));
    QCOMPARE(a.value(QStringLiteral("K"), QStringLiteral("v"))->text(), QStringLiteral("from b"));
    // a's next change starts from b's file and keeps b's value.
    QVERIFY(a.setValue(QStringLiteral("K"), QStringLiteral("w"), Value::fromString("from a")));
    QCOMPARE(b.value(QStringLiteral("K"), QStringLiteral("v"))->text(), QStringLiteral("from b"));
    QCOMPARE(b.value(QStringLiteral("K"), QStringLiteral("w"))->text(), QStringLiteral("from a"));
    QVERIFY(b.deleteTree(QStringLiteral("K")));
    // A deletion by b is seen by a in the same way.
    QVERIFY(!a.keyExists(QStringLiteral("K")));
}

void TestSettingsStore::damagedFileIsKept()
{
    // The store's folder does not exist yet in a fresh scratch directory, so it is made here
    // before the damaged file is written.
    QDir().mkpath(QFileInfo(storeFile()).absolutePath());
    QFile file(storeFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // JSON cut off in the middle, so the file cannot be parsed.
    file.write("{\"format\": \"velonis-registry\", \"root\": {\"keys\": {\"A\": ");
    file.close();

    Store store(storeFile());
    // Registered before the call that emits it; Qt Test fails the test if the expected warning
    // never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be read; using no settings"));
    QVERIFY(!store.keyExists(QStringLiteral("A"))); // unreadable: no settings
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be read; kept as"));
    // The first write after a failed read moves the damaged file aside under a damaged-* name and
    // then writes a new store.
    store.createKey(QStringLiteral("B"));
    QVERIFY(store.keyExists(QStringLiteral("B")));
    const QStringList kept = QFileInfo(storeFile()).dir().entryList({ "registry.json.damaged-*" });
    // Exactly one kept copy.
    QCOMPARE(kept.size(), 1);
    QFile old(QFileInfo(storeFile()).dir().filePath(kept.first()));
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The kept copy still holds the original damaged bytes.
    QVERIFY(old.readAll().startsWith("{\"format\": \"velonis-registry\", \"root\""));
}

void TestSettingsStore::unreadableFileThrows()
{
    QVERIFY(QDir().mkpath(storeFile())); // a folder where the file should be
    Store store(storeFile());
    try {
        // Unlike a damaged file, which only warns, a path that cannot be read at all makes even a
        // read throw.
        store.keyExists(QStringLiteral("A"));
        QFAIL("no error");
    } catch (const vsettings::Error &e) {
        QCOMPARE(e.number(), vsettings::Error::PathFileAccess);
        QCOMPARE(e.source(), QStringLiteral("Velonis"));
        // The error dialog shows it as it stands: Polish, with the file and the reason.
        QCOMPARE(e.description(),
            QStringLiteral("Błąd dostępu do pliku ustawień (odczyt pliku %1: w miejscu pliku jest "
                           "folder).")
                .arg(storeFile()));
    }
    // A write through the same path throws as well.
    QVERIFY_THROWS_EXCEPTION(vsettings::Error, store.createKey(QStringLiteral("A")));

    // A folder that cannot be made (a file stands where a folder of its path should be).
    const QString blocker = QFileInfo(storeFile()).absolutePath() + QStringLiteral("/plik");
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The store path lies under a regular file, so its folder cannot be created.
    Store under(blocker + QStringLiteral("/velonis/registry.json"));
    try {
        under.createKey(QStringLiteral("A"));
        QFAIL("no error");
    } catch (const vsettings::Error &e) {
        QCOMPARE(e.number(), vsettings::Error::PathFileAccess);
        // The message names the folder that could not be made, not the store file.
        QCOMPARE(e.description(),
            QStringLiteral("Nie można utworzyć folderu ustawień %1/velonis.").arg(blocker));
    }
}

void TestSettingsStore::followsXdgConfigHome()
{
    // The shared store() writes its file under the current scratch directory.
    vsettings::store().createKey(QStringLiteral("First"));
    const QString first = vsettings::store().filePath();
    QVERIFY(first.startsWith(m_scratch->path()));
    QVERIFY(QFile::exists(first));

    // Making another scratch directory moves the default path, and the shared store() follows it
    // instead of keeping the first file.
    testsupport::ScratchDir other;
    QVERIFY(vsettings::store().filePath().startsWith(other.path()));
    // The new file is empty, so the key written to the first one is absent.
    QVERIFY(!vsettings::store().keyExists(QStringLiteral("First")));

    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "relative/path");
    // A relative XDG_CONFIG_HOME is ignored, and the path falls back to .config under the home
    // folder.
    QCOMPARE(Store::defaultFilePath(), QDir::homePath() + "/.config/velonis/registry.json");
    // Restored so that later tests see the scratch directory's value again.
    qputenv("XDG_CONFIG_HOME", saved);
}

void TestSettingsStore::concurrentWritersLoseNothing()
{
    // Enough writers to interleave, few enough that a loaded machine never hits the lock timeout.
    constexpr int writers = 4;
    constexpr int count = 20;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int id = 0; id < writers; ++id) {
        auto p = std::make_unique<QProcess>();
        // The writers' standard error goes straight to the test output, so an Error message they
        // print is visible.
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        // Each writer gets its own id and the same count, as settings_writer expects.
        p->start(
            QStringLiteral(SETTINGS_WRITER_PATH), { QString::number(id), QString::number(count) });
        processes.push_back(std::move(p));
    }
    for (auto &p : processes) {
        // Waits up to two minutes for each writer in turn.
        QVERIFY2(p->waitForFinished(120000), "writer did not finish");
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        // Exit code 0 means the writer threw no Error and no setValue was refused; those cases
        // exit with 1 and 3.
        QCOMPARE(p->exitCode(), 0);
    }

    Store store(storeFile());
    const QStringList names = *store.valueNames(QStringLiteral("Shared"));
    // 4 writers × 20 values = 80 names, so a value lost to two overlapping writes shows up here.
    QCOMPARE(names.size(), writers * count);
    for (int id = 0; id < writers; ++id) {
        // Each writer also made count subkeys under Shared\W<id>, and none of them may be missing.
        QCOMPARE(store.subkeys(QStringLiteral("Shared\\W%1").arg(id))->size(), count);
        for (int k = 0; k < count; ++k) {
            const auto v
                = store.value(QStringLiteral("Shared"), QStringLiteral("w%1-%2").arg(id).arg(k));
            QVERIFY(v);
            QCOMPARE(v->text(), QStringLiteral("%1:%2").arg(id).arg(k));
        }
    }
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
