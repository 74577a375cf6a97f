#pragma once
// The operations on an unbound grid whose columns the code names by the captions in its header
// row (row 0), never by their numbers: columns can then be added, hidden and moved without
// touching the code that reads and writes cells. The first column whose header equals the caption
// exactly is the one meant. Failures of the grid are skipped; a caption that names no column makes
// each operation do nothing (or answer its empty result).

#include "platform/text/currency.h"

#include <QString>

namespace vui {
class FlexGrid;
}

// Writes the caption into the first column with an empty header (a new last column when every
// header is filled) and gives it the width (twips) and the alignment (1 left, 4 centre, 7 right).
void GridColAdd(vui::FlexGrid *grid, const QString &caption, qint32 width, qint16 alignment);
// The current row's cell of the column.
void GridCellSet(vui::FlexGrid *grid, const QString &caption, const QString &text);
QString GridCellGet(vui::FlexGrid *grid, const QString &caption);
// The sum and the smallest value of the column over the data rows; an empty cell reads as 0, a
// cell that is no number is passed over; 0 for a missing column or a grid without data rows.
vtext::Currency GridColSum(vui::FlexGrid *grid, const QString &caption);
vtext::Currency GridColMin(vui::FlexGrid *grid, const QString &caption);
// 0 hides the column (it keeps its caption and is still found).
void GridColWidthSet(vui::FlexGrid *grid, const QString &caption, qint32 width);
// Moves the column to the position (column index), the others closing up.
void GridColMove(vui::FlexGrid *grid, const QString &caption, qint32 position);
// The column's index, -1 when there is none.
qint32 GridColFind(vui::FlexGrid *grid, const QString &caption);
// Leaves the header row and one empty data row.
void GridColsClear(vui::FlexGrid *grid);
