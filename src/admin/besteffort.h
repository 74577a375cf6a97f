#pragma once
// One step of a best-effort sequence (a window's load): a step that fails is passed over without
// a report and the sequence goes on.

#include <exception>

namespace admin {

template <class Body> void step(Body &&body)
{
    try {
        body();
    } catch (const std::exception &) {
    }
}

} // namespace admin
