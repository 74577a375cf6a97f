#pragma once
// A small list window of the tests ("karTEST" unless named otherwise) over the structure tool's
// sample data, built the way the program's list windows are: a DataGrid over a QueryListModel,
// its order text parsed into terms, the user filter kept with its parameters, an optional sums
// strip and a cool bar, and the list-window protocol for the toolkit to drive.

#include "forms_common/coolbar.h"
#include "forms_common/sumsrow.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/protocols.h"
#include "platform/ui/querymodel.h"

#include <QWidget>

struct TestListSpec {
    QString name = QStringLiteral("karTEST");
    QString caption = QStringLiteral("Lista testowa");
    QString section = QStringLiteral("Lista testowa");
    QList<vui::GridColumn> columns; // captions and formats
    QStringList select;
    QString from;
    QString where; // the window's own conditions (no parameters)
    QStringList keys;
    QString order = QStringLiteral("1");
    int numberColumn = -1;
    QString numberOrder;
    QString sumsSelect; // empty: no sums strip
};

// Contractors: symbol, name, town, active, days, date, account (an aliased expression last).
TestListSpec contractorList();
// Sales documents with their buyer and amounts, with a sums strip.
TestListSpec documentList();

class TestList : public QWidget, public vui::ListWindow {
    Q_OBJECT

public:
    explicit TestList(const TestListSpec &spec, const dao::Database &db, QWidget *parent = nullptr);

    QString RegSection() const override;
    vui::DataGrid *grid() override { return m_grid; }
    vui::QueryListModel *DataSource() override { return m_data; }
    void KarRefresh(bool useFilter, const QString &query = QString(),
        const QString &queryHaving = QString(), const QString &opisFiltr = QString(),
        const QString &nazwaFiltr = QString()) override;
    void KarSaveParam(const QString &opcja) override;
    void KarSumuj(bool show) override;
    void GridRefresh() override { }

    // The header click as the windows handle it, with the Ctrl key given.
    void headClick(int column, bool ctrl);

    QString orderText;
    QString userWhere;
    QVariantList userParams;
    QString userOpis;
    QString userNazwa;
    QString lastHaving;
    int refreshes = 0;
    bool noSection = false; // as a picker without a filter section

    CoolBar *coolBar() { return m_cool; }
    SumsStrip *sumsStrip() { return m_strip; }
    const TestListSpec &spec() const { return m_spec; }

private:
    TestListSpec m_spec;
    vui::DataGrid *m_grid;
    vui::QueryListModel *m_data;
    SumsStrip *m_strip = nullptr;
    CoolBar *m_cool;
};

// Loads the list as a child of the harness's main window, shows it and reads its rows.
TestList *openTestList(const TestListSpec &spec, const dao::Database &db);
