#pragma once
// The rules of the style editor rapParStyl without its widgets: the element styles ("bold,italic,
// underline,colour"), the thirteen elements in the order of the list with their keys, and the
// standard style the "Standard" box puts in place.

#include "reports/style.h"

#include <QString>

#include <array>

struct ElementStyle {
    int bold = 0;
    int italic = 0;
    int underline = 0;
    qint32 colour = 0;
    bool operator==(const ElementStyle &) const = default;
};

// Reads an element text: each of the first three numbers only when a comma follows it (reading
// stops at the first one without, and it and those after it stay 0: "1,1" is bold only), each
// the leading number of its part rounded halves to even; the colour the leading number of the
// rest. An empty text is 0, 0, 0, 0.
ElementStyle ParsujElement(const QString &text);
// "bold,italic,underline,colour" with no blanks.
QString ElementText(const ElementStyle &style);

struct StylElement {
    const char *text; // the list's item text
    const char *key; // the dbpar key and the list value
    QString StylRaportu::*field;
};
const std::array<StylElement, 13> &StylElements();

// The standard style: the read defaults, the identifier, title and column-heading elements
// bold, the other ten plain ("0,0,0,0").
StylRaportu StylStandardValues();

// The colour a frame, logo-frame or line colour control puts into the style: its value, or the
// system's window-frame colour &H80000006 for value 1.
qint32 StylFrameColour(qint32 controlValue);
