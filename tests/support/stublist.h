#pragma once
// A list window of a test: the members every list window must have, doing nothing; a probe
// derives from it and overrides only what it records. Base is vui::ListWindow or one of its
// kinds (vui::PickerWindow).

#include "platform/ui/protocols.h"

#include <QWidget>

namespace uitest {

template <class Base> class StubList : public QWidget, public Base {
public:
    vui::DataGrid *grid() override { return nullptr; }
    vui::QueryListModel *DataSource() override { return nullptr; }
    void KarRefresh(
        bool, const QString &, const QString &, const QString &, const QString &) override
    {
    }
    void KarSaveParam(const QString &) override { }
    void GridRefresh() override { }
};

} // namespace uitest
