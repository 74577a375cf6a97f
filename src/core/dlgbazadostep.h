#pragma once
// dlgBazaDostep: the per-register exceptions of one user to his rights level, edited as one grid
// row per register ("Edycja", "Podgląd", "Brak" or "(wg uprawnień)") and stored as the user's
// "UPR" and "WYK" lists of each register table.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace vui {
class KelParam;
}

class dlgBazaDostep : public QDialog {
    Q_OBJECT

public:
    explicit dlgBazaDostep(QWidget *parent = nullptr);

    // Fills the grid for the user (his code and his entry text in the program-user list) with
    // the register groups of the program.
    void Odczyt(const QString &par_indprg, const QString &par_indoso, const QString &par_nazoso);
    // Stores the grid's lists; false when nothing could be stored (no rights, a list too long).
    bool Zapisz();

    QLineEdit *txtUser;
    vui::KelParam *parDostep;
    QPushButton *cmbOk;
    QPushButton *cbAnuluj;

private:
    void DodajRejestry(const QString &caption, const QString &table, const QString &keyField);
    void fitColumns();
    void ZapiszPar(
        const QString &code, const QString &table, const QString &upr, const QString &wyk);
    QString procedure(const char *name) const;

    QString m_indoso;
};

inline const QString BazaDostepListTooLong = QStringLiteral(
    "Lista wyjątków dostępu do rejestrów przekracza 255 znaków i nie może zostać zapisana. Ustaw "
    "część rejestrów na „(wg uprawnień)” i spróbuj ponownie.");
