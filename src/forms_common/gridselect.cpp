#include "forms_common/gridselect.h"

#include "core/errorreport.h"
#include "core/pointer.h"
#include "forms_common/copytext.h"
#include "forms_common/inputdialogs.h"
#include "forms_common/progress.h"
#include "forms_common/workyield.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/prompts.h"
#include "platform/ui/protocols.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>

namespace {

struct ActiveList {
    vui::DataGrid *grid = nullptr;
    vui::QueryListModel *data = nullptr;
};

// The grid and data source of the active window; both null when it is no list window or lacks
// either.
ActiveList activeList()
{
    ActiveList out;
    try {
        auto *list = dynamic_cast<vui::ListWindow *>(vui::windows().activeWindow());
        if (list) {
            out.grid = list->grid();
            out.data = list->DataSource();
        }
    } catch (const std::exception &) {
    }
    if (!out.grid || !out.data)
        return {};
    return out;
}

// The view and the current row of a grid, put back after work that moves them.
class KeepView {
public:
    explicit KeepView(vui::DataGrid *grid)
        : m_grid(grid)
        , m_top(grid->topRow())
        , m_row(grid->row())
    {
    }
    void restore()
    {
        m_grid->setTopRow(m_top);
        if (m_row >= 0)
            m_grid->setRow(m_row);
    }

private:
    vui::DataGrid *m_grid;
    int m_top;
    int m_row;
};

bool g_copying = false;

} // namespace

void KarMarkAll()
{
    const ActiveList list = activeList();
    if (!list.grid) {
        const vui::MissingMember missing(QStringLiteral("grid"));
        ErrorSet(missing.number(), verrors::kProgramSource, missing.description());
        ErrorReport(QStringLiteral("KarMarkAll"));
        PointerDefault();
        StatusText(QString());
        return;
    }
    PointerHourglass();
    StatusText(QStringLiteral("Zaznaczanie wierszy..."));
    try {
        KeepView view(list.grid);
        list.grid->markAllRows();
        view.restore();
    } catch (const std::exception &) {
        // A record set that cannot be read ends the walk.
    }
    PointerDefault();
    StatusText(QString());
}

void GridRowSelect(vui::DataGrid *grid, double y)
{
    if (!grid)
        return;
    try {
        const int row = grid->rowAtY(vui::twipsToPixels(grid, y));
        if (row < 0)
            return;
        grid->setRow(row);
        grid->addSelBookmark(grid->bookmark());
    } catch (const std::exception &) {
    }
}

namespace {

const QString kCopyStatus = QStringLiteral("Kopiowanie wierszy do schowka ");

// Every record of the data source, every field; Esc asks whether to stop.
void copyAllRecords(vui::QueryListModel *data, QString &text)
{
    const int recordCount = data->rowCount();
    const int fields = data->fieldCount();
    ProgressStart(0, recordCount);
    WorkYield work;
    QElapsedTimer sinceYield;
    sinceYield.start();
    int copied = 0;
    for (int r = 0; r < recordCount; ++r) {
        for (int f = 0; f < fields; ++f) {
            text += CopyCellText(data->value(r, f));
            text += QLatin1Char('\t');
        }
        text += QLatin1String("\r\n");
        ProgressStep();
        // The window is repainted and Esc is read a few times a second, not for every record.
        const bool poll = r == 0 || sinceYield.elapsed() >= 50;
        if (poll) {
            sinceYield.restart();
            if (work.yield()) {
                work.clearStop();
                work.setSuspended(true);
                const vui::Answer a = vui::msgBox(QStringLiteral("Przerwać kopiowanie wierszy?"),
                    vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No,
                    QStringLiteral("kopiowanie wierszy do schowka"));
                work.setSuspended(false);
                if (a == vui::Answer::Yes)
                    break;
            }
        }
        ++copied;
        if (poll) {
            StatusText(kCopyStatus
                + QStringLiteral("%1/%2 - naciśnij ESC aby przerwać").arg(copied).arg(recordCount));
        }
    }
}

// The selected rows in the order they were selected, every grid column.
void copySelectedRows(vui::DataGrid *grid, QString &text)
{
    const QVariantList marked = grid->selBookmarks();
    const int columns = grid->columnCount();
    ProgressStart(0, int(marked.size()));
    WorkYield work({}, 0);
    QElapsedTimer sinceYield;
    sinceYield.start();
    for (const QVariant &bookmark : marked) {
        for (int c = 0; c < columns; ++c) {
            text += CopyCellText(grid->cellValue(c, bookmark));
            text += QLatin1Char('\t');
        }
        text += QLatin1String("\r\n");
        ProgressStep();
        if (sinceYield.elapsed() >= 50) {
            sinceYield.restart();
            work.yield();
        }
    }
}

} // namespace

void KarCopyRows()
{
    if (g_copying)
        return;
    StatusText(QStringLiteral("Kopiowanie wierszy do schowka...."));
    const ActiveList list = activeList();
    if (!list.grid) {
        PointerDefault();
        StatusText(QString());
        return;
    }
    g_copying = true;
    PointerHourglass();
    try {
        KeepView view(list.grid);
        QString text;
        for (int c = 0; c < list.grid->columnCount(); ++c) {
            text += list.grid->columnCaption(c);
            text += QLatin1Char('\t');
        }
        text += QLatin1String("\r\n");
        try {
            if (list.data->rowCount() == list.grid->selBookmarkCount())
                copyAllRecords(list.data, text);
            else
                copySelectedRows(list.grid, text);
        } catch (const std::exception &) {
            // A record set that cannot be read ends the walk; the rows read so far are copied.
        }
        list.grid->clearSelBookmarks();
        view.restore();
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
    } catch (const std::exception &) {
        // The copy reports nothing.
    }
    ProgressReset();
    PointerDefault();
    StatusText(QString());
    g_copying = false;
}
