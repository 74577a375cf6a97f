#pragma once
// KelList: the data-bound list of the maker's control library. Entries come from a list source
// (SQL: first column the value, further columns shown; or "LIST v;t|v;t") or are added by code.
// One entry at most is current. valueChanged fires when the current entry changes, by the user
// or by code, never while BlockClick (the event lock) is set; activatedEntry fires on a double
// click or Enter. DataChanged is set by the user's choice.

#include "platform/ui/kelentries.h"

#include <QListWidget>

namespace vui {

// The members by which a list is given its list source; Refresh reads it.
class KelSourced {
public:
    void setDatabase(const dao::Database &db) { m_source.setDatabase(db); }
    void setSql(const QString &source, const QVariantList &params = QVariantList())
    {
        m_source.setSql(source, params);
    }
    QString sql() const { return m_source.sql(); }
    void setSlownik(const QString &name) { m_source.setSlownik(name); }
    QString slownik() const { return m_source.slownik(); }
    bool matchesSlownik(const QString &table) const { return m_source.matchesSlownik(table); }

protected:
    KelSource m_source;
};

class KelList : public QListWidget, public KelSourced {
    Q_OBJECT
    Q_PROPERTY(QString Slownik READ slownik WRITE setSlownik)
    Q_PROPERTY(bool BlockClick READ blockClick WRITE setBlockClick)
    Q_PROPERTY(bool DataChanged READ dataChanged WRITE setDataChanged)

public:
    explicit KelList(QWidget *parent = nullptr);

    // Re-reads the source keeping the current value when it is still listed; failures throw
    // dao::Error. A list without a source keeps its entries.
    void Refresh();
    void AddEntry(const QVariant &value, const QString &text);
    void Clear();
    int entryCount() const { return int(m_entries.size()); }
    KelEntry entry(int index) const { return m_entries.value(index); }

    // Whether an entry is current.
    bool hasCurrent() const { return currentRow() >= 0; }
    int listIndex() const { return currentRow(); }
    void setListIndex(int index);
    QVariant Value() const;
    // Makes the entry with that value current (none when it is not listed).
    void setValue(const QVariant &value);
    QString Text() const;
    // Makes the entry showing that text current; false when there is none.
    bool setText(const QString &text);

    bool blockClick() const { return m_blockClick; }
    void setBlockClick(bool block) { m_blockClick = block; }
    bool dataChanged() const { return m_dataChanged; }
    void setDataChanged(bool changed) { m_dataChanged = changed; }

signals:
    void valueChanged();
    void activatedEntry();

private:
    void rebuild(const QVariant &keep);
    void onCurrentRowChanged(int row);

    QList<KelEntry> m_entries;
    bool m_blockClick = false;
    bool m_dataChanged = false;
    bool m_filling = false;
};

// KelListCheck: a list of entries with a tick box each. Its value is the values of the ticked
// entries, each followed by the separator (default ";"), in list order: "FVAT;KFVAT;". Setting the
// value ticks every entry whose value occurs in the text as one of its separated parts; the parts
// are separated by the list's separator, "," or ";" alike, since stored lists were joined with
// either and no reader may depend on which. Events:
// currentEntryChanged (the current line), checkChanged (a line's box); neither fires while
// BlockClick is set.
class KelListCheck : public QListWidget, public KelSourced {
    Q_OBJECT
    Q_PROPERTY(QString Slownik READ slownik WRITE setSlownik)
    Q_PROPERTY(bool BlockClick READ blockClick WRITE setBlockClick)

public:
    explicit KelListCheck(QWidget *parent = nullptr);

    void setSeparator(QChar separator) { m_separator = separator; }
    QChar separator() const { return m_separator; }

    // Re-reads the source keeping the ticks of the values still listed.
    void Refresh();
    void AddEntry(const QVariant &value, const QString &text, bool checked = false);
    void Clear();
    int entryCount() const { return count(); }

    QString Value() const;
    void setValue(const QString &joined);
    QStringList checkedValues() const;

    // The current line.
    int listIndex() const { return currentRow(); }
    void setListIndex(int index);
    QVariant currentValue() const;
    QString currentText() const;
    bool isChecked(int index) const;
    void setChecked(int index, bool checked);
    QVariant valueAt(int index) const;
    QString textAt(int index) const;

    bool blockClick() const { return m_blockClick; }
    void setBlockClick(bool block) { m_blockClick = block; }

signals:
    void currentEntryChanged(int index);
    void checkChanged(int index);

private:
    QChar m_separator = QLatin1Char(';');
    bool m_blockClick = false;
    bool m_filling = false;
};

} // namespace vui
