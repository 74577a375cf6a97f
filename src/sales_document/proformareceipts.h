#pragma once
// The receipts of a pro-forma and the document made from it, as the cash documents tell them.
//
// The cash link describes every cash document it writes by the sales document's kind, number and
// date ("FPRO 3/2024 z 18.11.2024"). A document made from a paid pro-forma takes the pro-forma's
// receipts over by their link alone (ZRejestr, ZNumer), so a linked receipt whose description
// begins "FPRO " is one taken over from a pro-forma, and every other linked entry is the
// document's own. No column is added for it: the cash program's table is not ours to change.
// A receipt typed in the cash program for a pro-forma, under a description of its own, therefore
// counts as the document's own receipt once taken over.

#include "platform/db/database.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace salesdoc {

// Whether a cash document's description (kadok.Dotyczy) names a pro-forma.
bool ProFormyWplata(const QString &dotyczy);
// The pro-forma's number a description names ("FPRO 3/2024 z 18.11.2024" → "3/2024"); empty
// when it names none.
QString ProFormyNumer(const QString &dotyczy);
// The pro-forma's issue date a description names; invalid when it names none.
QDate ProFormyData(const QString &dotyczy);

// The stored document that holds the receipts taken over from the pro-forma (proIndrsp,
// proNumer, issued on proData), as "FVAT 5/2024", when it is neither the pro-forma itself nor one
// of the numbers of the register indrsp given in wlasne (the document being saved, under its
// number and its number before a renumbering edit); empty when none does. A receipt is the
// pro-forma's by its description: number and issue date (the number alone when the date is not
// known), so a later pro-forma under a number freed by a deleted one is not taken for it. A
// pro-forma that answers with a document was invoiced: its receipts belong to that document.
QString ProFormaPrzeniesiona(dao::Database &db, qint32 proIndrsp, const QString &proNumer,
    const QDate &proData, qint32 indrsp, const QStringList &wlasne);

// The question before a second document is made from a pro-forma whose receipts another one took
// over.
QString ProFormaPrzeniesionaTekst(const QString &proNumer, const QString &dokument);

} // namespace salesdoc
