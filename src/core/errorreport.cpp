#include "core/errorreport.h"

#include "platform/ui/errorbridge.h"

#include <QList>

namespace {

struct Queue {
    ErrorPresenter presenter;
    QList<verrors::ErrorInfo> pending;
    bool showing = false;
    // Set while ErrorReport hands a report to the seam: the handler only queues it, and
    // ErrorReport presents it after the seam has returned, so that a report raised while the
    // dialog is open reaches the handler again instead of the seam's fallback log.
    bool deferred = false;
};

Queue &queue()
{
    static Queue q;
    return q;
}

void presentPending()
{
    Queue &q = queue();
    if (q.showing || !q.presenter)
        return;
    q.showing = true;
    while (!q.pending.isEmpty()) {
        const verrors::ErrorInfo info = q.pending.takeFirst();
        try {
            q.presenter(info);
        } catch (...) {
            // The reporter never fails its caller.
        }
    }
    q.showing = false;
}

} // namespace

void ErrorSet(qint32 number, const QString &source, const QString &description)
{
    verrors::errorSet(number, source, description);
}

void ErrorReport(const QString &procedure, const QString &extra)
{
    const verrors::CurrentError &e = verrors::currentError();
    const verrors::ErrorInfo info { e.number, e.source, e.description, procedure, extra };
    Queue &q = queue();
    if (q.showing) {
        q.pending << info;
        return;
    }
    q.deferred = true;
    try {
        verrors::report(info);
    } catch (...) {
        // A handler that fails loses its report, not the caller's flow.
    }
    q.deferred = false;
    presentPending();
}

void ErrorPresenterInstall(ErrorPresenter presenter)
{
    vui::installErrorTranslators();
    queue().presenter = std::move(presenter);
    verrors::setHandler([](const verrors::ErrorInfo &info) {
        Queue &q = queue();
        q.pending << info;
        if (!q.deferred)
            presentPending();
    });
}

bool ErrorDialogShowing()
{
    return queue().showing;
}
