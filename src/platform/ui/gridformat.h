#pragma once
// Cell texts of the program's grids: a value shown through a column's display format, in Polish
// form. Formats: numeric patterns ("#,##0.00", "#0.0000", "0"), the named formats "General
// Number", "Currency", "Fixed", "Standard", "Percent", "Short Date", "Long Date", "General Date",
// "Short Time", "Long Time", "Yes/No", "True/False", "On/Off", and date patterns written with the
// letters d, m, y, h, n, s ("mm.yyyy", "dd.mm.yyyy hh:nn"). Null shows as an empty cell; an empty
// format shows the value's plain text (vtext::cstr).

#include <QString>
#include <QVariant>

namespace vui {

QString formatValue(const QVariant &value, const QString &format);
// Whether the value is a number (numbers, Currency), for the default right alignment.
bool isNumericValue(const QVariant &value);
// A date format written with d/m/y/h/n/s letters as a Qt date-time format ("mm.yyyy" ->
// "MM.yyyy").
QString qtDateFormat(const QString &pattern);

} // namespace vui
