#pragma once
// KelDate: the maker's date box. It holds Null (empty) or a date, shown in its format
// ("dd.MM.yyyy"; a register that keeps the month of sale uses a month format such as
// "MM.yyyy", whose value is the first day of that month). What the user types is read as a date
// when it forms one ("1.2.2024", "01.02.24", "01022024", "2024-02-01"); isValid tells whether the
// text is empty or a date, and leaving the box writes a valid date back in the format.
//
// Events: valueChanged when the value changes (by the user or the program); valueEdited for the
// user's typing only. DataChanged is set by the user's typing.

#include <QDate>
#include <QLineEdit>
#include <QVariant>

namespace vui {

class KelDate : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool DataChanged READ dataChanged WRITE setDataChanged)

public:
    explicit KelDate(QWidget *parent = nullptr);

    QVariant Value() const; // Null or a QDate
    // Null, a QDate, a QDateTime (its date) or a text read as the user's typing.
    void setValue(const QVariant &value);
    QDate date() const { return m_value; }
    bool isNull() const { return !m_value.isValid(); }
    // The text is empty or a date.
    bool isValid() const { return m_valid; }

    QString Text() const { return text(); }
    void setTextValue(const QString &text);

    // A Qt date format ("dd.MM.yyyy", "MM.yyyy").
    void setFormat(const QString &format);
    QString format() const { return m_format; }

    bool dataChanged() const { return m_dataChanged; }
    void setDataChanged(bool changed) { m_dataChanged = changed; }

    // The date a text stands for in the given format; an invalid QDate when it forms none.
    static QDate parse(const QString &text, const QString &format);

signals:
    void valueChanged();
    void valueEdited();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void assign(const QDate &date, bool valid, bool byUser);

    QDate m_value;
    bool m_valid = true;
    QString m_format = QStringLiteral("dd.MM.yyyy");
    bool m_dataChanged = false;
};

} // namespace vui
