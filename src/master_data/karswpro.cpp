/*
 * Configures the shared list window for products, and KarSwpro hands the result to KarList.
 * KarSwproConfig describes swpro joined to its group table and nineteen columns, with prices shown
 * to up to four decimals. It also sets three text filters besides the group, the product editor,
 * and a delete guarded by ProduktUzycia. Unlike the contractors, this list keeps the default keys,
 * where Ctrl+Enter edits, and does not freeze painting during a row refresh.
 */
#include "master_data/karswpro.h"

#include "master_data/dokswpro.h"

namespace {

// Column 6 is swpro.Nazwa in the select list, and both delete messages read it. Moving that select
// item means changing this index too.
QString nazwa(vui::QueryListModel *data, int row)
{
    return data->value(row, 6).toString(); // swpro.nazwa
}

} // namespace

KarListConfig KarSwproConfig()
{
    // Prices are kept at four decimals: the list shows the third and fourth where a price has
    // them, as the product editor does.
    const QString price = QStringLiteral("#,##0.00##");
    KarListConfig c;
    c.name = QStringLiteral("karSWPRO");
    c.caption = QStringLiteral("Produkty");
    c.barName = QStringLiteral("collSWPRO");
    c.gridName = QStringLiteral("gridSWPRO");
    c.dataName = QStringLiteral("dataSWPRO");
    c.columns = { { QStringLiteral("Nr produktu"), QString() },
        { QStringLiteral("Aktywny"), QStringLiteral("Yes/No") },
        { QStringLiteral("Grupa"), QString() }, { QStringLiteral("Rodzaj"), QString() },
        { QStringLiteral("Symbol"), QString() }, { QStringLiteral("Nr katalogowy"), QString() },
        { QStringLiteral("Nazwa produktu"), QString() }, { QStringLiteral("J.m."), QString() },
        { QStringLiteral("Cena zakupu"), price }, { QStringLiteral("Cena sp.netto"), price },
        { QStringLiteral("St.VAT"), QString() }, { QStringLiteral("Cena sp.brutto"), price },
        { QStringLiteral("Cena sp.netto R1"), price },
        { QStringLiteral("Cena sp.netto R2"), price },
        { QStringLiteral("Cena sp.netto R3"), price },
        { QStringLiteral("Klasyfikacja"), QString() },
        { QStringLiteral("Symbol klasyfikacji"), QString() },
        { QStringLiteral("Uwagi"), QString() }, { QStringLiteral("Plik rysunku"), QString() } };
    c.widths = { 714, 926, 2725, 2725, 2117, 1931, 4419, 1058, 2037, 2037, 1058, 2037, 2461, 2461,
        2461, 1773, 2302, 5292, 5292 };
    // Column 3 is swgpr.Rodzaj: it is selected and kept in the data source but not shown.
    c.hiddenColumns = { 3 };
    c.select = vui::splitSelectList(QStringLiteral(
        "swpro.indpro, swpro.Aktywny, swgpr.nazwa, swgpr.Rodzaj, swpro.Symbol, swpro.numkat, "
        "swpro.Nazwa, swpro.indjed, swpro.cenazak, swpro.cenanet, swpro.indvat, swpro.cenabr, "
        "swpro.cenanet1, swpro.cenanet2, swpro.cenanet3, swpro.Indksp, swpro.Symksp, "
        "swpro.Uwagi, swpro.Rysunek"));
    // swpro drives the join and a product keeps its row without its group, as the contractors'
    // swkon does (see there).
    c.from = QStringLiteral("swpro LEFT JOIN swgpr ON swpro.indgpr = swgpr.indgpr");
    c.keyField = QStringLiteral("swpro.indpro");
    c.groupLabel = QStringLiteral("&Grupa");
    // The combo offers every product group by name, and its indgpr column is what swpro.indgpr is
    // compared with.
    c.groupSql = QStringLiteral("SELECT indgpr, nazwa FROM swgpr ORDER BY nazwa COLLATE POLISH");
    c.groupSlownik = QStringLiteral("SWGPR");
    c.groupField = QStringLiteral("swpro.indgpr");
    c.groupOpis = QStringLiteral("Grupa = ");
    c.texts = {
        { QStringLiteral("txtSymbol"), QStringLiteral("Symbol"), QStringLiteral("swpro.symbol"),
            QStringLiteral("Symbol = "), QString(), QString() },
        { QStringLiteral("txtNazwa"), QStringLiteral("Nazwa"), QStringLiteral("swpro.nazwa"),
            QStringLiteral("Nazwa = "), QString(), QString() },
        { QStringLiteral("txtNrkatal"), QStringLiteral("Nr katalogowy"),
            QStringLiteral("swpro.numkat"), QStringLiteral("Nr katalogowy = "), QString(),
            QString() },
    };
    // Select item 1 is swpro.indpro, so a reset lists the highest product numbers first.
    c.resetOrder = QStringLiteral("1 DESC");
    c.editorName = QStringLiteral("dokSWPRO");
    c.editorFactory = [] { return new DokSwpro; };
    c.table = QStringLiteral("swpro");
    c.tableKey = QStringLiteral("indpro");
    // The document lines and both product fields of trdok. A product that any of them names is not
    // deleted, and inUseMessage is shown instead.
    c.uses = ProduktUzycia();
    c.deleteQuestion = [](vui::QueryListModel *data, int row) {
        return QStringLiteral("Produkt: ") + nazwa(data, row)
            + QStringLiteral(" zostanie usunięty. Usunąć produkt?");
    };
    c.inUseMessage = [](vui::QueryListModel *data, int row) {
        return QStringLiteral("Produkt: ") + nazwa(data, row)
            + QStringLiteral(" występuje w dokumentach i nie może zostać usunięty.");
    };
    return c;
}

KarSwpro::KarSwpro(QWidget *parent)
    : KarList(KarSwproConfig(), parent)
{
}
