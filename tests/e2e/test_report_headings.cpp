// The register reports name in their heading the register chosen in their "Rejestr" parameter as
// the list shows it, "... (wszystkie)" included: chosen in the print dialog on the sample
// database, printed to PDF and read back, one register and all of them, twice over.

#include "core/connection.h"
#include "desk.h"
#include "platform/ui/kelparam.h"

#include <QAction>
#include <QtTest>

using namespace desk;

class TestReportHeadings : public QObject {
    Q_OBJECT

private slots:
    void headingNamesTheRegisterChosen_data();
    void headingNamesTheRegisterChosen();
};

void TestReportHeadings::headingNamesTheRegisterChosen_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::newRow("sales by document") << "mnuRapSprzDok" << "Raport - Sprzedaż wg dokumentów";
    QTest::newRow("accounting note") << "mnuRapNota" << "Raport - Nota księgowa";
}

void TestReportHeadings::headingNamesTheRegisterChosen()
{
    QFETCH(QString, item);
    QFETCH(QString, caption);
    Session s;
    s.firstStart(20);
    // The note sums one month of the periods: the newest that holds lines of the register.
    dao::Recordset newest = BaseDatabase.openRecordset(
        QStringLiteral("SELECT d.miesiac || '.' || d.rok FROM dboko d WHERE EXISTS (SELECT 1 FROM "
                       "fapoz WHERE fapoz.Miesiac = d.miesiac AND fapoz.Rok = d.rok AND "
                       "fapoz.Indrsp = 1) ORDER BY d.rok DESC, d.miesiac DESC LIMIT 1"));
    QVERIFY(!newest.eof());
    const QString month = newest.value(0).toString();
    const struct {
        QVariant value; // Null: the list's empty entry, every register
        const char *heading;
    } choices[] = { { QVariant(), "Rejestr: ... (wszystkie)" },
        { QVariant(1), "Rejestr: Sprzedaż krajowa" }, { QVariant(), "Rejestr: ... (wszystkie)" } };
    for (const auto &choice : choices) {
        const QString heading = QString::fromUtf8(choice.heading);
        s.main->action(item)->trigger();
        QWidget *dlg = window("rapPrint");
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), caption);
        auto *params = ctl<vui::KelParam>(dlg, "parParam");
        QCOMPARE(params->rowDef(1).label, QStringLiteral("Rejestr"));
        params->setValueAt(1, choice.value);
        if (params->rowDef(2).label == QStringLiteral("Miesiąc")) {
            params->setValueAt(2, month);
            QCOMPARE(params->valueAt(2).toString(), month);
        }
        QCOMPARE(params->textAt(1), heading.mid(QStringLiteral("Rejestr: ").size()));
        const qsizetype jobs = s.printer.jobs().size();
        click(dlg, "cmdDrukuj");
        QCOMPARE(s.printer.jobs().size(), jobs + 1);
        const QStringList printed = pdfLines(s.printer.jobs().last().file);
        QVERIFY2(printed.join(u'\n').contains(heading),
            qPrintable(heading + QStringLiteral(" not printed in:\n") + printed.join(u'\n')));
        QVERIFY(!window("rapPrint"));
    }
}

QTEST_MAIN(TestReportHeadings)
#include "test_report_headings.moc"
