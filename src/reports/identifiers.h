#pragma once
// "Identyfikatory raportów": the identifier text of each template the print dialog offers, kept
// in dbpar under the template's design name, so every workstation prints the same identifier.

#include <QDialog>

class QPushButton;
namespace vui {
class KelParam;
}

class rapIdent : public QDialog {
    Q_OBJECT

public:
    explicit rapIdent(QWidget *parent = nullptr);

    // Appends a template's row: its title, the design name as the row's key and the stored
    // identifier (a missing dbpar row is created empty).
    void OdczytIdent(const QString &title, const QString &design);
    // Stores the identifiers the user changed since they were read; the other rows are left as
    // stored, so a change saved meanwhile at another workstation stays. Refused without the right
    // to write.
    bool ZapiszIdent();

    vui::KelParam *gridIdent = nullptr;
    QPushButton *cmdZapisz = nullptr;
    QPushButton *cmdAnuluj = nullptr;

private:
    QStringList m_read; // each data row's identifier as read (row 1 first)
};

// Opens the dialog modally over the print dialog for every entry of its template list, in order.
void RepIdentShow(QWidget *printDialog);
