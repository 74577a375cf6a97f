#include "forms_common/layouts.h"

#include "core/autorefresh.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "forms_common/coolbar.h"
#include "forms_common/keylevel.h"
#include "forms_common/sumsrow.h"
#include "platform/text/vb.h"
#include "platform/ui/cursor.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/host.h"
#include "platform/ui/twips.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScreen>

namespace {

int g_screenWidth = 0;

constexpr int kLastBandTwips = 5000;
constexpr int kMinRowHeightTwips = 227;

QString layoutKey(const QString &prefix, const QString &caption)
{
    return RegSettings().ProgramKey + QLatin1Char('\\') + prefix + KeyLevel(caption)
        + QLatin1Char('\\') + QString::number(LayoutScreenWidth());
}

QString switchName(const QString &caption)
{
    return QStringLiteral("Kol ") + caption;
}

QString columnValue(int column)
{
    return QStringLiteral("Kol %1 Width").arg(column);
}

// The column layout is switched off after a failure, so that it is not applied again until it
// is saved anew.
void columnsFailed(const std::exception &e, const QString &procedure, const QString &caption, int n)
{
    ErrorSetFrom(e);
    ErrorReport(procedure + QLatin1Char(':') + caption + QLatin1Char(':') + QString::number(n));
    try {
        RegSave(RegSettings().ProgramKey, switchName(caption), QStringLiteral("0"));
    } catch (const std::exception &) {
    }
}

void letBarLayOut()
{
    AutoRefreshPause pause;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

int LayoutScreenWidth()
{
    if (g_screenWidth > 0)
        return g_screenWidth;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

void SetLayoutScreenWidth(int pixels)
{
    g_screenWidth = qMax(0, pixels);
}

std::optional<qint64> LayoutNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))"));
    const auto m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const double v = vtext::roundHalfEven(m.captured(1).toDouble(), 0);
    if (v > 2147483647.0 || v < -2147483648.0)
        return std::nullopt;
    return qint64(v);
}

void BarsSetWidth(CoolBar *bar, const QString &caption, int rows)
{
    if (!bar)
        return;
    bool set = false;
    try {
        const QString key = layoutKey(QStringLiteral("Bar "), caption);
        for (int n = 1; n <= bar->bandCount(); ++n) {
            const qint64 width = LayoutNumber(
                RegRead(key, QStringLiteral("Bar %1 Width").arg(n), QStringLiteral("0")))
                                     .value_or(0);
            if (width > 0) {
                bar->setBandWidth(n, int(width));
                set = true;
            }
        }
    } catch (const std::exception &) {
        // A band the store cannot give keeps its width.
    }
    if (bar->rowCount() > rows) {
        for (int n = 1; n <= bar->bandCount(); ++n)
            bar->setBandWidth(n, bar->bandMinWidth(n));
        set = true;
    }
    if (!set && bar->bandCount() > 0) {
        // The wide last band must not push itself into a row of its own.
        const int last = bar->bandCount();
        const int designed = bar->bandWidth(last);
        bar->setBandWidth(last, kLastBandTwips);
        if (bar->rowCount() > rows)
            bar->setBandWidth(last, designed);
    }
    letBarLayOut();
}

void BarsSaveWidth(CoolBar *bar, const QString &caption)
{
    if (!bar)
        return;
    const QString key = layoutKey(QStringLiteral("Bar "), caption);
    for (int n = 1; n <= bar->bandCount(); ++n) {
        try {
            RegSave(key, QStringLiteral("Bar %1 Width").arg(n), QString::number(bar->bandWidth(n)));
        } catch (const std::exception &) {
        }
    }
}

void ColumnsSetWidth(vui::DataGrid *grid, const QString &caption)
{
    if (!grid)
        return;
    int n = 0;
    try {
        if (RegRead(RegSettings().ProgramKey, switchName(caption), QStringLiteral("0"))
            != QLatin1String("1"))
            return;
        const QString key = layoutKey(QStringLiteral("Kol "), caption);
        for (n = 0; n < grid->columnCount(); ++n) {
            const std::optional<qint64> width
                = LayoutNumber(RegRead(key, columnValue(n), QStringLiteral("-1")));
            if (!width)
                continue; // not a number: the column stays as designed
            if (*width > 0) {
                grid->setColumnWidthTwips(n, int(*width));
                grid->setColumnVisible(n, true);
            } else if (*width == 0) {
                grid->setColumnVisible(n, false);
            }
        }
        const qint64 rowHeight
            = LayoutNumber(RegRead(key, QStringLiteral("Row Height"), QStringLiteral("0")))
                  .value_or(0);
        if (rowHeight >= kMinRowHeightTwips) {
            const int pixels = vui::twipsToPixels(grid, double(rowHeight));
            QHeaderView *rows = grid->verticalHeader();
            rows->setMinimumSectionSize(qMin(rows->minimumSectionSize(), pixels));
            rows->setDefaultSectionSize(pixels);
        }
    } catch (const std::exception &e) {
        columnsFailed(e, QStringLiteral("ColumnsSetWidth"), caption, n);
    }
}

void ColumnsSaveWidth(vui::DataGrid *grid, const QString &caption, const QString &option)
{
    if (!grid)
        return;
    int n = 0;
    try {
        RegSave(RegSettings().ProgramKey, switchName(caption), option);
        if (option != QLatin1String("1"))
            return;
        const QString key = layoutKey(QStringLiteral("Kol "), caption);
        for (n = 0; n < grid->columnCount(); ++n) {
            const int width = grid->isColumnVisible(n) ? grid->columnWidthTwips(n) : 0;
            RegSave(key, columnValue(n), QString::number(width));
        }
        RegSave(key, QStringLiteral("Row Height"),
            QString::number(qRound(vui::pixelsToTwips(grid, grid->rowHeightPixels()))));
    } catch (const std::exception &e) {
        columnsFailed(e, QStringLiteral("ColumnsSaveWidth"), caption, n);
    }
}

void FiltrStatusShow(const QString &condition, const QString &text, QWidget *window)
{
    Q_UNUSED(condition);
    vui::MainWindowHost *h = vui::host();
    if (h) {
        if (text.isEmpty()) {
            h->setStatusText(QString());
            h->setFilterPanelEnabled(false);
        } else {
            // Called while the list's frame is frozen too (a list brought to the front, a
            // broadcast): the hold gives back the list's own switch, never the frame's state.
            const vui::UpdatesHeld held(window);
            h->setFilterPanelEnabled(true);
            h->setStatusText(QStringLiteral("Filtr: ") + text);
            AutoRefreshPause pause;
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    MenuSumujSync();
}
