// The import dialog driven through its named controls: its parts for each dictionary, a
// simulation and an import with their questions and messages (none while the transaction is
// open), bad files and empty separators refused before the grid changes, skipped lines counted,
// an empty grid, a user who is not an administrator, the delete before import (refused while rows
// are in use, No, Yes), a failure that rolls everything back, and a running simulation stopped by
// "Przerwij", by a dictionary switch, by a new run and by closing; the reading of a file that comes
// slowly, off the window thread and stopped the same ways.

#include "core/connection.h"
#include "core/user.h"
#include "core/usersfixture.h"
#include "master_data/dlgimport.h"
#include "platform/errors/errors.h"
#include "platform/text/codepage.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kelparam.h"
#include "platform/ui/windows.h"
#include "support/uiharness.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using uitest::UiHarness;

namespace {

// Finds a child of w by its object name through the harness, so every check below reaches the
// dialog's controls by their designer names; a renamed control makes the lookup fail rather than
// silently testing another widget.
template <class T> T *ctl(QWidget *w, const char *name)
{
    return UiHarness::find<T>(w, QString::fromLatin1(name));
}

// Each test gets a fresh database opened as an editor, plus dictionary rows the tests rely on by
// key: contractor group 1 ("Hurt"), product group 1, unit 'szt' and VAT rate '23'. These are the
// values later passed to setValueAt and seen in the combos.
struct World {
    UiHarness h;
    World()
    {
        usersfixture::openAsEditor(h.databasePath());
        // Importing is allowed only for an administrator; notAdministratorRefused clears this flag
        // after simulating, so the refusal comes at Importuj and not earlier.
        UserAdmin = true;
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO swgko (Indgko, nazwa) VALUES (1, 'Hurt')"));
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO swgpr (Indgpr, nazwa) VALUES (1, 'Towary')"));
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO swjed (Indjed, nazwa) VALUES ('szt', 'sztuka')"));
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO swvat (Indvat, nazwa) VALUES ('23', 'stawka 23%')"));
    }
    ~World()
    {
        // The harness's checks run before the windows are closed and the core is reset, so they
        // still see the state the test left.
        h.verify();
        UiHarness::closeWindows();
        usersfixture::resetCore();
    }
    // Used for COUNT(*) queries, so the scalar is converted to a number that QCOMPARE can compare
    // with plain integers.
    qint64 count(const QString &sql) { return BaseDatabase.scalar(sql).toLongLong(); }
    dlgImport *open()
    {
        // The dialog is loaded through the window registry under the name "dlgImport", with a
        // factory for when none is loaded yet, and is then shown.
        auto *d = vui::windows().load<dlgImport>(
            QStringLiteral("dlgImport"), [] { return new dlgImport; });
        d->show();
        return d;
    }
    // The file is opened with Truncate, so a later call with the same name replaces the earlier
    // contents. contractors() and calls without a name all write "import.csv", which means a new
    // call overwrites the file an earlier simulation read.
    QString file(const QByteArray &bytes, const QString &name = QStringLiteral("import.csv"))
    {
        const QString path = h.scratch().file(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    // Contractor lines "Firma 1;F1" ... separated by ";".
    QString contractors(int n)
    {
        QByteArray bytes;
        // For n = 3 this writes "Firma 1;F1", "Firma 2;F2" and "Firma 3;F3", each ending in CRLF;
        // after a simulation the grid then has 4 rows, the header plus 3.
        for (int i = 1; i <= n; ++i)
            bytes += QStringLiteral("Firma %1;F%1\r\n").arg(i).toUtf8();
        return file(bytes);
    }
};

// The dialog opens with rbPrzecinek checked, so each run sets the separator explicitly. The
// default rbSrednik matches the ";" used by the test files; emptyGridWritesAndDeletesNothing
// passes "rbTabulator" so that no line splits.
void simulate(dlgImport *d, const QString &path, const char *separator = "rbSrednik")
{
    ctl<QLineEdit>(d, "txtPlik")->setText(path);
    ctl<QRadioButton>(d, separator)->setChecked(true);
    UiHarness::click(d, QStringLiteral("cmdSymulacja"));
}

SymGrid *grid(dlgImport *d)
{
    // Row 0 of this grid is the header row, so rows() is always one more than the number of data
    // rows.
    return ctl<SymGrid>(d, "gridSym");
}

bool enabled(dlgImport *d, const char *name)
{
    return ctl<QWidget>(d, name)->isEnabled();
}

// How many descriptors of this process lead to path.
int openings(const QString &path)
{
    // Walks /proc/self/fd (Linux only) and counts the descriptors whose link resolves to the
    // canonical path. readingStopped uses a count of 2 or more to learn that the dialog's reading
    // has opened the pipe alongside the test's own descriptor.
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System))
        n += QFile::symLinkTarget(fds.filePath(fd)) == QFileInfo(path).canonicalFilePath() ? 1 : 0;
    return n;
}

// kDone is the message after a plain success; kQuestion is the confirmation asked before a
// contractor import, and both are matched by their full text.
const QString kDone = QStringLiteral("Dane zostały poprawnie zaimportowane.");
const QString kQuestion = QStringLiteral(
    "Dane z tablicy symulacji zostaną wczytane do słownika: Kontrahenci. Wczytać dane?");

} // namespace

class TestDlgImport : public QObject {
    Q_OBJECT

private slots:
    void opensWithItsParts();
    void simulatesAndImportsListingRefusedRows();
    void importsProductsWithTheSheetsParameters();
    void refusesBeforeTheGridChanges_data();
    void refusesBeforeTheGridChanges();
    void skippedLinesCounted();
    void emptyGridWritesAndDeletesNothing();
    void notAdministratorRefused();
    void deleteBeforeImport();
    void failureRollsBackAndTellsTheRow();
    void runningSimulationStopped_data();
    void runningSimulationStopped();
    void readingStopped_data();
    void readingStopped();
    void groupDeletedBeforeImportuj();
};

// Checks the dialog's initial state: first tab, contractor dictionary, comma separator,
// only-differences ticked, and delete, Importuj and Przerwij disabled while Przerwij is the
// default button.
void TestDlgImport::opensWithItsParts()
{
    World w;
    dlgImport *d = w.open();
    QCOMPARE(d->windowTitle(), QStringLiteral("Import danych słownikowych"));
    QCOMPARE(ctl<QTabWidget>(d, "SSTab1")->currentIndex(), 0);
    QVERIFY(ctl<QLabel>(d, "Label3")->text().contains(QStringLiteral("dowolnum znakiem")));
    QVERIFY(ctl<QLabel>(d, "Label4")->text().endsWith(QStringLiteral("muszą zawierać dane. ")));
    QCOMPARE(ctl<vui::KelCombo>(d, "cmbSlownik")->Text(), QStringLiteral("Kontrahenci"));
    QVERIFY(ctl<QRadioButton>(d, "rbPrzecinek")->isChecked());
    QVERIFY(ctl<QCheckBox>(d, "cbRoznice")->isChecked());
    QVERIFY(!enabled(d, "cbUsun") && !enabled(d, "cmdImport") && !enabled(d, "cmdStop"));
    QVERIFY(ctl<QPushButton>(d, "cmdStop")->isDefault());

    // 18 columns are the row-marker column 0 plus the contractor fields A to Q. The 2 rows are the
    // header and one empty data row.
    QCOMPARE(grid(d)->cols(), 18);
    QCOMPARE(grid(d)->rows(), 2);
    QCOMPARE(grid(d)->textMatrix(0, 0), QStringLiteral("  "));
    QCOMPARE(grid(d)->textMatrix(0, 1), QStringLiteral("A.Nazwa kontrahenta* [255]"));
    QCOMPARE(
        grid(d)->textMatrix(0, 17), QStringLiteral("Q.Oznaczenie zewnętrzne kontrahenta [20]"));
    // "M.Odroczenie...": 3000 twips designed, wider where its caption needs it
    QVERIFY(grid(d)->colWidthTwips(13) >= 3000 - 30);
    // The parameter sheet has 4 rows: row 1 is the contractor group, and row 3 carries the tag
    // SymIde, which simulatesAndImportsListingRefusedRows later fills through its combo.
    auto *param = ctl<vui::KelParam>(d, "tabParam");
    QCOMPARE(param->rows(), 4);
    QCOMPARE(param->rowDef(1).label, QStringLiteral("Grupa kontrahentów"));
    QCOMPARE(param->rowDef(3).tag, QStringLiteral("SymIde"));
    // An unset group may come back either as an invalid variant or as an empty string; both are
    // accepted.
    QVERIFY(!param->valueAt(1).isValid() || param->valueAt(1).toString().isEmpty());

    // Unticking the only-differences box frees the delete box, and the reverse.
    ctl<QCheckBox>(d, "cbRoznice")->setChecked(false);
    QVERIFY(enabled(d, "cbUsun"));
    ctl<QCheckBox>(d, "cbUsun")->setChecked(true);
    ctl<QCheckBox>(d, "cbRoznice")->setChecked(true);
    QVERIFY(!enabled(d, "cbUsun") && !ctl<QCheckBox>(d, "cbUsun")->isChecked());

    // Switching to products rebuilds the grid with 7 columns and changes the sheet. The
    // only-differences box is hidden and unticked, which leaves the delete box enabled.
    ctl<vui::KelCombo>(d, "cmbSlownik")->setValue(QStringLiteral("swpro"));
    QCOMPARE(grid(d)->cols(), 7);
    QCOMPARE(grid(d)->textMatrix(0, 4), QStringLiteral("D.Cena zakupu netto [15]"));
    QCOMPARE(param->rowDef(3).label, QStringLiteral("Stawka podatku VAT"));
    auto *vat = qobject_cast<vui::KelCombo *>(param->editorAt(3));
    QVERIFY(vat);
    // The VAT combo lists dictionary rows as "key - name"; its last entry is the rate World
    // inserted.
    QCOMPARE(vat->entry(vat->entryCount() - 1).text, QStringLiteral("23 - stawka 23%"));
    QVERIFY(ctl<QCheckBox>(d, "cbRoznice")->isHidden());
    QVERIFY(!ctl<QCheckBox>(d, "cbRoznice")->isChecked());
    QVERIFY(enabled(d, "cbUsun"));
}

void TestDlgImport::simulatesAndImportsListingRefusedRows()
{
    World w;
    dlgImport *d = w.open();
    simulate(d, w.file("Firma 1;F1;S1\r\n;pusta\r\nFirma 3;F3;;;;;;;;;;;14\r\n"));
    QCOMPARE(grid(d)->rows(), 4);
    // Field 13 lands in grid column 13 because column 0 is the row marker.
    QCOMPARE(grid(d)->textMatrix(3, 13), QStringLiteral("14"));
    QVERIFY(enabled(d, "cmdImport") && !enabled(d, "cmdStop"));
    QCOMPARE(ctl<QLabel>(d, "labLicznik")->text(),
        QStringLiteral("Symulacja importu, wiersz: 3, kolumna: 12"));

    auto *param = ctl<vui::KelParam>(d, "tabParam");
    // Group 1 is "Hurt"; the count below checks Indgko = 1 on every written row.
    param->setValueAt(1, 1);
    // The sheet shows the kind as "Regon"; it is stored as the contractor editor spells it.
    auto *kind = qobject_cast<vui::KelCombo *>(param->editorAt(3));
    QVERIFY(kind && kind->setText(QStringLiteral("Regon")));
    // Rows were refused: no plain success, but how many were written and dropped.
    w.h.prompts()
        .answer(vui::Answer::Yes, kQuestion)
        .answer(vui::Answer::Ok, QStringLiteral("Zaimportowano wierszy: 2, pominięto wierszy: 1."));
    UiHarness::click(d, QStringLiteral("cmdImport"));
    const uitest::PromptRecord &question = w.h.prompts().asked().at(0);
    QCOMPARE(question.text, kQuestion);
    // The confirmation defaults to No, so pressing Enter does not start an import.
    QCOMPARE(question.defaultButton, vui::Answer::No);
    QCOMPARE(question.icon, vui::Icon::Question);
    QCOMPARE(w.h.prompts().asked().at(1).text,
        QStringLiteral("Zaimportowano wierszy: 2, pominięto wierszy: 1.\n\nPominięte wiersze "
                       "(1):\nWiersz 2: Pole [NAZWA] nie może być puste. Wprowadź dane i spróbuj "
                       "ponownie."));
    QCOMPARE(w.count(QStringLiteral("SELECT COUNT(*) FROM swkon WHERE Indgko = 1 AND Indoso = "
                                    "'AD' AND SymIde = 'REGON' COLLATE BINARY")),
        2);
    // After an import Importuj is disabled until the next simulation, while the grid keeps what
    // was simulated.
    QVERIFY(!enabled(d, "cmdImport"));
    QCOMPARE(grid(d)->rows(), 4); // the grid keeps its rows
}

void TestDlgImport::importsProductsWithTheSheetsParameters()
{
    World w;
    dlgImport *d = w.open();
    ctl<vui::KelCombo>(d, "cmbSlownik")->setValue(QStringLiteral("swpro"));
    // The prices use a decimal comma and a space as thousands separator; "12,50" and "1 234,50"
    // must be stored as 12.5 and 1234.5.
    simulate(d, w.file("P1;K1;Produkt;12,50;1 234,50;uwagi\n"));
    auto *param = ctl<vui::KelParam>(d, "tabParam");
    param->setValueAt(1, 1);
    param->setValueAt(3, QStringLiteral("23"));
    const QString question = QStringLiteral(
        "Dane z tablicy symulacji zostaną wczytane do słownika: Produkty. Wczytać dane?");
    w.h.prompts()
        .answer(vui::Answer::Yes, question)
        .answer(vui::Answer::Ok,
            QStringLiteral("Ustaw parametry importu [jednostka miary] i spróbuj ponownie."));
    // The unit of measure (sheet row 2) is still unset, so the import is refused after the
    // confirmation. Nothing is written and Importuj stays enabled for a retry.
    UiHarness::click(d, QStringLiteral("cmdImport"));
    QCOMPARE(w.count(QStringLiteral("SELECT COUNT(*) FROM swpro")), 0);
    QVERIFY(enabled(d, "cmdImport"));

    // With the unit set, the same grid imports one active product carrying all three sheet
    // parameters.
    param->setValueAt(2, QStringLiteral("szt"));
    w.h.prompts().answer(vui::Answer::Yes, question).answer(vui::Answer::Ok, kDone);
    UiHarness::click(d, QStringLiteral("cmdImport"));
    QCOMPARE(w.count(QStringLiteral("SELECT COUNT(*) FROM swpro WHERE Indgpr = 1 AND Indjed = "
                                    "'szt' AND Indvat = '23' AND symbol = 'P1' AND Numkat = 'K1' "
                                    "AND Cenazak = 12.5 AND Cenanet = 1234.5 AND Uwagi = 'uwagi' "
                                    "AND Aktywny <> 0")),
        1);
}

void TestDlgImport::refusesBeforeTheGridChanges_data()
{
    // Each row names a setup handled in the if-chain of the test and the message expected for it.
    QTest::addColumn<QString>("setup"); // "inny", "nopath", "missing", "folder", "utf16", ...
    QTest::addColumn<QString>("message");

    QTest::newRow("Inny: with an empty box")
        << "inny"
        << "Nieokreślany separator danych pliku importu. Wskaż separator i spróbuj ponownie";
    QTest::newRow("no path") << "nopath"
                             << "Brak pliku importu. Wskaż plik z danymi do importu i spróbuj "
                                "ponownie";
    QTest::newRow("no such file") << "missing"
                                  << "Brak pliku importu. Wskaż plik z danymi do importu i "
                                     "spróbuj ponownie";
    // The message ends with the path; the test appends the scratch folder's path to it.
    QTest::newRow("a folder") << "folder"
                              << "Nie można odczytać pliku importu: ";
    QTest::newRow("UTF-16") << "utf16"
                            << "Plik importu jest zapisany w kodowaniu UTF-16. Program odczytuje "
                               "pliki tekstowe w kodowaniu UTF-8 lub Windows-1250: zapisz plik w "
                               "jednym z nich i spróbuj ponownie.";
    QTest::newRow("UTF-8 with a Windows-1250 byte in line 2")
        << "mixed"
        << "Plik importu zapisany w UTF-8 zawiera w wierszu 2 znak zapisany w innym kodowaniu. "
           "Popraw ten wiersz lub zapisz cały plik w jednym kodowaniu i spróbuj ponownie.";
    QTest::newRow("DOS code page 852")
        << "cp852"
        << "Plik importu jest zapisany w stronie kodowej DOS (852). Program odczytuje pliki "
           "tekstowe w kodowaniu UTF-8 lub Windows-1250: zapisz plik w jednym z nich i spróbuj "
           "ponownie.";
    QTest::newRow("a quote left open") << "quote"
                                       << "W wierszu 2 pliku importu cudzysłów otwierający "
                                          "wartość nie został zamknięty. Popraw plik i spróbuj "
                                          "ponownie.";
}

void TestDlgImport::refusesBeforeTheGridChanges()
{
    // Every case first simulates two valid contractors (3 grid rows), then breaks one input. The
    // checks at the end prove that the refused run left that earlier grid and Importuj untouched.
    QFETCH(QString, setup);
    QFETCH(QString, message);
    World w;
    dlgImport *d = w.open();
    simulate(d, w.contractors(2));
    QCOMPARE(grid(d)->rows(), 3);

    auto *path = ctl<QLineEdit>(d, "txtPlik");
    if (setup == QLatin1String("inny")) {
        // Inny is chosen while its text box is empty, so no separator is known.
        ctl<QRadioButton>(d, "rbInny")->setChecked(true);
    } else if (setup == QLatin1String("nopath")) {
        path->clear();
    } else if (setup == QLatin1String("missing")) {
        path->setText(w.h.scratch().file(QStringLiteral("brak.csv")));
    } else if (setup == QLatin1String("folder")) {
        path->setText(w.h.scratch().path());
        message += w.h.scratch().path();
    } else if (setup == QLatin1String("mixed")) {
        path->setText(w.file(QStringLiteral("Żółw;a\r\nx;").toUtf8() + QByteArray("\xB3") // ł
                + QStringLiteral("\r\nŁoś;c").toUtf8(),
            QStringLiteral("mixed.csv")));
    } else if (setup == QLatin1String("cp852")) {
        // The file is written through vtext::toCp852, so its bytes are in the DOS code page the
        // message names.
        path->setText(w.file(vtext::toCp852(QStringLiteral("Łódź;Spółka\r\nŚląsk;Gdańsk\r\n")),
            QStringLiteral("dos.csv")));
    } else if (setup == QLatin1String("quote")) {
        path->setText(w.file("a;b\r\n\"c;d\r\ne;f\r\n", QStringLiteral("quote.csv")));
    } else {
        // The length is given as 10 because the bytes contain zeros, which would end a C string
        // early.
        path->setText(w.file(QByteArray("\xFF\xFEN\0a\0;\0b\0", 10), QStringLiteral("u16.csv")));
    }
    w.h.prompts().answer(vui::Answer::Ok, message);
    UiHarness::click(d, QStringLiteral("cmdSymulacja"));
    // last() is compared because the refusal must be the most recent prompt shown.
    QCOMPARE(w.h.prompts().asked().last().text, message);
    QCOMPARE(grid(d)->rows(), 3);
    QCOMPARE(grid(d)->textMatrix(2, 1), QStringLiteral("Firma 2"));
    QVERIFY(enabled(d, "cmdImport"));
}

void TestDlgImport::skippedLinesCounted()
{
    World w;
    dlgImport *d = w.open();
    w.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Pominięto wiersze bez separatora: 2 (pierwszy: wiersz 1)."));
    simulate(d, w.file("abc\nx;y\n\ndef\n"));
    QCOMPARE(grid(d)->rows(), 2);
    QVERIFY(enabled(d, "cmdImport"));

    // A stray quote closed lines later: the merged lines are imported only after a warning.
    w.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Wartość w cudzysłowie, rozpoczęta w wierszu 2 pliku importu, obejmuje "
                       "wiersze do 4 i została wczytana do jednej komórki."));
    simulate(d, w.file("a;b\n\"Firma;x\nc;d\ne\";f\ng;h\n"));
    QCOMPARE(grid(d)->rows(), 4);
    QCOMPARE(w.h.prompts().pending(), 0);
}

void TestDlgImport::emptyGridWritesAndDeletesNothing()
{
    World w;
    // An existing contractor that the delete-before-import would remove if the empty grid were
    // imported.
    BaseDatabase.execute(QStringLiteral("INSERT INTO swkon (nazwa, Indgko) VALUES ('Stara', 1)"));
    dlgImport *d = w.open();
    ctl<QCheckBox>(d, "cbRoznice")->setChecked(false);
    ctl<QCheckBox>(d, "cbUsun")->setChecked(true);
    ctl<vui::KelParam>(d, "tabParam")->setValueAt(1, 1);
    // A wrong separator: every line skipped.
    w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Pominięto wiersze bez separatora: 2"));
    simulate(d, w.contractors(2), "rbTabulator");
    // Only the header row is left, yet Importuj is enabled; the refusal comes at the click, and
    // 'Stara' survives even with the delete box ticked.
    QCOMPARE(grid(d)->rows(), 1);
    QVERIFY(enabled(d, "cmdImport"));
    w.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Tablica symulacji nie zawiera danych. Sprawdź plik i separator, a "
                       "następnie powtórz symulację."));
    UiHarness::click(d, QStringLiteral("cmdImport"));
    QCOMPARE(w.count(QStringLiteral("SELECT COUNT(*) FROM swkon WHERE nazwa = 'Stara'")), 1);
}

void TestDlgImport::notAdministratorRefused()
{
    World w;
    dlgImport *d = w.open();
    simulate(d, w.contractors(2));
    ctl<vui::KelParam>(d, "tabParam")->setValueAt(1, 1);
    // Cleared after the simulation, so the check at Importuj is the one tested.
    UserAdmin = false;
    w.h.prompts().answer(
        vui::Answer::Ok, QStringLiteral("Brak uprawnień do wykonania tej operacji."));
    UiHarness::click(d, QStringLiteral("cmdImport"));
    QCOMPARE(w.count(QStringLiteral("SELECT COUNT(*) FROM swkon")), 0);
    QVERIFY(enabled(d, "cmdImport"));
}

void TestDlgImport::deleteBeforeImport()
{
    World w;
    // Contractor 7 is referenced by a kadok row, so the delete before import must be refused with
    // a count of 1.
    BaseDatabase.execute(QStringLiteral("INSERT INTO swkon (Indkon, nazwa, Indgko) VALUES (7, "
                                        "'Stara', 1)"));
    BaseDatabase.execute(QStringLiteral("INSERT INTO kadok (Indkon) VALUES (7)"));
    dlgImport *d = w.open();
    ctl<QCheckBox>(d, "cbRoznice")->setChecked(false);
    ctl<QCheckBox>(d, "cbUsun")->setChecked(true);
    ctl<vui::KelParam>(d, "tabParam")->setValueAt(1, 1);
    simulate(d, w.contractors(3));
    const QString usun = QStringLiteral("Usunąć przed importem dane ze słownika: Kontrahenci?");

    // In use: refused before the delete question.
    w.h.prompts()
        .answer(vui::Answer::Yes, kQuestion)
        .answer(vui::Answer::Ok,
            QStringLiteral("Nie można usunąć danych ze słownika: Kontrahenci. Liczba rekordów "
                           "występujących w dokumentach: 1."));
    // Only the confirmation and the refusal are queued; the delete question is never reached.
    UiHarness::click(d, QStringLiteral("cmdImport"));
    QCOMPARE(w.count(QStringLiteral("SELECT COUNT(*) FROM swkon")), 1);

    // No to the delete: nothing deleted or written.
    BaseDatabase.execute(QStringLiteral("DELETE FROM kadok"));
    w.h.prompts().answer(vui::Answer::Yes, kQuestion).answer(vui::Answer::No, usun);
    UiHarness::click(d, QStringLiteral("cmdImport"));
    QCOMPARE(w.count(QStringLiteral("SELECT COUNT(*) FROM swkon")), 1);
    QVERIFY(enabled(d, "cmdImport"));

    w.h.prompts()
        .answer(vui::Answer::Yes, kQuestion)
        .answer(vui::Answer::Yes, usun)
        .answer(vui::Answer::Ok, kDone);
    // Yes to both questions: 'Stara' is deleted and the three simulated contractors are written.
    UiHarness::click(d, QStringLiteral("cmdImport"));
    QCOMPARE(w.count(QStringLiteral("SELECT COUNT(*) FROM swkon")), 3);
    QCOMPARE(w.count(QStringLiteral("SELECT COUNT(*) FROM swkon WHERE nazwa = 'Stara'")), 0);

    // Every row refused (no names): the delete is not kept and nothing is called a success.
    simulate(d, w.file(";F1\r\n;F2\r\n"));
    w.h.prompts()
        .answer(vui::Answer::Yes, kQuestion)
        .answer(vui::Answer::Yes, usun)
        .answer(vui::Answer::Ok,
            QStringLiteral("Nie zaimportowano żadnego wiersza, dane w słowniku nie zostały "
                           "zmienione.\n\nPominięte wiersze (2):\nWiersz 1: Pole [NAZWA]"));
    UiHarness::click(d, QStringLiteral("cmdImport"));
    QCOMPARE(w.h.prompts().pending(), 0);
    QCOMPARE(w.count(QStringLiteral("SELECT COUNT(*) FROM swkon")), 3);
    QVERIFY(enabled(d, "cmdImport"));
}

void TestDlgImport::failureRollsBackAndTellsTheRow()
{
    World w;
    verrors::Recorder reports;
    BaseDatabase.execute(QStringLiteral("INSERT INTO swkon (nazwa, Indgko) VALUES ('Stara', 1)"));
    // The trigger aborts the insert of the fifth contractor, halfway through a run that also
    // deletes first.
    BaseDatabase.execute(
        QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON swkon WHEN "
                       "NEW.nazwa = 'Firma 5' BEGIN SELECT RAISE(ABORT, 'x'); END"));
    dlgImport *d = w.open();
    ctl<QCheckBox>(d, "cbRoznice")->setChecked(false);
    ctl<QCheckBox>(d, "cbUsun")->setChecked(true);
    ctl<vui::KelParam>(d, "tabParam")->setValueAt(1, 1);
    simulate(d, w.contractors(10));
    w.h.prompts()
        .answer(vui::Answer::Yes, kQuestion)
        .answer(vui::Answer::Yes, QStringLiteral("Usunąć przed importem"))
        .answer(vui::Answer::Ok,
            QStringLiteral("Import danych przerwany w wierszu 5. Nie zapisano żadnych danych."));
    UiHarness::click(d, QStringLiteral("cmdImport"));
    // The error recorder sees one report naming record 5.
    QCOMPARE(
        reports.procedures(), QStringList { QStringLiteral("Błąd importu danych, rekord: 5") });
    // Only 'Stara' remains, so the delete was rolled back together with rows 1 to 4. Transaction
    // depth 0 shows nothing was left open.
    QCOMPARE(w.count(QStringLiteral("SELECT COUNT(*) FROM swkon")), 1);
    QCOMPARE(w.count(QStringLiteral("SELECT COUNT(*) FROM swkon WHERE nazwa = 'Stara'")), 1);
    QCOMPARE(BaseDatabase.transactionDepth(), 0);
    QVERIFY(enabled(d, "cmdImport"));
}

void TestDlgImport::runningSimulationStopped_data()
{
    QTest::addColumn<QString>("action"); // what is done after the second row
    // The grid's header row is not counted here; the test compares rows() with rows + 1.
    QTest::addColumn<int>("rows"); // data rows left in the grid
    QTest::addColumn<int>("cols");
    QTest::addColumn<bool>("importuj");

    QTest::newRow("Przerwij keeps the rows read so far") << "cmdStop" << 2 << 18 << false;
    // The reset grid of a dictionary change keeps one empty data row, as the unbound grid did.
    QTest::newRow("a dictionary switch rebuilds the grid") << "swpro" << 1 << 7 << false;
    QTest::newRow("a new run starts over and reads to the end")
        << "cmdSymulacja" << 10 << 18 << true;
    QTest::newRow("closing stops first") << "cmdAnuluj" << 2 << 18 << false;
}

void TestDlgImport::runningSimulationStopped()
{
    QFETCH(QString, action);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(bool, importuj);
    World w;
    dlgImport *d = w.open();
    // A yield interval of 0 lets the run yield to the event loop after every step, so the queued
    // action below runs mid-simulation.
    d->setYieldInterval(0);
    bool acted = false;
    // symulacjaKrok reports how many lines have been taken; the action is triggered once, at 2.
    connect(d, &dlgImport::symulacjaKrok, d, [&](int taken) {
        if (taken != 2 || acted)
            return;
        acted = true;
        QVERIFY(d->running() && enabled(d, "cmdStop") && !enabled(d, "cmdImport"));
        // Done while the simulation yields, as the user's click would be.
        QTimer::singleShot(0, d, [d, action] {
            if (action == QLatin1String("swpro"))
                ctl<vui::KelCombo>(d, "cmbSlownik")->setValue(action);
            else
                UiHarness::click(d, action);
        });
    });
    simulate(d, w.contractors(10));
    QVERIFY(acted);
    // By the time simulate returns, the run has stopped. For cmdSymulacja the new run has read all
    // 10 lines, so Importuj is enabled.
    QVERIFY(!d->running());
    QCOMPARE(grid(d)->rows(), rows + 1);
    QCOMPARE(grid(d)->cols(), cols);
    QCOMPARE(enabled(d, "cmdImport"), importuj);
    QVERIFY(!enabled(d, "cmdStop"));
    if (action == QLatin1String("cmdAnuluj")) {
        QVERIFY(d->isHidden());
        QCOMPARE(d->result(), int(QDialog::Rejected));
    } else {
        QVERIFY(d->isVisible());
    }
}

void TestDlgImport::readingStopped_data()
{
    QTest::addColumn<QString>("action"); // what is done while the file is being read
    QTest::newRow("Przerwij") << "cmdStop";
    QTest::newRow("a new run of another file") << "cmdSymulacja";
    QTest::newRow("closing") << "cmdAnuluj";
}

// A file that comes slowly (a pipe whose writer holds the rest back, as a large file on a slow
// share would): it is read off the window thread, which shows how far the reading got and hears
// Przerwij at once; a stopped reading leaves the earlier grid, its counter and "Importuj" as they
// were, with no message.
void TestDlgImport::readingStopped()
{
    QFETCH(QString, action);
    World w;
    dlgImport *d = w.open();
    // The first simulation gives an earlier grid and counter text that a stopped reading must
    // leave unchanged.
    d->setYieldInterval(0);
    simulate(d, w.contractors(2));
    const QString counter = ctl<QLabel>(d, "labLicznik")->text();
    QVERIFY(enabled(d, "cmdImport"));

    const QString path = w.h.scratch().file(QStringLiteral("wolny.csv"));
    // A named pipe stands in for the slow file: its reader blocks until data or end of file
    // arrives.
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    // Opened for reading and writing, the pipe never waits for its reader to open it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
    QVERIFY(fd >= 0);
    // 100 lines are written at once; nothing more comes until the writer thread closes the
    // descriptor.
    const QByteArray first = QStringLiteral("Firma wolna;FW\r\n").toUtf8().repeated(100);
    QCOMPARE(::write(fd, first.constData(), first.size()), ssize_t(first.size()));
    // The rest of the file never comes; the pipe ends once the test has looked (or after 5 s, so
    // that a reading on the window thread ends too).
    QSemaphore looked;
    // The thread closes the pipe when the test releases looked, or after 5 s, which gives the
    // reader its end of file. It is joined before any check, so its references stay valid.
    std::thread writer([&] {
        looked.tryAcquire(1, 5000);
        ::close(fd);
    });
    // Written to import.csv, replacing the first simulation's file; used as the new run's file and
    // for the final full read.
    const QString other = w.contractors(4);

    bool acted = false;
    connect(d, &dlgImport::czytanieKrok, d, [&](int) {
        // Acted on once the reading has the pipe open: opened later, with the writer gone, it
        // would wait for a writer for good.
        if (acted || openings(path) < 2)
            return;
        acted = true;
        // At this point the reading has the pipe open and the counter shows reading progress.
        QVERIFY(d->running() && enabled(d, "cmdStop") && !enabled(d, "cmdImport"));
        QVERIFY(ctl<QLabel>(d, "labLicznik")
                    ->text()
                    .startsWith(QStringLiteral("Wczytywanie i sprawdzanie pliku importu: ")));
        QTimer::singleShot(0, d, [d, action, other] {
            if (action == QLatin1String("cmdSymulacja"))
                ctl<QLineEdit>(d, "txtPlik")->setText(other);
            UiHarness::click(d, action);
        });
    });
    simulate(d, path);
    // Both values are taken before the pipe is closed. running must already be false, while the
    // abandoned reading is still blocked on the pipe, so one reading is left.
    const bool running = d->running();
    const int left = dlgImport::readingsRunning();
    looked.release();
    writer.join();
    QVERIFY(acted);
    QVERIFY(!running);
    // The given-up reading ends on its own once its file does.
    QCOMPARE(left, 1);
    // Once the writer closes the pipe, the abandoned reading ends; QTRY_COMPARE polls until the
    // count reaches 0.
    QTRY_COMPARE(dlgImport::readingsRunning(), 0);
    // Runs pending deleteLater calls so objects left by the finished reading are destroyed before
    // the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(!enabled(d, "cmdStop"));
    if (action == QLatin1String("cmdSymulacja")) {
        // The new run read the 4-line file: the header plus 4 rows.
        QCOMPARE(grid(d)->rows(), 5);
        QVERIFY(enabled(d, "cmdImport"));
        return;
    }
    QCOMPARE(grid(d)->rows(), 3);
    QCOMPARE(grid(d)->textMatrix(2, 1), QStringLiteral("Firma 2"));
    // For Przerwij and closing, the earlier grid, counter text and Importuj state are unchanged
    // and no message was shown.
    QCOMPARE(ctl<QLabel>(d, "labLicznik")->text(), counter);
    if (action == QLatin1String("cmdAnuluj")) {
        QVERIFY(d->isHidden());
        QCOMPARE(d->result(), int(QDialog::Rejected));
        return;
    }
    QVERIFY(d->isVisible());
    QVERIFY(enabled(d, "cmdImport"));
    // The next run reads a whole file as before.
    simulate(d, other);
    QCOMPARE(grid(d)->rows(), 5);
    QVERIFY(enabled(d, "cmdImport"));
}

// Simulated, the group chosen, and the group deleted at another station while the import
// question is open: nothing is written, the message names the group, and the dialog stays ready
// for another import (before, every imported row vanished from the contractor list).
void TestDlgImport::groupDeletedBeforeImportuj()
{
    World w;
    dlgImport *d = w.open();
    simulate(d, w.contractors(3));
    ctl<vui::KelParam>(d, "tabParam")->setValueAt(1, 1);
    // A second connection to the same file stands in for another station.
    dao::Database other = dao::Database::open(w.h.databasePath());
    w.h.prompts()
        .answer(vui::Answer::Yes, kQuestion,
            [&] { other.execute(QStringLiteral("DELETE FROM swgko WHERE Indgko = 1")); })
        .answer(vui::Answer::Ok,
            QStringLiteral("Pozycja słownika „Hurt” (Grupa kontrahentów) została usunięta na "
                           "innym stanowisku. Nic nie zostało zapisane."));
    UiHarness::click(d, QStringLiteral("cmdImport"));
    QCOMPARE(w.count(QStringLiteral("SELECT COUNT(*) FROM swkon")), 0);
    // Importuj stays enabled so the same grid can be imported again.
    QVERIFY(enabled(d, "cmdImport"));

    // Group 1 is restored, and the repeated import writes all 3 rows with it.
    other.execute(QStringLiteral("INSERT INTO swgko (Indgko, nazwa) VALUES (1, 'Hurt')"));
    w.h.prompts().answer(vui::Answer::Yes, kQuestion).answer(vui::Answer::Ok, kDone);
    UiHarness::click(d, QStringLiteral("cmdImport"));
    QCOMPARE(w.count(QStringLiteral("SELECT COUNT(*) FROM swkon WHERE Indgko = 1")), 3);
}

// QTEST_MAIN builds the application object and runs every private slot of TestDlgImport as a test,
// the _data slots supplying rows for their tests.
QTEST_MAIN(TestDlgImport)
#include "test_dlgimport.moc"
