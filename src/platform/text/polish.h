#pragma once
// Text comparison as the suite's database engine compared text in the Polish locale:
// case-insensitive, with the Polish alphabet order (a ą b c ć ... z ź ż). Used by the database
// layer's collation and LIKE, and by any C++ code that sorts or matches names.

#include <QByteArray>
#include <QString>

namespace vtext {

// Lower-case fold of one code point (Polish letters included).
char32_t polishFoldChar(char32_t c);
QString polishFold(const QString &text);

// <0, 0, >0 as a sorts before, equal to or after b; both are UTF-8 (not necessarily terminated).
int polishCompareUtf8(const char *a, int aLen, const char *b, int bLen);
int polishCompare(const QString &a, const QString &b);

// A byte string whose plain byte order (memcmp, SQLite's BLOB order) is the order of
// polishCompare: two texts get equal keys exactly when polishCompare finds them equal. Stored
// beside a name, it lets an ordinary index serve the Polish order without a custom collation
// in the file. An empty text has a non-empty key, so it still sorts after a Null.
QByteArray polishSortKey(const QString &text);
// The same key of a UTF-8 text, written to key, which has room for polishSortKeyRoom(length)
// bytes; returns the key's length.
int polishSortKeyUtf8(const char *text, int length, char *key);
constexpr int polishSortKeyRoom(int length)
{
    return 6 * length + 1;
}

// SQL LIKE on UTF-8 texts: '%' any run, '_' one character, escape (0 for none) makes the next
// pattern character literal; letters compare case-insensitively.
bool polishLikeUtf8(
    const char *pattern, int patternLen, const char *text, int textLen, char32_t escape);

} // namespace vtext
