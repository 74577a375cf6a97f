#pragma once
// The program's connection on the harness database, selected as a shortlist entry (the user's
// rights need one), for the tests of the company data and register windows.

#include "core/connection.h"
#include "support/currententry.h"
#include "support/uiharness.h"

namespace paramstest {

struct Connected {
    explicit Connected(uitest::UiHarness &h)
        : ok(connect(h))
        , entry(h)
    {
        // Rights with "D" keep a user from the registers: the tests start with the usual ones.
        h.setRights(QStringLiteral("E+W"));
    }
    bool ok = false;

private:
    static bool connect(uitest::UiHarness &h)
    {
        h.db().close();
        return BaseConnect(h.databasePath(), QString(), false, false);
    }
    uitest::CurrentEntry entry;
};

} // namespace paramstest
