// The record sources on a small fixture database, family by family, read to the end: the rows a
// report would print, the names its design binds to and the filter text; and the print-out
// queries, above all the VAT table of a document.

#include "core/connection.h"
#include "fakelist.h"
#include "main_window/workingstate.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/windows.h"
#include "reports/catalogue.h"
#include "reports/params.h"
#include "reports/queries.h"
#include "reports/sources.h"
#include "reportworld.h"
#include "smalldialog.h"
#include "support/uiharness.h"

#include <QtTest>

using uitest::UiHarness;

class TestReportsSources : public QObject {
    Q_OBJECT

private slots:
    void documentPrintOuts_data();
    void documentPrintOuts();
    void listPrintOuts_data();
    void listPrintOuts();
    void salesReports_data();
    void salesReports();
    void groupsFollowAChosenSort_data();
    void groupsFollowAChosenSort();
    void dialogListsInPolishOrder();
    void accountingNote();
    void refusedParameter();
    void vatTotals_data();
    void vatTotals();
    void smallQueries();
    void storedCurrencyValues();
};

namespace {

struct World : ReportWorld {
    World() { fill(); }

    void fill()
    {
        exec(QStringLiteral(
            "INSERT INTO dbfir (Naglowek1, Naglowek2, Naglowek3, NIP, NIPU) VALUES "
            "('Firma', 'ul. Polna 1', 'Warszawa', '123-456-32-18', 'PL1234563218')"));
        exec(QStringLiteral(
            "INSERT INTO swrsp (Indrsp, nazwa, PodstawaVAT, SposobVAT, Stopka) VALUES "
            "(1, 'Krajowa', 'NETTO', 'POZYCJA', 'Dziękujemy'), (2, 'Stopka', 'NETTO', 'STOPKA', "
            "''), (3, 'Drobne', 'NETTO', 'POZYCJA', '')"));
        exec(QStringLiteral("INSERT INTO swfpl (Indfpl, nazwa, BezTerminu) VALUES (1, 'Przelew', "
                            "0), (2, 'Gotówka', -1)"));
        exec(QStringLiteral("INSERT INTO swgko (Indgko, nazwa) VALUES (1, 'Hurt'), (2, 'Detal')"));
        exec(QStringLiteral(
            "INSERT INTO swkon (Indkon, symbol, nazwa, Indgko, Aktywny) VALUES "
            "(1, 'KOW', 'Kowal', 1, -1), (2, 'NOW', 'Nowak', 2, -1), (3, 'ZAB', 'Żabka', 2, 0), "
            "(4, 'LAK', 'Łąka', 1, -1)"));
        exec(
            QStringLiteral("INSERT INTO swpko (Indkon, Imie, nazwisko) VALUES (1, 'Jan', 'Kowal'), "
                           "(1, 'Anna', 'Kowal')"));
        exec(QStringLiteral(
            "INSERT INTO swgpr (Indgpr, nazwa, Rodzaj) VALUES (1, 'Towary', 'Towary'), "
            "(2, 'Usługi', 'Usługi')"));
        exec(QStringLiteral(
            "INSERT INTO swpro (Indpro, symbol, nazwa, Indgpr) VALUES (1, 'SR', 'Śruba', 1), "
            "(2, 'MON', 'Montaż', 2), (3, 'POD', 'Podkładka', 1), (4, 'USL', 'Usługa', 2), "
            "(5, 'SZK', 'Szkolenie', 2)"));
        exec(QStringLiteral("INSERT INTO swvat (Indvat, nazwa, wartosc) VALUES ('23', '23%', 23), "
                            "('8', '8%', 8), ('5', '5%', 5), ('zw', 'zw.', 0)"));
        exec(QStringLiteral(
            "INSERT INTO swwks (Indprg, Indwks, nazwa) VALUES ('FA', 'A1', 'Sklep'), "
            "('MG', 'M1', 'Magazyn')"));
        exec(QStringLiteral(
            "INSERT INTO dboko (Miesiac, Rok, nazwa) VALUES (3, 2011, 'Marzec 2011'), "
            "(9, 2024, 'Wrzesień'), (10, 2024, 'Październik')"));
        exec(QStringLiteral(
            "INSERT INTO swsds (Indsds, nazwa, Tresc) VALUES (1, 'S', 'Stopka dokumentu')"));

        // Register 1: documents 9 and 10 of September 2024, a correction in October, a
        // document of November (no period row); March 2011 for the note.
        doc(1, "9/2024", "FVAT", "2024-09-10", 9, 2024, 1, 123.00, 0, 1);
        doc(1, "10/2024", "FVAT", "2024-09-20", 9, 2024, 2, 50.00, 50.00, QVariant());
        doc(1, "O'1/2024", "KFVAT", "2024-10-01", 10, 2024, 1, -10.00, 0, 1);
        doc(1, "11/2024", "FVAT", "2024-11-05", 11, 2024, 2, 20.00, 0, 1);
        doc(1, "1/2011", "FVAT", "2011-03-05", 3, 2011, 1, 100.00, 0, 1);
        doc(2, "5/2024", "NOTA", "2024-09-11", 9, 2024, 3, 7.00, 0, 1);

        line(1, "9/2024", 1, 0, 1, "23", "A1", 2, 50.00, 100.00, 23.00);
        line(1, "10/2024", 1, 0, 2, "8", nullptr, 1, 46.30, 46.30, 3.70);
        line(1, "O'1/2024", 1, -1, 1, "23", "A1", -2, 50.00, -100.00, -23.00);
        line(1, "O'1/2024", 1, 0, 1, "23", "A1", 2, 50.00, 100.00, 23.00);
        line(1, "O'1/2024", 2, -1, 1, "23", "A1", -1, 10.00, -10.00, -2.30);
        line(1, "O'1/2024", 2, 0, 1, "23", "A1", 0, 10.00, 0.00, 0.00);
        line(1, "11/2024", 1, 0, 1, "23", "M1", 1, 16.26, 16.26, 3.74); // marker of another program
        line(1, "1/2011", 1, 0, 1, "23", "A1", 1, 60.00, 60.00, 13.80);
        line(1, "1/2011", 2, 0, 2, "8", nullptr, 1, 20.00, 20.00, 1.60);
        line(2, "5/2024", 1, 0, 2, "8", nullptr, 1, 6.48, 6.48, 0.52);

        // A pro-forma of September in register 1: an offer, in no sum of sales; and one in a
        // register that issues nothing but pro-formas.
        doc(1, "P/1", "FPRO", "2024-09-15", 9, 2024, 2, 984.00, 0, 1);
        line(1, "P/1", 1, 0, 1, "23", "A1", 1, 800.00, 800.00, 184.00);
        exec(QStringLiteral("INSERT INTO swrsp (Indrsp, nazwa, Dokumenty, PodstawaVAT, SposobVAT) "
                            "VALUES (4, 'Oferty', 'FPRO', 'NETTO', 'POZYCJA')"));
        doc(4, "P/2", "FPRO", "2024-09-16", 9, 2024, 1, 123.00, 0, 1);
        line(4, "P/2", 1, 0, 1, "23", nullptr, 1, 100.00, 100.00, 23.00);
        // Register 3: ten lines of 3 × 0,0050 zł, each stored at 0,02 (the line's value rounded
        // to the grosz), and three names of the Polish alphabet's order (Ś between S and T).
        doc(3, "3/2024", "FVAT", "2024-09-12", 9, 2024, 4, 3.89, 0, 1);
        for (int pos = 1; pos <= 10; ++pos)
            line(3, "3/2024", pos, 0, 3, "23", nullptr, 3, 0.005, 0.02, 0.00);
        line(3, "3/2024", 11, 0, 4, "23", nullptr, 1, 1.00, 1.00, 0.23);
        line(3, "3/2024", 12, 0, 1, "23", nullptr, 1, 1.00, 1.00, 0.23);
        line(3, "3/2024", 13, 0, 5, "23", nullptr, 1, 1.00, 1.00, 0.23);
    }
    void doc(int reg, const char *number, const char *kind, const char *date, int month, int year,
        int kon, double gross, double paid, const QVariant &fpl)
    {
        exec(QStringLiteral(
                 "INSERT INTO fadok (Indrsp, Numer, Inddok, Datawyst, Miesiac, Rok, Indkon, "
                 "Nazkon, Indfpl, WartNetto, WartVAT, WartBrutto, Zaplacono, Indsds, Indoso) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, 'Nabywca', ?, ?, ?, ?, ?, 1, 'AD')"),
            { reg, QString::fromLatin1(number), QString::fromLatin1(kind),
                QString::fromLatin1(date), month, year, kon, fpl.isValid() ? fpl : QVariant(1),
                gross * 0.8, gross * 0.2, gross, paid });
    }
    void line(int reg, const char *number, int pos, int before, int pro, const char *vat,
        const char *wks, double qty, double price, double net, double vatAmount)
    {
        const QVariant d = h.db().scalar(
            QStringLiteral("SELECT Datawyst FROM fadok WHERE Indrsp = ? And Numer = ?"),
            { reg, QString::fromLatin1(number) });
        const QVariant m = h.db().scalar(
            QStringLiteral("SELECT Miesiac FROM fadok WHERE Indrsp = ? And Numer = ?"),
            { reg, QString::fromLatin1(number) });
        const QVariant y
            = h.db().scalar(QStringLiteral("SELECT Rok FROM fadok WHERE Indrsp = ? And Numer = ?"),
                { reg, QString::fromLatin1(number) });
        const QVariant kind = h.db().scalar(
            QStringLiteral("SELECT Inddok FROM fadok WHERE Indrsp = ? And Numer = ?"),
            { reg, QString::fromLatin1(number) });
        exec(
            QStringLiteral(
                "INSERT INTO fapoz (Indrsp, Numer, Inddok, Datawyst, Miesiac, Rok, Pozycja, "
                "WskKor, "
                "Indpro, Symbol, Nazwa, Ilosc, Indjed, Cenanet, Cenabr, Indvat, Indwks, WartNetto, "
                "WartVAT, WartBrutto) SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, symbol, nazwa, ?, 'szt', "
                "?, ?, "
                "?, ?, ?, ?, ? FROM swpro WHERE Indpro = ?"),
            { reg, QString::fromLatin1(number), kind, d, m, y, pos, before, pro, qty, price,
                price * 1.23, QString::fromLatin1(vat),
                wks ? QVariant(QString::fromLatin1(wks)) : QVariant(), net, vatAmount,
                net + vatAmount, pro });
    }

    // The rows of a record source, each as the named columns' texts joined by "|".
    QStringList rows(const RepSource &src, const QStringList &columns)
    {
        QStringList out;
        dao::Recordset rs = BaseDatabase.openRecordset(src.sql, src.params);
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (QString c : columns) {
                const bool money = c.endsWith(QLatin1Char('$'));
                c.remove(QLatin1Char('$'));
                if (rs.fieldIndex(c) < 0) {
                    QStringList names;
                    for (int i = 0; i < rs.fieldCount(); ++i)
                        names << rs.fieldInfo(i).name;
                    QTest::qFail(qPrintable(QStringLiteral("Brak kolumny ") + c
                                     + QStringLiteral(" w: ") + names.join(QLatin1Char(','))),
                        __FILE__, __LINE__);
                    return out;
                }
                // Amounts (names ending "$" in the test) as two decimals, whatever SQLite typed.
                const QVariant v = rs.value(c);
                cells << (money ? QString::number(v.toDouble(), 'f', 2) : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // The report set of a mask, with parameter values given by label.
    RepSource source(const QString &mask, const QString &templateName,
        const QList<std::pair<QString, QVariant>> &values, QString *description = nullptr)
    {
        RepTemplateClear(*dlg);
        dlg->MasSzab = mask;
        RepTemplateList(*dlg);
        for (auto &p : RepParams())
            for (const auto &[label, value] : values)
                if (p.Nazwa == label) {
                    p.Wartosc = value;
                    p.Tekst = value.toString();
                }
        QStringList lines;
        QString desc;
        const RepSource src = RepRecordSource(*dlg, templateName, lines, desc);
        if (description)
            *description = desc;
        return src;
    }
};

} // namespace

void TestReportsSources::documentPrintOuts_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("onlyDifferences");
    QTest::addColumn<QStringList>("rows"); // Pozycja, WskKor, fapoz.WartNetto, fadok.WartNetto

    QTest::newRow("correction, all lines: after-lines first")
        << "rapDOKNP1"
        << "O'1/2024"
        << "KFVAT"
        << "Nie"
        << QStringList { "1|false|100.00|-8.00", "2|false|0.00|-8.00", "1|true|-100.00|-8.00",
               "2|true|-10.00|-8.00" };
    QTest::newRow("correction, only the differences")
        << "rapDOKNP2"
        << "O'1/2024"
        << "KFVAT"
        << "Tak" << QStringList { "2|false|0.00|-8.00", "2|true|-10.00|-8.00" };
    QTest::newRow("an invoice prints every line with Tak")
        << "rapDOKWD1"
        << "9/2024"
        << "FVAT"
        << "Tak" << QStringList { "1|false|100.00|98.40" };
}

void TestReportsSources::documentPrintOuts()
{
    QFETCH(QString, templ);
    QFETCH(QString, number);
    QFETCH(QString, kind);
    QFETCH(QString, onlyDifferences);
    QFETCH(QStringList, rows);

    World w;
    w.dlg->ParRap[0] = 1;
    w.dlg->ParRap[1] = number;
    w.dlg->ParRap[2] = kind;
    w.dlg->ParRap[6] = QVariant();
    const RepSource src = w.source(QStringLiteral("DOKNP"), templ,
        { { QStringLiteral("Tylko różnice korekty"), onlyDifferences } });
    QCOMPARE(w.rows(src, { "Pozycja", "WskKor", "fapoz.WartNetto$", "fadok.WartNetto$" }), rows);
    QCOMPARE(w.rows(src, { "Tresc", "AbsIlosc" }).first().section(QLatin1Char('|'), 0, 0),
        QStringLiteral("Stopka dokumentu"));

    // The release note: goods only, no before-lines.
    QStringList lines;
    QString desc = QStringLiteral("kept");
    const RepSource wz = RepRecordSource(*w.dlg, QStringLiteral("rapDOKWZ1"), lines, desc);
    QCOMPARE(w.rows(wz, { "Pozycja", "Symbol", "AbsIlosc" }).size(),
        kind == QLatin1String("KFVAT") ? 2 : 1);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(desc, QStringLiteral("kept"));
}

void TestReportsSources::listPrintOuts_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("description");

    // The list shows active contractors or group 1 ("Or" filter), by name descending in the
    // Polish order the list window shows: Nowak, Łąka, Kowal (Ł after L, not after every letter).
    QTest::newRow("contractor list: the list's rows in the list's Polish order")
        << "rapSWKON1"
        << "Z" << QStringList { "NOW", "LAK", "KOW" } << " Aktywni";
    QTest::newRow("envelope, the row under the cursor") << "rapKOKON1"
                                                        << "Z" << QStringList { "KOW" } << "-";
    QTest::newRow("envelope, every row") << "rapKOKON1"
                                         << "W" << QStringList { "NOW", "LAK", "KOW" } << "-";
    QTest::newRow("business cards: one per contact person")
        << "rapWIKON2"
        << "Z" << QStringList { "KOW|Jan", "KOW|Anna" } << "Aktywni";
    QTest::newRow("business cards of the whole list")
        << "rapWIKON1"
        << "W" << QStringList { "NOW|", "LAK|", "KOW|Jan", "KOW|Anna" } << "Aktywni";
    QTest::newRow("an unknown template has no source") << "rapSWKON9"
                                                       << "Z" << QStringList() << "-";
}

void TestReportsSources::listPrintOuts()
{
    QFETCH(QString, templ);
    QFETCH(QString, range);
    QFETCH(QStringList, rows);
    QFETCH(QString, description);

    World w;
    vui::QuerySpec q;
    q.columns = vui::splitSelectList(
        QStringLiteral("swkon.indkon, swkon.Aktywny, swgko.nazwa, swkon.Symbol, "
                       "swkon.Nazwa"));
    q.from = QStringLiteral("swkon CROSS JOIN swgko");
    q.where = QStringLiteral("swkon.indgko = swgko.indgko And swkon.Aktywny <> 0 Or swkon.indgko = "
                             "? And swkon.indgko = swgko.indgko");
    q.params = { 1 };
    q.order = { { 5, true, QString() } };
    FakeList list(QStringLiteral("karSWKON"), q, QStringLiteral("Aktywni"));
    w.dlg->MasSzab = QStringLiteral("WIKON");
    w.dlg->ParRap[0] = 1;
    RepParamAdd(true, QStringLiteral("Zakres drukowania"), QStringLiteral("PARAM"),
        QStringLiteral("COMBO"), range, QStringLiteral("TEXT"), 0, QString(), QString(), QString(),
        QString());
    QStringList lines;
    QString desc = QStringLiteral("-");
    const RepSource src = RepRecordSource(*w.dlg, templ, lines, desc);
    QCOMPARE(desc, description);
    if (rows.isEmpty()) {
        QVERIFY(src.sql.isEmpty());
        return;
    }
    const bool cards = templ.startsWith(QLatin1String("rapWIKON"));
    QStringList got
        = w.rows(src, cards ? QStringList { "Symbol", "Imie" } : QStringList { "Symbol" });
    if (cards) // the order of persons within a contractor is not the list's business
        QCOMPARE(QSet<QString>(got.begin(), got.end()), QSet<QString>(rows.begin(), rows.end()));
    else
        QCOMPARE(got, rows);
    if (cards)
        QVERIFY(
            w.rows(src, { "swkon.Nazwa", "swpko.Telefon", "swgko.Nazwa" }).size() == rows.size());
}

void TestReportsSources::salesReports_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");

    const QVariantMap reg1 { { "Rejestr", 1 } };
    QTest::newRow("G by document: 10 after 9, unpaid only")
        << "SPDOK"
        << "rapFADOK2"
        << QVariantMap { { "Rejestr", 1 }, { "Od daty", "01.09.2024" },
               { "Do daty", "30.09.2024" } }
        << QStringList { "Numer", "DoZaplaty$", "Symbol" }
        << QStringList { "9/2024|123.00|KOW", "10/2024|0.00|NOW" };
    QTest::newRow("H by contractor, number descending")
        << "SPKON"
        << "rapSPKON1"
        << QVariantMap { { "Rejestr", 1 }, { "Sortuj wg kolumny", "3" },
               { "Porządek sortowania", "DESC" } }
        << QStringList { "Numer" }
        << QStringList { "11/2024", "O'1/2024", "10/2024", "9/2024", "1/2011" };
    QTest::newRow("H unpaid") << "SPKON"
                              << "rapSPKON2" << QVariantMap { { "Rejestr", 1 }, { "Płatność", 0 } }
                              << QStringList { "Numer" }
                              << QStringList { "1/2011", "9/2024", "11/2024" };
    QTest::newRow("I with lines, by gross descending")
        << "SPKON"
        << "rapSPKON3"
        << QVariantMap { { "Rejestr", 1 }, { "Od daty", "01.09.2024" }, { "Do daty", "30.09.2024" },
               { "Sortuj wg kolumny", "11" }, { "Porządek sortowania", "DESC" } }
        << QStringList { "Numer", "fapoz.Nazwa", "swfpl.Nazwa", "WartBrutto$" }
        << QStringList { "9/2024|Śruba|Przelew|123.00", "10/2024|Montaż|Przelew|50.00" };
    QTest::newRow("I: a sort without a column keeps the document order")
        << "SPKON"
        << "rapSPKON3"
        << QVariantMap { { "Rejestr", 1 }, { "Od daty", "01.09.2024" }, { "Do daty", "30.09.2024" },
               { "Sortuj wg kolumny", "12" } }
        << QStringList { "Numer" } << QStringList { "9/2024", "10/2024" };
    // Every line of the register in the document order, a correction's lines by position with
    // the before-line first; descending, the documents turn and their lines keep their order.
    QTest::newRow("I in the document order")
        << "SPKON"
        << "rapSPKON3" << reg1 << QStringList { "Numer", "fapoz.Nazwa", "WartNetto$" }
        << QStringList { "1/2011|Śruba|60.00", "1/2011|Montaż|20.00", "9/2024|Śruba|100.00",
               "10/2024|Montaż|46.30", "O'1/2024|Śruba|-100.00", "O'1/2024|Śruba|100.00",
               "O'1/2024|Śruba|-10.00", "O'1/2024|Śruba|0.00", "11/2024|Śruba|16.26" };
    QTest::newRow("I in the document order, descending")
        << "SPKON"
        << "rapSPKON3"
        << QVariantMap { { "Rejestr", 1 }, { "Od daty", "01.09.2024" },
               { "Porządek sortowania", "DESC" } }
        << QStringList { "Numer", "WartNetto$" }
        << QStringList { "11/2024|16.26", "O'1/2024|-100.00", "O'1/2024|100.00", "O'1/2024|-10.00",
               "O'1/2024|0.00", "10/2024|46.30", "9/2024|100.00" };
    QTest::newRow("J by product, one product")
        << "SPPRO"
        << "rapSPPRO1" << QVariantMap { { "Produkt", 2 } }
        << QStringList { "numer", "swkon.Symbol", "fapoz.Symbol", "WartNetto$" }
        << QStringList { "1/2011|KOW|MON|20.00", "5/2024|ZAB|MON|6.48", "10/2024|NOW|MON|46.30" };
    QTest::newRow("J in the document order: a correction's lines by position")
        << "SPPRO"
        << "rapSPPRO1" << QVariantMap { { "Rejestr", 1 }, { "Od daty", "01.09.2024" } }
        << QStringList { "numer", "Pozycja", "Wskkor" }
        << QStringList { "9/2024|1|false", "10/2024|1|false", "O'1/2024|1|true", "O'1/2024|1|false",
               "O'1/2024|2|true", "O'1/2024|2|false", "11/2024|1|false" };
    QTest::newRow("K by date, descending: the lines of a document keep their order")
        << "SPWYR"
        << "rapSPWYR1"
        << QVariantMap { { "Rejestr", 1 }, { "Od daty", "01.09.2024" },
               { "Porządek sortowania", "DESC" } }
        << QStringList { "numer", "Pozycja", "Wskkor" }
        << QStringList { "11/2024|1|false", "O'1/2024|1|true", "O'1/2024|1|false",
               "O'1/2024|2|true", "O'1/2024|2|false", "10/2024|1|false", "9/2024|1|false" };
    QTest::newRow("K by marker: no marker and another program's marker kept")
        << "SPWYR"
        << "rapSPWYR1" << QVariantMap { { "Rejestr", 1 }, { "Od daty", "01.09.2024" } }
        << QStringList { "numer", "Pozycja", "indwks", "swwks.Nazwa" }
        << QStringList { "9/2024|1|A1|Sklep", "10/2024|1||(brak)", "O'1/2024|1|A1|Sklep",
               "O'1/2024|1|A1|Sklep", "O'1/2024|2|A1|Sklep", "O'1/2024|2|A1|Sklep",
               "11/2024|1|M1|" };
    QTest::newRow("L per month: a month without a period row counts")
        << "SPNAR"
        << "rapSPNAR1" << QVariantMap { { "Rejestr", 1 }, { "Rok", 2024 } }
        << QStringList { "Miesiac", "Nazwa", "SumaBrutto$" }
        << QStringList { "9|Wrzesień|173.00", "10|Październik|-10.00", "11||20.00" };
    QTest::newRow("N by product, the register's lines")
        << "GRPRO"
        << "rapGRPRO1" << reg1 << QStringList { "Liczba", "Symbol", "WartNetto$" }
        << QStringList { "7|SR|166.26", "2|MON|66.30" };
    // Every register: Łąka between Kowal and Nowak; Nowak's pro-forma (800,00) is no sale.
    QTest::newRow("O by contractor, ascending in the Polish order, without the pro-forma")
        << "GRKON"
        << "rapGRKON1"
        << QVariantMap { { "Sortuj wg kolumny", "3" }, { "Porządek sortowania", "ASC" } }
        << QStringList { "Symbol", "Liczba", "WartNetto$" }
        << QStringList { "KOW|7|170.00", "LAK|13|3.20", "NOW|2|62.56", "ZAB|1|6.48" };
    // The pro-forma register prints its own documents by asking for the kind.
    QTest::newRow("G asked for pro-formas lists them")
        << "SPDOK"
        << "rapFADOK2" << QVariantMap { { "Rejestr", 1 }, { "Dokument", "FPRO" } }
        << QStringList { "Numer" } << QStringList { "P/1" };
    QTest::newRow("G of a register of pro-formas only lists them")
        << "SPDOK"
        << "rapFADOK2" << QVariantMap { { "Rejestr", 4 } } << QStringList { "Numer" }
        << QStringList { "P/2" };
    QTest::newRow("G of a register of sales leaves its pro-formas out")
        << "SPDOK"
        << "rapFADOK2"
        << QVariantMap { { "Rejestr", 1 }, { "Od daty", "01.09.2024" }, { "Do daty", "30.09.2024" } }
        << QStringList { "Numer" } << QStringList { "9/2024", "10/2024" };
    // A report adds up the stored, rounded line values: ten lines of 3 × 0,0050 stored at 0,02
    // are 0,20 (not 0,15); names in the Polish order, descending: Usługa, Śruba, Szkolenie.
    QTest::newRow("N sums the stored values, names in the Polish order")
        << "GRPRO"
        << "rapGRPRO1" << QVariantMap { { "Rejestr", 3 } }
        << QStringList { "Nazwa", "Liczba", "WartNetto$", "WartBrutto$" }
        << QStringList { "Usługa|1|1.00|1.23", "Śruba|1|1.00|1.23", "Szkolenie|1|1.00|1.23",
               "Podkładka|10|0.20|0.20" };
    QTest::newRow("J prints the stored line values")
        << "SPPRO"
        << "rapSPPRO1" << QVariantMap { { "Rejestr", 3 }, { "Produkt", 3 } }
        << QStringList { "WartNetto$", "WartBrutto$" } << QStringList(10, "0.02|0.02");
    QTest::newRow("K prints the stored line values")
        << "SPWYR"
        << "rapSPWYR1" << QVariantMap { { "Rejestr", 3 }, { "Od daty", "01.09.2024" } }
        << QStringList { "Pozycja", "WartNetto$" }
        << QStringList { "1|0.02", "2|0.02", "3|0.02", "4|0.02", "5|0.02", "6|0.02", "7|0.02",
               "8|0.02", "9|0.02", "10|0.02", "11|1.00", "12|1.00", "13|1.00" };
}

void TestReportsSources::salesReports()
{
    QFETCH(QString, mask);
    QFETCH(QString, templ);
    QFETCH(QVariantMap, values);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);

    World w;
    QList<std::pair<QString, QVariant>> v;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        v << std::pair { it.key(), it.value() };
    // Parameters the test leaves out are empty (the register starts at the current one).
    RepTemplateClear(*w.dlg);
    QString desc;
    RepSource src = w.source(mask, templ, v, &desc);
    for (auto &p : RepParams())
        if (!values.contains(p.Nazwa) && p.Klauzula == QLatin1String("WHERE"))
            p.Wartosc = QVariant();
    QStringList lines;
    src = RepRecordSource(*w.dlg, templ, lines, desc);
    QVERIFY(!src.refused);
    QCOMPARE(w.rows(src, columns), rows);
    QCOMPARE(lines.size(), 4);
}

// The registers by contractor and by product bring each group's rows together; a sort column the
// user chose (not the document number the dialog starts on) places the groups by their first
// rows, so that sorting by name lists the contractors by name.
void TestReportsSources::groupsFollowAChosenSort_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("column"); // "Sortuj wg kolumny"; empty: none
    QTest::addColumn<bool>("sorted");
    QTest::newRow("by contractor name") << "SPKON" << "rapSPKON1" << "8" << true;
    QTest::newRow("with lines, by contractor name") << "SPKON" << "rapSPKON3" << "8" << true;
    QTest::newRow("by document number") << "SPKON" << "rapSPKON2" << "3" << false;
    QTest::newRow("no sort column") << "SPKON" << "rapSPKON1" << "" << false;
    QTest::newRow("by product, contractor name") << "SPPRO" << "rapSPPRO1" << "8" << true;
}

void TestReportsSources::groupsFollowAChosenSort()
{
    QFETCH(QString, mask);
    QFETCH(QString, templ);
    QFETCH(QString, column);
    QFETCH(bool, sorted);
    World w;
    const RepSource src = w.source(mask, templ,
        { { QStringLiteral("Rejestr"), 1 },
            { QStringLiteral("Sortuj wg kolumny"),
                column.isEmpty() ? QVariant() : QVariant(column) } });
    QVERIFY(!src.refused && !src.sql.isEmpty());
    QCOMPARE(src.sorted, sorted);
}

// The print dialog's lists of registers and groups in the Polish order of the dictionary windows:
// Ł after L, Ś after S, Z last.
void TestReportsSources::dialogListsInPolishOrder()
{
    World w;
    w.exec(QStringLiteral("INSERT INTO swrsp (Indrsp, nazwa, PodstawaVAT, SposobVAT) VALUES "
                          "(7, 'Łódzka', 'NETTO', 'POZYCJA'), (8, 'Śląska', 'NETTO', 'POZYCJA'), "
                          "(9, 'Zachodnia', 'NETTO', 'POZYCJA'), (10, 'Lubelska', 'NETTO', "
                          "'POZYCJA')"));
    w.exec(QStringLiteral("INSERT INTO swgko (Indgko, nazwa) VALUES (7, 'Zachodnie'), "
                          "(8, 'Łódzkie'), (9, 'Śląskie'), (10, 'Sądeckie')"));
    w.exec(QStringLiteral("INSERT INTO swgpr (Indgpr, nazwa, Rodzaj) VALUES (7, 'Żelazo', "
                          "'Towary'), (8, 'Łańcuchy', 'Towary'), (9, 'Zawiasy', 'Towary')"));
    RepTemplateClear(*w.dlg);
    w.dlg->MasSzab = QStringLiteral("SPPRO");
    RepTemplateList(*w.dlg);
    const QMap<QString, QStringList> wanted {
        { QStringLiteral("Rejestr"),
            { "Drobne", "Krajowa", "Lubelska", "Łódzka", "Oferty", "Stopka", "Śląska",
                "Zachodnia" } },
        { QStringLiteral("Grupa kontrahentów"),
            { "Detal", "Hurt", "Łódzkie", "Sądeckie", "Śląskie", "Zachodnie" } },
        { QStringLiteral("Grupa produktów"),
            { "Łańcuchy", "Towary", "Usługi", "Zawiasy", "Żelazo" } },
    };
    int seen = 0;
    for (const RepParam &p : RepParams()) {
        if (!wanted.contains(p.Nazwa))
            continue;
        ++seen;
        QStringList names;
        for (dao::Recordset r = w.h.db().openRecordset(p.Lista); !r.eof(); r.moveNext())
            names << r.value(1).toString();
        QCOMPARE(names, wanted.value(p.Nazwa));
    }
    QCOMPARE(seen, 3);
}

void TestReportsSources::accountingNote()
{
    World w;
    QString desc;
    const RepSource src = w.source(QStringLiteral("SPNOT"), QStringLiteral("rapSPNOT1"),
        { { QStringLiteral("Rejestr"), 1 },
            { QStringLiteral("Miesiąc"), QStringLiteral("3.2011") } },
        &desc);
    QCOMPARE(w.rows(src, { "Rodzaj", "Rejestr", "Nazwa", "SumaNetto$" }),
        QStringList({ " Sprzedaż wg rejestrów|1|Krajowa|80.00", " Sprzedaż wg wyróżników|||20.00",
            " Sprzedaż wg wyróżników|A1|Sklep|60.00", "Rejestr sprzedaży VAT|23|23%|60.00",
            "Rejestr sprzedaży VAT|8|8%|20.00" }));
    QCOMPARE(desc, QStringLiteral("Rejestr = 1"));

    // Another program's marker is a row of its own, with its code and no name.
    const RepSource nov = w.source(QStringLiteral("SPNOT"), QStringLiteral("rapSPNOT1"),
        { { QStringLiteral("Rejestr"), QVariant() },
            { QStringLiteral("Miesiąc"), QStringLiteral("11.2024") } });
    QVERIFY(w.rows(nov, { "Rodzaj", "Rejestr", "Nazwa" })
                .contains(QStringLiteral(" Sprzedaż wg wyróżników|M1|")));

    // September's pro-forma of 800,00 net is no sale: neither the note nor its sums count it.
    const RepSource sep = w.source(QStringLiteral("SPNOT"), QStringLiteral("rapSPNOT1"),
        { { QStringLiteral("Rejestr"), 1 },
            { QStringLiteral("Miesiąc"), QStringLiteral("9.2024") } });
    QCOMPARE(w.rows(sep, { "Rodzaj", "Rejestr", "SumaNetto$" }).first(),
        QStringLiteral(" Sprzedaż wg rejestrów|1|146.30"));
    RepNoteTotals sums;
    QString note;
    RepNoteSums(BaseDatabase, QStringLiteral("razem"), 1, QStringLiteral("9.2024"), sums, note);
    QCOMPARE(sums.gross.value<vtext::Currency>().toString(), QStringLiteral("173,00"));
    RepNoteSums(BaseDatabase, QStringLiteral("towary"), 1, QStringLiteral("9.2024"), sums, note);
    QCOMPARE(sums.net.value<vtext::Currency>().toString(), QStringLiteral("100,00"));
}

void TestReportsSources::refusedParameter()
{
    World w;
    w.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral(
            "Nieprawidłowa wartość parametru: Od daty. Popraw parametr i spróbuj ponownie."));
    const RepSource src = w.source(QStringLiteral("SPDOK"), QStringLiteral("rapFADOK1"),
        { { QStringLiteral("Od daty"), QStringLiteral("32.13.2024") } });
    QVERIFY(src.refused);
}

void TestReportsSources::vatTotals_data()
{
    QTest::addColumn<QString>("basis");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<double>("kurs");
    QTest::addColumn<QStringList>("lines"); // rate:net:gross:vat
    QTest::addColumn<QStringList>("table"); // rate|net|vat|gross|vatPln
    QTest::addColumn<QString>("total");

    QTest::newRow("footer on net: 10.00 + 0.05 at 23 %")
        << "NETTO"
        << "STOPKA"
        << "PLN" << 1.0 << QStringList { "23:10.00:0:0", "23:0.05:0:0" }
        << QStringList { "23|10,05|2,31|12,36|0,00" } << "12,36";
    QTest::newRow("footer on net: 10.50 at 5 % rounds half up")
        << "NETTO"
        << "STOPKA"
        << "zł" << 1.0 << QStringList { "5:10.50:0:0" } << QStringList { "5|10,50|0,53|11,03|0,00" }
        << "11,03";
    QTest::newRow("footer on gross: 100.00 at 23 %")
        << "BRUTTO"
        << "STOPKA"
        << "PLN" << 1.0 << QStringList { "23:0:100.00:0" }
        << QStringList { "23|81,30|18,70|100,00|0,00" } << "100,00";
    QTest::newRow("VAT in złoty at 4.3215: half up on the decimal rate")
        << "NETTO"
        << "POZYCJA"
        << "EUR" << 4.3215 << QStringList { "23:43.48:53.48:10.00" }
        << QStringList { "23|43,48|10,00|53,48|43,22" } << "53,48";
    QTest::newRow("VAT in złoty at 4.3225")
        << "NETTO"
        << "POZYCJA"
        << "EUR" << 4.3225 << QStringList { "23:43.48:53.48:10.00" }
        << QStringList { "23|43,48|10,00|53,48|43,23" } << "53,48";
    QTest::newRow("three rates, highest first")
        << "NETTO"
        << "POZYCJA"
        << "PLN" << 1.0
        << QStringList { "8:10.00:10.80:0.80", "zw:5.00:5.00:0", "23:1.00:1.23:0.23",
               "8:1.00:1.08:0.08" }
        << QStringList { "23|1,00|0,23|1,23|0,00", "8|11,00|0,88|11,88|0,00",
               "zw|5,00|0,00|5,00|0,00" }
        << "18,11";
}

void TestReportsSources::vatTotals()
{
    QFETCH(QString, basis);
    QFETCH(QString, method);
    QFETCH(QString, currency);
    QFETCH(double, kurs);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, table);
    QFETCH(QString, total);

    World w;
    w.exec(
        QStringLiteral("INSERT INTO fadok (Indrsp, Numer, Indwal, Kurs) VALUES (5, 'V/1', ?, ?)"),
        { currency, kurs });
    int pos = 0;
    for (const QString &l : lines) {
        const QStringList p = l.split(QLatin1Char(':'));
        w.exec(QStringLiteral("INSERT INTO fapoz (Indrsp, Numer, Pozycja, Indvat, WartNetto, "
                              "WartBrutto, WartVAT) "
                              "VALUES (5, 'V/1', ?, ?, ?, ?, ?)"),
            { ++pos, p[0], p[1].toDouble(), p[2].toDouble(), p[3].toDouble() });
    }
    const RepVatTable t = RepVatTotals(BaseDatabase, 5, QStringLiteral("V/1"), basis, method);
    QVERIFY(t.ok);
    QStringList got;
    for (const RepVatRow &r : t.rows)
        got << QStringList { r.rate, r.net.toString(), r.vat.toString(), r.gross.toString(),
            r.vatPln.toString() }
                   .join(QLatin1Char('|'));
    QCOMPARE(got, table);
    QCOMPARE(t.total.toString(), total);
}

void TestReportsSources::smallQueries()
{
    World w;
    // A rate key without a VAT rate row is named, not dropped.
    w.exec(QStringLiteral(
        "INSERT INTO fapoz (Indrsp, Numer, Pozycja, Indvat, WartNetto, WartBrutto, WartVAT) "
        "VALUES (1, '9/2024', 9, 'X7', 1, 1, 0)"));
    w.h.prompts().answer(vui::Answer::Ok, RepVatMissingText({ QStringLiteral("X7") }));
    const RepVatTable t = RepVatTotals(BaseDatabase, 1, QStringLiteral("9/2024"),
        QStringLiteral("NETTO"), QStringLiteral("POZYCJA"));
    QVERIFY(!t.ok);
    QCOMPARE(t.missingRates, QStringList { QStringLiteral("X7") });
    QCOMPARE(RepVatMissingText({ QStringLiteral("X7") }),
        QStringLiteral("Stawka VAT X7 pozycji dokumentu nie występuje w słowniku stawek VAT. "
                       "Uzupełnij słownik i spróbuj ponownie."));

    w.exec(QStringLiteral("UPDATE fadok SET TerDni = 14, TerPlat = '24.09.2024' WHERE Numer = "
                          "'9/2024' And Indrsp = 1"));
    QCOMPARE(RepPaymentTerm(BaseDatabase, 1, QStringLiteral("9/2024")),
        QStringLiteral("Przelew, termin płatności: 14 dni - 24.09.2024"));
    w.exec(QStringLiteral("UPDATE fadok SET Indfpl = 2 WHERE Numer = '9/2024' And Indrsp = 1"));
    QCOMPARE(RepPaymentTerm(BaseDatabase, 1, QStringLiteral("9/2024")), QStringLiteral("Gotówka"));
    QCOMPARE(RepCorrectedRef(BaseDatabase, 1, QStringLiteral("9/2024"), QStringLiteral("FVAT")),
        QString());
    QCOMPARE(RepRegisterFooter(BaseDatabase, 1), QStringLiteral("Dziękujemy"));
    QCOMPARE(RepCompanyTown(BaseDatabase), QString());

    RepNoteTotals sums;
    QString note = QStringLiteral("przed");
    RepNoteSums(BaseDatabase, QStringLiteral("towary"), 1, QStringLiteral("3.2011"), sums, note);
    QCOMPARE(sums.net.value<vtext::Currency>().toString(), QStringLiteral("60,00"));
    RepNoteSums(BaseDatabase, QStringLiteral("uslugi"), 0, QStringLiteral("4.2011"), sums, note);
    QVERIFY(!sums.net.isValid());
    RepNoteSums(BaseDatabase, QStringLiteral("razem"), 2, QStringLiteral("9.2024"), sums, note);
    QCOMPARE(sums.gross.value<vtext::Currency>().toString(), QStringLiteral("7,00"));
    QVERIFY(note.startsWith(
        QStringLiteral("Uwaga: Podatek VAT w dokumentach rejestru obliczny jest w stopce "
                       "dokumentu.  Kwota VAT oraz Wartość brutto nie są obliczne")));
}

void TestReportsSources::storedCurrencyValues()
{
    // An intra-Community supply in euros: ten lines of 3 × 0,0050 EUR, each stored at 0,02. The
    // print-out's line values and the total in words are the stored ones: 0,20, not 0,15.
    World w;
    w.doc(3, "W/1", "FWDT", "2024-09-13", 9, 2024, 1, 0.86, 0, 1);
    for (int pos = 1; pos <= 10; ++pos)
        w.line(3, "W/1", pos, 0, 3, "zw", nullptr, 3, 0.0215, 0.09, 0.00);
    w.exec(QStringLiteral("UPDATE fapoz SET Cenawal = 0.005, NettoWal = 0.02, BruttoWal = 0.02 "
                          "WHERE Indrsp = 3 And Numer = 'W/1'"));
    w.exec(QStringLiteral(
        "UPDATE fadok SET Indwal = 'EUR', WartBruttoWal = 0.2 WHERE Indrsp = 3 And Numer = 'W/1'"));
    w.dlg->ParRap[0] = 3;
    w.dlg->ParRap[1] = QStringLiteral("W/1");
    w.dlg->ParRap[2] = QStringLiteral("FWDT");
    w.dlg->ParRap[3] = QStringLiteral("NETTO");
    const RepSource src = w.source(QStringLiteral("DOKNP"), QStringLiteral("rapDOKWD1"), {});
    QCOMPARE(w.rows(src, { "WartWal$" }), QStringList(10, QStringLiteral("0.02")));
    QCOMPARE(RepCurrencyTotal(BaseDatabase, 3, QStringLiteral("W/1")).toString(),
        QStringLiteral("0,20"));
    // A file of an earlier version: no total in the header, the lines' stored values count; a
    // line without one counts as quantity × price.
    w.exec(QStringLiteral(
        "UPDATE fadok SET WartBruttoWal = NULL WHERE Indrsp = 3 And Numer = 'W/1'"));
    QCOMPARE(RepCurrencyTotal(BaseDatabase, 3, QStringLiteral("W/1")).toString(),
        QStringLiteral("0,20"));
    w.exec(QStringLiteral("UPDATE fapoz SET NettoWal = NULL, BruttoWal = NULL WHERE Indrsp = 3 "
                          "And Numer = 'W/1' And Pozycja = 1"));
    QCOMPARE(RepCurrencyTotal(BaseDatabase, 3, QStringLiteral("W/1")),
        vtext::Currency::fromRaw(1950));
}

QTEST_MAIN(TestReportsSources)
#include "test_reports_sources.moc"
