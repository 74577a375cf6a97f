// A stored document taken back into the editor and saved through the real save, as users do it:
// an invoice with a discount line (a negative price and values) opened and saved unchanged, the
// same lines loaded from a pro-forma into an invoice, the invoice corrected and the correction
// opened and saved again, each time with every total unchanged to the grosz; a correction of a
// euro invoice keeping the invoice's rate; a correction whose invoice another station changed
// after the correction was loaded, refused with the editor left as it was.

#include "core/connection.h"
#include "core/usersfixture.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/windows.h"
#include "sales_document/dokfadok.h"
#include "sales_document/fadoklines.h"
#include "sales_document/savedocument.h"
#include "sales_document/savefadok.h"
#include "support/uiharness.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using uitest::UiHarness;

namespace {

const QString kRabatQuestion = QStringLiteral("zerowej lub ujemnej wartości");

struct World {
    UiHarness h;
    World()
    {
        usersfixture::openAsEditor(h.databasePath());
        ProgramKasa = ProgramZM = ProgramTR = false;
        const char *rows[] = {
            "INSERT INTO swwal (Indwal, nazwa) VALUES ('PLN', 'złoty')",
            "INSERT INTO swwal (Indwal, nazwa) VALUES ('EUR', 'euro')",
            "INSERT INTO swvat (Indvat, nazwa, wartosc, Wymksp) VALUES ('23', '23%', 23, 0)",
            "INSERT INTO swjed (Indjed, nazwa) VALUES ('szt', 'sztuka')",
            "INSERT INTO swpro (Indpro, symbol, nazwa, Indjed, Indvat, Cenanet, Cenabr) VALUES "
            "(10, 'TOW', 'Towar', 'szt', '23', 100, 123)",
            "INSERT INTO swpro (Indpro, symbol, nazwa, Indjed, Indvat) VALUES (20, 'RAB', 'Rabat', "
            "'szt', '23')",
            "INSERT INTO swfpl (Indfpl, nazwa, BezTerminu, AutoRozlicz) VALUES (1, 'przelew', 0, "
            "0)",
            "INSERT INTO swdni (Inddni, nazwa) VALUES (14, '14 dni')",
            "INSERT INTO dboko (Miesiac, Rok, nazwa) VALUES (3, 2024, 'marzec')",
            "INSERT INTO swkon (Indkon, symbol, nazwa, Kod, Miejscowosc) VALUES (8, 'BETA', "
            "'Beta SA', '30-001', 'Kraków')",
            "INSERT INTO swrsp (Indrsp, nazwa, Dokumenty, PodstawaVAT, SposobVAT, MiesiacVAT, "
            "NumAuto, NumEdycja, NumSzablon, NumMiesieczna, StartDok, Startblok) VALUES (1, "
            "'Rejestr 1', 'FVAT;KFVAT;FPRO;', 'NETTO', 'POZYCJA', 0, -1, 0, 'Numer/Rok[4]', 0, "
            "'FVAT', 0)",
        };
        for (const char *sql : rows)
            exec(sql);
        SpRejestr s;
        s.Indrsp = 1;
        s.Nazwa = QStringLiteral("Rejestr 1");
        s.Dokumenty = QStringLiteral("FVAT;KFVAT;FPRO;");
        s.PodstawaVAT = QStringLiteral("NETTO");
        s.SposobVAT = QStringLiteral("POZYCJA");
        s.NumAuto = true;
        s.Numeracja.NumAuto = true;
        s.Numeracja.NumSzablon = QStringLiteral("Numer/Rok[4]");
        SpRejestrBiezacy = s;
        SalesDocumentSaveInstall(SalesDocumentSave);
    }
    ~World()
    {
        h.verify();
        SalesDocumentSaveInstall({});
        UiHarness::closeWindows();
        WindowCatalogClear();
        SpRejestrBiezacy = SpRejestr();
    }
    static void exec(const char *sql, const QVariantList &params = {})
    {
        BaseDatabase.execute(QString::fromUtf8(sql), params);
    }
    static QVariant value(const char *sql, const QVariantList &params = {})
    {
        return BaseDatabase.scalar(QString::fromUtf8(sql), params);
    }
    // A document as the save stores it: 1 × "Towar" at 100,00 and 1 × "Rabat" at −10,00 (23 %),
    // in the currency given at the rate given.
    static void store(const char *kind, const char *numer, const char *waluta = "PLN",
        double kurs = 0)
    {
        exec("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Datasprz, Indkon, Nazkon, "
             "Indfpl, TerDni, TerPlat, Indwal, Kurs, WartNetto, WartVAT, WartBrutto, Zaplacono, "
             "Miesiac, Rok) VALUES (1, ?, ?, '2024-03-07', '2024-03-07', 8, 'Beta SA', 1, 14, "
             "'od daty otrzymania faktury', ?, ?, 90, 20.7, 110.7, 0, 3, 2024)",
            { QString::fromLatin1(kind), QString::fromLatin1(numer), QString::fromLatin1(waluta),
                kurs > 0 ? QVariant(kurs) : QVariant() });
        const char *line = "INSERT INTO fapoz (Indrsp, Inddok, Numer, Datawyst, Pozycja, WskKor, "
                           "Indpro, Symbol, Nazwa, Ilosc, Indjed, Cenanet, Cenabr, Indvat, "
                           "WartNetto, WartVAT, WartBrutto, Miesiac, Rok) VALUES (1, ?, ?, "
                           "'2024-03-07', ?, 0, ?, ?, ?, 1, 'szt', ?, ?, '23', ?, ?, ?, 3, 2024)";
        exec(line,
            { QString::fromLatin1(kind), QString::fromLatin1(numer), 1, 10, "TOW", "Towar", 100,
                123, 100, 23, 123 });
        exec(line,
            { QString::fromLatin1(kind), QString::fromLatin1(numer), 2, 20, "RAB", "Rabat", -10,
                -12.3, -10, -2.3, -12.3 });
    }
    // The stored totals of a document: net, VAT, gross as the list shows them.
    static QStringList totals(const QString &numer)
    {
        QStringList out;
        for (const char *f : { "WartNetto", "WartVAT", "WartBrutto" })
            out << QString::number(
                BaseDatabase
                    .scalar(QStringLiteral("SELECT %1 FROM fadok WHERE Indrsp = 1 AND Numer = ?")
                                .arg(QString::fromLatin1(f)),
                        { numer })
                    .toDouble(),
                'f', 2);
        return out;
    }
    DokFadok *open()
    {
        auto *w = vui::windows().load<DokFadok>(
            QStringLiteral("dokFADOK"), [] { return new DokFadok; });
        w->show();
        return w;
    }
};

// The source handed over as the sales-document picker hands it.
bool wczytaj(DokFadok &w, const QString &numer, const QString &opcja)
{
    auto d = BaseDatabase.openRecordset(
        QStringLiteral("SELECT * FROM fadok WHERE Indrsp = 1 AND Numer = ?"), { numer });
    auto p = BaseDatabase.openRecordset(QStringLiteral("SELECT * FROM fapoz WHERE Indrsp = 1 AND "
                                                       "Numer = ? ORDER BY WskKor DESC, Pozycja"),
        { numer });
    return w.WpiszFADOK(d, p, opcja);
}

// The footer as the editor shows it.
QStringList shown(DokFadok &w)
{
    return { w.txtRazNetto()->text(), w.txtRazVAT()->text(), w.txtRazBrutto()->text() };
}

// A line of a grid as the user reads it: net, VAT, gross.
QStringList lineShown(vui::FlexGrid *grid, int row)
{
    return { fadok::GridCellAt(grid, row, fadok::kWartNetto),
        fadok::GridCellAt(grid, row, fadok::kKwotaVat),
        fadok::GridCellAt(grid, row, fadok::kWartBrutto) };
}

// Sets a line's quantity and values in a grid as the line editor hands them back.
void setLine(DokFadok &w, vui::FlexGrid *grid, int row, const QString &ilosc, const QString &netto,
    const QString &vat, const QString &brutto)
{
    fadok::GridCellAtSet(grid, row, fadok::kIlosc, ilosc);
    fadok::GridCellAtSet(grid, row, fadok::kWartNetto, netto);
    fadok::GridCellAtSet(grid, row, fadok::kKwotaVat, vat);
    fadok::GridCellAtSet(grid, row, fadok::kWartBrutto, brutto);
    w.SumujWartosc();
}

// A new correction issued in the invoice's month.
void korekta(DokFadok &w)
{
    w.cmbDok()->setValue(QStringLiteral("KFVAT"));
    w.txtDatawyst()->setValue(QDate(2024, 3, 20));
    w.txtDatasprz()->setValue(QDate(2024, 3, 20));
}

const QStringList kRazem { "90,00", "20,70", "110,70" };
const QStringList kRazemZapisane { "90.00", "20.70", "110.70" };
const QStringList kRabat { "-10,00", "-2,30", "-12,30" };

} // namespace

class TestSalesDocReload : public QObject {
    Q_OBJECT

private slots:
    void discountLineSavedUnchanged();
    void discountLineCorrected();
    void euroCorrectionKeepsTheInvoiceRate();
    void correctionOfAnInvoiceChangedElsewhereIsRefused();
};

// Opened with "Popraw" and saved with only the remarks changed, twice; then the same lines of a
// pro-forma loaded into a new invoice and saved.
void TestSalesDocReload::discountLineSavedUnchanged()
{
    World w;
    World::store("FVAT", "1/2024");
    DokFadok *doc = w.open();
    for (int i = 0; i < 2; ++i) {
        vui::setWindowTag(doc, QStringLiteral("Popraw"));
        doc->PoprawFADOK(1, QStringLiteral("1/2024"));
        QCOMPARE(lineShown(doc->gridPoz(), 2), kRabat);
        QCOMPARE(shown(*doc), kRazem);
        doc->txtUwagi()->setPlainText(QStringLiteral("zmiana %1").arg(i));
        w.h.prompts().answer(vui::Answer::Yes, kRabatQuestion);
        QVERIFY(doc->ZapiszDokument());
        QCOMPARE(World::totals(QStringLiteral("1/2024")), kRazemZapisane);
        QCOMPARE(World::value("SELECT WartNetto FROM fapoz WHERE Numer = '1/2024' AND Pozycja = 2")
                     .toDouble(),
            -10.0);
    }

    World::store("FPRO", "PF1");
    doc->NowyDokument();
    doc->cmbDok()->setValue(QStringLiteral("FVAT"));
    QVERIFY(wczytaj(*doc, QStringLiteral("PF1"), QStringLiteral("dokument")));
    QCOMPARE(lineShown(doc->gridPoz(), 2), kRabat);
    QCOMPARE(shown(*doc), kRazem);
    w.h.prompts().answer(vui::Answer::Yes, kRabatQuestion);
    w.h.prompts().answer(vui::Answer::No, QStringLiteral("Usunąć Fakturę Pro Forma Nr: PF1 ?"));
    QVERIFY(doc->ZapiszDokument());
    QCOMPARE(World::totals(QStringLiteral("2/2024")), kRazemZapisane);
}

// The invoice corrected (the discount grows from 10,00 to 20,00): the lines before the correction
// show the discount as it was, the correction's totals are the difference; opened again and saved
// unchanged, the correction keeps them.
void TestSalesDocReload::discountLineCorrected()
{
    World w;
    World::store("FVAT", "1/2024");
    DokFadok *doc = w.open();
    korekta(*doc);
    QVERIFY(wczytaj(*doc, QStringLiteral("1/2024"), QStringLiteral("dokument")));
    QCOMPARE(lineShown(doc->gridKor(), 2), kRabat);
    QCOMPARE(shown(*doc), (QStringList { "0,00", "0,00", "0,00" }));
    setLine(*doc, doc->gridPoz(), 2, QStringLiteral("2"), QStringLiteral("-20,00"),
        QStringLiteral("-4,60"), QStringLiteral("-24,60"));
    const QStringList roznica { "-10,00", "-2,30", "-12,30" };
    QCOMPARE(shown(*doc), roznica);
    doc->txtUwagi()->setPlainText(QStringLiteral("Powód korekty: większy rabat"));
    QVERIFY(doc->ZapiszDokument());
    const QString korekta = World::value("SELECT Numer FROM fadok WHERE Inddok = 'KFVAT'").toString();
    QCOMPARE(World::totals(korekta), (QStringList { "-10.00", "-2.30", "-12.30" }));

    for (int i = 0; i < 2; ++i) {
        vui::setWindowTag(doc, QStringLiteral("Popraw"));
        doc->PoprawFADOK(1, korekta);
        QCOMPARE(lineShown(doc->gridKor(), 2), kRabat);
        QCOMPARE(lineShown(doc->gridPoz(), 2), (QStringList { "-20,00", "-4,60", "-24,60" }));
        QCOMPARE(shown(*doc), roznica);
        doc->txtUwagi()->setPlainText(QStringLiteral("Powód korekty: rabat %1").arg(i));
        QVERIFY(doc->ZapiszDokument());
        QCOMPARE(World::totals(korekta), (QStringList { "-10.00", "-2.30", "-12.30" }));
    }
    QCOMPARE(World::totals(QStringLiteral("1/2024")), kRazemZapisane);
}

// An invoice in euro at 4,3000 loaded into a correction: the rate is the invoice's, kept while
// nothing is corrected yet, stored when a line changes; no rate is asked for.
void TestSalesDocReload::euroCorrectionKeepsTheInvoiceRate()
{
    World w;
    World::store("FVAT", "9/2024", "EUR", 4.3);
    DokFadok *doc = w.open();
    for (int i = 0; i < 2; ++i) {
        korekta(*doc);
        QVERIFY(wczytaj(*doc, QStringLiteral("9/2024"), QStringLiteral("dokument")));
        QCOMPARE(doc->cmbIndwal()->Text(), QStringLiteral("EUR"));
        QCOMPARE(doc->Kurs().toDouble(), 4.3);
        setLine(*doc, doc->gridPoz(), 1, QStringLiteral("2"), QStringLiteral("200,00"),
            QStringLiteral("46,00"), QStringLiteral("246,00"));
        QVERIFY(doc->txtKurs()->isVisibleTo(doc));
        QCOMPARE(doc->txtKurs()->text(), QStringLiteral("4,3000"));
        doc->txtUwagi()->setPlainText(QStringLiteral("Powód korekty: ilość"));
        QVERIFY(doc->ZapiszDokument());
        QCOMPARE(World::value("SELECT count(*) FROM fadok WHERE Inddok = 'KFVAT' AND Kurs = 4.3")
                     .toInt(),
            1);
        QCOMPARE(World::value("SELECT WartVAT FROM fadok WHERE Inddok = 'KFVAT'").toDouble(), 23.0);
        // The next correction goes from this one (a document is corrected once).
        World::exec("DELETE FROM fapoz WHERE Inddok = 'KFVAT'");
        World::exec("DELETE FROM fadok WHERE Inddok = 'KFVAT'");
    }
}

// Another station edits the invoice after this station loaded it into a correction: the save
// stores nothing, says why, and the editor keeps what was typed.
void TestSalesDocReload::correctionOfAnInvoiceChangedElsewhereIsRefused()
{
    World w;
    World::store("FVAT", "1/2024");
    DokFadok *doc = w.open();
    korekta(*doc);
    QVERIFY(wczytaj(*doc, QStringLiteral("1/2024"), QStringLiteral("dokument")));
    setLine(*doc, doc->gridPoz(), 1, QStringLiteral("2"), QStringLiteral("200,00"),
        QStringLiteral("46,00"), QStringLiteral("246,00"));
    doc->txtUwagi()->setPlainText(QStringLiteral("Powód korekty: ilość"));
    {
        dao::Database other = dao::Database::open(w.h.databasePath());
        other.execute(QStringLiteral("UPDATE fapoz SET Ilosc = 5, WartNetto = 500, WartVAT = "
                                     "115, WartBrutto = 615 WHERE Numer = '1/2024' AND "
                                     "Pozycja = 1"));
        other.close();
    }
    w.h.prompts().answer(vui::Answer::Ok,
        salesdoc::KorygowanyZmienionyTekst(QStringLiteral("FVAT"), QStringLiteral("1/2024")));
    QVERIFY(!doc->ZapiszDokument());
    QCOMPARE(World::value("SELECT count(*) FROM fadok WHERE Inddok = 'KFVAT'").toInt(), 0);
    QCOMPARE(doc->txtUwagi()->toPlainText(), QStringLiteral("Powód korekty: ilość"));
    QCOMPARE(fadok::GridCellAt(doc->gridPoz(), 1, fadok::kWartNetto), QStringLiteral("200,00"));

    // Loaded again, the correction describes the invoice as it is now and is saved.
    QVERIFY(wczytaj(*doc, QStringLiteral("1/2024"), QStringLiteral("pozycje")));
    QCOMPARE(fadok::GridCellAt(doc->gridKor(), 1, fadok::kWartNetto), QStringLiteral("500,00"));
    setLine(*doc, doc->gridPoz(), 1, QStringLiteral("4"), QStringLiteral("400,00"),
        QStringLiteral("92,00"), QStringLiteral("492,00"));
    QVERIFY(doc->ZapiszDokument());
    QCOMPARE(World::totals(World::value("SELECT Numer FROM fadok WHERE Inddok = 'KFVAT'").toString()),
        (QStringList { "-100.00", "-23.00", "-123.00" }));
}

QTEST_MAIN(TestSalesDocReload)
#include "test_salesdoc_reload.moc"
