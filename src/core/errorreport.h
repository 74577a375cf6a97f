#pragma once
// The error-report seam: a procedure that traps its own failure records the current error with
// ErrorSet and hands it to ErrorReport with its own name. The handler decides how the report is
// shown; the default one only logs it, the error dialog installs the real one.

#include <QString>

#include <functional>

struct ErrorInfo {
    qint32 number = 0;
    QString source;
    QString description;
    QString procedure;
    QString extra;
};

using ErrorHandler = std::function<void(const ErrorInfo &)>;

// Replaces the handler; an empty handler restores the default (qWarning).
void SetErrorHandler(ErrorHandler handler);

// Records the current error, as a trap does before it reports.
void ErrorSet(qint32 number, const QString &source, const QString &description);

// Reports the current error under the name of the trapping procedure.
void ErrorReport(const QString &procedure, const QString &extra = QString());
