#pragma once
// dlgBazaUzyt: where an administrator keeps the persons of the shared database (first tab) and
// decides who may use this program at which rights level (second tab, with the per-register
// access). Persons' fields are stored with "&Zapisz"; grants, revokes, passwords and levels at
// once.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vui {
class KelCombo;
class KelList;
} // namespace vui

class dlgBazaUzyt : public QDialog {
    Q_OBJECT

public:
    explicit dlgBazaUzyt(QWidget *parent = nullptr);

    QTabWidget *tabUzyt;
    vui::KelList *lstUzytBazy;
    QPushButton *cmdNowy;
    QPushButton *cmdUsun;
    QPushButton *cmdDodaj;
    QTabWidget *tabWlas;
    QLineEdit *txtIndoso;
    QLineEdit *txtImie;
    QLineEdit *txtNazwisko;
    QCheckBox *cbAktywny;
    QCheckBox *cbAdmin;
    QPushButton *cmdHaslo;
    QLineEdit *txtTelefon;
    QLineEdit *txtEmail;
    vui::KelList *lstUzytBazy2;
    vui::KelList *lstUzytProg;
    QPushButton *cmdWpiszUrz;
    QPushButton *cmdUsunUrz;
    vui::KelCombo *cmbUpraw;
    QPushButton *cmdRejestry;
    QPushButton *cmdZamknij;

public slots:
    // The closing question on unsaved changes; the dialog stays open on Cancel or a refused store.
    void reject() override;

private:
    void Inicjuj();
    void OdczytUzytBazy();
    bool DodajUzytBazy();
    void UsunUzytBazy();
    void OdczytHasla(const QString &code, QString &name, QString &password);
    bool ZapiszHaslo(const QString &code, const QString &password);
    void WpiszUzytProg();
    void UsunUzytProg();
    void OdczytUpraw();
    void ZapiszUpraw();

    void nowyClick();
    void hasloClick();
    void rejestryClick();
    void uzytBazyChanged();
    void changed();
    QString procedure(const char *name) const;

    bool m_busy = false;
    bool m_levelShowing = false; // OdczytUpraw sets the combo: nothing to store
    bool m_new = false;
    QString m_shownCode; // the stored person the fields show
};

// The menu command "&Użytkownicy": only for an administrator; afterwards the current user is
// read again (his names, flag or level may have changed).
void BazaUzytShow(QWidget *owner);

inline const QString BazaUzytAdminRuleChange
    = QStringLiteral("Baza danych musi posiadać przynajmniej jednego użytkownika z uprawnieniami "
                     "administratora. Dane nie mogą zostać zmienione.");
inline const QString BazaUzytAdminRuleDelete
    = QStringLiteral("Baza danych musi posiadać przynajmniej jednego użytkownika z uprawnieniami "
                     "administratora. Użytkownik nie może zostać usunięty.");
inline const QString BazaUzytChangedQuestion
    = QStringLiteral("Dane zostały zmienione. Zapisać zmiany?");
inline const QString BazaUzytLongPasswordText = QStringLiteral(
    "Zapisane hasło użytkownika ma więcej niż 14 znaków i nie zostanie pokazane. Pozostaw pola "
    "puste, aby je zachować, albo wpisz nowe hasło.");
