#pragma once
// KelCombo: the data-bound combo of the maker's control library. Its entries come from a list
// source over the open database (SQL whose first column is the value and second the text, or a
// fixed "LIST v;t|v;t") or are added by code; an optional empty entry with its own text stands
// for no value (Null). The value is Null until an entry is chosen.
//
// Events: valueChanged when the value changes, whether the user or the program chose the entry
// (a refill that keeps the value raises nothing), never while BlockClick is set; userChanged only
// for the user's choice;
// keyDown with the key code; refillRequested when Refresh is asked of a combo filled by code (the
// window refills it). DataChanged is set by the user's choice and cleared by the program.

#include "platform/ui/kelentries.h"

#include <QComboBox>

namespace vui {

class KelCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString Slownik READ slownik WRITE setSlownik)
    Q_PROPERTY(bool BlockClick READ blockClick WRITE setBlockClick)
    Q_PROPERTY(bool DataChanged READ dataChanged WRITE setDataChanged)

public:
    explicit KelCombo(QWidget *parent = nullptr);

    // The list source and the database it runs on. Setting them does not read the list:
    // Refresh does.
    void setDatabase(const dao::Database &db);
    void setSql(const QString &source, const QVariantList &params = QVariantList());
    QString sql() const { return m_source.sql(); }
    void setSlownik(const QString &name) { m_source.setSlownik(name); }
    QString slownik() const { return m_source.slownik(); }
    bool matchesSlownik(const QString &table) const { return m_source.matchesSlownik(table); }

    // The text of the empty entry; an empty text means the combo has no empty entry.
    void setEmptyText(const QString &text);
    QString emptyText() const { return m_emptyText; }

    // Re-reads the entries from the list source, keeping the chosen value when it is still
    // listed (else Null). A combo without a list source asks its window to refill it instead.
    // Failures of the query throw dao::Error; the entries are then empty.
    void Refresh();
    // Entries written by code.
    void AddEntry(const QVariant &value, const QString &text);
    bool Exists(const QVariant &value) const;
    // Removes every entry but the empty one; the value becomes Null.
    void Clear();
    int entryCount() const { return int(m_entries.size()); }
    KelEntry entry(int index) const { return m_entries.value(index); }

    QVariant Value() const;
    // Chooses the entry with that value (Null: the empty entry, or none); a value not listed
    // leaves no entry chosen. Entries from a list source are found by a text value in any letter
    // case (as the database compares text); entries added by code only by the exact value.
    void setValue(const QVariant &value);
    // The shown text of the chosen entry ("" when none).
    QString Text() const;
    // Chooses the entry shown under that text (exact); false when there is none.
    bool setText(const QString &text);
    // The position of the chosen entry (the empty entry counted), -1 when none.
    int listIndex() const { return currentIndex(); }
    void setListIndex(int index);

    bool blockClick() const { return m_blockClick; }
    void setBlockClick(bool block) { m_blockClick = block; }
    bool dataChanged() const { return m_dataChanged; }
    void setDataChanged(bool changed) { m_dataChanged = changed; }

signals:
    void valueChanged();
    void userChanged();
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void refillRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild(const QVariant &keep);
    bool foldsText() const { return !m_source.sql().trimmed().isEmpty(); }
    void choose(int index);
    void onIndexChanged(int index);

    KelSource m_source;
    QList<KelEntry> m_entries; // the empty entry first when there is one
    QString m_emptyText;
    bool m_blockClick = false;
    bool m_dataChanged = false;
    bool m_filling = false;
    QVariant m_lastValue;
};

} // namespace vui
