// The print dialog, its print run, the PDF mail and the preview, offscreen on sample data: every
// print goes to a file printer whose jobs are PDF files read back with pdftotext.

#include "core/basepar.h"
#include "core/connection.h"
#include "core/regstore.h"
#include "core/user.h"
#include "core/usersfixture.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "platform/errors/errors.h"
#include "platform/mail/mail.h"
#include "platform/mail/outlook.h"
#include "platform/report/printers.h"
#include "platform/report/report.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kellist.h"
#include "platform/ui/kelparam.h"
#include "platform/ui/kelupdown.h"
#include "platform/ui/windows.h"
#include "report_ui/printrun.h"
#include "report_ui/rapprint.h"
#include "report_ui/rapview.h"
#include "reports/catalogue.h"
#include "reports/fields.h"
#include "reports/identifiers.h"
#include "reports/params.h"
#include "reports/queries.h"
#include "reports/reportcall.h"
#include "reports/sources.h"
#include "support/uiharness.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QThread>
#include <QToolBar>
#include <QtTest>

#include <atomic>
#include <climits>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <utime.h>

using uitest::UiHarness;

class TestRapPrint : public QObject {
    Q_OBJECT

private slots:
    void pageAndZoomBoxes();
    void callers_data();
    void callers();
    void rememberSettings();
    void printers();
    void withoutSystemPrinter();
    void queuesWithoutDefault();
    void identifiers();
    void batch_data();
    void batch();
    void batchBankAccounts();
    void pdfBatch();
    void hiddenRegister_data();
    void hiddenRegister();
    void fieldsRefuse();
    void euroInvoiceSavedMeanwhile();
    void printOfOneState();
    void messagesAfterTheRead();
    void messages();
    void dateThatDoesNotExist();
    void mailRoads_data();
    void mailRoads();
    void mailWithoutMailProgram();
    void mailFolder();
    void mailEachSendItsOwnFile();
    void previewWindow();
    void previewPrint();
    void previewPrintMargins();
    void cupsQueue();
};

namespace {

QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), file, QStringLiteral("-") });
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct World {
    UiHarness h { uitest::sampleData(12) };
    report::FilePrinter printer;
    report::PrinterSeam *previous = nullptr;
    QString savedRoad;
    QString savedFolder;

    explicit World(const QStringList &printers
        = { QStringLiteral("Drukarka plikowa"), QStringLiteral("Druga") })
        : printer(
            QDir(QDir::tempPath())
                .filePath(
                    QStringLiteral("velonis-druk-%1").arg(QCoreApplication::applicationPid())),
            printers)
    {
        QDir(printerFolder()).removeRecursively();
        QDir().mkpath(printerFolder());
        previous = report::setPrinters(&printer);
        report::setProgramPrinterName(QString());
        usersfixture::openAsCurrent(h.databasePath(), QString(), false, QStringLiteral("AD"));
        UserCode = QStringLiteral("AD");
        UserRights = QStringLiteral("EDW");
        SpRejestrBiezacy.Indrsp = 1;
        WindowCatalogAdd(QStringLiteral("rapPrint"), [] { return new rapPrint; });
        savedRoad = RegSettings().OpcjaBezMAPI;
        savedFolder = RegSettings().FolderRoboczy;
        RegSettings().FolderRoboczy = QDir(h.scratch().path()).filePath(QStringLiteral("robocze"));
        QDir().mkpath(RegSettings().FolderRoboczy);
        h.fakeBin(); // no real mail program ever starts
    }
    ~World()
    {
        for (QWidget *w : vui::windows().windows())
            if (w->objectName() == QLatin1String("rapPrint"))
                delete w;
        WindowCatalogClear();
        report::setPrinters(previous);
        report::setProgramPrinterName(QString());
        RegSettings().OpcjaBezMAPI = savedRoad;
        RegSettings().FolderRoboczy = savedFolder;
        QDir(printerFolder()).removeRecursively();
        BaseDisconnect();
        BaseList.clear();
    }
    QString printerFolder() const
    {
        return QDir(QDir::tempPath())
            .filePath(QStringLiteral("velonis-druk-%1").arg(QCoreApplication::applicationPid()));
    }

    rapPrint *open(const QString &doc, const QString &rep, const QString &caption,
        const QVariantList &args = {})
    {
        return dynamic_cast<rapPrint *>(ReportPrint(h.host().window(), doc, rep, caption, args));
    }
    // The numbers of register 1's invoices in the register's order.
    QStringList invoices(int n)
    {
        QStringList out;
        dao::Recordset r = h.db().openRecordset(QStringLiteral(
            "SELECT Numer FROM fadok WHERE Indrsp = 1 And Inddok = 'FVAT' ORDER BY Rok, Miesiac, "
            "CAST(Numer AS INTEGER)"));
        for (; !r.eof() && out.size() < n; r.moveNext())
            out << r.value(QStringLiteral("Numer")).toString();
        return out;
    }
    QVariantList documentArgs(const QString &number)
    {
        dao::Recordset r = h.db().openRecordset(
            QStringLiteral("SELECT fadok.Indrsp, fadok.Numer, fadok.Inddok, swrsp.PodstawaVAT, "
                           "swrsp.SposobVAT, swrsp.MiesiacVAT, fadok.Indrch, fadok.Indkon FROM "
                           "fadok, swrsp WHERE fadok.Indrsp = swrsp.Indrsp And fadok.Indrsp = 1 "
                           "And fadok.Numer = ?"),
            { number });
        QVariantList a;
        for (int i = 0; i < 8; ++i)
            a << r.value(i);
        return a;
    }
    // An invoice of register 1 in `month` of 2031 with one line of goods of `net` at 23 %, in
    // złoty, or in `currency` at `rate`.
    void addInvoice(const QString &number, int month, double net,
        const QVariant &currency = QStringLiteral("PLN"), const QVariant &rate = QVariant())
    {
        dao::Database &db = h.db();
        const QVariant buyer = db.scalar(QStringLiteral("SELECT min(Indkon) FROM swkon"));
        const QVariant form = db.scalar(QStringLiteral("SELECT min(Indfpl) FROM swfpl"));
        const QVariant goods = db.scalar(QStringLiteral(
            "SELECT min(Indpro) FROM swpro, swgpr WHERE swpro.Indgpr = swgpr.Indgpr And "
            "swgpr.Rodzaj = 'Towary'"));
        const QString date = QStringLiteral("2031-%1-10").arg(month, 2, 10, QLatin1Char('0'));
        const double vat = net * 0.23;
        db.execute(QStringLiteral("INSERT INTO fadok (Indrsp, Numer, Inddok, Datawyst, Datasprz, "
                                  "Miesiac, Rok, Indkon, Nazkon, Indfpl, Indwal, Kurs, Zaplacono, "
                                  "Indoso, WartNetto, WartVAT, WartBrutto) VALUES (1, ?, 'FVAT', "
                                  "?, ?, ?, 2031, ?, 'Nabywca', ?, ?, ?, 0, 'AD', ?, ?, ?)"),
            { number, date, date, month, buyer, form, currency, rate, net, vat, net + vat });
        db.execute(QStringLiteral("INSERT INTO fapoz (Indrsp, Numer, Inddok, Datawyst, Miesiac, "
                                  "Rok, Pozycja, WskKor, Indpro, Symbol, Nazwa, Ilosc, Indjed, "
                                  "Cenanet, Indvat, WartNetto, WartVAT, WartBrutto) VALUES (1, ?, "
                                  "'FVAT', ?, ?, 2031, 1, 0, ?, 'SR', 'Śruba', 1, 'szt', ?, '23', "
                                  "?, ?, ?)"),
            { number, date, month, goods, net, net, vat, net + vat });
    }
    rapPrint *openDocument(const QString &number)
    {
        return open(QStringLiteral("DOKNP"), QString(),
            QStringLiteral("Drukuj - Dokument sprzedaży"), documentArgs(number));
    }
    QString jobsText() const
    {
        QString all;
        for (const auto &j : printer.jobs())
            all += pdfText(j.file);
        return all;
    }
};

int rowOf(const QString &label)
{
    for (size_t i = 1; i < RepParams().size(); ++i)
        if (RepParams()[i].Nazwa == label)
            return int(i);
    return -1;
}

void setParam(rapPrint *dlg, const QString &label, const QVariant &value)
{
    const int row = rowOf(label);
    QVERIFY2(row > 0, qPrintable(label));
    dlg->parParam()->setValueAt(row, value);
}

bool gone(const QPointer<rapPrint> &dlg)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !dlg || !dlg->isVisible();
}

// The marks of the runs in order, read from the PDF of each job.
QStringList marks(const report::FilePrinter &p)
{
    QStringList m;
    for (const auto &j : p.jobs()) {
        const QString t = pdfText(j.file);
        m << (t.contains(QStringLiteral("ORYGINAŁ")) ? QStringLiteral("O") : QString())
                + (t.contains(QStringLiteral("KOPIA")) ? QStringLiteral("K") : QString());
    }
    return m;
}

} // namespace

void TestRapPrint::pageAndZoomBoxes()
{
    struct Case {
        const char *text;
        std::optional<int> page;
        std::optional<int> zoom;
    };
    const Case cases[] = {
        { "2.5", 2, 2 },
        { "3.5", 4, 3 },
        { "120", 120, 120 },
        { "abc", std::nullopt, std::nullopt },
        { "0", std::nullopt, std::nullopt },
        { "-3", std::nullopt, std::nullopt },
        { "0.5", std::nullopt, std::nullopt },
        { "1e12", INT_MAX, INT_MAX },
    };
    for (const Case &c : cases) {
        QCOMPARE(RepPageTarget(QString::fromLatin1(c.text)), c.page);
        QCOMPARE(RepZoomTarget(QString::fromLatin1(c.text)), c.zoom);
    }
    QCOMPARE(RepViewerHeight(300, 40), 260);
    QCOMPARE(RepViewerHeight(30, 40), 0);

    // the engine gets the HTML options only for the HTML formats
    report::ExportOptions o;
    o.HTMLFileName = QStringLiteral("a.htm");
    o.HTMLEnableSeparatedPages = o.HTMLHasPageNavigator = true;
    o.FormatType = 32;
    report::ExportOptions e = rapPrint::UstawOpcjeEksportu(o);
    QVERIFY(e.HTMLHasPageNavigator && !e.HTMLEnableSeparatedPages && !e.HTMLFileName.isEmpty());
    o.FormatType = 31;
    e = rapPrint::UstawOpcjeEksportu(o);
    QVERIFY(!e.HTMLHasPageNavigator && e.HTMLFileName.isEmpty());
}

void TestRapPrint::callers_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("doc");
    QTest::addColumn<QString>("rep");
    QTest::addColumn<QString>("opcja");
    QTest::addColumn<QString>("buttons"); // per button: h hidden, d disabled, p pressed, - shown
    QTest::addColumn<QString>("first"); // the first template of the list shown

    QTest::newRow("report") << "Raport - Sprzedaż wg dokumentów"
                            << ""
                            << "SPDOK"
                            << ""
                            << "d p h"
                            << "rapFADOK1";
    QTest::newRow("list print remembered on its list set")
        << "Wydruk - Kartoteka dokumentów sprzedaży"
        << "DOKNP"
        << "FADOK"
        << "Kartoteka"
        << "- h p"
        << "rapFADOK1";
    QTest::newRow("document without report set") << "Drukuj - Dokument sprzedaży"
                                                 << "DOKNP"
                                                 << ""
                                                 << ""
                                                 << "p h d"
                                                 << "rapDOKNP1";
}

void TestRapPrint::callers()
{
    QFETCH(QString, caption);
    QFETCH(QString, doc);
    QFETCH(QString, rep);
    QFETCH(QString, opcja);
    QFETCH(QString, buttons);
    QFETCH(QString, first);
    World w;
    RepReportKeySave(caption, QStringLiteral("Opcja"), opcja);
    rapPrint *dlg = w.open(doc, rep, caption, w.documentArgs(w.invoices(1).value(0)));
    QVERIFY(dlg);
    QCOMPARE(dlg->windowTitle(), caption);
    QStringList got;
    for (int i = 1; i <= 3; ++i) {
        QAbstractButton *b = dlg->toolRap(i);
        QString s;
        if (b->isHidden())
            s = QStringLiteral("h");
        else {
            if (!b->isEnabled())
                s += QLatin1Char('d');
            if (b->isChecked())
                s += QLatin1Char('p');
            if (s.isEmpty())
                s = QStringLiteral("-");
        }
        got << s;
    }
    QCOMPARE(got.join(QLatin1Char(' ')), buttons);
    QCOMPARE(dlg->lstSzablon()->entry(0).value.toString(), first);
    QVERIFY(dlg->cmdDrukuj->isEnabled() && dlg->cmdPodglad->isEnabled());
    // the main window is disabled while the dialog is open, and enabled again after it
    QWidget *central = w.h.host().centralWidget();
    QVERIFY(!central->isEnabled());
    QPointer<rapPrint> p(dlg);
    QTest::mouseClick(dlg->cmdAnuluj, Qt::LeftButton);
    QVERIFY(gone(p));
    QVERIFY(central->isEnabled());
}

void TestRapPrint::rememberSettings()
{
    World w;
    const QString caption = QStringLiteral("Wydruk - Kartoteka dokumentów sprzedaży");
    rapPrint *dlg = w.open(QStringLiteral("DOKNP"), QStringLiteral("FADOK"), caption,
        w.documentArgs(w.invoices(1).value(0)));
    QVERIFY(dlg);
    dlg->toolRap(3)->click();
    QCOMPARE(dlg->MasSzab, QStringLiteral("FADOK"));
    dlg->lstSzablon()->setListIndex(1);
    const QString chosen = dlg->lstSzablon()->Value().toString();

    w.h.prompts().answer(vui::Answer::No);
    dlg->mnuUstawPamietaj->trigger();
    const uitest::PromptRecord q = w.h.prompts().asked().last();
    QVERIFY(q.text.startsWith(QStringLiteral("Wybrany szablon oraz ustawione parametry")));
    QCOMPARE(q.icon, vui::Icon::Question);
    QCOMPARE(q.defaultButton, vui::Answer::No);
    QCOMPARE(RegReportKeyRead(caption, QStringLiteral("Szablon")), QString());

    w.h.prompts().answer(vui::Answer::Yes);
    dlg->mnuUstawPamietaj->trigger();
    QCOMPARE(RegReportKeyRead(caption, QStringLiteral("Szablon")), chosen);
    QCOMPARE(RegReportKeyRead(caption, QStringLiteral("Opcja")), QStringLiteral("Kartoteka"));
    dlg->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    dlg = w.open(QStringLiteral("DOKNP"), QStringLiteral("FADOK"), caption,
        w.documentArgs(w.invoices(1).value(0)));
    QVERIFY(dlg->toolRap(3)->isChecked());
    QCOMPARE(dlg->lstSzablon()->Value().toString(), chosen);
    // back on the document set: "Opcja" empty and a remembered parameter
    dlg->toolRap(1)->click();
    setParam(dlg, QStringLiteral("Oryginał, Kopia"), QStringLiteral("ory+kop"));
    w.h.prompts().answer(vui::Answer::Yes);
    dlg->mnuUstawPamietaj->trigger();
    QCOMPARE(RegReportKeyRead(caption, QStringLiteral("Opcja")), QString());
    QCOMPARE(
        RegReportKeyRead(caption, QStringLiteral("Oryginał, Kopia")), QStringLiteral("ory+kop"));
}

void TestRapPrint::printers()
{
    {
        World w;
        report::setProgramPrinterName(QStringLiteral("Drukarka plikowa"));
        rapPrint *dlg = w.openDocument(w.invoices(1).value(0));
        // the system's printers, then the program's PDF printer
        QCOMPARE(dlg->cmbPrinter->count(), 3);
        QCOMPARE(dlg->cmbPrinter->itemText(2), report::pdfPrinterName());
        QVERIFY(!dlg->labBrakDrukarki->isVisibleTo(dlg));
        QCOMPARE(dlg->cmbPrinter->currentText(), QStringLiteral("Drukarka plikowa"));
        dlg->cmbPrinter->setCurrentIndex(1);
        QCOMPARE(report::programPrinterName(), QStringLiteral("Druga"));
        // the margins editor left another printer current: the list shows it
        WindowCatalogAdd(QStringLiteral("rapParMargin"), [] { return new QDialog; });
        w.h.onModal(QStringLiteral("rapParMargin"),
            [](QDialog &) { report::setProgramPrinterName(QStringLiteral("Drukarka plikowa")); });
        dlg->mnuUstawMarg->trigger();
        QCOMPARE(dlg->cmbPrinter->currentText(), QStringLiteral("Drukarka plikowa"));
        // "Ustaw" opens Qt's printer dialog: its own print-to-PDF entry is the PDF printer
        uitest::PrintAnswer pdf;
        pdf.pdfEntry = true;
        pdf.pdfFile = w.h.scratch().file(QStringLiteral("wydruk.pdf"));
        w.h.prompts().answerPrint(pdf);
        QTest::mouseClick(dlg->cmdUstaw, Qt::LeftButton);
        QCOMPARE(report::programPrinterName(), report::pdfPrinterName());
        QCOMPARE(dlg->cmbPrinter->currentText(), report::pdfPrinterName());
        dlg->cmbPrinter->setCurrentIndex(1);
        dlg->reject();
        QCOMPARE(report::programPrinterName(), QStringLiteral("Drukarka plikowa"));
    }
}

// Without a printer queue the PDF printer is there: the dialog says why, the preview opens and
// "Drukuj" writes the PDF file the user names.
void TestRapPrint::withoutSystemPrinter()
{
    World w(QStringList {});
    const QString number = w.invoices(1).value(0);
    QPointer<rapPrint> dlg = w.openDocument(number);
    QCOMPARE(dlg->cmbPrinter->count(), 1);
    QCOMPARE(dlg->cmbPrinter->currentText(), report::pdfPrinterName());
    QVERIFY(dlg->labBrakDrukarki->isVisibleTo(dlg));
    QVERIFY(dlg->labBrakDrukarki->text().contains(QStringLiteral("nie ma drukarki")));
    QVERIFY(dlg->cmdDrukuj->isEnabled() && dlg->cmdPodglad->isEnabled()
        && dlg->cmdExport->isEnabled() && dlg->cmdWyslij->isEnabled());

    int pages = 0;
    w.h.onModal(QStringLiteral("rapView"), [&](QDialog &d) {
        pages = static_cast<rapView &>(d).CRView->pageCount();
        d.reject();
    });
    QTest::mouseClick(dlg->cmdPodglad, Qt::LeftButton);
    QVERIFY(pages > 0);

    // a name without its extension gets it; a second document of a batch is numbered
    const QString chosen = w.h.scratch().file(QStringLiteral("faktura"));
    w.h.prompts().answerFile(chosen);
    QTest::mouseClick(dlg->cmdDrukuj, Qt::LeftButton);
    QVERIFY(pdfText(chosen + QStringLiteral(".pdf")).contains(number));
    QCOMPARE(w.printer.jobs().size(), 0);
    QCOMPARE(w.h.prompts().asked().last().kind, vui::PromptKind::File);
    QCOMPARE(w.h.prompts().asked().last().text, QStringLiteral("Zapisz wydruk jako plik PDF"));

    // the same name typed again: the PDF of the first print is replaced only after a question
    // naming it, as completed
    const QString completed = chosen + QStringLiteral(".pdf");
    const QByteArray printed = [&] {
        QFile f(completed);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    dlg = w.openDocument(number);
    w.h.prompts().answerFile(chosen);
    w.h.prompts().answer(vui::Answer::No, RepPdfReplaceText({ completed }));
    QTest::mouseClick(dlg->cmdDrukuj, Qt::LeftButton);
    QCOMPARE(w.h.prompts().pending(), 0);
    QFile kept(completed);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), printed);

    // cancelled: nothing printed, no file
    dlg = w.openDocument(number);
    w.h.prompts().answerFile(std::nullopt);
    QTest::mouseClick(dlg->cmdDrukuj, Qt::LeftButton);
    QCOMPARE(QDir(w.h.scratch().path()).entryList({ QStringLiteral("*.pdf") }).size(), 1);

    // a database, whatever its name, is never replaced by the print-out: the reason is told
    const QString database = w.h.scratch().file(QStringLiteral("archiwum.pdf"));
    {
        dao::OpenOptions o;
        o.create = true;
        dao::Database other = dao::Database::open(database, o);
        other.execute(QStringLiteral("CREATE TABLE t (a)"));
        other.close();
    }
    const QByteArray before = [&] {
        QFile f(database);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    dlg = w.openDocument(number);
    w.h.prompts().answerFile(database);
    w.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Plik: %1 jest plikiem bazy danych. Raport nie może zastąpić pliku bazy "
                       "danych. Wybierz inną nazwę pliku.")
            .arg(database));
    QTest::mouseClick(dlg->cmdDrukuj, Qt::LeftButton);
    QFile after(database);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

// Printer queues but no default printer (as a scheduler set up for one queue has): the first
// queue is the program's printer, shown chosen, and "Drukuj" prints on it.
void TestRapPrint::queuesWithoutDefault()
{
    World w;
    w.printer.setDefaultPrinterName(QString());
    const QString number = w.invoices(1).value(0);
    rapPrint *dlg = w.openDocument(number);
    QVERIFY(!dlg->labBrakDrukarki->isVisibleTo(dlg));
    QCOMPARE(dlg->cmbPrinter->currentText(), QStringLiteral("Drukarka plikowa"));
    QCOMPARE(report::currentPrinterName(), QStringLiteral("Drukarka plikowa"));
    QTest::mouseClick(dlg->cmdDrukuj, Qt::LeftButton);
    QCOMPARE(w.printer.jobs().size(), 1);
    QCOMPARE(w.printer.jobs().first().printer, QStringLiteral("Drukarka plikowa"));
    QVERIFY(pdfText(w.printer.jobs().first().file).contains(number));
}

void TestRapPrint::identifiers()
{
    World w;
    rapPrint *dlg = w.openDocument(w.invoices(1).value(0));
    RepTemplateAdd(
        *dlg, QStringLiteral("rapDOKNP1"), QStringLiteral("A4"), QStringLiteral("Faktura A4 (A4)"));
    dlg->lstSzablon()->setListIndex(1);
    QStringList titles;
    w.h.onModal(QStringLiteral("rapIdent"), [&](QDialog &d) {
        auto &ident = static_cast<rapIdent &>(d);
        for (int r = 1; r < ident.gridIdent->rows(); ++r)
            titles << ident.gridIdent->rowDef(r).label;
    });
    dlg->mnuUstawIdent->trigger();
    // the title loses the tab and every occurrence of its paper text
    QCOMPARE(titles.last(), QStringLiteral("Faktura  ()"));
    QCOMPARE(titles.size(), dlg->lstSzablon()->entryCount());
    QCOMPARE(dlg->lstSzablon()->listIndex(), 1);
}

void TestRapPrint::batch_data()
{
    QTest::addColumn<QString>("copyMark");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("documents");
    QTest::addColumn<QStringList>("expected");

    const QString O = QStringLiteral("O"), K = QStringLiteral("K");
    QTest::newRow("three invoices, original and two copies, two of each")
        << "ory+2kop" << 2 << 3 << QStringList { O, K, K, O, K, K, O, K, K };
    QTest::newRow("original and copy") << "ory+kop" << 1 << 1 << QStringList { O, K };
    QTest::newRow("three copies, no mark") << "brak" << 3 << 1 << QStringList { QString() };
}

void TestRapPrint::batch()
{
    QFETCH(QString, copyMark);
    QFETCH(int, copies);
    QFETCH(int, documents);
    QFETCH(QStringList, expected);
    World w;
    const QStringList numbers = w.invoices(documents);
    QCOMPARE(numbers.size(), documents);
    QPointer<rapPrint> dlg = w.openDocument(numbers.first());
    setParam(dlg, QStringLiteral("Od numeru"), numbers.first());
    setParam(dlg, QStringLiteral("Do numeru"), numbers.last());
    setParam(dlg, QStringLiteral("Oryginał, Kopia"), copyMark);
    dlg->upLiczbaKopi->setValue(copies);
    QTest::mouseClick(dlg->cmdDrukuj, Qt::LeftButton);
    QVERIFY(gone(dlg));

    QCOMPARE(marks(w.printer), expected);
    int sheets = 0;
    for (const auto &j : w.printer.jobs()) {
        QCOMPARE(j.copies, copies);
        QVERIFY(!j.collate);
        QCOMPARE(j.fromPage, 0);
        sheets += j.sheets;
    }
    QCOMPARE(sheets, expected.size() * copies); // one-page invoices
    // each document's runs carry its own number
    const QString text = w.jobsText();
    for (const QString &n : numbers)
        QVERIFY2(text.contains(n), qPrintable(n));
}

void TestRapPrint::batchBankAccounts()
{
    // Two invoices, each with its own bank account, printed as one range from the dialog opened
    // for the first: each print-out carries its own document's account in its header.
    World w;
    const QStringList numbers = w.invoices(2);
    QCOMPARE(numbers.size(), 2);
    w.h.db().execute(
        QStringLiteral("INSERT INTO swrch (Indrch, nazwa, Bank, RachLk, RachBank, Rachunek) VALUES "
                       "(901, 'Pierwsze', 'Bank Pierwszy', '11', '1111 0000', '0000 0001'), "
                       "(902, 'Drugie', 'Bank Drugi', '22', '2222 0000', '0000 0002')"));
    w.h.db().execute(QStringLiteral("UPDATE fadok SET Indrch = 901 WHERE Indrsp = 1 And Numer = ?"),
        { numbers[0] });
    w.h.db().execute(QStringLiteral("UPDATE fadok SET Indrch = 902 WHERE Indrsp = 1 And Numer = ?"),
        { numbers[1] });
    QPointer<rapPrint> dlg = w.openDocument(numbers.first());
    setParam(dlg, QStringLiteral("Od numeru"), numbers[0]);
    setParam(dlg, QStringLiteral("Do numeru"), numbers[1]);
    setParam(dlg, QStringLiteral("Oryginał, Kopia"), QStringLiteral("ory"));
    QTest::mouseClick(dlg->cmdDrukuj, Qt::LeftButton);
    QVERIFY(gone(dlg));
    QCOMPARE(w.printer.jobs().size(), 2);
    const QString first = pdfText(w.printer.jobs()[0].file);
    const QString second = pdfText(w.printer.jobs()[1].file);
    QVERIFY2(first.contains(numbers[0]) && first.contains(QStringLiteral("Bank: Bank Pierwszy"))
            && first.contains(QStringLiteral("Nr rach.: 11 1111 0000 0000 0001"))
            && !first.contains(QStringLiteral("Bank Drugi")),
        qPrintable(first));
    QVERIFY2(second.contains(numbers[1]) && second.contains(QStringLiteral("Bank: Bank Drugi"))
            && second.contains(QStringLiteral("Nr rach.: 22 2222 0000 0000 0002"))
            && !second.contains(QStringLiteral("Bank Pierwszy")),
        qPrintable(second));
}

void TestRapPrint::pdfBatch()
{
    // A range of three invoices printed on the PDF printer: one file question for the batch, and
    // the numbered files of a previous batch replaced only after one question naming them.
    World w(QStringList {});
    const QStringList numbers = w.invoices(3);
    QCOMPARE(numbers.size(), 3);
    const auto printRange = [&] {
        QPointer<rapPrint> dlg = w.openDocument(numbers.first());
        setParam(dlg, QStringLiteral("Od numeru"), numbers.first());
        setParam(dlg, QStringLiteral("Do numeru"), numbers.last());
        setParam(dlg, QStringLiteral("Oryginał, Kopia"), QStringLiteral("ory"));
        QTest::mouseClick(dlg->cmdDrukuj, Qt::LeftButton);
        QVERIFY(gone(dlg));
    };
    const auto fileQuestions = [&] {
        int n = 0;
        for (const uitest::PromptRecord &r : w.h.prompts().asked())
            n += r.kind == vui::PromptKind::File;
        return n;
    };
    const auto pdfFiles = [&] {
        return QDir(w.h.scratch().path())
            .entryList({ QStringLiteral("*.pdf") }, QDir::Files, QDir::Name);
    };

    // cancelled: the batch ends at the first question
    w.h.prompts().answerFile(std::nullopt);
    printRange();
    QCOMPARE(fileQuestions(), 1);
    QCOMPARE(w.h.prompts().pending(), 0);
    QVERIFY(pdfFiles().isEmpty());

    // the numbered files of an earlier batch are there: refused, nothing is written
    const QString first = w.h.scratch().file(QStringLiteral("faktury.pdf"));
    const QString second = w.h.scratch().file(QStringLiteral("faktury-2.pdf"));
    const QString third = w.h.scratch().file(QStringLiteral("faktury-3.pdf"));
    for (const QString &f : { second, third }) {
        QFile old(f);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("poprzednia seria");
    }
    w.h.prompts().answerFile(first);
    w.h.prompts().answer(vui::Answer::No, RepPdfReplaceText({ second, third }));
    printRange();
    QCOMPARE(w.h.prompts().pending(), 0);
    QCOMPARE(pdfFiles(), (QStringList { "faktury-2.pdf", "faktury-3.pdf" }));
    for (const QString &f : { second, third }) {
        QFile old(f);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("poprzednia seria"));
    }

    // agreed once for the batch: every document in its own file
    w.h.prompts().answerFile(first);
    w.h.prompts().answer(vui::Answer::Yes, RepPdfReplaceText({ second, third }));
    printRange();
    QCOMPARE(w.h.prompts().pending(), 0);
    QCOMPARE(fileQuestions(), 3);
    QCOMPARE(pdfFiles(), (QStringList { "faktury-2.pdf", "faktury-3.pdf", "faktury.pdf" }));
    QVERIFY(pdfText(first).contains(numbers[0]));
    QVERIFY(pdfText(second).contains(numbers[1]));
    QVERIFY(pdfText(third).contains(numbers[2]));

    // the batch again, its name typed without ".pdf": the one question names every file it
    // would replace, the completed first one included; refused, none is touched
    const auto contents = [&] {
        QList<QByteArray> all;
        for (const QString &f : { first, second, third }) {
            QFile file(f);
            all << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        }
        return all;
    };
    const QList<QByteArray> old = contents();
    w.h.prompts().answerFile(w.h.scratch().file(QStringLiteral("faktury")));
    w.h.prompts().answer(vui::Answer::No, RepPdfReplaceText({ first, second, third }));
    printRange();
    QCOMPARE(w.h.prompts().pending(), 0);
    QCOMPARE(contents(), old);
    QCOMPARE(pdfFiles(), (QStringList { "faktury-2.pdf", "faktury-3.pdf", "faktury.pdf" }));

    // into a folder that is gone by the time the batch writes: its first file fails, one error
    // is reported and the batch ends there, not one error a document
    verrors::Recorder errors;
    const QString gone = w.h.scratch().file(QStringLiteral("zniknal"));
    w.h.prompts().answerFile(QDir(gone).filePath(QStringLiteral("faktury.pdf")));
    printRange();
    QCOMPARE(w.h.prompts().pending(), 0);
    QCOMPARE(errors.procedures(), QStringList { QStringLiteral("RepPrint:Drukuj") });
    QVERIFY(!QFileInfo::exists(gone));
}

void TestRapPrint::hiddenRegister_data()
{
    QTest::addColumn<QString>("mask");
    for (const char *mask :
        { "SPDOK", "SPKON", "SPPRO", "SPWYR", "SPNAR", "SPNOT", "GRPRO", "GRKON" })
        QTest::newRow(mask) << QString::fromLatin1(mask);
}

void TestRapPrint::hiddenRegister()
{
    // Register 2 holds copies of register 1's documents and is hidden from the user: the report
    // does not offer it, and run over "... (wszystkie)" it prints exactly what it prints when
    // register 2 holds nothing.
    QFETCH(QString, mask);
    World w;
    for (const char *table : { "fadok", "fapoz" }) {
        const QString t = QString::fromLatin1(table);
        w.h.db().execute(
            QStringLiteral("CREATE TEMP TABLE kopia AS SELECT * FROM %1 WHERE Indrsp = 1").arg(t));
        w.h.db().execute(QStringLiteral("UPDATE kopia SET Indrsp = 2, Numer = 'U' || Numer"));
        w.h.db().execute(QStringLiteral("DELETE FROM %1 WHERE Indrsp = 2").arg(t));
        w.h.db().execute(QStringLiteral("INSERT INTO %1 SELECT * FROM kopia").arg(t));
        w.h.db().execute(QStringLiteral("DROP TABLE kopia"));
    }
    // the month of the note: one that holds documents
    const auto savedMonth = OkresMiesiac;
    const auto savedYear = OkresRok;
    const auto restore = qScopeGuard([&] {
        OkresMiesiac = savedMonth;
        OkresRok = savedYear;
    });
    {
        dao::Recordset r = w.h.db().openRecordset(QStringLiteral(
            "SELECT Miesiac, Rok FROM fadok WHERE Indrsp = 1 ORDER BY Rok, Miesiac"));
        OkresMiesiac = qint16(r.value(0).toInt());
        OkresRok = qint16(r.value(1).toInt());
    }
    const auto printAll = [&](bool hidden) {
        BaseParSave(
            BaseDatabase, QStringLiteral("WYKADswrsp"), hidden ? QStringLiteral("2,") : QString());
        QPointer<rapPrint> dlg = w.open(QString(), mask, QStringLiteral("Raport - ") + mask);
        const int row = rowOf(QStringLiteral("Rejestr"));
        if (row <= 0)
            return QString();
        QList<qint32> offered;
        dao::Recordset list = w.h.db().openRecordset(RepParams()[size_t(row)].Lista);
        for (; !list.eof(); list.moveNext())
            offered << list.value(0).toInt();
        if (offered.contains(2) == hidden)
            return QStringLiteral("register 2 offered: %1").arg(offered.contains(2));
        dlg->parParam()->setValueAt(row, QVariant());
        const qsizetype before = w.printer.jobs().size();
        QTest::mouseClick(dlg->cmdDrukuj, Qt::LeftButton);
        if (w.printer.jobs().size() != before + 1)
            return QStringLiteral("no print");
        return pdfText(w.printer.jobs().last().file);
    };
    const QString hiddenRun = printAll(true);
    const QString again = printAll(true);
    for (const char *table : { "fadok", "fapoz" })
        w.h.db().execute(
            QStringLiteral("DELETE FROM %1 WHERE Indrsp = 2").arg(QString::fromLatin1(table)));
    const QString withoutCopies = printAll(false);
    QVERIFY2(withoutCopies.size() > 200, qPrintable(withoutCopies));
    // the first line that differs, when one does
    const auto difference = [](const QString &a, const QString &b) {
        const QStringList x = a.split(u'\n'), y = b.split(u'\n');
        for (qsizetype i = 0; i < qMax(x.size(), y.size()); ++i)
            if (x.value(i) != y.value(i))
                return x.value(i).simplified() + QStringLiteral(" | ") + y.value(i).simplified();
        return QString();
    };
    QCOMPARE(difference(hiddenRun, withoutCopies), QString());
    QCOMPARE(difference(again, withoutCopies), QString());
}

void TestRapPrint::fieldsRefuse()
{
    World w;
    const QStringList numbers = w.invoices(3);
    // the filler refuses the second document (as for a VAT rate missing from the dictionary)
    RepSetFieldsInstall([&](vui::ReportPrintDialog &dlg, report::Report &rep, const QString &t,
                            const QString &opcja, bool &powtorz, const RepFieldsData &data) {
        return dlg.ParRap[1].toString() != numbers[1]
            && RepFieldsFill(dlg, rep, t, opcja, powtorz, data);
    });
    QPointer<rapPrint> dlg = w.openDocument(numbers.first());
    setParam(dlg, QStringLiteral("Od numeru"), numbers.first());
    setParam(dlg, QStringLiteral("Do numeru"), numbers.last());
    setParam(dlg, QStringLiteral("Oryginał, Kopia"), QStringLiteral("ory+kop"));
    QTest::mouseClick(dlg->cmdDrukuj, Qt::LeftButton);
    RepSetFieldsInstall(nullptr);
    QVERIFY(gone(dlg));
    const QString text = w.jobsText();
    QVERIFY(!text.contains(numbers[1]));
    QVERIFY(text.contains(numbers[0]) && text.contains(numbers[2]));
    QCOMPARE(w.printer.jobs().size(), 4);
}

namespace {

// Another station's save of an invoice, as an edit saves it: its header and lines deleted and
// inserted again (under new row numbers), in one write transaction of a connection of its own;
// given a net amount, its one line of 23 % and its header take it (the VAT 23 % of it). Waits
// for the file's lock up to `waitMs`; answers SQLite's result.
int saveAgain(const QString &path, const QString &number, std::optional<int> net = std::nullopt,
    int waitMs = 30000)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return SQLITE_CANTOPEN;
    }
    sqlite3_busy_timeout(db, waitMs);
    const QByteArray n = number.toUtf8();
    QByteArray amounts;
    if (net) {
        const QByteArray values = QByteArray::number(*net) + ", WartVAT = "
            + QByteArray::number(*net * 0.23, 'f', 2) + ", WartBrutto = "
            + QByteArray::number(*net * 1.23, 'f', 2);
        amounts = "UPDATE h SET WartNetto = " + values + ";UPDATE l SET Cenanet = "
            + QByteArray::number(*net) + ", WartNetto = " + values + ";";
    }
    const QByteArray script = "BEGIN IMMEDIATE;"
                              "CREATE TEMP TABLE h AS SELECT * FROM fadok WHERE Numer = '"
        + n + "';CREATE TEMP TABLE l AS SELECT * FROM fapoz WHERE Numer = '" + n + "';" + amounts
        + "DELETE FROM fapoz WHERE Numer = '" + n + "';DELETE FROM fadok WHERE Numer = '" + n
        + "';INSERT INTO fadok SELECT * FROM h;INSERT INTO fapoz SELECT * FROM l;"
          "DROP TABLE h;DROP TABLE l;COMMIT;";
    int rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc;
}

// The line of the text that names the document.
QString lineOf(const QString &text, const QString &number)
{
    for (const QString &l : text.split(u'\n'))
        if (l.contains(number))
            return l.simplified();
    return QString();
}

} // namespace

void TestRapPrint::euroInvoiceSavedMeanwhile()
{
    // An invoice of 1 000,00 EUR + 230,00 VAT at 4,0000 is saved again by another station while
    // the sales by document print: between the conversion of the report's documents into złoty
    // and the report's query. The two read one state of the file: the save waits for the read
    // and then goes through, and the print shows the invoice's złoty figures, 4 000,00, 920,00
    // and 4 920,00 (1 000,00 × 4; 230,00 × 4), never its euro amounts as złoty. The accounting
    // note's sums of its month alike.
    World w;
    dao::Database &db = w.h.db();
    const QString number = QStringLiteral("E/6/2031");
    w.addInvoice(number, 6, 1000, QStringLiteral("EUR"), 4.0);
    // a later document: the invoice saved again gets a row number of its own
    w.addInvoice(QStringLiteral("Z/7/2031"), 7, 1000);

    std::thread saver;
    std::atomic<int> saved { -1 };
    bool savedInBetween = false;
    int seams = 0;
    RepBetweenReadsInstall([&] {
        ++seams;
        saved = -1;
        saver = std::thread([&] { saved = saveAgain(w.h.databasePath(), number); });
        // time for the save to go through, if nothing held it
        QDeadlineTimer deadline(1500);
        while (saved.load() == -1 && !deadline.hasExpired())
            QThread::msleep(10);
        savedInBetween = saved.load() != -1;
    });
    const auto after = qScopeGuard([&] {
        RepBetweenReadsInstall({});
        if (saver.joinable())
            saver.join();
    });

    QPointer<rapPrint> dlg = w.open(
        QString(), QStringLiteral("SPDOK"), QStringLiteral("Raport - Sprzedaż wg dokumentów"));
    QVERIFY(dlg);
    RepParamRead(*dlg->parParam());
    bool powtorz = false;
    QVERIFY(dlg->RepPrint(
        QStringLiteral("Drukuj"), QStringLiteral("rapFADOK1"), powtorz, false, 0, false, 0, 0));
    QCOMPARE(seams, 1);
    saver.join();
    QCOMPARE(w.printer.jobs().size(), 1);
    const QString row = lineOf(pdfText(w.printer.jobs().last().file), number);
    QVERIFY2(row.contains(QStringLiteral("4 000,00 920,00 4 920,00")), qPrintable(row));
    QCOMPARE(saved.load(), SQLITE_OK);
    QVERIFY(!savedInBetween);

    // the note's Razem of June 2031: the invoice alone (saved last, it is followed by another
    // document again, so that its next save gives it another row number)
    w.addInvoice(QStringLiteral("Z/8/2031"), 8, 1000);
    RepNoteTotals sums;
    QString note;
    RepNoteSums(db, QStringLiteral("razem"), 1, QStringLiteral("6.2031"), sums, note);
    QCOMPARE(seams, 2);
    saver.join();
    QCOMPARE(sums.net.value<vtext::Currency>(), vtext::Currency::fromRaw(4000'0000));
    QCOMPARE(sums.vat.value<vtext::Currency>(), vtext::Currency::fromRaw(920'0000));
    QCOMPARE(sums.gross.value<vtext::Currency>(), vtext::Currency::fromRaw(4920'0000));
    QCOMPARE(note, QString());
    QCOMPARE(saved.load(), SQLITE_OK);
    QVERIFY(!savedInBetween);
}

void TestRapPrint::printOfOneState()
{
    // Another station saves invoice DR/1 again at the seam between the reads of every print,
    // after its rows were read and before its fields are filled, its net going from 10,00 to
    // 20,00 and back. Each print shows the one state it began with, every figure of it: the line
    // and Razem, the VAT table, Do zapłaty and the amount in words (10,00 + 2,30 = 12,30,
    // "dwanaście 30/100"; 20,00 + 4,60 = 24,60, "dwadzieścia cztery 60/100"), never a figure of
    // the other. The save does not wait there: the print holds no read any more. The
    // accounting note of the month alike: the rows of its parts and the month's summary.
    World w;
    const QString number = QStringLiteral("DR/1");
    w.addInvoice(number, 6, 10);
    QStringList figures[2] = { { "10,00", "2,30", "12,30", "dwanaście 30/100" },
        { "20,00", "4,60", "24,60", "dwadzieścia cztery 60/100" } };
    int state = 0;
    QList<int> saves;
    RepAfterReadInstall([&] {
        state = 1 - state;
        saves << saveAgain(w.h.databasePath(), number, state ? 20 : 10, 0);
    });
    const auto restore = qScopeGuard([] { RepAfterReadInstall({}); });
    // Every print's figures are those of the state before its seam: 0, 1, 0, ...
    const auto check = [&](const QString &what, int prints, int firstJob) {
        QCOMPARE(w.printer.jobs().size(), firstJob + prints);
        for (int i = 0; i < prints; ++i) {
            const QString text = pdfText(w.printer.jobs()[firstJob + i].file);
            for (const QString &f : figures[i % 2])
                QVERIFY2(text.contains(f), qPrintable(what + u' ' + f + u'\n' + text));
            for (const QString &f : figures[1 - i % 2])
                QVERIFY2(!text.contains(f), qPrintable(what + QStringLiteral(" mixed: ") + f
                                                + u'\n' + text));
        }
    };
    const int prints = 6;

    QPointer<rapPrint> dlg = w.openDocument(number);
    QVERIFY(dlg);
    setParam(dlg, QStringLiteral("Oryginał, Kopia"), QStringLiteral("brak"));
    RepParamRead(*dlg->parParam());
    for (int i = 0; i < prints; ++i) {
        bool powtorz = false;
        QVERIFY(dlg->RepPrint(QStringLiteral("Drukuj"), QStringLiteral("rapDOKNP1"), powtorz,
            false, 0, false, 0, 0));
    }
    check(QStringLiteral("invoice"), prints, 0);
    delete dlg;

    // the note of June 2031, register 1: DR/1 alone, goods, so Towary and Razem are its figures
    // (the amount in words is the invoice's only)
    for (QStringList &f : figures)
        f.removeLast();
    QPointer<rapPrint> note = w.open(
        QString(), QStringLiteral("SPNOT"), QStringLiteral("Raport - Nota księgowa"));
    QVERIFY(note);
    RepParamRead(*note->parParam());
    const int month = rowOf(QStringLiteral("Miesiąc"));
    const int reg = rowOf(QStringLiteral("Rejestr"));
    QVERIFY(month > 0 && reg > 0);
    RepParams()[size_t(month)].Wartosc = QStringLiteral("6.2031");
    RepParams()[size_t(month)].Tekst = QStringLiteral("06.2031");
    RepParams()[size_t(reg)].Wartosc = 1;
    for (int i = 0; i < prints; ++i) {
        bool powtorz = false;
        QVERIFY(note->RepPrint(QStringLiteral("Drukuj"), QStringLiteral("rapSPNOT1"), powtorz,
            false, 0, false, 0, 0));
    }
    check(QStringLiteral("note"), prints, prints);
    QCOMPARE(saves, QList<int>(2 * prints, SQLITE_OK));
}

void TestRapPrint::messagesAfterTheRead()
{
    // A print-out's read ends before any of its messages is shown, on every path: a read left
    // open while a message waits for the user would stop every other station's save. The
    // prompts fail a question asked while the program's connection holds a transaction; the
    // error reports are checked here.
    World w;
    QPointer<rapPrint> dlg = w.open(
        QString(), QStringLiteral("SPDOK"), QStringLiteral("Raport - Sprzedaż wg dokumentów"));
    QVERIFY(dlg);
    QStringList reported;
    bool reportedInRead = false;
    const verrors::Handler previous = verrors::setHandler([&](const verrors::ErrorInfo &info) {
        reported << info.procedure;
        reportedInRead = reportedInRead || uitest::mainConnectionInTransaction();
    });
    const auto restore = qScopeGuard([&] {
        verrors::setHandler(previous);
        RepBetweenReadsInstall({});
    });
    const auto print = [&] {
        bool powtorz = false;
        return dlg->RepPrint(
            QStringLiteral("Drukuj"), QStringLiteral("rapFADOK1"), powtorz, false, 0, false, 0, 0);
    };

    // a parameter that cannot become a condition: its message
    RepParamRead(*dlg->parParam());
    const int row = rowOf(QStringLiteral("Od daty"));
    QVERIFY(row > 0);
    RepParams()[size_t(row)].Wartosc = QStringLiteral("32.13.2031");
    RepParams()[size_t(row)].Tekst = QStringLiteral("32.13.2031");
    w.h.prompts().answer(vui::Answer::Ok, RepParamErrorText(QStringLiteral("Od daty")));
    QVERIFY(!print());
    QCOMPARE(w.h.prompts().pending(), 0);
    QVERIFY(!uitest::mainConnectionInTransaction());

    // the conversion into złoty fails (its table of figures cannot be written): its report
    RepParamRead(*dlg->parParam());
    BaseDatabase.execute(QStringLiteral("CREATE TEMP TABLE dokpln (Rid INTEGER PRIMARY KEY)"));
    QVERIFY(!print());
    BaseDatabase.execute(QStringLiteral("DROP TABLE temp.dokpln"));
    QCOMPARE(reported, QStringList { QStringLiteral("RepRecordSource") });
    QVERIFY(!reportedInRead);
    QVERIFY(!uitest::mainConnectionInTransaction());

    // a failure of the query itself: the run's report
    reported.clear();
    RepBetweenReadsInstall([] { throw std::runtime_error("zapytanie"); });
    QVERIFY(!print());
    QCOMPARE(reported, QStringList { QStringLiteral("RepPrint:Drukuj") });
    QVERIFY(!reportedInRead);
    QVERIFY(!uitest::mainConnectionInTransaction());
    RepBetweenReadsInstall({});

    // and a print that goes through leaves no read behind
    QVERIFY(print());
    QVERIFY(!uitest::mainConnectionInTransaction());
    delete dlg;

    // a document whose line's VAT rate the dictionary lacks: the print-out's message, after the
    // read, and nothing printed
    const QString number = QStringLiteral("XX/1");
    w.addInvoice(number, 6, 10);
    w.h.db().execute(
        QStringLiteral("UPDATE fapoz SET Indvat = 'XX' WHERE Indrsp = 1 And Numer = ?"), { number });
    QPointer<rapPrint> doc = w.openDocument(number);
    QVERIFY(doc);
    RepParamRead(*doc->parParam());
    const int jobs = w.printer.jobs().size();
    w.h.prompts().answer(vui::Answer::Ok, RepVatMissingText({ QStringLiteral("XX") }));
    bool powtorz = false;
    QVERIFY(!doc->RepPrint(QStringLiteral("Drukuj"), QStringLiteral("rapDOKNP1"), powtorz, false,
        0, false, 0, 0));
    QCOMPARE(w.h.prompts().pending(), 0);
    QCOMPARE(w.printer.jobs().size(), jobs);
    QVERIFY(!uitest::mainConnectionInTransaction());

    QCOMPARE(w.h.prompts().inTransaction(), QStringList());
}

void TestRapPrint::messages()
{
    World w;
    const QStringList numbers = w.invoices(1);
    // a number the register does not hold: one run without data, and the dialog still closes
    QPointer<rapPrint> dlg = w.openDocument(numbers.first());
    setParam(dlg, QStringLiteral("Od numeru"), QStringLiteral("brak/1"));
    setParam(dlg, QStringLiteral("Do numeru"), QStringLiteral("brak/1"));
    dlg->ParRap[1] = QStringLiteral("brak/1");
    w.h.prompts().answer(
        vui::Answer::Ok, QStringLiteral("Brak danych  - nie można utworzyć raportu."));
    QTest::mouseClick(dlg->cmdDrukuj, Qt::LeftButton);
    const uitest::PromptRecord none = w.h.prompts().asked().last();
    QCOMPARE(none.title, QStringLiteral("Błąd tworzenia raportu"));
    QCOMPARE(none.icon, vui::Icon::Information);
    QVERIFY(gone(dlg));
    QVERIFY(w.printer.jobs().isEmpty());

    // "&Wyślij" with an empty list: the SQL message naming no template, nothing mailed
    dlg = w.openDocument(numbers.first());
    RepTemplateClear(*dlg);
    w.h.fakeBin().clear();
    w.h.prompts().answer(vui::Answer::Ok);
    QTest::mouseClick(dlg->cmdWyslij, Qt::LeftButton);
    const uitest::PromptRecord sql = w.h.prompts().asked().last();
    QCOMPARE(sql.text, QStringLiteral("Nieokreślona komenda SQL raportu dla szablonu: "));
    QCOMPARE(sql.icon, vui::Icon::Information);
    QCOMPARE(sql.title, vui::programTitle());
    QCOMPARE(dlg->barDruk->value(), 0);
    QVERIFY(!w.h.fakeBin().waitForCalls(1, 300));
    QVERIFY(dlg->isVisible());
}

// "Od daty" 31.02.2026 stops every run with a message naming the parameter, the focus back in it
// on the parameters page; the condition is never dropped from the print. A day that exists prints.
void TestRapPrint::dateThatDoesNotExist()
{
    World w;
    const QString caption = QStringLiteral("Raport - Sprzedaż wg dokumentów");
    QPointer<rapPrint> dlg = w.open(QString(), QStringLiteral("SPDOK"), caption);
    QVERIFY(dlg);
    const int row = rowOf(QStringLiteral("Od daty"));
    QVERIFY(row > 0);
    auto *box = qobject_cast<vui::KelDate *>(dlg->parParam()->editorAt(row));
    QVERIFY(box);
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("31.02.2026"));
    dlg->tabPrint->setCurrentIndex(0);
    for (QPushButton *action : { dlg->cmdPodglad, dlg->cmdDrukuj, dlg->cmdExport }) {
        w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Pole „Od daty”: 31.02.2026"));
        QTest::mouseClick(action, Qt::LeftButton);
        QVERIFY(dlg);
        QCOMPARE(dlg->tabPrint->currentWidget(), dlg->parParam());
        QVERIFY(w.printer.jobs().isEmpty());
    }
    // The run's own check, for a caller that reads the grid without the dialog's.
    RepParamRead(*dlg->parParam());
    QCOMPARE(RepParamSql(QStringLiteral("rapFADOK1")).failedLabel, QStringLiteral("Od daty"));

    // A day that exists becomes the condition.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("28.02.2026"));
    QVERIFY(vui::KelDate::checkAll(dlg));
    RepParamRead(*dlg->parParam());
    const RepParamQuery q = RepParamSql(QStringLiteral("rapFADOK1"));
    QVERIFY(!q.failed());
    bool dated = false;
    for (const RepCondition &c : q.where)
        dated = dated || c.value == QVariant(QDate(2026, 2, 28));
    QVERIFY(dated);
}

// "Wyślij" with no mail program on the desktop: the cause is said first, as a message, and no
// program error is reported (nor its log asked for).
void TestRapPrint::mailWithoutMailProgram()
{
    World w;
    verrors::Recorder recorder;
    rapPrint *dlg = w.openDocument(w.invoices(1).value(0));
    w.h.fakeBin().setExitCode(3);
    w.h.prompts().answer(vui::Answer::Ok, vmail::mailProgramMissingText());
    dlg->WyslijPDF();
    const QString text = w.h.prompts().asked().last().text;
    QVERIFY(text.startsWith(vmail::mailProgramMissingText()));
    QCOMPARE(w.h.prompts().asked().last().icon, vui::Icon::Exclamation);
    QVERIFY(recorder.reports().isEmpty());
    // and it says where the PDF lies: in the send's own folder, where it stays
    const QStringList sends = QDir(RepMailFolder()).entryList(
        { QStringLiteral("wysylka-*") }, QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(sends.size(), 1);
    const QString pdf
        = QDir(QDir(RepMailFolder()).filePath(sends.first())).filePath(QStringLiteral("Dokument.pdf"));
    QVERIFY(QFileInfo(pdf).isFile());
    QVERIFY2(text.endsWith(QStringLiteral("\r\nPlik załącznika pozostaje na dysku: ") + pdf),
        qPrintable(text));
}

void TestRapPrint::mailRoads_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("recipient");
    QTest::newRow("0: composed") << "0" << QString() << QString();
    QTest::newRow("1: composed, not a link") << "1" << QString() << QString();
    QTest::newRow("2: Outlook") << "2" << QStringLiteral("Poczta z załącznikiem") << QString();
    // the 2010 sender puts its placeholder where no address was given
    QTest::newRow("3: Outlook 2010")
        << "3" << QStringLiteral("Poczta z załącznikiem") << vmail::outlookPlaceholderRecipient();
}

void TestRapPrint::mailRoads()
{
    QFETCH(QString, road);
    QFETCH(QString, body);
    QFETCH(QString, recipient);
    World w;
    RegSettings().OpcjaBezMAPI = road;
    rapPrint *dlg = w.openDocument(w.invoices(1).value(0));
    w.h.fakeBin().clear();
    dlg->WyslijPDF();
    QVERIFY(w.h.fakeBin().waitForCalls(1));
    const auto call = w.h.fakeBin().calls().first();
    QCOMPARE(call.program, QStringLiteral("xdg-email"));
    const QStringList &a = call.arguments;
    QCOMPARE(a.value(a.indexOf(QStringLiteral("--subject")) + 1), QStringLiteral("Dokument.pdf"));
    QCOMPARE(a.contains(QStringLiteral("--body")), !body.isEmpty());
    if (!body.isEmpty())
        QCOMPARE(a.value(a.indexOf(QStringLiteral("--body")) + 1), body);
    const QString file = a.value(a.indexOf(QStringLiteral("--attach")) + 1);
    QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("Dokument.pdf"));
    QVERIFY(file.startsWith(RegSettings().FolderRoboczy + QLatin1Char('/')));
    QVERIFY(QFileInfo(file).isFile());
    // no recipient: nothing after the attachment but the sender's placeholder
    QCOMPARE(a.last(), recipient.isEmpty() ? file : recipient);
    QVERIFY(dlg->isVisible());
}

void TestRapPrint::mailFolder()
{
    World w;
    const QString number = w.invoices(1).value(0);
    rapPrint *dlg = w.openDocument(number);
    const QString folder = RepMailFolder();
    struct stat st { };
    QCOMPARE(lstat(QFile::encodeName(folder).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0700);

    // the PDF goes into a folder of its own inside it, made for the send with owner-only rights
    w.h.fakeBin().clear();
    // a value edited in the grid after the last run reaches the PDF
    setParam(dlg, QStringLiteral("Duplikat"), QStringLiteral("Tak"));
    dlg->WyslijPDF();
    QVERIFY(w.h.fakeBin().waitForCalls(1));
    const QStringList a = w.h.fakeBin().calls().first().arguments;
    const QString pdf = a.value(a.indexOf(QStringLiteral("--attach")) + 1);
    QCOMPARE(QFileInfo(pdf).fileName(), QStringLiteral("Dokument.pdf"));
    const QString own = QFileInfo(pdf).absolutePath();
    QCOMPARE(QFileInfo(own).absolutePath(), QFileInfo(folder).absoluteFilePath());
    QCOMPARE(lstat(QFile::encodeName(own).constData(), &st), 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(int(st.st_mode & 0777), 0700);
    QVERIFY(!QFileInfo(pdf).isSymLink());
    QVERIFY(pdfText(pdf).contains(QStringLiteral("DUPLIKAT DOKUMENTU")));

    // a link in place of the folder is refused with the mail's error
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QFile::link(w.h.scratch().path(), folder));
    verrors::Recorder errors;
    w.h.fakeBin().clear();
    dlg->WyslijPDF();
    QCOMPARE(errors.procedures(), QStringList { QStringLiteral("WyslijPDF") });
    QVERIFY(errors.reports().first().description.contains(QStringLiteral("dowiązanie")));
    QVERIFY(!w.h.fakeBin().waitForCalls(1, 300));
    QFile::remove(folder);
}

void TestRapPrint::mailEachSendItsOwnFile()
{
    // "Wyślij" for invoice 1, then for invoice 2, while the first message is still open: each
    // message has a file of its own, and the first still holds invoice 1. A later send removes
    // the folders of sends older than a week, and nothing else.
    World w;
    const QStringList numbers = w.invoices(2);
    QCOMPARE(numbers.size(), 2);
    const QString folder = RepMailFolder();

    // what an earlier week left: an old send, a recent one, an old folder of another name, and
    // a link named as a send to a folder outside
    const auto made = [&](const QString &name, int daysAgo) {
        const QString path = QDir(folder).filePath(name);
        QDir().mkpath(path);
        QFile f(QDir(path).filePath(QStringLiteral("Dokument.pdf")));
        if (f.open(QIODevice::WriteOnly))
            f.write("%PDF-1.4");
        f.close();
        struct utimbuf t { };
        t.actime = t.modtime = time(nullptr) - time_t(daysAgo) * 24 * 3600;
        utime(QFile::encodeName(path).constData(), &t);
        return path;
    };
    const QString old = made(QStringLiteral("wysylka-stare1"), 8);
    const QString recent = made(QStringLiteral("wysylka-swieze"), 6);
    const QString other = made(QStringLiteral("inny-folder"), 30);
    const QString outside = QDir(w.h.scratch().path()).filePath(QStringLiteral("poza"));
    QDir().mkpath(outside);
    QFile keep(QDir(outside).filePath(QStringLiteral("zostaje.txt")));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("zostaje");
    keep.close();
    const QString link = QDir(folder).filePath(QStringLiteral("wysylka-dowiazanie"));
    QVERIFY(QFile::link(outside, link));
    {
        const struct timespec weeksAgo[2]
            = { { time(nullptr) - 30 * 24 * 3600, 0 }, { time(nullptr) - 30 * 24 * 3600, 0 } };
        QCOMPARE(
            utimensat(AT_FDCWD, QFile::encodeName(link).constData(), weeksAgo, AT_SYMLINK_NOFOLLOW),
            0);
    }

    const auto send = [&](const QString &number) {
        QPointer<rapPrint> dlg = w.openDocument(number);
        w.h.fakeBin().clear();
        dlg->WyslijPDF();
        const bool called = w.h.fakeBin().waitForCalls(1);
        const QStringList a = called ? w.h.fakeBin().calls().first().arguments : QStringList();
        delete dlg;
        return a.value(a.indexOf(QStringLiteral("--attach")) + 1);
    };
    const QString first = send(numbers[0]);
    QVERIFY(QFileInfo(first).isFile());
    QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("Dokument.pdf"));
    QFile firstFile(first);
    QVERIFY(firstFile.open(QIODevice::ReadOnly));
    const QByteArray firstBytes = firstFile.readAll();
    firstFile.close();
    QVERIFY(lineOf(pdfText(first), numbers[0]).size() > 0);

    const QString second = send(numbers[1]);
    QVERIFY(QFileInfo(second).isFile());
    QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("Dokument.pdf"));
    QVERIFY(second != first);
    QVERIFY(lineOf(pdfText(second), numbers[1]).size() > 0);
    // the first message's file unchanged: invoice 1, byte for byte
    QVERIFY(firstFile.open(QIODevice::ReadOnly));
    QCOMPARE(firstFile.readAll(), firstBytes);
    QVERIFY(lineOf(pdfText(first), numbers[1]).isEmpty());

    // the week-old send went at the first send; the rest stayed
    QVERIFY(!QFileInfo::exists(old));
    QVERIFY(QFileInfo(recent).isDir());
    QVERIFY(QFileInfo(other).isDir());
    QVERIFY(QFileInfo(QDir(outside).filePath(QStringLiteral("zostaje.txt"))).isFile());
    QVERIFY(QFileInfo(link).isSymLink());

    // a week on, the next send removes both sends' folders, not the one it makes
    struct utimbuf t { };
    t.actime = t.modtime = time(nullptr) - time_t(kRepMailKeepDays + 1) * 24 * 3600;
    for (const QString &f : { first, second })
        QCOMPARE(utime(QFile::encodeName(QFileInfo(f).absolutePath()).constData(), &t), 0);
    const QString third = send(numbers[0]);
    QVERIFY(QFileInfo(third).isFile());
    QVERIFY(!QFileInfo::exists(QFileInfo(first).absolutePath()));
    QVERIFY(!QFileInfo::exists(QFileInfo(second).absolutePath()));
    QVERIFY(QFileInfo(recent).isDir());
    QCOMPARE(RepMailPrune(folder, QDateTime::currentDateTime().addDays(kRepMailKeepDays + 1)),
        2); // the recent one and the third send, a week later
    QVERIFY(QFileInfo(other).isDir());
    QVERIFY(QFileInfo(QDir(outside).filePath(QStringLiteral("zostaje.txt"))).isFile());
}

void TestRapPrint::previewWindow()
{
    UiHarness h;
    auto model = std::make_shared<report::PageModel>();
    model->pages.resize(5);
    rapView view;
    view.setModel(model);
    view.show();
    auto enter = [](QLineEdit *e, const QString &text) {
        e->setText(text);
        QTest::keyClick(e, Qt::Key_Return);
    };
    struct Step {
        const char *text;
        int page;
    };
    for (const Step s : { Step { "2.5", 2 }, Step { "3.5", 4 }, Step { "abc", 4 }, Step { "0", 4 },
             Step { "1e12", 5 } }) {
        enter(view.txtStrona, QString::fromLatin1(s.text));
        QCOMPARE(view.CRView->currentPage(), s.page);
    }
    QCOMPARE(view.txtStrona->text(), QStringLiteral("5"));

    QAction *page = view.butRight->findChild<QAction *>(QStringLiteral("Page"));
    QAction *width = view.butRight->findChild<QAction *>(QStringLiteral("Width"));
    QVERIFY(page && width);
    page->trigger();
    QVERIFY(page->isChecked());
    QVERIFY(view.cmbZoom->currentText().isEmpty());
    QCOMPARE(view.CRView->zoomMode(), report::PreviewWidget::ZoomMode::WholePage);
    enter(view.cmbZoom->lineEdit(), QStringLiteral("120"));
    QCOMPARE(view.CRView->zoom(), 120);
    QVERIFY(!page->isChecked() && !width->isChecked());
    width->trigger();
    QVERIFY(view.cmbZoom->currentText().isEmpty());

    view.resize(400, 10);
    QCoreApplication::processEvents();
    QCOMPARE(view.CRView->height(), 0);
    QCOMPARE(view.CRView->y(), view.coolMenu->height());
}

void TestRapPrint::previewPrint()
{
    World w;
    const QStringList numbers = w.invoices(2);
    QPointer<rapPrint> dlg = w.openDocument(numbers.first());
    setParam(dlg, QStringLiteral("Od numeru"), numbers.first());
    setParam(dlg, QStringLiteral("Do numeru"), numbers.last());
    setParam(dlg, QStringLiteral("Oryginał, Kopia"), QStringLiteral("ory+kop"));
    int pages = 0;
    w.h.prompts().answerPrint(uitest::PrintAnswer());
    // then the dialog's own print-to-PDF entry: the PDF printer, into the file named there
    uitest::PrintAnswer pdf;
    pdf.pdfEntry = true;
    pdf.pdfFile = w.h.scratch().file(QStringLiteral("podglad.pdf"));
    w.h.prompts().answerPrint(pdf);
    w.h.onModal(QStringLiteral("rapView"), [&](QDialog &d) {
        auto &view = static_cast<rapView &>(d);
        pages = view.CRView->pageCount();
        view.Komenda(QStringLiteral("Print"));
        view.Komenda(QStringLiteral("Print"));
        QVERIFY(view.isVisible());
        view.reject();
    });
    QTest::mouseClick(dlg->cmdPodglad, Qt::LeftButton);
    QVERIFY(dlg && dlg->isVisible());
    QVERIFY(dlg->cmdDrukuj->isEnabled());
    QCOMPARE(w.h.prompts().printRequests().size(), 2);
    QCOMPARE(w.h.prompts().pending(), 0);
    const vui::PrintRequest r = w.h.prompts().printRequests().first();
    QCOMPARE(r.minPage, 1);
    QCOMPARE(r.maxPage, pages);
    QCOMPARE(r.fromPage, 0);
    // the batch's first document, one run, every page
    QCOMPARE(marks(w.printer), QStringList { QStringLiteral("O") });
    QCOMPARE(w.printer.jobs().first().sheets, pages);
    QVERIFY(pdfText(w.printer.jobs().first().file).contains(numbers.first()));
    QCOMPARE(w.printer.jobs().size(), 1);
    QVERIFY(pdfText(pdf.pdfFile).contains(numbers.first()));
}

void TestRapPrint::previewPrintMargins()
{
    // The preview shows the report with the margins kept for the current printer; printed from
    // the preview on another printer (the PDF printer, through the dialog's PDF entry), it takes
    // the margins kept for that one, each time.
    World w;
    const double perMm = 56.7; // twips, as the style converts stored millimetres
    RegPrintKeySave(QStringLiteral("Drukarka plikowa"), QStringLiteral("A4"), 0, 10, 10, 10);
    RegPrintKeySave(report::pdfPrinterName(), QStringLiteral("A4"), 0, 30, 20, 5);
    const QString number = w.invoices(1).value(0);
    QPointer<rapPrint> dlg = w.openDocument(number);
    uitest::PrintAnswer pdf;
    pdf.pdfEntry = true;
    pdf.pdfFile = w.h.scratch().file(QStringLiteral("marginesy.pdf"));
    w.h.prompts().answerPrint(pdf);
    w.h.prompts().answerPrint(pdf);
    QList<int> shown, printed;
    w.h.onModal(QStringLiteral("rapView"), [&](QDialog &d) {
        auto &view = static_cast<rapView &>(d);
        shown << dlg->objReport->page().leftMargin << dlg->objReport->page().topMargin;
        for (int i = 0; i < 2; ++i) {
            view.Komenda(QStringLiteral("Print"));
            printed << dlg->objReport->page().leftMargin << dlg->objReport->page().topMargin;
        }
        view.reject();
    });
    QTest::mouseClick(dlg->cmdPodglad, Qt::LeftButton);
    QCOMPARE(w.h.prompts().pending(), 0);
    QCOMPARE(shown, (QList<int> { qRound(10 * perMm), qRound(10 * perMm) }));
    QCOMPARE(printed,
        (QList<int> { qRound(5 * perMm), qRound(30 * perMm), qRound(5 * perMm),
            qRound(30 * perMm) }));
    QVERIFY(w.printer.jobs().isEmpty());
    QVERIFY(pdfText(pdf.pdfFile).contains(number));
}

void TestRapPrint::cupsQueue()
{
    const QString queue = qEnvironmentVariable("VELONIS_CUPS_QUEUE");
    const QString out = qEnvironmentVariable("VELONIS_CUPS_OUT");
    if (queue.isEmpty() || out.isEmpty())
        QSKIP("no CUPS-PDF queue (VELONIS_CUPS_QUEUE, VELONIS_CUPS_OUT)");
    World w;
    const QString number = w.invoices(1).value(0);
    // enough lines for a second page
    w.h.db().execute(QStringLiteral("CREATE TEMP TABLE linia AS SELECT * FROM fapoz WHERE Indrsp "
                                    "= 1 And Numer = ? LIMIT 1"),
        { number });
    for (int i = 0; i < 60; ++i)
        w.h.db().execute(QStringLiteral("INSERT INTO fapoz SELECT * FROM linia"));
    // the file printer tells the page count the queue must give
    rapPrint *dlg = w.openDocument(number);
    bool powtorz = false;
    QVERIFY(dlg->RepPrint(QStringLiteral("Drukuj"), dlg->lstSzablon()->Value().toString(), powtorz,
        false, 1, false, 0, 0));
    QCOMPARE(w.printer.jobs().size(), 1);
    const int sheets = w.printer.jobs().first().sheets;
    QVERIFY(sheets >= 2);

    report::setPrinters(w.previous);
    // A queue made just before the tests may take a moment to be listed on a busy machine.
    QDeadlineTimer listed(30000);
    while (!report::printers().printerNames().contains(queue) && !listed.hasExpired())
        QTest::qWait(250);
    if (!report::printers().printerNames().contains(queue)) {
        report::setPrinters(&w.printer);
        QSKIP(
            qPrintable(QStringLiteral("the CUPS queue %1 was not listed within 30 s").arg(queue)));
    }
    // No printer chosen and no system default (a scheduler set up for the tests has none): the
    // job goes to the first queue.
    const bool noDefault = QPrinterInfo::defaultPrinterName().isEmpty()
        && report::printers().printerNames().value(0) == queue;
    report::setProgramPrinterName(noDefault ? QString() : queue);
    QDir folder(out);
    const QStringList before = folder.entryList({ QStringLiteral("*.pdf") }, QDir::Files);
    dlg->upLiczbaKopi->setValue(2);
    QVERIFY(dlg->RepPrint(QStringLiteral("Drukuj"), dlg->lstSzablon()->Value().toString(), powtorz,
        false, 0, false, 0, 0));
    QString arrived;
    QDeadlineTimer deadline(60000);
    while (arrived.isEmpty() && !deadline.hasExpired()) {
        for (const QString &f : folder.entryList({ QStringLiteral("*.pdf") }, QDir::Files))
            if (!before.contains(f))
                arrived = folder.filePath(f);
        if (arrived.isEmpty())
            QTest::qWait(250);
    }
    QVERIFY2(!arrived.isEmpty(), "no PDF from the CUPS-PDF queue");
    QString pages;
    for (int attempt = 0; attempt < 40 && pages.isEmpty(); ++attempt) {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), { arrived });
        p.waitForFinished(10000);
        const QString info = QString::fromUtf8(p.readAllStandardOutput());
        const QRegularExpressionMatch m
            = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        if (m.hasMatch())
            pages = m.captured(1);
        else
            QTest::qWait(250);
    }
    QCOMPARE(pages, QString::number(2 * sheets)); // two copies
    report::setPrinters(&w.printer);
    QFile::remove(arrived);
}

QTEST_MAIN(TestRapPrint)
#include "test_rapprint.moc"
