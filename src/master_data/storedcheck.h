#pragma once
// What a save of the master data checks under its write lock about what may have changed since
// its window was filled, when other stations share the file:
//
// - the dictionary entries the record names (a group, a unit, a VAT rate...). A dictionary's
//   in-use check cannot see a record still being typed, so another station may delete an entry a
//   box still offers; a record stored with it would name nothing, and every list that joins the
//   dictionary would lose it. The save stops instead, with a message naming the entry.
// - the stored record itself. An editor left open would write back every field as it read them
//   and silently undo what was stored since (a price change run meanwhile). The editor keeps the
//   row as it read it and compares it with the stored one before writing.
//
// The functions show nothing and throw dao::Error; callers run them inside the save's
// transaction and tell the user after it ended.

#include "platform/db/database.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// A dictionary entry a record names.
struct DictionaryEntry {
    QString table; // the dictionary's table, from a fixed list ("swgko")
    QString keyField; // its key ("Indgko")
    QVariant value; // the key stored in the record; Null or an empty text names nothing
    QString what; // the box's caption ("Grupa kontrahenta")
    QString shown; // what the box shows for it ("Detal"); empty: the key's text
};

// The first entry whose row no longer exists in its dictionary; nullopt when all exist.
std::optional<DictionaryEntry> MissingDictionaryEntry(
    dao::Database &db, const QList<DictionaryEntry> &entries);

// The message for an entry deleted meanwhile; retry says what the user may do next.
QString MissingDictionaryEntryText(const DictionaryEntry &entry, const QString &retry);

// Every field of the row of table whose keyField is key, in the table's order; empty when no
// such row exists. Two readings compare equal exactly when nothing of the row changed between.
QVariantList StoredRow(dao::Database &db, const QString &table, const QString &keyField,
    const QVariant &key);
// The same of a recordset's current row (empty at EOF), read by "SELECT * FROM table".
QVariantList StoredRow(const dao::Recordset &rs);
