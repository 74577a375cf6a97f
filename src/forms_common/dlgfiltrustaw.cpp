/*
 * Implements the filter chooser for one target window, taken once at construction as the first
 * visible window listed under the "daj" prefix, else the active window. The list shows the filter
 * names stored under the target's section, and every button state follows from that list via
 * RefreshFiltr. Applying reads the selected filter's conditions, builds SQL from them against the
 * target's data-source query, puts the parameters on the target and refreshes it. Editing opens
 * DlgFiltrEdycja modally, then refreshes the list and reselects. FiltrUstawShow loads the dialog,
 * shows it modally and unloads it afterwards.
 */
#include "forms_common/dlgfiltrustaw.h"

#include "core/errorreport.h"
#include "core/pointer.h"
#include "forms_common/dlgfiltredycja.h"
#include "platform/ui/host.h"
#include "platform/ui/kellist.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/protocols.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QAction>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kCaption = QStringLiteral("Wybierz filtr");

// The result may be null or a window that is not a ListWindow; section, UtworzFiltr and apply each
// test for that.
QWidget *chooseTarget()
{
    for (QWidget *w : vui::windows().byPrefix(QStringLiteral("daj"))) {
        if (w->isVisible())
            return w;
    }
    return vui::windows().activeWindow();
}

} // namespace

DlgFiltrUstaw::DlgFiltrUstaw(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("dlgFiltrUstaw"));
    setWindowTitle(kCaption);
    lstFiltr = new vui::KelList(this);
    lstFiltr->setObjectName(QStringLiteral("lstFiltr"));
    cmdOK = vui::button(this, "cmdOK", QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdZastosuj = vui::button(this, "cmdZastosuj", QStringLiteral("&Zastosuj"));
    cmdAnuluj = vui::button(this, "cmdAnuluj", QStringLiteral("Anuluj"));
    cmdNowy = vui::button(this, "cmdNowy", QStringLiteral("&Nowy"));
    cmdPopraw = vui::button(this, "cmdPopraw", QStringLiteral("&Popraw"));
    cmdUsun = vui::button(this, "cmdUsun", QStringLiteral("&Usuń"));

    auto *layout = new QGridLayout(this);
    // The list spans rows 0 to 6 of column 0, and row 3 stays empty so that the edit buttons sit
    // apart from OK, Zastosuj and Anuluj.
    layout->addWidget(lstFiltr, 0, 0, 7, 1);
    layout->addWidget(cmdOK, 0, 1);
    layout->addWidget(cmdZastosuj, 1, 1);
    layout->addWidget(cmdAnuluj, 2, 1);
    layout->addWidget(cmdNowy, 4, 1);
    layout->addWidget(cmdPopraw, 5, 1);
    layout->addWidget(cmdUsun, 6, 1);
    layout->setColumnStretch(0, 1);
    setMinimumSize(420, 260);

    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (apply())
            accept();
    });
    // Activating an entry goes through cmdOK's click, so it applies and closes exactly as OK
    // would, and does nothing while RefreshFiltr keeps OK disabled.
    connect(lstFiltr, &vui::KelList::activatedEntry, cmdOK, &QPushButton::click);
    connect(cmdZastosuj, &QPushButton::clicked, this, [this] { apply(); });
    connect(cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdNowy, &QPushButton::clicked, this, [this] { edit(QStringLiteral("Nowy")); });
    connect(cmdPopraw, &QPushButton::clicked, this, [this] { edit(QStringLiteral("Popraw")); });
    connect(cmdUsun, &QPushButton::clicked, this, &DlgFiltrUstaw::remove);

    // Load.
    m_target = chooseTarget();
    // The target must already be set here, because RefreshFiltr reads the list from the target's
    // section.
    RefreshFiltr();
    PointerDefault();
}

// An empty result means that there are no stored filters: the target is gone, it is not a
// ListWindow, or RegSection threw.
QString DlgFiltrUstaw::section() const
{
    // A window without a filter section has no stored filters.
    auto *list = dynamic_cast<vui::ListWindow *>(m_target.data());
    if (!list)
        return QString();
    try {
        return list->RegSection();
    } catch (const std::exception &) {
        return QString();
    }
}

// Store errors are swallowed and leave the list empty, which disables OK, Usuń and Popraw;
// otherwise the first entry is selected so that OK has something to apply.
void DlgFiltrUstaw::RefreshFiltr()
{
    lstFiltr->Clear();
    try {
        const QString s = section();
        if (!s.isEmpty()) {
            for (const QString &name : FilterNames(s))
                lstFiltr->AddEntry(name, name);
            if (lstFiltr->entryCount() > 0)
                lstFiltr->setListIndex(0);
        }
    } catch (const std::exception &) {
    }
    const bool any = lstFiltr->entryCount() > 0;
    cmdOK->setEnabled(any);
    cmdUsun->setEnabled(any);
    cmdPopraw->setEnabled(any);
}

// Returns false without a section or current entry, when the stored filter yields no conditions,
// when building throws, or when both built clauses come out empty.
bool DlgFiltrUstaw::UtworzFiltr(FilterSql &sql)
{
    const QString s = section();
    if (s.isEmpty() || !lstFiltr->hasCurrent())
        return false;
    QList<FilterCondition> conditions;
    try {
        conditions = FilterRead(s, lstFiltr->Value().toString());
    } catch (const std::exception &) {
    }
    // A filter that cannot be read counts as empty, with no message.
    if (conditions.isEmpty())
        return false;
    try {
        vui::QuerySpec query;
        // Without a data source the query stays default-constructed and the SQL is built against
        // that.
        if (auto *list = dynamic_cast<vui::ListWindow *>(m_target.data())) {
            if (vui::QueryListModel *data = list->DataSource())
                query = data->query();
        }
        sql = FilterBuildSql(conditions, query);
    } catch (const FilterError &e) {
        // A FilterError is reported with its own number; any other exception is reported through
        // errorSet.
        ErrorSet(FilterError::kNumber, verrors::kProgramSource, e.description());
        ErrorReport(kCaption + QStringLiteral(":UtwórzFiltr"));
        return false;
    } catch (const std::exception &e) {
        verrors::errorSet(e);
        ErrorReport(kCaption + QStringLiteral(":UtwórzFiltr"));
        return false;
    }
    return !sql.where.isEmpty() || !sql.having.isEmpty();
}

bool DlgFiltrUstaw::apply()
{
    FilterSql sql;
    if (!UtworzFiltr(sql))
        return false;
    auto *list = dynamic_cast<vui::ListWindow *>(m_target.data());
    // After UtworzFiltr succeeds this returns true even if the refresh throws; a throwing step
    // falls back to KarRefresh(false), and a failure of that is ignored too.
    try {
        if (!list)
            throw vui::MissingMember(QStringLiteral("KarRefresh"));
        // Both parameter sets go onto the target before KarRefresh uses the clauses.
        UserFilterParamsSet(m_target, sql.where, sql.whereParams);
        UserFilterParamsSet(m_target, sql.having, sql.havingParams);
        list->KarRefresh(true, sql.where, sql.having, sql.opis, lstFiltr->Value().toString());
    } catch (const std::exception &) {
        try {
            if (list)
                list->KarRefresh(false);
        } catch (const std::exception &) {
        }
    }
    return true;
}

void DlgFiltrUstaw::edit(const QString &opcja)
{
    const bool nowy = opcja == QLatin1String("Nowy");
    const QString selected = lstFiltr->hasCurrent() ? lstFiltr->Value().toString() : QString();
    // "Popraw" needs a selection; "Nowy" passes an empty filter name.
    if (!nowy && selected.isEmpty())
        return;
    PointerHourglass();
    QPointer<DlgFiltrEdycja> editor;
    try {
        editor = vui::windows().load<DlgFiltrEdycja>(
            QStringLiteral("dlgFiltrEdycja"), [this] { return new DlgFiltrEdycja(this); });
        if (editor) {
            // The editor is placed 300 twips to the left of this dialog and 300 twips below it.
            editor->move(x() - vui::twipsToPixels(this, 300), y() + vui::twipsToPixels(this, 300));
            editor->Odczyt(opcja, m_target, nowy ? QString() : selected);
        }
    } catch (const std::exception &) {
    }
    PointerDefault();
    if (!editor)
        return;
    try {
        vui::showModal(editor, this);
    } catch (const std::exception &) {
    }
    // A renamed filter is selected under its new name.
    const QString name = editor ? editor->txtNazwa->text() : QString();
    RefreshFiltr();
    // If the editor's name is not in the refreshed list, "Popraw" falls back to the former
    // selection, while "Nowy" keeps the first entry that RefreshFiltr selected.
    if (!lstFiltr->setText(name) && !nowy)
        lstFiltr->setText(selected);
    // The QPointer is null if the editor was destroyed while it was shown, so unloading is skipped
    // then.
    if (editor)
        vui::unloadWindow(editor);
}

void DlgFiltrUstaw::remove()
{
    const QString name = lstFiltr->hasCurrent() ? lstFiltr->Value().toString() : QString();
    // The question is asked even with no selection; in that case the name test after the answer
    // makes "Yes" do nothing.
    const vui::Answer a = vui::msgBox(QStringLiteral("Filtr: ") + name
            + QStringLiteral(" zostanie usunięty z listy. Usunąć filtr?"),
        vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::NoAnswer, QString(), this);
    if (a != vui::Answer::Yes || name.isEmpty())
        return;
    try {
        // Deletion errors are ignored and the list is refreshed either way.
        FilterDelete(section(), name);
    } catch (const std::exception &) {
    }
    RefreshFiltr();
}

void FiltrUstawShow()
{
    vui::MainWindowHost *h = vui::host();
    if (h) {
        QAction *item = h->action(QStringLiteral("mnuKarFiltr"));
        // A disabled "mnuKarFiltr" action blocks the dialog; with no host it opens without a
        // parent.
        if (item && !item->isEnabled())
            return;
    }
    PointerHourglass();
    QPointer<DlgFiltrUstaw> dlg;
    try {
        if (h) {
            // The active child gets focus before the dialog is built, since the constructor takes
            // its target from the window list at that moment.
            if (QWidget *child = h->activeChild())
                child->setFocus();
        }
        dlg = vui::windows().load<DlgFiltrUstaw>(QStringLiteral("dlgFiltrUstaw"),
            [h] { return new DlgFiltrUstaw(h ? h->window() : nullptr); });
        PointerDefault();
        if (dlg)
            vui::showModal(dlg, h ? h->window() : nullptr);
    } catch (const std::exception &) {
        PointerDefault();
    }
    if (dlg)
        vui::unloadWindow(dlg);
}
