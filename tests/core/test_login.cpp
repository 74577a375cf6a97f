// Logging in: the silent ways in, the login list, the password check and its change, the new
// password dialog, the built-in administrator and the change of user.

#include "core/login.h"
#include "core/logindialogs.h"
#include "platform/ui/kellist.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"
#include "support/uiharness.h"
#include "usersfixture.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using uitest::UiHarness;
using vui::Answer;

namespace {

// Finds a line edit inside the dialog by object name through the harness; the name is taken as
// Latin-1, so callers pass plain literals such as "txtHaslo".
QLineEdit *line(QDialog &d, const char *name)
{
    return UiHarness::find<QLineEdit>(&d, QString::fromLatin1(name));
}

// The user list of the login list dialog; every check that selects or reads a user code goes
// through this lookup.
vui::KelList *users(QDialog &d)
{
    return UiHarness::find<vui::KelList>(&d, QStringLiteral("lstUzyt"));
}

// Queues a handler for the next login list dialog that selects the given code and confirms it.
// Like the other helpers, it is queued before the call that opens the dialog, and the tests queue
// handlers in the order the dialogs appear.
void chooseUser(UiHarness &h, const QString &code)
{
    h.onModal(QStringLiteral("dlgUserLista"), [code](QDialog &d) {
        users(d)->setValue(code);
        UiHarness::click(&d, QStringLiteral("cmdOk"));
    });
}

// Queues a cancel for the next login list dialog; used where the list coming up at all is the
// expected result, for example when a silent login is refused.
void cancelList(UiHarness &h)
{
    h.onModal(QStringLiteral("dlgUserLista"),
        [](QDialog &d) { UiHarness::click(&d, QStringLiteral("cmdAnuluj")); });
}

// Queues one answer for the password dialog: the text goes into the password box and OK is pressed
// once. An empty string stands for a user without a password.
void typePassword(UiHarness &h, const QString &password)
{
    h.onModal(QStringLiteral("dlgUserHaslo"), [password](QDialog &d) {
        line(d, "txtHaslo")->setText(password);
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
}

// Fills the new-password dialog, first box then the repeat box; two different strings take the
// mismatch path, which keeps the dialog open.
void newPassword(UiHarness &h, const QString &first, const QString &second)
{
    h.onModal(QStringLiteral("dlgBazaHaslo"), [first, second](QDialog &d) {
        line(d, "txtOpis")->setText(first);
        line(d, "txtHaslo")->setText(second);
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
}

// Reads a user's stored password straight from the table and undoes the scramble, so checks
// compare plain text. A Null column comes back as the literal "(Null)", so a removed password can
// be told apart from any decrypted value.
QString storedPassword(dao::Database &db, const QString &code)
{
    const QVariant v
        = db.scalar(QStringLiteral("SELECT haslo FROM dboso WHERE Indoso = ?"), { code });
    return v.isNull() ? QStringLiteral("(Null)") : TextDecrypt(ScrambleKey(), v.toString());
}

// The form a password takes once decrypted from the table: the typed text followed by
// ScrambleEndMark, which is what storedPassword returns for a set password.
QString withMark(const QString &password)
{
    return password + ScrambleEndMark;
}

// A window that refuses to close while it is told to.
class StubbornWindow : public QWidget {
public:
    // While true, closeEvent ignores every close request, so a caller that asks all windows to
    // close sees a refusal; tests set it to false to let the closing go through.
    bool refuse = true;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

} // namespace

// Each test slot drives the login through queued dialog handlers and prompt answers, then checks
// the result of BaseLogin or BaseChangeUser and the rows left in the users table.
class TestLogin : public QObject {
    Q_OBJECT

private slots:
    // The core state is reset before and after each test, so a test that fails midway leaves
    // nothing behind for the next one.
    void init() { usersfixture::resetCore(); }
    void cleanup() { usersfixture::resetCore(); }
    void silentForAdministratorWithoutPassword();
    void bootstrapAdministratorMustSetPassword();
    void existingAdRowBecomesAdministrator();
    void listShowsAllowedUsersOnce();
    void passwordRefusedThenAccepted();
    void passwordTypedForAnotherDatabase();
    void changePassword();
    void newPasswordDialog();
    void changeOfUserClosesOtherWindows();
    void longNamesShowWhole();
    void firstPasswordSetOnTwoStations();
    void passwordChangedOnAnotherStationWhileAsked();
};

// An active administrator without a password, remembered by code, logs in with no dialog at all.
// The row count of 1 shows that no bootstrap administrator row is added when users already exist.
void TestLogin::silentForAdministratorWithoutPassword()
{
    UiHarness h;
    usersfixture::addUser(h.db(), QStringLiteral("JK"), QStringLiteral("Kowalski"),
        QStringLiteral("Jan"), true, true);
    QString code = QStringLiteral("JK");
    QVERIFY(BaseLogin(h.db(), code, false));
    QCOMPARE(code, QStringLiteral("JK"));
    QCOMPARE(h.db().scalar(QStringLiteral("SELECT count(*) FROM dboso")).toInt(), 1);

    // Made inactive by another workstation: the list comes, with nobody preselected.
    h.db().execute(QStringLiteral("UPDATE dboso SET Aktywny = 0 WHERE Indoso = 'JK'"));
    // Once the user is inactive, the remembered code is not preselected; cancelling the list makes
    // the login fail and leaves the caller's code unchanged.
    h.onModal(QStringLiteral("dlgUserLista"), [](QDialog &d) {
        QVERIFY(!users(d)->hasCurrent());
        UiHarness::click(&d, QStringLiteral("cmdAnuluj"));
    });
    QVERIFY(!BaseLogin(h.db(), code, false));
    QCOMPARE(code, QStringLiteral("JK"));
}

void TestLogin::bootstrapAdministratorMustSetPassword()
{
    UiHarness h;
    // No users at all: "AD" is made; remembered as "AD" he still gets no silent login without a
    // password, and declining to set one keeps him out.
    QString code = QStringLiteral("AD");
    // The bootstrap path runs in this order: the list, OK on an empty password box, a prompt that
    // a password must be set, then the new-password dialog.
    chooseUser(h, QStringLiteral("AD"));
    h.onModal(QStringLiteral("dlgUserHaslo"),
        [](QDialog &d) { UiHarness::click(&d, QStringLiteral("cmdOK")); });
    h.prompts().answer(Answer::Ok, LoginSetPasswordText);
    // Cancelling the new-password dialog makes the login fail, and the password column stays Null.
    h.onModal(QStringLiteral("dlgBazaHaslo"),
        [](QDialog &d) { UiHarness::click(&d, QStringLiteral("cmdAnuluj")); });
    QVERIFY(!BaseLogin(h.db(), code, false));
    QCOMPARE(storedPassword(h.db(), QStringLiteral("AD")), QStringLiteral("(Null)"));
    // The created row has fixed name fields and is both active and an administrator.
    dao::Recordset rs = h.db().openRecordset(
        QStringLiteral("SELECT nazwisko, Imie, Aktywny, Admin FROM dboso WHERE Indoso = 'AD'"));
    QVERIFY(!rs.eof());
    QCOMPARE(rs.value(0).toString(), QStringLiteral("Administrator"));
    QCOMPARE(rs.value(1).toString(), QStringLiteral("Programu"));
    QVERIFY(rs.value(2).toBool() && rs.value(3).toBool());
    rs.close();

    // Setting the password lets him in.
    code.clear();
    chooseUser(h, QStringLiteral("AD"));
    h.onModal(QStringLiteral("dlgUserHaslo"),
        [](QDialog &d) { UiHarness::click(&d, QStringLiteral("cmdOK")); });
    h.prompts().answer(Answer::Ok, LoginSetPasswordText);
    // Matching entries store the password scrambled with the end mark and leave its plain text in
    // LoginPassword.
    newPassword(h, QStringLiteral("start1"), QStringLiteral("start1"));
    QVERIFY(BaseLogin(h.db(), code, false));
    QCOMPARE(code, QStringLiteral("AD"));
    QCOMPARE(storedPassword(h.db(), QStringLiteral("AD")), withMark(QStringLiteral("start1")));
    QCOMPARE(LoginPassword, QStringLiteral("start1"));
    h.verify();
}

void TestLogin::existingAdRowBecomesAdministrator()
{
    UiHarness h;
    // An existing row with code AD that is neither active nor admin.
    usersfixture::addUser(h.db(), QStringLiteral("AD"), QStringLiteral("Nowak"),
        QStringLiteral("Adam"), false, false, QStringLiteral("xyz"));
    QString code = QStringLiteral("AD");
    cancelList(h); // he has a password: no silent login
    // The login keeps the row's names and password but makes it active and an administrator, as
    // the reads below show.
    QVERIFY(!BaseLogin(h.db(), code, false));
    dao::Recordset rs = h.db().openRecordset(
        QStringLiteral("SELECT nazwisko, Imie, Aktywny, Admin FROM dboso WHERE Indoso = 'AD'"));
    QCOMPARE(rs.value(0).toString(), QStringLiteral("Nowak"));
    QCOMPARE(rs.value(1).toString(), QStringLiteral("Adam"));
    QVERIFY(rs.value(2).toBool() && rs.value(3).toBool());
    rs.close();
    QCOMPARE(storedPassword(h.db(), QStringLiteral("AD")), withMark(QStringLiteral("xyz")));
}

void TestLogin::listShowsAllowedUsersOnce()
{
    UiHarness h;
    dao::Database &db = h.db();
    // AB has rights and a dbupr row, CD has only a dbupr row, EF is inactive and GH is active with
    // rights. Only AB and GH are listed, AB once; each entry is code, a tab, then surname and
    // first name, and the remembered code GH is preselected.
    usersfixture::addUser(db, QStringLiteral("AB"), QStringLiteral("Adamski"),
        QStringLiteral("Adam"), true, true, QString(), QStringLiteral("E+W"));
    db.execute(
        QStringLiteral("INSERT INTO dbupr (Indoso, Indprg, Poziom) VALUES ('AB', 'ZM', 'P')"));
    usersfixture::addUser(
        db, QStringLiteral("CD"), QStringLiteral("Cichy"), QStringLiteral("Cezary"), true, false);
    db.execute(
        QStringLiteral("INSERT INTO dbupr (Indoso, Indprg, Poziom) VALUES ('CD', 'ZM', 'P')"));
    usersfixture::addUser(db, QStringLiteral("EF"), QStringLiteral("Ewa"), QStringLiteral("Fik"),
        false, false, QString(), QStringLiteral("E+W"));
    usersfixture::addUser(db, QStringLiteral("GH"), QStringLiteral("Górski"),
        QStringLiteral("Henryk"), true, false, QString(), QStringLiteral("P"));
    QString code = QStringLiteral("GH");
    h.onModal(QStringLiteral("dlgUserLista"), [](QDialog &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Logowanie do: test"));
        vui::KelList *l = users(d);
        QCOMPARE(l->entryCount(), 2);
        QCOMPARE(l->entry(0).text, QStringLiteral("AB\tAdamski Adam"));
        QCOMPARE(l->entry(1).text, QStringLiteral("GH\tGórski Henryk"));
        QCOMPARE(l->Value().toString(), QStringLiteral("GH"));
        UiHarness::click(&d, QStringLiteral("cmdAnuluj"));
    });
    QVERIFY(!BaseLogin(db, code, false));
}

void TestLogin::passwordRefusedThenAccepted()
{
    UiHarness h;
    usersfixture::addUser(h.db(), QStringLiteral("JK"), QStringLiteral("Kowalski"),
        QStringLiteral("Jan"), true, false, QStringLiteral("abc"), QStringLiteral("E+W"));
    QString code;
    chooseUser(h, QStringLiteral("JK"));
    // Each wrong entry (a prefix, a different case, an empty box) draws one information prompt,
    // clears the box and keeps the dialog open. The prompts are counted inside the handler because
    // they come while the dialog is still up.
    h.onModal(QStringLiteral("dlgUserHaslo"), [&h](QDialog &d) {
        QCOMPARE(line(d, "txtNazwisko")->text(), QStringLiteral("Kowalski Jan"));
        for (const char *wrong : { "ab", "ABC", "" }) {
            line(d, "txtHaslo")->setText(QString::fromLatin1(wrong));
            UiHarness::click(&d, QStringLiteral("cmdOK"));
            QVERIFY(d.isVisible());
            QVERIFY(line(d, "txtHaslo")->text().isEmpty());
        }
        QCOMPARE(h.prompts().asked().size(), 3);
        line(d, "txtHaslo")->setText(QStringLiteral("abc"));
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
    // One queued answer for each of the three wrong attempts made in the handler above.
    for (int i = 0; i < 3; ++i)
        h.prompts().answer(Answer::Ok, LoginWrongPasswordText);
    QVERIFY(BaseLogin(h.db(), code, false));
    QCOMPARE(code, QStringLiteral("JK"));
    QCOMPARE(h.prompts().asked().first().icon, vui::Icon::Information);

    // Cancelling the password goes back to the list, the preset user selected again.
    LoginPassword.clear();
    // The list's OK opens the password dialog from inside the click, so the cancel queued below
    // runs before the isVisible check. The list then shows JK selected again, and its own cancel
    // makes the login fail.
    h.onModal(QStringLiteral("dlgUserLista"), [](QDialog &d) {
        UiHarness::click(&d, QStringLiteral("cmdOk"));
        QVERIFY(d.isVisible());
        QCOMPARE(users(d)->Value().toString(), QStringLiteral("JK"));
        UiHarness::click(&d, QStringLiteral("cmdAnuluj"));
    });
    h.onModal(QStringLiteral("dlgUserHaslo"),
        [](QDialog &d) { UiHarness::click(&d, QStringLiteral("cmdAnuluj")); });
    QVERIFY(!BaseLogin(h.db(), code, false));
}

void TestLogin::passwordTypedForAnotherDatabase()
{
    UiHarness h;
    usersfixture::addUser(h.db(), QStringLiteral("JK"), QStringLiteral("Kowalski"),
        QStringLiteral("Jan"), true, false, QStringLiteral("abc"), QStringLiteral("E+W"));
    QString code = QStringLiteral("JK");
    // A password already held in LoginPassword logs in silently only when it equals the stored one
    // exactly; the prefix "ab" brings the list up instead.
    LoginPassword = QStringLiteral("abc");
    QVERIFY(BaseLogin(h.db(), code, false)); // silent: it is his password here
    // A beginning of it is not.
    LoginPassword = QStringLiteral("ab");
    cancelList(h);
    QVERIFY(!BaseLogin(h.db(), code, false));
}

void TestLogin::changePassword()
{
    UiHarness h;
    usersfixture::addUser(h.db(), QStringLiteral("JK"), QStringLiteral("Kowalski"),
        QStringLiteral("Jan"), true, false, QStringLiteral("abc"), QStringLiteral("E+W"));
    usersfixture::addUser(h.db(), QStringLiteral("MN"), QStringLiteral("Malinowski"),
        QStringLiteral("Norbert"), true, false, QString(), QStringLiteral("P"));
    QString code;
    chooseUser(h, QStringLiteral("JK"));
    // cmdZmien with a wrong password opens nothing and clears the box. With the right one it opens
    // the new-password dialog, and the value saved there is then put back into the password box,
    // so the following OK logs in with the new password.
    h.onModal(QStringLiteral("dlgUserHaslo"), [](QDialog &d) {
        line(d, "txtHaslo")->setText(QStringLiteral("zle"));
        UiHarness::click(&d, QStringLiteral("cmdZmien")); // refused: opens nothing
        QVERIFY(line(d, "txtHaslo")->text().isEmpty());
        line(d, "txtHaslo")->setText(QStringLiteral("abc"));
        UiHarness::click(&d, QStringLiteral("cmdZmien"));
        QCOMPARE(line(d, "txtHaslo")->text(), QStringLiteral("nowe1"));
        QVERIFY(d.isVisible()); // the change does not end the dialog
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
    h.prompts().answer(Answer::Ok, LoginChangeNeedsPasswordText);
    // The new-password dialog has the user's names in its title and Zapisz on its OK button;
    // differing entries keep it open, matching ones close it.
    h.onModal(QStringLiteral("dlgBazaHaslo"), [](QDialog &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Hasło: Kowalski Jan"));
        QCOMPARE(UiHarness::find<QPushButton>(&d, QStringLiteral("cmdOK"))->text(),
            QStringLiteral("Zapisz"));
        line(d, "txtOpis")->setText(QStringLiteral("nowe1"));
        line(d, "txtHaslo")->setText(QStringLiteral("nowe2"));
        UiHarness::click(&d, QStringLiteral("cmdOK"));
        QVERIFY(d.isVisible()); // the mismatch keeps it open
        line(d, "txtHaslo")->setText(QStringLiteral("nowe1"));
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
    h.prompts().answer(Answer::Ok, QStringLiteral("muszą być identyczne"));
    QVERIFY(BaseLogin(h.db(), code, false));
    QCOMPARE(storedPassword(h.db(), QStringLiteral("JK")), withMark(QStringLiteral("nowe1")));
    // The order of the recorded prompts shows the refused change came before the new-password
    // dialog's mismatch message.
    QCOMPARE(h.prompts().asked().at(0).title, LoginChangeNeedsPasswordTitle);
    QCOMPARE(h.prompts().asked().at(1).title, QStringLiteral("Hasło"));

    // A user without a password sets one without typing anything first.
    code.clear();
    chooseUser(h, QStringLiteral("MN"));
    // For a user without a stored password, cmdZmien opens the new-password dialog at once, and OK
    // then logs in with the password set there.
    h.onModal(QStringLiteral("dlgUserHaslo"), [](QDialog &d) {
        UiHarness::click(&d, QStringLiteral("cmdZmien"));
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
    newPassword(h, QStringLiteral("qq"), QStringLiteral("qq"));
    QVERIFY(BaseLogin(h.db(), code, false));
    QCOMPARE(storedPassword(h.db(), QStringLiteral("MN")), withMark(QStringLiteral("qq")));
}

void TestLogin::newPasswordDialog()
{
    UiHarness h;
    dlgBazaHaslo nowe;
    // NoweHaslo(true) sets the dialog up to enter a new password: masked boxes that stop at 14
    // characters and show a prompt on each attempt to go past.
    nowe.NoweHaslo(true);
    QCOMPARE(nowe.windowTitle(), QStringLiteral("Wprowadź hasło bazy"));
    // A 15th character cannot be typed, nor pasted: the user is told why, once per attempt.
    h.prompts().answer(Answer::Ok, PasswordTooLongText);
    QTest::keyClicks(nowe.txtOpis, QStringLiteral("123456789012345"));
    QCOMPARE(nowe.txtOpis->text().size(), 14);
    QVERIFY(!h.prompts().asked().isEmpty());
    QCOMPARE(h.prompts().asked().last().title, QStringLiteral("Hasło"));
    h.prompts().answer(Answer::Ok, PasswordTooLongText);
    // Inserting a longer string is also cut to 14 characters and uses its own queued prompt.
    nowe.txtHaslo->insert(QStringLiteral("za-dlugie-haslo-123"));
    QCOMPARE(nowe.txtHaslo->text().size(), 14);
    h.verify();
    QCOMPARE(nowe.txtOpis->echoMode(), QLineEdit::Password);
    // A password the scramble could not keep is refused.
    nowe.txtOpis->setText(QStringLiteral("zażółć"));
    nowe.txtHaslo->setText(QStringLiteral("zażółć"));
    h.prompts().answer(Answer::Ok, QStringLiteral("bez polskich znaków"));
    nowe.cmdOK->click();
    // Zapisz stays false when the dialog refuses an entry; it is the flag that tells the caller
    // whether the entry was accepted.
    QVERIFY(!nowe.Zapisz);
    // Two empty boxes are equal: the caller removes the password (Null is stored).
    nowe.txtOpis->clear();
    nowe.txtHaslo->clear();
    nowe.cmdOK->click();
    QVERIFY(nowe.Zapisz);
    usersfixture::addUser(h.db(), QStringLiteral("JK"), QStringLiteral("Kowalski"),
        QStringLiteral("Jan"), true, false, QStringLiteral("abc"));
    // Storing the empty text from the accepted dialog removes the user's password: the column
    // becomes Null, not a scrambled empty string.
    LoginPasswordStore(h.db(), QStringLiteral("JK"), nowe.txtHaslo->text());
    QCOMPARE(storedPassword(h.db(), QStringLiteral("JK")), QStringLiteral("(Null)"));

    dlgBazaHaslo prompt;
    // NoweHaslo(false) turns the same dialog into a plain password request: the first box is
    // disabled, shown in clear and labelled Baza, and the password box has no 14-character limit.
    prompt.NoweHaslo(false);
    QCOMPARE(prompt.windowTitle(), QStringLiteral("Podaj hasło"));
    QCOMPARE(prompt.labOpis->text(), QStringLiteral("Baza"));
    QCOMPARE(prompt.labHaslo->text(), QStringLiteral("Haslo"));
    QVERIFY(!prompt.txtOpis->isEnabled());
    QCOMPARE(prompt.txtOpis->echoMode(), QLineEdit::Normal);
    // Asked for an existing file's password, it takes one longer than the program sets, which an
    // earlier structure tool may have given the file.
    QTest::keyClicks(prompt.txtHaslo, QStringLiteral("haslo-z-dawnej-wersji"));
    QCOMPARE(prompt.txtHaslo->text(), QStringLiteral("haslo-z-dawnej-wersji"));
    prompt.txtHaslo->clear();
    // An empty entry is refused with a prompt titled "Hasło bazy". Cancel also leaves Zapisz false
    // and clears what was typed.
    h.prompts().answer(
        Answer::Ok, QStringLiteral("Wprowadź haslo dostępu do bazy lub naciśnij Anuluj."));
    prompt.cmdOK->click();
    QVERIFY(!prompt.Zapisz);
    QCOMPARE(h.prompts().asked().last().title, QStringLiteral("Hasło bazy"));
    prompt.txtHaslo->setText(QStringLiteral("x"));
    prompt.cmdAnuluj->click();
    QVERIFY(!prompt.Zapisz);
    QVERIFY(prompt.txtHaslo->text().isEmpty());
}

void TestLogin::changeOfUserClosesOtherWindows()
{
    UiHarness h;
    usersfixture::addUser(h.db(), QStringLiteral("JK"), QStringLiteral("Kowalski"),
        QStringLiteral("Jan"), true, false, QString(), QStringLiteral("EDW"));
    // Added to the window list, this window refuses to close, so BaseLogin called with true fails
    // and leaves the caller's code as it was.
    auto *other = new StubbornWindow;
    other->setObjectName(QStringLiteral("karSWKON"));
    vui::windows().add(other);

    QString code = QStringLiteral("XY");
    chooseUser(h, QStringLiteral("JK"));
    typePassword(h, QString());
    QVERIFY(!BaseLogin(h.db(), code, true)); // a window refused to close
    QCOMPARE(code, QStringLiteral("XY"));

    other->refuse = false;
    // Once the window allows closing and the database is opened as current under AD, the change of
    // user to JK removes the window from the list and updates the current entry, UserCode,
    // UserRights and the status bar.
    usersfixture::openAsCurrent(h.databasePath(), QString(), false, QStringLiteral("AD"));
    chooseUser(h, QStringLiteral("JK"));
    typePassword(h, QString());
    QVERIFY(BaseChangeUser());
    QVERIFY(!vui::windows().contains(other));
    QCOMPARE(BaseListCurrent()->UserCode, QStringLiteral("JK"));
    QCOMPARE(UserCode, QStringLiteral("JK"));
    QCOMPARE(UserRights, QStringLiteral("EDW"));
    // The status bar shows the first name, then the surname, then a trailing space.
    QCOMPARE(h.host().statusUser(), QStringLiteral("Jan Kowalski "));
}

void TestLogin::longNamesShowWhole()
{
    UiHarness h;
    // A long surname and long first names must show in full: the name box is wider than the text's
    // advance, and the new-password dialog is at least as wide as its caption.
    usersfixture::addUser(h.db(), QStringLiteral("BW"), QStringLiteral("Brzęczyszczykiewicz-Wiśniewska"),
        QStringLiteral("Małgorzata Aleksandra"), true, false, QStringLiteral("abc"),
        QStringLiteral("E+W"));
    QString code;
    chooseUser(h, QStringLiteral("BW"));
    h.onModal(QStringLiteral("dlgUserHaslo"), [](QDialog &d) {
        QLineEdit *name = line(d, "txtNazwisko");
        QCOMPARE(name->text(),
            QStringLiteral("Brzęczyszczykiewicz-Wiśniewska Małgorzata Aleksandra"));
        QVERIFY(name->width() > name->fontMetrics().horizontalAdvance(name->text()));
        line(d, "txtHaslo")->setText(QStringLiteral("abc"));
        // cmdZmien opens the new-password dialog modally, so the handler queued below runs and
        // cancels it before the next click here cancels the password dialog.
        UiHarness::click(&d, QStringLiteral("cmdZmien"));
        UiHarness::click(&d, QStringLiteral("cmdAnuluj"));
    });
    h.onModal(QStringLiteral("dlgBazaHaslo"), [](QDialog &d) {
        QVERIFY(d.windowTitle().endsWith(QStringLiteral("Małgorzata Aleksandra")));
        QVERIFY(d.width() >= vui::captionWidth(&d));
        UiHarness::click(&d, QStringLiteral("cmdAnuluj"));
    });
    QVERIFY(!BaseLogin(h.db(), code, false));
}

void TestLogin::firstPasswordSetOnTwoStations()
{
    UiHarness h;
    LoginEnsureAdmin(h.db()); // a new file: "AD" without a password
    // A second connection to the same file stands for another workstation.
    dao::Database stationB = dao::Database::open(h.databasePath());
    QString code;
    chooseUser(h, QStringLiteral("AD"));
    // OK on the empty box starts setting the first password. Once station B's password has been
    // stored first, the dialog comes back open and empty, and the right entry is B's password.
    h.onModal(QStringLiteral("dlgUserHaslo"), [](QDialog &d) {
        UiHarness::click(&d, QStringLiteral("cmdOK"));
        // B's password stands; A is asked for it instead of replacing it.
        QVERIFY(d.isVisible());
        QVERIFY(line(d, "txtHaslo")->text().isEmpty());
        line(d, "txtHaslo")->setText(QStringLiteral("bbbbbb"));
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
    h.prompts().answer(Answer::Ok, LoginSetPasswordText);
    h.onModal(QStringLiteral("dlgBazaHaslo"), [&stationB](QDialog &d) {
        // Station B, asked the same a moment earlier, stores its password first.
        LoginPasswordStore(stationB, QStringLiteral("AD"), QStringLiteral("bbbbbb"));
        line(d, "txtOpis")->setText(QStringLiteral("aaaaaa"));
        line(d, "txtHaslo")->setText(QStringLiteral("aaaaaa"));
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
    // This prompt tells station A that its entry was not stored; B's password stays in the file.
    h.prompts().answer(Answer::Ok, LoginPasswordChangedText);
    QVERIFY(BaseLogin(h.db(), code, false));
    QCOMPARE(code, QStringLiteral("AD"));
    QCOMPARE(storedPassword(stationB, QStringLiteral("AD")), withMark(QStringLiteral("bbbbbb")));
    h.verify();
}

void TestLogin::passwordChangedOnAnotherStationWhileAsked()
{
    UiHarness h;
    usersfixture::addUser(h.db(), QStringLiteral("JK"), QStringLiteral("Kowalski"),
        QStringLiteral("Jan"), true, false, QStringLiteral("stare"), QStringLiteral("E+W"));
    dao::Database stationB = dao::Database::open(h.databasePath());
    QString code;
    chooseUser(h, QStringLiteral("JK"));
    // Station B stores a new password after this dialog has opened. The old password then fails
    // for both OK and cmdZmien, and the new one logs in.
    h.onModal(QStringLiteral("dlgUserHaslo"), [&stationB](QDialog &d) {
        LoginPasswordStore(stationB, QStringLiteral("JK"), QStringLiteral("nowe"));
        // The password of the moment the dialog opened neither opens nor lets him change it.
        line(d, "txtHaslo")->setText(QStringLiteral("stare"));
        UiHarness::click(&d, QStringLiteral("cmdOK"));
        QVERIFY(d.isVisible());
        line(d, "txtHaslo")->setText(QStringLiteral("stare"));
        UiHarness::click(&d, QStringLiteral("cmdZmien"));
        line(d, "txtHaslo")->setText(QStringLiteral("nowe"));
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
    // One answer for the refused OK and one for the refused change, queued in that order.
    h.prompts().answer(Answer::Ok, LoginWrongPasswordText);
    h.prompts().answer(Answer::Ok, LoginChangeNeedsPasswordText);
    QVERIFY(BaseLogin(h.db(), code, false));
    QCOMPARE(code, QStringLiteral("JK"));
    h.verify();

    // Made inactive while the dialog is open: his own password is refused.
    code.clear();
    LoginPassword.clear();
    // OK on the list opens the password dialog from inside the click; after that dialog is
    // cancelled, the list is cancelled too, so the login fails.
    h.onModal(QStringLiteral("dlgUserLista"), [](QDialog &d) {
        users(d)->setValue(QStringLiteral("JK"));
        UiHarness::click(&d, QStringLiteral("cmdOk"));
        UiHarness::click(&d, QStringLiteral("cmdAnuluj"));
    });
    h.onModal(QStringLiteral("dlgUserHaslo"), [&stationB](QDialog &d) {
        // Station B deactivates the user while the dialog is open; the right password then draws
        // the wrong-password prompt and the dialog stays open.
        stationB.execute(QStringLiteral("UPDATE dboso SET Aktywny = 0 WHERE Indoso = 'JK'"));
        line(d, "txtHaslo")->setText(QStringLiteral("nowe"));
        UiHarness::click(&d, QStringLiteral("cmdOK"));
        QVERIFY(d.isVisible());
        UiHarness::click(&d, QStringLiteral("cmdAnuluj"));
    });
    h.prompts().answer(Answer::Ok, LoginWrongPasswordText);
    QVERIFY(!BaseLogin(h.db(), code, false));
    h.verify();
}

QTEST_MAIN(TestLogin)
#include "test_login.moc"
