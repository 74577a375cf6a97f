#pragma once
// The harness database made the selected shortlist entry while it lives, as the user's rights
// need one; the shortlist is emptied again when it ends.

#include "core/baselist.h"
#include "core/user.h"
#include "platform/ui/kelcombo.h"
#include "support/uiharness.h"

namespace uitest {

struct CurrentEntry {
    explicit CurrentEntry(UiHarness &h)
    {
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
    }
    ~CurrentEntry() { BaseList.clear(); }
    CurrentEntry(const CurrentEntry &) = delete;
    CurrentEntry &operator=(const CurrentEntry &) = delete;
};

} // namespace uitest
