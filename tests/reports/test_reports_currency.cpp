// Sums across documents in złoty. A month of one register holds documents in złoty, in euro
// (an invoice, a correction, and an invoice saved without a rate), an intra-Community supply
// whose amounts are kept in złoty, and one in "zł"; the register, the reports by contractor and
// by product, the accounting note and the document list's sums strip are checked against sums
// worked out by hand. The conversion rule itself has its table of cases.

#include "core/connection.h"
#include "document_lists/fadokquery.h"
#include "fakelist.h"
#include "forms_common/sumsrow.h"
#include "main_window/workingstate.h"
#include "reports/catalogue.h"
#include "reports/params.h"
#include "reports/queries.h"
#include "reports/sources.h"
#include "reportworld.h"
#include "smalldialog.h"
#include "support/uiharness.h"

#include <QtTest>

using uitest::UiHarness;

class TestReportsCurrency : public QObject {
    Q_OBJECT

private slots:
    void conversionRule_data();
    void conversionRule();
    void documentTotals_data();
    void documentTotals();
    void reports_data();
    void reports();
    void accountingNote();
    void listColumnAndSums();
    void listPrintOut();
    void manyEuroDocuments();
};

namespace {

struct World : ReportWorld {
    World() { fill(); }

    void fill()
    {
        exec(QStringLiteral("INSERT INTO dbfir (Naglowek1) VALUES ('Firma')"));
        exec(QStringLiteral("INSERT INTO swrsp (Indrsp, nazwa, PodstawaVAT, SposobVAT) VALUES "
                            "(1, 'Krajowa', 'NETTO', 'POZYCJA')"));
        exec(QStringLiteral(
            "INSERT INTO swfpl (Indfpl, nazwa, BezTerminu) VALUES (1, 'Przelew', 0)"));
        exec(QStringLiteral("INSERT INTO swgko (Indgko, nazwa) VALUES (1, 'Hurt')"));
        exec(QStringLiteral("INSERT INTO swkon (Indkon, symbol, nazwa, Indgko, Aktywny) VALUES "
                            "(1, 'KOW', 'Kowal', 1, -1), (2, 'MUL', 'Müller', 1, -1)"));
        exec(QStringLiteral("INSERT INTO swgpr (Indgpr, nazwa, Rodzaj) VALUES "
                            "(1, 'Towary', 'Towary'), (2, 'Usługi', 'Usługi')"));
        exec(QStringLiteral("INSERT INTO swpro (Indpro, symbol, nazwa, Indgpr) VALUES "
                            "(1, 'SR', 'Śruba', 1), (2, 'MON', 'Montaż', 2)"));
        exec(QStringLiteral("INSERT INTO swvat (Indvat, nazwa, wartosc) VALUES ('23', '23%', 23), "
                            "('8', '8%', 8), ('0', '0%', 0)"));
        exec(QStringLiteral(
            "INSERT INTO dboko (Miesiac, Rok, nazwa) VALUES (12, 2026, 'Grudzień')"));

        // 1 in złoty; 2 in euro at 4,3050 over two rates, 1 000,00 of it paid; 3 a correction in
        // euro at 4,3000; 4 in euro with no rate; 5 an intra-Community supply (amounts in złoty);
        // 6 in "zł" as typed.
        doc("1/2026", "FVAT", 1, "PLN", QVariant(), 0);
        line("1/2026", 1, 0, 1, "23", 100.00, 23.00);
        doc("2/2026", "FVAT", 2, "EUR", 4.305, 1000.00);
        line("2/2026", 1, 0, 1, "23", 1000.00, 230.00);
        line("2/2026", 2, 0, 2, "8", 10.01, 0.80);
        doc("3/2026", "KFVAT", 2, "EUR", 4.30, 0);
        line("3/2026", 1, -1, 1, "23", -100.00, -23.00);
        line("3/2026", 1, 0, 1, "23", 80.00, 18.40);
        doc("4/2026", "FVAT", 1, "EUR", QVariant(), 0);
        line("4/2026", 1, 0, 1, "23", 500.00, 115.00);
        doc("5/2026", "FWDT", 1, "EUR", 4.30, 0);
        line("5/2026", 1, 0, 1, "0", 430.00, 0.00);
        doc("6/2026", "FVAT", 1, "zł", QVariant(), 0);
        line("6/2026", 1, 0, 2, "23", 10.00, 2.30);
        // The document totals are their lines' sums, as the editor stores them.
        exec(QStringLiteral(
            "UPDATE fadok SET WartNetto = (SELECT sum(WartNetto) FROM fapoz WHERE fapoz.Indrsp = "
            "fadok.Indrsp And fapoz.Numer = fadok.Numer), WartVAT = (SELECT sum(WartVAT) FROM "
            "fapoz WHERE fapoz.Indrsp = fadok.Indrsp And fapoz.Numer = fadok.Numer), WartBrutto "
            "= (SELECT sum(WartBrutto) FROM fapoz WHERE fapoz.Indrsp = fadok.Indrsp And "
            "fapoz.Numer = fadok.Numer)"));
        exec(QStringLiteral("UPDATE fadok SET WartNettoWal = 100, WartBruttoWal = 100 WHERE "
                            "Numer = '5/2026'"));
    }
    void doc(const char *number, const char *kind, int kon, const char *currency,
        const QVariant &rate, double paid)
    {
        exec(QStringLiteral(
                 "INSERT INTO fadok (Indrsp, Numer, Inddok, Datawyst, Miesiac, Rok, Indkon, "
                 "Nazkon, Indfpl, Indwal, Kurs, Zaplacono, Indoso) VALUES (1, ?, ?, '2026-12-10', "
                 "12, 2026, ?, 'Nabywca', 1, ?, ?, ?, 'AD')"),
            { QString::fromLatin1(number), QString::fromLatin1(kind), kon,
                QString::fromUtf8(currency), rate, paid });
    }
    void line(const char *number, int pos, int before, int pro, const char *vat, double net,
        double vatAmount)
    {
        exec(QStringLiteral(
                 "INSERT INTO fapoz (Indrsp, Numer, Inddok, Datawyst, Miesiac, Rok, Pozycja, "
                 "WskKor, Indpro, Symbol, Nazwa, Ilosc, Indjed, Cenanet, Indvat, WartNetto, "
                 "WartVAT, WartBrutto) SELECT 1, fadok.Numer, fadok.Inddok, fadok.Datawyst, 12, "
                 "2026, ?, ?, swpro.Indpro, swpro.symbol, swpro.nazwa, 1, 'szt', ?, ?, ?, ?, ? "
                 "FROM fadok, swpro WHERE fadok.Indrsp = 1 And fadok.Numer = ? And "
                 "swpro.Indpro = ?"),
            { pos, before, net, QString::fromLatin1(vat), net, vatAmount, net + vatAmount,
                QString::fromLatin1(number), pro });
    }

    // The rows of a query, each as the named columns joined by "|": an amount (a name ending
    // "$") with two decimals, Null as nothing.
    static QStringList rows(const QString &sql, const QVariantList &params, QStringList columns)
    {
        QStringList out;
        dao::Recordset rs = BaseDatabase.openRecordset(sql, params);
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (QString c : columns) {
                const bool money = c.endsWith(QLatin1Char('$'));
                c.remove(QLatin1Char('$'));
                const QVariant v
                    = rs.fieldIndex(c) >= 0 ? rs.value(c) : QVariant(QStringLiteral("?"));
                cells << (v.isNull() ? QString()
                        : money      ? QString::number(v.toDouble(), 'f', 2)
                                     : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // The record source of a report over the whole register, with its filter description.
    RepSource source(const QString &mask, const QString &templateName, QString &description)
    {
        RepTemplateClear(*dlg);
        dlg->MasSzab = mask;
        RepTemplateList(*dlg);
        for (auto &p : RepParams()) {
            // No condition and each report's own order.
            if (p.Klauzula != QLatin1String("PARAM"))
                p.Wartosc = QVariant();
            if (p.Nazwa == QLatin1String("Rejestr"))
                p.Wartosc = 1;
            if (p.Nazwa == QStringLiteral("Miesiąc"))
                p.Wartosc = QStringLiteral("12.2026");
            p.Tekst = p.Wartosc.toString();
        }
        QStringList lines;
        description.clear();
        return RepRecordSource(*dlg, templateName, lines, description);
    }
};

// The sales document list of December 2026 in register 1, by number.
vui::QuerySpec monthList()
{
    FadokFiltr f;
    f.indrsp = 1;
    f.miesiac = 12;
    f.rok = 2026;
    f.kluczNazwy = FadokMaKluczNazwy(BaseDatabase);
    return FadokQuery(f, QString(), {}, QStringLiteral("3"));
}

QString money(vtext::Currency c)
{
    return QString::number(c.toDouble(), 'f', 2);
}

QString money(const QVariant &v)
{
    return v.isValid() ? money(v.value<vtext::Currency>()) : QStringLiteral("Null");
}

const QString kLeftOut
    = QStringLiteral("Nieujęte w sumach (nie można przeliczyć na PLN): FVAT 4/2026");

} // namespace

// The amount in złoty against exact decimal arithmetic: grosze × the rate's ten-thousandths,
// rounded to the grosz, halves away from zero.
void TestReportsCurrency::conversionRule_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QVariant>("rate");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("pln"); // "" for Null

    const QVariant none;
    QTest::newRow("złoty stays") << "FVAT"
                                 << "PLN" << QVariant(4.3) << 12.34 << "12.34";
    QTest::newRow("no currency stays") << "FVAT"
                                       << "" << QVariant(4.3) << 12.34 << "12.34";
    QTest::newRow("zł typed stays") << "FVAT"
                                    << "zł" << none << 12.34 << "12.34";
    QTest::newRow("ZŁ typed stays") << "FVAT"
                                    << "ZŁ" << none << 12.34 << "12.34";
    QTest::newRow("FWDT keeps złoty") << "FWDT"
                                      << "EUR" << QVariant(4.3) << 430.00 << "430.00";
    QTest::newRow("KFWDT keeps złoty") << "KFWDT"
                                       << "EUR" << QVariant(4.3) << -43.00 << "-43.00";
    QTest::newRow("euro at 4,3050") << "FVAT"
                                    << "EUR" << QVariant(4.305) << 1010.01 << "4348.09";
    QTest::newRow("euro code with blanks") << "FVAT"
                                           << " EUR " << QVariant(4.305) << 1010.01 << "4348.09";
    QTest::newRow("lower-case pln is no złoty code") << "FVAT"
                                                     << "pln" << QVariant(2.0) << 1.50 << "3.00";
    QTest::newRow("a half goes up") << "FVAT"
                                    << "EUR" << QVariant(4.25) << 0.02 << "0.09";
    QTest::newRow("a negative half goes down") << "KFVAT"
                                               << "EUR" << QVariant(4.25) << -0.02 << "-0.09";
    QTest::newRow("a half at a small rate") << "FVAT"
                                            << "HUF" << QVariant(0.1) << 0.05 << "0.01";
    QTest::newRow("large amount") << "FVAT"
                                  << "EUR" << QVariant(4.5678) << 1234567.89 << "5639259.21";
    QTest::newRow("large negative amount")
        << "KFVAT"
        << "EUR" << QVariant(4.5678) << -1234567.89 << "-5639259.21";
    QTest::newRow("no rate: never złoty") << "FVAT"
                                          << "EUR" << none << 12.34 << "";
    QTest::newRow("rate 0: never złoty") << "FVAT"
                                         << "EUR" << QVariant(0.0) << 12.34 << "";
    QTest::newRow("negative rate: never złoty") << "FVAT"
                                                << "EUR" << QVariant(-4.3) << 12.34 << "";
}

void TestReportsCurrency::conversionRule()
{
    QFETCH(QString, kind);
    QFETCH(QString, currency);
    QFETCH(QVariant, rate);
    QFETCH(double, amount);
    QFETCH(QString, pln);
    UiHarness h;
    const QString d = QStringLiteral("d");
    const QVariant v
        = h.db().scalar(QStringLiteral("SELECT ") + FadokZlotySql(QStringLiteral("d.a"), d)
                + QStringLiteral(" FROM (SELECT ? As a, ? As Inddok, ? As Indwal, ? As Kurs) As d"),
            { amount, kind, currency, rate });
    QCOMPARE(v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2), pln);
    const QVariant noRate = h.db().scalar(QStringLiteral("SELECT ") + FadokBezKursuSql(d)
            + QStringLiteral(" FROM (SELECT ? As Inddok, ? As Indwal, ? As Kurs) As d"),
        { kind, currency, rate });
    QCOMPARE(noRate.toBool(), pln.isEmpty());
}

// A document's totals as its print-out converts them: per VAT rate, "VAT w PLN".
void TestReportsCurrency::documentTotals_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("totals"); // net|VAT|gross, or "none"
    // 23 %: 1 000,00 and 230,00 → 4 305,00 and 990,15; 8 %: 10,01 and 0,80 → 43,09 and 3,44.
    QTest::newRow("euro over two rates") << "2/2026"
                                         << "4348.09|993.59|5341.68";
    QTest::newRow("euro correction") << "3/2026"
                                     << "-86.00|-19.78|-105.78";
    QTest::newRow("euro without a rate") << "4/2026"
                                         << "none";
    QTest::newRow("złoty: as stored") << "1/2026"
                                      << "100.00|23.00|123.00";
    QTest::newRow("intra-Community supply: as stored") << "5/2026"
                                                       << "430.00|0.00|430.00";
    QTest::newRow("no such document") << "9/2026"
                                      << "none";
}

void TestReportsCurrency::documentTotals()
{
    QFETCH(QString, number);
    QFETCH(QString, totals);
    World w;
    const auto pln = RepDocumentPln(BaseDatabase, 1, number);
    QCOMPARE(pln ? QStringList({ money(pln->net), money(pln->vat), money(pln->gross) })
                       .join(QLatin1Char('|'))
                 : QStringLiteral("none"),
        totals);
}

void TestReportsCurrency::reports_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("namesLeftOut");

    // By document: each document's totals in złoty, the one without a rate empty.
    QTest::newRow("register by document")
        << "SPDOK"
        << "rapFADOK1" << QStringList { "Numer", "WartNetto$", "WartVAT$", "WartBrutto$" }
        << QStringList { "1/2026|100.00|23.00|123.00", "2/2026|4348.09|993.59|5341.68",
               "3/2026|-86.00|-19.78|-105.78", "4/2026|||", "5/2026|430.00|0.00|430.00",
               "6/2026|10.00|2.30|12.30" }
        << true;
    QTest::newRow("paid and due, each converted")
        << "SPDOK"
        << "rapFADOK3" << QStringList { "Numer", "Zaplacono$", "DoZaplaty$" }
        << QStringList { "1/2026|0.00|123.00", "2/2026|4305.00|1036.69", "3/2026|0.00|-105.78",
               "4/2026||", "5/2026|0.00|430.00", "6/2026|0.00|12.30" }
        << true;
    QTest::newRow("by contractor")
        << "SPKON"
        << "rapSPKON1" << QStringList { "Numer", "WartBrutto$" }
        << QStringList { "1/2026|123.00", "2/2026|5341.68", "3/2026|-105.78", "4/2026|",
               "5/2026|430.00", "6/2026|12.30" }
        << true;
    // The lines, each at its document's rate.
    QTest::newRow("by contractor with lines")
        << "SPKON"
        << "rapSPKON3" << QStringList { "Numer", "WartNetto$", "WartVAT$", "WartBrutto$" }
        << QStringList { "1/2026|100.00|23.00|123.00", "2/2026|4305.00|990.15|5295.15",
               "2/2026|43.09|3.44|46.54", "3/2026|-430.00|-98.90|-528.90",
               "3/2026|344.00|79.12|423.12", "4/2026|||", "5/2026|430.00|0.00|430.00",
               "6/2026|10.00|2.30|12.30" }
        << true;
    QTest::newRow("summary by contractor")
        << "GRKON"
        << "rapGRKON1" << QStringList { "Nazwa", "Liczba", "WartNetto$", "WartVAT$", "WartBrutto$" }
        << QStringList { "Kowal|4|540.00|25.30|565.30", "Müller|4|4262.09|973.81|5235.91" } << true;
    QTest::newRow("summary by product")
        << "GRPRO"
        << "rapGRPRO1" << QStringList { "Nazwa", "Indvat", "WartNetto$", "WartVAT$", "WartBrutto$" }
        << QStringList { "Montaż|23|10.00|2.30|12.30", "Montaż|8|43.09|3.44|46.54",
               "Śruba|0|430.00|0.00|430.00", "Śruba|23|4319.00|993.37|5312.37" }
        << true;
    QTest::newRow("per month") << "SPNAR"
                               << "rapSPNAR1"
                               << QStringList { "Rok", "SumaNetto$", "SumaVAT$", "SumaBrutto$" }
                               << QStringList { "2026|4802.09|999.11|5801.20" } << true;
    QTest::newRow("accounting note's summary")
        << "SPNOT"
        << "rapSPNOT1" << QStringList { "Rodzaj", "Rejestr", "SumaNetto$", "SumaVAT$" }
        << QStringList { " Sprzedaż wg rejestrów|1|4802.09|999.11",
               " Sprzedaż wg wyróżników||4802.09|999.11", "Rejestr sprzedaży VAT|0|430.00|0.00",
               "Rejestr sprzedaży VAT|23|4329.00|995.67", "Rejestr sprzedaży VAT|8|43.09|3.44" }
        << true;
}

void TestReportsCurrency::reports()
{
    QFETCH(QString, mask);
    QFETCH(QString, templ);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    QFETCH(bool, namesLeftOut);
    World w;
    // Twice: a second run over the same documents gives the same.
    for (int run = 0; run < 2; ++run) {
        QString description;
        const RepSource src = w.source(mask, templ, description);
        QVERIFY(!src.refused);
        QCOMPARE(World::rows(src.sql, src.params, columns), rows);
        QCOMPARE(description.contains(kLeftOut), namesLeftOut);
    }
}

void TestReportsCurrency::accountingNote()
{
    World w;
    const struct {
        const char *part;
        const char *sums;
    } cases[] = {
        { "razem", "4802.09|999.11|5801.20" },
        // Goods: 100,00 + 4 305,00 − 430,00 + 344,00 + 430,00; services 43,09 + 10,00.
        { "towary", "4749.00|993.37|5742.37" },
        { "uslugi", "53.09|5.74|58.84" },
    };
    for (const auto &c : cases) {
        RepNoteTotals sums;
        QString note;
        RepNoteSums(
            BaseDatabase, QString::fromLatin1(c.part), 1, QStringLiteral("12.2026"), sums, note);
        QCOMPARE(QStringList({ money(sums.net), money(sums.vat), money(sums.gross) })
                     .join(QLatin1Char('|')),
            QString::fromUtf8(c.sums));
        if (QLatin1String(c.part) == QLatin1String("razem"))
            QCOMPARE(note, kLeftOut);
    }
    // Every register of the month, the same documents.
    RepNoteTotals all;
    QString note;
    RepNoteSums(BaseDatabase, QStringLiteral("razem"), 0, QStringLiteral("12.2026"), all, note);
    QCOMPARE(money(all.gross), QStringLiteral("5801.20"));
}

void TestReportsCurrency::listColumnAndSums()
{
    World w;
    const vui::QuerySpec list = monthList();
    // The first "Waluta" column names the currency the row's amounts are in.
    QCOMPARE(FadokColumns().at(13).caption, QStringLiteral("Waluta"));
    QStringList currencies;
    dao::Recordset rs = BaseDatabase.openRecordset(list.sql(), list.params);
    for (; !rs.eof(); rs.moveNext())
        currencies << rs.value(2).toString() + QLatin1Char(' ') + rs.value(13).toString();
    rs.close();
    QCOMPARE(currencies,
        QStringList({ "1/2026 PLN", "2/2026 EUR", "3/2026 EUR", "4/2026 EUR", "5/2026 PLN",
            "6/2026 PLN" }));

    // The strip: per document in złoty (net 1 010,01 × 4,3050 and VAT 230,80 × 4,3050 for the
    // invoice), the one without a rate named in the first "Waluta" cell.
    for (const bool everyMonth : { false, true }) {
        const SumQuery sums = SumQueryFor(FadokSumsSelect(everyMonth), list);
        QCOMPARE(World::rows(sums.sql, sums.params, {}).size(), 1);
        dao::Recordset s = BaseDatabase.openRecordset(sums.sql, sums.params);
        QStringList cells;
        for (const int i : { 1, 10, 11, 12, 13, 14, 16, 19, 20 })
            cells << (i == 1 || i == 13 ? s.value(i).toString()
                                        : QString::number(s.value(i).toDouble(), 'f', 2));
        QCOMPARE(cells,
            QStringList({ "6", "4802.09", "999.11", "5801.20", "PLN, bez kursu: FVAT 4/2026",
                "100.00", "100.00", "4305.00", "1496.21" }));
    }

    // With every document converted the cell reads "PLN".
    w.exec(QStringLiteral("UPDATE fadok SET Kurs = 4.5 WHERE Numer = '4/2026'"));
    const SumQuery sums = SumQueryFor(FadokSumsSelect(false), list);
    QCOMPARE(BaseDatabase.openRecordset(sums.sql, sums.params).value(13).toString(),
        QStringLiteral("PLN"));
}

// The list's print-outs add up the amounts they print: in złoty, in the list's order.
void TestReportsCurrency::listPrintOut()
{
    World w;
    FakeList list(QStringLiteral("karFADOK"), monthList(), QStringLiteral("Okres = 12.2026"));
    QString description;
    const RepSource src
        = w.source(QStringLiteral("FADOK"), QStringLiteral("rapFADOK3"), description);
    QCOMPARE(
        World::rows(src.sql, src.params, { "Numer", "WartBrutto$", "Zaplacono$", "DoZaplaty$" }),
        QStringList({ "1/2026|123.00|0.00|123.00", "2/2026|5341.68|4305.00|1036.69",
            "3/2026|-105.78|0.00|-105.78", "4/2026|||", "5/2026|430.00|0.00|430.00",
            "6/2026|12.30|0.00|12.30" }));
    QCOMPARE(description, QStringLiteral(" Okres = 12.2026; ") + kLeftOut);
    vui::windows().remove(&list);
}

// A year of euro invoices in one report: 9 000 more documents of 10,00 EUR + 2,30 EUR VAT at
// 4,0000 (40,00 + 9,20 zł each) over the month's sums. Each document's totals in złoty go into the
// report's query; as bound values they passed the engine's limit and the report failed.
void TestReportsCurrency::manyEuroDocuments()
{
    World w;
    const int n = 9000;
    w.exec(QStringLiteral(
               "INSERT INTO fadok (Indrsp, Numer, Inddok, Datawyst, Miesiac, Rok, Indkon, Nazkon, "
               "Indfpl, Indwal, Kurs, Zaplacono, Indoso, WartNetto, WartVAT, WartBrutto) WITH "
               "RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) SELECT 1, "
               "'E' || i || '/2026', 'FVAT', '2026-12-11', 12, 2026, 1, 'Nabywca', 1, 'EUR', 4, 0, "
               "'AD', 10, 2.3, 12.3 FROM k"),
        { n });
    w.exec(QStringLiteral(
        "INSERT INTO fapoz (Indrsp, Numer, Inddok, Datawyst, Miesiac, Rok, Pozycja, WskKor, "
        "Indpro, Symbol, Nazwa, Ilosc, Indjed, Cenanet, Indvat, WartNetto, WartVAT, WartBrutto) "
        "SELECT 1, Numer, 'FVAT', '2026-12-11', 12, 2026, 1, 0, 1, 'SR', 'Śruba', 1, 'szt', 10, "
        "'23', 10, 2.3, 12.3 FROM fadok WHERE Numer LIKE 'E%'"));
    QString description;
    const RepSource src = w.source(QStringLiteral("SPNAR"), QStringLiteral("rapSPNAR1"), description);
    QVERIFY(!src.refused);
    // 4 802,09 + 9 000 × 40,00 and 999,11 + 9 000 × 9,20, by hand.
    QCOMPARE(World::rows(src.sql, src.params, { "Rok", "SumaNetto$", "SumaVAT$", "SumaBrutto$" }),
        QStringList { "2026|364802.09|83799.11|448601.20" });
}

QTEST_MAIN(TestReportsCurrency)
#include "test_reports_currency.moc"
