// The register wizard's three roads: creating with its checks and defaults (example numbers on a
// set clock), handing a register over to the parameters dialog, and deleting a register with its
// documents (rights, the current register, a failure that deletes nothing).

#include "admin/dlgparrejsp.h"
#include "admin/krerejsp.h"
#include "main_window/workingstate.h"
#include "paramsfixture.h"
#include "platform/errors/errors.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kellist.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/windows.h"
#include "support/stublist.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using uitest::UiHarness;

// Lets vui::Answer serve as a QTest data column, which documentsSavedMeanwhileAreAskedAbout_data
// needs for its answer column.
Q_DECLARE_METATYPE(vui::Answer)

namespace {

// A document list that records how it was rebuilt.
class FakeList : public uitest::StubList<vui::ListWindow> {
public:
    // One entry per KarRefresh call, holding its useFilter argument. deletingCurrentLeavesNone
    // expects exactly { false }, meaning one rebuild without the filter.
    QList<bool> rebuilt;
    // Only the filter flag is recorded; the four strings are ignored.
    void KarRefresh(
        bool useFilter, const QString &, const QString &, const QString &, const QString &) override
    {
        rebuilt << useFilter;
    }
};

// Holds the shared setup for every wizard test: a connected database, the wizard clock fixed to
// one date, and the main window's register selector bound to the SWRSP dictionary.
struct Wizard {
    explicit Wizard(UiHarness &h)
        : c(h)
    {
        // With the clock at 13 December 2026, the expected example numbers begin in month 12 of
        // year 26 and move on to 01/27.
        admin::setWizardClock([] { return QDate(2026, 12, 13); });
        // The selector is bound here, after the connection member is built. createsWithDefaults
        // counts its entries later.
        vui::KelCombo *selector = h.host().cmbSpRejestr();
        selector->setDatabase(BaseDatabase);
        selector->setSlownik(QStringLiteral("SWRSP"));
    }
    // Pairs with the constructor, so the fixed date lasts only as long as the fixture.
    ~Wizard() { admin::setWizardClock(nullptr); }
    kreRejsp *open()
    {
        return vui::windows().load<kreRejsp>(
            QStringLiteral("kreRejsp"), [] { return new kreRejsp; });
    }
    // The only member, so it is built before the constructor body uses BaseDatabase.
    paramstest::Connected c;
};

// Adds a register with one document kind (FVAT) and the template Numer/Rok[4]. It then adds
// `documents` headers, each with one item at Pozycja 1. For documents = 3, the numbers are 1/2026,
// 2/2026 and 3/2026. Returns the register's key.
qint32 addRegister(const QString &name, int documents)
{
    BaseDatabase.execute(
        QStringLiteral("INSERT INTO swrsp (nazwa, Dokumenty, PodstawaVAT, SposobVAT, NumSzablon) "
                       "VALUES (?, 'FVAT,', 'NETTO', 'POZYCJA', 'Numer/Rok[4]')"),
        { name });
    // Read right after the swrsp insert, before the loop's inserts.
    const qint32 key = BaseDatabase.lastInsertId();
    for (int i = 1; i <= documents; ++i) {
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO fadok (Indrsp, Inddok, Numer) VALUES (?, 'FVAT', ?)"),
            { key, QStringLiteral("%1/2026").arg(i) });
        BaseDatabase.execute(
            QStringLiteral(
                "INSERT INTO fapoz (Indrsp, Inddok, Numer, Pozycja) VALUES (?, 'FVAT', ?, 1)"),
            { key, QStringLiteral("%1/2026").arg(i) });
    }
    return key;
}

// Reads the first column of the first row as a 64-bit number; the callers pass count(*) queries.
qint64 count(const QString &sql, const QVariantList &params = {})
{
    return BaseDatabase.scalar(sql, params).toLongLong();
}

// Start → Nowy → Dokumenty → NumCiaglosc → NumSklad, with the name and kinds given.
void toNumberPage(kreRejsp *w, const QString &name, const QString &kinds)
{
    w->cmdDalej_Click();
    w->txtNazwa->setText(name);
    w->cmdDalej_Click();
    w->lstDokumenty->setValue(kinds);
    // The first click leaves Dokumenty. The second leaves NumCiaglosc with its continuity left at
    // the default.
    w->cmdDalej_Click();
    w->cmdDalej_Click();
}

// Makes `key` the current register, as deletingCurrentLeavesNone checks through
// SpRejestrBiezacy.Indrsp.
void makeCurrent(UiHarness &h, qint32 key)
{
    vui::KelCombo *c = h.host().cmbSpRejestr();
    // The selector is reloaded first, so registers added after the fixture was built are among its
    // entries.
    RejestrComboWczytaj();
    // Clicks are blocked only around setValue, and OdczytSpRejestr is then called directly to read
    // the choice.
    c->setBlockClick(true);
    c->setValue(key);
    c->setBlockClick(false);
    OdczytSpRejestr();
}

// Chooses deletion and picks `key`. Where the wizard stops depends on rights and documents: on
// SprawdzUsun when deletion may go on, and on Usun after a refusal or a No.
void toDeleteCheck(kreRejsp *w, qint32 key)
{
    w->opUsun->setChecked(true);
    w->cmdDalej_Click();
    w->cmbRejestrUsun->setValue(key);
    w->cmdDalej_Click();
}

} // namespace

class TestKreRejsp : public QObject {
    Q_OBJECT

private slots:
    void createsWithDefaults();
    void numberChecks();
    void nameTakenIgnoringCaseAndApostrophe();
    void handOver();
    void deletionRights_data();
    void deletionRights();
    void deletingCurrentLeavesNone();
    void failedDeletionDeletesNothing();
    void documentsSavedMeanwhileAreAskedAbout_data();
    void documentsSavedMeanwhileAreAskedAbout();
};

void TestKreRejsp::createsWithDefaults()
{
    UiHarness h;
    Wizard z(h);
    // An existing current register is needed so the test can show later that creating another
    // leaves it current.
    const qint32 existing = addRegister(QStringLiteral("Istniejący"), 0);
    makeCurrent(h, existing);
    kreRejsp *w = z.open();
    QVERIFY(w->cmdWstecz->isHidden());
    // Prompts are queued before the click that raises them; the text given is matched against the
    // message shown.
    h.prompts().answer(
        vui::Answer::Ok, QStringLiteral("Wprowadź nazwę rejestru i spróbuj ponownie."));
    w->cmdDalej_Click(); // to the name page
    QVERIFY(!w->cmdWstecz->isHidden());
    w->cmdDalej_Click(); // refused: no name
    QCOMPARE(w->Plansza, QStringLiteral("Nowy"));
    w->txtNazwa->setText(QStringLiteral("Sprzedaż"));
    w->cmdDalej_Click();
    QCOMPARE(w->Plansza, QStringLiteral("Dokumenty"));
    // Back from the kinds: the name page without "< Wstecz".
    w->cmdWstecz_Click();
    QCOMPARE(w->Plansza, QStringLiteral("Nowy"));
    QVERIFY(w->cmdWstecz->isHidden());
    w->cmdDalej_Click();
    h.prompts().answer(vui::Answer::Ok, QStringLiteral("Zaznacz przynajmniej jeden dokument"));
    w->cmdDalej_Click();
    // The kinds are given as a comma-terminated list, the same form addRegister stores in
    // Dokumenty.
    w->lstDokumenty->setValue(QStringLiteral("FVAT,KFVAT,"));
    w->cmdDalej_Click();
    w->cmdDalej_Click();
    QCOMPARE(w->Plansza, QStringLiteral("NumSklad"));
    // With yearly continuity (NumMiesieczna false, stored below), counting carries on across the
    // month change: 3/01/27 follows 2/12/26.
    QCOMPARE(w->labPrzykNum->text(),
        QStringLiteral("Przykładowe numery:\r\n1/12/26; 2/12/26; 3/01/27; 4/01/27"));
    // Two clicks go past NumSklad and VAT to the summary page.
    w->cmdDalej_Click();
    w->cmdDalej_Click();
    QCOMPARE(w->Plansza, QStringLiteral("Sprawdz"));
    QCOMPARE(w->cmdDalej->text(), QStringLiteral("Utwórz"));
    const QStringList summary = w->txtParam->toPlainText().split(QStringLiteral("\n"));
    QCOMPARE(summary.size(), 9);
    // The summary shows "Rok [2]" with a space, while the stored template below has "Rok[2]".
    QCOMPARE(summary.at(5).trimmed(), QStringLiteral("Postać numeru: Numer/Miesiąc/Rok [2]"));
    QCOMPARE(summary.at(6).trimmed(), QStringLiteral("Postawa podatku VAT: NETTO"));
    w->cmdDalej_Click();
    QVERIFY(w->txtKoniec->toPlainText().startsWith(
        QStringLiteral("Rejestr o nazwie: Sprzedaż został poprawnie utworzony.")));
    QCOMPARE(w->cmdAnuluj->text(), QStringLiteral("Zamknij"));
    QVERIFY(w->cmdDalej->isHidden());
    dao::Recordset rs = BaseDatabase.openRecordset(
        QStringLiteral("SELECT * FROM swrsp WHERE nazwa = 'Sprzedaż'"));
    QVERIFY(!rs.eof());
    QCOMPARE(
        rs.value(QStringLiteral("NumSzablon")).toString(), QStringLiteral("Numer/Miesiąc/Rok[2]"));
    QCOMPARE(rs.value(QStringLiteral("NumMiesieczna")).toBool(), false);
    QCOMPARE(rs.value(QStringLiteral("NumAuto")).toBool(), true);
    QCOMPARE(rs.value(QStringLiteral("NumEdycja")).toBool(), false);
    QCOMPARE(rs.value(QStringLiteral("MiesiacVAT")).toBool(), false);
    QCOMPARE(rs.value(QStringLiteral("Indwal")).toString(), QStringLiteral("PLN"));
    QCOMPARE(rs.value(QStringLiteral("Startwal")).toString(), QStringLiteral("PLN"));
    QCOMPARE(rs.value(QStringLiteral("PodstawaVAT")).toString(), QStringLiteral("NETTO"));
    QCOMPARE(rs.value(QStringLiteral("SposobVAT")).toString(), QStringLiteral("POZYCJA"));
    // The current register stays; the selector lists the new one.
    QCOMPARE(SpRejestrBiezacy.Indrsp, existing);
    // Two entries: the existing register and the new one.
    QCOMPARE(h.host().cmbSpRejestr()->entryCount(), 2);
}

void TestKreRejsp::numberChecks()
{
    UiHarness h;
    Wizard z(h);
    kreRejsp *w = z.open();
    toNumberPage(w, QStringLiteral("Roczny"), QStringLiteral("FVAT,"));
    // Monthly continuity needs the month among the parts.
    w->cmdWstecz_Click();
    w->obNumMiesieczna->setChecked(true);
    w->cmdDalej_Click();
    // Monthly continuity restarts at 1 in January: 1/01/27 after 2/12/26.
    QCOMPARE(w->labPrzykNum->text(),
        QStringLiteral("Przykładowe numery:\r\n1/12/26; 2/12/26; 1/01/27; 2/01/27"));
    // Leaving the month out of the parts while monthly continuity is set is refused, and the
    // wizard stays on NumSklad.
    w->cmbNumS2->setValue(QStringLiteral("/Rok[4]"));
    h.prompts().answer(vui::Answer::Ok, QStringLiteral("Jeżeli ustawiłeś numerację miesięczną"));
    w->cmdDalej_Click();
    QCOMPARE(w->Plansza, QStringLiteral("NumSklad"));
    // Yearly with no year: Yes stays, No goes on and stores "Numer".
    w->cmdWstecz_Click();
    w->obNumRoczna->setChecked(true);
    w->cmdDalej_Click();
    // Clearing parts two and three leaves the number without a year. That raises a question whose
    // default button is Yes; Yes stays on the page.
    w->cmbNumS2->setValue(QString());
    w->cmbNumS3->setValue(QString());
    h.prompts().answer(vui::Answer::Yes, QStringLiteral("Numer nie zawiera roku."));
    w->cmdDalej_Click();
    QCOMPARE(w->Plansza, QStringLiteral("NumSklad"));
    QCOMPARE(h.prompts().asked().last().defaultButton, vui::Answer::Yes);
    h.prompts().answer(vui::Answer::No, QStringLiteral("Numer nie zawiera roku."));
    w->cmdDalej_Click();
    QCOMPARE(w->Plansza, QStringLiteral("VAT"));
    // These clicks go past VAT and the summary, which creates the register; the stored template is
    // then just "Numer".
    w->cmdDalej_Click();
    w->cmdDalej_Click();
    QCOMPARE(count(QStringLiteral(
                 "SELECT count(*) FROM swrsp WHERE nazwa = 'Roczny' AND NumSzablon = 'Numer'")),
        1);
}

void TestKreRejsp::nameTakenIgnoringCaseAndApostrophe()
{
    UiHarness h;
    Wizard z(h);
    addRegister(QStringLiteral("ŁÓDŹ"), 0);
    kreRejsp *w = z.open();
    // "Łódź" matches the stored "ŁÓDŹ" with case ignored, so creation is refused on the summary
    // page and no second row appears.
    toNumberPage(w, QStringLiteral("Łódź"), QStringLiteral("FPRO,"));
    w->cmdDalej_Click();
    w->cmdDalej_Click();
    h.prompts().answer(vui::Answer::Ok,
        QStringLiteral(
            "Rejestr o nazwie: Łódź istnieje w bazie. Zmień nazwę rejestru i spróbuj ponownie."));
    w->cmdDalej_Click();
    QCOMPARE(w->Plansza, QStringLiteral("Sprawdz"));
    QVERIFY(!w->pboxSprawdz->isHidden());
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM swrsp")), 1);
    // Back to the name page, a name with an apostrophe.
    for (int i = 0; i < 5; ++i)
        w->cmdWstecz_Click();
    QCOMPARE(w->Plansza, QStringLiteral("Nowy"));
    w->txtNazwa->setText(QStringLiteral("Kowalski's"));
    // Six steps forward: Dokumenty, NumCiaglosc, NumSklad, VAT, Sprawdz, then creation. The kind
    // FPRO chosen earlier is kept.
    for (int i = 0; i < 6; ++i)
        w->cmdDalej_Click();
    // The name is compared through a bound parameter, so the apostrophe must be stored as typed.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM swrsp WHERE nazwa = ?"),
                 { QStringLiteral("Kowalski's") }),
        1);
}

void TestKreRejsp::handOver()
{
    UiHarness h;
    Wizard z(h);
    const qint32 key = addRegister(QStringLiteral("Do zmiany"), 0);
    kreRejsp *w = z.open();
    w->opModyfikuj->setChecked(true);
    w->cmdDalej_Click();
    // Clicking on with no register chosen is refused and stays on Modyfikuj.
    h.prompts().answer(vui::Answer::Ok, QStringLiteral("Wybierz rejestr i spróbuj ponownie."));
    w->cmdDalej_Click();
    QCOMPARE(w->Plansza, QStringLiteral("Modyfikuj"));
    w->cmbRejestrMod->setValue(key);
    QString shown;
    // The handler is registered before the click that opens the modal dialog. It reads the name
    // shown and closes the dialog.
    h.onModal(QStringLiteral("dlgParRejSp"), [&](QDialog &d) {
        shown = UiHarness::find<QLineEdit>(&d, QStringLiteral("txtNazdzial"))->text();
        UiHarness::click(&d, QStringLiteral("cmdZamknij"));
    });
    w->cmdDalej_Click();
    QCOMPARE(shown, QStringLiteral("Do zmiany"));
    // Zero means the dialog was opened and closed, with no modal left waiting.
    QCOMPARE(h.pendingModals(), 0);
}

void TestKreRejsp::deletionRights_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("access"); // the register's own entry for the user: p view, x hidden
    QTest::addColumn<QString>("refusal");
    const QString none = QStringLiteral("Brak uprawnień do wykonania tej operacji.");
    QTest::newRow("P: view only") << "P" << false << "" << none;
    QTest::newRow("E+W: deletes") << "E+W" << false << ""
                                  << "";
    QTest::newRow("EDW: no register editing") << "EDW" << false << "" << none;
    QTest::newRow("D") << "D" << false << "" << none;
    QTest::newRow("administrator") << "E+W" << true << ""
                                   << "";
    QTest::newRow("a view-only register") << "E+W" << false << "p" << none;
    // A hidden register cannot be picked in the combo, so the refusal is the no-selection message
    // rather than the rights one.
    QTest::newRow("a hidden register is not offered") << "E+W" << false << "x"
                                                      << "Wybierz rejestr i spróbuj ponownie.";
}

void TestKreRejsp::deletionRights()
{
    QFETCH(QString, rights);
    QFETCH(bool, admin);
    QFETCH(QString, access);
    QFETCH(QString, refusal);
    UiHarness h;
    Wizard z(h);
    const qint32 key = addRegister(QStringLiteral("Do usunięcia"), 0);
    vui::SessionUser u = vui::currentUser();
    u.rights = rights;
    u.admin = admin;
    h.setUser(u);
    // Writes the user's own entry for the register into dbpar. Indpar is UPR or WYK, then
    // UserCode, then "swrsp". The value for key 1 is "1p," for view-only and "1," for hidden.
    if (!access.isEmpty()) {
        const QString list
            = access == QLatin1String("x") ? QStringLiteral("WYK") : QStringLiteral("UPR");
        BaseDatabase.execute(QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES (?, ?)"),
            { list + UserCode + QStringLiteral("swrsp"),
                QStringLiteral("%1%2,").arg(key).arg(
                    access == QLatin1String("x") ? QString() : access) });
    }
    kreRejsp *w = z.open();
    if (!refusal.isEmpty())
        h.prompts().answer(vui::Answer::Ok, refusal);
    toDeleteCheck(w, key);
    // Only the permitted rows reach SprawdzUsun. The summary's second line, with \r removed, shows
    // the count from addRegister(…, 0).
    if (w->Plansza == QLatin1String("SprawdzUsun")) {
        QCOMPARE(w->txtParam->toPlainText().remove(u'\r').section(u'\n', 1, 1),
            QStringLiteral("Liczba dokumentów: 0"));
        w->cmdDalej_Click();
    }
    // An empty refusal means the deletion is expected; otherwise the row stays.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM swrsp WHERE Indrsp = ?"), { key }),
        refusal.isEmpty() ? 0 : 1);
}

void TestKreRejsp::deletingCurrentLeavesNone()
{
    UiHarness h;
    Wizard z(h);
    const qint32 key = addRegister(QStringLiteral("Bieżący"), 3);
    const qint32 other = addRegister(QStringLiteral("Inny"), 2);
    makeCurrent(h, key);
    QCOMPARE(SpRejestrBiezacy.Indrsp, key);
    // A recording list loaded under the name karFADOK. Deleting the current register is expected
    // to rebuild it once, without the filter.
    auto *list
        = vui::windows().load<FakeList>(QStringLiteral("karFADOK"), [] { return new FakeList; });
    kreRejsp *w = z.open();
    // No to the question stays on the page, nothing deleted.
    h.prompts().answer(vui::Answer::No, QStringLiteral("Rejestr zawiera dokumenty."));
    toDeleteCheck(w, key);
    QCOMPARE(w->Plansza, QStringLiteral("Usun"));
    QCOMPARE(h.prompts().asked().last().defaultButton, vui::Answer::No);
    h.prompts().answer(vui::Answer::Yes, QStringLiteral("Usunąć rejestr wraz z dokumentami?."));
    w->cmdDalej_Click();
    QCOMPARE(w->txtParam->toPlainText().remove(u'\r'),
        QStringLiteral("Rejestr: Bieżący\nLiczba dokumentów: 3\nOperacja: Usunięcie rejestru."));
    w->cmdDalej_Click();
    QCOMPARE(w->txtKoniec->toPlainText(),
        QStringLiteral("Rejestr o nazwie: Bieżący został poprawnie usunięty. "));
    // The deleted register was current, so no current register is left.
    QCOMPARE(SpRejestrBiezacy.Indrsp, 0);
    QCOMPARE(list->rebuilt, QList<bool> { false });
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM fadok WHERE Indrsp = ?"), { key }), 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM fapoz WHERE Indrsp = ?"), { key }), 0);
    // Documents of the other register are untouched; only the chosen register's headers and items
    // go.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM fadok WHERE Indrsp = ?"), { other }), 2);
}

void TestKreRejsp::failedDeletionDeletesNothing()
{
    UiHarness h;
    Wizard z(h);
    const qint32 key = addRegister(QStringLiteral("Oporny"), 2);
    // The register row's deletion fails after the documents' deletions ran.
    BaseDatabase.execute(QStringLiteral("CREATE TRIGGER stop BEFORE DELETE ON swrsp BEGIN SELECT "
                                        "RAISE(ABORT, 'zablokowane'); END"));
    // Collects error reports. Exactly one report is expected, from the wizard's deletion
    // procedure.
    verrors::Recorder reports;
    kreRejsp *w = z.open();
    h.prompts().answer(vui::Answer::Yes, QStringLiteral("Rejestr zawiera dokumenty."));
    toDeleteCheck(w, key);
    w->cmdDalej_Click();
    QCOMPARE(reports.procedures(),
        QStringList { QStringLiteral("Kreator rejestru sprzedaży:UsunSpRejestr") });
    // The wizard stays on the summary with "Usuń" still offered. The counts below show that the
    // document deletions done before the failure were undone too.
    QCOMPARE(w->Plansza, QStringLiteral("SprawdzUsun"));
    QVERIFY(!w->pboxSprawdz->isHidden());
    QCOMPARE(w->cmdDalej->text(), QStringLiteral("Usuń"));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM fadok WHERE Indrsp = ?"), { key }), 2);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM fapoz WHERE Indrsp = ?"), { key }), 2);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM swrsp WHERE Indrsp = ?"), { key }), 1);
}

void TestKreRejsp::documentsSavedMeanwhileAreAskedAbout_data()
{
    QTest::addColumn<vui::Answer>("answer");
    QTest::newRow("No keeps the register and its document") << vui::Answer::No;
    QTest::newRow("Yes deletes them") << vui::Answer::Yes;
}

void TestKreRejsp::documentsSavedMeanwhileAreAskedAbout()
{
    QFETCH(vui::Answer, answer);
    UiHarness h;
    Wizard z(h);
    const qint32 key = addRegister(QStringLiteral("Pusty"), 0);
    kreRejsp *w = z.open();
    // The register is empty when checked, so no question is queued here.
    toDeleteCheck(w, key); // empty: nothing asked
    QCOMPARE(w->Plansza, QStringLiteral("SprawdzUsun"));
    // Another station saves a document into it before "Usuń" is clicked.
    dao::Database station = dao::Database::open(h.databasePath());
    station.execute(
        QStringLiteral("INSERT INTO fadok (Indrsp, Inddok, Numer) VALUES (?, 'FVAT', '1/2026')"),
        { key });
    station.close();
    // The question is expected at the moment of deletion, because the register is no longer empty.
    h.prompts().answer(answer, QStringLiteral("Rejestr zawiera dokumenty."));
    w->cmdDalej_Click();
    // No keeps one register row and its one document; Yes leaves none of either.
    const int left = answer == vui::Answer::Yes ? 0 : 1;
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM swrsp WHERE Indrsp = ?"), { key }), left);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM fadok WHERE Indrsp = ?"), { key }), left);
    // No prompt may be shown while a transaction is open.
    QVERIFY(h.prompts().inTransaction().isEmpty());
}

QTEST_MAIN(TestKreRejsp)
#include "test_admin_krerejsp.moc"
