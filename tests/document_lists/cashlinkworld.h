#pragma once
// The cash link's test world: a database with periods and three cash registers (1 in złoty,
// 2 in euros, 3 in dollars, each numbered "1", "2", ... a year), stored sales documents and cash
// documents, the cash link's check and write as the save runs them, and the whole save of an
// invoice as the editor runs it.

#include "core/connection.h"
#include "core/usersfixture.h"
#include "document_lists/cashlink.h"
#include "document_lists/fadokusun.h"
#include "forms_common/records.h"
#include "main_window/workingstate.h"
#include "platform/text/vb.h"
#include "support/uiharness.h"

#include <QtTest>

using salesdoc::CashDecision;
using salesdoc::CashDocumentArgs;
using salesdoc::CashWrite;
using uitest::UiHarness;
using vtext::Currency;

namespace {

Currency cur(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

struct World {
    UiHarness h;
    KasaRejestr reg { 1, 2, QStringLiteral("PLN"), false, false };
    World()
    {
        usersfixture::resetCore();
        usersfixture::openAsCurrent(h.databasePath());
        UserCode = QStringLiteral("AD");
        for (const auto &[m, y] : { std::pair { 12, 2023 }, { 1, 2024 }, { 5, 2024 } })
            exec(QStringLiteral("INSERT INTO dboko (Miesiac, Rok, nazwa) VALUES (?, ?, 'x')"),
                { m, y });
        // Yearly numbering "1", "2", ...
        exec(QStringLiteral(
            "INSERT INTO swrka (indrka, nazwa, Waluta, NumSzablon, NumAuto, "
            "NumEdycja, NumMiesieczna) VALUES (1, 'Kasa', 'PLN', 'Numer', -1, 0, "
            "0), (2, 'Euro', 'EUR', 'Numer', -1, 0, 0), (3, 'Dolar', 'USD', 'Numer', "
            "-1, 0, 0)"));
    }
    ~World()
    {
        h.verify();
        salesdoc::CashLinkInstall({});
        SpRejestrBiezacy = SpRejestr();
        usersfixture::resetCore();
    }
    static void exec(const QString &sql, const QVariantList &params = {})
    {
        BaseDatabase.execute(sql, params);
    }
    static void faktura(const QString &numer)
    {
        exec(QStringLiteral("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, "
                            "Indkon, Indfpl, Zaplacono) VALUES (1, 'FVAT', ?, '2024-05-10', 5, "
                            "2024, 1, 1, 0)"),
            { numer });
    }
    // The document's kind, currency, rate and gross (in złoty and, for WDT kinds, in the
    // currency) as the save stores them before the cash link runs.
    static void waluta(const QString &numer, const QString &kind, const QString &indwal,
        double kurs, const char *brutto, const char *bruttoWal = nullptr)
    {
        exec(QStringLiteral("UPDATE fadok SET Inddok = ?, Indwal = ?, Kurs = ?, WartBrutto = ?, "
                            "WartBruttoWal = ? WHERE Indrsp = 1 AND Numer = ?"),
            { kind, indwal, kurs > 0 ? QVariant(kurs) : QVariant(),
                QVariant::fromValue(cur(brutto)),
                bruttoWal ? QVariant::fromValue(cur(bruttoWal)) : QVariant(), numer });
    }
    // A stored cash document: register, number, date, Ma / Wn, opening and closing balance.
    static void kasa(int indrka, const QString &numer, const QDate &data, double ma, double wn,
        double pocz, const QString &zNumer = QString(), const QString &numrap = QString())
    {
        exec(QStringLiteral("INSERT INTO kadok (indrka, numer, data, Inddok, Ma, Wn, SaldoPocz, "
                            "SaldoKonc, miesiac, rok, ZRodzaj, ZRejestr, ZNumer, Numrap, Wskzam) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
            { indrka, numer, data, ma > 0 ? QStringLiteral("KP") : QStringLiteral("KW"),
                ma > 0 ? QVariant(ma) : QVariant(), wn > 0 ? QVariant(wn) : QVariant(), pocz,
                pocz + ma - wn, data.month(), data.year(),
                zNumer.isEmpty() ? QVariant() : QVariant(QStringLiteral("SPR")),
                zNumer.isEmpty() ? QVariant() : QVariant(1),
                zNumer.isEmpty() ? QVariant() : QVariant(zNumer),
                numrap.isEmpty() ? QVariant() : QVariant(numrap) });
    }
    static CashDocumentArgs args(const QString &numer, const char *brutto,
        const QDate &data = QDate(2024, 5, 10), const QString &mode = QStringLiteral("Nowy"))
    {
        CashDocumentArgs a;
        a.mode = mode;
        a.indrka = 1;
        a.indrsp = 1;
        a.inddok = QStringLiteral("FVAT");
        a.numer = numer;
        a.datawyst = data;
        a.brutto = cur(brutto);
        a.waluta = QStringLiteral("PLN");
        a.indkon = 1;
        a.kontrahent = QStringLiteral("Kowal, Długa 1");
        a.uwagi = QStringLiteral("uwaga");
        return a;
    }
    // The save's two steps: the check with no transaction, the write inside one, committed when
    // written. Declined: nothing was written.
    enum class Wynik { Declined, Written, Changed, Refused };
    Wynik save(const CashDocumentArgs &a)
    {
        const CashDecision d = ZapiszDokumentKasowySpCheck(a, reg);
        if (!d.zapisz)
            return Wynik::Declined;
        DeferredNotices n;
        dao::Transaction t(BaseDatabase);
        const CashWrite w = ZapiszDokumentKasowySpWrite(a, d, n, reg);
        if (w == CashWrite::Written)
            t.commit();
        return w == CashWrite::Written ? Wynik::Written
            : w == CashWrite::Changed  ? Wynik::Changed
                                       : Wynik::Refused;
    }
    // indrka/numer/Inddok/Ma/Wn/SaldoPocz/SaldoKonc/ZNumer of every cash document, in order.
    static QStringList kadok()
    {
        QStringList out;
        dao::Recordset rs = BaseDatabase.openRecordset(QStringLiteral(
            "SELECT indrka, numer, Inddok, Ma, Wn, SaldoPocz, SaldoKonc, ZNumer FROM kadok "
            "ORDER BY indrka, rok, miesiac, Val(numer)"));
        for (; !rs.eof(); rs.moveNext()) {
            QStringList f;
            for (int i = 0; i < 8; ++i)
                f << (rs.value(i).isNull() ? QStringLiteral(" ") : vtext::cstr(rs.value(i)));
            out << f.join(QLatin1Char('/'));
        }
        return out;
    }
    // Sales register 1, numbered "Numer/Rok[4]" automatically, as the current register, and the
    // real cash link.
    static void sprzedaz()
    {
        CashLinkSetup();
        exec(QStringLiteral("INSERT INTO swfpl (Indfpl, nazwa, BezTerminu, AutoRozlicz) VALUES "
                            "(1, 'gotówka', 0, 0)"));
        // The buyer and the product the invoices name: a save refuses a missing one.
        exec(QStringLiteral("INSERT INTO swkon (Indkon, symbol, nazwa) VALUES (5, 'K', 'Kowal')"));
        exec(QStringLiteral("INSERT INTO swpro (Indpro, symbol, nazwa) VALUES (11, 'U', 'Usługa')"));
        exec(QStringLiteral(
            "INSERT INTO swrsp (Indrsp, nazwa, Dokumenty, PodstawaVAT, SposobVAT, MiesiacVAT, "
            "NumAuto, NumEdycja, NumSzablon, NumMiesieczna, StartDok) VALUES (1, 'Sprzedaż', "
            "'FVAT;', 'NETTO', 'POZYCJA', 0, -1, 0, 'Numer/Rok[4]', 0, 'FVAT')"));
    }
    // A new FVAT of 100,00 net, 23,00 VAT, 123,00 gross in the currency indwal (at 4,30 when it
    // is not złoty) saved as the editor saves it, "Auto KP" ticked, into the cash register.
    static salesdoc::SaveOutcome zapisz(
        int indrka, const QString &walutaKasy, const QString &indwal, const QDate &data)
    {
        salesdoc::SaveRequest req = zadanie(indrka, walutaKasy, indwal, data);
        return salesdoc::ZapiszDokumentSerwis(req);
    }
    // That save's request, with the register made current.
    static salesdoc::SaveRequest zadanie(
        int indrka, const QString &walutaKasy, const QString &indwal, const QDate &data)
    {
        SpRejestr r;
        r.Indrsp = 1;
        r.Nazwa = QStringLiteral("Sprzedaż");
        r.Dokumenty = QStringLiteral("FVAT;");
        r.PodstawaVAT = QStringLiteral("NETTO");
        r.SposobVAT = QStringLiteral("POZYCJA");
        r.NumAuto = true;
        r.KasaIndrka = indrka;
        r.KasaKPIndopk = 1;
        r.KasaKWIndopk = 2;
        r.KasaWaluta = walutaKasy;
        r.Numeracja.NumAuto = true;
        r.Numeracja.NumSzablon = QStringLiteral("Numer/Rok[4]");
        SpRejestrBiezacy = r;
        salesdoc::SaveRequest req;
        salesdoc::DocumentSnapshot &d = req.doc;
        d.indrsp = 1;
        d.podstawaVat = QStringLiteral("NETTO");
        d.sposobVat = QStringLiteral("POZYCJA");
        d.inddok = QStringLiteral("FVAT");
        d.datawyst = d.datasprz = d.terminData = data;
        d.indfpl = 1;
        d.dni = QStringLiteral("0");
        d.konIndkon = 5;
        d.konNazwa = QStringLiteral("Kowal");
        d.konAdres = QStringLiteral("Długa 1");
        d.indwal = indwal;
        if (indwal != QLatin1String("PLN"))
            d.kurs = 4.30;
        d.razNetto = cur("100");
        d.razVAT = cur("23");
        d.razBrutto = cur("123");
        d.userCode = QStringLiteral("AD");
        salesdoc::LineRow l;
        l.lp = QStringLiteral("1");
        l.indpro = QStringLiteral("11");
        l.nazwa = QStringLiteral("Usługa");
        l.ilosc = QStringLiteral("1");
        l.jm = QStringLiteral("szt");
        l.cenaNetto = l.wartoscNetto = QStringLiteral("100,00");
        l.cenaBrutto = l.wartoscBrutto = QStringLiteral("123,00");
        l.cenaEuro = QStringLiteral("100,00");
        l.stVat = QStringLiteral("23");
        l.kwotaVat = QStringLiteral("23,00");
        req.poz << l;
        req.rejestr.numAuto = true;
        req.rejestr.nazwa = r.Nazwa;
        req.rejestr.kasaIndrka = indrka;
        req.tag = QStringLiteral("Nowy");
        req.caption = QStringLiteral("Dokument sprzedaży [Nowy]");
        req.programKasa = true;
        req.autoKP = true;
        return req;
    }
    static QString value(const char *sql)
    {
        return vtext::cstr(BaseDatabase.scalar(QString::fromUtf8(sql)));
    }
    static QString zaplacono(const QString &numer)
    {
        return vtext::cstr(BaseDatabase.scalar(
            QStringLiteral("SELECT Zaplacono FROM fadok WHERE Indrsp = 1 AND Numer = ?"),
            { numer }));
    }
};

} // namespace
