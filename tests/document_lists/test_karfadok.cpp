// The sales document list karFADOK and the sales-document picker dajFADOK on a small fixture:
// the quick filters and their descriptions as one table (a number prefix, a tax number, a name,
// an apostrophe, a typed *), the stored filter kept or dropped, a tampered and a reset order, the
// column set-ups, the sums strip, re-positioning after a save, the delete with its questions, its
// rollback and its checks repeated under the lock while another station works, the picker's kinds, hand-over and hidden registers, and the number order (the
// list's, numbering's and the continuity check's) and the closed-month test read from indexes.

#include "core/basepar.h"
#include "core/connection.h"
#include "core/regstore.h"
#include "core/user.h"
#include "core/usersfixture.h"
#include "document_lists/cashlink.h"
#include "document_lists/dajfadok.h"
#include "document_lists/install.h"
#include "document_lists/karfadok.h"
#include "forms_common/continuity.h"
#include "forms_common/filters.h"
#include "forms_common/sumsrow.h"
#include "main_window/numbering.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <tuple>

#include <sqlite3.h>

using uitest::UiHarness;

namespace {

// Each test builds one on its stack, so the globals it sets (current register, period, program
// flags) are put back when the test returns, also after a failed check. The constructor opens the
// database, fills it, makes register 1 current and sets the period to May 2024.
struct World {
    UiHarness h;
    World()
    {
        // The database must be open before fill() inserts the fixture rows.
        usersfixture::openAsEditor(h.databasePath());
        fill();
        // The kinds match register 1 as fill() stores it, so the list's kind combo offers FVAT and
        // KFVAT.
        setRegister(1, QStringLiteral("FVAT,KFVAT"));
        // With May 2024 as the period, register 1's list shows four documents: 12, 120, 112 and
        // O'5. The April document 7/04/2024 and register 2's B1 stay out.
        OkresMiesiac = 5;
        OkresRok = 2024;
    }
    ~World()
    {
        // The harness's own checks run while the windows still exist. Only then are the windows
        // closed and the globals reset.
        h.verify();
        uitest::UiHarness::closeWindows();
        SpRejestrBiezacy = SpRejestr();
        OkresMiesiac = 0;
        OkresRok = 0;
        // deleteRollsBackTheLinks switches these flags on. Resetting them here keeps the next test
        // free of links to other modules.
        ProgramZM = ProgramTR = ProgramKasa = false;
        usersfixture::resetCore();
    }
    // Replaces the whole current register with a default SpRejestr first. Any field not passed
    // here (NumEdycja, MiesiacVAT, KasaIndrka) therefore returns to its default, so a test has to
    // set such a field after calling this.
    static void setRegister(qint32 indrsp, const QString &dokumenty,
        const QString &podstawa = QStringLiteral("NETTO"),
        const QString &sposob = QStringLiteral("POZYCJA"))
    {
        SpRejestrBiezacy = SpRejestr();
        SpRejestrBiezacy.Indrsp = indrsp;
        SpRejestrBiezacy.Dokumenty = dokumenty;
        SpRejestrBiezacy.PodstawaVAT = podstawa;
        SpRejestrBiezacy.SposobVAT = sposob;
    }
    static void exec(const QString &sql, const QVariantList &params = {})
    {
        BaseDatabase.execute(sql, params);
    }
    // The year is always 2024. Zaplacono 0 leaves the document unpaid, and Wskzam 0 leaves its
    // month open; the delete tests set Wskzam to -1 to close it.
    static void dok(int rsp, const char *kind, const QString &numer, const char *date, int month,
        int kon, int fpl, double brutto)
    {
        exec(QStringLiteral("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, "
                            "Indkon, Indfpl, WartBrutto, Zaplacono, Wskzam) "
                            "VALUES (?, ?, ?, ?, ?, 2024, ?, ?, ?, 0, 0)"),
            { rsp, QString::fromLatin1(kind), numer, QString::fromLatin1(date), month, kon, fpl,
                brutto });
    }
    // Register 1 (monthly numbering) in May: 12, 120, 112 (a correction), O'5; in April: 7.
    // Register 2: B1. Register 3 exists but is hidden from the user in the picker's test.
    static void fill()
    {
        // The numide values and the apostrophe are what the quick filters search: "7790" finds
        // contractor 1's tax number, and "o'b" finds O'Brien (the doubled quote is SQL escaping).
        exec(QStringLiteral("INSERT INTO swkon (Indkon, symbol, nazwa, numide) VALUES "
                            "(1, 'HA', 'Hurtownia Alfa', '7790001122'), "
                            "(2, 'DE', 'Detal', '5260001'), (3, 'OB', 'O''Brien', '1234')"));
        exec(QStringLiteral(
            "INSERT INTO swfpl (Indfpl, nazwa) VALUES (1, 'gotówka'), (2, 'przelew')"));
        // Three registers with monthly numbering (NumMiesieczna -1). Register 2 alone has a gross
        // basis, which the picker's lines grid shows. The picker test hides register 3.
        for (const auto &[id, name] :
            { std::pair { 1, "Sprzedaż" }, { 2, "Eksport" }, { 3, "Ukryty" } })
            exec(QStringLiteral("INSERT INTO swrsp (Indrsp, nazwa, Dokumenty, NumSzablon, NumAuto, "
                                "NumEdycja, NumMiesieczna, PodstawaVAT, SposobVAT) VALUES (?, ?, "
                                "'FVAT,KFVAT', 'Numer/Miesiąc/Rok[4]', -1, 0, -1, ?, 'POZYCJA')"),
                { id, QString::fromUtf8(name),
                    id == 2 ? QStringLiteral("BRUTTO") : QStringLiteral("NETTO") });
        // Together with 120, 112 and O'5 it gives May's gross sum for register 1: 100 + 200 − 50 +
        // 10 = 260,00, the figure the sums strip shows.
        dok(1, "FVAT", QStringLiteral("12/05/2024"), "2024-05-12", 5, 1, 1, 100);
        // The highest number by value in May, so the descending number order puts it first. It is
        // also the only document paid by form 2 (przelew).
        dok(1, "FVAT", QStringLiteral("120/05/2024"), "2024-05-20", 5, 2, 2, 200);
        // The correction, for contractor 3 (O'Brien), with a negative gross value.
        dok(1, "KFVAT", QStringLiteral("112/05/2024"), "2024-05-15", 5, 3, 1, -50);
        // A number that starts with a letter. By number value it comes before 12, so the ascending
        // number order and the continuity check put it first.
        dok(1, "FVAT", QStringLiteral("O'5/05/2024"), "2024-05-02", 5, 2, 1, 10);
        // April, so it appears only when the period covers every month; it adds 70 to give 330,00.
        dok(1, "FVAT", QStringLiteral("7/04/2024"), "2024-04-07", 4, 1, 1, 70);
        // Register 2's only document, which keeps it out of register 1's list and sums.
        dok(2, "FVAT", QStringLiteral("B1"), "2024-05-03", 5, 1, 1, 1);
        const auto poz = [](const char *numer, int p, bool kor, const char *nazwa) {
            exec(QStringLiteral("INSERT INTO fapoz (Indrsp, Inddok, Numer, Pozycja, WskKor, Nazwa) "
                                "VALUES (1, 'FVAT', ?, ?, ?, ?)"),
                { QString::fromLatin1(numer), p, kor, QString::fromUtf8(nazwa) });
        };
        poz("12/05/2024", 1, false, "Śruba");
        poz("12/05/2024", 2, false, "Wkręt");
        // The correction has two lines at the same position, told apart by WskKor; the list and
        // the picker both expect "Po" before "Przed".
        poz("112/05/2024", 1, false, "Po");
        poz("112/05/2024", 1, true, "Przed");
    }
};

// The answers of a row's "answer:text" pairs, in order.
void scriptAnswers(UiHarness &h, const QStringList &answers)
{
    // Answers come in "answer:text" pairs, and i + 1 < size drops a trailing single element. Any
    // word other than Yes or No becomes Ok, as the closed-month rows use.
    for (int i = 0; i + 1 < answers.size(); i += 2)
        h.prompts().answer(answers.at(i) == QLatin1String("Yes") ? vui::Answer::Yes
                : answers.at(i) == QLatin1String("No")           ? vui::Answer::No
                                                                 : vui::Answer::Ok,
            answers.at(i + 1));
}

// Loads the list through the window registry under its form name, with a factory for the first
// load, and shows it as a child window.
KarFadok *openList()
{
    auto *w
        = vui::windows().load<KarFadok>(QStringLiteral("karFADOK"), [] { return new KarFadok; });
    vui::showChild(w);
    return w;
}

// Column 2 of the document list holds the document number.
QStringList numbers(vui::QueryListModel *data)
{
    QStringList out;
    for (int r = 0; r < data->recordCount(); ++r)
        out << data->value(r, 2).toString();
    return out;
}

// A plain text sort, so a filter's result can be compared whatever the list's order. For example,
// "112/05/2024" comes before "12/05/2024" because '1' < '2' at the second character, and
// "7/04/2024" comes before "O'5/05/2024" because digits sort before letters.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// The steps of a statement's plan, "; "-joined.
QString planOf(const QString &sql, const QVariantList &params)
{
    // EXPLAIN QUERY PLAN gives one row per step, with the step's text in the last column. The
    // steps are joined into one string so a check can look for an index name or for "TEMP B-TREE",
    // which marks a sort.
    QStringList steps;
    dao::Recordset rs
        = BaseDatabase.openRecordset(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
    for (; !rs.eof(); rs.moveNext())
        steps << rs.value(rs.fieldCount() - 1).toString();
    return steps.join(QStringLiteral("; "));
}

// The list's key query as the list runs it: its order, then the row key as the tie-break.
QString listPlan(const vui::QuerySpec &q)
{
    // Appends the row key expressions after the list's order, the same tie-break the list adds, so
    // the plan checked is the plan the list gets.
    const QString keys = q.keyExpressions().join(QStringLiteral(", "));
    return planOf(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4, %1")
                      .arg(keys, q.from, q.where, q.orderByText()),
        q.params);
}

// The statements the program's connection prepares while f runs.
template <typename F> QStringList statementsOf(F &&f)
{
    // Registers a statement trace on the program's connection. With SQLITE_TRACE_STMT the last
    // argument is the statement's SQL text, and ctx is the list that collects it.
    QStringList out;
    sqlite3_trace_v2(
        BaseDatabase.handle(), SQLITE_TRACE_STMT,
        [](unsigned, void *ctx, void *, void *x) {
            static_cast<QStringList *>(ctx)->append(
                QString::fromUtf8(static_cast<const char *>(x)));
            return 0;
        },
        &out);
    f();
    // A zero mask removes the callback before out goes out of scope; otherwise later statements
    // would append to a list that no longer exists.
    sqlite3_trace_v2(BaseDatabase.handle(), 0, nullptr, nullptr);
    return out;
}

// An editor standing in for dokFADOK: records what the picker hands over.
struct Opener : QWidget, vui::PickerOpener {
    // What WpiszFADOK returns: true tells the picker the hand-over was taken, and the picker then
    // hides; false keeps it shown on its row.
    bool answer = true;
    QString mode;
    QStringList lines;
    QString numer;
    bool WpiszFADOK(dao::Recordset &rstDok, dao::Recordset &rstPoz, const QString &m) override
    {
        mode = m;
        numer = rstDok.value(QStringLiteral("Numer")).toString();
        lines.clear();
        // Reads the lines recordset to its end. lines is cleared first, so each hand-over records
        // only its own lines.
        for (; !rstPoz.eof(); rstPoz.moveNext())
            lines << rstPoz.value(QStringLiteral("Nazwa")).toString();
        return answer;
    }
};

// Loads the picker, ties it to the opener that receives the hand-over, then chooses the register
// it lists.
DajFadok *openPicker(Opener *opener, qint32 rejestr)
{
    auto *p
        = vui::windows().load<DajFadok>(QStringLiteral("dajFADOK"), [] { return new DajFadok; });
    p->setOknoParent(opener);
    p->cmbRejestr()->setValue(rejestr);
    p->show();
    return p;
}

} // namespace

class TestKarFadok : public QObject {
    Q_OBJECT

private slots:
    void opensFromTheCatalogue();
    void quickFilters_data();
    void quickFilters();
    void storedFilterAndOrders();
    void columnSetups();
    void sumsStrip();
    void sumsStripInZloty();
    void refreshRowClearsAnotherMonth();
    void refreshRowKeepsTheScreenForNew();
    void deleteChecks_data();
    void deleteChecks();
    void deleteRollsBackTheLinks();
    void deleteChecksHoldUnderTheLock_data();
    void deleteChecksHoldUnderTheLock();
    void picker();
    void numberingReadsTheIndexes();
};

// Installing the module puts both forms in the window catalogue. The list is then built through
// the catalogue's factory, not by direct construction, and the cast checks the type the factory
// produces.
void TestKarFadok::opensFromTheCatalogue()
{
    World w;
    DocumentListsInstall();
    QVERIFY(WindowCatalogHas(QStringLiteral("karFADOK")));
    QVERIFY(WindowCatalogHas(QStringLiteral("dajFADOK")));
    auto *list = dynamic_cast<KarFadok *>(vui::windows().load<QWidget>(
        QStringLiteral("karFADOK"), WindowCatalogFactory(QStringLiteral("karFADOK"))));
    QVERIFY(list);
    vui::showChild(list);
    QCOMPARE(list->windowTitle(), QStringLiteral("Dokumenty sprzedaży"));
    QCOMPARE(list->SortOrder, FadokNumberOrder);
    // The number order: the highest number of the month first.
    QCOMPARE(numbers(list->DataSource()).first(), QStringLiteral("120/05/2024"));
    QCOMPARE(list->DataSource()->columns().size(), 36);
    // The right-click pop-up of a document list offers "Rozlicz..." and the editing items.
    list->activated();
    QVERIFY(w.h.host().action(QStringLiteral("mnuKarRozlicz"))->isEnabled());
    // A right click on row 1 also makes row 1 current.
    const QRect cell = list->grid()->visualRect(list->DataSource()->index(1, 2));
    QTest::mouseClick(list->grid()->viewport(), Qt::RightButton, {}, cell.center());
    QCOMPARE(w.h.host().lastPopup, QStringLiteral("mnuRSlownik"));
    QCOMPARE(list->grid()->row(), 1);
    for (const char *name : { "mnuRSRozlicz", "mnuRSNowy", "mnuRSPopraw", "mnuRSUsun" })
        QVERIFY2(w.h.host().popupItems.value(QString::fromLatin1(name)).visible, name);
    QVERIFY(w.h.host().popupItems.value(QStringLiteral("mnuRSNowy")).enabled);
    // The lines of the correction, with the "Korekta" column, after-correction lines first.
    QCOMPARE(list->DataSource()->value(1, 2).toString(), QStringLiteral("112/05/2024"));
    QVERIFY(list->lineGrid()->isColumnVisible(1));
    QCOMPARE(list->lineData()->value(0, 1).toString(), QStringLiteral("Jest"));
    QCOMPARE(list->lineData()->value(1, 1).toString(), QStringLiteral("Było"));
    list->grid()->setRow(2);
    QVERIFY(!list->lineGrid()->isColumnVisible(1));
    list->deactivated();
    QVERIFY(!w.h.host().action(QStringLiteral("mnuKarRozlicz"))->isEnabled());
}

// Each row names the control to set, the value, the numbers expected (in text order) and the
// filter description. Every description that keeps the May period ends with the may suffix.
void TestKarFadok::quickFilters_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("opis");
    const QString may = QStringLiteral("Okres obliczeniowy = 5.2024; ");
    // The number filter matches from the start: "12/…" and "120/…" begin with "12", while "112/…"
    // does not.
    QTest::newRow("12 begins 12 and 120, not 112")
        << "txtNumer"
        << "12" << QStringList { "12/05/2024", "120/05/2024" } << "Numer = 12; " + may;
    QTest::newRow("an apostrophe is a character")
        << "txtNumer"
        << "O'" << QStringList { "O'5/05/2024" } << "Numer = O'; " + may;
    // "*" stands for any start, then "2/" must follow. That matches 12/ and 112/, but not 120/,
    // whose "2" is followed by "0".
    QTest::newRow("a typed * is a wildcard")
        << "txtNumer"
        << "*2/" << QStringList { "112/05/2024", "12/05/2024" } << "Numer = *2/; " + may;
    // A value starting with a digit searches tax numbers. 7790 matches contractor 1 only, whose
    // one May document is 12; 7/04 falls outside the period.
    QTest::newRow("a digit searches tax numbers")
        << "txtNazwa"
        << "7790" << QStringList { "12/05/2024" } << "NIP = 7790; " + may;
    QTest::newRow("a letter searches names")
        << "txtNazwa"
        << "Hurt" << QStringList { "12/05/2024" } << "Nazwa kontrahenta = Hurt; " + may;
    // The name match ignores case: "o'b" finds O'Brien, contractor 3, whose document is 112.
    QTest::newRow("a name with an apostrophe")
        << "txtNazwa"
        << "o'b" << QStringList { "112/05/2024" } << "Nazwa kontrahenta = o'b; " + may;
    QTest::newRow("the kind") << "cmbDokum"
                              << "KFVAT" << QStringList { "112/05/2024" }
                              << "Dokument = KFVAT; " + may;
    // The combo's value is the form's id, 2, and the description shows its name, przelew.
    QTest::newRow("the payment form")
        << "cmbForma"
        << "2" << QStringList { "120/05/2024" } << "Forma płatności = przelew; " + may;
    // Month 0 lists all five of register 1's documents, with B1 still excluded by register. The
    // description is then empty.
    QTest::newRow("period 0: every month")
        << "month"
        << "0"
        << QStringList { "112/05/2024", "12/05/2024", "120/05/2024", "7/04/2024", "O'5/05/2024" }
        << "";
}

void TestKarFadok::quickFilters()
{
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QStringList, expected);
    QFETCH(QString, opis);
    World w;
    KarFadok *list = openList();
    // The period is a global; MonthChange makes the list read it again.
    if (control == QLatin1String("month")) {
        OkresMiesiac = 0;
        list->MonthChange();
    } else if (control.startsWith(QLatin1String("cmb"))) {
        // A combo filters as soon as its value is set. A text box takes effect only through
        // cmdWybierz.
        UiHarness::find<vui::KelCombo>(list, control)->setValue(value);
    } else {
        UiHarness::find<QLineEdit>(list, control)->setText(value);
        UiHarness::click(list, QStringLiteral("cmdWybierz"));
    }
    QCOMPARE(sorted(numbers(list->DataSource())), expected);
    QCOMPARE(list->FiltrOpis(), opis);
}

void TestKarFadok::storedFilterAndOrders()
{
    World w;
    // A tampered stored order never reaches SQL: the list sorts by its first column.
    RegParProgSave(QStringLiteral("Order Dokumenty sprzedaży"), QStringLiteral("1; DROP TABLE x"));
    KarFadok *list = openList();
    QCOMPARE(list->SortOrder, QStringLiteral("1"));
    QCOMPARE(list->DataSource()->recordCount(), 4);

    // Only FVAT leaves 12, 120 and O'5. The user filter on payment form gotówka then narrows these
    // to 12 and O'5, since 120 is przelew.
    UiHarness::find<vui::KelCombo>(list, QStringLiteral("cmbDokum"))->setValue("FVAT");
    const FilterSql sql = FilterBuildSql(
        { { QStringLiteral("Forma płatności"), QStringLiteral("="), QStringLiteral("równe"),
            QStringLiteral("'gotówka'"), QStringLiteral("swfpl.nazwa"), QStringLiteral("And") } },
        list->DataSource()->query());
    UserFilterParamsSet(list, sql.where, sql.whereParams);
    list->KarRefresh(
        true, sql.where, QString(), QStringLiteral("Gotówka; "), QStringLiteral("Gotówkowe"));
    QCOMPARE(sorted(numbers(list->DataSource())), (QStringList { "12/05/2024", "O'5/05/2024" }));
    QCOMPARE(list->FiltrOpis(),
        QStringLiteral("Dokument = FVAT; Okres obliczeniowy = 5.2024; Gotówka; "));
    QCOMPARE(w.h.host().statusText(), QStringLiteral("Filtr: Gotówkowe"));
    // With true the user filter stays: two rows. With false it is dropped, leaving the kind
    // filter's three rows and an empty status text.
    list->KarRefresh(true); // the timer keeps it
    QCOMPARE(list->DataSource()->recordCount(), 2);
    list->KarRefresh(false); // a quick filter drops it
    QCOMPARE(list->DataSource()->recordCount(), 3);
    QCOMPARE(list->FiltrOpis(), QStringLiteral("Dokument = FVAT; Okres obliczeniowy = 5.2024; "));
    QVERIFY(w.h.host().statusText().isEmpty());

    // The reset stores the number order without its blank; the number column still toggles.
    w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Standardowa szerokość kolumn"));
    list->KarSaveParam(QStringLiteral("0"));
    // FadokNumberOrder ends in a blank. The reset stores and applies it trimmed.
    QCOMPARE(list->SortOrder, FadokNumberOrder.trimmed());
    QCOMPARE(RegParProgRead(QStringLiteral("Order Dokumenty sprzedaży"), QString()),
        FadokNumberOrder.trimmed());
    QCOMPARE(numbers(list->DataSource()).first(), QStringLiteral("120/05/2024"));
    list->grid()->setColumnSelection(FadokNumberColumn, FadokNumberColumn);
    // The first click on the number column turns the order ascending, which puts O'5 first. The
    // second click returns to descending, with 120 first.
    list->headClick(FadokNumberColumn, false);
    QCOMPARE(numbers(list->DataSource()).first(), QStringLiteral("O'5/05/2024"));
    list->headClick(FadokNumberColumn, false);
    QCOMPARE(numbers(list->DataSource()).first(), QStringLiteral("120/05/2024"));
}

void TestKarFadok::columnSetups()
{
    World w;
    // Register 0 with no kinds: no register is current.
    World::setRegister(0, QString());
    KarFadok *list = openList();
    // No register: "Nowy" offers to define one; the rest is off and the list empty.
    QVERIFY(UiHarness::find<QPushButton>(list, QStringLiteral("cmdNowy"))->isEnabled());
    QVERIFY(!UiHarness::find<QPushButton>(list, QStringLiteral("cmdPopraw"))->isEnabled());
    QVERIFY(!UiHarness::find<QPushButton>(list, QStringLiteral("cmdUsun"))->isEnabled());
    QCOMPARE(list->DataSource()->recordCount(), 0);
    // Columns 13 to 16 are hidden while no register is current. They appear for register 1 with
    // the settings below.
    for (int c = 13; c <= 16; ++c)
        QVERIFY(!list->grid()->isColumnVisible(c));
    // "Nowy" asks for a register first; No opens no editor.
    w.h.prompts().answer(vui::Answer::No, QStringLiteral("zdefiniowanie przynajmniej jednego"));
    list->cmdNowy_Click();
    QVERIFY(!vui::windows().find(QStringLiteral("dokFADOK")));

    World::setRegister(
        1, QStringLiteral("FVAT,KFWDT"), QStringLiteral("BRUTTO"), QStringLiteral("STOPKA"));
    // With MiesiacVAT on, column 4 is captioned "Mies.sprz.". The later setRegister clears it, and
    // the caption goes back to "Data sprz.".
    SpRejestrBiezacy.MiesiacVAT = true;
    list->RejestrChange();
    QVERIFY(UiHarness::find<QPushButton>(list, QStringLiteral("cmdUsun"))->isEnabled());
    for (int c = 13; c <= 16; ++c)
        QVERIFY(list->grid()->isColumnVisible(c));
    QCOMPARE(list->grid()->columnCaption(4), QStringLiteral("Mies.sprz."));
    // Gross basis, footer method: gross price and value; no net columns, no VAT amount.
    const QList<bool> shown { false, false, true, true, false };
    const QList<int> cols { 7, 8, 9, 11, 12 };
    for (int i = 0; i < cols.size(); ++i)
        QCOMPARE(list->lineGrid()->isColumnVisible(cols.at(i)), shown.at(i));

    World::setRegister(1, QStringLiteral("FVAT"));
    list->RejestrChange();
    QCOMPARE(list->grid()->columnCaption(4), QStringLiteral("Data sprz."));
    QVERIFY(!list->grid()->isColumnVisible(13));
}

void TestKarFadok::sumsStrip()
{
    World w;
    KarFadok *list = openList();
    list->KarSumuj(true);
    vui::FlexGrid *sums = list->strip()->gridSuma;
    // Sums column k + 1 stands under list column k: the count under "Dokument".
    QCOMPARE(sums->textMatrix(0, 2), QStringLiteral("4"));
    QCOMPARE(sums->textMatrix(0, 13), QStringLiteral("260,00"));
    QVERIFY(list->lineGrid()->isHidden());
    // Every month: the documents read in table order, the same register's only.
    OkresMiesiac = 0;
    list->MonthChange();
    // Every month adds April's 7/04 (70): five documents and 330,00. Register 2's B1 stays out.
    QCOMPARE(sums->textMatrix(0, 2), QStringLiteral("5"));
    QCOMPARE(sums->textMatrix(0, 13), QStringLiteral("330,00"));
    OkresMiesiac = 5;
    list->MonthChange();
    // The number filter "X" matches nothing, so the count is 0 and the gross cell is empty rather
    // than 0,00.
    UiHarness::find<QLineEdit>(list, QStringLiteral("txtNumer"))->setText("X");
    UiHarness::click(list, QStringLiteral("cmdWybierz"));
    QCOMPARE(sums->textMatrix(0, 2), QStringLiteral("0"));
    QCOMPARE(sums->textMatrix(0, 13), QString());
    // Changing the register hides the strip and brings back the lines grid that the strip had
    // hidden.
    list->RejestrChange();
    QVERIFY(!list->sumsShown());
    QVERIFY(!list->lineGrid()->isHidden());
}

// The strip adds złoty: a euro invoice counts with its złoty figures, one without a rate in no
// sum and named in the first "Waluta" cell; both the refresh and the strip's own command show it.
void TestKarFadok::sumsStripInZloty()
{
    World w;
    // At 4,3050: 3 × 10,01 EUR at 23 % (VAT 2,30 each) and 10,01 at 8 % (VAT 0,80), paid in full
    // (47,74 EUR). 23 %: 30,03 → 129,28 (129,27915), 6,90 → 29,70 (29,7045); 8 %: 10,01 → 43,09
    // (43,09305), 0,80 → 3,44 (3,444): net 172,37, VAT 33,14, gross 205,51, all paid. Its lines
    // each converted would give 172,38 and its totals 205,52 (47,74 × 4,3050 = 205,5207).
    World::exec(QStringLiteral(
        "INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, Indkon, Indfpl, "
        "Indwal, Kurs, WartNetto, WartVAT, WartBrutto, Zaplacono, Wskzam) VALUES (1, 'FVAT', "
        "'E/05/2024', '2024-05-21', 5, 2024, 1, 1, 'EUR', 4.305, 40.04, 7.70, 47.74, 47.74, 0), "
        "(1, 'FVAT', 'N/05/2024', '2024-05-22', 5, 2024, 1, 1, 'EUR', NULL, 10, 2.3, 12.3, 0, 0)"));
    // E/05/2024's lines: three at 23 % and one at 8 %, each gross equal to net plus VAT. Their
    // converted figures make the expected net 172,37 and VAT 33,14.
    for (const auto &[p, vat, net, vatAmount] : { std::tuple(1, "23", 10.01, 2.30),
             std::tuple(2, "23", 10.01, 2.30), std::tuple(3, "23", 10.01, 2.30),
             std::tuple(4, "8", 10.01, 0.80) })
        World::exec(QStringLiteral("INSERT INTO fapoz (Indrsp, Inddok, Numer, Pozycja, WskKor, "
                                   "Indvat, WartNetto, WartVAT, WartBrutto) VALUES (1, 'FVAT', "
                                   "'E/05/2024', ?, 0, ?, ?, ?, ?)"),
            { p, QString::fromLatin1(vat), net, vatAmount, net + vatAmount });
    KarFadok *list = openList();
    vui::FlexGrid *sums = list->strip()->gridSuma;
    // Twice: by the strip's own command, and by the refresh a change of month runs.
    for (int run = 0; run < 2; ++run) {
        if (run == 0)
            list->KarSumuj(true);
        else
            list->MonthChange();
        // Six documents: May's four plus E/05/2024 and N/05/2024.
        QCOMPARE(sums->textMatrix(0, 2), QStringLiteral("6"));
        // Under net, VAT, gross, the first "Waluta", paid and due (sums column k + 1).
        QStringList cells;
        for (const int c : { 11, 12, 13, 14, 20, 21 })
            cells << sums->textMatrix(0, c);
        // Gross 465,51 = 260,00 + 205,51. Paid is E's 205,51 only. Due is 465,51 − 205,51 =
        // 260,00. N/05/2024, having no rate, is named in the Waluta cell rather than summed.
        QCOMPARE(cells,
            QStringList({ "172,37", "33,14", "465,51", "PLN, bez kursu: FVAT N/05/2024", "205,51",
                "260,00" }));
    }
    // Another station corrects the invoice's rate to 4,0000 (23 %: 120,12 and 27,60; 8 %: 40,04
    // and 3,20): the next sums take the figures as stored now, nothing kept from before.
    {
        // The second connection is closed when the block ends, before the sums are read again.
        dao::Database other = dao::Database::open(w.h.databasePath());
        other.execute(QStringLiteral("UPDATE fadok SET Kurs = 4 WHERE Numer = 'E/05/2024'"));
    }
    list->KarSumuj(true);
    QStringList cells;
    for (const int c : { 11, 12, 13, 14, 20, 21 })
        cells << sums->textMatrix(0, c);
    // At rate 4 the net is 120,12 + 40,04 = 160,16 and the VAT 27,60 + 3,20 = 30,80. Gross becomes
    // 190,96, the total 260,00 + 190,96 = 450,96, and due stays 260,00.
    QCOMPARE(cells,
        QStringList({ "160,16", "30,80", "450,96", "PLN, bez kursu: FVAT N/05/2024", "190,96",
            "260,00" }));
}

void TestKarFadok::refreshRowClearsAnotherMonth()
{
    World w;
    KarFadok *list = openList();
    World::dok(1, "FVAT", QStringLiteral("1/06/2024"), "2024-06-01", 6, 1, 1, 5);
    // The edited document is in June, outside the May period. The list clears the period to every
    // month, lists 5 + 1 = 6 documents and stands on the new one.
    list->KarRefreshRow(QStringLiteral("Popraw"), QStringLiteral("1/06/2024"), QDate(2024, 6, 1));
    QCOMPARE(OkresMiesiac, qint16(0));
    QCOMPARE(list->DataSource()->recordCount(), 6);
    QCOMPARE(
        list->DataSource()->value(list->grid()->row(), 2).toString(), QStringLiteral("1/06/2024"));
}

// An edited document stays on the screen line it had; a new one is made current without scrolling
// the list.
void TestKarFadok::refreshRowKeepsTheScreenForNew()
{
    World w;
    // Eighty more documents, 201 to 280, make the list longer than one screen, so scrolling would
    // show in topRow.
    for (int i = 1; i <= 80; ++i)
        World::dok(1, "FVAT", QStringLiteral("%1/05/2024").arg(i + 200), "2024-05-20", 5, 1, 1, 1);
    KarFadok *list = openList();
    // The list is refreshed so it loads the eighty documents inserted after it opened.
    list->KarRefresh(true);
    vui::DataGrid *grid = list->grid();
    grid->setRow(0);
    grid->setTopRow(0);
    World::dok(1, "FVAT", QStringLiteral("300/05/2024"), "2024-05-21", 5, 1, 1, 1);
    // For "Nowy", the new document becomes current while topRow stays 0.
    list->KarRefreshRow(QStringLiteral("Nowy"), QStringLiteral("300/05/2024"), QDate(2024, 5, 21));
    QCOMPARE(list->DataSource()->value(grid->row(), 2).toString(), QStringLiteral("300/05/2024"));
    QCOMPARE(grid->topRow(), 0);

    grid->setRow(2);
    grid->setTopRow(0);
    // For "Popraw", the document keeps its screen line: with the cursor two lines below the top,
    // topRow becomes row − 2, held at 0 at the start of the list.
    list->KarRefreshRow(
        QStringLiteral("Popraw"), QStringLiteral("300/05/2024"), QDate(2024, 5, 21));
    const int row = grid->row();
    QCOMPARE(list->DataSource()->value(row, 2).toString(), QStringLiteral("300/05/2024"));
    QCOMPARE(grid->topRow(), qMax(0, row - 2));
}

// numer is a document number or a key word: "closed", "only" or "view" each stand for a set-up
// that deleteChecks builds.
void TestKarFadok::deleteChecks_data()
{
    QTest::addColumn<QString>("numer");
    QTest::addColumn<bool>("numEdycja");
    QTest::addColumn<QStringList>("answers"); // answer:text pairs of the questions, in order
    QTest::addColumn<bool>("deleted");
    QTest::newRow("closed month: only its message")
        << "closed" << false << QStringList { "Ok", "należy do zamkniętego miesiąca" } << false;
    // 12 is not the month's last number, because 120 is higher. Without number editing, only the
    // last document may be deleted.
    QTest::newRow("not the last, no number editing, No")
        << "12/05/2024" << false
        << QStringList { "No", "Usunięty może zostać tylko ostatni dokument" } << false;
    QTest::newRow("not the last, no number editing, Yes opens it for editing")
        << "12/05/2024" << false << QStringList { "Yes", "Chcesz poprawić dokument teraz?" }
        << false;
    QTest::newRow("not the last, number editing, No")
        << "12/05/2024" << true << QStringList { "No", "opcja edycji numeru" } << false;
    // With number editing, the first Yes leads to the usual confirmation, and a second Yes
    // deletes.
    QTest::newRow("not the last, number editing, Yes, confirmed")
        << "12/05/2024" << true
        << QStringList { "Yes", "opcja edycji numeru", "Yes",
               "Dokument: 12/05/2024 zostanie usunięty. Usunąć dokument?" }
        << true;
    QTest::newRow("the last, not confirmed")
        << "120/05/2024" << false << QStringList { "No", "zostanie usunięty" } << false;
    QTest::newRow("the last, confirmed")
        << "120/05/2024" << false << QStringList { "Yes", "zostanie usunięty" } << true;
    QTest::newRow("the only document: the list ends empty")
        << "only" << false << QStringList { "Yes", "zostanie usunięty" } << true;
    QTest::newRow("a view-only user: the button does nothing")
        << "view" << false << QStringList {} << false;
}

void TestKarFadok::deleteChecks()
{
    QFETCH(QString, numer);
    QFETCH(bool, numEdycja);
    QFETCH(QStringList, answers);
    QFETCH(bool, deleted);
    World w;
    // Set after World is built, because setRegister in the constructor would otherwise reset it.
    SpRejestrBiezacy.NumEdycja = numEdycja;
    QString target = numer;
    if (numer == QLatin1String("closed")) {
        target = QStringLiteral("120/05/2024");
        World::exec(QStringLiteral("UPDATE fadok SET Wskzam = -1 WHERE Numer = ?"), { target });
    }
    // Register 2 is left with a single document, so after the delete the list has no row to stand
    // on.
    if (numer == QLatin1String("only")) {
        target = QStringLiteral("1/05/2024");
        World::exec(QStringLiteral("DELETE FROM fadok WHERE Indrsp = 2"));
        World::dok(2, "FVAT", target, "2024-05-03", 5, 1, 1, 1);
        World::setRegister(2, QStringLiteral("FVAT"));
    }
    // Rights "P" for both the harness and the program's user: the delete button asks nothing and
    // deletes nothing.
    if (numer == QLatin1String("view")) {
        target = QStringLiteral("120/05/2024");
        w.h.setRights(QStringLiteral("P"));
        UserRights = QStringLiteral("P");
    }
    KarFadok *list = openList();
    // findFirst searches column 2, the number, and the cursor moves to the row it finds.
    list->grid()->setRow(list->DataSource()->findFirst(2, target));
    scriptAnswers(w.h, answers);
    list->cmdUsun_Click();
    // Every question is titled "Komunikat" except the closed-month message.
    for (const auto &asked : w.h.prompts().asked())
        if (!asked.text.contains(QLatin1String("zamkniętego")))
            QCOMPARE(asked.title, QStringLiteral("Komunikat"));
    const int left
        = BaseDatabase
              .scalar(QStringLiteral("SELECT count(*) FROM fadok WHERE Numer = ?"), { target })
              .toInt();
    QCOMPARE(left == 0, deleted);
    auto *editor = vui::windows().find(QStringLiteral("dokFADOK"));
    // An editor is expected only when the first answer is Yes to the question that offers
    // "poprawić". It must then be open in Popraw mode.
    const bool edits = answers.value(1).contains(QStringLiteral("poprawić"))
        && answers.value(0) == QLatin1String("Yes");
    QCOMPARE(editor != nullptr, edits);
    if (edits)
        QCOMPARE(vui::windowTag(editor), vui::kTagPopraw);
    if (deleted) {
        // A deleted document also loses its lines in fapoz.
        QCOMPARE(
            BaseDatabase
                .scalar(QStringLiteral("SELECT count(*) FROM fapoz WHERE Numer = ?"), { target })
                .toInt(),
            0);
        // The cursor stands on the neighbour, when there is one.
        QCOMPARE(list->grid()->row() >= 0, numer != QLatin1String("only"));
        QVERIFY(!numbers(list->DataSource()).contains(target));
    }
}

void TestKarFadok::deleteRollsBackTheLinks()
{
    World w;
    // These flags, and the register's cash register 1, make the delete look for links in zmdok,
    // trdok and kadok.
    ProgramZM = ProgramTR = ProgramKasa = true;
    SpRejestrBiezacy.KasaIndrka = 1;
    const QString numer = QStringLiteral("120/05/2024");
    World::exec(QStringLiteral("INSERT INTO zmdok (Indrzm, Numer, Indrsp, numrsp) VALUES (1, 'Z1', "
                               "1, ?)"),
        { numer });
    World::exec(QStringLiteral("INSERT INTO trdok (indrtr, Numer, Indrsp, numrsp) VALUES (1, 'T1', "
                               "1, ?)"),
        { numer });
    // Its cash document is in a cash report: No keeps everything.
    World::exec(QStringLiteral("INSERT INTO kadok (indrka, numer, Inddok, Numrap, ZRodzaj, "
                               "ZRejestr, ZNumer, rok, miesiac) VALUES (1, '1', 'KP', 'R1', 'SPR', "
                               "1, ?, 2024, 5)"),
        { numer });
    KarFadok *list = openList();
    list->grid()->setRow(list->DataSource()->findFirst(2, numer));
    w.h.prompts().answer(vui::Answer::Yes, QStringLiteral("zostanie usunięty"));
    w.h.prompts().answer(vui::Answer::No, QStringLiteral("ujęty w raporcie kasowym"));
    // The confirmation gets Yes but the cash-report question gets No, so the invoice and both
    // links stay as they were.
    list->cmdUsun_Click();
    QCOMPARE(
        BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM fadok WHERE Numer = ?"), { numer })
            .toInt(),
        1);
    for (const char *t : { "zmdok", "trdok" })
        QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT numrsp FROM ") + QString::fromLatin1(t))
                     .toString(),
            numer);
    // Yes: deleted; the links are cleared with it and the reported cash document stays.
    w.h.prompts().answer(vui::Answer::Yes, QStringLiteral("zostanie usunięty"));
    w.h.prompts().answer(vui::Answer::Yes, QStringLiteral("ujęty w raporcie kasowym"));
    // Yes to both questions: the invoice goes, zmdok and trdok get a Null indrsp and an empty
    // numrsp, and the kadok row stays.
    list->cmdUsun_Click();
    QCOMPARE(
        BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM fadok WHERE Numer = ?"), { numer })
            .toInt(),
        0);
    for (const char *t : { "zmdok", "trdok" }) {
        QVERIFY(BaseDatabase.scalar(QStringLiteral("SELECT indrsp FROM ") + QString::fromLatin1(t))
                    .isNull());
        QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT numrsp FROM ") + QString::fromLatin1(t))
                     .toString(),
            QString());
    }
    QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM kadok")).toInt(), 1);
    // The harness recorded no question asked while a transaction was open.
    QVERIFY(w.h.prompts().inTransaction().isEmpty());
}

void TestKarFadok::deleteChecksHoldUnderTheLock_data()
{
    QTest::addColumn<bool>("numEdycja");
    // other holds the statements a second connection runs while the confirmation is on screen.
    // left holds the Uwagi found under 120/05/2024 afterwards: "(bez uwag)" for a row with no
    // remark, empty when no row is left.
    QTest::addColumn<QStringList>("other"); // what another station does while the user confirms
    QTest::addColumn<QStringList>("answers"); // answer:text pairs after the confirmation
    QTest::addColumn<QString>("left"); // the remarks of what is stored under the number after
    // Inserting 121 makes 120 no longer the last number, so the check under the lock must see the
    // new row.
    const QString next = QStringLiteral(
        "INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, Wskzam) VALUES (1, "
        "'FVAT', '121/05/2024', '2024-05-21', 5, 2024, 0)");
    const QString kept = QStringLiteral("(bez uwag)");
    QTest::newRow("the next number saved: only the last may be deleted")
        << false << QStringList { next }
        << QStringList { "No", "Usunięty może zostać tylko ostatni dokument" } << kept;
    // With number editing, the extra question appears; Yes deletes 120 anyway, so no row is left.
    QTest::newRow("the next number saved, number editing: asked again, Yes deletes it")
        << true << QStringList { next } << QStringList { "Yes", "opcja edycji numeru" }
        << QString();
    QTest::newRow("the month closed")
        << false
        << QStringList { QStringLiteral(
               "UPDATE fadok SET Wskzam = -1 WHERE Rok = 2024 AND Miesiac = 5") }
        << QStringList { "Ok", "należy do zamkniętego miesiąca" } << kept;
    QTest::newRow("the document changed")
        << false
        << QStringList { QStringLiteral("UPDATE fadok SET Uwagi = 'zmieniony' WHERE Numer = "
                                        "'120/05/2024'") }
        << QStringList { "Ok", "został zmieniony na innym stanowisku" }
        << QStringLiteral("zmieniony");
    // The number exists again but belongs to another row. The check treats this as a change and
    // leaves the other invoice in place.
    QTest::newRow("deleted, and its number given to another invoice")
        << false
        << QStringList { QStringLiteral("DELETE FROM fadok WHERE Numer = '120/05/2024'"),
               QStringLiteral("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, "
                              "Uwagi, Wskzam) VALUES (1, 'FVAT', '120/05/2024', '2024-05-22', 5, "
                              "2024, 'cudzy', 0)") }
        << QStringList { "Ok", "został zmieniony na innym stanowisku" } << QStringLiteral("cudzy");
    QTest::newRow("deleted at another station")
        << false
        << QStringList { QStringLiteral("DELETE FROM fadok WHERE Numer = '120/05/2024'") }
        << QStringList { "Ok", "został zmieniony lub usunięty na innym stanowisku" } << QString();
    // Renumbered elsewhere looks the same as deleted: neither is claimed.
    QTest::newRow("renumbered at another station")
        << false
        << QStringList { QStringLiteral(
               "UPDATE fadok SET Numer = '999/05/2024' WHERE Numer = '120/05/2024'") }
        << QStringList { "Ok", "został zmieniony lub usunięty na innym stanowisku" } << QString();
}

void TestKarFadok::deleteChecksHoldUnderTheLock()
{
    QFETCH(bool, numEdycja);
    QFETCH(QStringList, other);
    QFETCH(QStringList, answers);
    QFETCH(QString, left);
    World w;
    SpRejestrBiezacy.NumEdycja = numEdycja;
    const QString numer = QStringLiteral("120/05/2024");
    // The second station opens its own connection before the list, so its writes come from another
    // connection.
    dao::Database station = dao::Database::open(w.h.databasePath());
    KarFadok *list = openList();
    list->grid()->setRow(list->DataSource()->findFirst(2, numer));
    // The callback runs the other station's statements once the confirmation is answered, so they
    // land between the checks before the question and the delete itself.
    w.h.prompts().answer(vui::Answer::Yes, QStringLiteral("zostanie usunięty"), [&] {
        for (const QString &sql : std::as_const(other))
            station.execute(sql);
    });
    scriptAnswers(w.h, answers);
    list->cmdUsun_Click();
    // The station is closed before the database is read back.
    station.close();
    for (const auto &asked : w.h.prompts().asked())
        QCOMPARE(asked.title, QStringLiteral("Komunikat"));
    // What the other station left stands: the next number, the closed month, its document.
    const QVariant stored = BaseDatabase.scalar(
        QStringLiteral("SELECT ifnull(Uwagi, '(bez uwag)') FROM fadok WHERE Numer = ?"), { numer });
    QCOMPARE(stored.isNull() ? QString() : stored.toString(), left);
    // When the other station closed May, no May document may be left open by the attempted delete.
    if (other.constFirst().contains(QLatin1String("Wskzam = -1")))
        QCOMPARE(BaseDatabase
                     .scalar(QStringLiteral("SELECT count(*) FROM fadok WHERE Miesiac = 5 AND "
                                            "Wskzam = 0"))
                     .toInt(),
            0);
}

void TestKarFadok::picker()
{
    World w;
    // The stored parameter "3," is what keeps register 3 out of the picker's register combo.
    BaseParSave(BaseDatabase, QStringLiteral("WYKADswrsp"), QStringLiteral("3,"));
    Opener opener;
    DajFadok *p = openPicker(&opener, 1);
    // A hidden register is not offered.
    QVERIFY(p->cmbRejestr()->Exists(2));
    QVERIFY(!p->cmbRejestr()->Exists(3));
    // Only the kinds present; every month.
    QVERIFY(p->cmbDokum()->Exists(QStringLiteral("FVAT")));
    QVERIFY(p->cmbDokum()->Exists(QStringLiteral("KFVAT")));
    // The picker ignores the period: all five of register 1's documents, sorted by column 1.
    QCOMPARE(p->DataSource()->recordCount(), 5);
    QCOMPARE(p->SortOrder, QStringLiteral("1"));
    // A refusal keeps the picker shown on its row.
    p->grid()->setRow(p->DataSource()->findFirst(2, QStringLiteral("112/05/2024")));
    // A refusal from the opener still hands over 112 and its lines, but leaves the picker shown
    // and on the same row.
    opener.answer = false;
    p->Wpisz(QStringLiteral("dokument"));
    QCOMPARE(opener.numer, QStringLiteral("112/05/2024"));
    // After-correction lines first (Yes is -1, so "WskKor DESC" puts them first).
    QCOMPARE(opener.lines, (QStringList { "Po", "Przed" }));
    QVERIFY(p->isVisible());
    QCOMPARE(p->DataSource()->value(p->grid()->row(), 2).toString(), QStringLiteral("112/05/2024"));
    // A double click on the lines hands over "pozycje"; taken: the picker hides.
    opener.answer = true;
    // The current row is still 112, whose two lines a double click on the lines grid hands over as
    // "pozycje".
    QVERIFY(p->lineData()->recordCount() == 2);
    emit p->lineGrid()->dblClick();
    QCOMPARE(opener.mode, QStringLiteral("pozycje"));
    QVERIFY(!p->isVisible());
    // A typed date narrows the list; the reset sorts by the kind.
    p->show();
    w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Standardowa szerokość kolumn"));
    // The picker's reset sorts by column 2, the kind, so an FVAT row comes first.
    p->KarSaveParam(QStringLiteral("0"));
    QCOMPARE(p->SortOrder, QStringLiteral("2"));
    QCOMPARE(p->DataSource()->value(0, 1).toString(), QStringLiteral("FVAT"));
    // Its pop-up: find, filter and the settings only.
    const QRect cell = p->grid()->visualRect(p->DataSource()->index(0, 2));
    QTest::mouseClick(p->grid()->viewport(), Qt::RightButton, {}, cell.center());
    QCOMPARE(w.h.host().lastPopup, QStringLiteral("mnuRSlownik"));
    // The picker's pop-up hides new, edit, delete and sums.
    for (const char *name : { "mnuRSNowy", "mnuRSPopraw", "mnuRSUsun", "mnuRSSumuj" })
        QVERIFY2(!w.h.host().popupItems.value(QString::fromLatin1(name)).visible, name);
    // The gross-basis register shows gross columns in the lines grid.
    p->cmbRejestr()->setValue(2);
    QCOMPARE(p->DataSource()->recordCount(), 1);
    QVERIFY(p->lineGrid()->isColumnVisible(9));
    QVERIFY(!p->lineGrid()->isColumnVisible(7));
}

// The number order is an index walk, never a sort of the period: the list's first screen in both
// directions, within a month and over every month, the last number of a month (monthly
// numbering), of a year (yearly numbering) and of the register, and the continuity check's read
// of the month; whether the month is closed is one lookup among the closed documents. An order
// stored by an earlier version still orders the list.
void TestKarFadok::numberingReadsTheIndexes()
{
    World w;
    for (const char *order : { "desc", "asc" }) {
        // The ascending variant is made by replacing DESC in the descending number order.
        const QString text = QString::fromLatin1(order) == QLatin1String("desc")
            ? FadokNumberOrder
            : QString(FadokNumberOrder).replace(QStringLiteral("DESC"), QStringLiteral("ASC"));
        // Month 0 (every month, year 0) and May 2024 both have to be read through the number-value
        // index with no sort step.
        for (int month : { 0, 5 }) {
            FadokFiltr f;
            f.indrsp = 1;
            f.miesiac = month;
            f.rok = month ? 2024 : 0;
            const QString plan = listPlan(FadokQuery(f, {}, {}, text));
            QVERIFY2(plan.contains(QLatin1String("fadok_Indrsp_Rok_Miesiac_NumerWartosc")),
                qPrintable(plan));
            QVERIFY2(!plan.contains(QLatin1String("TEMP B-TREE")), qPrintable(plan));
        }
    }

    // Sets the register's numbering to monthly (-1) or yearly (0), records the statements
    // NumerOstatni prepares, and keeps only those with ORDER BY. The parameters given to planOf
    // follow the same split: register, month and year, or register and year.
    const auto numbering = [](qint32 reg, bool monthly) {
        World::exec(QStringLiteral("UPDATE swrsp SET NumMiesieczna = ? WHERE Indrsp = ?"),
            { monthly ? -1 : 0, reg });
        QString last;
        const QStringList sql = statementsOf([&] {
            qint32 n = 0;
            QVariant date;
            last = NumerOstatni(QStringLiteral("fadok"), QStringLiteral("swrsp"),
                QStringLiteral("datawyst"), reg, QDate(2024, 5, 31), n, date);
        });
        return std::pair { last, sql.filter(QStringLiteral("ORDER BY")) };
    };
    // "120" beats "112" and "12" by value, not as text.
    for (bool monthly : { true, false }) {
        const auto [last, sql] = numbering(1, monthly);
        QCOMPARE(last, QStringLiteral("120/05/2024"));
        // Exactly one ordered statement finds the last number.
        QCOMPARE(sql.size(), 1);
        const QString plan
            = planOf(sql.first(), monthly ? QVariantList { 1, 5, 2024 } : QVariantList { 1, 2024 });
        QVERIFY2(plan.contains(QLatin1String(monthly ? "fadok_Indrsp_Rok_Miesiac_NumerWartosc"
                                                     : "fadok_Indrsp_Rok_NumerWartosc")),
            qPrintable(plan));
        QVERIFY2(!plan.contains(QLatin1String("TEMP B-TREE")), qPrintable(plan));
    }
    QVariant lastDate;
    QString ofRegister;
    // The register's last number over every period, read from its ordered statement, which must
    // use no sort step either.
    const QStringList registerSql = statementsOf([&] {
        ofRegister = NumerOstatniKartoteki(QStringLiteral("fadok"), QStringLiteral("swrsp"),
            QStringLiteral("datawyst"), 1, lastDate);
    });
    QCOMPARE(ofRegister, QStringLiteral("120/05/2024"));
    const QString registerPlan
        = planOf(registerSql.filter(QStringLiteral("ORDER BY")).first(), { 1 });
    QVERIFY2(!registerPlan.contains(QLatin1String("TEMP B-TREE")), qPrintable(registerPlan));

    CiagloscStan stan;
    // The continuity check for May 2024 up to 120/05/2024. Its ordered read is planned with
    // register, year and month.
    const QStringList continuitySql = statementsOf([&] {
        stan = CiagloscSprawdz(QStringLiteral("fadok"), QStringLiteral("indrsp"), 1,
            QStringLiteral("5"), 2024, true, QStringLiteral("120/05/2024"));
    });
    // 0 (O'5), 12, 112, 120: the first gap follows "O'5/05/2024".
    QCOMPARE(stan.poprzedni, QStringLiteral("O'5/05/2024"));
    const QString continuityPlan
        = planOf(continuitySql.filter(QStringLiteral("ORDER BY")).first(), { 1, 2024, 5 });
    QVERIFY2(!continuityPlan.contains(QLatin1String("TEMP B-TREE")), qPrintable(continuityPlan));

    // Whether the month is closed: one lookup among the closed documents.
    const auto closed = [] {
        bool out = false;
        const QStringList sql = statementsOf([&] {
            out = ZamknietyRejestr(QStringLiteral("fadok"), QStringLiteral("swrsp"), 1, 5, 2024);
        });
        return std::pair { out,
            planOf(sql.filter(QStringLiteral("wskzam")).first(), { 1, 5, 2024 }) };
    };
    for (bool closedMonth : { false, true }) {
        // Closing only 12/05/2024 is enough to make the month read as closed, and opening it again
        // clears that.
        World::exec(QStringLiteral("UPDATE fadok SET Wskzam = ? WHERE Numer = '12/05/2024'"),
            { closedMonth ? -1 : 0 });
        const auto [answer, plan] = closed();
        QCOMPARE(answer, closedMonth);
        QVERIFY2(
            plan.contains(QLatin1String("fadok_Indrsp_Rok_Miesiac_Zamkniete")), qPrintable(plan));
    }
    // Reopens every document so the list below shows all of May.
    World::exec(QStringLiteral("UPDATE fadok SET Wskzam = 0"));

    // The number order as an earlier version stored it, in either direction.
    RegParProgSave(QStringLiteral("Order ") + FadokCaption,
        QStringLiteral("fadok.rok ASC, fadok.miesiac ASC, Val(fadok.numer) ASC "));
    KarFadok *list = openList();
    QCOMPARE(list->SortOrder,
        QStringLiteral(
            "fadok.rok ASC, fadok.miesiac ASC, CAST(fadok.numer AS REAL) COLLATE BINARY ASC "));
    // Ascending by number value: O'5 first, then 12, 112, 120.
    QCOMPARE(numbers(list->DataSource()),
        QStringList({ "O'5/05/2024", "12/05/2024", "112/05/2024", "120/05/2024" }));
    list->grid()->setColumnSelection(FadokNumberColumn, FadokNumberColumn);
    // A click on the number column replaces the stored order with the current number order,
    // descending, so 120 is first.
    list->headClick(FadokNumberColumn, false);
    QCOMPARE(list->SortOrder.trimmed(), FadokNumberOrder.trimmed());
    QCOMPARE(numbers(list->DataSource()).first(), QStringLiteral("120/05/2024"));
}

QTEST_MAIN(TestKarFadok)
#include "test_karfadok.moc"
