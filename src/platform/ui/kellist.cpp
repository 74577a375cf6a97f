#include "platform/ui/kellist.h"

#include "platform/text/vb.h"

#include <QSignalBlocker>

namespace vui {

namespace {
constexpr int kValueRole = Qt::UserRole + 1;
}

KelList::KelList(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, &KelList::onCurrentRowChanged);
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *) {
        if (!m_blockClick)
            emit activatedEntry();
    });
    connect(
        this, &QListWidget::itemClicked, this, [this](QListWidgetItem *) { m_dataChanged = true; });
}

void KelList::rebuild(const QVariant &keep)
{
    m_filling = true;
    {
        const QSignalBlocker block(this);
        QListWidget::clear();
        for (const KelEntry &e : m_entries)
            addItem(e.text);
        setCurrentRow(-1);
    }
    setValue(keep);
    m_filling = false;
    if (!sameValue(Value(), keep) && !m_blockClick)
        emit valueChanged();
}

void KelList::Refresh()
{
    if (m_source.sql().trimmed().isEmpty())
        return;
    const QVariant keep = Value();
    try {
        m_entries = m_source.load();
    } catch (...) {
        m_entries.clear();
        rebuild(QVariant());
        throw;
    }
    rebuild(keep);
}

void KelList::AddEntry(const QVariant &value, const QString &text)
{
    m_entries << KelEntry { value, text };
    const QSignalBlocker block(this);
    addItem(text);
}

void KelList::Clear()
{
    const bool had = hasCurrent();
    m_entries.clear();
    m_filling = true;
    {
        const QSignalBlocker block(this);
        QListWidget::clear();
    }
    m_filling = false;
    if (had && !m_blockClick)
        emit valueChanged();
}

void KelList::setListIndex(int index)
{
    setCurrentRow(index >= 0 && index < count() ? index : -1);
}

QVariant KelList::Value() const
{
    const int i = currentRow();
    return i >= 0 && i < m_entries.size() ? m_entries.at(i).value : QVariant();
}

void KelList::setValue(const QVariant &value)
{
    setListIndex(value.isValid() && !value.isNull()
            ? findEntry(m_entries, value, !m_source.sql().trimmed().isEmpty())
            : -1);
}

QString KelList::Text() const
{
    const int i = currentRow();
    return i >= 0 && i < m_entries.size() ? m_entries.at(i).text : QString();
}

bool KelList::setText(const QString &text)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).text == text) {
            setListIndex(i);
            return true;
        }
    }
    return false;
}

void KelList::onCurrentRowChanged(int row)
{
    if (row >= 0)
        setCurrentItem(item(row), QItemSelectionModel::ClearAndSelect);
    if (!m_filling && !m_blockClick)
        emit valueChanged();
}

// ---- KelListCheck ------------------------------------------------------------------------------

KelListCheck::KelListCheck(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling && !m_blockClick)
            emit currentEntryChanged(row);
    });
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_filling && !m_blockClick)
            emit checkChanged(row(item));
    });
}

void KelListCheck::Refresh()
{
    if (m_source.sql().trimmed().isEmpty())
        return;
    const QStringList ticked = checkedValues();
    const QList<KelEntry> entries = m_source.load();
    m_filling = true;
    QListWidget::clear();
    for (const KelEntry &e : entries)
        AddEntry(e.value, e.text, ticked.contains(vtext::cstr(e.value)));
    m_filling = false;
}

void KelListCheck::AddEntry(const QVariant &value, const QString &text, bool checked)
{
    const bool wasFilling = m_filling;
    m_filling = true;
    auto *it = new QListWidgetItem(text, this);
    it->setData(kValueRole, value);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_filling = wasFilling;
}

void KelListCheck::Clear()
{
    m_filling = true;
    QListWidget::clear();
    m_filling = false;
}

QStringList KelListCheck::checkedValues() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->checkState() == Qt::Checked)
            out << vtext::cstr(item(i)->data(kValueRole));
    }
    return out;
}

QString KelListCheck::Value() const
{
    QString out;
    for (const QString &v : checkedValues())
        out += v + m_separator;
    return out;
}

void KelListCheck::setValue(const QString &joined)
{
    QStringList parts { joined };
    for (const QChar separator : { m_separator, QChar(u','), QChar(u';') }) {
        QStringList split;
        for (const QString &part : parts)
            split << part.split(separator, Qt::SkipEmptyParts);
        parts = split;
    }
    for (QString &part : parts)
        part = part.trimmed();
    for (int i = 0; i < count(); ++i)
        setChecked(i, parts.contains(vtext::cstr(item(i)->data(kValueRole))));
}

void KelListCheck::setListIndex(int index)
{
    setCurrentRow(index >= 0 && index < count() ? index : -1);
}

QVariant KelListCheck::currentValue() const
{
    return valueAt(currentRow());
}

QString KelListCheck::currentText() const
{
    return textAt(currentRow());
}

bool KelListCheck::isChecked(int index) const
{
    const QListWidgetItem *it = item(index);
    return it && it->checkState() == Qt::Checked;
}

void KelListCheck::setChecked(int index, bool checked)
{
    if (QListWidgetItem *it = item(index))
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QVariant KelListCheck::valueAt(int index) const
{
    const QListWidgetItem *it = item(index);
    return it ? it->data(kValueRole) : QVariant();
}

QString KelListCheck::textAt(int index) const
{
    const QListWidgetItem *it = item(index);
    return it ? it->text() : QString();
}

} // namespace vui
