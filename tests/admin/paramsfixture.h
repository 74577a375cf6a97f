#pragma once
// The program's connection on the harness database, selected as a shortlist entry (the user's
// rights need one), for the tests of the company data and register windows.

#include "core/baselist.h"
#include "core/connection.h"
#include "core/user.h"
#include "platform/ui/kelcombo.h"
#include "support/uiharness.h"

namespace paramstest {

struct Connected {
    explicit Connected(uitest::UiHarness &h)
    {
        h.db().close();
        ok = BaseConnect(h.databasePath(), QString(), false, false);
        BaseListItem item;
        item.Name = QStringLiteral("test.db");
        item.Path = h.databasePath();
        BaseList << item;
        vui::KelCombo *c = h.host().cmbBaza();
        c->setBlockClick(true);
        c->AddEntry(item.Path, QStringLiteral("test"));
        c->setValue(item.Path);
        c->setBlockClick(false);
        UserAccessInstall();
        // Rights with "D" keep a user from the registers: the tests start with the usual ones.
        h.setRights(QStringLiteral("E+W"));
    }
    ~Connected() { BaseList.clear(); }
    bool ok = false;
};

} // namespace paramstest
