// The sales document lines list karFAPOZ on a small fixture: the quick filters and their
// descriptions as one table (a quote in a number, Polish letters, no register, every month), the
// stored filter dropped or kept by each action, the four column set-ups, the sums over the
// filtered rows, the reset order, the pop-up menu without the editing items, the grid font and
// the opening run again on another database.

#include "core/connection.h"
#include "core/regstore.h"
#include "core/user.h"
#include "core/usersfixture.h"
#include "document_lists/install.h"
#include "document_lists/karfapoz.h"
#include "forms_common/filters.h"
#include "forms_common/sumsrow.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/modal.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/windows.h"
#include "support/uiharness.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QtTest>

#include <tuple>

using uitest::UiHarness;

namespace {

// Shared fixture that each test builds first. The constructor opens the database, inserts the
// rows, selects register 1 (net basis, VAT per line) and sets the period to May 2024. The
// destructor checks the harness, closes the windows and clears the register, the period and the
// core state. A list must be opened after World is built, because it reads the register and the
// period as it opens.
struct World {
    UiHarness h;
    World()
    {
        // The database is opened before fill(), because fill() inserts through BaseDatabase.
        usersfixture::openAsEditor(h.databasePath());
        fill();
        // Net basis with VAT per line shows columns 11, 12, 15 and 16 and hides 14 and 17, as
        // columnSetups checks.
        setRegister(1, QStringLiteral("NETTO"), QStringLiteral("POZYCJA"));
        // With May 2024 the list opens on the three May lines of register 1. The April line "3/04"
        // and register 2's "B1" stay out.
        OkresMiesiac = 5;
        OkresRok = 2024;
    }
    ~World()
    {
        h.verify();
        uitest::UiHarness::closeWindows();
        // The register, month and year go back to empty values, so no test inherits another test's
        // period or register.
        SpRejestrBiezacy = SpRejestr();
        OkresMiesiac = 0;
        OkresRok = 0;
        usersfixture::resetCore();
    }
    // A new SpRejestr is assigned first, so no field from an earlier call survives. Only the
    // index, the document kinds, the VAT basis and the VAT way are set.
    static void setRegister(qint32 indrsp, const QString &podstawa, const QString &sposob)
    {
        SpRejestrBiezacy = SpRejestr();
        SpRejestrBiezacy.Indrsp = indrsp;
        SpRejestrBiezacy.Dokumenty = QStringLiteral("FVAT,KFVAT");
        SpRejestrBiezacy.PodstawaVAT = podstawa;
        SpRejestrBiezacy.SposobVAT = sposob;
    }
    // Each entry of params binds to one "?" of the statement, in order.
    static void exec(const QString &sql, const QVariantList &params = {})
    {
        BaseDatabase.execute(sql, params);
    }
    // Register 1: "1/05" (KOW, May), "O'1" (NOW, May), "3/04" (KOW, April); register 2: "B1".
    static void fill()
    {
        // Two buyers, KOW and NOW; the "no" quick filter finds only NOW's line.
        exec(
            QStringLiteral("INSERT INTO swkon (Indkon, symbol, nazwa) VALUES (1, 'KOW', 'Kowal')"));
        exec(
            QStringLiteral("INSERT INTO swkon (Indkon, symbol, nazwa) VALUES (2, 'NOW', 'Nowak')"));
        // Units and VAT rates use the same text for id and name; the cmbIndjed and cmbindvat
        // selectors are set to these texts.
        for (const char *j : { "szt", "kg" })
            exec(QStringLiteral("INSERT INTO swjed (Indjed, nazwa) VALUES (?, ?)"),
                { QString::fromLatin1(j), QString::fromLatin1(j) });
        for (const char *v : { "23", "8" })
            exec(QStringLiteral("INSERT INTO swvat (Indvat, nazwa) VALUES (?, ?)"),
                { QString::fromLatin1(v), QString::fromLatin1(v) });
        // One marker for each of two programs; the list offers A1 but not M1.
        exec(QStringLiteral(
            "INSERT INTO swwks (Indprg, Indwks, nazwa) VALUES ('FA', 'A1', 'Sprzedaż')"));
        exec(
            QStringLiteral("INSERT INTO swwks (Indprg, Indwks, nazwa) VALUES ('MG', 'M1', 'Mag')"));
        // Inserts a document header; the year is fixed at 2024, so only the month argument moves a
        // document in or out of the period.
        const auto dok = [](int rsp, const char *kind, const QString &numer, const char *date,
                             int month, int kon) {
            exec(QStringLiteral("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, "
                                "Indkon) VALUES (?, ?, ?, ?, ?, 2024, ?)"),
                { rsp, QString::fromLatin1(kind), numer, QString::fromLatin1(date), month, kon });
        };
        // "O'1" has the earliest issue date (2 May), so sorting by issue date puts it first.
        dok(1, "FVAT", QStringLiteral("1/05"), "2024-05-20", 5, 1);
        dok(1, "FVAT", QStringLiteral("O'1"), "2024-05-02", 5, 2);
        dok(1, "KFVAT", QStringLiteral("3/04"), "2024-04-10", 4, 1);
        dok(2, "FVAT", QStringLiteral("B1"), "2024-05-03", 5, 1);
        // Inserts a document line. WartBrutto is computed as netto + vatAmount; for example 10.10
        // + 2.32 gives 12.42. A null wks stores a NULL marker.
        const auto poz = [](int rsp, const char *kind, const QString &numer, const char *date,
                             int month, int p, const QString &nazwa, double ilosc, const char *jm,
                             const char *vat, const char *wks, double netto, double vatAmount) {
            exec(QStringLiteral(
                     "INSERT INTO fapoz (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, Pozycja, "
                     "WskKor, Nazwa, Ilosc, Indjed, Indvat, Indwks, WartNetto, WartVAT, "
                     "WartBrutto) VALUES (?, ?, ?, ?, ?, 2024, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?)"),
                { rsp, QString::fromLatin1(kind), numer, QString::fromLatin1(date), month, p, nazwa,
                    ilosc, QString::fromLatin1(jm), QString::fromLatin1(vat),
                    wks ? QVariant(QString::fromLatin1(wks)) : QVariant(), netto, vatAmount,
                    netto + vatAmount });
        };
        // 1/05#1 is the only May line in kg and the only one with marker A1, so the unit filter
        // and the marker filter each leave just this line.
        poz(1, "FVAT", QStringLiteral("1/05"), "2024-05-20", 5, 1, QStringLiteral("Śruba M6"), 2.5,
            "kg", "23", "A1", 10.10, 2.32);
        // 1/05#2 is the only 8 % line, and with 4 pieces it passes the Ilość > 1 filter.
        poz(1, "FVAT", QStringLiteral("1/05"), "2024-05-20", 5, 2, QStringLiteral("Wkręt"), 4,
            "szt", "8", nullptr, 20.00, 1.60);
        // The quantity of 1 keeps this line out of the Ilość > 1 filter, and the net 0.01 shows up
        // in the sums.
        poz(1, "FVAT", QStringLiteral("O'1"), "2024-05-02", 5, 1, QStringLiteral("śrubokręt"), 1,
            "szt", "23", nullptr, 0.01, 0.00);
        // An April correction line; it is listed only when the period is 0.
        poz(1, "KFVAT", QStringLiteral("3/04"), "2024-04-10", 4, 1, QStringLiteral("Młotek"), 1,
            "szt", "23", "A1", 50.00, 11.50);
        // Register 2's only line; it is listed only after a switch to register 2.
        poz(2, "FVAT", QStringLiteral("B1"), "2024-05-03", 5, 1, QStringLiteral("Inne"), 1, "szt",
            "23", nullptr, 1.00, 0.23);
    }
};

// Loads the list through the window registry under the key "karFAPOZ", with a factory that builds
// a new KarFapoz, then shows it as a child window.
KarFapoz *openList()
{
    auto *w
        = vui::windows().load<KarFapoz>(QStringLiteral("karFAPOZ"), [] { return new KarFapoz; });
    vui::showChild(w);
    return w;
}

// The listed lines as "number#line", in the list's order.
QStringList rows(KarFapoz *w)
{
    // Reads the data source rather than the grid, so hidden columns and column widths do not
    // change the result. Column 2 is the document number and column 3 is the line position.
    QStringList out;
    for (int r = 0; r < w->DataSource()->recordCount(); ++r)
        out << w->DataSource()->value(r, 2).toString() + QLatin1Char('#')
                + w->DataSource()->value(r, 3).toString();
    return out;
}

// Sorts a copy taken by value; used where the order of the list is not under test.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// Only sets the text. A text box filter takes effect only when cmdWybierz is clicked, as
// quickFilters does.
void setText(KarFapoz *w, const QString &control, const QString &text)
{
    UiHarness::find<QLineEdit>(w, control)->setText(text);
}

} // namespace

// Each slot builds its own World, so the globals and the database start fresh for every test and
// every data row.
class TestKarFapoz : public QObject {
    Q_OBJECT

private slots:
    void opensOnTheRegisterAndMonth();
    void quickFilters_data();
    void quickFilters();
    void storedFilter_data();
    void storedFilter();
    void columnSetups_data();
    void columnSetups();
    void sumsCoverTheFilteredRows();
    void sumsInZloty();
    void resetSortsByIssueDate();
    void headerClickOnNumberAndPopup();
    void fontAndBaseChange();
};

void TestKarFapoz::opensOnTheRegisterAndMonth()
{
    World w;
    // Installing registers the list in the window catalog under "karFAPOZ"; the other tests open
    // it through openList without installing.
    DocumentListsInstall();
    QVERIFY(WindowCatalogHas(QStringLiteral("karFAPOZ")));
    KarFapoz *list = openList();
    QCOMPARE(list->windowTitle(), QStringLiteral("Pozycje dokumentów sprzedaży"));
    QCOMPARE(vui::windowTag(list), vui::kTagKartoteka);
    QCOMPARE(list->RegSection(), QStringLiteral("Pozycje dokumentów sprzedaży"));
    // The default order "1" stands for the first column, not for a column name.
    QCOMPARE(list->KarOrder, QStringLiteral("1"));
    // The April line and register 2's line are absent, because the period and the register both
    // filter on opening.
    QCOMPARE(sorted(rows(list)), (QStringList { "1/05#1", "1/05#2", "O'1#1" }));
    // The description always ends with "; ", and filter descriptions are prepended to this period
    // part.
    QCOMPARE(list->FiltrOpis(), QStringLiteral("Okres obliczeniowy = 5.2024; "));
    // Column i shows select item i: the buyer's symbol, the second net value under WartNetto2.
    const int row = list->DataSource()->findFirst(2, QStringLiteral("O'1"));
    QCOMPARE(list->DataSource()->value(row, 4).toString(), QStringLiteral("NOW"));
    // The caption is present in the same net per-line set-up in which columnSetups finds column 17
    // hidden.
    QCOMPARE(list->grid()->columnCaption(17), QStringLiteral("Wartość netto"));
    QVERIFY(list->DataSource()->recordSource().contains(QStringLiteral("AS WartNetto2")));
    auto *kind = UiHarness::find<vui::KelCombo>(list, QStringLiteral("cmbDokum"));
    // "..." means no kind is chosen; the three entries are counted together with it.
    QCOMPARE(kind->Text(), QStringLiteral("..."));
    QCOMPARE(kind->entryCount(), 3);
    // Only this program's markers, as code and name.
    auto *marker = UiHarness::find<vui::KelCombo>(list, QStringLiteral("cmbIndwyr"));
    // setText returns true only when the text names an existing entry, which here is code and name
    // joined by a space.
    QVERIFY(marker->setText(QStringLiteral("A1 Sprzedaż")));
    QVERIFY(!marker->Exists(QStringLiteral("M1")));
}

void TestKarFapoz::quickFilters_data()
{
    // Each row gives a control, the value put into it, the sorted lines expected and the expected
    // description. "month" and "register" are not controls; quickFilters handles them through the
    // globals.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("opis");
    const QString may = QStringLiteral("Okres obliczeniowy = 5.2024; ");
    QTest::newRow("a number's beginning")
        << "txtNumer"
        << "1/" << QStringList { "1/05#1", "1/05#2" } << "Numer = 1/; " + may;
    // The quote is matched as a plain character inside the number and does not break the query.
    QTest::newRow("a quote in the number is a character")
        << "txtNumer"
        << "O'" << QStringList { "O'1#1" } << "Numer = O'; " + may;
    // "%" finds no number, so it is matched literally and is not a wildcard.
    QTest::newRow("a percent sign matches itself") << "txtNumer"
                                                   << "%" << QStringList {} << "Numer = %; " + may;
    // A leading "*" matches anywhere, so "Wkręt" and "śrubokręt" both match while "Śruba M6" does
    // not.
    QTest::newRow("* anywhere in the product name")
        << "txtNazwa"
        << "*kręt" << QStringList { "1/05#2", "O'1#1" } << "Nazwa produktu = *kręt; " + may;
    // Upper-case "ŚRUB" matches both "Śruba" and "śrubokręt", so the comparison ignores case for
    // Polish letters too.
    QTest::newRow("Polish letters in any case")
        << "txtNazwa"
        << "ŚRUB" << QStringList { "1/05#1", "O'1#1" } << "Nazwa produktu = ŚRUB; " + may;
    QTest::newRow("the buyer's symbol")
        << "txtNazkon"
        << "no" << QStringList { "O'1#1" } << "Nazwa kontrahenta = no; " + may;
    // All three May lines are FVAT; the KFVAT line is already outside the period.
    QTest::newRow("the kind") << "cmbDokum"
                              << "FVAT" << QStringList { "1/05#1", "1/05#2", "O'1#1" }
                              << "Dokument = FVAT; " + may;
    QTest::newRow("the unit") << "cmbIndjed"
                              << "kg" << QStringList { "1/05#1" } << "J.m. = kg; " + may;
    QTest::newRow("the VAT rate") << "cmbindvat"
                                  << "8" << QStringList { "1/05#2" } << "Stawka VAT = 8; " + may;
    // The value is set by code alone, but the description shows code and name.
    QTest::newRow("the marker, shown with its name")
        << "cmbIndwyr"
        << "A1" << QStringList { "1/05#1" } << "Wyróżnik = A1 Sprzedaż; " + may;
    // With period 0 the April line appears and the description is empty, because there is no
    // period part.
    QTest::newRow("period 0: every month")
        << "month"
        << "0" << QStringList { "1/05#1", "1/05#2", "3/04#1", "O'1#1" } << "";
    // Register 0 lists nothing, yet the description keeps the period part.
    QTest::newRow("no register: no rows") << "register"
                                          << "0" << QStringList {} << may;
    QTest::newRow("another register") << "register"
                                      << "2" << QStringList { "B1#1" } << may;
}

void TestKarFapoz::quickFilters()
{
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QStringList, expected);
    QFETCH(QString, opis);
    World w;
    KarFapoz *list = openList();
    // The period is a global, so it is changed first and MonthChange then re-reads it.
    if (control == QLatin1String("month")) {
        OkresMiesiac = 0;
        list->MonthChange();
    } else if (control == QLatin1String("register")) {
        World::setRegister(value.toInt(), QStringLiteral("NETTO"), QStringLiteral("POZYCJA"));
        list->RejestrChange();
    } else if (control.startsWith(QLatin1String("cmb"))) {
        // A selector acts at once.
        UiHarness::find<vui::KelCombo>(list, control)->setValue(value);
    } else {
        // Text boxes apply only on cmdWybierz, unlike the selectors above.
        setText(list, control, value);
        UiHarness::click(list, QStringLiteral("cmdWybierz"));
    }
    QCOMPARE(sorted(rows(list)), expected);
    QCOMPARE(list->FiltrOpis(), opis);
}

void TestKarFapoz::storedFilter_data()
{
    // "kept" says whether the stored filter, its status text and its title suffix survive the
    // action.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("kept");
    QTest::newRow("Wybierz drops it") << "wybierz" << false;
    QTest::newRow("a selector drops it") << "selector" << false;
    QTest::newRow("a month change drops it") << "month" << false;
    QTest::newRow("a header click keeps it") << "header" << true;
    QTest::newRow("the timer's refresh keeps it") << "timer" << true;
    QTest::newRow("KarRefreshRow keeps it") << "refreshRow" << true;
}

void TestKarFapoz::storedFilter()
{
    QFETCH(QString, action);
    QFETCH(bool, kept);
    World w;
    KarFapoz *list = openList();
    // One condition row (caption, operator, word, value, field, joiner) becomes a where clause
    // with its parameters, built against the list's own query.
    const FilterSql sql = FilterBuildSql(
        { { QStringLiteral("J.m."), QStringLiteral("="), QStringLiteral("równe"),
            QStringLiteral("'szt'"), QStringLiteral("fapoz.indjed"), QStringLiteral("And") } },
        list->DataSource()->query());
    // The parameters are registered for the list before KarRefresh runs the where clause that uses
    // them.
    UserFilterParamsSet(list, sql.where, sql.whereParams);
    // The fourth argument is appended to the description after the period, and the fifth is the
    // name shown as "Filtr: Sztuki" in the status bar.
    list->KarRefresh(
        true, sql.where, sql.having, QStringLiteral("J.m. równe szt"), QStringLiteral("Sztuki"));
    // The test sets the filtered title itself, so the checks below can see whether the action puts
    // back the plain title.
    list->setWindowTitle(QStringLiteral("Pozycje dokumentów sprzedaży - Sztuki"));
    QCOMPARE(sorted(rows(list)), (QStringList { "1/05#2", "O'1#1" }));
    QCOMPARE(w.h.host().statusText(), QStringLiteral("Filtr: Sztuki"));
    QCOMPARE(list->FiltrOpis(), QStringLiteral("Okres obliczeniowy = 5.2024; J.m. równe szt"));

    if (action == QLatin1String("wybierz"))
        UiHarness::click(list, QStringLiteral("cmdWybierz"));
    else if (action == QLatin1String("selector"))
        UiHarness::find<vui::KelCombo>(list, QStringLiteral("cmbindvat"))->setValue("23");
    else if (action == QLatin1String("month"))
        list->MonthChange();
    else if (action == QLatin1String("header")) {
        // Column 8 is selected before the header click; the resulting order "9 ASC" counts columns
        // from one.
        list->grid()->setColumnSelection(8, 8);
        list->headClick(8, false);
        QCOMPARE(list->KarOrder, QStringLiteral("9 ASC"));
    } else if (action == QLatin1String("refreshRow")) {
        // Row 1 is made current, and after KarRefreshRow the current row still shows the same
        // line.
        list->grid()->setRow(1);
        const QString current = rows(list).at(1);
        list->KarRefreshRow(QStringLiteral("Popraw"), 0);
        QCOMPARE(rows(list).at(list->grid()->row()), current);
    } else
        list->KarRefresh(true);

    // The stored query, the status text and the title must all go, or all stay, together.
    QCOMPARE(list->KarQuery.isEmpty(), !kept);
    QCOMPARE(w.h.host().statusText().isEmpty(), !kept);
    QCOMPARE(list->windowTitle() == QStringLiteral("Pozycje dokumentów sprzedaży"), !kept);
    if (kept)
        QCOMPARE(sorted(rows(list)), (QStringList { "1/05#2", "O'1#1" }));
}

void TestKarFapoz::columnSetups_data()
{
    QTest::addColumn<QString>("podstawa");
    QTest::addColumn<QString>("sposob");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QList<int>>("hidden");
    using L = QList<int>;
    // Shown and hidden hold grid column indexes; a column in neither list is not checked.
    QTest::newRow("net, per line") << "NETTO"
                                   << "POZYCJA" << L { 11, 12, 15, 16 } << L { 14, 17 };
    QTest::newRow("gross, per line") << "BRUTTO"
                                     << "POZYCJA" << L { 14, 15, 16, 17 } << L { 11, 12 };
    QTest::newRow("net, footer") << "NETTO"
                                 << "STOPKA" << L { 11, 12 } << L { 14, 15, 16, 17 };
    // Gross with a footer keeps column 15 but hides column 16, which gross per line shows.
    QTest::newRow("gross, footer") << "BRUTTO"
                                   << "STOPKA" << L { 14, 15, 17 } << L { 11, 12, 16 };
    // Empty basis and way give the same columns as gross per line.
    QTest::newRow("an unknown basis counts as gross") << ""
                                                      << "" << L { 14, 15, 16, 17 } << L { 11, 12 };
}

void TestKarFapoz::columnSetups()
{
    QFETCH(QString, podstawa);
    QFETCH(QString, sposob);
    QFETCH(QList<int>, shown);
    QFETCH(QList<int>, hidden);
    World w;
    KarFapoz *list = openList();
    // Start from the opposite set-up, as a register change does.
    World::setRegister(1,
        podstawa == QLatin1String("NETTO") ? QStringLiteral("BRUTTO") : QStringLiteral("NETTO"),
        sposob == QLatin1String("STOPKA") ? QStringLiteral("POZYCJA") : QStringLiteral("STOPKA"));
    list->RejestrChange();
    World::setRegister(1, podstawa, sposob);
    list->RejestrChange();
    // The message names the failing column.
    for (int c : shown)
        QVERIFY2(list->grid()->isColumnVisible(c), qPrintable(QString::number(c)));
    for (int c : hidden)
        QVERIFY2(!list->grid()->isColumnVisible(c), qPrintable(QString::number(c)));
}

void TestKarFapoz::sumsCoverTheFilteredRows()
{
    World w;
    // The register is set before opening so that the list opens in the gross per-line set-up.
    World::setRegister(1, QStringLiteral("BRUTTO"), QStringLiteral("POZYCJA"));
    KarFapoz *list = openList();
    list->grid()->setRow(0);
    // Ilość > 1 leaves 1/05#1 (2.5 kg) and 1/05#2 (4 szt).
    const FilterSql sql = FilterBuildSql(
        { { QStringLiteral("Ilość"), QStringLiteral(">"), QStringLiteral("większe"),
            QStringLiteral("1"), QStringLiteral("fapoz.ilosc"), QStringLiteral("And") } },
        list->DataSource()->query());
    UserFilterParamsSet(list, sql.where, sql.whereParams);
    list->KarRefresh(true, sql.where, QString(), QStringLiteral("Ilość > 1"), QStringLiteral("F"));
    list->KarSumuj(true);
    QVERIFY(list->sumsShown());
    vui::FlexGrid *sums = list->strip()->gridSuma;
    // Sums column k + 1 stands under list column k.
    QCOMPARE(sums->textMatrix(0, 1), QStringLiteral("2"));
    QCOMPARE(sums->textMatrix(0, 9), QStringLiteral("RAZEM"));
    // 2.5 + 4 = 6,5, written with a decimal comma.
    QCOMPARE(sums->textMatrix(0, 10), QStringLiteral("6,5"));
    // Net 10.10 + 20.00 = 30,10.
    QCOMPARE(sums->textMatrix(0, 13), QStringLiteral("30,10")); // under the hidden column 12
    // Gross 12.42 + 21.60 = 34,02.
    QCOMPARE(sums->textMatrix(0, 16), QStringLiteral("34,02"));
    // VAT 2.32 + 1.60 = 3,92.
    QCOMPARE(sums->textMatrix(0, 17), QStringLiteral("3,92"));
    QCOMPARE(sums->textMatrix(0, 18), QString()); // the shown net column 17 has none
    // A quick filter re-runs the sums with the list.
    UiHarness::find<vui::KelCombo>(list, QStringLiteral("cmbIndjed"))->setValue("kg");
    // Only 1/05#1 remains, so the count is 1 and the net is 10,10.
    QCOMPARE(sums->textMatrix(0, 1), QStringLiteral("1"));
    QCOMPARE(sums->textMatrix(0, 13), QStringLiteral("10,10"));
    list->KarSumuj(false);
    QVERIFY(!list->sumsShown());
}

// The lines of a euro invoice count with their shares of its złoty figures, those of one without
// a rate in no sum, its document named under the last column, "Waluta", which names each row's
// unit; the columns before it keep their places, as stored layouts address them.
void TestKarFapoz::sumsInZloty()
{
    World w;
    // At 4,3050: 59,90 (VAT 13,78) and 149,00 (VAT 34,27) at 23 %. The rate: 208,90 → 899,31
    // (899,3145), 48,05 → 206,86 (206,85525); the lines cut 257,86 (257,8695) + 641,44 (641,445)
    // and 59,32 (59,3229) + 147,53 (147,53235), the grosz missing each time to the first (the
    // larger part cut): 257,87 + 641,44 and 59,33 + 147,53.
    World::exec(QStringLiteral(
        "INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, Indkon, Indwal, Kurs) "
        "VALUES (1, 'FVAT', 'E/1', '2024-05-21', 5, 2024, 1, 'EUR', 4.305), (1, 'FVAT', 'N/1', "
        "'2024-05-22', 5, 2024, 1, 'EUR', NULL)"));
    // Each tuple gives the number, position, net and VAT of one line; gross is computed as net +
    // VAT.
    for (const auto &[numer, p, net, vat] : { std::tuple("E/1", 1, 59.90, 13.78),
             std::tuple("E/1", 2, 149.00, 34.27), std::tuple("N/1", 1, 100.00, 23.00) })
        World::exec(QStringLiteral("INSERT INTO fapoz (Indrsp, Inddok, Numer, Datawyst, Miesiac, "
                                   "Rok, Pozycja, WskKor, Nazwa, Ilosc, Indjed, Indvat, "
                                   "WartNetto, WartVAT, WartBrutto) VALUES (1, 'FVAT', ?, "
                                   "'2024-05-21', 5, 2024, ?, 0, 'Usługa', 1, 'szt', '23', ?, ?, "
                                   "?)"),
            { QString::fromLatin1(numer), p, net, vat, net + vat });
    KarFapoz *list = openList();
    QCOMPARE(list->grid()->columnCaption(12), QStringLiteral("Wartość netto"));
    QCOMPARE(list->grid()->columnCaption(20), QStringLiteral("Wyróżnik"));
    QCOMPARE(list->grid()->columnCaption(21), QStringLiteral("Waluta"));
    QStringList units;
    // Register 2's line and the April line are outside the list, so six lines remain, each with
    // its currency from column 21.
    for (int r = 0; r < list->DataSource()->recordCount(); ++r)
        units << list->DataSource()->value(r, 2).toString() + QLatin1Char(' ')
                + list->DataSource()->value(r, 21).toString();
    QCOMPARE(sorted(units),
        QStringList({ "1/05 PLN", "1/05 PLN", "E/1 EUR", "E/1 EUR", "N/1 EUR", "O'1 PLN" }));

    list->KarSumuj(true);
    vui::FlexGrid *sums = list->strip()->gridSuma;
    // Net 10,10 + 20,00 + 0,01 + 899,31; gross 12,42 + 21,60 + 0,01 + 1 106,17; VAT 2,32 + 1,60
    // + 0,00 + 206,86.
    const auto cells = [&] {
        QStringList c;
        for (const int k : { 1, 13, 16, 17, 22 })
            c << sums->textMatrix(0, k).replace(QChar(0x00A0), QLatin1Char(' '));
        return c;
    };
    QCOMPARE(cells(),
        QStringList({ "6", "929,42", "1 140,20", "210,78", "PLN, bez kursu: FVAT N/1" }));
    // The lines of 23 % only: net 10,10 + 0,01 + 899,31, gross 12,42 + 0,01 + 1 106,17, VAT
    // 2,32 + 0,00 + 206,86.
    UiHarness::find<vui::KelCombo>(list, QStringLiteral("cmbindvat"))->setValue("23");
    QCOMPARE(cells(),
        QStringList({ "5", "909,42", "1 118,60", "209,18", "PLN, bez kursu: FVAT N/1" }));
    // Without the one lacking a rate: "PLN".
    setText(list, QStringLiteral("txtNumer"), QStringLiteral("E"));
    UiHarness::click(list, QStringLiteral("cmdWybierz"));
    QCOMPARE(cells(), QStringList({ "2", "899,31", "1 106,17", "206,86", "PLN" }));
    list->KarSumuj(false);
}

void TestKarFapoz::resetSortsByIssueDate()
{
    World w;
    KarFapoz *list = openList();
    // Selecting and clicking the number column makes FapozNumberOrder the order.
    list->grid()->setColumnSelection(FapozNumberColumn, FapozNumberColumn);
    list->headClick(FapozNumberColumn, false);
    QCOMPARE(list->KarOrder, FapozNumberOrder);
    QCOMPARE(rows(list).first(), QStringLiteral("1/05#1")); // the highest number first
    // The prompt about column widths is answered in advance, because KarSaveParam("0") shows it.
    w.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Standardowa szerokość kolumn tablicy zostanie ustawiona po ponownym "
                       "otwarciu okna."));
    list->KarSaveParam(QStringLiteral("0"));
    // The reset sets order "2", by issue date, and stores it in the registry under "Order "
    // followed by the section name.
    QCOMPARE(list->KarOrder, QStringLiteral("2"));
    QCOMPARE(rows(list).first(), QStringLiteral("O'1#1")); // issued 2 May
    QCOMPARE(RegParProgRead(QStringLiteral("Order Pozycje dokumentów sprzedaży"), QString()),
        QStringLiteral("2"));
}

void TestKarFapoz::headerClickOnNumberAndPopup()
{
    World w;
    KarFapoz *list = openList();
    // activated enables the list's menu actions and deactivated disables them again, as the last
    // check shows.
    list->activated();
    for (const char *name : { "mnuKarZnajdz", "mnuKarFiltr", "mnuEdycjaZaznaczWiersze",
             "mnuEdycjaKopiujWiersze", "mnuBazaDrukuj", "mnuKarSumuj" })
        QVERIFY2(w.h.host().action(QString::fromLatin1(name))->isEnabled(), name);
    // A right click over the second row: that row becomes current, the pop-up has no editing.
    list->grid()->setRow(0);
    // The click lands in the centre of row 1, column 2, while row 0 is current.
    const QRect cell = list->grid()->visualRect(list->DataSource()->index(1, 2));
    QTest::mouseClick(list->grid()->viewport(), Qt::RightButton, {}, cell.center());
    QCOMPARE(w.h.host().lastPopup, QStringLiteral("mnuRSlownik"));
    QCOMPARE(list->grid()->row(), 1);
    for (const char *name : { "mnuRSNowy", "mnuRSPopraw", "mnuRSUsun", "mnuRSRozlicz" })
        QVERIFY2(!w.h.host().popupItems.value(QString::fromLatin1(name)).visible, name);
    QVERIFY(w.h.host().popupItems.value(QStringLiteral("mnuRSSumuj")).visible);
    list->deactivated();
    QVERIFY(!w.h.host().action(QStringLiteral("mnuKarZnajdz"))->isEnabled());
}

void TestKarFapoz::fontAndBaseChange()
{
    World w;
    KarFapoz *list = openList();
    list->KarSumuj(true);
    // The list font size reaches the grid, its header and the sums row; 0 leaves them alone.
    RegSettings().OpcjaCzcionkaKartoteki = QStringLiteral("13");
    list->GridRefresh();
    QCOMPARE(list->grid()->font().pointSizeF(), 13.0);
    QCOMPARE(list->grid()->horizontalHeader()->font().pointSizeF(), 13.0);
    QCOMPARE(list->strip()->gridSuma->font().pointSizeF(), 13.0);
    RegSettings().OpcjaCzcionkaKartoteki = QStringLiteral("0");
    list->GridRefresh();
    QCOMPARE(list->grid()->font().pointSizeF(), 13.0);

    // Another database: the opening runs again, the stored filter goes and the lines of the
    // file now open are listed.
    const FilterSql sql = FilterBuildSql(
        { { QStringLiteral("J.m."), QStringLiteral("="), QStringLiteral("równe"),
            QStringLiteral("'kg'"), QStringLiteral("fapoz.indjed"), QStringLiteral("And") } },
        list->DataSource()->query());
    UserFilterParamsSet(list, sql.where, sql.whereParams);
    list->KarRefresh(
        true, sql.where, QString(), QStringLiteral("J.m. równe kg"), QStringLiteral("Kg"));
    QCOMPARE(rows(list), QStringList { "1/05#1" });
    // The doubled quote matches the number O'1; after this, only the two 1/05 lines remain in May.
    World::exec(QStringLiteral("DELETE FROM fapoz WHERE Numer = 'O''1'"));
    // BaseChange runs the opening again: the kg filter and the title suffix go, and the remaining
    // lines are listed.
    list->BaseChange();
    QVERIFY(list->KarQuery.isEmpty());
    QCOMPARE(list->windowTitle(), QStringLiteral("Pozycje dokumentów sprzedaży"));
    QCOMPARE(sorted(rows(list)), (QStringList { "1/05#1", "1/05#2" }));
}

QTEST_MAIN(TestKarFapoz)
#include "test_karfapoz.moc"
