#pragma once
// The ground of the record-source tests: the harness's database open as the program's, register
// 1 current, the tests' print dialog, and a way to write the fixture's rows. Each test file adds
// its own rows (fill) and readers.

#include "core/connection.h"
#include "main_window/workingstate.h"
#include "smalldialog.h"
#include "support/uiharness.h"

#include <memory>

struct ReportWorld {
    uitest::UiHarness h;
    std::unique_ptr<SmallPrintDialog> dlg;
    ReportWorld()
    {
        BaseDatabase = h.db();
        SpRejestrBiezacy.Indrsp = 1;
        dlg = std::make_unique<SmallPrintDialog>(BaseDatabase);
    }
    ~ReportWorld()
    {
        dlg.reset();
        BaseDatabase = dao::Database();
    }
    void exec(const QString &sql, const QVariantList &p = {}) { h.db().execute(sql, p); }
};
