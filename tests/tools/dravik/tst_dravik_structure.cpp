/*
 * Checks, against real database files, the structure that dravik::createOrUpgrade writes and the
 * upgrades it applies to older files. initTestCase builds one template database once. Each test
 * then either copies that template through freshDatabase into a scratch directory, which init
 * makes and cleanup removes, or builds an older file with makeFile and upgrades it. Results are
 * read back through the dao layer, the catalogue table dbkatalog and sqlite_master. Where the
 * sqlite3 or sqlcipher command-line tool is on the path, runTool also shows that the file works
 * without this program's functions. Failing calls are compared by the integer errorOf returns,
 * where 0 means the call succeeded.
 */
#include "dravik/structure.h"
#include "platform/db/dbfixture.h"
#include "platform/db/error.h"
#include "platform/db/files.h"
#include "platform/text/polish.h"
#include "support/testsupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>
#include <sqlite3.h>

using dbfixture::errorOf;

namespace {

// Every table and field the programs of the suite name, table first (46 tables, 432 fields), and
// the one field this program adds of its own (fadok.NazkonKlucz, the buyer's name sort key).
const char *const kNamedFields[] = {
    "dbpar Indpar wartosc",
    "dboso Indoso nazwisko Imie Aktywny Admin Telefon Email haslo",
    "dbupr Indoso Indprg Poziom",
    "dbprg indprg VerMajor VerMinor Nazwa",
    "dblnk serial Kartoteka Tablica Rejestr Numer Pozycja nazwa plik",
    "swkon Indkon symbol Aktywny Indgko Poziom Indfpl SymIde NumIde nazwa Skrot Kod Miejscowosc"
    " Ulica Nrdomu Bank RachLk RachBank Rachunek TerDni TerPlat NumZew Telefon Faks Www"
    " Email Uwagi Indoso Datazap",
    "swpko Indpko Indkon Imie nazwisko Stanowisko Telefon Email Indoso Datazap",
    "swkla lp Indksp Symksp nazwa Uwagi Indoso Datazap",
    "swpro Indpro symbol Aktywny Indgpr Indjed Indvat Indksp Indgrb Symksp nazwa Numkat Cenazak"
    " Cenanet Cenabr Cenanet1 Cenanet2 Cenanet3 Uwagi Rysunek Indoso Datazap",
    "fadok Indrsp Inddok Numer Datawyst Datasprz KorIndrsp KorInddok KorNumer KorDatawyst"
    " Indfpl TerDni TerPlat TerData Indkon Nazkon Adrkon Idekon Podstawa Wydane Odebral"
    " Indrch Indwal Kurs WartNettoWal WartVATWal WartBruttoWal WartNetto WartVAT WartBrutto"
    " Zaplacono Datazaplaty Uwagi Indsds Miesiac Rok Indoso Datazap Zalacznik Wskzam"
    " NazkonKlucz",
    "fapoz Indrsp Inddok Numer Datawyst Pozycja WskKor Indpro Symbol Nazwa Ilosc Indjed Cenanet"
    " Cenabr Cenawal NettoWal VATWal BruttoWal Indvat WartNetto WartBrutto WartVAT Indksp"
    " Symksp Indwks Miesiac Rok",
    "swjed Indjed nazwa",
    "dboko Miesiac Rok nazwa",
    "swgpr Indgpr nazwa Rodzaj Indwks EdycjaNazwy EdycjaJm",
    "swvat Indvat nazwa wartosc Wymksp",
    "swksp Indksp nazwa",
    "swwal Indwal nazwa",
    "swgko Indgko nazwa",
    "swgrb Indgrb nazwa rabat1 rabat2 rabat3",
    "swrch Indrch nazwa Bank RachLk RachBank Rachunek",
    "swfpl Indfpl nazwa AutoRozlicz BezTerminu",
    "swdni Inddni nazwa",
    "swwks Indprg Indwks nazwa",
    "swsds Indsds nazwa Tresc",
    "swrsp Indrsp nazwa Dokumenty Oznaczenie PodstawaVAT SposobVAT MiesiacVAT Indwal Startwal"
    " NumAuto NumEdycja NumSzablon NumMiesieczna StartDok Startfpl Startdni Startter"
    " Startrch Startblok Stopka KasaIndrka KasaKPIndopk KasaKWIndopk KasaAutoMod",
    "dbfir OsobaFizyczna nazwa Skrot NIP NIPU Regon PESEL Dataur DokRodzaj DokNumer Kraj"
    " Wojewodztwo Powiat Gmina Ulica Nrdomu Nrlokalu Kod Miejscowosc Poczta Indusk Telefon"
    " Faks Www Email Naglowek1 Naglowek2 Naglowek3 Logo",
    "zmdok Indrzm Inddok Numer Datawyst Indrsp numrsp Dotyczy Indkon Nazkon Adrkon Wartosc"
    " Terdost Indspd Indstz rodzaj Uwagi Miesiac Rok Indoso Wskzam",
    "zmpoz Indrzm Numer Pozycja Indpro Symbol Numkat Nazwa Ilosc Indjed Cena Wartosc Uwagi",
    "swrzm indrzm nazwa rodzaj PodstawaVAT",
    "swstz indstz nazwa rodzaj",
    "swspd Indspd Nazwa",
    "trdok indrtr Inddok Numer Datawyst Indrsp numrsp Trasa Towar Samrej Indkon Nazkon Adrkon"
    " Nazplat Adrplat Ideplat Uwagiplat Netto Indwal Indvat Indfpl Indtrp Indstr Usluga"
    " Indpro Netto2 Usluga2 Indpro2 Indvat2 Uwagi Miesiac Rok Indoso Wskzam",
    "trpoz indrtr Numer Pozycja Zaroz Indkra Data Godz Godzdo Indmzl Miejsce Towar Kontakt"
    " Uwagi",
    "swrtr indrtr nazwa rodzaj Naglowek4 Naglowek5",
    "swstr indstr nazwa",
    "swtrp indtrp nazwa",
    "mgdok Indrmg Rodzaj Inddok Numer Data Indkon Nazkon WartNetto Podstawa Uwagi Indsdm"
    " Miesiac Rok Indoso Wskzam",
    "mgpoz Indrmg Inddok Numer Pozycja Indpro symbol Ilosc Cenazak WartNetto Uwagi Indwks"
    " ZInddok ZNumer ZPozycja ZData",
    "swrmg indrmg nazwa",
    "kadok indrka numer data Inddok Indopk Dotyczy Indkon Nazkon SaldoPocz Ma Wn SaldoKonc"
    " miesiac rok Indoso Datazap ZRodzaj ZRejestr ZNumer Uwagi Numrap Wskzam",
    "fadokpf Indrsp Numer ProIndrsp ProNumer Odlaczony Indrka Rok Miesiac KaNumer BankLiczba"
    " BankSuma",
    "swrka indrka nazwa Waluta NumSzablon NumAuto NumEdycja NumMiesieczna",
    "swopk indopk nazwa rodzaj",
    "bapoz Wn Ma ZRodzaj ZRejestr ZNumer",
    "swusk indusk nazwa",
    "swbio Indbio Nazwisko",
};

// Opens an existing file. The default empty password suits unencrypted files;
// passwordProtectedFile shows that an encrypted file refuses it.
dao::Database openDb(const QString &path, const QString &password = QString())
{
    dao::OpenOptions o;
    o.password = password;
    return dao::Database::open(path, o);
}

// A new file holding what an older program or another tool made.
void makeFile(const QString &path, const QString &script)
{
    dao::OpenOptions o;
    // create is set so the file is made new; the script then lays down the older or foreign
    // structure a test starts from.
    o.create = true;
    dao::Database db = dao::Database::open(path, o);
    db.executeScript(script);
}

// The standard command-line tool (sqlcipher's when sqlite3 is missing); empty when neither is.
QString sqliteTool()
{
    // findExecutable searches PATH. When this returns empty, tests skip only their last part,
    // after the in-program checks have already run.
    QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (tool.isEmpty())
        tool = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    return tool;
}

// Result of one tool run; on success callers expect finished true, exitCode 0 and err empty.
struct ToolRun {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool as "tool file sql", so the whole SQL text is one argument and each result row
// comes back on standard output as its own line.
ToolRun runTool(const QString &tool, const QString &path, const QString &sql)
{
    QProcess p;
    p.start(tool, { path, sql });
    ToolRun run;
    // finished is false if the tool has not ended within 30 seconds; callers check it before
    // trusting the exit code.
    run.finished = p.waitForFinished(30000);
    run.exitCode = p.exitCode();
    // Output is decoded as UTF-8 so Polish text in results compares correctly as QString.
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// SQLite raises schema_version on every change to the schema, so an unchanged value after a second
// upgrade shows that the second upgrade changed no structure.
int schemaVersion(dao::Database &db)
{
    return db.scalar(QStringLiteral("PRAGMA schema_version")).toInt();
}

} // namespace

// Each private slot is a QtTest case, and each *_data slot feeds the slot of the same name row by
// row.
class TestDravikStructure : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The template directory must exist before the database is created in it. The structure is
        // built only here, once for the whole run.
        QVERIFY(m_template.isValid());
        dravik::createOrUpgrade(m_template.filePath(QStringLiteral("wzor.db")));
    }
    // A new scratch directory for each test, so files such as nowa.db never carry over from one
    // test to the next.
    void init() { m_scratch = std::make_unique<testsupport::ScratchDir>(); }
    void cleanup() { m_scratch.reset(); }

    void everyNamedFieldExistsWithItsCatalogue();
    void databaseReadsBackTheDefinitions();
    void keys_data();
    void keys();
    void recordCheckFollowsTheCatalogue_data();
    void recordCheckFollowsTheCatalogue();
    void passwordProtectedFile();
    void upgradeKeepsRowsAndAddsWhatIsMissing();
    void failedUpgradeChangesNothing();
    void rebuildKeepsOtherProgramsRulesAndTriggers();
    void upgradeSetsTheBuyerSortKeys();
    void upgradeAddsTheNumberIndexes();
    void upgradeMendsIdentifierKinds();
    void programVersion_data();
    void programVersion();

private:
    // A copy of one database the tool created for this test program.
    QString freshDatabase()
    {
        // QFile::copy refuses an existing target, which the per-test scratch directory rules out;
        // a failed copy stops the whole run through qFatal.
        const QString path = m_scratch->file(QStringLiteral("nowa.db"));
        if (!QFile::copy(m_template.filePath(QStringLiteral("wzor.db")), path))
            qFatal("cannot copy the database");
        return path;
    }
    // Holds wzor.db, the template that every freshDatabase call copies.
    QTemporaryDir m_template;
    // Replaced in init and reset in cleanup, so it lives only for one test function.
    std::unique_ptr<testsupport::ScratchDir> m_scratch;
};

void TestDravikStructure::everyNamedFieldExistsWithItsCatalogue()
{
    dao::Database db = openDb(freshDatabase());
    QHash<QString, int> named; // table -> number of fields
    for (const char *entry : kNamedFields) {
        const QStringList parts = QString::fromLatin1(entry).split(QLatin1Char(' '));
        const QString table = parts.first();
        // The hash collapses a repeated table, so the check for 46 below also catches a table
        // listed twice.
        named.insert(table, int(parts.size()) - 1);
        QVERIFY2(db.tableExists(table), qPrintable(table));
        const dao::TableDef def = db.tableDef(table);
        for (const QString &field : parts.mid(1)) {
            const QString name = table + QLatin1Char('.') + field;
            // Each listed field must be in the table's definition and have exactly one catalogue
            // row.
            QVERIFY2(def.field(field), qPrintable(name));
            QCOMPARE(
                db.scalar(QStringLiteral("SELECT count(*) FROM dbkatalog WHERE Tablica = ? AND "
                                         "Pole = ?"),
                      { table, field })
                    .toInt(),
                1);
        }
    }
    QCOMPARE(named.size(), 46);
    // The structure holds exactly the named tables and fields, no more.
    const QList<dao::TableDef> defs = dravik::tableDefinitions();
    // This checks the other direction: the definitions may hold no table or field beyond the list,
    // and a table missing from the list reads -1 and fails.
    QCOMPARE(defs.size(), named.size());
    for (const dao::TableDef &t : defs)
        QCOMPARE(t.fields.size(), named.value(t.name, -1));
    // One catalogue row per listed field, NazkonKlucz included.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM dbkatalog")).toInt(), 433);

    // A fresh file records program FA as version 2.17 under the name shown.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT VerMajor FROM dbprg WHERE indprg = 'FA'")).toInt(), 2);
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT VerMinor FROM dbprg WHERE indprg = 'FA'")).toInt(), 17);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Nazwa FROM dbprg WHERE indprg = 'FA'")).toString(),
        QStringLiteral("Velonis VAT"));
}

// What the layer reads back (declared types plus the catalogue) is what the structure defines.
void TestDravikStructure::databaseReadsBackTheDefinitions()
{
    dao::Database db = openDb(freshDatabase());
    // Fields are compared by position, so the order read from the file must match the definition
    // order, not only the set of names.
    for (const dao::TableDef &want : dravik::tableDefinitions()) {
        const dao::TableDef got = db.tableDef(want.name);
        QCOMPARE(got.fields.size(), want.fields.size());
        for (int i = 0; i < want.fields.size(); ++i) {
            const dao::FieldDef &w = want.fields.at(i);
            const dao::FieldDef &g = got.fields.at(i);
            // "table.field" names the failing field in each message.
            const QByteArray name = (want.name + QLatin1Char('.') + w.name).toUtf8();
            QVERIFY2(g.name == w.name, name.constData());
            QVERIFY2(g.type == w.type, name.constData());
            QVERIFY2(g.size == w.size, name.constData());
            QVERIFY2(g.counter == w.counter, name.constData());
            QVERIFY2(g.required == w.required, name.constData());
            QVERIFY2(g.allowZeroLength == w.allowZeroLength, name.constData());
            QVERIFY2(g.defaultValue == w.defaultValue, name.constData());
        }
    }
}

void TestDravikStructure::keys_data()
{
    // Each row inserts first and then second, and expects error for the second insert; 0 means
    // both rows are accepted.
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QVariantList>("first");
    QTest::addColumn<QVariantList>("second");
    QTest::addColumn<int>("error");

    const QString fadok = QStringLiteral("INSERT INTO fadok (Indrsp, Numer) VALUES (?, ?)");
    // Text keys compare without case, so 'UPRADSWRSP' and 'uprADswrsp' collide.
    QTest::newRow("dbpar key ignores case")
        << QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES (?, ?)")
        << QVariantList { "UPRADSWRSP", "1" } << QVariantList { "uprADswrsp", "0" } << 3022;
    QTest::newRow("document number ignores case")
        << fadok << QVariantList { 1, "1/FV" } << QVariantList { 1, "1/fv" } << 3022;
    // Indrsp is part of the document key, so the same number in register 2 is accepted.
    QTest::newRow("same number, other register")
        << fadok << QVariantList { 1, "1/FV" } << QVariantList { 2, "1/FV" } << 0;
    // A NULL Numer is refused on its own, with the same code the "required" rows of
    // recordCheckFollowsTheCatalogue expect.
    QTest::newRow("document without a number")
        << fadok << QVariantList { 1, "1/FV" } << QVariantList { 1, QVariant() } << 3314;
    QTest::newRow("period") << QStringLiteral("INSERT INTO dboko (Miesiac, Rok) VALUES (?, ?)")
                            << QVariantList { 3, 2024 } << QVariantList { 3, 2024 } << 3022;
    QTest::newRow("user rights") << QStringLiteral(
        "INSERT INTO dbupr (Indoso, Indprg) VALUES (?, ?)")
                                 << QVariantList { "AD", "FA" } << QVariantList { "ad", "fa" }
                                 << 3022;
    // Indprg is part of the swwks key, so TOW may appear once for FA and once for MG.
    QTest::newRow("accounting marker of a program")
        << QStringLiteral("INSERT INTO swwks (Indprg, Indwks) VALUES (?, ?)")
        << QVariantList { "FA", "TOW" } << QVariantList { "MG", "TOW" } << 0;
    // rok is part of the cash key, so '1/01' may recur in 2024.
    QTest::newRow("cash number recurs in another period")
        << QStringLiteral("INSERT INTO kadok (indrka, numer, rok) VALUES (?, ?, ?)")
        << QVariantList { 1, "1/01", 2023 } << QVariantList { 1, "1/01", 2024 } << 0;
    // fapoz has no unique key: the identical line twice is accepted.
    QTest::newRow("lines are not unique")
        << QStringLiteral("INSERT INTO fapoz (Indrsp, Numer, Pozycja, WskKor) VALUES (?, ?, ?, ?)")
        << QVariantList { 1, "1/FV", 1, false } << QVariantList { 1, "1/FV", 1, false } << 0;
}

void TestDravikStructure::keys()
{
    QFETCH(QString, insert);
    QFETCH(QVariantList, first);
    QFETCH(QVariantList, second);
    QFETCH(int, error);
    dao::Database db = openDb(freshDatabase());
    db.execute(insert, first);
    // Only the second insert is measured; the first one sets up the clash.
    QCOMPARE(errorOf([&] { db.execute(insert, second); }), error);
}

void TestDravikStructure::recordCheckFollowsTheCatalogue_data()
{
    // Each row sets one field of a new record and expects the code that saving it gives, 0 when it
    // saves.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("error");
    QTest::newRow("contractor name required") << "swkon"
                                              << "nazwa" << QVariant() << 3314;
    QTest::newRow("contractor name not empty") << "swkon"
                                               << "nazwa" << QVariant("") << 3315;
    // TerPlat, Rysunek and wartosc accept '' where nazwa refuses it, as their catalogue entries
    // decide.
    QTest::newRow("payment term may be empty") << "swkon"
                                               << "TerPlat" << QVariant("") << 0;
    QTest::newRow("picture may be empty") << "swpro"
                                          << "Rysunek" << QVariant("") << 0;
    QTest::newRow("template required") << "swrsp"
                                       << "NumSzablon" << QVariant() << 3314;
    QTest::newRow("parameter value may be empty") << "dbpar"
                                                  << "wartosc" << QVariant("") << 0;
    // 21 characters is more than swkon.symbol allows.
    QTest::newRow("text longer than its field")
        << "swkon"
        << "symbol" << QVariant(QString(21, QLatin1Char('x'))) << 3163;
}

// The database layer's record check reads Required, AllowZeroLength and the widths from the
// catalogue the tool writes.
void TestDravikStructure::recordCheckFollowsTheCatalogue()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, error);
    dao::Database db = openDb(freshDatabase());
    dao::Recordset rs = db.openTable(table);
    // The new record is written only by update inside errorOf below.
    rs.addNew();
    // Valid values for the fields the rows below must hold.
    if (table == QLatin1String("swkon") && field != QLatin1String("nazwa"))
        rs.setValue(QStringLiteral("nazwa"), QStringLiteral("Firma"));
    if (table == QLatin1String("swrsp") && field != QLatin1String("NumSzablon"))
        rs.setValue(QStringLiteral("NumSzablon"), QStringLiteral("Numer"));
    // dbpar needs Indpar for its key whichever field is under test.
    if (table == QLatin1String("dbpar"))
        rs.setValue(QStringLiteral("Indpar"), QStringLiteral("Klucz"));
    // setValue and update are both inside errorOf, so whichever of them rejects the value gives
    // the code.
    const qint32 got = errorOf([&] {
        rs.setValue(field, value);
        rs.update();
    });
    QCOMPARE(got, error);
    // A new row's Yes/No fields start False, never Null.
    if (table == QLatin1String("swkon") && error == 0) {
        // Aktywny was never set, so the false read here comes from the field's default.
        dao::Recordset back = db.openRecordset(QStringLiteral("SELECT Aktywny FROM swkon"));
        QCOMPARE(back.value(0), QVariant(false));
    }
}

void TestDravikStructure::passwordProtectedFile()
{
    // Created directly with a password, not copied from the template.
    const QString path = m_scratch->file(QStringLiteral("chroniona.db"));
    dravik::createOrUpgrade(path, QStringLiteral("tajne hasło"));
    QCOMPARE(dao::probeFile(path), dao::FileKind::Encrypted);
    // Without the password, and with a wrong one, opening and upgrading both fail with the same
    // code.
    QCOMPARE(errorOf([&] { openDb(path); }), 3031);
    QCOMPARE(errorOf([&] { dravik::createOrUpgrade(path, QStringLiteral("inne")); }), 3031);
    dao::Database db = openDb(path, QStringLiteral("tajne hasło"));
    // With the right password, every defined table is there.
    QCOMPARE(db.tableNames().size(), dravik::tableDefinitions().size());
}

// An older file: tables missing, a table lacking fields, a table without its key and with a
// narrower field, another program's column, index and table.
void TestDravikStructure::upgradeKeepsRowsAndAddsWhatIsMissing()
{
    const QString path = m_scratch->file(QStringLiteral("stara.db"));
    // Beta is deleted, so Indkon runs 1, 3 with a gap and the AUTOINCREMENT counter stands at 3.
    // fadok has no key and a 10-wide Numer. dbprg says FA 2.15 and holds a ZM row, and obca
    // belongs to no program.
    makeFile(path,
        QStringLiteral(
            "CREATE TABLE swkon (Indkon INTEGER PRIMARY KEY AUTOINCREMENT, nazwa VARCHAR(255) "
            "COLLATE NOCASE, Dodatkowe VARCHAR(10));"
            "INSERT INTO swkon (nazwa, Dodatkowe) VALUES ('Alfa', 'x'), ('Beta', NULL), ('Gamma', "
            "'z');"
            "DELETE FROM swkon WHERE nazwa = 'Beta';"
            "CREATE TABLE fadok (Indrsp INTEGER, Numer VARCHAR(10), WartNetto DECIMAL(19,4), "
            "Wskzam BOOLEAN);"
            "INSERT INTO fadok VALUES (1, '1/2024', 100.5, -1), (1, '2/2024', 20, 0), (2, "
            "'1/2024', 7, NULL);"
            "CREATE INDEX obcy_fadok ON fadok (WartNetto);"
            "CREATE TABLE dbprg (indprg VARCHAR(2), VerMajor SMALLINT, VerMinor SMALLINT);"
            "INSERT INTO dbprg VALUES ('FA', 2, 15), ('ZM', 1, 3);"
            "CREATE TABLE obca (a INTEGER); INSERT INTO obca VALUES (42);"));
    dravik::createOrUpgrade(path);

    dao::Database db = openDb(path);
    // Every defined table now exists, and the foreign table obca keeps its row.
    for (const dao::TableDef &t : dravik::tableDefinitions())
        QVERIFY2(db.tableExists(t.name), qPrintable(t.name));
    QCOMPARE(db.scalar(QStringLiteral("SELECT a FROM obca")).toInt(), 42);

    // Added fields; rows, their counters and the other program's column kept.
    dao::Recordset kon = db.openRecordset(QStringLiteral(
        "SELECT Indkon, nazwa, Dodatkowe, Aktywny, TerPlat FROM swkon ORDER BY Indkon"));
    // Only Alfa and Gamma remain. The new Aktywny column reads false and the new TerPlat reads
    // NULL.
    QCOMPARE(kon.recordCount(), 2);
    QCOMPARE(kon.value(0).toInt(), 1);
    QCOMPARE(kon.value(1).toString(), QStringLiteral("Alfa"));
    QCOMPARE(kon.value(2).toString(), QStringLiteral("x"));
    QCOMPARE(kon.value(3), QVariant(false));
    QVERIFY(kon.value(4).isNull());
    kon.moveNext();
    QCOMPARE(kon.value(0).toInt(), 3);
    // The next counter is 4, not 2, so the counter's high mark of 3 survived the upgrade.
    db.execute(QStringLiteral("INSERT INTO swkon (nazwa) VALUES ('Delta')"));
    QCOMPARE(db.lastInsertId(), qint64(4));
    // The foreign column Dodatkowe stays and is also entered in the catalogue.
    QVERIFY(db.tableDef(QStringLiteral("swkon")).field(QStringLiteral("Dodatkowe")));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM dbkatalog WHERE Tablica = 'swkon' AND "
                                      "Pole = 'Dodatkowe'"))
                 .toInt(),
        1);

    // The rebuilt table: same rows, the key in force, the other program's index kept.
    dao::Recordset dok = db.openRecordset(QStringLiteral(
        "SELECT Indrsp, Numer, WartNetto, Wskzam FROM fadok ORDER BY Indrsp, Numer"));
    QCOMPARE(dok.recordCount(), 3);
    // 100.5 in a DECIMAL(19,4) column reads back as the raw Currency value 1005000, that is 100.5
    // times 10000. Wskzam -1 reads true.
    QCOMPARE(dok.value(2).value<vtext::Currency>(), vtext::Currency::fromRaw(1005000));
    QCOMPARE(dok.value(3), QVariant(true));
    // Numer is widened from 10 to 20, and the case-insensitive key now refuses a second (1,
    // '1/2024').
    QCOMPARE(db.tableDef(QStringLiteral("fadok")).field(QStringLiteral("Numer"))->size, 20);
    QCOMPARE(errorOf([&] {
        db.execute(QStringLiteral("INSERT INTO fadok (Indrsp, Numer) VALUES (1, '1/2024')"));
    }),
        3022);
    // The foreign index obcy_fadok exists again after the rebuild.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'obcy_fadok'"))
            .toInt(),
        1);

    // FA is raised from 15 to 17, while ZM, another program's row, keeps 3.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT VerMinor FROM dbprg WHERE indprg = 'FA'")).toInt(), 17);
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT VerMinor FROM dbprg WHERE indprg = 'ZM'")).toInt(), 3);

    // A current structure is left alone.
    const int version = schemaVersion(db);
    // The handle is closed before the second upgrade opens the file itself.
    db.close();
    dravik::createOrUpgrade(path);
    db = openDb(path);
    QCOMPARE(schemaVersion(db), version);
}

// Rows that break the new key stop the upgrade; the file stays as it was.
void TestDravikStructure::failedUpgradeChangesNothing()
{
    const QString path = m_scratch->file(QStringLiteral("zduplikowana.db"));
    // '1/FV' and '1/fv' clash under the case-insensitive key that keys() checks.
    makeFile(path,
        QStringLiteral("CREATE TABLE fadok (Indrsp INTEGER, Numer TEXT);"
                       "INSERT INTO fadok VALUES (1, '1/FV'), (1, '1/fv');"));
    // The upgrade throws on the key; the checks below show it was all or nothing.
    QCOMPARE(errorOf([&] { dravik::createOrUpgrade(path); }), 3022);
    dao::Database db = openDb(path);
    QCOMPARE(db.tableNames(), QStringList { QStringLiteral("fadok") });
    // Not even the catalogue table was left behind, and both rows remain.
    QVERIFY(!db.tableExists(QLatin1String(dao::kCatalogTable)));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM fadok")).toInt(), 2);
}

// A file of version 2.15 where the warehouse program added a column with its rules to fapoz and a
// trigger on it: the rebuild of fapoz keeps both. A trigger that cannot be made again stops the
// upgrade with a message naming it, and nothing is changed.
void TestDravikStructure::rebuildKeepsOtherProgramsRulesAndTriggers()
{
    // The column definitions hold NOT NULL, a default containing a comma, brackets and a doubled
    // quote, a check, and a bracketed name with a space; a rebuild has to carry each of them
    // through intact.
    const QString script = QStringLiteral(
        "CREATE TABLE fapoz (Indrsp INTEGER, Numer VARCHAR(10), Pozycja SMALLINT, "
        "MgIlosc DOUBLE NOT NULL DEFAULT 0, "
        "[Mg Uwagi] VARCHAR(40) DEFAULT 'brak, (''pusto'')' CHECK (length([Mg Uwagi]) <= 40), "
        "Ilosc DOUBLE);"
        "CREATE TABLE mglog (Numer VARCHAR(10), Ilosc DOUBLE);"
        "CREATE TRIGGER mg_fapoz AFTER INSERT ON fapoz BEGIN "
        "INSERT INTO mglog (Numer, Ilosc) VALUES (new.Numer, new.MgIlosc); END;"
        "INSERT INTO fapoz (Indrsp, Numer, Pozycja, MgIlosc, Ilosc) VALUES (1, '1/2024', 1, 2.5, 2);"
        "CREATE TABLE dbprg (indprg VARCHAR(2), VerMajor SMALLINT, VerMinor SMALLINT);"
        "INSERT INTO dbprg VALUES ('FA', 2, 15), ('MG', 1, 4);");

    // The trigger cannot be made again (the engine refuses it): the upgrade fails naming it, and
    // the file is as it was.
    const QString refused = m_scratch->file(QStringLiteral("odmowa.db"));
    makeFile(refused, script);
    {
        dao::Database db = openDb(refused);
        // The authorizer on this connection denies only CREATE TRIGGER, so the upgrade runs until
        // it tries to make mg_fapoz again.
        sqlite3_set_authorizer(
            db.handle(),
            [](void *, int action, const char *, const char *, const char *, const char *) {
                return action == SQLITE_CREATE_TRIGGER ? SQLITE_DENY : SQLITE_OK;
            },
            nullptr);
        QString message;
        try {
            // upgradeDatabase works on this open handle, so the authorizer set on it is in force.
            dravik::upgradeDatabase(db);
        } catch (const dao::Error &e) {
            message = e.description();
        }
        // The error text must name the trigger.
        QVERIFY2(message.contains(QLatin1String("mg_fapoz")), qPrintable(message));
    }
    {
        // A new connection has no authorizer. It sees no catalogue, the trigger still in place,
        // and FA still at 15.
        dao::Database db = openDb(refused);
        QVERIFY(!db.tableExists(QLatin1String(dao::kCatalogTable)));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                          "'trigger' AND name = 'mg_fapoz'"))
                     .toInt(),
            1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT VerMinor FROM dbprg WHERE indprg = 'FA'")).toInt(),
            15);
    }

    const QString path = m_scratch->file(QStringLiteral("magazyn.db"));
    makeFile(path, script);
    // The first round upgrades the 2.15 file; the second runs on an already current file and must
    // give the same results.
    for (int round = 0; round < 2; ++round) {
        dravik::createOrUpgrade(path);
        dao::Database db = openDb(path);
        QCOMPARE(db.tableDef(QStringLiteral("fapoz")).field(QStringLiteral("Numer"))->size, 20);
        QCOMPARE(db.scalar(QStringLiteral("SELECT MgIlosc FROM fapoz WHERE Numer = '1/2024'"))
                     .toDouble(),
            2.5);
        // The column keeps its NOT NULL and its default, the other its default and its check.
        const QString numer = QStringLiteral("%1/2025").arg(round + 1);
        db.execute(QStringLiteral("INSERT INTO fapoz (Indrsp, Numer, Pozycja) VALUES (1, ?, 1)"),
            { numer });
        // MgIlosc is left out of the insert, so 0.0 comes from its default, and [Mg Uwagi] gets
        // its default with the comma and quotes intact.
        QCOMPARE(db.scalar(QStringLiteral("SELECT MgIlosc FROM fapoz WHERE Numer = ?"), { numer })
                     .toDouble(),
            0.0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT [Mg Uwagi] FROM fapoz WHERE Numer = ?"), { numer })
                     .toString(),
            QStringLiteral("brak, ('pusto')"));
        // A NULL MgIlosc and a 41-character [Mg Uwagi] must both fail; only a non-zero code is
        // required.
        QVERIFY(errorOf([&] {
            db.execute(QStringLiteral("INSERT INTO fapoz (Indrsp, Numer, Pozycja, MgIlosc) VALUES "
                                      "(1, 'x', 1, NULL)"));
        }) != 0);
        QVERIFY(errorOf([&] {
            db.execute(QStringLiteral("UPDATE fapoz SET [Mg Uwagi] = ? WHERE Numer = ?"),
                { QString(41, QLatin1Char('x')), numer });
        }) != 0);
        // The trigger is there and works.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM mglog WHERE Numer = ?"), { numer })
                     .toInt(),
            1);
        // The rebuild also raised FA to 17.
        QCOMPARE(db.scalar(QStringLiteral("SELECT VerMinor FROM dbprg WHERE indprg = 'FA'")).toInt(),
            17);
    }
}

// An older fadok without the key column gets it, with its index, filled from the names; a name
// changed outside the program (the key gone stale or lost) is mended by the next upgrade. The
// file stays usable by the standard command-line tool: nothing in it needs the program's
// collation or functions.
void TestDravikStructure::upgradeSetsTheBuyerSortKeys()
{
    const QString path = m_scratch->file(QStringLiteral("klucze.db"));
    // The names include Ł and Ą, a NULL and an empty string, and there is no NazkonKlucz column
    // yet.
    makeFile(path,
        QStringLiteral(
            "CREATE TABLE fadok (Indrsp INTEGER, Numer VARCHAR(20), Nazkon VARCHAR(255));"
            "INSERT INTO fadok VALUES (1, '1', 'Łódź'), (1, '2', 'lody'), (1, '3', NULL), "
            "(1, '4', ''), (1, '5', 'Zebra'), (1, '6', 'Ąbc');"));
    // True when each NULL name has a NULL key and every other key equals vtext::polishSortKey of
    // its name; it warns with the document number at the first mismatch.
    const auto keysMatchNames = [](dao::Database &db) {
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT Numer, Nazkon, NazkonKlucz FROM fadok ORDER BY Numer"));
        for (; !rs.eof(); rs.moveNext()) {
            const bool ok = rs.value(1).isNull()
                ? rs.value(2).isNull()
                : rs.value(2).toByteArray() == vtext::polishSortKey(rs.value(1).toString());
            if (!ok) {
                qWarning(
                    "document %s: the key is not its name's", qPrintable(rs.value(0).toString()));
                return false;
            }
        }
        return true;
    };
    // Numbers of register 1 in key order, with rowid breaking ties.
    const auto byKey = [](dao::Database &db) {
        QStringList out;
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT Numer FROM fadok WHERE Indrsp = 1 ORDER BY NazkonKlucz, rowid"));
        for (; !rs.eof(); rs.moveNext())
            out << rs.value(0).toString();
        return out;
    };

    dravik::createOrUpgrade(path);
    dao::Database db = openDb(path);
    QVERIFY(keysMatchNames(db));
    // The NULL name sorts first and '' next, then Ąbc, lody, Łódź, Zebra: Ą comes before l, and Ł
    // after it.
    QCOMPARE(byKey(db), QStringList({ "3", "4", "6", "2", "1", "5" }));
    // The index on the key is created under this exact name.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                      "name = 'fadok_Indrsp_NazkonKlucz_Indkon_Indfpl'"))
                 .toInt(),
        1);

    // Names changed by another tool: one key left stale, one dropped.
    db.execute(QStringLiteral("UPDATE fadok SET Nazkon = 'Ala' WHERE Numer = '5'"));
    db.execute(QStringLiteral("UPDATE fadok SET NazkonKlucz = NULL WHERE Numer = '1'"));
    db.close();
    // The next upgrade must recompute the stale key of number 5 and refill the dropped key of
    // number 1.
    dravik::createOrUpgrade(path);
    db = openDb(path);
    QVERIFY(keysMatchNames(db));
    // 'Ala' for number 5 now sorts before Ąbc, and number 1 sorts again after lody, giving 3, 4,
    // 5, 6, 2, 1.
    QCOMPARE(byKey(db), QStringList({ "3", "4", "5", "6", "2", "1" }));
    db.close();

    const QString tool = sqliteTool();
    if (tool.isEmpty())
        QSKIP("no sqlite3 command-line tool");
    // The tool changes a name without touching its key, orders by the stored keys with NULL-named
    // number 3 first, and runs integrity_check; the output lines must be "3" and "ok".
    const ToolRun run = runTool(tool, path,
        QStringLiteral("UPDATE fadok SET Nazkon = 'Ewa' WHERE Numer = '2'; "
                       "SELECT Numer FROM fadok WHERE Indrsp = 1 ORDER BY NazkonKlucz LIMIT 1; "
                       "PRAGMA integrity_check;"));
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), QStringList({ "3", "ok" }));
    // Nothing may appear on standard error, so the tool met no unknown collation or function.
    QCOMPARE(run.err, QString());
}

// An older fadok gets the number indexes (one of them stood under its name with other terms) and
// the closed documents' index;
// their expression orders the numbers as the program's Val does; a second upgrade leaves them as
// they are; the standard command-line tool still writes the table and uses them.
void TestDravikStructure::upgradeAddsTheNumberIndexes()
{
    const QString path = m_scratch->file(QStringLiteral("numery.db"));
    // The numbers include a leading space, a decimal, a minus sign, a letter prefix and one with
    // no slash. The old index already bears a NumerWartosc name but has plain Numer as its last
    // column.
    makeFile(path,
        QStringLiteral(
            "CREATE TABLE fadok (Indrsp INTEGER, Numer VARCHAR(20), Miesiac INTEGER, Rok INTEGER);"
            "CREATE INDEX fadok_Indrsp_Rok_NumerWartosc ON fadok (Indrsp, Rok, Numer);"
            "INSERT INTO fadok VALUES (1, '12/05/2024', 5, 2024), (1, '120/05/2024', 5, 2024), "
            "(1, ' 7/05/2024', 5, 2024), (1, '12.5/05/2024', 5, 2024), (1, 'FV/3', 5, 2024), "
            "(1, '9/05/2024', 5, 2024), (1, '-4/05/2024', 5, 2024), (1, '112', 5, 2024);"));
    // Lists both indexes whose names end in NumerWartosc with their rootpage and SQL, so the
    // comparison after a second upgrade covers where each index is stored as well as how it is
    // defined.
    const auto indexes = [](dao::Database &db) {
        QStringList out;
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT name, rootpage, sql FROM sqlite_master WHERE type = 'index' AND "
                           "name LIKE 'fadok%NumerWartosc' ORDER BY name"));
        for (; !rs.eof(); rs.moveNext())
            out << QStringLiteral("%1 %2 %3")
                       .arg(rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString());
        return out;
    };
    const auto numbers = [](dao::Database &db, const char *order) {
        QStringList out;
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT Numer FROM fadok ORDER BY %1").arg(QLatin1String(order)));
        for (; !rs.eof(); rs.moveNext())
            out << rs.value(0).toString();
        return out;
    };

    dravik::createOrUpgrade(path);
    dao::Database db = openDb(path);
    const QStringList first = indexes(db);
    QCOMPARE(first.size(), 2);
    // Sorted by name, the Miesiac index comes first; the old index now has CAST(Numer AS REAL) in
    // place of Numer.
    QVERIFY2(first.at(0).endsWith(
                 QLatin1String("(\"Indrsp\", \"Rok\", \"Miesiac\", CAST(Numer AS REAL))")),
        qPrintable(first.at(0)));
    QVERIFY2(first.at(1).endsWith(QLatin1String("(\"Indrsp\", \"Rok\", CAST(Numer AS REAL))")),
        qPrintable(first.at(1)));
    // The closed documents' partial index comes with them.
    QCOMPARE(db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = "
                                      "'fadok_Indrsp_Rok_Miesiac_Zamkniete'"))
                 .toString(),
        QStringLiteral("CREATE INDEX \"fadok_Indrsp_Rok_Miesiac_Zamkniete\" ON \"fadok\" "
                       "(\"Indrsp\", \"Rok\", \"Miesiac\") WHERE Wskzam <> 0"));
    // CAST reads the leading number of the text: '120/05/2024' is 120, ' 7/05/2024' is 7,
    // '12.5/05/2024' is 12.5, '-4/05/2024' is -4, 'FV/3' is 0 and '112' is 112. The program's Val
    // must give the same order, with Numer breaking ties.
    QCOMPARE(numbers(db, "CAST(Numer AS REAL), Numer"), numbers(db, "Val(Numer), Numer"));
    // 120 is greater than 112, so '120/05/2024' comes first even though '112' has no date part.
    QCOMPARE(numbers(db, "CAST(Numer AS REAL) DESC").first(), QStringLiteral("120/05/2024"));
    db.close();
    dravik::createOrUpgrade(path);
    db = openDb(path);
    // The second upgrade leaves the names, pages and SQL as they were.
    QCOMPARE(indexes(db), first);
    db.close();

    const QString tool = sqliteTool();
    if (tool.isEmpty())
        QSKIP("no sqlite3 command-line tool");
    // The tool inserts number 121, changes 9 to 8, asks for the top number of May 2024, then asks
    // for the query plan of the top number of 2024, then runs an integrity check.
    const ToolRun run = runTool(tool, path,
        QStringLiteral(
            "INSERT INTO fadok (Indrsp, Numer, Miesiac, Rok) VALUES (1, '121/05/2024', 5, 2024);"
            "UPDATE fadok SET Numer = '8/05/2024' WHERE Numer = '9/05/2024';"
            "SELECT Numer FROM fadok WHERE Indrsp = 1 AND Rok = 2024 AND Miesiac = 5 "
            "ORDER BY CAST(Numer AS REAL) COLLATE BINARY DESC LIMIT 1;"
            "EXPLAIN QUERY PLAN SELECT Numer FROM fadok WHERE Indrsp = 1 AND Rok = 2024 "
            "ORDER BY CAST(Numer AS REAL) COLLATE BINARY DESC LIMIT 1;"
            "PRAGMA integrity_check;"));
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    const QString &out = run.out;
    // 121/05/2024 now heads the month. The plan names the NumerWartosc index and has no TEMP
    // B-TREE, so the index alone gives the order.
    QVERIFY2(out.startsWith(QLatin1String("121/05/2024\n")), qPrintable(out));
    QVERIFY2(out.contains(QLatin1String("fadok_Indrsp_Rok_NumerWartosc")), qPrintable(out));
    QVERIFY2(!out.contains(QLatin1String("TEMP B-TREE")), qPrintable(out));
    QVERIFY2(out.endsWith(QLatin1String("ok\n")), qPrintable(out));
    QCOMPARE(run.err, QString());
}

// Contractors imported by an earlier version carry the kind "Regon", which the contractor editor
// did not recognise (and erased on the next save): the upgrade stores the program's spelling and
// leaves kinds it does not know alone.
void TestDravikStructure::upgradeMendsIdentifierKinds()
{
    const QString path = m_scratch->file(QStringLiteral("rodzaje.db"));
    // Kinds in mixed case, one NULL and one KRS; the table has no catalogue yet.
    makeFile(path,
        QStringLiteral("CREATE TABLE swkon (Indkon INTEGER PRIMARY KEY AUTOINCREMENT, nazwa "
                       "VARCHAR(255), SymIde VARCHAR(5), NumIde VARCHAR(20));"
                       "INSERT INTO swkon (nazwa, SymIde, NumIde) VALUES ('a', 'Regon', '1'), "
                       "('b', 'nip', '2'), ('c', 'Pesel', '3'), ('d', 'REGON', '4'), "
                       "('e', NULL, '5'), ('f', 'KRS', '6');"));
    // SymIde in row order, with NULL shown as "(null)".
    const auto kinds = [](dao::Database &db) {
        QStringList out;
        dao::Recordset rs
            = db.openRecordset(QStringLiteral("SELECT SymIde FROM swkon ORDER BY Indkon"));
        for (; !rs.eof(); rs.moveNext())
            out << (rs.value(0).isNull() ? QStringLiteral("(null)") : rs.value(0).toString());
        return out;
    };
    dravik::createOrUpgrade(path);
    dao::Database db = openDb(path);
    // Regon, nip and Pesel come out in capitals and REGON stays as it is; NULL and KRS are
    // unchanged.
    QCOMPARE(kinds(db), QStringList({ "REGON", "NIP", "PESEL", "REGON", "(null)", "KRS" }));
    // The row itself keeps its name and number.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM swkon WHERE NumIde = '1' AND "
                                      "nazwa = 'a'"))
                 .toInt(),
        1);
}

void TestDravikStructure::programVersion_data()
{
    // major and minor are written over FA's row before the upgrade; after is the expected
    // "major.minor" text.
    QTest::addColumn<QVariant>("major");
    QTest::addColumn<QVariant>("minor");
    QTest::addColumn<QString>("after");
    QTest::newRow("2.15 older") << QVariant(2) << QVariant(15) << "2.17";
    // 1.30 becomes 2.17: the major number decides before the minor.
    QTest::newRow("1.30 older") << QVariant(1) << QVariant(30) << "2.17";
    QTest::newRow("2.20 newer stays") << QVariant(2) << QVariant(20) << "2.20";
    QTest::newRow("3.0 newer stays") << QVariant(3) << QVariant(0) << "3.0";
    // A row with both numbers NULL counts as older and is raised.
    QTest::newRow("no version") << QVariant() << QVariant() << "2.17";
}

void TestDravikStructure::programVersion()
{
    QFETCH(QVariant, major);
    QFETCH(QVariant, minor);
    QFETCH(QString, after);
    const QString path = freshDatabase();
    {
        // The handle lives only in this block, so it is gone before createOrUpgrade runs.
        dao::Database db = openDb(path);
        db.execute(
            QStringLiteral("UPDATE dbprg SET VerMajor = ?, VerMinor = ? WHERE indprg = 'FA'"),
            { major, minor });
    }
    dravik::createOrUpgrade(path);
    dao::Database db = openDb(path);
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT VerMajor, VerMinor FROM dbprg WHERE indprg = 'FA'"));
    // There is still exactly one FA row: the version is updated in place, not added as a new row.
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(QStringLiteral("%1.%2").arg(rs.value(0).toInt()).arg(rs.value(1).toInt()), after);
}

// Runs the tests without a GUI application object; the .moc include supplies the Q_OBJECT code for
// a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDravikStructure)
#include "tst_dravik_structure.moc"
