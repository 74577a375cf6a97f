#pragma once
// Deleting a sales document from the list, without widgets: the write transaction that clears
// the order and transport-order links naming it, removes or zeroes its cash document (the cash
// link's silent write, cashlink.h) and deletes its lines and header. The questions (the list's
// and the cash link's) come before, with no transaction open.

#include "sales_document/savedocument.h"

#include <QString>

class DeferredNotices;

struct FadokUsunArgs {
    qint32 indrsp = 0;
    QString numer;
    bool programZM = false;
    bool programTR = false;
    bool programKasa = false;
    bool programKB = false;
    qint32 kasaIndrka = 0; // the register's cash register (0: none)
};

// Whether the cash link takes part in the delete.
bool FadokUsunKasa(const FadokUsunArgs &a);

enum class FadokUsunWynik {
    Usunieto,
    KasaZmiana, // the cash documents changed since the question: rolled back, ask again
    Odmowa, // the cash link refused: rolled back
    Blad, // an error (in notices): rolled back
};

// One write transaction on BaseDatabase (none may be open). cash: the cash link's decision when
// it takes part. Shows nothing: what it has to say is in notices.
FadokUsunWynik FadokUsun(
    const FadokUsunArgs &a, const salesdoc::CashDecision &cash, DeferredNotices &notices);
