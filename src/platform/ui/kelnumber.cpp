#include "platform/ui/kelnumber.h"

#include "platform/text/currency.h"
#include "platform/text/vb.h"

#include <QRegularExpression>
#include <QValidator>

#include <cmath>

namespace vui {

namespace {

// Accepts what may become a number while it is typed.
class NumberValidator : public QValidator {
public:
    explicit NumberValidator(KelNumber *box)
        : QValidator(box)
        , m_box(box)
    {
    }

    State validate(QString &input, int &) const override
    {
        const bool negative = !m_box->minimum() || *m_box->minimum() < 0;
        int separators = 0;
        int decimals = 0;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c.isDigit()) {
                if (separators)
                    ++decimals;
                continue;
            }
            if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
                if (++separators > 1 || m_box->decimals() == 0)
                    return Invalid;
                continue;
            }
            if ((c == QLatin1Char('-') && negative) || c == QLatin1Char('+')) {
                if (i != 0)
                    return Invalid;
                continue;
            }
            if (c == QLatin1Char(' ') || c == QChar(0x00A0))
                continue;
            return Invalid;
        }
        if (m_box->decimals() > 0 && decimals > m_box->decimals())
            return Invalid;
        return Acceptable;
    }

private:
    KelNumber *m_box;
};

} // namespace

KelNumber::KelNumber(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new NumberValidator(this));
    connect(this, &QLineEdit::textEdited, this, &KelNumber::onEdited);
    connect(this, &QLineEdit::editingFinished, this, &KelNumber::commitRange);
}

std::optional<double> KelNumber::parse(const QString &text, bool *ok)
{
    if (ok)
        *ok = true;
    QString t = text;
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    if (t.isEmpty())
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t == QLatin1String("-") || t == QLatin1String("+") || t == QLatin1String(".")
        || t == QLatin1String("-.") || t == QLatin1String("+.")) {
        return std::nullopt;
    }
    bool good = false;
    const double v = t.toDouble(&good);
    if (!good || !std::isfinite(v)) {
        if (ok)
            *ok = false;
        return std::nullopt;
    }
    return v;
}

QVariant KelNumber::Value() const
{
    return m_value ? QVariant(*m_value) : QVariant();
}

void KelNumber::setValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        assign(std::nullopt, false);
        return;
    }
    if (value.userType() == qMetaTypeId<vtext::Currency>()) {
        assign(value.value<vtext::Currency>().toDouble(), false);
        return;
    }
    if (value.metaType().id() == QMetaType::QString) {
        setTextValue(value.toString());
        return;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    assign(ok ? std::optional<double>(d) : std::nullopt, false);
}

void KelNumber::setTextValue(const QString &text)
{
    assign(parse(text), false);
}

void KelNumber::setFormat(const QString &pattern)
{
    m_format = pattern;
    showValue();
}

void KelNumber::setMaxLength(int length)
{
    QLineEdit::setMaxLength(length > 0 ? length : 32767);
}

void KelNumber::setRange(std::optional<double> minimum, std::optional<double> maximum)
{
    m_min = minimum;
    m_max = maximum;
}

void KelNumber::setOverflowLimit(std::optional<double> limit)
{
    m_overflow = limit;
    showValue();
}

void KelNumber::assign(std::optional<double> value, bool byUser)
{
    const bool same = value == m_value;
    m_value = value;
    if (!byUser)
        showValue();
    if (same)
        return;
    if (byUser) {
        m_dataChanged = true;
        emit valueEdited();
    }
    emit valueChanged();
}

QString KelNumber::editText() const
{
    return m_value ? vtext::cstr(QVariant(*m_value)) : QString();
}

void KelNumber::showValue()
{
    if (m_editing) {
        setText(editText());
        return;
    }
    if (!m_value) {
        setText(QString());
        return;
    }
    if (m_overflow && !(std::fabs(*m_value) <= *m_overflow)) {
        setText(kOverflowText);
        return;
    }
    const bool general = m_format.isEmpty()
        || m_format.compare(QLatin1String("General Number"), Qt::CaseInsensitive) == 0;
    setText(general ? editText() : vtext::formatNumber(*m_value, m_format));
}

void KelNumber::onEdited(const QString &text)
{
    m_dataChanged = true;
    bool ok = true;
    const std::optional<double> v = parse(text, &ok);
    if (ok)
        assign(v, true);
}

void KelNumber::commitRange()
{
    if (!m_value)
        return;
    double v = *m_value;
    if (m_min && m_max && *m_min >= *m_max)
        return; // no range given (both limits 0, as most definitions pass)
    if (m_min && v < *m_min)
        v = *m_min;
    if (m_max && v > *m_max)
        v = *m_max;
    if (v != *m_value) {
        assign(v, true);
        showValue();
    }
}

void KelNumber::focusInEvent(QFocusEvent *event)
{
    m_editing = true;
    showValue();
    QLineEdit::focusInEvent(event);
    emit focusGained();
}

void KelNumber::focusOutEvent(QFocusEvent *event)
{
    commitRange();
    m_editing = false;
    showValue();
    QLineEdit::focusOutEvent(event);
    emit focusLost();
}

} // namespace vui
