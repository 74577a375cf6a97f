#pragma once
// KelNumber: the maker's number box. It holds Null (empty) or a number and shows it through its
// display format (a numeric pattern such as "#,##0.00", "0.0000", "#0", or "General Number")
// while it does not have the focus; while the user types it shows the plain number with a
// decimal comma. The user may type digits, one decimal separator ("," or ".") and a leading minus
// when negative values are allowed; the length is limited by the maximum length. A value outside
// the minimum and maximum is brought to the nearer limit when the user leaves the box.
//
// A box may be given a limit beyond which a value does not fit: such a value is kept but shown
// as "#" characters (never a misleading rounded text), so a check can refuse it by its text.
//
// Events: valueChanged whenever the value changes, also when the program sets it, but not when
// the new value equals the current one; valueEdited only when the user's typing changed it;
// focusGained and focusLost. DataChanged is set by the user's typing.

#include <QLineEdit>
#include <QVariant>

#include <optional>

namespace vui {

class KelNumber : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool DataChanged READ dataChanged WRITE setDataChanged)

public:
    explicit KelNumber(QWidget *parent = nullptr);

    QVariant Value() const; // Null or a double
    void setValue(const QVariant &value); // Null, a number, a Currency or a number text
    bool isNull() const { return !m_value.has_value(); }
    double number() const { return m_value.value_or(0.0); }

    // The shown text: the formatted value, or what the user is typing.
    QString Text() const { return text(); }
    // Sets the value from a text ("12,5", "1 234,56"); a text that is no number gives Null.
    void setTextValue(const QString &text);

    void setFormat(const QString &pattern);
    QString format() const { return m_format; }
    // Most decimals the user may type (-1: any).
    void setDecimals(int decimals) { m_decimals = decimals; }
    int decimals() const { return m_decimals; }
    void setMaxLength(int length);
    void setRange(std::optional<double> minimum, std::optional<double> maximum);
    std::optional<double> minimum() const { return m_min; }
    std::optional<double> maximum() const { return m_max; }
    // Values whose magnitude exceeds the limit show as kOverflowText; nullopt: every value fits.
    void setOverflowLimit(std::optional<double> limit);
    std::optional<double> overflowLimit() const { return m_overflow; }
    // The largest amount a Currency (and so a money column) holds.
    static constexpr double kCurrencyLimit = 922337203685477.5807;
    static inline const QString kOverflowText = QStringLiteral("########");

    bool dataChanged() const { return m_dataChanged; }
    void setDataChanged(bool changed) { m_dataChanged = changed; }

    // The value of a typed text; nullopt for an empty text, *ok false for a text that is no
    // number.
    static std::optional<double> parse(const QString &text, bool *ok = nullptr);

signals:
    void valueChanged();
    void valueEdited();
    void focusGained();
    void focusLost();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void assign(std::optional<double> value, bool byUser);
    void showValue();
    QString editText() const;
    void onEdited(const QString &text);
    void commitRange();

    std::optional<double> m_value;
    std::optional<double> m_min;
    std::optional<double> m_max;
    std::optional<double> m_overflow;
    QString m_format;
    int m_decimals = -1;
    bool m_dataChanged = false;
    bool m_editing = false;
};

} // namespace vui
