#include "main_window/listcommands.h"

#include "core/pointer.h"
#include "core/trap.h"
#include "forms_common/dlgfiltrustaw.h"
#include "forms_common/dlgznajdz.h"
#include "forms_common/gridselect.h"
#include "forms_common/sumsrow.h"
#include "main_window/contextmenu.h"
#include "main_window/documentkinds.h"
#include "platform/ui/cursor.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/host.h"
#include "platform/ui/prompts.h"
#include "platform/ui/protocols.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/windows.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QTreeWidget>

#include <optional>

namespace {

ReportPrintFn &reportPrintFn()
{
    static ReportPrintFn fn;
    return fn;
}

// The selected row's column as the grid shows it; "" when there is no such row or column.
QString columnText(vui::DataGrid *grid, int column)
{
    if (!grid || !grid->dataSource() || column < 0 || column >= grid->dataSource()->fieldCount())
        return QString();
    return grid->cellText(column, grid->bookmark());
}

vui::DataGrid *gridOf(QWidget *window)
{
    auto *list = dynamic_cast<vui::ListWindow *>(window);
    return list ? list->grid() : nullptr;
}

// The pop-up's commands on the program's active window; a window without the command, or one
// that fails, is passed over.
template <class Call> void onActiveList(Call call)
{
    try {
        if (auto *list = dynamic_cast<vui::ListWindow *>(vui::windows().activeWindow()))
            call(*list);
    } catch (const std::exception &) {
    }
}

template <class Call> void onAttachmentWindow(const QString &procedure, Call call)
{
    auto *window = dynamic_cast<AttachmentListWindow *>(vui::windows().activeWindow());
    if (window)
        Trapped(procedure, [&] { call(*window); });
}

void setMark(QAction *a, bool checked)
{
    if (!a)
        return;
    a->setCheckable(true);
    a->setChecked(checked);
}

} // namespace

// ---- report printing ------------------------------------------------------------------------

void ReportPrintInstall(ReportPrintFn fn)
{
    reportPrintFn() = std::move(fn);
}

void ReportPrint(QWidget *owner, const QString &docMask, const QString &reportMask,
    const QString &caption, const QVariantList &args)
{
    // A copy: the service may install another while it runs.
    const ReportPrintFn fn = reportPrintFn();
    if (fn)
        fn(owner, docMask, reportMask, caption, args);
}

KarWydruk KarWydrukDla(
    const QString &windowName, const std::function<QString(int)> &column, const SpRejestr &reg)
{
    const auto col = [&](int i) { return column ? column(i) : QString(); };
    KarWydruk w;
    if (windowName == QLatin1String("karSWKON")) {
        w = { true, QStringLiteral("WIKON"), QStringLiteral("SWKON"),
            QStringLiteral("Wydruk - Kontrahenci"), { col(0) } };
    } else if (windowName == QLatin1String("karSWPRO")) {
        w = { true, QStringLiteral("WIPRO"), QStringLiteral("SWPRO"),
            QStringLiteral("Wydruk - Produkty"), { col(0) } };
    } else if (windowName == QLatin1String("karFADOK")) {
        const QString kind = col(1);
        QString mask;
        if (kind == QLatin1String("FWDT") || kind == QLatin1String("KFWDT")) {
            // Intra-Community supplies print on their own form whatever the register says.
            mask = QStringLiteral("DOKWD");
        } else {
            const bool pozycja = reg.SposobVAT == QLatin1String("POZYCJA");
            const bool stopka = reg.SposobVAT == QLatin1String("STOPKA");
            if (reg.PodstawaVAT == QLatin1String("NETTO")) {
                if (pozycja)
                    mask = QStringLiteral("DOKNP");
                else if (stopka)
                    mask = QStringLiteral("DOKNS");
            } else if (reg.PodstawaVAT == QLatin1String("BRUTTO")) {
                if (pozycja)
                    mask = QStringLiteral("DOKBP");
                else if (stopka)
                    mask = QStringLiteral("DOKBS");
            }
        }
        w = { true, mask, QStringLiteral("FADOK"),
            QStringLiteral("Wydruk - Kartoteka dokumentów sprzedaży"),
            { QVariant(qint32(reg.Indrsp)), col(2), kind, reg.PodstawaVAT, reg.SposobVAT,
                QVariant(reg.MiesiacVAT), col(35), col(5) } };
    } else if (windowName == QLatin1String("karFAPOZ")) {
        w = { true, QString(), QStringLiteral("FAPOZ"),
            QStringLiteral("Drukuj - Pozycje dokumentów sprzedaży"), {} };
    } else if (windowName == QLatin1String("karSWKLA")) {
        w = { true, QString(), QStringLiteral("SWKLA"),
            QStringLiteral("Drukuj - Symbole klasyfikacji statystycznych"), {} };
    }
    return w;
}

// ---- commands -----------------------------------------------------------------------------------

void KarDrukuj()
{
    vui::MainWindowHost *h = vui::host();
    QWidget *child = h ? h->activeChild() : nullptr;
    if (!child)
        return;
    // The window's role name, not its caption, says which list it is: captions may carry more.
    const QPointer<QWidget> guard(child);
    const auto column = [&](int i) {
        try {
            return guard ? columnText(gridOf(guard), i) : QString();
        } catch (const std::exception &) {
            return QString();
        }
    };
    const KarWydruk w = KarWydrukDla(child->objectName(), column, SpRejestrBiezacy);
    if (w.print)
        ReportPrint(h->window(), w.docMask, w.reportMask, w.caption, w.args);
}

void KarZnajdz()
{
    ZnajdzShow();
}

void KarFiltr()
{
    vui::MainWindowHost *h = vui::host();
    QAction *item = h ? h->action(QStringLiteral("mnuKarFiltr")) : nullptr;
    if (item && !item->isEnabled())
        return;
    FiltrUstawShow();
}

namespace {

// From the main menu the row commands act on the main window's active child, which gets the
// focus first; false when there is none.
bool focusActiveChild()
{
    vui::MainWindowHost *h = vui::host();
    QWidget *child = h ? h->activeChild() : nullptr;
    if (child)
        child->setFocus();
    return child;
}

} // namespace

void KarZaznaczWiersze(bool fromMainMenu)
{
    if (fromMainMenu && !focusActiveChild())
        return;
    KarMarkAll();
}

void KarKopiujWiersze(bool fromMainMenu)
{
    if (fromMainMenu && !focusActiveChild())
        return;
    try {
        KarCopyRows();
    } catch (const std::exception &) {
    }
}

void KarSumujPrzelacz()
{
    vui::MainWindowHost *h = vui::host();
    if (!h)
        return;
    PointerHourglass();
    QPointer<QWidget> child = h->activeChild();
    QAction *popupItem = h->action(QStringLiteral("mnuRSSumuj"));
    // Invert what the list shows. The marks say the same while they are in step, but a checkable
    // item has already toggled itself by the time its trigger runs this command.
    const auto sumsShown = [&]() -> std::optional<bool> {
        const auto *sums
            = child ? child->findChild<vui::FlexGrid *>(QStringLiteral("gridSuma")) : nullptr;
        if (!sums)
            return std::nullopt;
        return sums->isVisibleTo(child);
    };
    const bool show = !sumsShown().value_or(popupItem && popupItem->isChecked());
    setMark(popupItem, show);

    {
        const vui::UpdatesHeld held(h->window());
        try {
            if (child)
                child->setFocus();
            if (auto *list = dynamic_cast<vui::ListWindow *>(child.data()))
                list->KarSumuj(show);
        } catch (const std::exception &) {
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    MenuSumujSync();
    // The three marks describe the list; a list without a sums row shows none.
    const bool shown = sumsShown().value_or(false);
    setMark(h->action(QStringLiteral("mnuKarSumuj")), shown);
    setMark(popupItem, shown);
    setMark(h->toolButton(QStringLiteral("Sumuj")), shown);
    PointerDefault();
}

void KarRozlicz()
{
    try {
        vui::DataGrid *grid = gridOf(vui::windows().find(QStringLiteral("karFADOK")));
        if (!grid)
            return;
        RozliczPokaz(QStringLiteral("Zapłacono"), columnText(grid, 1), columnText(grid, 2));
    } catch (const std::exception &) {
    }
}

QString KarZapiszUstawieniaPytanie()
{
    return QStringLiteral("Ustawienia wyglądu okna, takie jak: szerokość pól wyboru, porządek "
                          "sortowania oraz szerokość kolumn tablicy zostaną zapisane.\r\n"
                          "[Tak] - zapisanie ustawień użytkownika\r\n"
                          "[Nie] - przywrócenie ustawień standardowych\r\n"
                          "[Anuluj] - rezygnacja z zapisu ustawień");
}

void KarZapiszUstawienia()
{
    // The window the user right-clicked; without one, a visible picker, else the active window.
    QPointer<QWidget> target = MenuRSlownikOkno();
    if (!target) {
        for (QWidget *w : vui::windows().byPrefix(QStringLiteral("daj"))) {
            if (w->isVisible()) {
                target = w;
                break;
            }
        }
    }
    if (!target)
        target = vui::windows().activeWindow();
    if (!dynamic_cast<vui::ListWindow *>(target.data()))
        return;
    const vui::Answer answer
        = vui::msgBox(KarZapiszUstawieniaPytanie(), vui::Buttons::YesNoCancel, vui::Icon::Question);
    if (answer != vui::Answer::Yes && answer != vui::Answer::No)
        return;
    auto *list = dynamic_cast<vui::ListWindow *>(target.data());
    if (!list)
        return;
    const QString opcja = answer == vui::Answer::Yes ? QStringLiteral("1") : QStringLiteral("0");
    Trapped(target->windowTitle() + QStringLiteral(":KarSaveParam"),
        [&] { list->KarSaveParam(opcja); });
}

void RSNowy()
{
    onActiveList([](vui::ListWindow &list) { list.cmdNowy_Click(); });
}

void RSPopraw()
{
    onActiveList([](vui::ListWindow &list) { list.cmdPopraw_Click(); });
}

void RSUsun()
{
    onActiveList([](vui::ListWindow &list) { list.cmdUsun_Click(); });
}

// ---- attachments --------------------------------------------------------------------------------

void ZrodloNowy()
{
    onAttachmentWindow(
        QStringLiteral("mnuZrodloNowy_Click"), [](AttachmentListWindow &w) { w.ZrodloNowy(); });
}

void ZrodloUsun()
{
    onAttachmentWindow(
        QStringLiteral("mnuZrodloUsun_Click"), [](AttachmentListWindow &w) { w.ZrodloUsun(); });
}

void ZrodloPlik()
{
    onAttachmentWindow(
        QStringLiteral("mnuZrodloPlik_Click"), [](AttachmentListWindow &w) { w.ZrodloPlik(); });
}

void ZrodloNazwa()
{
    onAttachmentWindow(QStringLiteral("mnuZrodloNazwa_Click"), [](AttachmentListWindow &w) {
        QTreeWidget *list = w.lstZrodlo();
        if (list && list->currentItem())
            list->editItem(list->currentItem(), 0);
    });
}
