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

// ---- paid amount and balances ------------------------------------------------------------------

// The receipts (Ma) linked to the sales document in kadok, and in bapoz when the bank program is
// present, summed exactly and rounded to the grosz, halves to even (payments out, Wn, do not
// count). No entry: 0.
vtext::Currency ZaplataSuma(dao::Database &db, qint32 indrsp, const QString &numer, bool programKB);
// Writes that sum into fadok.Zaplacono with today's date in datazap.
void ZaplataAktualizuj(
    dao::Database &db, qint32 indrsp, const QString &numer, bool programKB, const QDate &today);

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
struct KasaOcena {
    enum Krok {
        Odmowa, // a refusal (tekst, ikona): the save stops
        PozaOkresem, // the issue date lies in no period (the period check's own message)
        BezZmian, // nothing to change, no message
        Ostrzezenie, // nothing changed, a warning (tekst) first
        Sierota, // a new document's number has an orphaned cash document: three-button question
        TylkoOstatni, // only the last cash document may change: Yes/No question (tekst)
        Zapis, // write: a new document (wiersz 0) or the linked row
    };
    Krok krok = Odmowa;
    QString tekst;
    vui::Icon ikona = vui::Icon::None;
    vtext::Currency kwota; // the amount in the cash register's currency
    QList<qint64> powiazane; // the linked rows, in balance order
    qint64 wiersz = 0; // the linked row to rewrite
    vtext::Currency suma; // Wn + Ma of the linked rows
    // The state the write compares with the decided one.
    QVariantList stan() const;
};
// Looks at the cash documents linked to a.numer (and to a.staryNumer, whose links the write moves
// to the new number first) without writing or showing anything.
KasaOcena ZapiszKasaOcena(
    dao::Database &db, const salesdoc::CashDocumentArgs &a, const KasaRejestr &r);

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

// The check asks (titled "Komunikat") whether a cash document in a report or a closed month may
// stay linked to a deleted number, and whether one that is not the cash register's last is to be
// zeroed; the write then deletes the last one, zeroes (with its remark, the later balances
// recomputed) or leaves it, and updates the paid amount.
salesdoc::CashDecision UsunDokumentKasowySpCheck(
    qint32 indrka, qint32 indrsp, const QString &numer);
salesdoc::CashWrite UsunDokumentKasowySpWrite(qint32 indrka, qint32 indrsp, const QString &numer,
    const salesdoc::CashDecision &decision, DeferredNotices &notices, bool programKB);

// The remark of a zeroed cash document.
inline const QString KasaWyzerowany = QStringLiteral("Wyzerowany po usunięciu dokumentu sprzedaży");

// Installs the check and the write into the save's hook (salesdoc::CashLinkInstall).
void CashLinkSetup();
