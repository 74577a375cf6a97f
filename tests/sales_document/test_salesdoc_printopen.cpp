// Printing a saved document (the template mask by kind and register, the eight report
// arguments), the settle-at-once rule of a payment form, the correction lookup (register 0, a
// failure that must not read as "not corrected"), the pro-forma removal (only a stored "FPRO",
// kept in a closed month or without rights, its lines and attachment rows with it) and opening a
// saved document for editing (a locked and a hand-typed correction reference, the stored buyer
// after the contractor was renamed, the currency, paid amount, due date and rate as stored, a row
// no longer stored, and the closing question of a changed document).

#include "core/connection.h"
#include "core/usersfixture.h"
#include "forms_common/records.h"
#include "main_window/listcommands.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "platform/errors/errors.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/windows.h"
#include "sales_document/dokfadok.h"
#include "sales_document/fadoklines.h"
#include "sales_document/printopen.h"
#include "sales_document/savefadok.h"
#include "support/uiharness.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using uitest::UiHarness;

namespace {

// Builds one test database per test: an editor login, two currencies, one VAT rate, one unit, two
// payment forms, a 14-day term, contractor 7 with one contact person, and register 1. The
// constructor's basis and method are written both to the stored register row and to
// SpRejestrBiezacy, so the stored register and the in-memory current register agree.
struct World {
    UiHarness h;
    World(const QString &basis = QStringLiteral("NETTO"),
        const QString &method = QStringLiteral("POZYCJA"))
    {
        usersfixture::openAsEditor(h.databasePath());
        ProgramKasa = false;
        // Currencies are inserted before any document refers to Indwal; openKeepsStoredValues
        // selects both PLN and EUR in the currency combo.
        exec("INSERT INTO swwal (Indwal, nazwa) VALUES ('PLN', 'złoty')");
        exec("INSERT INTO swwal (Indwal, nazwa) VALUES ('EUR', 'euro')");
        exec("INSERT INTO swvat (Indvat, nazwa, wartosc, Wymksp) VALUES ('23', '23%', 23, 0)");
        exec("INSERT INTO swjed (Indjed, nazwa) VALUES ('szt', 'sztuka')");
        // Form 1 has AutoRozlicz 0 and is every stored document's default Indfpl, so a default
        // document does not settle at once.
        exec("INSERT INTO swfpl (Indfpl, nazwa, BezTerminu, AutoRozlicz) VALUES (1, 'przelew', 0, "
             "0)");
        // Form 2 carries AutoRozlicz -1; autoRozlicz expects only this form, with 0 days, to
        // settle at once.
        exec("INSERT INTO swfpl (Indfpl, nazwa, BezTerminu, AutoRozlicz) VALUES (2, 'gotówka', 0, "
             "-1)");
        exec("INSERT INTO swdni (Inddni, nazwa) VALUES (14, '14 dni')");
        exec("INSERT INTO swkon (Indkon, symbol, nazwa, Poziom, SymIde, NumIde, Kod, Miejscowosc, "
             "Ulica, Nrdomu) VALUES (7, 'ABC', 'Abc sp. z o.o.', 2, 'NIP', '111', '00-001', "
             "'Warszawa', 'Prosta', '1')");
        exec("INSERT INTO swpko (Indpko, indkon, imie, nazwisko) VALUES (1, 7, 'Jan', 'Nowak')");
        // The register's Dokumenty list holds every kind the tests store, including FPRO, which
        // the pro-forma removal looks up; basis and method are bound as parameters so one World
        // can build each VAT setting.
        exec("INSERT INTO swrsp (Indrsp, nazwa, Dokumenty, PodstawaVAT, SposobVAT, MiesiacVAT, "
             "NumAuto, NumEdycja, NumSzablon, NumMiesieczna, StartDok, Startblok) VALUES (1, "
             "'Rejestr 1', 'FVAT;KFVAT;FWDT;KFWDT;FPRO;', ?, ?, -1, -1, 0, 'Numer/Rok[4]', 0, "
             "'FVAT', 0)",
            { basis, method });
        SpRejestr s;
        s.Indrsp = 1;
        s.Nazwa = QStringLiteral("Rejestr 1");
        s.Dokumenty = QStringLiteral("FVAT;KFVAT;FWDT;KFWDT;FPRO;");
        s.PodstawaVAT = basis;
        s.SposobVAT = method;
        s.MiesiacVAT = true;
        s.NumAuto = true;
        s.Numeracja.NumAuto = true;
        s.Numeracja.NumSzablon = QStringLiteral("Numer/Rok[4]");
        // The stored swrsp row and SpRejestrBiezacy must carry the same basis, method and
        // numbering template, or the window and the database would disagree about register 1.
        SpRejestrBiezacy = s;
    }
    ~World()
    {
        // Verification runs while the windows are still open; closing them afterwards releases
        // every window this test loaded.
        h.verify();
        UiHarness::closeWindows();
        // The save and print hooks and the window catalog are cleared and the current register is
        // reset, so no test inherits another's installed callbacks; openAsksAboutChangedDocument
        // relies on there being no save hook at first.
        SalesDocumentSaveInstall({});
        ReportPrintInstall(nullptr);
        WindowCatalogClear();
        SpRejestrBiezacy = SpRejestr();
    }
    static void exec(const char *sql, const QVariantList &params = {})
    {
        BaseDatabase.execute(QString::fromUtf8(sql), params);
    }
    // A stored document; fields not given are Null.
    static void document(
        const QString &numer, const QString &kind, const QVariantMap &extra = QVariantMap())
    {
        QStringList cols { QStringLiteral("Indrsp"), QStringLiteral("Inddok"),
            QStringLiteral("Numer"), QStringLiteral("Datawyst"), QStringLiteral("Datasprz"),
            QStringLiteral("Indkon"), QStringLiteral("Nazkon"), QStringLiteral("Adrkon"),
            QStringLiteral("Idekon"), QStringLiteral("Indfpl"), QStringLiteral("TerDni"),
            QStringLiteral("Miesiac"), QStringLiteral("Rok") };
        QVariantList values { 1, kind, numer, QStringLiteral("2024-03-07"),
            QStringLiteral("2024-03-07"), 7, QStringLiteral("Abc sp. z o.o."),
            QStringLiteral("00-001 Warszawa Prosta 1"), QStringLiteral("NIP: 111"), 1, 14, 3,
            2024 };
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            // indexOf is exact and case-sensitive, so a key spelled differently from a default
            // column adds a duplicate column instead of overriding it.
            const qsizetype i = cols.indexOf(it.key());
            if (i >= 0) {
                values[i] = it.value();
            } else {
                cols << it.key();
                values << it.value();
            }
        }
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        BaseDatabase.execute(QStringLiteral("INSERT INTO fadok (%1) VALUES (%2)")
                                 .arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
    }
    // One stored line: quantity and values as given (negative for a before-correction line).
    static void line(const QString &numer, int pozycja, bool wskKor, double ilosc, double netto,
        double brutto, const QString &nazwa = QStringLiteral("Usługa"))
    {
        exec("INSERT INTO fapoz (Indrsp, Inddok, Numer, Datawyst, Pozycja, WskKor, Indpro, Symbol, "
             "Nazwa, Ilosc, Indjed, Cenanet, Cenabr, Cenawal, Indvat, WartNetto, WartBrutto, "
             "WartVAT) "
             "VALUES (1, 'FVAT', ?, '2024-03-07', ?, ?, 1, 'USL', ?, ?, 'szt', 40, 49.2, NULL, "
             "'23', "
             "?, ?, ?)",
            { numer, pozycja, wskKor ? -1 : 0, nazwa, ilosc, netto, brutto, brutto - netto });
    }
    // The window is loaded through the catalog under the name dokFADOK; the lambda is the factory
    // the catalog uses to create it.
    DokFadok *open()
    {
        auto *w = vui::windows().load<DokFadok>(
            QStringLiteral("dokFADOK"), [] { return new DokFadok; });
        w->show();
        return w;
    }
    // Returns the first column of the first row as an int; the tests use it with count(*) queries.
    static int count(const char *sql, const QVariantList &params = {})
    {
        return BaseDatabase.scalar(QString::fromUtf8(sql), params).toInt();
    }
};

// Looks up a child widget by object name for controls the window exposes no accessor for.
template <class T> T *ctl(QWidget *w, const char *name)
{
    return UiHarness::find<T>(w, QString::fromLatin1(name));
}

} // namespace

class TestPrintOpen : public QObject {
    Q_OBJECT

private slots:
    void mask_data();
    void mask();
    void printArguments();
    void autoRozlicz();
    void correctionLookup();
    void proFormaRemoval();
    void openCorrection_data();
    void openCorrection();
    void openKeepsStoredValues();
    void openMissingDocument();
    void openAsksAboutChangedDocument();
    void loadLinesFromAnotherDocument();
    void reopenedAndSavedKeepsBuyer();
};

void TestPrintOpen::mask_data()
{
    // Each row gives a document kind, a VAT method and a VAT basis, and the mask
    // DrukujDokumentMaska is expected to return for them.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("basis");
    QTest::addColumn<QString>("mask");
    // FWDT and KFWDT map to DOKWD whatever method and basis are given, as the two "any register"
    // rows vary both.
    QTest::newRow("FWDT in any register") << "FWDT"
                                          << "STOPKA"
                                          << "BRUTTO"
                                          << "DOKWD";
    QTest::newRow("KFWDT in any register") << "KFWDT"
                                           << "POZYCJA"
                                           << "NETTO"
                                           << "DOKWD";
    QTest::newRow("per line, net") << "FVAT"
                                   << "POZYCJA"
                                   << "NETTO"
                                   << "DOKNP";
    QTest::newRow("footer, net") << "FVAT"
                                 << "STOPKA"
                                 << "NETTO"
                                 << "DOKNS";
    QTest::newRow("per line, gross") << "FVAT"
                                     << "POZYCJA"
                                     << "BRUTTO"
                                     << "DOKBP";
    QTest::newRow("footer, gross") << "KFVAT"
                                   << "STOPKA"
                                   << "BRUTTO"
                                   << "DOKBS";
    // An empty or lowercase method yields an empty mask, so the method match is exact and
    // case-sensitive.
    QTest::newRow("unknown method") << "FVAT"
                                    << ""
                                    << "NETTO"
                                    << "";
    QTest::newRow("case matters") << "FVAT"
                                  << "pozycja"
                                  << "NETTO"
                                  << "";
}

void TestPrintOpen::mask()
{
    QFETCH(QString, kind);
    QFETCH(QString, method);
    QFETCH(QString, basis);
    QFETCH(QString, mask);
    // A pure function of its three strings, so it needs no World or database.
    QCOMPARE(DrukujDokumentMaska(kind, method, basis), mask);
}

void TestPrintOpen::printArguments()
{
    // The register is gross and per line, which selects the DOKBP mask below; the document gets no
    // extra fields, so contractor 7 and the defaults apply.
    World world(QStringLiteral("BRUTTO"), QStringLiteral("POZYCJA"));
    World::document(QStringLiteral("5/2024"), QStringLiteral("FVAT"));
    World::line(QStringLiteral("5/2024"), 1, false, 2, 80, 98.4);
    DokFadok *w = world.open();
    // The document must be opened in the editor first, since DrukujDokument prints the one the
    // window holds.
    w->PoprawFADOK(1, QStringLiteral("5/2024"));
    QString docMask, reportMask, caption;
    QVariantList args;
    int calls = 0;
    // Replaces the real report printing with a recorder; calls must end at 1, so one print request
    // makes one report call.
    ReportPrintInstall([&](QWidget *, const QString &d, const QString &r, const QString &c,
                           const QVariantList &a) {
        ++calls;
        docMask = d;
        reportMask = r;
        caption = c;
        args = a;
    });
    w->DrukujDokument();
    QCOMPARE(calls, 1);
    QCOMPARE(docMask, QStringLiteral("DOKBP"));
    QVERIFY(reportMask.isEmpty());
    QCOMPARE(caption, QStringLiteral("Drukuj - Dokument sprzedaży"));
    // Eight arguments are expected. In order: register 1, number, kind, the register's basis and
    // method, a boolean that is true here, an empty or invalid value, and the contractor index 7
    // from the default header.
    QCOMPARE(args.size(), 8);
    QCOMPARE(args[0].toInt(), 1);
    QCOMPARE(args[1].toString(), QStringLiteral("5/2024"));
    QCOMPARE(args[2].toString(), QStringLiteral("FVAT"));
    QCOMPARE(args[3].toString(), QStringLiteral("BRUTTO"));
    QCOMPARE(args[4].toString(), QStringLiteral("POZYCJA"));
    // The type check makes the sixth argument a real bool, not an int that would convert to true.
    QCOMPARE(args[5].typeId(), QMetaType::Bool);
    QCOMPARE(args[5].toBool(), true);
    QVERIFY(args[6].isNull() || !args[6].isValid());
    QCOMPARE(args[7].toInt(), 7);
}

void TestPrintOpen::autoRozlicz()
{
    World world;
    const QDate d(2024, 3, 7);
    // Only form 2 with 0 days settles at once. The same form with 7 days does not, and neither
    // does form 1 without AutoRozlicz. An unknown form index 99 answers false, not an error.
    QVERIFY2(OdczytAutoRozlicz(BaseDatabase, d, 0, 2), "settling form, 0 days");
    QVERIFY2(!OdczytAutoRozlicz(BaseDatabase, d, 7, 2), "settling form, 7 days");
    QVERIFY2(!OdczytAutoRozlicz(BaseDatabase, d, 0, 1), "form without AutoRozlicz");
    QVERIFY2(!OdczytAutoRozlicz(BaseDatabase, d, 0, 99), "form missing from swfpl");
}

void TestPrintOpen::correctionLookup()
{
    World world;
    World::document(QStringLiteral("1/2024"), QStringLiteral("FVAT"));
    // The correction points at its source through KorIndrsp, KorInddok and KorNumer; BylKorygowany
    // searches by these three.
    World::document(QStringLiteral("2/2024"), QStringLiteral("KFVAT"),
        { { QStringLiteral("KorIndrsp"), 1 },
            { QStringLiteral("KorInddok"), QStringLiteral("FVAT") },
            { QStringLiteral("KorNumer"), QStringLiteral("1/2024") } });
    QString kind, number;
    // On Tak, kind and number are filled with the correcting document's kind and number.
    QCOMPARE(BylKorygowany(
                 BaseDatabase, 1, QStringLiteral("FVAT"), QStringLiteral("1/2024"), kind, number),
        Korygowany::Tak);
    QCOMPARE(kind, QStringLiteral("KFVAT"));
    QCOMPARE(number, QStringLiteral("2/2024"));
    // The correction itself is not corrected by anything, so it answers Nie.
    QCOMPARE(BylKorygowany(
                 BaseDatabase, 1, QStringLiteral("KFVAT"), QStringLiteral("2/2024"), kind, number),
        Korygowany::Nie);

    // Register 0 (a reference typed by hand) never reads the database: a closed one answers "no";
    // the same closed database under a real register is a failure, never "not corrected".
    dao::Database closed;
    QCOMPARE(
        BylKorygowany(closed, 0, QStringLiteral("FVAT"), QStringLiteral("1/2024"), kind, number),
        Korygowany::Nie);
    QString error;
    // With a real register, the closed connection gives Blad and fills the optional error text. A
    // caller must tell this apart from Nie, or a failed read would pass as "not corrected".
    QCOMPARE(BylKorygowany(
                 closed, 1, QStringLiteral("FVAT"), QStringLiteral("1/2024"), kind, number, &error),
        Korygowany::Blad);
    QVERIFY(!error.isEmpty());
}

void TestPrintOpen::proFormaRemoval()
{
    World world;
    // Stores a document with one line and one attachment row, so a kept document counts 3 in
    // stored() and a removed one counts 0.
    auto pro = [](const QString &numer, const QString &kind, const QVariantMap &extra = {}) {
        World::document(numer, kind, extra);
        World::line(numer, 1, false, 1, 40, 49.2);
        World::exec("INSERT INTO dblnk (Kartoteka, Tablica, Rejestr, Numer, Pozycja, nazwa, plik) "
                    "VALUES ('Rejestr 1', 'FADOK', 1, ?, 0, 'skan', 'a.pdf')",
            { numer });
    };
    // Adds header, line and attachment counts for one number in register 1.
    auto stored = [](const QString &numer) {
        return World::count("SELECT count(*) FROM fadok WHERE Indrsp = 1 AND Numer = ?", { numer })
            + World::count("SELECT count(*) FROM fapoz WHERE Indrsp = 1 AND Numer = ?", { numer })
            + World::count("SELECT count(*) FROM dblnk WHERE Rejestr = 1 AND Numer = ?", { numer });
    };
    pro(QStringLiteral("1/2024"), QStringLiteral("FPRO"));
    // 2/2024 is an FVAT, so looking it up as FPRO finds nothing and answers Brak without touching
    // it.
    pro(QStringLiteral("2/2024"), QStringLiteral("FVAT"));
    // Wskzam -1 on 3/2024 is what the test expects to turn into ZamknietyMiesiac.
    pro(QStringLiteral("3/2024"), QStringLiteral("FPRO"), { { QStringLiteral("Wskzam"), -1 } });
    pro(QStringLiteral("4/2024"), QStringLiteral("FPRO"));
    // 5/2024 is a bare header without lines or attachment; removing it twice gives Usunieta, then
    // Brak.
    World::document(QStringLiteral("5/2024"), QStringLiteral("FPRO"));

    // Inside the save's transaction, as the save calls it: nothing is shown until it ends.
    DeferredNotices notices;
    // The outer transaction stands in for the save's own; every UsunProForme call below runs
    // inside it, and notices only collect texts until show().
    BaseDatabase.beginTrans();
    QCOMPARE(
        UsunProForme(BaseDatabase, 1, QStringLiteral("FPRO"), QStringLiteral("1/2024"), notices),
        UsunProFormeWynik::Usunieta);
    QCOMPARE(
        UsunProForme(BaseDatabase, 1, QStringLiteral("FPRO"), QStringLiteral("2/2024"), notices),
        UsunProFormeWynik::Brak);
    QCOMPARE(
        UsunProForme(BaseDatabase, 1, QStringLiteral("FPRO"), QStringLiteral("3/2024"), notices),
        UsunProFormeWynik::ZamknietyMiesiac);
    QCOMPARE(
        UsunProForme(BaseDatabase, 1, QStringLiteral("FPRO"), QStringLiteral("5/2024"), notices),
        UsunProFormeWynik::Usunieta);
    QCOMPARE(
        UsunProForme(BaseDatabase, 1, QStringLiteral("FPRO"), QStringLiteral("5/2024"), notices),
        UsunProFormeWynik::Brak);
    // With rights "P" the removal of 4/2024 answers BrakUprawnien; the editor rights "EDW" are
    // restored before the next call.
    UserRights = QStringLiteral("P");
    QCOMPARE(
        UsunProForme(BaseDatabase, 1, QStringLiteral("FPRO"), QStringLiteral("4/2024"), notices),
        UsunProFormeWynik::BrakUprawnien);
    UserRights = QStringLiteral("EDW");
    // A header that cannot be deleted: its lines, already deleted in the savepoint, come back and
    // the save's own transaction goes on.
    pro(QStringLiteral("6/2024"), QStringLiteral("FPRO"));
    // The temporary trigger aborts only the deletion of the 6/2024 header, so the lines deleted
    // earlier in the same savepoint must come back when the savepoint is undone.
    World::exec("CREATE TEMP TRIGGER keep6 BEFORE DELETE ON fadok WHEN old.Numer = '6/2024' "
                "BEGIN SELECT RAISE(ABORT, 'zablokowany'); END");
    // The last argument is the procedure name recorded for the failure; it also appears as the
    // third collected notice.
    QCOMPARE(UsunProForme(BaseDatabase, 1, QStringLiteral("FPRO"), QStringLiteral("6/2024"),
                 notices, QStringLiteral("Dokument sprzedaży [Nowy]:UsunProForme")),
        UsunProFormeWynik::Blad);
    // Depth 1 shows the savepoint was undone without ending the outer transaction, which still
    // commits normally.
    QCOMPARE(BaseDatabase.transactionDepth(), 1);
    BaseDatabase.commitTrans();
    World::exec("DROP TRIGGER keep6");
    // Counts 3 for 6/2024 confirm the header, its line and its attachment all survived the failed
    // removal.
    QCOMPARE(stored(QStringLiteral("6/2024")), 3);

    QCOMPARE(stored(QStringLiteral("1/2024")), 0);
    QCOMPARE(stored(QStringLiteral("2/2024")), 3);
    QCOMPARE(stored(QStringLiteral("3/2024")), 3);
    QCOMPARE(stored(QStringLiteral("4/2024")), 3);
    QCOMPARE(stored(QStringLiteral("5/2024")), 0);
    // Notices come in call order: closed month (3/2024), missing rights (4/2024), then the
    // failure's procedure name (6/2024). Brak and Usunieta add none.
    QCOMPARE(notices.texts(),
        QStringList({ UsunProFormeZamknietyText,
            QStringLiteral("Brak uprawnień do wykonania tej operacji."),
            QStringLiteral("Dokument sprzedaży [Nowy]:UsunProForme") }));
    // The two texts are shown as prompts, each answered Ok. The failure is reported through the
    // error channel, which the recorder captures by procedure name.
    verrors::Recorder errors;
    world.h.prompts().answer(vui::Answer::Ok, UsunProFormeZamknietyText);
    world.h.prompts().answer(vui::Answer::Ok, UserNoRightsText);
    notices.show();
    QCOMPARE(errors.procedures(),
        QStringList { QStringLiteral("Dokument sprzedaży [Nowy]:UsunProForme") });
}

void TestPrintOpen::openCorrection_data()
{
    QTest::addColumn<QVariant>("korIndrsp");
    QTest::addColumn<bool>("locked");
    // Only a stored source register (KorIndrsp 1) locks the reference; Null and 0 both read as a
    // hand-typed reference and stay editable.
    QTest::newRow("stored corrected document: locked") << QVariant(1) << true;
    QTest::newRow("typed by hand (Null): editable") << QVariant() << false;
    QTest::newRow("typed by hand (0): editable") << QVariant(0) << false;
}

void TestPrintOpen::openCorrection()
{
    QFETCH(QVariant, korIndrsp);
    QFETCH(bool, locked);
    World world;
    World::document(QStringLiteral("9/2024"), QStringLiteral("KFVAT"),
        { { QStringLiteral("KorIndrsp"), korIndrsp },
            { QStringLiteral("KorInddok"), QStringLiteral("FVAT") },
            { QStringLiteral("KorNumer"), QStringLiteral("1/2024") },
            { QStringLiteral("KorDatawyst"), QStringLiteral("2024-03-01") } });
    // Stored out of order on purpose: the grids must pair by line number.
    World::line(QStringLiteral("9/2024"), 2, true, -3, -120, -147.6, QStringLiteral("B"));
    // The four lines arrive in the order 2-before, 1-before, 2-after, 1-after. The loop below
    // checks that row r in both grids has Lp r and the same name.
    World::line(QStringLiteral("9/2024"), 1, true, -1, -40, -49.2, QStringLiteral("A"));
    World::line(QStringLiteral("9/2024"), 2, false, 2, 80, 98.4, QStringLiteral("B"));
    World::line(QStringLiteral("9/2024"), 1, false, 1, 40, 49.2, QStringLiteral("A"));
    DokFadok *w = world.open();
    // PoprawFADOK loads the stored document into the open window and switches its title to the
    // [Poprawa] form.
    w->PoprawFADOK(1, QStringLiteral("9/2024"));

    QCOMPARE(w->windowTitle(), QStringLiteral("Dokument sprzedaży [Poprawa]"));
    QCOMPARE(w->stan().PopNumer, QStringLiteral("9/2024"));
    // PopKorIndrsp keeps the stored source register, with Null read as 0.
    QCOMPARE(w->stan().PopKorIndrsp, locked ? 1 : 0);
    QCOMPARE(w->txtKorNumer()->text(), QStringLiteral("1/2024"));
    QCOMPARE(w->cmbDokKor()->Value().toString(), QStringLiteral("FVAT"));
    QCOMPARE(w->cmbDokKor()->isEnabled(), !locked);
    QCOMPARE(w->txtKorNumer()->isEnabled(), !locked);
    QCOMPARE(w->txtKorDatawyst()->isEnabled(), !locked);
    // Adding and removing lines follows the lock, while cmdPozPopraw stays enabled either way, so
    // lines of a locked correction can still be edited.
    QCOMPARE(ctl<QPushButton>(w, "cmdPozNowa")->isEnabled(), !locked);
    QCOMPARE(ctl<QPushButton>(w, "cmdPozUsun")->isEnabled(), !locked);
    QVERIFY(ctl<QPushButton>(w, "cmdPozPopraw")->isEnabled());

    vui::FlexGrid *poz = w->gridPoz();
    vui::FlexGrid *kor = w->gridKor();
    // Three rows are one header row plus the two stored line numbers, in each grid.
    QCOMPARE(poz->rows(), 3);
    QCOMPARE(kor->rows(), 3);
    for (int r = 1; r <= 2; ++r) {
        QCOMPARE(fadok::GridCellAt(poz, r, fadok::kLp), QString::number(r));
        QCOMPARE(fadok::GridCellAt(kor, r, fadok::kLp), QString::number(r));
        QCOMPARE(
            fadok::GridCellAt(kor, r, fadok::kNazwa), fadok::GridCellAt(poz, r, fadok::kNazwa));
    }
    // Before-correction lines come back without sign, with their stored values.
    QCOMPARE(fadok::GridCellAt(kor, 2, fadok::kIlosc), QStringLiteral("3"));
    QCOMPARE(fadok::GridCellAt(kor, 2, fadok::kWartNetto), QStringLiteral("120,00"));
    QCOMPARE(fadok::GridCellAt(kor, 2, fadok::kKwotaVat), QStringLiteral("27,60"));
    QCOMPARE(fadok::GridCellAt(kor, 2, fadok::kWartBrutto), QStringLiteral("147,60"));
    QCOMPARE(w->tabPoz()->currentIndex(), 0);
    // Loading must not mark the document changed, or closing it at once would ask a question.
    QVERIFY(!w->Zmieniony());
}

void TestPrintOpen::openKeepsStoredValues()
{
    World world;
    // Issued to the buyer as he was then; the contractor was renamed and moved since.
    World::exec("UPDATE swkon SET nazwa = 'Nowa Nazwa SA', Miejscowosc = 'Kraków', NumIde = '999' "
                "WHERE Indkon = 7");
    World::document(QStringLiteral("3/2024"), QStringLiteral("FWDT"),
        { { QStringLiteral("Kurs"), 4.3215 }, { QStringLiteral("Indwal"), QString() },
            { QStringLiteral("Zaplacono"), QVariant() }, { QStringLiteral("TerData"), QVariant() },
            { QStringLiteral("Uwagi"), QStringLiteral("uwagi") } });
    World::line(QStringLiteral("3/2024"), 1, false, 1, 40, 49.2);
    World::exec("INSERT INTO dblnk (Kartoteka, Tablica, Rejestr, Numer, Pozycja, nazwa, plik) "
                "VALUES ('Rejestr 1', 'FADOK', 1, '3/2024', 0, 'umowa', 'umowa.pdf')");
    DokFadok *w = world.open();
    w->PoprawFADOK(1, QStringLiteral("3/2024"));

    const DokFadokStan &s = w->stan();
    QCOMPARE(s.KonIndkon, 7);
    QCOMPARE(s.KonNazwa, QStringLiteral("Abc sp. z o.o."));
    QCOMPARE(s.KonAdres, QStringLiteral("00-001 Warszawa Prosta 1"));
    QCOMPARE(s.KonIdentyfikator, QStringLiteral("NIP: 111"));
    QCOMPARE(s.KonPoziom, quint8(2));
    // The buyer text joins the stored name and identifier on one line, with the stored address on
    // the next.
    QCOMPARE(w->txtNazkon()->toPlainText(),
        QStringLiteral("Abc sp. z o.o. NIP: 111\n00-001 Warszawa Prosta 1"));
    QCOMPARE(w->cmbUprawniony()->count(), 1);

    // An empty stored currency shows as PLN.
    QCOMPARE(w->cmbIndwal()->Value().toString(), QStringLiteral("PLN"));
    // The rate is shown with the comma separator and kept at four decimals.
    QCOMPARE(w->txtKurs()->text(), QStringLiteral("4,3215"));
    QCOMPARE(w->Kurs().toDouble(), 4.3215);
    QVERIFY(s.PopZaplacono.isZero());
    // No stored due date: the one the payment terms give from the issue date stays.
    QCOMPARE(s.TerminData, QDate(2024, 3, 21));
    QCOMPARE(w->txtUwagi()->toPlainText(), QStringLiteral("uwagi"));
    // One item for the single dblnk row stored for 3/2024.
    QCOMPARE(w->lstZrodlo()->topLevelItemCount(), 1);
    QCOMPARE(fadok::GridCellAt(w->gridPoz(), 1, fadok::kWartBrutto), QStringLiteral("49,20"));
    QVERIFY(!w->Zmieniony());

    // A stored due date wins over the handlers.
    World::document(QStringLiteral("4/2024"), QStringLiteral("FVAT"),
        { { QStringLiteral("TerData"), QStringLiteral("2024-05-01") },
            { QStringLiteral("Zaplacono"), 12.5 },
            { QStringLiteral("Indwal"), QStringLiteral("EUR") } });
    // Reopening in the same window replaces the earlier document; its attachment list is expected
    // to drop to 0, since 4/2024 has no dblnk rows.
    w->PoprawFADOK(1, QStringLiteral("4/2024"));
    QCOMPARE(w->stan().TerminData, QDate(2024, 5, 1));
    // A stored 12.5 is expected as raw 125000, that is four decimal places.
    QCOMPARE(w->stan().PopZaplacono, vtext::Currency::fromRaw(125000));
    QCOMPARE(w->cmbIndwal()->Value().toString(), QStringLiteral("EUR"));
    QCOMPARE(w->stan().PopNumer, QStringLiteral("4/2024"));
    QCOMPARE(w->lstZrodlo()->topLevelItemCount(), 0);
}

void TestPrintOpen::openMissingDocument()
{
    World world;
    World::document(QStringLiteral("3/2024"), QStringLiteral("FVAT"));
    World::line(QStringLiteral("3/2024"), 1, false, 1, 40, 49.2);
    // The recorder is created before the second open so it captures the error that open reports.
    verrors::Recorder errors;
    DokFadok *w = world.open();
    w->PoprawFADOK(1, QStringLiteral("3/2024"));
    QCOMPARE(w->stan().PopNumer, QStringLiteral("3/2024"));
    // Deleted at another station meanwhile: the editor must not stay bound to it.
    World::exec("DELETE FROM fapoz WHERE Numer = '3/2024'");
    World::exec("DELETE FROM fadok WHERE Numer = '3/2024'");
    // The number is still present in the window's state but no longer stored; the reload reports
    // an error under the [Poprawa] procedure name.
    w->PoprawFADOK(1, QStringLiteral("3/2024"));
    QCOMPARE(errors.procedures(),
        QStringList { QStringLiteral("Dokument sprzedaży [Poprawa]:PoprawFADOK") });
    // After the failure the window is back to a new, empty document, with no stored number and no
    // lines.
    QCOMPARE(w->windowTitle(), QStringLiteral("Dokument sprzedaży [Nowy]"));
    QVERIFY(w->stan().PopNumer.isEmpty());
    QVERIFY(!fadok::GridHasLines(w->gridPoz()));
}

void TestPrintOpen::openAsksAboutChangedDocument()
{
    World world;
    World::document(QStringLiteral("3/2024"), QStringLiteral("FVAT"));
    World::line(QStringLiteral("3/2024"), 1, false, 1, 40, 49.2);
    DokFadok *w = world.open();
    // Typing into the grid and setting Zmieniony makes an unsaved new document, so opening another
    // one must ask first.
    fadok::GridCellAtSet(w->gridPoz(), 1, fadok::kLp, QStringLiteral("1"));
    fadok::GridCellAtSet(w->gridPoz(), 1, fadok::kNazwa, QStringLiteral("moja"));
    w->setZmieniony(true);

    // Cancel keeps the edited grid and loads nothing.
    world.h.prompts().answer(vui::Answer::Cancel);
    w->PoprawFADOK(1, QStringLiteral("3/2024"));
    QCOMPARE(fadok::GridCellAt(w->gridPoz(), 1, fadok::kNazwa), QStringLiteral("moja"));
    QVERIFY(w->stan().PopNumer.isEmpty());

    // Yes whose save fails (none installed) keeps the document too.
    world.h.prompts().answer(vui::Answer::Yes);
    w->PoprawFADOK(1, QStringLiteral("3/2024"));
    QCOMPARE(fadok::GridCellAt(w->gridPoz(), 1, fadok::kNazwa), QStringLiteral("moja"));

    int saves = 0;
    // The installed save reports success without writing anything, which lets the open go on.
    SalesDocumentSaveInstall([&](DokFadok &) {
        ++saves;
        return true;
    });
    world.h.prompts().answer(vui::Answer::Yes);
    w->PoprawFADOK(1, QStringLiteral("3/2024"));
    // One save, then 3/2024 is loaded in place of the edited document.
    QCOMPARE(saves, 1);
    QCOMPARE(w->stan().PopNumer, QStringLiteral("3/2024"));

    // An unchanged document is dropped without a question.
    w->PoprawFADOK(1, QStringLiteral("3/2024"));
    QCOMPARE(w->stan().PopNumer, QStringLiteral("3/2024"));
}

void TestPrintOpen::loadLinesFromAnotherDocument()
{
    World world;
    // A stored correction as the source: line 1 after (2 pieces, stored values deliberately off
    // the price) and before (1 piece).
    World::line(QStringLiteral("8/2024"), 1, false, 2, 70, 86.1, QStringLiteral("po"));
    World::line(QStringLiteral("8/2024"), 1, true, -1, -40, -49.2, QStringLiteral("przed"));
    DokFadok *w = world.open();
    // WskKor DESC puts 0 before -1, so the after-line is read first.
    auto lines = [] {
        return BaseDatabase.openRecordset(
            QStringLiteral("SELECT * FROM fapoz WHERE Indrsp = 1 AND Numer = '8/2024' "
                           "ORDER BY WskKor DESC, Pozycja"));
    };

    // Same VAT settings, an invoice: the after-line only, its stored values.
    w->cmbDok()->setValue(QStringLiteral("FVAT"));
    dao::Recordset rs = lines();
    // The target is an invoice with the World's own NETTO and POZYCJA settings: only the
    // after-line is taken, with its stored 70,00 net. Two rows are the header plus one line.
    w->WpiszFAPOZ(QStringLiteral("Wpisz"), rs, QStringLiteral("NETTO"), QStringLiteral("POZYCJA"));
    rs.close();
    QCOMPARE(w->gridPoz()->rows(), 2);
    QCOMPARE(fadok::GridCellAt(w->gridPoz(), 1, fadok::kNazwa), QStringLiteral("po"));
    QCOMPARE(fadok::GridCellAt(w->gridPoz(), 1, fadok::kWartNetto), QStringLiteral("70,00"));

    // Another basis, a correction: the after-line in both grids, recomputed from the net price.
    w->cmbDok()->setValue(QStringLiteral("KFVAT"));
    rs = lines();
    // A BRUTTO basis differs from the source, so the after-line is recomputed from the 40 net
    // price: 2 × 40 = 80,00 net, 23% gives 18,40 VAT, 98,40 gross. Being a correction, the line
    // goes into both grids.
    w->WpiszFAPOZ(QStringLiteral("Wpisz"), rs, QStringLiteral("BRUTTO"), QStringLiteral("POZYCJA"));
    rs.close();
    for (vui::FlexGrid *g : { w->gridPoz(), w->gridKor() }) {
        QCOMPARE(g->rows(), 2);
        QCOMPARE(fadok::GridCellAt(g, 1, fadok::kNazwa), QStringLiteral("po"));
        QCOMPARE(fadok::GridCellAt(g, 1, fadok::kIlosc), QStringLiteral("2"));
        QCOMPARE(fadok::GridCellAt(g, 1, fadok::kWartNetto), QStringLiteral("80,00"));
        QCOMPARE(fadok::GridCellAt(g, 1, fadok::kKwotaVat), QStringLiteral("18,40"));
        QCOMPARE(fadok::GridCellAt(g, 1, fadok::kWartBrutto), QStringLiteral("98,40"));
    }
}

void TestPrintOpen::reopenedAndSavedKeepsBuyer()
{
    World world;
    // A dboko row for the document's month (Miesiac 3, Rok 2024) is added before the save runs.
    World::exec("INSERT INTO dboko (Miesiac, Rok, nazwa) VALUES (3, 2024, 'marzec')");
    World::document(QStringLiteral("3/2024"), QStringLiteral("FVAT"),
        { { QStringLiteral("Zaplacono"), 12.5 },
            { QStringLiteral("Indwal"), QStringLiteral("PLN") },
            { QStringLiteral("TerPlat"), QStringLiteral("od daty otrzymania faktury") } });
    World::line(QStringLiteral("3/2024"), 1, false, 1, 40, 49.2);
    // The contractor is renamed after the document was stored; the save must write back the stored
    // buyer, not the new name.
    World::exec("UPDATE swkon SET nazwa = 'Nowa Nazwa SA', NumIde = '999' WHERE Indkon = 7");
    // The real save is installed here, unlike the counting stubs used elsewhere.
    SalesDocumentSaveInstall(SalesDocumentSave);
    DokFadok *w = world.open();
    // The window is tagged Popraw before the document is loaded.
    vui::setWindowTag(w, QStringLiteral("Popraw"));
    w->PoprawFADOK(1, QStringLiteral("3/2024"));
    QVERIFY(w->ZapiszDokument());
    auto value = [](const char *field) {
        return BaseDatabase.scalar(
            QStringLiteral("SELECT %1 FROM fadok WHERE Indrsp = 1 AND Numer = '3/2024'")
                .arg(QString::fromLatin1(field)));
    };
    // Still one header after saving, so the save replaced 3/2024 instead of adding a second
    // document.
    QCOMPARE(World::count("SELECT count(*) FROM fadok"), 1);
    QCOMPARE(value("Nazkon").toString(), QStringLiteral("Abc sp. z o.o."));
    QCOMPARE(value("Idekon").toString(), QStringLiteral("NIP: 111"));
    QCOMPARE(value("Adrkon").toString(), QStringLiteral("00-001 Warszawa Prosta 1"));
    // The paid amount is written back as loaded, and the single line is kept, not duplicated.
    QCOMPARE(value("Zaplacono").toDouble(), 12.5);
    QCOMPARE(World::count("SELECT count(*) FROM fapoz WHERE Numer = '3/2024'"), 1);
}

// The moc include is needed because TestPrintOpen declares Q_OBJECT inside this .cpp file.
QTEST_MAIN(TestPrintOpen)
#include "test_salesdoc_printopen.moc"
