/*
 * Implements a modeless find dialog that deletes itself on close. At construction it picks a
 * target window the same way as the filter chooser, lists that window's grid columns behind an
 * "all" entry (-1) and restores the quick flag. Znajdz scans the rows of the target's data source
 * and matches the upper-cased needle as a substring of each field's upper-cased text. The scan
 * either runs straight or yields after every row, so that the grid follows and cancel can set
 * m_stop. m_pastEnd records that a scan ran off the end; grid moves the search did not make, and
 * data refreshes, clear it.
 */
#include "forms_common/dlgznajdz.h"

#include "core/errorreport.h"
#include "core/pointer.h"
#include "core/regstore.h"
#include "forms_common/workyield.h"
#include "platform/text/vb.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/protocols.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

const QString kQuickSetting = QStringLiteral("Szybkie wyszukiwanie");

// Invalid and null values never match. The caller must pass the needle already upper-cased. An
// empty needle matches any non-null value.
bool matches(const QVariant &value, const QString &needle)
{
    if (!value.isValid() || value.isNull())
        return false;
    return vtext::cstr(value).toUpper().contains(needle);
}

} // namespace

DlgZnajdz::DlgZnajdz(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("dlgZnajdz"));
    setWindowTitle(QStringLiteral("Znajdź w tablicy"));
    setModal(false);
    // With WA_DeleteOnClose the destructor runs after closeEvent; m_unloaded keeps unload from
    // saving twice.
    setAttribute(Qt::WA_DeleteOnClose);

    labSzukaj = new QLabel(QStringLiteral("&Znajdź tekst:"), this);
    labSzukaj->setObjectName(QStringLiteral("labSzukaj"));
    txtSzukaj = new QLineEdit(this);
    txtSzukaj->setObjectName(QStringLiteral("txtSzukaj"));
    labSzukaj->setBuddy(txtSzukaj);
    labKolumna = new QLabel(QStringLiteral("&w kolumnie:"), this);
    labKolumna->setObjectName(QStringLiteral("labKolumna"));
    cmbKolumna = new vui::KelCombo(this);
    cmbKolumna->setObjectName(QStringLiteral("cmbKolumna"));
    labKolumna->setBuddy(cmbKolumna);
    cbUkryj = new QCheckBox(QStringLiteral("Szybkie wyszukiwanie (ukryj animację)"), this);
    cbUkryj->setObjectName(QStringLiteral("cbUkryj"));
    cmdSzukaj = new QPushButton(QStringLiteral("Znajdź"), this);
    cmdSzukaj->setObjectName(QStringLiteral("cmdSzukaj"));
    cmdSzukaj->setDefault(true);
    cmdSzukaj->setAutoDefault(true);
    cmdAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    cmdAnuluj->setObjectName(QStringLiteral("cmdAnuluj"));
    // Only Znajdź is auto-default, so Enter always starts a search.
    cmdAnuluj->setAutoDefault(false);

    auto *fields = new QGridLayout;
    fields->addWidget(labSzukaj, 0, 0);
    fields->addWidget(txtSzukaj, 0, 1);
    fields->addWidget(labKolumna, 1, 0);
    fields->addWidget(cmbKolumna, 1, 1);
    fields->addWidget(cbUkryj, 2, 0, 1, 2);
    fields->setColumnStretch(1, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdSzukaj);
    buttons->addWidget(cmdAnuluj);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(cmdSzukaj, &QPushButton::clicked, this, [this] {
        // The quick search does not repaint: the hourglass shows that it runs.
        if (cbUkryj->isChecked())
            PointerHourglass();
        Znajdz();
        PointerDefault();
    });
    connect(cmdAnuluj, &QPushButton::clicked, this, &DlgZnajdz::reject);

    // Load.
    KolumnyWczytaj();
    // The setting is stored as "1" or "0", and only a value of exactly 1 ticks the box.
    cbUkryj->setChecked(vtext::val(RegParProgRead(kQuickSetting, QStringLiteral("0"))) == 1.0);
    PointerDefault();
}

DlgZnajdz::~DlgZnajdz()
{
    unload();
}

void DlgZnajdz::KolumnyWczytaj()
{
    try {
        m_target = nullptr;
        for (QWidget *w : vui::windows().byPrefix(QStringLiteral("daj"))) {
            if (w->isVisible()) {
                m_target = w;
                break;
            }
        }
        if (!m_target)
            m_target = vui::windows().activeWindow();
    } catch (const std::exception &) {
    }
    cmbKolumna->Clear();
    // Entry -1 stands for all fields; every other entry carries a grid column index, which Znajdz
    // uses directly as the data source's field index.
    cmbKolumna->AddEntry(-1, QStringLiteral("... (wszystkie)"));
    try {
        auto *list = dynamic_cast<vui::ListWindow *>(m_target.data());
        vui::DataGrid *grid = list ? list->grid() : nullptr;
        if (grid) {
            for (int c = 0; c < grid->columnCount(); ++c)
                cmbKolumna->AddEntry(c, grid->columnCaption(c));
            // A row the user moves to, or new rows, start the next search afresh.
            m_grid = grid;
            // m_moving tells apart the row moves Znajdz makes itself, which must not count as the
            // user moving.
            connect(grid, &vui::DataGrid::rowColChange, this, [this](int, int) {
                if (!m_moving)
                    forgetEnd();
            });
            if (vui::QueryListModel *data = list->DataSource())
                connect(data, &vui::QueryListModel::refreshed, this, &DlgZnajdz::forgetEnd);
        }
    } catch (const std::exception &) {
    }
    cmbKolumna->setValue(-1);
}

void DlgZnajdz::forgetEnd()
{
    m_pastEnd = false;
}

void DlgZnajdz::Znajdz()
{
    // While a slow search yields, a second click can call in again, and this guard ignores it.
    if (m_searching)
        return;
    vui::DataGrid *grid = nullptr;
    vui::QueryListModel *data = nullptr;
    try {
        if (auto *list = dynamic_cast<vui::ListWindow *>(m_target.data())) {
            grid = list->grid();
            data = list->DataSource();
        }
    } catch (const std::exception &) {
    }
    // A missing grid or data source is reported as the missing member "grid".
    if (!grid || !data) {
        const vui::MissingMember missing(QStringLiteral("grid"));
        ErrorSet(missing.number(), verrors::kProgramSource, missing.description());
        ErrorReport(QStringLiteral("Znajdź"));
        return;
    }
    m_searching = true;
    m_stop = false;
    const QPointer<vui::DataGrid> guard(grid);
    const int rows = data->rowCount();

    // With m_pastEnd set, pos starts at rows and goes straight to the wrap question. Otherwise the
    // search starts at the current row, or one below it when that row's bookmark is the last
    // selected one. For example, if the last find added row 4's bookmark, the next search starts
    // at row 5.
    int pos = rows;
    if (!m_pastEnd) {
        pos = grid->row() < 0 ? 0 : grid->row();
        const QVariantList marked = grid->selBookmarks();
        if (!marked.isEmpty() && grid->row() >= 0 && marked.last() == grid->bookmark())
            ++pos;
    }
    m_pastEnd = false;
    // Answering No leaves pos at rows, so the loop does not run; that beeps and sets m_pastEnd
    // again. An empty table asks this question too.
    if (pos >= rows) {
        const vui::Answer a = vui::msgBox(
            QStringLiteral("Osiągnięty został ostatni wiersz tabeli. Chcesz rozpocząć "
                           "przesukiwanie od początku tabeli?"),
            vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::NoAnswer, QString(), this);
        if (a == vui::Answer::Yes)
            pos = 0;
    }

    // With a field count of 0, last is -1 and no field is compared.
    int first = 0;
    int last = data->fieldCount() - 1;
    const QVariant column = cmbKolumna->Value();
    if (column.isValid() && !column.isNull() && column.toInt() >= 0)
        first = last = column.toInt();
    const QString needle = txtSzukaj->text().toUpper();
    const bool quick = cbUkryj->isChecked();

    bool found = false;
    {
        // Slow search: the grid follows and the cancel button and the close box can act.
        std::optional<WorkYield> work;
        if (!quick)
            work.emplace(QList<QWidget *> { this });
        while (pos < rows && !found) {
            for (int f = first; f <= last && !found; ++f) {
                try {
                    found = matches(data->value(pos, f), needle);
                } catch (const std::exception &) {
                    // A field that cannot be read is passed over.
                }
            }
            if (!found)
                ++pos;
            if (work) {
                // The grid is moved only while pos is still a row, and the guard is checked again
                // after yielding because the list can close meanwhile.
                if (pos < rows && guard) {
                    m_moving = true;
                    guard->setRow(pos);
                    m_moving = false;
                }
                work->yield();
                if (!guard) // the list went away meanwhile
                    break;
            }
            // m_stop is set by reject or closeEvent during a yield; the search then ends unfound
            // at the current pos.
            if (m_stop)
                break;
        }
    }

    // Removing the found row's bookmark and adding it back makes it the last selected one, which
    // the start rule above looks for.
    if (found && guard) {
        m_moving = true;
        guard->setRow(pos);
        m_moving = false;
        // The found row is added last, so that the next search starts below it.
        const QVariant mark = guard->bookmark();
        const qsizetype at = guard->selBookmarks().indexOf(mark);
        if (at >= 0)
            guard->removeSelBookmark(int(at));
        guard->addSelBookmark(mark);
    } else {
        QApplication::beep();
        // A stopped search that had not reached the end leaves m_pastEnd false.
        m_pastEnd = pos >= rows;
    }
    m_searching = false;
}

void DlgZnajdz::reject()
{
    // During a search Anuluj only stops it, and the dialog stays open.
    if (m_searching) {
        m_stop = true;
        return;
    }
    vui::unloadWindow(this);
}

void DlgZnajdz::closeEvent(QCloseEvent *event)
{
    // The close box is refused while searching but stops the search, so a second close succeeds.
    if (m_searching) {
        m_stop = true;
        event->ignore();
        return;
    }
    unload();
    event->accept();
}

// Runs once, from closeEvent or the destructor, and stores the quick flag as "1" or "0".
void DlgZnajdz::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_target = nullptr;
    RegParProgSave(kQuickSetting, cbUkryj->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void ZnajdzShow()
{
    vui::MainWindowHost *h = vui::host();
    PointerHourglass();
    if (h) {
        if (QWidget *child = h->activeChild())
            child->setFocus();
    }
    // Unlike FiltrUstawShow there is no check of a menu action. The dialog is not unloaded here;
    // it lives until closed.
    DlgZnajdz *dlg = vui::windows().load<DlgZnajdz>(
        QStringLiteral("dlgZnajdz"), [] { return new DlgZnajdz(); });
    PointerDefault();
    if (dlg)
        vui::showOwned(dlg, h ? h->window() : nullptr);
}
