#pragma once
// SQL functions and collations that the program's queries use on every connection:
// the Polish collation POLISH and its sort key POLISHKEY (for large sorts), a LIKE that folds
// Polish letters, and the engine functions the queries were written with (VAL, IIF, CSTR, CCUR,
// CHR, DATEVALUE, CONCAT).
// LEFT and RIGHT are join keywords to SQLite and cannot be functions: queries use
// substr(x, 1, n) and substr(x, -n).

#include <QString>

struct sqlite3;

namespace dao {

void registerFunctions(sqlite3 *db);

// Turns a user's pattern with * and ? into a LIKE pattern to be used with ESCAPE '\':
// %, _ and \ typed by the user stay literal.
QString likePattern(const QString &userPattern);
constexpr const char *kLikeEscape = "\\";

} // namespace dao
