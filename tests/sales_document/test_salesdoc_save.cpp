// Saving a sales document on a real database file: the number of an automatically numbered
// register fixed at save time, the earlier-date question, the edit that replaces header and lines
// (keeping a payment recorded meanwhile), a taken number that stores and deletes nothing, the
// missing numbering template, the closed stored document, the renumbered edit taking its
// attachments, links and cash entries along, the correction's pairs rolled back by a refused
// line, the cash link's decisions, the pro-forma question and the read-only user; an edit whose
// document another station changed or deleted since it was opened (before the save or while its
// questions were open) writes nothing, the checks before saving that read stored data and the
// pro-forma question hold under the lock; a correction whose invoice another station changed or
// deleted after the correction was loaded, a pro-forma invoiced at another station and a
// contractor, payment form or product deleted there while the document was typed stop the save;
// through the editor: the lists refreshed and the
// document printed after a save, the payment forms dictionary opened by Yes to the missing
// payment form, an edit whose register changed saved as a new document, and the choices offered
// when the edited document was changed elsewhere. No question is ever asked with a transaction
// open: the harness fails the test when one is.

#include "core/connection.h"
#include "core/regstore.h"
#include "core/usersfixture.h"
#include "main_window/listcommands.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "platform/errors/errors.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/windows.h"
#include "sales_document/documentversion.h"
#include "sales_document/dokfadok.h"
#include "sales_document/fadoklines.h"
#include "sales_document/savechecks.h"
#include "sales_document/savedocument.h"
#include "sales_document/savefadok.h"
#include "support/uiharness.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QtTest>

#include <csignal>

using salesdoc::CashDecision;
using salesdoc::CashDocumentArgs;
using salesdoc::CashLinkHook;
using salesdoc::CashWrite;
using salesdoc::LineRow;
using salesdoc::SaveOutcome;
using salesdoc::SaveRequest;
using salesdoc::SaveStop;
using uitest::UiHarness;
using vtext::Currency;

// Lets SaveStop and vui::Answer be QTest data columns that QFETCH can read.
Q_DECLARE_METATYPE(salesdoc::SaveStop)
Q_DECLARE_METATYPE(vui::Answer)

namespace {

// The new-document caption. takenNumberStoresAndDeletesNothing expects the error procedure to be
// this caption plus ":ZapiszDokument".
const QString kCaption = QStringLiteral("Dokument sprzedaży [Nowy]");

// Per-test fixture: a harness database opened as an editor, sibling programs off, payment form 1,
// buyers 5 and 9, product 11 and register 1 with automatic numbering. The destructor verifies the
// harness and then removes each installed hook, so the next test starts from the same globals.
struct World {
    UiHarness h;
    // Collects the error reports raised during a test; takenNumberStoresAndDeletesNothing and
    // cashLink read the procedure names and the reports.
    verrors::Recorder errors;
    World()
    {
        usersfixture::openAsEditor(h.databasePath());
        // With the programs off, a save links to orders, transport or cash only when a request
        // sets programZM, programTR or programKasa itself.
        ProgramZM = ProgramTR = ProgramKasa = false;
        exec("INSERT INTO swfpl (Indfpl, nazwa, BezTerminu, AutoRozlicz) VALUES (1, 'przelew', 0, "
             "0)");
        // The buyers and the product the documents name (a save refuses a missing one).
        exec("INSERT INTO swkon (Indkon, symbol, nazwa) VALUES (5, 'HURT', 'Hurtownia Sp. z o.o.')");
        // Buyer 9 is the one storeOther's documents name. The edit rows of
        // entriesDeletedElsewhereStopTheSave also switch to it as a buyer named anew.
        exec("INSERT INTO swkon (Indkon, symbol, nazwa) VALUES (9, 'CUDZY', 'Cudzy')");
        exec("INSERT INTO swpro (Indpro, symbol, nazwa) VALUES (11, 'USL', 'Usługa')");
        useRegister(true, false);
    }
    ~World()
    {
        // verify runs before the hooks are removed.
        h.verify();
        salesdoc::CashLinkInstall({});
        salesdoc::SaveTestPointInstall(nullptr);
        SalesDocumentSaveInstall({});
        ReportPrintInstall(nullptr);
        UiHarness::closeWindows();
        ProgramZM = ProgramTR = ProgramKasa = false;
        SpRejestrBiezacy = SpRejestr();
    }
    static void exec(const char *sql, const QVariantList &params = {})
    {
        BaseDatabase.execute(QString::fromUtf8(sql), params);
    }
    static QVariant value(const char *sql, const QVariantList &params = {})
    {
        return BaseDatabase.scalar(QString::fromUtf8(sql), params);
    }
    // A Null scalar, such as an aggregate over no rows, reads as 0 through toInt.
    static int count(const char *sql, const QVariantList &params = {})
    {
        return value(sql, params).toInt();
    }
    // Register 1 ("Numer/Rok[4]", yearly numbering) as the current register.
    void useRegister(
        bool numAuto, bool numEdycja, const QString &template_ = QStringLiteral("Numer/Rok[4]"))
    {
        // Deleting first leaves exactly one register row after each call.
        exec("DELETE FROM swrsp");
        // The flags are stored as -1 for true and 0 for false. KasaIndrka 3 is the cash register
        // that cashLink expects in the written cash arguments.
        exec("INSERT INTO swrsp (Indrsp, nazwa, Dokumenty, PodstawaVAT, SposobVAT, MiesiacVAT, "
             "NumAuto, NumEdycja, NumSzablon, NumMiesieczna, StartDok, KasaIndrka) VALUES (1, "
             "'Sprzedaż', 'FVAT;KFVAT;FPRO;', 'NETTO', 'POZYCJA', 0, ?, ?, ?, 0, 'FVAT', 3)",
            { numAuto ? -1 : 0, numEdycja ? -1 : 0, template_ });
        SpRejestr s;
        s.Indrsp = 1;
        s.Nazwa = QStringLiteral("Sprzedaż");
        s.Dokumenty = QStringLiteral("FVAT;KFVAT;FPRO;");
        s.PodstawaVAT = QStringLiteral("NETTO");
        s.SposobVAT = QStringLiteral("POZYCJA");
        s.NumAuto = numAuto;
        s.NumEdycja = numEdycja;
        s.KasaIndrka = 3;
        s.Numeracja.NumAuto = numAuto;
        s.Numeracja.NumEdycja = numEdycja;
        s.Numeracja.NumSzablon = template_;
        SpRejestrBiezacy = s;
    }
    // A document stored by another station (header and one line).
    static void storeOther(const QString &numer, const QDate &date,
        const QString &kind = QStringLiteral("FVAT"),
        const QString &uwagi = QStringLiteral("cudzy"))
    {
        exec("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, Indkon, Indfpl, "
             "Uwagi, Zaplacono) VALUES (1, ?, ?, ?, ?, ?, 9, 1, ?, 0)",
            { kind, numer, date, date.month(), date.year(), uwagi });
        exec("INSERT INTO fapoz (Indrsp, Inddok, Numer, Datawyst, Pozycja, WskKor, Nazwa, Ilosc) "
             "VALUES (1, ?, ?, ?, 1, 0, 'cudza', 1)",
            { kind, numer, date });
    }
};

// Net and price vary with net, but VAT 23,00 and gross 123,00 stay fixed. nrStatystyczny is
// filled, so a required classification symbol is met until a test clears it.
LineRow line(int lp, const QString &net = QStringLiteral("100,00"))
{
    LineRow r;
    r.lp = QString::number(lp);
    r.indpro = QStringLiteral("11");
    r.symbol = QStringLiteral("USL");
    r.nazwa = QStringLiteral("Usługa");
    r.ilosc = QStringLiteral("1");
    r.jm = QStringLiteral("szt");
    r.cenaNetto = net;
    r.cenaBrutto = net;
    r.stVat = QStringLiteral("23");
    r.wartoscNetto = net;
    r.kwotaVat = QStringLiteral("23,00");
    r.wartoscBrutto = QStringLiteral("123,00");
    r.nrStatystyczny = QStringLiteral("62.01");
    return r;
}

// The footer totals scale with the line count: lines = 2 gives 200 / 46 / 246. The register fields
// are copied from SpRejestrBiezacy, so useRegister must come first when a test changes the
// register.
SaveRequest request(const QString &numer, const QDate &date = QDate(2024, 3, 10), int lines = 1)
{
    SaveRequest req;
    salesdoc::DocumentSnapshot &d = req.doc;
    d.indrsp = 1;
    d.podstawaVat = QStringLiteral("NETTO");
    d.sposobVat = QStringLiteral("POZYCJA");
    d.inddok = QStringLiteral("FVAT");
    d.numer = numer;
    d.datawyst = date;
    d.datasprz = date;
    d.indfpl = 1;
    d.dni = QStringLiteral("14");
    // The payment deadline is 14 days after the issue date, matching dni "14".
    d.terminData = date.addDays(14);
    d.konIndkon = 5;
    d.konNazwa = QStringLiteral("Hurtownia Sp. z o.o.");
    d.konAdres = QStringLiteral("00-001 Warszawa Długa 1");
    d.konIdentyfikator = QStringLiteral("NIP: 123-456-32-18");
    d.indwal = QStringLiteral("PLN");
    d.razNetto = Currency::fromDouble(100.0 * lines);
    d.razVAT = Currency::fromDouble(23.0 * lines);
    d.razBrutto = Currency::fromDouble(123.0 * lines);
    d.userCode = QStringLiteral("AD");
    for (int i = 1; i <= lines; ++i)
        req.poz << line(i);
    const SpRejestr &r = SpRejestrBiezacy;
    req.rejestr.numAuto = r.NumAuto;
    req.rejestr.numEdycja = r.NumEdycja;
    req.rejestr.nazwa = r.Nazwa;
    req.rejestr.kasaIndrka = r.KasaIndrka;
    req.tag = QStringLiteral("Nowy");
    req.caption = kCaption;
    return req;
}

// An edit of the stored document numer, as opened for editing now.
SaveRequest edit(const QString &numer, int lines = 1)
{
    SaveRequest req = request(numer, QDate(2024, 3, 10), lines);
    req.tag = QStringLiteral("Popraw");
    req.popNumer = numer;
    req.popWersja = salesdoc::WersjaDokumentu(BaseDatabase, 1, numer);
    req.caption = QStringLiteral("Dokument sprzedaży [Poprawa]");
    return req;
}

// Another station: its own connection to the file.
struct OtherStation {
    dao::Database db;
    explicit OtherStation(const UiHarness &h)
        : db(dao::Database::open(h.databasePath()))
    {
    }
    ~OtherStation() { db.close(); }
    void run(const QStringList &statements)
    {
        for (const QString &sql : statements)
            db.execute(sql);
    }
};

// A cash link that asks nothing and writes nothing, whose check runs `meanwhile`: what another
// station does after the save looked and asked, before it takes the lock.
void cashCheckRuns(std::function<void()> meanwhile)
{
    salesdoc::CashLinkInstall(CashLinkHook {
        [meanwhile](const CashDocumentArgs &) {
            meanwhile();
            return CashDecision {};
        },
        [](const CashDocumentArgs &, const CashDecision &, DeferredNotices &) {
            return CashWrite::Written;
        },
        {}, {}, {} });
}

// A cash link that records what it was given and answers as told.
struct FakeCash {
    QList<CashDocumentArgs> checked;
    QList<CashDocumentArgs> written;
    QList<CashDocumentArgs> renumbered;
    bool decline = false;
    QList<CashWrite> answers; // taken in turn; Written when none is left
    void install()
    {
        salesdoc::CashLinkInstall(CashLinkHook {
            [this](const CashDocumentArgs &a) {
                checked << a;
                // decline makes the check say no, which stops the save as Declined before the
                // lock. The second member carries the check count.
                return CashDecision { !decline, checked.size() };
            },
            [this](const CashDocumentArgs &a, const CashDecision &, DeferredNotices &notices) {
                written << a;
                // Refused posts a notice and writes nothing. Written inserts a kadok row naming
                // the document, so the kadok count shows whether the cash entry survived the
                // commit. Changed writes nothing, and cashLink expects the save to check again and
                // then save.
                const CashWrite w = answers.isEmpty() ? CashWrite::Written : answers.takeFirst();
                if (w == CashWrite::Refused)
                    notices.message(QStringLiteral("Miesiąc kasowy jest zamknięty."));
                if (w == CashWrite::Written)
                    BaseDatabase.execute(
                        QStringLiteral("INSERT INTO kadok (indrka, numer, ZRodzaj, "
                                       "ZRejestr, ZNumer) VALUES (3, 'KP1', 'SPR', ?, ?)"),
                        { a.indrsp, a.numer });
                return w;
            },
            [this](const CashDocumentArgs &a) { renumbered << a; }, {}, {} });
    }
};

// The dictionaries the editor reads and the editor itself, saving through the real save.
DokFadok *openEditor()
{
    World::exec("INSERT INTO swwal (Indwal, nazwa) VALUES ('PLN', 'złoty')");
    World::exec("INSERT INTO swwal (Indwal, nazwa) VALUES ('EUR', 'euro')");
    World::exec("INSERT INTO swvat (Indvat, nazwa, wartosc, Wymksp) VALUES ('23', '23%', 23, 0)");
    World::exec("INSERT INTO dboko (Miesiac, Rok, nazwa) VALUES (3, 2024, 'marzec')");
    World::exec("INSERT INTO swdni (Inddni, nazwa) VALUES (14, '14 dni')");
    SalesDocumentSaveInstall(SalesDocumentSave);
    auto *doc
        = vui::windows().load<DokFadok>(QStringLiteral("dokFADOK"), [] { return new DokFadok; });
    doc->show();
    return doc;
}

// The editor's first line typed in, and its totals.
void typeLine(DokFadok *doc)
{
    const LineRow r = line(1);
    for (const salesdoc::LineColumn &c : salesdoc::lineColumns())
        fadok::GridCellAtSet(doc->gridPoz(), 1, *c.caption, r.*c.cell);
    doc->SumujWartosc();
}

// A document list registered under a list's name that records what the save asks of it.
class FakeList : public QWidget, public vui::ListWindow {
public:
    explicit FakeList(const QString &name)
    {
        setObjectName(name);
        vui::windows().add(this);
    }
    vui::DataGrid *grid() override { return nullptr; }
    vui::QueryListModel *DataSource() override { return nullptr; }
    void KarRefresh(
        bool useFilter, const QString &, const QString &, const QString &, const QString &) override
    {
        refreshed << useFilter;
    }
    void KarRefreshRow(const QString &opcja, const QVariant &key, const QDate &date) override
    {
        // Each row refresh is kept as mode, key and ISO date, which
        // editorSavesThroughItsSeamAndEmpties compares.
        rows << QStringList { opcja, key.toString(), date.toString(Qt::ISODate) };
    }
    void KarSaveParam(const QString &) override { }
    void GridRefresh() override { }
    QList<bool> refreshed;
    QList<QStringList> rows;
};

// ---- the other station: this program started again as a worker
// -----------------------------------

// Answers every question No and remembers that one was asked: a worker must never be asked.
class WorkerPrompts : public vui::Prompts {
public:
    bool asked = false;
    vui::Answer message(const vui::MessageRequest &, QWidget *) override
    {
        asked = true;
        return vui::Answer::No;
    }
    std::optional<QString> input(const vui::InputRequest &, QWidget *) override { return {}; }
    std::optional<QString> file(const vui::FileRequest &, QWidget *) override { return {}; }
    std::optional<QString> folder(const vui::FolderRequest &, QWidget *) override { return {}; }
    bool printer(QPrinter &, QWidget *) override { return false; }
    std::optional<QColor> color(const vui::ColorRequest &, QWidget *) override { return {}; }
};

// Saves VELONIS_SAVE_COUNT new documents into register 1 of VELONIS_SAVE_DB, each with an
// attachment, an order link and a cash document; with VELONIS_SAVE_KILL it kills itself with
// SIGKILL at that point of its first save. Exit 0: all saved.
int saveWorker(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exit code 2 for a failed connection, kept apart from 1 for a failed save.
    if (!BaseConnect(qEnvironmentVariable("VELONIS_SAVE_DB"), QString(), false, false))
        return 2;
    WorkerPrompts prompts;
    vui::setPrompts(&prompts);
    UserCode = QStringLiteral("AD");
    SpRejestr s;
    s.Indrsp = 1;
    s.Nazwa = QStringLiteral("Sprzedaż");
    s.NumAuto = true;
    s.KasaIndrka = 3;
    SpRejestrBiezacy = s;
    // Each cash write inserts a kadok row numbered like the document, so the parent can count one
    // cash row per saved document.
    salesdoc::CashLinkInstall(
        CashLinkHook { [](const CashDocumentArgs &) { return CashDecision {}; },
            [](const CashDocumentArgs &a, const CashDecision &, DeferredNotices &) {
                BaseDatabase.execute(QStringLiteral("INSERT INTO kadok (indrka, numer, ZRodzaj, "
                                                    "ZRejestr, ZNumer) VALUES (3, ?, 'SPR', ?, ?)"),
                    { a.numer, a.indrsp, a.numer });
                return CashWrite::Written;
            },
            {}, {}, {} });
    const QString kill = qEnvironmentVariable("VELONIS_SAVE_KILL");
    if (!kill.isEmpty())
        salesdoc::SaveTestPointInstall([kill](const QString &point) {
            if (point == kill)
                std::raise(SIGKILL);
        });
    const int n = qEnvironmentVariableIntValue("VELONIS_SAVE_COUNT");
    // Each worker invoices an order of its own, again and again: loaded each time, as the
    // editor's loader reads it (the invoice it names was agreed to then).
    const QString order = qEnvironmentVariable("VELONIS_SAVE_ORDER", QStringLiteral("Z/1"));
    for (int i = 0; i < n; ++i) {
        // An empty number, so each save numbers the document itself.
        SaveRequest req = request(QString());
        req.programZM = true;
        req.zamIndrzm = 4;
        req.zamNumer = order;
        // After the first save the order already names this worker's previous invoice. Reading it
        // again before each save passes it on as agreed at load, so the save asks no question.
        req.zamFaktura = BaseDatabase
                             .scalar(QStringLiteral("SELECT numrsp FROM zmdok WHERE indrzm = 4 "
                                                    "AND numer = ?"),
                                 { order })
                             .toString();
        req.programKasa = true;
        req.autoKP = true;
        req.attachments << salesdoc::SaveAttachment { QStringLiteral("skan"),
            QStringLiteral("/tmp/s.png") };
        // A refused save or any question ends the worker with 1.
        if (!salesdoc::ZapiszDokumentSerwis(req).saved() || prompts.asked)
            return 1;
    }
    BaseDisconnect();
    return 0;
}

// Starts this same test binary again with VELONIS_SAVE_WORKER set, so main runs saveWorker. An
// empty kill point means the worker is not killed. The caller owns the returned process.
QProcess *startWorker(const QString &db, int count, const QString &kill = QString(),
    const QString &order = QStringLiteral("Z/1"))
{
    auto *p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELONIS_SAVE_ORDER"), order);
    env.insert(QStringLiteral("VELONIS_SAVE_WORKER"), QStringLiteral("1"));
    env.insert(QStringLiteral("VELONIS_SAVE_DB"), db);
    env.insert(QStringLiteral("VELONIS_SAVE_COUNT"), QString::number(count));
    env.insert(QStringLiteral("VELONIS_SAVE_KILL"), kill);
    p->setProcessEnvironment(env);
    // Forwarded channels put the worker's output into the test log.
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(QCoreApplication::applicationFilePath(), {});
    return p;
}

} // namespace

class TestSalesDocSave : public QObject {
    Q_OBJECT

private slots:
    void newDocumentTakesTheNumberAtSave();
    void earlierDateQuestionLeavesTheNumber();
    void editReplacesHeaderAndLinesKeepingThePayment();
    void editOfADocumentChangedElsewhereWritesNothing_data();
    void editOfADocumentChangedElsewhereWritesNothing();
    void checksBeforeSavingHoldUnderTheLock_data();
    void checksBeforeSavingHoldUnderTheLock();
    void oneDocumentHasOneCorrection_data();
    void oneDocumentHasOneCorrection();
    void correctionOfAnInvoiceChangedElsewhere_data();
    void correctionOfAnInvoiceChangedElsewhere();
    void proFormaChangedWhileAskedIsAskedAbout_data();
    void proFormaChangedWhileAskedIsAskedAbout();
    void entriesDeletedElsewhereStopTheSave_data();
    void entriesDeletedElsewhereStopTheSave();
    void sourceInvoicedElsewhereIsAskedAbout_data();
    void sourceInvoicedElsewhereIsAskedAbout();
    void takenNumberStoresAndDeletesNothing_data();
    void takenNumberStoresAndDeletesNothing();
    void missingNumberingTemplateStopsTheSave();
    void closedStoredDocumentIsNotReplaced();
    void renumberedEditTakesItsRowsAlong();
    void linksOnlyWithTheSiblingProgram_data();
    void linksOnlyWithTheSiblingProgram();
    void correctionPairsRollBackOnARefusedLine();
    void cashLink_data();
    void cashLink();
    void proFormaQuestionAskedAgainAfterAFailedSave();
    void readOnlyUserIsRefusedBeforeTheChecks();
    void editorSavesThroughItsSeamAndEmpties();
    void paymentFormYesOpensTheDictionary();
    void editThenRegisterChangeSavesANewDocument();
    void editorOffersWhatToDoWithAChangedDocument_data();
    void editorOffersWhatToDoWithAChangedDocument();
    void twoProcessesGetDistinctGapFreeNumbers();
    void killedSaveLeavesAllOrNothing_data();
    void killedSaveLeavesAllOrNothing();
};

// The proposed number was taken by another station before the save. The save takes the next free
// one and reports mode Nowy, asking nothing.
void TestSalesDocSave::newDocumentTakesTheNumberAtSave()
{
    World w;
    // The editor proposed "1/2024"; another station saved it meanwhile.
    SaveRequest req = request(QStringLiteral("1/2024"));
    World::storeOther(QStringLiteral("1/2024"), QDate(2024, 3, 1));
    const SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    QVERIFY(out.saved());
    QCOMPARE(out.numer, QStringLiteral("2/2024"));
    QCOMPARE(out.mode, QStringLiteral("Nowy"));
    QVERIFY(out.zrodloForget);
    QCOMPARE(World::value("SELECT Uwagi FROM fadok WHERE Numer = '1/2024'").toString(),
        QStringLiteral("cudzy"));
    QCOMPARE(World::count("SELECT count(*) FROM fapoz WHERE Numer = '2/2024'"), 1);
    QCOMPARE(World::value("SELECT Zaplacono FROM fadok WHERE Numer = '2/2024'").toDouble(), 0.0);
    // Datazap is filled by the save, while Zaplacono stays 0 for a document with a 14-day term.
    QVERIFY(!World::value("SELECT Datazap FROM fadok WHERE Numer = '2/2024'").isNull());
    QVERIFY(w.h.prompts().asked().isEmpty());
}

// A stored document dated 20.03 and a new one dated 10.03 trigger the earlier-date question. No
// stops the save as Declined with the focus on the issue date box.
void TestSalesDocSave::earlierDateQuestionLeavesTheNumber()
{
    World w;
    World::storeOther(QStringLiteral("1/2024"), QDate(2024, 3, 20));
    SaveRequest req = request(QString(), QDate(2024, 3, 10));
    w.h.prompts().answer(vui::Answer::No, QStringLiteral("Data dokumentu jest wcześniejsza"));
    SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    QCOMPARE(out.stop, SaveStop::Declined);
    QCOMPARE(out.focus, QStringLiteral("txtDatawyst"));
    QCOMPARE(World::count("SELECT count(*) FROM fadok"), 1);

    // The refused save reserved nothing: the next save takes the same number.
    req = request(QString(), QDate(2024, 3, 10));
    // Answered Yes, the save gets 2/2024. The number 1/2024 was never taken by the refused save,
    // and 2/2024 follows the stored 1/2024.
    w.h.prompts().answer(vui::Answer::Yes, QStringLiteral("20.03.2024"));
    out = salesdoc::ZapiszDokumentSerwis(req);
    QVERIFY(out.saved());
    QCOMPARE(out.numer, QStringLiteral("2/2024"));
    // Both questions showed the question icon with No as the default button.
    for (const uitest::PromptRecord &p : w.h.prompts().asked()) {
        QCOMPARE(p.icon, vui::Icon::Question);
        QCOMPARE(p.defaultButton, vui::Answer::No);
    }
}

void TestSalesDocSave::editReplacesHeaderAndLinesKeepingThePayment()
{
    World w;
    SaveRequest first = request(QString());
    QVERIFY(salesdoc::ZapiszDokumentSerwis(first).saved());
    SaveRequest req = edit(QStringLiteral("1/2024"), 2);
    // A payment is recorded (the payment dialog, here or at another station) while the document
    // is open for editing: that is no change of the document, and the payment stays.
    World::exec("UPDATE fadok SET Zaplacono = 50, Datazaplaty = '2024-03-15', Datazap = "
                "'2000-01-01' WHERE Numer = '1/2024'");

    req.doc.uwagi = QStringLiteral("po zmianie");
    // The payment opened as empty, but the 50 recorded meanwhile is what stays stored.
    req.doc.popZaplacono = Currency(); // as opened, before the payment
    const SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    QVERIFY(out.saved());
    QCOMPARE(out.mode, QStringLiteral("Popraw"));
    QCOMPARE(out.numer, QStringLiteral("1/2024"));
    QCOMPARE(World::count("SELECT count(*) FROM fadok"), 1);
    QCOMPARE(World::value("SELECT Uwagi FROM fadok").toString(), QStringLiteral("po zmianie"));
    QCOMPARE(World::value("SELECT Zaplacono FROM fadok").toDouble(), 50.0);
    QCOMPARE(World::value("SELECT Datazaplaty FROM fadok").toString().left(10),
        QStringLiteral("2024-03-15"));
    // Compares ISO date text as strings.
    QVERIFY(World::value("SELECT Datazap FROM fadok").toString() > QStringLiteral("2001"));
    QCOMPARE(World::count("SELECT count(*) FROM fapoz WHERE Numer = '1/2024'"), 2);
}

// usuniety expects the save to report the document as deleted. That is true only when nothing is
// left under the number; a number reused by another invoice counts as changed.
void TestSalesDocSave::editOfADocumentChangedElsewhereWritesNothing_data()
{
    QTest::addColumn<QStringList>("other");
    QTest::addColumn<bool>("whileAsking");
    QTest::addColumn<bool>("usuniety");
    const QStringList deleted { QStringLiteral("DELETE FROM fapoz WHERE Numer = '1/2024'"),
        QStringLiteral("DELETE FROM fadok WHERE Numer = '1/2024'") };
    QTest::newRow("deleted at another station") << deleted << false << true;
    QTest::newRow("deleted, and its number given to another invoice")
        << (QStringList(deleted)
               << QStringLiteral("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, "
                                 "Rok, Indkon, Nazkon, Uwagi) VALUES (1, 'FVAT', '1/2024', "
                                 "'2024-03-11', 3, 2024, 9, 'Inny nabywca', 'cudzy')")
               << QStringLiteral("INSERT INTO fapoz (Indrsp, Inddok, Numer, Datawyst, Pozycja, "
                                 "WskKor, Nazwa, Ilosc) VALUES (1, 'FVAT', '1/2024', "
                                 "'2024-03-11', 1, 0, 'cudza', 7)"))
        << false << false;
    QTest::newRow("a line changed with the sqlite3 tool")
        << QStringList { QStringLiteral("UPDATE fapoz SET Ilosc = 3 WHERE Numer = '1/2024'") }
        << false << false;
    QTest::newRow("the header changed")
        << QStringList { QStringLiteral(
               "UPDATE fadok SET Odebral = 'Jan Kowalski' WHERE Numer = '1/2024'") }
        << false << false;
    QTest::newRow("an attachment added")
        << QStringList { QStringLiteral(
               "INSERT INTO dblnk (Kartoteka, Tablica, Rejestr, Numer, Pozycja, nazwa, plik) "
               "VALUES ('Sprzedaż', 'FADOK', 1, '1/2024', 0, 'skan', '/tmp/skan.png')") }
        << false << false;
    QTest::newRow("changed after the save looked, before its lock")
        << QStringList { QStringLiteral("UPDATE fapoz SET Ilosc = 3 WHERE Numer = '1/2024'") }
        << true << false;
    QTest::newRow("deleted after the save looked, before its lock") << deleted << true << true;
}

void TestSalesDocSave::editOfADocumentChangedElsewhereWritesNothing()
{
    QFETCH(QStringList, other);
    QFETCH(bool, whileAsking);
    QFETCH(bool, usuniety);
    World w;
    SaveRequest first = request(QString(), QDate(2024, 3, 10), 2);
    QVERIFY(salesdoc::ZapiszDokumentSerwis(first).saved());
    // The stored document has 2 lines and the edit has 3.
    SaveRequest req = edit(QStringLiteral("1/2024"), 3);
    req.doc.uwagi = QStringLiteral("moja zmiana");
    OtherStation station(w.h);
    QByteArray theirs; // the document as the other station left it
    // Runs the other station's statements and keeps the version they left. The save must leave
    // exactly that version in place.
    auto change = [&] {
        station.run(other);
        theirs = salesdoc::WersjaDokumentu(BaseDatabase, 1, QStringLiteral("1/2024"));
    };
    // whileAsking runs the change from inside the cash check, after the save looked but before its
    // lock; otherwise it runs before the save starts.
    if (whileAsking) {
        req.programKasa = true;
        req.autoKP = true;
        cashCheckRuns(change);
    } else {
        change();
    }

    const SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    // Each case stops as Changed, whether the change came before the save or during it.
    QCOMPARE(out.stop, SaveStop::Changed);
    QCOMPARE(out.usuniety, usuniety);
    // The other station's document (or its deletion) stands as it left it; nothing was asked.
    QCOMPARE(salesdoc::WersjaDokumentu(BaseDatabase, 1, QStringLiteral("1/2024")), theirs);
    QCOMPARE(World::count("SELECT count(*) FROM fadok WHERE Uwagi = 'moja zmiana'"), 0);
    QVERIFY(w.h.prompts().asked().isEmpty());
}

// Each row is a condition that another station creates after the checks before saving passed. The
// save must find it again under its lock and stop with the given stop and message.
void TestSalesDocSave::checksBeforeSavingHoldUnderTheLock_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("message");
    QTest::addColumn<SaveStop>("stop");
    QTest::newRow("the month closed at another station")
        << false
        << QStringLiteral("UPDATE fadok SET Wskzam = -1 WHERE Rok = 2024 AND Miesiac = 3")
        << salesdoc::ZamknietyMiesiacTekst << SaveStop::Closed;
    QTest::newRow("a correction of the edited document saved at another station")
        << true
        << QStringLiteral("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, "
                          "KorIndrsp, KorInddok, KorNumer, Indkon) VALUES (1, 'KFVAT', 'K1/2024', "
                          "'2024-03-12', 3, 2024, 1, 'FVAT', '2/2024', 9)")
        << salesdoc::KorygowanyTekst({ QStringLiteral("KFVAT"), QStringLiteral("K1/2024") })
        << SaveStop::Corrected;
}

void TestSalesDocSave::checksBeforeSavingHoldUnderTheLock()
{
    QFETCH(bool, editing);
    QFETCH(QString, other);
    QFETCH(QString, message);
    QFETCH(SaveStop, stop);
    World w;
    // 1/2024 is taken first, so the document this test saves gets 2/2024.
    World::storeOther(QStringLiteral("1/2024"), QDate(2024, 3, 1));
    if (editing) {
        SaveRequest first = request(QString());
        QVERIFY(salesdoc::ZapiszDokumentSerwis(first).saved());
    }
    // The checks before saving passed; another station acts before the save takes its lock.
    SaveRequest req = editing ? edit(QStringLiteral("2/2024")) : request(QString());
    req.doc.uwagi = QStringLiteral("moja zmiana");
    req.programKasa = true;
    req.autoKP = true;
    OtherStation station(w.h);
    cashCheckRuns([&] { station.run({ other }); });
    w.h.prompts().answer(vui::Answer::Ok, message);
    const SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    QCOMPARE(out.stop, stop);
    QCOMPARE(World::count("SELECT count(*) FROM fadok WHERE Uwagi = 'moja zmiana'"), 0);
    // When editing, the first save's 2/2024 still stands unchanged. A new document leaves no
    // 2/2024 at all.
    QCOMPARE(World::count("SELECT count(*) FROM fadok WHERE Numer = '2/2024'"), editing ? 1 : 0);
}

namespace {
// A stored correction numer of the invoice korNumer (register 1).
QString correctionSql(const QString &numer, const QString &korNumer)
{
    return QStringLiteral("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, "
                          "KorIndrsp, KorInddok, KorNumer, Indkon, Uwagi) VALUES (1, 'KFVAT', '%1', "
                          "'2024-03-05', 3, 2024, 1, 'FVAT', '%2', 9, 'cudzy')")
        .arg(numer, korNumer);
}
} // namespace

// A correction may be saved only while its invoice has no other correction, unless an edit keeps
// the reference it already had. The rows cover a correction stored before the load or meanwhile,
// another invoice corrected, and an edit moved to an invoice corrected meanwhile.
void TestSalesDocSave::oneDocumentHasOneCorrection_data()
{
    QTest::addColumn<QString>("editing"); // the stored correction opened for editing, if any
    QTest::addColumn<QString>("korNumer"); // the invoice the saved correction corrects
    QTest::addColumn<QString>("before"); // stored before the save began
    QTest::addColumn<QString>("meanwhile"); // stored by another station before the save's lock
    QTest::addColumn<QString>("otherCorrection"); // the refusal names it; empty: saved
    QTest::newRow("new; another correction saved meanwhile")
        << QString() << QStringLiteral("1/2024") << QString()
        << correctionSql(QStringLiteral("K9/2024"), QStringLiteral("1/2024"))
        << QStringLiteral("K9/2024");
    QTest::newRow("new; another correction saved after the load")
        << QString() << QStringLiteral("1/2024")
        << correctionSql(QStringLiteral("K9/2024"), QStringLiteral("1/2024")) << QString()
        << QStringLiteral("K9/2024");
    QTest::newRow("new; another invoice corrected meanwhile")
        << QString() << QStringLiteral("1/2024") << QString()
        << correctionSql(QStringLiteral("K9/2024"), QStringLiteral("3/2024")) << QString();
    QTest::newRow("edit pointed to an invoice corrected meanwhile")
        << QStringLiteral("K1/2024") << QStringLiteral("3/2024") << QString()
        << correctionSql(QStringLiteral("K9/2024"), QStringLiteral("3/2024"))
        << QStringLiteral("K9/2024");
    // Two corrections of one invoice stored by an earlier version: an edit that keeps its
    // reference changes nothing about that.
    QTest::newRow("edit keeping its reference")
        << QStringLiteral("K1/2024") << QStringLiteral("1/2024")
        << correctionSql(QStringLiteral("K9/2024"), QStringLiteral("1/2024")) << QString()
        << QString();
}

void TestSalesDocSave::oneDocumentHasOneCorrection()
{
    QFETCH(QString, editing);
    QFETCH(QString, korNumer);
    QFETCH(QString, before);
    QFETCH(QString, meanwhile);
    QFETCH(QString, otherCorrection);
    World w;
    World::storeOther(QStringLiteral("1/2024"), QDate(2024, 3, 1));
    World::storeOther(QStringLiteral("3/2024"), QDate(2024, 3, 2));
    // The edited correction is stored first, referring to 1/2024, with one line.
    if (!editing.isEmpty()) {
        BaseDatabase.execute(correctionSql(editing, QStringLiteral("1/2024")));
        World::exec("INSERT INTO fapoz (Indrsp, Inddok, Numer, Datawyst, Pozycja, WskKor, Nazwa, "
                    "Ilosc) VALUES (1, 'KFVAT', ?, '2024-03-05', 1, 0, 'cudza', 1)",
            { editing });
    }
    if (!before.isEmpty())
        BaseDatabase.execute(before);
    SaveRequest req = editing.isEmpty() ? request(QString()) : edit(editing);
    req.doc.inddok = QStringLiteral("KFVAT");
    req.doc.popKorIndrsp = 1;
    req.doc.korInddok = QStringLiteral("FVAT");
    req.doc.korNumer = korNumer;
    req.doc.korDatawyst = QDate(2024, 3, 1);
    req.doc.uwagi = QStringLiteral("moja korekta");
    // The before-lines equal the after-lines, so the correction changes no amounts.
    req.kor = req.poz;
    req.programKasa = true;
    req.autoKP = true;
    OtherStation station(w.h);
    cashCheckRuns([&] {
        if (!meanwhile.isEmpty())
            station.run({ meanwhile });
    });
    // A refusal is expected to name the other correction. An edit that is allowed first meets the
    // numbering continuity question instead.
    if (!otherCorrection.isEmpty())
        w.h.prompts().answer(vui::Answer::Ok,
            salesdoc::KorygowanyJuzTekst(
                QStringLiteral("FVAT"), korNumer, { QStringLiteral("KFVAT"), otherCorrection }));
    else if (!editing.isEmpty())
        // The fixture's numbers are not one sequence: the continuity question, answered Yes.
        w.h.prompts().answer(vui::Answer::Yes, QStringLiteral("utraty ciągłości numeracji"));
    const SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    QCOMPARE(out.stop, otherCorrection.isEmpty() ? SaveStop::None : SaveStop::Corrected);
    QCOMPARE(World::count("SELECT count(*) FROM fadok WHERE Uwagi = 'moja korekta'"),
        otherCorrection.isEmpty() ? 1 : 0);
    if (!editing.isEmpty())
        QCOMPARE(World::count("SELECT count(*) FROM fadok WHERE Numer = ?", { editing }), 1);
}

// A loaded correction keeps the corrected invoice's version. A change to the invoice's lines, or
// its deletion, stops the save as Outdated. A payment does not, and a hand-typed reference is
// never compared.
void TestSalesDocSave::correctionOfAnInvoiceChangedElsewhere_data()
{
    QTest::addColumn<QStringList>("other"); // what another station does to invoice 1/2024
    QTest::addColumn<bool>("whileAsked"); // after the save looked and asked; else before it
    QTest::addColumn<bool>("byHand"); // the reference typed by hand: no register, no version
    QTest::addColumn<bool>("saved");
    const QStringList changed { QStringLiteral("UPDATE fapoz SET Ilosc = 5 WHERE Numer = '1/2024'") };
    const QStringList deleted { QStringLiteral("DELETE FROM fapoz WHERE Numer = '1/2024'"),
        QStringLiteral("DELETE FROM fadok WHERE Numer = '1/2024'") };
    const QStringList numberTaken = QStringList(deleted)
        << QStringLiteral("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, "
                          "Indkon, Indfpl, Uwagi) VALUES (1, 'FVAT', '1/2024', '2024-03-01', 3, "
                          "2024, 9, 1, 'następna')");
    const QStringList paid { QStringLiteral(
        "UPDATE fadok SET Zaplacono = 123, Datazaplaty = '2024-03-11' WHERE Numer = '1/2024'") };
    QTest::newRow("its line changed after the load") << changed << false << false << false;
    QTest::newRow("its line changed while the save asked") << changed << true << false << false;
    QTest::newRow("deleted after the load") << deleted << false << false << false;
    QTest::newRow("deleted and its number taken by the next invoice")
        << numberTaken << true << false << false;
    QTest::newRow("a receipt paid it meanwhile: no change of what is corrected")
        << paid << true << false << true;
    QTest::newRow("a reference typed by hand is not compared") << deleted << true << true << true;
}

// A correction loaded from invoice 1/2024 (and its version kept) is saved while another station
// edits, deletes or pays that invoice.
void TestSalesDocSave::correctionOfAnInvoiceChangedElsewhere()
{
    QFETCH(QStringList, other);
    QFETCH(bool, whileAsked);
    QFETCH(bool, byHand);
    QFETCH(bool, saved);
    World w;
    World::storeOther(QStringLiteral("1/2024"), QDate(2024, 3, 1));
    SaveRequest req = request(QString());
    req.doc.inddok = QStringLiteral("KFVAT");
    // popKorIndrsp 0 and no korWersja mark a reference typed by hand, with no register and no
    // version to compare.
    req.doc.popKorIndrsp = byHand ? 0 : 1;
    req.doc.korInddok = QStringLiteral("FVAT");
    req.doc.korNumer = QStringLiteral("1/2024");
    req.doc.korDatawyst = QDate(2024, 3, 1);
    req.doc.uwagi = QStringLiteral("moja korekta");
    req.kor = req.poz;
    if (!byHand)
        req.korWersja = salesdoc::WersjaDokumentu(BaseDatabase, 1, QStringLiteral("1/2024"));
    req.programKasa = true;
    req.autoKP = true;
    OtherStation station(w.h);
    // The change runs either before the save or from inside the cash check, never both.
    if (!whileAsked)
        station.run(other);
    cashCheckRuns([&] {
        if (whileAsked)
            station.run(other);
    });
    if (!saved)
        w.h.prompts().answer(vui::Answer::Ok,
            salesdoc::KorygowanyZmienionyTekst(QStringLiteral("FVAT"), QStringLiteral("1/2024")));
    const SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    QCOMPARE(out.stop, saved ? SaveStop::None : SaveStop::Outdated);
    QCOMPARE(World::count("SELECT count(*) FROM fadok WHERE Uwagi = 'moja korekta'"), saved ? 1 : 0);
    QCOMPARE(World::count("SELECT count(*) FROM fadok WHERE Inddok = 'KFVAT'"), saved ? 1 : 0);
}

// A pro-forma changed while the removal question was open is asked about again as it is now. One
// deleted elsewhere gets the question built by ProFormaUsunietaTekst, and only Yes saves a second
// invoice from it.
void TestSalesDocSave::proFormaChangedWhileAskedIsAskedAbout_data()
{
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("before"); // done before the save began, else while it asked
    QTest::addColumn<QString>("question"); // asked (again) about the pro-forma as it is now
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("left");
    const QString changed = QStringLiteral("UPDATE fapoz SET Ilosc = 5 WHERE Numer = 'PF1'");
    const QString deleted = QStringLiteral("DELETE FROM fadok WHERE Numer = 'PF1'");
    const QString remove = QStringLiteral("Usunąć Fakturę Pro Forma Nr: PF1 ?");
    const QString gone = salesdoc::ProFormaUsunietaTekst(QStringLiteral("PF1"));
    QTest::newRow("changed: asked again, No keeps it")
        << changed << false << remove << false << true << 1;
    // Made into an invoice at another station: a second invoice only when the user says so.
    QTest::newRow("deleted while asked: Tak saves") << deleted << false << gone << true << true << 0;
    QTest::newRow("deleted while asked: Nie stores nothing")
        << deleted << false << gone << false << false << 0;
    QTest::newRow("deleted before the save: Tak saves")
        << deleted << true << gone << true << true << 0;
    QTest::newRow("deleted before the save: Nie stores nothing")
        << deleted << true << gone << false << false << 0;
}

void TestSalesDocSave::proFormaChangedWhileAskedIsAskedAbout()
{
    QFETCH(QString, other);
    QFETCH(bool, before);
    QFETCH(QString, question);
    QFETCH(bool, yes);
    QFETCH(bool, saved);
    QFETCH(int, left);
    World w;
    World::storeOther(QStringLiteral("PF1"), QDate(2024, 3, 1), QStringLiteral("FPRO"));
    OtherStation station(w.h);
    // When the change comes while asking, it runs as the first removal question is answered Yes.
    // The save must then ask again before it deletes anything.
    if (before)
        station.run({ other });
    else
        w.h.prompts().answer(vui::Answer::Yes, QStringLiteral("Usunąć Fakturę Pro Forma Nr: PF1 ?"),
            [&] { station.run({ other }); });
    w.h.prompts().answer(yes ? vui::Answer::Yes : vui::Answer::No, question);
    SaveRequest req = request(QString(), QDate(2024, 3, 10));
    req.zrodloIndrsp = 1;
    req.zrodloInddok = QStringLiteral("FPRO");
    req.zrodloNumer = QStringLiteral("PF1");
    const SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    // A No to the renewed question stops the save as Declined.
    QCOMPARE(out.stop, saved ? SaveStop::None : SaveStop::Declined);
    QCOMPARE(World::count("SELECT count(*) FROM fadok WHERE Inddok = 'FVAT'"), saved ? 1 : 0);
    QCOMPARE(World::count("SELECT count(*) FROM fadok WHERE Numer = 'PF1'"), left);
    QCOMPARE(World::count("SELECT count(*) FROM fapoz WHERE Numer = 'PF1' AND Ilosc = 5"), left);
    const uitest::PromptRecord &asked = w.h.prompts().asked().last();
    QCOMPARE(asked.icon, vui::Icon::Question);
    QCOMPARE(asked.defaultButton, vui::Answer::No);
}

// A new document stops if its buyer, payment form or a product was deleted meanwhile. An edit
// looks up only the entries it names anew.
void TestSalesDocSave::entriesDeletedElsewhereStopTheSave_data()
{
    QTest::addColumn<bool>("editing"); // an edit of 1/2024, saved with the entries it names
    QTest::addColumn<QStringList>("before"); // done before the edit was opened
    QTest::addColumn<QString>("other"); // done at another station while the save asked
    QTest::addColumn<QString>("message"); // the stop names the entry; empty: saved
    const QString kontrahent = QStringLiteral("DELETE FROM swkon WHERE Indkon = 5");
    const QString forma = QStringLiteral("DELETE FROM swfpl WHERE Indfpl = 1");
    const QString produkt = QStringLiteral("DELETE FROM swpro WHERE Indpro = 11");
    QTest::newRow("new: the buyer deleted")
        << false << QStringList() << kontrahent
        << QStringLiteral("Nabywca Hurtownia Sp. z o.o. został w międzyczasie usunięty");
    QTest::newRow("new: the payment form deleted")
        << false << QStringList() << forma
        << QStringLiteral("Forma płatności przelew została w międzyczasie usunięta");
    QTest::newRow("new: a product deleted")
        << false << QStringList() << produkt
        << QStringLiteral("Produkt Usługa (pozycja 1) został w międzyczasie usunięty");
    // An old document whose entries are gone stays savable; only what it names anew is looked at.
    QTest::newRow("edit: what the stored document named is not looked for")
        << true << QStringList { kontrahent, forma, produkt } << QString() << QString();
    QTest::newRow("edit: a product it names anew deleted")
        << true << QStringList { kontrahent, forma }
        << QStringLiteral("DELETE FROM swpro WHERE Indpro = 12")
        << QStringLiteral("Produkt Usługa (pozycja 2) został w międzyczasie usunięty");
    QTest::newRow("edit: a buyer it names anew deleted")
        << true << QStringList() << QStringLiteral("DELETE FROM swkon WHERE Indkon = 9")
        << QStringLiteral("Nabywca Cudzy został w międzyczasie usunięty");
}

void TestSalesDocSave::entriesDeletedElsewhereStopTheSave()
{
    QFETCH(bool, editing);
    QFETCH(QStringList, before);
    QFETCH(QString, other);
    QFETCH(QString, message);
    World w;
    // Product 12 exists so that an edit can name it anew on its second line.
    World::exec("INSERT INTO swpro (Indpro, symbol, nazwa) VALUES (12, 'USL2', 'Usługa 2')");
    if (editing) {
        SaveRequest first = request(QString());
        QVERIFY(salesdoc::ZapiszDokumentSerwis(first).saved());
    }
    OtherStation station(w.h);
    station.run(before);
    SaveRequest req = editing ? edit(QStringLiteral("1/2024"), 2) : request(QString(), QDate(2024, 3, 10), 2);
    req.fplNazwa = QStringLiteral("przelew");
    req.doc.uwagi = QStringLiteral("moja zmiana");
    if (editing && other.contains(QLatin1String("12")))
        req.poz[1].indpro = QStringLiteral("12");
    if (editing && other.contains(QLatin1String("swkon"))) {
        req.doc.konIndkon = 9;
        req.doc.konNazwa = QStringLiteral("Cudzy");
    }
    req.programKasa = true;
    req.autoKP = true;
    cashCheckRuns([&] {
        if (!other.isEmpty())
            station.run({ other });
    });
    if (!message.isEmpty())
        w.h.prompts().answer(vui::Answer::Ok, message);
    const SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    QCOMPARE(out.stop, message.isEmpty() ? SaveStop::None : SaveStop::Outdated);
    QCOMPARE(World::count("SELECT count(*) FROM fadok WHERE Uwagi = 'moja zmiana'"),
        message.isEmpty() ? 1 : 0);
    // An edit keeps its one stored document whatever happens. A new document exists only if it was
    // saved.
    QCOMPARE(World::count("SELECT count(*) FROM fadok"), editing ? 1 : (message.isEmpty() ? 1 : 0));
    if (!message.isEmpty())
        QCOMPARE(w.h.prompts().asked().last().icon, vui::Icon::Exclamation);
}

void TestSalesDocSave::takenNumberStoresAndDeletesNothing_data()
{
    QTest::addColumn<QString>("tag");
    QTest::newRow("a new document") << QStringLiteral("Nowy");
    // A loader's NowyDokument leaves the Tag "Popraw" while the document is a new one.
    QTest::newRow("a new document under the Tag Popraw") << QStringLiteral("Popraw");
}

// The register numbers by hand and lets the number be edited, and 5/2024 is already stored. The
// save fails with an error report, and the other station's header and line are left as they were.
void TestSalesDocSave::takenNumberStoresAndDeletesNothing()
{
    QFETCH(QString, tag);
    World w;
    w.useRegister(false, true);
    World::storeOther(QStringLiteral("5/2024"), QDate(2024, 3, 1));
    SaveRequest req = request(QStringLiteral("5/2024"), QDate(2024, 3, 10), 2);
    req.tag = tag;
    const SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    QCOMPARE(out.stop, SaveStop::Failed);
    QCOMPARE(w.errors.procedures(), QStringList { kCaption + QStringLiteral(":ZapiszDokument") });
    // The first report carries the error number 3022.
    QCOMPARE(w.errors.reports().first().number, 3022);
    QCOMPARE(World::value("SELECT Uwagi FROM fadok WHERE Numer = '5/2024'").toString(),
        QStringLiteral("cudzy"));
    QCOMPARE(World::value("SELECT Nazwa FROM fapoz").toString(), QStringLiteral("cudza"));
    QCOMPARE(World::count("SELECT count(*) FROM fapoz"), 1);
}

void TestSalesDocSave::missingNumberingTemplateStopsTheSave()
{
    World w;
    w.useRegister(true, false, QString());
    SaveRequest req = request(QStringLiteral("1/2024"));
    // With an empty numbering template, an automatically numbered save stops before writing
    // anything.
    w.h.prompts().answer(vui::Answer::Ok, salesdoc::SaveBrakNumeracji);
    SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    QCOMPARE(out.stop, SaveStop::NoNumbering);
    QCOMPARE(World::count("SELECT count(*) FROM fadok"), 0);
    QCOMPARE(World::count("SELECT count(*) FROM fapoz"), 0);

    // The template removed at another station after the proposal: found under the lock, rolled
    // back, told after the rollback.
    w.useRegister(true, false);
    // This check hook empties the stored template after the proposal. The save then finds it
    // missing under its lock, rolls back and stops with NoNumbering.
    salesdoc::CashLinkInstall(CashLinkHook { [](const CashDocumentArgs &) {
                                                World::exec("UPDATE swrsp SET NumSzablon = NULL");
                                                return CashDecision {};
                                            },
        [](const CashDocumentArgs &, const CashDecision &, DeferredNotices &) {
            return CashWrite::Written;
        },
        {}, {}, {} });
    req = request(QString());
    req.programKasa = true;
    req.autoKP = true;
    w.h.prompts().answer(vui::Answer::Ok, salesdoc::SaveBrakNumeracji);
    QCOMPARE(salesdoc::ZapiszDokumentSerwis(req).stop, SaveStop::NoNumbering);
    QCOMPARE(World::count("SELECT count(*) FROM fadok"), 0);
}

void TestSalesDocSave::closedStoredDocumentIsNotReplaced()
{
    World w;
    World::storeOther(QStringLiteral("1/2024"), QDate(2024, 3, 1));
    // Wskzam -1 on the stored document marks it closed, and the same value closes the month in
    // checksBeforeSavingHoldUnderTheLock.
    World::exec("UPDATE fadok SET Wskzam = -1");
    SaveRequest req = edit(QStringLiteral("1/2024"), 2);
    w.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Dokument nr 1/2024 należy do zamkniętego miesiąca. Zapis zabroniony."));
    const SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    QCOMPARE(out.stop, SaveStop::Closed);
    QCOMPARE(w.h.prompts().asked().first().icon, vui::Icon::Exclamation);
    // The closed document keeps its remark and its one line.
    QCOMPARE(World::value("SELECT Uwagi FROM fadok").toString(), QStringLiteral("cudzy"));
    QCOMPARE(World::count("SELECT count(*) FROM fapoz"), 1);
}

// A document with an order link and an attachment is renumbered by editing. The order, the
// attachment row and the cash entries move to the new number, and nothing is left under the old
// one.
void TestSalesDocSave::renumberedEditTakesItsRowsAlong()
{
    World w;
    w.useRegister(false, true);
    ProgramZM = true;
    World::exec("INSERT INTO zmdok (Indrzm, Numer) VALUES (4, 'Z/1')");
    SaveRequest first = request(QStringLiteral("1/2024"));
    first.programZM = true;
    first.zamIndrzm = 4;
    first.zamNumer = QStringLiteral("Z/1");
    first.attachments << salesdoc::SaveAttachment { QStringLiteral("umowa"),
        QStringLiteral("/tmp/umowa.pdf") };
    QVERIFY(salesdoc::ZapiszDokumentSerwis(first).saved());
    QCOMPARE(World::value("SELECT numrsp FROM zmdok").toString(), QStringLiteral("1/2024"));
    QCOMPARE(
        World::count("SELECT count(*) FROM dblnk WHERE Numer = '1/2024' AND Tablica = 'FADOK'"), 1);
    QCOMPARE(World::value("SELECT Zalacznik FROM fadok").toInt(), 1);
    // 2/2024 is stored, so after renumbering 1/2024 to 4/2024 the month holds 2 and 4. That
    // triggers the continuity question answered below.
    World::storeOther(QStringLiteral("2/2024"), QDate(2024, 3, 5));

    // Reopened (the order link is not loaded again) and renumbered; its cash entries follow.
    FakeCash cash;
    cash.install();
    SaveRequest req = edit(QStringLiteral("1/2024"));
    req.doc.numer = QStringLiteral("4/2024");
    req.programZM = true;
    req.programKasa = true;
    req.autoKP = true;
    // The attachment is handed over again, since an edit request starts without attachments.
    req.attachments = first.attachments;
    // Its old month now runs 2, 4: asked once the rows are written, then saved.
    w.h.prompts().answer(vui::Answer::Yes, QStringLiteral("za lub przed numerem: 2/2024"));
    const SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    QVERIFY(out.saved());
    QCOMPARE(out.numer, QStringLiteral("4/2024"));
    QCOMPARE(World::count("SELECT count(*) FROM fadok WHERE Numer = '1/2024'"), 0);
    QCOMPARE(World::count("SELECT count(*) FROM fapoz WHERE Numer = '1/2024'"), 0);
    QCOMPARE(World::count("SELECT count(*) FROM fapoz WHERE Numer = '4/2024'"), 1);
    QCOMPARE(World::value("SELECT numrsp FROM zmdok").toString(), QStringLiteral("4/2024"));
    QCOMPARE(World::count("SELECT count(*) FROM dblnk WHERE Numer = '1/2024'"), 0);
    QCOMPARE(World::count("SELECT count(*) FROM dblnk WHERE Numer = '4/2024'"), 1);
    QVERIFY(!cash.written.isEmpty());
    QCOMPARE(cash.written.last().staryNumer, QStringLiteral("1/2024"));
    QCOMPARE(cash.written.last().numer, QStringLiteral("4/2024"));
    QCOMPARE(cash.written.last().mode, QStringLiteral("Popraw"));
    // With the cash program present the cash link's write takes the old number's entries along
    // (after looking at them); the renumber hook serves saves without it.
    QVERIFY(cash.renumbered.isEmpty());
}

// An order or transport link is written only when its program is present. The order table gets the
// invoice's number and register, while the transport table gets the number.
void TestSalesDocSave::linksOnlyWithTheSiblingProgram_data()
{
    QTest::addColumn<bool>("zm");
    QTest::addColumn<bool>("tr");
    QTest::newRow("both programs present") << true << true;
    QTest::newRow("order program only") << true << false;
    QTest::newRow("neither") << false << false;
}

void TestSalesDocSave::linksOnlyWithTheSiblingProgram()
{
    QFETCH(bool, zm);
    QFETCH(bool, tr);
    World w;
    World::exec("INSERT INTO zmdok (Indrzm, Numer) VALUES (4, 'Z/1')");
    World::exec("INSERT INTO trdok (indrtr, Numer) VALUES (6, 'T/1')");
    SaveRequest req = request(QString());
    req.programZM = zm;
    req.programTR = tr;
    req.zamIndrzm = 4;
    req.zamNumer = QStringLiteral("Z/1");
    req.traIndrtr = 6;
    req.traNumer = QStringLiteral("T/1");
    QVERIFY(salesdoc::ZapiszDokumentSerwis(req).saved());
    QCOMPARE(World::value("SELECT numrsp FROM zmdok").toString(),
        zm ? QStringLiteral("1/2024") : QString());
    // An unlinked order keeps Indrsp Null, which reads as 0.
    QCOMPARE(World::value("SELECT Indrsp FROM zmdok").toInt(), zm ? 1 : 0);
    QCOMPARE(World::value("SELECT numrsp FROM trdok").toString(),
        tr ? QStringLiteral("1/2024") : QString());
}

// A correction writes its lines in after/before pairs. A required field missing on one after-line
// must roll back the header and every line already written.
void TestSalesDocSave::correctionPairsRollBackOnARefusedLine()
{
    World w;
    // The classification symbol required: the after-line of row 3 (the fifth row written) lacks it.
    World::exec("UPDATE dbkatalog SET Wymagane = -1, PustyTekst = 0 WHERE Tablica = 'fapoz' AND "
                "Pole = 'Symksp'");
    // The definition cache is cleared so the save sees the field marked required.
    BaseDatabase.clearDefinitionCache();
    SaveRequest req = request(QString(), QDate(2024, 3, 10), 3);
    req.doc.inddok = QStringLiteral("KFVAT");
    req.doc.korInddok = QStringLiteral("FVAT");
    req.doc.korNumer = QStringLiteral("9/2024");
    req.doc.korDatawyst = QDate(2024, 3, 1);
    req.doc.uwagi = QStringLiteral("Powód korekty: rabat");
    req.kor = req.poz;
    // Row 3's after-line is the fifth row written, after two full pairs.
    req.poz[2].nrStatystyczny.clear();
    w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("[SYMKSP]"));
    SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    QCOMPARE(out.stop, SaveStop::Refused);
    QCOMPARE(World::count("SELECT count(*) FROM fadok"), 0);
    QCOMPARE(World::count("SELECT count(*) FROM fapoz"), 0);

    req.poz[2].nrStatystyczny = QStringLiteral("62.01");
    out = salesdoc::ZapiszDokumentSerwis(req);
    QVERIFY(out.saved());
    // Three positions, each with an after-row and a negated before-row: 6 rows, 3 of them
    // negative, 3 distinct positions.
    QCOMPARE(World::count("SELECT count(*) FROM fapoz"), 6);
    QCOMPARE(World::count("SELECT count(*) FROM fapoz WHERE WskKor <> 0 AND Ilosc < 0"), 3);
    QCOMPARE(World::count("SELECT count(DISTINCT Pozycja) FROM fapoz"), 3);
}

// Without a cash link the save fails with an error report. A declined check stops the save before
// the lock. A refused write rolls everything back. Changed leads to a second check and then a
// save.
void TestSalesDocSave::cashLink_data()
{
    QTest::addColumn<bool>("hook");
    QTest::addColumn<bool>("decline");
    QTest::addColumn<QList<int>>("answers"); // CashWrite values in turn
    QTest::addColumn<int>("stop");
    QTest::addColumn<int>("checks");
    QTest::newRow("no cash link installed: an error report")
        << false << false << QList<int>() << int(SaveStop::Failed) << 0;
    QTest::newRow("declined before the lock")
        << true << true << QList<int>() << int(SaveStop::Declined) << 1;
    QTest::newRow("refused under the lock: all rolled back")
        << true << false << QList<int> { int(CashWrite::Refused) } << int(SaveStop::Refused) << 1;
    QTest::newRow("changed meanwhile: decided again and saved")
        << true << false << QList<int> { int(CashWrite::Changed) } << int(SaveStop::None) << 2;
}

void TestSalesDocSave::cashLink()
{
    QFETCH(bool, hook);
    QFETCH(bool, decline);
    QFETCH(QList<int>, answers);
    QFETCH(int, stop);
    QFETCH(int, checks);
    World w;
    FakeCash cash;
    cash.decline = decline;
    for (int a : answers)
        cash.answers << CashWrite(a);
    if (hook)
        cash.install();
    // Only the refused case shows the cash month message, after the rollback.
    if (SaveStop(stop) == SaveStop::Refused)
        w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Miesiąc kasowy jest zamknięty."));
    SaveRequest req = request(QString());
    req.programKasa = true;
    req.autoKP = true;
    // An invoice in euros: its totals are in euros, handed on with the document's currency; the
    // rate goes along.
    req.doc.indwal = QStringLiteral("EUR");
    req.doc.kurs = 4.3;
    const SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    QCOMPARE(int(out.stop), stop);
    QCOMPARE(cash.checked.size(), checks);
    const bool saved = SaveStop(stop) == SaveStop::None;
    QCOMPARE(World::count("SELECT count(*) FROM fadok"), saved ? 1 : 0);
    QCOMPARE(World::count("SELECT count(*) FROM kadok"), saved ? 1 : 0);
    if (!hook)
        QCOMPARE(w.errors.reports().first().description, salesdoc::SaveBrakKasy);
    if (saved) {
        QCOMPARE(cash.written.last().indrka, 3);
        QCOMPARE(cash.written.last().kontrahent,
            QStringLiteral("Hurtownia Sp. z o.o., 00-001 Warszawa Długa 1"));
        QCOMPARE(cash.written.last().brutto, Currency::fromDouble(123));
        QCOMPARE(cash.written.last().waluta, QStringLiteral("EUR"));
        QCOMPARE(cash.written.last().walutaDokumentu, QStringLiteral("EUR"));
        QCOMPARE(cash.written.last().kurs, 4.3);
        QVERIFY(cash.written.last().bruttoWal.isZero());
    }
}

// After Yes to removing the pro-forma, a refused cash write rolls everything back and keeps the
// pro-forma. The next save asks again; No keeps it, and a later Yes deletes its header and lines
// with the commit.
void TestSalesDocSave::proFormaQuestionAskedAgainAfterAFailedSave()
{
    World w;
    World::storeOther(QStringLiteral("PF1"), QDate(2024, 3, 1), QStringLiteral("FPRO"));
    FakeCash cash;
    cash.answers << CashWrite::Refused;
    cash.install();
    const QString question = QStringLiteral(
        "Dokument został wystawiony na podstawie Faktury Pro-Forma. Usunąć Fakturę Pro Forma Nr: "
        "PF1 ?");
    // A fresh request for each save, each one built from PF1 with the cash link used.
    auto fromProForma = [] {
        SaveRequest req = request(QString(), QDate(2024, 3, 10));
        req.zrodloIndrsp = 1;
        req.zrodloInddok = QStringLiteral("FPRO");
        req.zrodloNumer = QStringLiteral("PF1");
        req.programKasa = true;
        req.autoKP = true;
        return req;
    };
    // Yes, then the cash document is refused: the pro-forma stays and is not forgotten.
    w.h.prompts().answer(vui::Answer::Yes, question);
    w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Miesiąc kasowy"));
    SaveRequest req = fromProForma();
    SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    QCOMPARE(out.stop, SaveStop::Refused);
    // The failed save does not clear the source, so the editor still knows the pro-forma.
    QVERIFY(!out.zrodloForget);
    QCOMPARE(World::count("SELECT count(*) FROM fadok WHERE Numer = 'PF1'"), 1);

    // Asked again: No keeps it.
    w.h.prompts().answer(vui::Answer::No, question);
    req = fromProForma();
    out = salesdoc::ZapiszDokumentSerwis(req);
    QVERIFY(out.saved());
    QVERIFY(out.zrodloForget);
    QCOMPARE(World::count("SELECT count(*) FROM fadok WHERE Numer = 'PF1'"), 1);

    // Yes removes its header and lines with the commit.
    w.h.prompts().answer(vui::Answer::Yes, question);
    req = fromProForma();
    out = salesdoc::ZapiszDokumentSerwis(req);
    QVERIFY(out.saved());
    QCOMPARE(World::count("SELECT count(*) FROM fadok WHERE Numer = 'PF1'"), 0);
    QCOMPARE(World::count("SELECT count(*) FROM fapoz WHERE Numer = 'PF1'"), 0);
    const uitest::PromptRecord &asked = w.h.prompts().asked().first();
    QCOMPARE(asked.icon, vui::Icon::Question);
    QCOMPARE(asked.defaultButton, vui::Answer::No);
}

// An order or transport order that was invoiced elsewhere after it was loaded is asked about: Yes
// saves and relinks it, No stores nothing. One that already named the invoice at load was agreed
// to then and is not asked about.
void TestSalesDocSave::sourceInvoicedElsewhereIsAskedAbout_data()
{
    QTest::addColumn<bool>("transport");
    QTest::addColumn<bool>("atLoad"); // it named the other invoice already when it was loaded
    QTest::addColumn<bool>("whileAsking"); // invoiced after the save looked, before its lock
    QTest::addColumn<vui::Answer>("answer"); // NoAnswer: no question
    QTest::newRow("an order invoiced elsewhere since it was loaded; No")
        << false << false << false << vui::Answer::No;
    QTest::newRow("an order invoiced elsewhere since it was loaded; Yes")
        << false << false << false << vui::Answer::Yes;
    QTest::newRow("a transport order invoiced elsewhere since it was loaded; No")
        << true << false << false << vui::Answer::No;
    QTest::newRow("an order invoiced elsewhere before the lock; No")
        << false << false << true << vui::Answer::No;
    QTest::newRow("an order already invoiced when loaded: agreed to then")
        << false << true << false << vui::Answer::NoAnswer;
}

void TestSalesDocSave::sourceInvoicedElsewhereIsAskedAbout()
{
    QFETCH(bool, transport);
    QFETCH(bool, atLoad);
    QFETCH(bool, whileAsking);
    QFETCH(vui::Answer, answer);
    World w;
    const QString table = transport ? QStringLiteral("trdok") : QStringLiteral("zmdok");
    World::exec("INSERT INTO zmdok (Indrzm, Numer) VALUES (4, 'Z/1')");
    World::exec("INSERT INTO trdok (indrtr, Numer) VALUES (5, 'T/1')");
    // Marks the order as invoiced as 9/2024 of register 1.
    const QString invoiced
        = QStringLiteral("UPDATE %1 SET indrsp = 1, numrsp = '9/2024'").arg(table);
    if (atLoad)
        BaseDatabase.execute(invoiced);
    SaveRequest req = request(QString());
    if (transport) {
        req.programTR = true;
        req.traIndrtr = 5;
        req.traNumer = QStringLiteral("T/1");
        // A known invoice number at load means the user already saw it.
        req.traFaktura = atLoad ? QStringLiteral("9/2024") : QString();
    } else {
        req.programZM = true;
        req.zamIndrzm = 4;
        req.zamNumer = QStringLiteral("Z/1");
        req.zamFaktura = atLoad ? QStringLiteral("9/2024") : QString();
    }
    OtherStation station(w.h);
    if (whileAsking) {
        req.programKasa = true;
        req.autoKP = true;
        cashCheckRuns([&] { station.run({ invoiced }); });
    } else if (!atLoad) {
        station.run({ invoiced });
    }
    if (answer != vui::Answer::NoAnswer)
        w.h.prompts().answer(answer,
            salesdoc::ZafakturowaneTekst(!transport, transport ? QStringLiteral("T/1")
                                                               : QStringLiteral("Z/1"),
                QStringLiteral("9/2024")));
    const SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    // Yes and no question both save; only No stops.
    const bool saved = answer != vui::Answer::No;
    QCOMPARE(out.saved(), saved);
    QCOMPARE(World::count("SELECT count(*) FROM fadok"), saved ? 1 : 0);
    // A saved document takes the order over under its own number. Otherwise 9/2024 stays.
    QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT numrsp FROM ") + table).toString(),
        saved ? out.numer : QStringLiteral("9/2024"));
}

void TestSalesDocSave::readOnlyUserIsRefusedBeforeTheChecks()
{
    World w;
    // With UserRights "P" the editor's save shows exactly one message and stores nothing.
    UserRights = QStringLiteral("P");
    SalesDocumentSaveInstall(SalesDocumentSave);
    auto *doc
        = vui::windows().load<DokFadok>(QStringLiteral("dokFADOK"), [] { return new DokFadok; });
    w.h.prompts().answer(
        vui::Answer::Ok, QStringLiteral("Brak uprawnień do wykonania tej operacji."));
    QVERIFY(!doc->ZapiszDokument());
    QCOMPARE(w.h.prompts().asked().size(), 1);
    QCOMPARE(World::count("SELECT count(*) FROM fadok"), 0);
}

// The whole path through the editor: fields set, one line typed, and the number taken elsewhere
// meanwhile, so the save takes 2/2024.
void TestSalesDocSave::editorSavesThroughItsSeamAndEmpties()
{
    World w;
    DokFadok *doc = openEditor();
    FakeList fadokList(QStringLiteral("karFADOK"));
    FakeList fapozList(QStringLiteral("karFAPOZ"));
    QStringList printed;
    QVariantList printArgs;
    ReportPrintInstall([&](QWidget *, const QString &docMask, const QString &reportMask,
                           const QString &caption, const QVariantList &args) {
        printed << docMask << reportMask << caption;
        printArgs = args;
    });
    doc->cmbDok()->setValue(QStringLiteral("FVAT"));
    doc->txtDatawyst()->setValue(QDate(2024, 3, 10));
    doc->txtDatasprz()->setValue(QDate(2024, 3, 10));
    doc->cmbIndfpl()->setValue(1);
    doc->cmbIndwal()->setValue(QStringLiteral("EUR"));
    // The editor's rate box holds 4.3215, which is stored exactly and remembered for today's date.
    doc->txtKurs()->setValue(4.3215);
    doc->cmbDni()->setEditText(QStringLiteral("14"));
    doc->cmbTerplat()->setEditText(QStringLiteral("od daty otrzymania faktury"));
    doc->cbDrukuj()->setChecked(true);
    DokFadokStan &s = doc->stan();
    s.KonIndkon = 5;
    s.KonNazwa = QStringLiteral("Hurtownia Sp. z o.o.");
    s.KonAdres = QStringLiteral("00-001 Warszawa Długa 1");
    typeLine(doc);
    World::storeOther(QStringLiteral("1/2024"), QDate(2024, 3, 1)); // saved meanwhile elsewhere
    QVERIFY(doc->ZapiszDokument());
    QCOMPARE(World::value("SELECT Nazkon FROM fadok WHERE Numer = '2/2024'").toString(),
        QStringLiteral("Hurtownia Sp. z o.o."));
    QCOMPARE(World::value("SELECT WartNetto FROM fadok WHERE Numer = '2/2024'").toDouble(), 100.0);
    QCOMPARE(World::value("SELECT TerDni FROM fadok WHERE Numer = '2/2024'").toInt(), 14);
    QCOMPARE(World::count("SELECT count(*) FROM fapoz WHERE Numer = '2/2024'"), 1);
    // The rate is stored as the box shows it and remembered for today.
    QCOMPARE(World::value("SELECT Kurs FROM fadok WHERE Numer = '2/2024'").toDouble(), 4.3215);
    // Stored under the program key as the date in dd.MM.yyyy, then "|", then the rate in
    // comma-decimal text.
    QCOMPARE(RegRead(RegSettings().ProgramKey, QStringLiteral("Kurs EUR"), QString()),
        QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("|4,3215"));
    // The open lists follow: the document list stands on the number taken and becomes the
    // editor's list; the lines list re-reads keeping its filter.
    QCOMPARE(fadokList.rows,
        (QList<QStringList> {
            { QStringLiteral("Nowy"), QStringLiteral("2/2024"), QStringLiteral("2024-03-10") } }));
    // After the save the document list is the editor's parent list.
    QCOMPARE(doc->KarParent(), &fadokList);
    QCOMPARE(fapozList.refreshed, QList<bool> { true });
    // Printed under the number taken, with the register's template.
    QCOMPARE(printed,
        (QStringList {
            QStringLiteral("DOKNP"), QString(), QStringLiteral("Drukuj - Dokument sprzedaży") }));
    // Print argument 1 is the number taken, and argument 7 is the buyer, 5.
    QCOMPARE(printArgs.value(1).toString(), QStringLiteral("2/2024"));
    QCOMPARE(printArgs.value(7).toInt(), 5);
    // Emptied for the next document.
    QCOMPARE(doc->stan().KonIndkon, 0);
    QVERIFY(!fadok::GridHasLines(doc->gridPoz()));
}

// With no payment form, the save asks. Yes triggers the payment forms menu action once and stores
// nothing.
void TestSalesDocSave::paymentFormYesOpensTheDictionary()
{
    World w;
    DokFadok *doc = openEditor();
    int opened = 0;
    QObject::connect(w.h.host().action(QStringLiteral("mnuSloFormyPlat")), &QAction::triggered,
        [&] { ++opened; });
    doc->cmbDok()->setValue(QStringLiteral("FVAT"));
    doc->txtDatawyst()->setValue(QDate(2024, 3, 10));
    doc->txtDatasprz()->setValue(QDate(2024, 3, 10));
    doc->cmbIndfpl()->setValue(QVariant());
    doc->stan().KonIndkon = 5;
    w.h.prompts().answer(vui::Answer::Yes, QStringLiteral("sposobu zapłaty"));
    QVERIFY(!doc->ZapiszDokument());
    QCOMPARE(opened, 1);
    QCOMPARE(w.h.prompts().asked().first().icon, vui::Icon::Question);
    QCOMPARE(World::count("SELECT count(*) FROM fadok"), 0);
}

// Register 2 numbers automatically with the same template, so the new document there also gets
// 1/2024.
void TestSalesDocSave::editThenRegisterChangeSavesANewDocument()
{
    World w;
    SaveRequest first = request(QString());
    QVERIFY(salesdoc::ZapiszDokumentSerwis(first).saved());
    World::exec("INSERT INTO swrsp (Indrsp, nazwa, Dokumenty, PodstawaVAT, SposobVAT, MiesiacVAT, "
                "NumAuto, NumEdycja, NumSzablon, NumMiesieczna, StartDok) VALUES (2, 'Drugi', "
                "'FVAT;KFVAT;', 'NETTO', 'POZYCJA', 0, -1, 0, 'Numer/Rok[4]', 0, 'FVAT')");
    DokFadok *doc = openEditor();
    doc->PoprawFADOK(1, QStringLiteral("1/2024"));
    QCOMPARE(doc->stan().PopNumer, QStringLiteral("1/2024"));
    QVERIFY(fadok::GridHasLines(doc->gridPoz()));

    // The register changes under the open document: it is saved as a new document of the new
    // register, and the one opened stays as stored.
    SpRejestr second = SpRejestrBiezacy;
    second.Indrsp = 2;
    second.Nazwa = QStringLiteral("Drugi");
    SpRejestrBiezacy = second;
    // Changing the register clears the edited number, so the save stores a new document in
    // register 2.
    doc->RejestrChange();
    QVERIFY(doc->stan().PopNumer.isEmpty());
    // The new register dropped the lines and put its start values in: the user fills them again.
    typeLine(doc);
    doc->txtDatawyst()->setValue(QDate(2024, 3, 10));
    doc->txtDatasprz()->setValue(QDate(2024, 3, 10));
    doc->cmbIndfpl()->setValue(1);
    doc->cmbDni()->setEditText(QStringLiteral("14"));
    doc->cmbTerplat()->setEditText(QStringLiteral("od daty otrzymania faktury"));
    QVERIFY(doc->ZapiszDokument());
    QCOMPARE(World::count("SELECT count(*) FROM fadok WHERE Indrsp = 2 AND Numer = '1/2024'"), 1);
    QCOMPARE(World::count("SELECT count(*) FROM fapoz WHERE Indrsp = 2 AND Numer = '1/2024'"), 1);
    // The document opened from register 1 stays with its header and line.
    QCOMPARE(World::count("SELECT count(*) FROM fadok WHERE Indrsp = 1 AND Numer = '1/2024'"), 1);
    QCOMPARE(World::count("SELECT count(*) FROM fapoz WHERE Indrsp = 1 AND Numer = '1/2024'"), 1);
}

// After another station changes, deletes or renumbers the edited document, the editor offers
// choices. For a changed document Yes saves it as new, No reopens the stored one, and Cancel
// returns to the editor. Without a document under the number there is no Cancel.
void TestSalesDocSave::editorOffersWhatToDoWithAChangedDocument_data()
{
    QTest::addColumn<QStringList>("other"); // what the other station does
    QTest::addColumn<bool>("deleted"); // ... leaves nothing under the number
    QTest::addColumn<vui::Answer>("answer");
    QTest::addColumn<QString>("savedAs"); // the number the editor's document got, if any
    const QStringList changed { QStringLiteral("UPDATE fadok SET Wydane = 'ich zmiana'"),
        QStringLiteral("UPDATE fapoz SET Ilosc = 4") };
    const QStringList deleted { QStringLiteral("DELETE FROM fapoz"),
        QStringLiteral("DELETE FROM fadok") };
    const QStringList renumbered { QStringLiteral("UPDATE fadok SET Numer = '15/2024'"),
        QStringLiteral("UPDATE fapoz SET Numer = '15/2024'") };
    QTest::newRow("changed; Yes: saved as a new document")
        << changed << false << vui::Answer::Yes << QStringLiteral("2/2024");
    QTest::newRow("changed; No: the stored document opened again")
        << changed << false << vui::Answer::No << QString();
    QTest::newRow("changed; Cancel: back to the editor")
        << changed << false << vui::Answer::Cancel << QString();
    QTest::newRow("deleted; Yes: saved as a new document")
        << deleted << true << vui::Answer::Yes << QStringLiteral("1/2024");
    QTest::newRow("deleted; No: back to the editor") << deleted << true << vui::Answer::No
                                                     << QString();
    QTest::newRow("renumbered; No: back to the editor")
        << renumbered << true << vui::Answer::No << QString();
}

void TestSalesDocSave::editorOffersWhatToDoWithAChangedDocument()
{
    QFETCH(QStringList, other);
    QFETCH(bool, deleted);
    QFETCH(vui::Answer, answer);
    QFETCH(QString, savedAs);
    World w;
    SaveRequest first = request(QString());
    first.doc.terPlat = QStringLiteral("od daty otrzymania faktury");
    QVERIFY(salesdoc::ZapiszDokumentSerwis(first).saved());
    DokFadok *doc = openEditor();
    doc->PoprawFADOK(1, QStringLiteral("1/2024"));
    QCOMPARE(doc->stan().PopNumer, QStringLiteral("1/2024"));
    doc->txtWydane()->setText(QStringLiteral("moja zmiana"));
    // Marks the editor as changed, as typing does.
    doc->setZmieniony(true);

    OtherStation station(w.h);
    station.run(other);
    const QByteArray theirs = salesdoc::WersjaDokumentu(BaseDatabase, 1, QStringLiteral("1/2024"));
    w.h.prompts().answer(answer, QStringLiteral("na innym stanowisku po otwarciu go do poprawy"));
    QCOMPARE(doc->ZapiszDokument(), !savedAs.isEmpty());
    const uitest::PromptRecord &asked = w.h.prompts().asked().first();
    // Deleted or renumbered gets Yes/No; changed gets Yes/No/Cancel.
    QCOMPARE(asked.buttons, deleted ? vui::Buttons::YesNo : vui::Buttons::YesNoCancel);
    QCOMPARE(asked.text, salesdoc::ZmienionyDokumentTekst(QStringLiteral("1/2024"), deleted));
    // A document renumbered elsewhere cannot be told from a deleted one: neither is claimed, and
    // saving it as a new one is said to store it a second time if it got another number.
    QVERIFY(asked.text.contains(QStringLiteral("zmieniony lub usunięty")));
    if (deleted)
        QVERIFY(asked.text.contains(QStringLiteral("inny numer")));

    // Whatever the choice, the other station's document stands as it left it.
    if (!deleted)
        QCOMPARE(salesdoc::WersjaDokumentu(BaseDatabase, 1, QStringLiteral("1/2024")), theirs);
    if (!savedAs.isEmpty()) {
        QCOMPARE(World::value("SELECT Wydane FROM fadok WHERE Numer = ?", { savedAs }).toString(),
            QStringLiteral("moja zmiana"));
        QCOMPARE(World::count("SELECT count(*) FROM fapoz WHERE Numer = ?", { savedAs }), 1);
        // A deleted number is reused, so one document exists. Otherwise the other station's and
        // the new one make 2.
        QCOMPARE(World::count("SELECT count(*) FROM fadok"), deleted ? 1 : 2);
    } else if (answer == vui::Answer::No && !deleted) {
        // The editor holds the stored document now, and may save it.
        QCOMPARE(doc->txtWydane()->text(), QStringLiteral("ich zmiana"));
        // The reopened editor holds the stored version, which its next save compares against.
        QCOMPARE(doc->stan().PopWersja, theirs);
        QVERIFY(!doc->Zmieniony());
        doc->txtWydane()->setText(QStringLiteral("po ponownym otwarciu"));
        QVERIFY(doc->ZapiszDokument());
        QCOMPARE(World::value("SELECT Wydane FROM fadok").toString(),
            QStringLiteral("po ponownym otwarciu"));
    } else {
        QCOMPARE(doc->txtWydane()->text(), QStringLiteral("moja zmiana"));
        QCOMPARE(doc->stan().PopNumer, QStringLiteral("1/2024"));
        QCOMPARE(World::count("SELECT count(*) FROM fadok WHERE Wydane = 'moja zmiana'"), 0);
    }
}

// Two worker processes save 15 documents each at the same time, each invoicing its own order. The
// numbers must be 30 distinct values, the largest being 30, with one line and one cash row per
// document.
void TestSalesDocSave::twoProcessesGetDistinctGapFreeNumbers()
{
    World w;
    World::exec("INSERT INTO zmdok (Indrzm, Numer) VALUES (4, 'Z/1')");
    World::exec("INSERT INTO zmdok (Indrzm, Numer) VALUES (4, 'Z/2')");
    constexpr int kEach = 15;
    std::unique_ptr<QProcess> a(startWorker(w.h.databasePath(), kEach));
    std::unique_ptr<QProcess> b(
        startWorker(w.h.databasePath(), kEach, QString(), QStringLiteral("Z/2")));
    // Each worker gets up to 120 s.
    QVERIFY(a->waitForFinished(120000));
    QVERIFY(b->waitForFinished(120000));
    QCOMPARE(a->exitCode(), 0);
    QCOMPARE(b->exitCode(), 0);
    QCOMPARE(World::count("SELECT count(*) FROM fadok"), 2 * kEach);
    QCOMPARE(World::count("SELECT count(DISTINCT Numer) FROM fadok"), 2 * kEach);
    // Reads each number's leading value with val; 30 distinct numbers whose largest is 30 leave no
    // gap.
    QCOMPARE(World::count("SELECT max(val(Numer)) FROM fadok"), 2 * kEach);
    QCOMPARE(World::count("SELECT count(*) FROM fapoz"), 2 * kEach);
    QCOMPARE(World::count("SELECT count(*) FROM kadok"), 2 * kEach);
}

// For each named point, the worker is killed inside its first save there. The empty point runs it
// to the end.
void TestSalesDocSave::killedSaveLeavesAllOrNothing_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("stored");
    for (const char *p : { "header", "lines", "links", "attachments", "cash", "commit" })
        QTest::newRow(p) << QString::fromLatin1(p) << false;
    QTest::newRow("not killed") << QString() << true;
}

void TestSalesDocSave::killedSaveLeavesAllOrNothing()
{
    QFETCH(QString, point);
    QFETCH(bool, stored);
    World w;
    World::exec("INSERT INTO zmdok (Indrzm, Numer) VALUES (4, 'Z/1')");
    std::unique_ptr<QProcess> p(startWorker(w.h.databasePath(), 1, point));
    QVERIFY(p->waitForFinished(60000));
    if (stored)
        QCOMPARE(p->exitCode(), 0);
    else
        QCOMPARE(p->exitStatus(), QProcess::CrashExit);
    // The file must pass SQLite's integrity check after the kill.
    QCOMPARE(World::value("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    const int n = stored ? 1 : 0;
    QCOMPARE(World::count("SELECT count(*) FROM fadok"), n);
    QCOMPARE(World::count("SELECT count(*) FROM fapoz"), n);
    QCOMPARE(World::count("SELECT count(*) FROM dblnk"), n);
    QCOMPARE(World::count("SELECT count(*) FROM kadok"), n);
    // Either every table shows the save (header, line, attachment, cash row, order link) or none
    // does.
    QCOMPARE(World::count("SELECT count(*) FROM zmdok WHERE numrsp IS NOT NULL"), n);
    SaveRequest req = request(QString());
    const SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    QVERIFY(out.saved());
    // A killed save takes no number: the next save gets 1/2024. After a completed one it gets
    // 2/2024.
    QCOMPARE(out.numer, stored ? QStringLiteral("2/2024") : QStringLiteral("1/2024"));
}

int main(int argc, char **argv)
{
    // A worker started by startWorker runs the save loop without a QApplication or the test
    // runner.
    if (qEnvironmentVariableIsSet("VELONIS_SAVE_WORKER"))
        return saveWorker(argc, argv);
    QApplication app(argc, argv);
    // A fixed 96 DPI keeps the widget layout the same on every machine.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestSalesDocSave test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_salesdoc_save.moc"
