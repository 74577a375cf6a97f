#pragma once
// KelUpDown: the maker's up-down box for whole numbers between a minimum and a maximum, with a
// most number of characters (digits) the user may type.

#include <QSpinBox>

namespace vui {

class KelUpDown : public QSpinBox {
    Q_OBJECT
    Q_PROPERTY(bool DataChanged READ dataChanged WRITE setDataChanged)

public:
    explicit KelUpDown(QWidget *parent = nullptr);

    int Value() const { return value(); }
    void setLimits(int minimum, int maximum) { setRange(minimum, maximum); }
    void setMaxLength(int characters);
    int maxLength() const;

    bool dataChanged() const { return m_dataChanged; }
    void setDataChanged(bool changed) { m_dataChanged = changed; }

private:
    bool m_dataChanged = false;
};

} // namespace vui
