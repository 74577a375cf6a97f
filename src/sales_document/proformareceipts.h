#pragma once
// Which cash and bank entries a document took over from a pro-forma, kept as an explicit record.
//
// A document made from a paid pro-forma (any kind but a correction or a pro-forma) takes the
// pro-forma's entries over by their link alone (kadok/bapoz ZRejestr, ZNumer): the money came in
// once, for the pro-forma, and settles the document from then on. Which entries those were cannot
// be read from the entries themselves: their description ("FPRO 3/2024 z 18.11.2024") is also the
// one a pro-forma's own receipts carry, and a number freed by a deleted pro-forma, or a second
// pro-forma register, repeats it. So the save writes, in its own transaction, one record per
// pro-forma taken over, in the program's own table fadokpf (the cash program's tables are not ours
// to extend):
// - the document (Indrsp, Numer) and the pro-forma (ProIndrsp, ProNumer);
// - each cash entry taken over by its key (Indrka, Rok, Miesiac, KaNumer): a taken-over entry is
//   never rewritten, moved or renumbered, so its key holds for good;
// - the count and sum of the bank lines taken over (bank lines have no key), on a row of their own
//   whose Indrka is Null;
// - Odlaczony: set when the pro-forma is deleted. A detached record keeps the pro-forma's number
//   for messages but matches no pro-forma: a later pro-forma under that number, or one of another
//   register, is another sale.
//
// Invariants (kept by the save, the delete and the renumbering edit):
// - a record exists only while its document is stored; deleting the document removes its records
//   (after the cash link gave back or kept what they list);
// - a renumbered document or pro-forma carries its records along;
// - every delete of a pro-forma detaches the records naming it;
// - whether a kept pro-forma was invoiced, the question before a second document from it and where
//   a taken-over entry goes at a delete are read from these records alone.
//
// The functions throw dao::Error.

#include "platform/db/database.h"
#include "platform/text/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace salesdoc {

// The record table's name.
inline const QString PrzejeciaTabela = QStringLiteral("fadokpf");

// A cash entry's key: a taken-over entry keeps it for good.
struct KluczKasowy {
    qint32 indrka = 0;
    int rok = 0;
    int miesiac = 0;
    QString numer;
    bool operator==(const KluczKasowy &) const = default;
};

// One record: what one document took over from one pro-forma.
struct Przejecie {
    qint32 indrsp = 0; // the document
    QString numer;
    qint32 proIndrsp = 0; // the pro-forma
    QString proNumer;
    bool odlaczony = false; // the pro-forma was deleted
    QList<KluczKasowy> kasa;
    int bankLiczba = 0;
    vtext::Currency bankSuma;
};

// Whether the file has the record table (an older file before its upgrade has not).
bool PrzejeciaDostepne(dao::Database &db);
// The message of a save or delete touching cash on a file without it.
inline const QString PrzejeciaBrakTekst = QStringLiteral(
    "Struktura bazy danych jest nieaktualna: brak tabeli wpłat przejętych z faktur pro forma. "
    "Uruchom aktualizację struktury bazy (Dravik bazy, \"Aktualizuj, napraw bazę\") i spróbuj "
    "ponownie. Dokument nie został zapisany ani usunięty.");

// The records of a document, in the order written; none on a file without the table.
QList<Przejecie> PrzejeciaDokumentu(dao::Database &db, qint32 indrsp, const QString &numer);
// The records that still name the pro-forma (not detached).
QList<Przejecie> PrzejeciaProFormy(dao::Database &db, qint32 proIndrsp, const QString &proNumer);
// Writes a record.
void PrzejecieZapisz(dao::Database &db, const Przejecie &p);
// Removes the document's records (the document is deleted).
void PrzejeciaDokumentuUsun(dao::Database &db, qint32 indrsp, const QString &numer);
// Detaches the records naming the pro-forma (the pro-forma is deleted).
void PrzejeciaProFormyOdlacz(dao::Database &db, qint32 proIndrsp, const QString &proNumer);
// A document of the register renumbered: its records, as document and as pro-forma, follow.
void PrzejeciaPrzenumeruj(
    dao::Database &db, qint32 indrsp, const QString &stary, const QString &nowy);

// The stored document that took over the receipts of the pro-forma (proIndrsp, proNumer), as
// "FVAT 5/2024", when it is not one of the numbers of the register indrsp given in wlasne (the
// document being saved, under its number and its number before a renumbering edit); empty when
// none did. Read from the records alone.
QString ProFormaPrzeniesiona(dao::Database &db, qint32 proIndrsp, const QString &proNumer,
    qint32 indrsp, const QStringList &wlasne);

// The question before a second document is made from a pro-forma whose receipts another one took
// over.
QString ProFormaPrzeniesionaTekst(const QString &proNumer, const QString &dokument);

// What the cash link writes into a pro-forma's receipt ("FPRO 3/2024 z 18.11.2024"): the number
// and issue date it names, for the upgrade of files written before the records existed. Empty or
// invalid when the description names no pro-forma.
QString ProFormyNumer(const QString &dotyczy);
QDate ProFormyData(const QString &dotyczy);

} // namespace salesdoc
