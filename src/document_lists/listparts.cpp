/*
 * Parts shared by the document lists: a labelled filter band for the bar, a grid made together
 * with its query model, the vertical splitter of a master grid over its lines, a kind selector
 * refill that keeps the chosen value, a safe read of the current row's field, the user filter's
 * stored state, and the sums strip font.
 */
#include "document_lists/listparts.h"

#include "forms_common/sumsrow.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/twips.h"

#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWidget>

QWidget *FiltrBand(const QString &name, const QString &label, QWidget *control, int rightMargin)
{
    auto *box = new QWidget;
    box->setObjectName(name);
    auto *l = new QVBoxLayout(box);
    // The right margin is given in twips and added to the 2 pixels only when positive; zero or
    // less adds nothing.
    l->setContentsMargins(
        2, 1, 2 + (rightMargin > 0 ? vui::twipsToPixels(double(rightMargin)) : 0), 1);
    l->setSpacing(1);
    auto *lbl = new QLabel(label, box);
    // The label is the control's buddy, so the mnemonic in a caption such as "&Dokument" moves
    // focus to the control.
    lbl->setBuddy(control);
    l->addWidget(lbl);
    l->addWidget(control);
    return box;
}

vui::DataGrid *ListaGrid(QWidget *owner, const QString &gridName, const QString &dataName,
    const QList<vui::GridColumn> &columns, vui::QueryListModel *&data)
{
    // The model is owned by owner and returned through data; the grid has no parent until the
    // caller places it in a layout.
    data = new vui::QueryListModel(owner);
    data->setObjectName(dataName);
    data->setColumns(columns);
    auto *grid = new vui::DataGrid;
    grid->setObjectName(gridName);
    grid->setDataSource(data);
    return grid;
}

QSplitter *GridyDokumentu(
    QWidget *parent, vui::DataGrid *top, vui::DataGrid *bottom, int topStretch, int bottomStretch)
{
    auto *cool = new QSplitter(Qt::Vertical, parent);
    cool->setObjectName(QStringLiteral("CoolOkno"));
    // Neither grid can be dragged shut. The stretch factors divide the height; for example, 7 and
    // 3 give the top grid 70 percent.
    cool->setChildrenCollapsible(false);
    cool->addWidget(top);
    cool->addWidget(bottom);
    cool->setStretchFactor(0, topStretch);
    cool->setStretchFactor(1, bottomStretch);
    return cool;
}

void RodzajeWczytaj(vui::KelCombo &combo, const QString &sql, const QVariantList &params)
{
    const QVariant keep = combo.Value();
    const bool blocked = combo.blockClick();
    combo.setBlockClick(true);
    try {
        combo.setSql(sql, params);
        combo.Refresh();
        // The previous value is restored only when it is non-empty and still among the new
        // entries; otherwise the refresh leaves the selector as it is.
        if (keep.isValid() && !keep.isNull() && !keep.toString().isEmpty() && combo.Exists(keep))
            combo.setValue(keep);
    } catch (const std::exception &) {
    }
    combo.setBlockClick(blocked);
}

QVariant BiezacaWartosc(const vui::DataGrid *grid, const vui::QueryListModel *data, int field)
{
    // rowCount(): the rows the grid knows; recordCount() would read every key of the list.
    const int row = grid->row();
    // A closed model, no current row, or a row beyond those read gives an invalid QVariant, which
    // callers read as empty text.
    if (!data->isOpen() || row < 0 || row >= data->rowCount())
        return QVariant();
    return data->value(row, field);
}

void UserFiltrStan::przyjmij(
    bool useFilter, const QString &query, const QString &opisFiltr, const QString &nazwaFiltr) const
{
    // A non-empty argument replaces the stored part and an empty one keeps it, but when useFilter
    // is false all three parts are cleared.
    if (!opisFiltr.isEmpty())
        opis = opisFiltr;
    if (!query.isEmpty())
        where = query;
    if (!nazwaFiltr.isEmpty())
        nazwa = nazwaFiltr;
    if (!useFilter) {
        where.clear();
        opis.clear();
        nazwa.clear();
    }
}

void SumsStripFont(SumsStrip *strip, const QString &setting)
{
    bool ok = false;
    // A setting such as " 9.5" gives 9.5 points; text that is not a number, zero or a negative
    // value leaves the font unchanged.
    const double points = setting.trimmed().toDouble(&ok);
    if (!ok || points <= 0)
        return;
    QFont f = strip->gridSuma->font();
    f.setPointSizeF(points);
    strip->gridSuma->setFont(f);
    strip->gridSuma->viewport()->update();
}
