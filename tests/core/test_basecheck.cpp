// The check of a database file: plain and protected files, the suite's tables and this program's
// row, the structure upgrade by the real structure tool (and by stand-ins that fail to answer),
// and what the check leaves untouched (the open connection's password, the current user); a file
// of random bytes.

#include "core/basecheck.h"
#include "core/basepar.h"
#include "core/login.h"
#include "core/regstore.h"
#include "dravik/structure.h"
#include "platform/db/error.h"
#include "platform/errors/errors.h"
#include "platform/ui/kellist.h"
#include "support/nobody.h"
#include "support/uiharness.h"
#include "usersfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

using uitest::UiHarness;
using vui::Answer;

namespace {

const QString kPassword = QStringLiteral("sekret");

dao::Database openFile(const QString &path, const QString &password = QString())
{
    dao::OpenOptions o;
    o.password = password;
    return dao::Database::open(path, o);
}

// A database of the current structure with an administrator "JK" without a password, who is
// remembered for the login (so the login is silent).
QString makeDatabase(UiHarness &h, const QString &name, const QString &password = QString())
{
    const QString path = h.scratch().file(name);
    dravik::createOrUpgrade(path, password);
    dao::Database db = openFile(path, password);
    usersfixture::addUser(
        db, QStringLiteral("JK"), QStringLiteral("Kowalski"), QStringLiteral("Jan"), true, true);
    db.close();
    RegSave(RegSettings().ProgramKey, QStringLiteral("Uzytkownik"), QStringLiteral("JK"));
    return path;
}

void execute(const QString &path, const QString &password, const QString &sql)
{
    dao::Database db = openFile(path, password);
    db.executeScript(sql);
    db.close();
}

QVariant scalar(const QString &path, const QString &password, const QString &sql)
{
    dao::Database db = openFile(path, password);
    const QVariant v = db.scalar(sql);
    db.close();
    return v;
}

const QString kWrongPassword = QStringLiteral(
    "Hasło jest nieprawidłowe albo plik nie jest bazą danych programu Velonis VAT.");

void answerPassword(UiHarness &h, const QString &typed)
{
    h.onModal(QStringLiteral("dlgBazaHaslo"), [typed](QDialog &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Podaj hasło"));
        QCOMPARE(UiHarness::find<QLineEdit>(&d, QStringLiteral("txtOpis"))->text(),
            QStringLiteral("Tajna"));
        UiHarness::find<QLineEdit>(&d, QStringLiteral("txtHaslo"))->setText(typed);
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
}

QString toolStatus()
{
    return RegRead(RegKeyDravik, QStringLiteral("Aktualizacja status"), QString());
}

// Nobody else may still hold the file when the check has ended.
bool fileFree(const QString &path, const QString &password = QString())
{
    dao::OpenOptions o;
    o.password = password;
    o.exclusive = true;
    o.busyTimeoutMs = 0;
    try {
        dao::Database db = dao::Database::open(path, o);
        db.close();
        return true;
    } catch (const dao::Error &) {
        return false;
    }
}

// A stand-in of the structure tool in the suite folder: a shell script of body.
void writeTool(const QString &suite, const QString &body)
{
    QFile script(QDir(suite).filePath(QStringLiteral("dravik")));
    QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("#!/bin/sh\n" + body.toUtf8() + "\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
}

// Watches the structure tool's progress window while the wait runs, as the user sees it; with
// stopAtSecond >= 0 presses "Przerwij" once the shown time reaches that second.
struct ProgressWatch {
    explicit ProgressWatch(int stopAtSecond)
    {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [this, stopAtSecond] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() != QLatin1String("dlgAktualizacjaStruktury") || !w->isVisible())
                    continue;
                seen = true;
                window = w;
                opis = w->findChild<QLabel *>(QStringLiteral("labOpis"))->text();
                czas = w->findChild<QLabel *>(QStringLiteral("labCzas"))->text();
                if (stopAtSecond >= 0
                    && czas
                        == QStringLiteral("Czas: 0:%1").arg(stopAtSecond, 2, 10, QLatin1Char('0')))
                    w->findChild<QPushButton *>(QStringLiteral("cmdPrzerwij"))->click();
            }
        });
        timer.start();
    }
    QTimer timer;
    bool seen = false;
    QPointer<QWidget> window;
    QString opis;
    QString czas;
};

struct Result {
    bool ok = false;
    QString password = QStringLiteral("(nie ustawione)");
    bool readOnly = true;
    QString user = QStringLiteral("(nie ustawiony)");
};

Result check(const QString &path, bool showMissing = true, bool strict = true)
{
    Result r;
    r.ok = BaseCheck(path, r.password, r.readOnly, r.user, false, showMissing, strict);
    return r;
}

} // namespace

class TestBaseCheck : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { usersfixture::resetCore(); }
    void goodFile();
    void passwordProtectedFile();
    void passwordLongerThanTheProgramSets();
    void olderStructure_data();
    void olderStructure();
    void upgradeDeclined();
    void toolMissingOrSilent();
    void slowUpgradeIsWaitedFor();
    void readOnlyFileWithAdministratorWithoutPassword_data();
    void readOnlyFileWithAdministratorWithoutPassword();
    void fileWithoutProgramRow();
    void fileWithoutSuiteTables();
    void randomBytes();
};

void TestBaseCheck::init()
{
    usersfixture::resetCore();
}

void TestBaseCheck::goodFile()
{
    UiHarness h(uitest::noDatabase());
    const QString path = makeDatabase(h, QStringLiteral("Firma.db"));
    execute(path, QString(), QStringLiteral("INSERT INTO dbpar VALUES ('BaseReadOnly', '1')"));
    UserCode = QStringLiteral("ZZ");
    const Result r = check(path);
    QVERIFY(r.ok);
    QCOMPARE(r.password, QString());
    QVERIFY(r.readOnly);
    QCOMPARE(r.user, QStringLiteral("JK"));
    // The checked user is handed back; the current user and connection are untouched.
    QCOMPARE(UserCode, QStringLiteral("ZZ"));
    QVERIFY(!BaseConnected);
    QVERIFY(fileFree(path));

    // The extension in capitals fails silently; so does the pattern.
    QFile::copy(path, h.scratch().file(QStringLiteral("KOPIA.DB")));
    QVERIFY(!check(h.scratch().file(QStringLiteral("KOPIA.DB"))).ok);
    QVERIFY(!check(QStringLiteral("*.db")).ok);
}

void TestBaseCheck::passwordProtectedFile()
{
    UiHarness h(uitest::noDatabase());
    const QString path = makeDatabase(h, QStringLiteral("Tajna.db"), kPassword);
    BasePassword = QStringLiteral("otwarta"); // the password of the database that is open
    // Each password refused is said so, and asked again.
    answerPassword(h, QStringLiteral("zle"));
    h.prompts().answer(Answer::Ok, QStringLiteral("Podane hasło nie otwiera bazy: Tajna.db."));
    answerPassword(h, QStringLiteral("Sekret"));
    h.prompts().answer(Answer::Ok, kWrongPassword);
    answerPassword(h, kPassword);
    const Result r = check(path);
    QVERIFY(r.ok);
    QCOMPARE(r.password, kPassword);
    QCOMPARE(r.user, QStringLiteral("JK"));
    QCOMPARE(BasePassword, QStringLiteral("otwarta"));
    QVERIFY(fileFree(path, kPassword));

    // Cancelled: false, nothing more said.
    const qsizetype said = h.prompts().asked().size();
    h.onModal(QStringLiteral("dlgBazaHaslo"),
        [](QDialog &d) { UiHarness::click(&d, QStringLiteral("cmdAnuluj")); });
    const Result cancelled = check(path);
    QVERIFY(!cancelled.ok);
    QCOMPARE(cancelled.password, QString());
    QCOMPARE(h.prompts().asked().size(), said);
}

void TestBaseCheck::passwordLongerThanTheProgramSets()
{
    // Earlier structure tools set any length; the program still opens such a file.
    UiHarness h(uitest::noDatabase());
    const QString longer = QStringLiteral("haslo-z-dawnej-wersji");
    const QString path = makeDatabase(h, QStringLiteral("Tajna.db"), longer);
    h.onModal(QStringLiteral("dlgBazaHaslo"), [longer](QDialog &d) {
        QTest::keyClicks(UiHarness::find<QLineEdit>(&d, QStringLiteral("txtHaslo")), longer);
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
    const Result r = check(path);
    QVERIFY(r.ok);
    QCOMPARE(r.password, longer);
}

void TestBaseCheck::olderStructure_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("breakUpgrade");
    QTest::newRow("plain, Ok") << QString() << false;
    QTest::newRow("plain, Error") << QString() << true;
    QTest::newRow("encrypted, Ok") << kPassword << false;
    QTest::newRow("encrypted, Error") << kPassword << true;
}

void TestBaseCheck::olderStructure()
{
    QFETCH(QString, password);
    QFETCH(bool, breakUpgrade);
    UiHarness h(uitest::noDatabase());
    RegSettings().FolderPakiet = QFileInfo(QStringLiteral(VELONIS_DRAVIK_EXE)).absolutePath();
    const QString path = makeDatabase(h, QStringLiteral("Tajna.db"), password);
    execute(path, password, QStringLiteral("UPDATE dbprg SET VerMinor = 15 WHERE indprg = 'FA'"));
    if (breakUpgrade) {
        // Rows the current structure's key refuses: the tool cannot rebuild the table.
        execute(path, password,
            QStringLiteral("DROP TABLE dbpar; CREATE TABLE dbpar (Indpar VARCHAR(50) COLLATE "
                           "NOCASE, wartosc VARCHAR(255) COLLATE NOCASE); INSERT INTO dbpar VALUES "
                           "('X', '1'); INSERT INTO dbpar VALUES ('X', '2');"));
    }
    RegSave(RegKeyDravik, QStringLiteral("Aktualizacja status"), QStringLiteral("Ok"));
    if (!password.isEmpty())
        answerPassword(h, password);
    h.prompts().answer(Answer::Yes,
        QStringLiteral("Baza: Tajna.db posiada strukturę danych w "
                       "wersji: 2.15. Wymagana jest struktura bazy w "
                       "wersji: 2.17. Chcesz aktualizować strukture "
                       "bazy teraz?"));
    if (breakUpgrade)
        h.prompts().answer(Answer::Ok,
            QStringLiteral("Aktualizacja bazy: Tajna.db nie powiodła się. Aby sprawdzić przyczynę "
                           "błędu uruchom program Dravik bazy, wybierz opcję: Aktualizuj, napraw "
                           "bazę."));
    const Result r = check(path);
    QCOMPARE(r.ok, !breakUpgrade);
    QCOMPARE(toolStatus(), breakUpgrade ? QStringLiteral("Error") : QStringLiteral("Ok"));
    QCOMPARE(
        scalar(path, password, QStringLiteral("SELECT VerMinor FROM dbprg WHERE indprg = 'FA'"))
            .toInt(),
        breakUpgrade ? 15 : 17);
    const QList<uitest::PromptRecord> &asked = h.prompts().asked();
    QCOMPARE(asked.first().title, BaseCheckVersionTitle);
    QCOMPARE(asked.first().icon, vui::Icon::Exclamation);
    QCOMPARE(asked.first().buttons, vui::Buttons::YesNo);
    if (breakUpgrade)
        QCOMPARE(asked.last().icon, vui::Icon::Critical);
    QVERIFY(h.host().statusText().isEmpty());
    QVERIFY(fileFree(path, password));
}

void TestBaseCheck::upgradeDeclined()
{
    UiHarness h(uitest::noDatabase());
    const QString path = makeDatabase(h, QStringLiteral("Firma.db"));
    execute(path, QString(), QStringLiteral("UPDATE dbprg SET VerMajor = 1, VerMinor = 30"));
    // Declined: the login still runs (here silently), the file is not offered.
    h.prompts().answer(Answer::No, QStringLiteral("w wersji: 1.30"));
    const Result r = check(path);
    QVERIFY(!r.ok);
    QCOMPARE(r.user, QStringLiteral("(nie ustawiony)"));
}

void TestBaseCheck::toolMissingOrSilent()
{
    UiHarness h(uitest::noDatabase());
    const QString path = makeDatabase(h, QStringLiteral("Firma.db"));
    const QString suite = h.scratch().file(QStringLiteral("pakiet"));
    QDir().mkpath(suite);
    RegSettings().FolderPakiet = suite;
    h.prompts().answer(Answer::Ok,
        QStringLiteral("Nie można zlokalizować programu Dravik bazy (dravik). Plik ten powinien "
                       "znajdować się w katalogu programów pakietu BRL: ")
            + suite);
    QVERIFY(!BaseStructUpdate(path, QStringLiteral("Firma.db"), QString()));

    // A tool that never reports: a status left by an earlier run does not end the wait, and no
    // time limit does: the user stops it in the progress window.
    writeTool(suite, QStringLiteral("exec sleep 600"));
    RegSave(RegKeyDravik, QStringLiteral("Aktualizacja status"), QStringLiteral("Ok"));
    h.prompts().answer(Answer::Ok, BaseStructStoppedText.arg(QStringLiteral("Firma.db")));
    ProgressWatch watch(2);
    QVERIFY(!BaseStructUpdate(path, QStringLiteral("Firma.db"), QString()));
    QVERIFY(watch.seen);
    QCOMPARE(watch.opis, QStringLiteral("Trwa aktualizacja struktury bazy: Firma.db…"));
    QCOMPARE(watch.czas, QStringLiteral("Czas: 0:02"));
    QCOMPARE(toolStatus(), QStringLiteral("?"));
    h.verify();
}

void TestBaseCheck::slowUpgradeIsWaitedFor()
{
    // The real tool started late (a large file keeps it busy long): the wait goes on, the progress
    // window shows the time, and no failure is said.
    UiHarness h(uitest::noDatabase());
    const QString path = makeDatabase(h, QStringLiteral("Firma.db"));
    execute(path, QString(), QStringLiteral("UPDATE dbprg SET VerMinor = 15 WHERE indprg = 'FA'"));
    const QString suite = h.scratch().file(QStringLiteral("pakiet"));
    QDir().mkpath(suite);
    RegSettings().FolderPakiet = suite;
    writeTool(
        suite, QStringLiteral("sleep 3\nexec '%1' \"$@\"").arg(QStringLiteral(VELONIS_DRAVIK_EXE)));
    for (int round = 0; round < 2; ++round) {
        ProgressWatch watch(-1);
        QVERIFY(BaseStructUpdate(path, QStringLiteral("Firma.db"), QString()));
        QVERIFY(watch.seen);
        QVERIFY(watch.czas >= QStringLiteral("Czas: 0:02"));
        QCOMPARE(toolStatus(), QStringLiteral("Ok"));
        QVERIFY(!watch.window || !watch.window->isVisible());
    }
    QCOMPARE(
        scalar(path, QString(), QStringLiteral("SELECT VerMinor FROM dbprg WHERE indprg = 'FA'"))
            .toInt(),
        17);
    QVERIFY(fileFree(path));
    h.verify();
}

void TestBaseCheck::readOnlyFileWithAdministratorWithoutPassword_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the file read-only") << "file";
    QTest::newRow("the folder read-only") << "folder";
    QTest::newRow("marked read-only") << "marked";
}

void TestBaseCheck::readOnlyFileWithAdministratorWithoutPassword()
{
    QFETCH(QString, how);
    if (how != QLatin1String("marked") && nobody::rerunNeeded()) {
        // Permission bits do not stop root: the case runs again as "nobody".
        QVERIFY2(nobody::rerun(), qPrintable(nobody::lastOutput()));
        return;
    }
    // An archive copy of a new file: only "AD", who has never set a password.
    UiHarness h(uitest::noDatabase());
    verrors::Recorder errors;
    const QString dir = h.scratch().file(QStringLiteral("archiwum"));
    QVERIFY(QDir().mkpath(dir));
    const QString path = QDir(dir).filePath(QStringLiteral("Firma.db"));
    dravik::createOrUpgrade(path, QString());
    {
        dao::Database db = openFile(path);
        LoginEnsureAdmin(db);
        if (how == QLatin1String("marked"))
            db.execute(QStringLiteral("INSERT INTO dbpar VALUES ('BaseReadOnly', '1')"));
        db.close();
    }
    RegSave(RegSettings().ProgramKey, QStringLiteral("Uzytkownik"), QStringLiteral("AD"));
    const QByteArray locked = QFile::encodeName(how == QLatin1String("folder") ? dir : path);
    if (how != QLatin1String("marked"))
        QVERIFY(::chmod(locked.constData(), how == QLatin1String("folder") ? 0555 : 0444) == 0);
    const auto unlock = qScopeGuard(
        [&] { ::chmod(locked.constData(), how == QLatin1String("folder") ? 0755 : 0644); });
    const QString tail = how == QLatin1String("marked")
        ? QString()
        : QStringLiteral("Baza: Firma.db zostanie otwarta tylko do odczytu.");
    // At the start he comes in, view only, and is told that the password waits for a writable
    // file; then the same through "Zmień użytkownika" on the open connection.
    const auto loginAsAd = [&h] {
        h.onModal(QStringLiteral("dlgUserLista"), [](QDialog &d) {
            UiHarness::find<vui::KelList>(&d, QStringLiteral("lstUzyt"))
                ->setValue(QStringLiteral("AD"));
            UiHarness::click(&d, QStringLiteral("cmdOk"));
        });
        h.onModal(QStringLiteral("dlgUserHaslo"),
            [](QDialog &d) { UiHarness::click(&d, QStringLiteral("cmdOK")); });
        h.prompts().answer(Answer::Ok, LoginReadOnlyNoPasswordText);
    };
    if (!tail.isEmpty())
        h.prompts().answer(Answer::Ok, tail);
    loginAsAd();
    const Result r = check(path);
    h.verify();
    QVERIFY(r.ok);
    QVERIFY(r.readOnly);
    QCOMPARE(r.user, QStringLiteral("AD"));

    usersfixture::openAsCurrent(path, QString(), r.readOnly, r.user);
    loginAsAd();
    QVERIFY(BaseChangeUser());
    h.verify();
    QCOMPARE(UserCode, QStringLiteral("AD"));
    QVERIFY(UserReadOnly(QString(), 0));
    QVERIFY2(errors.reports().isEmpty(),
        qPrintable(errors.reports().isEmpty() ? QString() : errors.reports().first().description));
    QVERIFY(scalar(path, QString(), QStringLiteral("SELECT haslo FROM dboso WHERE Indoso = 'AD'"))
                .isNull());
}

void TestBaseCheck::fileWithoutProgramRow()
{
    UiHarness h(uitest::noDatabase());
    const QString path = makeDatabase(h, QStringLiteral("Inna.db"));
    execute(path, QString(), QStringLiteral("DELETE FROM dbprg; DELETE FROM dboso;"));
    // The shortlist dialog's check: passes, no login (no list would be expected here).
    const Result loose = check(path, false, false);
    QVERIFY(loose.ok);
    QVERIFY(!loose.readOnly);
    QCOMPARE(loose.user, QStringLiteral("(nie ustawiony)"));
    // The Open command's check: told and refused.
    h.prompts().answer(Answer::Ok,
        QStringLiteral("Baza: ") + path
            + QStringLiteral(" nie posiada struktury danych programu: Velonis VAT. Baza nie może "
                             "zostać otwarta. Jeżeli chcesz dodać bazę do podręcznej listy baz "
                             "użyj polecenia Podręczna lista baz z menu Baza."));
    QVERIFY(!check(path).ok);
    QCOMPARE(h.prompts().asked().last().title, BaseCheckOpenTitle);
}

void TestBaseCheck::fileWithoutSuiteTables()
{
    UiHarness h(uitest::noDatabase());
    const QString path = h.scratch().file(QStringLiteral("Obca.db"));
    dao::OpenOptions o;
    o.create = true;
    dao::Database db = dao::Database::open(path, o);
    db.executeScript(QStringLiteral("CREATE TABLE cos (a INTEGER)"));
    db.close();
    h.prompts().answer(Answer::Ok,
        QStringLiteral("Baza: ") + path
            + QStringLiteral(" nie posiada struktury danych dla programu: Velonis VAT. Baza nie "
                             "może zostać otwarta. Program może otworzyć tylko bazy utworzone "
                             "przez program Dravik bazy."));
    QVERIFY(!check(path).ok);
    QCOMPARE(h.prompts().asked().last().icon, vui::Icon::Exclamation);
}

void TestBaseCheck::randomBytes()
{
    UiHarness h(uitest::noDatabase());
    const QString path = h.scratch().file(QStringLiteral("Losowa.db"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray bytes(8192, Qt::Uninitialized);
        QRandomGenerator(38).fillRange(reinterpret_cast<quint32 *>(bytes.data()), 2048);
        f.write(bytes);
    }
    // Like an encrypted file it asks for a password; once one is refused, it says the file may be
    // no database at all; cancelled, the file is not offered.
    const auto typeInto = [&](const QString &typed) {
        h.onModal(QStringLiteral("dlgBazaHaslo"), [typed](QDialog &d) {
            if (typed.isEmpty()) {
                UiHarness::click(&d, QStringLiteral("cmdAnuluj"));
                return;
            }
            UiHarness::find<QLineEdit>(&d, QStringLiteral("txtHaslo"))->setText(typed);
            UiHarness::click(&d, QStringLiteral("cmdOK"));
        });
    };
    typeInto(QStringLiteral("haslo"));
    h.prompts().answer(Answer::Ok,
        QStringLiteral("Podane hasło nie otwiera bazy: Losowa.db. ") + kWrongPassword);
    typeInto(QString());
    const Result r = check(path);
    h.verify();
    QVERIFY(!r.ok);
    QCOMPARE(h.prompts().asked().last().title, BaseCheckOpenTitle);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestBaseCheck test;
    return nobody::main(test, argc, argv);
}
#include "test_basecheck.moc"
