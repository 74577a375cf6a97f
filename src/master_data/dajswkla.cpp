/*
 * Configures the shared picker for classification symbols in swkla and adds two operations of its
 * own: presetting the kind combo and deleting the current row. The list is keyed on lp, grouped by
 * indksp with the group's condition after both text boxes, and hands the whole swkla row of the
 * chosen lp to the opener's WpiszSWKLA. Deletion checks write rights, asks for confirmation,
 * deletes through KarUsun and then refreshes onto a neighbouring row.
 */
#include "master_data/dajswkla.h"

#include "core/connection.h"
#include "core/trap.h"
#include "core/user.h"
#include "master_data/dokswkla.h"
#include "platform/db/error.h"
#include "platform/ui/cursor.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/prompts.h"

DajListConfig DajSwklaConfig()
{
    DajListConfig c;
    c.name = QStringLiteral("dajSWKLA");
    c.caption = QStringLiteral("Wpisz symbol klasyfikacji");
    c.regSection = QStringLiteral("Symbole Klasyfikacji");
    c.barName = QStringLiteral("coolSWKLA");
    c.gridName = QStringLiteral("gridSWKLA");
    c.dataName = QStringLiteral("dataSWKLA");
    c.columns = DajKolumny(
        { QStringLiteral("L.p."), QStringLiteral("Klasyfikacja"), QStringLiteral("Symbol, numer"),
            QStringLiteral("Nazwa sekcji, grupy, kategorii"), QStringLiteral("Uwagi, notatki") });
    // One width in twips for each of the five columns, in select-list order.
    c.widths = { 714, 1500, 1800, 4419, 4419 };
    c.select = vui::splitSelectList(QStringLiteral("lp, indksp, symksp, nazwa, uwagi"));
    c.from = QStringLiteral("swkla");
    c.where = QStringLiteral("1 = 1");
    // The key is lp, which is select item 0, matching the rule that column 0 is the key.
    c.keyField = QStringLiteral("lp");
    c.groupName = QStringLiteral("cmbIndksp");
    c.groupLabel = QStringLiteral("&Klasyfikacja");
    c.groupSql = QStringLiteral("SELECT indksp, indksp FROM swksp ORDER BY indksp COLLATE POLISH");
    c.groupSlownik = QStringLiteral("SWKSP");
    c.groupField = QStringLiteral("swkla.indksp");
    // With two text boxes, position 2 puts the kind's condition after both of them.
    c.groupPosition = 2;
    c.texts = {
        { QStringLiteral("txtSymksp"), QStringLiteral("&Symbol"), QStringLiteral("swkla.symksp"),
            QString(), QString(), QString() },
        { QStringLiteral("txtNazwa"), QStringLiteral("Na&zwa sekcji, grupy, kategorii"),
            QStringLiteral("swkla.nazwa"), QString(), QString(), QString() },
    };
    c.resetOrder = QStringLiteral("3 DESC");
    c.fontKartoteki = true;
    c.menuKind = QStringLiteral("dajusun");
    c.handBackSql = QStringLiteral("SELECT * FROM swkla WHERE Lp = ?");
    c.callback = [](vui::PickerOpener &opener, dao::Recordset &rst) { opener.WpiszSWKLA(rst); };
    c.editorName = QStringLiteral("dokSWKLA");
    c.editorFactory = [] { return new DokSwkla; };
    // Column 1 is indksp in the select list.
    c.poprawColumn = 1; // a row without a kind is not edited from here
    return c;
}

DajSwkla::DajSwkla(QWidget *parent)
    : DajList(DajSwklaConfig(), parent)
{
}

void DajSwkla::StartIndksp(const QVariant &kind)
{
    vui::KelCombo *combo = groupCombo();
    combo->setBlockClick(true);
    // An invalid or empty kind clears the combo; the value is set with clicks blocked, and one
    // refresh without a stored filter follows explicitly.
    combo->setValue(kind.isValid() && !kind.toString().isEmpty() ? kind : QVariant());
    combo->setBlockClick(false);
    KarRefresh(false);
}

void DajSwkla::cmdUsun_Click()
{
    // The whole deletion runs inside Trapped under the label caption plus ":Usun", so a raised
    // error ends it there.
    Trapped(config().caption + QStringLiteral(":Usun"), [&] {
        vui::QueryListModel *data = DataSource();
        const int row = grid()->row();
        if (row < 0 || row >= data->recordCount())
            dao::raise(dao::err::NoCurrentRecord, QStringLiteral("DAO.Recordset"));
        const QVariant lp = data->value(row, 0);
        const QString symksp = data->value(row, 2).toString();
        const QString nazwa = data->value(row, 3).toString();
        // Rights are checked where the write runs, not only by the disabled menu item.
        if (!UserWriteCheck())
            return;
        if (vui::msgBox(QStringLiteral("Symbol klasyfikacji: ") + symksp + QStringLiteral(" - ")
                    + nazwa + QStringLiteral(" zostanie usunięty. Usunąć symbol?"),
                vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::Yes,
                QStringLiteral("Komunikat"), this)
            != vui::Answer::Yes)
            return;
        // The neighbour is taken before deleting: the next row's lp, else the previous one's, else
        // Null, e.g. deleting row 4 of 5 picks row 3.
        QVariant neighbour;
        if (row + 1 < data->recordCount())
            neighbour = data->value(row + 1, 0);
        else if (row > 0)
            neighbour = data->value(row - 1, 0);
        {
            vui::BusyCursor busy;
            KarUsun(BaseDatabase, QStringLiteral("swkla"), QStringLiteral("lp"), lp, {});
        }
        // The refresh keeps the stored filter and moves to the neighbour when it still passes the
        // filters.
        KarRefreshRow(QStringLiteral("Usun"), neighbour);
    });
}
