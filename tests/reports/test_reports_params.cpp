// The report parameters turned into the conditions, order and description of a query: the
// values are bound, never written into SQL; an order comes only from the parameter's own list;
// a value that cannot become a condition fails the build. And the parts of a list's query.

#include "reports/params.h"

#include <QtTest>

class TestReportsParams : public QObject {
    Q_OBJECT

private slots:
    void init() { RepParams().assign(1, RepParam()); }
    void conditions();
    void orderAndSort_data();
    void orderAndSort();
    void failingParameter_data();
    void failingParameter();
    void listQueryParts();
};

namespace {
// A WHERE parameter as the catalogue defines it, with the value and text the grid gave back.
void where(const char *label, const char *type, const char *field, const char *op,
    const QVariant &value, const QString &shown = QString())
{
    RepParamAdd(false, QString::fromUtf8(label), QStringLiteral("WHERE"), QStringLiteral("COMBO"),
        value, QString::fromLatin1(type), 0, QString::fromLatin1(field), QString::fromLatin1(op),
        QString(), QString());
    RepParams().back().Tekst = shown.isNull() ? value.toString() : shown;
}

void clause(const char *label, const char *kind, const QString &list, const QVariant &value)
{
    RepParamAdd(true, QString::fromUtf8(label), QString::fromLatin1(kind), QStringLiteral("COMBO"),
        value, QStringLiteral("TEXT"), 0, QString(), QString(), list, QString());
}

const QString kSortList = QStringLiteral("LIST 4;Rodzaj dokumentu|6,5;Numer dokumentu|5;Data");
} // namespace

void TestReportsParams::conditions()
{
    where("Rejestr", "NUMBER", "fadok.Indrsp", "=", 3, QStringLiteral("Sprzedaż krajowa"));
    where("Dokument", "TEXT", "fadok.inddok", "", QStringLiteral("FVAT"),
        QStringLiteral("Faktura VAT"));
    // The date the grid shows decides, not the value behind it.
    where(
        "Od daty", "DATE", "fadok.datawyst", ">=", QDate(1999, 1, 1), QStringLiteral("05.03.2024"));
    where("Kontrahent", "NUMBER", "fadok.indkon", "=", QVariant()); // Null: no condition
    where("Nazwa", "TEXT", "swkon.nazwa", "=", QStringLiteral("O'Brien"));
    where("Inny", "STRING", "fadok.x", "=", QStringLiteral("a")); // takes part in nothing

    const RepParamQuery q = RepParamSql(QStringLiteral("rapFADOK1"));
    QVERIFY(!q.failed());
    QCOMPARE(q.whereSql(),
        QStringLiteral(
            "fadok.Indrsp = ? And fadok.inddok = ? And fadok.datawyst >= ? And swkon.nazwa = ?"));
    QCOMPARE(q.params(),
        QVariantList(
            { qint64(3), QStringLiteral("FVAT"), QDate(2024, 3, 5), QStringLiteral("O'Brien") }));
    QCOMPARE(q.description,
        QStringLiteral("Rejestr = Sprzedaż krajowa; Dokument = Faktura VAT; Od daty >= 05.03.2024; "
                       "Nazwa = O'Brien"));
    // An empty operator reads "=" and stays so in the definition.
    QCOMPARE(RepParamAt(2)->Operator, QStringLiteral("="));
    QVERIFY(q.order.isEmpty());
}

void TestReportsParams::orderAndSort_data()
{
    QTest::addColumn<QVariant>("column");
    QTest::addColumn<QVariant>("direction");
    QTest::addColumn<QString>("order");
    QTest::newRow("column pair, descending")
        << QVariant(QStringLiteral("6,5")) << QVariant(QStringLiteral("DESC"))
        << QStringLiteral("ORDER BY 6,5 DESC");
    QTest::newRow("a value outside the list is not taken")
        << QVariant(QStringLiteral("6; DROP TABLE fadok")) << QVariant(QStringLiteral("DESC"))
        << QString();
    QTest::newRow("a direction other than ASC/DESC is left out")
        << QVariant(QStringLiteral("4")) << QVariant(QStringLiteral("DESC, 1"))
        << QStringLiteral("ORDER BY 4");
    QTest::newRow("a direction without a column gives nothing")
        << QVariant() << QVariant(QStringLiteral("ASC")) << QString();
}

void TestReportsParams::orderAndSort()
{
    QFETCH(QVariant, column);
    QFETCH(QVariant, direction);
    QFETCH(QString, order);
    clause("Sortuj wg kolumny", "ORDER", kSortList, column);
    clause(
        "Porządek sortowania", "SORT", QStringLiteral("LIST ASC;Rosnąco|DESC;Malejąco"), direction);
    const RepParamQuery q = RepParamSql(QString());
    QCOMPARE(q.order, order);
    QVERIFY(q.where.isEmpty());
    QVERIFY(q.description.isEmpty());
}

void TestReportsParams::failingParameter_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a number that is none") << "NUMBER"
                                           << "=" << QVariant(QStringLiteral("12a")) << "12a";
    QTest::newRow("a date that is none") << "DATE"
                                         << ">=" << QVariant(QStringLiteral("x")) << "31.02.2024";
    QTest::newRow("an operator of no list")
        << "TEXT"
        << "<> 0 Or 1 =" << QVariant(QStringLiteral("a")) << "a";
}

void TestReportsParams::failingParameter()
{
    QFETCH(QString, type);
    QFETCH(QString, op);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    where("Rejestr", "NUMBER", "fadok.Indrsp", "=", 1);
    where("Zły", type.toLatin1().constData(), "fadok.x", op.toLatin1().constData(), value, shown);
    clause("Sortuj wg kolumny", "ORDER", kSortList, QStringLiteral("4"));
    const RepParamQuery q = RepParamSql(QString());
    QCOMPARE(q.failedLabel, QStringLiteral("Zły"));
    QVERIFY(q.where.isEmpty());
    QCOMPARE(RepParamErrorText(q.failedLabel),
        QStringLiteral(
            "Nieprawidłowa wartość parametru: Zły. Popraw parametr i spróbuj ponownie."));
}

void TestReportsParams::listQueryParts()
{
    vui::QuerySpec q;
    q.columns = { QStringLiteral("swkon.indkon"), QStringLiteral("swkon.Nazwa As [Nazwa]") };
    q.from = QStringLiteral("swkon");
    q.where = QStringLiteral("swkon.Aktywny <> 0 Or swkon.indgko = ?");
    q.order = { { 2, true, QString() }, { 0, false, QStringLiteral("swkon.indkon") } };
    // The list's condition stays whole when another is added after it.
    QCOMPARE(SqlWherePart(q), QStringLiteral("WHERE (swkon.Aktywny <> 0 Or swkon.indgko = ?)"));
    // Positions of the list's own select list become its expressions, in the Polish order the
    // list sorts them.
    QCOMPARE(
        SqlOrderPart(q), QStringLiteral("ORDER BY swkon.Nazwa COLLATE POLISH DESC, swkon.indkon"));
    q.where.clear();
    q.order.clear();
    QCOMPARE(SqlWherePart(q), QString());
    QCOMPARE(SqlOrderPart(q), QString());
}

QTEST_GUILESS_MAIN(TestReportsParams)
#include "test_reports_params.moc"
