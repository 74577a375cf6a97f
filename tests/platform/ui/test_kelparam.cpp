// The parameter grid: rows from the report parameters' eleven values and from the register-access
// form, the current row's value, text, key and tag, the editor kinds, the browse event.

#include "platform/ui/kelcombo.h"
#include "platform/ui/kelparam.h"
#include "support/uiharness.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

using uitest::UiHarness;
using vui::KelParam;
using vui::KelParamRow;

namespace {

KelParamRow row(const QString &label, const QString &key, const QString &editor,
    const QVariant &value, const QString &type, const QString &tag = QString(),
    const QString &list = QString(), const QString &empty = QString())
{
    KelParamRow r;
    r.label = label;
    r.key = key;
    r.editor = editor;
    r.value = value;
    r.valueType = type;
    r.tag = tag;
    r.list = list;
    r.emptyText = empty;
    return r;
}

void addRegister(dao::Database &db, const QString &name)
{
    db.execute(QStringLiteral("INSERT INTO swrsp (nazwa) VALUES (?)"), { name });
}

} // namespace

class TestKelParam : public QObject {
    Q_OBJECT

private slots:
    void rowsBeforeTheDatabaseReadTheirListsLater();
    void registerAccessRows();
    void editorKinds();
    void browseNamesTheRow();
    void returnEndsTheEdit_data();
    void returnEndsTheEdit();
};

void TestKelParam::rowsBeforeTheDatabaseReadTheirListsLater()
{
    UiHarness h;
    addRegister(h.db(), QStringLiteral("Sprzedaż krajowa"));
    addRegister(h.db(), QStringLiteral("Eksport"));
    const int eksport
        = h.db().scalar(QStringLiteral("SELECT Indrsp FROM swrsp WHERE nazwa = 'Eksport'")).toInt();

    KelParam grid;
    grid.setObjectName(QStringLiteral("parParam"));
    QCOMPARE(grid.rows(), 1);
    const int n = grid.addRow(row(QStringLiteral("Rejestr"), QStringLiteral("WHERE"),
        QStringLiteral("COMBO"), eksport, QStringLiteral("NUMBER"), QStringLiteral("fadok.Indrsp"),
        QStringLiteral("SELECT Indrsp, nazwa FROM swrsp ORDER BY nazwa"),
        QStringLiteral("... (wszystkie)")));
    QCOMPARE(n, 1);
    QCOMPARE(grid.rows(), 2);
    grid.setRow(1);
    QCOMPARE(grid.value().toInt(), eksport); // kept until the list can be read
    QCOMPARE(grid.text(), QString()); // not the empty entry's words: its text is not known yet
    QCOMPARE(grid.key(), QStringLiteral("WHERE"));
    QCOMPARE(grid.tag(), QStringLiteral("fadok.Indrsp"));

    grid.setDatabase(h.db());
    QCOMPARE(grid.value().toInt(), eksport);
    QCOMPARE(grid.text(), QStringLiteral("Eksport"));

    // The value survives a refill of the lists; the empty entry stands for Null.
    addRegister(h.db(), QStringLiteral("Archiwum"));
    grid.CmbRefresh();
    QCOMPARE(grid.text(), QStringLiteral("Eksport"));
    auto *combo = qobject_cast<vui::KelCombo *>(grid.editorAt(1));
    QVERIFY(combo);
    QCOMPARE(combo->objectName(), QStringLiteral("parParam_1"));
    QCOMPARE(combo->entryCount(), 4);
    combo->setValue(QVariant());
    QVERIFY(grid.value().isNull());
    QCOMPARE(grid.text(), QStringLiteral("... (wszystkie)")); // named as the list shows it

    // Row 0 is the header; setting the count to 1 leaves only the header.
    grid.setRow(0);
    QVERIFY(grid.value().isNull());
    QCOMPARE(grid.label(), QString());
    grid.setRows(1);
    QCOMPARE(grid.rows(), 1);
    QVERIFY(!grid.editorAt(1));
}

void TestKelParam::registerAccessRows()
{
    KelParam grid;
    grid.setColumnTitles(QStringLiteral("Rodzaj: Nazwa rejestru"), QStringLiteral("Dostęp"));
    const QString access = QStringLiteral("LIST p;Podgląd|e;Edycja|x;Brak");
    grid.addRow(row(QStringLiteral("Dokumenty sprzedaży / Krajowy"), QStringLiteral("3"),
        QStringLiteral("COMBO"), QStringLiteral("e"), QStringLiteral("TEXT"),
        QStringLiteral("swrsp"), access, QStringLiteral("(wg uprawnień)")));
    grid.addRow(row(QStringLiteral("Dokumenty sprzedaży / Eksport"), QStringLiteral("12"),
        QStringLiteral("COMBO"), QString(), QStringLiteral("TEXT"), QStringLiteral("swrsp"), access,
        QStringLiteral("(wg uprawnień)")));
    QCOMPARE(grid.rows(), 3);
    QCOMPARE(grid.horizontalHeaderItem(1)->text(), QStringLiteral("Dostęp"));
    grid.setRow(1);
    QCOMPARE(grid.key(), QStringLiteral("3"));
    QCOMPARE(grid.tag(), QStringLiteral("swrsp"));
    QCOMPARE(grid.value().toString(), QStringLiteral("e"));
    QCOMPARE(grid.text(), QStringLiteral("Edycja"));
    grid.setRow(2);
    QCOMPARE(grid.key(), QStringLiteral("12"));
    QVERIFY(grid.value().isNull()); // an empty text is no listed value: "(wg uprawnień)"
    grid.setValue(QStringLiteral("x"));
    QCOMPARE(grid.valueAt(2).toString(), QStringLiteral("x"));
    QCOMPARE(grid.textAt(2), QStringLiteral("Brak"));
}

void TestKelParam::editorKinds()
{
    KelParam grid;
    grid.addRow(row(QStringLiteral("Data od"), QStringLiteral("WHERE"), QStringLiteral("DATE"),
        QDate(2024, 5, 1), QStringLiteral("DATE")));
    KelParamRow number = row(QStringLiteral("Kwota"), QStringLiteral("WHERE"),
        QStringLiteral("NUMBER"), 12.5, QStringLiteral("NUMBER"));
    number.minimum = 0;
    number.maximum = 100;
    grid.addRow(number);
    KelParamRow text = row(QStringLiteral("Identyfikator"), QString(), QStringLiteral("TEXT"),
        QVariant(), QStringLiteral("STRING"));
    text.size = 20;
    grid.addRow(text);
    QCOMPARE(grid.valueAt(1).toDate(), QDate(2024, 5, 1));
    QCOMPARE(grid.textAt(1), QStringLiteral("01.05.2024"));
    QCOMPARE(grid.valueAt(2).toDouble(), 12.5);
    QCOMPARE(grid.textAt(2), QStringLiteral("12,5"));
    QVERIFY(grid.valueAt(3).isNull());
    auto *edit = qobject_cast<QLineEdit *>(grid.editorAt(3));
    QVERIFY(edit);
    QCOMPARE(edit->maxLength(), 20);
    QSignalSpy changed(&grid, &KelParam::rowValueChanged);
    grid.setValueAt(3, QStringLiteral("RAP-1"));
    QCOMPARE(grid.valueAt(3).toString(), QStringLiteral("RAP-1"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toInt(), 3);
}

void TestKelParam::browseNamesTheRow()
{
    KelParam grid;
    grid.addRow(row(QStringLiteral("Rejestr"), QStringLiteral("WHERE"), QStringLiteral("TEXT"),
        QVariant(), QStringLiteral("NUMBER")));
    grid.addRow(row(QStringLiteral("Kontrahent"), QStringLiteral("WHERE"), QStringLiteral("CLICK"),
        QVariant(), QStringLiteral("NUMBER"), QStringLiteral("fadok.Indkon")));
    QSignalSpy browse(&grid, &KelParam::browse);
    grid.setRow(1);
    grid.clickBrowse(2);
    QCOMPARE(browse.size(), 1);
    QCOMPARE(browse.first().first().toString(), QStringLiteral("Kontrahent"));
    QCOMPARE(grid.row(), 2);
    // The picker hands back the contractor's key as the value and its symbol as the text.
    grid.setValue(QStringLiteral("17"), QStringLiteral("HURTEX"));
    QCOMPARE(grid.value().toString(), QStringLiteral("17"));
    QCOMPARE(grid.text(), QStringLiteral("HURTEX"));
}

QTEST_MAIN(TestKelParam)
#include "test_kelparam.moc"

// Return typed in a cell of the report's parameters ends that cell's edit; it does not press the
// dialog's default button ("Drukuj"). The next Return, with the grid holding the keyboard, does.
void TestKelParam::returnEndsTheEdit_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << "TEXT" << "Kowalski" << "Kowalski";
    QTest::newRow("number") << "NUMBER" << "12" << "12";
    QTest::newRow("list") << "COMBO" << QString() << "Eksport";
}

void TestKelParam::returnEndsTheEdit()
{
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QDialog dialog;
    auto *grid = new KelParam(&dialog);
    grid->setObjectName(QStringLiteral("parParam"));
    grid->addRow(row(QStringLiteral("Parametr"), QStringLiteral("WHERE"), editor,
        editor == QLatin1String("COMBO") ? QVariant(QStringLiteral("e")) : QVariant(),
        QStringLiteral("TEXT"), QString(), QStringLiteral("LIST k;Krajowy|e;Eksport")));
    auto *print = new QPushButton(QStringLiteral("Drukuj"), &dialog);
    print->setDefault(true);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(grid);
    layout->addWidget(print);
    QSignalSpy printed(print, &QPushButton::clicked);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QWidget *cell = grid->editorAt(1);
    cell->setFocus();
    QTest::keyClicks(cell, typed);
    QTest::keyClick(cell, Qt::Key_Return);
    QCOMPARE(printed.count(), 0);
    QCOMPARE(grid->textAt(1), text);
    QVERIFY(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(printed.count(), 1);
}
