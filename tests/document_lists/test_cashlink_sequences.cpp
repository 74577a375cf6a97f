// The money of every sale in the cash book once, over random sequences of what users do with
// invoices and pro-formas, each step through the editor window (its picker's Wpisz, Popraw, the
// payment form and Auto KP boxes, the Zapisz button), the list's delete and the payment dialog,
// every question answered as the step chose (by its text), with the bank program's lines, closed
// cash months, cash reports, automatic changes switched and another station acting while a
// question is open.
//
// The test keeps its own ledger: each sale by an identity of its own (never by number or buyer),
// the documents that belong to it and which cash and bank entries were received for it. After
// every step it checks, from the stored data: every register's rows chain; every entry stands in
// the period of its date and cash numbers are unique per register and year; every change to an
// entry is one the rule allows at that step (a taken-over entry changed only by a give-back, own
// entries only by their own document's save or delete, links only by a hand-over, a give-back, a
// renumbering or the orphan question); every entry linked to a stored document belongs to that
// document's sale; with Auto KP ticked at a save the document's entries equal its gross but for
// the rule's exceptions; the paid amount is what the rule gives; a kept invoiced pro-forma's paid
// amount never changes; a deleted document leaves linked only entries named in a question; a save
// whose own entries held their target changes none; the questions about another document's
// hand-over and a taken-over receipt left behind are asked exactly when the ledger says so. A
// fixed list of seeds; VELONIS_SEEDS picks others (e.g. "1-1000"); the seed and the step are
// printed on a failure.

#include "proformaworld.h"

#include "sales_document/dokfazap.h"

#include <QRandomGenerator>

#include <map>
#include <set>

using namespace proforma;

namespace {

using Linia = World::Linia;

// A stored document.
struct Dok {
    int indrsp = 0;
    QString numer;
    QString klucz() const { return QString::number(indrsp) + QLatin1Char(':') + numer.toUpper(); }
    bool operator==(const Dok &) const = default;
};

// A cash entry (kadok, keyed by its rowid) or a bank line (bapoz, keyed by -rowid).
struct Wpis {
    QString kwoty; // Ma Wn data rok miesiac numer indrka: what only its own document may change
    QString link; // "reg:NUMER", empty: unlinked
    Currency ma;
    Currency wn;
    bool zamkniety = false; // in a cash report or a closed cash month
    QString numer;
    QString inddok;
    Currency kwota() const { return ma - wn; }
};
using Wpisy = std::map<qint64, Wpis>;

Wpisy wpisy()
{
    Wpisy out;
    dao::Recordset rs = BaseDatabase.openRecordset(QStringLiteral(
        "SELECT rowid, Ma, Wn, data, rok, miesiac, numer, indrka, ZRejestr, ZNumer, Numrap, "
        "Wskzam, Inddok FROM kadok"));
    for (; !rs.eof(); rs.moveNext()) {
        const auto t = [&](int i) { return vtext::cstr(rs.value(i)); };
        Wpis w;
        w.kwoty = QStringList { t(1), t(2), rs.value(3).toDate().toString(Qt::ISODate), t(4), t(5),
            t(6), t(7) }
                      .join(QLatin1Char(' '));
        if (!rs.value(8).isNull())
            w.link = t(8) + QLatin1Char(':') + t(9).toUpper();
        w.ma = World::money(rs.value(1));
        w.wn = World::money(rs.value(2));
        w.zamkniety = !t(10).isEmpty() || rs.value(11).toBool();
        w.numer = t(6);
        w.inddok = t(12);
        out[rs.value(0).toLongLong()] = w;
    }
    rs = BaseDatabase.openRecordset(
        QStringLiteral("SELECT rowid, Ma, ZRejestr, ZNumer FROM bapoz"));
    for (; !rs.eof(); rs.moveNext()) {
        Wpis w;
        w.kwoty = vtext::cstr(rs.value(1));
        if (!rs.value(2).isNull())
            w.link = vtext::cstr(rs.value(2)) + QLatin1Char(':') + vtext::cstr(rs.value(3)).toUpper();
        w.ma = World::money(rs.value(1));
        w.numer = QStringLiteral("bank");
        out[-rs.value(0).toLongLong()] = w;
    }
    return out;
}

// What a step did, as the checks need it.
struct Krok {
    QString opis;
    std::optional<Dok> zapisany; // the document saved (under its number after the save)
    QString przedNumerem; // its number before an edit (renumbering: the old one)
    bool nowy = false;
    bool autoKP = false;
    bool niezmieniony = false; // only the remarks or the buyer changed
    std::optional<Dok> zrodlo; // the pro-forma whose entries the save may take over
    std::optional<Dok> usuniety;
    std::optional<Dok> usunietaProForma; // deleted with the save ("Tak")
    Currency zaplaconoPrzed; // the stored paid amount before an edit
    Currency bruttoPrzed;
    bool zafakturowana = false; // the saved document is a kept, invoiced pro-forma
};

class Przebieg {
public:
    Przebieg(World &w, quint32 seed)
        : w(w)
        , rng(seed)
    {
        // The bank program in every other run.
        ProgramKB = rng.bounded(2) == 0;
    }
    ~Przebieg() { ProgramKB = false; }

    void krok(int i)
    {
        m_nr = i;
        k = Krok();
        w.r.clearRules();
        w.r.clearAsked();
        przed = wpisy();
        m_kasaPrzed = World::kasa();
        const int op = int(rng.bounded(100));
        if (op < 14)
            nowaProForma();
        else if (op < 22)
            fakturaWpisana();
        else if (op < 38)
            fakturaZProFormy();
        else if (op < 42)
            proFormaZProFormy();
        else if (op < 68)
            popraw();
        else if (op < 80)
            usun();
        else if (op < 84)
            korekta();
        else if (op < 88)
            zaplata();
        else if (op < 91)
            wyciag();
        else if (op < 95)
            zamknij();
        else {
            World::automatyczne(rng.bounded(2) == 0);
            k.opis = QStringLiteral("automatyczne zmiany");
        }
        if (!QTest::currentTestFailed())
            sprawdz();
        if (qEnvironmentVariableIsSet("VELONIS_TRACE"))
            qInfo("%d %s | %s", i, qPrintable(k.opis),
                qPrintable(w.r.asked().join(QLatin1Char('|')).left(300)));
    }

    QString opis() const
    {
        return QStringLiteral("krok %1: %2\nprzed:\n%3")
            .arg(m_nr)
            .arg(k.opis, m_kasaPrzed.join(QLatin1Char('\n')));
    }

private:
    World &w;
    QRandomGenerator rng;
    Krok k;
    int m_nr = 0;
    QStringList m_kasaPrzed;
    Wpisy przed;
    int m_sprzedaze = 0;
    std::map<QString, int> m_sprzedaz; // stored document → its sale
    std::map<QString, qint64> m_pierwsza; // stored document → the first line's net as typed
    std::map<qint64, int> m_wlasciciel; // entry → the sale it was received for
    std::map<qint64, Dok> m_przejete; // taken-over entry → the pro-forma it came from
    std::set<QString> m_usunieteProFormy; // pro-formas deleted (by number: a record is detached)
    std::map<QString, Dok> m_zafakturowana; // kept pro-forma → the document holding its entries
    std::map<QString, Currency> m_zaplaconoProFormy; // ... and its paid amount then
    std::set<QString> m_skorygowane; // invoices a correction points to: not edited any more
    std::set<QString> m_wolne[4]; // numbers freed in a register by a delete

    bool pytano(const QString &text) const
    {
        return w.r.asked().join(QLatin1Char('\n')).contains(text);
    }
    QDate data(int miesiac = 0)
    {
        return QDate(2024, miesiac ? miesiac : 11 + int(rng.bounded(2)), 1 + int(rng.bounded(28)));
    }
    Linia linia() { return { 1000 + qint64(rng.bounded(40000)), 23 }; }
    QList<Linia> linie()
    {
        QList<Linia> l { linia() };
        if (rng.bounded(2) == 0)
            l << linia();
        return l;
    }
    static QList<Dok> zapisane(int indrsp = 0)
    {
        QList<Dok> out;
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT Indrsp, Numer FROM fadok WHERE ? = 0 OR Indrsp = ? ORDER BY "
                           "rowid"),
            { indrsp, indrsp });
        for (; !rs.eof(); rs.moveNext())
            out << Dok { rs.value(0).toInt(), rs.value(1).toString() };
        return out;
    }
    template <typename F>
    std::optional<Dok> wybierz(const QList<Dok> &z, F ok)
    {
        QList<Dok> c;
        for (const Dok &d : z)
            if (ok(d))
                c << d;
        if (c.isEmpty())
            return std::nullopt;
        return c.at(int(rng.bounded(int(c.size()))));
    }
    static QString inddok(const Dok &d)
    {
        return World::value(QStringLiteral("SELECT Inddok FROM fadok WHERE Indrsp = ? AND Numer = ?"),
            { d.indrsp, d.numer })
            .toString();
    }
    static Currency brutto(const Dok &d)
    {
        return World::money(World::value(
            QStringLiteral("SELECT WartBrutto FROM fadok WHERE Indrsp = ? AND Numer = ?"),
            { d.indrsp, d.numer }));
    }
    static bool odRazu(const Dok &d)
    {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT Indfpl, TerDni FROM fadok WHERE Indrsp = ? AND Numer = ?"),
            { d.indrsp, d.numer });
        return !rs.eof() && rs.value(0).toInt() == 1 && rs.value(1).toInt() == 0;
    }
    static bool stored(const Dok &d)
    {
        return World::value(QStringLiteral("SELECT count(*) FROM fadok WHERE Indrsp = ? AND Numer = ?"),
                   { d.indrsp, d.numer })
                   .toInt()
            > 0;
    }
    int nowaSprzedaz() { return ++m_sprzedaze; }
    void przypisz(const Dok &d, int sprzedaz, qint64 pierwsza)
    {
        m_sprzedaz[d.klucz()] = sprzedaz;
        m_pierwsza[d.klucz()] = pierwsza;
    }
    // A new document of the register saved with Zapisz: the step's and the ledger's record of it
    // (its sale: the one given, else a new one); nothing when the save stopped.
    std::optional<Dok> zapiszNowy(
        DokFadok *e, int rejestr, qint64 pierwsza, std::optional<int> sprzedaz = std::nullopt)
    {
        const bool autoKP = e->cbAutoKP()->isChecked();
        if (!World::zapisz(e))
            return std::nullopt;
        const Dok dok { rejestr, World::ostatni(rejestr) };
        k.zapisany = dok;
        k.nowy = true;
        k.autoKP = autoKP;
        przypisz(dok, sprzedaz ? *sprzedaz : nowaSprzedaz(), pierwsza);
        m_wolne[rejestr].erase(dok.numer.toUpper());
        return dok;
    }
    // The answers a user who goes on gives to what any step may meet.
    void zwykleOdpowiedzi()
    {
        w.r.rule(kZostanie, vui::Answer::Yes);
        w.r.rule(kEdycjaNumeru, vui::Answer::Yes);
        w.r.rule(QStringLiteral("utraty chronologii numeracji"), vui::Answer::Yes);
        w.r.rule(kWiele, vui::Answer::Ok);
        w.r.rule(kZamknietyKasowy, vui::Answer::Ok);
        w.r.rule(kTylkoOstatni, rng.bounded(3) ? vui::Answer::Yes : vui::Answer::No);
        w.r.rule(kRozne, rng.bounded(4) ? vui::Answer::Yes : vui::Answer::No);
        w.r.rule(kSierota,
            std::array { vui::Answer::Yes, vui::Answer::No, vui::Answer::Cancel }[rng.bounded(3)]);
        w.r.rule(kWyzerowac,
            std::array { vui::Answer::Yes, vui::Answer::No, vui::Answer::Cancel }[rng.bounded(3)]);
        w.r.rule(kPrzeniesione, rng.bounded(3) ? vui::Answer::Yes : vui::Answer::No);
        w.r.rule(kPozostanie, rng.bounded(4) ? vui::Answer::Yes : vui::Answer::No);
        w.r.rule(kWRaporcie, rng.bounded(4) ? vui::Answer::Yes : vui::Answer::No);
        w.r.rule(kWRaporcieWiele, rng.bounded(4) ? vui::Answer::Yes : vui::Answer::No);
        w.r.rule(QStringLiteral("pozostanie powiązana z numerem usuwanego"), vui::Answer::Yes);
        // Another station puts an entry into a cash report while a question is open.
        if (rng.bounded(6) == 0) {
            const QString path = w.h.databasePath();
            const auto inna = [path] {
                dao::Database other = dao::Database::open(path);
                other.execute(QStringLiteral("UPDATE kadok SET Numrap = 'R/9' WHERE rowid = (SELECT "
                                             "max(rowid) FROM kadok)"));
                other.close();
            };
            for (const QString &q : { kUsunacProForme, kRozne, kSierota, kWyzerowac })
                w.r.rule(q, rng.bounded(2) ? vui::Answer::Yes : vui::Answer::No, inna);
            k.opis += QStringLiteral(" [inne stanowisko]");
        }
    }
    // The editor saved: the step's record of it.
    void zapisano(DokFadok *e, const Dok &d, bool nowy)
    {
        k.zapisany = d;
        k.nowy = nowy;
        k.autoKP = e->cbAutoKP()->isChecked();
    }

    void nowaProForma()
    {
        zwykleOdpowiedzi();
        const int rejestr = rng.bounded(4) == 0 ? 3 : 2;
        const int forma = rng.bounded(3) ? 1 : 2;
        const QList<Linia> l = linie();
        const QDate d = data();
        k.opis = QStringLiteral("pro-forma r%1 %2 forma %3").arg(rejestr).arg(d.toString(Qt::ISODate)).arg(forma);
        DokFadok *e = w.nowy(rejestr, d, forma, l, rng.bounded(2) ? 8 : 9);
        if (rng.bounded(6) == 0)
            e->cbAutoKP()->setChecked(false);
        zapiszNowy(e, rejestr, l.first().netto);
    }

    void fakturaWpisana()
    {
        zwykleOdpowiedzi();
        const int forma = rng.bounded(2) ? 1 : 2;
        const QList<Linia> l = linie();
        k.opis = QStringLiteral("faktura wpisana forma %1").arg(forma);
        DokFadok *e = w.nowy(1, data(12), forma, l);
        if (rng.bounded(6) == 0)
            e->cbAutoKP()->setChecked(false);
        zapiszNowy(e, 1, l.first().netto);
    }

    // An invoice from a stored pro-forma (Tak or Nie to its removal), its gross equal, higher or
    // lower, Auto KP as the form ticks it or not.
    void fakturaZProFormy()
    {
        const std::optional<Dok> pf = wybierz(zapisane(), [](const Dok &d) { return d.indrsp != 1; });
        if (!pf)
            return nowaProForma();
        zwykleOdpowiedzi();
        const bool usunac = rng.bounded(2) == 0;
        w.r.rule(kUsunacProForme + pf->numer, usunac ? vui::Answer::Yes : vui::Answer::No);
        const int kwota = int(rng.bounded(3));
        k.opis = QStringLiteral("faktura z pro-formy %1 (usunąć %2, kwota %3)")
                     .arg(pf->klucz())
                     .arg(usunac)
                     .arg(kwota);
        const bool zafakturowana = m_zafakturowana.count(pf->klucz()) > 0;
        DokFadok *e = nullptr;
        QVERIFY(w.zProFormy(e, pf->numer, data(12), pf->indrsp));
        if (kwota == 1)
            World::linie(e, { linia() });
        else if (kwota == 2)
            World::pierwsza(e, { 500, 23 });
        if (rng.bounded(6) == 0)
            e->cbAutoKP()->setChecked(false);
        const qint64 pierwsza = kwota == 2 ? 500 : m_pierwsza[pf->klucz()];
        // Made from the pro-forma it is the pro-forma's sale; saved as an ordinary document (the
        // pro-forma's entries another document's) it is a sale of its own.
        if (!zafakturowana)
            k.zrodlo = *pf;
        const std::optional<Dok> dok = zapiszNowy(e, 1, pierwsza,
            zafakturowana ? std::nullopt : std::optional<int>(m_sprzedaz[pf->klucz()]));
        // Asked about another document's hand-over exactly when the records say so.
        QCOMPARE(pytano(kPrzeniesione), zafakturowana);
        if (!dok)
            return;
        if (usunac && !stored(*pf)) {
            k.usunietaProForma = *pf;
            usunietyDokument(*pf);
        }
    }

    // A pro-forma made from a pro-forma (Wpisz): its lines only; Tak or Nie to the old one.
    void proFormaZProFormy()
    {
        const std::optional<Dok> pf = wybierz(zapisane(2), [](const Dok &) { return true; });
        if (!pf)
            return nowaProForma();
        zwykleOdpowiedzi();
        const bool usunac = rng.bounded(2) == 0;
        w.r.rule(kUsunacProForme + pf->numer, usunac ? vui::Answer::Yes : vui::Answer::No);
        k.opis = QStringLiteral("pro-forma z pro-formy %1 (usunąć %2)").arg(pf->klucz()).arg(usunac);
        DokFadok *e = w.edytor(2);
        vui::setWindowTag(e, QStringLiteral("Nowy"));
        e->NowyDokument();
        const QDate d = data();
        e->txtDatawyst()->setValue(d);
        e->txtDatasprz()->setValue(d);
        QVERIFY(w.wczytaj(e, pf->numer, QStringLiteral("dokument"), 2));
        if (!zapiszNowy(e, 2, m_pierwsza[pf->klucz()]))
            return;
        if (usunac && !stored(*pf)) {
            k.usunietaProForma = *pf;
            usunietyDokument(*pf);
        }
    }

    // Popraw on any document that may be edited, one change, Zapisz.
    void popraw()
    {
        const std::optional<Dok> d = wybierz(zapisane(), [&](const Dok &x) {
            return !m_skorygowane.count(x.klucz()) && !inddok(x).startsWith(QLatin1Char('K'));
        });
        if (!d)
            return fakturaWpisana();
        zwykleOdpowiedzi();
        const int zmiana = int(rng.bounded(11));
        static const char *nazwy[] = { "w górę", "w dół", "z powrotem", "poniżej wpłat",
            "bez zmian", "nabywca", "forma płatności", "Auto KP", "data w miesiącu",
            "data w innym miesiącu", "numer" };
        k.opis = QStringLiteral("popraw %1: %2").arg(d->klucz(), QString::fromLatin1(nazwy[zmiana]));
        k.zaplaconoPrzed = World::zaplacono(d->indrsp, d->numer);
        k.bruttoPrzed = brutto(*d);
        k.przedNumerem = d->numer;
        k.zafakturowana = m_zafakturowana.count(d->klucz()) > 0;
        DokFadok *e = w.popraw(d->indrsp, d->numer);
        QString numer = d->numer;
        switch (zmiana) {
        case 0:
            World::linie(e, { linia() });
            break;
        case 1:
            World::pierwsza(e, { 100 + qint64(rng.bounded(3000)), 23 });
            break;
        case 2:
            World::pierwsza(e, { m_pierwsza[d->klucz()], 23 });
            break;
        case 3:
            World::pierwsza(e, { 10, 23 });
            break;
        case 4:
            e->txtUwagi()->setPlainText(QStringLiteral("uwagi %1").arg(m_nr));
            k.niezmieniony = true;
            break;
        case 5: {
            // The buyer's card brings its own payment form: the one on the document is chosen
            // again, as the user does.
            const QVariant forma = e->cmbIndfpl()->Value();
            const QString dni = e->cmbDni()->currentText();
            const bool autoKP = e->cbAutoKP()->isChecked();
            World::kupujacy(e, rng.bounded(2) ? 8 : 9);
            e->cmbIndfpl()->setValue(forma);
            e->cmbDni()->setEditText(dni);
            e->cbAutoKP()->setChecked(autoKP);
            k.niezmieniony = true;
            break;
        }
        case 6:
            e->cmbIndfpl()->setValue(World::value(QStringLiteral("SELECT Indfpl FROM fadok WHERE "
                                                                 "Indrsp = ? AND Numer = ?"),
                                         { d->indrsp, d->numer })
                        .toInt()
                    == 1
                ? 2
                : 1);
            if (e->cmbIndfpl()->Value().toInt() == 2)
                e->cmbDni()->setEditText(QStringLiteral("14"));
            break;
        case 7:
            e->cbAutoKP()->setChecked(!e->cbAutoKP()->isChecked());
            k.niezmieniony = true;
            break;
        case 8:
        case 9: {
            const QDate stara = e->txtDatawyst()->Value().toDate();
            const QDate nowa = zmiana == 8 ? QDate(stara.year(), stara.month(), 1 + int(rng.bounded(28)))
                                           : data(stara.month() == 11 ? 12 : 11);
            e->txtDatawyst()->setValue(nowa);
            e->txtDatasprz()->setValue(nowa);
            break;
        }
        case 10: {
            // A number freed by a delete when there is one, else a new one.
            std::set<QString> &wolne = m_wolne[d->indrsp];
            numer = wolne.empty() || rng.bounded(3) == 0
                ? QStringLiteral("%1/2024").arg(60 + m_nr)
                : *std::next(wolne.begin(), int(rng.bounded(int(wolne.size()))));
            e->txtNumer()->setText(numer);
            break;
        }
        }
        const bool autoKP = e->cbAutoKP()->isChecked();
        if (!World::zapisz(e))
            return;
        const Dok dok { d->indrsp, numer };
        QVERIFY2(stored(dok), qPrintable(numer));
        k.zapisany = dok;
        k.autoKP = autoKP;
        if (!(dok == *d))
            przenumerowany(*d, dok);
    }

    void przenumerowany(const Dok &stary, const Dok &nowy)
    {
        m_sprzedaz[nowy.klucz()] = m_sprzedaz[stary.klucz()];
        m_pierwsza[nowy.klucz()] = m_pierwsza[stary.klucz()];
        m_sprzedaz.erase(stary.klucz());
        m_wolne[stary.indrsp].insert(stary.numer.toUpper());
        m_wolne[nowy.indrsp].erase(nowy.numer.toUpper());
        // Its records follow it: as a kept pro-forma and as the document holding them.
        if (auto it = m_zafakturowana.find(stary.klucz()); it != m_zafakturowana.end()) {
            m_zafakturowana[nowy.klucz()] = it->second;
            m_zaplaconoProFormy[nowy.klucz()] = m_zaplaconoProFormy[stary.klucz()];
            m_zafakturowana.erase(it);
        }
        for (auto &[pf, dok] : m_zafakturowana)
            if (dok == stary)
                dok = nowy;
        // A detached record names a deleted pro-forma: a later one renumbered is another sale.
        for (auto &[row, pf] : m_przejete)
            if (pf == stary && !odlaczony(row))
                pf = nowy;
        if (m_skorygowane.erase(stary.klucz()))
            m_skorygowane.insert(nowy.klucz());
    }

    void usunietyDokument(const Dok &d)
    {
        m_sprzedaz.erase(d.klucz());
        m_wolne[d.indrsp].insert(d.numer.toUpper());
        m_zafakturowana.erase(d.klucz());
        for (auto it = m_zafakturowana.begin(); it != m_zafakturowana.end();)
            it = it->second == d ? m_zafakturowana.erase(it) : std::next(it);
        // A pro-forma gone: the records naming it are detached.
        for (const auto &[row, pf] : m_przejete)
            if (pf == d)
                m_usunieteProFormy.insert(pf.klucz() + QStringLiteral("#") + QString::number(row));
    }
    bool odlaczony(qint64 row) const
    {
        auto it = m_przejete.find(row);
        return it != m_przejete.end()
            && m_usunieteProFormy.count(it->second.klucz() + QStringLiteral("#") + QString::number(row));
    }

    void usun()
    {
        const std::optional<Dok> d = wybierz(zapisane(), [&](const Dok &x) {
            return !m_skorygowane.count(x.klucz());
        });
        if (!d)
            return fakturaWpisana();
        zwykleOdpowiedzi();
        k.opis = QStringLiteral("usuń %1").arg(d->klucz());
        k.usuniety = *d;
        // A taken-over receipt of a deleted pro-forma stays after the question naming it; one whose
        // pro-forma is stored goes back without one.
        bool pozostanie = false;
        for (const auto &[row, wpis] : przed)
            if (row > 0 && wpis.link == d->klucz() && m_przejete.count(row))
                pozostanie = pozostanie || odlaczony(row) || !stored(m_przejete.at(row));
        const FadokUsunKoniec koniec = w.usun(d->indrsp, d->numer);
        QCOMPARE(pytano(QStringLiteral(" pozostanie w rejestrze kasowym")), pozostanie);
        if (koniec != FadokUsunKoniec::Usunieto) {
            QVERIFY(stored(*d));
            k.usuniety.reset();
            return;
        }
        QVERIFY(!stored(*d));
        usunietyDokument(*d);
    }

    // A correction of an invoice lowering its first line: a KW of the difference with Auto KP.
    void korekta()
    {
        const std::optional<Dok> f = wybierz(zapisane(1), [&](const Dok &x) {
            return !m_skorygowane.count(x.klucz()) && inddok(x) == QLatin1String("FVAT");
        });
        if (!f)
            return fakturaWpisana();
        zwykleOdpowiedzi();
        k.opis = QStringLiteral("korekta %1").arg(f->klucz());
        DokFadok *e = w.edytor(1);
        vui::setWindowTag(e, QStringLiteral("Nowy"));
        e->NowyDokument();
        e->cmbDok()->setValue(QStringLiteral("KFVAT"));
        e->txtDatawyst()->setValue(QDate(2024, 12, 28));
        e->txtDatasprz()->setValue(QDate(2024, 12, 28));
        auto *p = vui::windows().load<DajFadok>(
            QStringLiteral("dajFADOK"), [] { return new DajFadok; });
        p->setOknoParent(e);
        p->cmbRejestr()->setValue(1);
        p->show();
        p->KarRefresh(true);
        p->grid()->setRow(p->DataSource()->findFirst(2, f->numer));
        p->Wpisz(QStringLiteral("dokument"));
        World::pierwsza(e, { 100, 23 });
        e->txtUwagi()->setPlainText(QStringLiteral("Powód korekty: rabat"));
        const std::optional<Dok> dok = zapiszNowy(e, 1, 100, m_sprzedaz[f->klucz()]);
        if (!dok)
            return;
        m_skorygowane.insert(f->klucz());
        m_skorygowane.insert(dok->klucz());
    }

    // The payment dialog: the paid amount typed.
    void zaplata()
    {
        const std::optional<Dok> d = wybierz(zapisane(1), [&](const Dok &x) {
            return inddok(x) == QLatin1String("FVAT");
        });
        if (!d)
            return fakturaWpisana();
        const Currency kwota = Currency::fromRaw(qint64(rng.bounded(50000)) * 100);
        k.opis = QStringLiteral("zapłata %1: %2").arg(d->klucz(), World::kwota(kwota.raw() / 100));
        World::rejestr(1);
        w.h.onModal(QStringLiteral("dokFAZAP"), [&](QDialog &dialog) {
            auto &z = dynamic_cast<DokFazap &>(dialog);
            z.txtZaplacono()->setValue(QVariant::fromValue(kwota));
            z.txtZaplacono_LostFocus();
            z.cmdZapisz_Click();
        });
        DokFazapPokaz(1, QStringLiteral("FVAT"), d->numer);
        QCOMPARE(w.h.pendingModals(), 0);
        QCOMPARE(World::zaplacono(1, d->numer), kwota);
    }

    // The bank program settles a document by transfer: a statement line linked to it.
    void wyciag()
    {
        const std::optional<Dok> d = ProgramKB ? wybierz(zapisane(), [&](const Dok &x) {
            return x.indrsp != 1 && !m_zafakturowana.count(x.klucz());
        })
                                               : std::nullopt;
        if (!d)
            return zamknij();
        const Currency kwota = brutto(*d);
        k.opis = QStringLiteral("wyciąg %1").arg(d->klucz());
        World::exec("INSERT INTO bapoz (Ma, ZRodzaj, ZRejestr, ZNumer) VALUES (?, 'SPR', ?, ?)",
            { QVariant::fromValue(kwota), d->indrsp, d->numer });
        const qint64 row = -World::value(QStringLiteral("SELECT max(rowid) FROM bapoz")).toLongLong();
        m_wlasciciel[row] = m_sprzedaz[d->klucz()];
        przed = wpisy();
    }

    // The cash program closes November, or puts an entry into a cash report.
    void zamknij()
    {
        if (rng.bounded(2) == 0) {
            k.opis = QStringLiteral("listopad zamknięty");
            World::exec("UPDATE kadok SET Wskzam = -1 WHERE miesiac = 11");
        } else {
            k.opis = QStringLiteral("raport kasowy");
            const int n = World::value(QStringLiteral("SELECT count(*) FROM kadok")).toInt();
            if (n > 0)
                World::exec("UPDATE kadok SET Numrap = 'R/1' WHERE rowid = (SELECT rowid FROM "
                            "kadok ORDER BY rowid LIMIT 1 OFFSET ?)",
                    { int(rng.bounded(n)) });
        }
    }

    // Σ Ma − Wn and Σ Ma of the entries linked to a document.
    static std::pair<Currency, Currency> sumy(const Wpisy &z, const Dok &d)
    {
        std::pair<Currency, Currency> out;
        for (const auto &[row, wpis] : z)
            if (wpis.link == d.klucz()) {
                out.first += wpis.kwota();
                out.second += wpis.ma;
            }
        return out;
    }

    void sprawdz()
    {
        QVERIFY2(w.r.faults().isEmpty(), qPrintable(w.r.faults().join(QLatin1Char('\n'))));
        const Wpisy po = wpisy();
        const QString dk = k.zapisany ? k.zapisany->klucz() : QString();
        const QString dp = k.zapisany ? Dok { k.zapisany->indrsp, k.przedNumerem }.klucz() : QString();
        // A document deleted: from the list, or the pro-forma deleted with a save.
        const QString xk = k.usuniety ? k.usuniety->klucz()
            : k.usunietaProForma      ? k.usunietaProForma->klucz()
                                      : QString();
        const QString zk = k.zrodlo ? k.zrodlo->klucz() : QString();
        // The rows linked to the document before its save (an edit: its old number; a new
        // document: its number's orphans) and the taken-over ones among them.
        const QString wlasny = k.nowy ? dk : dp;
        bool zmianaWpisow = k.nowy;
        int wlasne = 0;
        bool wlasnyZamkniety = false;
        Currency t;
        for (const auto &[row, wpis] : przed) {
            if (wpis.link.isEmpty() || (wpis.link != wlasny && wpis.link != dk))
                continue;
            if (m_przejete.count(row)) {
                t += wpis.kwota();
            } else if (row > 0 && wpis.link == wlasny) {
                ++wlasne;
                wlasnyZamkniety = wlasnyZamkniety || wpis.zamkniety;
            }
        }
        // Every change to an entry is one the rule allows at this step.
        for (const auto &[row, b] : przed) {
            const auto it = po.find(row);
            const bool przejety = m_przejete.count(row) > 0;
            const QString kto = QStringLiteral("wpis %1 (%2 %3): ").arg(row).arg(b.inddok, b.numer);
            if (it == po.end()) {
                QVERIFY2(!przejety && (b.link == wlasny || b.link == xk) && !b.link.isEmpty(),
                    qPrintable(kto + QStringLiteral("usunięty")));
                zmianaWpisow = zmianaWpisow || b.link == wlasny;
                continue;
            }
            const Wpis &a = it->second;
            if (a.kwoty != b.kwoty) {
                QVERIFY2(!przejety && !b.link.isEmpty() && (b.link == wlasny || b.link == xk),
                    qPrintable(kto + b.kwoty + QStringLiteral(" -> ") + a.kwoty));
                if (b.link == xk)
                    QVERIFY2(a.ma.isZero() && a.wn.isZero(), qPrintable(kto + a.kwoty));
                QVERIFY2(!k.niezmieniony || !trzymal(), qPrintable(kto + QStringLiteral("ponowny zapis")));
                zmianaWpisow = true;
            }
            if (a.link != b.link) {
                // A renumbering only takes the links along; any other move of the document's
                // entries counts.
                const bool przenumerowanie = k.zapisany && b.link == dp && a.link == dk;
                zmianaWpisow = zmianaWpisow
                    || (!przenumerowanie && (b.link == wlasny || b.link == dk || a.link == dk));
                if (!zk.isEmpty() && b.link == zk && a.link == dk) {
                    // The hand-over: the pro-forma's entry becomes the document's.
                    QCOMPARE(m_sprzedaz.at(dk), m_wlasciciel[row]);
                    m_przejete[row] = *k.zrodlo;
                    // The pro-forma deleted with the save: its record is detached at once.
                    if (k.usunietaProForma && *k.usunietaProForma == *k.zrodlo)
                        m_usunieteProFormy.insert(
                            k.zrodlo->klucz() + QStringLiteral("#") + QString::number(row));
                } else if (!xk.isEmpty() && b.link == xk && przejety) {
                    // The give-back: to the stored pro-forma of the same sale.
                    QVERIFY2(m_sprzedaz.count(a.link) && m_sprzedaz.at(a.link) == m_wlasciciel[row],
                        qPrintable(kto + a.link));
                    m_przejete.erase(row);
                } else if (przenumerowanie) {
                    // The renumbering: its entries follow.
                } else if (k.zapisany && b.link == dk && a.link.isEmpty()) {
                    // An orphan of the number unlinked (Tak).
                    QVERIFY(pytano(kSierota));
                    m_przejete.erase(row);
                } else {
                    QFAIL(qPrintable(kto + b.link + QStringLiteral(" -> ") + a.link));
                }
            }
        }
        // New entries: only a save writes them, linked to the document saved.
        for (const auto &[row, a] : po) {
            if (przed.count(row))
                continue;
            if (row < 0)
                QFAIL("a bank line appeared");
            QVERIFY2(k.zapisany && a.link == dk, qPrintable(a.link));
            m_wlasciciel[row] = m_sprzedaz.at(dk);
            zmianaWpisow = true;
        }
        // Orphans kept (Nie) belong to the document's sale from now on.
        if (k.zapisany && stored(*k.zapisany))
            for (const auto &[row, a] : po)
                if (a.link == dk && przed.count(row) && przed.at(row).link == dk
                    && (k.nowy || dp != dk)) {
                    m_wlasciciel[row] = m_sprzedaz.at(dk);
                    m_przejete.erase(row); // adopted: the document's own
                }

        // Every entry linked to a stored document belongs to that document's sale.
        for (const auto &[row, a] : po)
            if (!a.link.isEmpty() && m_sprzedaz.count(a.link))
                QVERIFY2(m_wlasciciel.count(row) && m_wlasciciel.at(row) == m_sprzedaz.at(a.link),
                    qPrintable(QStringLiteral("wpis %1 %2 %3 należy do sprzedaży %4, dokument %5")
                            .arg(row)
                            .arg(a.inddok, a.numer)
                            .arg(m_wlasciciel.count(row) ? m_wlasciciel.at(row) : -1)
                            .arg(m_sprzedaz.at(a.link))));

        // A deleted document leaves linked only entries a question named.
        if (!xk.isEmpty()) {
            for (const auto &[row, a] : po) {
                if (a.link != xk)
                    continue;
                const QString nazwa = row > 0 ? a.inddok + QStringLiteral(" Nr ") + a.numer
                                              : QStringLiteral("z wyciągu bankowego");
                QVERIFY2(pytano(nazwa), qPrintable(nazwa));
            }
        }

        if (k.zapisany && stored(*k.zapisany)) {
            const Dok &d = *k.zapisany;
            const Currency g = brutto(d);
            const auto [saldo, ma] = sumy(po, d);
            // With Auto KP the entries equal the gross, but for the rule's exceptions.
            const bool wyjatek = k.zafakturowana || m_zafakturowana.count(d.klucz())
                || wlasnyZamkniety || wlasne > 1 || pytano(kTylkoOstatni) || pytano(kRozne)
                || pytano(kWyzerowac) || pytano(kSierota) || pytano(kWiele)
                || bankWlasny(po, d);
            if (k.autoKP && !wyjatek)
                QVERIFY2(saldo == g,
                    qPrintable(QStringLiteral("%1: wpisy %2, brutto %3")
                            .arg(d.klucz(), World::kwota(saldo.raw() / 100), World::kwota(g.raw() / 100))));
            // The paid amount as the rule gives it.
            const Currency zaplacono = World::zaplacono(d.indrsp, d.numer);
            const bool odR = odRazu(d);
            const auto przeliczone = [&] { return odR ? std::max(ma, g) : ma; };
            Currency oczekiwane;
            if (k.zafakturowana || (!k.nowy && m_zafakturowana.count(d.klucz())))
                oczekiwane = k.zaplaconoPrzed;
            else if (zmianaWpisow)
                oczekiwane = przeliczone();
            else if (k.zaplaconoPrzed == ma)
                oczekiwane = ma;
            else if (odR && k.zaplaconoPrzed == std::max(ma, k.bruttoPrzed))
                oczekiwane = przeliczone();
            else
                oczekiwane = k.zaplaconoPrzed;
            QVERIFY2(zaplacono == oczekiwane,
                qPrintable(QStringLiteral("%1: zapłacono %2, oczekiwane %3")
                        .arg(d.klucz(), World::kwota(zaplacono.raw() / 100),
                            World::kwota(oczekiwane.raw() / 100))));
            // The amount question names the gross as it is.
            for (const QString &q : w.r.asked())
                if (q.contains(kRozne))
                    QVERIFY2(q.contains(QStringLiteral("wartości faktury (") + World::kwota(g.raw() / 100)),
                        qPrintable(q));
            // A kept pro-forma whose entries another document took over is invoiced from now on.
            if (k.zrodlo && stored(*k.zrodlo) && !m_zafakturowana.count(k.zrodlo->klucz())) {
                bool przejal = false;
                for (const auto &[row, pf] : m_przejete)
                    przejal = przejal || (pf == *k.zrodlo && po.count(row) && po.at(row).link == dk);
                if (przejal) {
                    m_zafakturowana[k.zrodlo->klucz()] = d;
                    m_zaplaconoProFormy[k.zrodlo->klucz()] = World::zaplacono(k.zrodlo->indrsp, k.zrodlo->numer);
                }
            }
        }
        // A deleted document that held a pro-forma's entries: the pro-forma is not invoiced.
        for (auto it = m_zafakturowana.begin(); it != m_zafakturowana.end();)
            it = stored(it->second) ? std::next(it) : m_zafakturowana.erase(it);
        // A kept invoiced pro-forma's paid amount never changes.
        for (const auto &[pf, dok] : m_zafakturowana) {
            const Dok p { pf.section(QLatin1Char(':'), 0, 0).toInt(), pf.section(QLatin1Char(':'), 1) };
            if (stored(p))
                QVERIFY2(World::zaplacono(p.indrsp, p.numer) == m_zaplaconoProFormy[pf], qPrintable(pf));
        }

        // Balances chain; every entry in the period of its date; numbers unique a year.
        dao::Recordset rs = BaseDatabase.openRecordset(QStringLiteral(
            "SELECT numer, SaldoPocz, SaldoKonc, Ma, Wn, rok, miesiac, data FROM kadok WHERE "
            "indrka = 1 ORDER BY rok, miesiac, Val(numer), rowid"));
        std::optional<Currency> saldo;
        for (; !rs.eof(); rs.moveNext()) {
            const Currency pocz = World::money(rs.value(1));
            const Currency konc = World::money(rs.value(2));
            QVERIFY2(!saldo || pocz == *saldo, qPrintable(rs.value(0).toString()));
            QVERIFY2(konc == pocz + World::money(rs.value(3)) - World::money(rs.value(4)),
                qPrintable(rs.value(0).toString()));
            const QDate d = rs.value(7).toDate();
            QCOMPARE(rs.value(5).toInt() * 100 + rs.value(6).toInt(), d.year() * 100 + d.month());
            saldo = konc;
        }
        QCOMPARE(World::value(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM kadok GROUP BY "
                                             "indrka, rok, numer HAVING count(*) > 1)"))
                     .toInt(),
            0);
    }

    // The document holds bank lines of its own (not taken over): they do not lower the target.
    bool bankWlasny(const Wpisy &z, const Dok &d) const
    {
        for (const auto &[row, wpis] : z)
            if (row < 0 && wpis.link == d.klucz() && !m_przejete.count(row))
                return true;
        return false;
    }

    // Whether the saved document's own entries held their target before an unchanged save:
    // Auto KP, not a kept invoiced pro-forma, and its entries equal to the gross with at most one
    // own entry, or the taken-over ones alone covering it.
    bool trzymal() const
    {
        if (!k.zapisany || !k.autoKP || k.zafakturowana)
            return false;
        const Dok stary { k.zapisany->indrsp, k.przedNumerem };
        Currency t;
        Currency o;
        int wlasne = 0;
        for (const auto &[row, wpis] : przed) {
            if (wpis.link != stary.klucz())
                continue;
            if (row < 0 && !m_przejete.count(row))
                return false; // its own bank lines: the target does not see them
            if (m_przejete.count(row)) {
                t += wpis.kwota();
            } else {
                o += wpis.kwota();
                ++wlasne;
            }
        }
        return (wlasne <= 1 && t + o == k.bruttoPrzed && (wlasne == 1 || t == k.bruttoPrzed))
            || (wlasne == 0 && t >= k.bruttoPrzed);
    }
};

} // namespace

class TestCashLinkSequences : public QObject {
    Q_OBJECT

private slots:
    void moneyOnce_data();
    void moneyOnce();
};

void TestCashLinkSequences::moneyOnce_data()
{
    QTest::addColumn<quint32>("seed");
    // VELONIS_SEEDS="5,17" or "1-1000" runs those seeds instead (a failure names its seed). Each
    // of these failed on the link that told receipts apart by their description: 7 (a deleted
    // paid pro-forma left its receipt), 9 (a second invoice of an invoiced pro-forma not asked
    // about), 4 (an invoice edited below its receipts kept its own), 1 (Auto KP ticked at an edit
    // wrote nothing), 2 (a pro-forma made from a paid one took its receipts), 23 (bank lines left
    // behind by a delete without a question).
    QList<quint32> seeds { 1u, 2u, 3u, 4u, 5u, 7u, 9u, 11u, 13u, 23u, 42u, 69u, 86u, 99u, 106u,
        113u, 178u, 2024u };
    if (qEnvironmentVariableIsSet("VELONIS_SEEDS")) {
        seeds.clear();
        for (const QString &s : qEnvironmentVariable("VELONIS_SEEDS").split(QLatin1Char(','))) {
            const QStringList range = s.trimmed().split(QLatin1Char('-'));
            for (quint32 n = range.first().toUInt(); n <= range.last().toUInt(); ++n)
                seeds << n;
        }
    }
    for (const quint32 seed : seeds)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestCashLinkSequences::moneyOnce()
{
    QFETCH(quint32, seed);
    World w;
    World::exec("INSERT INTO swrsp (Indrsp, nazwa, Dokumenty, PodstawaVAT, SposobVAT, MiesiacVAT, "
                "NumAuto, NumEdycja, NumSzablon, NumMiesieczna, StartDok, Startblok, KasaIndrka, "
                "KasaKPIndopk, KasaKWIndopk, KasaAutoMod) VALUES (3, 'Pro-forma eksport', 'FPRO;', "
                "'NETTO', 'POZYCJA', 0, -1, -1, 'Numer/Rok[4]', 0, 'FPRO', 0, 1, 1, 2, 0)");
    Przebieg p(w, seed);
    for (int i = 0; i < 60; ++i) {
        p.krok(i);
        if (QTest::currentTestFailed()) {
            qInfo("seed %u, %s", seed, qPrintable(p.opis()));
            qInfo("%s", qPrintable(w.r.asked().join(QLatin1Char('\n'))));
            qInfo("%s", qPrintable(World::kasa().join(QLatin1Char('\n'))));
            qInfo("%s", qPrintable(World::value(QStringLiteral("SELECT group_concat(Indrsp || ':' || Numer || ':' || Inddok || ':' || WartBrutto || ':' || Zaplacono, ' ') FROM fadok")).toString()));
            return;
        }
    }
}

QTEST_MAIN(TestCashLinkSequences)
#include "test_cashlink_sequences.moc"
