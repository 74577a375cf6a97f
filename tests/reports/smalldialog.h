/*
 * Stands in for the print dialog that the reporting core fills: a named widget with a template
 * list, a parameter grid bound to the given database, and three checkable set buttons in one
 * button group, all reached through the ReportPrintDialog overrides. The parameters-tab visibility
 * and the commands' enabled state are only stored in two flags, so the tests can read back what
 * the core set. UstawPrintSzablony hands the dialog to RepSwitchSet. RepPrint prints nothing and
 * returns false. designs() reads the list entries' values back in list order.
 */
#pragma once
// A print dialog of the tests' own: the controls the reporting core drives (template list,
// parameter grid, the three set buttons, the parameters tab, the commands), without printing.

#include "platform/ui/kellist.h"
#include "platform/ui/kelparam.h"
#include "platform/ui/protocols.h"
#include "reports/reportcall.h"

#include <QButtonGroup>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

class SmallPrintDialog : public QWidget, public vui::ReportPrintDialog {
public:
    explicit SmallPrintDialog(const dao::Database &db)
    {
        // The tests find the dialog by this name in vui::windows() and delete it by this name.
        setObjectName(QStringLiteral("rapPrint"));
        list = new vui::KelList(this);
        list->setObjectName(QStringLiteral("lstSzablon"));
        grid = new vui::KelParam(this);
        grid->setObjectName(QStringLiteral("parParam"));
        grid->setDatabase(db);
        auto *group = new QButtonGroup(this);
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new QToolButton(this);
            // Names run toolRap1 to toolRap3, so toolRap(n) below counts from 1.
            buttons[i]->setObjectName(QStringLiteral("toolRap%1").arg(i + 1));
            buttons[i]->setCheckable(true);
            group->addButton(buttons[i]);
        }
        // Set 1 starts pressed and set 3 hidden; the core then changes these for each caller.
        buttons[0]->setChecked(true);
        buttons[2]->setVisible(false);
        auto *l = new QVBoxLayout(this);
        l->addWidget(list);
        l->addWidget(grid);
        // RepParams starts with only element 0, so the grid's first real parameter row is row 1.
        RepParams().assign(1, RepParam());
    }

    vui::KelList *lstSzablon() override { return list; }
    vui::KelParam *parParam() override { return grid; }
    // Gives null outside 1..3; for example, toolRap(3) is buttons[2].
    QAbstractButton *toolRap(int n) override { return n >= 1 && n <= 3 ? buttons[n - 1] : nullptr; }
    void setParamsTabVisible(bool v) override { tab = v; }
    bool paramsTabVisible() const override { return tab; }
    void setCommandsEnabled(bool e) override { commands = e; }
    bool commandsEnabled() const override { return commands; }
    void UstawPrintSzablony(const QString &opcja) override { RepSwitchSet(*this, opcja); }
    bool RepPrint(const QString &, const QString &, bool &, bool, int, bool, int, int) override
    {
        return false;
    }

    // "paper|title" of every entry, and the design names, in list order.
    QStringList designs() const
    {
        QStringList d;
        for (int i = 0; i < list->entryCount(); ++i)
            d << list->entry(i).value.toString();
        return d;
    }

    vui::KelList *list = nullptr;
    vui::KelParam *grid = nullptr;
    QToolButton *buttons[3] {};
    bool tab = false;
    bool commands = false;
};
