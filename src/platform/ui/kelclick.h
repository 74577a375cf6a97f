#pragma once
// KelClick: the maker's text box with a browse button. The button (its text set by the window,
// "..." by default) raises browseClicked; the box keeps a value of its own besides its text (a
// picker writes a key as the value and a symbol as the text). DataChanged is set by typing.

#include <QLineEdit>
#include <QVariant>
#include <QWidget>

class QPushButton;

namespace vui {

class KelClick : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool DataChanged READ dataChanged WRITE setDataChanged)

public:
    explicit KelClick(QWidget *parent = nullptr);

    QString Text() const;
    void setText(const QString &text);
    QVariant Value() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }

    QString buttonText() const;
    void setButtonText(const QString &text);
    void setButtonToolTip(const QString &tip);
    // A locked box: the text cannot be typed, the button still works.
    void setLocked(bool locked);
    bool isLocked() const;
    void setMaxLength(int length);

    QLineEdit *lineEdit() const { return m_edit; }
    QPushButton *button() const { return m_button; }

    bool dataChanged() const { return m_dataChanged; }
    void setDataChanged(bool changed) { m_dataChanged = changed; }

    // Presses the browse button as the user would.
    void click();

signals:
    void browseClicked();
    void textChanged(const QString &text);

private:
    QLineEdit *m_edit;
    QPushButton *m_button;
    QVariant m_value;
    bool m_dataChanged = false;
};

} // namespace vui
