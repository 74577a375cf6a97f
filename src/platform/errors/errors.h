#pragma once
// The error-report seam of the whole program. A procedure that traps its own failure records
// the current error (number, source, description) and reports it with its own name; the handler
// registered at start decides how the report reaches the user (the error dialog and the error
// log of the application core). Until a handler is registered a report is only logged, so that
// libraries below the core can report without depending on it. Tests install a recorder.

#include <QList>
#include <QString>

#include <exception>
#include <functional>

namespace verrors {

// One report: the current error and the procedure that trapped it.
struct ErrorInfo {
    qint32 number = 0;
    QString source;
    QString description;
    QString procedure;
    QString extra;

    bool operator==(const ErrorInfo &) const = default;
};

using Handler = std::function<void(const ErrorInfo &)>;

// Installs the handler and answers the one it replaces; an empty handler restores the default,
// which writes the report to the log (qWarning).
Handler setHandler(Handler handler);

// The error a trap is handling, as the run time kept it between the failure and the report.
struct CurrentError {
    qint32 number = 0;
    QString source;
    QString description;
};

void errorSet(qint32 number, const QString &source, const QString &description);
// Takes number, source and description from the exception when it is one of the platform's
// typed errors (a translator registered with addTranslator recognised it); any other exception
// gives the number 0, the source "Velonis" and its what() text.
void errorSet(const std::exception &e);
const CurrentError &currentError();
void errorClear();

// Reports the current error under the procedure's name (a window passes its caption, a colon and
// the procedure's name; a module procedure the bare name).
void errorReport(const QString &procedure, const QString &extra = QString());
// errorSet(e) followed by errorReport(procedure): the usual body of a trap.
void reportException(const QString &procedure, const std::exception &e);
// Sends one report as it stands.
void report(const ErrorInfo &info);

// A translator answers true after filling number, source and description from an exception type
// it knows. Libraries with typed errors register one (the database layer's through the ui layer).
using Translator = std::function<bool(const std::exception &, CurrentError &)>;
void addTranslator(Translator translator);
// The translator of an error type that carries its own number(), source() and description().
template <class E> void addTranslatorFor()
{
    addTranslator([](const std::exception &e, CurrentError &out) {
        if (const auto *typed = dynamic_cast<const E *>(&e)) {
            out = { typed->number(), typed->source(), typed->description() };
            return true;
        }
        return false;
    });
}

// The program's own source name for errors that are not the database engine's.
inline const QString kProgramSource = QStringLiteral("Velonis");

// Records every report while it lives and restores the previous handler afterwards: for tests.
class Recorder {
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    const QList<ErrorInfo> &reports() const { return m_reports; }
    QStringList procedures() const;
    void clear() { m_reports.clear(); }

private:
    QList<ErrorInfo> m_reports;
    Handler m_previous;
};

} // namespace verrors
