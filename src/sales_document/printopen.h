#pragma once
// Four small rules of the sales document editor that the save and the loaders rely on, without
// any window: which print template a document prints with and the report's arguments, whether a
// payment form settles a document at once, which stored correction points to a document, and the
// removal of the pro-forma an invoice was made from.
//
// BylKorygowany and UsunProForme run inside the save's transaction: they ask and show nothing
// (another station would wait on the person) and hand what must be said to their caller, which
// shows it after its commit or rollback. BylKorygowany fails closed: a database error is an answer
// of its own, never "not corrected", so the save cannot slip past the check of a corrected
// document on a failure.

#include "forms_common/records.h"
#include "platform/db/database.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The caption of the print dialog of a saved document.
inline const QString DrukujDokumentCaption = QStringLiteral("Drukuj - Dokument sprzedaży");

// The document template mask: "DOKWD" for "FWDT" and "KFWDT", else by the register's VAT method
// and basis ("POZYCJA"/"STOPKA" × "NETTO"/"BRUTTO": "DOKNP", "DOKNS", "DOKBP", "DOKBS"); empty for
// any other combination.
QString DrukujDokumentMaska(
    const QString &kind, const QString &sposobVAT, const QString &podstawaVAT);

// The eight report arguments, in the report's order.
struct DrukujDokumentArgs {
    qint32 indrsp = 0; // the register
    QString numer; // the number box's text
    QString inddok; // the kind
    QString podstawaVAT; // the register's VAT basis
    QString sposobVAT; // the register's VAT method
    bool miesiacVAT = false; // the register's sale-date setting
    QVariant indrch; // the bank account (Null when none)
    qint32 indkon = 0; // the buyer
};
QVariantList DrukujDokumentArgumenty(const DrukujDokumentArgs &a);

// Whether the document settles at once: days 0 and a payment form whose swfpl row has AutoRozlicz
// set. Any other days, a missing row or a failure answer false; nothing is reported. The issue
// date is not used.
bool OdczytAutoRozlicz(dao::Database &db, const QDate &datawyst, int dni, qint32 indfpl);

// The stored correction that points to (indrsp, inddok, numer).
enum class Korygowany {
    Nie, // none (always for a register not above 0; the database is not read then)
    Tak, // korInddok and korNumer hold the first correction found
    Blad, // the lookup failed: treat as refused; blad holds the description
};
// A correction stored under (pominIndrsp, pominNumer) is not counted: the save of that correction
// asks whether another one corrects the same document.
Korygowany BylKorygowany(dao::Database &db, qint32 indrsp, const QString &inddok,
    const QString &numer, QString &korInddok, QString &korNumer, QString *blad = nullptr,
    qint32 pominIndrsp = 0, const QString &pominNumer = QString());

// The outcome of removing a pro-forma.
enum class UsunProFormeWynik {
    Usunieta, // the header and its lines and attachments are gone
    Brak, // no pro-forma ("FPRO") under the key: nothing deleted
    ZamknietyMiesiac, // the pro-forma belongs to a closed month: kept, message in notices
    BrakUprawnien, // the user may not edit the register: kept, message in notices
    Blad, // a database error: everything of it rolled back, the error in notices
};
// The message for a pro-forma of a closed month (warning icon).
inline const QString UsunProFormeZamknietyText = QStringLiteral(
    "Dokument należy do zamkniętego miesiąca. Otwórz miesiąc (menu Narzędzia, polecenie "
    "Zamknięcie miesiąca) i spróbuj ponownie.");
// Deletes the pro-forma (indrsp, "FPRO", numer): its lines, its header and its attachment rows,
// in a savepoint of its own (a transaction when none is open). Only a row of kind "FPRO" is
// removed, whatever the kind argument says. The failure is reported under procedure + the
// caller's name when notices are shown; the caller goes on. Nothing is asked or shown here.
UsunProFormeWynik UsunProForme(dao::Database &db, qint32 indrsp, const QString &inddok,
    const QString &numer, DeferredNotices &notices,
    const QString &procedure = QStringLiteral("Dokument sprzedaży:UsunProForme"));
