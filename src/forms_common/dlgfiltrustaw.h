#pragma once
// dlgFiltrUstaw, "Wybierz filtr": the stored filters of one list or picker window (a visible
// picker first, else the active list window). The user applies a filter (OK closes, "&Zastosuj"
// stays open), creates or edits one in the filter editor, or deletes one.

#include "forms_common/filters.h"

#include <QDialog>
#include <QPointer>

class QPushButton;

namespace vui {
class KelList;
}

class DlgFiltrUstaw : public QDialog {
    Q_OBJECT

public:
    explicit DlgFiltrUstaw(QWidget *parent = nullptr);

    vui::KelList *lstFiltr;
    QPushButton *cmdOK;
    QPushButton *cmdZastosuj;
    QPushButton *cmdAnuluj;
    QPushButton *cmdNowy;
    QPushButton *cmdPopraw;
    QPushButton *cmdUsun;

    // Refills the list from the store and sets the buttons.
    void RefreshFiltr();
    QWidget *target() const { return m_target.data(); }

private:
    // The selected filter's WHERE addition, sum clause and description; false when there is
    // nothing to apply (a failure is reported).
    bool UtworzFiltr(FilterSql &sql);
    // Applies the selected filter to the target; true when it was applied.
    bool apply();
    void edit(const QString &opcja);
    void remove();
    QString section() const;

    QPointer<QWidget> m_target;
};

// The list command "&Filtr": unless the command is disabled, shows dlgFiltrUstaw modally over the
// main window for the active list window.
void FiltrUstawShow();
