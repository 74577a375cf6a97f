#pragma once
// KelColor: the maker's colour control. It holds a colour number as the window system numbers
// colours: red in the low byte, then green, then blue; a number with the high bit set names a
// system colour by its index in the low byte (0x80000018 is the information background). The
// value 1 means "no colour chosen". A click opens the colour chooser through the prompts seam.

#include <QColor>
#include <QPalette>
#include <QToolButton>

namespace vui {

inline constexpr qint32 kNoColor = 1;

// The colour a number stands for (a system colour through the palette); invalid for kNoColor.
QColor colorFromNumber(qint32 number, const QPalette &palette = QPalette());
qint32 numberFromColor(const QColor &color);

class KelColor : public QToolButton {
    Q_OBJECT

public:
    explicit KelColor(QWidget *parent = nullptr);

    qint32 Value() const { return m_value; }
    void setValue(qint32 number);
    QColor color() const { return colorFromNumber(m_value, palette()); }

    // Asks for a colour (prompts seam); a choice sets the value and raises valueChanged.
    void choose();

signals:
    void valueChanged();

private:
    void paintSwatch();
    qint32 m_value = kNoColor;
};

} // namespace vui
