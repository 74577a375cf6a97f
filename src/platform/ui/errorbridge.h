#pragma once
// Connects the platform's typed errors to the error-report seam: the database layer's errors,
// the settings store's errors and MissingMember keep their numbers, sources and descriptions when
// a trap reports them. installErrorTranslators runs once; trap() installs them itself.

#include "platform/errors/errors.h"

#include <exception>

namespace vui {

void installErrorTranslators();

// The body of a procedure's own trap: records the exception as the current error and reports it
// under the procedure's name ("KarMarkAll", or a window's caption + ":KarRefresh").
void trap(const QString &procedure, const std::exception &e);

// Runs f inside a trap: answers true when it ran through, false after reporting its failure.
template <class F> bool trapped(const QString &procedure, F &&f)
{
    try {
        f();
        return true;
    } catch (const std::exception &e) {
        trap(procedure, e);
        return false;
    }
}

} // namespace vui
