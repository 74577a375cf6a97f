/*
 * Configures the shared list window for contractors, and KarSwkon hands the result to KarList.
 * KarSwkonConfig describes swkon joined to its group table, the eighteen columns, the quick
 * filter, the editor and the delete. The delete passes KontrahentUzycia, so KarUsun refuses a
 * contractor that any document names. The two message lambdas name the row through the nazwa
 * helper. Contractors turn on the full grid keys and frozen painting during a row refresh.
 */
#include "master_data/karswkon.h"

#include "master_data/dokswkon.h"

namespace {

// Column 6 is swkon.Nazwa in the select list below, and both the delete question and the in-use
// refusal read it. Moving that select item means changing this index too.
QString nazwa(vui::QueryListModel *data, int row)
{
    return data->value(row, 6).toString(); // swkon.nazwa
}

} // namespace

KarListConfig KarSwkonConfig()
{
    KarListConfig c;
    c.name = QStringLiteral("karSWKON");
    c.caption = QStringLiteral("Kontrahenci");
    c.barName = QStringLiteral("collSWKON");
    c.gridName = QStringLiteral("gridSWKON");
    c.dataName = QStringLiteral("dataSWKON");
    // The columns, widths and select items run in parallel, eighteen of each: grid column i shows
    // select item i at width i.
    c.columns = { { QStringLiteral("Nr"), QString() },
        { QStringLiteral("Aktywny"), QStringLiteral("Yes/No") },
        { QStringLiteral("Grupa"), QString() }, { QStringLiteral("Identyfikator"), QString() },
        { QStringLiteral("Nr identyfikac."), QString() }, { QStringLiteral("Symbol"), QString() },
        { QStringLiteral("Nazwa kontrahenta"), QString() }, { QStringLiteral("Kod"), QString() },
        { QStringLiteral("Miejscowość"), QString() }, { QStringLiteral("Ulica"), QString() },
        { QStringLiteral("Nr domu"), QString() }, { QStringLiteral("Telefon"), QString() },
        { QStringLiteral("Faks"), QString() },
        { QStringLiteral("Adres elektroniczny (E-Mail)"), QString() },
        { QStringLiteral("Strona www"), QString() }, { QStringLiteral("Notatki"), QString() },
        { QStringLiteral("Bank"), QString() },
        { QStringLiteral("Nr rachunku bankowego"), QString() } };
    c.widths = { 714, 900, 1773, 714, 2037, 2302, 5292, 1058, 2117, 2646, 1244, 2725, 2725, 2725,
        2725, 6165, 4419, 5292 };
    // The old "&" joins of the account number: CONCAT takes Null as an empty text.
    c.select = vui::splitSelectList(QStringLiteral(
        "swkon.indkon, swkon.Aktywny, swgko.nazwa, swkon.SymIde, swkon.NumIde, swkon.Symbol, "
        "swkon.Nazwa, swkon.Kod, swkon.Miejscowosc, swkon.Ulica, swkon.NrDomu, swkon.Telefon, "
        "swkon.Faks, swkon.Email, swkon.Www, swkon.Uwagi, swkon.Bank, "
        "CONCAT(swkon.RachLk, ' ', swkon.RachBank, ' ', swkon.Rachunek) As [Rachunek]"));
    // swkon drives the join (the left side of a LEFT JOIN is always SQLite's outer loop), so the
    // key order and the name order come from swkon's own indexes and the first screen needs no
    // sort of every contractor. A contractor whose group was deleted at another station is still
    // listed, with an empty group.
    c.from = QStringLiteral("swkon LEFT JOIN swgko ON swkon.indgko = swgko.indgko");
    c.keyField = QStringLiteral("swkon.indkon");
    c.groupLabel = QStringLiteral("&Grupa");
    c.groupSql = QStringLiteral("SELECT indgko, nazwa FROM swgko ORDER BY nazwa COLLATE POLISH");
    c.groupSlownik = QStringLiteral("SWGKO");
    c.groupField = QStringLiteral("swkon.indgko");
    c.groupOpis = QStringLiteral("Grupa = ");
    // A text in the "Nazwa, nip" box that starts with a digit, such as "527", is matched as a
    // prefix of swkon.numide and described as "NIP = ". Any other text is matched as a prefix of
    // swkon.nazwa.
    c.texts = {
        { QStringLiteral("txtSymbol"), QStringLiteral("Symbol"), QStringLiteral("swkon.symbol"),
            QStringLiteral("Symbol = "), QString(), QString() },
        { QStringLiteral("txtNazwa"), QStringLiteral("Nazwa, nip"), QStringLiteral("swkon.nazwa"),
            QStringLiteral("Nazwa = "), QStringLiteral("swkon.numide"), QStringLiteral("NIP = ") },
        { QStringLiteral("txtMiejscowosc"), QStringLiteral("Miejscowość"),
            QStringLiteral("swkon.Miejscowosc"), QStringLiteral("Miejscowość = "), QString(),
            QString() },
        { QStringLiteral("txtUlica"), QStringLiteral("Ulica"), QStringLiteral("swkon.Ulica"),
            QStringLiteral("Ulica = "), QString(), QString() },
    };
    // Select item 1 is swkon.indkon, so a reset lists the highest contractor keys first.
    c.resetOrder = QStringLiteral("1 DESC");
    // Gives this list F4, Del, F5 and the Shift/Ctrl/Alt-click row selection, instead of
    // Ctrl+Enter alone.
    c.fullGridKeys = true;
    c.freezeOnRefreshRow = true;
    c.editorName = QStringLiteral("dokSWKON");
    c.editorFactory = [] { return new DokSwkon; };
    c.table = QStringLiteral("swkon");
    c.tableKey = QStringLiteral("indkon");
    // The document tables and fields that name a contractor; KarUsun checks them in the same write
    // transaction as the delete.
    c.uses = KontrahentUzycia();
    c.deleteQuestion = [](vui::QueryListModel *data, int row) {
        return QStringLiteral("Kontrahent: ") + nazwa(data, row)
            + QStringLiteral(" zostanie usunięty. Usunąć kontrahenta?");
    };
    c.inUseMessage = [](vui::QueryListModel *data, int row) {
        return QStringLiteral("Kontrahent: ") + nazwa(data, row)
            + QStringLiteral(" występuje w dokumentach i nie może zostać usunięty.");
    };
    return c;
}

KarSwkon::KarSwkon(QWidget *parent)
    : KarList(KarSwkonConfig(), parent)
{
}
