#include "forms_common/progress.h"

#include "platform/ui/host.h"

#include <QProgressBar>

#include <limits>

qint32 ProgressPos = 0;

namespace {

QProgressBar *bar()
{
    vui::MainWindowHost *h = vui::host();
    return h ? h->Probar() : nullptr;
}

// Qt draws a bar whose maximum equals its minimum as a busy indicator that never stops; such a
// range is shown as an empty bar instead.
void setRange(QProgressBar *b, qint32 min, qint32 max)
{
    b->setRange(min, max > min ? max : min + 1);
}

} // namespace

void ProgressStart(qint32 min, qint32 max)
{
    ProgressPos = min;
    if (QProgressBar *b = bar()) {
        setRange(b, min, max);
        b->setValue(min);
    }
}

void ProgressStep()
{
    if (QProgressBar *b = bar())
        b->setValue(ProgressPos); // a value outside the range leaves the bar as it is
    if (ProgressPos < std::numeric_limits<qint32>::max())
        ++ProgressPos;
}

void ProgressReset()
{
    QProgressBar *b = bar();
    ProgressPos = b ? b->minimum() : 0;
    if (b)
        b->setValue(b->minimum());
}
