// The user administration window and the per-register access dialog: the one active
// administrator the database keeps, deleting a person with everything kept under his code, new
// persons, unsaved edits, program grants and levels, passwords, the stored access lists and the
// exclusion they apply to a register combo.

#include "core/access.h"
#include "core/basepar.h"
#include "core/dlgbazadostep.h"
#include "core/dlgbazauzyt.h"
#include "core/useradmin.h"
#include "platform/errors/errors.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kellist.h"
#include "platform/ui/kelparam.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"
#include "support/beforefirstwrite.h"
#include "support/uiharness.h"
#include "usersfixture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using uitest::UiHarness;
using vui::Answer;

namespace {

// The database of every test: "AD" the only active administrator, "JK" a user of the program at
// "P", "NN" a person without a grant, and four sales registers.
void prepare(UiHarness &h)
{
    dao::Database &db = h.db();
    usersfixture::addUser(db, QStringLiteral("AD"), QStringLiteral("Administrator"),
        QStringLiteral("Programu"), true, true);
    usersfixture::addUser(db, QStringLiteral("JK"), QStringLiteral("Kowalski"),
        QStringLiteral("Jan"), true, false, QString(), QStringLiteral("P"));
    usersfixture::addUser(
        db, QStringLiteral("NN"), QStringLiteral("Nowak"), QStringLiteral("Anna"), true, false);
    db.executeScript(QStringLiteral(
        "INSERT INTO swrsp (Indrsp, nazwa, NumSzablon) VALUES (1, 'Alfa', '[N]');"
        "INSERT INTO swrsp (Indrsp, nazwa, NumSzablon) VALUES (4, 'Beta', '[N]');"
        "INSERT INTO swrsp (Indrsp, nazwa, NumSzablon) VALUES (7, 'Gamma', '[N]');"
        "INSERT INTO swrsp (Indrsp, nazwa, NumSzablon) VALUES (12, 'Delta', '[N]');"));
    usersfixture::openAsCurrent(h.databasePath(), QString(), false, QStringLiteral("AD"));
    UserCode = QStringLiteral("AD");
    UserAdmin = true;
    UserRights = QStringLiteral("E+W");
}

QStringList texts(vui::KelList *l)
{
    QStringList out;
    for (int i = 0; i < l->entryCount(); ++i)
        out << l->entry(i).text;
    return out;
}

int count(dao::Database &db, const QString &sql, const QVariantList &params = {})
{
    return db.scalar(sql, params).toInt();
}

// The dialog as the program loads it: registered, so the dictionary refresh reaches its lists.
dlgBazaUzyt &load()
{
    return *vui::windows().load<dlgBazaUzyt>(
        QStringLiteral("dlgBazaUzyt"), [] { return new dlgBazaUzyt; });
}

// A second administrator, ZB, beside AD, shown in the dialog.
dlgBazaUzyt &secondAdministratorShown(UiHarness &h)
{
    prepare(h);
    usersfixture::addUser(h.db(), QStringLiteral("ZB"), QStringLiteral("Bury"),
        QStringLiteral("Zbigniew"), true, true);
    dlgBazaUzyt &dlg = load();
    dlg.lstUzytBazy->setValue(QStringLiteral("ZB"));
    return dlg;
}

QString dbpar(dao::Database &db, const QString &key)
{
    const QVariant v
        = db.scalar(QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = ?"), { key });
    return v.isValid() ? v.toString() : QStringLiteral("(brak)");
}

// Types into a box of the password entry as the user does (select all, then the keys): an empty
// text clears it.
void typeInto(QDialog &d, const char *box, const QString &text)
{
    QLineEdit *e = UiHarness::find<QLineEdit>(&d, QString::fromLatin1(box));
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

} // namespace

class TestUserAdmin : public QObject {
    Q_OBJECT

private slots:
    void init() { usersfixture::resetCore(); }
    void cleanup() { usersfixture::resetCore(); }
    void keepsOneActiveAdministrator();
    void deleteAsksAndLeavesNothingBehind();
    void deleteKeepsTheAdministratorRuleUnderTheLock();
    void changeKeepsTheAdministratorRuleUnderTheLock();
    void newPersonAndUnsavedEdits();
    void programGrantsAndLevels();
    void passwords();
    void onlyForAdministrators();
    void registerAccessDialog();
    void accessDialogShowsWholeNames();
    void accessDialogAfterAFailedRead();
    void exclusionAppliedToRegisterCombo();
};

void TestUserAdmin::keepsOneActiveAdministrator()
{
    UiHarness h;
    prepare(h);
    dlgBazaUzyt &dlg = load();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Użytkownicy"));
    QCOMPARE(dlg.tabUzyt->currentIndex(), 1);
    QCOMPARE(texts(dlg.lstUzytBazy),
        (QStringList { "AD(A)\tAdministrator Programu", "JK\tKowalski Jan", "NN\tNowak Anna" }));
    dlg.lstUzytBazy->setValue(QStringLiteral("AD"));
    QVERIFY(dlg.cbAdmin->isChecked());
    QVERIFY(!dlg.cmdDodaj->isEnabled());
    QVERIFY(!dlg.txtIndoso->isEnabled());

    dlg.cbAdmin->setChecked(false);
    QVERIFY(dlg.cmdDodaj->isEnabled());
    h.prompts().answer(Answer::Ok, BazaUzytAdminRuleChange);
    dlg.cmdDodaj->click();
    QVERIFY(dlg.cbAdmin->isChecked()); // the stored values came back
    QVERIFY(!dlg.cmdDodaj->isEnabled());
    QCOMPARE(h.prompts().asked().last().icon, vui::Icon::None);

    h.prompts().answer(Answer::Ok, BazaUzytAdminRuleDelete);
    dlg.cmdUsun->click();
    QCOMPARE(count(h.db(), QStringLiteral("SELECT count(*) FROM dboso WHERE Indoso = 'AD'")), 1);

    // With a second active administrator the change is stored.
    usersfixture::addUser(h.db(), QStringLiteral("ZB"), QStringLiteral("Bury"),
        QStringLiteral("Zbigniew"), true, true);
    dlg.cbAktywny->setChecked(false);
    dlg.cmdDodaj->click();
    QCOMPARE(count(h.db(),
                 QStringLiteral("SELECT count(*) FROM dboso WHERE Indoso = 'AD' AND Aktywny = 0")),
        1);
}

void TestUserAdmin::deleteAsksAndLeavesNothingBehind()
{
    UiHarness h;
    prepare(h);
    dao::Database &db = h.db();
    BaseParSave(db, QStringLiteral("UPRJKswrsp"), QStringLiteral("1e,"));
    BaseParSave(db, QStringLiteral("WYKJKswrsp"), QStringLiteral("7,"));
    BaseParSave(db, QStringLiteral("UPRJKswrzm"), QStringLiteral("3p,"));
    BaseParSave(db, QStringLiteral("UPRJAswrsp"), QStringLiteral("4e,"));
    db.execute(
        QStringLiteral("INSERT INTO dbupr (Indoso, Indprg, Poziom) VALUES ('JK', 'ZM', 'P')"));
    dlgBazaUzyt &dlg = load();
    dlg.lstUzytBazy->setValue(QStringLiteral("JK"));

    const QString question
        = QStringLiteral("Użytkownik: Kowalski Jan zostanie usunięty. Usunąć użytkownika?");
    h.prompts().answer(Answer::No, question);
    dlg.cmdUsun->click();
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM dboso WHERE Indoso = 'JK'")), 1);
    const uitest::PromptRecord &asked = h.prompts().asked().last();
    QCOMPARE(asked.title, QStringLiteral("Komunikat"));
    QCOMPARE(asked.defaultButton, Answer::No);

    h.prompts().answer(Answer::Yes, question);
    dlg.cmdUsun->click();
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM dboso WHERE Indoso = 'JK'")), 0);
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM dbupr WHERE Indoso = 'JK'")), 0);
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM dbpar WHERE Indpar LIKE '%JK%'")), 0);
    QCOMPARE(dbpar(db, QStringLiteral("UPRJAswrsp")), QStringLiteral("4e,"));
    QVERIFY(!texts(dlg.lstUzytBazy).join(QLatin1Char('|')).contains(QStringLiteral("JK")));
    QVERIFY(!texts(dlg.lstUzytProg).join(QLatin1Char('|')).contains(QStringLiteral("JK")));
}

void TestUserAdmin::deleteKeepsTheAdministratorRuleUnderTheLock()
{
    UiHarness h;
    dlgBazaUzyt &dlg = secondAdministratorShown(h);
    // While the question is open another station takes AD's rights: ZB is the last one now.
    dao::Database station = dao::Database::open(h.databasePath());
    h.prompts().answer(Answer::Yes,
        QStringLiteral("Użytkownik: Bury Zbigniew zostanie usunięty. Usunąć użytkownika?"), [&] {
            station.execute(QStringLiteral("UPDATE dboso SET Aktywny = 0 WHERE Indoso = 'AD'"));
        });
    h.prompts().answer(Answer::Ok, BazaUzytAdminRuleDelete);
    dlg.cmdUsun->click();
    station.close();
    QCOMPARE(count(h.db(),
                 QStringLiteral("SELECT count(*) FROM dboso WHERE Admin <> 0 AND Aktywny <> 0")),
        1);
    QVERIFY(h.prompts().inTransaction().isEmpty());
}

void TestUserAdmin::changeKeepsTheAdministratorRuleUnderTheLock()
{
    // Two administrators, and each of two stations takes away the other's rights at once.
    UiHarness h;
    dlgBazaUzyt &dlg = secondAdministratorShown(h);
    dlg.cbAktywny->setChecked(false);
    dao::Database station = dao::Database::open(h.databasePath());
    h.prompts().answer(Answer::Ok, BazaUzytAdminRuleChange);
    {
        testsupport::BeforeFirstWrite meanwhile(BaseDatabase, [&] {
            station.execute(QStringLiteral("UPDATE dboso SET Aktywny = 0 WHERE Indoso = 'AD'"));
        });
        dlg.cmdDodaj->click();
        QVERIFY(meanwhile.ran());
    }
    station.close();
    QCOMPARE(count(h.db(),
                 QStringLiteral("SELECT count(*) FROM dboso WHERE Admin <> 0 AND Aktywny <> 0")),
        1);
    QVERIFY(dlg.cbAktywny->isChecked()); // the stored values came back
    QVERIFY(h.prompts().inTransaction().isEmpty());
}

void TestUserAdmin::newPersonAndUnsavedEdits()
{
    UiHarness h;
    prepare(h);
    dlgBazaUzyt &dlg = load();
    dlg.lstUzytBazy->setValue(QStringLiteral("NN"));
    dlg.cmdNowy->click();
    QVERIFY(dlg.txtIndoso->isEnabled());
    QVERIFY(dlg.cbAktywny->isChecked() && !dlg.cbAdmin->isChecked());
    QVERIFY(!dlg.cmdHaslo->isEnabled());
    QVERIFY(dlg.cmdDodaj->isEnabled());
    dlg.cmdUsun->click(); // abandons the new entry
    QVERIFY(!dlg.txtIndoso->isEnabled());
    QCOMPARE(dlg.txtNazwisko->text(), QStringLiteral("Nowak"));

    dlg.cmdNowy->click();
    dlg.txtIndoso->setText(QStringLiteral("ZB"));
    dlg.txtImie->setText(QStringLiteral("Zbigniew"));
    dlg.txtNazwisko->setText(QStringLiteral("Bury"));
    dlg.cbAdmin->setChecked(true);
    dlg.txtEmail->setText(QStringLiteral("zb@example.com"));
    dlg.cmdNowy->click(); // stores the typed person first, without a question
    QCOMPARE(count(h.db(),
                 QStringLiteral("SELECT count(*) FROM dboso WHERE Indoso = 'ZB' AND Admin <> 0 AND "
                                "Telefon IS NULL AND Email = 'zb@example.com'")),
        1);
    dlg.txtIndoso->setText(QStringLiteral("YY"));
    dlg.txtNazwisko->setText(QStringLiteral("Ygrek"));
    dlg.cmdDodaj->click();
    QCOMPARE(dlg.lstUzytBazy->Value().toString(), QStringLiteral("YY"));
    QCOMPARE(dlg.lstUzytBazy->Text(), QStringLiteral("YY\tYgrek "));
    QVERIFY(!dlg.txtIndoso->isEnabled());
    QVERIFY(dlg.cmdHaslo->isEnabled());

    // Moving to another person with unsaved edits asks first.
    dlg.txtImie->setText(QStringLiteral("Ypsylon"));
    h.prompts().answer(Answer::Cancel, BazaUzytChangedQuestion);
    dlg.lstUzytBazy->setValue(QStringLiteral("NN"));
    QCOMPARE(dlg.lstUzytBazy->Value().toString(), QStringLiteral("YY"));
    QCOMPARE(dlg.txtImie->text(), QStringLiteral("Ypsylon"));
    h.prompts().answer(Answer::No, BazaUzytChangedQuestion);
    dlg.lstUzytBazy->setValue(QStringLiteral("NN"));
    QCOMPARE(dlg.txtNazwisko->text(), QStringLiteral("Nowak"));
    QCOMPARE(count(h.db(), QStringLiteral("SELECT count(*) FROM dboso WHERE Imie = 'Ypsylon'")), 0);
    dlg.txtImie->setText(QStringLiteral("Anita"));
    h.prompts().answer(Answer::Yes, BazaUzytChangedQuestion);
    dlg.lstUzytBazy->setValue(QStringLiteral("JK"));
    QCOMPARE(dlg.txtNazwisko->text(), QStringLiteral("Kowalski"));
    QCOMPARE(
        count(h.db(),
            QStringLiteral("SELECT count(*) FROM dboso WHERE Indoso = 'NN' AND Imie = 'Anita'")),
        1);
    QCOMPARE(h.prompts().asked().last().title, QStringLiteral("Użytkownicy"));

    // Closing with unsaved edits: Cancel keeps the dialog and the edits, No closes.
    dlg.show();
    dlg.txtTelefon->setText(QStringLiteral("123"));
    h.prompts().answer(Answer::Cancel, BazaUzytChangedQuestion);
    dlg.cmdZamknij->click();
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.txtTelefon->text(), QStringLiteral("123"));
    h.prompts().answer(Answer::No, BazaUzytChangedQuestion);
    dlg.cmdZamknij->click();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(count(h.db(), QStringLiteral("SELECT count(*) FROM dboso WHERE Telefon = '123'")), 0);
}

void TestUserAdmin::programGrantsAndLevels()
{
    UiHarness h;
    prepare(h);
    dao::Database &db = h.db();
    dlgBazaUzyt &dlg = load();
    // A user of the program is no candidate: every person stands in one of the two lists.
    QCOMPARE(texts(dlg.lstUzytBazy2), (QStringList { "NN\tNowak Anna" }));
    QCOMPARE(texts(dlg.lstUzytProg),
        (QStringList { "AD(A)\tAdministrator Programu", "JK\tKowalski Jan" }));

    // "->" moves the person: out of the candidates, into the program's users.
    dlg.lstUzytBazy2->setValue(QStringLiteral("NN"));
    dlg.cmdWpiszUrz->click();
    QCOMPARE(texts(dlg.lstUzytBazy2), QStringList());
    QCOMPARE(dlg.lstUzytProg->Value().toString(), QStringLiteral("NN"));
    QCOMPARE(dlg.cmbUpraw->Value().toString(), QStringLiteral("E+W"));
    QCOMPARE(UzytLevelRead(db, QStringLiteral("NN")).toString(), QStringLiteral("E+W"));
    dlg.cmbUpraw->setValue(QStringLiteral("P+W"));
    QCOMPARE(UzytLevelRead(db, QStringLiteral("NN")).toString(), QStringLiteral("P+W"));
    dlg.cmdWpiszUrz->click(); // no candidate chosen: nothing changes
    QCOMPARE(UzytLevelRead(db, QStringLiteral("NN")).toString(), QStringLiteral("P+W"));

    dlg.lstUzytProg->setValue(QStringLiteral("JK"));
    QCOMPARE(dlg.cmbUpraw->Text(), QStringLiteral("Tylko podgląd"));
    QVERIFY(dlg.cmdUsunUrz->isEnabled());

    // An administrator's level is shown fixed and never written.
    dlg.lstUzytProg->setValue(QStringLiteral("AD"));
    QVERIFY(!dlg.cmdUsunUrz->isEnabled());
    QVERIFY(!dlg.cmbUpraw->isEnabled());
    QCOMPARE(dlg.cmbUpraw->Value().toString(), QStringLiteral("E+W"));
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM dbupr WHERE Indoso = 'AD'")), 0);

    // "<-" moves him back.
    dlg.lstUzytProg->setValue(QStringLiteral("NN"));
    dlg.cmdUsunUrz->click();
    QVERIFY(UzytLevelRead(db, QStringLiteral("NN")).isNull());
    QVERIFY(!texts(dlg.lstUzytProg).join(QLatin1Char('|')).contains(QStringLiteral("NN")));
    QCOMPARE(texts(dlg.lstUzytBazy2), (QStringList { "NN\tNowak Anna" }));

    // A person made inactive leaves both lists and keeps his level.
    dlg.lstUzytBazy->setValue(QStringLiteral("JK"));
    dlg.cbAktywny->setChecked(false);
    dlg.cmdDodaj->click();
    QCOMPARE(texts(dlg.lstUzytProg), QStringList { "AD(A)\tAdministrator Programu" });
    QCOMPARE(UzytLevelRead(db, QStringLiteral("JK")).toString(), QStringLiteral("P"));
}

void TestUserAdmin::passwords()
{
    UiHarness h;
    prepare(h);
    dlgBazaUzyt &dlg = load();
    dlg.lstUzytBazy->setValue(QStringLiteral("JK"));
    h.onModal(QStringLiteral("dlgBazaHaslo"), [](QDialog &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Hasło: Kowalski Jan"));
        // Wide enough for its caption: the title bar does not cut the name.
        QVERIFY(d.width() >= vui::captionWidth(&d));
        QVERIFY(UiHarness::find<QLineEdit>(&d, QStringLiteral("txtOpis"))->text().isEmpty());
        typeInto(d, "txtOpis", QStringLiteral("tajne"));
        typeInto(d, "txtHaslo", QStringLiteral("tajne"));
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
    dlg.cmdHaslo->click();
    const auto stored = [&h] {
        const QVariant v
            = h.db().scalar(QStringLiteral("SELECT haslo FROM dboso WHERE Indoso = 'JK'"));
        return v.isNull() ? QStringLiteral("(Null)")
                          : LoginPlainPassword(TextDecrypt(ScrambleKey(), v.toString()));
    };
    QCOMPARE(stored(), QStringLiteral("tajne"));
    // The dialog opens with the password in both boxes: OK keeps it; two emptied boxes remove it.
    h.onModal(QStringLiteral("dlgBazaHaslo"), [](QDialog &d) {
        QCOMPARE(UiHarness::find<QLineEdit>(&d, QStringLiteral("txtOpis"))->text(),
            QStringLiteral("tajne"));
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
    dlg.cmdHaslo->click();
    QCOMPARE(stored(), QStringLiteral("tajne"));
    h.onModal(QStringLiteral("dlgBazaHaslo"), [](QDialog &d) {
        typeInto(d, "txtOpis", QString());
        typeInto(d, "txtHaslo", QString());
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
    dlg.cmdHaslo->click();
    QCOMPARE(stored(), QStringLiteral("(Null)"));

    // A password longer than the boxes (an earlier version set it) is not shown cut, and an
    // untouched dialog neither cuts it nor removes it; twice, as the administrator might.
    const QString longer = QStringLiteral("Szesnascieznakow");
    LoginPasswordStore(h.db(), QStringLiteral("JK"), longer);
    for (int round = 0; round < 2; ++round) {
        h.prompts().answer(Answer::Ok, BazaUzytLongPasswordText);
        h.onModal(QStringLiteral("dlgBazaHaslo"), [](QDialog &d) {
            QVERIFY(UiHarness::find<QLineEdit>(&d, QStringLiteral("txtOpis"))->text().isEmpty());
            QVERIFY(UiHarness::find<QLineEdit>(&d, QStringLiteral("txtHaslo"))->text().isEmpty());
            UiHarness::click(&d, QStringLiteral("cmdOK"));
        });
        dlg.cmdHaslo->click();
        h.verify();
        QCOMPARE(stored(), longer);
    }
    // Something typed and erased in either box, then Zapisz: the boxes are empty, so the hidden
    // password is kept, not removed.
    for (const char *box : { "txtOpis", "txtHaslo" }) {
        h.prompts().answer(Answer::Ok, BazaUzytLongPasswordText);
        h.onModal(QStringLiteral("dlgBazaHaslo"), [box](QDialog &d) {
            QLineEdit *e = UiHarness::find<QLineEdit>(&d, QString::fromLatin1(box));
            QTest::keyClicks(e, QStringLiteral("x"));
            QTest::keyClick(e, Qt::Key_Backspace);
            UiHarness::click(&d, QStringLiteral("cmdOK"));
        });
        dlg.cmdHaslo->click();
        h.verify();
        QCOMPARE(stored(), longer);
    }
    // A new password typed over the hidden one replaces it.
    h.prompts().answer(Answer::Ok, BazaUzytLongPasswordText);
    h.onModal(QStringLiteral("dlgBazaHaslo"), [](QDialog &d) {
        typeInto(d, "txtOpis", QStringLiteral("krotkie"));
        typeInto(d, "txtHaslo", QStringLiteral("krotkie"));
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
    dlg.cmdHaslo->click();
    h.verify();
    QCOMPARE(stored(), QStringLiteral("krotkie"));
}

void TestUserAdmin::onlyForAdministrators()
{
    UiHarness h;
    prepare(h);
    UserAdmin = false;
    h.prompts().answer(Answer::Ok, UserNoRightsText);
    BazaUzytShow(&h.host());

    // An administrator gets the dialog; afterwards his user is read again.
    UserAdmin = true;
    UserFullName.clear();
    h.onModal(QStringLiteral("dlgBazaUzyt"),
        [](QDialog &d) { UiHarness::click(&d, QStringLiteral("cmdZamknij")); });
    BazaUzytShow(&h.host());
    QCOMPARE(UserFullName, QStringLiteral("Programu Administrator"));

    // A read-only database takes no change even from an administrator.
    BaseListCurrent()->ReadOnly = true;
    dlgBazaUzyt &dlg = load();
    dlg.lstUzytBazy->setValue(QStringLiteral("NN"));
    dlg.txtImie->setText(QStringLiteral("Inna"));
    h.prompts().answer(Answer::Ok, UserNoRightsText);
    dlg.cmdDodaj->click();
    QCOMPARE(count(h.db(), QStringLiteral("SELECT count(*) FROM dboso WHERE Imie = 'Inna'")), 0);
}

void TestUserAdmin::registerAccessDialog()
{
    UiHarness h;
    prepare(h);
    dao::Database &db = h.db();
    dlgBazaUzyt &uzyt = load();
    uzyt.lstUzytProg->setValue(QStringLiteral("JK"));

    // A user without lists: every register by his level, both keys made empty; Anuluj stores
    // nothing more.
    h.onModal(QStringLiteral("dlgBazaDostep"), [](QDialog &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Dostęp użytkownika do rejestrów"));
        QCOMPARE(UiHarness::find<QLineEdit>(&d, QStringLiteral("txtUser"))->text(),
            QStringLiteral("Kowalski Jan"));
        auto *grid = UiHarness::find<vui::KelParam>(&d, QStringLiteral("parDostep"));
        QCOMPARE(grid->rows(), 5);
        QCOMPARE(grid->rowDef(1).label, QStringLiteral("Dokumenty sprzedaży / Alfa"));
        QCOMPARE(grid->rowDef(2).label, QStringLiteral("Dokumenty sprzedaży / Beta"));
        QCOMPARE(grid->rowDef(3).label, QStringLiteral("Dokumenty sprzedaży / Delta"));
        for (int r = 1; r < grid->rows(); ++r) {
            QVERIFY(grid->valueAt(r).isNull());
            QCOMPARE(static_cast<vui::KelCombo *>(grid->editorAt(r))->Text(),
                QStringLiteral("(wg uprawnień)"));
        }
        grid->setValueAt(1, QStringLiteral("e"));
        UiHarness::click(&d, QStringLiteral("cbAnuluj"));
    });
    uzyt.cmdRejestry->click();
    QCOMPARE(dbpar(db, QStringLiteral("UPRJKswrsp")), QString());
    QCOMPARE(dbpar(db, QStringLiteral("WYKJKswrsp")), QString());

    // Alfa (1) edit, Beta (4) view, Gamma (7) hidden: stored in the grid's order.
    h.onModal(QStringLiteral("dlgBazaDostep"), [](QDialog &d) {
        auto *grid = UiHarness::find<vui::KelParam>(&d, QStringLiteral("parDostep"));
        grid->setValueAt(1, QStringLiteral("e"));
        grid->setValueAt(2, QStringLiteral("p"));
        grid->setValueAt(4, QStringLiteral("x"));
        UiHarness::click(&d, QStringLiteral("cmbOk"));
    });
    uzyt.cmdRejestry->click();
    QCOMPARE(dbpar(db, QStringLiteral("UPRJKswrsp")), QStringLiteral("1e,4p,"));
    QCOMPARE(dbpar(db, QStringLiteral("WYKJKswrsp")), QStringLiteral("7,"));

    // A stored 12e, gives Delta "Edycja" and leaves Alfa by the level; all back to the level
    // stores both lists empty.
    BaseParSave(db, QStringLiteral("UPRJKswrsp"), QStringLiteral("12e,"));
    BaseParSave(db, QStringLiteral("WYKJKswrsp"), QString());
    h.onModal(QStringLiteral("dlgBazaDostep"), [](QDialog &d) {
        auto *grid = UiHarness::find<vui::KelParam>(&d, QStringLiteral("parDostep"));
        QCOMPARE(grid->valueAt(3).toString(), QStringLiteral("e"));
        QCOMPARE(grid->textAt(3), QStringLiteral("Edycja"));
        QVERIFY(grid->valueAt(1).isNull());
        grid->setValueAt(3, QVariant());
        UiHarness::click(&d, QStringLiteral("cmbOk"));
    });
    uzyt.cmdRejestry->click();
    QCOMPARE(dbpar(db, QStringLiteral("UPRJKswrsp")), QString());
    QCOMPARE(dbpar(db, QStringLiteral("WYKJKswrsp")), QString());
}

void TestUserAdmin::accessDialogShowsWholeNames()
{
    UiHarness h;
    prepare(h);
    const QString name = QStringLiteral("Sprzedaż krajowa z odroczonym terminem płatności");
    h.db().execute(QStringLiteral("UPDATE swrsp SET nazwa = ? WHERE Indrsp = 4"), { name });
    dlgBazaUzyt &uzyt = load();
    uzyt.lstUzytProg->setValue(QStringLiteral("JK"));
    h.onModal(QStringLiteral("dlgBazaDostep"), [&](QDialog &d) {
        auto *grid = UiHarness::find<vui::KelParam>(&d, QStringLiteral("parDostep"));
        QHeaderView *header = grid->horizontalHeader();
        const QString longest = QStringLiteral("Dokumenty sprzedaży / ") + name;
        // The register column holds the longest name and its title; the access column is whole.
        QVERIFY(header->sectionSize(0) > grid->fontMetrics().horizontalAdvance(longest));
        QVERIFY(header->sectionSize(0) >= header->sectionSizeHint(0));
        QVERIFY(header->sectionSize(1) >= header->sectionSizeHint(1));
        auto *access = static_cast<vui::KelCombo *>(grid->editorAt(1));
        QVERIFY(header->sectionSize(1)
            > access->fontMetrics().horizontalAdvance(QStringLiteral("(wg uprawnień)")) + 20);
        QVERIFY(header->sectionPosition(1) + header->sectionSize(1)
            <= grid->viewport()->width());
        // A wider dialog gives the register column the room.
        const int before = header->sectionSize(0);
        d.resize(d.width() + 120, d.height());
        d.layout()->activate();
        QTRY_VERIFY(header->sectionSize(0) >= before + 100);
        UiHarness::click(&d, QStringLiteral("cbAnuluj"));
    });
    uzyt.cmdRejestry->click();
}

// The lists could not be read when the dialog opened (the table briefly unreadable): the grid
// offers no register, so OK cannot store JK's restrictions away as "(wg uprawnień)".
void TestUserAdmin::accessDialogAfterAFailedRead()
{
    UiHarness h;
    verrors::Recorder errors;
    prepare(h);
    dao::Database &db = h.db();
    BaseParSave(db, QStringLiteral("UPRJKswrsp"), QStringLiteral("1e,4p,"));
    BaseParSave(db, QStringLiteral("WYKJKswrsp"), QStringLiteral("7,"));
    dlgBazaUzyt &uzyt = load();
    uzyt.lstUzytProg->setValue(QStringLiteral("JK"));
    db.execute(QStringLiteral("ALTER TABLE dbpar RENAME TO dbpar_off"));
    h.onModal(QStringLiteral("dlgBazaDostep"), [&](QDialog &d) {
        db.execute(QStringLiteral("ALTER TABLE dbpar_off RENAME TO dbpar"));
        auto *grid = UiHarness::find<vui::KelParam>(&d, QStringLiteral("parDostep"));
        QCOMPARE(grid->rows(), 1);
        UiHarness::click(&d, QStringLiteral("cmbOk"));
    });
    uzyt.cmdRejestry->click();
    QVERIFY(errors.procedures().contains(QStringLiteral("BaseParRead")));
    QCOMPARE(dbpar(db, QStringLiteral("UPRJKswrsp")), QStringLiteral("1e,4p,"));
    QCOMPARE(dbpar(db, QStringLiteral("WYKJKswrsp")), QStringLiteral("7,"));

    // Readable again: the dialog shows them.
    h.onModal(QStringLiteral("dlgBazaDostep"), [](QDialog &d) {
        auto *grid = UiHarness::find<vui::KelParam>(&d, QStringLiteral("parDostep"));
        QCOMPARE(grid->rows(), 5);
        QCOMPARE(grid->valueAt(1).toString(), QStringLiteral("e"));
        UiHarness::click(&d, QStringLiteral("cbAnuluj"));
    });
    uzyt.cmdRejestry->click();
}

void TestUserAdmin::exclusionAppliedToRegisterCombo()
{
    UiHarness h;
    prepare(h);
    vui::SessionUser jk = vui::currentUser();
    jk.code = QStringLiteral("JK");
    h.setUser(jk);
    QCOMPARE(ListWykluczenia(QStringLiteral("swrsp")), QList<qint32>());
    vui::KelCombo combo;
    combo.setDatabase(BaseDatabase);
    const auto apply = [&](const QString &kind) {
        RegisterComboSet(combo, QStringLiteral("SELECT indrsp, nazwa FROM swrsp"),
            RegisterFilterBuild(QStringLiteral("PodstawaVAT"), kind, QStringLiteral("Indrsp"),
                ListWykluczenia(QStringLiteral("swrsp"))),
            QStringLiteral("nazwa"));
        combo.Refresh();
    };
    apply(QString());
    QCOMPARE(combo.sql(), QStringLiteral("SELECT indrsp, nazwa FROM swrsp ORDER BY nazwa"));
    QCOMPARE(combo.entryCount(), 4);

    // Only the keys held without a letter hide a register; they stay bound values.
    BaseParSave(h.db(), QStringLiteral("WYKJKswrsp"), QStringLiteral("7,1,4e,x'y,"));
    QCOMPARE(ListWykluczenia(QStringLiteral("swrsp")), (QList<qint32> { 1, 7 }));
    apply(QString());
    QCOMPARE(combo.sql(),
        QStringLiteral(
            "SELECT indrsp, nazwa FROM swrsp WHERE Indrsp NOT IN (?, ?) ORDER BY nazwa"));
    QCOMPARE(combo.entryCount(), 2);
    QCOMPARE(combo.entry(0).text, QStringLiteral("Beta"));

    // A kind limit of the list is kept beside the hidden keys (it used to be dropped), and the
    // same filter limits another table's rows.
    const RegisterFilter f
        = RegisterFilterBuild(QStringLiteral("zmdok.rodzaj"), QStringLiteral("O"),
            QStringLiteral("zmdok.indrzm"), ListWykluczenia(QStringLiteral("swrsp")));
    QCOMPARE(f.where, QStringLiteral("zmdok.rodzaj = ? AND zmdok.indrzm NOT IN (?, ?)"));
    QCOMPARE(f.params, (QVariantList { QStringLiteral("O"), 1, 7 }));
}

QTEST_MAIN(TestUserAdmin)
#include "test_useradmin.moc"
