/*
 * Checks the registry-style settings functions (the Reg* calls) against the file-backed vsettings
 * store, with each test checking results through those calls and also through vsettings::store()
 * directly. Before each test, init creates a ScratchDir and a verrors::Recorder and resets the
 * shared Settings returned by RegSettings(); cleanup destroys both. Success paths expect the
 * recorder to stay empty. The failure test checks each report's procedure, number, source and
 * description. Store names and key levels are matched without regard to letter case, which many
 * checks rely on.
 */
#include "core/errorreport.h"
#include "core/regstore.h"
#include "platform/settings/store.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <memory>

namespace {

// Expected value of Settings::ProgramKey after start-up; it is also the key that holds the default
// options and the cached program parameters.
const QString kProgramKey = QStringLiteral("SOFTWARE\\Kelva Software\\Brelmont\\Velonis VAT");

// Puts a folder where the store file should be, so that every read and write of it fails.
void breakStore()
{
    // mkpath also creates any missing parent folders, so the folder can be put in place even when
    // the store has never been written.
    QDir().mkpath(vsettings::Store::defaultFilePath());
}

// Writes a typed value straight into the store, past the Reg* layer, so tests can plant dword and
// binary values that the layer's own string writers would not produce.
void setRaw(const QString &key, const QString &name, const vsettings::Value &value)
{
    vsettings::store().createKey(key);
    vsettings::store().setValue(key, name, value);
}

} // namespace

class TestRegStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStart();
    void startKeepsStoredValues();
    void readWithDefault_data();
    void readWithDefault();
    void primitives();
    void deleteTree();
    void baseKeySave();
    void baseKeyRename_data();
    void baseKeyRename();
    void printKeys();
    void reportKeys();
    void cache();
    void cacheSaveAllFollowsSwitch();
    void failuresAreReported();

private:
    // Held by pointer so init can make a new one for every test and cleanup can drop it in a
    // chosen order.
    std::unique_ptr<testsupport::ScratchDir> m_scratch;
    // Collects the error reports raised by the Reg* calls; tests read them through reports().
    std::unique_ptr<verrors::Recorder> m_recorder;
};

void TestRegStore::init()
{
    m_scratch = std::make_unique<testsupport::ScratchDir>();
    m_recorder = std::make_unique<verrors::Recorder>();
    // RegSettings() hands out one shared Settings object, so it is cleared here; otherwise folders
    // and cached parameters from an earlier test would show up in later comparisons.
    RegSettingsReset();
}

void TestRegStore::cleanup()
{
    // Destroyed in the reverse order of creation.
    m_recorder.reset();
    m_scratch.reset();
}

// On an empty store, creating and opening the package key makes the five base keys and fills the
// program key with sixteen default values.
void TestRegStore::firstStart()
{
    RegPakietKeyCreate();
    RegPakietKeyOpen();
    QVERIFY(m_recorder->reports().isEmpty());

    const Settings &s = RegSettings();
    QCOMPARE(s.ProgramKey, kProgramKey);
    for (const QString &key :
        { RegKeyPakiet, RegKeyBazy, RegKeyFiltry, kProgramKey, RegKeyRaporty })
        QVERIFY2(RegKeyExists(key), qPrintable(key));

    const QList<std::pair<const char *, const char *>> expected = {
        { "Zapisz przy wyjsciu", "0" },
        { "Folder baza", "" },
        { "Folder archiwum", "" },
        { "Folder roboczy", "" },
        { "Folder pomoc", "" },
        { "Folder dokumenty", "" },
        { "Folder raport", "" },
        { "Folder pakiet", "" },
        { "Popraw2Click", "1" },
        { "Nie zamykaj", "0" },
        { "Bez MAPI", "0" },
        { "Auto Refresh", "0" },
        { "Rozmiar czcionki kartoteki", "8" },
        { "Rozmiar czcionki slownika", "8" },
        { "Rozmiar MDI", "" },
        { "Wersja", "2.17.0" },
    };
    QStringList names;
    for (const auto &[name, value] : expected) {
        names.append(QString::fromUtf8(name));
        QCOMPARE(RegKeyValueQuery(kProgramKey, QString::fromUtf8(name)),
            QVariant(QString::fromUtf8(value)));
    }
    // Equal counts show that start-up wrote no value beyond the sixteen listed above; names exists
    // only for this count.
    QCOMPARE(vsettings::store().valueNames(kProgramKey)->size(), names.size());

    QCOMPARE(s.OpcjaPopraw2Click, QStringLiteral("1"));
    QCOMPARE(s.OpcjaCzcionkaSlownika, QStringLiteral("8"));
    QCOMPARE(s.FolderPakiet, QString());
    // After start-up only the save-at-exit switch is in the parameter cache; the other defaults go
    // into Settings fields, such as OpcjaPopraw2Click holding "1".
    QCOMPARE(s.ParNames, QStringList { "Zapisz przy wyjsciu" });
    QCOMPARE(s.ParValues, QStringList { "0" });
}

void TestRegStore::startKeepsStoredValues()
{
    // Stored with different letter case from "Folder baza"; start-up still finds it and keeps it
    // instead of writing the empty default.
    RegSave(kProgramKey, QStringLiteral("folder BAZA"), QStringLiteral("/srv/bazy"));
    // A value other than "0" or "1" is kept unchanged as well.
    RegSave(kProgramKey, QStringLiteral("Bez MAPI"), QStringLiteral("2"));
    RegSave(kProgramKey, QStringLiteral("Zapisz przy wyjsciu"), QStringLiteral("1"));
    RegPakietKeyCreate();
    RegPakietKeyOpen();
    const Settings &s = RegSettings();
    QCOMPARE(s.FolderBaza, QStringLiteral("/srv/bazy"));
    QCOMPARE(s.OpcjaBezMAPI, QStringLiteral("2"));
    // The cache takes the stored "1" for the save-at-exit switch, not the default "0".
    QCOMPARE(s.ParValues, QStringList { "1" });

    // Saving the folders writes them to the program key and to the package key.
    RegSettings().FolderPakiet = QStringLiteral("/opt/pakiet");
    RegPakietKeySave();
    // "?" as the default makes a missing value show up as "?" instead of passing as an empty
    // folder.
    QCOMPARE(RegRead(RegKeyPakiet, QStringLiteral("Folder pakiet"), QStringLiteral("?")),
        QStringLiteral("/opt/pakiet"));
    QCOMPARE(RegRead(RegKeyPakiet, QStringLiteral("Folder baza"), QStringLiteral("?")),
        QStringLiteral("/srv/bazy"));
    QCOMPARE(RegRead(kProgramKey, QStringLiteral("Folder pakiet"), QStringLiteral("?")),
        QStringLiteral("/opt/pakiet"));
    QVERIFY(m_recorder->reports().isEmpty());
}

void TestRegStore::readWithDefault_data()
{
    QTest::addColumn<int>("kind"); // 0 none, 1 string, 2 dword, 3 binary
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    // What the value reads as straight after RegRead, showing whether RegRead wrote its default
    // over it.
    QTest::addColumn<QVariant>("afterwards");

    // A missing value gets the default written back, so it reads as "def" afterwards.
    QTest::newRow("missing value") << 0 << ""
                                   << "def" << QVariant("def");
    QTest::newRow("empty text stays") << 1 << ""
                                      << "" << QVariant("");
    QTest::newRow("text") << 1 << "abc"
                          << "abc" << QVariant("abc");
    QTest::newRow("dword 15") << 2 << "15"
                              << "15" << QVariant(15);
    // 4294967295 is the largest unsigned 32-bit dword; RegRead returns it as signed "-1", and the
    // stored dword reads back as the integer -1, untouched.
    QTest::newRow("dword negative") << 2 << "4294967295"
                                    << "-1" << QVariant(-1);
    // A binary value is neither text nor dword, so RegRead returns the default and overwrites the
    // value with it.
    QTest::newRow("binary replaced") << 3 << "xy"
                                     << "def" << QVariant("def");
}

void TestRegStore::readWithDefault()
{
    QFETCH(int, kind);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QFETCH(QVariant, afterwards);

    const QString key = QStringLiteral("T\\Key");
    RegKeyCreate(key);
    if (kind == 1)
        setRaw(key, "Value", vsettings::Value::fromString(stored));
    else if (kind == 2)
        setRaw(key, "Value", vsettings::Value::fromDWord(stored.toUInt()));
    else if (kind == 3)
        setRaw(key, "Value", vsettings::Value::fromBinary(stored.toLatin1()));

    // "VALUE" and "value" differ in case from the stored "Value", so these two reads show that
    // value names match without regard to case.
    QCOMPARE(RegRead(key, QStringLiteral("VALUE"), QStringLiteral("def")), expected);
    QCOMPARE(RegKeyValueQuery(key, QStringLiteral("value")), afterwards);

    // A missing key yields the default and is not created.
    QCOMPARE(RegRead(QStringLiteral("T\\Missing"), QStringLiteral("Value"), QStringLiteral("d")),
        QStringLiteral("d"));
    QVERIFY(!RegKeyExists(QStringLiteral("T\\Missing")));
}

void TestRegStore::primitives()
{
    // Only backslashes split levels; the "<->" and "/" stay inside one key name, as the subkey
    // listing below shows.
    const QString key = QStringLiteral("T\\Kol Faktury <-> korekty/zaliczki\\1920");
    QVariant value;
    // NotFound status, and the output variant is left invalid.
    QCOMPARE(RegValueQuery(key, QStringLiteral("x"), value), RegStatusNotFound);
    QVERIFY(!value.isValid());

    // Writing into a missing key writes nothing, and makes no key.
    RegKeyValueSet(key, QStringLiteral("x"), QStringLiteral("1"), RegTypeString);
    QCOMPARE(RegValueSet(key, QStringLiteral("x"), RegTypeString, QStringLiteral("1")),
        RegStatusNotFound);
    // Not even the top level "T" was created by either write.
    QVERIFY(!RegKeyExists(QStringLiteral("T")));

    // A value name with backslashes is kept as one name, and both key and name are matched
    // case-blind on the next line.
    RegSave(key, QStringLiteral("C:\\a\\b"), QStringLiteral("path"));
    QCOMPARE(RegRead(key.toUpper(), QStringLiteral("c:\\A\\B"), QString()), QStringLiteral("path"));
    QCOMPARE(RegValueSet(key, QStringLiteral("n"), RegTypeDWord, 15), RegStatusOk);
    QCOMPARE(RegValueQuery(key, QStringLiteral("n"), value), RegStatusOk);
    QCOMPARE(value, QVariant(15));
    // The call reports Ok although, as the next line checks, nothing is stored.
    QCOMPARE(RegValueSet(key, QStringLiteral("b"), 3, QByteArray("x")), RegStatusOk);
    QCOMPARE(RegKeyValueQuery(key, QStringLiteral("b")), QVariant()); // other types write nothing

    // Preset so the failing listings can be seen to leave the list unchanged.
    QStringList names { "untouched" };
    // An existing key without subkeys gives false, the same as a missing key.
    QVERIFY(!RegSubkeysList(key, names));
    QVERIFY(!RegSubkeysList(QStringLiteral("Missing"), names));
    QCOMPARE(names, QStringList { "untouched" });
    // "t" finds "T", and only direct children are listed, so "1920" is not included.
    QVERIFY(RegSubkeysList(QStringLiteral("t"), names));
    QCOMPARE(names, QStringList { "Kol Faktury <-> korekty/zaliczki" });

    // A subkey that still has its own subkeys is not deleted, and an empty name is refused.
    QVERIFY(!RegKeyDelete(QStringLiteral("T"), QStringLiteral("Kol Faktury <-> korekty/zaliczki")));
    QVERIFY(!RegKeyDelete(QStringLiteral("T"), QString()));
    // A leaf key is deleted once; the second call finds nothing and gives false.
    QVERIFY(RegKeyDelete(
        QStringLiteral("T\\Kol Faktury <-> korekty/zaliczki"), QStringLiteral("1920")));
    QVERIFY(!RegKeyDelete(
        QStringLiteral("T\\Kol Faktury <-> korekty/zaliczki"), QStringLiteral("1920")));
}

void TestRegStore::deleteTree()
{
    const QString section = RegKeyFiltry + QStringLiteral("\\Kontrahenci");
    RegSave(section + QStringLiteral("\\Mój filtr/1\\1"), QStringLiteral("Kolumna"),
        QStringLiteral("a"));
    RegSave(section + QStringLiteral("\\Mój filtr/1\\2"), QStringLiteral("Kolumna"),
        QStringLiteral("b"));
    RegSave(section + QStringLiteral("\\Głęboki\\A\\B\\C\\D\\E"), QStringLiteral("v"),
        QStringLiteral("x"));
    RegSave(section + QStringLiteral("\\Inny"), QStringLiteral("v"), QStringLiteral("x"));

    // A missing parent counts as success, while a missing child under an existing parent counts as
    // failure.
    QVERIFY(RegKeyDeleteTree(QStringLiteral("No\\Such\\Parent"), QStringLiteral("x")));
    QVERIFY(!RegKeyDeleteTree(section, QStringLiteral("Brak")));
    QVERIFY(!RegKeyDeleteTree(section, QString()));
    // The name is matched case-blind, including the non-ASCII letter.
    QVERIFY(RegKeyDeleteTree(section, QStringLiteral("MÓJ FILTR/1")));
    QVERIFY(RegKeyDeleteTree(section, QStringLiteral("Głęboki"))); // deeper than three levels
    QStringList names;
    QVERIFY(RegSubkeysList(section, names));
    // Only the untouched sibling remains, so both trees went with all their levels.
    QCOMPARE(names, QStringList { "Inny" });
}

void TestRegStore::baseKeySave()
{
    // RegBaseKeySave takes its "Kopia folder" default from this field.
    RegSettings().FolderArchiwum = QStringLiteral("/kopie");
    const QString key = RegKeyBazy + QStringLiteral("\\Firma");
    RegSave(key, QStringLiteral("Replika"), QStringLiteral("1"));
    RegSave(key, QStringLiteral("Kopia"), QStringLiteral("1"));
    RegBaseKeySave(QStringLiteral("Firma"), QStringLiteral("/dane/Firma.db"));
    QVERIFY(m_recorder->reports().isEmpty());

    const QList<std::pair<const char *, const char *>> expected = {
        { "Folder", "/dane/Firma.db" }, { "Aktywna", "1" }, { "Defragmentacja", "0" },
        { "Defragmentacja potwierdz", "0" }, { "Defragmentacja co dni", "30" },
        { "Defragmentacja data", "" }, { "Kopia", "0" }, // overwritten
        { "Kopia potwierdz", "0" }, { "Kopia co dni", "3" }, { "Kopia data", "" },
        { "Kopia folder", "/kopie" }, { "Replika", "1" }, // not one of the defaults: kept
    };
    for (const auto &[name, value] : expected)
        QCOMPARE(
            RegKeyValueQuery(key, QString::fromUtf8(name)), QVariant(QString::fromUtf8(value)));
    // Eleven defaults plus the kept "Replika" give twelve values and no more.
    QCOMPARE(vsettings::store().valueNames(key)->size(), expected.size());
}

void TestRegStore::baseKeyRename_data()
{
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    QTest::newRow("other name") << "Firma"
                                << "Firma 2024";
    // A new name equal to the old one except in letter case, and an identical name, must not lose
    // the database's entry.
    QTest::newRow("letter case only") << "firma"
                                      << "Firma";
    QTest::newRow("same name") << "Firma"
                               << "Firma";
}

void TestRegStore::baseKeyRename()
{
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    RegSettings().FolderArchiwum = QStringLiteral("/kopie");
    const QString oldKey = RegKeyBazy + QLatin1Char('\\') + oldName;
    const QString newKey = RegKeyBazy + QLatin1Char('\\') + newName;

    RegBaseKeySave(oldName, QStringLiteral("/dane/stara.db"));
    // A second database that must stay listed and untouched by the rename.
    RegBaseKeySave(QStringLiteral("Inna"), QStringLiteral("/dane/inna.db"));
    const QList<std::pair<const char *, const char *>> custom = {
        { "Aktywna", "0" },
        { "Defragmentacja", "1" },
        { "Defragmentacja co dni", "7" },
        { "Defragmentacja data", "01.02.2024" },
        { "Kopia potwierdz", "1" },
        { "Kopia co dni", "5" },
        { "Kopia data", "02.02.2024" },
        { "Kopia folder", "/moje kopie" },
        { "Kopia dzienna", "1" },
        { "Replika", "1" },
        { "Replika folder", "/replika" },
        { "Replika zapis", "1" },
    };
    for (const auto &[name, value] : custom)
        RegSave(oldKey, QString::fromUtf8(name), QString::fromUtf8(value));

    // The rename keeps some custom values, resets others to defaults, adds the replica options and
    // drops any name outside its own set.
    RegBaseKeyRename(oldName, newName, QStringLiteral("/dane/nowa.db"));
    QVERIFY(m_recorder->reports().isEmpty());

    QStringList entries;
    QVERIFY(RegSubkeysList(RegKeyBazy, entries));
    // The renamed entry is listed in place of the old one, ahead of "Inna".
    QCOMPARE(entries, QStringList({ newName, "Inna" }));

    const QList<std::pair<const char *, const char *>> expected = {
        { "Folder", "/dane/nowa.db" },
        { "Aktywna", "0" },
        { "Defragmentacja", "1" },
        { "Defragmentacja potwierdz", "0" },
        { "Defragmentacja co dni", "7" },
        { "Defragmentacja data", "" },
        { "Kopia", "0" },
        { "Kopia potwierdz", "1" },
        { "Kopia co dni", "5" },
        { "Kopia data", "" },
        { "Kopia folder", "/moje kopie" },
        { "Replika", "1" },
        { "Replika folder", "/replika" },
        { "Replika aktualizacja", "0" },
        { "Replika aktualizacja potwierdz", "0" },
        { "Replika zapis", "1" },
        { "Replika zapis potwierdz", "0" },
        { "Replika otworz", "0" },
    };
    for (const auto &[name, value] : expected) {
        QCOMPARE(
            RegKeyValueQuery(newKey, QString::fromUtf8(name)), QVariant(QString::fromUtf8(value)));
    }
    // A custom name outside the known set is not carried to the new key.
    QCOMPARE(RegKeyValueQuery(newKey, QStringLiteral("Kopia dzienna")), QVariant());
    // Exactly eighteen values, so nothing else of the old key came across.
    QCOMPARE(vsettings::store().valueNames(newKey)->size(), expected.size());
    QCOMPARE(RegKeyValueQuery(RegKeyBazy + QStringLiteral("\\Inna"), QStringLiteral("Folder")),
        QVariant(QStringLiteral("/dane/inna.db")));
}

void TestRegStore::printKeys()
{
    const QString printer = QStringLiteral("HP LaserJet 4/5 <-> kopia");
    qint16 standard = -1, top = -1, bottom = -1, left = -1;
    // A missing printer key gives false and fills the defaults 1, 15, 15 and 20, without creating
    // the printers key.
    QVERIFY(!RegPrintKeyRead(printer, QStringLiteral("A4<->"), standard, top, bottom, left));
    QCOMPARE(QList<qint16>({ standard, top, bottom, left }), QList<qint16>({ 1, 15, 15, 20 }));
    QVERIFY(!RegKeyExists(RegKeyDrukarki));

    // A margin of 999 is stored and read back unchanged.
    RegPrintKeySave(printer, QStringLiteral("A4<->"), 0, 10, 12, 999);
    QVERIFY(RegPrintKeyRead(printer, QStringLiteral("A4<->"), standard, top, bottom, left));
    QCOMPARE(QList<qint16>({ standard, top, bottom, left }), QList<qint16>({ 0, 10, 12, 999 }));
    // "A4" and "A4<->" are separate paper keys.
    QVERIFY(!RegPrintKeyRead(printer, QStringLiteral("A4"), standard, top, bottom, left));
    // The printer level is found case-blind, with the paper as its own level beneath it.
    QVERIFY(RegKeyExists(RegKeyDrukarki + QStringLiteral("\\hp laserjet 4/5 <-> KOPIA\\A4<->")));

    // A stored margin that is no number stops the reading; the margins before it are set.
    RegSave(RegKeyDrukarki + QLatin1Char('\\') + printer + QStringLiteral("\\A4<->"),
        QStringLiteral("Margines dolny"), QStringLiteral("abc"));
    // Reset so it shows which outputs the reading still assigns.
    standard = top = bottom = left = -1;
    QVERIFY(RegPrintKeyRead(printer, QStringLiteral("A4<->"), standard, top, bottom, left));
    // Reading runs standard, top, bottom, left; it stops at the bad bottom margin, so bottom and
    // left keep -1, yet the call still returns true.
    QCOMPARE(QList<qint16>({ standard, top, bottom, left }), QList<qint16>({ 0, 10, -1, -1 }));
    // The bad margin raises exactly one report, number 13, with a type-mismatch description and no
    // extra text.
    QCOMPARE(m_recorder->reports().size(), 1);
    QCOMPARE(m_recorder->reports().first().procedure, QStringLiteral("RegPrintKeyRead"));
    QCOMPARE(m_recorder->reports().first().number, 13);
    QCOMPARE(
        m_recorder->reports().first().description, QStringLiteral("Niezgodność typów danych."));
    QCOMPARE(m_recorder->reports().first().extra, QString());
}

void TestRegStore::reportKeys()
{
    const QString key = RegKeyRaporty + QStringLiteral("\\Zestawienie sprzedaży");
    // Without the report's key, the read returns empty.
    QCOMPARE(RegReportKeyRead(QStringLiteral("Zestawienie sprzedaży"), QStringLiteral("Szablon")),
        QString());
    QVERIFY(!RegKeyExists(key)); // nothing written without the report's key

    RepReportKeySave(QStringLiteral("Zestawienie sprzedaży"), QStringLiteral("Szablon"),
        QStringLiteral("wzór 1"));
    // Report name and value name are both matched case-blind.
    QCOMPARE(RegReportKeyRead(QStringLiteral("ZESTAWIENIE SPRZEDAŻY"), QStringLiteral("szablon")),
        QStringLiteral("wzór 1"));
    // Once the report key exists, a missing value reads as empty.
    QCOMPARE(RegReportKeyRead(QStringLiteral("Zestawienie sprzedaży"), QStringLiteral("Opcja")),
        QString());
    QCOMPARE(RegKeyValueQuery(key, QStringLiteral("Opcja")), QVariant(QString())); // written empty
    QVERIFY(m_recorder->reports().isEmpty());
}

void TestRegStore::cache()
{
    RegPakietKeyCreate();
    // The default "1" is returned and cached; the second read with default "2 DESC" gets the
    // cached "1".
    QCOMPARE(RegParProgRead(QStringLiteral("Order Kontrahenci"), QStringLiteral("1")),
        QStringLiteral("1"));
    QCOMPARE(RegParProgRead(QStringLiteral("Order Kontrahenci"), QStringLiteral("2 DESC")),
        QStringLiteral("1"));
    // The first read put the default into the program key at once.
    QCOMPARE(RegKeyValueQuery(kProgramKey, QStringLiteral("Order Kontrahenci")), QVariant("1"));

    // Names in the cache compare exactly, while the store ignores letter case.
    RegSave(kProgramKey, QStringLiteral("Baza"), QStringLiteral("Firma"));
    // "baza" misses the case-exact cache, so the store is read, where "Baza" is found case-blind,
    // and the result is cached under "baza".
    QCOMPARE(RegParProgRead(QStringLiteral("baza"), QString()), QStringLiteral("Firma"));
    // Changes only the cache, which now gets a separate "Baza" entry; the store keeps "Firma".
    RegParProgSave(QStringLiteral("Baza"), QStringLiteral("Inna"));
    QCOMPARE(RegParProgRead(QStringLiteral("Baza"), QStringLiteral("x")), QStringLiteral("Inna"));
    QCOMPARE(RegKeyValueQuery(kProgramKey, QStringLiteral("Baza")), QVariant("Firma"));

    const Settings &s = RegSettings();
    // Entries keep their order of first use, and "baza" and "Baza" stay two entries.
    QCOMPARE(
        s.ParNames, QStringList({ "Zapisz przy wyjsciu", "Order Kontrahenci", "baza", "Baza" }));
    QCOMPARE(s.ParValues, QStringList({ "0", "1", "Firma", "Inna" }));
    // The start-up value "0" comes from the cache, not from the default "x".
    QCOMPARE(RegParProgRead(QStringLiteral("Zapisz przy wyjsciu"), QStringLiteral("x")),
        QStringLiteral("0"));
    QVERIFY(m_recorder->reports().isEmpty());
}

void TestRegStore::cacheSaveAllFollowsSwitch()
{
    RegPakietKeyCreate();
    RegParProgSave(QStringLiteral("Rok"), QStringLiteral("2024"));
    // The read caches the name and writes "0" to the store; the save after it changes the cache
    // only.
    RegParProgRead(QStringLiteral("Szybkie wyszukiwanie"), QStringLiteral("0"));
    RegParProgSave(QStringLiteral("Szybkie wyszukiwanie"), QStringLiteral("1"));

    RegParProgSaveAll(); // "Zapisz przy wyjsciu" is "0"
    // With the switch off, nothing cached reaches the store, so "Rok" is still missing.
    QCOMPARE(RegKeyValueQuery(kProgramKey, QStringLiteral("Rok")), QVariant());
    QCOMPARE(RegKeyValueQuery(kProgramKey, QStringLiteral("Szybkie wyszukiwanie")), QVariant("0"));

    // Switched on in the store during the run (the cache still holds "0"): applies at this exit.
    RegSave(kProgramKey, QStringLiteral("Zapisz przy wyjsciu"), QStringLiteral("1"));
    // The switch is read from the store, not from the cache, so this call writes the cached
    // values.
    RegParProgSaveAll();
    QCOMPARE(RegKeyValueQuery(kProgramKey, QStringLiteral("Rok")), QVariant("2024"));
    QCOMPARE(RegKeyValueQuery(kProgramKey, QStringLiteral("Szybkie wyszukiwanie")), QVariant("1"));
    // The cached "0" for the switch did not overwrite the stored "1".
    QCOMPARE(RegKeyValueQuery(kProgramKey, QStringLiteral("Zapisz przy wyjsciu")), QVariant("1"));
    QVERIFY(m_recorder->reports().isEmpty());
}

void TestRegStore::failuresAreReported()
{
    breakStore();
    QVariant value;
    // The low-level read returns RegStatusIoFailed, and RegSave throws vsettings::Error, instead
    // of raising reports.
    QCOMPARE(RegValueQuery(kProgramKey, QStringLiteral("x"), value), RegStatusIoFailed);
    QVERIFY_THROWS_EXCEPTION(
        vsettings::Error, RegSave(kProgramKey, QStringLiteral("x"), QStringLiteral("y")));

    RegPakietKeyCreate();
    RegPakietKeyOpen();
    QCOMPARE(RegReportKeyRead(QStringLiteral("R"), QStringLiteral("V")), QString());
    // On failure the empty string comes back, not the default.
    QCOMPARE(RegParProgRead(QStringLiteral("Baza"), QStringLiteral("def")), QString());
    RegBaseKeyRename(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("/b.db"));

    // Each higher-level call below raises one report, number 75, with a description naming the
    // store file, in call order.
    QStringList procedures;
    for (const verrors::ErrorInfo &e : m_recorder->reports()) {
        procedures.append(e.procedure);
        QCOMPARE(e.number, 75);
        QCOMPARE(e.source, QStringLiteral("Velonis"));
        QVERIFY(e.description.startsWith(QStringLiteral("Błąd dostępu do pliku ustawień (")));
        QVERIFY(e.description.contains(vsettings::Store::defaultFilePath()));
    }
    QCOMPARE(procedures,
        QStringList({ "RegPakietKeyCreate", "RegPakietKeyOpen", "RegReportKeyRead",
            "RegParProgRead", "RegBaseKeyRename" }));
    // Opening failed before any folder was read, so FolderBaza stays empty.
    QCOMPARE(RegSettings().FolderBaza, QString()); // not read
}

// Runs the tests under a core application with no GUI.
QTEST_GUILESS_MAIN(TestRegStore)
#include "tst_regstore.moc"
