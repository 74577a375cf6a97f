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

// ---- the cash document of a save ---------------------------------------------------------------

// What the stored data makes of a save's cash document.
//
// A document made from a pro-forma takes over the pro-forma's receipts (only their link
// changes), whether the pro-forma is deleted or kept, and its own cash document holds only what
// those receipts do not: the rest, when above 0, is written as one receipt on the document's date
// (a new document) or held by its own cash documents by the rules below (an edit whose gross,
// currency, rate or issue month changed); overpaid, the user is asked; a taken-over receipt is
// never rewritten, moved or deleted. The receipts taken over are told by their description
// (proformareceipts.h).
struct KasaOcena {
    enum Krok {
        Odmowa, // a refusal (tekst, ikona): the save stops
        PozaOkresem, // the issue date lies in no period (the period check's own message)
        BezZmian, // nothing to write, no message (the paid amount is recounted)
        Ostrzezenie, // nothing written, a warning (tekst) first
        // A new document's number has an orphaned cash document: three-button question (tekst).
        // Yes clears the orphans' link and does dalej; No keeps them settling the document and
        // writes nothing.
        Sierota,
        TylkoOstatni, // only the last cash document may change: Yes/No question (tekst)
        Zapis, // write: a new document (wiersz 0) or the linked row
        // A re-save (CashDocumentArgs::ponowny): no cash document changes its amount, date,
        // period, number or cash register and the paid amount stays as stored; the one linked
        // row the save may rewrite (wiersz, 0: none) takes the description, buyer and remarks.
        Ponowny,
    };
    Krok krok = Odmowa;
    QString tekst;
    vui::Icon ikona = vui::Icon::None;
    vtext::Currency kwota; // the amount to write, in the cash register's currency
    QList<qint64> powiazane; // the linked rows, in balance order
    qint64 wiersz = 0; // the linked row to rewrite
    vtext::Currency suma; // Wn + Ma of the linked rows (the own ones of a pro-forma's invoice)
    QList<qint64> proForma; // the cash documents of the pro-forma taken over with the save
    Krok dalej = BezZmian; // Sierota: what Yes does (Zapis or BezZmian)
    // Yes/No before the save: the receipts taken over differ from the gross and no receipt of the
    // rest is written (after Yes to the orphans); with the orphans kept (No), compared with them.
    QString pytanieKwoty;
    QString pytanieKwotySierot;
    // The state the write compares with the decided one.
    QVariantList stan() const;
};
// Looks at the cash documents linked to a.numer (and to a.staryNumer, whose links the write moves
// to the new number first) in every cash register and at those of the pro-forma the document is
// made from (a.zrodloNumer), without writing or showing anything. A single own cash document of
// an edit is checked and rewritten in the cash register it stands in (its currency, closed month,
// last document, balances); one in a cash report or a closed month stays as it is. Every outcome
// but a re-save recounts the paid amount in the write from every entry linked to the document
// (left as it is when it cannot be told); orphans of a new number kept with No count in it.
// przedBlokada: the check before the save's lock, where a new document's number is a proposal
// that a document stored under it meanwhile has taken (its cash documents then count as nobody's
// orphans).
KasaOcena ZapiszKasaOcena(dao::Database &db, const salesdoc::CashDocumentArgs &a,
    const KasaRejestr &r, bool przedBlokada = false);

// The hand-over without the cash document ("Auto KP" not ticked): the pro-forma the document is
// made from (a.zrodloNumer) hands its cash and bank entries to the document, only their link
// changing. When any of them counts, the paid amount becomes what every entry linked to the
// document comes to (an edit's own and a new number's orphans, kept without a question, too), at
// least the gross for a new document that settles at once (a.odRazu). False when nothing counted.
bool PrzekazProForme(dao::Database &db, const salesdoc::CashDocumentArgs &a, bool programKB);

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

// The sales document's cash documents, in whatever cash register they stand. A receipt it took
// over from a pro-forma goes back to the pro-forma (only its link changes, the pro-forma's paid
// amount stays) when exactly one stored pro-forma has the number its description names;
// otherwise it stays where and as it is, linked to the deleted number, after a question for
// each. Of its own: one at the end of its cash register (or followed only by others deleted with
// it) is deleted; one in a report or a closed month stays linked to the deleted number, after a
// question (titled "Komunikat") that names them all; the others are zeroed (with their remark,
// the later balances recomputed) or left, as the user answers one question naming them all. The
// write then updates the paid amount.
salesdoc::CashDecision UsunDokumentKasowySpCheck(qint32 indrsp, const QString &numer);
salesdoc::CashWrite UsunDokumentKasowySpWrite(qint32 indrsp, const QString &numer,
    const salesdoc::CashDecision &decision, DeferredNotices &notices, bool programKB);

// The remark of a zeroed cash document.
inline const QString KasaWyzerowany = QStringLiteral("Wyzerowany po usunięciu dokumentu sprzedaży");

// Installs the check and the write into the save's hook (salesdoc::CashLinkInstall).
void CashLinkSetup();
