/*
 * Builds one DajListConfig for the product picker and a DajList subclass that takes it unchanged.
 * The config ties together thirteen captions, thirteen widths and a thirteen-item select list over
 * swpro left-joined to swgpr, plus the group combo and three quick-filter boxes. It also holds the
 * hand-back query, the WpiszSWPRO callback, the DokSwpro factory and an afterNowy hook that works
 * on the editor window it is given.
 */
#include "master_data/dajswpro.h"

#include "forms_common/controls.h"
#include "master_data/dokswpro.h"

#include <QCheckBox>

DajListConfig DajSwproConfig()
{
    DajListConfig c;
    c.name = QStringLiteral("dajSWPRO");
    c.caption = QStringLiteral("Wpisz produkt");
    c.regSection = QStringLiteral("Produkty");
    c.barName = QStringLiteral("coolSWPRO");
    c.gridName = QStringLiteral("gridSWPRO");
    c.dataName = QStringLiteral("dataSWPRO");
    // The prices as stored, with no display format; the unit and the rate as their codes.
    c.columns = DajKolumny({ QStringLiteral("Nr produktu"), QStringLiteral("Aktywny"),
        QStringLiteral("Grupa"), QStringLiteral("Symbol"), QStringLiteral("Nr katalogowy"),
        QStringLiteral("Nazwa produktu"), QStringLiteral("Jm."), QStringLiteral("St.VAT"),
        QStringLiteral("Cena sp.netto"), QStringLiteral("Cena sp.brutto"),
        QStringLiteral("Cena zakupu"), QStringLiteral("Klasyfikacja"),
        QStringLiteral("Symbol klasyfikacji") });
    // Column 1 is swpro.Aktywny, the second select item, so the yes/no format lands on it.
    c.columns[1].format = QStringLiteral("Yes/No");
    c.widths = { 714, 926, 2725, 2117, 1931, 4419, 1058, 1058, 2037, 2037, 2037, 1773, 2302 };
    c.select = vui::splitSelectList(QStringLiteral(
        "swpro.indpro, swpro.Aktywny, swgpr.nazwa, swpro.Symbol, swpro.Numkat, swpro.Nazwa, "
        "swpro.indjed, swpro.indvat, swpro.cenanet, swpro.cenabr, swpro.cenazak, swpro.indksp, "
        "swpro.symksp"));
    // Products without a group stay in the list, with a null Grupa cell.
    c.from = QStringLiteral("swpro LEFT JOIN swgpr ON swpro.indgpr = swgpr.indgpr");
    c.keyField = QStringLiteral("swpro.indpro");
    c.groupName = QStringLiteral("cmbGrupa");
    c.groupLabel = QStringLiteral("&Grupa");
    c.groupSql = QStringLiteral("SELECT indgpr, nazwa FROM swgpr ORDER BY nazwa COLLATE POLISH");
    c.groupSlownik = QStringLiteral("SWGPR");
    c.groupField = QStringLiteral("swpro.indgpr");
    c.groupPosition = 3;
    // The name box has no digit rule: digits search names.
    c.texts = {
        { QStringLiteral("txtSymbol"), QStringLiteral("&Symbol"), QStringLiteral("swpro.symbol"),
            QString(), QString(), QString() },
        { QStringLiteral("txtNazwa"), QStringLiteral("Na&zwa produktu"),
            QStringLiteral("swpro.nazwa"), QString(), QString(), QString() },
        { QStringLiteral("txtNrkatal"), QStringLiteral("Nr katalogowy"),
            QStringLiteral("swpro.numkat"), QString(), QString(), QString() },
    };
    // Ordered by the first select item, swpro.indpro, highest first.
    c.resetOrder = QStringLiteral("1 DESC");
    c.menuKind = QStringLiteral("daj");
    // The ? takes the chosen row's key, so the callback gets every swpro column, not only the
    // thirteen shown.
    c.handBackSql = QStringLiteral("SELECT * FROM swpro WHERE indpro = ?");
    c.callback = [](vui::PickerOpener &opener, dao::Recordset &rst) { opener.WpiszSWPRO(rst); };
    c.editorName = QStringLiteral("dokSWPRO");
    c.editorFactory = [] { return new DokSwpro; };
    // A new product starts active without counting as an edit.
    c.afterNowy = [](RecordEditorWindow *editor) {
        // Looked up by object name; an editor without a cbAktywny check box is left untouched.
        if (auto *aktywny = editor->findChild<QCheckBox *>(QStringLiteral("cbAktywny"))) {
            aktywny->setChecked(true);
            // Runs after setChecked, so the changed flag is cleared for the box's final state.
            ControlSetDataChanged(aktywny, false);
        }
    };
    return c;
}

DajSwpro::DajSwpro(QWidget *parent)
    : DajList(DajSwproConfig(), parent)
{
}
