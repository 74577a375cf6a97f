#include "document_lists/cashlink.h"

#include "core/connection.h"
#include "core/periods.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/records.h"
#include "main_window/numbering.h"
#include "main_window/workingstate.h"
#include "platform/db/error.h"
#include "platform/db/recordset.h"
#include "platform/text/codepage.h"
#include "platform/text/vb.h"
#include "sales_document/amounts.h"
#include "sales_document/linecalc.h"
#include "sales_document/proformareceipts.h"

#include <QDateTime>

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>

using salesdoc::CashDecision;
using salesdoc::CashDocumentArgs;
using salesdoc::CashWrite;
using vtext::Currency;

namespace {

const QString kProc = QStringLiteral("ZapiszDokumentKasowySp");
const QString kUsunProc = QStringLiteral("UsunDokumentKasowySp");
const QString kKomunikat = QStringLiteral("Komunikat");
const QString kPowiazany
    = QStringLiteral("Dokument sprzedazy jest powiązany z dokumentem kasowym: ");
const QString kPowiazaneWiele
    = QStringLiteral("Dokument sprzedazy jest powiązany z dokumentami kasowymi: ");
const QString kCrLf = QStringLiteral("\n\r");

Currency money(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.userType() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    return Currency::fromDouble(v.toDouble());
}

QVariant moneyValue(Currency c)
{
    return QVariant::fromValue(c);
}

Currency absolute(Currency c)
{
    return c < Currency() ? -c : c;
}

// The position of a row in its cash register's balance order.
struct Pozycja {
    qint64 rowid = 0;
    qint32 indrka = 0;
    int rok = 0;
    int miesiac = 0;
    double val = 0;
};

// The balance order: rok, miesiac (the index on indrka, rok, miesiac, numer gives them), then
// Val(numer) and rowid within one month. Every look below takes one month's rows at a time, so a
// cash register of many periods is never sorted whole.
const QString kWMiesiacu = QStringLiteral("indrka = ? AND rok = ? AND miesiac = ?");
const QString kPorzadek = QStringLiteral("rok, miesiac, Val(numer), rowid");
const QString kPorzadekWstecz
    = QStringLiteral("rok DESC, miesiac DESC, Val(numer) DESC, rowid DESC");

// The month before (rok, miesiac) that has documents, if any.
std::optional<std::pair<int, int>> miesiacPrzed(
    dao::Database &db, qint32 indrka, int rok, int miesiac)
{
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT rok, miesiac FROM kadok WHERE indrka = ? AND rok <= ? AND "
                       "(rok < ? OR miesiac < ?) ORDER BY rok DESC, miesiac DESC LIMIT 1"),
        { indrka, rok, rok, miesiac });
    if (rs.eof())
        return std::nullopt;
    return std::pair { rs.value(0).toInt(), rs.value(1).toInt() };
}

// The document before the position in balance order: its SaldoKonc (Null as 0), nothing when the
// position is the register's first. rowid 0: a document not written yet, after every stored one
// with the same key.
std::optional<Currency> saldoPrzed(dao::Database &db, const Pozycja &p)
{
    QVariantList params { p.indrka, p.rok, p.miesiac, p.val };
    QString where = QStringLiteral(" AND Val(numer) <= ?");
    if (p.rowid != 0) {
        where = QStringLiteral(" AND (Val(numer) < ? OR (Val(numer) = ? AND rowid < ?))");
        params << p.val << p.rowid;
    }
    const QString select = QStringLiteral("SELECT SaldoKonc FROM kadok WHERE ") + kWMiesiacu;
    const QString last = QStringLiteral(" ORDER BY Val(numer) DESC, rowid DESC LIMIT 1");
    dao::Recordset rs = db.openRecordset(select + where + last, params);
    if (rs.eof()) {
        const auto before = miesiacPrzed(db, p.indrka, p.rok, p.miesiac);
        if (!before)
            return std::nullopt;
        rs = db.openRecordset(select + last, { p.indrka, before->first, before->second });
    }
    return money(rs.value(0));
}

// A column (a fixed name) of the cash register's first or last document in balance order, over
// every period; invalid when the register has none.
QVariant skrajny(dao::Database &db, qint32 indrka, const QString &column, bool ostatni)
{
    const QString kierunek = ostatni ? QStringLiteral(" DESC") : QString();
    dao::Recordset month = db.openRecordset(
        QStringLiteral("SELECT rok, miesiac FROM kadok WHERE indrka = ? ORDER BY rok%1, "
                       "miesiac%1 LIMIT 1")
            .arg(kierunek),
        { indrka });
    if (month.eof())
        return QVariant();
    return db.scalar(QStringLiteral("SELECT %1 FROM kadok WHERE ").arg(column) + kWMiesiacu
            + QStringLiteral(" ORDER BY Val(numer)%1, rowid%1 LIMIT 1").arg(kierunek),
        { indrka, month.value(0), month.value(1) });
}

// The register's opening balance: the SaldoPocz of its first document in balance order.
Currency otwarcie(dao::Database &db, qint32 indrka)
{
    return money(skrajny(db, indrka, QStringLiteral("SaldoPocz"), false));
}

// A cash register's currency; one without (or gone from swrka) keeps złoty, as the cash
// program's own registers did before they had currencies.
QString walutaKasy(dao::Database &db, qint32 indrka)
{
    const QString waluta = vtext::cstr(
        db.scalar(QStringLiteral("SELECT Waluta FROM swrka WHERE indrka = ?"), { indrka }));
    return waluta.isEmpty() ? QStringLiteral("PLN") : waluta;
}

// The first document after the position in balance order (0: none).
qint64 nastepny(dao::Database &db, const Pozycja &p)
{
    QVariant row = db.scalar(QStringLiteral("SELECT rowid FROM kadok WHERE ") + kWMiesiacu
            + QStringLiteral(" AND (Val(numer) > ? OR (Val(numer) = ? AND rowid > ?)) ORDER BY "
                             "Val(numer), rowid LIMIT 1"),
        { p.indrka, p.rok, p.miesiac, p.val, p.val, p.rowid });
    if (row.isNull() || !row.isValid())
        row = db.scalar(QStringLiteral("SELECT rowid FROM kadok WHERE indrka = ? AND rok >= ? AND "
                                       "(rok > ? OR miesiac > ?) ORDER BY ")
                + kPorzadek + QStringLiteral(" LIMIT 1"),
            { p.indrka, p.rok, p.rok, p.miesiac });
    return row.isNull() || !row.isValid() ? 0 : row.toLongLong();
}

bool przed(const Pozycja &a, const Pozycja &b)
{
    return std::tuple(a.rok, a.miesiac, a.val, a.rowid)
        < std::tuple(b.rok, b.miesiac, b.val, b.rowid);
}

Pozycja pozycja(dao::Database &db, qint64 rowid)
{
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT rowid, indrka, rok, miesiac, Val(numer) FROM kadok WHERE rowid = ?"),
        { rowid });
    if (rs.eof())
        dao::raise(dao::err::NoCurrentRecord, QStringLiteral("PrzeliczDokKasy"));
    return { rs.value(0).toLongLong(), rs.value(1).toInt(), rs.value(2).toInt(),
        rs.value(3).toInt(), rs.value(4).toDouble() };
}

bool wOkresie(dao::Database &db, const QDate &date)
{
    return date.isValid()
        && db.scalar(QStringLiteral("SELECT count(*) FROM dboko WHERE Rok = ? AND Miesiac = ?"),
                 { date.year(), date.month() })
               .toInt()
        > 0;
}

bool zamknietyMiesiac(dao::Database &db, qint32 indrka, const QDate &date)
{
    // The cash program marks each document of a closed month.
    return db.scalar(QStringLiteral("SELECT count(*) FROM kadok WHERE indrka = ? AND miesiac = ? "
                                    "AND rok = ? AND wskzam <> 0"),
                 { indrka, date.month(), date.year() })
               .toInt()
        > 0;
}

// One cash document linked to a sales document.
struct Kasowy {
    Pozycja poz; // rowid, cash register and place in its balance order
    QString inddok;
    QString numer;
    bool zamkniety = false; // in a cash report or a closed month: the cash program's own now
    QString dotyczy;
    Currency ma;
    Currency wn;
    QString waluta; // its cash register's currency (empty: złoty)
    // Taken over from a pro-forma (proformareceipts.h), not the document's own.
    bool przejety() const { return salesdoc::ProFormyWplata(dotyczy); }
};

struct Powiazane {
    QList<Kasowy> dokumenty; // by cash register, then in balance order
    QList<qint64> wiersze;
    Currency wn;
    Currency ma;
    bool wRaporcie = false;
    bool zamkniety = false;
    // Of the last one.
    qint32 indrka = 0;
    QString inddok;
    QString numer;
};

// The key of a sales document's links: its register and number.
using Klucz = std::pair<qint32, QString>;

// The keys that have a number, each once (an unchanged number of an edit, no pro-forma).
QList<Klucz> rozne(const QList<Klucz> &klucze)
{
    QList<Klucz> out;
    for (const Klucz &k : klucze)
        if (!k.second.isEmpty() && !out.contains(k))
            out << k;
    return out;
}

// The cash documents linked to any of the keys, in whatever cash register they stand: the
// register's cash register may have been replaced since they were written, and they still settle
// the document. Only a sales document's links count: the cash program may settle other kinds of
// documents whose registers have the same keys. Each key finds its few rows by the link's index.
Powiazane powiazane(dao::Database &db, const QList<Klucz> &klucze)
{
    Powiazane p;
    for (const Klucz &k : rozne(klucze)) {
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT kadok.rowid, kadok.indrka, kadok.rok, kadok.miesiac, "
                           "Val(kadok.numer), kadok.Inddok, kadok.numer, kadok.Wn, kadok.Ma, "
                           "kadok.Numrap, kadok.Wskzam, kadok.Dotyczy, swrka.Waluta FROM kadok "
                           "LEFT JOIN swrka ON swrka.indrka = kadok.indrka WHERE kadok.ZRodzaj = "
                           "'SPR' AND kadok.ZRejestr = ? AND kadok.ZNumer = ?"),
            { k.first, k.second });
        for (; !rs.eof(); rs.moveNext()) {
            Kasowy d;
            d.poz = { rs.value(0).toLongLong(), rs.value(1).toInt(), rs.value(2).toInt(),
                rs.value(3).toInt(), rs.value(4).toDouble() };
            d.inddok = rs.value(5).toString();
            d.numer = rs.value(6).toString();
            d.wn = money(rs.value(7));
            d.ma = money(rs.value(8));
            d.dotyczy = vtext::cstr(rs.value(11));
            d.waluta = vtext::cstr(rs.value(12));
            p.wn += d.wn;
            p.ma += d.ma;
            const bool raport = !vtext::cstr(rs.value(9)).isEmpty();
            const bool wskzam = rs.value(10).toBool();
            p.wRaporcie = p.wRaporcie || raport;
            p.zamkniety = p.zamkniety || wskzam;
            d.zamkniety = raport || wskzam;
            p.dokumenty << d;
        }
    }
    std::sort(p.dokumenty.begin(), p.dokumenty.end(), [](const Kasowy &a, const Kasowy &b) {
        return a.poz.indrka != b.poz.indrka ? a.poz.indrka < b.poz.indrka : przed(a.poz, b.poz);
    });
    for (const Kasowy &d : p.dokumenty)
        p.wiersze << d.poz.rowid;
    if (!p.dokumenty.isEmpty()) {
        p.indrka = p.dokumenty.constLast().poz.indrka;
        p.inddok = p.dokumenty.constLast().inddok;
        p.numer = p.dokumenty.constLast().numer;
    }
    return p;
}

QVariantList wiersze(const QList<qint64> &rows)
{
    QVariantList out;
    for (qint64 r : rows)
        out << r;
    return out;
}

} // namespace

KasaRejestr KasaRejestrBiezacy()
{
    KasaRejestr r;
    r.kpIndopk = SpRejestrBiezacy.KasaKPIndopk;
    r.kwIndopk = SpRejestrBiezacy.KasaKWIndopk;
    r.waluta = SpRejestrBiezacy.KasaWaluta;
    r.autoMod = SpRejestrBiezacy.KasaAutoMod;
    r.programKB = ProgramKB;
    return r;
}

// ---- currencies and the paid amount ------------------------------------------------------------

namespace {

// num / den in grosz, halves to even, as a Currency (ten-thousandths); saturates where a
// Currency ends.
Currency groszHalfEven(__int128 num, __int128 den)
{
    constexpr qint64 kLimit = std::numeric_limits<qint64>::max() / 100;
    const qint64 grosz = salesdoc::divideRounded(num, den, salesdoc::Halves::ToEven);
    return Currency::fromRaw(std::clamp(grosz, -kLimit, kLimit) * 100);
}

// The exchange rate at the four decimals its box keeps; 0 for none.
Currency kursOf(double kurs)
{
    return kurs > 0 ? Currency::fromDouble(kurs) : Currency();
}

} // namespace

std::optional<Currency> KwotaWWalucie(Currency zlote, double kurs)
{
    const Currency k = kursOf(kurs);
    if (k <= Currency())
        return std::nullopt;
    // zlote [1e-4] / kurs [1e-4] in grosz: × 100
    return groszHalfEven(__int128(zlote.raw()) * 100, k.raw());
}

std::optional<Currency> KwotaWZlotych(Currency kwota, double kurs)
{
    const Currency k = kursOf(kurs);
    if (k <= Currency())
        return std::nullopt;
    // kwota [1e-4] × kurs [1e-4] in grosz: ÷ 10^6
    return groszHalfEven(__int128(kwota.raw()) * k.raw(), __int128(1000000));
}

namespace {

bool wdt(const QString &inddok)
{
    return inddok.contains(QLatin1String("WDT"));
}

// Whether two currency codes name the same currency: both the złoty, or the same code.
bool taSamaWaluta(const QString &a, const QString &b)
{
    if (salesdoc::homeCurrency(a) || salesdoc::homeCurrency(b))
        return salesdoc::homeCurrency(a) && salesdoc::homeCurrency(b);
    return !a.isEmpty() && a == b;
}

ZaplataDokument zaplataDokument(const QString &inddok, const QString &indwal, double kurs,
    Currency brutto, Currency wartBruttoWal)
{
    ZaplataDokument d;
    d.waluta = indwal;
    d.kurs = kurs;
    d.brutto = brutto;
    d.wWalucie = !salesdoc::homeCurrency(linecalc::walutaKwot(inddok, indwal));
    if (d.wWalucie)
        d.bruttoWal = brutto;
    else if (wdt(inddok))
        d.bruttoWal = wartBruttoWal != Currency()
            ? wartBruttoWal
            : KwotaWWalucie(brutto, kurs).value_or(Currency());
    return d;
}

} // namespace

std::optional<Currency> KwotaKasy(const CashDocumentArgs &a, const QString &walutaKasy)
{
    if (taSamaWaluta(walutaKasy, linecalc::walutaKwot(a.inddok, a.walutaDokumentu)))
        return a.brutto;
    // An intra-Community supply also keeps its gross in its currency.
    if (!wdt(a.inddok) || !taSamaWaluta(walutaKasy, a.walutaDokumentu))
        return std::nullopt;
    if (a.bruttoWal != Currency())
        return a.bruttoWal;
    return KwotaWWalucie(a.brutto, a.kurs);
}

ZaplataDokument ZaplataDokumentOf(dao::Database &db, qint32 indrsp, const QString &numer)
{
    ZaplataDokument d;
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Inddok, Indwal, Kurs, WartBrutto, WartBruttoWal FROM fadok WHERE "
                       "indrsp = ? AND Numer = ?"),
        { indrsp, numer });
    if (rs.eof())
        return d;
    return zaplataDokument(rs.value(0).toString(), rs.value(1).toString(),
        rs.value(2).isNull() ? 0.0 : rs.value(2).toDouble(), money(rs.value(3)),
        money(rs.value(4)));
}

namespace {

// The receipts linked to the keys, by the unit they are in.
struct Wplaty {
    Currency zlote;
    Currency wWalucie; // in the document's currency
    bool obca = false; // a receipt in a currency that is neither złoty nor the document's
    int liczba = 0; // the entries found (bank lines only with the bank program)
};

// A receipt of a cash register in the currency kasy, counted in its unit. A cash register without
// a currency (or one gone from swrka) keeps złoty, as the cash program's own registers did before
// they had currencies.
void dodaj(Wplaty &w, Currency ma, const QString &kasy, const QString &waluta)
{
    if (kasy.isEmpty() || salesdoc::homeCurrency(kasy))
        w.zlote += ma;
    else if (kasy == waluta)
        w.wWalucie += ma;
    else if (ma != Currency())
        w.obca = true;
}

// The receipts among the cash documents given.
Wplaty wplatyZ(const QList<Kasowy> &dokumenty, const QString &waluta)
{
    Wplaty w;
    for (const Kasowy &d : dokumenty) {
        dodaj(w, d.ma, d.waluta, waluta);
        ++w.liczba;
    }
    return w;
}

Wplaty wplaty(dao::Database &db, const QList<Klucz> &klucze, bool programKB, const QString &waluta)
{
    Wplaty w;
    for (const Klucz &k : rozne(klucze)) {
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT kadok.Ma, swrka.Waluta FROM kadok LEFT JOIN swrka ON "
                           "swrka.indrka = kadok.indrka WHERE kadok.ZRodzaj = 'SPR' AND "
                           "kadok.ZRejestr = ? AND kadok.ZNumer = ?"),
            { k.first, k.second });
        for (; !rs.eof(); rs.moveNext(), ++w.liczba)
            dodaj(w, money(rs.value(0)), rs.value(1).toString(), waluta);
        // The bank program's statement lines carry no currency: they are in złoty.
        if (programKB) {
            rs = db.openRecordset(QStringLiteral("SELECT Ma FROM bapoz WHERE ZRodzaj = 'SPR' AND "
                                                 "ZRejestr = ? AND ZNumer = ?"),
                { k.first, k.second });
            for (; !rs.eof(); rs.moveNext(), ++w.liczba)
                w.zlote += money(rs.value(0));
        }
    }
    return w;
}

// The receipts in the unit of the document's gross; nullopt when they cannot be told.
std::optional<Currency> zaplata(Wplaty w, const ZaplataDokument &dokument)
{
    if (w.obca)
        return std::nullopt;
    if (dokument.wWalucie) {
        // The gross is in the document's currency: receipts in it count as they are, złoty
        // (cash registers in złoty, bank lines) at the document's rate.
        if (w.zlote != Currency()) {
            const std::optional<Currency> z = KwotaWWalucie(w.zlote, dokument.kurs);
            if (!z)
                return std::nullopt;
            w.wWalucie += *z;
        }
        return w.wWalucie.round(2);
    }
    if (w.wWalucie != Currency()) {
        // The document's whole amount in its currency is its whole gross in złoty: the rate
        // applied to a rounded amount would leave a grosz or two unpaid.
        if (dokument.bruttoWal != Currency() && w.wWalucie == dokument.bruttoWal) {
            w.zlote += dokument.brutto;
        } else {
            const std::optional<Currency> z = KwotaWZlotych(w.wWalucie, dokument.kurs);
            if (!z)
                return std::nullopt;
            w.zlote += *z;
        }
    }
    return w.zlote.round(2);
}

} // namespace

std::optional<Currency> ZaplataSuma(dao::Database &db, qint32 indrsp, const QString &numer,
    bool programKB, const ZaplataDokument &dokument)
{
    return zaplata(wplaty(db, { { indrsp, numer } }, programKB, dokument.waluta), dokument);
}

std::optional<Currency> ZaplataSuma(
    dao::Database &db, qint32 indrsp, const QString &numer, bool programKB)
{
    return ZaplataSuma(db, indrsp, numer, programKB, ZaplataDokumentOf(db, indrsp, numer));
}

bool ZaplataAktualizuj(
    dao::Database &db, qint32 indrsp, const QString &numer, bool programKB, const QDate &today)
{
    const std::optional<Currency> paid = ZaplataSuma(db, indrsp, numer, programKB);
    if (!paid)
        return false;
    db.execute(QStringLiteral(
                   "UPDATE fadok SET Zaplacono = ?, datazap = ? WHERE indrsp = ? AND Numer = ?"),
        { moneyValue(*paid), today, indrsp, numer });
    return true;
}

// ---- balances -----------------------------------------------------------------------------------

void PrzeliczOdWiersza(dao::Database &db, qint64 rowid, bool fromPrevious)
{
    const Pozycja start = pozycja(db, rowid);
    const std::optional<Currency> before = fromPrevious ? saldoPrzed(db, start) : std::nullopt;
    // Without a document before it the row keeps its own balance and starts the run.
    Currency saldo = before
        ? *before
        : money(
            db.scalar(QStringLiteral("SELECT SaldoKonc FROM kadok WHERE rowid = ?"), { rowid }));
    const auto run = [&](dao::Recordset rs) {
        for (; !rs.eof(); rs.moveNext()) {
            const Currency konc = saldo + money(rs.value(1)) - money(rs.value(2));
            if (rs.value(3).isNull() || rs.value(4).isNull() || money(rs.value(3)) != saldo
                || money(rs.value(4)) != konc)
                db.execute(
                    QStringLiteral("UPDATE kadok SET SaldoPocz = ?, SaldoKonc = ? WHERE rowid = ?"),
                    { moneyValue(saldo), moneyValue(konc), rs.value(0) });
            saldo = konc;
        }
    };
    const QString select
        = QStringLiteral("SELECT rowid, Ma, Wn, SaldoPocz, SaldoKonc FROM kadok WHERE ");
    // The rest of its month (the row itself too when its own balances are recomputed), then the
    // later months.
    run(db.openRecordset(select + kWMiesiacu
            + QStringLiteral(" AND (Val(numer) > ? OR (Val(numer) = ? AND rowid > ?) OR rowid = ?) "
                             "ORDER BY Val(numer), rowid"),
        { start.indrka, start.rok, start.miesiac, start.val, start.val, start.rowid,
            before ? start.rowid : qint64(-1) }));
    run(db.openRecordset(select
            + QStringLiteral("indrka = ? AND rok >= ? AND (rok > ? OR miesiac > ?) ORDER BY ")
            + kPorzadek,
        { start.indrka, start.rok, start.rok, start.miesiac }));
}

bool PrzeliczDokKasy(dao::Database &db, qint32 indrka, const QString &numer, bool fromPrevious,
    DeferredNotices &notices)
{
    return TrappedDeferred(QStringLiteral("PrzeliczDokKasy"), notices, [&] {
        const QVariant rowid = db.scalar(
            QStringLiteral("SELECT rowid FROM kadok WHERE indrka = ? AND numer = ? ORDER BY ")
                + kPorzadek + QStringLiteral(" LIMIT 1"),
            { indrka, numer });
        if (rowid.isNull() || !rowid.isValid())
            dao::raise(dao::err::NoCurrentRecord, QStringLiteral("PrzeliczDokKasy"));
        PrzeliczOdWiersza(db, rowid.toLongLong(), fromPrevious);
    });
}

// ---- the cash document of a save ---------------------------------------------------------------

QVariantList KasaOcena::stan() const
{
    return { int(krok), tekst, kwota.raw(), wiersze(powiazane), wiersz, suma.raw(),
        wiersze(proForma), int(dalej), pytanieKwoty, pytanieKwotySierot };
}

namespace {

const QString kNowy = QStringLiteral("Nowy");

// The three-button question about a cash document left linked to a new document's number.
QString sierotaTekst()
{
    return QStringLiteral(
               "Program znalazł dokument kasowy, który jest powiązany z numerem faktury, która "
               "jest aktualnie zapisywana. Przyczyną takiej sytuacji może być usunięcie dokumentu "
               "sprzedaży, gdy dokument kasowy należał do raportu kasowego, zamkniętego miesiąca "
               "lub ustawiona była opcja modyfikacji tylko ostatniego dokumentu kasowego. Usunąć "
               "wskazanie do istniejącego dokumentu kasowego i utworzyć nowy dokument powiązany z "
               "wprowadzaną fakturą?")
        + kCrLf + QStringLiteral("[Tak] - zapisanie faktury i nowego dokumentu kasowego") + kCrLf
        + QStringLiteral("[Nie] - Zapisanie tylko faktury (bez dokumentu kasowego)") + kCrLf
        + QStringLiteral("[Anuluj] - Rezygnacja z zapisu dokumentów");
}

QString kwotaTekst(Currency c)
{
    return vtext::formatNumberExact(c.raw(), 4, QStringLiteral("#,##0.00"));
}

// The document as its paid amount is counted, from what the save hands in.
ZaplataDokument zaplataDokumentArgs(const CashDocumentArgs &a)
{
    return zaplataDokument(a.inddok, a.walutaDokumentu, a.kurs, a.brutto, a.bruttoWal);
}

Klucz proFormaKlucz(const CashDocumentArgs &a)
{
    return { a.zrodloIndrsp, a.zrodloNumer };
}

// The keys the document's own entries are linked to: its number and, for a renumbering edit, its
// number before.
QList<Klucz> kluczeDokumentu(const CashDocumentArgs &a)
{
    return { { a.indrsp, a.numer }, { a.indrsp, a.staryNumer } };
}

// Whether the pro-forma the document is made from hands entries to it: cash documents linked to
// it, or bank lines that count (the bank program present).
bool przekazanie(dao::Database &db, const CashDocumentArgs &a, bool programKB)
{
    return !a.zrodloNumer.isEmpty()
        && wplaty(db, { proFormaKlucz(a) }, programKB, a.walutaDokumentu).liczba > 0;
}

// A document of the register is stored under a new document's proposed number (another station
// saved one meanwhile): the cash documents linked to the number are that document's.
bool numerZajety(dao::Database &db, const CashDocumentArgs &a)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM fadok WHERE Indrsp = ? AND Numer = ?"),
                 { a.indrsp, a.numer })
               .toInt()
        > 0;
}

// Whether every receipt linked to the document (and to the pro-forma it takes the receipts of)
// can be counted in the unit of its gross.
bool zaplataZnana(dao::Database &db, const CashDocumentArgs &a, const KasaRejestr &r)
{
    QList<Klucz> klucze = kluczeDokumentu(a);
    if (!a.zrodloNumer.isEmpty())
        klucze << proFormaKlucz(a);
    const ZaplataDokument dokument = zaplataDokumentArgs(a);
    return zaplata(wplaty(db, klucze, r.programKB, dokument.waluta), dokument).has_value();
}

// The question when only the cash register's last document may change and the linked one is
// not it.
QString tylkoOstatniTekst(const QString &numer, Currency suma)
{
    return QStringLiteral("Ustawiona jest opcja modyfikacji tylko ostatniego dokumentu kasowego. "
                          "Zmiana wartości faktury nie spowoduje zmiany wartości dokumentu "
                          "kasowego.")
        + kCrLf + QStringLiteral("Nr powiązanego dokumentu kasowego: ") + numer
        + QStringLiteral(", wartość: ") + kwotaTekst(suma) + kCrLf
        + QStringLiteral("Zapisać dokument sprzedaży?");
}

// The pro-forma's cash and bank entries become the document's: only their link changes; their
// date, period, number, amount and balances stay where the money came in.
void przekaz(dao::Database &db, const CashDocumentArgs &a)
{
    if (a.zrodloNumer.isEmpty())
        return;
    for (const char *table : { "kadok", "bapoz" }) {
        const QString t = QString::fromLatin1(table);
        if (db.tableExists(t))
            db.execute(QStringLiteral("UPDATE ") + t
                    + QStringLiteral(" SET ZRejestr = ?, ZNumer = ? WHERE ZRodzaj = 'SPR' AND "
                                     "ZRejestr = ? AND ZNumer = ?"),
                { a.indrsp, a.numer, a.zrodloIndrsp, a.zrodloNumer });
    }
}

// The paid amount of the document from every entry linked to it now; a new document whose
// payment form settles at once is paid at least its gross. False, writing nothing, when it
// cannot be told.
bool zaplataUstaw(dao::Database &db, const CashDocumentArgs &a, bool programKB)
{
    std::optional<Currency> paid
        = ZaplataSuma(db, a.indrsp, a.numer, programKB, zaplataDokumentArgs(a));
    if (!paid)
        return false;
    if (a.odRazu && a.brutto > *paid)
        *paid = a.brutto;
    db.execute(QStringLiteral(
                   "UPDATE fadok SET Zaplacono = ?, datazap = ? WHERE indrsp = ? AND Numer = ?"),
        { moneyValue(*paid), QDate::currentDate(), a.indrsp, a.numer });
    return true;
}

KasaOcena odmowa(const QString &text, vui::Icon icon)
{
    KasaOcena o;
    o.krok = KasaOcena::Odmowa;
    o.tekst = text;
    o.ikona = icon;
    return o;
}

// The refusals of a cash document of the amount (in the document's gross's unit: its sign) to
// be written into the cash register kasa in the currency waluta; kwota is the amount in that
// currency, nullopt when it cannot be told. Nothing when it may be written.
std::optional<KasaOcena> odmowaZapisu(dao::Database &db, const CashDocumentArgs &a,
    const KasaRejestr &r, qint32 kasa, const QString &waluta, Currency brutto,
    const std::optional<Currency> &kwota)
{
    if (brutto == Currency())
        return odmowa(QStringLiteral("Program nie może zapisać zerowego dokumentu KP. Zmień "
                                     "wartośc faktury lub wyłącz zapisywanie dokumentu kasowego i "
                                     "spróbuj ponownie."),
            vui::Icon::Information);
    if (zamknietyMiesiac(db, kasa, a.datawyst))
        return odmowa(QStringLiteral("Dokument kasowy nie może zostać zapisany, ponieważ należy do "
                                     "zamkniętego miesiąca. Zapis zabroniony. Zmień datę faktury, "
                                     "otwórz miesiąc dokumentów kasowych lub wyłącz zapisywanie "
                                     "dokumentu kasowego i spróbuj ponownie."),
            vui::Icon::Exclamation);
    if ((brutto > Currency() && r.kpIndopk <= 0) || (brutto < Currency() && r.kwIndopk <= 0))
        return odmowa(QStringLiteral("Brak definicji operacji dokumentu kasowego. Zdefiniu w "
                                     "programie kasowy operacje kasowe, a nastepnie w parametrach "
                                     "rejestru sprzedaży ustaw operację dla dokumentu KP i "
                                     "dokumentu KW."),
            vui::Icon::Exclamation);
    if (!kwota && !salesdoc::homeCurrency(waluta) && waluta == a.walutaDokumentu)
        return odmowa(KasaBrakKursu.arg(waluta), vui::Icon::Exclamation);
    // An amount whose sign turned in the conversion, or that came to nothing, is no sound amount.
    if (!kwota || kwota->isZero() || (*kwota < Currency()) != (brutto < Currency()))
        return odmowa(QStringLiteral("Waluta rejestru sprzedaży nie odpowiada walucie rejestru "
                                     "kasowego. Zmień walutę rejestru lub wybierz inny rejestr "
                                     "kasowy i spróbuj ponownie."),
            vui::Icon::Exclamation);
    return std::nullopt;
}

// The document's one linked cash document that the save may rewrite, in the cash register it
// stands in: neither in a cash report nor in a closed month, and its register's last or with
// automatic changes on. 0: none.
qint64 zmienialny(dao::Database &db, const QList<Kasowy> &dokumenty, const KasaRejestr &r)
{
    if (dokumenty.size() != 1 || dokumenty.constFirst().zamkniety)
        return 0;
    const Kasowy &d = dokumenty.constFirst();
    if (!r.autoMod && !d.numer.isEmpty() && nastepny(db, d.poz) != 0)
        return 0;
    return d.poz.rowid;
}

// The linked cash documents of a document being saved, as the save meets them.
struct Spotkane {
    Powiazane p; // linked to the document's number (and its number before a renumbering edit)
    Powiazane proForma; // linked to the pro-forma it takes the receipts of
    QList<Kasowy> przejete; // taken over from a pro-forma: the pro-forma's and those of an edit
    QList<Kasowy> wlasne; // an edit's own
};

// An ordinary document (no receipt taken over from a pro-forma): its cash document settles its
// whole gross.
KasaOcena ocenaZwykla(dao::Database &db, const CashDocumentArgs &a, const KasaRejestr &r,
    const Powiazane &p)
{
    KasaOcena o;
    const bool edycja = a.mode != kNowy;
    const int liczba = int(p.wiersze.size());
    // A single linked document of an edit is rewritten where it stands: every check and amount
    // below is that cash register's. Any other cash document is the current cash register's.
    const qint32 kasa = edycja && liczba == 1 ? p.indrka : a.indrka;
    const QString waluta = kasa == a.indrka ? r.waluta : walutaKasy(db, kasa);
    // The cash document carries the document's amount in the cash register's own currency.
    const std::optional<Currency> kwota = KwotaKasy(a, waluta);
    if (auto refused = odmowaZapisu(db, a, r, kasa, waluta, a.brutto, kwota))
        return *refused;
    o.kwota = *kwota;
    o.powiazane = p.wiersze;
    o.suma = p.wn + p.ma;
    // Wn holds a payment out as a positive amount: an unchanged correction settled by "KW" has
    // Wn equal to its amount's absolute value.
    const bool rowna = o.suma == absolute(o.kwota);
    // A document in a cash report or in a month the cash program closed is the cash program's
    // own: an edit leaves it where and as it is (its balances too) and only recounts the paid
    // amount.
    if ((edycja && (p.wRaporcie || p.zamkniety)) || (liczba > 1 && rowna)) {
        o.krok = KasaOcena::BezZmian;
        return o;
    }
    if (liczba > 1) {
        o.krok = r.autoMod ? KasaOcena::Ostrzezenie : KasaOcena::BezZmian;
        if (r.autoMod)
            o.tekst = QStringLiteral("Liczba wystawionych dokumentów kasowych rozliczających "
                                     "dokument sprzedaży wynosi: %1. Dokument kasowy nie może "
                                     "zostać automatycznie zmieniony.")
                          .arg(liczba);
        o.ikona = vui::Icon::Exclamation;
        return o;
    }
    if (liczba == 1 && !edycja) {
        if (!zaplataZnana(db, a, r))
            return odmowa(KasaObcaWaluta, vui::Icon::Exclamation);
        // Yes: the orphan loses its link and a cash document of the whole gross is written.
        o.krok = KasaOcena::Sierota;
        o.dalej = KasaOcena::Zapis;
        o.tekst = sierotaTekst();
        o.ikona = vui::Icon::Question;
        return o;
    }
    if (liczba == 1) {
        o.wiersz = zmienialny(db, p.dokumenty, r);
        if (o.wiersz == 0) {
            if (rowna) {
                o.krok = KasaOcena::BezZmian;
                return o;
            }
            o.krok = KasaOcena::TylkoOstatni;
            o.tekst = tylkoOstatniTekst(p.numer, o.suma);
            o.ikona = vui::Icon::Question;
            return o;
        }
    }
    if (!zaplataZnana(db, a, r))
        return odmowa(KasaObcaWaluta, vui::Icon::Exclamation);
    o.krok = KasaOcena::Zapis;
    return o;
}

// The question about receipts of a pro-forma (numer) that differ from the document's gross.
QString rozneWplatyTekst(const QString &numer, Currency wplaty, Currency brutto)
{
    return QStringLiteral("Wpłaty do Faktury Pro Forma Nr ") + numer + QStringLiteral(" (")
        + kwotaTekst(wplaty) + QStringLiteral(") różnią się od wartości faktury (")
        + kwotaTekst(brutto) + QStringLiteral("). Zapisać fakturę z tymi wpłatami?");
}

// The rest of a document whose receipts taken over from a pro-forma come to placone (in the
// unit of its gross), in the cash register's currency: its whole amount there less those
// receipts when they are all in that currency (they then add up to the amount exactly), else the
// rest converted as the document's own amount is. nullopt when it cannot be told there.
std::optional<Currency> resztaKasy(const CashDocumentArgs &a, const QString &waluta,
    const QList<Kasowy> &przejete, Currency placone)
{
    bool wszystkie = true;
    Currency suma;
    for (const Kasowy &d : przejete) {
        wszystkie = wszystkie
            && taSamaWaluta(d.waluta.isEmpty() ? QStringLiteral("PLN") : d.waluta, waluta);
        suma += d.ma;
    }
    if (wszystkie)
        if (const std::optional<Currency> kwota = KwotaKasy(a, waluta))
            return *kwota - suma;
    CashDocumentArgs reszta = a;
    reszta.brutto = a.brutto - placone;
    reszta.bruttoWal = Currency();
    return KwotaKasy(reszta, waluta);
}

// A document that holds receipts taken over from a pro-forma (or takes them over now): its own
// cash document holds only what they do not, and is written only when the document's amounts
// changed.
KasaOcena ocenaPrzejecia(
    dao::Database &db, const CashDocumentArgs &a, const KasaRejestr &r, const Spotkane &s)
{
    const bool edycja = a.mode != kNowy;
    const ZaplataDokument dokument = zaplataDokumentArgs(a);
    const std::optional<Currency> placone
        = zaplata(wplatyZ(s.przejete, dokument.waluta), dokument);
    if (!placone || !zaplataZnana(db, a, r))
        return odmowa(KasaObcaWaluta, vui::Icon::Exclamation);
    const QString proNumer = !a.zrodloNumer.isEmpty()
        ? a.zrodloNumer
        : salesdoc::ProFormyNumer(s.przejete.constFirst().dotyczy);
    const auto pytanie = [&](Currency wplaty) {
        return wplaty == a.brutto ? QString() : rozneWplatyTekst(proNumer, wplaty, a.brutto);
    };
    // The own cash document stands in the cash register of an edit's single own one, or in the
    // register's.
    const qint32 kasa = edycja && s.wlasne.size() == 1 ? s.wlasne.constFirst().poz.indrka : a.indrka;
    const QString waluta = kasa == a.indrka ? r.waluta : walutaKasy(db, kasa);
    const Currency resztaBrutto = a.brutto - *placone;
    const std::optional<Currency> reszta = resztaKasy(a, waluta, s.przejete, *placone);
    const Currency znak = reszta ? *reszta : resztaBrutto;

    KasaOcena o;
    o.proForma = s.proForma.wiersze;
    o.powiazane = s.p.wiersze;
    o.krok = KasaOcena::BezZmian;
    // A receipt of the rest, or nothing: overpaid, the user is asked first.
    const auto reszty = [&](KasaOcena &out, qint64 wiersz) -> std::optional<KasaOcena> {
        if (znak < Currency() || znak.isZero()) {
            out.krok = KasaOcena::BezZmian;
            if (znak < Currency())
                out.pytanieKwoty = pytanie(*placone);
            return std::nullopt;
        }
        if (auto refused = odmowaZapisu(db, a, r, kasa, waluta, resztaBrutto, reszta))
            return refused;
        out.krok = KasaOcena::Zapis;
        out.kwota = *reszta;
        out.wiersz = wiersz;
        return std::nullopt;
    };

    if (!edycja) {
        if (auto refused = reszty(o, 0))
            return *refused;
        if (s.p.dokumenty.isEmpty())
            return o;
        // Orphans of the number: Yes clears their link and the rest is done as above; No keeps
        // them settling the document and writes nothing, the receipts compared with them.
        const std::optional<Currency> zSierotami
            = zaplata(wplatyZ(s.przejete + s.p.dokumenty, dokument.waluta), dokument);
        if (!zSierotami)
            return odmowa(KasaObcaWaluta, vui::Icon::Exclamation);
        o.dalej = o.krok;
        o.krok = KasaOcena::Sierota;
        o.tekst = sierotaTekst();
        o.ikona = vui::Icon::Question;
        o.pytanieKwotySierot = pytanie(*zSierotami);
        return o;
    }
    // An edit: written only when the amounts changed or receipts are taken over now.
    if (!a.zmianaKwot() && s.proForma.dokumenty.isEmpty())
        return o;
    if (znak < Currency() || znak.isZero() || s.wlasne.isEmpty()) {
        if (auto refused = reszty(o, 0))
            return *refused;
        return o;
    }
    // The rest is held by the own cash documents, by the rules of one that settles the whole
    // gross.
    Powiazane wlasne;
    for (const Kasowy &d : s.wlasne) {
        wlasne.dokumenty << d;
        wlasne.wn += d.wn;
        wlasne.ma += d.ma;
        wlasne.zamkniety = wlasne.zamkniety || d.zamkniety;
    }
    o.suma = wlasne.wn + wlasne.ma;
    const bool rowna = reszta && o.suma == absolute(*reszta);
    if (wlasne.zamkniety || (s.wlasne.size() > 1 && rowna))
        return o;
    if (s.wlasne.size() > 1) {
        if (r.autoMod) {
            o.krok = KasaOcena::Ostrzezenie;
            o.tekst = QStringLiteral("Liczba wystawionych dokumentów kasowych rozliczających "
                                     "dokument sprzedaży wynosi: %1. Dokument kasowy nie może "
                                     "zostać automatycznie zmieniony.")
                          .arg(s.wlasne.size());
            o.ikona = vui::Icon::Exclamation;
        }
        return o;
    }
    const qint64 wiersz = zmienialny(db, s.wlasne, r);
    if (wiersz == 0) {
        if (!rowna) {
            o.krok = KasaOcena::TylkoOstatni;
            o.tekst = tylkoOstatniTekst(s.wlasne.constFirst().numer, o.suma);
            o.ikona = vui::Icon::Question;
        }
        return o;
    }
    if (auto refused = reszty(o, wiersz))
        return *refused;
    return o;
}

} // namespace

bool PrzekazProForme(dao::Database &db, const CashDocumentArgs &a, bool programKB)
{
    if (a.zrodloNumer.isEmpty())
        return false;
    const bool counted = przekazanie(db, a, programKB);
    przekaz(db, a);
    // Whatever settles the document now: the pro-forma's entries, an edit's own and a new
    // number's orphans, which it keeps (it was not asked about them).
    return counted && zaplataUstaw(db, a, programKB);
}

KasaOcena ZapiszKasaOcena(
    dao::Database &db, const CashDocumentArgs &a, const KasaRejestr &r, bool przedBlokada)
{
    if (!wOkresie(db, a.datawyst)) {
        KasaOcena o;
        o.krok = KasaOcena::PozaOkresem;
        return o;
    }
    const bool edycja = a.mode != kNowy;
    Spotkane s;
    s.p = powiazane(db, kluczeDokumentu(a));
    // Before the lock a new document's number is only a proposal: when a document of the
    // register is stored under it (another station saved one meanwhile), the cash documents
    // linked to it are that document's, not orphans; the save takes another number under the
    // lock, and the write then asks for the check again with it.
    if (przedBlokada && !edycja && !s.p.wiersze.isEmpty() && numerZajety(db, a))
        s.p = Powiazane();
    if (!a.zrodloNumer.isEmpty())
        s.proForma = powiazane(db, { proFormaKlucz(a) });
    // A re-save changes no cash document: at most the buyer and the remarks of the one it may
    // rewrite follow the document.
    if (edycja && a.ponowny() && s.proForma.dokumenty.isEmpty()) {
        KasaOcena o;
        o.krok = KasaOcena::Ponowny;
        o.powiazane = s.p.wiersze;
        QList<Kasowy> wlasne;
        for (const Kasowy &d : s.p.dokumenty)
            if (!d.przejety())
                wlasne << d;
        o.wiersz = zmienialny(db, wlasne, r);
        return o;
    }
    s.przejete = s.proForma.dokumenty;
    if (edycja) {
        for (const Kasowy &d : s.p.dokumenty)
            (d.przejety() ? s.przejete : s.wlasne) << d;
    }
    if (s.przejete.isEmpty())
        return ocenaZwykla(db, a, r, s.p);
    return ocenaPrzejecia(db, a, r, s);
}

CashDecision ZapiszDokumentKasowySpCheck(const CashDocumentArgs &a, const KasaRejestr &r)
{
    CashDecision d;
    d.zapisz = false;
    KasaOcena o;
    if (!Trapped(kProc, [&] { o = ZapiszKasaOcena(BaseDatabase, a, r, true); }))
        return d;
    const auto zgoda = [](const QString &pytanie) {
        return pytanie.isEmpty()
            || vui::msgBox(pytanie, vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No)
            == vui::Answer::Yes;
    };
    vui::Answer answer = vui::Answer::NoAnswer;
    switch (o.krok) {
    case KasaOcena::PozaOkresem: {
        // The period check says why in its own words.
        qint16 year = 0;
        quint8 month = 0;
        if (!OkresCheck(a.datawyst, year, month))
            return d;
        // A period defined meanwhile: the write finds the state changed and asks again.
        break;
    }
    case KasaOcena::Odmowa:
        vui::msgBox(o.tekst, vui::Buttons::Ok, o.ikona);
        return d;
    case KasaOcena::Ostrzezenie:
        vui::msgBox(o.tekst, vui::Buttons::Ok, o.ikona);
        break;
    case KasaOcena::Sierota:
        answer = vui::msgBox(
            o.tekst, vui::Buttons::YesNoCancel, vui::Icon::Question, vui::Answer::Cancel);
        if (answer == vui::Answer::Yes ? !zgoda(o.pytanieKwoty)
                : answer == vui::Answer::No ? !zgoda(o.pytanieKwotySierot)
                                            : true)
            return d;
        break;
    case KasaOcena::TylkoOstatni:
        answer = vui::msgBox(o.tekst, vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No);
        if (answer != vui::Answer::Yes)
            return d;
        break;
    case KasaOcena::BezZmian:
    case KasaOcena::Zapis:
        if (!zgoda(o.pytanieKwoty))
            return d;
        break;
    case KasaOcena::Ponowny:
        break;
    }
    d.zapisz = true;
    // The number checked goes along: the write under another number asks for a new check.
    d.stan = QVariantList { o.stan(), int(answer), a.numer };
    return d;
}

CashDecision ZapiszDokumentKasowySpCheck(const CashDocumentArgs &a)
{
    return ZapiszDokumentKasowySpCheck(a, KasaRejestrBiezacy());
}

namespace {

// The balances after a linked row was rewritten in place, perhaps into another month (it keeps
// its number): they run again from the earlier of its old and its new place, so that both the
// documents it left and the ones it joined follow. A document that now starts the register opens
// at the register's opening balance as it stood before (opening).
void przeliczPoZmianie(dao::Database &db, const Pozycja &stare, qint64 wiersz, Currency opening)
{
    const Pozycja nowe = pozycja(db, wiersz);
    // After its old place comes at the latest the row itself, at its new place.
    const qint64 start = przed(stare, nowe) ? nastepny(db, stare) : wiersz;
    if (saldoPrzed(db, pozycja(db, start))) {
        PrzeliczOdWiersza(db, start, true);
        return;
    }
    dao::Recordset rs
        = db.openRecordset(QStringLiteral("SELECT Ma, Wn FROM kadok WHERE rowid = ?"), { start });
    const Currency konc = opening + money(rs.value(0)) - money(rs.value(1));
    rs.close();
    db.execute(QStringLiteral("UPDATE kadok SET SaldoPocz = ?, SaldoKonc = ? WHERE rowid = ?"),
        { moneyValue(opening), moneyValue(konc), start });
    PrzeliczOdWiersza(db, start, false);
}

// What a cash document of the sales document is about: its kind, number and issue date.
QString dotyczyTekst(const CashDocumentArgs &a)
{
    return a.inddok + QLatin1Char(' ') + a.numer + QStringLiteral(" z ")
        + vtext::formatShortDate(a.datawyst);
}

// Writes the cash document: the linked row (wiersz) in place, or a new one under a new number.
// False when the record check refused the row (notices say why).
bool zapiszDokument(dao::Database &db, const CashDocumentArgs &a, const KasaRejestr &r,
    const KasaOcena &o, qint64 wiersz, DeferredNotices &notices)
{
    Currency saldoPocz;
    QString numer;
    dao::Recordset rs;
    Pozycja stare;
    Currency opening;
    if (wiersz > 0) {
        stare = pozycja(db, wiersz);
        opening = otwarcie(db, stare.indrka);
        rs = db.openTable(QStringLiteral("kadok"), QStringLiteral("rowid = ?"), { wiersz });
        if (rs.eof())
            dao::raise(dao::err::NoCurrentRecord, kProc);
        saldoPocz = money(rs.value(QStringLiteral("SaldoPocz")));
        rs.edit();
    } else {
        NumerNowyWynik n = NumerNowy(QStringLiteral("kadok"), QStringLiteral("swrka"),
            QStringLiteral("data"), a.indrka, a.datawyst);
        notices.append(n.notices);
        // "?": no number can be formed; nothing is written under such a number.
        if (n.numer.startsWith(NumerBrakSzablonu))
            return false;
        numer = n.numer;
        Pozycja p;
        p.indrka = a.indrka;
        p.rok = a.datawyst.year();
        p.miesiac = a.datawyst.month();
        p.val = db.scalar(QStringLiteral("SELECT Val(?)"), { numer }).toDouble();
        saldoPocz = saldoPrzed(db, p).value_or(Currency());
        rs = db.openTable(QStringLiteral("kadok"), QStringLiteral("0 = 1"));
        rs.addNew();
        rs.setValue(QStringLiteral("indrka"), a.indrka);
        rs.setValue(QStringLiteral("numer"), numer);
        rs.setValue(QStringLiteral("data"), a.datawyst);
    }
    const bool kp = o.kwota > Currency();
    const Currency kwota = absolute(o.kwota);
    rs.setValue(QStringLiteral("Inddok"), kp ? QStringLiteral("KP") : QStringLiteral("KW"));
    rs.setValue(QStringLiteral("Indopk"), kp ? r.kpIndopk : r.kwIndopk);
    rs.setValue(QStringLiteral("Dotyczy"), dotyczyTekst(a));
    rs.setValue(QStringLiteral("Indkon"), a.indkon);
    rs.setValue(QStringLiteral("Nazkon"), vtext::leftWhole(a.kontrahent, 255));
    rs.setValue(QStringLiteral("SaldoPocz"), moneyValue(saldoPocz));
    rs.setValue(QStringLiteral("Ma"), kp ? moneyValue(kwota) : QVariant());
    rs.setValue(QStringLiteral("Wn"), kp ? QVariant() : moneyValue(kwota));
    rs.setValue(
        QStringLiteral("SaldoKonc"), moneyValue(kp ? saldoPocz + kwota : saldoPocz - kwota));
    rs.setValue(QStringLiteral("miesiac"), a.datawyst.month());
    rs.setValue(QStringLiteral("rok"), a.datawyst.year());
    rs.setValue(QStringLiteral("Indoso"), UserCode);
    rs.setValue(QStringLiteral("Datazap"), QDateTime::currentDateTime());
    rs.setValue(QStringLiteral("ZRodzaj"), QStringLiteral("SPR"));
    rs.setValue(QStringLiteral("ZRejestr"), a.indrsp);
    rs.setValue(QStringLiteral("ZNumer"), a.numer);
    rs.setValue(QStringLiteral("Uwagi"), a.uwagi);
    if (!RstCheck(db, rs, QStringLiteral("kadok"), notices)) {
        rs.cancelUpdate();
        return false;
    }
    rs.update();
    const qint64 written = wiersz > 0 ? wiersz : db.lastInsertId();
    rs.close();
    if (wiersz > 0)
        przeliczPoZmianie(db, stare, wiersz, opening);
    else
        PrzeliczOdWiersza(db, written, false);
    return true;
}

// An edit that renumbered the document takes its cash and bank entries to the new number.
void przeniesPowiazania(dao::Database &db, const CashDocumentArgs &a)
{
    if (a.staryNumer.isEmpty() || a.staryNumer == a.numer)
        return;
    for (const char *table : { "kadok", "bapoz" }) {
        const QString t = QString::fromLatin1(table);
        if (db.tableExists(t))
            db.execute(QStringLiteral("UPDATE ") + t
                    + QStringLiteral(" SET ZNumer = ? WHERE ZRodzaj = 'SPR' AND ZRejestr = ? "
                                     "AND ZNumer = ?"),
                { a.numer, a.indrsp, a.staryNumer });
    }
}

// A re-saved document's cash document takes its description, buyer and remarks; its amount,
// date, period, number and cash register stay.
void opisKasowy(dao::Database &db, const CashDocumentArgs &a, qint64 wiersz)
{
    db.execute(QStringLiteral("UPDATE kadok SET Dotyczy = ?, Indkon = ?, Nazkon = ?, Indoso = ?, "
                              "Datazap = ?, Uwagi = ? WHERE rowid = ?"),
        { dotyczyTekst(a), a.indkon, vtext::leftWhole(a.kontrahent, 255), UserCode,
            QDateTime::currentDateTime(), a.uwagi, wiersz });
}

// Orphans keep their amounts but no longer settle the number.
void wyczyscPowiazania(dao::Database &db, const QList<qint64> &rows)
{
    for (qint64 row : rows)
        db.execute(QStringLiteral("UPDATE kadok SET ZRodzaj = Null, ZRejestr = Null, ZNumer = "
                                  "Null WHERE rowid = ?"),
            { row });
}

// The cash document is written only inside its sales document's write transaction: without one
// the caller is told (deferred, as every failure here) and nothing is written.
bool wTransakcji(
    dao::Database &db, DeferredNotices &notices, const QString &message, const QString &proc)
{
    if (db.inWriteTransaction())
        return true;
    notices.error(verrors::ErrorInfo {
        dao::err::NoTransaction, verrors::kProgramSource, message, proc, QString() });
    return false;
}

} // namespace

CashWrite ZapiszDokumentKasowySpWrite(const CashDocumentArgs &a, const CashDecision &decision,
    DeferredNotices &notices, const KasaRejestr &r)
{
    dao::Database &db = BaseDatabase;
    if (!wTransakcji(db, notices,
            QStringLiteral("Dokument kasowy zapisuje się tylko w transakcji zapisu dokumentu."),
            kProc))
        return CashWrite::Refused;
    CashWrite result = CashWrite::Refused;
    TrappedDeferred(kProc, notices, [&] {
        przeniesPowiazania(db, a);
        const KasaOcena o = ZapiszKasaOcena(db, a, r);
        const QVariantList decided = decision.stan.toList();
        if (!decision.zapisz || decided.value(0).toList() != o.stan()
            || decided.value(2).toString() != a.numer) {
            result = CashWrite::Changed;
            return;
        }
        const auto answer = vui::Answer(decided.value(1).toInt());
        // The pro-forma's entries become the document's, only their link changing.
        przekaz(db, a);
        bool zapis = false;
        qint64 wiersz = o.wiersz;
        switch (o.krok) {
        case KasaOcena::Odmowa:
        case KasaOcena::PozaOkresem:
            result = CashWrite::Changed; // rolled back
            return;
        case KasaOcena::Ponowny:
            // Nothing moves and the paid amount stays as stored.
            if (wiersz > 0)
                opisKasowy(db, a, wiersz);
            result = CashWrite::Written;
            return;
        case KasaOcena::BezZmian:
        case KasaOcena::Ostrzezenie:
        case KasaOcena::TylkoOstatni:
            break;
        case KasaOcena::Sierota:
            // Tak: the orphans no longer settle this number, and the rest is done; Nie: they
            // stay and settle it, nothing is written.
            if (answer == vui::Answer::Yes) {
                wyczyscPowiazania(db, o.powiazane);
                zapis = o.dalej == KasaOcena::Zapis;
                wiersz = 0;
            }
            break;
        case KasaOcena::Zapis:
            zapis = true;
            break;
        }
        if (!zapis) {
            // The cash documents stay, the document's gross or rate may have changed: the paid
            // amount follows. One that cannot be told (a receipt in a third currency) is left.
            zaplataUstaw(db, a, r.programKB);
            result = CashWrite::Written;
            return;
        }
        const bool ok = zapiszDokument(db, a, r, o, wiersz, notices);
        // The check found every receipt countable; one that is not now came meanwhile.
        if (!zaplataUstaw(db, a, r.programKB)) {
            result = CashWrite::Changed;
            return;
        }
        result = ok ? CashWrite::Written : CashWrite::Refused;
    });
    return result;
}

CashWrite ZapiszDokumentKasowySpWrite(
    const CashDocumentArgs &a, const CashDecision &decision, DeferredNotices &notices)
{
    return ZapiszDokumentKasowySpWrite(a, decision, notices, KasaRejestrBiezacy());
}

// ---- the cash document of a deleted sales document ---------------------------------------------

namespace {

// A receipt taken over from a pro-forma, on its way back to it.
struct Zwrot {
    qint64 wiersz = 0;
    Klucz proForma; // the pro-forma it goes back to; none (0): it stays with the deleted number
    QString proNumer; // the number its description names
    QString nazwa; // "KP Nr 2"
};

// What deleting the sales document does to each of its cash documents, in every cash register.
struct UsunOcena {
    Powiazane p;
    QList<Zwrot> przejete; // taken over from a pro-forma: given back, or left (asked about)
    QList<Kasowy> zostaja; // in a cash report or a closed month: they stay, still linked
    QList<qint64> usun; // at their cash register's end: deleted
    QList<Kasowy> zeruj; // the others: zeroed when the user agrees, else left
    QVariantList stan() const
    {
        QList<qint64> z;
        for (const Kasowy &d : zostaja + zeruj)
            z << d.poz.rowid;
        QVariantList zwroty;
        for (const Zwrot &w : przejete)
            zwroty << w.wiersz << w.proForma.first << w.proForma.second;
        return { wiersze(p.wiersze), wiersze(z), wiersze(usun), int(zostaja.size()), zwroty };
    }
};

// The pro-forma a taken-over receipt goes back to: the one stored pro-forma with the number and
// issue date its description names (a later pro-forma under the number of a deleted one is
// another sale); none when no pro-forma or several have them.
Klucz proFormaZwrotu(dao::Database &db, const QString &dotyczy)
{
    const QDate data = salesdoc::ProFormyData(dotyczy);
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Indrsp, Numer, Datawyst FROM fadok WHERE Inddok = 'FPRO' AND "
                       "Numer = ?"),
        { salesdoc::ProFormyNumer(dotyczy) });
    Klucz k;
    int liczba = 0;
    for (; !rs.eof(); rs.moveNext()) {
        if (data.isValid() && rs.value(2).toDate() != data)
            continue;
        k = { rs.value(0).toInt(), rs.value(1).toString() };
        ++liczba;
    }
    return liczba == 1 ? k : Klucz();
}

UsunOcena usunOcena(dao::Database &db, qint32 indrsp, const QString &numer)
{
    UsunOcena o;
    o.p = powiazane(db, { { indrsp, numer } });
    // From each cash register's end backwards: a document followed only by documents deleted
    // with it is at its register's end once they are gone.
    for (auto d = o.p.dokumenty.crbegin(); d != o.p.dokumenty.crend(); ++d) {
        // The money came in for the pro-forma: only the receipt's link may change.
        if (d->przejety()) {
            const QString proNumer = salesdoc::ProFormyNumer(d->dotyczy);
            o.przejete.prepend({ d->poz.rowid, proFormaZwrotu(db, d->dotyczy), proNumer,
                d->inddok + QStringLiteral(" Nr ") + d->numer });
            continue;
        }
        if (d->zamkniety) {
            o.zostaja.prepend(*d);
            continue;
        }
        const qint64 next = nastepny(db, d->poz);
        if (next == 0 || o.usun.contains(next))
            o.usun << d->poz.rowid;
        else
            o.zeruj.prepend(*d);
    }
    return o;
}

// "KP Nr 5" for each document, joined.
QString nazwy(const QList<Kasowy> &dokumenty)
{
    QStringList out;
    for (const Kasowy &d : dokumenty)
        out << d.inddok + QStringLiteral(" Nr ") + d.numer;
    return out.join(QStringLiteral(", "));
}

} // namespace

CashDecision UsunDokumentKasowySpCheck(qint32 indrsp, const QString &numer)
{
    CashDecision d;
    d.zapisz = false;
    UsunOcena o;
    if (!Trapped(kUsunProc, [&] { o = usunOcena(BaseDatabase, indrsp, numer); }))
        return d;
    vui::Answer answer = vui::Answer::NoAnswer;
    for (const Zwrot &w : o.przejete) {
        if (w.proForma.first != 0)
            continue;
        if (vui::msgBox(QStringLiteral("Wpłata ") + w.nazwa
                    + QStringLiteral(" do Faktury Pro Forma Nr ") + w.proNumer
                    + QStringLiteral(" pozostanie w rejestrze kasowym. Usunąć dokument?"),
                vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No, kKomunikat)
            != vui::Answer::Yes)
            return d;
    }
    if (!o.zostaja.isEmpty()) {
        const QString tekst = o.zostaja.size() == 1 ? kPowiazany + nazwy(o.zostaja)
                + QStringLiteral(", który został ujęty w raporcie kasowym lub należy do "
                                 "zamkniętego okresu obliczeniowego. Dokument kasowy nie może "
                                 "zostać zmodyfikowany. Usunać dokument sprzedaży?")
                                                    : kPowiazaneWiele + nazwy(o.zostaja)
                + QStringLiteral(", które zostały ujęte w raporcie kasowym lub należą do "
                                 "zamkniętego okresu obliczeniowego. Dokumenty kasowe nie mogą "
                                 "zostać zmodyfikowane. Usunąć dokument sprzedaży?");
        if (vui::msgBox(
                tekst, vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No, kKomunikat)
            != vui::Answer::Yes)
            return d;
    }
    if (!o.zeruj.isEmpty()) {
        const QString tekst = o.zeruj.size() == 1 ? kPowiazany + nazwy(o.zeruj)
                + QStringLiteral(", który nie jest ostatnim dokumentem rejestru kasowego. Program "
                                 "może jedynie wyzerować wartość dokumentu. Wyzerować dokument "
                                 "kasowy powiązany z fakturą?")
                                                  : kPowiazaneWiele + nazwy(o.zeruj)
                + QStringLiteral(", które nie są ostatnimi dokumentami rejestru kasowego. Program "
                                 "może jedynie wyzerować ich wartość. Wyzerować dokumenty kasowe "
                                 "powiązane z fakturą?");
        answer = vui::msgBox(
            tekst, vui::Buttons::YesNoCancel, vui::Icon::Question, vui::Answer::Cancel, kKomunikat);
        if (answer != vui::Answer::Yes && answer != vui::Answer::No)
            return d;
    }
    d.zapisz = true;
    d.stan = QVariantList { o.stan(), int(answer) };
    return d;
}

CashWrite UsunDokumentKasowySpWrite(qint32 indrsp, const QString &numer,
    const CashDecision &decision, DeferredNotices &notices, bool programKB)
{
    dao::Database &db = BaseDatabase;
    if (!wTransakcji(db, notices,
            QStringLiteral("Dokument kasowy usuwa się tylko w transakcji usuwania dokumentu."),
            kUsunProc))
        return CashWrite::Refused;
    CashWrite result = CashWrite::Refused;
    TrappedDeferred(kUsunProc, notices, [&] {
        const UsunOcena o = usunOcena(db, indrsp, numer);
        const QVariantList decided = decision.stan.toList();
        if (!decision.zapisz || decided.value(0).toList() != o.stan()) {
            result = CashWrite::Changed;
            return;
        }
        result = CashWrite::Written;
        // A taken-over receipt goes back to its pro-forma, whose paid amount stays as it is.
        for (const Zwrot &w : o.przejete)
            if (w.proForma.first != 0)
                db.execute(QStringLiteral("UPDATE kadok SET ZRejestr = ?, ZNumer = ? WHERE rowid = ?"),
                    { w.proForma.first, w.proForma.second, w.wiersz });
        if (o.usun.isEmpty() && o.zeruj.isEmpty())
            return;
        // The last ones go: nothing follows them whose balance would change.
        for (qint64 row : o.usun)
            db.execute(QStringLiteral("DELETE FROM kadok WHERE rowid = ?"), { row });
        if (vui::Answer(decided.value(1).toInt()) == vui::Answer::Yes) {
            for (const Kasowy &d : o.zeruj) {
                db.execute(QStringLiteral("UPDATE kadok SET Wn = 0, Ma = 0, SaldoKonc = "
                                          "SaldoPocz, Uwagi = ? WHERE rowid = ?"),
                    { KasaWyzerowany, d.poz.rowid });
                // The documents after it follow the lower balance.
                PrzeliczOdWiersza(db, d.poz.rowid, true);
            }
        }
        // The document goes: a paid amount that cannot be told is left as it is.
        ZaplataAktualizuj(db, indrsp, numer, programKB, QDate::currentDate());
    });
    return result;
}

void CashLinkSetup()
{
    salesdoc::CashLinkInstall(
        { [](const CashDocumentArgs &a) { return ZapiszDokumentKasowySpCheck(a); },
            [](const CashDocumentArgs &a, const CashDecision &d, DeferredNotices &n) {
                return ZapiszDokumentKasowySpWrite(a, d, n);
            },
            [](const CashDocumentArgs &a) {
                przeniesPowiazania(BaseDatabase, a);
                PrzekazProForme(BaseDatabase, a, ProgramKB);
            } });
}
