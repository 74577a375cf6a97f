#pragma once
// The world of a paid pro-forma becoming an invoice, driven as a user drives it: the pro-forma
// register and the sales register sharing one cash register in złoty, the editor window with its
// picker, "Popraw" and the Zapisz button, the list's delete, and a responder that answers every
// question the program asks by its text (and fails the test on one it does not know or one asked
// while a transaction is open).

#include "core/connection.h"
#include "core/usersfixture.h"
#include "document_lists/cashlink.h"
#include "document_lists/dajfadok.h"
#include "document_lists/fadokusun.h"
#include "kasalisting.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "platform/text/vb.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/prompts.h"
#include "platform/ui/windows.h"
#include "sales_document/dokfadok.h"
#include "sales_document/fadoklines.h"
#include "sales_document/proformareceipts.h"
#include "sales_document/savefadok.h"
#include "support/scriptedprompts.h"
#include "support/uiharness.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QtTest>

#include <functional>

namespace proforma {

using vtext::Currency;

// Answers every message box by the first rule whose text is in the box's text; records what was
// asked. A box no rule knows, or one asked while BaseDatabase holds a transaction, is a fault.
class Responder : public vui::Prompts {
public:
    Responder() { m_previous = vui::setPrompts(this); }
    ~Responder() override { vui::setPrompts(m_previous); }
    Responder(const Responder &) = delete;
    Responder &operator=(const Responder &) = delete;

    // The answer to boxes containing text, until cleared; an action may run meanwhile (what
    // another station does while the person reads the box).
    void rule(const QString &text, vui::Answer answer, std::function<void()> meanwhile = {})
    {
        m_rules.prepend({ text, answer, std::move(meanwhile) });
    }
    // Rules for every step: questions a user answers the same way each time.
    void stala(const QString &text, vui::Answer answer) { m_stale.append({ text, answer, {} }); }
    void clearRules() { m_rules.clear(); }
    QStringList asked() const { return m_asked; }
    void clearAsked() { m_asked.clear(); }
    QStringList faults() const { return m_faults; }

    vui::Answer message(const vui::MessageRequest &request, QWidget *) override
    {
        m_asked << request.text;
        if (uitest::mainConnectionInTransaction())
            m_faults << QStringLiteral("asked in a transaction: ") + request.text;
        for (QList<Rule> *rules : { &m_rules, &m_stale }) {
            for (Rule &r : *rules) {
                if (request.text.contains(r.text)) {
                    if (r.meanwhile) {
                        auto once = std::move(r.meanwhile);
                        r.meanwhile = {};
                        once();
                    }
                    return r.answer;
                }
            }
        }
        m_faults << QStringLiteral("unexpected: ") + request.text;
        return request.buttons == vui::Buttons::Ok ? vui::Answer::Ok : vui::Answer::Cancel;
    }
    std::optional<QString> input(const vui::InputRequest &, QWidget *) override
    {
        return std::nullopt;
    }
    std::optional<QString> file(const vui::FileRequest &, QWidget *) override
    {
        return std::nullopt;
    }
    std::optional<QString> folder(const vui::FolderRequest &, QWidget *) override
    {
        return std::nullopt;
    }
    bool printer(QPrinter &, QWidget *) override { return false; }
    std::optional<QColor> color(const vui::ColorRequest &, QWidget *) override
    {
        return std::nullopt;
    }

private:
    struct Rule {
        QString text;
        vui::Answer answer;
        std::function<void()> meanwhile;
    };
    QList<Rule> m_rules;
    QList<Rule> m_stale;
    QStringList m_asked;
    QStringList m_faults;
    vui::Prompts *m_previous = nullptr;
};

// Texts of the questions, as the program asks them.
inline const QString kUsunacProForme = QStringLiteral("Usunąć Fakturę Pro Forma Nr: ");
inline const QString kRozne = QStringLiteral(") różnią się od wartości faktury (");
inline const QString kPrzeniesione = QStringLiteral(" zostały przeniesione do dokumentu ");
inline const QString kSierota = QStringLiteral("Program znalazł dokument kasowy");
inline const QString kTylkoOstatni = QStringLiteral("Ustawiona jest opcja modyfikacji tylko");
inline const QString kWiele = QStringLiteral("Liczba wystawionych dokumentów kasowych");
inline const QString kWyzerowac = QStringLiteral("Wyzerować dokument");
inline const QString kZostanie = QStringLiteral(" zostanie usunięty. Usunąć dokument?");
inline const QString kEdycjaNumeru = QStringLiteral("Ustawiona jest opcja edycji numeru");
inline const QString kWRaporcie = QStringLiteral("ujęty w raporcie kasowym lub należy do");
inline const QString kWRaporcieWiele = QStringLiteral("ujęte w raporcie kasowym lub należą do");
inline const QString kPozostanie = QStringLiteral(" pozostanie w rejestrze kasowym. Usunąć");
inline const QString kZamknietyKasowy = QStringLiteral("należy do zamkniętego miesiąca. Zapis");

// Register 1: "Sprzedaż krajowa" (FVAT, KFVAT); register 2: "Faktury pro-forma" (FPRO). Both
// number "Numer/Rok[4]" and write their cash documents into cash register 1 (złoty, numbered
// "1", "2", ... a year) with KP operation 1 and KW operation 2.
struct World {
    uitest::UiHarness h;
    Responder r;
    World()
    {
        usersfixture::openAsEditor(h.databasePath());
        ProgramKasa = true;
        ProgramZM = ProgramTR = ProgramKB = false;
        const char *rows[] = {
            "INSERT INTO swwal (Indwal, nazwa) VALUES ('PLN', 'złoty')",
            "INSERT INTO swvat (Indvat, nazwa, wartosc, Wymksp) VALUES ('23', '23%', 23, 0)",
            "INSERT INTO swvat (Indvat, nazwa, wartosc, Wymksp) VALUES ('0', '0%', 0, 0)",
            "INSERT INTO swjed (Indjed, nazwa) VALUES ('szt', 'sztuka')",
            "INSERT INTO swpro (Indpro, symbol, nazwa, Indjed, Indvat, Cenanet, Cenabr) VALUES "
            "(10, 'TOW', 'Towar', 'szt', '23', 100, 123)",
            "INSERT INTO swfpl (Indfpl, nazwa, BezTerminu, AutoRozlicz) VALUES (1, 'Gotówka', -1, "
            "-1)",
            "INSERT INTO swfpl (Indfpl, nazwa, BezTerminu, AutoRozlicz) VALUES (2, 'przelew', 0, "
            "0)",
            "INSERT INTO swdni (Inddni, nazwa) VALUES (14, '14 dni')",
            "INSERT INTO dboko (Miesiac, Rok, nazwa) VALUES (11, 2024, 'listopad')",
            "INSERT INTO dboko (Miesiac, Rok, nazwa) VALUES (12, 2024, 'grudzień')",
            "INSERT INTO swkon (Indkon, symbol, nazwa, Kod, Miejscowosc) VALUES (8, 'BETA', "
            "'Beta SA', '30-001', 'Kraków')",
            "INSERT INTO swkon (Indkon, symbol, nazwa, Kod, Miejscowosc) VALUES (9, 'GAMMA', "
            "'Gamma sp. z o.o.', '00-950', 'Warszawa')",
            "INSERT INTO swrka (indrka, nazwa, Waluta, NumSzablon, NumAuto, NumEdycja, "
            "NumMiesieczna) VALUES (1, 'Kasa', 'PLN', 'Numer', -1, 0, 0)",
            "INSERT INTO swrsp (Indrsp, nazwa, Dokumenty, PodstawaVAT, SposobVAT, MiesiacVAT, "
            "NumAuto, NumEdycja, NumSzablon, NumMiesieczna, StartDok, Startblok, KasaIndrka, "
            "KasaKPIndopk, KasaKWIndopk, KasaAutoMod) VALUES (1, 'Sprzedaż krajowa', "
            "'FVAT;KFVAT;', 'NETTO', 'POZYCJA', 0, -1, -1, 'Numer/Rok[4]', 0, 'FVAT', 0, 1, 1, 2, "
            "0)",
            "INSERT INTO swrsp (Indrsp, nazwa, Dokumenty, PodstawaVAT, SposobVAT, MiesiacVAT, "
            "NumAuto, NumEdycja, NumSzablon, NumMiesieczna, StartDok, Startblok, KasaIndrka, "
            "KasaKPIndopk, KasaKWIndopk, KasaAutoMod) VALUES (2, 'Faktury pro-forma', 'FPRO;', "
            "'NETTO', 'POZYCJA', 0, -1, -1, 'Numer/Rok[4]', 0, 'FPRO', 0, 1, 1, 2, 0)",
        };
        for (const char *sql : rows)
            exec(sql);
        SalesDocumentSaveInstall(SalesDocumentSave);
        CashLinkSetup();
        rejestr(1);
        // A cash sale has no term; documents are typed in any order of their dates.
        r.stala(QStringLiteral("terminu płatności"), vui::Answer::Yes);
        r.stala(QStringLiteral("Data dokumentu jest wcześniejsza"), vui::Answer::Yes);
        r.stala(QStringLiteral("utraty ciągłości numeracji"), vui::Answer::Yes);
    }
    ~World()
    {
        uitest::UiHarness::closeWindows();
        SalesDocumentSaveInstall({});
        salesdoc::CashLinkInstall({});
        WindowCatalogClear();
        SpRejestrBiezacy = SpRejestr();
        ProgramKasa = false;
    }
    static void exec(const QString &sql, const QVariantList &params = {})
    {
        BaseDatabase.execute(sql, params);
    }
    static void exec(const char *sql, const QVariantList &params = {})
    {
        BaseDatabase.execute(QString::fromUtf8(sql), params);
    }
    static QVariant value(const QString &sql, const QVariantList &params = {})
    {
        return BaseDatabase.scalar(sql, params);
    }
    static Currency money(const QVariant &v)
    {
        return v.isNull() || !v.isValid() ? Currency() : Currency::fromDouble(v.toDouble());
    }

    // Makes the register current, as the register selector does (its cash settings included).
    static void rejestr(int indrsp)
    {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT nazwa, Dokumenty, KasaAutoMod FROM swrsp WHERE Indrsp = ?"),
            { indrsp });
        SpRejestr s;
        s.Indrsp = indrsp;
        s.Nazwa = rs.value(0).toString();
        s.Dokumenty = rs.value(1).toString();
        s.PodstawaVAT = QStringLiteral("NETTO");
        s.SposobVAT = QStringLiteral("POZYCJA");
        s.NumAuto = true;
        s.NumEdycja = true;
        s.KasaIndrka = 1;
        s.KasaKPIndopk = 1;
        s.KasaKWIndopk = 2;
        s.KasaAutoMod = rs.value(2).toBool();
        s.KasaWaluta = QStringLiteral("PLN");
        s.Numeracja.NumAuto = true;
        s.Numeracja.NumEdycja = true;
        s.Numeracja.NumSzablon = QStringLiteral("Numer/Rok[4]");
        SpRejestrBiezacy = s;
    }
    // The cash documents of the register change automatically (any linked one) or only the last.
    static void automatyczne(bool on)
    {
        exec("UPDATE swrsp SET KasaAutoMod = ?", { on ? -1 : 0 });
        // The program reads the register's parameters again after they are changed.
        rejestr(SpRejestrBiezacy.Indrsp > 0 ? SpRejestrBiezacy.Indrsp : 1);
    }

    // The editor, loaded and shown, on the register.
    DokFadok *edytor(int indrsp)
    {
        auto *w = vui::windows().load<DokFadok>(
            QStringLiteral("dokFADOK"), [] { return new DokFadok; });
        w->show();
        if (SpRejestrBiezacy.Indrsp != indrsp) {
            rejestr(indrsp);
            w->RejestrChange();
        }
        return w;
    }

    // One line: net at the VAT rate (23 or 0), its VAT rounded to the grosz, half away from zero.
    struct Linia {
        qint64 netto = 0; // grosz
        int stawka = 23;
        qint64 vat() const { return (netto * stawka + (netto >= 0 ? 50 : -50)) / 100; }
        qint64 brutto() const { return netto + vat(); }
    };
    static QString kwota(qint64 grosz)
    {
        return vtext::formatNumberExact(grosz * 100, 4, QStringLiteral("#,##0.00"));
    }
    // Appends these lines to the editor's, as the line editor hands them back.
    static void linie(DokFadok *w, const QList<Linia> &linie)
    {
        vui::FlexGrid *g = w->gridPoz();
        int lp = int(fadok::GridLineRows(g).size());
        for (const Linia &l : linie) {
            qint32 row = 0;
            w->WstawWiersz(g, QString(), row);
            row = g->row();
            const auto set = [&](const QString &caption, const QString &text) {
                fadok::GridCellAtSet(g, row, caption, text);
            };
            set(fadok::kLp, QString::number(++lp));
            set(fadok::kIndpro, QStringLiteral("10"));
            set(fadok::kSymbol, QStringLiteral("TOW"));
            set(fadok::kNazwa, QStringLiteral("Towar"));
            set(fadok::kIlosc, QStringLiteral("1"));
            set(fadok::kJm, QStringLiteral("szt"));
            set(fadok::kCenaNetto, kwota(l.netto));
            set(fadok::kCenaBrutto, kwota(l.brutto()));
            set(fadok::kStVat, QString::number(l.stawka));
            set(fadok::kWartNetto, kwota(l.netto));
            set(fadok::kKwotaVat, kwota(l.vat()));
            set(fadok::kWartBrutto, kwota(l.brutto()));
        }
        w->SumujWartosc();
    }
    // Sets the first line's net (its VAT and gross following at its rate).
    static void pierwsza(DokFadok *w, const Linia &l)
    {
        vui::FlexGrid *g = w->gridPoz();
        fadok::GridCellAtSet(g, 1, fadok::kStVat, QString::number(l.stawka));
        fadok::GridCellAtSet(g, 1, fadok::kCenaNetto, kwota(l.netto));
        fadok::GridCellAtSet(g, 1, fadok::kCenaBrutto, kwota(l.brutto()));
        fadok::GridCellAtSet(g, 1, fadok::kWartNetto, kwota(l.netto));
        fadok::GridCellAtSet(g, 1, fadok::kKwotaVat, kwota(l.vat()));
        fadok::GridCellAtSet(g, 1, fadok::kWartBrutto, kwota(l.brutto()));
        w->SumujWartosc();
    }

    // A new document of the register: issue and sale date, the buyer, the payment form (1:
    // Gotówka, which settles at once and ticks "Auto KP"; 2: przelew), its lines.
    DokFadok *nowy(int indrsp, const QDate &data, int forma, const QList<Linia> &l, int indkon = 8)
    {
        DokFadok *w = edytor(indrsp);
        vui::setWindowTag(w, QStringLiteral("Nowy"));
        w->NowyDokument();
        kupujacy(w, indkon);
        w->txtDatawyst()->setValue(data);
        w->txtDatasprz()->setValue(data);
        w->cmbIndfpl()->setValue(forma);
        if (forma == 2)
            w->cmbDni()->setEditText(QStringLiteral("14"));
        linie(w, l);
        return w;
    }
    static void kupujacy(DokFadok *w, int indkon = 8)
    {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT * FROM swkon WHERE Indkon = ?"), { indkon });
        w->WpiszSWKON(rs);
    }
    // A new invoice of register 1 of the date, with the picker's "Wpisz" of the pro-forma; false
    // when the picker did not hand it over.
    bool zProFormy(DokFadok *&e, const QString &pf, const QDate &data, int rejestrPf = 2)
    {
        e = edytor(1);
        vui::setWindowTag(e, QStringLiteral("Nowy"));
        e->NowyDokument();
        e->txtDatawyst()->setValue(data);
        e->txtDatasprz()->setValue(data);
        e->cmbDok()->setValue(QStringLiteral("FVAT"));
        return wczytaj(e, pf, QStringLiteral("dokument"), rejestrPf);
    }
    // The stored document opened with "Popraw", as the list opens it.
    DokFadok *popraw(int indrsp, const QString &numer)
    {
        DokFadok *w = edytor(indrsp);
        vui::setWindowTag(w, QStringLiteral("Popraw"));
        w->PoprawFADOK(indrsp, numer);
        return w;
    }
    // The picker on the pro-forma register hands the pro-forma over, whole or its lines.
    bool wczytaj(DokFadok *w, const QString &numer, const QString &opcja, int rejestrPf = 2)
    {
        auto *p = vui::windows().load<DajFadok>(
            QStringLiteral("dajFADOK"), [] { return new DajFadok; });
        p->setOknoParent(w);
        p->cmbRejestr()->setValue(rejestrPf);
        p->show();
        p->KarRefresh(true); // as opened anew: documents saved since are listed
        const int row = p->DataSource()->findFirst(2, numer);
        if (row < 0)
            return false;
        p->grid()->setRow(row);
        p->Wpisz(opcja);
        return !p->isVisible();
    }
    // The Zapisz button; true when the document was stored (the editor then closes). A stopped
    // save leaves the editor open: it is closed without saving.
    static bool zapisz(DokFadok *w)
    {
        QPointer<DokFadok> g(w);
        uitest::UiHarness::click(w, QStringLiteral("cmdZapisz"));
        if (g && g->isVisible()) {
            g->setZmieniony(false);
            g->close();
            return false;
        }
        return true;
    }
    // The list's delete of a document of the register, every question answered by the rules.
    FadokUsunKoniec usun(int indrsp, const QString &numer)
    {
        rejestr(indrsp);
        return FadokUsunZPytaniami(FadokUsunArgsBiezace(numer), true, {}, nullptr);
    }

    // The number of the register's newest document.
    static QString ostatni(int indrsp)
    {
        return value(QStringLiteral("SELECT Numer FROM fadok WHERE Indrsp = ? ORDER BY rowid DESC "
                                    "LIMIT 1"),
            { indrsp })
            .toString();
    }
    static Currency zaplacono(int indrsp, const QString &numer)
    {
        return money(value(QStringLiteral("SELECT Zaplacono FROM fadok WHERE Indrsp = ? AND "
                                          "Numer = ?"),
            { indrsp, numer }));
    }
    // Σ Ma of the cash documents linked to the document.
    static Currency wplaty(int indrsp, const QString &numer)
    {
        return money(value(QStringLiteral("SELECT sum(Ma) FROM kadok WHERE ZRodzaj = 'SPR' AND "
                                          "ZRejestr = ? AND ZNumer = ?"),
            { indrsp, numer }));
    }
    static QStringList kasa() { return KasaWiersze(); }
    // The closing balance of the cash register's month (the opening balance when it has none).
    static Currency saldoMiesiaca(int rok, int miesiac)
    {
        const QVariant v = value(QStringLiteral(
            "SELECT SaldoKonc FROM kadok WHERE indrka = 1 AND (rok < ? OR (rok = ? AND miesiac <= "
            "?)) ORDER BY rok DESC, miesiac DESC, Val(numer) DESC, rowid DESC LIMIT 1"),
            { rok, rok, miesiac });
        return money(v);
    }
};

} // namespace proforma
