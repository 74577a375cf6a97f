#pragma once
// KelDate: the maker's date box. It holds Null (empty) or a date, shown in its format
// ("dd.MM.yyyy"; a register that keeps the month of sale uses a month format such as
// "MM.yyyy", whose value is the first day of that month). What the user types is read as a date
// when it forms one ("1.2.2024", "01.02.24", "01022024", "2024-02-01"); isValid tells whether the
// text is empty or a date, and leaving the box writes a valid date back in the format.
//
// A text that is no date (31.02.2026 included: the day does not exist) is refused, never taken as
// an empty date: leaving the box for another input control says so, naming the box, and puts the
// focus back; an action that uses the dates (a save, a print) calls checkAll first and stops when
// it answers false. Leaving the box for a button checks nothing, so that Anuluj still closes.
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
    // Null, a QDate, a QDateTime (its date) or a text: a stored ISO date or date and time, a
    // full date "dd.MM.yyyy" (in a month box too), or else read as the user's typing (a text
    // that is no date shows as it is, and the box is not valid).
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

    // The box's name in messages ("Od daty"). Empty: the text of the label whose buddy it is.
    void setFieldName(const QString &name) { m_fieldName = name; }
    QString fieldName() const;

    // True when the text is empty or a date. Otherwise tells the user (invalidText), brings the
    // box into view (its tab page), puts the focus into it with its text selected, and answers
    // false.
    bool checkValue();
    // checkValue on the first box of the window below root (root included) that is enabled and
    // not hidden (a box on another tab page counts) and holds no date; true when there is none.
    static bool checkAll(QWidget *root);
    // "Pole „Od daty”: 31.02.2026 nie jest poprawną datą. Wprowadź datę w postaci dd.mm.rrrr."
    static QString invalidText(const QString &fieldName, const QString &text, bool monthOnly);

    // The date a text stands for in the given format; an invalid QDate when it forms none.
    static QDate parse(const QString &text, const QString &format);
    // Whether a text has the form of a full date ("31.02.2026", "1-2-26", "2026-02-31"), whether
    // or not that day exists: a box that takes a wording or a date (a payment term) refuses such
    // a text when parse finds no date in it.
    static bool looksLikeDate(const QString &text);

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
    QString m_fieldName;
    bool m_checking = false;
};

} // namespace vui
