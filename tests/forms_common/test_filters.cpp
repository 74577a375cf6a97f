// Stored filters: the literal forms, the columns of a query, the SQL with bound values, the
// store, the chooser and the editor, on a contractor list over the sample data.

#include "core/regstore.h"
#include "forms_common/dlgfiltredycja.h"
#include "forms_common/dlgfiltrustaw.h"
#include "forms_common/filters.h"
#include "platform/errors/errors.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kellist.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/modal.h"
#include "platform/ui/windows.h"
#include "support/uiharness.h"
#include "testlist.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using uitest::UiHarness;

namespace {

// Qt Test cases cover the stored-filter layer, from single values up to the dialogs. The first
// cases check how an editor value becomes a stored literal and reads back, how a SELECT's column
// list is split, and how stored conditions become a WHERE or HAVING addition with bound values.
// Later cases check the named-filter store in the registry and drive the chooser and editor
// dialogs by clicking their controls. Each UI case builds its own UiHarness and contractor
// TestList, then inspects the list's user filter fields, its row count and the raw registry values
// under kSection.
const QString kSection = QStringLiteral("Kontrahenci");

// Contractor columns of contractorList().
enum Column { Symbol, Nazwa, Miejscowosc, Aktywny, Dni, Datazap, Rachunek };

// The operator's description is filled from OperatorOpis, so a condition built here matches one
// the editor would store; the logical join defaults to "And".
FilterCondition condition(const QString &kolumna, const QString &pole, const QString &op,
    const QString &wartosc, const QString &logical = QStringLiteral("And"))
{
    return { kolumna, op, OperatorOpis(op), wartosc, pole, logical };
}

// Reads one named value of a registry key as text, so tests can check the exact form FilterSave
// wrote under a condition's numbered subkey.
QString value(const QString &key, const QString &name)
{
    return RegKeyValueQuery(key, name).toString();
}

// The editor over the list, its columns listed, ready for a new filter.
struct Editor {
    // The dialog is a member, so it lives as long as the wrapper and tests reach its controls
    // through it.
    DlgFiltrEdycja dlg;
    // Odczyt with "Nowy" opens an empty filter over the list's columns; "Popraw" with a name loads
    // that stored filter instead.
    explicit Editor(TestList *list, const QString &opcja = QStringLiteral("Nowy"),
        const QString &name = QString())
    {
        dlg.Odczyt(opcja, list, name);
    }
    // Follows the user's steps. The Nowy click takes any condition still being edited into the
    // list and starts a new one. The join, column and comparison are then chosen, and v goes only
    // to the value widget the editor left visible for that column's kind, so callers need not know
    // it. An invalid v leaves the value untouched.
    void add(int column, const QString &op, const QVariant &v = QVariant(),
        const QString &logical = QStringLiteral("And"))
    {
        dlg.cmdNowy->click();
        dlg.cmbOperlog->setValue(logical);
        dlg.cmbKolumna->setValue(column);
        dlg.cmbOperpor->setValue(op);
        if (!v.isValid())
            return;
        // The column's type decides which of the four value widgets is shown, so more than one
        // check can match only if the editor shows several.
        if (!dlg.txtWartosc->isHidden())
            dlg.txtWartosc->setText(v.toString());
        if (!dlg.numWartosc->isHidden())
            dlg.numWartosc->setValue(v);
        if (!dlg.datWartosc->isHidden())
            dlg.datWartosc->setValue(v);
        if (!dlg.cmbWartosc->isHidden())
            dlg.cmbWartosc->setValue(v);
    }
};

} // namespace

// Each private slot is one Qt Test case; a slot ending in _data supplies the rows for the case of
// the same name.
class TestFilters : public QObject {
    Q_OBJECT

private slots:
    void literals_data();
    void literals();
    void descriptions();
    void polaSelect_data();
    void polaSelect();
    void buildSql();
    void refusedConditions();
    void storeRules();
    void buildStoreApply();
    void chooser();
    void chooserTarget();
    void sameShapeInTwoWindows();
    void editorMessages();
    void editorConditions();
    void editorRenameAndEmpty();
    void editorRefusesTextForNumber();
};

void TestFilters::literals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("literal");
    // The kind goes into each row as an int and literals() casts it back to FilterValueKind.
    const int text = int(FilterValueKind::Text);
    const int number = int(FilterValueKind::Number);
    // Text literals are wrapped in single quotes with any apostrophe doubled.
    QTest::newRow("apostrophe doubled") << text << "=" << QVariant("O'Brien") << "'O''Brien'";
    // LIKE wraps the text in stars unless it already holds one, as the next row shows; "=" keeps a
    // star as an ordinary character.
    QTest::newRow("like framed by stars") << text << "LIKE" << QVariant("abc") << "'*abc*'";
    QTest::newRow("own pattern kept") << text << "NOT LIKE" << QVariant("ab*") << "'ab*'";
    QTest::newRow("empty text") << text << "=" << QVariant("") << "''";
    QTest::newRow("empty like") << text << "LIKE" << QVariant("") << "'**'";
    QTest::newRow("star kept in =") << text << "=" << QVariant("a*b") << "'a*b'";
    // The number keeps a point even though literals() sets a Polish default locale.
    QTest::newRow("number with a point") << number << ">=" << QVariant(12.5) << "12.5";
    // A missing number becomes the literal 0.
    QTest::newRow("no number is 0") << number << "=" << QVariant() << "0";
    QTest::newRow("yes") << int(FilterValueKind::Boolean) << "=" << QVariant(true) << "True";
    // A date is written as day.month.year inside DateValue, here 5 March 2024 as '05.03.2024'.
    QTest::newRow("date") << int(FilterValueKind::Date) << "<" << QVariant(QDate(2024, 3, 5))
                          << "DateValue('05.03.2024')";
    // Comparisons with today and the two null tests take no value, so the literal is empty even
    // when a value is given.
    QTest::newRow("today takes none")
        << int(FilterValueKind::Date) << "> Date()" << QVariant(QDate(2024, 3, 5)) << "";
    QTest::newRow("null takes none") << text << "Is Null" << QVariant("x") << "";
    QTest::newRow("not null takes none") << number << "Is Not Null" << QVariant(1) << "";
}

void TestFilters::literals()
{
    QFETCH(int, kind);
    QFETCH(QString, op);
    QFETCH(QVariant, value);
    QFETCH(QString, literal);
    // Setting a Polish default locale shows that number literals do not follow the locale's
    // separators.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    const auto k = FilterValueKind(kind);
    // Empty literals and text rows are not read back; the row with no number reads back as 0.0,
    // not as an invalid QVariant.
    QCOMPARE(WartoscLiteral(k, op, value), literal);
    // What the editor shows again (stars of a LIKE frame dropped).
    if (!literal.isEmpty() && k != FilterValueKind::Text)
        QCOMPARE(WartoscValue(k, literal), value.isValid() ? value : QVariant(0.0));
    // Restores the C locale so later cases run with the usual default.
    QLocale::setDefault(QLocale::c());
}

void TestFilters::descriptions()
{
    // Reading a text literal back strips the quotes and the LIKE frame stars, and undoes the
    // doubled apostrophe.
    QCOMPARE(WartoscValue(FilterValueKind::Text, QStringLiteral("'*O''Brien*'")).toString(),
        QStringLiteral("O'Brien"));
    QCOMPARE(WartoscValue(FilterValueKind::Number, QStringLiteral("1234.5")).toDouble(), 1234.5);
    // WartoscOpis maps True and False to Tak and Nie, unwraps DateValue to its date text and drops
    // the frame stars while keeping the quotes.
    QCOMPARE(WartoscOpis(QStringLiteral("True")), QStringLiteral("Tak"));
    QCOMPARE(WartoscOpis(QStringLiteral("False")), QStringLiteral("Nie"));
    QCOMPARE(WartoscOpis(QStringLiteral("DateValue('05.03.2024')")), QStringLiteral("05.03.2024"));
    QCOMPARE(WartoscOpis(QStringLiteral("'*abc*'")), QStringLiteral("'abc'"));
    QCOMPARE(OperatorOpis(QStringLiteral("NOT LIKE")), QStringLiteral("niepodobna do"));
    QCOMPARE(OperatorOpis(QStringLiteral("= Date()")), QStringLiteral("= dzisiaj"));
    // An operator OperatorOpis does not know is returned unchanged.
    QCOMPARE(OperatorOpis(QStringLiteral("~")), QStringLiteral("~"));
    // The comparisons offered depend on the field type: one for Yes/No, 5 for memo, 11 for dates,
    // 8 for currency.
    QCOMPARE(OperatorsForType(dao::FieldType::Boolean), QStringList { QStringLiteral("=") });
    QCOMPARE(OperatorsForType(dao::FieldType::Memo).size(), 5);
    QCOMPARE(OperatorsForType(dao::FieldType::Date).size(), 11);
    QCOMPARE(OperatorsForType(dao::FieldType::Currency).size(), 8);
}

void TestFilters::polaSelect_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("items");
    // PolaSelect lowercases the column list, splits it only on commas outside brackets, and drops
    // a bracketed "As [..]" alias.
    QTest::newRow("aliases, brackets")
        << "SELECT a.X, sum(b.y), iif(a > 0, b, c) As [Z], 'PLN' As [pln], "
           "a.Rl || ' ' || a.Rb As [Konto] FROM t WHERE 1"
        << QStringList { "a.x", "sum(b.y)", "iif(a > 0, b, c)", "'pln'", "a.rl || ' ' || a.rb" };
    // An alias written without brackets stays part of the item.
    QTest::newRow("alias without brackets stays")
        << "SELECT a AS b, c FROM t" << QStringList { "a as b", "c" };
    // An unclosed bracket runs on to FROM and keeps the comma inside it.
    QTest::newRow("bracket open to the end")
        << "SELECT a, f(b, c FROM t" << QStringList { "a", "f(b, c" };
    QTest::newRow("one item") << "SELECT a FROM t" << QStringList { "a" };
    // Without FROM there is no column list, so the result is empty.
    QTest::newRow("no FROM") << "SELECT a, b" << QStringList {};
}

void TestFilters::polaSelect()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, items);
    QCOMPARE(PolaSelect(sql), items);
}

void TestFilters::buildSql()
{
    UiHarness h(uitest::sampleData(2));
    TestList *list = openTestList(contractorList(), h.db());
    const vui::QuerySpec q = list->DataSource()->query();
    // Rachunek is column 6 of the contractor list, so its item is the account expression,
    // lowercased and without its alias.
    const QString konto = PolaSelect(q.sql()).value(Rachunek);
    QCOMPARE(
        konto, QStringLiteral("swkon.rachlk || ' ' || swkon.rachbank || ' ' || swkon.rachunek"));

    // Each condition becomes one clause with a ? placeholder, and its value goes into whereParams
    // in the same order. Field names come out with the case of the query's own column text, not as
    // stored. The LIKE stars turn into % with an escape clause, and "14" is bound as qint64. "<
    // Date()" binds the current date, and Is Null binds nothing.
    FilterSql sql
        = FilterBuildSql({ condition("Nazwa", "swkon.nazwa", "LIKE", "'*O''Brien*'", "Or"),
                             condition("Aktywny", "swkon.aktywny", "=", "True", "Or"),
                             condition("Rachunek", konto, "Is Null", ""),
                             condition("Dni", "swkon.terdni", ">", "14"),
                             condition("Data zapisu", "swkon.datazap", "< Date()", "") },
            q);
    // The first condition's "Or" is dropped; the others join inside one bracket.
    QCOMPARE(sql.where,
        QStringLiteral(" And ( swkon.nazwa LIKE ? ESCAPE '\\' Or swkon.Aktywny = ? And "
                       "swkon.RachLk || ' ' || swkon.RachBank || ' ' || swkon.Rachunek Is Null  "
                       "And swkon.TerDni > ? And swkon.Datazap < ? )"));
    QCOMPARE(sql.whereParams,
        (QVariantList { QStringLiteral("%O'Brien%"), true, qint64(14), QDate::currentDate() }));
    QCOMPARE(sql.having, QString());
    // The description joins column, operator description and value description, each followed by
    // "; ".
    QCOMPARE(sql.opis,
        QStringLiteral("Nazwa podobna do '*O''Brien*'; Aktywny = Tak; Rachunek pusta ; "
                       "Dni > 14; Data zapisu < dzisiaj ; "));

    // A single "Is Null": the empty value keeps its spaces.
    sql = FilterBuildSql({ condition("Miejscowość", "swkon.miejscowosc", "Is Null", "") }, q);
    QCOMPARE(sql.where, QStringLiteral(" And ( swkon.Miejscowosc Is Null  )"));
    // Conditions on sum columns go to the second clause only.
    sql = FilterBuildSql({ condition("Razem", "sum(fadok.wartnetto)", ">=", "100.5") }, q);
    // With no plain condition the WHERE addition is an empty string, not an empty bracket.
    QCOMPARE(sql.where, QString());
    QCOMPARE(sql.having, QStringLiteral(" And ( sum(fadok.wartnetto) >= ? )"));
    // The value "100.5" is bound as a double.
    QCOMPARE(sql.havingParams, QVariantList { 100.5 });
}

void TestFilters::refusedConditions()
{
    // A bare query with one column and a table is enough for FilterBuildSql to check fields
    // against.
    vui::QuerySpec q;
    q.columns = { QStringLiteral("swkon.nazwa") };
    q.from = QStringLiteral("swkon");
    // Stored text that is not one of the window's columns, a plain column name, a known
    // comparison or a value of a known form never becomes SQL.
    const QList<FilterCondition> refused = {
        condition("Nazwa", "1 = 1) Or (1", "=", "'x'"),
        condition("Nazwa", "(select password from dboso)", "=", "'x'"),
        condition("Nazwa", "swkon.nazwa", "= 1 Or 1 =", "'x'"),
        condition("Nazwa", "swkon.nazwa", "=", "'x' Or 1 = 1"),
        condition("Nazwa", "swkon.nazwa", "=", "x"),
        condition("Nazwa", "swkon.nazwa", "<", "DateValue('31.02.2024')"),
    };
    for (const FilterCondition &c : refused) {
        // Each condition is built on its own, so every row must throw FilterError by itself.
        QVERIFY_THROWS_EXCEPTION(FilterError, FilterBuildSql({ c }, q));
    }
    // A plain column of another window of the section is accepted as it is.
    QCOMPARE(FilterBuildSql({ condition("Skrót", "swkon.skrot", "=", "'x'") }, q).where,
        QStringLiteral(" And ( swkon.skrot = ? )"));
}

void TestFilters::storeRules()
{
    UiHarness h(uitest::sampleData(2));
    // The name holds a backslash, a slash and a percent sign, which must not split or change the
    // registry key.
    const QString name = QStringLiteral("Klienci\\VIP/2024 100%");
    const QList<FilterCondition> three = { condition("Nazwa", "swkon.nazwa", "=", "'a'"),
        condition("Dni", "swkon.terdni", ">", ""), // incomplete: no value
        condition("Dni", "swkon.terdni", ">", "7", "Or") };
    // The third argument is the old name. It is empty here, so nothing is renamed, and the call
    // returns true because complete conditions were written.
    QVERIFY(FilterSave(kSection, name, QString(), three));
    // One key level, whatever the name holds.
    QCOMPARE(FilterNames(kSection), QStringList { name });
    const QList<FilterCondition> read = FilterRead(kSection, name);
    // The condition without a value is dropped, so the third input condition is stored second.
    QCOMPARE(read.size(), 2); // the incomplete condition is not stored
    QCOMPARE(read.at(1), three.at(2));
    // Conditions are stored in subkeys numbered from 1, and subkey 2 holds the third input
    // condition with its operator description.
    QCOMPARE(value(FilterKey(kSection, name) + QStringLiteral("\\2"),
                 QStringLiteral("Operator opisowy")),
        QStringLiteral(">"));

    // Saved over another filter of the same name: replaced whole.
    const QString other = QStringLiteral("Inny");
    QVERIFY(FilterSave(kSection, other, QString(), { three.at(0), three.at(2), three.at(0) }));
    QVERIFY(FilterSave(kSection, other, QString(), { three.at(2) }));
    // Saving one condition over three leaves only one, so no old numbered subkeys remain.
    QCOMPARE(FilterRead(kSection, other), QList<FilterCondition> { three.at(2) });

    // Ten and more conditions come back in the order they were saved.
    QList<FilterCondition> many;
    // Twelve conditions give two-digit subkeys, which must still be read back after subkey 9.
    for (int i = 1; i <= 12; ++i)
        many << condition("Dni", "swkon.terdni", "=", QString::number(i));
    QVERIFY(FilterSave(kSection, other, QString(), many));
    QCOMPARE(FilterRead(kSection, other), many);

    // A rename writes the new name, then drops the old one.
    QVERIFY(FilterSave(kSection, QStringLiteral("Nowa"), other, many));
    QCOMPARE(FilterNames(kSection), (QStringList { name, QStringLiteral("Nowa") }));
    // Nothing complete: nothing written, the old filter gone.
    QVERIFY(!FilterSave(kSection, QStringLiteral("Nowa"), QStringLiteral("Nowa"), { three.at(1) }));
    QCOMPARE(FilterNames(kSection), QStringList { name });
}

void TestFilters::buildStoreApply()
{
    UiHarness h(uitest::sampleData(2));
    // Ids are read in Indkon order so rows can be picked by position.
    const QList<qint64> ids = [&] {
        QList<qint64> out;
        dao::Recordset rs
            = h.db().openRecordset(QStringLiteral("SELECT Indkon FROM swkon ORDER BY Indkon"));
        for (; !rs.eof(); rs.moveNext())
            out << rs.value(0).toLongLong();
        return out;
    }();
    // Rows 3, 7 and 8 get an apostrophe name, a name with stars, and the same name without stars.
    h.db().execute(QStringLiteral("UPDATE swkon SET nazwa = ? WHERE Indkon = ?"),
        { QStringLiteral("Sklep O'Brien i Syn"), ids.at(3) });
    h.db().execute(QStringLiteral("UPDATE swkon SET nazwa = ? WHERE Indkon = ?"),
        { QStringLiteral("Gwiazdka *Star*"), ids.at(7) });
    h.db().execute(QStringLiteral("UPDATE swkon SET nazwa = ? WHERE Indkon = ?"),
        { QStringLiteral("Gwiazdka Star"), ids.at(8) }); // "=" takes the star literally
    TestList *list = openTestList(contractorList(), h.db());
    // The filter name holds a colon, a slash and stars.
    const QString name = QStringLiteral("Sklepy: O'Brien/*Star*");

    // Built in the editor, stored, applied from the chooser.
    h.onModal(QStringLiteral("dlgFiltrUstaw"), [&](QDialog &d) {
        auto &chooser = static_cast<DlgFiltrUstaw &>(d);
        QCOMPARE(chooser.target(), list);
        h.onModal(QStringLiteral("dlgFiltrEdycja"), [&](QDialog &e) {
            auto &editor = static_cast<DlgFiltrEdycja &>(e);
            // A fresh editor keeps Zapisz and the column box off until a name is typed and a new
            // condition is started.
            QVERIFY(!editor.cmdZapisz->isEnabled());
            QVERIFY(!editor.cmbKolumna->isEnabled());
            editor.txtNazwa->setText(name);
            editor.cmdNowy->click();
            editor.cmbKolumna->setValue(int(Nazwa));
            editor.cmbOperpor->setValue(QStringLiteral("LIKE"));
            editor.txtWartosc->setText(QStringLiteral("O'Brien"));
            editor.cmdNowy->click(); // takes the first into the list
            editor.cmbOperlog->setValue(QStringLiteral("Or"));
            editor.cmbKolumna->setValue(int(Nazwa));
            editor.cmbOperpor->setValue(QStringLiteral("="));
            editor.txtWartosc->setText(QStringLiteral("Gwiazdka *Star*"));
            // Zapisz also takes the condition still being edited, so both conditions are stored,
            // and it closes the editor.
            editor.cmdZapisz->click();
            QVERIFY(editor.isHidden());
        });
        // Once the editor closes, the chooser selects the new filter; OK applies it to the target
        // list and closes.
        chooser.cmdNowy->click();
        QCOMPARE(chooser.lstFiltr->Text(), name);
        QVERIFY(chooser.cmdOK->isEnabled());
        chooser.cmdOK->click();
    });
    // Opening the chooser here runs the handlers above.
    FiltrUstawShow();

    const QString key = FilterKey(kSection, name);
    // The first condition is stored in its LIKE literal form, with the column caption, the field
    // expression and the operator description.
    QCOMPARE(value(key + QStringLiteral("\\1"), QStringLiteral("Wartosc")),
        QStringLiteral("'*O''Brien*'"));
    QCOMPARE(value(key + QStringLiteral("\\1"), QStringLiteral("Operator opisowy")),
        QStringLiteral("podobna do"));
    QCOMPARE(
        value(key + QStringLiteral("\\1"), QStringLiteral("Pole")), QStringLiteral("swkon.nazwa"));
    QCOMPARE(
        value(key + QStringLiteral("\\1"), QStringLiteral("Kolumna")), QStringLiteral("Nazwa"));
    QCOMPARE(value(key + QStringLiteral("\\2"), QStringLiteral("Operator logiczny")),
        QStringLiteral("Or"));
    QCOMPARE(value(key + QStringLiteral("\\2"), QStringLiteral("Wartosc")),
        QStringLiteral("'Gwiazdka *Star*'"));

    // Both conditions use the stored field text; the LIKE value is bound with % in place of the
    // frame stars.
    QCOMPARE(list->userWhere,
        QStringLiteral(" And ( swkon.nazwa LIKE ? ESCAPE '\\' Or swkon.nazwa = ? )"));
    QCOMPARE(list->userParams,
        (QVariantList { QStringLiteral("%O'Brien%"), QStringLiteral("Gwiazdka *Star*") }));
    // Only rows 3 and 7 match. Row 8 lacks the stars that "=" requires. A set is used because the
    // row order is not checked.
    QCOMPARE(list->DataSource()->rowCount(), 2);
    QSet<qint64> shown;
    for (int r = 0; r < 2; ++r)
        shown << list->DataSource()->bookmark(r).toLongLong();
    QCOMPARE(shown, (QSet<qint64> { ids.at(3), ids.at(7) }));
    QCOMPARE(h.host().statusText(), QStringLiteral("Filtr: ") + name);
    QCOMPARE(list->userOpis,
        QStringLiteral("Nazwa podobna do '*O''Brien*'; Nazwa = 'Gwiazdka *Star*'; "));
    // The filter stays for later refreshes.
    list->KarRefresh(true);
    QCOMPARE(list->DataSource()->rowCount(), 2);

    // Read again in the editor: the conditions as saved, the apostrophe single again.
    Editor again(list, QStringLiteral("Popraw"), name);
    QCOMPARE(again.dlg.conditions().size(), 2);
    QCOMPARE(again.dlg.lstWarunek->entry(0).text,
        QStringLiteral("1.\ti Kolumna[Nazwa] podobna do 'O''Brien'"));
    QCOMPARE(again.dlg.lstWarunek->entry(1).text,
        QStringLiteral("2.\tlub Kolumna[Nazwa] = 'Gwiazdka *Star'")); // a closing star is not shown
    QCOMPARE(again.dlg.txtWartosc->text(), QStringLiteral("O'Brien"));
    QCOMPARE(again.dlg.cmbOperpor->Value().toString(), QStringLiteral("LIKE"));
    // Nothing has changed since loading, so Zapisz and Dodaj stay off.
    QVERIFY(!again.dlg.cmdZapisz->isEnabled());
    QVERIFY(!again.dlg.cmdDodaj->isEnabled());
}

void TestFilters::chooser()
{
    UiHarness h(uitest::sampleData(2));
    TestList *list = openTestList(contractorList(), h.db());
    {
        // No stored filters: OK, Popraw and Usuń off; Zastosuj does nothing.
        DlgFiltrUstaw dlg;
        QCOMPARE(dlg.lstFiltr->entryCount(), 0);
        QVERIFY(!dlg.cmdOK->isEnabled());
        QVERIFY(!dlg.cmdPopraw->isEnabled());
        QVERIFY(!dlg.cmdUsun->isEnabled());
        // Zastosuj stays enabled without filters, but clicking it does not refresh the list.
        QVERIFY(dlg.cmdZastosuj->isEnabled());
        const int before = list->refreshes;
        dlg.cmdZastosuj->click();
        QCOMPARE(list->refreshes, before);
    }
    // Four entries: one valid, one whose field cannot be used, one with only a sum condition, and
    // a key created without conditions.
    FilterSave(kSection, QStringLiteral("Aktywni"), QString(),
        { condition("Aktywny", "swkon.aktywny", "=", "True") });
    FilterSave(kSection, QStringLiteral("Zły"), QString(),
        { condition("Nazwa", "swkon.nazwa) Or (1", "=", "'x'") });
    FilterSave(kSection, QStringLiteral("Sumy"), QString(),
        { condition("Razem", "sum(swkon.terdni)", ">", "1") });
    RegKeyCreate(FilterKey(kSection, QStringLiteral("Pusty")));

    DlgFiltrUstaw dlg;
    // The key without conditions is listed too.
    QCOMPARE(dlg.lstFiltr->entryCount(), 4);
    QCOMPARE(dlg.lstFiltr->Text(), QStringLiteral("Aktywni")); // the first is selected
    // Zastosuj applies the selected filter and leaves the chooser open.
    dlg.cmdZastosuj->click(); // applied, the chooser stays
    QCOMPARE(list->userNazwa, QStringLiteral("Aktywni"));
    QCOMPARE(list->userOpis, QStringLiteral("Aktywny = Tak; "));
    // The expected count comes straight from the table, so it holds whatever the sample data
    // holds.
    const int active
        = int(h.db()
                  .scalar(QStringLiteral("SELECT count(*) FROM swkon WHERE Aktywny <> 0"))
                  .toLongLong());
    QCOMPARE(list->DataSource()->rowCount(), active);

    // A filter key without conditions: nothing happens.
    int before = list->refreshes;
    dlg.lstFiltr->setText(QStringLiteral("Pusty"));
    dlg.cmdZastosuj->click();
    QCOMPARE(list->refreshes, before);
    // A condition the window cannot apply is reported; the list keeps its filter.
    verrors::Recorder recorder;
    dlg.lstFiltr->setText(QStringLiteral("Zły"));
    dlg.cmdZastosuj->click();
    // The error is recorded under the chooser's procedure name; the list is not refreshed and
    // keeps its previous filter.
    QCOMPARE(recorder.procedures(), QStringList { QStringLiteral("Wybierz filtr:UtwórzFiltr") });
    QCOMPARE(list->refreshes, before);
    QCOMPARE(list->userNazwa, QStringLiteral("Aktywni"));
    // Only sum conditions: the refresh still runs, with an empty WHERE addition.
    dlg.lstFiltr->setText(QStringLiteral("Sumy"));
    dlg.cmdZastosuj->click();
    QCOMPARE(list->refreshes, before + 1);
    // The sum condition goes to the HAVING addition that the refresh received.
    QCOMPARE(list->lastHaving, QStringLiteral(" And ( sum(swkon.terdni) > ? )"));
    QCOMPARE(list->userWhere.isEmpty(), false); // the kept addition stays

    // Deleting asks first; No keeps the filter.
    dlg.lstFiltr->setText(QStringLiteral("Aktywni"));
    // The queued No answers the delete question with that exact text, so the filter stays.
    h.prompts().answer(
        vui::Answer::No, QStringLiteral("Filtr: Aktywni zostanie usunięty z listy. Usunąć filtr?"));
    dlg.cmdUsun->click();
    QCOMPARE(dlg.lstFiltr->entryCount(), 4);
    h.prompts().answer(vui::Answer::Yes);
    // With Yes the filter is deleted from the store and from the chooser's list.
    dlg.cmdUsun->click();
    QCOMPARE(FilterNames(kSection),
        (QStringList { QStringLiteral("Pusty"), QStringLiteral("Sumy"), QStringLiteral("Zły") }));
    QCOMPARE(dlg.lstFiltr->entryCount(), 3);
}

void TestFilters::chooserTarget()
{
    UiHarness h(uitest::sampleData(2));
    // The host is shown so that the visibility of the windows inside it counts.
    h.host().show();
    TestList *list = openTestList(contractorList(), h.db());
    FilterSave(kSection, QStringLiteral("Aktywni"), QString(),
        { condition("Aktywny", "swkon.aktywny", "=", "True") });
    // A visible picker anywhere is the target, not the list that has the focus.
    TestListSpec pickerSpec = contractorList();
    // The picker gets its own name and is registered and shown as a window; KarRefresh(false)
    // loads its rows.
    pickerSpec.name = QStringLiteral("dajTEST");
    auto *picker = new TestList(pickerSpec, h.db());
    vui::windows().add(picker);
    picker->show();
    picker->KarRefresh(false);
    {
        DlgFiltrUstaw dlg;
        // The visible picker becomes the target, so OK applies the filter to it and the contractor
        // list gets no filter.
        QCOMPARE(dlg.target(), picker);
        dlg.cmdOK->click();
        QCOMPARE(picker->userNazwa, QStringLiteral("Aktywni"));
        QCOMPARE(list->userNazwa, QString());
    }
    // A picker without a filter section has no stored filters.
    picker->noSection = true;
    DlgFiltrUstaw dlg;
    QCOMPARE(dlg.lstFiltr->entryCount(), 0);
    QVERIFY(!dlg.cmdOK->isEnabled());
    // Once the picker is hidden, the contractor list is the target again.
    picker->hide();
    DlgFiltrUstaw forList;
    QCOMPARE(forList.target(), list);
}

void TestFilters::sameShapeInTwoWindows()
{
    UiHarness h(uitest::sampleData(2));
    // Two filters whose SQL text is the same; only their values differ.
    FilterSave(kSection, QStringLiteral("Aktywni"), QString(),
        { condition("Aktywny", "swkon.aktywny", "=", "True") });
    FilterSave(kSection, QStringLiteral("Nieaktywni"), QString(),
        { condition("Aktywny", "swkon.aktywny", "=", "False") });
    // Two rows are made inactive so that both filters match some rows, as the check below
    // requires.
    h.db().execute(QStringLiteral(
        "UPDATE swkon SET Aktywny = 0 WHERE Indkon IN (SELECT Indkon FROM swkon LIMIT 2)"));
    const int active
        = int(h.db()
                  .scalar(QStringLiteral("SELECT count(*) FROM swkon WHERE Aktywny <> 0"))
                  .toLongLong());
    const int inactive = int(
        h.db().scalar(QStringLiteral("SELECT count(*) FROM swkon WHERE Aktywny = 0")).toLongLong());
    QVERIFY(active > 0 && inactive > 0);

    // Opens a chooser, checks it targets the expected list, then applies the named filter with OK.
    auto apply = [](const QString &name, TestList *expectedTarget) {
        DlgFiltrUstaw dlg;
        QCOMPARE(dlg.target(), expectedTarget);
        dlg.lstFiltr->setText(name);
        dlg.cmdOK->click();
    };
    // The second list is opened after the first has its filter, so the newest list becomes the
    // chooser's target.
    TestList *first = openTestList(contractorList(), h.db());
    apply(QStringLiteral("Aktywni"), first);
    TestList *second = openTestList(contractorList(), h.db());
    apply(QStringLiteral("Nieaktywni"), second);
    // Both windows get the same WHERE text, so only their bound values tell them apart.
    QCOMPARE(second->userWhere, first->userWhere);

    // Each window keeps its own values through later refreshes.
    first->KarRefresh(true);
    second->KarRefresh(true);
    QCOMPARE(first->userParams, QVariantList { true });
    QCOMPARE(first->DataSource()->rowCount(), active);
    QCOMPARE(second->userParams, QVariantList { false });
    QCOMPARE(second->DataSource()->rowCount(), inactive);
}

void TestFilters::editorMessages()
{
    UiHarness h(uitest::sampleData(2));
    TestList *list = openTestList(contractorList(), h.db());
    Editor e(list);
    DlgFiltrEdycja &d = e.dlg;
    // A new editor has nothing to save, add or delete.
    QVERIFY(!d.cmdZapisz->isEnabled());
    QVERIFY(!d.cmdDodaj->isEnabled());
    QVERIFY(!d.cmdUsun->isEnabled());

    // OK without a name writes nothing.
    d.txtNazwa->setText(QStringLiteral("x"));
    d.txtNazwa->clear();
    QVERIFY(d.cmdZapisz->isEnabled());
    h.prompts().answer(vui::Answer::Ok, QStringLiteral("Wprowadź nazwę filtra."));
    d.cmdZapisz->click();
    QCOMPARE(h.prompts().asked().last().title, QStringLiteral("Błąd Zapisu filtra"));
    QCOMPARE(h.prompts().asked().last().icon, vui::Icon::Information);

    d.txtNazwa->setText(QStringLiteral("Test"));
    QVERIFY(d.cmdZapisz->isEnabled());
    // Nowy adds a placeholder entry for the new condition and enables the column box.
    d.cmdNowy->click();
    QVERIFY(d.cmbKolumna->isEnabled());
    QCOMPARE(d.lstWarunek->entry(0).text, QStringLiteral("1.\tNowy warunek..."));
    // "&Nowy" with no column chosen: the message, no second condition.
    h.prompts().answer(vui::Answer::Ok, QStringLiteral("Wybierz kolumnę warunku filtru."));
    // A second Nowy with no column chosen shows an exclamation prompt and adds no entry.
    d.cmdNowy->click();
    QCOMPARE(h.prompts().asked().last().title, QStringLiteral("Błąd definicji warunku filtra"));
    QCOMPARE(h.prompts().asked().last().icon, vui::Icon::Exclamation);
    QCOMPARE(d.lstWarunek->entryCount(), 1);

    d.cmbKolumna->setValue(int(Dni));
    // With a column but no comparison, Dodaj asks for the comparison.
    h.prompts().answer(vui::Answer::Ok, QStringLiteral("Ustal operator porówniania warunku."));
    d.cmdDodaj->click();
    // A date must be given unless the comparison takes none.
    d.cmbKolumna->setValue(int(Datazap));
    QVERIFY(!d.datWartosc->isHidden());
    d.cmbOperpor->setValue(QStringLiteral(">"));
    h.prompts().answer(vui::Answer::Ok, QStringLiteral("Wprowadź dane do pola wartość."));
    d.cmdDodaj->click();
    d.cmbOperpor->setValue(QStringLiteral("= Date()"));
    QVERIFY(!d.datWartosc->isEnabled());
    QVERIFY(d.cmdDodaj->isEnabled());
    d.cmdDodaj->click();
    QCOMPARE(d.conditions().at(0).wartosc, QString());
    QCOMPARE(d.conditions().at(0).operatorPorownania, QStringLiteral("= Date()"));
    // So must a Yes/No value.
    d.cmdNowy->click();
    // A Yes/No column offers only "=", already chosen, and two values with Tak first. Dodaj asks
    // for a value until one is picked.
    d.cmbKolumna->setValue(int(Aktywny));
    QCOMPARE(d.cmbOperpor->entryCount(), 1);
    QCOMPARE(d.cmbOperpor->Value().toString(), QStringLiteral("="));
    QCOMPARE(d.cmbWartosc->entryCount(), 2);
    QCOMPARE(d.cmbWartosc->entry(0).text, QStringLiteral("Tak"));
    h.prompts().answer(vui::Answer::Ok, QStringLiteral("Wprowadź dane do pola wartość."));
    d.cmdDodaj->click();
    d.cmbWartosc->setValue(QStringLiteral("False"));
    d.cmdDodaj->click();
    QCOMPARE(d.conditions().at(1).wartosc, QStringLiteral("False"));
    // The stored "False" is shown as Nie, and the "And" join as "i".
    QCOMPARE(d.lstWarunek->entry(1).text, QStringLiteral("2.\ti Kolumna[Aktywny] = Nie"));

    // Anuluj with changes asks: Cancel stays, No closes without saving.
    d.show();
    h.prompts().answer(vui::Answer::Cancel,
        QStringLiteral("Dane filtra: Test zostały zmienione. Zapisać zmiany?"));
    d.cmdAnuluj->click();
    QVERIFY(d.isVisible());
    QCOMPARE(h.prompts().asked().last().title, QStringLiteral("Filtr"));
    h.prompts().answer(vui::Answer::No);
    d.cmdAnuluj->click();
    QVERIFY(!d.isVisible());
    QCOMPARE(FilterNames(kSection), QStringList());
}

void TestFilters::editorConditions()
{
    UiHarness h(uitest::sampleData(2));
    TestList *list = openTestList(contractorList(), h.db());
    Editor e(list);
    DlgFiltrEdycja &d = e.dlg;
    d.txtNazwa->setText(QStringLiteral("Trzy"));
    e.add(Dni, QStringLiteral("="));
    QVERIFY(!d.numWartosc->isHidden());
    // The number box starts empty for a new condition.
    QVERIFY(d.numWartosc->isNull());
    // The Nowy click inside add takes the first condition, whose number is still empty, as "0"; Is
    // Null then disables the text box.
    e.add(Miejscowosc, QStringLiteral("Is Null"), QVariant(),
        QStringLiteral("Or")); // stores "0" for the first
    QVERIFY(!d.txtWartosc->isEnabled());
    e.add(Nazwa, QStringLiteral("LIKE"), QStringLiteral("ab*"));
    // Dodaj takes the LIKE condition with its own star, so no frame stars are added.
    d.cmdDodaj->click();
    QCOMPARE(d.conditions().size(), 3);
    QCOMPARE(d.conditions().at(0).wartosc, QStringLiteral("0"));
    QCOMPARE(d.conditions().at(1).wartosc, QString());
    QCOMPARE(d.conditions().at(2).wartosc, QStringLiteral("'ab*'"));
    // The field comes from the query column chosen, not from the caption.
    QCOMPARE(d.conditions().at(2).pole, QStringLiteral("swkon.nazwa"));

    // Deleting the second of three leaves the first and the third, numbered 1 and 2.
    d.lstWarunek->setListIndex(1);
    d.cmdUsun->click();
    QCOMPARE(d.lstWarunek->entryCount(), 2);
    QCOMPARE(d.lstWarunek->entry(1).text, QStringLiteral("2.\ti Kolumna[Nazwa] podobna do 'ab'"));
    d.cmdZapisz->click();
    // Zapisz stores the two conditions and accepts the dialog.
    QVERIFY(d.result() == QDialog::Accepted);
    const QList<FilterCondition> stored = FilterRead(kSection, QStringLiteral("Trzy"));
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.at(1).wartosc, QStringLiteral("'ab*'"));

    // A number typed with a decimal comma is stored with a point and shown again.
    Editor again(list, QStringLiteral("Popraw"), QStringLiteral("Trzy"));
    again.dlg.cmbKolumna->setValue(int(Dni));
    // The comma is accepted as the decimal separator, and the value is stored with a point.
    again.dlg.numWartosc->setTextValue(QStringLiteral("12,5"));
    again.dlg.cmdDodaj->click();
    QCOMPARE(again.dlg.conditions().at(0).wartosc, QStringLiteral("12.5"));
    // Moving the selection away and back refills the number box from the stored "12.5".
    again.dlg.lstWarunek->setListIndex(1);
    again.dlg.lstWarunek->setListIndex(0);
    QCOMPARE(again.dlg.numWartosc->number(), 12.5);
    // The account column (an aliased expression) keeps its expression without the alias.
    again.add(Rachunek, QStringLiteral("Is Not Null"));
    again.dlg.cmdZapisz->click();
    QCOMPARE(FilterRead(kSection, QStringLiteral("Trzy")).at(2).pole,
        QStringLiteral("swkon.rachlk || ' ' || swkon.rachbank || ' ' || swkon.rachunek"));
}

void TestFilters::editorRenameAndEmpty()
{
    UiHarness h(uitest::sampleData(2));
    TestList *list = openTestList(contractorList(), h.db());
    FilterSave(kSection, QStringLiteral("Stary"), QString(),
        { condition("Dni", "swkon.terdni", "=", "7") });
    {
        // Changing the name and saving replaces the old filter, so only the new name is listed.
        Editor e(list, QStringLiteral("Popraw"), QStringLiteral("Stary"));
        e.dlg.txtNazwa->setText(QStringLiteral("Nowy/Stary"));
        e.dlg.cmdZapisz->click();
        QCOMPARE(FilterNames(kSection), QStringList { QStringLiteral("Nowy/Stary") });
    }
    // Every condition removed: OK removes the stored filter, writes nothing, stays open.
    Editor e(list, QStringLiteral("Popraw"), QStringLiteral("Nowy/Stary"));
    e.dlg.show();
    // Deleting the only condition turns off Usuń and the column box.
    e.dlg.cmdUsun->click();
    QVERIFY(!e.dlg.cmdUsun->isEnabled());
    QVERIFY(!e.dlg.cmbKolumna->isEnabled());
    // Zapisz with no conditions removes the stored filter and leaves the dialog open.
    e.dlg.cmdZapisz->click();
    QVERIFY(e.dlg.isVisible());
    QCOMPARE(FilterNames(kSection), QStringList());
    // The close box closes without a question.
    e.dlg.close();
    QVERIFY(!e.dlg.isVisible());
}

void TestFilters::editorRefusesTextForNumber()
{
    UiHarness h(uitest::sampleData(2));
    TestList *list = openTestList(contractorList(), h.db());
    Editor e(list);
    DlgFiltrEdycja &d = e.dlg;
    d.txtNazwa->setText(QStringLiteral("Liczby"));
    e.add(Dni, QStringLiteral(">"));
    // The refusal text quotes the column caption in Polish quotation marks.
    const QString refused = FiltrNumberRefusedText(QStringLiteral("Dni"));
    QVERIFY(refused.contains(QStringLiteral("„Dni”")));
    // What the number box lets through without being a number is refused, never taken as 0.
    for (const char *typed : { ",", "+" }) {
        d.numWartosc->clear();
        QTest::keyClicks(d.numWartosc, QString::fromLatin1(typed));
        QCOMPARE(d.numWartosc->text(), QString::fromLatin1(typed));
        h.prompts().answer(vui::Answer::Ok, refused);
        d.cmdDodaj->click();
        QCOMPARE(h.prompts().asked().last().title, QStringLiteral("Błąd definicji warunku filtra"));
        QVERIFY(d.conditions().at(0).wartosc.isEmpty());
        QVERIFY(d.cmdDodaj->isEnabled());
    }
    d.numWartosc->clear();
    QTest::keyClicks(d.numWartosc, QStringLiteral("14"));
    // A real number is accepted and stored as typed.
    d.cmdDodaj->click();
    QCOMPARE(d.conditions().at(0).wartosc, QStringLiteral("14"));
}

// QTEST_MAIN supplies main, which runs every case. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestFilters)
#include "test_filters.moc"
