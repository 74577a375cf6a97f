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
#include "sales_document/records.h"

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
    return salesdoc::storedAmount(v);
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
    Currency ma;
    Currency wn;
    QString waluta; // its cash register's currency (empty: złoty)
    QDate data;
    // Its amount with its sign: a receipt (Ma) above 0, a payment (Wn) below.
    Currency kwota() const { return ma - wn; }
    salesdoc::KluczKasowy klucz() const { return { poz.indrka, poz.rok, poz.miesiac, numer }; }
};

struct Powiazane {
    QList<Kasowy> dokumenty; // by cash register, then in balance order
    QList<qint64> wiersze;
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
                           "kadok.Numrap, kadok.Wskzam, swrka.Waluta, kadok.data FROM kadok "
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
            d.waluta = vtext::cstr(rs.value(11));
            d.data = rs.value(12).toDate();
            d.zamkniety = !vtext::cstr(rs.value(9)).isEmpty() || rs.value(10).toBool();
            p.dokumenty << d;
        }
    }
    std::sort(p.dokumenty.begin(), p.dokumenty.end(), [](const Kasowy &a, const Kasowy &b) {
        return a.poz.indrka != b.poz.indrka ? a.poz.indrka < b.poz.indrka : przed(a.poz, b.poz);
    });
    for (const Kasowy &d : p.dokumenty)
        p.wiersze << d.poz.rowid;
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

// ---- the cash link of a save: one reconciliation ---------------------------------------------

QVariantList KasaOcena::stan() const
{
    return { int(krok), tekst, zafakturowana, wiersze(t), wiersze(o), wiersze(przejmowane),
        przejmowaneBank, wiersze(sieroty), sierotyTekst, pytanieKwotySierot, odmowaTekst,
        poOkresie, pytanieKwoty, ostrzezenie, tylkoOstatni, wyzeruj, int(akcja), wiersz, opis,
        kwota.raw(), data };
}

namespace {

const QString kNowy = QStringLiteral("Nowy");
const QString kFpro = QStringLiteral("FPRO");

// The three-button question about cash documents left linked to the number a document takes;
// its last lines say what Tak and Nie do with "Auto KP" ticked or not.
QString sierotaTekst(bool autoKP)
{
    return QStringLiteral(
               "Program znalazł dokument kasowy, który jest powiązany z numerem faktury, która "
               "jest aktualnie zapisywana. Przyczyną takiej sytuacji może być usunięcie dokumentu "
               "sprzedaży, gdy dokument kasowy należał do raportu kasowego, zamkniętego miesiąca "
               "lub ustawiona była opcja modyfikacji tylko ostatniego dokumentu kasowego. Usunąć "
               "wskazanie do istniejącego dokumentu kasowego i utworzyć nowy dokument powiązany z "
               "wprowadzaną fakturą?")
        + kCrLf
        + (autoKP ? QStringLiteral("[Tak] - zapisanie faktury i nowego dokumentu kasowego")
                  : QStringLiteral(
                      "[Tak] - zapisanie faktury, dokument kasowy pozostaje bez powiązania"))
        + kCrLf
        + (autoKP ? QStringLiteral("[Nie] - Zapisanie tylko faktury (bez dokumentu kasowego)")
                  : QStringLiteral(
                      "[Nie] - zapisanie faktury rozliczonej tym dokumentem kasowym"))
        + kCrLf + QStringLiteral("[Anuluj] - Rezygnacja z zapisu dokumentów");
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

bool nowy(const CashDocumentArgs &a)
{
    return a.mode == kNowy;
}

bool przenumerowany(const CashDocumentArgs &a)
{
    return !nowy(a) && !a.staryNumer.isEmpty()
        && a.staryNumer.compare(a.numer, Qt::CaseInsensitive) != 0;
}

// The number the document's own entries and records stand under before the save: its number
// before a renumbering edit, else its number; none for a new document.
QString wlasnyNumer(const CashDocumentArgs &a)
{
    if (nowy(a))
        return {};
    return przenumerowany(a) ? a.staryNumer : a.numer;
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

// Whether the pro-forma the document is made from is stored.
bool proFormaZapisana(dao::Database &db, qint32 indrsp, const QString &numer)
{
    return !numer.isEmpty()
        && db.scalar(QStringLiteral("SELECT count(*) FROM fadok WHERE Indrsp = ? AND Numer = ? AND "
                                    "Inddok = ?"),
                 { indrsp, numer, kFpro })
               .toInt()
        > 0;
}

// The bank lines linked to a sales document: their count and sum (złoty).
std::pair<int, Currency> bankowe(dao::Database &db, qint32 indrsp, const QString &numer)
{
    if (numer.isEmpty() || !db.tableExists(QStringLiteral("bapoz")))
        return {};
    dao::Recordset rs = db.openRecordset(QStringLiteral("SELECT Ma FROM bapoz WHERE ZRodzaj = "
                                                        "'SPR' AND ZRejestr = ? AND ZNumer = ?"),
        { indrsp, numer });
    std::pair<int, Currency> out;
    for (; !rs.eof(); rs.moveNext()) {
        ++out.first;
        out.second += money(rs.value(0));
    }
    return out;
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

// "KP Nr 5" for each document, joined.
QString nazwy(const QList<Kasowy> &dokumenty)
{
    QStringList out;
    for (const Kasowy &d : dokumenty)
        out << d.inddok + QStringLiteral(" Nr ") + d.numer;
    return out.join(QStringLiteral(", "));
}

// The question before cash documents that are not their cash register's last are zeroed.
QString wyzerowacTekst(const QList<Kasowy> &dokumenty)
{
    return dokumenty.size() == 1 ? kPowiazany + nazwy(dokumenty)
            + QStringLiteral(", który nie jest ostatnim dokumentem rejestru kasowego. Program "
                             "może jedynie wyzerować wartość dokumentu. Wyzerować dokument "
                             "kasowy powiązany z fakturą?")
                                 : kPowiazaneWiele + nazwy(dokumenty)
            + QStringLiteral(", które nie są ostatnimi dokumentami rejestru kasowego. Program "
                             "może jedynie wyzerować ich wartość. Wyzerować dokumenty kasowe "
                             "powiązane z fakturą?");
}

// The question about receipts that differ from the document's gross: those of the pro-formas
// named (none: the document's own, adopted ones).
QString rozneWplatyTekst(const QStringList &proFormy, Currency wplaty, Currency brutto)
{
    const QString kto = proFormy.isEmpty()
        ? QStringLiteral("Wpłaty")
        : QStringLiteral("Wpłaty do Faktury Pro Forma Nr ") + proFormy.join(QStringLiteral(", "));
    return kto + QStringLiteral(" (") + kwotaTekst(wplaty)
        + QStringLiteral(") różnią się od wartości faktury (") + kwotaTekst(brutto)
        + QStringLiteral("). Zapisać fakturę z tymi wpłatami?");
}

// The paid amount of the document from every entry linked to it now; with naJuz, a document whose
// payment form settles at once is paid at least its gross. False, writing nothing, when it cannot
// be told.
bool zaplataUstaw(dao::Database &db, const CashDocumentArgs &a, bool programKB, bool naJuz = true)
{
    std::optional<Currency> paid
        = ZaplataSuma(db, a.indrsp, a.numer, programKB, zaplataDokumentArgs(a));
    if (!paid)
        return false;
    if (naJuz && a.odRazu && a.brutto > *paid)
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

// The refusals of a cash document of the amount kwota (in the cash register's currency waluta,
// nullopt when it cannot be told there; znak: its sign in the gross's unit) to be written into
// the cash register kasa on the date. Nothing when it may be written.
std::optional<std::pair<QString, vui::Icon>> odmowaZapisu(dao::Database &db,
    const CashDocumentArgs &a, const KasaRejestr &r, qint32 kasa, const QString &waluta,
    Currency znak, const std::optional<Currency> &kwota, const QDate &data)
{
    if (zamknietyMiesiac(db, kasa, data))
        return std::pair { QStringLiteral(
                               "Dokument kasowy nie może zostać zapisany, ponieważ należy do "
                               "zamkniętego miesiąca. Zapis zabroniony. Zmień datę faktury, "
                               "otwórz miesiąc dokumentów kasowych lub wyłącz zapisywanie "
                               "dokumentu kasowego i spróbuj ponownie."),
            vui::Icon::Exclamation };
    if ((znak > Currency() && r.kpIndopk <= 0) || (znak < Currency() && r.kwIndopk <= 0))
        return std::pair { QStringLiteral(
                               "Brak definicji operacji dokumentu kasowego. Zdefiniu w programie "
                               "kasowy operacje kasowe, a nastepnie w parametrach rejestru "
                               "sprzedaży ustaw operację dla dokumentu KP i dokumentu KW."),
            vui::Icon::Exclamation };
    if (!kwota && !salesdoc::homeCurrency(waluta) && waluta == a.walutaDokumentu)
        return std::pair { KasaBrakKursu.arg(waluta), vui::Icon::Exclamation };
    // An amount whose sign turned in the conversion, or that came to nothing, is no sound amount.
    if (!kwota || kwota->isZero() || (*kwota < Currency()) != (znak < Currency()))
        return std::pair { QStringLiteral(
                               "Waluta rejestru sprzedaży nie odpowiada walucie rejestru kasowego. "
                               "Zmień walutę rejestru lub wybierz inny rejestr kasowy i spróbuj "
                               "ponownie."),
            vui::Icon::Exclamation };
    return std::nullopt;
}

// The rest of a document whose taken-over entries are przejete (cash) and bank (złoty), in the
// cash register's currency: its whole amount there less T when every T entry is in that currency
// (they then add up to the amount exactly), else the rest of the gross (placone: T in the gross's
// unit) converted as the document's own amount is. nullopt when it cannot be told there.
std::optional<Currency> resztaKasy(const CashDocumentArgs &a, const QString &waluta,
    const QList<Kasowy> &przejete, Currency bank, Currency placone)
{
    bool wszystkie = bank.isZero() || taSamaWaluta(QStringLiteral("PLN"), waluta);
    Currency suma = bank;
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

// Whether the row is its cash register's last in balance order.
bool ostatni(dao::Database &db, const Kasowy &d)
{
    return nastepny(db, d.poz) == 0;
}

// The look at the document's entries: T, O and the orphans.
struct Wpisy {
    QList<salesdoc::Przejecie> rekordy; // D's records
    QList<Kasowy> t; // T's cash entries (the records' still linked, then the pro-forma's)
    Currency tBank; // T's bank lines (złoty)
    QStringList proFormy; // the numbers of every pro-forma taken over
    QList<Kasowy> przejmowane; // the pro-forma's cash entries taken over at this save
    std::pair<int, Currency> przejmowaneBank;
    QList<Kasowy> o;
    QList<Kasowy> sieroty;
};

Wpisy wpisy(dao::Database &db, const CashDocumentArgs &a, const KasaRejestr &r, bool przedBlokada)
{
    Wpisy w;
    const QString wlasny = wlasnyNumer(a);
    const Powiazane p = powiazane(db, { { a.indrsp, wlasny } });
    w.rekordy = wlasny.isEmpty() ? QList<salesdoc::Przejecie>()
                                 : salesdoc::PrzejeciaDokumentu(db, a.indrsp, wlasny);
    QList<salesdoc::KluczKasowy> klucze;
    for (const salesdoc::Przejecie &rec : std::as_const(w.rekordy)) {
        klucze << rec.kasa;
        w.tBank += rec.bankSuma;
        if (!w.proFormy.contains(rec.proNumer))
            w.proFormy << rec.proNumer;
    }
    for (const Kasowy &d : p.dokumenty)
        (klucze.contains(d.klucz()) ? w.t : w.o) << d;
    // The pro-forma taken over at this save, when it is stored (under the lock: the one the save
    // compares) and holds entries.
    if (!a.zrodloNumer.isEmpty() && proFormaZapisana(db, a.zrodloIndrsp, a.zrodloNumer)) {
        w.przejmowane = powiazane(db, { { a.zrodloIndrsp, a.zrodloNumer } }).dokumenty;
        if (r.programKB)
            w.przejmowaneBank = bankowe(db, a.zrodloIndrsp, a.zrodloNumer);
        if (!w.przejmowane.isEmpty() || w.przejmowaneBank.first > 0) {
            w.t << w.przejmowane;
            w.tBank += w.przejmowaneBank.second;
            if (!w.proFormy.contains(a.zrodloNumer))
                w.proFormy << a.zrodloNumer;
        }
    }
    if (nowy(a) || przenumerowany(a)) {
        w.sieroty = powiazane(db, { { a.indrsp, a.numer } }).dokumenty;
        // Before the lock a new document's number is only a proposal: when a document of the
        // register is stored under it (another station saved one meanwhile), the entries linked
        // to it are that document's; the save takes another number under the lock and asks again.
        if (przedBlokada && nowy(a) && !w.sieroty.isEmpty() && numerZajety(db, a))
            w.sieroty.clear();
    }
    return w;
}

QList<qint64> wiersze(const QList<Kasowy> &dokumenty)
{
    QList<qint64> out;
    for (const Kasowy &d : dokumenty)
        out << d.poz.rowid;
    return out;
}

// Whether the issue date of the document changed (an edit whose stored date is not known counts
// as changed).
bool dataZmieniona(const CashDocumentArgs &a)
{
    return !nowy(a) && (!a.zapisany || a.zapisany->datawyst != a.datawyst);
}

// What O's single entry d needs to hold kwota (in its register's currency): nothing, or its
// rewrite; the questions and refusals on the way.
void jedenWlasny(dao::Database &db, const CashDocumentArgs &a, const KasaRejestr &r,
    const Kasowy &d, const std::optional<Currency> &kwota, Currency znak, KasaOcena &o)
{
    o.wiersz = d.poz.rowid;
    const bool zmienialny = !d.zamkniety && (r.autoMod || d.numer.isEmpty() || ostatni(db, d));
    const QDate data = dataZmieniona(a) ? a.datawyst : d.data;
    const bool trzyma = kwota && d.kwota() == *kwota && data == d.data;
    // An entry in a cash report or a closed cash month is the cash program's own now.
    if (d.zamkniety)
        return;
    if (trzyma) {
        o.opis = zmienialny;
        return;
    }
    if (kwota && kwota->isZero()) {
        if (ostatni(db, d)) {
            o.akcja = KasaOcena::Usun;
        } else {
            o.akcja = KasaOcena::Zeruj;
            o.wyzeruj = wyzerowacTekst({ d });
        }
        return;
    }
    if (!zmienialny) {
        // Step 13: the amount it holds already (its date apart) asks nothing.
        if (!(kwota && absolute(d.kwota()) == absolute(*kwota)))
            o.tylkoOstatni = tylkoOstatniTekst(d.numer, d.wn + d.ma);
        return;
    }
    const QString waluta = walutaKasy(db, d.poz.indrka);
    if (auto refused = odmowaZapisu(db, a, r, d.poz.indrka, waluta, znak, kwota, data)) {
        o.odmowaTekst = refused->first;
        o.odmowaIkona = refused->second;
        return;
    }
    if (!wOkresie(db, data)) {
        o.poOkresie = true;
        return;
    }
    o.akcja = KasaOcena::Przepisz;
    o.kwota = *kwota;
    o.data = data;
}

} // namespace

KasaOcena ZapiszKasaOcena(
    dao::Database &db, const CashDocumentArgs &a, const KasaRejestr &r, bool przedBlokada)
{
    if (!salesdoc::PrzejeciaDostepne(db))
        return odmowa(salesdoc::PrzejeciaBrakTekst, vui::Icon::Exclamation);
    KasaOcena o;
    o.krok = KasaOcena::Dalej;
    const Wpisy w = wpisy(db, a, r, przedBlokada);
    o.t = wiersze(w.t);
    o.o = wiersze(w.o);
    o.przejmowane = wiersze(w.przejmowane);
    o.przejmowaneBank = w.przejmowaneBank.first;
    o.sieroty = wiersze(w.sieroty);

    const ZaplataDokument dokument = zaplataDokumentArgs(a);
    // T in the unit of the gross; entries that cannot be counted refuse the save.
    Wplaty tw = wplatyZ(w.t, dokument.waluta);
    tw.zlote += w.tBank;
    const std::optional<Currency> placone = zaplata(tw, dokument);
    if (!placone)
        return odmowa(KasaObcaWaluta, vui::Icon::Exclamation);

    // A kept pro-forma that was invoiced: its money is that document's.
    if (a.inddok == kFpro && !nowy(a)
        && !salesdoc::PrzejeciaProFormy(db, a.indrsp, wlasnyNumer(a)).isEmpty()) {
        o.zafakturowana = true;
        return o;
    }
    if (!w.sieroty.isEmpty()) {
        o.sierotyTekst = sierotaTekst(a.autoKP);
        Wplaty wszystkie = wplatyZ(w.t + w.o + w.sieroty, dokument.waluta);
        wszystkie.zlote += w.tBank;
        const std::optional<Currency> zSierotami = zaplata(wszystkie, dokument);
        if (!zSierotami)
            return odmowa(KasaObcaWaluta, vui::Icon::Exclamation);
        if (*zSierotami != a.brutto)
            o.pytanieKwotySierot = rozneWplatyTekst(w.proFormy, *zSierotami, a.brutto);
    }
    if (!a.autoKP)
        return o;

    // O's target (invariant 3), in the currency of the cash register it stands in: a single own
    // entry's, else the register's.
    const qint32 kasa = w.o.size() == 1 ? w.o.constFirst().poz.indrka : a.indrka;
    const QString waluta = kasa == a.indrka ? r.waluta : walutaKasy(db, kasa);
    std::optional<Currency> kwota;
    Currency znak = a.brutto;
    if (w.t.isEmpty() && w.tBank.isZero()) {
        if (a.brutto.isZero())
            return odmowa(QStringLiteral("Program nie może zapisać zerowego dokumentu KP. Zmień "
                                         "wartośc faktury lub wyłącz zapisywanie dokumentu "
                                         "kasowego i spróbuj ponownie."),
                vui::Icon::Information);
        kwota = KwotaKasy(a, waluta);
    } else {
        znak = a.brutto - *placone;
        kwota = resztaKasy(a, waluta, w.t, w.tBank, *placone);
        const Currency reszta = kwota ? *kwota : znak;
        if (reszta < Currency())
            o.pytanieKwoty = rozneWplatyTekst(w.proFormy, *placone, a.brutto);
        if (reszta <= Currency()) {
            kwota = Currency();
            znak = Currency();
        }
    }

    if (w.o.isEmpty()) {
        if (kwota && kwota->isZero())
            return o;
        if (auto refused = odmowaZapisu(db, a, r, a.indrka, waluta, znak, kwota, a.datawyst)) {
            o.odmowaTekst = refused->first;
            o.odmowaIkona = refused->second;
            return o;
        }
        if (!wOkresie(db, a.datawyst)) {
            o.poOkresie = true;
            return o;
        }
        o.akcja = KasaOcena::Nowy;
        o.kwota = *kwota;
        o.data = a.datawyst;
        return o;
    }
    if (w.o.size() == 1) {
        jedenWlasny(db, a, r, w.o.constFirst(), kwota, znak, o);
        return o;
    }
    // Several own entries: changed by hand only (steps 9 and 10).
    Currency suma;
    for (const Kasowy &d : w.o)
        suma += d.wn + d.ma;
    if (r.autoMod && !(kwota && suma == absolute(*kwota)))
        o.ostrzezenie = QStringLiteral("Liczba wystawionych dokumentów kasowych rozliczających "
                                       "dokument sprzedaży wynosi: %1. Dokument kasowy nie może "
                                       "zostać automatycznie zmieniony.")
                            .arg(w.o.size());
    return o;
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
    // The period check says why in its own words; a period defined meanwhile is found changed by
    // the write, which asks again.
    const auto okres = [&] {
        qint16 year = 0;
        quint8 month = 0;
        return OkresCheck(a.datawyst, year, month);
    };
    if (o.krok == KasaOcena::Odmowa) {
        vui::msgBox(o.tekst, vui::Buttons::Ok, o.ikona);
        return d;
    }
    vui::Answer sieroty = vui::Answer::NoAnswer;
    vui::Answer druga = vui::Answer::NoAnswer;
    if (!o.sierotyTekst.isEmpty()) {
        sieroty = vui::msgBox(
            o.sierotyTekst, vui::Buttons::YesNoCancel, vui::Icon::Question, vui::Answer::Cancel);
        if (sieroty != vui::Answer::Yes && sieroty != vui::Answer::No)
            return d;
    }
    if (sieroty == vui::Answer::No) {
        if (!zgoda(o.pytanieKwotySierot))
            return d;
    } else {
        if (!o.odmowaTekst.isEmpty()) {
            vui::msgBox(o.odmowaTekst, vui::Buttons::Ok, o.odmowaIkona);
            return d;
        }
        if (o.poOkresie && !okres())
            return d;
        if (!zgoda(o.pytanieKwoty))
            return d;
        if (!o.ostrzezenie.isEmpty())
            vui::msgBox(o.ostrzezenie, vui::Buttons::Ok, vui::Icon::Exclamation);
        if (!o.tylkoOstatni.isEmpty()) {
            druga = vui::msgBox(
                o.tylkoOstatni, vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No);
            if (druga != vui::Answer::Yes)
                return d;
        }
        if (!o.wyzeruj.isEmpty()) {
            druga = vui::msgBox(o.wyzeruj, vui::Buttons::YesNoCancel, vui::Icon::Question,
                vui::Answer::Cancel, kKomunikat);
            if (druga != vui::Answer::Yes && druga != vui::Answer::No)
                return d;
        }
    }
    d.zapisz = true;
    // The number checked goes along: the write under another number asks for a new check.
    d.stan = QVariantList { o.stan(), int(sieroty), int(druga), a.numer };
    return d;
}

CashDecision ZapiszDokumentKasowySpCheck(const CashDocumentArgs &a)
{
    return ZapiszDokumentKasowySpCheck(a, KasaRejestrBiezacy());
}

namespace {

// The balances after a linked row was rewritten in place, perhaps into another month: they run
// again from the earlier of its old and its new place, so that both the documents it left and the
// ones it joined follow. A document that now starts the register opens at the register's opening
// balance as it stood before (opening).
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

// Whether another cash document of the register holds the number in the numbering period of the
// date (its year, or its month with monthly numbering).
bool numerZajetyWOkresie(
    dao::Database &db, qint32 indrka, const QString &numer, const QDate &data, qint64 rowid)
{
    const bool miesieczna = db.scalar(QStringLiteral("SELECT NumMiesieczna FROM swrka WHERE "
                                                     "indrka = ?"),
                                  { indrka })
                                .toBool();
    return db.scalar(QStringLiteral("SELECT count(*) FROM kadok WHERE indrka = ? AND numer = ? AND "
                                    "rok = ? AND (? = 0 OR miesiac = ?) AND rowid <> ?"),
                 { indrka, numer, data.year(), miesieczna ? 1 : 0, data.month(), rowid })
               .toInt()
        > 0;
}

// The next number of the cash register for the date; empty (notices say why) when none can be
// formed.
QString numerKasowy(qint32 indrka, const QDate &data, DeferredNotices &notices)
{
    NumerNowyWynik n = NumerNowy(
        QStringLiteral("kadok"), QStringLiteral("swrka"), QStringLiteral("data"), indrka, data);
    notices.append(n.notices);
    // "?": no number can be formed; nothing is written under such a number.
    return n.numer.startsWith(NumerBrakSzablonu) ? QString() : n.numer;
}

// Writes the cash document: the linked row (wiersz) in place, or a new one under a new number;
// amount kwota (in its register's currency) on the date. False when the record check refused the
// row or no number could be formed (notices say why).
bool zapiszDokument(dao::Database &db, const CashDocumentArgs &a, const KasaRejestr &r,
    Currency kwotaZnak, const QDate &data, qint64 wiersz, DeferredNotices &notices)
{
    Currency saldoPocz;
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
        const QString numer = rs.value(QStringLiteral("numer")).toString();
        // Moved into another period, it keeps a number unique there.
        QString inny;
        if ((data.year() != stare.rok || data.month() != stare.miesiac)
            && numerZajetyWOkresie(db, stare.indrka, numer, data, wiersz)) {
            inny = numerKasowy(stare.indrka, data, notices);
            if (inny.isEmpty())
                return false;
        }
        rs.edit();
        if (!inny.isEmpty())
            rs.setValue(QStringLiteral("numer"), inny);
        rs.setValue(QStringLiteral("data"), data);
    } else {
        const QString numer = numerKasowy(a.indrka, data, notices);
        if (numer.isEmpty())
            return false;
        Pozycja p;
        p.indrka = a.indrka;
        p.rok = data.year();
        p.miesiac = data.month();
        p.val = db.scalar(QStringLiteral("SELECT Val(?)"), { numer }).toDouble();
        saldoPocz = saldoPrzed(db, p).value_or(Currency());
        rs = db.openTable(QStringLiteral("kadok"), QStringLiteral("0 = 1"));
        rs.addNew();
        rs.setValue(QStringLiteral("indrka"), a.indrka);
        rs.setValue(QStringLiteral("numer"), numer);
        rs.setValue(QStringLiteral("data"), data);
    }
    const bool kp = kwotaZnak > Currency();
    const Currency kwota = absolute(kwotaZnak);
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
    rs.setValue(QStringLiteral("miesiac"), data.month());
    rs.setValue(QStringLiteral("rok"), data.year());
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

// The links of the entries of (indrsp, z) moved to (doIndrsp, doNumer), in kadok and (bank) in
// bapoz.
void przelinkuj(dao::Database &db, qint32 indrsp, const QString &z, qint32 doIndrsp,
    const QString &doNumer, bool bank)
{
    db.execute(QStringLiteral("UPDATE kadok SET ZRejestr = ?, ZNumer = ? WHERE ZRodzaj = 'SPR' AND "
                              "ZRejestr = ? AND ZNumer = ?"),
        { doIndrsp, doNumer, indrsp, z });
    if (bank && db.tableExists(QStringLiteral("bapoz")))
        db.execute(QStringLiteral("UPDATE bapoz SET ZRejestr = ?, ZNumer = ? WHERE ZRodzaj = "
                                  "'SPR' AND ZRejestr = ? AND ZNumer = ?"),
            { doIndrsp, doNumer, indrsp, z });
}

// A description of the document's own rewritable entry follows the document; its amount, date,
// period, number and cash register stay.
void opisKasowy(dao::Database &db, const CashDocumentArgs &a, qint64 wiersz)
{
    db.execute(QStringLiteral("UPDATE kadok SET Dotyczy = ?, Indkon = ?, Nazkon = ?, Indoso = ?, "
                              "Datazap = ?, Uwagi = ? WHERE rowid = ?"),
        { dotyczyTekst(a), a.indkon, vtext::leftWhole(a.kontrahent, 255), UserCode,
            QDateTime::currentDateTime(), a.uwagi, wiersz });
}

// Whether the description, buyer or remarks of the row differ from what the document writes.
bool opisInny(dao::Database &db, const CashDocumentArgs &a, qint64 wiersz)
{
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Dotyczy, Indkon, Nazkon, Uwagi FROM kadok WHERE rowid = ?"),
        { wiersz });
    return rs.eof() || vtext::cstr(rs.value(0)) != dotyczyTekst(a)
        || rs.value(1).toInt() != a.indkon
        || vtext::cstr(rs.value(2)) != vtext::leftWhole(a.kontrahent, 255)
        || vtext::cstr(rs.value(3)) != a.uwagi;
}

// Orphans keep their amounts but no longer settle the number.
void wyczyscPowiazania(dao::Database &db, const QList<qint64> &rows)
{
    for (qint64 row : rows)
        db.execute(QStringLiteral("UPDATE kadok SET ZRodzaj = Null, ZRejestr = Null, ZNumer = "
                                  "Null WHERE rowid = ?"),
            { row });
}

// Zeroes a cash document with the remark, the later balances following.
void wyzeruj(dao::Database &db, qint64 row, const QString &uwagi)
{
    db.execute(QStringLiteral("UPDATE kadok SET Wn = 0, Ma = 0, SaldoKonc = SaldoPocz, Uwagi = ? "
                              "WHERE rowid = ?"),
        { uwagi, row });
    PrzeliczOdWiersza(db, row, true);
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

// How an edit whose entries stay as they are recounts its paid amount all the same: a stored
// amount that is what those entries came to under the stored document follows them at a
// corrected gross or rate (false: the entries alone); one that was the stored gross of a form
// settling at once follows the gross (true); one typed in the payment dialog stays (nullopt). An
// edit that does not say what it replaces counts its entries.
std::optional<bool> zaplataZWpisow(dao::Database &db, const CashDocumentArgs &a, bool programKB)
{
    if (!a.zapisany)
        return false;
    const CashDocumentArgs::Zapisany &z = *a.zapisany;
    const std::optional<Currency> wpisy = ZaplataSuma(db, a.indrsp, a.numer, programKB,
        zaplataDokument(a.inddok, z.waluta, z.kurs, z.brutto, z.bruttoWal));
    if (!wpisy)
        return std::nullopt;
    const Currency zapisane = money(db.scalar(
        QStringLiteral("SELECT Zaplacono FROM fadok WHERE indrsp = ? AND Numer = ?"),
        { a.indrsp, a.numer }));
    if (zapisane == *wpisy)
        return false;
    if (a.odRazu && zapisane == std::max(*wpisy, z.brutto))
        return true;
    return std::nullopt;
}

// The pro-forma's entries become the document's (only their link changes) and the record of what
// was taken over is written (invariant 1).
void przejmij(dao::Database &db, const CashDocumentArgs &a, const KasaOcena &o,
    const QList<Kasowy> &przejmowane, bool programKB)
{
    if (o.przejmowane.isEmpty() && o.przejmowaneBank == 0)
        return;
    salesdoc::Przejecie rec;
    rec.indrsp = a.indrsp;
    rec.numer = a.numer;
    rec.proIndrsp = a.zrodloIndrsp;
    rec.proNumer = a.zrodloNumer;
    for (const Kasowy &d : przejmowane)
        rec.kasa << d.klucz();
    if (programKB) {
        const auto [liczba, suma] = bankowe(db, a.zrodloIndrsp, a.zrodloNumer);
        rec.bankLiczba = liczba;
        rec.bankSuma = suma;
    }
    przelinkuj(db, a.zrodloIndrsp, a.zrodloNumer, a.indrsp, a.numer, programKB);
    salesdoc::PrzejecieZapisz(db, rec);
}

} // namespace

void PowiazaniaPrzenumeruj(dao::Database &db, const CashDocumentArgs &a)
{
    if (!przenumerowany(a))
        return;
    przelinkuj(db, a.indrsp, a.staryNumer, a.indrsp, a.numer, true);
    salesdoc::PrzejeciaPrzenumeruj(db, a.indrsp, a.staryNumer, a.numer);
}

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
        const KasaOcena o = ZapiszKasaOcena(db, a, r);
        const QVariantList decided = decision.stan.toList();
        if (!decision.zapisz || decided.value(0).toList() != o.stan()
            || decided.value(3).toString() != a.numer) {
            result = CashWrite::Changed;
            return;
        }
        if (o.krok != KasaOcena::Dalej) {
            result = CashWrite::Changed; // rolled back
            return;
        }
        const auto sieroty = vui::Answer(decided.value(1).toInt());
        const auto druga = vui::Answer(decided.value(2).toInt());
        // Read before any link moves: the pro-forma's entries as the look found them.
        const QList<Kasowy> przejmowane = o.przejmowane.isEmpty()
            ? QList<Kasowy>()
            : powiazane(db, { { a.zrodloIndrsp, a.zrodloNumer } }).dokumenty;
        // Orphans: Tak unlinks them; Nie keeps them, and nothing else is written at this save.
        bool zmiana = nowy(a);
        if (!o.sieroty.isEmpty() && sieroty == vui::Answer::Yes) {
            wyczyscPowiazania(db, o.sieroty);
            zmiana = true;
        }
        // A renumbering edit takes its entries and records along.
        PowiazaniaPrzenumeruj(db, a);
        if (o.zafakturowana) {
            result = CashWrite::Written;
            return;
        }
        if (!o.przejmowane.isEmpty() || o.przejmowaneBank > 0) {
            przejmij(db, a, o, przejmowane, r.programKB);
            zmiana = true;
        }
        const bool pozaSierotami = o.sieroty.isEmpty() || sieroty == vui::Answer::Yes;
        bool ok = true;
        if (pozaSierotami) {
            switch (o.akcja) {
            case KasaOcena::Nic:
                if (o.opis && opisInny(db, a, o.wiersz))
                    opisKasowy(db, a, o.wiersz);
                break;
            case KasaOcena::Nowy:
                ok = zapiszDokument(db, a, r, o.kwota, o.data, 0, notices);
                zmiana = true;
                break;
            case KasaOcena::Przepisz:
                ok = zapiszDokument(db, a, r, o.kwota, o.data, o.wiersz, notices);
                zmiana = true;
                break;
            case KasaOcena::Usun:
                db.execute(QStringLiteral("DELETE FROM kadok WHERE rowid = ?"), { o.wiersz });
                zmiana = true;
                break;
            case KasaOcena::Zeruj:
                if (druga == vui::Answer::Yes) {
                    wyzeruj(db, o.wiersz, KasaWyzerowanyZmiana);
                    zmiana = true;
                }
                break;
            }
        }
        if (!ok) {
            result = CashWrite::Refused;
            return;
        }
        // The check found every receipt countable; one that is not now came meanwhile.
        if (zmiana && !zaplataUstaw(db, a, r.programKB)) {
            result = CashWrite::Changed;
            return;
        }
        // Nothing moved: a paid amount that cannot be told is left as it is.
        if (!zmiana)
            if (const std::optional<bool> naJuz = zaplataZWpisow(db, a, r.programKB))
                zaplataUstaw(db, a, r.programKB, *naJuz);
        result = CashWrite::Written;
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

// A taken-over entry on its way back to its pro-forma, or kept with the deleted number.
struct Zwrot {
    qint64 wiersz = 0; // the cash row; 0: the bank lines
    Klucz proForma; // the pro-forma it goes back to; none (0): it stays with the deleted number
    QString proNumer; // the number its record names
    QString nazwa; // "KP Nr 2", or the bank lines
};

// What deleting the sales document does to each of its entries, in every cash register.
struct UsunOcena {
    Powiazane p;
    QList<Zwrot> przejete; // T and bank lines: given back, or left (asked about)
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
            zwroty << w.wiersz << w.proForma.first << w.proForma.second << w.nazwa;
        return { wiersze(p.wiersze), wiersze(z), wiersze(usun), int(zostaja.size()), zwroty };
    }
};

// The pro-forma a record's entries go back to: the one it names, when the record is not detached
// and that pro-forma is stored.
Klucz proFormaZwrotu(dao::Database &db, const salesdoc::Przejecie &rec)
{
    if (rec.odlaczony || !proFormaZapisana(db, rec.proIndrsp, rec.proNumer))
        return {};
    return { rec.proIndrsp, rec.proNumer };
}

UsunOcena usunOcena(dao::Database &db, qint32 indrsp, const QString &numer, bool programKB)
{
    UsunOcena o;
    o.p = powiazane(db, { { indrsp, numer } });
    const QList<salesdoc::Przejecie> rekordy = salesdoc::PrzejeciaDokumentu(db, indrsp, numer);
    QList<qint64> t;
    for (const salesdoc::Przejecie &rec : rekordy) {
        const Klucz dokad = proFormaZwrotu(db, rec);
        for (const Kasowy &d : o.p.dokumenty) {
            if (!rec.kasa.contains(d.klucz()) || t.contains(d.poz.rowid))
                continue;
            t << d.poz.rowid;
            o.przejete << Zwrot { d.poz.rowid, dokad, rec.proNumer,
                d.inddok + QStringLiteral(" Nr ") + d.numer };
        }
    }
    // The bank lines go back whole, or stay whole: they have no key to tell them apart. The
    // bank program's own lines stay linked to the deleted number, after a question.
    if (programKB) {
        const auto [liczba, suma] = bankowe(db, indrsp, numer);
        QList<const salesdoc::Przejecie *> bankowi;
        for (const salesdoc::Przejecie &rec : rekordy)
            if (rec.bankLiczba > 0)
                bankowi << &rec;
        Zwrot z { 0, {}, QString(),
            QStringLiteral("z wyciągu bankowego (") + kwotaTekst(suma) + QStringLiteral(" zł)") };
        if (!bankowi.isEmpty()) {
            const salesdoc::Przejecie &rec = *bankowi.constFirst();
            z.proNumer = rec.proNumer;
            if (bankowi.size() == 1 && liczba == rec.bankLiczba && suma == rec.bankSuma)
                z.proForma = proFormaZwrotu(db, rec);
        }
        if (liczba > 0)
            o.przejete << z;
    }
    // From each cash register's end backwards: a document followed only by documents deleted
    // with it is at its register's end once they are gone.
    for (auto d = o.p.dokumenty.crbegin(); d != o.p.dokumenty.crend(); ++d) {
        if (t.contains(d->poz.rowid))
            continue;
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

} // namespace

CashDecision UsunDokumentKasowySpCheck(qint32 indrsp, const QString &numer)
{
    CashDecision d;
    d.zapisz = false;
    if (!salesdoc::PrzejeciaDostepne(BaseDatabase)) {
        vui::msgBox(salesdoc::PrzejeciaBrakTekst, vui::Buttons::Ok, vui::Icon::Exclamation);
        return d;
    }
    UsunOcena o;
    if (!Trapped(kUsunProc, [&] { o = usunOcena(BaseDatabase, indrsp, numer, ProgramKB); }))
        return d;
    vui::Answer answer = vui::Answer::NoAnswer;
    for (const Zwrot &w : o.przejete) {
        if (w.proForma.first != 0)
            continue;
        const QString tekst = w.wiersz != 0
            ? QStringLiteral("Wpłata ") + w.nazwa + QStringLiteral(" do Faktury Pro Forma Nr ")
                + w.proNumer + QStringLiteral(" pozostanie w rejestrze kasowym. Usunąć dokument?")
            : QStringLiteral("Wpłata ") + w.nazwa
                + (w.proNumer.isEmpty() ? QString()
                                        : QStringLiteral(" do Faktury Pro Forma Nr ") + w.proNumer)
                + QStringLiteral(" pozostanie powiązana z numerem usuwanego dokumentu. Usunąć "
                                 "dokument?");
        if (vui::msgBox(tekst, vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No,
                kKomunikat)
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
        answer = vui::msgBox(wyzerowacTekst(o.zeruj), vui::Buttons::YesNoCancel,
            vui::Icon::Question, vui::Answer::Cancel, kKomunikat);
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
        const UsunOcena o = usunOcena(db, indrsp, numer, programKB);
        const QVariantList decided = decision.stan.toList();
        if (!decision.zapisz || decided.value(0).toList() != o.stan()) {
            result = CashWrite::Changed;
            return;
        }
        result = CashWrite::Written;
        // A taken-over entry goes back to its pro-forma, whose paid amount stays as it is.
        for (const Zwrot &w : o.przejete) {
            if (w.proForma.first == 0)
                continue;
            if (w.wiersz != 0)
                db.execute(
                    QStringLiteral("UPDATE kadok SET ZRejestr = ?, ZNumer = ? WHERE rowid = ?"),
                    { w.proForma.first, w.proForma.second, w.wiersz });
            else
                db.execute(QStringLiteral("UPDATE bapoz SET ZRejestr = ?, ZNumer = ? WHERE "
                                          "ZRodzaj = 'SPR' AND ZRejestr = ? AND ZNumer = ?"),
                    { w.proForma.first, w.proForma.second, indrsp, numer });
        }
        if (o.usun.isEmpty() && o.zeruj.isEmpty())
            return;
        // The last ones go: nothing follows them whose balance would change.
        for (qint64 row : o.usun)
            db.execute(QStringLiteral("DELETE FROM kadok WHERE rowid = ?"), { row });
        if (vui::Answer(decided.value(1).toInt()) == vui::Answer::Yes)
            for (const Kasowy &d : o.zeruj)
                wyzeruj(db, d.poz.rowid, KasaWyzerowany);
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
            [](const CashDocumentArgs &a) { PowiazaniaPrzenumeruj(BaseDatabase, a); },
            [](qint32 indrsp, const QString &numer) {
                return UsunDokumentKasowySpCheck(indrsp, numer);
            },
            [](qint32 indrsp, const QString &numer, const CashDecision &d, DeferredNotices &n) {
                return UsunDokumentKasowySpWrite(indrsp, numer, d, n, ProgramKB);
            } });
}
