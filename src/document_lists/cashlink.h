#pragma once
// The cash link: the cash document (kadok, the cash program's table) that settles a sales
// document, the running balance of a cash register, and the paid amount of a sales document
// from the cash and bank entries linked to it (ZRodzaj "SPR", ZRejestr, ZNumer).
//
// Nobody is asked anything while a transaction is open, so each change is split in two:
// - a check, run with no transaction open, that looks at the stored data, shows its messages and
//   questions and returns a decision (salesdoc::CashDecision: go on or not, and the state it saw
//   with the answers given);
// - a silent write, run only inside the caller's open transaction, that looks again, answers
//   Changed when the state is no longer the decided one (the caller rolls back and asks again),
//   writes, and never commits. Its Refused or any error makes the caller roll back, so the cash
//   document, cleared links, balances and fadok.Zaplacono return with the sales document.
//
// A cash document is changed as its own row (by rowid), never as "every row of the cash register
// with that number": kadok has no key and a number can recur in other periods.
//
// A cash register's documents are ordered by rok, miesiac, Val(numer) (rowid breaking ties); a
// document's SaldoPocz is the SaldoKonc of the one before it, SaldoKonc = SaldoPocz + Ma - Wn with
// a Null amount as 0. The functions below throw dao::Error unless they say otherwise.

#include "platform/db/database.h"
#include "platform/text/currency.h"
#include "platform/ui/prompts.h"
#include "sales_document/savedocument.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <optional>

class DeferredNotices;

// The cash settings of the current sales register and the bank program's presence.
struct KasaRejestr {
    qint32 kpIndopk = 0; // SpRejestrKasaKPIndopk
    qint32 kwIndopk = 0; // SpRejestrKasaKWIndopk
    QString waluta; // SpRejestrKasaWaluta
    bool autoMod = false; // SpRejestrKasaAutoMod: any linked document may change, not just the last
    bool programKB = false; // ProgramKB
};
// From the working state (SpRejestrBiezacy, ProgramKB).
KasaRejestr KasaRejestrBiezacy();

// ---- currencies and the paid amount ------------------------------------------------------------
//
// An intra-Community supply (FWDT, KFWDT) keeps its totals in złoty and, beside them, its amounts
// in its currency; every other kind keeps its totals in the document's own currency (the exchange
// rate, złoty for one unit at four decimals, only converts its VAT). A cash register keeps one
// currency (swrka.Waluta): its cash documents are in it.

// An amount in złoty in the currency at the rate, and back, to the grosz, halves to even
// (123,00 at 4,30 is 28,60; 100,00 at 4,30 is 430,00). No rate (0 or below): nullopt.
std::optional<vtext::Currency> KwotaWWalucie(vtext::Currency zlote, double kurs);
std::optional<vtext::Currency> KwotaWZlotych(vtext::Currency kwota, double kurs);

// The document's amount in a cash register's currency: the gross itself for a register in the
// gross's currency (złoty for WDT kinds, the document's currency for the others; no rate is
// needed); for a WDT kind and a register in its currency the amount it keeps in it (bruttoWal)
// or else its gross at its rate; nullopt when there is no such amount (another currency, or no
// rate).
std::optional<vtext::Currency> KwotaKasy(
    const salesdoc::CashDocumentArgs &a, const QString &walutaKasy);

// What the paid amount of one document is counted against.
struct ZaplataDokument {
    QString waluta; // fadok.Indwal
    double kurs = 0; // fadok.Kurs; 0: none
    vtext::Currency brutto; // fadok.WartBrutto, in złoty or (wWalucie) in the document's currency
    vtext::Currency bruttoWal; // the gross in the document's currency as the cash link writes it
    bool wWalucie = false; // the gross is in the document's currency (a kind other than WDT)
};
// The stored document's (an intra-Community supply's WartBruttoWal, else its gross).
ZaplataDokument ZaplataDokumentOf(dao::Database &db, qint32 indrsp, const QString &numer);

// The paid amount in the unit of the gross (fadok.WartBrutto), which the lists compare with it:
// the receipts (Ma) linked to the sales document in kadok, and in bapoz when the bank program is
// present, summed exactly and rounded to the grosz, halves to even (payments out, Wn, do not
// count). A receipt of a cash register without a currency and a bank entry are in złoty. For a
// gross in złoty (WDT kinds, documents in złoty) złoty count as they are and receipts in the
// document's currency together at its rate, their sum equal to the document's amount in that
// currency counting as its whole gross; for a gross in the document's currency receipts in it
// count as they are and złoty at its rate. No entry: 0. nullopt when a receipt is in another
// currency, or needs a rate the document lacks: the paid amount cannot be told.
std::optional<vtext::Currency> ZaplataSuma(dao::Database &db, qint32 indrsp, const QString &numer,
    bool programKB, const ZaplataDokument &dokument);
std::optional<vtext::Currency> ZaplataSuma(
    dao::Database &db, qint32 indrsp, const QString &numer, bool programKB);
// Writes that sum into fadok.Zaplacono with today's date in datazap; false, writing nothing, when
// it cannot be told.
bool ZaplataAktualizuj(
    dao::Database &db, qint32 indrsp, const QString &numer, bool programKB, const QDate &today);

// The refusals of a cash document whose amount cannot be told in the cash register's currency.
inline const QString KasaBrakKursu = QStringLiteral(
    "Dokument nie ma kursu waluty, więc jego wartości nie można przeliczyć na walutę rejestru "
    "kasowego (%1). Wprowadź kurs waluty lub wyłącz zapisywanie dokumentu kasowego i spróbuj "
    "ponownie.");
inline const QString KasaObcaWaluta = QStringLiteral(
    "Dokument sprzedaży rozliczają dokumenty kasowe w walucie, której nie można przeliczyć po "
    "kursie dokumentu, więc nie można ustalić zapłaconej kwoty. Wyłącz zapisywanie dokumentu "
    "kasowego i spróbuj ponownie.");

// ---- balances -----------------------------------------------------------------------------------

// Recomputes the balances of the cash documents after the row (fromPrevious: the row's own too,
// from the document before it; the register's first document keeps its own balances). Only
// rows whose balances change are written.
void PrzeliczOdWiersza(dao::Database &db, qint64 rowid, bool fromPrevious);
// The same from the first document (in balance order) with that number. False, with the error
// in notices as "PrzeliczDokKasy", when no document has it or the database fails.
bool PrzeliczDokKasy(dao::Database &db, qint32 indrka, const QString &numer, bool fromPrevious,
    DeferredNotices &notices);

// ---- the cash link of a save: one reconciliation ---------------------------------------------
//
// Every save of a sales document (the cash program present) runs one reconciliation after its
// header and lines are written: it computes what the document's cash entries must hold and writes
// only the difference. Nothing is decided by the kind of save: a save whose entries already hold
// their target changes no amount, date, period, number or register (the "re-save" is that case,
// with no rule of its own).
//
// The entries of a document D (kadok linked by ZRodzaj "SPR", ZRejestr, ZNumer; bapoz likewise):
// - T, the taken-over entries: those D's records (proformareceipts.h) list and that are still
//   linked to D (cash entries by key, bank lines as counted), wherever their cash register, and at
//   the save that takes a pro-forma over, that pro-forma's entries. A pro-forma has no T (its
//   entries are its own), and no pro-forma takes another pro-forma's entries over.
// - O, the own entries: every other cash entry linked to D, adopted orphans included whatever
//   their description, in whatever cash register they stand (the register's cash register may
//   have been replaced since).
// - Orphans: entries linked to the number a new document or a renumbering edit takes, which no
//   stored document had. They are adopted only after the orphan question: Tak unlinks them, Nie
//   makes them O from that save on and writes nothing else at that save (the amount question then
//   compares the gross with all that settles D).
//
// Invariants of a save:
// 1. A pro-forma's entries are taken over only by a document (not a correction, not a pro-forma)
//    made from a pro-forma stored under the save's lock, in the save's transaction, with one record
//    per pro-forma taken over; nothing to take over, no record.
// 2. A T entry is never rewritten, moved or deleted by D's saves; only a give-back at D's delete
//    changes its link. A T entry that cannot be counted refuses the save.
// 3. With "Auto KP" ticked, O's target is: T empty, the document's amount in the cash register's
//    currency (KwotaKasy; a correction's KW included; a gross of 0 refused); T not empty, that
//    amount less T when every T entry is in the cash register's currency, else the rest of the
//    gross converted as the document's own amount is, and 0 when that is 0 or less (below 0 the
//    user is asked first). A kept pro-forma that was invoiced writes no cash and keeps its paid
//    amount. Without "Auto KP" no entry is written.
// 4. O is brought to its target by the rules of a single cash document applied to O alone: none →
//    one receipt on the document's date; one → rewritten (only the cash register's last one
//    unless automatic changes are on, else asked), or at target 0 deleted when it is the cash
//    register's last and otherwise zeroed after a question; several → left (a warning with
//    automatic changes on). An entry in a cash report or closed cash month is never changed.
//    Its date and period change only when the document's issue date changed; moved into another
//    period it keeps a number unique there (the next free one when its own is taken), and the
//    balances of both periods are recounted. Description, buyer and remarks of a rewritable one
//    follow the document. The refusals of a cash document apply only when one is written or
//    changed.
// 5. The paid amount is recounted from the linked entries (at least the gross when the payment
//    form settles at once) when the save writes, rewrites, zeroes, deletes or re-links an entry,
//    and for a new document; otherwise it stays as stored.
// 6. Every question is asked before the transaction; the write repeats the look under the lock
//    and answers Changed when it differs from the one decided on.
struct KasaOcena {
    enum Krok {
        Odmowa, // a refusal (tekst, ikona): the save stops
        Dalej, // go on, as the fields below say
    };
    // What happens to O.
    enum Akcja {
        Nic,
        Nowy, // a new entry of kwota on data
        Przepisz, // the row wiersz rewritten to kwota on data
        Usun, // the row wiersz deleted (the cash register's last)
        Zeruj, // the row wiersz zeroed when the user agrees (wyzeruj)
    };
    Krok krok = Odmowa;
    QString tekst;
    vui::Icon ikona = vui::Icon::None;
    bool zafakturowana = false; // a kept, invoiced pro-forma: nothing is written
    QList<qint64> t; // T's cash rows
    QList<qint64> o; // O's rows
    QList<qint64> przejmowane; // the cash rows of the pro-forma taken over at this save
    int przejmowaneBank = 0; // ... and its bank lines
    QList<qint64> sieroty; // orphans of the number: the three-button question (sierotyTekst)
    QString sierotyTekst;
    QString pytanieKwotySierot; // Yes/No after Nie to the orphans
    // With no orphans, or after Tak to them:
    QString odmowaTekst; // a refusal of the write O needs (shown after Tak)
    vui::Icon odmowaIkona = vui::Icon::None;
    bool poOkresie = false; // ... the period check's own refusal
    QString pytanieKwoty; // Yes/No: T exceeds the gross
    QString ostrzezenie; // a warning (several own entries)
    QString tylkoOstatni; // Yes/No: only the last may change; Yes keeps it as it is
    QString wyzeruj; // Yes/No/Cancel before Zeruj
    Akcja akcja = Nic;
    qint64 wiersz = 0;
    bool opis = false; // wiersz takes the description, buyer and remarks
    vtext::Currency kwota; // the target in the cash register's currency
    QDate data; // the target date
    // The state the write compares with the decided one.
    QVariantList stan() const;
};
// The reconciliation's look at the stored data, without writing or showing anything.
// przedBlokada: the check before the save's lock, where a new document's number is a proposal
// that a document stored under it meanwhile has taken (its entries then count as nobody's
// orphans).
KasaOcena ZapiszKasaOcena(dao::Database &db, const salesdoc::CashDocumentArgs &a,
    const KasaRejestr &r, bool przedBlokada = false);

// Without the reconciliation (the cash program absent): a renumbered document's links and records
// follow it.
void PowiazaniaPrzenumeruj(dao::Database &db, const salesdoc::CashDocumentArgs &a);

// The check and the write of the save's hook, on BaseDatabase with the current register.
salesdoc::CashDecision ZapiszDokumentKasowySpCheck(const salesdoc::CashDocumentArgs &a);
salesdoc::CashWrite ZapiszDokumentKasowySpWrite(const salesdoc::CashDocumentArgs &a,
    const salesdoc::CashDecision &decision, DeferredNotices &notices);
// The same with the settings given (tests).
salesdoc::CashDecision ZapiszDokumentKasowySpCheck(
    const salesdoc::CashDocumentArgs &a, const KasaRejestr &r);
salesdoc::CashWrite ZapiszDokumentKasowySpWrite(const salesdoc::CashDocumentArgs &a,
    const salesdoc::CashDecision &decision, DeferredNotices &notices, const KasaRejestr &r);

// ---- the cash document of a deleted sales document ---------------------------------------------

// The sales document's entries, in whatever cash register they stand. T (its records' entries)
// goes back to the pro-forma its record names when that pro-forma is stored and the record is not
// detached (only the link changes, the pro-forma's paid amount stays; bank lines only when the
// document's linked bank lines are exactly as many and as much as the record counts); otherwise it
// stays linked to the deleted number, after a question naming it. O: one at the end of its cash
// register (or followed only by others deleted with it) is deleted; one in a report or a closed
// month stays linked to the deleted number, after a question (titled "Komunikat") that names them
// all; the others are zeroed (with their remark, the later balances recomputed) or left, as the
// user answers one question naming them all. The write then updates the paid amount. The records
// themselves are the delete's to remove (FadokUsun, UsunProForme).
salesdoc::CashDecision UsunDokumentKasowySpCheck(qint32 indrsp, const QString &numer);
salesdoc::CashWrite UsunDokumentKasowySpWrite(qint32 indrsp, const QString &numer,
    const salesdoc::CashDecision &decision, DeferredNotices &notices, bool programKB);

// The remark of a zeroed cash document: its sales document deleted, or changed to need none.
inline const QString KasaWyzerowany = QStringLiteral("Wyzerowany po usunięciu dokumentu sprzedaży");
inline const QString KasaWyzerowanyZmiana
    = QStringLiteral("Wyzerowany po zmianie dokumentu sprzedaży");

// Installs the check and the write into the save's hook (salesdoc::CashLinkInstall).
void CashLinkSetup();
