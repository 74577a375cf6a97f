#pragma once
// What identifies one stored version of a sales document, so that a write decided on one version
// (an edit opened from it, a delete or a payment confirmed about it) can tell under its write lock
// whether the document is still that version.
//
// The version is a digest (SHA-256) of what the document is made of as stored: every field of its
// fadok row, every field of its fapoz rows in their order and the name and file of its attachment
// rows. A digest of the stored data, rather than a change counter, because a counter only works
// when every writer bumps it: the document is also written by the payment dialog, the cash link,
// the sibling programs of the suite and by anybody with the sqlite3 tool, none of which would
// know of it, and a counter would need a column the structure tool must add first. The digest
// sees a change by any writer, needs no change of the file's structure, and costs one read of the
// document's rows, which the save reads anyway.
//
// Left out of it on purpose, so that they do not count as a change of the document:
// - Zaplacono and Datazaplaty: the payment is recorded on the stored row by the payment dialog
//   and the cash link while the document may be open for editing (at this station too); the save
//   takes them from the row as it finds it under the lock, so a payment made meanwhile survives;
// - Datazap and Indoso: who wrote the row last and when, not what it holds;
// - Wskzam: a closed month has its own check and its own message wherever the version is compared;
// - NazkonKlucz: the sort key computed from the buyer's name, which is in the digest.
// A Null field counts as absent, so a column the structure tool adds to the table (Null in every
// stored row) changes no version. Text is compared as stored (letter case counts).

#include "platform/db/database.h"

#include <QByteArray>
#include <QString>

namespace salesdoc {

// Whether the payment (Zaplacono, Datazaplaty) counts: for the payment dialog, which writes
// it from what it showed, it does.
enum class Zaplata { Pomin, Uwzglednij };

// The version of the document (indrsp, numer) as stored; empty when no such document is stored.
// Reads only: safe inside a transaction (and then it sees the state under that transaction).
// Throws dao::Error.
QByteArray WersjaDokumentu(
    dao::Database &db, qint32 indrsp, const QString &numer, Zaplata zaplata = Zaplata::Pomin);

} // namespace salesdoc
