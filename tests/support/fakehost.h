#pragma once
// A main window for window tests: a real QMainWindow named "mdiMenu" with an MDI area, the three
// selectors, the status panels, the progress bar and the timer. Menu items are made on first
// request by their names; the toolbar has the buttons the shared machinery looks up by tool tip.

#include "platform/ui/host.h"

#include <QHash>
#include <QMainWindow>

class QLabel;

namespace uitest {

class FakeHost : public QMainWindow, public vui::MainWindowHost {
    Q_OBJECT

public:
    explicit FakeHost(QWidget *parent = nullptr);
    ~FakeHost() override;

    QWidget *window() override { return this; }
    QMdiArea *mdiArea() override { return m_area; }
    QAction *action(const QString &name) override;
    QList<QAction *> toolButtons() override { return m_tools; }
    // Adds a toolbar button with the tool tip.
    QAction *addToolButton(const QString &toolTip);

    vui::KelCombo *cmbBaza() override { return m_baza; }
    vui::KelCombo *cmbSpRejestr() override { return m_rejestr; }
    vui::KelCombo *cmbOkres() override { return m_okres; }

    void setStatusText(const QString &text) override;
    QString statusText() const override;
    void setStatusUser(const QString &text) override;
    QString statusUser() const override;
    void setStatusDate(const QString &text) override;
    QString statusDate() const override;
    void setFilterPanelEnabled(bool enabled) override;
    bool filterPanelEnabled() const override;

    QProgressBar *Probar() override { return m_progress; }
    QTimer *mdiTimer() override { return m_timer; }
    QWidget *activeChild() override;

    // A pop-up records the state of every menu item asked for so far (by name) and then triggers
    // the item popupChoice names, when set (empty: the pop-up is dismissed).
    struct ItemState {
        bool visible = true;
        bool enabled = true;
        bool checked = false;
    };
    void popupMenu(const QString &name, const QPoint &globalPos) override;
    QString lastPopup;
    QHash<QString, ItemState> popupItems;
    int popupCount = 0;
    QString popupChoice;

    // The names of the menu items asked for so far.
    QStringList actionNames() const { return m_actions.keys(); }

private:
    QMdiArea *m_area;
    QHash<QString, QAction *> m_actions;
    QList<QAction *> m_tools;
    vui::KelCombo *m_baza;
    vui::KelCombo *m_rejestr;
    vui::KelCombo *m_okres;
    QLabel *m_status[4];
    QProgressBar *m_progress;
    QTimer *m_timer;
    vui::MainWindowHost *m_previous = nullptr;
};

} // namespace uitest
