#pragma once
// Typed values of the report: the conversions between the data definition's types, the
// comparisons of group keys and formulas, and the printed form of a value under a format.

#include "platform/db/value.h"
#include "platform/text/currency.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace report {

bool isCurrency(const QVariant &v);
bool isIntegral(const QVariant &v); // whole-number types (not Boolean)
bool isNumeric(const QVariant &v); // Currency, whole numbers, floating point
bool isDateLike(const QVariant &v);
vtext::Currency toCurrency(const QVariant &v); // whole and floating numbers rounded into Currency
bool isZeroValue(const QVariant &v);

// The value as a field of the given type delivers it: Currency as vtext::Currency, whole numbers
// as qint64, Yes/No as bool, dates as QDate/QDateTime (ISO text read), text as QString. Null
// stays Null; a value that does not convert is kept as it came.
QVariant coerce(const QVariant &v, dao::FieldType type);

// The date of a date, date-time or ISO text value; an invalid date for anything else.
QDate dateOf(const QVariant &v);

// <0, 0, >0; Null sorts first; numbers by value (Currency exactly), texts by the Polish
// case-insensitive order, dates by time.
int compareValues(const QVariant &a, const QVariant &b);

// The printed text. format: "" (by type: Currency "#,##0.00", dates "dd.MM.yyyy", Yes/No
// "Tak"/"Nie"), a numeric pattern ("#,##0.00", "0", "# ##0.00"), "shortDate", "monthYear",
// "dateTime", "time", "yesNo", "trueFalse", "text", or "date:" followed by a date pattern of
// QLocale in Polish ("date:d MMMM yyyy"). A text holding RTF prints as its plain text.
QString formatValue(const QVariant &v, const QString &format);

// True when the format is one formatValue knows (used to check designs).
bool isKnownFormat(const QString &format);

} // namespace report
