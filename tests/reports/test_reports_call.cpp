// The report call on a small print dialog of the tests: which set and buttons each caller gets,
// the remembered set, the catalogue's templates and parameters per mask, the e-mail context and
// the export name, the print right; the identifiers dialog; the design behind a template name;
// the document ranges of a batch print.

#include "core/basepar.h"
#include "core/connection.h"
#include "core/regstore.h"
#include "core/user.h"
#include "core/usersfixture.h"
#include "main_window/workingstate.h"
#include "platform/report/report.h"
#include "platform/ui/kelparam.h"
#include "platform/ui/windows.h"
#include "reports/batch.h"
#include "reports/catalogue.h"
#include "reports/designs.h"
#include "reports/identifiers.h"
#include "reports/params.h"
#include "reports/reportcall.h"
#include "smalldialog.h"
#include "support/uiharness.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using uitest::UiHarness;

// Each slot builds its own World, so the database, rights and dialog factory start fresh for every
// test and data row.
class TestReportsCall : public QObject {
    Q_OBJECT

private slots:
    void callers_data();
    void callers();
    void masks_data();
    void masks();
    void rememberedDatesReopen();
    void rememberedDateFromFile_data();
    void rememberedDateFromFile();
    void mailAndExportName();
    void refusedWithoutPrintRight();
    void identifiers();
    void designs();
    void documentRanges_data();
    void documentRanges();
};

namespace {

// The harness with the database open as the program's, the user allowed to print, and the
// tests' print dialog as "rapPrint".
struct World {
    UiHarness h;
    World()
    {
        // Opens the harness's database as the program's current one, logged in with the code the
        // next line also sets.
        usersfixture::openAsCurrent(h.databasePath(), QString(), false, QStringLiteral("AD"));
        UserCode = QStringLiteral("AD");
        // These rights let a print through; refusedWithoutPrintRight and identifiers narrow them
        // to test refusals.
        UserRights = QStringLiteral("EDW");
        SpRejestrBiezacy.Indrsp = 1;
        // With this factory installed, ReportPrint builds a SmallPrintDialog over the current
        // database instead of the program's dialog.
        RepDialogFactoryInstall([] { return new SmallPrintDialog(BaseDatabase); });
    }
    ~World()
    {
        // Removes the factory first, then deletes every leftover dialog named rapPrint, so no
        // dialog outlives its database connection.
        RepDialogFactoryInstall(nullptr);
        for (QWidget *w : vui::windows().windows())
            if (w->objectName() == QLatin1String("rapPrint"))
                delete w;
        BaseDisconnect();
        BaseList.clear();
    }
    // The final true is passed on to ReportPrint. The result is null when ReportPrint gives
    // nothing or something other than a SmallPrintDialog, which is how a refused print shows.
    SmallPrintDialog *print(const QString &doc, const QString &rep, const QString &caption,
        const QVariantList &args = {})
    {
        return dynamic_cast<SmallPrintDialog *>(
            ReportPrint(nullptr, doc, rep, caption, args, true));
    }
};

// Parameter names from element 1 on, skipping the unused element 0; with three elements it gives
// the names of elements 1 and 2.
QStringList labels()
{
    QStringList l;
    for (size_t i = 1; i < RepParams().size(); ++i)
        l << RepParams()[i].Nazwa;
    return l;
}

} // namespace

// Each row names the caller by caption, document mask and report mask, and gives the option
// remembered under that caption beforehand, empty meaning none.
void TestReportsCall::callers_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("doc");
    QTest::addColumn<QString>("rep");
    QTest::addColumn<QString>("opcja");
    QTest::addColumn<QString>("mask");
    // The letters are listed for buttons 1, 2 and 3 in order.
    QTest::addColumn<QString>("buttons"); // per button: h hidden, d disabled, p pressed, - shown
    QTest::addColumn<bool>("paramsTab");

    // A menu report has no document, so the report mask is used and the document set cannot be
    // chosen.
    QTest::newRow("menu report: report set, button 1 disabled") << "Raport - Sprzedaż wg dokumentów"
                                                                << ""
                                                                << "SPDOK"
                                                                << ""
                                                                << "SPDOK"
                                                                << "d p h" << true;
    QTest::newRow("list print: document set, list set offered")
        << "Wydruk - Kartoteka dokumentów sprzedaży"
        << "DOKNP"
        << "FADOK"
        << ""
        << "DOKNP"
        << "p h -" << true;
    // A remembered "Kartoteka" moves the press to button 3, switches to the list's FADOK set and
    // hides the parameters tab.
    QTest::newRow("list print remembered on the list set")
        << "Wydruk - Kartoteka dokumentów sprzedaży"
        << "DOKNP"
        << "FADOK"
        << "Kartoteka"
        << "FADOK"
        << "- h p" << false;
    // Even with "Raport" remembered, an editor print keeps its document mask, and button 3 is
    // disabled.
    QTest::newRow("editor print: no way out of the document set") << "Drukuj - Dokument sprzedaży"
                                                                  << "DOKBS"
                                                                  << ""
                                                                  << "Raport"
                                                                  << "DOKBS"
                                                                  << "p h d" << true;
    QTest::newRow("list print of contractors")
        << "Wydruk - Kontrahenci"
        << "WIKON"
        << "SWKON"
        << "Raport" // button 2 is hidden: the remembered report set does not apply
        << "WIKON"
        << "p h -" << true;
}

void TestReportsCall::callers()
{
    QFETCH(QString, caption);
    QFETCH(QString, doc);
    QFETCH(QString, rep);
    QFETCH(QString, opcja);
    QFETCH(QString, mask);
    QFETCH(QString, buttons);
    QFETCH(bool, paramsTab);

    World w;
    // Saved only when given, so rows without an option check what a caller gets by default.
    if (!opcja.isEmpty())
        RepReportKeySave(caption, QStringLiteral("Opcja"), opcja);
    // Arguments for a document caller: register 1, the document number and the document kind.
    SmallPrintDialog *d
        = w.print(doc, rep, caption, { 1, QStringLiteral("1/2024"), QStringLiteral("FVAT") });
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), caption);
    QCOMPARE(d->MasSzab, mask);
    QStringList states;
    // The letter is chosen in the order hidden, disabled, pressed, so a hidden button that is also
    // checked reads "h".
    for (QToolButton *b : d->buttons)
        states << (b->isHidden()  ? QStringLiteral("h")
                : !b->isEnabled() ? QStringLiteral("d")
                : b->isChecked()  ? QStringLiteral("p")
                                  : QStringLiteral("-"));
    QCOMPARE(states.join(QLatin1Char(' ')), buttons);
    QCOMPARE(d->paramsTabVisible(), paramsTab);
    QVERIFY(d->commandsEnabled());
    // The grid has one row per RepParams element, element 0 included.
    QCOMPARE(d->grid->rows(), int(RepParams().size()));
}

void TestReportsCall::masks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("entries"); // design|paper|title
    QTest::addColumn<QStringList>("params");

    // The two document masks share these five parameters.
    const QStringList docParams { "Od numeru", "Do numeru", "Oryginał, Kopia", "Duplikat",
        "Tylko różnice korekty" };
    QTest::newRow("DOKWD") << "DOKWD"
                           << QStringList { "rapDOKWD1|A4|Dokument sprzedaży WDT - płatne w EUR",
                                  "rapDOKWD2|A4|Dokument sprzedaży WDT - płatne w PLN",
                                  "rapDOKWZ1|A4|Dokument magazynowy WZ" }
                           << docParams;
    QTest::newRow("DOKNS") << "DOKNS"
                           << QStringList { "rapDOKNS1|A4|Dokument sprzedaży",
                                  "rapDOKNS2|A4|Dokument sprzedaży - polsko/angielski",
                                  "rapDOKWZ1|A4|Dokument magazynowy WZ" }
                           << docParams;
    // With no parameters, masks() expects the parameters tab hidden.
    QTest::newRow("FADOK: no parameters")
        << "FADOK"
        << QStringList { "rapFADOK1|A4|Dokument, Wartość netto, VAT, brutto",
               "rapFADOK2|A4<->|Dokument, Kontrahent, Wart.netto, VAT, brutto",
               "rapFADOK4|A4<->|Dokument, NIP, Nazwa, adres kontr., Netto, VAT, Brutto",
               "rapFADOK3|A4<->|Dokument, Kontrahent, Zapłacono, Do zapłaty" }
        << QStringList();
    QTest::newRow("SPKON")
        << "SPKON"
        << QStringList { "rapSPKON1|A4|Dokument, Wartość netto, VAT, brutto",
               "rapSPKON3|A4<->|Dokument, Nazwa towaru/usługi, Wartość netto, VAT, brutto",
               "rapSPKON2|A4<->|Dokument, Kontrahent, Zapłacono, Do zapłaty" }
        << QStringList { "Rejestr", "Tytuł raportu", "Od daty", "Do daty", "Dokument", "Płatność",
               "Grupa kontrahentów", "Kontrahent", "Sortuj wg kolumny", "Porządek sortowania" };
    QTest::newRow("GRKON")
        << "GRKON"
        << QStringList { "rapGRKON1|A4|Nazwa kontrahenta, Liczba sprzedaży, Wartość netto" }
        << QStringList { "Rejestr", "Od daty", "Do daty", "Grupa produktów", "Grupa kontrahentów",
               "Jednostaka miary", "Stawka podatku VAT", "Sortuj wg kolumny",
               "Porządek sortowania" };
    QTest::newRow("WIKON") << "WIKON"
                           << QStringList { "rapWIKON1|A4|Wizytówka - Dane podstawowe",
                                  "rapWIKON2|A4|Wizytówka - Pełna",
                                  "rapKOKON1|A4<->|Adres na kopercie" }
                           << QStringList { "Zakres drukowania", "Format koperty", "Podawanie",
                                  "Kierunek drukowania", "Dane nadawcy",
                                  "Przesunięcie danych nadawcy[mm]" };
    QTest::newRow("SPNOT") << "SPNOT" << QStringList { "rapSPNOT1|A4|Wartość Netto, VAT, Brutto" }
                           << QStringList { "Rejestr", "Miesiąc" };
    // An unknown mask yields no templates and no parameters, so commands() expects the commands
    // disabled.
    QTest::newRow("unknown mask: nothing") << "SPXYZ" << QStringList() << QStringList();
    // Masks are matched case-sensitively: "spdok" finds nothing, although "SPDOK" has templates.
    QTest::newRow("lower case is another mask") << "spdok" << QStringList() << QStringList();
}

void TestReportsCall::masks()
{
    QFETCH(QString, mask);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, params);

    World w;
    // A fixed period, so the SPNOT period parameter has a known value to check.
    OkresMiesiac = 3;
    OkresRok = 2011;
    SmallPrintDialog *d = w.print(QString(), mask, QStringLiteral("Raport - Test"));
    QVERIFY(d);
    QStringList got;
    for (int i = 0; i < d->list->entryCount(); ++i) {
        const vui::KelEntry e = d->list->entry(i);
        // A list entry's text is the paper and the title joined by a tab, and its value is the
        // design name.
        QCOMPARE(e.text, RepTemplatePapers()[i] + QLatin1Char('\t') + RepTemplateTitles()[i]);
        // Rebuilt as design|paper|title to compare with the data column.
        got << e.value.toString() + QLatin1Char('|') + RepTemplatePapers()[i] + QLatin1Char('|')
                + RepTemplateTitles()[i];
    }
    QCOMPARE(got, entries);
    QCOMPARE(RepTemplatePapers().size(), entries.size());
    QCOMPARE(labels(), params);
    // The tab shows only when the mask has parameters, and the commands are enabled only when it
    // has templates.
    QCOMPARE(d->paramsTabVisible(), !params.isEmpty());
    QCOMPARE(d->commandsEnabled(), !entries.isEmpty());
    // OkresMiesiac 3 and OkresRok 2011 are written as month.year, giving "3.2011".
    if (mask == QLatin1String("SPNOT")) // the current period, as the list's value writes it
        QCOMPARE(RepParamValue(2), QVariant(QStringLiteral("3.2011")));
}

namespace {
// The grid row of a parameter (rows follow RepParams, whose element 0 is unused); 0: none.
int rowOf(const char *label)
{
    // indexOf gives -1 for a name that is absent, so adding 1 gives 0; the third name gives row 3.
    return int(labels().indexOf(QString::fromUtf8(label))) + 1;
}

QVariant gridValue(vui::KelParam &grid, int row)
{
    // Moves the cursor to the row to read it, then back to row 0, so later reads do not depend on
    // where it was left.
    grid.setRow(row);
    const QVariant v = grid.value();
    grid.setRow(0);
    return v;
}
} // namespace

void TestReportsCall::rememberedDatesReopen()
{
    // Every report with a date range: its dates remembered with "Zapamiętaj ustawienia", the
    // dialog opened again (the second opening once never came back), and again.
    World w;
    QStringList withDates;
    // Walks every mask, keeping only those that have a start date.
    for (const QString &mask : RepMasks()) {
        const QString caption = QStringLiteral("Raport - daty ") + mask;
        SmallPrintDialog *d = w.print(QString(), mask, caption);
        QVERIFY(d);
        const int from = rowOf("Od daty");
        const int to = rowOf("Do daty");
        // A mask without a start date is closed and skipped before anything is remembered under
        // its caption.
        if (from == 0) {
            delete d;
            continue;
        }
        withDates << mask;
        // A mask with a start date must also have an end date.
        QVERIFY(to > 0);
        d->grid->setValueAt(from, QDate(2026, 12, 1));
        d->grid->setValueAt(to, QDate(2026, 12, 31));
        // Stores the grid's values under the caption, where the next opening of that caption reads
        // them.
        RepParamRemember(caption, *d->grid);
        delete d;
        // Kept in the form earlier versions wrote and read.
        QCOMPARE(
            RegReportKeyRead(caption, QStringLiteral("Od daty")), QStringLiteral("01.12.2026"));
        // Two more openings, each remembering again, so a value that is read back and stored a
        // second time still comes back intact.
        for (int again = 0; again < 2; ++again) {
            d = w.print(QString(), mask, caption);
            QVERIFY(d);
            QCOMPARE(gridValue(*d->grid, rowOf("Od daty")), QVariant(QDate(2026, 12, 1)));
            QCOMPARE(gridValue(*d->grid, rowOf("Do daty")), QVariant(QDate(2026, 12, 31)));
            // Copies the grid into the parameters and builds the query with no extra condition;
            // the stored start date must be among its bound values.
            RepParamRead(*d->grid);
            const RepParamQuery q = RepParamSql(QString());
            QVERIFY2(!q.failed(), qPrintable(mask));
            QVERIFY(q.params().contains(QVariant(QDate(2026, 12, 1))));
            RepParamRemember(caption, *d->grid);
            delete d;
        }
    }
    // The masks with a date range, in the order RepMasks lists them.
    QCOMPARE(withDates, QStringList({ "SPDOK", "SPKON", "SPPRO", "SPWYR", "GRPRO", "GRKON" }));
}

void TestReportsCall::rememberedDateFromFile_data()
{
    // The text written directly under the caption, and the value the grid is expected to show for
    // it.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QVariant>("shown");
    QTest::newRow("as the grid shows it") << "01.12.2026" << QVariant(QDate(2026, 12, 1));
    QTest::newRow("ISO") << "2026-12-01" << QVariant(QDate(2026, 12, 1));
    // Text that does not parse, or a date that does not exist, leaves the row at its default, an
    // empty QVariant.
    QTest::newRow("garbage: the default") << "zły tekst" << QVariant();
    QTest::newRow("no such day: the default") << "31.02.2026" << QVariant();
}

void TestReportsCall::rememberedDateFromFile()
{
    QFETCH(QString, stored);
    QFETCH(QVariant, shown);
    World w;
    const QString caption = QStringLiteral("Raport - Sprzedaż wg dokumentów");
    // Written as raw text rather than through RepParamRemember, as a hand-edited store would hold
    // it.
    RepReportKeySave(caption, QStringLiteral("Od daty"), stored);
    // Opened twice, so a rejected value is not stored back in a form that breaks the next opening.
    for (int again = 0; again < 2; ++again) {
        SmallPrintDialog *d = w.print(QString(), QStringLiteral("SPDOK"), caption);
        QVERIFY(d);
        const int from = rowOf("Od daty");
        QCOMPARE(gridValue(*d->grid, from), shown);
        d->grid->setRow(from);
        // The unparsable text never reaches the row's shown text.
        QVERIFY(!d->grid->text().contains(QStringLiteral("tekst")));
        d->grid->setRow(0);
        RepParamRead(*d->grid);
        // The query still builds when the date fell back to its default.
        QVERIFY(!RepParamSql(QString()).failed());
        delete d;
    }
}

void TestReportsCall::mailAndExportName()
{
    World w;
    const QString key = QStringLiteral("rapADExpPlik");
    // A document print: the buyer for the e-mail, the proposed name in the database.
    w.print(QStringLiteral("DOKNP"), QString(), QStringLiteral("Drukuj - Dokument sprzedaży"),
        { 1, QStringLiteral("7/2024"), QStringLiteral("KFVAT"), {}, {}, {}, {}, 42 });
    QCOMPARE(RepMailTable(), QStringLiteral("swkon"));
    QCOMPARE(RepMailKey(), 42);
    // The proposed export name is stored as a database parameter under this key.
    QCOMPARE(BaseParRead(BaseDatabase, key, QString()), QStringLiteral("FVAT Nr 7/2024"));
    // The dialog is deleted before each new print, so every print builds a fresh one.
    delete vui::windows().find(QStringLiteral("rapPrint"));

    // A later print concerns no contractor: an export must not offer the earlier one.
    w.print(QString(), QStringLiteral("SPDOK"), QStringLiteral("Raport - Sprzedaż wg dokumentów"));
    // Both e-mail fields are cleared when the new print has no contractor.
    QCOMPARE(RepMailTable(), QString());
    QCOMPARE(RepMailKey(), 0);
    delete vui::windows().find(QStringLiteral("rapPrint"));

    // The contractor list's business cards: the row under the cursor.
    w.print(QStringLiteral("WIKON"), QStringLiteral("SWKON"),
        QStringLiteral("Wydruk - Kontrahenci"), { 9 });
    QCOMPARE(RepMailKey(), 9);
    delete vui::windows().find(QStringLiteral("rapPrint"));

    // A database open read-only keeps the earlier name and reports nothing.
    BaseDisconnect();
    BaseConnect(w.h.databasePath(), QString(), true, false);
    w.print(QStringLiteral("DOKNP"), QString(), QStringLiteral("Drukuj - Dokument sprzedaży"),
        { 1, QStringLiteral("8/2024"), QStringLiteral("FVAT") });
    // The read-only print leaves the name from the first print.
    QCOMPARE(BaseParRead(BaseDatabase, key, QString()), QStringLiteral("FVAT Nr 7/2024"));
}

void TestReportsCall::refusedWithoutPrintRight()
{
    World w;
    // Rights without print permission: the prompt with UserNoRightsText is answered, no dialog is
    // returned, and none stays registered.
    UserRights = QStringLiteral("P");
    w.h.prompts().answer(vui::Answer::Ok, UserNoRightsText);
    QVERIFY(!w.print(
        QString(), QStringLiteral("SPDOK"), QStringLiteral("Raport - Sprzedaż wg dokumentów")));
    QVERIFY(!vui::windows().find(QStringLiteral("rapPrint")));
}

void TestReportsCall::identifiers()
{
    World w;
    // An identifier stored before the dialog opens, to check that it is shown in its row.
    BaseParSave(BaseDatabase, QStringLiteral("rapFADOK2"), QStringLiteral("R-2"));
    SmallPrintDialog *d = w.print(
        QString(), QStringLiteral("SPDOK"), QStringLiteral("Raport - Sprzedaż wg dokumentów"));
    // Selected beforehand to check that the identifiers dialog leaves the list's selection
    // unchanged.
    d->list->setListIndex(2);

    // Opening lists the set's templates in order and creates the missing rows empty; OK saves
    // every row (a cleared one as empty).
    w.h.onModal(QStringLiteral("rapIdent"), [&](QDialog &dlg) {
        auto *grid = UiHarness::find<vui::KelParam>(&dlg, QStringLiteral("gridIdent"));
        QCOMPARE(grid->rows(), 5);
        QCOMPARE(
            grid->rowDef(2).label, QStringLiteral("Dokument, Kontrahent, Wart.netto, VAT, Brutto"));
        QCOMPARE(grid->rowDef(2).key, QStringLiteral("rapFADOK2"));
        QCOMPARE(grid->valueAt(2), QVariant(QStringLiteral("R-2")));
        // The row for rapFADOK3 is created empty on opening, so reading it with the default "?"
        // gives an empty string, not "?".
        QCOMPARE(
            BaseParRead(BaseDatabase, QStringLiteral("rapFADOK3"), QStringLiteral("?")), QString());
        grid->setValueAt(1, QStringLiteral("ID-1"));
        // A row cleared here must be saved as empty, not left at R-2.
        grid->setValueAt(2, QString());
        UiHarness::click(&dlg, QStringLiteral("cmdZapisz"));
    });
    RepIdentShow(d);
    QCOMPARE(d->list->listIndex(), 2);
    QCOMPARE(
        BaseParRead(BaseDatabase, QStringLiteral("rapFADOK1"), QString()), QStringLiteral("ID-1"));
    QCOMPARE(BaseParRead(BaseDatabase, QStringLiteral("rapFADOK2"), QString()), QString());

    // "Anuluj" keeps what is stored.
    w.h.onModal(QStringLiteral("rapIdent"), [&](QDialog &dlg) {
        UiHarness::find<vui::KelParam>(&dlg, QStringLiteral("gridIdent"))
            ->setValueAt(1, QStringLiteral("X"));
        UiHarness::click(&dlg, QStringLiteral("cmdAnuluj"));
    });
    RepIdentShow(d);
    QCOMPARE(
        BaseParRead(BaseDatabase, QStringLiteral("rapFADOK1"), QString()), QStringLiteral("ID-1"));

    // Another workstation saves rapFADOK1's identifier while this dialog is open; saving a change
    // of rapFADOK2 here leaves theirs.
    w.h.onModal(QStringLiteral("rapIdent"), [&](QDialog &dlg) {
        // A second connection to the same database file writes while the dialog is open.
        dao::Database other = dao::Database::open(w.h.databasePath());
        BaseParSave(other, QStringLiteral("rapFADOK1"), QStringLiteral("A-1"));
        other.close();
        UiHarness::find<vui::KelParam>(&dlg, QStringLiteral("gridIdent"))
            ->setValueAt(2, QStringLiteral("B-2"));
        UiHarness::click(&dlg, QStringLiteral("cmdZapisz"));
    });
    RepIdentShow(d);
    // Only the changed row is saved, so the other connection's A-1 survives.
    QCOMPARE(
        BaseParRead(BaseDatabase, QStringLiteral("rapFADOK1"), QString()), QStringLiteral("A-1"));
    QCOMPARE(
        BaseParRead(BaseDatabase, QStringLiteral("rapFADOK2"), QString()), QStringLiteral("B-2"));

    // A user who may not write is refused and nothing is written.
    BaseParSave(BaseDatabase, QStringLiteral("rapFADOK1"), QStringLiteral("ID-1"));
    // Driven directly, without a modal, so that ZapiszIdent's result can be read.
    rapIdent ident;
    ident.OdczytIdent(QStringLiteral("T"), QStringLiteral("rapFADOK1"));
    ident.gridIdent->setValueAt(1, QStringLiteral("Y"));
    UserRights = QStringLiteral("P+W");
    w.h.prompts().answer(vui::Answer::Ok, UserNoRightsText);
    // Saving is refused, with the no-rights prompt answered, and returns false.
    QVERIFY(!ident.ZapiszIdent());
    QCOMPARE(
        BaseParRead(BaseDatabase, QStringLiteral("rapFADOK1"), QString()), QStringLiteral("ID-1"));
}

void TestReportsCall::designs()
{
    // Each template name is paired with the design expected for it; unknown names, the lower-case
    // name and the empty name give an empty design.
    const QList<std::pair<const char *, const char *>> cases { { "rapDOKNP2", "rapDOKNP1" },
        { "rapDOKBS2", "rapDOKBS1" }, { "rapWIKON2", "rapWIKON1" }, { "rapDOKWD2", "rapDOKWD2" },
        { "rapSPNOT1", "rapSPNOT1" }, { "rapdoknp1", "" }, { "", "" }, { "rapSWKLA2", "" } };
    for (const auto &[name, design] : cases)
        QCOMPARE(RepDesignOf(QString::fromLatin1(name)), QString::fromLatin1(design));
    // No report object exists for this name.
    QVERIFY(!RepObject(QStringLiteral("rapDOKNP3")));
}

void TestReportsCall::documentRanges_data()
{
    QTest::addColumn<QString>("opcja");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Each entry is the selected document's number and kind, joined as number:kind; "told" means
    // the reversed-range prompt must be answered.
    QTest::addColumn<QStringList>("batch"); // number:kind
    QTest::addColumn<bool>("told");

    QTest::newRow("untouched: the document itself")
        << "drukuj"
        << "9/2024"
        << "9/2024" << QStringList { "9/2024:FVAT" } << false;
    // Numbers are ordered by the document's period and number, not as text: 10/2024 comes after
    // 9/2024.
    QTest::newRow("across months and years, 10 after 9")
        << "drukuj"
        << "9/2024"
        << "2/2025" << QStringList { "9/2024:FVAT", "10/2024:KFVAT", "1/2025:FWDT", "2/2025:FVAT" }
        << false;
    // Preview yields only the first document of the range.
    QTest::newRow("preview shows the first alone")
        << "podglad"
        << "10/2024"
        << "2/2025" << QStringList { "10/2024:KFVAT" } << false;
    QTest::newRow("reversed range prints nothing") << "drukuj"
                                                   << "1/2025"
                                                   << "9/2024" << QStringList() << true;
    QTest::newRow("no end prints nothing") << "drukuj"
                                           << "1/2025"
                                           << "" << QStringList() << true;
    // A start number missing from the register still gives one entry, whose number and kind are
    // both empty.
    QTest::newRow("a number the register lacks: one empty entry")
        << "drukuj"
        << "77/2024"
        << "2/2025" << QStringList { ":" } << false;
}

void TestReportsCall::documentRanges()
{
    QFETCH(QString, opcja);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, batch);
    QFETCH(bool, told);

    World w;
    // Inserts a document row for contractor 1 in the given register and period.
    const auto doc = [&](int reg, const char *number, const char *kind, int month, int year) {
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO fadok (Indrsp, Numer, Inddok, Miesiac, Rok, Indkon) "
                           "VALUES (?, ?, ?, ?, ?, 1)"),
            { reg, QString::fromLatin1(number), QString::fromLatin1(kind), month, year });
    };
    // Inserted out of order, so the batch order shows the range code's own sorting rather than the
    // order of insertion.
    doc(1, "1/2025", "FWDT", 1, 2025);
    doc(1, "10/2024", "KFVAT", 12, 2024);
    doc(1, "2/2025", "FVAT", 2, 2025);
    doc(1, "9/2024", "FVAT", 11, 2024);
    // The same number in register 2 must stay out of the batch, since register 1 is current.
    doc(2, "9/2024", "NOTA", 11, 2024);

    SmallPrintDialog *d
        = w.print(QStringLiteral("DOKNP"), QString(), QStringLiteral("Drukuj - Dokument sprzedaży"),
            { 1, QStringLiteral("9/2024"), QStringLiteral("FVAT") });
    // Parameters 1 and 2 are the range's first and last numbers; an empty end becomes a null
    // value.
    RepParams()[1].Wartosc = from;
    RepParams()[2].Wartosc = to.isEmpty() ? QVariant() : QVariant(to);
    // The prompt is answered only for rows that expect the warning.
    if (told)
        w.h.prompts().answer(vui::Answer::Ok, RepRangeReversedText);
    // Returns how many documents the batch holds; 0 when nothing prints.
    const int n = RepDocRange(*d, opcja);
    QCOMPARE(n, int(batch.size()));
    QStringList got;
    // Selection counts from 1 and puts the chosen document's number and kind into ParRap[1] and
    // ParRap[2].
    for (int i = 1; i <= n; ++i) {
        QVERIFY(RepDocSelect(*d, i));
        got << d->ParRap[1].toString() + QLatin1Char(':') + d->ParRap[2].toString();
    }
    QCOMPARE(got, batch);

    // Another mask: one print, the batch kept.
    d->MasSzab = QStringLiteral("SPDOK");
    // Under the SPDOK mask the range gives a single print, yet selecting index 5 still succeeds.
    QCOMPARE(RepDocRange(*d, opcja), 1);
    QVERIFY(RepDocSelect(*d, 5));
}

QTEST_MAIN(TestReportsCall)
#include "test_reports_call.moc"
