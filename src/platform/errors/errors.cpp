/*
 * Keeps three process-wide pieces of state, each a function-local static: the current error, the
 * translator list and the report handler. errorSet fills the current error, directly or through
 * the first translator that recognises an exception, and errorReport turns it into an ErrorInfo
 * for report. report hands it to the handler, or logs it when none is installed. Recorder installs
 * a collecting handler and puts the previous one back when destroyed.
 */
#include "platform/errors/errors.h"

#include <QDebug>
#include <QStringList>

#include <vector>

namespace verrors {

namespace {

Handler &handlerSlot()
{
    static Handler h;
    return h;
}

CurrentError &current()
{
    static CurrentError e;
    return e;
}

std::vector<Translator> &translators()
{
    static std::vector<Translator> t;
    return t;
}

} // namespace

Handler setHandler(Handler handler)
{
    // The old handler is moved out before the new one goes in, so the caller can restore it later.
    Handler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

void errorSet(qint32 number, const QString &source, const QString &description)
{
    current() = CurrentError { number, source, description };
}

void errorSet(const std::exception &e)
{
    CurrentError info;
    // Translators are asked in the order they were registered; empty entries are skipped, and the
    // first to answer true wins.
    for (const Translator &t : translators()) {
        if (t && t(e, info)) {
            current() = info;
            return;
        }
    }
    current() = CurrentError { 0, kProgramSource, QString::fromLocal8Bit(e.what()) };
}

const CurrentError &currentError()
{
    return current();
}

void errorClear()
{
    current() = CurrentError();
}

void report(const ErrorInfo &info)
{
    // A handler that reports again must not recurse into itself: the nested report is logged.
    static bool busy = false;
    // A report made from inside the handler finds busy set and goes to the log instead. The flag
    // is cleared before rethrowing, so a handler that throws does not silence later reports.
    if (handlerSlot() && !busy) {
        busy = true;
        try {
            handlerSlot()(info);
        } catch (...) {
            busy = false;
            throw;
        }
        busy = false;
        return;
    }
    qWarning().noquote() << QStringLiteral("%1 [%2] (%3 %4)")
                                .arg(info.description, info.procedure, info.source)
                                .arg(info.number);
}

void errorReport(const QString &procedure, const QString &extra)
{
    const CurrentError &e = current();
    report(ErrorInfo { e.number, e.source, e.description, procedure, extra });
}

void reportException(const QString &procedure, const std::exception &e)
{
    errorSet(e);
    errorReport(procedure);
}

void addTranslator(Translator translator)
{
    translators().push_back(std::move(translator));
}

Recorder::Recorder()
{
    // The lambda holds this, so nested recorders must be destroyed in the reverse order of their
    // creation.
    m_previous = setHandler([this](const ErrorInfo &info) { m_reports << info; });
}

Recorder::~Recorder()
{
    setHandler(std::move(m_previous));
}

QStringList Recorder::procedures() const
{
    QStringList names;
    for (const ErrorInfo &r : m_reports)
        names << r.procedure;
    return names;
}

} // namespace verrors
