// The working state over the structure tool's sample database: registers, programs present,
// registers hidden from a user (also when his read fails), document kinds, month closing, the
// refresh timer's counting and the period services.

#include "core/access.h"
#include "core/autorefresh.h"
#include "core/baselist.h"
#include "core/basepar.h"
#include "core/connection.h"
#include "core/periods.h"
#include "core/regstore.h"
#include "core/user.h"
#include "core/usersfixture.h"
#include "main_window/contextmenu.h"
#include "main_window/documentkinds.h"
#include "main_window/monthclosing.h"
#include "main_window/workingstate.h"
#include "platform/db/error.h"
#include "platform/errors/errors.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kellist.h"
#include "support/currententry.h"
#include "support/uiharness.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>

#include <sqlite3.h>

using uitest::UiHarness;

// Each slot builds a UiHarness, some over the sample data, connects the program's global
// connection to its file and disconnects at the end.
class TestWorkingState : public QObject {
    Q_OBJECT

private slots:
    void openPrgReadsRegisterAndPrograms();
    void failedRegisterReadClearsEverything();
    void hiddenRegistersAreNotOffered();
    void failedUserReadOffersNoRegister_data();
    void failedUserReadOffersNoRegister();
    void registerRequired_data();
    void registerRequired();
    void monthFormat_data();
    void monthFormat();
    void documentKinds();
    void monthClosingInOrder();
    void monthClosingRefusedForViewer();
    void monthClosingOrderHoldsUnderTheLock_data();
    void monthClosingOrderHoldsUnderTheLock();
    void autoRefreshCounting_data();
    void autoRefreshCounting();
    void periodsFoldersAndLogo();

private:
    // The harness's own handle is closed first, so the connection opened by BaseConnect is the one
    // working on the file.
    static void connect(UiHarness &h)
    {
        h.db().close();
        QVERIFY(BaseConnect(h.databasePath(), QString(), false, false));
    }
};

void TestWorkingState::openPrgReadsRegisterAndPrograms()
{
    UiHarness h(uitest::sampleData());
    connect(h);
    // The register, month and year are saved as program parameters first, because BaseOpenPrg
    // reads them when it sets the current register and period.
    RegParProgSave(QStringLiteral("Rejestr"), QStringLiteral("2"));
    RegParProgSave(QStringLiteral("Miesiac"), QStringLiteral("3"));
    RegParProgSave(QStringLiteral("Rok"), QString::number(QDate::currentDate().year()));
    BaseOpenPrg();
    // All four program flags are set from the sample database.
    QVERIFY(ProgramZM && ProgramTR && ProgramMG && ProgramKasa);
    QCOMPARE(SpRejestrBiezacy.Indrsp, 2);
    // The current register's name, VAT basis and template come from swrsp row 2.
    QCOMPARE(SpRejestrBiezacy.Nazwa, QStringLiteral("Sprzedaż detaliczna"));
    QCOMPARE(SpRejestrBiezacy.PodstawaVAT, QStringLiteral("BRUTTO"));
    QCOMPARE(SpRejestrBiezacy.Numeracja.NumSzablon, QStringLiteral("Numer/Rok[4]/D"));
    QCOMPARE(OkresMiesiac, qint16(3));
    QCOMPARE(OkresRok, qint16(QDate::currentDate().year()));
    QVERIFY(!MiesiacFormat.isEmpty());

    // "KB" without "KA" still makes a cash program present.
    BaseDatabase.execute(QStringLiteral("DELETE FROM dbprg WHERE indprg IN ('KA', 'KB')"));
    BaseDatabase.execute(QStringLiteral("INSERT INTO dbprg (indprg, VerMajor, VerMinor) VALUES ('KB', 1, 0)"));
    BaseOpenPrg();
    // KB alone, with version 1.0, sets both ProgramKasa and ProgramKB.
    QVERIFY(ProgramKasa && ProgramKB);
    BaseDisconnect();
}

void TestWorkingState::failedRegisterReadClearsEverything()
{
    UiHarness h(uitest::sampleData());
    connect(h);
    BaseOpenPrg();
    // Selecting register 1 in the selector and reading it fills SpRejestrBiezacy, including a cash
    // register key above zero.
    h.host().cmbSpRejestr()->setValue(1);
    OdczytSpRejestr();
    QCOMPARE(SpRejestrBiezacy.Indrsp, 1);
    QVERIFY(SpRejestrBiezacy.KasaIndrka > 0);
    // A register without a numbering template is no register: nothing of the previous one stays.
    BaseDatabase.execute(QStringLiteral("UPDATE swrsp SET NumSzablon = NULL WHERE Indrsp = 1"));
    OdczytSpRejestr();
    // Every field checked is back at its empty value.
    QCOMPARE(SpRejestrBiezacy.Indrsp, 0);
    QCOMPARE(SpRejestrBiezacy.KasaIndrka, 0);
    QVERIFY(SpRejestrBiezacy.Nazwa.isEmpty());
    QVERIFY(!SpRejestrBiezacy.MiesiacVAT);
    BaseDisconnect();
}

void TestWorkingState::hiddenRegistersAreNotOffered()
{
    UiHarness h(uitest::sampleData());
    connect(h);
    // The parameter holds the hidden list that ListWykluczenia reads for swrsp; the item "x;DROP"
    // is not a key and is skipped, leaving 1 and 3.
    BaseParSave(BaseDatabase, QStringLiteral("WYKADswrsp"), QStringLiteral("1,3,x;DROP,"));
    BaseOpenPrg();
    vui::KelCombo *combo = h.host().cmbSpRejestr();
    QVERIFY(!combo->Exists(1));
    QVERIFY(!combo->Exists(3));
    QVERIFY(combo->Exists(2));
    // The hidden keys are bound values, never SQL text; a damaged item is passed over.
    QCOMPARE(combo->sql(),
        QStringLiteral(
            "SELECT indrsp, nazwa FROM swrsp WHERE Indrsp NOT IN (?, ?) ORDER BY nazwa"));
    QCOMPARE(ListWykluczenia(QStringLiteral("swrsp")), (QList<qint32> { 1, 3 }));
    // AccessOf matches whole items. With "12e,", key 1 finds nothing and gives a null QChar, while
    // key 12 gives 'e'. Key 7 is absent from "1e,4p," but listed in "7,", and gives 'x'.
    QCOMPARE(AccessOf(QStringLiteral("12e,"), QStringLiteral("7,"), 1), QChar());
    QCOMPARE(AccessOf(QStringLiteral("12e,"), QStringLiteral("7,"), 12), QLatin1Char('e'));
    QCOMPARE(AccessOf(QStringLiteral("1e,4p,"), QStringLiteral("7,"), 7), QLatin1Char('x'));
    BaseDisconnect();
}

void TestWorkingState::failedUserReadOffersNoRegister_data()
{
    QTest::addColumn<bool>("held"); // the file held by another station, else the users unreadable
    QTest::newRow("the users table cannot be read") << false;
    QTest::newRow("another station holds the file") << true;
}

// The selector was filled for the user before (another user, or at start before the user is read)
// and the read of the user now current fails: nobody knows which registers he may see, so none is
// offered or current, and he is view-only until a read succeeds. While another station holds the
// file that takes one wait for it and one report: before, every later step (his hidden list, the
// selector, the register's parameters) waited for the file again, and the register's read
// reported again.
void TestWorkingState::failedUserReadOffersNoRegister()
{
    QFETCH(bool, held);
    UiHarness h(uitest::sampleData());
    verrors::Recorder errors;
    usersfixture::addUser(h.db(), QStringLiteral("AB"), QStringLiteral("Adamski"),
        QStringLiteral("Adam"), true, true);
    usersfixture::addUser(h.db(), QStringLiteral("JK"), QStringLiteral("Kowalski"),
        QStringLiteral("Jan"), true, false, QString(), QStringLiteral("E+W"));
    usersfixture::addUser(h.db(), QStringLiteral("KM"), QStringLiteral("Malinowska"),
        QStringLiteral("Krystyna"), true, false, QString(), QStringLiteral("E+W"));
    BaseParSave(h.db(), QStringLiteral("WYKJKswrsp"), QStringLiteral("2,"));
    BaseParSave(h.db(), QStringLiteral("WYKKMswrsp"), QStringLiteral("3,"));
    h.db().close();
    usersfixture::openAsCurrent(h.databasePath());
    // The hooks are the register selector's functions that BaseSetUser calls when the user
    // changes; the third slot is left empty.
    BaseSetUserHooksInstall({ RejestrComboWczytaj, RejestrOdswiez, {}, RejestrWyczysc });
    // Each wait for the file counted, and given up at once instead of after the busy time.
    int waits = 0;
    // SQLite passes the number of earlier calls for the same wait, so counting only at tries 0
    // counts each wait once. Returning 1 for tries 0 and 1 retries twice, then 0 makes the call
    // fail as busy.
    sqlite3_busy_handler(
        BaseDatabase.handle(),
        [](void *count, int tries) {
            if (tries == 0)
                ++*static_cast<int *>(count);
            return tries < 2 ? 1 : 0;
        },
        &waits);
    const auto failedRead = [&](const QString &code) {
        if (held) {
            dao::Database station = dao::Database::open(h.databasePath());
            // The second station holds the file in an exclusive transaction while the user is
            // read.
            station.execute(QStringLiteral("BEGIN EXCLUSIVE"));
            // What one read of a row waits for the file (the database layer looks at the
            // structure's version first, which waits too).
            waits = 0;
            try {
                // A single row read, with its error ignored, measures how many waits one read
                // costs.
                BaseDatabase.openRecordset(
                    QStringLiteral("SELECT Imie FROM dboso WHERE Indoso = ?"), { code });
            } catch (const dao::Error &) {
            }
            const int oneRead = waits;
            waits = 0;
            // BaseSetUser runs with the file still held; the check below requires its waits to
            // equal one read's, so no later step waits again.
            BaseSetUser(BaseDatabase, code);
            station.execute(QStringLiteral("ROLLBACK"));
            station.close();
            QVERIFY(oneRead >= 1);
            QCOMPARE(waits, oneRead);
        } else {
            // Renaming dboso makes the user's row unreadable; the name is restored right after the
            // call.
            BaseDatabase.execute(QStringLiteral("ALTER TABLE dboso RENAME TO dboso_off"));
            BaseSetUser(BaseDatabase, code);
            BaseDatabase.execute(QStringLiteral("ALTER TABLE dboso_off RENAME TO dboso"));
        }
        // There is one report per failed read, from BaseSetUser; clearing it lets the next read's
        // report be counted alone.
        QCOMPARE(errors.procedures(), QStringList { QStringLiteral("BaseSetUser") });
        errors.clear();
        // The failed user still becomes current, but the mnuRSNowy action is disabled.
        QCOMPARE(UserCode, code);
        QVERIFY(!h.host().action(QStringLiteral("mnuRSNowy"))->isEnabled());
    };
    vui::KelCombo *combo = h.host().cmbSpRejestr();
    // Probes keys 1 to 10 and returns those the selector still offers.
    const auto offered = [combo] {
        QList<qint32> keys;
        for (qint32 key = 1; key <= 10; ++key)
            if (combo->Exists(key))
                keys << key;
        return keys;
    };
    // Read once up front: after BaseOpenPrg, AB, who has no hidden list saved, sees every
    // register.
    const QList<qint32> all = [&] {
        BaseOpenPrg();
        BaseSetUser(BaseDatabase, QStringLiteral("AB"));
        return offered();
    }();
    // At least four registers, including 2 and 3, which JK and KM hide.
    QVERIFY(all.size() >= 4 && all.contains(2) && all.contains(3));
    QList<qint32> withoutThree = all;
    withoutThree.removeAll(3);

    // AB worked in register 2, JK's hidden one.
    RegParProgSave(QStringLiteral("Rejestr"), QStringLiteral("2"));
    // Two rounds show that a failure after a successful switch back is handled the same way again.
    for (int round = 0; round < 2; ++round) {
        // At start the selector is filled before the user is read, for whoever was current.
        BaseOpenPrg();
        // BaseOpenPrg makes register 2 current from the saved parameter before any user is read.
        QCOMPARE(SpRejestrBiezacy.Indrsp, 2);
        failedRead(QStringLiteral("JK"));
        // After the failed read nothing is offered and no register is current.
        QCOMPARE(offered(), QList<qint32>());
        QCOMPARE(SpRejestrBiezacy.Indrsp, 0);
        // The registers' dictionary refreshed meanwhile (a register saved elsewhere) offers none
        // either.
        combo->Refresh();
        QCOMPARE(offered(), QList<qint32>());
        // Back to AB, as a change of user does.
        BaseSetUser(BaseDatabase, QStringLiteral("AB"));
        // AB's successful read restores the full list, with register 2 current.
        QCOMPARE(offered(), all);
        QCOMPARE(SpRejestrBiezacy.Indrsp, 2);
    }

    // KM's read fails, then succeeds: her own list.
    failedRead(QStringLiteral("KM"));
    QCOMPARE(offered(), QList<qint32>());
    BaseSetUser(BaseDatabase, QStringLiteral("KM"));
    // KM hides only 3, so register 2 is offered and stays current, and mnuRSNowy is enabled again.
    QCOMPARE(offered(), withoutThree);
    QCOMPARE(SpRejestrBiezacy.Indrsp, 2);
    QVERIFY(h.host().action(QStringLiteral("mnuRSNowy"))->isEnabled());
    // Reports were cleared after each failed read, so the successful reads added none.
    QVERIFY(errors.reports().isEmpty());
    // resetCore restores the core's user state for the slots that follow.
    usersfixture::resetCore();
}

void TestWorkingState::registerRequired_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("offered");
    // Only full rights on a writable entry offer the wizard; readOnly marks a database entry
    // opened read-only.
    QTest::newRow("full rights: asked, Yes opens the wizard") << "E+W" << false << true;
    QTest::newRow("no dictionary editing: told who can") << "EDW" << false << false;
    QTest::newRow("a viewer: told who can") << "P+W" << false << false;
    QTest::newRow("full rights on a read-only entry: told who can") << "E+W" << true << false;
}

void TestWorkingState::registerRequired()
{
    QFETCH(QString, rights);
    QFETCH(bool, readOnly);
    QFETCH(bool, offered);
    UiHarness h;
    connect(h);
    BaseOpenPrg();
    // A harness without the sample data has no register, so RejestrWymagany always asks or tells.
    QCOMPARE(SpRejestrBiezacy.Indrsp, 0);
    uitest::CurrentEntry entry(h);
    h.setRights(rights, readOnly);
    // UprawnieniaSlownik applies the rights, which decides whether the wizard action is enabled.
    UprawnieniaSlownik();
    QAction *wizard = h.host().action(QStringLiteral("mnuNarzKreRejestr"));
    QCOMPARE(wizard->isEnabled(), offered);
    QSignalSpy opened(wizard, &QAction::triggered);
    // Scripts the one expected prompt: a Yes/No question when the wizard is offered, otherwise an
    // Ok notice with the text from RejestrWymaganyKto.
    if (offered)
        h.prompts().answer(vui::Answer::Yes, QStringLiteral("Chcesz zdefiniować rejestr teraz?"));
    else
        h.prompts().answer(vui::Answer::Ok, RejestrWymaganyKto());
    // With no register, RejestrWymagany returns false in every row; the spy shows whether Yes
    // triggered the wizard.
    QVERIFY(!RejestrWymagany());
    QCOMPARE(h.prompts().asked().size(), 1);
    QCOMPARE(h.prompts().asked().first().buttons, offered ? vui::Buttons::YesNo : vui::Buttons::Ok);
    QCOMPARE(opened.size(), offered ? 1 : 0);
    BaseDisconnect();
}

void TestWorkingState::monthFormat_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    // The day part and its separator are dropped, so "dd.MM.yyyy" gives "MM.yyyy". The
    // two-character separator and the long pattern both give "MM.yyyy".
    QTest::newRow("polish") << "dd.MM.yyyy" << "." << "MM.yyyy";
    QTest::newRow("iso") << "yyyy-MM-dd" << "-" << "yyyy-MM";
    QTest::newRow("us") << "M/d/yyyy" << "/" << "M/yyyy";
    QTest::newRow("slashes") << "dd/MM/yyyy" << "/" << "MM/yyyy";
    QTest::newRow("two-character separator") << "dd. MM. yyyy" << ". " << "MM.yyyy";
    QTest::newRow("too long") << "dddd, dd MMMM yyyy 'r.'" << "," << "MM.yyyy";
}

void TestWorkingState::monthFormat()
{
    QFETCH(QString, pattern);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    QCOMPARE(FormatMiesiacZ(pattern, separator), expected);
}

void TestWorkingState::documentKinds()
{
    // SpRejestr() resets the current register, so no marking follows the kind's name.
    SpRejestrBiezacy = SpRejestr();
    QCOMPARE(DokumentNazwa(QStringLiteral("FVNP")), QStringLiteral("Faktura WDT Eksport usług"));
    SpRejestrBiezacy.Oznaczenie = QStringLiteral("MP");
    QCOMPARE(DokumentNazwa(QStringLiteral("KFVAT")), QStringLiteral("Korekta Faktury VAT MP"));
    // A lower-case code is unknown and gives "?", still followed by the marking.
    QCOMPARE(DokumentNazwa(QStringLiteral("fvat")), QStringLiteral("? MP"));
    SpRejestrBiezacy = SpRejestr();
    // Whole codes only: a correction register does not admit the invoice inside its code.
    QCOMPARE(DokumentyRejestru(QStringLiteral("KFVAT;")), QStringList{QStringLiteral("KFVAT")});
    // Each code in the list is matched whole; the result is not in input order.
    QCOMPARE(DokumentyRejestru(QStringLiteral("NOTA;FVAT;KFWDT;")),
             (QStringList{QStringLiteral("FVAT"), QStringLiteral("KFWDT"), QStringLiteral("NOTA")}));
    vui::KelCombo combo;
    // An empty list gives a single entry, "...".
    DokumentyComboWczytaj(QString(), combo, QStringLiteral("x"), true);
    QCOMPARE(combo.entryCount(), 1);
    QCOMPARE(combo.Text(), QStringLiteral("..."));
    // Two codes give two entries, and the combo shows "Pro-Forma".
    DokumentyComboWczytaj(QStringLiteral("FPRO;NOTA;"), combo, QString(), false);
    QCOMPARE(combo.entryCount(), 2);
    QCOMPARE(combo.Text(), QStringLiteral("Pro-Forma"));
    // Every kind by name, with the register's marking after it.
    const QStringList names = {QStringLiteral("Faktura VAT"), QStringLiteral("Korekta Faktury VAT"),
                               QStringLiteral("Faktura VAT WDT"), QStringLiteral("Korekta Faktury VAT WDT"),
                               QStringLiteral("Faktura WDT Eksport usług"), QStringLiteral("Korekta WDT Eksport usług"),
                               QStringLiteral("Pro-Forma"), QStringLiteral("Nota księgowa")};
    // names must stay in the order in which DokumentKody returns its codes.
    for (int i = 0; i < DokumentKody().size(); ++i) {
        SpRejestrBiezacy.Oznaczenie.clear();
        QCOMPARE(DokumentNazwa(DokumentKody().at(i)), names.at(i));
        SpRejestrBiezacy.Oznaczenie = QStringLiteral("MP");
        QCOMPARE(DokumentNazwa(DokumentKody().at(i)), names.at(i) + QStringLiteral(" MP"));
    }
    SpRejestrBiezacy = SpRejestr();
    // The payments window opens only for the two payment columns.
    QStringList opened;
    // RozliczPokazUstaw installs what RozliczPokaz calls; here it records the kind and the number.
    RozliczPokazUstaw([&](qint32, const QString &kind, const QString &number) { opened << kind + number; });
    // "Brutto" opens nothing; "Do zapłaty" opens the window for FVAT 2.
    RozliczPokaz(QStringLiteral("Brutto"), QStringLiteral("FVAT"), QStringLiteral("1"));
    RozliczPokaz(QStringLiteral("Do zapłaty"), QStringLiteral("FVAT"), QStringLiteral("2"));
    QCOMPARE(opened, QStringList{QStringLiteral("FVAT2")});
    // Cleared so that no later code calls a lambda holding this slot's local list.
    RozliczPokazUstaw(nullptr);
}

void TestWorkingState::monthClosingInOrder()
{
    UiHarness h;
    connect(h);
    const int year = QDate::currentDate().year();
    // dboko lists the periods: January and February of the current year.
    BaseDatabase.execute(QStringLiteral("INSERT INTO dboko (Miesiac, Rok, nazwa) VALUES (1, ?, 'Styczeń'), (2, ?, 'Luty')"),
                         {year, year});
    int counter = 0;
    // January gets two documents and February one, numbered "1/1", "2/1" and "3/2" from the
    // counter.
    for (int m : {1, 1, 2})
        BaseDatabase.execute(QStringLiteral("INSERT INTO fadok (Indrsp, Numer, Inddok, Miesiac, Rok, Wskzam) "
                                            "VALUES (1, ?, 'FVAT', ?, ?, 0)"),
                             {QStringLiteral("%1/%2").arg(++counter).arg(m), m, year});
    uitest::CurrentEntry entry(h);
    h.setRights(QStringLiteral("E+W"));
    dlgZamMies dlg;
    auto *close = UiHarness::find<QPushButton>(&dlg, QStringLiteral("cmdZamknij"));
    auto *open = UiHarness::find<QPushButton>(&dlg, QStringLiteral("cmdOtworz"));
    // The dialog offers closing the earliest open month, January, and nothing to open yet; the
    // list shows January with [2] beside it, and January holds two documents.
    QCOMPARE(close->text(), QStringLiteral("&Zamknij 1.%1 ->").arg(year));
    QCOMPARE(open->text(), QStringLiteral("&Otwórz"));
    QVERIFY(!open->isEnabled());
    QCOMPARE(UiHarness::find<vui::KelList>(&dlg, QStringLiteral("lstOtwMies"))->Text(),
             QStringLiteral("1.%1 - Styczeń [2]").arg(year));

    // No leaves every document open.
    h.prompts().answer(vui::Answer::No, QStringLiteral("Zamknąć miesiąc 1."));
    close->click();
    QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM fadok WHERE wskzam <> 0")).toInt(), 0);
    h.prompts().answer(vui::Answer::Yes, QStringLiteral("Zamknąć miesiąc 1."));
    close->click();
    // Yes closes both January documents, and the buttons move on: close February, open January.
    QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM fadok WHERE wskzam <> 0")).toInt(), 2);
    QCOMPARE(close->text(), QStringLiteral("&Zamknij 2.%1 ->").arg(year));
    QCOMPARE(open->text(), QStringLiteral("<- &Otwórz 1.%1").arg(year));

    // Esc closes the dialog and reopens nothing.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM fadok WHERE wskzam <> 0")).toInt(), 2);
    BaseDisconnect();
}

void TestWorkingState::monthClosingRefusedForViewer()
{
    UiHarness h;
    connect(h);
    const int year = QDate::currentDate().year();
    BaseDatabase.execute(QStringLiteral("INSERT INTO dboko (Miesiac, Rok, nazwa) VALUES (1, ?, 'Styczeń')"), {year});
    BaseDatabase.execute(QStringLiteral("INSERT INTO fadok (Indrsp, Numer, Inddok, Miesiac, Rok, Wskzam) "
                                        "VALUES (1, '1', 'FVAT', 1, ?, 0)"),
                         {year});
    uitest::CurrentEntry entry(h);
    dlgZamMies dlg;
    // A viewer's level, and full rights on a database entry opened read-only.
    for (const bool readOnly : {false, true}) {
        // A viewer's "P" and full rights on a read-only entry each get the no-rights message;
        // Zamknij returns false and no document is closed.
        h.setRights(readOnly ? QStringLiteral("E+W") : QStringLiteral("P"), readOnly);
        h.prompts().answer(vui::Answer::Ok, QStringLiteral("Brak uprawnień do wykonania tej operacji."));
        QVERIFY(!dlg.Zamknij());
        QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM fadok WHERE wskzam <> 0")).toInt(), 0);
    }
    BaseDisconnect();
}

void TestWorkingState::monthClosingOrderHoldsUnderTheLock_data()
{
    QTest::addColumn<bool>("close");
    QTest::addColumn<QString>("other"); // what another station does while the question is open
    QTest::newRow("closing February while January is reopened elsewhere")
        << true << QStringLiteral("UPDATE fadok SET wskzam = 0 WHERE Miesiac = 1");
    QTest::newRow("opening January while February is closed elsewhere")
        << false << QStringLiteral("UPDATE fadok SET wskzam = -1 WHERE Miesiac = 2");
}

// January starts closed, with Wskzam -1, and February starts open.
void TestWorkingState::monthClosingOrderHoldsUnderTheLock()
{
    QFETCH(bool, close);
    QFETCH(QString, other);
    UiHarness h;
    connect(h);
    const int year = QDate::currentDate().year();
    BaseDatabase.execute(QStringLiteral("INSERT INTO dboko (Miesiac, Rok, nazwa) VALUES (1, ?, 'Styczeń'), (2, ?, 'Luty')"),
                         {year, year});
    // January closed, February open.
    for (int m : {1, 2})
        BaseDatabase.execute(QStringLiteral("INSERT INTO fadok (Indrsp, Numer, Inddok, Miesiac, Rok, Wskzam) "
                                            "VALUES (1, ?, 'FVAT', ?, ?, ?)"),
                             {QStringLiteral("1/%1").arg(m), m, year, m == 1 ? -1 : 0});
    // The months of closed documents, joined by commas; empty when none is closed.
    const auto closed = [] {
        return BaseDatabase.scalar(QStringLiteral("SELECT group_concat(Miesiac) FROM fadok WHERE wskzam <> 0"))
            .toString();
    };
    uitest::CurrentEntry entry(h);
    h.setRights(QStringLiteral("E+W"));
    dlgZamMies dlg;
    // A second connection plays the other station.
    dao::Database station = dao::Database::open(h.databasePath());
    // The callback runs the other station's update while the question is on screen, between the
    // dialog's check and its write; the update goes through, so the dialog holds no lock while
    // asking.
    h.prompts().answer(vui::Answer::Yes, close ? QStringLiteral("Zamknąć miesiąc 2.") : QStringLiteral("Otworzyć miesiąc 1."),
                       [&] { station.execute(other); });
    // The dialog then finds the order changed, shows ZmianaTekst and refuses.
    h.prompts().answer(vui::Answer::Ok, zammies::ZmianaTekst);
    QVERIFY(!(close ? dlg.Zamknij() : dlg.Otworz()));
    station.close();
    // As the other station left them, and the dialog offers what now comes in order.
    QCOMPARE(closed(), close ? QString() : QStringLiteral("1,2"));
    auto *button = UiHarness::find<QPushButton>(&dlg, close ? QStringLiteral("cmdZamknij") : QStringLiteral("cmdOtworz"));
    // The button now offers what comes next in order: closing January, or reopening February.
    QCOMPARE(button->text(), close ? QStringLiteral("&Zamknij 1.%1 ->").arg(year) : QStringLiteral("<- &Otwórz 2.%1").arg(year));
    BaseDisconnect();
}

void TestWorkingState::autoRefreshCounting_data()
{
    QTest::addColumn<double>("minutes");
    QTest::addColumn<QString>("expected"); // one letter per tick: R refresh, . count
    QTest::newRow("one minute: every second tick") << 1.0 << ".R.R.R";
    QTest::newRow("two and a half: the fourth tick") << 2.5 << "...R...R";
    QTest::newRow("off") << 0.0 << "......";
}

void TestWorkingState::autoRefreshCounting()
{
    QFETCH(double, minutes);
    QFETCH(QString, expected);
    qint16 count = 0;
    QString got;
    for (int i = 0; i < expected.size(); ++i) {
        // At 1.0 minutes AutoRefreshTick refreshes on ticks 2, 4 and 6, at 2.5 on ticks 4 and 8,
        // and at 0 never.
        const bool refresh = AutoRefreshTick(minutes, count);
        got += refresh ? QLatin1Char('R') : QLatin1Char('.');
        if (refresh)
            count = 0; // the tick that refreshed starts the count again
    }
    QCOMPARE(got, expected);
}

void TestWorkingState::periodsFoldersAndLogo()
{
    UiHarness h;
    connect(h);
    BaseDatabase.execute(QStringLiteral("INSERT INTO dboko (Miesiac, Rok, nazwa) VALUES (4, 2024, 'Kwiecień')"));
    qint16 year = 0;
    quint8 month = 0;
    // April 2024 is in dboko, so the date is accepted and its year written out.
    QVERIFY(OkresCheck(QDate(2024, 4, 15), year, month));
    QCOMPARE(year, qint16(2024));
    h.prompts().answer(vui::Answer::Ok, QStringLiteral("Data dokumentu nie należy"));
    // May 2024 is not in dboko, so a message is shown and false returned, yet month is still
    // written as 5.
    QVERIFY(!OkresCheck(QDate(2024, 5, 1), year, month));
    QCOMPARE(month, quint8(5));

    const QString deep = h.scratch().file(QStringLiteral("a/b/c"));
    // Creates each missing level; a second call on an existing folder also succeeds.
    QVERIFY(CreateFolderAll(deep));
    QVERIFY(QFileInfo(deep).isDir());
    QVERIFY(CreateFolderAll(deep));

    // A logo stored with its filler byte comes back as the picture itself.
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The working folder is the scratch folder, so the check at the end can look there.
    RegSettings().FolderRoboczy = h.scratch().path();
    BaseDatabase.execute(QStringLiteral("DELETE FROM dbfir"));
    // The logo is stored as the PNG bytes plus one zero byte, and LogoRead gives back exactly the
    // PNG.
    BaseDatabase.execute(QStringLiteral("INSERT INTO dbfir (logo) VALUES (?)"), {png + QByteArray(1, '\0')});
    QCOMPARE(LogoRead(BaseDatabase), png);
    // The longer filler still gives a readable picture.
    BaseDatabase.execute(QStringLiteral("UPDATE dbfir SET logo = ?"), {png + QByteArray(3, '\0')});
    QCOMPARE(QImage::fromData(LogoRead(BaseDatabase)).size(), QSize(20, 10));
    // A NULL logo reads as an empty array.
    BaseDatabase.execute(QStringLiteral("UPDATE dbfir SET logo = NULL"));
    QVERIFY(LogoRead(BaseDatabase).isEmpty());
    // Reading the logo leaves no file in the working folder.
    QCOMPARE(QDir(h.scratch().path()).entryList({ QStringLiteral("*logo*") }, QDir::Files | QDir::Hidden),
        QStringList());
    BaseDisconnect();
}

QTEST_MAIN(TestWorkingState)
#include "test_workingstate.moc"
