#include "platform/ui/kelcombo.h"

#include "platform/ui/twips.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace vui {

KelCombo::KelCombo(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(this, &QComboBox::currentIndexChanged, this, &KelCombo::onIndexChanged);
    connect(this, &QComboBox::activated, this, [this](int) {
        m_dataChanged = true;
        if (!m_blockClick)
            emit userChanged();
    });
    setCurrentIndex(-1);
    // A short list of fixed entries (document kinds, footers, registers) is never narrower than
    // its longest entry, whatever its layout or bar gives it; a long list of the user's records
    // may be narrower and cut a long name. The floor is set once the list is filled (entries come
    // one by one) and only grows, so a box keeps its place when its entries are read again.
    const auto fitLater = [this] {
        if (property("kelFitPending").toBool())
            return;
        setProperty("kelFitPending", true);
        QMetaObject::invokeMethod(
            this,
            [this] {
                setProperty("kelFitPending", false);
                if (isEditable() || count() == 0 || count() > 40)
                    return;
                const int needed = comboWidthFor(this);
                if (needed > minimumWidth())
                    setMinimumWidth(needed);
            },
            Qt::QueuedConnection);
    };
    connect(model(), &QAbstractItemModel::rowsInserted, this, fitLater);
    connect(model(), &QAbstractItemModel::modelReset, this, fitLater);
}

void KelCombo::setDatabase(const dao::Database &db)
{
    m_source.setDatabase(db);
}

void KelCombo::setSql(const QString &source, const QVariantList &params)
{
    m_source.setSql(source, params);
}

void KelCombo::setEmptyText(const QString &text)
{
    const QVariant keep = Value();
    m_emptyText = text;
    rebuild(keep);
}

void KelCombo::rebuild(const QVariant &keep)
{
    QList<KelEntry> data;
    for (const KelEntry &e : m_entries) {
        if (e.value.isValid())
            data << e;
    }
    m_entries.clear();
    if (!m_emptyText.isEmpty())
        m_entries << KelEntry { QVariant(), m_emptyText };
    m_entries << data;
    m_filling = true;
    {
        const QSignalBlocker block(this);
        QComboBox::clear();
        for (const KelEntry &e : m_entries)
            addItem(e.text);
        setCurrentIndex(-1);
    }
    m_filling = false;
    choose(findEntry(m_entries, keep, foldsText()));
}

void KelCombo::Refresh()
{
    if (m_source.sql().trimmed().isEmpty()) {
        if (!m_blockClick)
            emit refillRequested();
        return;
    }
    const QVariant keep = Value();
    QList<KelEntry> loaded;
    try {
        loaded = m_source.load();
    } catch (...) {
        m_entries.clear();
        rebuild(QVariant());
        throw;
    }
    m_entries = loaded;
    rebuild(keep);
}

void KelCombo::AddEntry(const QVariant &value, const QString &text)
{
    m_entries << KelEntry { value, text };
    const QSignalBlocker block(this);
    const int index = currentIndex();
    addItem(text);
    setCurrentIndex(index);
}

bool KelCombo::Exists(const QVariant &value) const
{
    return !value.isNull() && value.isValid() && findEntry(m_entries, value, foldsText()) >= 0;
}

void KelCombo::Clear()
{
    m_entries.clear();
    rebuild(QVariant());
}

QVariant KelCombo::Value() const
{
    const int i = currentIndex();
    if (i < 0 || i >= m_entries.size())
        return QVariant();
    return m_entries.at(i).value;
}

void KelCombo::setValue(const QVariant &value)
{
    choose(findEntry(m_entries, value, foldsText()));
}

QString KelCombo::Text() const
{
    const int i = currentIndex();
    if (i < 0 || i >= m_entries.size())
        return QString();
    return m_entries.at(i).text;
}

bool KelCombo::setText(const QString &text)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).text == text) {
            choose(i);
            return true;
        }
    }
    return false;
}

void KelCombo::setListIndex(int index)
{
    choose(index >= 0 && index < m_entries.size() ? index : -1);
}

void KelCombo::choose(int index)
{
    setCurrentIndex(index);
    // currentIndexChanged does not fire when the index stays; the value may still have changed
    // (a refill that lists other entries).
    onIndexChanged(currentIndex());
}

void KelCombo::onIndexChanged(int)
{
    if (m_filling)
        return;
    const QVariant now = Value();
    const bool same = sameValue(now, m_lastValue);
    m_lastValue = now;
    if (!same && !m_blockClick)
        emit valueChanged();
}

void KelCombo::keyPressEvent(QKeyEvent *event)
{
    emit keyDown(event->key(), event->modifiers());
    QComboBox::keyPressEvent(event);
}

} // namespace vui
