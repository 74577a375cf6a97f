/*
 * Configures the shared list window for the statistical classification symbols. KarSwklaConfig
 * fills a KarListConfig over the single table swkla, and KarSwkla passes it to KarList, which
 * builds the bands, grid, query, editor and delete from it. No uses are listed, so the delete runs
 * without an in-use test and needs no in-use message.
 */
#include "master_data/karswkla.h"

#include "master_data/dokswkla.h"

KarListConfig KarSwklaConfig()
{
    KarListConfig c;
    c.name = QStringLiteral("karSWKLA");
    c.caption = QStringLiteral("Symbole klasyfikacji statystycznych");
    c.barName = QStringLiteral("coolSWKLA");
    c.gridName = QStringLiteral("gridSWKLA");
    c.dataName = QStringLiteral("dataSWKLA");
    c.columns
        = { { QStringLiteral("L.p."), QString() }, { QStringLiteral("Klasyfikacja"), QString() },
              { QStringLiteral("Symbol klasyfikacji"), QString() },
              { QStringLiteral("Nazwa sekcji, grupy, kategorii"), QString() },
              { QStringLiteral("Uwagi"), QString() } };
    c.widths = { 1058, 3043, 3545, 8811, 10583 };
    // Column 0 holds lp, the row key, so it stays in the query but is hidden from view.
    c.hiddenColumns = { 0 };
    c.select = vui::splitSelectList(QStringLiteral("lp, indksp, symksp, nazwa, uwagi"));
    c.from = QStringLiteral("swkla");
    c.keyField = QStringLiteral("lp");
    c.groupLabel = QStringLiteral("K&lasyfikacja");
    // Both columns are indksp, so the classification kind is what the combo lists and what
    // swkla.indksp is compared with.
    c.groupSql = QStringLiteral("SELECT indksp, indksp FROM swksp ORDER BY indksp COLLATE POLISH");
    c.groupSlownik = QStringLiteral("SWKSP");
    c.groupField = QStringLiteral("swkla.indksp");
    c.groupOpis = QStringLiteral("Klasyfikacja = ");
    c.texts = {
        { QStringLiteral("txtSymbol"), QStringLiteral("Symbol"), QStringLiteral("swkla.symksp"),
            QStringLiteral("Symbol = "), QString(), QString() },
        { QStringLiteral("txtNazwa"), QStringLiteral("Nazwa"), QStringLiteral("swkla.nazwa"),
            QStringLiteral("Nazwa = "), QString(), QString() },
    };
    // An ORDER BY ordinal: "3" is the third select item, symksp, so a reset sorts by symbol
    // ascending.
    c.resetOrder = QStringLiteral("3");
    c.editorName = QStringLiteral("dokSWKLA");
    c.editorFactory = [] { return new DokSwkla; };
    c.table = QStringLiteral("swkla");
    c.tableKey = QStringLiteral("lp");
    // No in-use test: products and document lines keep their own copies of Indksp and Symksp.
    c.deleteQuestion = [](vui::QueryListModel *data, int row) {
        return QStringLiteral("Symbol kasyfikacji ") + data->value(row, 1).toString()
            + QStringLiteral(": ") + data->value(row, 2).toString()
            + QStringLiteral("  zostanie usunięty. Usunąć symbol?");
    };
    return c;
}

KarSwkla::KarSwkla(QWidget *parent)
    : KarList(KarSwklaConfig(), parent)
{
}
