// The export dialog driven through its named controls: what it proposes at opening, the format
// change, the parameters dialog as "confirmed while loaded", OK with its checks and the files it
// leaves (an old file stays byte-identical when anything fails), the stored choices and the mail.
// A small print dialog stands in for the real one: its print run exports a three-page report
// with the options the dialog filled.

#include "core/basepar.h"
#include "core/baselist.h"
#include "core/connection.h"
#include "core/regstore.h"
#include "core/user.h"
#include "platform/db/presence.h"
#include "platform/errors/errors.h"
#include "platform/mail/mail.h"
#include "platform/report/error.h"
#include "platform/report/export.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kelupdown.h"
#include "platform/ui/protocols.h"
#include "platform/ui/windows.h"
#include "report_ui/rapexport.h"
#include "reports/reportcall.h"
#include "support/uiharness.h"

#include <QCheckBox>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using uitest::UiHarness;

namespace {

// Three pages, one line each: "Strona n: Zażółć gęślą jaźń".
std::shared_ptr<report::PageModel> threePages()
{
    // Page n's item carries record n and uses its text as its value too, so each exported page can
    // be found by "Strona n". pdfPagesTwoToThree relies on this to see which pages went out.
    auto m = std::make_shared<report::PageModel>();
    m->name = QStringLiteral("rapTest");
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(200);
    m->fonts.push_back(f);
    for (int p = 1; p <= 3; ++p) {
        report::Page page;
        report::PageItem it;
        it.sectionKind = report::SectionKind::Details;
        it.section = QStringLiteral("Section3");
        it.object = QStringLiteral("txtNazwa");
        it.record = p;
        // Index 0 is the only font pushed above.
        it.font = 0;
        it.rect = QRect(1000, 1000, 6000, 300);
        it.baseline = 1240;
        it.objectLeft = 1000;
        it.objectWidth = 6000;
        it.text = QStringLiteral("Strona %1: Zażółć gęślą jaźń").arg(p);
        it.value = it.text;
        page.items.push_back(it);
        m->pages.push_back(std::move(page));
    }
    return m;
}

// The print dialog's side: its print run exports with ExportOptions and reports a failure as
// the print run does.
class FakePrint : public QWidget, public vui::ReportPrintDialog {
public:
    // Counts the RepPrint calls. Tests compare it with 0 or 1 to tell whether OK reached the
    // export at all.
    int runs = 0;
    QString szablon;
    // Holds RepPrint's logo argument, which okExportsAndStores finds true when cbBezLogo was
    // checked.
    bool bezLogo = false;
    // A copy of the global ExportOptions as they stood when RepPrint ran, kept for checks after
    // the dialog has gone.
    report::ExportOptions options;

    vui::KelList *lstSzablon() override { return nullptr; }
    vui::KelParam *parParam() override { return nullptr; }
    QAbstractButton *toolRap(int) override { return nullptr; }
    void setParamsTabVisible(bool) override { }
    bool paramsTabVisible() const override { return false; }
    void setCommandsEnabled(bool) override { }
    bool commandsEnabled() const override { return true; }
    void UstawPrintSzablony(const QString &) override { }

    // Every call is recorded before the option is checked, so even a call other than "Export"
    // counts in runs and leaves its template, logo flag and options behind.
    bool RepPrint(const QString &opcja, const QString &s, bool &powtorz, bool logo, int, bool, int,
        int) override
    {
        Q_UNUSED(powtorz);
        ++runs;
        szablon = s;
        bezLogo = logo;
        options = ExportOptions;
        // Only the "Export" option exports. Any other option returns false, as a failed print run
        // does.
        if (opcja != QLatin1String("Export"))
            return false;
        try {
            // Exports with the options the dialog filled into the global ExportOptions. A failure,
            // such as the disk-full fault set by badInput, throws.
            report::exportReport(*threePages(), ExportOptions);
            return true;
        } catch (const std::exception &e) {
            // The failure is reported under "RepPrint:Export", the procedure badInput's disk-full
            // row expects from the recorder. Returning false tells the dialog that the run failed.
            verrors::reportException(QStringLiteral("RepPrint:Export"), e);
            return false;
        }
    }
};

// Sets up each test's surroundings and undoes them at destruction. It installs the harness
// database as BaseDatabase, sets user "AD", points TEMP at a scratch folder and names a documents
// folder for the desktop.
struct World {
    UiHarness h;
    FakePrint print;
    QString temp;
    QString documents; // the user's documents folder, as the desktop names it
    // Read before the constructor body replaces TEMP, so the destructor can put the old value
    // back.
    QByteArray oldTemp = qgetenv("TEMP");

    World()
    {
        // Dialog code reaches the database through the global BaseDatabase, which here is the
        // harness's database.
        BaseDatabase = h.db();
        // The stored proposal the tests read lives under "rapADExpPlik", whose "AD" matches this
        // user code.
        UserCode = QStringLiteral("AD");
        temp = h.scratch().file(QStringLiteral("tmp"));
        QDir().mkpath(temp);
        qputenv("TEMP", temp.toUtf8());
        documents = h.scratch().file(QStringLiteral("Dokumenty"));
        QDir().mkpath(documents);
        // The desktop's folder names, read from the configuration folder the harness set.
        QFile dirs(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("user-dirs.dirs")));
        // The line written names the documents folder. firstOpening and proposesItsOwnName expect
        // that folder as the first one proposed.
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"%1\"\n").arg(documents).toUtf8());
    }
    // Members are destroyed after this body, so BaseDatabase lets go of the harness database
    // before the harness itself goes.
    ~World()
    {
        // Without this, a write fault left set by badInput's disk-full row would make exports fail
        // in later tests.
        report::setExportWriteFault({});
        qputenv("TEMP", oldTemp);
        BaseDatabase = dao::Database();
    }
    // Takes the dialog from the window registry under "rapExport", made by the lambda when needed,
    // binds it to the print dialog and template, then shows it. Tests that open again first let a
    // deferred delete remove the old dialog.
    rapExport *open(const QString &szablon = QStringLiteral("rapTest"))
    {
        auto *d = vui::windows().load<rapExport>(
            QStringLiteral("rapExport"), [] { return new rapExport; });
        // The proposals read back after open depend on the template given here and on the print
        // dialog's MasSzab and ParRap, as proposesItsOwnName shows.
        d->setPrintDialog(&print, szablon);
        d->show();
        return d;
    }
    static QString reg(const char *name)
    {
        // Reads a choice the dialog stored in the "Eksport" section. An empty string means nothing
        // was stored, which cancelStoresNothing and the failure tests check.
        return RegReportKeyRead(QStringLiteral("Eksport"), QString::fromLatin1(name));
    }
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, so a comparison with an earlier read also
    // catches a file that vanished.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // WriteOnly truncates, so an existing file ends up holding exactly these bytes.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestRapExport : public QObject {
    Q_OBJECT

private slots:
    void firstOpening();
    void storedFormatAndProposedName();
    void formatChange_data();
    void formatChange();
    void okExportsAndStores();
    void blanksAroundTheName_data();
    void blanksAroundTheName();
    void cancelStoresNothing();
    void parametersConfirmedWhileLoaded();
    void pdfPagesTwoToThree();
    void recipientPreselection();
    void badInput_data();
    void badInput();
    void databaseNeverReplaced_data();
    void databaseNeverReplaced();
    void mailFailureComesBack();
    void mailSemicolonNameIsOneFile();
    void proposesItsOwnName_data();
    void proposesItsOwnName();
};

void TestRapExport::firstOpening()
{
    World w;
    rapExport *d = w.open();
    QCOMPARE(d->windowTitle(), QStringLiteral("Zapisz, wyślij raport"));
    // With nothing stored, the dialog opens on PDF, code 31.
    QCOMPARE(d->cmbFormat->Value().toInt(), 31);
    QCOMPARE(d->cmbFormat->Text(), QStringLiteral("Acrobat Portable Document Format (PDF)"));
    // The first export goes to the user's documents, never to a temporary folder.
    QCOMPARE(d->txtPlik->Text(), w.documents + QStringLiteral("/Raport.pdf"));
    QVERIFY(!d->cbMail->isChecked());
    QVERIFY(!d->cbBezLogo->isChecked());
    QVERIFY(d->cmdParametry->isEnabled());
    // The default "x" passed to BaseParRead is not what comes back, which shows that opening has
    // already stored "Raport" as the proposal.
    QCOMPARE(BaseParRead(w.h.db(), QStringLiteral("rapADExpPlik"), QStringLiteral("x")),
        QStringLiteral("Raport"));
    // With no recipient chosen, the combo shows its placeholder entry.
    QCOMPARE(d->cmbAdresat->currentText(), QStringLiteral("(brak) - wybór z książki adresowej"));
}

void TestRapExport::storedFormatAndProposedName()
{
    World w;
    // The stored format 5 and mail flag 1 are read at opening, so they must be saved before open.
    RepReportKeySave(QStringLiteral("Eksport"), QStringLiteral("Format"), QStringLiteral("5"));
    RepReportKeySave(QStringLiteral("Eksport"), QStringLiteral("Mail"), QStringLiteral("1"));
    RegSettings().FolderRaport = w.h.scratch().file(QStringLiteral("raporty"));
    // The slashes of the stored proposal become dashes in both the proposed name and the file. The
    // file gets the CSV extension and sits in the FolderRaport folder.
    BaseParSave(w.h.db(), QStringLiteral("rapADExpPlik"), QStringLiteral("FVAT Nr 3/05/2024"));
    rapExport *d = w.open();
    QCOMPARE(d->cmbFormat->Text(), QStringLiteral("Dane rodzielone przecinkami (CSV)"));
    QCOMPARE(
        d->txtPlik->Text(), RegSettings().FolderRaport + QStringLiteral("/FVAT Nr 3-05-2024.csv"));
    QCOMPARE(d->proposedName(), QStringLiteral("FVAT Nr 3-05-2024"));
    QVERIFY(d->cbMail->isChecked());
}

void TestRapExport::formatChange_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("parametry");
    // Each row gives the format picked, the file before and after the change, and whether the
    // parameters button is enabled for that format.
    QTest::newRow("CSV") << 5 << "/r/raport.2024.pdf"
                         << "/r/raport.csv" << true;
    QTest::newRow("HTML 3.2") << 24 << "/r/raport.2024.pdf"
                              << "/r/raport.html" << true;
    QTest::newRow("MS-DOS text: no parameters") << 8 << "/r/raport.pdf"
                                                << "/r/raport.txt" << false;
    // A name without a dot keeps its form under any format. Word has no parameters.
    QTest::newRow("Word: no parameters") << 14 << "/r/raport"
                                         << "/r/raport" << false;
    QTest::newRow("TTX") << 9 << "/r/a.b"
                         << "/r/a.ttx" << true;
}

void TestRapExport::formatChange()
{
    QFETCH(int, code);
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QFETCH(bool, parametry);
    World w;
    rapExport *d = w.open();
    d->txtPlik->setText(file);
    // Setting the combo's value is enough for the dialog to rename the file and to enable or
    // disable cmdParametry.
    d->cmbFormat->setValue(code);
    QCOMPARE(d->txtPlik->Text(), expected);
    QCOMPARE(d->cmdParametry->isEnabled(), parametry);
    QString pattern;
    QString filter;
    // The filter the dialog builds is the table's filter text, then '|', then the pattern for the
    // same format.
    d->ExpFormatPlik(pattern, filter);
    QCOMPARE(filter, QString::fromUtf8(ExpFormatFind(code)->filter) + u'|' + pattern);
}

void TestRapExport::okExportsAndStores()
{
    World w;
    rapExport *d = w.open();
    // Neither "nowy" nor "sub" exists yet, so OK must ask whether to create the folder.
    const QString file = w.h.scratch().file(QStringLiteral("nowy/sub/wynik.txt"));
    d->cmbFormat->setValue(7);
    d->txtPlik->setText(file);
    d->cbBezLogo->setChecked(true);
    // Answers Yes to the folder question, which is given with its full text.
    w.h.prompts().answer(vui::Answer::Yes,
        QStringLiteral("Folder: %1 nie istnieje. Utworzyć nowy folder?")
            .arg(QFileInfo(file).path()));
    // The guard turns null once the dialog is deleted. A successful OK schedules that deletion.
    QPointer<rapExport> guard(d);
    UiHarness::click(d, QStringLiteral("cmdOk"));
    QCOMPARE(w.print.runs, 1);
    QCOMPARE(w.print.szablon, QStringLiteral("rapTest"));
    QVERIFY(w.print.bezLogo);
    // The file name reaches the export exactly as typed.
    QCOMPARE(w.print.options.DiskFileName, file);
    QCOMPARE(w.print.options.DestinationType, qint16(1));
    // Format 7 with default options wraps each string in '"', the default string delimiter seen in
    // TestExportRules.
    QVERIFY(QString::fromUtf8(readAll(file))
                .contains(QStringLiteral("\"Strona 2: Zażółć gęślą jaźń\"")));
    // A successful OK stores the format, the file's folder, the mail flag as 0 and the logo flag
    // as 1, taken from cbBezLogo.
    QCOMPARE(World::reg("Format"), QStringLiteral("7"));
    QCOMPARE(World::reg("Folder"), QFileInfo(file).path());
    QCOMPARE(World::reg("Mail"), QStringLiteral("0"));
    QCOMPARE(World::reg("Logo"), QStringLiteral("1"));
    // Delivers the deferred delete, after which the dialog is gone and no longer in the registry.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guard);
    QVERIFY(!vui::windows().find(QStringLiteral("rapExport")));

    // the next OK on the file asks; "Nie" leaves everything as it was
    d = w.open();
    // The reopened dialog takes the stored format 7.
    QCOMPARE(d->cmbFormat->Value().toInt(), 7);
    d->txtPlik->setText(file);
    const QByteArray before = readAll(file);
    // Answering No to the replace question must stop everything: there is no second run, the
    // dialog stays open and the file keeps its bytes.
    w.h.prompts().answer(vui::Answer::No,
        QStringLiteral("Plik: %1 istnieje na dysku. Zastąpić istniejący plik?").arg(file));
    UiHarness::click(d, QStringLiteral("cmdOk"));
    QCOMPARE(w.print.runs, 1);
    QVERIFY(d->isVisible());
    QCOMPARE(readAll(file), before);
}

// The name in the box is taken without the blanks around it, once: the file checked is the file
// the export writes, the HTML file name option included.
void TestRapExport::blanksAroundTheName_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("typed"); // %1: the folder
    QTest::addColumn<QString>("written");
    // Both a blank before the folder and a blank after the name are dropped.
    QTest::newRow("HTML, a blank before the folder") << 24 << " %1/y.html"
                                                     << "y.html";
    QTest::newRow("DHTML, a blank after the name") << 32 << "%1/x.html "
                                                   << "x.html";
}

void TestRapExport::blanksAroundTheName()
{
    QFETCH(int, code);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    World w;
    const QString dir = w.h.scratch().file(QStringLiteral("wyniki"));
    QDir().mkpath(dir);
    rapExport *d = w.open();
    d->cmbFormat->setValue(code);
    d->txtPlik->setText(typed.arg(dir));
    UiHarness::click(d, QStringLiteral("cmdOk"));
    QCOMPARE(w.print.runs, 1);
    const QString file = dir + u'/' + written;
    // The disk file and the HTML file name option both get the trimmed path, so the export writes
    // the same file that was checked.
    QCOMPARE(w.print.options.DiskFileName, file);
    QCOMPARE(w.print.options.HTMLFileName, file);
    // Hidden entries are listed too, so a stray file named with the blanks, or a leftover
    // temporary file, would fail the comparison.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { written });
    QVERIFY(QString::fromUtf8(readAll(file)).contains(QStringLiteral("Strona 3")));
    // The stored folder is the trimmed one as well.
    QCOMPARE(World::reg("Folder"), dir);
}

void TestRapExport::cancelStoresNothing()
{
    World w;
    rapExport *d = w.open();
    // Every choice is changed before Anuluj, so any value that got stored would show up.
    d->cmbFormat->setValue(30);
    d->cbMail->setChecked(true);
    d->cbBezLogo->setChecked(true);
    d->txtPlik->setText(QStringLiteral("/inny/raport.xls"));
    UiHarness::click(d, QStringLiteral("cmdAnuluj"));
    // Anuluj runs no export.
    QCOMPARE(w.print.runs, 0);
    for (const char *name : { "Format", "Folder", "Mail", "Logo" })
        QCOMPARE(World::reg(name), QString());
}

// "OK" of the parameters dialog hides it and the export takes its values; "Anuluj" unloads it
// and the defaults apply.
void TestRapExport::parametersConfirmedWhileLoaded()
{
    World w;
    rapExport *d = w.open();
    d->cmbFormat->setValue(5);
    w.h.onModal(QStringLiteral("rapExppar"), [](QDialog &p) {
        auto &par = static_cast<rapExppar &>(p);
        // For CSV, only tab 1 of the parameters dialog is visible and it is the current tab; tab 0
        // is hidden.
        QVERIFY(par.tabParam->isTabVisible(1));
        QVERIFY(!par.tabParam->isTabVisible(0));
        QCOMPARE(par.tabParam->currentIndex(), 1);
        par.txtSeparator->setText(QStringLiteral(";"));
        // OK hides the parameters dialog but keeps it loaded, which is what "confirmed" means
        // here.
        UiHarness::click(&p, QStringLiteral("cmdOk"));
    });
    UiHarness::click(d, QStringLiteral("cmdParametry"));
    // The parameters dialog is still in the registry after its OK.
    QVERIFY(vui::windows().find(QStringLiteral("rapExppar")));
    // ExpUstawOpcje fills the global ExportOptions for a code from the loaded parameters dialog,
    // so the separator typed there arrives.
    d->ExpUstawOpcje(5);
    QCOMPARE(ExportOptions.CharFieldDelimiter, QStringLiteral(";"));
    // the same confirmed dialog serves another format with its initial values
    d->ExpUstawOpcje(30);
    // For Excel, the dialog's untouched controls give width 10 and tabular format, the same values
    // as the defaults.
    QCOMPARE(ExportOptions.ExcelConstantColumnWidth, 10);
    QVERIFY(ExportOptions.ExcelUseTabularFormat);

    w.h.onModal(QStringLiteral("rapExppar"), [](QDialog &p) {
        auto &par = static_cast<rapExppar &>(p);
        // The second opening shows the values kept from the first OK.
        QCOMPARE(par.txtSeparator->text(), QStringLiteral(";")); // the values it kept
        par.txtSeparator->setText(QStringLiteral("|"));
        // Anuluj unloads the parameters dialog through a deferred delete, so the edit to '|' is
        // lost.
        UiHarness::click(&p, QStringLiteral("cmdAnuluj"));
    });
    UiHarness::click(d, QStringLiteral("cmdParametry"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!vui::windows().find(QStringLiteral("rapExppar")));
    d->ExpUstawOpcje(5);
    // With no loaded parameters dialog, the defaults apply again and the separator is ','.
    QCOMPARE(ExportOptions.CharFieldDelimiter, QStringLiteral(","));
}

void TestRapExport::pdfPagesTwoToThree()
{
    // The PDF's text is checked with pdftotext; without that program the test is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    World w;
    rapExport *d = w.open();
    const QString file = w.h.scratch().file(QStringLiteral("strony.pdf"));
    // PDF is the format at first opening, so only the file has to be set.
    d->txtPlik->setText(file);
    w.h.onModal(QStringLiteral("rapExppar"), [](QDialog &p) {
        auto &par = static_cast<rapExppar &>(p);
        // The page fields stay disabled until the range choice obZakres is checked.
        QVERIFY(!par.txtOdStrony->isEnabled());
        par.obZakres->setChecked(true);
        QVERIFY(par.txtOdStrony->isEnabled());
        par.txtOdStrony->setValue(2);
        par.txtDostrony->setValue(3);
        UiHarness::click(&p, QStringLiteral("cmdOk"));
    });
    UiHarness::click(d, QStringLiteral("cmdParametry"));
    UiHarness::click(d, QStringLiteral("cmdOk"));
    QProcess p;
    // The "-" output argument makes pdftotext write the text to standard output.
    p.start(QStringLiteral("pdftotext"), { file, QStringLiteral("-") });
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Page 1 missing while pages 2 and 3 are present shows that the range 2 to 3 reached the
    // export.
    QVERIFY(!text.contains(QStringLiteral("Strona 1")));
    QVERIFY(text.contains(QStringLiteral("Strona 2: Zażółć")));
    QVERIFY(text.contains(QStringLiteral("Strona 3")));
    // the parameters dialog went with the export dialog
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!vui::windows().find(QStringLiteral("rapExppar")));
}

void TestRapExport::recipientPreselection()
{
    World w;
    dao::Database &db = w.h.db();
    // The first company has its own address. The second has none, so its people are used instead:
    // the person with an empty address is skipped and the one with an address is taken.
    db.execute(QStringLiteral(
        "INSERT INTO swkon (Indkon, Nazwa, Email) VALUES (1, 'Firma A', 'a@firma.pl')"));
    db.execute(
        QStringLiteral("INSERT INTO swkon (Indkon, Nazwa, Email) VALUES (2, 'Firma B', NULL)"));
    db.execute(QStringLiteral(
        "INSERT INTO swpko (Indkon, nazwisko, Imie, Email) VALUES (2, 'Nowak', 'Jan', '')"));
    db.execute(QStringLiteral(
        "INSERT INTO swpko (Indkon, nazwisko, Imie, Email) VALUES (2, 'Kos', 'Ewa', 'ewa@b.pl')"));
    struct Case {
        const char *table;
        qint32 key;
        QVariant value;
    };
    // Each case gives the table and key passed to ExpUstawEmail and the recipient value expected,
    // which is null for none. "SWKON" in capitals selects nothing, and neither does an empty
    // table.
    for (const Case &c : { Case { "swkon", 1, QStringLiteral("a@firma.pl") },
             Case { "swkon", 2, QStringLiteral("ewa@b.pl") }, Case { "SWKON", 1, QVariant() },
             Case { "", 0, QVariant() } }) {
        rapExport *d = w.open();
        d->ExpUstawEmail(QString::fromLatin1(c.table), c.key);
        QCOMPARE(d->cmbAdresat->Value(), c.value);
        // The dialog is unloaded and deleted before the next case, so every case starts from a
        // fresh dialog.
        vui::unloadWindow(d);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    rapExport *d = w.open();
    // The combo holds the placeholder plus the two entries that have an address; contacts without
    // a usable address are left out. Companies show as "name [address]" and people as "surname
    // first name [address]".
    QCOMPARE(d->cmbAdresat->count(), 3);
    QCOMPARE(d->cmbAdresat->itemText(1), QStringLiteral("Firma A [a@firma.pl]"));
    QCOMPARE(d->cmbAdresat->itemText(2), QStringLiteral("Kos Ewa [ewa@b.pl]"));
}

// Every refusal keeps the dialog open, runs no export, leaves an old file byte-identical and no
// temporary file behind.
void TestRapExport::badInput_data()
{
    QTest::addColumn<QString>("name"); // in the scratch folder
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message"); // "%1": the file, "%2": the name part
    QTest::addColumn<QString>("reported"); // the procedures that reported

    // A name ending in '/' has no file name part.
    QTest::newRow("name ending in /") << "wyniki/"
                                      << ""
                                      << "Wprowadź nazwę pliku."
                                      << "";
    // The old file is made read-only. Yes answers the replace question, and the access message
    // follows.
    QTest::newRow("read-only file, Yes") << "stary.pdf"
                                         << "readonly"
                                         << "Brak dostępu do pliku: %1. Sprawdź czy plik nie jest "
                                            "otwarty przez inny program / użytkownika. Usuń "
                                            "przyczynę błędu lub zmień nazwę pliku i spróbuj "
                                            "ponownie."
                                         << "";
    // The folder has no write permission for its owner, so no file can be made in it.
    QTest::newRow("unwritable folder") << "zamkniety/nowy.pdf"
                                       << "lockedfolder"
                                       << "Brak dostępu do pliku: %1. Sprawdź czy plik nie jest "
                                          "otwarty przez inny program / użytkownika. Usuń "
                                          "przyczynę błędu lub zmień nazwę pliku i spróbuj "
                                          "ponownie."
                                       << "";
    // plik.txt is a file, so the folder plik.txt/sub cannot be made. %3 becomes dir +
    // "/plik.txt/sub", and CreateFolderAll reports the error.
    QTest::newRow("folder that cannot be made") << "plik.txt/sub/nowy.pdf"
                                                << "fileasfolder"
                                                << "Błąd tworzenia folderu: %3"
                                                << "CreateFolderAll";
    // A tab in the name and a name of 256 bytes both fail the name check, and only the name part
    // is shown in the message.
    QTest::newRow("control character") << "zły\tplik.pdf"
                                       << ""
                                       << "Nieprawidłowa nazwa pliku: %2."
                                       << "";
    QTest::newRow("256 bytes") << QString(128, u'ą') << ""
                               << "Nieprawidłowa nazwa pliku: %2."
                               << "";
    // An empty message means the run happens and then fails while writing, and RepPrint:Export
    // reports the failure.
    QTest::newRow("disk full") << "stary.pdf"
                               << "diskfull"
                               << ""
                               << "RepPrint:Export";
}

void TestRapExport::badInput()
{
    QFETCH(QString, name);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(QString, reported);
    World w;
    verrors::Recorder recorder;
    const QString dir = w.h.scratch().file(QStringLiteral("out"));
    QDir().mkpath(dir);
    const QString file = dir + u'/' + name;
    const QString old = dir + QStringLiteral("/stary.pdf");
    // Every row starts with an old file whose bytes must survive.
    writeFile(old, "stary raport");
    if (setup == QLatin1String("readonly") || setup == QLatin1String("diskfull"))
        w.h.prompts().answer(vui::Answer::Yes);
    if (setup == QLatin1String("readonly"))
        QVERIFY(QFile::setPermissions(old, QFile::ReadOwner | QFile::ReadGroup));
    if (setup == QLatin1String("lockedfolder")) {
        QDir().mkpath(dir + QStringLiteral("/zamkniety"));
        QVERIFY(QFile::setPermissions(
            dir + QStringLiteral("/zamkniety"), QFile::ReadOwner | QFile::ExeOwner));
    }
    if (setup == QLatin1String("fileasfolder")) {
        writeFile(dir + QStringLiteral("/plik.txt"), "x");
        // Yes answers the question whether to create the missing folder, which then fails.
        w.h.prompts().answer(vui::Answer::Yes);
    }
    if (setup == QLatin1String("diskfull"))
        report::setExportWriteFault([](const QString &) { return ENOSPC; });
    if (!message.isEmpty())
        w.h.prompts().answer(vui::Answer::Ok);
    rapExport *d = w.open();
    d->txtPlik->setText(file);
    UiHarness::click(d, QStringLiteral("cmdOk"));
    // Only rows that name a procedure may report a program error; all the others must report none.
    QCOMPARE(recorder.procedures().join(u','), reported);
    if (message.isEmpty()) {
        QCOMPARE(w.print.runs, 1);
        // The recorded description ends with the disk-full text naming the file.
        QVERIFY(recorder.reports().first().description.endsWith(
            QStringLiteral("Nie można zapisać pliku: %1. Brak miejsca na dysku.").arg(file)));
    } else {
        QCOMPARE(w.print.runs, 0);
        // The placeholders become the full path for %1, its file name for %2 and its folder for
        // %3, so the row "zły\tplik.pdf" shows that name as %2.
        message.replace(QStringLiteral("%1"), file)
            .replace(QStringLiteral("%2"), QFileInfo(file).fileName())
            .replace(QStringLiteral("%3"), QFileInfo(file).path());
        QCOMPARE(w.h.prompts().asked().last().text, message);
    }
    QVERIFY(d->isVisible());
    QVERIFY(!d->isHidden());
    // Write permissions come back so the scratch folder can be cleaned up.
    QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(
        dir + QStringLiteral("/zamkniety"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(readAll(old), QByteArray("stary raport"));
    // No hidden entry may remain, so no temporary file was left in the folder.
    const QStringList left
        = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &entry : left)
        QVERIFY2(!entry.startsWith(u'.'), qPrintable(entry));
    // A refused or failed OK stores no format.
    QCOMPARE(World::reg("Format"), QString());
}

void TestRapExport::databaseNeverReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why"); // "%1": the file

    // Each kind prepares the target in its own way. "why" is the reason placed before the common
    // refusal sentence.
    QTest::newRow("the open database") << "open" << "Plik: %1 jest otwartą bazą danych.";
    QTest::newRow("a database offered in the selector")
        << "listed" << "Plik: %1 jest bazą danych z listy baz programu.";
    QTest::newRow("a database another station has open")
        << "held"
        << "Plik: %1 jest bazą danych otwartą na innym stanowisku lub w innym programie.";
    // For "header", firma.csv is made as a database, so only its first bytes reveal what it is.
    QTest::newRow("a database by its first bytes, under any name")
        << "header" << "Plik: %1 jest plikiem bazy danych.";
    // For "extension", the file holds bytes that are no database header, so only its ".db" name
    // gets it refused.
    QTest::newRow("an encrypted database, by its name")
        << "extension" << "Plik: %1 ma rozszerzenie pliku bazy danych (.db).";
    // Files that do not exist yet: the engine would take the export for the database's hot
    // journal or write-ahead log at its next opening.
    const char *side = "Plik: %1 jest plikiem pomocniczym bazy danych %2, który chroni ją na "
                       "innych stanowiskach.";
    // Journal and write-ahead log files that do not exist yet. %2 names the database they would
    // belong to.
    QTest::newRow("the journal of a database, not there yet") << "journal" << side;
    QTest::newRow("the write-ahead log of the open database, not there yet") << "wal" << side;
}

// A report exported onto a database would leave every station without it: refused with the
// reason, before any question whose Yes would replace the file.
void TestRapExport::databaseNeverReplaced()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    World w;
    const QString dir = w.h.scratch().file(QStringLiteral("bazy"));
    QDir().mkpath(dir);
    // The default target. The kinds "header", "listed" and "held" turn it into a database below.
    QString file = dir + QStringLiteral("/firma.csv");
    pid_t holder = -1;
    int release[2] = { -1, -1 };
    QString database; // the database whose side file the export would be
    if (kind == QLatin1String("open")) {
        // The harness's own database, which is open in this process.
        file = w.h.databasePath();
    } else if (kind == QLatin1String("wal")) {
        database = w.h.databasePath();
        file = database + QStringLiteral("-wal");
    } else if (kind == QLatin1String("journal")) {
        // A separate database is made and closed, so its journal file is absent.
        database = dir + QStringLiteral("/t4.db");
        dao::OpenOptions o;
        o.create = true;
        dao::Database other = dao::Database::open(database, o);
        other.execute(QStringLiteral("CREATE TABLE t (a)"));
        other.close();
        file = database + QStringLiteral("-journal");
    } else if (kind == QLatin1String("extension")) {
        file = dir + QStringLiteral("/firma.db");
        writeFile(file, QByteArray(4096, '\x5a'));
    } else {
        dao::OpenOptions o;
        o.create = true;
        // Creates a real database under the ".csv" name.
        dao::Database other = dao::Database::open(file, o);
        other.execute(QStringLiteral("CREATE TABLE t (a)"));
        other.close();
    }
    if (kind == QLatin1String("listed")) {
        // Puts the file in the program's database list; it is removed again at the end.
        BaseListItem item;
        item.Path = file;
        BaseList.append(item);
    }
    if (kind == QLatin1String("held")) {
        // Another process shows its presence on the file, as a station that has it open does.
        int ready[2];
        // The ready pipe tells the parent that the child holds the presence. The release pipe
        // keeps the child waiting until the parent closes its write end.
        QVERIFY(::pipe(ready) == 0 && ::pipe(release) == 0);
        holder = ::fork();
        // The child closes its own write end of release, so only the parent's copy keeps that pipe
        // open. _exit then leaves without running the exit handlers inherited from the parent.
        if (holder == 0) {
            ::close(release[1]);
            // Holds a shared presence on the file until the process exits, as a station with the
            // database open does.
            const dao::Presence p
                = dao::Presence::acquire(file, dao::Presence::Mode::Shared);
            char c = 'x';
            (void)!::write(ready[1], &c, 1);
            (void)!::read(release[0], &c, 1);
            ::_exit(0);
        }
        ::close(release[0]);
        ::close(ready[1]);
        char c = 0;
        // Waits for the child's byte, so the presence exists before the dialog checks the file.
        QVERIFY(::read(ready[0], &c, 1) == 1);
        ::close(ready[0]);
    }
    // The open database is not read through a handle of its own (closing one would drop the
    // program's locks on it), and the program itself writes it: it must stay the same file.
    const auto state = [&] {
        // For the open database, the inode number shows that it stays the same file. Other targets
        // compare bytes, which are empty while the file is missing.
        struct stat st = {};
        ::stat(QFile::encodeName(file).constData(), &st);
        return kind == QLatin1String("open") ? QByteArray::number(qulonglong(st.st_ino))
                                             : readAll(file);
    };
    const QByteArray before = state();
    // The file fills %1 of why, and for side files the database then fills %2. The common sentence
    // is appended after both.
    QString expected = why.arg(file);
    if (!database.isEmpty())
        expected = expected.arg(database);
    expected
        += QStringLiteral(" Raport nie może zastąpić pliku bazy danych. Wybierz inną nazwę pliku.");

    // Refused each time, the dialog kept open with its values.
    rapExport *d = w.open();
    d->cmbFormat->setValue(7);
    d->txtPlik->setText(file);
    // Two runs show that the refusal repeats and the dialog stays open with its values. Each time,
    // the prompt text and the file's state are checked.
    for (int run = 0; run < 2; ++run) {
        w.h.prompts().answer(vui::Answer::Ok, expected);
        UiHarness::click(d, QStringLiteral("cmdOk"));
        QVERIFY(d->isVisible());
        QCOMPARE(w.h.prompts().asked().last().text, expected);
        QCOMPARE(state(), before);
    }
    QCOMPARE(w.print.runs, 0);
    // Targets that existed still exist, and no side file was created.
    QCOMPARE(QFileInfo::exists(file), database.isEmpty()); // no side file was made
    // Closing the last write end gives the child end of file on release, so the child exits and is
    // reaped.
    if (holder > 0) {
        ::close(release[1]); // the holder reads the end of the pipe and leaves
        ::waitpid(holder, nullptr, 0);
    }
    // BaseList is global, so the entry added for this test is taken off again.
    if (kind == QLatin1String("listed"))
        BaseList.removeLast();
}

// A mail that cannot be handed over is reported as "Eksport:OK", the dialog comes back with
// nothing stored, and OK asks again about the file it just wrote.
void TestRapExport::mailFailureComesBack()
{
    World w;
    verrors::Recorder recorder;
    // The mail program exits with 3, so handing the mail over fails.
    w.h.fakeBin().setExitCode(3);
    rapExport *d = w.open();
    const QString file = w.h.scratch().file(QStringLiteral("poczta.pdf"));
    d->txtPlik->setText(file);
    d->cbMail->setChecked(true);
    // No mail program: its cause is told first, and no program error is reported.
    w.h.prompts().answer(vui::Answer::Ok, vmail::mailProgramMissingText());
    UiHarness::click(d, QStringLiteral("cmdOk"));
    // The export still ran once before the mail failed.
    QCOMPARE(w.print.runs, 1);
    // The message starts with the missing-program text and carries the exclamation icon, and the
    // recorder holds no report.
    QVERIFY(w.h.prompts().asked().last().text.startsWith(vmail::mailProgramMissingText()));
    QCOMPARE(w.h.prompts().asked().last().icon, vui::Icon::Exclamation);
    QVERIFY(recorder.procedures().isEmpty());
    QVERIFY(d->isVisible());
    // Nothing is stored and the dialog stays open, but the written file remains.
    QCOMPARE(World::reg("Format"), QString());
    QVERIFY(QFileInfo::exists(file));
    // A second OK now asks about replacing that file. Answering No leaves the run count at 1.
    w.h.prompts().answer(vui::Answer::No,
        QStringLiteral("Plik: %1 istnieje na dysku. Zastąpić istniejący plik?").arg(file));
    UiHarness::click(d, QStringLiteral("cmdOk"));
    QCOMPARE(w.print.runs, 1);
}

void TestRapExport::mailSemicolonNameIsOneFile()
{
    // Each OpcjaBezMAPI value gets a fresh World, so nothing carries over between modes, and every
    // mode must call xdg-email the same way.
    for (const char *mode : { "0", "1", "3" }) {
        World w;
        RegSettings().OpcjaBezMAPI = QString::fromLatin1(mode);
        BaseParSave(w.h.db(), QStringLiteral("rapADExpPlik"), QStringLiteral("FVAT Nr 3/05/2024"));
        w.h.db().execute(
            QStringLiteral("INSERT INTO swkon (Indkon, Nazwa, Email) VALUES (1, 'A', 'a@b.pl')"));
        testsupport::FakeBin &bin = w.h.fakeBin();
        rapExport *d = w.open();
        // Preselects the contact's address, which becomes the last argument.
        d->ExpUstawEmail(QStringLiteral("swkon"), 1);
        // The ';' in the file name must not split it into two attachments.
        const QString file = w.h.scratch().file(QStringLiteral("raport;1.pdf"));
        d->txtPlik->setText(file);
        d->cbMail->setChecked(true);
        UiHarness::click(d, QStringLiteral("cmdOk"));
        // Waits until the mail program has been called once.
        QVERIFY(bin.waitForCalls(1));
        const QStringList args = bin.calls().first().arguments;
        QCOMPARE(bin.calls().first().program, QStringLiteral("xdg-email"));
        QCOMPARE(args.count(QStringLiteral("--attach")), 1);
        // The single --attach is followed by the full path, semicolon included.
        QCOMPARE(args.at(args.indexOf(QStringLiteral("--attach")) + 1), file);
        // The subject is the stored proposal with '/' turned into '-'.
        QCOMPARE(args.at(args.indexOf(QStringLiteral("--subject")) + 1),
            QStringLiteral("FVAT Nr 3-05-2024"));
        QCOMPARE(args.last(), QStringLiteral("a@b.pl"));
        QCOMPARE(World::reg("Mail"), QStringLiteral("1"));
    }
}

void TestRapExport::proposesItsOwnName_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("title"); // "Tytuł raportu"
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("expected");
    // The columns are the print dialog's MasSzab, the kind and number placed in ParRap, the
    // template, the title parameter, whether BaseDatabase is opened read-only, and the name
    // expected.
    QTest::newRow("invoice; another station of the user printed invoice 2 last")
        << "DOKNP" << "FVAT" << "1/01/2025" << "rapDOKNP1" << QString() << false
        << "FVAT Nr 1-01-2025";
    QTest::newRow("correction, on a database open read-only")
        << "DOKBS" << "KFVAT" << "3/01/2025" << "rapDOKBS1" << QString() << true
        << "KFVAT Nr 3-01-2025";
    // For SPKON the name is the report's title, or for rapSPKON3 the title given in the
    // parameters, with '/' made '-'.
    QTest::newRow("report: its title") << "SPKON" << QString() << QString() << "rapSPKON1"
                                       << QString() << false << "Sprzedaż wg kontrahentów";
    QTest::newRow("report: the title the user gave it")
        << "SPKON" << QString() << QString() << "rapSPKON3" << "Klienci 1/2025" << true
        << "Klienci 1-2025";
    QTest::newRow("list") << "FADOK" << QString() << QString() << "rapFADOK2" << QString() << false
                          << "Sprzedaż - dokumenty i kontrahenci";
}

void TestRapExport::proposesItsOwnName()
{
    // Invoice 1/01/2025 exported and mailed while another station under the same user, whose
    // print dialog wrote the stored proposal last, prints invoice 2/01/2025 and exports it into
    // the same folder: the file and the subject are the print-out's own, no question is asked
    // about the other station's file, and that file stays as it was.
    QFETCH(QString, mask);
    QFETCH(QString, kind);
    QFETCH(QString, number);
    QFETCH(QString, templ);
    QFETCH(QString, title);
    QFETCH(bool, readOnly);
    QFETCH(QString, expected);
    World w;
    testsupport::FakeBin &mailer = w.h.fakeBin();
    // A second connection stores the other station's proposal, and the other station's file is
    // left in the documents folder.
    dao::Database other = dao::Database::open(w.h.databasePath());
    BaseParSave(other, QStringLiteral("rapADExpPlik"), QStringLiteral("FVAT Nr 2/01/2025"));
    const QString theirs = QDir(w.documents).filePath(QStringLiteral("FVAT Nr 2-01-2025.pdf"));
    writeFile(theirs, "faktura 2");
    if (readOnly) {
        dao::OpenOptions o;
        o.readOnly = true;
        // From here the dialog works on a read-only database. World's destructor resets
        // BaseDatabase.
        BaseDatabase = dao::Database::open(w.h.databasePath(), o);
        QVERIFY(BaseDatabase.readOnly());
    }
    // The mask, the number in ParRap[1] and the kind in ParRap[2] feed the proposal for documents,
    // so "FVAT" with "1/01/2025" gives "FVAT Nr 1-01-2025".
    w.print.MasSzab = mask;
    w.print.ParRap[1] = number;
    w.print.ParRap[2] = kind;
    // RepParams gets a default entry, then an empty one, then the title, which therefore lands at
    // index 2.
    RepParams().assign(1, RepParam());
    for (const QString &value : { QString(), title }) {
        RepParam p;
        p.Wartosc = value;
        RepParams().push_back(p);
    }
    // Puts RepParams back to one default entry however the test ends.
    const auto clear = qScopeGuard([] { RepParams().assign(1, RepParam()); });

    rapExport *d = w.open(templ);
    // The proposal comes from this print-out, not from the stored "FVAT Nr 2/01/2025".
    QCOMPARE(d->proposedName(), expected);
    const QString file = d->txtPlik->Text();
    QCOMPARE(file, QDir(w.documents).filePath(expected + QStringLiteral(".pdf")));
    d->cbMail->setChecked(true);
    // With mail checked, OK exports the file and hands it to the mail program.
    UiHarness::click(d, QStringLiteral("cmdOk"));
    QCOMPARE(w.print.runs, 1);
    QVERIFY(QFileInfo(file).isFile());
    // The other station's file keeps its bytes.
    QCOMPARE(readAll(theirs), QByteArray("faktura 2"));
    QVERIFY(mailer.waitForCalls(1));
    const QStringList args = mailer.calls().first().arguments;
    QCOMPARE(args.at(args.indexOf(QStringLiteral("--subject")) + 1), expected);
    QCOMPARE(args.at(args.indexOf(QStringLiteral("--attach")) + 1), file);
    // the stored proposal is the other station's still
    QCOMPARE(BaseParRead(other, QStringLiteral("rapADExpPlik"), QString()),
        QStringLiteral("FVAT Nr 2/01/2025"));
}

QTEST_MAIN(TestRapExport)
#include "test_rapexport.moc"
