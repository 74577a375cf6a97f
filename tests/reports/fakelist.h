#pragma once
// A list window of the tests: a query and a filter description, as the list windows have them,
// registered under its name so that the list print-outs find it.

#include "core/connection.h"
#include "platform/ui/protocols.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/windows.h"

#include <QWidget>

class FakeList : public QWidget, public vui::ListWindow {
public:
    FakeList(const QString &name, const vui::QuerySpec &q, const QString &filter)
        : m_filter(filter)
    {
        setObjectName(name);
        m_model.setDatabase(BaseDatabase);
        m_model.setQuery(q);
        vui::windows().add(this);
    }
    QString FiltrOpis() const override { return m_filter; }
    vui::DataGrid *grid() override { return nullptr; }
    vui::QueryListModel *DataSource() override { return &m_model; }
    void KarRefresh(
        bool, const QString &, const QString &, const QString &, const QString &) override
    {
    }
    void KarSaveParam(const QString &) override { }
    void GridRefresh() override { }

private:
    vui::QueryListModel m_model;
    QString m_filter;
};
