// The current user against a real database and the fake main window: rights read per register,
// the read-only cases, what BaseSetUser switches, the print and list commands, the write guard,
// and what a failed read of the user or of his lists leaves him.

#include "core/access.h"
#include "core/basepar.h"
#include "core/login.h"
#include "core/user.h"
#include "core/useradmin.h"
#include "platform/errors/errors.h"
#include "support/uiharness.h"
#include "usersfixture.h"

#include <QAction>
#include <QFileInfo>

using uitest::UiHarness;
using vui::Answer;

namespace {

int rowsOf(dao::Database &db, const QString &key)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM dbpar WHERE Indpar = ?"), { key })
        .toInt();
}

bool enabled(UiHarness &h, const char *name)
{
    return h.host().action(QString::fromLatin1(name))->isEnabled();
}

// Runs step while the table cannot be read (renamed by another connection), as during another
// station's change of the structure; a failure that takes no long lock.
template <typename Step> void whileUnreadable(dao::Database &db, const QString &table, Step step)
{
    db.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1_off").arg(table));
    step();
    db.execute(QStringLiteral("ALTER TABLE %1_off RENAME TO %1").arg(table));
}

} // namespace

class TestUser : public QObject {
    Q_OBJECT

private slots:
    void init() { usersfixture::resetCore(); }
    void cleanup() { usersfixture::resetCore(); }
    void rightsPerRegister();
    void setUserSwitchesMainWindow();
    void printAndListCommands();
    void writeGuards();
    void accessWithdrawnInRunningSession();
    void userDeletedInRunningSession();
    void failedReadOfTheUserGivesNothingBack();
    void failedReadOfAListOrMarkGivesNothingBack();
};

void TestUser::rightsPerRegister()
{
    UiHarness h;
    usersfixture::addUser(h.db(), QStringLiteral("JK"), QStringLiteral("Kowalski"),
        QStringLiteral("Jan"), true, false, QString(), QStringLiteral("P"));
    BaseParSave(h.db(), QStringLiteral("UPRJKswrsp"), QStringLiteral("5e,"));
    usersfixture::openAsCurrent(h.databasePath());
    BaseSetUser(BaseDatabase, QStringLiteral("JK"));
    QCOMPARE(UserRights, QStringLiteral("P"));
    QVERIFY(UserReadOnly(QString(), 0));
    QVERIFY(!UserReadOnly(QStringLiteral("swrsp"), 5));
    QVERIFY(UserReadOnly(QStringLiteral("swrsp"), 6));
    QVERIFY(UserReadOnly(QStringLiteral("swrsp"), 0));
    // The first question for a table leaves its empty list.
    QVERIFY(UserReadOnly(QStringLiteral("swrzm"), 3));
    QCOMPARE(rowsOf(h.db(), QStringLiteral("UPRJKswrzm")), 1);

    // A read-only database entry: the edit grant no longer counts and nothing is written.
    BaseListCurrent()->ReadOnly = true;
    QVERIFY(UserReadOnly(QStringLiteral("swrsp"), 5));
    QVERIFY(UserReadOnly(QStringLiteral("swrtr"), 5));
    QCOMPARE(rowsOf(h.db(), QStringLiteral("UPRJKswrtr")), 0);
    QVERIFY(vui::currentUser().readOnly);

    // No entry of the open database: read-only whatever the level.
    BaseListCurrent()->ReadOnly = false;
    UserRights = QStringLiteral("E+W");
    QVERIFY(!UserReadOnly(QString(), 0));
    BaseList.clear();
    QVERIFY(UserReadOnly(QString(), 0));
    QVERIFY(vui::currentUser().readOnly);
}

void TestUser::setUserSwitchesMainWindow()
{
    UiHarness h;
    verrors::Recorder errors;
    usersfixture::addUser(h.db(), QStringLiteral("JK"), QStringLiteral("Kowalski"),
        QStringLiteral("Jan"), true, true);
    usersfixture::addUser(
        h.db(), QStringLiteral("NN"), QStringLiteral("Nowak"), QStringLiteral("Anna"), true, false);
    h.db().execute(
        QStringLiteral("INSERT INTO dbupr (Indoso, Indprg, Poziom) VALUES ('NN', 'FA', NULL)"));
    usersfixture::openAsCurrent(h.databasePath());
    QStringList calls;
    BaseSetUserHooksInstall({ [&] { calls << QStringLiteral("combo"); },
        [&] { calls << QStringLiteral("rejestr"); }, [&] { calls << QStringLiteral("slownik"); },
        [&] { calls << QStringLiteral("wyczysc"); } });

    BaseSetUser(BaseDatabase, QStringLiteral("JK"));
    QCOMPARE(UserFullName, QStringLiteral("Jan Kowalski"));
    QVERIFY(UserAdmin);
    QCOMPARE(UserRights, QStringLiteral("E+W")); // an administrator without a row
    QCOMPARE(h.host().statusUser(), QStringLiteral("Jan Kowalski "));
    for (const char *name : { "mnuBazaZab", "mnuNarzArchiw", "mnuNarzDefrag", "mnuNarzNapraw",
             "mnuNarzOdtworz", "mnuNarzZapisz", "mnuBazaUzyt", "mnuBazaLista", "mnuNarzImport",
             "mnuRSNowy", "mnuRSPopraw", "mnuRSUsun", "mnuRaport" })
        QVERIFY2(enabled(h, name), name);
    QCOMPARE(calls, (QStringList { "combo", "rejestr", "slownik" }));
    QCOMPARE(vui::currentUser().code, QStringLiteral("JK"));

    // A Null level is view only, and no failure.
    BaseSetUser(BaseDatabase, QStringLiteral("NN"));
    QCOMPARE(UserRights, QStringLiteral("P"));
    QVERIFY(!enabled(h, "mnuRSNowy"));
    QVERIFY(!enabled(h, "mnuBazaUzyt"));
    QVERIFY(!enabled(h, "mnuRaport"));
    QVERIFY(errors.reports().isEmpty());

    // A code this database does not know (never found in this run): the stand-by identity, who
    // can neither edit, print nor administer; nobody working was deleted, so nobody is told.
    BaseSetUser(BaseDatabase, QStringLiteral("QQ"));
    QCOMPARE(UserCode, QStringLiteral("AD"));
    QVERIFY(!UserAdmin);
    QCOMPARE(UserRights, QStringLiteral("P"));
    QCOMPARE(h.host().statusUser(), QStringLiteral("Administrator Programu "));
    QVERIFY(!enabled(h, "mnuRSNowy"));
    QVERIFY(!enabled(h, "mnuBazaDrukuj"));
    QVERIFY(!enabled(h, "mnuNarzArchiw"));
    QVERIFY(!UserCanPrint());
}

void TestUser::printAndListCommands()
{
    UiHarness h;
    usersfixture::openAsCurrent(h.databasePath());
    QAction *drukuj = h.host().toolButton(QStringLiteral("Drukuj..."));
    UserRights = QStringLiteral("P+W");
    MenuDrukujEnable(false);
    QVERIFY(enabled(h, "mnuBazaDrukuj") && enabled(h, "mnuRSDrukuj") && drukuj->isEnabled());
    UserRights = QStringLiteral("P");
    MenuDrukujEnable(true);
    QVERIFY(!enabled(h, "mnuBazaDrukuj") && !drukuj->isEnabled());
    UserRights = QStringLiteral("E+W");
    MenuDrukujEnable(true);
    QVERIFY(enabled(h, "mnuBazaDrukuj"));
    BaseListCurrent()->ReadOnly = true;
    MenuDrukujEnable(true);
    QVERIFY(!enabled(h, "mnuBazaDrukuj"));
    BaseListCurrent()->ReadOnly = false;

    QAction *sumuj = h.host().toolButton(QStringLiteral("Sumuj"));
    sumuj->setCheckable(true);
    MenuKartotekaEnable(true, true);
    QVERIFY(enabled(h, "mnuKarZnajdz") && enabled(h, "mnuEdycjaKopiujAdres"));
    QVERIFY(
        enabled(h, "mnuKarFiltr") && h.host().toolButton(QStringLiteral("Filtr..."))->isEnabled());
    QVERIFY(h.host().action(QStringLiteral("mnuKarSumuj"))->isChecked());
    QVERIFY(h.host().action(QStringLiteral("mnuRSSumuj"))->isChecked());
    sumuj->setChecked(true);
    MenuKartotekaEnable(false, true);
    QVERIFY(!enabled(h, "mnuEdycjaZaznaczWiersze") && !enabled(h, "mnuRSFiltr"));
    QVERIFY(!h.host().action(QStringLiteral("mnuKarSumuj"))->isChecked());
    QVERIFY(!sumuj->isEnabled() && !sumuj->isChecked());
}

void TestUser::writeGuards()
{
    UiHarness h;
    usersfixture::openAsCurrent(h.databasePath(), QString(), true);
    UserRights = QStringLiteral("E+W");
    UserAdmin = true;
    h.prompts().answer(Answer::Ok, UserNoRightsText);
    QVERIFY(!UserWriteCheck());
    h.prompts().answer(Answer::Ok, UserNoRightsText);
    QVERIFY(!UserAdminWriteCheck());
    QCOMPARE(h.prompts().asked().first().icon, vui::Icon::Information);
    BaseListCurrent()->ReadOnly = false;
    BaseDisconnect();
    QVERIFY(UserWriteCheck());
    QVERIFY(UserAdminWriteCheck());
}

void TestUser::accessWithdrawnInRunningSession()
{
    UiHarness h;
    verrors::Recorder errors;
    usersfixture::addUser(h.db(), QStringLiteral("JK"), QStringLiteral("Kowalski"),
        QStringLiteral("Jan"), true, false, QString(), QStringLiteral("P+W"));
    usersfixture::addUser(h.db(), QStringLiteral("MN"), QStringLiteral("Malinowski"),
        QStringLiteral("Marek"), true, false, QString(), QStringLiteral("E+W"));
    usersfixture::addUser(h.db(), QStringLiteral("AB"), QStringLiteral("Adamski"),
        QStringLiteral("Adam"), true, true);
    BaseParSave(h.db(), QStringLiteral("UPRJKswrsp"), QStringLiteral("5e,"));
    usersfixture::openAsCurrent(h.databasePath());
    BaseSetUser(BaseDatabase, QStringLiteral("JK"));
    QVERIFY(!UserReadOnly(QStringLiteral("swrsp"), 5));
    QVERIFY(UserCanPrint());

    // Another station takes JK's access away ("<-") and makes MN inactive; each one's running
    // session is set up again (the database switched away and back) and asked twice: he is told
    // the first time only.
    h.db().execute(QStringLiteral("DELETE FROM dbupr WHERE Indoso = 'JK'"));
    h.db().execute(QStringLiteral("UPDATE dboso SET Aktywny = 0 WHERE Indoso = 'MN'"));
    const QString told = UserAccessWithdrawnText.arg(QFileInfo(h.databasePath()).fileName());
    for (const char *code : { "JK", "MN" }) {
        for (int round = 0; round < 2; ++round) {
            if (round == 0)
                h.prompts().answer(Answer::Ok, told);
            BaseSetUser(BaseDatabase, QString::fromLatin1(code));
            h.verify();
            QCOMPARE(UserCode, QString::fromLatin1(code));
            QCOMPARE(UserRights, QStringLiteral("P"));
            QVERIFY(!UserAdmin);
            QVERIFY(UserReadOnly(QString(), 0));
            // A register grant left in dbpar lifts nothing any more.
            QVERIFY(UserReadOnly(QStringLiteral("swrsp"), 5));
            QVERIFY(!UserCanPrint());
            QVERIFY(!enabled(h, "mnuRSNowy"));
            QVERIFY(!enabled(h, "mnuRaport"));
        }
    }

    // An administrator without a row keeps every right, and is not told anything.
    BaseSetUser(BaseDatabase, QStringLiteral("AB"));
    QCOMPARE(UserRights, QStringLiteral("E+W"));
    QVERIFY(UserAdmin);
    QVERIFY(!UserReadOnly(QStringLiteral("swrsp"), 5));
    QCOMPARE(h.prompts().asked().size(), 2);

    // JK's access given back and taken away again: he is told again.
    h.db().execute(QStringLiteral("INSERT INTO dbupr (Indoso, Indprg, Poziom) VALUES ('JK', 'FA', 'P')"));
    BaseSetUser(BaseDatabase, QStringLiteral("JK"));
    h.db().execute(QStringLiteral("DELETE FROM dbupr WHERE Indoso = 'JK'"));
    h.prompts().answer(Answer::Ok, told);
    BaseSetUser(BaseDatabase, QStringLiteral("JK"));
    h.verify();
    QCOMPARE(h.prompts().asked().size(), 3);
    QVERIFY(errors.reports().isEmpty());
}

void TestUser::userDeletedInRunningSession()
{
    // JK works at "P" with register 2 hidden; the administrator AD holds an edit grant for
    // register 1 and hides register 3 from himself.
    UiHarness h;
    verrors::Recorder errors;
    usersfixture::addUser(h.db(), QStringLiteral("AD"), QStringLiteral("Programu"),
        QStringLiteral("Administrator"), true, false, QString(), QStringLiteral("P"));
    usersfixture::addUser(h.db(), QStringLiteral("AB"), QStringLiteral("Adamski"),
        QStringLiteral("Adam"), true, true);
    usersfixture::addUser(h.db(), QStringLiteral("JK"), QStringLiteral("Kowalski"),
        QStringLiteral("Jan"), true, false, QString(), QStringLiteral("P"));
    BaseParSave(h.db(), QStringLiteral("WYKJKswrsp"), QStringLiteral("2,"));
    BaseParSave(h.db(), QStringLiteral("UPRADswrsp"), QStringLiteral("1e,"));
    BaseParSave(h.db(), QStringLiteral("WYKADswrsp"), QStringLiteral("3,"));
    BaseParSave(h.db(), QStringLiteral("WYKJKswrzm"), QStringLiteral("4,"));
    h.db().executeScript(QStringLiteral(
        "INSERT INTO swrzm (indrzm, nazwa, rodzaj, PodstawaVAT) VALUES (3, 'Krajowe', 'O', 'N');"
        "INSERT INTO swrzm (indrzm, nazwa, rodzaj, PodstawaVAT) VALUES (4, 'Zarząd', 'O', 'N');"
        "INSERT INTO swrzm (indrzm, nazwa, rodzaj, PodstawaVAT) VALUES (5, 'Eksport', 'O', 'N');"));
    usersfixture::openAsCurrent(h.databasePath(), QString(), false, QStringLiteral("JK"));
    QList<QList<qint32>> hiddenInCombo;
    BaseSetUserHooksInstall({ [&] { hiddenInCombo << ListWykluczenia(QStringLiteral("swrsp")); },
        {}, {}, {} });
    BaseSetUser(BaseDatabase, QStringLiteral("JK"));
    QCOMPARE(hiddenInCombo.last(), QList<qint32> { 2 });
    QVERIFY(UserReadOnly(QStringLiteral("swrsp"), 1));

    // Another station deletes JK; his session is set up again three times (the database switched
    // away and back, a maintenance reconnection). He is told once.
    {
        dao::Database station = dao::Database::open(h.databasePath());
        QVERIFY(UzytDelete(station, QStringLiteral("JK")));
    }
    QCOMPARE(rowsOf(h.db(), QStringLiteral("WYKJKswrsp")), 0);
    h.prompts().answer(
        Answer::Ok, UserAccessWithdrawnText.arg(QFileInfo(h.databasePath()).fileName()));
    for (int round = 0; round < 3; ++round) {
        BaseSetUser(BaseDatabase, QStringLiteral("JK"));
        h.verify();
        QCOMPARE(UserCode, QStringLiteral("AD"));
        QCOMPARE(h.host().statusUser(), QStringLiteral("Administrator Programu "));
        QVERIFY(!UserAdmin);
        QCOMPARE(UserRights, QStringLiteral("P"));
        // AD's edit grant lifts nothing, AD's hidden list does not replace JK's.
        for (qint32 reg : { 1, 2, 3 })
            QVERIFY(UserReadOnly(QStringLiteral("swrsp"), reg));
        h.prompts().answer(Answer::Ok, UserNoRightsText);
        QVERIFY(!UserWriteCheck(QStringLiteral("swrsp"), 1));
        QCOMPARE(hiddenInCombo.last(), QList<qint32> { 2 });
        QVERIFY(!enabled(h, "mnuRSNowy"));
    }
    QCOMPARE(h.prompts().asked().size(), 4);
    QCOMPARE(h.prompts().texts().count(UserNoRightsText), 3);

    // The orders registers' list was never read before the delete (the orders picker was not
    // opened): none of them is offered, rather than the one JK may not see.
    QCOMPARE(ListWykluczenia(QStringLiteral("swrzm")), (QList<qint32> { 3, 4, 5 }));

    // A read of the user that fails while he stands in: he stays the stand-by identity with JK's
    // hidden list, and nothing of AD's counts.
    whileUnreadable(
        h.db(), QStringLiteral("dboso"), [&] { BaseSetUser(BaseDatabase, QStringLiteral("JK")); });
    QCOMPARE(errors.procedures(), QStringList { QStringLiteral("BaseSetUser") });
    errors.clear();
    QCOMPARE(UserCode, QStringLiteral("AD"));
    QCOMPARE(UserStandingInFor(), QStringLiteral("JK"));
    QCOMPARE(ListWykluczenia(QStringLiteral("swrsp")), QList<qint32> { 2 });
    for (qint32 reg : { 1, 2, 3 })
        QVERIFY(UserReadOnly(QStringLiteral("swrsp"), reg));

    // Somebody logs in again as a real user: his own lists count again.
    BaseSetUser(BaseDatabase, QStringLiteral("AD"));
    QVERIFY(UserStandingInFor().isEmpty());
    QVERIFY(!UserReadOnly(QStringLiteral("swrsp"), 1));
    QCOMPARE(hiddenInCombo.last(), QList<qint32> { 3 });
    QVERIFY(errors.reports().isEmpty());
}

void TestUser::failedReadOfTheUserGivesNothingBack()
{
    // JK works at "P" with an edit grant for register 1 and register 2 hidden; his access is
    // then taken away. AB is an administrator with every right.
    UiHarness h;
    verrors::Recorder errors;
    usersfixture::addUser(h.db(), QStringLiteral("JK"), QStringLiteral("Kowalski"),
        QStringLiteral("Jan"), true, false, QString(), QStringLiteral("P"));
    usersfixture::addUser(h.db(), QStringLiteral("AB"), QStringLiteral("Adamski"),
        QStringLiteral("Adam"), true, true);
    BaseParSave(h.db(), QStringLiteral("UPRJKswrsp"), QStringLiteral("1e,"));
    BaseParSave(h.db(), QStringLiteral("WYKJKswrsp"), QStringLiteral("2,"));
    usersfixture::openAsCurrent(h.databasePath(), QString(), false, QStringLiteral("JK"));
    BaseSetUserHooksInstall({ [] { ListWykluczenia(QStringLiteral("swrsp")); }, {}, {}, {} });
    BaseSetUser(BaseDatabase, QStringLiteral("JK"));
    QVERIFY(!UserReadOnly(QStringLiteral("swrsp"), 1));
    h.db().execute(QStringLiteral("DELETE FROM dbupr WHERE Indoso = 'JK'"));
    h.prompts().answer(
        Answer::Ok, UserAccessWithdrawnText.arg(QFileInfo(h.databasePath()).fileName()));

    // Each one set up again (a switch of database and back) while the users or their grants
    // cannot be read: the failure is reported, and he is view-only, without printing or
    // administering, until a read succeeds; then he has exactly what the tables give him.
    for (const char *code : { "JK", "AB" }) {
        const QString user = QString::fromLatin1(code);
        BaseSetUser(BaseDatabase, user);
        h.verify();
        const bool admin = UserAdmin;
        for (const char *table : { "dboso", "dbupr" }) {
            whileUnreadable(
                h.db(), QString::fromLatin1(table), [&] { BaseSetUser(BaseDatabase, user); });
            QCOMPARE(errors.procedures(), QStringList { QStringLiteral("BaseSetUser") });
            errors.clear();
            QCOMPARE(UserCode, user);
            QVERIFY(UserReadOnly(QString(), 0));
            QVERIFY(UserReadOnly(QStringLiteral("swrsp"), 1));
            QVERIFY(!UserCanPrint());
            QVERIFY(!UserAdmin);
            QVERIFY(!enabled(h, "mnuRSNowy"));
            QVERIFY(!enabled(h, "mnuBazaUzyt"));
            QVERIFY(!enabled(h, "mnuRaport"));
            if (user == QLatin1String("JK"))
                QCOMPARE(ListWykluczenia(QStringLiteral("swrsp")), QList<qint32> { 2 });
        }
        BaseSetUser(BaseDatabase, user);
        QCOMPARE(UserAdmin, admin);
        QCOMPARE(UserReadOnly(QStringLiteral("swrsp"), 1), !admin);
        QCOMPARE(enabled(h, "mnuBazaUzyt"), admin);
    }
    QCOMPARE(h.prompts().asked().size(), 1);
    QVERIFY(errors.reports().isEmpty());
}

void TestUser::failedReadOfAListOrMarkGivesNothingBack()
{
    // JK works at "E+W" with register 5 view only and register 2 hidden; his orders registers'
    // list has not been read yet. The database is not marked read-only.
    UiHarness h;
    verrors::Recorder errors;
    usersfixture::addUser(h.db(), QStringLiteral("JK"), QStringLiteral("Kowalski"),
        QStringLiteral("Jan"), true, false, QString(), QStringLiteral("E+W"));
    BaseParSave(h.db(), QStringLiteral("UPRJKswrsp"), QStringLiteral("5p,"));
    BaseParSave(h.db(), QStringLiteral("WYKJKswrsp"), QStringLiteral("2,"));
    BaseParSave(h.db(), QStringLiteral("WYKJKswrzm"), QStringLiteral("4,"));
    h.db().executeScript(QStringLiteral(
        "INSERT INTO swrzm (indrzm, nazwa, rodzaj, PodstawaVAT) VALUES (3, 'Krajowe', 'O', 'N');"
        "INSERT INTO swrzm (indrzm, nazwa, rodzaj, PodstawaVAT) VALUES (4, 'Zarząd', 'O', 'N');"));
    usersfixture::openAsCurrent(h.databasePath(), QString(), false, QStringLiteral("JK"));
    BaseSetUser(BaseDatabase, QStringLiteral("JK"));
    QVERIFY(UserReadOnly(QStringLiteral("swrsp"), 5));
    QVERIFY(!UserReadOnly(QStringLiteral("swrsp"), 6));
    QCOMPARE(ListWykluczenia(QStringLiteral("swrsp")), QList<qint32> { 2 });

    // While the lists cannot be read (each failed read is reported): no register is editable,
    // the hidden list last read stays, a list never read hides every register of its kind, and
    // the database's read-only mark may be set.
    QVERIFY(LoginDatabaseWritable(BaseDatabase));
    whileUnreadable(h.db(), QStringLiteral("dbpar"), [&] {
        QVERIFY(!LoginDatabaseWritable(BaseDatabase));
        QVERIFY(UserReadOnly(QStringLiteral("swrsp"), 5));
        QVERIFY(UserReadOnly(QStringLiteral("swrsp"), 6));
        QCOMPARE(ListWykluczenia(QStringLiteral("swrsp")), QList<qint32> { 2 });
        QCOMPARE(ListWykluczenia(QStringLiteral("swrzm")), (QList<qint32> { 3, 4 }));
    });
    QVERIFY(!errors.reports().isEmpty());
    for (const QString &p : errors.procedures())
        QCOMPARE(p, QStringLiteral("BaseParRead"));
    errors.clear();

    // Readable again: his own lists, as stored.
    QVERIFY(LoginDatabaseWritable(BaseDatabase));
    QVERIFY(UserReadOnly(QStringLiteral("swrsp"), 5));
    QVERIFY(!UserReadOnly(QStringLiteral("swrsp"), 6));
    QCOMPARE(ListWykluczenia(QStringLiteral("swrzm")), QList<qint32> { 4 });
    QVERIFY(errors.reports().isEmpty());
}

QTEST_MAIN(TestUser)
#include "test_user.moc"
