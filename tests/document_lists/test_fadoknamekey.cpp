// The sales document list sorted by the buyer's name through the stored sort key: the key's byte
// order is the program's Polish order for a table of awkward names (Polish letters, case, digits,
// accents, empty), the list in both directions lists the names in that order (Null first) with
// its first rows streamed from the index rather than sorted, a file without the key column still
// sorts by the collation, and the save writes the key with the name (a new document and an edit
// that changes the buyer).

#include "core/connection.h"
#include "core/usersfixture.h"
#include "document_lists/fadokquery.h"
#include "document_lists/karfadok.h"
#include "main_window/workingstate.h"
#include "platform/db/sortkey.h"
#include "platform/text/polish.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/modal.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/windows.h"
#include "sales_document/documentversion.h"
#include "sales_document/savedocument.h"
#include "support/uiharness.h"

#include <QtTest>

#include <algorithm>

using uitest::UiHarness;

namespace {

// Names as buyers are written, in no order; a Null name is added by the list tests. Besides the
// Polish letters: letters sharing a weight (e and é, i and İ, ß and ẞ), letters of no Latin
// base, which sort after z, and signs names seldom hold (a tab, §, ×).
const QStringList &names()
{
    static const QStringList n {
        QStringLiteral("Żabka"),
        QStringLiteral("zebra"),
        QStringLiteral("Źródło"),
        QStringLiteral("Łódź Hurt"),
        QStringLiteral("lody"),
        QStringLiteral("Lody"),
        QStringLiteral("Śląsk"),
        QStringLiteral("sok"),
        QStringLiteral("Ąbc"),
        QStringLiteral("abc"),
        QStringLiteral("ABC"),
        QStringLiteral("abc "),
        QStringLiteral("Ćma"),
        QStringLiteral("cma"),
        QStringLiteral("Éclair"),
        QStringLiteral("eclair"),
        QStringLiteral("Ósemka"),
        QStringLiteral("Osa"),
        QStringLiteral("10 Firma"),
        QStringLiteral("2 Firma"),
        QStringLiteral("\"Cudzysłów\" S.A."),
        QStringLiteral(""),
        QStringLiteral("Ńa"),
        QStringLiteral("Nowak"),
        QStringLiteral("Ęta"),
        QStringLiteral("Ewa"),
        QStringLiteral("Ωmega"),
        QStringLiteral("İzmir"),
        QStringLiteral("izmir"),
        QStringLiteral("Straẞe"),
        QStringLiteral("straße"),
        QStringLiteral("Ærø"),
        QStringLiteral("\tTabulator"),
        QStringLiteral("§ 5 Firma"),
        QStringLiteral("Firma ×2"),
    };
    return n;
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

int keyCompare(const QByteArray &a, const QByteArray &b)
{
    const int n = std::memcmp(a.constData(), b.constData(), size_t(std::min(a.size(), b.size())));
    return n != 0 ? n : int(a.size() - b.size());
}

// The names in the program's Polish order, equal names in the order given: what the list shows
// sorted by name (ties by the document's rowid, which follows the order of insertion).
QStringList polishOrdered(QStringList l)
{
    std::stable_sort(l.begin(), l.end(),
        [](const QString &a, const QString &b) { return vtext::polishCompare(a, b) < 0; });
    return l;
}

struct World {
    UiHarness h;
    World()
    {
        usersfixture::openAsEditor(h.databasePath());
        exec("INSERT INTO swkon (Indkon, symbol, nazwa) VALUES (1, 'K', 'Kontrahent')");
        exec("INSERT INTO swfpl (Indfpl, nazwa, BezTerminu, AutoRozlicz) VALUES (1, 'przelew', "
             "0, 0)");
        exec("INSERT INTO swrsp (Indrsp, nazwa, Dokumenty, NumSzablon, NumAuto, NumEdycja, "
             "NumMiesieczna, PodstawaVAT, SposobVAT) VALUES (1, 'Sprzedaż', 'FVAT', "
             "'Numer/Rok[4]', 0, -1, 0, 'NETTO', 'POZYCJA')");
        SpRejestrBiezacy = SpRejestr();
        SpRejestrBiezacy.Indrsp = 1;
        SpRejestrBiezacy.Nazwa = QStringLiteral("Sprzedaż");
        SpRejestrBiezacy.Dokumenty = QStringLiteral("FVAT");
        SpRejestrBiezacy.PodstawaVAT = QStringLiteral("NETTO");
        SpRejestrBiezacy.SposobVAT = QStringLiteral("POZYCJA");
        OkresMiesiac = 0;
        OkresRok = 0;
    }
    ~World()
    {
        h.verify();
        UiHarness::closeWindows();
        SpRejestrBiezacy = SpRejestr();
        usersfixture::resetCore();
    }
    static void exec(const char *sql, const QVariantList &params = {})
    {
        BaseDatabase.execute(QString::fromUtf8(sql), params);
    }
    // A document of register 1 with the buyer's name and its key, as the save writes them.
    static void dok(int n, const QVariant &nazwa)
    {
        exec("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, Indkon, Indfpl, "
             "Nazkon, NazkonKlucz, Zaplacono, Wskzam) VALUES (1, 'FVAT', ?, '2024-05-02', 5, "
             "2024, 1, 1, ?, ?, 0, 0)",
            { QStringLiteral("%1/2024").arg(n), nazwa, dao::polishSortKeyValue(nazwa) });
    }
    // Every name once, in the table's order, after a document with no name at all.
    static void fill()
    {
        dok(0, QVariant());
        for (int i = 0; i < names().size(); ++i)
            dok(i + 1, names().at(i));
    }
};

KarFadok *openList()
{
    auto *w
        = vui::windows().load<KarFadok>(QStringLiteral("karFADOK"), [] { return new KarFadok; });
    vui::showChild(w);
    return w;
}

// The list's names top to bottom; a Null name as "<Null>".
QStringList listed(vui::QueryListModel *data)
{
    QStringList out;
    for (int r = 0; r < data->recordCount(); ++r) {
        const QVariant v = data->value(r, FadokNazkonColumn);
        out << (v.isNull() ? QStringLiteral("<Null>") : v.toString());
    }
    return out;
}

void clickName(KarFadok *list)
{
    list->grid()->setColumnSelection(FadokNazkonColumn, FadokNazkonColumn);
    list->headClick(FadokNazkonColumn, false);
}

// The plan of the list's key query: the row keys in the list's order, the keys last as the
// tie-break.
QString planOf(const vui::QuerySpec &q)
{
    const QString keys = q.keyExpressions().join(QStringLiteral(", "));
    const QString sql
        = QStringLiteral("EXPLAIN QUERY PLAN SELECT %1 FROM %2 WHERE %3 ORDER BY %4, %1")
              .arg(keys, q.from, q.where, q.orderByText());
    QStringList steps;
    dao::Recordset rs = BaseDatabase.openRecordset(sql, q.params);
    for (; !rs.eof(); rs.moveNext())
        steps << rs.value(rs.fieldCount() - 1).toString();
    return steps.join(QStringLiteral("; "));
}

salesdoc::SaveRequest request(
    const QString &numer, const QString &nazwa, const QDate &date = QDate(2024, 3, 10))
{
    salesdoc::SaveRequest req;
    salesdoc::DocumentSnapshot &d = req.doc;
    d.indrsp = 1;
    d.podstawaVat = QStringLiteral("NETTO");
    d.sposobVat = QStringLiteral("POZYCJA");
    d.inddok = QStringLiteral("FVAT");
    d.numer = numer;
    d.datawyst = date;
    d.datasprz = d.datawyst;
    d.indfpl = 1;
    d.konIndkon = 1;
    d.konNazwa = nazwa;
    d.indwal = QStringLiteral("PLN");
    d.userCode = QStringLiteral("AD");
    req.rejestr.nazwa = SpRejestrBiezacy.Nazwa;
    req.rejestr.numEdycja = true;
    req.tag = QStringLiteral("Nowy");
    req.caption = QStringLiteral("Dokument sprzedaży [Nowy]");
    return req;
}

} // namespace

class TestFadokNameKey : public QObject {
    Q_OBJECT
private slots:
    void keyOrderIsThePolishOrder();
    void listSortsByTheKeyInPolishOrder();
    void fileWithoutTheKeySortsByCollation();
    void saveWritesTheKeyWithTheName();
};

void TestFadokNameKey::keyOrderIsThePolishOrder()
{
    // Every pair compares by key bytes as the Polish comparison compares the names, equality
    // included ("abc" and "ABC" are one name to it, "eclair" and "Éclair" are not).
    const QStringList &n = names();
    for (const QString &a : n) {
        for (const QString &b : n) {
            const int byKey = sign(keyCompare(vtext::polishSortKey(a), vtext::polishSortKey(b)));
            QVERIFY2(byKey == sign(vtext::polishCompare(a, b)),
                qPrintable(QStringLiteral("%1 | %2").arg(a, b)));
        }
    }
    // The order itself, as a bookkeeper expects it.
    const QStringList expected { QString(), QStringLiteral("\tTabulator"),
        QStringLiteral("\"Cudzysłów\" S.A."), QStringLiteral("§ 5 Firma"),
        QStringLiteral("10 Firma"), QStringLiteral("2 Firma"), QStringLiteral("abc"),
        QStringLiteral("ABC"), QStringLiteral("abc "), QStringLiteral("Ąbc"), QStringLiteral("cma"),
        QStringLiteral("Ćma"), QStringLiteral("eclair"), QStringLiteral("Éclair"),
        QStringLiteral("Ewa"), QStringLiteral("Ęta"), QStringLiteral("Firma ×2"),
        QStringLiteral("izmir"), QStringLiteral("İzmir"), QStringLiteral("lody"),
        QStringLiteral("Lody"), QStringLiteral("Łódź Hurt"), QStringLiteral("Nowak"),
        QStringLiteral("Ńa"), QStringLiteral("Osa"), QStringLiteral("Ósemka"),
        QStringLiteral("sok"), QStringLiteral("Straẞe"), QStringLiteral("straße"),
        QStringLiteral("Śląsk"), QStringLiteral("zebra"), QStringLiteral("Źródło"),
        QStringLiteral("Żabka"), QStringLiteral("Ærø"), QStringLiteral("Ωmega") };
    QStringList byKey = names();
    std::stable_sort(byKey.begin(), byKey.end(), [](const QString &a, const QString &b) {
        return keyCompare(vtext::polishSortKey(a), vtext::polishSortKey(b)) < 0;
    });
    QCOMPARE(byKey, polishOrdered(names()));
    QCOMPARE(byKey, expected);
    // A Polish name's key is as short as can be: a byte a letter and the closing zero.
    QCOMPARE(vtext::polishSortKey(QStringLiteral("Łódź Hurt")).size(), 10);
    // An empty name still has a key, so it stays apart from a Null one.
    QVERIFY(!vtext::polishSortKey(QString()).isEmpty());
    QVERIFY(dao::polishSortKeyValue(QVariant()).isNull());
}

void TestFadokNameKey::listSortsByTheKeyInPolishOrder()
{
    World w;
    World::fill();
    KarFadok *list = openList();
    QVERIFY(FadokMaKluczNazwy(BaseDatabase));
    const QStringList ascending = QStringList { QStringLiteral("<Null>") } + polishOrdered(names());

    list->SortOrder = QStringLiteral("1");
    clickName(list);
    QCOMPARE(list->SortOrder, QStringLiteral("9 ASC"));
    QCOMPARE(listed(list->DataSource()), ascending);
    clickName(list);
    QCOMPARE(list->SortOrder, QStringLiteral("9 DESC"));
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(listed(list->DataSource()), descending);

    // Over every month both directions read the register's key index in order: the first
    // screen needs no sort of every row, nor a read of each document's row. Within a month the
    // month's rows are found by their index and sorted by the key.
    for (const char *order : { "9 ASC", "9 DESC" }) {
        for (int month : { 0, 5 }) {
            FadokFiltr f;
            f.indrsp = 1;
            f.miesiac = month;
            f.rok = month ? 2024 : 0;
            const QString plan = planOf(FadokQuery(f, {}, {}, QString::fromLatin1(order)));
            const char *index
                = month ? "fadok_Indrsp_Rok_Miesiac" : "fadok_Indrsp_NazkonKlucz_Indkon_Indfpl";
            QVERIFY2(plan.contains(QLatin1String(index)), qPrintable(plan));
            QVERIFY2(plan.contains(QLatin1String("TEMP B-TREE")) == (month > 0), qPrintable(plan));
            // Over every month the documents' rows are not read at all to find the keys.
            QVERIFY2(
                plan.contains(QLatin1String("COVERING INDEX")) == (month == 0), qPrintable(plan));
        }
    }
    // Sorted within a month the list is the same.
    OkresMiesiac = 5;
    OkresRok = 2024;
    list->SortOrder = QStringLiteral("1");
    clickName(list);
    QCOMPARE(listed(list->DataSource()), ascending);
    // A name term followed by another keeps that term for equal names.
    FadokFiltr f;
    f.indrsp = 1;
    const vui::QuerySpec two = FadokQuery(f, {}, {}, QStringLiteral("9 DESC, 3 ASC"));
    QCOMPARE(two.orderByText(), QStringLiteral("fadok.NazkonKlucz DESC, 3"));
}

void TestFadokNameKey::fileWithoutTheKeySortsByCollation()
{
    World w;
    World::fill();
    // A file the structure tool has not upgraded yet: fadok without the key column.
    World::exec("ALTER TABLE fadok RENAME TO fadok_nowy");
    World::exec("CREATE TABLE fadok AS SELECT Indrsp, Inddok, Numer, Datawyst, Datasprz, Miesiac, "
                "Rok, Indkon, Indfpl, Nazkon, Adrkon, Idekon, WartNetto, WartVAT, WartBrutto, "
                "Zaplacono, Datazaplaty, Uwagi, Indsds, Indoso, Datazap, Wskzam, Indrch, Indwal, "
                "Kurs, TerDni, TerPlat, TerData, Podstawa, Wydane, Odebral, Zalacznik, "
                "KorIndrsp, KorInddok, KorNumer, KorDatawyst, WartNettoWal, WartVATWal, "
                "WartBruttoWal FROM fadok_nowy ORDER BY rowid");
    BaseDatabase.clearDefinitionCache();
    QVERIFY(!FadokMaKluczNazwy(BaseDatabase));

    KarFadok *list = openList();
    list->SortOrder = QStringLiteral("1");
    clickName(list);
    QCOMPARE(listed(list->DataSource()),
        QStringList { QStringLiteral("<Null>") } + polishOrdered(names()));

    // The save writes no key there, and saves.
    salesdoc::SaveRequest req
        = request(QStringLiteral("100/2024"), QStringLiteral("Nowy"), QDate(2024, 6, 3));
    QVERIFY(salesdoc::ZapiszDokumentSerwis(req).saved());
    QCOMPARE(
        BaseDatabase.scalar(QStringLiteral("SELECT Nazkon FROM fadok WHERE Numer = '100/2024'"))
            .toString(),
        QStringLiteral("Nowy"));
}

void TestFadokNameKey::saveWritesTheKeyWithTheName()
{
    World w;
    const auto storedKeyMatches = [](const QString &numer) {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT Nazkon, NazkonKlucz FROM fadok WHERE Numer = ?"), { numer });
        if (rs.eof())
            return false;
        return !rs.value(1).isNull()
            && rs.value(1).toByteArray() == vtext::polishSortKey(rs.value(0).toString());
    };
    salesdoc::SaveRequest req = request(QStringLiteral("1/2024"), QStringLiteral("Łódź Hurt"));
    QVERIFY(salesdoc::ZapiszDokumentSerwis(req).saved());
    QVERIFY(storedKeyMatches(QStringLiteral("1/2024")));

    // An edit that changes the buyer replaces the key with the name.
    salesdoc::SaveRequest edit = request(QStringLiteral("1/2024"), QStringLiteral("Ąbc"));
    edit.tag = QStringLiteral("Popraw");
    edit.popNumer = QStringLiteral("1/2024");
    edit.popWersja = salesdoc::WersjaDokumentu(BaseDatabase, 1, edit.popNumer);
    QVERIFY(salesdoc::ZapiszDokumentSerwis(edit).saved());
    QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT Nazkon FROM fadok WHERE Numer = '1/2024'"))
                 .toString(),
        QStringLiteral("Ąbc"));
    QVERIFY(storedKeyMatches(QStringLiteral("1/2024")));

    // An empty buyer's name is a name: its key is there and sorts after a Null one.
    salesdoc::SaveRequest empty = request(QStringLiteral("2/2024"), QString());
    QVERIFY(salesdoc::ZapiszDokumentSerwis(empty).saved());
    QVERIFY(storedKeyMatches(QStringLiteral("2/2024")));
}

QTEST_MAIN(TestFadokNameKey)
#include "test_fadoknamekey.moc"
