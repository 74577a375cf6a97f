/*
 * Builds one DajListConfig for the contractor picker and a DajList subclass that takes it
 * unchanged. The config ties together the window and control names, seventeen captions, seventeen
 * widths and a seventeen-item select list over swkon left-joined to swgko. It also sets up the
 * group combo, four quick-filter boxes, the hand-back query, the WpiszSWKON callback and the
 * DokSwkon factory. KarSetGrupa lets a caller preset the group.
 */
#include "master_data/dajswkon.h"

#include "master_data/dokswkon.h"
#include "platform/ui/cursor.h"
#include "platform/ui/kelcombo.h"

DajListConfig DajSwkonConfig()
{
    DajListConfig c;
    c.name = QStringLiteral("dajSWKON");
    c.caption = QStringLiteral("Wpisz kontrahenta");
    c.regSection = QStringLiteral("Kontrahenci");
    c.barName = QStringLiteral("coolSWKON");
    c.gridName = QStringLiteral("gridSWKON");
    c.dataName = QStringLiteral("dataSWKON");
    // Captions line up by position with the select list below: index 0 is the key swkon.indkon and
    // index 1 is swkon.Aktywny, which is why the next line formats column 1 as yes/no.
    c.columns = DajKolumny({ QStringLiteral("Nr"), QStringLiteral("Aktywny"),
        QStringLiteral("Grupa"), QStringLiteral("Symbol"), QStringLiteral("Nazwa kontrahenta"),
        QStringLiteral("Identyfikator"), QStringLiteral("Nr identyfikacji"), QStringLiteral("Kod"),
        QStringLiteral("Miejscowość"), QStringLiteral("Ulica"), QStringLiteral("Nr domu"),
        QStringLiteral("Telefon"), QStringLiteral("Faks"),
        QStringLiteral("Adres poczty elektronicznej"), QStringLiteral("Strona internetowa"),
        QStringLiteral("Bank"), QStringLiteral("Rachunek bankowy") });
    c.columns[1].format = QStringLiteral("Yes/No");
    // One width per caption, in the same order; the captions, the widths and the select items each
    // have seventeen entries.
    c.widths = { 714, 900, 1773, 2302, 5292, 714, 2037, 1058, 2117, 2646, 1244, 2725, 2725, 2725,
        2725, 4419, 5292 };
    // The account number's parts joined by blanks, a missing part as an empty text.
    c.select = vui::splitSelectList(QStringLiteral(
        "swkon.indkon, swkon.Aktywny, swgko.nazwa, swkon.Symbol, swkon.Nazwa, swkon.SymIde, "
        "swkon.NumIde, swkon.Kod, swkon.Miejscowosc, swkon.Ulica, swkon.NrDomu, swkon.Telefon, "
        "swkon.Faks, swkon.Email, swkon.Www, swkon.Bank, "
        "CONCAT(swkon.RachLk, ' ', swkon.RachBank, ' ', swkon.Rachunek) As [Rachunek]"));
    // The LEFT JOIN keeps contractors that have no group; their Grupa cell comes back null.
    c.from = QStringLiteral("swkon LEFT JOIN swgko ON swkon.indgko = swgko.indgko");
    c.keyField = QStringLiteral("swkon.indkon");
    c.groupName = QStringLiteral("cmbGrupa");
    c.groupLabel = QStringLiteral("&Grupa");
    c.groupSql = QStringLiteral("SELECT indgko, nazwa FROM swgko ORDER BY nazwa COLLATE POLISH");
    c.groupSlownik = QStringLiteral("SWGKO");
    c.groupField = QStringLiteral("swkon.indgko");
    c.groupPosition = 3;
    c.texts = {
        { QStringLiteral("txtSymbol"), QStringLiteral("&Symbol"), QStringLiteral("swkon.symbol"),
            QString(), QString(), QString() },
        // A name that begins with a digit searches the tax identification number.
        { QStringLiteral("txtNazwa"), QStringLiteral("Na&zwa, nip"), QStringLiteral("swkon.nazwa"),
            QString(), QStringLiteral("swkon.numide"), QString() },
        { QStringLiteral("txtMiejscowosc"), QStringLiteral("&Miejscowość"),
            QStringLiteral("swkon.miejscowosc"), QString(), QString(), QString() },
        { QStringLiteral("txtUlica"), QStringLiteral("Ulica"), QStringLiteral("swkon.Ulica"),
            QString(), QString(), QString() },
    };
    c.fixedWidthBox = QStringLiteral("txtUlica");
    // Read as an SQL ORDER BY position, 1 is the first select item, swkon.indkon, so the highest
    // numbers come first.
    c.resetOrder = QStringLiteral("1 DESC");
    c.menuKind = QStringLiteral("daj");
    c.handBackSql = QStringLiteral("SELECT * FROM swkon WHERE indkon = ?");
    c.callback = [](vui::PickerOpener &opener, dao::Recordset &rst) { opener.WpiszSWKON(rst); };
    c.editorName = QStringLiteral("dokSWKON");
    c.editorFactory = [] { return new DokSwkon; };
    return c;
}

DajSwkon::DajSwkon(QWidget *parent)
    : DajList(DajSwkonConfig(), parent)
{
}

void DajSwkon::KarSetGrupa(qint32 grupa)
{
    // Zero and negative numbers return before the busy cursor is raised, leaving the combo and the
    // list as they are.
    if (grupa <= 0)
        return;
    vui::BusyCursor busy;
    groupCombo()->setValue(grupa);
}
