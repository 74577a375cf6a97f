// The rules of rights, login and database checks that need no window and no database.

#include "core/access.h"
#include "core/basecheck.h"
#include "core/login.h"
#include "core/scramble.h"
#include "core/user.h"
#include "core/useradmin.h"
#include "support/testsupport.h"

// Checks the access, login and database-file rules as plain functions, each fed a table of cases.
// Every "_data" slot declares columns and adds named rows, and QTest then runs the slot of the
// same name once per row. That slot fetches the columns by name and compares one call's result
// with the expected column. The slots share no state, so each case stands on its own, and
// QTEST_GUILESS_MAIN runs them without a window.
class TestUserRules : public QObject {
    Q_OBJECT

private slots:
    void readOnly_data();
    void readOnly();
    void nullLevelIsViewOnly();
    void passwordCheck_data();
    void passwordCheck();
    void builtInAdministratorMustSetPassword();
    void structureOlder_data();
    void structureOlder();
    void databasePaths();
    void accessListsParsedAsItems();
    void accessListsBuiltFromGrid();
    void listKeysOfAPerson_data();
    void listKeysOfAPerson();
};

void TestUserRules::readOnly_data()
{
    // The values streamed into each newRow must follow this column order and these types, or
    // QFETCH reads the wrong value.
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("entryReadOnly");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("upr");
    QTest::addColumn<bool>("expected");

    // Without a table name the level alone decides: "E+W" edits, while "P" and "P+W" only view.
    QTest::newRow("E+W general") << "E+W" << false << "" << 0 << "" << false;
    QTest::newRow("P general") << "P" << false << "" << 0 << "" << true;
    QTest::newRow("P+W general") << "P+W" << false << "" << 0 << "" << true;
    QTest::newRow("E+W read-only entry") << "E+W" << true << "" << 0 << "" << true;
    // Number 0 of "swrsp" stays read-only even under "E+W" with a grant list that names other
    // numbers.
    QTest::newRow("swrsp 0 always") << "E+W" << false << "swrsp" << 0 << "5e," << true;
    // A grant reaches only its own number: "5e," makes 5 editable for a "P" user, while 6 keeps
    // the view-only level.
    QTest::newRow("P with 5e: 5 editable") << "P" << false << "swrsp" << 5 << "5e," << false;
    QTest::newRow("P with 5e: 6 view") << "P" << false << "swrsp" << 6 << "5e," << true;
    // A view grant also works downward: "5p," makes 5 read-only for an "E+W" user, and 6 stays
    // editable.
    QTest::newRow("E+W with 5p: 5 view") << "E+W" << false << "swrsp" << 5 << "5p," << true;
    QTest::newRow("E+W with 5p: 6 editable") << "E+W" << false << "swrsp" << 6 << "5p," << false;
    // Items are matched whole, so "12e," says nothing about number 2.
    QTest::newRow("12e does not grant 2") << "P" << false << "swrsp" << 2 << "12e," << true;
    QTest::newRow("12e grants 12") << "P" << false << "swrsp" << 12 << "3p,12e," << false;
    // The database's read-only flag wins over an edit grant.
    QTest::newRow("read-only entry beats 5e") << "E+W" << true << "swrsp" << 5 << "5e," << true;
    // A damaged list is ignored, not searched as text.
    QTest::newRow("damaged list") << "P" << false << "swrsp" << 5 << "x5e,5e)" << true;
}

void TestUserRules::readOnly()
{
    QFETCH(QString, rights);
    QFETCH(bool, entryReadOnly);
    QFETCH(QString, table);
    QFETCH(int, number);
    QFETCH(QString, upr);
    QFETCH(bool, expected);
    // Arguments go in the order rights, entry flag, table, number, list.
    QCOMPARE(UserReadOnlyRule(rights, entryReadOnly, table, number, upr), expected);
}

void TestUserRules::nullLevelIsViewOnly()
{
    // A null level reads as "P", the view-only level, and any stored level comes back unchanged.
    QCOMPARE(UserRightsOf(QVariant()), QStringLiteral("P"));
    QCOMPARE(UserRightsOf(QStringLiteral("EDW")), QStringLiteral("EDW"));
}

void TestUserRules::passwordCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("accepted");

    const QString key = QStringLiteral("v7k2m9p4x1q8z3");
    // The held value is the encrypt–decrypt round trip with this key, so each row compares typed
    // text with what storage would give back.
    const QString abc = TextDecrypt(key, TextEncrypt(key, QStringLiteral("abc"), 20));
    QTest::newRow("stored: same") << "abc" << abc << true;
    QTest::newRow("stored: other case") << "ABC" << abc << false;
    QTest::newRow("stored: prefix") << "ab" << abc << false;
    QTest::newRow("stored: longer") << "abcd" << abc << false;
    QTest::newRow("stored: empty") << "" << abc << false;
    // The scramble keeps printable characters only: the typed text counts as it would be stored.
    const QString polish = TextDecrypt(key, TextEncrypt(key, QStringLiteral("zażółć1"), 20));
    // "zażółć1" is kept as "za1" once ż, ó, ł and ć are dropped, so both that text and "za1"
    // itself are accepted.
    QTest::newRow("stored with Polish letters: same") << "zażółć1" << polish << true;
    QTest::newRow("stored with Polish letters: as kept") << "za1" << polish << true;
    // Replacing the letters with their plain forms gives different text, which is refused.
    QTest::newRow("stored with Polish letters: other") << "zazolc1" << polish << false;
    // A value without the end mark (set a moment ago) accepts exactly itself.
    QTest::newRow("plain: same") << "nowe"
                                 << "nowe" << true;
    QTest::newRow("plain: prefix") << "no"
                                   << "nowe" << false;
    QTest::newRow("plain: first letter") << "n"
                                         << "nowe" << false;
    QTest::newRow("plain: empty") << ""
                                  << "nowe" << false;
    // An empty held value accepts any typed text, including empty text.
    QTest::newRow("no password: empty") << ""
                                        << "" << true;
    QTest::newRow("no password: any") << "cokolwiek"
                                      << "" << true;
}

void TestUserRules::passwordCheck()
{
    QFETCH(QString, typed);
    QFETCH(QString, held);
    QFETCH(bool, accepted);
    QCOMPARE(LoginPasswordAccepted(typed, held), accepted);
}

void TestUserRules::builtInAdministratorMustSetPassword()
{
    // Only the code "AD" with an empty held value demands a new password; the next two cases
    // change one of these.
    LoginUser ad { true, QStringLiteral("AD"), QStringLiteral("Administrator Programu"), true, {} };
    QVERIFY(LoginMustSetPassword(ad));
    LoginUser other = ad;
    other.code = QStringLiteral("JK");
    QVERIFY(!LoginMustSetPassword(other)); // an administrator of the user's own choice
    LoginUser withPassword = ad;
    withPassword.held = QStringLiteral("x");
    QVERIFY(!LoginMustSetPassword(withPassword));
}

void TestUserRules::structureOlder_data()
{
    QTest::addColumn<QVariant>("major");
    QTest::addColumn<QVariant>("minor");
    QTest::addColumn<bool>("older");
    // The cutoff is 2.17: 2.16 and 1.30 are older, 2.17, 2.20 and 3.0 are not.
    QTest::newRow("2.16") << QVariant(2) << QVariant(16) << true;
    QTest::newRow("2.17") << QVariant(2) << QVariant(17) << false;
    QTest::newRow("2.20") << QVariant(2) << QVariant(20) << false;
    QTest::newRow("3.0") << QVariant(3) << QVariant(0) << false;
    QTest::newRow("1.30") << QVariant(1) << QVariant(30) << true;
    // A null major is never older, and a null minor counts as older only when the major is below
    // 2.
    QTest::newRow("Null major") << QVariant() << QVariant(1) << false;
    QTest::newRow("2.Null") << QVariant(2) << QVariant() << false;
    QTest::newRow("1.Null") << QVariant(1) << QVariant() << true;
}

void TestUserRules::structureOlder()
{
    QFETCH(QVariant, major);
    QFETCH(QVariant, minor);
    QFETCH(bool, older);
    QCOMPARE(BaseStructureOlder(major, minor), older);
}

void TestUserRules::databasePaths()
{
    // The file name must end in a lowercase ".db", and a wildcard pattern or an empty path is
    // refused.
    QVERIFY(BaseCheckPathAccepted(QStringLiteral("/dane/Firma.db")));
    QVERIFY(!BaseCheckPathAccepted(QStringLiteral("/dane/Firma.DB")));
    QVERIFY(!BaseCheckPathAccepted(QStringLiteral("*.db")));
    QVERIFY(!BaseCheckPathAccepted(QString()));
    QCOMPARE(BaseFileName(QStringLiteral("/dane/Firma.db")), QStringLiteral("Firma.db"));
    // Backslash separators are split as well, so a Windows path gives the same file name.
    QCOMPARE(BaseFileName(QStringLiteral("C:\\Dane\\Firma.db")), QStringLiteral("Firma.db"));
    QCOMPARE(BaseNameWithoutExt(QStringLiteral("Firma.db")), QStringLiteral("Firma"));
    // Never a fixed count of characters.
    QCOMPARE(BaseNameWithoutExt(QStringLiteral("Replika Ab.db")), QStringLiteral("Replika Ab"));
    // A name without an extension comes back whole.
    QCOMPARE(BaseNameWithoutExt(QStringLiteral("Firma")), QStringLiteral("Firma"));
}

void TestUserRules::accessListsParsedAsItems()
{
    // The first list holds letter grants and the second holds bare excluded numbers: 1 gives 'e',
    // 4 gives 'p', and 7 gives 'x'.
    QCOMPARE(AccessOf(QStringLiteral("1e,4p,"), QStringLiteral("7,"), 1), QChar('e'));
    QCOMPARE(AccessOf(QStringLiteral("1e,4p,"), QStringLiteral("7,"), 4), QChar('p'));
    QCOMPARE(AccessOf(QStringLiteral("1e,4p,"), QStringLiteral("7,"), 7), QChar('x'));
    // A number found in neither list gives a null QChar, and "12e," does not count as a grant for
    // 1.
    QCOMPARE(AccessOf(QStringLiteral("12e,"), QString(), 1), QChar());
    QCOMPARE(AccessOf(QStringLiteral("12e,"), QString(), 12), QChar('e'));
    // An edit grant is found before a view grant, whatever their order.
    QCOMPARE(AccessOf(QStringLiteral("5p,5e,"), QString(), 5), QChar('e'));
    // Text that is no item never matches, nor reaches SQL.
    QCOMPARE(AccessListParse(QStringLiteral("3) OR 1=1 --,7,")).keys(), QList<qint32> { 7 });
    // The code and its "(A)" mark, up to the tab, are removed, and only the full name is returned.
    QCOMPARE(AccessUserName(QStringLiteral("JK(A)\tKowalski Jan")), QStringLiteral("Kowalski Jan"));
    QCOMPARE(AccessUserName(QStringLiteral("AB\tNowak Anna")), QStringLiteral("Nowak Anna"));
}

void TestUserRules::accessListsBuiltFromGrid()
{
    // Each row is table, number as text, and letter; a null letter means "by level" and writes
    // nothing.
    const QList<AccessRow> rows {
        { QStringLiteral("swrsp"), QStringLiteral("1"), QStringLiteral("e") },
        { QStringLiteral("swrsp"), QStringLiteral("2"), QVariant() },
        { QStringLiteral("swrsp"), QStringLiteral("4"), QStringLiteral("p") },
        { QStringLiteral("swrsp"), QStringLiteral("7"), QStringLiteral("x") },
        { QStringLiteral("swrzm"), QStringLiteral("3"), QStringLiteral("x") },
    };
    // Rows are grouped per table: 'e' and 'p' items go to upr and 'x' numbers go to wyk, each item
    // followed by a comma.
    const QList<AccessLists> lists = AccessListsBuild(rows);
    QCOMPARE(lists.size(), 2);
    QCOMPARE(lists.at(0).table, QStringLiteral("swrsp"));
    QCOMPARE(lists.at(0).upr, QStringLiteral("1e,4p,"));
    QCOMPARE(lists.at(0).wyk, QStringLiteral("7,"));
    // "swrzm" has only an exclusion, so its upr stays a null string.
    QCOMPARE(lists.at(1).upr, QString());
    QCOMPARE(lists.at(1).wyk, QStringLiteral("3,"));
    // Every register back to "(wg uprawnień)": both lists empty, the table still written.
    const QList<AccessLists> cleared
        = AccessListsBuild({ { QStringLiteral("swrsp"), QStringLiteral("1"), QVariant() } });
    QCOMPARE(cleared.size(), 1);
    QVERIFY(cleared.first().upr.isEmpty() && cleared.first().wyk.isEmpty());
}

void TestUserRules::listKeysOfAPerson_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("belongs");
    // Keys are "UPR" or "WYK", then the person's code, then a table name, and the match ignores
    // letter case.
    QTest::newRow("UPR of JK") << "UPRJKswrsp"
                               << "JK" << true;
    QTest::newRow("WYK of JK") << "WYKJKswrzm"
                               << "JK" << true;
    QTest::newRow("other letter case") << "uprjkswrsp"
                                       << "JK" << true;
    QTest::newRow("of JA") << "UPRJAswrsp"
                           << "JK" << false;
    QTest::newRow("J's own") << "UPRJswrsp"
                             << "J" << true;
    // A code must not match a key that belongs to a longer code beginning with the same letters.
    QTest::newRow("JK's is not J's") << "UPRJKswrsp"
                                     << "J" << false;
    QTest::newRow("JS's is not J's") << "UPRJSswrsp"
                                     << "J" << false;
    // Parameters without a list prefix never belong to a person.
    QTest::newRow("other parameter") << "BaseReadOnly"
                                     << "JK" << false;
}

void TestUserRules::listKeysOfAPerson()
{
    QFETCH(QString, key);
    QFETCH(QString, code);
    QFETCH(bool, belongs);
    QCOMPARE(UzytListKeyBelongs(key, code), belongs);
}

QTEST_GUILESS_MAIN(TestUserRules)
#include "test_user_rules.moc"
