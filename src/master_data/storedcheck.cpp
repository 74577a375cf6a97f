/*
 * Runs the checks a master-data save makes inside its transaction: it looks up each named
 * dictionary key, builds the message for one found missing, and reads a stored row field by field
 * so that two readings can be compared. Table and key names are quoted as identifiers, and values
 * are bound as parameters.
 */
#include "master_data/storedcheck.h"

#include "platform/db/recordset.h"
#include "platform/text/vb.h"

namespace {

// Invalid, Null and empty-text values name no entry and are skipped, but a numeric 0 is still
// looked up.
bool namesNothing(const QVariant &v)
{
    return !v.isValid() || v.isNull()
        || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

} // namespace

std::optional<DictionaryEntry> MissingDictionaryEntry(
    dao::Database &db, const QList<DictionaryEntry> &entries)
{
    for (const DictionaryEntry &e : entries) {
        if (namesNothing(e.value))
            continue;
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                .arg(dao::quoteIdentifier(e.table), dao::quoteIdentifier(e.keyField));
        // A count of 0 means the entry was deleted. Entries are checked in list order, and the
        // first missing one is returned.
        if (db.scalar(sql, { e.value }).toLongLong() == 0)
            return e;
    }
    return std::nullopt;
}

QString MissingDictionaryEntryText(const DictionaryEntry &entry, const QString &retry)
{
    // When no shown text was given, the stored key's text is shown instead.
    const QString shown = entry.shown.isEmpty() ? vtext::cstr(entry.value) : entry.shown;
    return QStringLiteral("Pozycja słownika „") + shown + QStringLiteral("” (") + entry.what
        + QStringLiteral(") została usunięta na innym stanowisku. Nic nie zostało zapisane. ")
        + retry;
}

QVariantList StoredRow(const dao::Recordset &rs)
{
    QVariantList row;
    // With no current row the result is empty, so a row deleted since it was read compares unequal
    // to its earlier non-empty reading.
    if (rs.eof() || rs.bof())
        return row;
    for (int i = 0; i < rs.fieldCount(); ++i)
        row << rs.value(i);
    return row;
}

QVariantList StoredRow(
    dao::Database &db, const QString &table, const QString &keyField, const QVariant &key)
{
    const dao::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                                                   .arg(dao::quoteIdentifier(table),
                                                       dao::quoteIdentifier(keyField)),
        { key });
    return StoredRow(rs);
}
