#pragma once
// Writing the simulation table into swkon or swpro. Every grid row becomes a new record with the
// parameters chosen on the import sheet and a few fixed values; nothing is updated in place.
//
// The whole import is one write transaction, however many rows: the delete before import and
// every written row commit together, so a failure leaves the table as it was (with the delete
// ticked no row is lost) and a retry duplicates nothing. An import that writes no row at all (every
// row refused) is rolled back as well, so the delete before it never commits alone. A row the table definition refuses
// (RstCheck) is dropped and the import goes on; its message is kept for after the commit, as
// nothing may be shown while the transaction holds the file. The delete before import is refused
// while any row of the dictionary is named by a document (the file has no relationship rules, so
// the delete would orphan them).
//
// The functions show nothing; the dialog asks its questions before and shows the outcome after.

#include "forms_common/records.h"
#include "master_data/importreader.h"

#include <QDateTime>

namespace dao {
class Database;
}

namespace importdanych {

struct ParametryImportu {
    // Contractors: the group (required), the payment form (may be Null), the identifier kind
    // (one of IdentyfikatorRodzaje in any letter case, stored in its own spelling; or empty).
    QVariant indgko;
    QVariant indfpl;
    QString symIde;
    // Products: the group, the unit and the VAT rate's identifier, all required.
    QVariant indgpr;
    QVariant indjed;
    QString indvat;
    // What the import sheet shows for the three parameters, in order: the names a message about
    // an entry deleted meanwhile gives (empty: the stored key).
    QStringList pokazane;
};

// The message of the first required parameter that holds no value (Null or an empty text);
// empty when all are set.
QString brakujacyParametr(Slownik slownik, const ParametryImportu &p);

// How many rows of the dictionary are named by documents (contractors: fadok, zmdok, trdok,
// mgdok, kadok; products: fapoz, zmpoz, mgpoz and both products of trdok). Tables a database
// does not have are passed over. Throws dao::Error.
qint64 liczbaWUzyciu(dao::Database &db, Slownik slownik);

struct WynikImportu {
    enum class Stan {
        Zapisano, // committed (rows refused by the table definition dropped)
        Odrzucono, // no row written (every row refused): rolled back, the delete too
        WUzyciu, // the delete before import refused: rows in use; nothing written
        BrakWpisu, // a parameter's dictionary entry was deleted meanwhile; nothing written
        Blad, // a failure: everything rolled back
    };
    Stan stan = Stan::Zapisano;
    int zapisane = 0; // rows written
    QStringList odrzucone; // "Wiersz n: " + the refusal's message, one per dropped row
    qint64 wUzyciu = 0; // WUzyciu: the count of rows in use
    int wiersz = 0; // Blad: the grid row being written (0 before the first row)
    QString brakWpisu; // BrakWpisu: the message naming the entry
    DeferredNotices bledy; // Blad: the failure, under "Błąd importu danych, rekord: " + row
};

// Writes every data row of the grid into the dictionary's table in one transaction; with usun
// the table is emptied first (refused while rows are in use). Under the write lock, before
// anything is written, every dictionary entry the parameters name must still exist (another
// station may have deleted one since the sheet was filled: the rows would name nothing, and the
// lists joining the dictionary would lose them). userCode and teraz stamp the rows.
// Must be called with no transaction open on db.
WynikImportu ImportZapisz(dao::Database &db, Slownik slownik, const SymRows &grid,
    const ParametryImportu &p, bool usun, const QString &userCode, const QDateTime &teraz);

// ---- texts -----------------------------------------------------------------------------------

QString tekstPytanieImport(const QString &nazwaSlownika);
QString tekstPytanieUsun(const QString &nazwaSlownika);
QString tekstPustaTablica();
QString tekstWUzyciu(const QString &nazwaSlownika, qint64 count);
QString tekstPrzerwany(int row);
// "Dane zostały poprawnie zaimportowane." when every row was written; otherwise how many rows
// were written and how many dropped (or that nothing changed), followed by the dropped rows.
QString tekstZakonczenie(const WynikImportu &wynik);

} // namespace importdanych
