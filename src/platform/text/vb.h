#pragma once
// Number and date conversions with Visual Basic's semantics, which stored data and the expected
// texts follow (ordering by Val(numer), rounding of amounts, displayed numbers):
// Val, banker's rounding exact on decimal ties, Format with the program's numeric patterns,
// CStr, and the Polish date forms.
//
// Polish forms do not depend on QLocale's default: the decimal separator is always ',' and the
// digit group separator is always U+00A0 (NO-BREAK SPACE, kGroupSeparator), which is also what
// Qt's own pl_PL locale uses.

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace vtext {

inline constexpr QChar kGroupSeparator = QChar(0x00A0);

// Val: blanks (space, tab, LF, CR) are ignored wherever they stand ("1 2 3" is 123); then an
// optional sign, digits with an optional '.' (never ','), an optional exponent E/e/D/d with an
// optional sign, taken only when digits follow. "&H" and "&O" read hexadecimal and octal; as in
// VB, up to 16 bits read as a signed 16-bit value (&HFFFF is -1), up to 32 bits as a
// signed 32-bit value, more as a signed 64-bit value (bits past 64 are lost). A text that does
// not begin with a number gives 0; a magnitude beyond the double range gives +-infinity.
double val(QStringView text);
// The same value as a qint64 when it is integral and fits (digits without exponent are read
// exactly, so 9007199254740993 stays exact), else as a double. Used by the SQL function Val.
QVariant valVariant(QStringView text);

// Banker's rounding (ties to even) decided on the shortest decimal text that reproduces the
// double, so decimal ties are exact: 2.675 -> 2.68 although the double 2.675 lies a hair below.
// Negative decimals round to tens, hundreds, ... Non-finite values come back unchanged; a
// result of zero is +0.0.
double roundHalfEven(double value, int decimals);
// The integer value * 10^decimals rounded as above (roundHalfEvenScaled(2.675, 2) == 268).
// NaN gives 0; beyond the qint64 range the result saturates at its ends.
qint64 roundHalfEvenScaled(double value, int decimals);

// Half away from zero ("half up" as the tax law rounds a tax amount to the grosz), symmetric, and
// decided like roundHalfEven on the shortest decimal text, so a decimal tie is a tie:
// 0.025 -> 0.03, 0.075 -> 0.08, -0.005 -> -0.01, 2.675 -> 2.68. VAT amounts use it; stored
// amounts and the computations that say "to even" keep roundHalfEven. Non-finite values come
// back unchanged; a result of zero is +0.0.
double roundHalfAwayFromZero(double value, int decimals);
// The integer value * 10^decimals rounded as above (roundHalfAwayFromZeroScaled(0.025, 2) == 3,
// of -0.005 == -1). NaN gives 0; beyond the qint64 range the result saturates at its ends.
qint64 roundHalfAwayFromZeroScaled(double value, int decimals);

// Format(value, pattern) for numeric patterns: optional literal text before and after one run of
// placeholders '0' (digit always shown), '#' (digit shown when significant), ',' between integer
// placeholders (digit grouping; commas right at the end of the integer part divide by 1000
// each) and '.' (decimal point). Examples: "#,##0.00", "0.00", "#,##0", "0", "0.0000", "#0",
// "00000". Rounding to the shown decimals is half away from zero on the shortest decimal text
// (2.675 -> "2,68", 0.125 with "0.00" -> "0,13"), as Format rounds. A result whose shown digits
// are all zero carries no minus sign ("-0,00" never appears). An empty pattern gives cstr().
// Patterns with ';' sections or '%' are not interpreted (';' and '%' are literal text).
QString formatNumber(double value, const QString &pattern);
// The same for the exact decimal scaled / 10^scale (Currency's ten-thousandths: scale 4).
QString formatNumberExact(qint64 scaled, int scale, const QString &pattern);

// "dd.MM.yyyy"; an invalid date gives an empty text.
QString formatShortDate(const QDate &date);
// "dd.MM.yyyy hh:mm:ss"; an invalid value gives an empty text.
QString formatDateTime(const QDateTime &dateTime);
// "MM.yyyy", e.g. "03.2024".
QString formatMonthYear(int month, int year);

// CStr in the Polish locale: integers in plain digits; doubles with up to 15 significant digits
// (floats 7), trailing zeros dropped, decimal comma, the scientific form "1,5E+20" when the
// decimal exponent is below -4 or not below that digit count (as printf's %G); Currency in
// plain digits with a decimal comma and no trailing zeros; bool "Prawda" / "Fałsz"; a date
// "dd.MM.yyyy"; a date and time "dd.MM.yyyy hh:mm:ss" (midnight: the date alone); a time
// "hh:mm:ss"; null or invalid: "".
QString cstr(const QVariant &value);

} // namespace vtext
