#pragma once
// Deleting a sales document from the list: the questions, and the write transaction that clears
// the order and transport-order links naming it, removes or zeroes its cash document (the cash
// link's silent write, cashlink.h) and deletes its lines and header.
//
// The questions (the list's and the cash link's) are asked with no transaction open, about the
// document as stored when they are asked: is it still stored, is its month closed, is it the
// register's last number. Another station may save the next number, close the month, change or
// delete the document while a question is open, so the transaction looks at all of it again,
// silently, and deletes only when the answers still hold: the same version of the document, not
// closed, and the last number unless the user agreed to delete one that is not. Otherwise it rolls
// back and the user is told why with the texts the questions use (a document no longer the last
// one is asked about again where the register lets the user edit numbers).

#include "sales_document/savedocument.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>

class DeferredNotices;
class QWidget;

struct FadokUsunArgs {
    qint32 indrsp = 0;
    QString numer;
    bool programZM = false;
    bool programTR = false;
    bool programKasa = false;
    bool programKB = false;
};

// The arguments for the document numer of the current register, with the sibling programs
// present.
FadokUsunArgs FadokUsunArgsBiezace(const QString &numer);

// Whether the cash link takes part in the delete: whenever the cash program is present, whatever
// cash register the register names now.
bool FadokUsunKasa(const FadokUsunArgs &a);

// What the delete's questions are about, as stored.
struct FadokUsunStan {
    QByteArray wersja; // the document's version (documentversion.h); empty: not stored
    QDate datawyst; // its issue date
    bool zamkniety = false; // its closed mark is set, or its month of the register is closed
    bool ostatni = false; // it is the register's last number in its month (or year)
};
// Looks silently (safe inside a transaction); a failure to find the last number goes into
// notices and counts as "not the last". Throws dao::Error.
FadokUsunStan FadokUsunSprawdz(qint32 indrsp, const QString &numer, DeferredNotices &notices);

enum class FadokUsunWynik {
    Usunieto,
    KasaZmiana, // the cash documents changed since the question: rolled back, ask again
    StanZmiana, // what the list's questions were about changed: rolled back, `teraz` tells how
    Odmowa, // the cash link refused: rolled back
    Blad, // an error (in notices): rolled back
};

// One write transaction on BaseDatabase (none may be open). zgoda: the state the user agreed to
// delete; nieostatni: the user agreed to delete it although it is not the register's last number.
// cash: the cash link's decision when it takes part. teraz receives the state found under the
// lock. Shows nothing: what it has to say is in notices.
FadokUsunWynik FadokUsun(const FadokUsunArgs &a, const FadokUsunStan &zgoda, bool nieostatni,
    const salesdoc::CashDecision &cash, FadokUsunStan &teraz, DeferredNotices &notices);

enum class FadokUsunKoniec {
    Usunieto, // deleted
    Zaniechano, // nothing deleted (a question answered No, a refusal, an error)
    Zmieniony, // nothing deleted: the document was changed at another station since
    Brak, // nothing deleted: the document is no longer stored
};

// The whole delete with its questions (titled "Komunikat", over owner), for the list's
// cmdUsun_Click and for anything else that deletes as the list does. numEdycja: the register lets
// the user edit numbers. popraw runs when the user answers Yes to editing a document that cannot
// be deleted.
FadokUsunKoniec FadokUsunZPytaniami(const FadokUsunArgs &a, bool numEdycja,
    const std::function<void()> &popraw, QWidget *owner = nullptr);

// The texts of the delete that the list's questions do not have.
QString FadokUsunZmienionyTekst(const QString &numer);
QString FadokUsunBrakTekst(const QString &numer);
