#include "platform/ui/broadcasts.h"

#include "platform/ui/protocols.h"
#include "platform/ui/windows.h"

namespace vui {

namespace {

const QString kParRejSp = QStringLiteral("dlgParRejSp");

void presetRegister(QWidget *w, qint32 currentRegister)
{
    if (w->objectName() != kParRejSp)
        return;
    if (auto *t = dynamic_cast<NumRejestrTarget *>(w))
        t->setNumRejestr(currentRegister);
}

} // namespace

int sendBaseChange(qint32 currentRegister)
{
    const auto filter = anyOf(namePrefixIn({ QStringLiteral("kar"), QStringLiteral("slo"),
                                  QStringLiteral("dok"), QStringLiteral("daj") }),
        nameIn({ kParRejSp }));
    return windows().broadcast<BaseChangeTarget>(
        [currentRegister](BaseChangeTarget &t) {
            if (auto *w = dynamic_cast<QWidget *>(&t))
                presetRegister(w, currentRegister);
            t.BaseChange();
        },
        filter);
}

int sendRejestrChange(qint32 currentRegister)
{
    const auto filter = nameIn({ QStringLiteral("karFADOK"), QStringLiteral("karFAPOZ"),
        QStringLiteral("dokFADOK"), QStringLiteral("dokFAPOZ"), kParRejSp });
    return windows().broadcast<RejestrChangeTarget>(
        [currentRegister](RejestrChangeTarget &t) {
            if (auto *w = dynamic_cast<QWidget *>(&t))
                presetRegister(w, currentRegister);
            t.RejestrChange();
        },
        filter);
}

int sendMonthChange()
{
    return windows().broadcast<MonthChangeTarget>(
        [](MonthChangeTarget &t) { t.MonthChange(); }, tagIs(kTagKartoteka));
}

int sendGridRefresh()
{
    return windows().broadcast<GridRefreshTarget>([](GridRefreshTarget &t) { t.GridRefresh(); },
        namePrefixIn({ QStringLiteral("kar"), QStringLiteral("daj") }));
}

} // namespace vui
