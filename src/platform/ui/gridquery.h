#pragma once
// The query of a list grid, held in parts so that the grid can take a snapshot of the row keys
// and then read pages of rows by key: the select items (column i of the grid shows item i), the
// FROM part, the conditions with bound parameters, the sort order as parsed terms, and the
// expressions that identify a row.
//
// Every part but the parameters is the program's own fixed text; values from the user, a file or
// the settings go in params. The order is never raw text from outside: an order text (as the
// windows keep it in the settings) is parsed into terms first, and text that is not made of
// column positions and the window's own number orders is refused.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace vui {

struct SortTerm {
    int column = 0; // 1-based position of a select item; 0 for an expression term
    bool descending = false;
    QString expression; // a fixed order text of the window (its number order), used as written

    bool operator==(const SortTerm &) const = default;
};

// Parses an order text made of terms "N", "N ASC", "N DESC" (1-based positions, at most
// columnCount when it is given) and of the window's fixed order texts (knownOrders, each also
// accepted with every "DESC" written "ASC"), separated by ", ". Answers nullopt for anything else.
std::optional<QList<SortTerm>> parseSortOrder(
    const QString &text, const QStringList &knownOrders = QStringList(), int columnCount = -1);
// The order text of terms ("1 DESC, 3 ASC"; an expression term as written).
QString sortOrderText(const QList<SortTerm> &terms);

struct QuerySpec {
    QStringList columns; // select items, each an expression with an optional "AS alias"
    QString from; // "fadok, swkon, swfpl" or a join
    QString where; // conditions without "WHERE", "?" for every parameter; may be empty
    QVariantList params;
    QList<SortTerm> order;
    // Expressions that identify a row among the query's rows; empty: the rowid of the first
    // table of from.
    QStringList keys;

    // The whole query as text: "SELECT ... FROM ... WHERE ... ORDER BY ..." (what the windows
    // call their record source).
    QString sql() const;
    QString orderByText() const; // the ORDER BY list, without the words
    QStringList keyExpressions() const;
};

// Splits a select list at its top-level commas (not inside brackets, quotes or parentheses).
QStringList splitSelectList(const QString &list);
// An item without its alias: "fadok.WartBrutto - fadok.Zaplacono As [DoZaplaty]" ->
// "fadok.WartBrutto - fadok.Zaplacono".
QString stripAlias(const QString &item);

} // namespace vui
