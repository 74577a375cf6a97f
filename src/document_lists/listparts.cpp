#include "document_lists/listparts.h"

#include "platform/ui/datagrid.h"
#include "platform/ui/querymodel.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

QWidget *FiltrBand(const QString &name, const QString &label, QWidget *control)
{
    auto *box = new QWidget;
    box->setObjectName(name);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(2, 1, 2, 1);
    l->setSpacing(1);
    auto *lbl = new QLabel(label, box);
    lbl->setBuddy(control);
    l->addWidget(lbl);
    l->addWidget(control);
    return box;
}

QVariant BiezacaWartosc(const vui::DataGrid *grid, const vui::QueryListModel *data, int field)
{
    // rowCount(): the rows the grid knows; recordCount() would read every key of the list.
    const int row = grid->row();
    if (!data->isOpen() || row < 0 || row >= data->rowCount())
        return QVariant();
    return data->value(row, field);
}
