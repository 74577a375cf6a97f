#include "sales_document/savedocument.h"

#include "core/connection.h"
#include "forms_common/continuity.h"
#include "forms_common/records.h"
#include "main_window/numbering.h"
#include "platform/db/error.h"
#include "platform/db/recordset.h"
#include "platform/errors/errors.h"
#include "platform/ui/prompts.h"
#include "sales_document/documentversion.h"
#include "sales_document/printopen.h"
#include "sales_document/proformareceipts.h"
#include "sales_document/savechecks.h"

#include <QSet>

namespace salesdoc {

namespace {

CashLinkHook &cashLink()
{
    static CashLinkHook hook;
    return hook;
}

std::function<void(const QString &)> &testPoint()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

void point(const QString &name)
{
    if (testPoint())
        testPoint()(name);
}

const QString kFadok = QStringLiteral("fadok");
const QString kSwrsp = QStringLiteral("swrsp");
const QString kDatawyst = QStringLiteral("datawyst");
const QString kNowy = QStringLiteral("Nowy");
const QString kPopraw = QStringLiteral("Popraw");
const QString kTablica = QStringLiteral("FADOK");
const QString kFpro = QStringLiteral("FPRO");

QDate toDate(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.userType() == QMetaType::QDate)
        return v.toDate();
    if (v.userType() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// The stored document under a number, as the save needs it.
struct Stored {
    bool found = false;
    QString inddok;
    bool wskzam = false;
    quint8 miesiac = 0;
    qint16 rok = 0;
    vtext::Currency zaplacono;
    QDate datazaplaty;
    // What it names: the buyer and the payment form.
    qint32 indkon = 0;
    QVariant indfpl;
    // The document a stored correction corrects.
    qint32 korIndrsp = 0;
    QString korInddok;
    QString korNumer;
    // What its cash document is written from.
    CashDocumentArgs::Zapisany kwoty;
};

Stored readStored(dao::Database &db, qint32 indrsp, const QString &numer)
{
    Stored s;
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Wskzam, Miesiac, Rok, Zaplacono, Datazaplaty, Inddok, KorIndrsp, "
                       "KorInddok, KorNumer, Indkon, Indfpl, WartBrutto, Indwal, Kurs, Datawyst, "
                       "WartBruttoWal FROM fadok WHERE Indrsp = ? AND Numer = ?"),
        { indrsp, numer });
    if (!rs.eof()) {
        s.found = true;
        s.wskzam = rs.value(0).toInt() != 0;
        s.miesiac = quint8(rs.value(1).toInt());
        s.rok = qint16(rs.value(2).toInt());
        s.zaplacono = storedAmount(rs.value(3));
        s.datazaplaty = toDate(rs.value(4));
        s.inddok = rs.value(5).toString();
        s.korIndrsp = rs.value(6).toInt();
        s.korInddok = rs.value(7).toString();
        s.korNumer = rs.value(8).toString();
        s.indkon = rs.value(9).toInt();
        s.indfpl = rs.value(10);
        s.kwoty.brutto = storedAmount(rs.value(11));
        s.kwoty.waluta = rs.value(12).toString();
        s.kwoty.kurs = rs.value(13).isNull() ? 0.0 : rs.value(13).toDouble();
        s.kwoty.datawyst = toDate(rs.value(14));
        s.kwoty.bruttoWal = storedAmount(rs.value(15));
    }
    rs.close();
    return s;
}

// What the save looked at in the stored data and asked about; compared again under the lock.
struct Looks {
    QString numer; // the number the document gets (a proposal before the lock)
    // An edit whose stored document is not the version opened any more (or is gone: usuniety).
    bool inny = false;
    bool usuniety = false;
    bool stored = false; // a document is stored under the number looked for
    bool replaces = false; // ... and it is the one opened for editing
    bool closed = false; // that document belongs to a closed month
    bool miesiacZamkniety = false; // the register's month of the issue date is closed
    std::optional<Korekta> korekta; // a correction points to the edited document
    // Another correction corrects the document this correction corrects.
    std::optional<Korekta> innaKorekta;
    // The document this correction corrects is not the version it was loaded from any more.
    bool korektaZmieniona = false;
    // A contractor, payment form or product the document names that is no longer stored: the
    // message naming it; empty when everything is there.
    QString brak;
    // The sales document the order and the transport order name now, when it is another one than
    // when they were loaded (and not this one); empty otherwise.
    QString zamFaktura;
    QString traFaktura;
    WczesniejszaData t1;
    // The document replaced, as its cash document is written from it.
    std::optional<CashDocumentArgs::Zapisany> zapisany;
    // The document that took over the receipts of the pro-forma this one is made from, when it
    // is another one (ProFormaPrzeniesiona); empty otherwise.
    QString przeniesione;
    bool operator==(const Looks &o) const
    {
        return inny == o.inny && usuniety == o.usuniety && stored == o.stored
            && replaces == o.replaces && closed == o.closed
            && miesiacZamkniety == o.miesiacZamkniety && korekta == o.korekta
            && innaKorekta == o.innaKorekta && korektaZmieniona == o.korektaZmieniona
            && brak == o.brak
            && zamFaktura == o.zamFaktura && traFaktura == o.traFaktura && t1 == o.t1
            && zapisany == o.zapisany && przeniesione == o.przeniesione;
    }
};

// Whether the document takes the receipts of the pro-forma it was made from over: any kind but a
// correction (which loads a pro-forma as the document it corrects) and a pro-forma (a pro-forma
// made from a pro-forma copies its lines only).
bool zProFormy(const SaveRequest &req)
{
    return req.zrodloInddok == kFpro && !req.zrodloNumer.isEmpty()
        && !isCorrectionKind(req.doc.inddok) && req.doc.inddok != kFpro;
}

// The number of the sales document an order (zmdok) or a transport order (trdok) names now,
// when it is neither the one it named when the editor loaded it nor the document being saved
// (own); empty otherwise.
QString innaFaktura(const QString &table, const QString &keyField, qint32 key,
    const QString &numer, const QString &loaded, qint32 indrsp, const QString &own)
{
    dao::Recordset rs = BaseDatabase.openRecordset(
        QStringLiteral("SELECT indrsp, numrsp FROM %1 WHERE %2 = ? AND numer = ?")
            .arg(table, keyField),
        { key, numer });
    QString numrsp;
    qint32 linkIndrsp = 0;
    if (!rs.eof()) {
        linkIndrsp = rs.value(0).toInt();
        numrsp = rs.value(1).isNull() ? QString() : rs.value(1).toString();
    }
    rs.close();
    if (numrsp.isEmpty() || numrsp == loaded
        || (linkIndrsp == indrsp && numrsp.compare(own, Qt::CaseInsensitive) == 0))
        return {};
    return numrsp;
}

// The correction pointing to a document, other than the one stored under (pominIndrsp,
// pominNumer); a failed look-up throws (the save stops).
std::optional<Korekta> korektaOf(qint32 indrsp, const QString &inddok, const QString &numer,
    qint32 pominIndrsp = 0, const QString &pominNumer = QString())
{
    QString kind;
    QString number;
    QString blad;
    switch (BylKorygowany(
        BaseDatabase, indrsp, inddok, numer, kind, number, &blad, pominIndrsp, pominNumer)) {
    case Korygowany::Nie:
        return std::nullopt;
    case Korygowany::Tak:
        return Korekta { kind, number };
    case Korygowany::Blad:
        break;
    }
    throw dao::Error(dao::err::InvalidArgument, QStringLiteral("BylKorygowany"), blad);
}

bool exists(const char *sql, qint32 key)
{
    return BaseDatabase.scalar(QString::fromLatin1(sql), { key }).toInt() > 0;
}

// The first contractor, payment form or product the document names that is no longer stored, as
// the message that names it; empty when all are there. An edit (stored: the document as opened)
// is looked at only for what it names anew: what the stored document named stays savable.
QString brakujacyWpis(const SaveRequest &req, const Stored &stored, bool edit)
{
    const DocumentSnapshot &d = req.doc;
    const QString koniec = QStringLiteral(
        " Dokument nie został zapisany: popraw go i zapisz ponownie.");
    if (d.konIndkon > 0 && !(edit && stored.indkon == d.konIndkon)
        && !exists("SELECT count(*) FROM swkon WHERE Indkon = ?", d.konIndkon))
        return QStringLiteral("Nabywca ") + d.konNazwa
            + QStringLiteral(" został w międzyczasie usunięty z kartoteki kontrahentów na innym "
                             "stanowisku.")
            + koniec;
    if (d.indfpl && !(edit && !stored.indfpl.isNull() && stored.indfpl.toInt() == *d.indfpl)
        && !exists("SELECT count(*) FROM swfpl WHERE indfpl = ?", *d.indfpl))
        return QStringLiteral("Forma płatności ")
            + (req.fplNazwa.isEmpty() ? QString::number(*d.indfpl) : req.fplNazwa)
            + QStringLiteral(" została w międzyczasie usunięta na innym stanowisku.") + koniec;
    QSet<qint32> named;
    if (edit) {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT DISTINCT Indpro FROM fapoz WHERE Indrsp = ? AND Numer = ?"),
            { d.indrsp, req.popNumer });
        for (; !rs.eof(); rs.moveNext())
            named.insert(rs.value(0).toInt());
        rs.close();
    }
    for (const QList<LineRow> *rows : { &req.poz, &req.kor }) {
        for (const LineRow &row : *rows) {
            const qint32 indpro = row.indpro.trimmed().toInt();
            if (indpro <= 0 || named.contains(indpro))
                continue;
            if (!exists("SELECT count(*) FROM swpro WHERE Indpro = ?", indpro))
                return QStringLiteral("Produkt ") + row.nazwa + QStringLiteral(" (pozycja ")
                    + row.lp.trimmed()
                    + QStringLiteral(") został w międzyczasie usunięty ze słownika produktów na "
                                     "innym stanowisku.")
                    + koniec;
            named.insert(indpro);
        }
    }
    return {};
}

bool numberFailed(const QString &numer)
{
    return numer.startsWith(NumerBrakSzablonu);
}

// The number of a new document: fixed with NumerNowy under the lock, proposed before it.
NumerNowyWynik nextNumber(const SaveRequest &req, bool locked)
{
    const QVariant date = req.doc.datawyst;
    return locked ? NumerNowy(kFadok, kSwrsp, kDatawyst, req.doc.indrsp, date)
                  : NumerPropozycja(kFadok, kSwrsp, kDatawyst, req.doc.indrsp, date);
}

// Steps 3 and 4: the number and the stored document. False when no number could be formed
// (notices then hold why). stored receives the stored row when the document replaces one.
bool look(const SaveRequest &req, bool locked, Looks &out, Stored &stored, DeferredNotices &notices)
{
    const bool edit = !req.popNumer.isEmpty();
    out = Looks();
    out.numer = req.doc.numer;
    auto fix = [&] {
        NumerNowyWynik n = nextNumber(req, locked);
        notices.append(n.notices);
        if (numberFailed(n.numer) || n.odmowa)
            return false;
        out.numer = n.numer;
        return true;
    };
    // A new document's number is fixed once: the search reads every number of the period, and a
    // second search at this point could only find the same one.
    const bool fixed = !edit && req.rejestr.numAuto;
    if (fixed && !fix())
        return false;
    const QString lookFor = edit ? req.popNumer : out.numer;
    if (edit) {
        // Only the version that was opened is replaced (documentversion.h).
        const QByteArray wersja = WersjaDokumentu(BaseDatabase, req.doc.indrsp, req.popNumer);
        if (wersja.isEmpty() || wersja != req.popWersja) {
            out.inny = true;
            out.usuniety = wersja.isEmpty();
            return true;
        }
    }
    stored = readStored(BaseDatabase, req.doc.indrsp, lookFor);
    out.stored = stored.found;
    // Checks 5 and 12 of those before saving, as they stand now.
    if (req.doc.datawyst.isValid())
        out.miesiacZamkniety = ZamknietyRejestr(kFadok, kSwrsp, req.doc.indrsp,
            quint8(req.doc.datawyst.month()), qint16(req.doc.datawyst.year()), notices);
    if (edit) {
        out.korekta = korektaOf(req.doc.indrsp, stored.inddok, req.popNumer);
        if (!out.korekta
            && (req.doc.inddok != stored.inddok
                || req.doc.numer.compare(req.popNumer, Qt::CaseInsensitive) != 0))
            out.korekta = korektaOf(req.doc.indrsp, req.doc.inddok, req.doc.numer);
    }
    // A document has one correction, and a further one corrects that correction: a second
    // correction of the same document, saved at another station after this one was loaded, would
    // reduce its amounts twice. Checked for a new correction and for an edit that points it to
    // another document (an edit keeping its reference leaves stored data as it was).
    const DocumentSnapshot &d = req.doc;
    if (isCorrectionKind(d.inddok) && d.popKorIndrsp > 0
        && (!edit || stored.korIndrsp != d.popKorIndrsp
            || stored.korInddok.compare(d.korInddok, Qt::CaseInsensitive) != 0
            || stored.korNumer.compare(d.korNumer, Qt::CaseInsensitive) != 0))
        out.innaKorekta = korektaOf(d.popKorIndrsp, d.korInddok, d.korNumer, d.indrsp,
            edit ? req.popNumer : QString());
    // The document this correction corrects, as it was when loaded (the payment left out: a
    // receipt written meanwhile changes nothing the correction describes).
    if (isCorrectionKind(d.inddok) && d.popKorIndrsp > 0 && !req.korWersja.isEmpty())
        out.korektaZmieniona
            = WersjaDokumentu(BaseDatabase, d.popKorIndrsp, d.korNumer) != req.korWersja;
    out.brak = brakujacyWpis(req, stored, edit);
    // The pro-forma's receipts, taken over by another document since it was loaded (its
    // records say so).
    if (zProFormy(req))
        out.przeniesione = ProFormaPrzeniesiona(BaseDatabase, req.zrodloIndrsp, req.zrodloNumer,
            req.doc.indrsp, { out.numer, req.popNumer });
    // The order and the transport order the document is made from, as they stand now.
    const QString own = edit ? req.popNumer : out.numer;
    if (req.programZM && req.zamIndrzm > 0)
        out.zamFaktura = innaFaktura(QStringLiteral("zmdok"), QStringLiteral("indrzm"),
            req.zamIndrzm, req.zamNumer, req.zamFaktura, req.doc.indrsp, own);
    if (req.programTR && req.traIndrtr > 0)
        out.traFaktura = innaFaktura(QStringLiteral("trdok"), QStringLiteral("indrtr"),
            req.traIndrtr, req.traNumer, req.traFaktura, req.doc.indrsp, own);
    if (!stored.found) {
        if (!fixed && req.rejestr.numAuto && !req.rejestr.numEdycja && !fix())
            return false;
        out.t1 = WczesniejszaDataSprawdz(req.doc.indrsp, req.doc.datawyst, notices);
        return true;
    }
    // Only the document opened for editing is replaced; a document found under the number of a
    // new one stays untouched (its key refuses the insert).
    out.replaces = edit;
    out.closed = edit && stored.wskzam;
    if (edit)
        out.zapisany = stored.kwoty;
    return true;
}

// The questions about what the looks found, with no transaction open. SaveStop::None: go on;
// zwykly then says whether the document is saved as an ordinary one, without the receipts of
// the pro-forma it was made from (another document took them over).
SaveStop ask(const SaveRequest &req, const Looks &looks, SaveOutcome &out, bool &zwykly)
{
    if (looks.inny) {
        // The editor says so and offers what can be done (ZmienionyDokumentTekst).
        out.usuniety = looks.usuniety;
        return SaveStop::Changed;
    }
    if (looks.closed) {
        vui::msgBox(ZamknietyDokumentTekst(req.popNumer), vui::Buttons::Ok, vui::Icon::Exclamation);
        return SaveStop::Closed;
    }
    if (looks.miesiacZamkniety) {
        vui::msgBox(ZamknietyMiesiacTekst, vui::Buttons::Ok, vui::Icon::Exclamation);
        return SaveStop::Closed;
    }
    if (looks.korekta) {
        vui::msgBox(KorygowanyTekst(*looks.korekta), vui::Buttons::Ok, vui::Icon::Information);
        return SaveStop::Corrected;
    }
    if (looks.innaKorekta) {
        vui::msgBox(KorygowanyJuzTekst(req.doc.korInddok, req.doc.korNumer, *looks.innaKorekta),
            vui::Buttons::Ok, vui::Icon::Information);
        return SaveStop::Corrected;
    }
    if (looks.korektaZmieniona) {
        vui::msgBox(KorygowanyZmienionyTekst(req.doc.korInddok, req.doc.korNumer),
            vui::Buttons::Ok, vui::Icon::Exclamation);
        return SaveStop::Outdated;
    }
    if (!looks.brak.isEmpty()) {
        vui::msgBox(looks.brak, vui::Buttons::Ok, vui::Icon::Exclamation);
        return SaveStop::Outdated;
    }
    const auto linked = [](const QString &text) {
        return vui::msgBox(text, vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No)
            == vui::Answer::Yes;
    };
    zwykly = false;
    if (!looks.przeniesione.isEmpty()) {
        if (!linked(ProFormaPrzeniesionaTekst(req.zrodloNumer, looks.przeniesione)))
            return SaveStop::Declined;
        zwykly = true;
    }
    if (!looks.zamFaktura.isEmpty()
        && !linked(ZafakturowaneTekst(true, req.zamNumer, looks.zamFaktura)))
        return SaveStop::Declined;
    if (!looks.traFaktura.isEmpty()
        && !linked(ZafakturowaneTekst(false, req.traNumer, looks.traFaktura)))
        return SaveStop::Declined;
    if (!looks.stored && looks.t1.wczesniejsza && !WczesniejszaDataPytanie(looks.t1)) {
        out.focus = focus::Datawyst;
        return SaveStop::Declined;
    }
    return SaveStop::None;
}

CashDocumentArgs cashArgs(
    const SaveRequest &req, const QString &mode, const QString &numer, const QString &staryNumer)
{
    const DocumentSnapshot &d = req.doc;
    CashDocumentArgs a;
    a.mode = mode;
    a.indrka = req.rejestr.kasaIndrka;
    a.indrsp = d.indrsp;
    a.inddok = d.inddok;
    a.numer = numer;
    a.datawyst = d.datawyst;
    // An intra-Community supply's totals are in złoty with its currency amount beside them; every
    // other kind's totals are in the document's own currency.
    a.brutto = d.razBrutto.value_or(vtext::Currency());
    a.waluta = d.indwal;
    if (d.inddok.contains(QStringLiteral("WDT"))) {
        a.waluta = QStringLiteral("PLN");
        a.bruttoWal = d.razBruttoWal.value_or(vtext::Currency());
    }
    a.walutaDokumentu = d.indwal;
    a.kurs = d.kurs.value_or(0.0);
    a.indkon = d.konIndkon;
    a.kontrahent = d.konNazwa + QStringLiteral(", ") + d.konAdres;
    a.uwagi = req.uwagi;
    a.autoKP = req.autoKP;
    a.staryNumer = staryNumer;
    a.odRazu = d.settlesAtOnce;
    return a;
}

// Sets a new row from a record, checks it against the table's definition and stores it. False
// when the check refused it (the row is dropped, notices say why).
bool insertRecord(
    dao::Recordset &rs, const Record &record, const QString &tableName, DeferredNotices &notices)
{
    rs.addNew();
    for (const RecordField &f : record)
        rs.setValue(f.name, f.value);
    if (!RstCheck(BaseDatabase, rs, tableName, notices)) {
        rs.cancelUpdate();
        return false;
    }
    rs.update();
    return true;
}

enum class Round {
    Commit,
    Failed,
    Refused,
    NoNumbering,
    LooksChanged,
    ContinuityChanged,
    CashChanged,
    ProFormaChanged,
};

struct RoundState {
    Looks asked;
    CiagloscStan ciaglosc; // the continuity outcome answered (none at first)
    std::optional<CashDecision> cash;
    bool usunProForme = false;
    // Another document took over the pro-forma's receipts and the user saves this one as an
    // ordinary document.
    bool zwykly = false;
    QByteArray proForma; // the version of the pro-forma the question was about
    // Filled by the round.
    Looks now;
    // The cash link's decision about the entries of the pro-forma deleted with the save when no
    // document takes them over.
    std::optional<CashDecision> proFormaKasa;
    CiagloscStan ciagloscNow;
    QByteArray proFormaNow;
    QString mode;
    QString staryNumer;
};

// Whether the save hands the pro-forma's cash documents on to the document.
bool przejecie(const SaveRequest &req, const RoundState &st)
{
    return zProFormy(req) && !st.zwykly;
}

// The cash link's arguments: the pro-forma the document is made from hands its cash documents
// on, and an edit names the stored document it replaces (looks: as last looked at).
CashDocumentArgs cashArgs(const SaveRequest &req, const RoundState &st, const Looks &looks,
    const QString &mode, const QString &numer, const QString &staryNumer)
{
    CashDocumentArgs a = cashArgs(req, mode, numer, staryNumer);
    if (przejecie(req, st)) {
        a.zrodloIndrsp = req.zrodloIndrsp;
        a.zrodloNumer = req.zrodloNumer;
    }
    a.zapisany = looks.zapisany;
    return a;
}

// Whether the cash link runs at this save: at every save while the cash program is present (the
// reconciliation decides what, if anything, changes).
bool kasaZapisu(const SaveRequest &req)
{
    return req.programKasa && cashLink().check && cashLink().write;
}

// Whether the pro-forma deleted with the save leaves entries no document takes over.
bool proFormaKasaUsun(const SaveRequest &req, const RoundState &st)
{
    return st.usunProForme && !przejecie(req, st) && req.programKasa && cashLink().deleteCheck
        && cashLink().deleteWrite;
}

Round writeRound(SaveRequest &req, RoundState &st, DeferredNotices &notices)
{
    dao::Database &db = BaseDatabase;
    const qint32 indrsp = req.doc.indrsp;
    Stored stored;
    if (!look(req, true, st.now, stored, notices)) {
        notices.message(SaveBrakNumeracji, vui::Icon::Exclamation);
        return Round::NoNumbering;
    }
    req.doc.numer = st.now.numer;
    if (!(st.now == st.asked))
        return Round::LooksChanged;
    point(QStringLiteral("numbered"));
    const QString numer = st.now.numer;
    st.mode = st.now.stored ? kPopraw : kNowy;
    st.staryNumer.clear();

    // The document opened for editing is replaced: its header and lines go, its paid amount and
    // payment date as stored now (a payment recorded meanwhile) go into the new row.
    req.doc.edited = st.now.replaces;
    if (st.now.replaces) {
        req.doc.popZaplacono = stored.zaplacono;
        req.doc.popDatazaplaty = stored.datazaplaty;
        if (req.popNumer.compare(numer, Qt::CaseInsensitive) != 0)
            st.staryNumer = req.popNumer;
        db.execute(QStringLiteral("DELETE FROM fadok WHERE Indrsp = ? AND Numer = ?"),
            { indrsp, req.popNumer });
    }

    // The header.
    req.doc.now = QDateTime::currentDateTime();
    req.doc.attachments = int(req.attachments.size());
    req.doc.datasprz = storedSaleDate(req.doc.datasprz, req.doc.miesiacVat);
    {
        dao::Recordset rs
            = db.openTable(kFadok, QStringLiteral("Indrsp = ? AND Numer = ?"), { indrsp, numer });
        const bool ok = insertRecord(rs, fadokRecord(req.doc), QStringLiteral("FADOK"), notices);
        rs.close();
        if (!ok)
            return Round::Refused;
    }
    point(QStringLiteral("header"));

    // The lines.
    if (st.now.replaces)
        db.execute(QStringLiteral("DELETE FROM fapoz WHERE Indrsp = ? AND Numer = ?"),
            { indrsp, req.popNumer });
    {
        const QList<Record> rows = fapozRecords(req.doc, req.poz, req.kor);
        dao::Recordset rs = db.openTable(
            QStringLiteral("fapoz"), QStringLiteral("Indrsp = ? AND Numer = ?"), { indrsp, numer });
        for (const Record &r : rows) {
            if (!insertRecord(rs, r, QStringLiteral("FAPOZ"), notices)) {
                rs.close();
                return Round::Refused;
            }
        }
        rs.close();
    }
    point(QStringLiteral("lines"));

    // The links of the order and the transport order; a renumbered edit takes its links along.
    if (req.programZM) {
        if (!st.staryNumer.isEmpty())
            db.execute(
                QStringLiteral("UPDATE zmdok SET numrsp = ? WHERE indrsp = ? AND numrsp = ?"),
                { numer, indrsp, st.staryNumer });
        if (req.zamIndrzm > 0)
            db.execute(
                QStringLiteral(
                    "UPDATE zmdok SET indrsp = ?, numrsp = ? WHERE indrzm = ? AND numer = ?"),
                { indrsp, numer, req.zamIndrzm, req.zamNumer });
    }
    if (req.programTR) {
        if (!st.staryNumer.isEmpty())
            db.execute(
                QStringLiteral("UPDATE trdok SET numrsp = ? WHERE indrsp = ? AND numrsp = ?"),
                { numer, indrsp, st.staryNumer });
        if (req.traIndrtr > 0)
            db.execute(
                QStringLiteral(
                    "UPDATE trdok SET indrsp = ?, numrsp = ? WHERE indrtr = ? AND numer = ?"),
                { indrsp, numer, req.traIndrtr, req.traNumer });
    }
    // Without the cash link the entries and records of the old number follow it here; the link
    // moves them itself, after looking at them.
    if (!st.staryNumer.isEmpty() && !kasaZapisu(req) && cashLink().renumber)
        cashLink().renumber(cashArgs(req, st.mode, numer, st.staryNumer));
    point(QStringLiteral("links"));

    // The attachment rows: the list as it stands, under the number saved; rows left under the old
    // number of a renumbered edit go.
    {
        const QString where
            = QStringLiteral("Tablica = ? AND Rejestr = ? AND Numer = ? AND Pozycja = ?");
        db.execute(
            QStringLiteral("DELETE FROM dblnk WHERE ") + where, { kTablica, indrsp, numer, 0 });
        if (!st.staryNumer.isEmpty())
            db.execute(QStringLiteral("DELETE FROM dblnk WHERE ") + where,
                { kTablica, indrsp, st.staryNumer, 0 });
        if (!req.attachments.isEmpty()) {
            dao::Recordset rs
                = db.openTable(QStringLiteral("dblnk"), where, { kTablica, indrsp, numer, 0 });
            for (const SaveAttachment &a : req.attachments) {
                rs.addNew();
                rs.setValue(QStringLiteral("Kartoteka"), req.rejestr.nazwa);
                rs.setValue(QStringLiteral("Tablica"), kTablica);
                rs.setValue(QStringLiteral("Rejestr"), indrsp);
                rs.setValue(QStringLiteral("Numer"), numer);
                rs.setValue(QStringLiteral("Pozycja"), 0);
                rs.setValue(QStringLiteral("nazwa"), a.nazwa);
                rs.setValue(QStringLiteral("plik"), a.plik);
                rs.update();
            }
            rs.close();
        }
    }
    point(QStringLiteral("attachments"));

    // The pro-forma the document was made from, when the user asked for its removal, is still the
    // one asked about; and gone since asked (invoiced at another station), it is asked about.
    if (req.zrodloInddok == kFpro) {
        st.proFormaNow = WersjaDokumentu(db, req.zrodloIndrsp, req.zrodloNumer);
        if (st.usunProForme ? st.proFormaNow != st.proForma
                            : st.proFormaNow.isEmpty() && !st.proForma.isEmpty())
            return Round::ProFormaChanged;
    }

    // The numbering continuity of the month the replaced document had.
    st.ciagloscNow = CiagloscStan();
    if (st.now.replaces && stored.miesiac > 0) {
        st.ciagloscNow = CiagloscSprawdz(kFadok, QStringLiteral("indrsp"), indrsp,
            QString::number(stored.miesiac), stored.rok, req.rejestr.numMiesieczna, numer);
        if (!(st.ciagloscNow == st.ciaglosc))
            return Round::ContinuityChanged;
    }
    point(QStringLiteral("continuity"));

    // The cash link: one reconciliation of the document's entries, a pro-forma's taken over
    // while it is still stored.
    if (kasaZapisu(req)) {
        // Decided on another state (a pro-forma changed before the lock): decided again.
        if (!st.cash)
            return Round::CashChanged;
        const CashWrite w = cashLink().write(
            cashArgs(req, st, st.now, st.mode, numer, st.staryNumer), *st.cash, notices);
        if (w == CashWrite::Changed)
            return Round::CashChanged;
        if (w == CashWrite::Refused)
            return Round::Refused;
    }
    // Then the pro-forma goes (its records detached); entries no document took over follow the
    // delete of a sales document.
    if (st.usunProForme) {
        st.usunProForme = UsunProForme(db, req.zrodloIndrsp, req.zrodloInddok, req.zrodloNumer,
                              notices, req.caption + QStringLiteral(":UsunProForme"))
            == UsunProFormeWynik::Usunieta;
        if (st.usunProForme && st.proFormaKasa) {
            const CashWrite w = cashLink().deleteWrite(
                req.zrodloIndrsp, req.zrodloNumer, *st.proFormaKasa, notices);
            if (w == CashWrite::Changed)
                return Round::ProFormaChanged;
            if (w == CashWrite::Refused)
                return Round::Refused;
        }
    }
    point(QStringLiteral("cash"));
    point(QStringLiteral("commit"));
    return Round::Commit;
}

bool proFormaQuestion(const SaveRequest &req)
{
    return vui::msgBox(QStringLiteral("Dokument został wystawiony na podstawie Faktury "
                                      "Pro-Forma. Usunąć Fakturę Pro Forma Nr: ")
                   + req.zrodloNumer + QStringLiteral(" ?"),
               vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No)
        == vui::Answer::Yes;
}

// The questions about the pro-forma as st.proForma finds it: still stored, whether to delete it
// (and, when no document takes its entries over, what becomes of them); gone, whether to save the
// document all the same. False: the save stops.
bool proFormaAsk(const SaveRequest &req, RoundState &st)
{
    st.usunProForme = false;
    st.proFormaKasa.reset();
    if (!st.proForma.isEmpty()) {
        st.usunProForme = proFormaQuestion(req);
        if (proFormaKasaUsun(req, st)) {
            st.proFormaKasa = cashLink().deleteCheck(req.zrodloIndrsp, req.zrodloNumer);
            if (!st.proFormaKasa->zapisz)
                return false;
        }
        return true;
    }
    return vui::msgBox(ProFormaUsunietaTekst(req.zrodloNumer), vui::Buttons::YesNo,
               vui::Icon::Question, vui::Answer::No)
        == vui::Answer::Yes;
}

} // namespace

QString ZafakturowaneTekst(bool zamowienie, const QString &numer, const QString &faktura)
{
    const QString co = zamowienie ? QStringLiteral("zamówienia") : QStringLiteral("zlecenia");
    return QStringLiteral("Do ") + co + QStringLiteral(" nr ") + numer
        + QStringLiteral(" wystawiony został w międzyczasie dokument sprzedaży nr ") + faktura
        + QStringLiteral(". Zapisać dokument i wpisać jego numer do ") + co + QStringLiteral("?");
}

QString KorygowanyZmienionyTekst(const QString &inddok, const QString &numer)
{
    return QStringLiteral("Dokument ") + inddok + QStringLiteral(" nr ") + numer
        + QStringLiteral(" został zmieniony lub usunięty na innym stanowisku po wczytaniu go do "
                         "korekty. Korekta nie została zapisana: wczytaj dokument ponownie, aby "
                         "opisywała go w obecnej postaci.");
}

QString ProFormaUsunietaTekst(const QString &numer)
{
    return QStringLiteral("Faktura Pro Forma Nr ") + numer
        + QStringLiteral(" została w międzyczasie usunięta na innym stanowisku. Zapisać "
                         "dokument?");
}

QString ZmienionyDokumentTekst(const QString &numer, bool usuniety)
{
    if (usuniety)
        return QStringLiteral("Dokument nr ") + numer
            + QStringLiteral(" został zmieniony lub usunięty na innym stanowisku po otwarciu go do "
                             "poprawy i nie ma go już pod tym numerem: mógł otrzymać inny numer. "
                             "Nic nie zostało zapisane.\n\nTak - zapisz dokument jako nowy "
                             "dokument (jeżeli istnieje pod innym numerem, będzie zapisany "
                             "dwukrotnie)\nNie - wróć do dokumentu");
    return QStringLiteral("Dokument nr ") + numer
        + QStringLiteral(" został zmieniony lub usunięty na innym stanowisku po otwarciu go do "
                         "poprawy. Zapisanie go zastąpiłoby tamten dokument, dlatego nic nie "
                         "zostało zapisane.\n\nTak - zapisz dokument jako nowy dokument\n"
                         "Nie - wczytaj dokument zapisany pod tym numerem (wprowadzone zmiany "
                         "zostaną utracone)\nAnuluj - wróć do dokumentu");
}

void CashLinkInstall(CashLinkHook hook)
{
    cashLink() = std::move(hook);
}

void SaveTestPointInstall(std::function<void(const QString &)> hook)
{
    testPoint() = std::move(hook);
}

SaveOutcome ZapiszDokumentSerwis(SaveRequest &req)
{
    SaveOutcome out;
    const QString procedure = req.caption + QStringLiteral(":ZapiszDokument");
    auto report = [&](const QString &text) {
        DeferredNotices n;
        n.error(verrors::ErrorInfo {
            dao::err::InvalidArgument, verrors::kProgramSource, text, procedure, QString() });
        n.show();
    };
    if (BaseDatabase.transactionDepth() > 0) {
        report(QStringLiteral("(zapis w trakcie otwartej transakcji)"));
        return out;
    }

    RoundState st;
    // The looks and questions before the lock.
    {
        DeferredNotices notices;
        Stored stored;
        bool numbered = false;
        const bool ok = TrappedDeferred(
            procedure, notices, [&] { numbered = look(req, false, st.asked, stored, notices); });
        if (ok && !numbered)
            notices.message(SaveBrakNumeracji, vui::Icon::Exclamation);
        notices.show();
        if (!ok) {
            out.stop = SaveStop::Failed;
            return out;
        }
        if (!numbered) {
            out.stop = SaveStop::NoNumbering;
            return out;
        }
    }
    out.numer = st.asked.numer;
    out.stop = ask(req, st.asked, out, st.zwykly);
    if (out.stop != SaveStop::None)
        return out;

    if (req.zrodloInddok == kFpro) {
        DeferredNotices notices;
        const bool ok = TrappedDeferred(procedure, notices,
            [&] { st.proForma = WersjaDokumentu(BaseDatabase, req.zrodloIndrsp, req.zrodloNumer); });
        notices.show();
        if (!ok) {
            out.stop = SaveStop::Failed;
            return out;
        }
        if (!proFormaAsk(req, st)) {
            out.stop = SaveStop::Declined;
            return out;
        }
    }
    // The cash link decides (and asks) on the state last looked at; false: the save stops.
    const auto decideCash = [&](const Looks &looks, const QString &mode, const QString &numer,
                                const QString &staryNumer) {
        st.cash = cashLink().check(cashArgs(req, st, looks, mode, numer, staryNumer));
        if (!st.cash->zapisz) {
            out.stop = SaveStop::Declined;
            return false;
        }
        return true;
    };
    if (req.programKasa && req.autoKP && !kasaZapisu(req)) {
        report(SaveBrakKasy);
        out.stop = SaveStop::Failed;
        return out;
    }
    if (kasaZapisu(req)
        && !decideCash(st.asked, st.asked.stored ? kPopraw : kNowy, st.asked.numer,
            st.asked.replaces && req.popNumer != st.asked.numer ? req.popNumer : QString()))
        return out;

    // Every round after the first follows a question the user answered; only another station
    // changing the same data between two rounds starts another one.
    const DocumentSnapshot original = req.doc;
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        req.doc = original;
        DeferredNotices notices;
        Round r = Round::Failed;
        try {
            dao::Transaction transaction(BaseDatabase);
            r = writeRound(req, st, notices);
            if (r == Round::Commit)
                transaction.commit();
        } catch (const std::exception &e) {
            notices.error(procedure, e);
            r = Round::Failed;
        }
        // Rolled back (or committed) by now: safe to show.
        notices.show();
        out.numer = req.doc.numer;
        out.mode = st.mode;
        switch (r) {
        case Round::Commit:
            out.stop = SaveStop::None;
            out.datasprz = req.doc.datasprz;
            out.zrodloForget = true;
            return out;
        case Round::Failed:
            out.stop = SaveStop::Failed;
            return out;
        case Round::Refused:
            out.stop = SaveStop::Refused;
            return out;
        case Round::NoNumbering:
            out.stop = SaveStop::NoNumbering;
            return out;
        case Round::LooksChanged:
            st.asked = st.now;
            out.stop = ask(req, st.asked, out, st.zwykly);
            if (out.stop != SaveStop::None)
                return out;
            break;
        case Round::ContinuityChanged:
            if (CiagloscPytanie(st.ciagloscNow)) {
                out.stop = SaveStop::Declined;
                return out;
            }
            st.ciaglosc = st.ciagloscNow;
            break;
        case Round::ProFormaChanged:
            // Asked about as it is now.
            st.proForma = st.proFormaNow;
            if (!proFormaAsk(req, st)) {
                out.stop = SaveStop::Declined;
                return out;
            }
            // The pro-forma changed: what its receipts come to is decided again.
            if (st.cash && !decideCash(st.now, st.mode, req.doc.numer, st.staryNumer))
                return out;
            break;
        case Round::CashChanged:
            if (!decideCash(st.now, st.mode, req.doc.numer, st.staryNumer))
                return out;
            break;
        }
    }
    report(QStringLiteral("Dane zmieniały się podczas zapisu. Spróbuj ponownie."));
    out.stop = SaveStop::Failed;
    return out;
}

} // namespace salesdoc
