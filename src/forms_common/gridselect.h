#pragma once
// What the main window's list commands do on the active list window: select every row, add the
// row under the mouse to the selection, and copy rows to the clipboard as tab-separated text with
// a caption line.

namespace vui {
class DataGrid;
}

// Selects every row of the active list window (rows selected before stay selected); the view and
// the current row stay as they were.
void KarMarkAll();
// Makes the row at the vertical position y (twips from the top of the grid's rows area) current
// and adds it to the selection.
void GridRowSelect(vui::DataGrid *grid, double y);
// Copies the active list window's rows to the clipboard: every record when every row is selected
// (also the fields without a grid column), else the selected rows in the order they were
// selected. Esc during a copy of every record asks whether to stop. Afterwards no row is
// selected.
void KarCopyRows();
