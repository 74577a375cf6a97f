#pragma once
// The world of the print-out tests: a database with a company, one sales register, payment forms,
// a contractor, six VAT rates and a footer; documents and lines added by the test; and one print
// run of a template for a document as the print dialog drives it (record source, design, style,
// fields). Every amount the tests expect is worked out by hand in the comments next to it.

#include "core/connection.h"
#include "main_window/workingstate.h"
#include "platform/report/report.h"
#include "reports/designs.h"
#include "reports/fields.h"
#include "reports/params.h"
#include "reports/sources.h"
#include "reports/style.h"
#include "smalldialog.h"
#include "support/uiharness.h"

#include <memory>

namespace designworld {

using uitest::UiHarness;

inline void setParams(const QList<std::pair<QString, QVariant>> &values)
{
    RepParams().assign(1, RepParam());
    for (const auto &[text, value] : values) {
        RepParam p;
        p.Tekst = text;
        p.Wartosc = value;
        RepParams().push_back(p);
    }
}

struct World {
    UiHarness h;
    std::unique_ptr<SmallPrintDialog> dlg;
    bool monthOnly = false; // the register keeps the sale date as month and year (ParRap6)
    World()
    {
        BaseDatabase = h.db();
        SpRejestrBiezacy = SpRejestr();
        SpRejestrBiezacy.Indrsp = 1;
        SpRejestrBiezacy.Nazwa = QStringLiteral("Krajowa");
        dlg = std::make_unique<SmallPrintDialog>(BaseDatabase);
        RepFieldsClockSet([] { return QDate(2025, 3, 7); });
        fill();
    }
    ~World()
    {
        RepFieldsClockSet({});
        dlg.reset();
        BaseDatabase = dao::Database();
    }
    void exec(const QString &sql, const QVariantList &p = {}) { h.db().execute(sql, p); }

    // The company's header lines at the 255 characters "Dane firmy" takes, as a company with a
    // long name, its register entry and a long web address has them: breaks after hyphens,
    // between words and inside a word wider than a line. Answers the three lines.
    QStringList longHeader()
    {
        const QStringList lines {
            QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe KOWALSKI i Wspólnicy Spółka z "
                           "ograniczoną odpowiedzialnością – Zakład Produkcji Opakowań "
                           "Tekturowych, Hurtownia Materiałów Budowlanych oraz Centrum Obsługi "
                           "Klientów Biznesowych i Instytucjonalnych w Krakowie-Nowej Hucie."),
            QStringLiteral("ul. Generała Władysława Andersa 123/45 m. 6, 31-870 Kraków, Sąd "
                           "Rejonowy dla Krakowa-Śródmieścia w Krakowie, XI Wydział Gospodarczy "
                           "Krajowego Rejestru Sądowego, KRS 0000123456, REGON 123456789, "
                           "kapitał zakładowy 150 000,00 zł wpłacony w całości, BDO 12345"),
            QStringLiteral("tel. +48 12 345 67 89, faks +48 12 345 67 90, e-mail: "
                           "biuro@kowalski-i-wspolnicy.com.pl, https://www.przedsiebiorstwo-"
                           "handlowo-uslugowe-kowalski-i-wspolnicy.com.pl/kontakt/oddzialy-i-"
                           "hurtownie/krakow-nowa-huta/godziny-otwarcia-i-dojazd-komunikacja-"
                           "miejska"),
        };
        exec(QStringLiteral("UPDATE dbfir SET Naglowek1 = ?, Naglowek2 = ?, Naglowek3 = ?"),
            { lines[0], lines[1], lines[2] });
        return lines;
    }

    void fill()
    {
        exec(QStringLiteral("INSERT INTO dbfir (Naglowek1, Naglowek2, Naglowek3, NIP) VALUES "
                            "('Firma Testowa', 'ul. Polna 1', '00-001 Warszawa', '1234563218')"));
        exec(QStringLiteral("INSERT INTO swrsp (Indrsp, nazwa, PodstawaVAT, SposobVAT, Stopka) "
                            "VALUES (1, 'Krajowa', 'NETTO', 'POZYCJA', 'Dziękujemy za zakupy')"));
        exec(QStringLiteral("INSERT INTO swfpl (Indfpl, nazwa, BezTerminu) VALUES "
                            "(1, 'Przelew', 0), (2, 'Gotówka', -1)"));
        exec(QStringLiteral("INSERT INTO swkon (Indkon, symbol, nazwa, Aktywny) VALUES "
                            "(1, 'KOW', 'Kowal sp. z o.o.', -1)"));
        exec(QStringLiteral("INSERT INTO swvat (Indvat, nazwa, wartosc) VALUES ('23', '23%', 23), "
                            "('8', '8%', 8), ('5', '5%', 5), ('0', '0%', 0), ('zw', 'zw.', 0), "
                            "('np', 'np.', 0)"));
        exec(QStringLiteral("INSERT INTO swsds (Indsds, nazwa, Tresc) VALUES (1, 'S', 'Stopka')"));
    }
    void doc(const QString &number, const QString &kind, const QString &net, const QString &vat,
        const QString &gross, const QString &currency = QString(), double kurs = 0)
    {
        exec(QStringLiteral(
                 "INSERT INTO fadok (Indrsp, Numer, Inddok, Datawyst, Datasprz, Miesiac, Rok, "
                 "Indkon, Nazkon, Adrkon, Idekon, Indfpl, WartNetto, WartVAT, WartBrutto, "
                 "Indwal, Kurs, Indsds, Indoso) VALUES (1, ?, ?, '2024-09-10', '2024-09-09', 9, "
                 "2024, 1, 'Kowal sp. z o.o.', 'ul. Leśna 2, 00-950 Kraków', 'NIP: 526-000-12-46', "
                 "1, ?, "
                 "?, ?, ?, ?, 1, 'AD')"),
            { number, kind, net.toDouble(), vat.toDouble(), gross.toDouble(),
                currency.isEmpty() ? QVariant() : QVariant(currency),
                kurs ? QVariant(kurs) : QVariant() });
    }
    void line(const QString &number, int pos, const QString &name, const QString &rate, double qty,
        double price, double net, double vat, double priceWal = 0, bool before = false)
    {
        exec(QStringLiteral(
                 "INSERT INTO fapoz (Indrsp, Numer, Inddok, Datawyst, Miesiac, Rok, Pozycja, "
                 "WskKor, Symbol, Nazwa, Ilosc, Indjed, Cenanet, Cenabr, Cenawal, Indvat, "
                 "WartNetto, WartVAT, WartBrutto) SELECT 1, ?, Inddok, Datawyst, 9, 2024, ?, ?, "
                 "'S' || ?, ?, ?, 'szt', ?, ?, ?, ?, ?, ?, ? FROM fadok WHERE Numer = ?"),
            { number, pos, before ? -1 : 0, pos, name, qty, price, price, priceWal, rate, net, vat,
                net + vat, number });
    }

    // The chain of one print run for a document of the fixture.
    std::unique_ptr<report::Report> run(const QString &templ, const QString &number,
        const QString &kind, bool *goesOn = nullptr, bool *powtorz = nullptr,
        const QString &copies = QStringLiteral("brak"),
        const QString &duplicate = QStringLiteral("Nie"),
        const QString &basis = QStringLiteral("NETTO"),
        const QString &method = QStringLiteral("POZYCJA"))
    {
        dlg->MasSzab = QStringLiteral("FADOK");
        dlg->ParRap[0] = 1;
        dlg->ParRap[1] = number;
        dlg->ParRap[2] = kind;
        dlg->ParRap[3] = basis;
        dlg->ParRap[4] = method;
        dlg->ParRap[5] = monthOnly;
        dlg->ParRap[6] = QVariant();
        setParams({ { QStringLiteral("Nie"), QStringLiteral("N") }, { QString(), QVariant() },
            { copies, copies }, { duplicate, duplicate },
            { QStringLiteral("Nie"), QStringLiteral("N") } });
        QStringList lines;
        QString filter;
        const RepSource src = RepRecordSource(*dlg, templ, lines, filter);
        auto r = RepObject(templ);
        r->setData(BaseDatabase.openRecordset(src.sql, src.params));
        StylRaportu style;
        RepSetStyle(*r, style, lines, filter, QString(), QStringLiteral("A4"), QVariant(), true);
        bool p = powtorz ? *powtorz : false;
        const bool ok = RepFieldsFill(*dlg, *r, templ, QStringLiteral("Drukuj"), p);
        if (goesOn)
            *goesOn = ok;
        if (powtorz)
            *powtorz = p;
        return r;
    }

    // The sales register by contractor (rapSPKON1) over four documents of two contractors, as
    // "Podglad" fills it, titled "Moje zestawienie" by parameter 2. The rows come in document
    // order, so one contractor's documents are apart:
    //   KOW: 10.00 + 20.00 = 30.00, 2.30 + 4.60 = 6.90, 36.90; NOW: 5.00 + 1.00 = 6.00, 0.40,
    //   6.40; together 36.00, 7.30, 43.30.
    std::unique_ptr<report::Report> contractorRegister(bool *filled)
    {
        report::DataTable docs({ { "Indkon", dao::FieldType::Long },
            { "Symbol", dao::FieldType::Text }, { "Nazkon", dao::FieldType::Text },
            { "Inddok", dao::FieldType::Text }, { "Numer", dao::FieldType::Text },
            { "WartNetto", dao::FieldType::Currency }, { "WartVAT", dao::FieldType::Currency },
            { "WartBrutto", dao::FieldType::Currency } });
        docs.addRow({ 2, "NOW", "Nowak", "FVAT", "1/2024", 5.0, 0.4, 5.4 });
        docs.addRow({ 1, "KOW", "Kowal", "FVAT", "2/2024", 10.0, 2.3, 12.3 });
        docs.addRow({ 2, "NOW", "Nowak", "FVAT", "3/2024", 1.0, 0.0, 1.0 });
        docs.addRow({ 1, "KOW", "Kowal", "FVAT", "4/2024", 20.0, 4.6, 24.6 });
        auto k = RepObject(QStringLiteral("rapSPKON1"));
        k->setData(docs);
        setParams({ { QStringLiteral("Krajowa"), 1 },
            { QStringLiteral("Moje zestawienie"), QStringLiteral("Moje zestawienie") } });
        bool p = false;
        *filled
            = RepFieldsFill(*dlg, *k, QStringLiteral("rapSPKON1"), QStringLiteral("Podglad"), p);
        return k;
    }

    // The six-rate invoice, worked by hand (lines' VAT rounded half away from zero):
    //   23%: 2 x 500.00 = 1000.00, VAT 230.00, gross 1230.00
    //    8%: 200.00, VAT 16.00, gross 216.00
    //    5%: 10.10, VAT 0.505 -> 0.51, gross 10.61
    //    0%: 50.00; zw: 30.00; np: 20.00 (no VAT)
    //   total gross 1230.00 + 216.00 + 10.61 + 50.00 + 30.00 + 20.00 = 1556.61
    void sixRates()
    {
        doc(QStringLiteral("1/09/2024"), QStringLiteral("FVAT"), "1310.10", "246.51", "1556.61");
        const QString n = QStringLiteral("1/09/2024");
        line(n, 1, QStringLiteral("Śruba M8"), QStringLiteral("23"), 2, 500, 1000, 230);
        line(n, 2, QStringLiteral("Chleb"), QStringLiteral("8"), 1, 200, 200, 16);
        line(n, 3, QStringLiteral("Książka"), QStringLiteral("5"), 1, 10.10, 10.10, 0.51);
        line(n, 4, QStringLiteral("Eksport"), QStringLiteral("0"), 1, 50, 50, 0);
        line(n, 5, QStringLiteral("Szkolenie"), QStringLiteral("zw"), 1, 30, 30, 0);
        line(n, 6, QStringLiteral("Usługa poza krajem"), QStringLiteral("np"), 1, 20, 20, 0);
    }
};

} // namespace designworld
