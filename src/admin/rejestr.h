#pragma once
// The sales register record (swrsp) as the parameters dialog and the register wizard write it:
// the rules a register must satisfy, the numbering template's parts, the rights to write it,
// and the reading, changing, creating and deleting of a row. No widget and no dialog here: the
// windows ask their questions, then call these functions, then show what came back.
//
// Writes run in one write transaction each (BEGIN IMMEDIATE), so the checks that decide a write
// are repeated under the lock: the name test of a new register, and the lock of a register that
// holds documents. What a write has to tell the user is collected in DeferredNotices and shown by
// the caller after the commit or rollback. The functions throw dao::Error on a database failure
// (the transaction is then rolled back).

#include "forms_common/records.h"
#include "platform/db/database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace rejestr {

// The rules in the order the kind rules are tested; Miesiac is rule 4 (monthly numbering must
// show the month).
enum class Regula { Brak, ProForma, Fvnp, Fwdt, Miesiac };

// Rules 1 to 3 on a kind list as the check list joins it, in this order; the first that refuses.
Regula RegulaDokumentow(const QString &dokumenty);
// Rule 4: monthly continuity needs "/Miesiąc" as part 2 or part 3 (an empty part is none).
bool RegulaMiesiacaSpelniona(bool miesieczna, const QString &part2, const QString &part3);
// The message of a rule; rule 4 has the dialog's text and the wizard's (kreator).
QString RegulaTekst(Regula regula, bool kreator = false);

// The free text of a template that a truncated part left behind ("Rok[2", "Rok[4", "Miesi"):
// the dialog lets it be corrected even when the register is locked.
bool TekstCzesciUciety(const QString &freeText);

// Every field of a row but its key, in the forms the table stores them (Null for an empty
// optional value).
struct Dane {
    QString nazwa;
    QString Dokumenty;
    QVariant Oznaczenie;
    QVariant PodstawaVAT;
    QVariant SposobVAT;
    bool MiesiacVAT = false;
    QVariant Indwal;
    bool NumAuto = true;
    bool NumEdycja = false;
    QString NumSzablon = QStringLiteral("Numer");
    bool NumMiesieczna = false;
    QVariant StartDok;
    QVariant Startfpl;
    QVariant Startdni;
    QVariant Startter;
    QVariant Startrch;
    bool Startblok = false;
    QVariant Startwal;
    QVariant Stopka;
    QVariant KasaIndrka;
    QVariant KasaKPIndopk;
    QVariant KasaKWIndopk;
    bool KasaAutoMod = false;
};

// The row of the register; false (d untouched) when there is none.
bool Czytaj(dao::Database &db, qint32 indrsp, Dane &d);
// Whether the register holds no document (the lock does not apply).
bool BezDokumentow(dao::Database &db, qint32 indrsp);

// Whether the current user may change the registers (not with "D" or "P" rights, nor on a
// read-only database) and, for an existing register (indrsp > 0), that one: not view-only and
// not hidden from him. Asks the rights store: call it with no transaction open.
bool ZapisDozwolony(qint32 indrsp = 0);

enum class Wynik {
    Zapisany,
    BrakWiersza, // the row is gone (deleted elsewhere): nothing written, nothing said
    Odrzucony, // the table definition refused the row (its message is in the notices)
    NazwaIstnieje, // a new register's name is taken (letter case ignored, Polish letters too)
};

// The fields of a row in the order the parameters dialog sets them, each in the form the table
// stores it (an empty optional value as Null).
RecordFields Pola(const Dane &d);

// Writes the given fields of an existing row (the dialog gives those the user changed; the others
// keep what is stored). When the register holds documents now and did not when the dialog loaded
// it (zablokowanyPrzyOdczycie false) and the lock was not lifted, the stored continuity,
// template, VAT basis and method are kept: a first document stored meanwhile on another station
// keeps the numbering it was given.
Wynik Zapisz(dao::Database &db, qint32 indrsp, const RecordFields &pola,
    bool zablokowanyPrzyOdczycie, bool blokadaZdjeta, DeferredNotices &notices);
// Adds a register unless one of that name exists; indrsp receives the new key.
Wynik Utworz(dao::Database &db, const Dane &d, qint32 &indrsp, DeferredNotices &notices);
// The message of a taken name.
QString NazwaIstniejeTekst(const QString &nazwa);
// Deletes the register's documents, their lines and its row in one transaction. zDokumentami:
// the user agreed to lose its documents; without that agreement a register that holds documents
// under the lock (saved at another station since it was found empty) is left whole: false.
bool Usun(dao::Database &db, qint32 indrsp, bool zDokumentami);

// After a row was written: the lists bound to "SWRSP" re-read with the main window's register
// selector held still, then, for the current register (biezacy), RejestrZmiana.
void PoZapisie(bool biezacy);
// After a deletion: the lists re-read, the current register read anew from the selector (none
// when it was the deleted one), and the open document and line lists rebuilt without their user
// filter. No RejestrChange goes out.
void PoUsunieciu();

} // namespace rejestr
