#pragma once
// The entries of the maker's list controls (KelCombo, KelList, KelListCheck, the combo cells of
// KelParam): a value and a shown text each, read from a list source over the open database or
// written by code. A list source is either SQL (first column the value, further columns the
// text) or a fixed list "LIST v;t|v;t" (value, semicolon, text; entries separated by "|").

#include "platform/db/database.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace vui {

struct KelEntry {
    QVariant value; // Null for the empty entry
    QString text;
};

bool isFixedList(const QString &source);
// The entries of a fixed list; an entry without ";" has the same value and text.
QList<KelEntry> parseFixedList(const QString &source);
// The entries of a list source. SQL needs an open database (throws dao::Error otherwise and on
// any failure of the query); the text of an SQL row is its further columns joined by a tab, or
// the value itself when there is only one column.
QList<KelEntry> loadEntries(
    const dao::Database &db, const QString &source, const QVariantList &params = QVariantList());

// Values compare as the controls find them: Null only with Null, numbers by value (3 matches
// "3" and 3.0), texts exactly.
bool sameValue(const QVariant &a, const QVariant &b);

// The entry a stored value names, -1 when none: for Null the empty entry; else an entry of the
// same value, else, with foldText, one whose text value equals it as the database compares text
// (letter case ignored, Polish letters included). Entries read from the database fold: a key
// stored as "Regon" or "SZT" by another program still finds "REGON" or "szt", and a save writes
// the list's own spelling. Entries written by code (file paths) do not.
int findEntry(const QList<KelEntry> &entries, const QVariant &value, bool foldText);

// What the list controls share: the database, the source and its parameters, the dictionary name
// (Slownik, compared ignoring case by the dictionary-refresh broadcast) and the entries.
class KelSource {
public:
    void setDatabase(const dao::Database &db) { m_db = db; }
    const dao::Database &database() const { return m_db; }
    bool hasDatabase() const { return m_db.isOpen(); }
    void setSql(const QString &source, const QVariantList &params = QVariantList())
    {
        m_sql = source;
        m_params = params;
    }
    const QString &sql() const { return m_sql; }
    const QVariantList &params() const { return m_params; }
    void setSlownik(const QString &name) { m_slownik = name; }
    const QString &slownik() const { return m_slownik; }
    bool matchesSlownik(const QString &table) const;
    // The entries of the source: a fixed list always, SQL only with an open database (empty
    // otherwise).
    QList<KelEntry> load() const;

private:
    dao::Database m_db;
    QString m_sql;
    QVariantList m_params;
    QString m_slownik;
};

} // namespace vui
