/*
 * Drives the shared pop-up by switching named actions of the main window. RSlownikWidoczne works
 * out the visible names for a kind, and MenuRSlownikPokaz applies them, pops the menu up and then
 * makes every hideable item visible again. g_okno remembers the window of the last pop-up.
 * UprawnieniaSlownik applies SlownikEdycjaDozwolona to the dictionary items.
 */
#include "main_window/contextmenu.h"

#include "core/pointer.h"
#include "core/user.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QSet>

namespace {

const QString kNowy = QStringLiteral("mnuRSNowy");
const QString kPopraw = QStringLiteral("mnuRSPopraw");
const QString kUsun = QStringLiteral("mnuRSUsun");
const QString kSep1 = QStringLiteral("mnuRSSep1");
const QString kDrukuj = QStringLiteral("mnuRSDrukuj");
const QString kSep2 = QStringLiteral("mnuRSSep2");
const QString kZnajdz = QStringLiteral("mnuRSZnajdz");
const QString kFiltr = QStringLiteral("mnuRSFiltr");
const QString kSep3 = QStringLiteral("mnuRSSep3");
const QString kSumuj = QStringLiteral("mnuRSSumuj");
const QString kSep4 = QStringLiteral("mnuRSSep4");
const QString kRozlicz = QStringLiteral("mnuRSRozlicz");
const QString kSep5 = QStringLiteral("mnuRSSep5");
const QString kZaznacz = QStringLiteral("mnuRSZaznacz");
const QString kKopiuj = QStringLiteral("mnuRSKopiuj");
const QString kSep6 = QStringLiteral("mnuRSSep6");
const QString kZapisz = QStringLiteral("mnuRSZapisz");

// What the kinds may hide; every showing puts them back afterwards, so that no window depends on
// what an earlier one showed. "Rozlicz..." is not among them: it is set at the start of each
// showing instead.
const QStringList &hideable()
{
    // kZnajdz, kFiltr, kSep6 and kZapisz are left out because no kind hides them.
    static const QStringList items { kNowy, kPopraw, kUsun, kSep1, kDrukuj, kSep2, kSep3, kSumuj,
        kSep4, kSep5, kZaznacz, kKopiuj };
    return items;
}

QPointer<QWidget> g_okno;

QAction *item(const QString &name)
{
    // With no host or an unknown name this gives nullptr, and then setVisible and setEnabled do
    // nothing.
    vui::MainWindowHost *h = vui::host();
    return h ? h->action(name) : nullptr;
}

void setVisible(const QString &name, bool visible)
{
    if (QAction *a = item(name))
        a->setVisible(visible);
}

void setEnabled(const QString &name, bool enabled)
{
    if (QAction *a = item(name))
        a->setEnabled(enabled);
}

// Rows at least partly inside the grid's viewport, from its first visible row.
int rowsShown(const vui::DataGrid *grid)
{
    const vui::QueryListModel *data = grid->dataSource();
    const int rows = data ? data->rowCount() : 0;
    const int top = grid->topRow();
    const int height = grid->rowHeightPixels();
    if (rows <= 0 || top < 0 || height <= 0)
        return 0;
    // Rounds up so a partly shown last row counts. Example: a 100 px viewport with 18 px rows fits
    // 6, but with 40 rows and top row 37 only 3 remain.
    const int fit = (grid->viewport()->height() + height - 1) / height;
    return qMin(rows - top, fit);
}

QWidget *registeredWindowOf(QWidget *widget)
{
    // Walks up from the widget to the first ancestor the window registry holds.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (vui::windows().contains(w))
            return w;
    }
    return nullptr;
}

} // namespace

const QStringList &RSlownikPozycje()
{
    static const QStringList items { kNowy, kPopraw, kUsun, kSep1, kDrukuj, kSep2, kZnajdz, kFiltr,
        kSep3, kSumuj, kSep4, kRozlicz, kSep5, kZaznacz, kKopiuj, kSep6, kZapisz };
    return items;
}

QStringList RSlownikWidoczne(const QString &kind)
{
    // Every kind starts with kSep4 and kRozlicz hidden; only "kardok" gets them back.
    QSet<QString> hidden { kSep4, kRozlicz };
    if (kind == QLatin1String("pozycje") || kind == QLatin1String("dajdok"))
        hidden << kNowy << kPopraw << kUsun << kSep1;
    if (kind == QLatin1String("daj") || kind == QLatin1String("dajusun")
        || kind == QLatin1String("dajdok")) {
        // "dajusun" keeps kUsun. "dajdok" ends with only kZnajdz, kFiltr, kSep6 and kZapisz.
        if (kind != QLatin1String("dajusun"))
            hidden << kUsun;
        hidden << kDrukuj << kZaznacz << kKopiuj << kSumuj << kSep2 << kSep3 << kSep4 << kSep5;
    }
    if (kind == QLatin1String("slownik"))
        hidden << kSep3 << kSumuj;
    if (kind == QLatin1String("kardok")) {
        hidden.remove(kSep4);
        hidden.remove(kRozlicz);
    }
    QStringList shown;
    for (const QString &name : RSlownikPozycje()) {
        if (!hidden.contains(name))
            shown << name;
    }
    return shown;
}

void MenuRSlownikPokaz(const QString &kind, int button, int x, int y, QWidget *window,
    vui::DataGrid *grid, QObject *dataControl, bool sumsShown, bool editAllowed)
{
    Q_UNUSED(dataControl);
    vui::MainWindowHost *h = vui::host();
    if (!grid || !h)
        return;
    // A grid with no shown rows raises no pop-up.
    const int shown = rowsShown(grid);
    if (shown == 0)
        return;
    const int yPixels = vui::twipsToPixels(grid, y);
    const int row = grid->rowAtY(yPixels);
    // A position past the last row is no row (-1) and still raises the pop-up.
    const int visibleIndex = row < 0 ? -1 : row - grid->topRow();
    // Any button other than the right one, and any row past the last shown one, ends here.
    if (button != Qt::RightButton || visibleIndex >= shown)
        return;

    PointerHourglass();
    if (row >= 0) {
        grid->setRow(row);
        // Lets the events queued by the row change run, without user input, before the items are
        // set.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    // The edit items are set again on every showing, since nothing restores them afterwards.
    setEnabled(kNowy, editAllowed);
    setEnabled(kPopraw, editAllowed);
    setEnabled(kUsun, editAllowed);
    const QStringList visible = RSlownikWidoczne(kind);
    for (const QString &name : hideable())
        setVisible(name, visible.contains(name));
    // kRozlicz is not among the hideable items, so it is set here on every showing and not
    // restored.
    setVisible(kRozlicz, visible.contains(kRozlicz));

    // The copy item is enabled only when rows are selected.
    setEnabled(kKopiuj, grid->selBookmarkCount() > 0);
    if (QAction *sums = item(kSumuj)) {
        sums->setCheckable(true);
        sums->setChecked(sumsShown);
    }

    // The window passed in is preferred; otherwise the registered window that holds the grid.
    g_okno = window ? window : registeredWindowOf(grid);
    // The pointer returns to normal before the menu takes over.
    PointerDefault();
    // x is converted from twips like y and mapped from the viewport to screen coordinates.
    const QPoint at = grid->viewport()->mapToGlobal(QPoint(vui::twipsToPixels(grid, x), yPixels));
    h->popupMenu(QStringLiteral("mnuRSlownik"), at);

    for (const QString &name : hideable())
        setVisible(name, true);
}

QWidget *MenuRSlownikOkno()
{
    return g_okno.data();
}

const QStringList &SlownikPozycjeUprawnione()
{
    static const QStringList items { QStringLiteral("mnuSloGrupyKon"),
        QStringLiteral("mnuSloGrupyPro"), QStringLiteral("mnuSloGrupyRab"),
        QStringLiteral("mnuSloNazKlas"), QStringLiteral("mnuSloJednostki"),
        QStringLiteral("mnuSloStawkiVAT"), QStringLiteral("mnuSloRachBank"),
        QStringLiteral("mnuSloFormyPlat"), QStringLiteral("mnuSloTerPlat"),
        QStringLiteral("mnuSloStopki"), QStringLiteral("mnuSloWyrozniki"),
        QStringLiteral("mnuNarzKreRejestr"), QStringLiteral("mnuParRejestr") };
    return items;
}

bool SlownikEdycjaDozwolona(const QString &rights, bool readOnly)
{
    // Letters are looked for anywhere in the text, so "AD" and "P" both deny. Empty rights allow
    // editing unless readOnly is set.
    return !rights.contains(QLatin1Char('D')) && !rights.contains(QLatin1Char('P')) && !readOnly;
}

void UprawnieniaSlownik()
{
    // UserReadOnly also answers true for rights with "P" and for a database without an entry.
    const bool enabled = SlownikEdycjaDozwolona(UserRights, UserReadOnly(QString(), 0));
    for (const QString &name : SlownikPozycjeUprawnione())
        setEnabled(name, enabled);
}

void OknoStartLista(vui::KelCombo &combo)
{
    combo.setEmptyText(QString());
    combo.Clear();
    // The empty key comes first, so "(brak)" heads the list.
    combo.AddEntry(QStringLiteral(""), QStringLiteral("(brak)"));
    combo.AddEntry(QStringLiteral("Dokumenty"), QStringLiteral("Kartoteka dokumentów"));
    combo.AddEntry(QStringLiteral("Kontrahenci"), QStringLiteral("Kontrahenci"));
    combo.AddEntry(QStringLiteral("Produkty"), QStringLiteral("Produkty"));
}

void PrgHook() { }

// All arguments are ignored and the answer is always 0.
qint16 ReplikaPrg(const QString &operation, bool flag, const QString &databasePath,
    const QString &replicaPath, const QString &password)
{
    Q_UNUSED(operation);
    Q_UNUSED(flag);
    Q_UNUSED(databasePath);
    Q_UNUSED(replicaPath);
    Q_UNUSED(password);
    return 0;
}
