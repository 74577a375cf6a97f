#pragma once
// The text of one cell when rows of a list are copied to the clipboard as tab-separated lines:
// the value's plain Polish text (no column format), cleaned so that it cannot break the line or
// the cell apart.

#include <QString>
#include <QVariant>

// The value's plain text (a number with a decimal comma and no grouping, a date alone when its
// time is midnight, Yes/No as "Prawda"/"Fałsz", Null as ""), cleaned by CopyCleanText.
QString CopyCellText(const QVariant &value);
// CR LF and LF CR each become one blank, a full stop followed by CR becomes one blank, a tab
// becomes a blank; a lone CR or LF stays.
QString CopyCleanText(QString text);
