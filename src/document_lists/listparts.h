#pragma once
// Small pieces the document list windows and pickers share: a quick-filter band (a borderless
// box with its label above its control), the current row's value of a grid, the stored filter a
// refresh takes over, the query with the order fallback, and the sums strip's font.

#include "platform/db/error.h"
#include "platform/ui/gridquery.h"
#include "platform/ui/querymodel.h"

#include <QString>
#include <QVariant>

class QSplitter;
class QWidget;
class SumsStrip;

namespace vui {
class DataGrid;
class KelCombo;
class QueryListModel;
} // namespace vui

// A band's box named name, its label (with its mnemonic) the control's buddy; rightMargin (twips)
// keeps the band's end clear of the next one.
QWidget *FiltrBand(
    const QString &name, const QString &label, QWidget *control, int rightMargin = 0);

// A grid named gridName (without a parent: the window's layout takes it) over a new list model
// dataName of owner with its columns; data receives the model.
vui::DataGrid *ListaGrid(QWidget *owner, const QString &gridName, const QString &dataName,
    const QList<vui::GridColumn> &columns, vui::QueryListModel *&data);

// The vertical bar "CoolOkno" of a master grid over its lines' grid, stretched top:bottom.
QSplitter *GridyDokumentu(
    QWidget *parent, vui::DataGrid *top, vui::DataGrid *bottom, int topStretch, int bottomStretch);

// Fills a kind combo from sql (its rows: the kinds present in the chosen register's documents),
// keeping the chosen kind while it is still listed; no click runs meanwhile. A failure leaves the
// combo as the refill left it.
void RodzajeWczytaj(vui::KelCombo &combo, const QString &sql, const QVariantList &params);

// The value of a field in the grid's current row; Null on an empty list or without a current row.
QVariant BiezacaWartosc(const vui::DataGrid *grid, const vui::QueryListModel *data, int field);

// The stored filter a list window keeps between refreshes: its condition (" And ( ... )" with
// "?" for each value), its description and its name.
struct UserFiltrStan {
    QString &where;
    QString &opis;
    QString &nazwa;

    // KarRefresh's arguments: a non-empty text replaces the kept one; without useFilter the
    // stored filter is dropped.
    void przyjmij(bool useFilter, const QString &query, const QString &opisFiltr,
        const QString &nazwaFiltr) const;
};

// The list's query by build(order). An order that is not the list's (a damaged setting the
// query refuses) falls back to the first column, in order too, rather than leaving the list
// unusable.
template <class Build> vui::QuerySpec ZapytanieZPorzadkiem(QString &order, Build build)
{
    try {
        return build(order);
    } catch (const dao::Error &e) {
        if (e.number() != dao::err::OrderByRejected)
            throw;
        order = QStringLiteral("1");
        return build(order);
    }
}

// The sums strip follows the list's font size setting (a number above 0).
void SumsStripFont(SumsStrip *strip, const QString &setting);
