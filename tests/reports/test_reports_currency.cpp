// Every złoty figure of documents kept in a foreign currency comes from one rule (zloty.h). One
// month of four registers (per line and in the footer, on net and on gross) holds the documents of
// kDocs and the lines of kLines: one rate and several, a correction, a discount line, a rate whose
// lines sum to zero, conversions falling on half a grosz, one paid in part and one in full, one
// without a rate, and documents kept in złoty beside them. Their złoty figures, per document and
// per line, are worked out by hand once, in the tables; every report of documents and of lines,
// every section of the accounting note, both lists' sums strips and their print-outs and the
// invoice's "VAT w PLN" are compared with them. The rule's parts have their own tables of cases.

#include "core/connection.h"
#include "document_lists/fadokquery.h"
#include "document_lists/fapozquery.h"
#include "document_lists/zloty.h"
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

#include "sales_document/amounts.h"

#include <QRandomGenerator>
#include <QtTest>

#include <array>
#include <map>

using uitest::UiHarness;
using vtext::Currency;

class TestReportsCurrency : public QObject {
    Q_OBJECT

private slots:
    void conversionRule_data();
    void conversionRule();
    void division_data();
    void division();
    void documentTotals();
    void invoiceVatInPln();
    void reportsOfDocuments_data();
    void reportsOfDocuments();
    void reportsOfLines_data();
    void reportsOfLines();
    void accountingNote();
    void listStrips();
    void listPrintOuts();
    void readOnlyDatabase();
    void randomInvoicesAgree();
    void manyEuroDocuments();
};

namespace {

// ---- the table -----------------------------------------------------------------------------
// Registers: 1 per line on net, 2 per line on gross, 3 in the footer on net, 4 in the footer on
// gross. Buyers 1 Kowal, 2 Müller. Products 1 Śruba (goods), 2 Montaż (services).

struct Doc {
    const char *number;
    int reg;
    const char *kind;
    int buyer;
    const char *currency;
    double rate; // 0: none
    const char *paid; // stored, in the document's unit
    // In złoty, by hand; "" for none.
    const char *net, *vat, *gross, *paidPln, *duePln;
};

// 2/2026 at 4,3050: 23 %: 30,03 and 6,90 → 129,28 (129,27915) and 29,70 (29,7045); 8 %: 10,01
//   and 0,80 → 43,09 (43,09305) and 3,44 (3,444). Paid in full (its stored gross 47,74).
// 3/2026 at 4,3050: 23 %: 208,90 and 48,05 → 899,31 (899,3145) and 206,86 (206,85525). Paid
//   100,00 EUR → 430,50; due 1 106,17 − 430,50.
// 4/2026 at 4,3000, a correction: 23 %: −100,00 + 80,00 = −20,00 → −86,00; −23,00 + 18,40 =
//   −4,60 → −19,78.
// 5/2026 at 4,2500, halves: 0 %: 0,02 → 0,085 → 0,09; 23 %: 2,00 → 8,50, 0,46 → 1,955 → 1,96.
// 6/2026 at 4,1234 with a discount line: 23 %: 50,00 − 5,00 → 185,55 (185,553); 11,50 − 1,15 =
//   10,35 → 42,68 (42,67719).
// 7/2026 at 4,3333: 8 %: 10,00 − 10,00 = 0 → 0; 23 %: 20,00 → 86,67 (86,666), 4,60 → 19,93
//   (19,93318).
// B1/2026 at 4,2871, gross basis per line: 23 %: 100,00 → 428,71, 23,00 → 98,60 (98,6033);
//   8 %: 10,00 → 42,87 (42,871), 0,80 → 3,43 (3,42968).
// S1/2026 at 4,1111, footer on net: 23 %: 10,00 + 0,05 = 10,05, VAT 2,3115 → 2,31; 10,05 →
//   41,32 (41,316555), 2,31 → 9,50 (9,496641); 8 %: 7,77, VAT 0,6216 → 0,62; 7,77 → 31,94
//   (31,943247), 0,62 → 2,55 (2,548882).
// T1/2026 at 4,0789, footer on gross: 23 %: 100,00 + 23,45 = 123,45, VAT 123,45 × 23 / 123 =
//   23,0841 → 23,08, net 100,37 → 409,40 (409,399193), 23,08 → 94,14 (94,141012); 8 %: 54,00,
//   VAT 4,00, net 50,00 → 203,95 (203,945), 16,32 (16,3156). Paid in full.
const Doc kDocs[] = {
    { "1/2026", 1, "FVAT", 1, "PLN", 0, "0", "100.00", "23.00", "123.00", "0.00", "123.00" },
    { "2/2026", 1, "FVAT", 2, "EUR", 4.305, "47.74", "172.37", "33.14", "205.51", "205.51",
        "0.00" },
    { "3/2026", 1, "FVAT", 1, "EUR", 4.305, "100", "899.31", "206.86", "1106.17", "430.50",
        "675.67" },
    { "4/2026", 1, "KFVAT", 2, "EUR", 4.30, "0", "-86.00", "-19.78", "-105.78", "0.00",
        "-105.78" },
    { "5/2026", 1, "FVAT", 1, "EUR", 4.25, "0", "8.59", "1.96", "10.55", "0.00", "10.55" },
    { "6/2026", 1, "FVAT", 2, "EUR", 4.1234, "0", "185.55", "42.68", "228.23", "0.00", "228.23" },
    { "7/2026", 1, "FVAT", 1, "EUR", 4.3333, "0", "86.67", "19.93", "106.60", "0.00", "106.60" },
    { "8/2026", 1, "FVAT", 1, "EUR", 0, "0", "", "", "", "", "" },
    { "9/2026", 1, "FWDT", 1, "EUR", 4.30, "0", "430.00", "0.00", "430.00", "0.00", "430.00" },
    { "10/2026", 1, "FVAT", 1, "zł", 0, "0", "10.00", "2.30", "12.30", "0.00", "12.30" },
    { "B1/2026", 2, "FVAT", 2, "EUR", 4.2871, "0", "471.58", "102.03", "573.61", "0.00",
        "573.61" },
    { "S1/2026", 3, "FVAT", 2, "EUR", 4.1111, "0", "73.26", "12.05", "85.31", "0.00", "85.31" },
    { "T1/2026", 4, "FVAT", 1, "EUR", 4.0789, "177.45", "613.35", "110.46", "723.81", "723.81",
        "0.00" },
};

struct Line {
    const char *number;
    int pos;
    bool before; // a correction's line before it, stored negated
    int product;
    const char *rate;
    const char *net, *vat, *gross; // stored; "" for none (the footer keeps one of them)
    const char *netPln, *vatPln, *grossPln; // by hand; "" for none
};

// Each rate's złoty divided among its lines: each line's amount × rate cut to the grosz, the
// grosze missing one each to the largest parts cut off, ties to the earlier line.
// 2/2026 23 %: 3 × 43,09305 → 3 × 43,09 = 129,27, one grosz short: to the first → 43,10;
//   VAT 3 × 9,9015 → 29,70, none short.
// 3/2026 23 %: 257,8695 and 641,445 → 257,86 + 641,44 = 899,30, one short: to the first (0,95
//   cut) → 257,87; VAT 59,3229 and 147,53235 → 206,85, one short: to the first (0,29) → 59,33.
// 6/2026 23 %: 206,17 and −20,617 → −20,62: 185,55, none short; VAT 47,4191 → 47,41 and
//   −4,74191 → −4,75: 42,66, two short → 47,42 and −4,74.
// 7/2026 8 %: 43,333 → 43,33 and −43,333 → −43,34: −0,01, one short: to the second (0,7 cut) →
//   −43,33; VAT 3,46664 → 3,46 and −3,47: one short: to the first (0,664) → 3,47.
// S1/2026 23 %: 41,111 → 41,11 and 0,205555 → 0,20: 41,31, one short: to the second → 0,21.
// T1/2026 gross: 23 %: 409,40 + 94,14 = 503,54: 407,89 and 95,650205 → 95,65, none short; 8 %:
//   203,95 + 16,32 = 220,27: 220,2606 → 220,26, one short → 220,27.
const Line kLines[] = {
    { "1/2026", 1, false, 1, "23", "100.00", "23.00", "123.00", "100.00", "23.00", "123.00" },
    { "2/2026", 1, false, 1, "23", "10.01", "2.30", "12.31", "43.10", "9.90", "53.00" },
    { "2/2026", 2, false, 1, "23", "10.01", "2.30", "12.31", "43.09", "9.90", "52.99" },
    { "2/2026", 3, false, 2, "23", "10.01", "2.30", "12.31", "43.09", "9.90", "52.99" },
    { "2/2026", 4, false, 2, "8", "10.01", "0.80", "10.81", "43.09", "3.44", "46.53" },
    { "3/2026", 1, false, 1, "23", "59.90", "13.78", "73.68", "257.87", "59.33", "317.20" },
    { "3/2026", 2, false, 2, "23", "149.00", "34.27", "183.27", "641.44", "147.53", "788.97" },
    { "4/2026", 1, true, 1, "23", "-100.00", "-23.00", "-123.00", "-430.00", "-98.90",
        "-528.90" },
    { "4/2026", 1, false, 1, "23", "80.00", "18.40", "98.40", "344.00", "79.12", "423.12" },
    { "5/2026", 1, false, 1, "0", "0.02", "0.00", "0.02", "0.09", "0.00", "0.09" },
    { "5/2026", 2, false, 2, "23", "2.00", "0.46", "2.46", "8.50", "1.96", "10.46" },
    { "6/2026", 1, false, 1, "23", "50.00", "11.50", "61.50", "206.17", "47.42", "253.59" },
    { "6/2026", 2, false, 1, "23", "-5.00", "-1.15", "-6.15", "-20.62", "-4.74", "-25.36" },
    { "7/2026", 1, false, 1, "8", "10.00", "0.80", "10.80", "43.33", "3.47", "46.80" },
    { "7/2026", 2, false, 1, "8", "-10.00", "-0.80", "-10.80", "-43.33", "-3.47", "-46.80" },
    { "7/2026", 3, false, 2, "23", "20.00", "4.60", "24.60", "86.67", "19.93", "106.60" },
    { "8/2026", 1, false, 1, "23", "500.00", "115.00", "615.00", "", "", "" },
    { "9/2026", 1, false, 1, "0", "430.00", "0.00", "430.00", "430.00", "0.00", "430.00" },
    { "10/2026", 1, false, 2, "23", "10.00", "2.30", "12.30", "10.00", "2.30", "12.30" },
    { "B1/2026", 1, false, 1, "23", "100.00", "23.00", "123.00", "428.71", "98.60", "527.31" },
    { "B1/2026", 2, false, 2, "8", "10.00", "0.80", "10.80", "42.87", "3.43", "46.30" },
    { "S1/2026", 1, false, 1, "23", "10.00", "", "", "41.11", "", "" },
    { "S1/2026", 2, false, 2, "23", "0.05", "", "", "0.21", "", "" },
    { "S1/2026", 3, false, 1, "8", "7.77", "", "", "31.94", "", "" },
    { "T1/2026", 1, false, 1, "23", "", "", "100.00", "", "", "407.89" },
    { "T1/2026", 2, false, 2, "23", "", "", "23.45", "", "", "95.65" },
    { "T1/2026", 3, false, 1, "8", "", "", "54.00", "", "", "220.27" },
};

const QString kLeftOut
    = QStringLiteral("Nieujęte w sumach (nie można przeliczyć na PLN): FVAT 8/2026");

QVariant amount(const char *text)
{
    return *text ? QVariant(QString::fromLatin1(text).toDouble()) : QVariant();
}

// Figures added up as the reports add them: Null counts nothing, all Null is Null ("").
struct Total {
    bool any = false;
    Currency sum;
    void add(const char *text)
    {
        if (!*text)
            return;
        any = true;
        sum += *Currency::parse(QString::fromLatin1(text));
    }
    QString text() const { return any ? QString::number(sum.toDouble(), 'f', 2) : QString(); }
};

QString money(const QVariant &v)
{
    return !v.isValid() || v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2);
}

QString money(Currency c)
{
    return QString::number(c.toDouble(), 'f', 2);
}

const Doc &docOf(const QString &number)
{
    for (const Doc &d : kDocs)
        if (QLatin1String(d.number) == number)
            return d;
    qFatal("no document %s", qPrintable(number));
}

struct World : ReportWorld {
    World() { fill(); }

    void fill()
    {
        exec(QStringLiteral("INSERT INTO dbfir (Naglowek1) VALUES ('Firma')"));
        exec(QStringLiteral(
            "INSERT INTO swrsp (Indrsp, nazwa, PodstawaVAT, SposobVAT) VALUES (1, 'Krajowa', "
            "'NETTO', 'POZYCJA'), (2, 'Detal', 'BRUTTO', 'POZYCJA'), (3, 'Stopka netto', "
            "'NETTO', 'STOPKA'), (4, 'Stopka brutto', 'BRUTTO', 'STOPKA')"));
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
        for (const Doc &d : kDocs)
            exec(QStringLiteral(
                     "INSERT INTO fadok (Indrsp, Numer, Inddok, Datawyst, Miesiac, Rok, Indkon, "
                     "Nazkon, Indfpl, Indwal, Kurs, Zaplacono, Indoso) VALUES (?, ?, ?, "
                     "'2026-12-10', 12, 2026, ?, 'Nabywca', 1, ?, ?, ?, 'AD')"),
                { d.reg, QString::fromLatin1(d.number), QString::fromLatin1(d.kind), d.buyer,
                    QString::fromUtf8(d.currency), d.rate ? QVariant(d.rate) : QVariant(),
                    amount(d.paid) });
        for (const Line &l : kLines)
            exec(QStringLiteral(
                     "INSERT INTO fapoz (Indrsp, Numer, Inddok, Datawyst, Miesiac, Rok, Pozycja, "
                     "WskKor, Indpro, Symbol, Nazwa, Ilosc, Indjed, Indvat, WartNetto, WartVAT, "
                     "WartBrutto) SELECT fadok.Indrsp, fadok.Numer, fadok.Inddok, fadok.Datawyst, "
                     "12, 2026, ?, ?, swpro.Indpro, swpro.symbol, swpro.nazwa, 1, 'szt', ?, ?, ?, "
                     "? FROM fadok, swpro WHERE fadok.Numer = ? And swpro.Indpro = ?"),
                { l.pos, l.before ? -1 : 0, QString::fromLatin1(l.rate), amount(l.net),
                    amount(l.vat), amount(l.gross), QString::fromLatin1(l.number), l.product });
        // The totals as the editor stores them: the lines' sums, and in the footer its VAT
        // (S1: 2,31 + 0,62; T1: 23,08 + 4,00).
        exec(QStringLiteral(
            "UPDATE fadok SET WartNetto = (SELECT total(WartNetto) FROM fapoz WHERE fapoz.Indrsp "
            "= fadok.Indrsp And fapoz.Numer = fadok.Numer), WartVAT = (SELECT total(WartVAT) FROM "
            "fapoz WHERE fapoz.Indrsp = fadok.Indrsp And fapoz.Numer = fadok.Numer), WartBrutto "
            "= (SELECT total(WartBrutto) FROM fapoz WHERE fapoz.Indrsp = fadok.Indrsp And "
            "fapoz.Numer = fadok.Numer) WHERE Indrsp In (1, 2)"));
        exec(QStringLiteral("UPDATE fadok SET WartNetto = 17.82, WartVAT = 2.93, WartBrutto = "
                            "20.75 WHERE Numer = 'S1/2026'"));
        exec(QStringLiteral("UPDATE fadok SET WartNetto = 150.37, WartVAT = 27.08, WartBrutto = "
                            "177.45 WHERE Numer = 'T1/2026'"));
        exec(QStringLiteral("UPDATE fadok SET WartNettoWal = 100, WartBruttoWal = 100 WHERE "
                            "Numer = '9/2026'"));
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
                const bool isMoney = c.endsWith(QLatin1Char('$'));
                c.remove(QLatin1Char('$'));
                const QVariant v
                    = rs.fieldIndex(c) >= 0 ? rs.value(c) : QVariant(QStringLiteral("?"));
                cells << (isMoney ? money(v) : v.isNull() ? QString() : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // The record source of a report over the month, every register unless one is given, with
    // further parameters by label.
    RepSource source(const QString &mask, const QString &templateName, QString &description,
        const QVariant &reg = QVariant(), const QList<std::pair<QString, QVariant>> &more = {})
    {
        RepTemplateClear(*dlg);
        dlg->MasSzab = mask;
        RepTemplateList(*dlg);
        for (auto &p : RepParams()) {
            // No condition and each report's own order.
            if (p.Klauzula != QLatin1String("PARAM"))
                p.Wartosc = QVariant();
            if (p.Nazwa == QLatin1String("Rejestr"))
                p.Wartosc = reg;
            if (p.Nazwa == QStringLiteral("Miesiąc"))
                p.Wartosc = QStringLiteral("12.2026");
            for (const auto &[label, value] : more)
                if (p.Nazwa == label)
                    p.Wartosc = value;
            p.Tekst = p.Wartosc.toString();
        }
        QStringList lines;
        description.clear();
        return RepRecordSource(*dlg, templateName, lines, description);
    }
};

// The sales document list of December 2026 in a register, by number.
vui::QuerySpec documentList(int reg)
{
    FadokFiltr f;
    f.indrsp = reg;
    f.miesiac = 12;
    f.rok = 2026;
    f.kluczNazwy = FadokMaKluczNazwy(BaseDatabase);
    return FadokQuery(f, QString(), {}, QStringLiteral("3"));
}

// The lines list of December 2026 in a register.
vui::QuerySpec lineList(int reg, const QString &vat = QString())
{
    FapozFiltr f;
    f.indrsp = reg;
    f.miesiac = 12;
    f.rok = 2026;
    if (!vat.isEmpty())
        f.vat = { vat, vat };
    return FapozQuery(f, QString(), {}, QStringLiteral("3, 4"));
}

// The hand figures of the documents a predicate takes, one row each, "number|net|VAT|gross"
// (or the columns asked for).
template <typename Pred> QStringList docRows(Pred take, bool paid = false)
{
    QStringList out;
    for (const Doc &d : kDocs)
        if (take(d))
            out << QStringList { QString::fromLatin1(d.number),
                QString::fromLatin1(paid ? d.gross : d.net),
                QString::fromLatin1(paid ? d.paidPln : d.vat),
                QString::fromLatin1(paid ? d.duePln : d.gross) }
                       .join(QLatin1Char('|'));
    return out;
}

template <typename Pred> QStringList lineRows(Pred take)
{
    QStringList out;
    for (const Line &l : kLines)
        if (take(l))
            out << QStringList { QString::fromLatin1(l.number), QString::fromLatin1(l.netPln),
                QString::fromLatin1(l.vatPln), QString::fromLatin1(l.grossPln) }
                       .join(QLatin1Char('|'));
    out.sort();
    return out;
}

// The lines' figures summed by a key ("key|net|VAT|gross", sorted).
template <typename Key> QStringList lineSums(Key key)
{
    std::map<QString, std::array<Total, 3>> sums;
    for (const Line &l : kLines) {
        const QString k = key(l);
        if (k.isEmpty())
            continue;
        auto &s = sums[k];
        s[0].add(l.netPln);
        s[1].add(l.vatPln);
        s[2].add(l.grossPln);
    }
    QStringList out;
    for (const auto &[k, s] : sums)
        out << QStringList { k, s[0].text(), s[1].text(), s[2].text() }.join(QLatin1Char('|'));
    return out;
}

int regOf(const Line &l)
{
    return docOf(QString::fromLatin1(l.number)).reg;
}

QStringList sortedRows(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

// The rule's parts against exact decimal arithmetic: which documents convert, the rate at four
// decimals, an amount × rate rounded to the grosz with halves away from zero. The SQL test that
// picks the documents out agrees with the rule's.
void TestReportsCurrency::conversionRule_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QVariant>("rate");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("pln"); // "" for none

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
    const bool foreign = PlnWalutaObca(kind, currency);
    const auto kurs = PlnKurs(rate);
    const Currency a = Currency::fromDouble(amount);
    const QString got
        = !foreign ? money(a) : kurs ? money(PlnPrzelicz(a, *kurs)) : QString();
    QCOMPARE(got, pln);
    const QVariant sql
        = h.db().scalar(QStringLiteral("SELECT ") + FadokWalutaObcaSql(QStringLiteral("d"))
                + QStringLiteral(" FROM (SELECT ? As Inddok, ? As Indwal) As d"),
            { kind, currency });
    QCOMPARE(sql.toBool(), foreign);
}

// A rate's złoty divided among its lines: cut, then the grosze missing to the largest parts cut.
void TestReportsCurrency::division_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("shares");

    // 3 × 43,09305: one grosz short, the cut parts equal: the first line.
    QTest::newRow("ties to the earlier line")
        << QStringList { "10.01", "10.01", "10.01" } << 4.305 << "129.28"
        << QStringList { "43.10", "43.09", "43.09" };
    // 257,8695 (0,95 cut) and 641,445 (0,5).
    QTest::newRow("the largest part cut first")
        << QStringList { "59.90", "149.00" } << 4.305 << "899.31"
        << QStringList { "257.87", "641.44" };
    // 43,333 → 43,33 (0,3) and −43,333 → −43,34 (0,7): the sum −0,01 to 0.
    QTest::newRow("lines summing to zero")
        << QStringList { "10.00", "-10.00" } << 4.3333 << "0.00"
        << QStringList { "43.33", "-43.33" };
    // 47,4191 → 47,41 and −4,74191 → −4,75: 42,66, two grosze short.
    QTest::newRow("a discount line")
        << QStringList { "11.50", "-1.15" } << 4.1234 << "42.68"
        << QStringList { "47.42", "-4.74" };
    // A footer's gross may want a grosz less than the cut lines hold: 4,0001 (0,01 cut) and
    // 8,0002 (0,02) → 12,00, one too many for 11,99: back from the smaller part cut.
    QTest::newRow("too many: taken back from the smallest part cut")
        << QStringList { "1.00", "2.00" } << 4.0001 << "11.99"
        << QStringList { "3.99", "8.00" };
    QTest::newRow("a line of 0 stays 0")
        << QStringList { "0.00", "0.05" } << 4.1111 << "0.21" << QStringList { "0.00", "0.21" };
    QTest::newRow("more grosze than lines go round")
        << QStringList { "1.00", "1.00" } << 4.0 << "8.03" << QStringList { "4.02", "4.01" };
    QTest::newRow("no lines") << QStringList() << 4.0 << "0.00" << QStringList();
}

void TestReportsCurrency::division()
{
    QFETCH(QStringList, amounts);
    QFETCH(double, rate);
    QFETCH(QString, target);
    QFETCH(QStringList, shares);
    QList<Currency> a;
    for (const QString &s : amounts)
        a << *Currency::parse(s);
    QStringList got;
    for (const Currency c :
        PlnPodziel(a, *PlnKurs(rate), *Currency::parse(target)))
        got << money(c);
    QCOMPARE(got, shares);
}

// A document's totals as every report takes them.
void TestReportsCurrency::documentTotals()
{
    World w;
    for (const Doc &d : kDocs) {
        const auto pln = RepDocumentPln(BaseDatabase, d.reg, QString::fromLatin1(d.number));
        QCOMPARE(pln ? QStringList({ money(pln->net), money(pln->vat), money(pln->gross) })
                           .join(QLatin1Char('|'))
                     : QStringLiteral("||"),
            QStringList({ d.net, d.vat, d.gross }).join(QLatin1Char('|')));
    }
    QVERIFY(!RepDocumentPln(BaseDatabase, 1, QStringLiteral("99/2026")));
}

// The invoice's "VAT w PLN" per rate is the rule's: the month's złoty VAT of a document is the
// sum of what its invoice prints.
void TestReportsCurrency::invoiceVatInPln()
{
    World w;
    const struct {
        const char *number;
        int reg;
        const char *method, *basis;
        QStringList vatPln; // rate:VAT w PLN, highest rate first
    } cases[] = {
        { "2/2026", 1, "POZYCJA", "NETTO", { "23:29.70", "8:3.44" } },
        { "3/2026", 1, "POZYCJA", "NETTO", { "23:206.86" } },
        { "B1/2026", 2, "POZYCJA", "BRUTTO", { "23:98.60", "8:3.43" } },
        { "S1/2026", 3, "STOPKA", "NETTO", { "23:9.50", "8:2.55" } },
        { "T1/2026", 4, "STOPKA", "BRUTTO", { "23:94.14", "8:16.32" } },
    };
    for (const auto &c : cases) {
        const RepVatTable t = RepVatTotals(BaseDatabase, c.reg, QString::fromLatin1(c.number),
            QString::fromLatin1(c.basis), QString::fromLatin1(c.method));
        QVERIFY(t.ok);
        QStringList got;
        Currency sum;
        for (const RepVatRow &r : t.rows) {
            got << r.rate + QLatin1Char(':') + money(r.vatPln);
            sum += r.vatPln;
        }
        QCOMPARE(got, c.vatPln);
        QCOMPARE(money(sum), QString::fromLatin1(docOf(QString::fromLatin1(c.number)).vat));
    }
}

// Reports of documents: each document's row is its figures; paid + due = gross on every row.
void TestReportsCurrency::reportsOfDocuments_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<bool>("paid");

    QTest::newRow("register by document")
        << "SPDOK"
        << "rapFADOK1" << QStringList { "Numer", "WartNetto$", "WartVAT$", "WartBrutto$" }
        << false;
    QTest::newRow("paid and due") << "SPDOK"
                                  << "rapFADOK3"
                                  << QStringList { "Numer", "WartBrutto$", "Zaplacono$",
                                         "DoZaplaty$" }
                                  << true;
    QTest::newRow("by contractor") << "SPKON"
                                   << "rapSPKON1"
                                   << QStringList { "Numer", "WartNetto$", "WartVAT$",
                                          "WartBrutto$" }
                                   << false;
    QTest::newRow("by contractor, paid and due")
        << "SPKON"
        << "rapSPKON2" << QStringList { "Numer", "WartBrutto$", "Zaplacono$", "DoZaplaty$" }
        << true;
}

void TestReportsCurrency::reportsOfDocuments()
{
    QFETCH(QString, mask);
    QFETCH(QString, templ);
    QFETCH(QStringList, columns);
    QFETCH(bool, paid);
    World w;
    // Twice: a second run over the same documents gives the same.
    for (int run = 0; run < 2; ++run) {
        QString description;
        const RepSource src = w.source(mask, templ, description);
        QVERIFY(!src.refused);
        const QStringList got = World::rows(src.sql, src.params, columns);
        QCOMPARE(sortedRows(got), sortedRows(docRows([](const Doc &) { return true; }, paid)));
        QVERIFY2(description.contains(kLeftOut), qPrintable(description));
        if (paid)
            for (const QString &row : got) {
                const QStringList c = row.split(QLatin1Char('|'));
                if (!c[1].isEmpty())
                    QCOMPARE(money(*Currency::parse(c[2]) + *Currency::parse(c[3])), c[1]);
            }
    }
    // One register: its documents alone.
    QString description;
    const RepSource one = w.source(mask, templ, description, 3);
    QCOMPARE(World::rows(one.sql, one.params, columns),
        docRows([](const Doc &d) { return d.reg == 3; }, paid));

    // The months: the same figures added up (8/2026 left out).
    const RepSource months
        = w.source(QStringLiteral("SPNAR"), QStringLiteral("rapSPNAR1"), description);
    Total sums[3];
    for (const Doc &d : kDocs) {
        sums[0].add(d.net);
        sums[1].add(d.vat);
        sums[2].add(d.gross);
    }
    QCOMPARE(World::rows(months.sql, months.params,
                 { "Rok", "Miesiac", "SumaNetto$", "SumaVAT$", "SumaBrutto$" }),
        QStringList { QStringLiteral("2026|12|") + sums[0].text() + QLatin1Char('|')
            + sums[1].text() + QLatin1Char('|') + sums[2].text() });
    QVERIFY(description.contains(kLeftOut));
}

// Reports of lines: each line's row is its share; the summaries add them up; a report that
// takes only some of a document's lines takes their shares, not a new division.
void TestReportsCurrency::reportsOfLines_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("product"); // the lines taken: 0 all, else this product's

    QTest::newRow("by contractor with lines") << "SPKON"
                                              << "rapSPKON3" << QString() << QVariant() << 0;
    QTest::newRow("by product") << "SPPRO"
                                << "rapSPPRO1" << QString() << QVariant() << 0;
    QTest::newRow("by product, services only")
        << "SPPRO"
        << "rapSPPRO1" << QStringLiteral("Grupa produktów") << QVariant(2) << 2;
    QTest::newRow("by product, one product")
        << "SPPRO"
        << "rapSPPRO1" << QStringLiteral("Produkt") << QVariant(1) << 1;
    QTest::newRow("by marker") << "SPWYR"
                               << "rapSPWYR1" << QString() << QVariant() << 0;
}

void TestReportsCurrency::reportsOfLines()
{
    QFETCH(QString, mask);
    QFETCH(QString, templ);
    QFETCH(QString, label);
    QFETCH(QVariant, value);
    QFETCH(int, product);
    World w;
    QString description;
    const RepSource src = w.source(mask, templ, description, QVariant(),
        label.isEmpty() ? QList<std::pair<QString, QVariant>>()
                        : QList<std::pair<QString, QVariant>> { { label, value } });
    QVERIFY(!src.refused);
    const bool byDocument = templ == QLatin1String("rapSPKON3");
    QCOMPARE(sortedRows(World::rows(src.sql, src.params,
                 { byDocument ? "Numer" : "numer", "WartNetto$", "WartVAT$", "WartBrutto$" })),
        lineRows([&](const Line &l) { return product == 0 || l.product == product; }));
    // 8/2026 has a line of product 1 only.
    QCOMPARE(description.contains(kLeftOut), product != 2);
}

// The note's sections: by register, by marker and the VAT register by rate, and its sums of
// goods, services and the whole, for every register and each one; in the registers computing VAT
// per line the VAT register's rows are the sums per rate of the invoices' "VAT w PLN".
void TestReportsCurrency::accountingNote()
{
    World w;
    QString description;
    const RepSource all
        = w.source(QStringLiteral("SPNOT"), QStringLiteral("rapSPNOT1"), description);
    const QStringList got
        = World::rows(all.sql, all.params, { "Rodzaj", "Rejestr", "SumaNetto$", "SumaVAT$",
                                               "SumaBrutto$" });
    QStringList expected;
    expected << lineSums([](const Line &l) {
        return QStringLiteral(" Sprzedaż wg rejestrów|") + QString::number(regOf(l));
    });
    expected << lineSums([](const Line &) { return QStringLiteral(" Sprzedaż wg wyróżników|"); });
    expected << lineSums([](const Line &l) {
        return QStringLiteral("Rejestr sprzedaży VAT|") + QString::fromLatin1(l.rate);
    });
    QCOMPARE(sortedRows(got), sortedRows(expected));
    QVERIFY2(description.contains(kLeftOut), qPrintable(description));

    // Per line on net: the VAT register's rows against the invoices' VAT table.
    const RepSource one
        = w.source(QStringLiteral("SPNOT"), QStringLiteral("rapSPNOT1"), description, 1);
    std::map<QString, Currency> vatByRate;
    for (const Doc &d : kDocs) {
        if (d.reg != 1 || !*d.net)
            continue;
        const RepVatTable t = RepVatTotals(BaseDatabase, 1, QString::fromLatin1(d.number),
            QStringLiteral("NETTO"), QStringLiteral("POZYCJA"));
        const bool foreign = PlnWalutaObca(QString::fromLatin1(d.kind), QString::fromUtf8(d.currency));
        for (const RepVatRow &r : t.rows)
            vatByRate[r.rate] += foreign ? r.vatPln : r.vat;
    }
    QStringList vatRows;
    for (const auto &[rate, vat] : vatByRate)
        vatRows << rate + QLatin1Char('|') + money(vat);
    QStringList register1;
    for (const QString &row :
        World::rows(one.sql, one.params, { "Rodzaj", "Rejestr", "SumaVAT$" }))
        if (row.startsWith(QStringLiteral("Rejestr sprzedaży VAT|")))
            register1 << row.section(QLatin1Char('|'), 1);
    QCOMPARE(sortedRows(register1), sortedRows(vatRows));

    // The note's sums: the whole is its documents, goods and services their lines.
    for (const int reg : { 0, 1, 2, 3, 4 }) {
        const auto docsOf = [&](const Doc &d) { return reg == 0 || d.reg == reg; };
        Total whole[3], goods[3], services[3];
        for (const Doc &d : kDocs)
            if (docsOf(d)) {
                whole[0].add(d.net);
                whole[1].add(d.vat);
                whole[2].add(d.gross);
            }
        for (const Line &l : kLines)
            if (reg == 0 || regOf(l) == reg) {
                Total *t = l.product == 1 ? goods : services;
                t[0].add(l.netPln);
                t[1].add(l.vatPln);
                t[2].add(l.grossPln);
            }
        const struct {
            const char *part;
            Total *sums;
        } parts[] = { { "razem", whole }, { "towary", goods }, { "uslugi", services } };
        for (const auto &p : parts) {
            RepNoteTotals sums;
            QString note;
            RepNoteSums(BaseDatabase, QString::fromLatin1(p.part), reg, QStringLiteral("12.2026"),
                sums, note);
            QCOMPARE(QStringList({ money(sums.net), money(sums.vat), money(sums.gross) }),
                QStringList({ p.sums[0].text(), p.sums[1].text(), p.sums[2].text() }));
            if (QLatin1String(p.part) == QLatin1String("razem") && (reg == 0 || reg == 1))
                QVERIFY2(note.startsWith(kLeftOut), qPrintable(note));
        }
    }
}

// Both lists' sums strips over their listed rows: the documents' figures, the lines' shares; the
// document without a rate named in the unit cell.
void TestReportsCurrency::listStrips()
{
    World w;
    for (const int reg : { 1, 2, 3, 4 }) {
        // The document list: net, VAT, gross, unit, paid and due.
        Total sums[5];
        QStringList unconverted;
        for (const Doc &d : kDocs)
            if (d.reg == reg) {
                for (const auto &[i, text] : { std::pair(0, d.net), std::pair(1, d.vat),
                         std::pair(2, d.gross), std::pair(3, d.paidPln),
                         std::pair(4, d.duePln) })
                    sums[i].add(text);
                if (!*d.net)
                    unconverted << QString::fromLatin1(d.kind) + QLatin1Char(' ')
                            + QString::fromLatin1(d.number);
            }
        const QString unit = unconverted.isEmpty()
            ? QStringLiteral("PLN")
            : QStringLiteral("PLN, bez kursu: ") + unconverted.join(QStringLiteral(", "));
        for (const bool everyMonth : { false, true }) {
            const SumQuery sums0
                = PlnSumy(BaseDatabase, FadokSumsSelect(everyMonth), documentList(reg));
            dao::Recordset s = BaseDatabase.openRecordset(sums0.sql, sums0.params);
            QCOMPARE(s.fieldCount(), int(FadokColumns().size()));
            QCOMPARE(QStringList({ money(s.value(10)), money(s.value(11)), money(s.value(12)),
                         s.value(13).toString(), money(s.value(19)), money(s.value(20)) }),
                QStringList({ sums[0].text(), sums[1].text(), sums[2].text(), unit,
                    sums[3].text(), sums[4].text() }));
        }

        // The lines list: net, gross, VAT and the unit, for every line and for those of 23 %.
        for (const QString &vat : { QString(), QStringLiteral("23") }) {
            Total lines[3];
            QStringList named;
            for (const Line &l : kLines)
                if (regOf(l) == reg && (vat.isEmpty() || vat == QLatin1String(l.rate))) {
                    lines[0].add(l.netPln);
                    lines[1].add(l.grossPln);
                    lines[2].add(l.vatPln);
                    const Doc &d = docOf(QString::fromLatin1(l.number));
                    const QString name = QString::fromLatin1(d.kind) + QLatin1Char(' ')
                        + QString::fromLatin1(d.number);
                    if (!*d.net && !named.contains(name))
                        named << name;
                }
            const SumQuery q = PlnSumy(BaseDatabase, FapozSumsSelect(), lineList(reg, vat));
            dao::Recordset s = BaseDatabase.openRecordset(q.sql, q.params);
            QCOMPARE(s.fieldCount(), int(FapozColumns().size()));
            QCOMPARE(QStringList({ money(s.value(12)), money(s.value(15)), money(s.value(16)),
                         s.value(21).toString() }),
                QStringList({ lines[0].text(), lines[1].text(), lines[2].text(),
                    named.isEmpty()
                        ? QStringLiteral("PLN")
                        : QStringLiteral("PLN, bez kursu: ") + named.join(QStringLiteral(", ")) }));
        }
    }

    // Both lists name the unit each row's amounts are in in their "Waluta" column.
    QCOMPARE(FadokColumns().at(13).caption, QStringLiteral("Waluta"));
    QCOMPARE(FapozColumns().last().caption, QStringLiteral("Waluta"));
    const vui::QuerySpec lines = lineList(1);
    QCOMPARE(sortedRows(World::rows(lines.sql(), lines.params, { "numer", "waluta" })).join(
                 QLatin1Char(' ')),
        QStringLiteral("1/2026|PLN 10/2026|PLN 2/2026|EUR 2/2026|EUR 2/2026|EUR 2/2026|EUR "
                       "3/2026|EUR 3/2026|EUR 4/2026|EUR 4/2026|EUR 5/2026|EUR 5/2026|EUR "
                       "6/2026|EUR 6/2026|EUR 7/2026|EUR 7/2026|EUR 7/2026|EUR 8/2026|EUR "
                       "9/2026|PLN"));

    // An empty list: the count 0 and no totals.
    w.exec(QStringLiteral("DELETE FROM fapoz"));
    w.exec(QStringLiteral("DELETE FROM fadok"));
    const SumQuery empty = PlnSumy(BaseDatabase, FadokSumsSelect(false), documentList(1));
    dao::Recordset s = BaseDatabase.openRecordset(empty.sql, empty.params);
    QCOMPARE(s.value(1).toInt(), 0);
    QVERIFY(s.value(10).isNull());
    QCOMPARE(s.value(13).toString(), QStringLiteral("PLN"));
}

// The lists' print-outs print each row in złoty, the figures of the table.
void TestReportsCurrency::listPrintOuts()
{
    World w;
    {
        FakeList list(QStringLiteral("karFADOK"), documentList(1), QStringLiteral("Okres = 12.2026"));
        QString description;
        for (const char *templ : { "rapFADOK1", "rapFADOK3" }) {
            const bool paid = QLatin1String(templ) == QLatin1String("rapFADOK3");
            const RepSource src = w.source(QStringLiteral("FADOK"), QString::fromLatin1(templ),
                description);
            QCOMPARE(sortedRows(World::rows(src.sql, src.params,
                         paid ? QStringList { "Numer", "WartBrutto$", "Zaplacono$", "DoZaplaty$" }
                              : QStringList { "Numer", "WartNetto$", "WartVAT$", "WartBrutto$" })),
                sortedRows(docRows([](const Doc &d) { return d.reg == 1; }, paid)));
            QCOMPARE(description, QStringLiteral(" Okres = 12.2026; ") + kLeftOut);
        }
        vui::windows().remove(&list);
    }
    for (const int reg : { 1, 3, 4 }) {
        FakeList list(QStringLiteral("karFAPOZ"), lineList(reg), QStringLiteral("Okres = 12.2026"));
        QString description;
        for (const char *templ : { "rapFAPOZ1", "rapFAPOZ2" }) {
            const RepSource src = w.source(QStringLiteral("FAPOZ"), QString::fromLatin1(templ),
                description);
            QCOMPARE(sortedRows(World::rows(src.sql, src.params,
                         { "numer", "WartNetto$", "WartVAT$", "WartBrutto$" })),
                lineRows([&](const Line &l) { return regOf(l) == reg; }));
            const QStringList units = World::rows(src.sql, src.params, { "waluta" });
            QCOMPARE(QSet<QString>(units.begin(), units.end()),
                QSet<QString> { QStringLiteral("PLN") });
        }
        vui::windows().remove(&list);
    }
}

// A database open read-only prints the same: the figures the report joins stand in the
// connection's own temporary tables, never in the file.
void TestReportsCurrency::readOnlyDatabase()
{
    World w;
    dao::OpenOptions options;
    options.readOnly = true;
    BaseDatabase = dao::Database::open(w.h.databasePath(), options);
    QString description;
    for (int run = 0; run < 2; ++run) {
        const RepSource src
            = w.source(QStringLiteral("SPKON"), QStringLiteral("rapSPKON3"), description);
        QVERIFY(!src.refused);
        QCOMPARE(sortedRows(World::rows(
                     src.sql, src.params, { "Numer", "WartNetto$", "WartVAT$", "WartBrutto$" })),
            lineRows([](const Line &) { return true; }));
    }
    BaseDatabase = w.h.db();
}

// The callers against each other over many invoices made at random (fixed seed): 1 to 6 lines
// at 23, 8, 5 and 0 %, discounts among them, rates of four decimals, in the registers per line on
// net and in the footer on net and on gross. Each invoice's figures in the report of documents
// are the sums of its lines' in the report of lines (each line's gross its net + VAT), its VAT
// the sum of its invoice's "VAT w PLN"; the note's VAT register by rate is that summed per rate.
// Converted each line on its own, half the lines' gross missed their net + VAT and a quarter of
// the note's VAT missed the invoices'.
void TestReportsCurrency::randomInvoicesAgree()
{
    World w;
    w.exec(QStringLiteral("DELETE FROM fapoz"));
    w.exec(QStringLiteral("DELETE FROM fadok"));
    w.exec(QStringLiteral("INSERT INTO swvat (Indvat, nazwa, wartosc) VALUES ('5', '5%', 5)"));
    QRandomGenerator random(66);
    const char *const rates[] = { "23", "8", "5", "0" };
    const int percent[] = { 23, 8, 5, 0 };
    const int n = 2000;
    // Worked out here in whole numbers, for the registers per line: per document and rate the
    // stored net and VAT in grosze, and the document's rate in ten-thousandths.
    std::map<QString, std::map<int, std::pair<qint64, qint64>>> exactSums;
    std::map<QString, qint64> exactRate;
    {
        dao::Transaction t(BaseDatabase);
        for (int d = 0; d < n; ++d) {
            const int reg = d % 5 == 3 ? 3 : d % 5 == 4 ? 4 : 1;
            const QString number = QStringLiteral("R%1/2026").arg(d);
            // 3,5000 to 4,9999
            const int rateT = 35000 + int(random.bounded(15000));
            const double rate = rateT / 10000.0;
            if (reg == 1)
                exactRate[number] = rateT;
            w.exec(QStringLiteral(
                       "INSERT INTO fadok (Indrsp, Numer, Inddok, Datawyst, Miesiac, Rok, Indkon, "
                       "Nazkon, Indfpl, Indwal, Kurs, Zaplacono, Indoso) VALUES (?, ?, 'FVAT', "
                       "'2026-12-10', 12, 2026, 1, 'Nabywca', 1, 'EUR', ?, 0, 'AD')"),
                { reg, number, rate });
            const int lines = 1 + int(random.bounded(6));
            for (int l = 1; l <= lines; ++l) {
                const int r = int(random.bounded(4));
                // 0,01 to 999,99; one line in eight a discount
                qint64 grosze = 1 + random.bounded(99999);
                if (random.bounded(8) == 0)
                    grosze = -grosze / 10 - 1;
                const Currency amount = Currency::fromRaw(grosze * 100);
                const Currency vat = salesdoc::vatFromNet(
                    amount, Currency::fromRaw(qint64(percent[r]) * Currency::kScale));
                const bool footer = reg != 1;
                const bool gross = reg == 4;
                if (!footer) {
                    exactSums[number][r].first += grosze;
                    exactSums[number][r].second += vat.raw() / 100;
                }
                w.exec(QStringLiteral(
                           "INSERT INTO fapoz (Indrsp, Numer, Inddok, Datawyst, Miesiac, Rok, "
                           "Pozycja, WskKor, Indpro, Symbol, Nazwa, Ilosc, Indjed, Indvat, "
                           "WartNetto, WartVAT, WartBrutto) VALUES (?, ?, 'FVAT', '2026-12-10', "
                           "12, 2026, ?, 0, 1, 'SR', 'Śruba', 1, 'szt', ?, ?, ?, ?)"),
                    { reg, number, l, QString::fromLatin1(rates[r]),
                        footer && gross ? QVariant() : QVariant(amount.toDouble()),
                        footer ? QVariant() : QVariant(vat.toDouble()),
                        footer && !gross ? QVariant() : QVariant((amount + vat).toDouble()) });
            }
        }
        t.commit();
    }

    QString description;
    const RepSource docs
        = w.source(QStringLiteral("SPDOK"), QStringLiteral("rapFADOK1"), description);
    const RepSource lines
        = w.source(QStringLiteral("SPKON"), QStringLiteral("rapSPKON3"), description);
    std::map<QString, std::array<Currency, 3>> byLines;
    for (const QString &row : World::rows(
             lines.sql, lines.params, { "Numer", "WartNetto$", "WartVAT$", "WartBrutto$" })) {
        const QStringList c = row.split(QLatin1Char('|'));
        auto &sums = byLines[c[0]];
        const auto figure = [&](int i) { return Currency::parse(c[i]).value_or(Currency()); };
        for (int i = 0; i < 3; ++i)
            sums[i] += figure(i + 1);
        if (!c[1].isEmpty() && !c[2].isEmpty())
            QCOMPARE(money(figure(1) + figure(2)), c[3]);
    }
    const auto regOf = [](const QString &number) {
        const int d = number.mid(1, number.indexOf(QLatin1Char('/')) - 1).toInt();
        return d % 5 == 3 ? 3 : d % 5 == 4 ? 4 : 1;
    };
    std::map<QString, Currency> vatByRate;
    int compared = 0;
    for (const QString &row :
        World::rows(docs.sql, docs.params, { "Numer", "WartNetto$", "WartVAT$", "WartBrutto$" })) {
        const QStringList c = row.split(QLatin1Char('|'));
        const auto &sums = byLines[c[0]];
        const int reg = regOf(c[0]);
        // A line keeps what it stores: per line all three, in the footer the net or the gross.
        if (reg != 4)
            QCOMPARE(money(sums[0]), c[1]);
        if (reg == 1)
            QCOMPARE(money(sums[1]), c[2]);
        if (reg != 3)
            QCOMPARE(money(sums[2]), c[3]);
        const RepVatTable t = RepVatTotals(BaseDatabase, reg, c[0],
            reg == 4 ? QStringLiteral("BRUTTO") : QStringLiteral("NETTO"),
            reg == 1 ? QStringLiteral("POZYCJA") : QStringLiteral("STOPKA"));
        Currency vat;
        for (const RepVatRow &r : t.rows) {
            vat += r.vatPln;
            if (reg == 1)
                vatByRate[r.rate] += r.vatPln;
        }
        QCOMPARE(money(vat), c[2]);
        if (reg == 1) {
            // Each rate's net and VAT × the rate, to the grosz, halves away from zero.
            const auto toGrosz = [](qint64 grosze, qint64 rateT) {
                const qint64 v = grosze * rateT;
                return (v + (v < 0 ? -5000 : 5000)) / 10000;
            };
            qint64 net = 0, tax = 0;
            for (const auto &[r, sums] : exactSums[c[0]]) {
                net += toGrosz(sums.first, exactRate[c[0]]);
                tax += toGrosz(sums.second, exactRate[c[0]]);
            }
            QCOMPARE(c[1], money(Currency::fromRaw(net * 100)));
            QCOMPARE(c[2], money(Currency::fromRaw(tax * 100)));
            QCOMPARE(c[3], money(Currency::fromRaw((net + tax) * 100)));
        }
        ++compared;
    }
    QCOMPARE(compared, n);
    const RepSource note
        = w.source(QStringLiteral("SPNOT"), QStringLiteral("rapSPNOT1"), description, 1);
    QStringList vatRows, expected;
    for (const QString &row : World::rows(note.sql, note.params, { "Rodzaj", "Rejestr", "SumaVAT$" }))
        if (row.startsWith(QStringLiteral("Rejestr sprzedaży VAT|")))
            vatRows << row.section(QLatin1Char('|'), 1);
    for (const auto &[rate, vat] : vatByRate)
        expected << rate + QLatin1Char('|') + money(vat);
    QCOMPARE(sortedRows(vatRows), sortedRows(expected));
}

// A year of euro invoices in one report: 9 000 more documents of 10,00 EUR + 2,30 EUR VAT at
// 4,0000 (40,00 + 9,20 zł each) over the month's figures. Each document's figures go into the
// report's query; as bound values they passed the engine's limit and the report failed, as a
// list of values in the query every row was compared with each of them.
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
    // The months add up the documents, the note's sections the lines.
    Total months[3], lines[3];
    for (const Doc &d : kDocs) {
        months[0].add(d.net);
        months[1].add(d.vat);
        months[2].add(d.gross);
    }
    for (const Line &l : kLines) {
        lines[0].add(l.netPln);
        lines[1].add(l.vatPln);
        lines[2].add(l.grossPln);
    }
    for (Total *t : { months, lines }) {
        t[0].sum += Currency::fromDouble(n * 40.00);
        t[1].sum += Currency::fromDouble(n * 9.20);
        t[2].sum += Currency::fromDouble(n * 49.20);
    }
    QString description;
    for (const char *templ : { "rapSPNAR1", "rapSPNOT1" }) {
        const bool note = QLatin1String(templ) == QLatin1String("rapSPNOT1");
        const Total *sums = note ? lines : months;
        const RepSource src = w.source(
            note ? QStringLiteral("SPNOT") : QStringLiteral("SPNAR"), QString::fromLatin1(templ),
            description);
        QVERIFY(!src.refused);
        QStringList got = World::rows(src.sql, src.params,
            { note ? "Rodzaj" : "Rok", "SumaNetto$", "SumaVAT$", "SumaBrutto$" });
        if (note)
            got = got.filter(QStringLiteral(" Sprzedaż wg wyróżników"));
        QCOMPARE(got,
            QStringList { (note ? QStringLiteral(" Sprzedaż wg wyróżników|")
                                : QStringLiteral("2026|"))
                + sums[0].text() + QLatin1Char('|') + sums[1].text() + QLatin1Char('|')
                + sums[2].text() });
    }
}

QTEST_MAIN(TestReportsCurrency)
#include "test_reports_currency.moc"
