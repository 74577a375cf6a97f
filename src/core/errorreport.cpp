#include "core/errorreport.h"

#include <QDebug>

namespace {

struct CurrentError {
    qint32 number = 0;
    QString source;
    QString description;
};

CurrentError &current()
{
    static CurrentError error;
    return error;
}

ErrorHandler &handler()
{
    static ErrorHandler h;
    return h;
}

} // namespace

void SetErrorHandler(ErrorHandler h)
{
    handler() = std::move(h);
}

void ErrorSet(qint32 number, const QString &source, const QString &description)
{
    current() = CurrentError { number, source, description };
}

void ErrorReport(const QString &procedure, const QString &extra)
{
    const CurrentError &e = current();
    const ErrorInfo info { e.number, e.source, e.description, procedure, extra };
    if (handler()) {
        handler()(info);
        return;
    }
    qWarning().noquote() << QStringLiteral("%1 [%2] (%3 %4)")
                                .arg(info.description, info.procedure, info.source)
                                .arg(info.number);
}
