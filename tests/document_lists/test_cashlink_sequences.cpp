// The money of every sale in the cash book once, over random sequences of what users do with paid
// pro-formas and invoices, each step through the editor window, its picker, "Popraw", the Zapisz
// button and the list's delete, every question answered as the step chose. The test keeps its own
// ledger of money received and, after every step, checks: each cash register's balances follow
// one from another and add up to the ledger; the receipts of each sale (its invoice's and those
// still its pro-forma's) are what was paid for it; each invoice's paid amount is its receipts or
// what its payment form settles; a kept pro-forma's paid amount does not change after its
// receipts are taken over; a receipt taken over from a pro-forma keeps its amount, date, period
// and number; every receipt stands in the month of its date; a re-save changes no cash document
// and no paid amount. A fixed list of seeds; the seed and the step are printed on a failure.

#include "proformaworld.h"

#include <QRandomGenerator>

#include <map>

using namespace proforma;

namespace {

using Linia = World::Linia;

// One sale: a pro-forma (register 2) and the invoice made from it, or an invoice typed (register 1).
struct Sprzedaz {
    QString pf; // the pro-forma's number; empty for a typed invoice
    bool pfStored = false;
    bool pfPrzejeta = false; // its receipts were taken over by an invoice
    Currency pfZaplacono; // its paid amount when its receipts were taken over
    QString faktura; // the invoice's number; empty: none stored
    bool gotowka = false; // the invoice's (or pro-forma's) form settles at once
    bool skorygowana = false; // a correction points to the invoice: it is not edited any more
    bool obca = false; // saved at another station without lines: only deleted here
    Currency wplaty; // the ledger: money received for this sale
    Currency zaplacono; // the invoice's paid amount as it must be stored
};

// A cash document as a re-save must leave it.
struct Wiersz {
    QString kwoty; // Ma Wn data rok miesiac numer indrka
    QString link;
    QString dotyczy;
    Currency ma;
};

std::map<qint64, Wiersz> wiersze()
{
    std::map<qint64, Wiersz> out;
    dao::Recordset rs = BaseDatabase.openRecordset(QStringLiteral(
        "SELECT rowid, Ma, Wn, data, rok, miesiac, numer, indrka, ZRejestr, ZNumer, Dotyczy FROM "
        "kadok"));
    for (; !rs.eof(); rs.moveNext()) {
        const auto t = [&](int i) { return vtext::cstr(rs.value(i)); };
        out[rs.value(0).toLongLong()] = { QStringList { t(1), t(2), rs.value(3).toDate().toString(
                                                                           Qt::ISODate),
                                              t(4), t(5), t(6), t(7) }
                                              .join(QLatin1Char(' ')),
            t(8) + QLatin1Char(':') + t(9), t(10), World::money(rs.value(1)) };
    }
    return out;
}

class Przebieg {
public:
    Przebieg(World &w, quint32 seed)
        : w(w)
        , rng(seed)
    {
    }

    void krok(int i)
    {
        m_krok = i;
        w.r.clearRules();
        w.r.clearAsked();
        // Questions every step may meet, answered as a user who goes on.
        w.r.rule(kZostanie, vui::Answer::Yes);
        w.r.rule(kEdycjaNumeru, vui::Answer::Yes);
        w.r.rule(kWRaporcie, vui::Answer::Yes);
        w.r.rule(kWRaporcieWiele, vui::Answer::Yes);
        w.r.rule(kPozostanie, vui::Answer::Yes);
        w.r.rule(kWiele, vui::Answer::Ok);
        w.r.rule(kZamknietyKasowy, vui::Answer::Ok);
        w.r.rule(kTylkoOstatni, vui::Answer::Yes);
        przed = wiersze();
        m_kasaPrzed = World::kasa();
        const int op = int(rng.bounded(100));
        if (op < 16)
            nowaProForma();
        else if (op < 34)
            fakturaZProFormy();
        else if (op < 42)
            fakturaWpisana();
        else if (op < 54)
            ponownie();
        else if (op < 66)
            zmianaKwoty();
        else if (op < 71)
            pozycjeProFormy();
        else if (op < 76)
            proFormaPonownie();
        else if (op < 86)
            usun();
        else if (op < 90)
            korekta();
        else if (op < 95) {
            World::automatyczne(rng.bounded(2) == 0);
            m_opis = QStringLiteral("automatyczne zmiany");
        } else
            zamknij();
        sprawdz();
    }

    QString opis() const
    {
        return QStringLiteral("krok %1: %2\nprzed:\n%3")
            .arg(m_krok)
            .arg(m_opis, m_kasaPrzed.join(QLatin1Char('\n')));
    }

private:
    World &w;
    QRandomGenerator rng;
    QList<Sprzedaz> sprzedaze;
    std::map<QString, Currency> sieroty; // Ma left linked to a deleted invoice number
    Currency kasa; // Σ(Ma − Wn) the cash register must hold
    std::map<qint64, Wiersz> przed;
    std::map<qint64, Wiersz> przejete; // receipts of pro-formas: never changed but their link
    int m_krok = 0;
    QString m_opis;
    QStringList m_kasaPrzed;
    int m_dzienProFormy = 0;

    QDate data() { return QDate(2024, 11 + int(rng.bounded(2)), 1 + int(rng.bounded(28))); }
    Linia linia() { return { 1000 + qint64(rng.bounded(40000)), 23 }; }
    QList<Linia> linie()
    {
        QList<Linia> l { linia() };
        if (rng.bounded(2) == 0)
            l << linia();
        return l;
    }
    static Currency grosze(qint64 g) { return Currency::fromRaw(g * 100); }
    static Currency brutto(const QList<Linia> &l)
    {
        qint64 g = 0;
        for (const Linia &x : l)
            g += x.brutto();
        return grosze(g);
    }
    Sprzedaz *wybierz(const std::function<bool(const Sprzedaz &)> &ok)
    {
        QList<Sprzedaz *> c;
        for (Sprzedaz &s : sprzedaze)
            if (ok(s))
                c << &s;
        return c.isEmpty() ? nullptr : c.at(int(rng.bounded(int(c.size()))));
    }
    bool zapytano(const QString &text) const
    {
        return w.r.asked().join(QLatin1Char('\n')).contains(text);
    }
    static bool miesiacZamkniety(const QDate &d)
    {
        return World::value(QStringLiteral("SELECT count(*) FROM kadok WHERE indrka = 1 AND rok = ? "
                                           "AND miesiac = ? AND Wskzam <> 0"),
                   { d.year(), d.month() })
                   .toInt()
            > 0;
    }
    // The own cash documents of an invoice (not taken over from a pro-forma): rowid, Ma.
    static QList<std::pair<qint64, Currency>> wlasne(const QString &numer)
    {
        QList<std::pair<qint64, Currency>> out;
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT rowid, Ma FROM kadok WHERE ZRodzaj = 'SPR' AND ZRejestr = 1 AND "
                           "ZNumer = ? AND substr(Dotyczy, 1, 5) <> 'FPRO '"),
            { numer });
        for (; !rs.eof(); rs.moveNext())
            out << std::pair { rs.value(0).toLongLong(), World::money(rs.value(1)) };
        return out;
    }
    // What the invoice's own receipts gain when they are to hold potrzeba (the gross less the
    // receipts taken over, above 0): a new receipt when it has none; its single one rewritten
    // where it may be (not in a report or closed month; its register's last or automatic
    // changes on); otherwise nothing (several, or "only the last" answered Tak).
    static Currency przyrost(
        const QList<std::pair<qint64, Currency>> &own, Currency potrzeba, bool automat)
    {
        if (potrzeba <= Currency())
            return {};
        if (own.isEmpty())
            return potrzeba;
        const auto &[rowid, ma] = own.first();
        if (own.size() == 1 && ma != potrzeba && !zamkniety(rowid)
            && (automat || ostatniWKasie(rowid)))
            return potrzeba - ma;
        return {};
    }
    static Currency przejeteSuma(const QString &numer)
    {
        return World::money(World::value(
            QStringLiteral("SELECT sum(Ma) FROM kadok WHERE ZRodzaj = 'SPR' AND ZRejestr = 1 AND "
                           "ZNumer = ? AND substr(Dotyczy, 1, 5) = 'FPRO '"),
            { numer }));
    }
    static bool zamkniety(qint64 rowid)
    {
        return World::value(QStringLiteral("SELECT count(*) FROM kadok WHERE rowid = ? AND "
                                           "(Wskzam <> 0 OR coalesce(Numrap, '') <> '')"),
                   { rowid })
                   .toInt()
            > 0;
    }
    static bool ostatniWKasie(qint64 rowid)
    {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT rok, miesiac, Val(numer) FROM kadok WHERE rowid = ?"), { rowid });
        const int rok = rs.value(0).toInt(), miesiac = rs.value(1).toInt();
        const double val = rs.value(2).toDouble();
        return World::value(QStringLiteral(
                   "SELECT count(*) FROM kadok WHERE indrka = 1 AND (rok > ? OR (rok = ? AND "
                   "(miesiac > ? OR (miesiac = ? AND (Val(numer) > ? OR (Val(numer) = ? AND "
                   "rowid > ?))))))"),
                   { rok, rok, miesiac, miesiac, val, val, rowid })
                   .toInt()
            == 0;
    }
    static Currency brutto(int indrsp, const QString &numer)
    {
        return World::money(World::value(
            QStringLiteral("SELECT WartBrutto FROM fadok WHERE Indrsp = ? AND Numer = ?"),
            { indrsp, numer }));
    }
    // Whether the stored invoice settles at once: Gotówka and no days to pay.
    static bool odRazu(const QString &numer)
    {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT Indfpl, TerDni FROM fadok WHERE Indrsp = 1 AND Numer = ?"),
            { numer });
        return !rs.eof() && rs.value(0).toInt() == 1 && rs.value(1).toInt() == 0;
    }
    // A new document's number lands on orphans: Tak clears their link, Nie adopts them.
    // Returns what was adopted; cleared ones leave every sale.
    Currency sierotyPo(const QString &numer)
    {
        auto it = sieroty.find(numer);
        if (it == sieroty.end())
            return {};
        const Currency kwota = it->second;
        sieroty.erase(it);
        return przedLinkiem(numer) ? kwota : Currency();
    }
    // Whether some row linked to the number before the step is still linked to it.
    bool przedLinkiem(const QString &numer) const
    {
        const auto po = wiersze();
        for (const auto &[rowid, row] : przed)
            if (row.link == QStringLiteral("1:") + numer) {
                auto it = po.find(rowid);
                if (it != po.end() && it->second.link == row.link)
                    return true;
            }
        return false;
    }

    void nowaProForma()
    {
        const bool gotowka = rng.bounded(3) != 0;
        // Each pro-forma on a day of its own: a receipt names its pro-forma by number and date.
        m_dzienProFormy = (m_dzienProFormy + 1 + int(rng.bounded(2))) % 58;
        const QDate d = QDate(2024, 11, 1).addDays(m_dzienProFormy);
        const QList<Linia> l = linie();
        m_opis = QStringLiteral("pro-forma %1, %2").arg(d.toString(Qt::ISODate), gotowka ? "gotówka" : "przelew");
        DokFadok *e = w.nowy(2, d, gotowka ? 1 : 2, l);
        const bool zapisana = World::zapisz(e);
        const bool odmowa = gotowka && miesiacZamkniety(d);
        QCOMPARE(zapisana, !odmowa);
        if (!zapisana)
            return;
        Sprzedaz s;
        s.pf = World::ostatni(2);
        s.pfStored = true;
        s.gotowka = gotowka;
        if (gotowka) {
            s.wplaty = brutto(l);
            kasa += s.wplaty;
        }
        for (const auto &[rowid, row] : wiersze())
            if (!przed.count(rowid))
                przejete[rowid] = row;
        sprzedaze << s;
    }

    // An invoice from a stored pro-forma (Tak or Nie to its removal), its gross equal, higher or
    // lower than the receipts, "Auto KP" as the form ticks it or not.
    void fakturaZProFormy()
    {
        // A pro-forma already invoiced holds no receipts of its own any more.
        Sprzedaz *s = wybierz([](const Sprzedaz &x) {
            return x.pfStored && (x.faktura.isEmpty() || World::wplaty(2, x.pf).isZero());
        });
        if (!s)
            return nowaProForma();
        const qsizetype idx = s - sprzedaze.data();
        const Currency wlasnePf = World::wplaty(2, s->pf);
        const bool bylaPrzejeta = s->pfPrzejeta;
        const bool usunac = rng.bounded(2) == 0;
        const int kwota = int(rng.bounded(3)); // 0 equal, 1 higher, 2 lower
        const bool bezKP = rng.bounded(6) == 0;
        const bool zwykla = rng.bounded(3) != 0; // Tak when its receipts went to another invoice
        const bool nadplata = rng.bounded(4) != 0; // Tak to receipts above the gross
        const bool sierotyTak = rng.bounded(2) == 0;
        // Another station takes the receipts over while the pro-forma question is open.
        const bool inna = !s->pfPrzejeta && wlasnePf > Currency() && rng.bounded(8) == 0;
        const QDate d(2024, 12, 1 + int(rng.bounded(28)));
        m_opis = QStringLiteral("faktura z pro-formy %1: usunąć %2, kwota %3, bez KP %4, inna %5")
                     .arg(s->pf)
                     .arg(usunac)
                     .arg(kwota)
                     .arg(bezKP)
                     .arg(inna);
        w.r.rule(kUsunacProForme, usunac ? vui::Answer::Yes : vui::Answer::No);
        w.r.rule(kPrzeniesione, zwykla ? vui::Answer::Yes : vui::Answer::No);
        w.r.rule(kRozne, nadplata ? vui::Answer::Yes : vui::Answer::No);
        w.r.rule(kSierota, sierotyTak ? vui::Answer::Yes : vui::Answer::No);
        Sprzedaz innaSprzedaz;
        if (inna) {
            innaSprzedaz.faktura = QStringLiteral("%1/2024").arg(900 + m_krok);
            innaSprzedaz.obca = true;
            innaSprzedaz.wplaty = wlasnePf;
            innaSprzedaz.zaplacono = wlasnePf;
            const QString pf = s->pf;
            const QString numer = innaSprzedaz.faktura;
            const QString path = w.h.databasePath();
            w.r.rule(kUsunacProForme, usunac ? vui::Answer::Yes : vui::Answer::No, [=] {
                dao::Database other = dao::Database::open(path);
                other.execute(QStringLiteral(
                    "INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Miesiac, Rok, Indkon, "
                    "Indfpl, WartBrutto, Zaplacono) VALUES (1, 'FVAT', ?, '2024-12-01', 12, 2024, "
                    "8, 2, ?, ?)"),
                    { numer, QVariant::fromValue(innaSprzedaz.wplaty),
                        QVariant::fromValue(innaSprzedaz.wplaty) });
                other.execute(QStringLiteral("UPDATE kadok SET ZRejestr = 1, ZNumer = ? WHERE "
                                             "ZRodzaj = 'SPR' AND ZRejestr = 2 AND ZNumer = ?"),
                    { numer, pf });
                other.close();
            });
        }
        DokFadok *e = nullptr;
        QVERIFY(w.zProFormy(e, s->pf, d));
        if (kwota == 1)
            World::linie(e, { linia() });
        else if (kwota == 2)
            World::pierwsza(e, { 500, 23 });
        if (bezKP)
            e->cbAutoKP()->setChecked(false);
        const bool autoKP = e->cbAutoKP()->isChecked();
        const Currency g = World::money(e->txtRazBrutto()->Value());
        const bool zapisana = World::zapisz(e);
        if (inna) {
            sprzedaze << innaSprzedaz;
            s = &sprzedaze[idx];
            s->pfPrzejeta = true;
            s->pfZaplacono = World::zaplacono(2, s->pf);
            s->wplaty -= wlasnePf;
        }
        const bool przeniesione = zapytano(kPrzeniesione);
        QCOMPARE(przeniesione, bylaPrzejeta || inna);
        if (!zapisana) {
            // Declined: Nie to the receipts of another invoice, to receipts above the gross, or
            // a receipt refused in a closed cash month.
            QVERIFY2((przeniesione && !zwykla) || (zapytano(kRozne) && !nadplata)
                    || zapytano(kZamknietyKasowy),
                qPrintable(w.r.asked().join(QLatin1Char('\n'))));
            return;
        }
        const QString numer = World::ostatni(1);
        const Currency adopted = sierotyPo(numer);
        if (usunac)
            s->pfStored = false;
        // A pro-forma invoiced before without receipts: the invoice is a sale of its own.
        if (przeniesione || !s->faktura.isEmpty()) {
            // An ordinary invoice: its own receipt of the whole gross.
            Sprzedaz n;
            n.faktura = numer;
            n.gotowka = odRazu(numer);
            n.wplaty = adopted;
            if (autoKP && !(zapytano(kSierota) && !sierotyTak)) {
                n.wplaty += g;
                kasa += g;
            }
            n.zaplacono = autoKP ? std::max(n.gotowka ? g : Currency(), n.wplaty)
                                 : (n.gotowka ? g : Currency());
            sprzedaze << n;
            return;
        }
        const Currency t = s->wplaty;
        if (t > Currency() && !s->pfStored) {
            // Nothing: the pro-forma is gone with its receipts now the invoice's.
        }
        if (t > Currency() && s->pfStored) {
            s->pfPrzejeta = true;
            s->pfZaplacono = World::zaplacono(2, s->pf);
        }
        s->faktura = numer;
        s->gotowka = odRazu(numer);
        s->wplaty += adopted;
        const bool sierotyNie = zapytano(kSierota) && !sierotyTak;
        if (autoKP && !sierotyNie && g > t) {
            s->wplaty += g - t;
            kasa += g - t;
        }
        s->zaplacono = s->gotowka ? std::max(g, s->wplaty) : s->wplaty;
        if (!autoKP && t == Currency())
            s->zaplacono = s->gotowka ? g : Currency();
    }

    void fakturaWpisana()
    {
        const bool gotowka = rng.bounded(3) != 0;
        const bool sierotyTak = rng.bounded(2) == 0;
        const QDate d = data();
        const QList<Linia> l = linie();
        m_opis = QStringLiteral("faktura %1, %2").arg(d.toString(Qt::ISODate), gotowka ? "gotówka" : "przelew");
        w.r.rule(kSierota, sierotyTak ? vui::Answer::Yes : vui::Answer::No);
        DokFadok *e = w.nowy(1, d, gotowka ? 1 : 2, l);
        const bool zapisana = World::zapisz(e);
        if (!zapisana) {
            QVERIFY(zapytano(kZamknietyKasowy));
            return;
        }
        Sprzedaz s;
        s.faktura = World::ostatni(1);
        s.gotowka = gotowka;
        const bool pytana = zapytano(kSierota);
        // Several cash documents left linked to the number: nothing is written, no question
        // (they settle the invoice).
        int linkowane = 0;
        for (const auto &[rowid, row] : przed)
            linkowane += row.link == QStringLiteral("1:") + s.faktura;
        // Without the cash document nobody asks about orphans: they stay linked, uncounted.
        s.wplaty = gotowka ? sierotyPo(s.faktura) : Currency();
        if (!gotowka) {
            auto it = sieroty.find(s.faktura);
            if (it != sieroty.end()) {
                s.wplaty = it->second;
                sieroty.erase(it);
            }
        }
        const Currency g = brutto(l);
        if (gotowka && linkowane < 2 && !(pytana && !sierotyTak)) {
            s.wplaty += g;
            kasa += g;
        }
        s.zaplacono = gotowka ? std::max(g, s.wplaty) : Currency();
        sprzedaze << s;
    }

    // Popraw and Zapisz, unchanged or with new remarks: nothing in the cash book moves.
    void ponownie()
    {
        Sprzedaz *s = wybierz([](const Sprzedaz &x) { return !x.faktura.isEmpty() && !x.skorygowana && !x.obca; });
        if (!s)
            return fakturaWpisana();
        m_opis = QStringLiteral("ponownie %1").arg(s->faktura);
        const Currency paid = World::zaplacono(1, s->faktura);
        DokFadok *e = w.popraw(1, s->faktura);
        if (rng.bounded(2) == 0)
            e->txtUwagi()->setPlainText(QStringLiteral("uwagi %1").arg(m_krok));
        QVERIFY(World::zapisz(e));
        // Nothing about the cash documents is asked (a hole in the numbering may be).
        for (const QString &pytanie : w.r.asked())
            QVERIFY2(pytanie.contains(QStringLiteral("utraty ciągłości numeracji")),
                qPrintable(pytanie));
        const auto po = wiersze();
        QCOMPARE(po.size(), przed.size());
        for (const auto &[rowid, row] : przed) {
            QVERIFY(po.count(rowid));
            QCOMPARE(po.at(rowid).kwoty, row.kwoty);
            QCOMPARE(po.at(rowid).link, row.link);
        }
        QCOMPARE(World::zaplacono(1, s->faktura), paid);
    }

    // Popraw with another amount (higher, lower, below the receipts taken over).
    void zmianaKwoty()
    {
        Sprzedaz *s = wybierz([](const Sprzedaz &x) { return !x.faktura.isEmpty() && !x.skorygowana && !x.obca; });
        if (!s)
            return fakturaZProFormy();
        const bool nadplata = rng.bounded(3) != 0;
        const bool bezKP = rng.bounded(6) == 0;
        const Currency t = przejeteSuma(s->faktura);
        const QList<std::pair<qint64, Currency>> own = wlasne(s->faktura);
        m_opis = QStringLiteral("kwota %1").arg(s->faktura);
        w.r.rule(kRozne, nadplata ? vui::Answer::Yes : vui::Answer::No);
        DokFadok *e = w.popraw(1, s->faktura);
        if (rng.bounded(3) == 0)
            World::pierwsza(e, { 100 + qint64(rng.bounded(3000)), 23 });
        else
            World::linie(e, { linia() });
        if (bezKP)
            e->cbAutoKP()->setChecked(false);
        const bool autoKP = e->cbAutoKP()->isChecked();
        const Currency g = World::money(e->txtRazBrutto()->Value());
        const bool automat
            = World::value(QStringLiteral("SELECT KasaAutoMod FROM swrsp WHERE Indrsp = 1")).toBool();
        const bool zapisana = World::zapisz(e);
        if (!zapisana) {
            QVERIFY2((zapytano(kRozne) && !nadplata) || zapytano(kZamknietyKasowy),
                qPrintable(w.r.asked().join(QLatin1Char('\n'))));
            return;
        }
        if (!autoKP)
            return; // nothing written, the paid amount as it was
        const Currency delta = przyrost(own, g - t, automat);
        s->wplaty += delta;
        kasa += delta;
        s->zaplacono = s->wplaty;
    }

    // A pro-forma's lines loaded into a typed invoice being edited: its receipts taken over.
    void pozycjeProFormy()
    {
        Sprzedaz *f = wybierz([](const Sprzedaz &x) { return x.pf.isEmpty() && !x.faktura.isEmpty() && !x.skorygowana && !x.obca; });
        Sprzedaz *p = wybierz([](const Sprzedaz &x) { return x.pfStored && !x.pfPrzejeta && x.faktura.isEmpty(); });
        if (!f || !p)
            return fakturaWpisana();
        const bool nadplata = rng.bounded(4) != 0;
        const bool usunac = rng.bounded(2) == 0;
        m_opis = QStringLiteral("pozycje %1 do %2").arg(p->pf, f->faktura);
        w.r.rule(kRozne, nadplata ? vui::Answer::Yes : vui::Answer::No);
        w.r.rule(kUsunacProForme, usunac ? vui::Answer::Yes : vui::Answer::No);
        const Currency t = przejeteSuma(f->faktura) + p->wplaty;
        const QList<std::pair<qint64, Currency>> own = wlasne(f->faktura);
        const bool automat
            = World::value(QStringLiteral("SELECT KasaAutoMod FROM swrsp WHERE Indrsp = 1")).toBool();
        DokFadok *e = w.popraw(1, f->faktura);
        QVERIFY(w.wczytaj(e, p->pf, QStringLiteral("pozycje")));
        const bool autoKP = e->cbAutoKP()->isChecked();
        const Currency g = World::money(e->txtRazBrutto()->Value());
        const bool zapisana = World::zapisz(e);
        if (!zapisana) {
            QVERIFY2((zapytano(kRozne) && !nadplata) || zapytano(kZamknietyKasowy),
                qPrintable(w.r.asked().join(QLatin1Char('\n'))));
            return;
        }
        // One sale now: the invoice with the pro-forma's receipts.
        const Currency pfWplaty = p->wplaty;
        f->pf = p->pf;
        f->pfStored = !usunac;
        f->pfPrzejeta = pfWplaty > Currency();
        f->pfZaplacono = World::zaplacono(2, p->pf);
        f->wplaty += pfWplaty;
        const int idx = int(p - sprzedaze.data());
        const Currency delta = autoKP ? przyrost(own, g - t, automat) : Currency();
        f->wplaty += delta;
        kasa += delta;
        f->zaplacono = autoKP || pfWplaty > Currency() ? f->wplaty : f->zaplacono;
        sprzedaze.removeAt(idx);
    }

    // A kept pro-forma whose receipts an invoice took over, saved again (perhaps dearer).
    void proFormaPonownie()
    {
        Sprzedaz *s = wybierz([](const Sprzedaz &x) { return x.pfStored && x.pfPrzejeta; });
        if (!s)
            return fakturaZProFormy();
        m_opis = QStringLiteral("pro-forma ponownie %1").arg(s->pf);
        DokFadok *e = w.popraw(2, s->pf);
        if (rng.bounded(2) == 0)
            World::linie(e, { linia() });
        QVERIFY(World::zapisz(e));
        QCOMPARE(wiersze().size(), przed.size());
        QCOMPARE(World::zaplacono(2, s->pf), s->pfZaplacono);
    }

    void usun()
    {
        Sprzedaz *s = wybierz([](const Sprzedaz &x) { return !x.faktura.isEmpty() && !x.skorygowana; });
        if (!s)
            return fakturaWpisana();
        const bool zeruj = rng.bounded(2) == 0;
        m_opis = QStringLiteral("usuń %1, zerować %2").arg(s->faktura).arg(zeruj);
        w.r.rule(kWyzerowac, zeruj ? vui::Answer::Yes : vui::Answer::No);
        const QString numer = s->faktura;
        QCOMPARE(w.usun(1, numer), FadokUsunKoniec::Usunieto);
        // Each cash document that settled it: taken over, back with its pro-forma or left with the
        // number; its own deleted, zeroed or left.
        const auto po = wiersze();
        Currency zostaje;
        Currency ubylo;
        Currency wrocilo; // to the pro-forma of another sale
        for (const auto &[rowid, row] : przed) {
            if (row.link != QStringLiteral("1:") + numer)
                continue;
            const Currency ma = row.ma;
            auto it = po.find(rowid);
            if (row.dotyczy.startsWith(QStringLiteral("FPRO "))) {
                QVERIFY(it != po.end());
                QCOMPARE(it->second.kwoty, row.kwoty);
                if (it->second.link == QStringLiteral("1:") + numer) {
                    zostaje += ma;
                    continue;
                }
                // Back with the pro-forma it was paid for, which is a sale's again.
                Sprzedaz *pf = wybierz([&](const Sprzedaz &x) {
                    return x.pfStored && QStringLiteral("2:") + x.pf == it->second.link;
                });
                QVERIFY2(pf, qPrintable(it->second.link));
                pf->pfPrzejeta = false;
                if (pf != s) {
                    pf->wplaty += ma;
                    wrocilo += ma;
                }
                continue;
            }
            if (it == po.end()) {
                ubylo += ma;
                continue;
            }
            if (it->second.kwoty.startsWith(QStringLiteral("0 "))) {
                QVERIFY(zeruj);
                ubylo += ma;
                continue;
            }
            QCOMPARE(it->second.kwoty, row.kwoty);
            zostaje += ma;
        }
        kasa -= ubylo;
        if (zostaje > Currency())
            sieroty[numer] += zostaje;
        s->faktura.clear();
        s->wplaty -= ubylo + zostaje + wrocilo;
    }

    // A correction of an invoice lowering its first line: a KW on its own number when "Auto KP".
    void korekta()
    {
        Sprzedaz *s = wybierz([](const Sprzedaz &x) { return !x.faktura.isEmpty() && !x.skorygowana && !x.obca; });
        if (!s)
            return fakturaWpisana();
        m_opis = QStringLiteral("korekta %1").arg(s->faktura);
        w.r.rule(kSierota, vui::Answer::Yes);
        DokFadok *e = w.edytor(1);
        vui::setWindowTag(e, QStringLiteral("Nowy"));
        e->NowyDokument();
        e->cmbDok()->setValue(QStringLiteral("KFVAT"));
        e->txtDatawyst()->setValue(QDate(2024, 12, 28));
        e->txtDatasprz()->setValue(QDate(2024, 12, 28));
        // The register's own picker: the invoice as the document corrected.
        auto *p = vui::windows().load<DajFadok>(
            QStringLiteral("dajFADOK"), [] { return new DajFadok; });
        p->setOknoParent(e);
        p->cmbRejestr()->setValue(1);
        p->show();
        p->KarRefresh(true);
        p->grid()->setRow(p->DataSource()->findFirst(2, s->faktura));
        p->Wpisz(QStringLiteral("dokument"));
        World::pierwsza(e, { 100, 23 });
        e->txtUwagi()->setPlainText(QStringLiteral("Powód korekty: rabat"));
        const bool autoKP = e->cbAutoKP()->isChecked();
        const Currency g = World::money(e->txtRazBrutto()->Value());
        const bool zapisana = World::zapisz(e);
        if (!zapisana) {
            QVERIFY2(zapytano(kZamknietyKasowy), qPrintable(w.r.asked().join(QLatin1Char('\n'))));
            return;
        }
        const QString numer = World::ostatni(1);
        // One orphan of the number is cleared (Tak); several settle the correction, and its KW is
        // not written then.
        int linkowane = 0;
        for (const auto &[rowid, row] : przed)
            linkowane += row.link == QStringLiteral("1:") + numer;
        const Currency adopted = sierotyPo(numer);
        const Currency wn = World::money(World::value(
            QStringLiteral("SELECT sum(Wn) FROM kadok WHERE ZRejestr = 1 AND ZNumer = ?"), { numer }));
        QCOMPARE(wn, autoKP && linkowane < 2 ? Currency() - g : Currency());
        kasa -= wn;
        s->skorygowana = true;
        Sprzedaz k;
        k.faktura = numer;
        k.skorygowana = true;
        k.wplaty = adopted;
        k.zaplacono = autoKP ? adopted : Currency();
        sprzedaze << k;
    }

    // The cash program closes November, or puts a receipt into a cash report.
    void zamknij()
    {
        if (rng.bounded(2) == 0) {
            m_opis = QStringLiteral("listopad zamknięty");
            World::exec("UPDATE kadok SET Wskzam = -1 WHERE miesiac = 11");
        } else {
            m_opis = QStringLiteral("raport kasowy");
            const int n = World::value(QStringLiteral("SELECT count(*) FROM kadok")).toInt();
            if (n > 0)
                World::exec("UPDATE kadok SET Numrap = 'R/1' WHERE rowid = (SELECT rowid FROM "
                            "kadok ORDER BY rowid LIMIT 1 OFFSET ?)",
                    { int(rng.bounded(n)) });
        }
    }

    void sprawdz()
    {
        QVERIFY2(w.r.faults().isEmpty(), qPrintable(w.r.faults().join(QLatin1Char('\n'))));
        // Balances follow one from another and add up to the ledger.
        dao::Recordset rs = BaseDatabase.openRecordset(QStringLiteral(
            "SELECT numer, SaldoPocz, SaldoKonc, Ma, Wn, rok, miesiac, data FROM kadok WHERE "
            "indrka = 1 ORDER BY rok, miesiac, Val(numer), rowid"));
        std::optional<Currency> saldo;
        Currency suma;
        Currency otwarcie;
        for (; !rs.eof(); rs.moveNext()) {
            const Currency pocz = World::money(rs.value(1));
            const Currency konc = World::money(rs.value(2));
            const Currency ma = World::money(rs.value(3));
            const Currency wn = World::money(rs.value(4));
            if (!saldo)
                otwarcie = pocz;
            QVERIFY2(!saldo || pocz == *saldo, qPrintable(rs.value(0).toString()));
            QVERIFY2(konc == pocz + ma - wn, qPrintable(rs.value(0).toString()));
            // Every receipt stands in the month of its date.
            const QDate d = rs.value(7).toDate();
            QCOMPARE(rs.value(5).toInt() * 100 + rs.value(6).toInt(), d.year() * 100 + d.month());
            saldo = konc;
            suma += ma - wn;
        }
        QVERIFY2(otwarcie + suma == kasa,
            qPrintable(QStringLiteral("kasa %1, oczekiwana %2")
                    .arg(World::kwota((otwarcie + suma).raw() / 100), World::kwota(kasa.raw() / 100))));
        // The receipts of each sale are what was paid for it; paid amounts as the rules give.
        for (const Sprzedaz &s : sprzedaze) {
            Currency linked;
            if (!s.faktura.isEmpty())
                linked += World::wplaty(1, s.faktura);
            if (!s.pf.isEmpty() && s.pfStored)
                linked += World::wplaty(2, s.pf);
            const QString kto = QStringLiteral("faktura %1, pro-forma %2: ").arg(s.faktura, s.pf);
            QVERIFY2(linked == s.wplaty,
                qPrintable(kto + QStringLiteral("wpłaty %1, oczekiwane %2")
                        .arg(World::kwota(linked.raw() / 100), World::kwota(s.wplaty.raw() / 100))));
            const Currency paid = s.faktura.isEmpty() ? Currency() : World::zaplacono(1, s.faktura);
            QVERIFY2(s.faktura.isEmpty() || paid == s.zaplacono,
                qPrintable(kto + QStringLiteral("zapłacono %1, oczekiwane %2")
                        .arg(World::kwota(paid.raw() / 100), World::kwota(s.zaplacono.raw() / 100))));
            if (s.pfStored && s.pfPrzejeta)
                QCOMPARE(World::zaplacono(2, s.pf), s.pfZaplacono);
        }
        for (const auto &[numer, kwota] : sieroty)
            QCOMPARE(World::wplaty(1, numer), kwota);
        // A pro-forma's receipt keeps its amount, date, period and number for good.
        const auto po = wiersze();
        for (const auto &[rowid, row] : przejete) {
            QVERIFY(po.count(rowid));
            QCOMPARE(po.at(rowid).kwoty, row.kwoty);
        }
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
    // VELONIS_SEEDS="5,17" runs those seeds instead (a failure names its seed).
    QList<quint32> seeds { 1u, 2u, 3u, 5u, 7u, 11u, 13u, 42u, 69u, 86u, 99u, 106u, 113u, 178u, 2024u };
    if (qEnvironmentVariableIsSet("VELONIS_SEEDS")) {
        seeds.clear();
        for (const QString &s : qEnvironmentVariable("VELONIS_SEEDS").split(QLatin1Char(',')))
            seeds << s.trimmed().toUInt();
    }
    for (const quint32 seed : seeds)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestCashLinkSequences::moneyOnce()
{
    QFETCH(quint32, seed);
    World w;
    Przebieg p(w, seed);
    for (int i = 0; i < 60; ++i) {
        p.krok(i);
        if (QTest::currentTestFailed()) {
            qInfo("seed %u, %s", seed, qPrintable(p.opis()));
            qInfo("%s", qPrintable(w.r.asked().join(QLatin1Char('\n'))));
            qInfo("%s", qPrintable(World::kasa().join(QLatin1Char('\n'))));
            qInfo("%s", qPrintable(World::value(QStringLiteral("SELECT group_concat(Indrsp || ':' || Numer || ':' || Inddok, ' ') FROM fadok")).toString()));
            return;
        }
    }
}

QTEST_MAIN(TestCashLinkSequences)
#include "test_cashlink_sequences.moc"
