// The editor's loaders driven offscreen with the recordsets a picker hands over: another sales
// document (the correction rule and its message, a source corrected earlier, correcting a
// correction, the VAT question also for a missing register, a fixed-currency register, "PLN" for
// a source without currency), an order and a transport order (their questions in the modes they
// belong to, "pozycje" keeping the header, the services appended and renumbered, the term split),
// a warehouse document without lines, a whole document of every source keeping the kind chosen
// and the register's currency, every load failing at the buyer, the lines or the header
// leaving the editor as it was, the menu of sources with probe pickers, and the product lookups.

#include "core/connection.h"
#include "core/usersfixture.h"
#include "forms_common/attachments.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "platform/db/error.h"
#include "platform/errors/errors.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/windows.h"
#include "sales_document/dokfadok.h"
#include "sales_document/fadoklines.h"
#include "support/stublist.h"
#include "support/uiharness.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using uitest::UiHarness;

namespace {

// A picker as the catalogue would open it: records its presets; "dajFADOK" has its register box.
class ProbePicker : public uitest::StubList<vui::PickerWindow> {
public:
    explicit ProbePicker(const QString &name)
    {
        setObjectName(name);
        rejestr = new vui::KelCombo(this);
        rejestr->setObjectName(QStringLiteral("cmbRejestr"));
        rejestr->AddEntry(1, QStringLiteral("Rejestr 1"));
        rejestr->AddEntry(2, QStringLiteral("Rejestr 2"));
    }
    void UkryjDotyczy() override { calls << QStringLiteral("UkryjDotyczy"); }
    void UstawRodzaj(const QString &r) override { calls << QStringLiteral("UstawRodzaj ") + r; }
    QStringList calls;
    vui::KelCombo *rejestr;
};

struct World {
    UiHarness h;
    World()
    {
        usersfixture::openAsEditor(h.databasePath());
        ProgramKasa = false;
        const char *rows[] = {
            "INSERT INTO swwal (Indwal, nazwa) VALUES ('PLN', 'złoty')",
            "INSERT INTO swwal (Indwal, nazwa) VALUES ('EUR', 'euro')",
            "INSERT INTO swwal (Indwal, nazwa) VALUES ('USD', 'dolar')",
            "INSERT INTO swvat (Indvat, nazwa, wartosc, Wymksp) VALUES ('23', '23%', 23, 0)",
            "INSERT INTO swvat (Indvat, nazwa, wartosc, Wymksp) VALUES ('5''A', '5%', 5, 0)",
            "INSERT INTO swjed (Indjed, nazwa) VALUES ('szt', 'sztuka')",
            "INSERT INTO swgpr (Indgpr, nazwa, Indwks) VALUES (1, 'Towary', 'T')",
            "INSERT INTO swpro (Indpro, symbol, nazwa, Indjed, Indvat, Indgpr, Indksp, Symksp, "
            "Cenanet, Cenabr) VALUES (10, 'SR', 'Śruba', 'szt', '23', 1, 'PKWiU', '25.94', 10, "
            "12.3)",
            "INSERT INTO swpro (Indpro, symbol, Indvat, Indgpr, Indksp) VALUES (11, NULL, '5''A', "
            "9, 'PKWiU')",
            "INSERT INTO swfpl (Indfpl, nazwa, BezTerminu, AutoRozlicz) VALUES (1, 'przelew', 0, "
            "0)",
            "INSERT INTO swdni (Inddni, nazwa) VALUES (14, '14 dni')",
            "INSERT INTO swkon (Indkon, symbol, nazwa, Kod, Miejscowosc) VALUES (7, 'ABC', "
            "'Abc sp. z o.o.', '00-001', 'Warszawa')",
            "INSERT INTO swkon (Indkon, symbol, nazwa, Kod, Miejscowosc) VALUES (8, 'BETA', "
            "'Beta SA', '30-001', 'Kraków')",
            "INSERT INTO swrsp (Indrsp, nazwa, Dokumenty, PodstawaVAT, SposobVAT, MiesiacVAT, "
            "NumAuto, NumEdycja, NumSzablon, NumMiesieczna, StartDok, Startblok) VALUES (1, "
            "'Rejestr 1', 'FVAT;KFVAT;FWDT;KFWDT;FPRO;', 'NETTO', 'POZYCJA', 0, -1, 0, "
            "'Numer/Rok[4]', 0, 'FVAT', 0)",
            "INSERT INTO swrsp (Indrsp, nazwa, Dokumenty, PodstawaVAT, SposobVAT, NumSzablon) "
            "VALUES (2, 'Rejestr 2', 'FVAT;', 'BRUTTO', 'POZYCJA', 'Numer')",
            // An invoice and its line; a second one in the gross register.
            "INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Indkon, Indfpl, TerDni, "
            "Podstawa, Uwagi, Miesiac, Rok) VALUES (1, 'FVAT', '1', '2024-03-07', 8, 1, 14, "
            "'Oferta 3', NULL, 3, 2024)",
            "INSERT INTO fapoz (Indrsp, Inddok, Numer, Pozycja, WskKor, Indpro, Nazwa, Ilosc, "
            "Indjed, Cenanet, Cenabr, Indvat, WartNetto, WartBrutto) VALUES (1, 'FVAT', '1', 1, 0, "
            "10, 'Śruba', 3, 'szt', 10, 12.3, '23', 30, 36.9)",
            "INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Indkon, Indwal, Miesiac, Rok) "
            "VALUES (2, 'FVAT', '5', '2024-03-08', 8, 'USD', 3, 2024)",
            "INSERT INTO fapoz (Indrsp, Inddok, Numer, Pozycja, WskKor, Indpro, Nazwa, Ilosc, "
            "Indjed, Cenanet, Cenabr, Indvat, WartNetto, WartBrutto) VALUES (2, 'FVAT', '5', 1, 0, "
            "10, 'Śruba', 3, 'szt', 11, 12.3, '23', 30, 36.9)",
            // An order register and two orders, one already invoiced.
            "INSERT INTO swrzm (indrzm, nazwa, rodzaj, PodstawaVAT) VALUES (1, 'Zam', 'O', "
            "'NETTO')",
            "INSERT INTO zmdok (Indrzm, Inddok, Numer, Indkon) VALUES (1, 'ZAM', '15/2016', 8)",
            "INSERT INTO zmpoz (Indrzm, Numer, Pozycja, Indpro, Nazwa, Ilosc, Indjed, Cena) VALUES "
            "(1, '15/2016', 3, 10, 'Śruba', 3, 'szt', 10)",
            "INSERT INTO zmpoz (Indrzm, Numer, Pozycja, Indpro, Nazwa, Ilosc, Indjed, Cena) VALUES "
            "(1, '15/2016', 5, 10, 'Śruba', 1, 'szt', 0)",
            "INSERT INTO zmdok (Indrzm, Inddok, Numer, Indkon, numrsp) VALUES (1, 'ZAP', "
            "'16/2016', 8, 'FV 9/2024')",
            // A transport order with two services and two stops.
            "INSERT INTO swtrp (indtrp, nazwa) VALUES (3, '14 dni od daty otrzymania faktury')",
            "INSERT INTO trdok (indrtr, Inddok, Numer, Indkon, Indfpl, Indtrp, Indwal, Netto, "
            "Indvat, Usluga, Indpro, Netto2, Indvat2, Usluga2, Indpro2, numrsp) VALUES (1, 'ZT', "
            "'5/2016', 8, 1, 3, 'EUR', 100, '23', 'Usługa transportowa:', 10, 50, '23', 'Postój', "
            "10, 'FV 1/2016')",
            "INSERT INTO trpoz (indrtr, Numer, Pozycja, Zaroz, Indkra, Data, Miejsce) VALUES (1, "
            "'5/2016', 1, 'Z', 'PL', '2016-04-22', 'Warszawa')",
            "INSERT INTO trpoz (indrtr, Numer, Pozycja, Zaroz, Indkra, Data, Miejsce) VALUES (1, "
            "'5/2016', 2, 'R', 'DE', '2016-04-24', 'Berlin')",
            // Warehouse documents: one with a line, one without, one without buyer.
            "INSERT INTO mgdok (Indrmg, Inddok, Numer, Indkon) VALUES (1, 'WZ', '7/2016', 8)",
            "INSERT INTO mgpoz (Indrmg, Inddok, Numer, Pozycja, Indpro, Ilosc, Cenazak) VALUES "
            "(1, 'WZ', '7/2016', 1, 10, -2, 3)",
            "INSERT INTO mgdok (Indrmg, Inddok, Numer, Indkon) VALUES (1, 'WZ', '8/2016', 8)",
            "INSERT INTO mgdok (Indrmg, Inddok, Numer, Indkon) VALUES (1, 'WZ', '9/2016', NULL)",
            "INSERT INTO mgpoz (Indrmg, Inddok, Numer, Pozycja, Indpro, Ilosc, Cenazak) VALUES "
            "(1, 'WZ', '9/2016', 1, 10, 1, 3)",
        };
        for (const char *sql : rows)
            BaseDatabase.execute(QString::fromUtf8(sql));
        SpRejestr s;
        s.Indrsp = 1;
        s.Nazwa = QStringLiteral("Rejestr 1");
        s.Dokumenty = QStringLiteral("FVAT;KFVAT;FWDT;KFWDT;FPRO;");
        s.PodstawaVAT = QStringLiteral("NETTO");
        s.SposobVAT = QStringLiteral("POZYCJA");
        s.NumAuto = true;
        s.Numeracja.NumAuto = true;
        s.Numeracja.NumSzablon = QStringLiteral("Numer/Rok[4]");
        SpRejestrBiezacy = s;
        ProgramZM = ProgramMG = ProgramTR = true;
    }
    ~World()
    {
        FadokLoadTestHook({});
        h.verify();
        UiHarness::closeWindows();
        WindowCatalogClear();
        SpRejestrBiezacy = SpRejestr();
    }
    DokFadok *open()
    {
        auto *w = vui::windows().load<DokFadok>(
            QStringLiteral("dokFADOK"), [] { return new DokFadok; });
        w->show();
        return w;
    }
};

dao::Recordset rs(const char *sql, const QVariantList &params)
{
    return BaseDatabase.openRecordset(QString::fromUtf8(sql), params);
}

enum Loader { FA, ZM, TR, MG };

// Hands the source over as its picker does.
bool load(DokFadok &w, Loader loader, const QString &numer, const QString &opcja, int reg = 1)
{
    switch (loader) {
    case FA: {
        auto d = rs("SELECT * FROM fadok WHERE Indrsp = ? AND Numer = ?", { reg, numer });
        auto p = rs("SELECT * FROM fapoz WHERE Indrsp = ? AND Numer = ? ORDER BY WskKor DESC, "
                    "Pozycja",
            { reg, numer });
        return w.WpiszFADOK(d, p, opcja);
    }
    case ZM: {
        auto d = rs("SELECT * FROM zmdok WHERE Indrzm = 1 AND Numer = ?", { numer });
        auto p
            = rs("SELECT * FROM zmpoz WHERE Indrzm = 1 AND Numer = ? ORDER BY Pozycja", { numer });
        return w.WpiszZMDOK(d, p, opcja);
    }
    case TR: {
        auto d = rs("SELECT * FROM trdok WHERE indrtr = 1 AND Numer = ?", { numer });
        auto p
            = rs("SELECT * FROM trpoz WHERE indrtr = 1 AND Numer = ? ORDER BY Pozycja", { numer });
        return w.WpiszTRDOK(d, p, opcja);
    }
    case MG: {
        auto d = rs("SELECT * FROM mgdok WHERE Indrmg = 1 AND Numer = ?", { numer });
        auto p
            = rs("SELECT * FROM mgpoz WHERE Indrmg = 1 AND Numer = ? ORDER BY Pozycja", { numer });
        return w.WpiszMGDOK(d, p, opcja);
    }
    }
    return false;
}

void chooseBuyer(DokFadok &w, int indkon)
{
    auto k = rs("SELECT * FROM swkon WHERE Indkon = ?", { indkon });
    w.WpiszSWKON(k);
}

QStringList column(vui::FlexGrid *g, const QString &caption)
{
    QStringList out;
    for (int r = 1; r < g->rows(); ++r)
        out << fadok::GridCellAt(g, r, caption);
    return out;
}

// Everything a failed load must leave as it was, the attached files included.
QStringList fingerprint(DokFadok &w)
{
    QStringList s { w.windowTitle(), w.txtNazkon()->toPlainText(), w.txtPodstawa()->text(),
        w.cmbDok()->Value().toString(), w.txtNumer()->text(), w.cmbIndfpl()->Value().toString(),
        w.cmbDni()->currentText(), w.cmbTerplat()->currentText(), w.cmbIndwal()->Value().toString(),
        w.txtUwagi()->toPlainText(), w.txtKorNumer()->text(), w.txtRazNetto()->text(),
        QString::number(w.cmbDokKor()->isEnabled()) };
    const DokFadokStan &st = w.stan();
    s << QString::number(st.KonIndkon) << QString::number(st.ZamIndrzm) << st.ZamNumer
      << QString::number(st.TraIndrtr) << st.TraNumer << QString::number(st.ZrodloIndrsp)
      << st.ZrodloInddok << st.ZrodloNumer << QString::number(st.PopKorIndrsp)
      << QString::number(st.Zmieniony);
    for (int i = 0; i < w.lstZrodlo()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = w.lstZrodlo()->topLevelItem(i);
        s << item->text(0) << item->text(1) << ZrodloTag(item);
    }
    for (vui::FlexGrid *g : { w.gridPoz(), w.gridKor() })
        for (int r = 0; r < g->rows(); ++r)
            for (int c = 0; c < g->cols(); ++c)
                s << g->textMatrix(r, c);
    return s;
}

} // namespace

class TestFadokLoad : public QObject {
    Q_OBJECT

private slots:
    void correctionRule();
    void correctingACorrection();
    void vatQuestion();
    void currency();
    void dokumentKeepsKindAndCurrency_data();
    void dokumentKeepsKindAndCurrency();
    void order();
    void transportOrder();
    void warehouseDocument();
    void yieldKeepsLoadWhole();
    void failureLeavesEditor_data();
    void failureLeavesEditor();
    void sourcesMenu();
    void productLookups();
};

void TestFadokLoad::correctionRule()
{
    World world;
    DokFadok *w = world.open();
    w->cmbDok()->setValue(QStringLiteral("KFVAT"));
    QVERIFY(load(*w, FA, QStringLiteral("1"), QStringLiteral("pozycje")));
    QCOMPARE(w->cmbDokKor()->Value().toString(), QStringLiteral("FVAT"));
    QCOMPARE(w->txtKorNumer()->text(), QStringLiteral("1"));
    QCOMPARE(w->txtKorDatawyst()->date(), QDate(2024, 3, 7));
    QVERIFY(!w->cmbDokKor()->isEnabled() && !w->txtKorNumer()->isEnabled());
    QCOMPARE(column(w->gridPoz(), fadok::kWartBrutto), QStringList { "36,90" });
    QCOMPARE(column(w->gridKor(), fadok::kWartBrutto), QStringList { "36,90" });
    QVERIFY(!UiHarness::find<QPushButton>(w, "cmdPozNowa")->isEnabled());
    QCOMPARE(w->txtUwagi()->toPlainText(), QStringLiteral("Powód korekty:"));
    QCOMPARE(w->stan().PopKorIndrsp, 1);
    QCOMPARE(w->stan().ZrodloInddok, QStringLiteral("FVAT"));
    // A load is a change: closing the editor asks.
    QVERIFY(w->stan().Zmieniony);
    world.h.prompts().answer(
        vui::Answer::Cancel, QStringLiteral("Korekta Faktury VAT Nr ") + w->txtNumer()->text());
    QVERIFY(!w->close());

    // A correction saved earlier points to the invoice: refused, the picker stays open.
    BaseDatabase.execute(QStringLiteral(
        "INSERT INTO fadok (Indrsp, Inddok, Numer, KorIndrsp, KorInddok, KorNumer, Miesiac, Rok) "
        "VALUES (1, 'KFVAT', '2', 1, 'FVAT', '1', 3, 2024)"));
    const QStringList before = fingerprint(*w);
    world.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Dokument: FVAT Numer 1 był już korygowany dokumentem: KFVAT Numer 2. "
                       "Wystaw korektę do ostatniej korekty."));
    QVERIFY(!load(*w, FA, QStringLiteral("1"), QStringLiteral("dokument")));
    QCOMPARE(world.h.prompts().asked().last().icon, vui::Icon::Information);
    QCOMPARE(fingerprint(*w), before);

    // A lookup that cannot answer refuses the load: never "not corrected".
    BaseDatabase.execute(QStringLiteral("DELETE FROM fadok WHERE Numer = '2'"));
    auto d = rs("SELECT * FROM fadok WHERE Indrsp = 1 AND Numer = '1'", {});
    auto p = rs("SELECT * FROM fapoz WHERE Indrsp = 1 AND Numer = '1'", {});
    BaseDatabase.execute(QStringLiteral("ALTER TABLE fadok RENAME TO fadok_x"));
    verrors::Recorder reports;
    QVERIFY(!w->WpiszFADOK(d, p, QStringLiteral("dokument")));
    BaseDatabase.execute(QStringLiteral("ALTER TABLE fadok_x RENAME TO fadok"));
    QCOMPARE(
        reports.procedures(), QStringList { w->windowTitle() + QStringLiteral(":WpiszFADOK") });
    QCOMPARE(fingerprint(*w), before);
}

void TestFadokLoad::correctingACorrection()
{
    World world;
    BaseDatabase.execute(QStringLiteral(
        "INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Indkon, KorIndrsp, KorInddok, "
        "KorNumer, Miesiac, Rok) VALUES (1, 'KFVAT', '2', '2024-03-09', 8, 1, 'FVAT', '1', 3, "
        "2024)"));
    BaseDatabase.execute(QStringLiteral(
        "INSERT INTO fapoz (Indrsp, Inddok, Numer, Pozycja, WskKor, Indpro, Nazwa, Ilosc, Cenanet, "
        "Cenabr, Indvat, WartNetto, WartBrutto) VALUES (1, 'KFVAT', '2', 1, -1, 10, 'Przed', -3, "
        "10, 12.3, '23', -30, -36.9), (1, 'KFVAT', '2', 1, 0, 10, 'Po', 2, 10, 12.3, '23', 20, "
        "24.6)"));
    DokFadok *w = world.open();
    w->cmbDok()->setValue(QStringLiteral("KFVAT"));
    QVERIFY(load(*w, FA, QStringLiteral("2"), QStringLiteral("dokument")));
    for (vui::FlexGrid *g : { w->gridPoz(), w->gridKor() }) {
        QCOMPARE(column(g, fadok::kNazwa), QStringList { "Po" });
        QCOMPARE(column(g, fadok::kIlosc), QStringList { "2" });
        QCOMPARE(column(g, fadok::kWartNetto), QStringList { "20,00" });
    }
    QCOMPARE(w->cmbDokKor()->Value().toString(), QStringLiteral("KFVAT"));
    // The header came with it: the buyer and the remarks prompt.
    QCOMPARE(w->stan().KonIndkon, 8);

    // Into an invoice, a correction gives only its after-correction lines, as ordinary lines.
    w->cmbDok()->setValue(QStringLiteral("FVAT"));
    QVERIFY(load(*w, FA, QStringLiteral("2"), QStringLiteral("pozycje")));
    QCOMPARE(column(w->gridPoz(), fadok::kNazwa), QStringList { "Po" });
    QVERIFY(!fadok::GridHasLines(w->gridKor()));
}

void TestFadokLoad::vatQuestion()
{
    World world;
    DokFadok *w = world.open();
    const QStringList before = fingerprint(*w);
    world.h.prompts().answer(vui::Answer::No, QStringLiteral("Wczytać pozycje dokumentu?"));
    QVERIFY(!load(*w, FA, QStringLiteral("5"), QStringLiteral("dokument"), 2));
    QCOMPARE(world.h.prompts().asked().last().defaultButton, vui::Answer::No);
    QCOMPARE(fingerprint(*w), before);

    // Yes: the values are computed again from the net price under this register's rules.
    world.h.prompts().answer(vui::Answer::Yes, QStringLiteral("Wczytać pozycje dokumentu?"));
    QVERIFY(load(*w, FA, QStringLiteral("5"), QStringLiteral("dokument"), 2));
    QCOMPARE(column(w->gridPoz(), fadok::kWartNetto), QStringList { "33,00" });
    QCOMPARE(column(w->gridPoz(), fadok::kKwotaVat), QStringList { "7,59" });
    QCOMPARE(w->stan().ZrodloIndrsp, 2);

    // The same register: stored values, no question.
    QVERIFY(load(*w, FA, QStringLiteral("1"), QStringLiteral("dokument")));
    QCOMPARE(column(w->gridPoz(), fadok::kWartNetto), QStringList { "30,00" });
    QCOMPARE(w->txtPodstawa()->text(), QStringLiteral("Oferta 3"));
    QCOMPARE(w->windowTitle(), DokFadokCaptionNowy);

    // A source whose register is gone: asked as well.
    BaseDatabase.execute(QStringLiteral("UPDATE fadok SET Indrsp = 9 WHERE Numer = '5'"));
    BaseDatabase.execute(QStringLiteral("UPDATE fapoz SET Indrsp = 9 WHERE Numer = '5'"));
    world.h.prompts().answer(vui::Answer::No, QStringLiteral("Wczytać pozycje dokumentu?"));
    QVERIFY(!load(*w, FA, QStringLiteral("5"), QStringLiteral("dokument"), 9));
}

void TestFadokLoad::currency()
{
    World world;
    DokFadok *w = world.open();
    // No currency in the source: "PLN".
    QVERIFY(load(*w, FA, QStringLiteral("1"), QStringLiteral("dokument")));
    QCOMPARE(w->cmbIndwal()->Value().toString(), QStringLiteral("PLN"));
    world.h.prompts().answer(vui::Answer::Yes, QStringLiteral("Wczytać pozycje dokumentu?"));
    QVERIFY(load(*w, FA, QStringLiteral("5"), QStringLiteral("dokument"), 2));
    QCOMPARE(w->cmbIndwal()->Value().toString(), QStringLiteral("USD"));

    // A register with its own currency keeps it whatever the source says.
    SpRejestrBiezacy.Indwal = QStringLiteral("EUR");
    w->RejestrChange();
    QVERIFY(!w->cmbIndwal()->isEnabled());
    world.h.prompts().answer(vui::Answer::Yes, QStringLiteral("Wczytać pozycje dokumentu?"));
    QVERIFY(load(*w, FA, QStringLiteral("5"), QStringLiteral("dokument"), 2));
    QCOMPARE(w->cmbIndwal()->Value().toString(), QStringLiteral("EUR"));
}

void TestFadokLoad::dokumentKeepsKindAndCurrency_data()
{
    QTest::addColumn<int>("loader");
    QTest::addColumn<QString>("numer");
    QTest::addColumn<QString>("waluta");
    QTest::newRow("another sales document") << int(FA) << QStringLiteral("1") << "PLN";
    QTest::newRow("an order") << int(ZM) << QStringLiteral("15/2016") << "PLN";
    // A register without a fixed currency takes the transport order's own.
    QTest::newRow("a transport order") << int(TR) << QStringLiteral("5/2016") << "EUR";
    QTest::newRow("a warehouse document") << int(MG) << QStringLiteral("7/2016") << "PLN";
}

// A whole document loaded from a source is a new document of the kind the user chose, in the
// register's currency (or the source's, where the register leaves it open): the emptying of the
// editor must not leave the kind or the currency empty.
void TestFadokLoad::dokumentKeepsKindAndCurrency()
{
    QFETCH(int, loader);
    QFETCH(QString, numer);
    QFETCH(QString, waluta);
    World world;
    BaseDatabase.execute(QStringLiteral("UPDATE swrsp SET Startwal = 'PLN' WHERE Indrsp = 1"));
    DokFadok *w = world.open();
    w->cmbDok()->setValue(QStringLiteral("FPRO"));
    if (loader == TR) // invoiced before
        world.h.prompts().answer(vui::Answer::Yes, QStringLiteral("Chcesz wczytać zlecenie?"));
    QVERIFY(load(*w, Loader(loader), numer, QStringLiteral("dokument")));
    QCOMPARE(w->cmbDok()->Value().toString(), QStringLiteral("FPRO"));
    QCOMPARE(w->cmbIndwal()->Value().toString(), waluta);
    QCOMPARE(w->stan().KonIndkon, 8);
}

void TestFadokLoad::order()
{
    World world;
    DokFadok *w = world.open();
    QVERIFY(load(*w, ZM, QStringLiteral("15/2016"), QStringLiteral("dokument")));
    QCOMPARE(w->txtPodstawa()->text(), QStringLiteral("Zamówienie nr 15/2016"));
    QCOMPARE(column(w->gridPoz(), fadok::kLp), QStringList({ "1", "2" })); // 3 and 5 renumbered
    QCOMPARE(column(w->gridPoz(), fadok::kCenaBrutto), QStringList({ "12,30", "0,00" }));
    QCOMPARE(column(w->gridPoz(), fadok::kKlasyfikacja), QStringList({ "PKWiU", "PKWiU" }));
    QCOMPARE(w->stan().ZamIndrzm, 1);
    QCOMPARE(w->stan().ZamNumer, QStringLiteral("15/2016"));
    QCOMPARE(w->stan().KonIndkon, 8);
    QVERIFY(w->stan().Zmieniony);

    // "pozycje": the buyer and header stay, the lines are replaced; an invoiced order asks.
    chooseBuyer(*w, 7);
    w->txtWydane()->setText(QStringLiteral("Jan"));
    const QString buyer = w->txtNazkon()->toPlainText();
    world.h.prompts().answer(vui::Answer::No,
        QStringLiteral("Do zamówienia wystawiony już został dokument sprzedaży nr FV 9/2024. "
                       "Chcesz wczytać zamówienie?"));
    QVERIFY(!load(*w, ZM, QStringLiteral("16/2016"), QStringLiteral("pozycje")));
    world.h.prompts().answer(vui::Answer::Yes, QStringLiteral("FV 9/2024"));
    QVERIFY(load(*w, ZM, QStringLiteral("16/2016"), QStringLiteral("pozycje")));
    QCOMPARE(w->txtPodstawa()->text(), QStringLiteral("Zapytanie ofertowe nr 16/2016"));
    QCOMPARE(w->txtNazkon()->toPlainText(), buyer);
    QCOMPARE(w->txtWydane()->text(), QStringLiteral("Jan"));
    QCOMPARE(w->stan().KonIndkon, 7);
    // An order without lines empties the grids and still links the order.
    QVERIFY(!fadok::GridHasLines(w->gridPoz()));
    QCOMPARE(w->stan().ZamNumer, QStringLiteral("16/2016"));
    // The question comes in the "dokument" mode too.
    world.h.prompts().answer(vui::Answer::No, QStringLiteral("FV 9/2024"));
    QVERIFY(!load(*w, ZM, QStringLiteral("16/2016"), QStringLiteral("dokument")));
}

void TestFadokLoad::transportOrder()
{
    World world;
    DokFadok *w = world.open();
    world.h.prompts().answer(vui::Answer::Yes,
        QStringLiteral("Do zlecenia wystawiony już został dokument sprzedaży nr FV 1/2016. "
                       "Zapisanie dokumentu sprzedaży utworzonego na podstawie wczytanego "
                       "zlecenia spowoduje wpisanie numeru faktury do zlecenia. Chcesz wczytać "
                       "zlecenie?"));
    QVERIFY(load(*w, TR, QStringLiteral("5/2016"), QStringLiteral("dokument")));
    QCOMPARE(column(w->gridPoz(), fadok::kNazwa),
        QStringList({ "Usługa transportowa: Warszawa PL, Berlin DE, Załadunek: 22.04.2016, "
                      "Rozładunek: 24.04.2016",
            "Postój" }));
    QCOMPARE(column(w->gridPoz(), fadok::kWartBrutto), QStringList({ "123,00", "61,50" }));
    QCOMPARE(column(w->gridPoz(), fadok::kSymbol), QStringList({ "SR", "SR" }));
    QCOMPARE(w->cmbDni()->currentText(), QStringLiteral("14 "));
    QCOMPARE(w->cmbTerplat()->currentText(), QStringLiteral("dni od daty otrzymania faktury"));
    QCOMPARE(w->cmbIndfpl()->Value().toInt(), 1);
    QCOMPARE(w->cmbIndwal()->Value().toString(), QStringLiteral("EUR"));
    QCOMPARE(w->txtPodstawa()->text(), QStringLiteral("ZT nr 5/2016"));
    QCOMPARE(w->stan().TraIndrtr, 1);
    QCOMPARE(w->stan().TraNumer, QStringLiteral("5/2016"));

    // "pozycje": no question; the services follow the lines kept and are numbered after them.
    QVERIFY(load(*w, TR, QStringLiteral("5/2016"), QStringLiteral("pozycje")));
    QCOMPARE(column(w->gridPoz(), fadok::kLp), QStringList({ "1", "2", "3", "4" }));
}

void TestFadokLoad::warehouseDocument()
{
    World world;
    DokFadok *w = world.open();
    QVERIFY(load(*w, MG, QStringLiteral("7/2016"), QStringLiteral("dokument")));
    QCOMPARE(column(w->gridPoz(), fadok::kIlosc), QStringList { "2" });
    QCOMPARE(column(w->gridPoz(), fadok::kWartBrutto), QStringList { "24,60" });
    QCOMPARE(column(w->gridPoz(), fadok::kWyroznik), QStringList { "T" });
    QCOMPARE(w->txtPodstawa()->text(), QStringLiteral("WZ nr 7/2016"));

    // Without lines: nothing changes, the user is told, the picker stays open.
    const QStringList before = fingerprint(*w);
    world.h.prompts().answer(
        vui::Answer::Ok, QStringLiteral("Dokument magazynowy nie zawiera pozycji."));
    QVERIFY(!load(*w, MG, QStringLiteral("8/2016"), QStringLiteral("dokument")));
    QCOMPARE(world.h.prompts().asked().last().icon, vui::Icon::Information);
    QCOMPARE(fingerprint(*w), before);
}

void TestFadokLoad::yieldKeepsLoadWhole()
{
    World world;
    DokFadok *w = world.open();
    // Queued work that runs while the load lets the window catch up: a second load and a close.
    bool second = true;
    QMetaObject::invokeMethod(
        w,
        [&] {
            second = load(*w, MG, QStringLiteral("7/2016"), QStringLiteral("dokument"));
            w->close();
        },
        Qt::QueuedConnection);
    QVERIFY(load(*w, ZM, QStringLiteral("15/2016"), QStringLiteral("dokument")));
    QVERIFY(!second);
    QVERIFY(w->isVisible());
    QCOMPARE(w->txtPodstawa()->text(), QStringLiteral("Zamówienie nr 15/2016"));
    QCOMPARE(column(w->gridPoz(), fadok::kLp), QStringList({ "1", "2" }));
}

void TestFadokLoad::failureLeavesEditor_data()
{
    QTest::addColumn<int>("loader");
    QTest::addColumn<QString>("numer");
    QTest::addColumn<QString>("opcja");
    QTest::addColumn<QString>("step"); // a hook point, or "Indkon" for a source without buyer
    QTest::addColumn<QString>("kind"); // the editor's kind before the load
    const char *names[] = { "WpiszFADOK", "WpiszZMDOK", "WpiszTRDOK", "WpiszMGDOK" };
    const QString numbers[] = { QStringLiteral("1"), QStringLiteral("15/2016"),
        QStringLiteral("5/2016"), QStringLiteral("7/2016") };
    for (int l = FA; l <= MG; ++l) {
        for (const char *opcja : { "dokument", "pozycje" }) {
            for (const char *step : { "nabywca", "pozycje", "naglowek" }) {
                const bool dokument = QLatin1String(opcja) == QLatin1String("dokument");
                if (!dokument && QLatin1String(step) == QLatin1String("nabywca"))
                    continue;
                if (l == FA && !dokument && QLatin1String(step) == QLatin1String("naglowek"))
                    continue;
                QTest::addRow("%s %s, at %s", names[l], opcja, step)
                    << l << numbers[l] << QString::fromLatin1(opcja) << QString::fromLatin1(step)
                    << QStringLiteral("FVAT");
            }
        }
    }
    QTest::newRow("WpiszMGDOK dokument, no buyer")
        << int(MG) << QStringLiteral("9/2016") << QStringLiteral("dokument") << "Indkon"
        << QStringLiteral("FVAT");
    QTest::newRow("WpiszFADOK into a correction, at pozycje")
        << int(FA) << QStringLiteral("1") << QStringLiteral("pozycje") << QStringLiteral("pozycje")
        << QStringLiteral("KFVAT");
}

void TestFadokLoad::failureLeavesEditor()
{
    QFETCH(int, loader);
    QFETCH(QString, numer);
    QFETCH(QString, opcja);
    QFETCH(QString, step);
    QFETCH(QString, kind);
    World world;
    DokFadok *w = world.open();
    // An editor holding a document of its own.
    QVERIFY(load(*w, MG, QStringLiteral("7/2016"), QStringLiteral("dokument")));
    w->cmbDok()->setValue(kind);
    chooseBuyer(*w, 7);
    w->txtUwagi()->setPlainText(QStringLiteral("moje uwagi"));
    ZrodloItemAdd(w->lstZrodlo(), 12, QStringLiteral("skan"), QStringLiteral("/tmp/skan.pdf"));
    w->stan().ZamIndrzm = 4;
    if (loader == TR && opcja == QLatin1String("dokument"))
        world.h.prompts().answer(vui::Answer::Yes, QStringLiteral("FV 1/2016"));
    const QStringList before = fingerprint(*w);
    const QString caption = w->windowTitle();

    FadokLoadTestHook([step](const QString &at) {
        if (at == step)
            throw dao::Error(
                dao::err::EngineError, QStringLiteral("test"), QStringLiteral("Awaria"));
    });
    verrors::Recorder reports;
    QVERIFY(!load(*w, Loader(loader), numer, opcja));
    const char *names[] = { ":WpiszFADOK", ":WpiszZMDOK", ":WpiszTRDOK", ":WpiszMGDOK" };
    QCOMPARE(reports.procedures(), QStringList { caption + QString::fromLatin1(names[loader]) });
    QCOMPARE(fingerprint(*w), before);
}

void TestFadokLoad::sourcesMenu()
{
    World world;
    for (const char *name : { "dajFADOK", "dajZMDOK" }) {
        const QString n = QString::fromLatin1(name);
        WindowCatalogAdd(n, [n] { return new ProbePicker(n); });
    }
    DokFadok *w = world.open();
    QMenu *menu = w->mnuDokWczytaj();
    auto item
        = [&](const char *name) { return menu->findChild<QAction *>(QString::fromLatin1(name)); };

    ProgramZM = false;
    ProgramTR = false;
    w->cmbDok()->setValue(QStringLiteral("FVAT"));
    w->cmdWczytMenu_Click();
    menu->hide();
    for (const char *name : { "mnuDokFaktura", "mnuDokMagazyn", "mnuDokZamow", "mnuDokZlectran" })
        QVERIFY2(item(name)->isVisible(), name);
    QVERIFY(item("mnuDokFaktura")->isEnabled());
    QVERIFY(item("mnuDokMagazyn")->isEnabled());
    QVERIFY(!item("mnuDokZamow")->isEnabled()); // no order program in the database
    QVERIFY(!item("mnuDokZlectran")->isEnabled());

    // A correction offers the sales document and the transport order only.
    w->cmbDok()->setValue(QStringLiteral("KFVAT"));
    w->cmdWczytMenu_Click();
    menu->hide();
    QVERIFY(item("mnuDokFaktura")->isVisible() && item("mnuDokZlectran")->isVisible());
    QVERIFY(!item("mnuDokZamow")->isVisible() && !item("mnuDokMagazyn")->isVisible());

    // The sales-document picker returns to the current register each time it is opened.
    item("mnuDokFaktura")->trigger();
    auto *picker = dynamic_cast<ProbePicker *>(vui::windows().find(QStringLiteral("dajFADOK")));
    QVERIFY(picker);
    QCOMPARE(picker->oknoParent(), w);
    QCOMPARE(picker->rejestr->Value().toInt(), 1);
    picker->rejestr->setValue(2);
    w->cmdWczytaj_Click();
    QCOMPARE(vui::windows().find(QStringLiteral("dajFADOK")), picker);
    QCOMPARE(picker->rejestr->Value().toInt(), 1);

    // The order picker: the "Dotyczy" column hidden, then order registers only.
    ProgramZM = true;
    w->cmbDok()->setValue(QStringLiteral("FVAT"));
    w->cmdWczytMenu_Click();
    menu->hide();
    item("mnuDokZamow")->trigger();
    auto *zm = dynamic_cast<ProbePicker *>(vui::windows().find(QStringLiteral("dajZMDOK")));
    QVERIFY(zm);
    QCOMPARE(zm->calls, QStringList({ "UkryjDotyczy", "UstawRodzaj O" }));
    // A picker nobody registered opens nothing.
    item("mnuDokMagazyn")->trigger();
    QVERIFY(!vui::windows().find(QStringLiteral("dajMGDOK")));
}

void TestFadokLoad::productLookups()
{
    World world;
    DokFadok *w = world.open();
    verrors::Recorder reports;
    QString code;
    double rate = -1;
    w->StawkaProduktu(11, code, rate);
    QCOMPARE(code, QStringLiteral("5'A")); // an apostrophe in the code is only a character
    QCOMPARE(rate, 5.0);
    QCOMPARE(w->WartoscStawkiVAT(QStringLiteral("5'A")), 5.0);
    QCOMPARE(w->WartoscStawkiVAT(QStringLiteral("XX")), 0.0);

    // Without a matching product group: three empty texts.
    QString ksp = QStringLiteral("x"), sym = QStringLiteral("x"), wks = QStringLiteral("x");
    w->KlasyfikacjaProduktu(11, ksp, sym, wks);
    QCOMPARE(QStringList({ ksp, sym, wks }), QStringList({ "", "", "" }));

    // Null name, symbol, unit and prices: empty texts and zeros, no error dialog.
    QString symbol = QStringLiteral("x"), unit = QStringLiteral("x");
    vtext::Currency net = vtext::Currency::fromDouble(1), gross = net;
    QCOMPARE(w->NazwaProduktu(11, symbol, unit, net, gross), QString());
    QCOMPARE(QStringList({ symbol, unit }), QStringList({ "", "" }));
    QCOMPARE(net, vtext::Currency());
    QCOMPARE(gross, vtext::Currency());
    // No such product: outputs untouched.
    symbol = QStringLiteral("kept");
    QCOMPARE(w->NazwaProduktu(999, symbol, unit, net, gross), QString());
    QCOMPARE(symbol, QStringLiteral("kept"));
    QVERIFY(reports.reports().isEmpty());

    // A lookup that fails reports under the caption and its own name, and answers 0.
    BaseDatabase.execute(QStringLiteral("ALTER TABLE swvat RENAME TO swvat_x"));
    QCOMPARE(w->WartoscStawkiVAT(QStringLiteral("23")), 0.0);
    QCOMPARE(reports.procedures(),
        QStringList { QStringLiteral("Dokument sprzedaży [Nowy]:WartoscStawkiVAT") });
    BaseDatabase.execute(QStringLiteral("ALTER TABLE swvat_x RENAME TO swvat"));
}

QTEST_MAIN(TestFadokLoad)
#include "test_fadokload.moc"
