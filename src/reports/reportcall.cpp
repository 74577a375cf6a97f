/*
 * Keeps the print dialog's shared state in one function-local static: parameters, template papers
 * and titles, the mail context and the dialog factory. ReportPrint checks the right to print and
 * clears the mail context. It then loads the dialog through the installed factory or the window
 * catalogue's, resets the state, and sets the template mask and buttons from the masks and the
 * option remembered under the caption, showing the dialog unless told not to. RepTemplateAdd keeps
 * papers and titles indexed like the template list's entries. RepSwitchSet clears the list and
 * refills it for "Dokument" or "Raport". Parameter positions start at 1 because slot 0 holds a
 * placeholder.
 */
#include "reports/reportcall.h"

#include "core/errorreport.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "core/user.h"
#include "main_window/windowcatalog.h"
#include "platform/ui/cursor.h"
#include "platform/ui/kellist.h"
#include "platform/ui/kelparam.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/protocols.h"
#include "platform/ui/windows.h"
#include "reports/catalogue.h"

#include <QAbstractButton>

namespace {

struct CallState {
    // Slot 0 is a placeholder, so a set with n parameters has n + 1 elements and RepHasParams
    // means more than one element.
    std::vector<RepParam> params { RepParam() };
    QStringList papers;
    QStringList titles;
    QString mailTable;
    qint32 mailKey = 0;
    RepDialogFactory factory;
};

CallState &state()
{
    static CallState s;
    return s;
}

const QString kDialogName = QStringLiteral("rapPrint");
const QString kOpcja = QStringLiteral("Opcja");
const QString kSzablon = QStringLiteral("Szablon");

void setButton(vui::ReportPrintDialog &dlg, int n, const std::function<void(QAbstractButton &)> &f)
{
    if (QAbstractButton *b = dlg.toolRap(n))
        f(*b);
}

bool buttonVisible(vui::ReportPrintDialog &dlg, int n)
{
    QAbstractButton *b = dlg.toolRap(n);
    return b && !b->isHidden();
}

QString captionOf(vui::ReportPrintDialog &dlg)
{
    const auto *w = dynamic_cast<QWidget *>(&dlg);
    return w ? w->windowTitle() : QString();
}

} // namespace

std::vector<RepParam> &RepParams()
{
    return state().params;
}

const RepParam *RepParamAt(int position)
{
    const auto &p = state().params;
    // With three elements, positions 1 and 2 are found. Position 0, 3 or any negative gives
    // nullptr, and RepParamValue then gives an invalid QVariant.
    return position >= 1 && size_t(position) < p.size() ? &p[size_t(position)] : nullptr;
}

QVariant RepParamValue(int position)
{
    const RepParam *p = RepParamAt(position);
    return p ? p->Wartosc : QVariant();
}

QStringList &RepTemplatePapers()
{
    return state().papers;
}

QStringList &RepTemplateTitles()
{
    return state().titles;
}

void RepTemplateAdd(
    vui::ReportPrintDialog &dlg, const QString &design, const QString &paper, const QString &title)
{
    vui::KelList *list = dlg.lstSzablon();
    const int n = list ? list->entryCount() : 0;
    QStringList &papers = state().papers;
    QStringList &titles = state().titles;
    // Resizing to n + 1 puts this template's paper and title at the index its list entry gets.
    // Without a list, n is 0 and slot 0 is overwritten each time.
    papers.resize(n + 1);
    titles.resize(n + 1);
    papers[n] = paper;
    titles[n] = title;
    if (list)
        list->AddEntry(design, paper + QLatin1Char('\t') + title);
}

void RepTemplateClear(vui::ReportPrintDialog &dlg)
{
    state().params.assign(1, RepParam());
    if (vui::KelList *list = dlg.lstSzablon())
        list->Clear();
    if (vui::KelParam *grid = dlg.parParam())
        grid->setRows(1);
}

bool RepHasParams()
{
    return state().params.size() > 1;
}

void RepPrintButtons(vui::ReportPrintDialog &dlg)
{
    dlg.setParamsTabVisible(RepHasParams());
    vui::KelList *list = dlg.lstSzablon();
    // Selects the first entry whose value equals the template remembered under the dialog's
    // caption. If none matches, the list index is left as it was.
    const QString remembered = RegReportKeyRead(captionOf(dlg), kSzablon);
    if (list) {
        for (int i = 0; i < list->entryCount(); ++i) {
            if (list->entry(i).value.toString() == remembered) {
                list->setListIndex(i);
                break;
            }
        }
    }
    // Commands are enabled only when a list exists and holds at least one entry.
    dlg.setCommandsEnabled(list && list->entryCount() > 0);
}

void RepSwitchSet(vui::ReportPrintDialog &dlg, const QString &opcja)
{
    RepTemplateClear(dlg);
    // Any other option only clears the templates and the parameters.
    if (opcja == QLatin1String("Dokument") || opcja == QLatin1String("Raport")) {
        dlg.MasSzab = opcja == QLatin1String("Dokument") ? dlg.MasSzabDok : dlg.MasSzabRap;
        RepTemplateList(dlg);
    }
    RepPrintButtons(dlg);
}

QString RepMailTable()
{
    return state().mailTable;
}

qint32 RepMailKey()
{
    return state().mailKey;
}

void RepMailContextSet(const QString &table, qint32 key)
{
    state().mailTable = table;
    state().mailKey = key;
}

void RepDialogFactoryInstall(RepDialogFactory factory)
{
    state().factory = std::move(factory);
}

vui::ReportPrintDialog *ReportPrint(QWidget *owner, const QString &docMask,
    const QString &reportMask, const QString &caption, const QVariantList &args, bool noShow)
{
    if (!UserCanPrint()) {
        vui::msgBox(UserNoRightsText, vui::Buttons::Ok, vui::Icon::Exclamation);
        return nullptr;
    }
    // An export offers only the contractor of this print, never one of an earlier print.
    RepMailContextSet(QString(), 0);
    vui::ReportPrintDialog *dlg = nullptr;
    vui::BusyCursor busy;
    Trapped(QStringLiteral("ReportPrint"), [&] {
        // An installed factory wins; otherwise the window catalogue's factory for "rapPrint" is
        // used. If neither gives one, nothing is loaded and nullptr is returned.
        const RepDialogFactory factory = state().factory
            ? state().factory
            : RepDialogFactory(WindowCatalogFactory(kDialogName));
        if (!factory)
            return;
        QWidget *w = vui::windows().load<QWidget>(kDialogName, factory);
        dlg = dynamic_cast<vui::ReportPrintDialog *>(w);
        if (!dlg)
            return;
        // A freshly loaded dialog holds no set yet.
        state().params.assign(1, RepParam());
        state().papers.clear();
        state().titles.clear();
        w->setWindowTitle(caption);

        // A caption without "Raport " hides button 2 and shows button 3 instead.
        if (!caption.contains(QLatin1String("Raport "))) {
            setButton(*dlg, 2, [](QAbstractButton &b) { b.setVisible(false); });
            setButton(*dlg, 3, [](QAbstractButton &b) { b.setVisible(true); });
        }
        dlg->MasSzabDok = docMask;
        dlg->MasSzabRap = reportMask;
        // ParRap takes the first eight args. Extra args are dropped and missing ones are invalid.
        for (int i = 0; i < 8; ++i)
            dlg->ParRap[i] = i < args.size() ? args[i] : QVariant();

        // With no document mask, the document button is disabled, whichever of buttons 2 and 3 is
        // visible is checked, and only report templates are listed.
        if (docMask.isEmpty()) {
            setButton(*dlg, 1, [](QAbstractButton &b) { b.setEnabled(false); });
            for (int n : { 2, 3 })
                if (buttonVisible(*dlg, n))
                    setButton(*dlg, n, [](QAbstractButton &b) { b.setChecked(true); });
            dlg->MasSzab = reportMask;
            RepTemplateList(*dlg);
        } else {
            setButton(*dlg, 1, [](QAbstractButton &b) { b.setChecked(true); });
            dlg->MasSzab = docMask;
            RepTemplateList(*dlg);
            if (reportMask.isEmpty())
                for (int n : { 2, 3 })
                    setButton(*dlg, n, [](QAbstractButton &b) { b.setEnabled(false); });
        }

        const QString opcja = RegReportKeyRead(caption, kOpcja);
        // A remembered "Kartoteka" picks button 3 and "Raport" picks button 2. Anything else gives
        // 0, which means no remembered choice. A choice is applied only if its button is visible.
        const int remembered = opcja == QLatin1String("Kartoteka") ? 3
            : opcja == QLatin1String("Raport")                     ? 2
                                                                   : 0;
        if (remembered && buttonVisible(*dlg, remembered)) {
            setButton(*dlg, remembered, [](QAbstractButton &b) { b.setChecked(true); });
            dlg->UstawPrintSzablony(QStringLiteral("Raport"));
        }
        RepPrintButtons(*dlg);

        if (!noShow) {
            vui::showOwned(w, owner);
            if (vui::KelList *list = dlg->lstSzablon())
                list->setFocus();
        }
    });
    // nullptr without the right to print, without a factory, or when the loaded window is not a
    // ReportPrintDialog.
    return dlg;
}
