#pragma once
// The error trap of a procedure: runs its body, and on a failure records the current error and
// reports it under the procedure's name. Answers whether the body ran to its end.

#include "core/errorreport.h"
#include "platform/db/error.h"

#include <QString>

#include <exception>

// Records an exception as the current error (a database error keeps its number and source).
void ErrorSetFrom(const std::exception &e);

template <typename Body>
bool Trapped(const QString &procedure, Body &&body, const QString &extra = QString())
{
    try {
        body();
        return true;
    } catch (const std::exception &e) {
        ErrorSetFrom(e);
        ErrorReport(procedure, extra);
        return false;
    }
}
