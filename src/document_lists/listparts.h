#pragma once
// Small pieces the document list windows and pickers share: a quick-filter band (a borderless
// box with its label above its control) and the current row's value of a grid.

#include <QString>
#include <QVariant>

class QWidget;

namespace vui {
class DataGrid;
class QueryListModel;
} // namespace vui

// A band's box named name, its label (with its mnemonic) the control's buddy.
QWidget *FiltrBand(const QString &name, const QString &label, QWidget *control);

// The value of a field in the grid's current row; Null on an empty list or without a current row.
QVariant BiezacaWartosc(const vui::DataGrid *grid, const vui::QueryListModel *data, int field);
