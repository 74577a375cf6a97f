// The margins editor on an A4 printer of the test (11906 x 16838 twips): what a never-saved pair
// shows and stores, stored own margins with the right margin the editor works out, the wider
// template, edits unticking "Standard", Anuluj keeping the chosen printer current, and no
// printer at all.

#include "core/regstore.h"
#include "platform/report/output.h"
#include "platform/report/printers.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kelupdown.h"
#include "report_ui/marginrules.h"
#include "report_ui/rapparmargin.h"
#include "support/uiharness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

using uitest::UiHarness;

namespace {

struct World {
    UiHarness h { uitest::noDatabase() };
    World(QStringList printers = { QStringLiteral("Biuro"), QStringLiteral("PDF") })
    {
        MarginPrinterAccess a;
        a.names = [printers] { return printers + QStringList { QStringLiteral("Zepsuta") }; };
        a.page = [](const QString &name) -> std::optional<PrinterPage> {
            if (name == QLatin1String("Zepsuta"))
                return std::nullopt; // its settings cannot be read
            return PrinterPage { 11906, 16838, 340, 340, 340, 340 };
        };
        a.defaultName = [] { return QStringLiteral("PDF"); };
        MarginPrintersInstall(a);
        report::setProgramPrinterName(QString());
    }
    ~World()
    {
        MarginPrintersInstall({});
        report::setProgramPrinterName(QString());
    }
    static rapParMargin *open() { return new rapParMargin; }
};

QString shown(rapParMargin *d)
{
    return QStringLiteral("%1 %2/%3/%4 %5")
        .arg(d->cbStandard->isChecked() ? QStringLiteral("std") : QStringLiteral("own"))
        .arg(d->upGorny->value())
        .arg(d->upDolny->value())
        .arg(d->upLewy->value())
        .arg(d->upPrawy->value());
}

} // namespace

class TestRapParMargin : public QObject {
    Q_OBJECT

private slots:
    void rules();
    void neverSavedPair();
    void storedOwnMargins();
    void editsAndWiderTemplate();
    void cancelKeepsChosenPrinter();
    void noPrinter();
    void printDialogsFilePrinter();
};

void TestRapParMargin::rules()
{
    QCOMPARE(MarginRight(11906, 10490, 25), -1);
    QCOMPARE(MarginRight(11906, 10490, 15), 9);
    QCOMPARE(MarginRight(11906, 18144, 15), -126);
    QCOMPARE(MarginTemplateTwips(QStringLiteral("A4<->")), 0);
    // portrait A4 in the 2115 x 1815 box: full height, centred across
    QCOMPARE(
        MarginFitPaper(QRect(2340, 1365, 2115, 1815), 11906, 16838), QRect(2756, 1365, 1283, 1815));
    // landscape: full width, centred down
    QCOMPARE(
        MarginFitPaper(QRect(2340, 1365, 2115, 1815), 16838, 11906), QRect(2340, 1525, 2115, 1495));
}

void TestRapParMargin::neverSavedPair()
{
    World w;
    rapParMargin *d = World::open();
    QCOMPARE(d->windowTitle(), QStringLiteral("Marginesy"));
    QCOMPARE(d->cmbPrinter->count(), 2); // the printer that fails the probe is left out
    QCOMPARE(d->cmbPrinter->currentText(), QStringLiteral("PDF"));
    QCOMPARE(d->cmbSzerSzab->Text(), QStringLiteral("185 mm - papier A4"));
    QCOMPARE(shown(d), QStringLiteral("std 15/15/15 9"));
    QVERIFY(!d->cmdZapisz->isEnabled());
    d->cbStandard->click(); // untick and tick: OK is enabled
    d->cbStandard->click();
    UiHarness::click(d, QStringLiteral("cmdZapisz"));
    qint16 s = 0, t = 0, b = 0, l = 0;
    QVERIFY(RegPrintKeyRead(QStringLiteral("PDF"), QStringLiteral("A4"), s, t, b, l));
    QCOMPARE(QList<int>({ s, t, b, l }), QList<int>({ 1, 15, 15, 15 }));
    delete d;
}

void TestRapParMargin::storedOwnMargins()
{
    World w;
    RegPrintKeySave(QStringLiteral("Biuro"), QStringLiteral("A4"), 0, 10, 12, 25);
    report::setProgramPrinterName(QStringLiteral("Biuro"));
    rapParMargin *d = World::open();
    QCOMPARE(shown(d), QStringLiteral("own 10/12/25 -1"));
    // the sheet: the template's width scaled to the drawn paper, placed at the left margin
    const QRect paper = d->paperTwips();
    QCOMPARE(paper, QRect(2756, 1365, 1283, 1815));
    const double scale = 11906.0 / paper.width();
    QCOMPARE(d->templateTwips().width(), int(10490 / scale));
    QCOMPARE(d->templateTwips().left(), int(25 * 56.7 / scale));
    delete d;
}

void TestRapParMargin::editsAndWiderTemplate()
{
    World w;
    rapParMargin *d = World::open();
    d->upGorny->setValue(20); // editing while "Standard" is ticked unticks it
    QCOMPARE(shown(d), QStringLiteral("own 20/15/15 9"));
    QVERIFY(d->cmdZapisz->isEnabled());
    d->upLewy->setValue(25);
    QCOMPARE(d->upPrawy->value(), -1);
    d->upLewy->setValue(15);
    d->cmbSzerSzab->setValue(QStringLiteral("15")); // unsaved edits are dropped: defaults again
    QCOMPARE(shown(d), QStringLiteral("std 15/15/15 -126"));
    QVERIFY(d->templateTwips().width() > d->paperTwips().width());
    delete d;
}

void TestRapParMargin::cancelKeepsChosenPrinter()
{
    World w;
    rapParMargin *d = World::open();
    d->cmbPrinter->setCurrentIndex(0);
    emit d->cmbPrinter->activated(0);
    QCOMPARE(report::programPrinterName(), QStringLiteral("Biuro"));
    UiHarness::click(d, QStringLiteral("cmdAnuluj"));
    QCOMPARE(report::programPrinterName(), QStringLiteral("Biuro"));
    qint16 s = 0, t = 0, b = 0, l = 0;
    QVERIFY(!RegPrintKeyRead(QStringLiteral("Biuro"), QStringLiteral("A4"), s, t, b, l));
    delete d;
}

void TestRapParMargin::noPrinter()
{
    World w(QStringList {});
    rapParMargin *d = World::open();
    QCOMPARE(d->cmbPrinter->count(), 0);
    QVERIFY(!d->upGorny->isEnabled());
    QVERIFY(!d->upLewy->isEnabled());
    QVERIFY(!d->cmdZapisz->isEnabled());
    delete d;
}

// Without an access of its own the editor lists the print dialog's printers: a file printer
// prints on A4 without an unprintable edge.
void TestRapParMargin::printDialogsFilePrinter()
{
    World w;
    MarginPrintersInstall({});
    report::FilePrinter files(w.h.scratch().path());
    report::PrinterSeam *previous = report::setPrinters(&files);
    rapParMargin *d = World::open();
    QCOMPARE(d->cmbPrinter->currentText(), QStringLiteral("Drukarka plikowa"));
    // the program's PDF printer is offered in this list too
    QVERIFY(d->cmbPrinter->findText(report::pdfPrinterName()) > 0);
    QCOMPARE(shown(d), QStringLiteral("std 15/15/15 9"));
    QCOMPARE(d->MarginesyDrukarki().left, 0);
    delete d;
    report::setPrinters(previous);
}

QTEST_MAIN(TestRapParMargin)
#include "test_rapparmargin.moc"
