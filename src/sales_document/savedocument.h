#pragma once
// Saving a sales document, without widgets: the document's header and lines, the links of the
// order and the transport order it was made from, its attachment rows, the removal of the
// pro-forma it was made from and its cash document, all in one write transaction, with the number
// of an automatically numbered register fixed under that transaction's lock.
//
// Nobody is asked anything while the transaction is open (every other station would wait on that
// person). The save therefore looks at the stored data first with no transaction open (is there a
// document under the number, is the issue date earlier than the register's last one, is the
// stored document in a closed month, what the cash link decides) and asks its questions; it then
// takes the write lock, repeats every one of those looks silently and, when one came out
// differently (another station saved meanwhile), rolls back, asks about the new state and tries
// again. The numbering continuity of an edited document's old month can only be judged after the
// rows are written, so its first hole is found inside the transaction: rolled back, asked, tried
// again. What the transaction has to say is shown after its commit or rollback.
//
// Rules kept here on purpose:
// - only the document opened for editing (a non-empty popNumer) is ever deleted and replaced, and
//   only while it is still the version that was opened (popWersja): changed or deleted at another
//   station since, it stays as it is and nothing is written (SaveStop::Changed; the editor then
//   offers to save its document as a new one or to open the stored one again); a document found
//   under the number of a new one is left alone and the insert of the duplicate key ends the
//   save, so nothing is stored or deleted;
// - the checks before saving that read stored data and stop the save (the issue date in a closed
//   month, a correction pointing to the edited document) are repeated under the lock, with their
//   own messages;
// - the pro-forma the user agreed to delete is deleted only while it is the version asked about;
//   a pro-forma deleted since it was loaded (made into an invoice at another station) is asked
//   about before a second invoice is made from it;
// - a document other than a correction or a pro-forma made from a pro-forma takes the pro-forma's
//   cash and bank entries over in the same transaction, whether the pro-forma is deleted or kept
//   (the money came in once; the cash link writes the record, proformareceipts.h); one whose
//   pro-forma's receipts another document has taken over already (by the records) is asked about
//   first (also when that is found only under the lock), and saved as an ordinary document when
//   the user agrees;
// - the pro-forma the user agreed to delete goes after the cash link took its entries over; when
//   no document takes them over, they follow the delete of a sales document, asked about before
//   the transaction;
// - a correction is stored only while the document it corrects is the version it was loaded from
//   (korWersja; the payment left out), so its lines before the correction are what that document
//   says;
// - the contractor, the payment form and every product the document names must still be stored
//   (deleted at another station while the document was typed, the document would fall out of the
//   lists and reports that join them); an edit is checked only for what it names anew, so an old
//   document stays savable;
// - an order or transport order that names another sales document than when it was loaded
//   (invoiced at another station meanwhile) gets this document's number only after a question;
// - a number beginning with "?" (no numbering template) stops the save: nothing is stored under it;
// - a replaced document keeps the paid amount and payment date of its row as read under the lock,
//   so a payment recorded at another station meanwhile survives the edit;
// - a renumbered edit moves its attachment rows and the order/transport-order links to the new
//   number inside the transaction, and hands the old number to the cash link;
// - the pro-forma source is forgotten only after the commit, so a failed save asks again.
//
// The editor window (dokFADOK) copies its state into a SaveRequest, runs the checks before
// saving, calls ZapiszDokumentSerwis and applies the outcome (number, moved sale date, focus,
// clearing). SalesDocumentSave (savefadok.h) is that adapter.

#include "sales_document/records.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class DeferredNotices;

namespace salesdoc {

// The current register's settings the save reads (SpRejestr...).
struct SaveRegister {
    bool numAuto = false; // SpRejestrNumAuto
    bool numEdycja = false; // SpRejestrNumEdycja
    bool numMiesieczna = false; // SpRejestrNumMiesieczna
    QString nazwa; // SpRejestrNazwa: the attachment rows' Kartoteka
    qint32 kasaIndrka = 0; // SpRejestrKasaIndrka: the cash register of the cash document
};

// One entry of the attachment list: its shown name and its file.
struct SaveAttachment {
    QString nazwa;
    QString plik;
};

// Everything the save needs of the editor, copied before it starts. doc.numer is the number box;
// doc.indrsp the register; doc.edited / popZaplacono are overwritten by the save from the stored
// row when it replaces one.
struct SaveRequest {
    DocumentSnapshot doc;
    QList<LineRow> poz; // gridPoz's data rows
    QList<LineRow> kor; // gridKor's data rows (corrections)
    SaveRegister rejestr;

    QString tag; // the editor's Tag: "Nowy" or "Popraw"
    QString popNumer; // the number the document was opened with; empty for a new document
    // The version of the stored document as it was opened for editing (WersjaDokumentu,
    // documentversion.h). Only that version is ever replaced: an edit whose stored document is
    // another version now, or is gone, writes nothing (SaveStop::Changed).
    QByteArray popWersja;
    // The version of the document a correction corrects (popKorIndrsp, korNumer) as the
    // correction was loaded from it; empty: not compared (a reference typed by hand).
    QByteArray korWersja;
    // The payment form's name as the editor shows it (cmbIndfpl), for a message about it.
    QString fplNazwa;

    // The sales document the editor was filled from (a pro-forma asks to be removed).
    qint32 zrodloIndrsp = 0;
    QString zrodloInddok;
    QString zrodloNumer;
    // The order and the transport order the document was made from (0 = none).
    qint32 zamIndrzm = 0;
    QString zamNumer;
    qint32 traIndrtr = 0;
    QString traNumer;
    // The sales document number each of them named when the editor loaded it (empty: none).
    // Naming another one under the lock (invoiced at another station since), it is asked about.
    QString zamFaktura;
    QString traFaktura;

    // The sibling programs present in the database (ProgramZM, ProgramTR, ProgramKasa).
    bool programZM = false;
    bool programTR = false;
    bool programKasa = false;
    bool autoKP = false; // cbAutoKP ticked
    QString uwagi; // txtUwagi (the cash document's remarks)
    QList<SaveAttachment> attachments; // lstZrodlo, in list order

    // The window's caption: error reports go under caption + ":ZapiszDokument".
    QString caption;
};

// What the cash document is written from (the cash link's arguments, in its order).
struct CashDocumentArgs {
    QString mode; // "Nowy" or "Popraw"
    qint32 indrka = 0; // cash register
    qint32 indrsp = 0; // sales register
    QString inddok;
    QString numer;
    QDate datawyst;
    // txtRazBrutto: the gross total, in złoty for "WDT" kinds, in the document's currency for
    // every other kind.
    vtext::Currency brutto;
    QString waluta; // the currency of brutto: "PLN" for "WDT" kinds, else the document's
    // txtRazBruttoWal for "WDT" kinds (they keep their values in the currency too), else 0.
    vtext::Currency bruttoWal;
    QString walutaDokumentu; // the document's currency (cmbIndwal)
    double kurs = 0; // the document's exchange rate (txtKurs); 0: none
    qint32 indkon = 0;
    QString kontrahent; // KonNazwa + ", " + KonAdres
    QString uwagi;
    // An edit that renumbers the document: its number before the edit (else empty), so the cash
    // and bank entries of the old number can follow.
    QString staryNumer;
    // The pro-forma the document was made from (else empty), deleted with the save or kept: its
    // cash and bank entries become this document's (only their link changes).
    qint32 zrodloIndrsp = 0;
    QString zrodloNumer;
    // The payment form settles at once (DocumentSnapshot::settlesAtOnce): a paid amount the cash
    // link recounts is at least the gross.
    bool odRazu = false;
    // An edit: the stored document it replaces as it was before the save (none for a new one);
    // the cash link moves an own receipt's date only when the issue date changed.
    struct Zapisany {
        vtext::Currency brutto; // fadok.WartBrutto
        QString waluta; // fadok.Indwal
        double kurs = 0; // fadok.Kurs; 0: none
        QDate datawyst;
        vtext::Currency bruttoWal; // fadok.WartBruttoWal
        bool operator==(const Zapisany &) const = default;
    };
    std::optional<Zapisany> zapisany;
    // cbAutoKP ticked: the cash link writes the document's own cash document. Unticked, it still
    // takes a pro-forma's entries over, asks about orphans and follows a renumbering.
    bool autoKP = true;
};

// The cash link's answer to its questions, asked with no transaction open.
struct CashDecision {
    bool zapisz = true; // false: the user declined; the save stops, nothing written
    QVariant stan; // what the link found and the user answered about (compared under the lock)
    bool operator==(const CashDecision &other) const
    {
        return zapisz == other.zapisz && stan == other.stan;
    }
};

// The silent write's answer.
enum class CashWrite {
    Written,
    Changed, // the state differs from the one decided on: roll back, decide again, retry
    Refused, // refused (its reason in notices): the save rolls back and stops
};

// The cash link in two steps: check (no transaction open; may ask; returns its decision) and
// write (inside the save's transaction; shows nothing; repeats the check and answers Changed when
// its outcome is no longer the decided one). It runs at every save while the cash program is
// present, "Auto KP" ticked or not (CashDocumentArgs::autoKP).
struct CashLinkHook {
    std::function<CashDecision(const CashDocumentArgs &)> check;
    std::function<CashWrite(const CashDocumentArgs &, const CashDecision &, DeferredNotices &)>
        write;
    // Without the cash program, inside the save's transaction, for every edit that renumbers the
    // document: its cash and bank entries and its hand-over records follow it, so no later
    // document under the old number inherits them.
    std::function<void(const CashDocumentArgs &)> renumber;
    // A pro-forma the save deletes while no document takes its entries over (a correction, a
    // pro-forma or an ordinary document made from it): its entries follow the delete of a sales
    // document, its questions asked before the transaction (indrsp, numer: the pro-forma).
    std::function<CashDecision(qint32, const QString &)> deleteCheck;
    std::function<CashWrite(qint32, const QString &, const CashDecision &, DeferredNotices &)>
        deleteWrite;
};
// Installs the cash link (an empty hook removes it). Without one, a ticked cbAutoKP stops the
// save with an error report.
void CashLinkInstall(CashLinkHook hook);
// The error reported when cbAutoKP is ticked and no cash link is installed.
inline const QString SaveBrakKasy
    = QStringLiteral("Nie można zapisać dokumentu kasowego: brak połączenia z programem kasowym.");

// Where a save stopped.
enum class SaveStop {
    None, // saved
    Rights, // the user may not write in the register
    Declined, // a question answered No (T1, the cash link, continuity)
    Closed, // the stored document, or the month of the issue date, is closed
    Corrected, // a correction points to the document opened for editing, or the document a
               // correction corrects has another correction
    Changed, // the document opened for editing was changed or deleted at another station since
    Outdated, // what the document refers to changed at another station since it was loaded: the
              // corrected document, or a contractor, payment form or product was deleted
    NoNumbering, // the register's numbering gave "?"
    Refused, // a record check or the cash document refused; rolled back
    Failed, // an error; rolled back and reported
};

struct SaveOutcome {
    SaveStop stop = SaveStop::Failed;
    bool saved() const { return stop == SaveStop::None; }
    QString numer; // the number the document was saved under (or the last one fixed)
    QString mode; // "Nowy" or "Popraw"
    QDate datasprz; // the sale date as stored (moved to the month's end with miesiacVat)
    QString focus; // the control to focus after a stop ("txtDatawyst" after T1), else empty
    bool zrodloForget = false; // the pro-forma source is to be forgotten (set after a commit)
    bool usuniety = false; // Changed: no document is stored under the number any more
};

// The stop of a correction whose corrected document (inddok, numer) was changed or deleted at
// another station after the correction was loaded from it.
QString KorygowanyZmienionyTekst(const QString &inddok, const QString &numer);
// The question asked when the pro-forma a document was made from is no longer stored.
QString ProFormaUsunietaTekst(const QString &numer);

// The question about an order (zamowienie) or a transport order that names another sales document
// (faktura) than when the editor loaded it.
QString ZafakturowaneTekst(bool zamowienie, const QString &numer, const QString &faktura);

// What the editor tells the user when an edit stopped with SaveStop::Changed, and offers: Yes
// saves the editor's document as a new one, No (only when a document is still stored under the
// number) opens that stored document instead, Cancel goes back to the editor.
QString ZmienionyDokumentTekst(const QString &numer, bool usuniety);

// Test and timing hook: called at named points inside the transaction, in this order:
// "numbered" (the number fixed and the stored document looked at again), "header", "lines",
// "links", "attachments", "continuity", "cash" and "commit" (just before it); nullptr in
// production.
void SaveTestPointInstall(std::function<void(const QString &point)> hook);

// The text of the stop for a number that could not be formed.
inline const QString SaveBrakNumeracji = QStringLiteral(
    "Brak definicji sposobu numeracji. Zdefiniuj sposób numeracji - menu Narzędzia polecenie "
    "Parametry rejestru.");

// Steps 2 to 11 of the save (the checks before it are the caller's), on BaseDatabase, which must
// have no transaction open. Asks its questions through the prompts seam, never while the
// transaction is open. req.doc.numer receives the number fixed.
SaveOutcome ZapiszDokumentSerwis(SaveRequest &req);

} // namespace salesdoc
