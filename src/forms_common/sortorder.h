#pragma once
// The sort order of a list window: a list of terms, each a 1-based column position with its
// direction or the window's own order of its document-number column (its "number order", a fixed
// text such as FadokNumberOrder: period, then the number's value, newest first). A header click
// changes the order term by term; the order reaches SQL only as parsed terms, so a text read from
// the settings store that is not made of such terms never reaches the database.

#include "platform/ui/gridquery.h"

#include <QString>

// The order after a click on the header of column (0-based) with the column selection
// firstSelected..lastSelected. ctrl: the Ctrl key was down (the click adds the column to the
// order or flips its term in place); numberColumn: the 0-based column that sorts by numberOrder
// (-1 when the list has none); numberOrder: that order in its descending form. Answers false,
// leaving order unchanged, when the click does not select that one column alone or when order is
// not made of terms the window knows.
bool GridSortOrder(QString &order, int column, int firstSelected, int lastSelected,
    int numberColumn, const QString &numberOrder, bool ctrl);
// The same with the Ctrl key read from the keyboard now (the header click's handler), with the
// hourglass pointer while it runs.
bool GridSortOrder(QString &order, int column, int firstSelected, int lastSelected,
    int numberColumn, const QString &numberOrder);

// The terms of an order text for the window's query: column positions up to columnCount and the
// number order in either direction. Throws dao::Error 3138 (the engine's refusal of an ORDER BY)
// for anything else, so that the window falls back to its first column as it does for an order
// the engine rejects.
QList<vui::SortTerm> SortOrderTerms(
    const QString &order, const QString &numberOrder, int columnCount);
