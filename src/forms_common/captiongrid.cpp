#include "forms_common/captiongrid.h"

#include "platform/ui/flexgrid.h"

#include <optional>

namespace {

// A cell of an amount column read as the sums read it: empty is 0, anything else a decimal
// number in the Polish form (a decimal point is accepted too); nullopt for a text that is no
// number.
std::optional<vtext::Currency> cellAmount(const QString &text)
{
    if (text.trimmed().isEmpty())
        return vtext::Currency();
    return vtext::Currency::parse(text);
}

} // namespace

qint32 GridColFind(vui::FlexGrid *grid, const QString &caption)
{
    if (!grid)
        return -1;
    for (int c = 0; c < grid->cols(); ++c) {
        if (grid->textMatrix(0, c) == caption)
            return c;
    }
    return -1;
}

void GridColAdd(vui::FlexGrid *grid, const QString &caption, qint32 width, qint16 alignment)
{
    if (!grid)
        return;
    int column = -1;
    for (int c = 0; c < grid->cols() && column < 0; ++c) {
        if (grid->textMatrix(0, c).isEmpty())
            column = c;
    }
    if (column < 0) {
        grid->setCols(grid->cols() + 1);
        column = grid->cols() - 1;
    }
    grid->setTextMatrix(0, column, caption);
    grid->setColWidthTwips(column, width);
    grid->setColAlignment(column, alignment);
}

void GridCellSet(vui::FlexGrid *grid, const QString &caption, const QString &text)
{
    const int column = GridColFind(grid, caption);
    if (column >= 0 && grid->row() >= 0)
        grid->setTextMatrix(grid->row(), column, text);
}

QString GridCellGet(vui::FlexGrid *grid, const QString &caption)
{
    const int column = GridColFind(grid, caption);
    if (column < 0 || grid->row() < 0)
        return QString();
    return grid->textMatrix(grid->row(), column);
}

vtext::Currency GridColSum(vui::FlexGrid *grid, const QString &caption)
{
    vtext::Currency sum;
    const int column = GridColFind(grid, caption);
    if (column < 0)
        return sum;
    for (int r = 1; r < grid->rows(); ++r) {
        if (const auto v = cellAmount(grid->textMatrix(r, column)))
            sum += *v;
    }
    return sum;
}

vtext::Currency GridColMin(vui::FlexGrid *grid, const QString &caption)
{
    const int column = GridColFind(grid, caption);
    if (column < 0)
        return vtext::Currency();
    std::optional<vtext::Currency> smallest;
    for (int r = 1; r < grid->rows(); ++r) {
        const auto v = cellAmount(grid->textMatrix(r, column));
        if (v && (!smallest || *v < *smallest))
            smallest = v;
    }
    return smallest.value_or(vtext::Currency());
}

void GridColWidthSet(vui::FlexGrid *grid, const QString &caption, qint32 width)
{
    const int column = GridColFind(grid, caption);
    if (column >= 0)
        grid->setColWidthTwips(column, width);
}

void GridColMove(vui::FlexGrid *grid, const QString &caption, qint32 position)
{
    const int column = GridColFind(grid, caption);
    if (column >= 0)
        grid->setColPosition(column, position);
}

void GridColsClear(vui::FlexGrid *grid)
{
    if (!grid)
        return;
    grid->setRows(2);
    for (int c = 0; c < grid->cols(); ++c)
        grid->setTextMatrix(1, c, QString());
}
