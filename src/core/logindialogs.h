#pragma once
// The three dialogs of the login: the list of users (dlgUserLista), the password of the chosen
// user (dlgUserHaslo, which also lets him change it) and the small password entry (dlgBazaHaslo),
// which also asks for the password of a protected database file and takes new user passwords in
// the user administration. Each is loaded by its caller, shown modally and unloaded when its
// result has been taken.

#include "core/login.h"
#include "platform/db/database.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vui {
class KelList;
}

// The longest password the program sets: a database's (the properties dialog, the structure tool)
// and a user's. Where a password is only asked for, any length is taken: a file keyed by an
// earlier version of the structure tool, which set no limit, must still open.
constexpr int PasswordMaxLength = 14;
inline const QString PasswordTooLongText = QStringLiteral("Hasło może mieć najwyżej 14 znaków.");
// Limits a box in which a password is set to PasswordMaxLength: a longer text cannot be typed, and
// a key or a paste that would make it longer is answered with PasswordTooLongText (exclamation
// icon, title "Hasło"), so that nobody keeps a password the box cut short without knowing it.
void PasswordBoxLimit(QLineEdit *box);

// The password entry: a new password typed twice, or the password of a database file.
class dlgBazaHaslo : public QDialog {
    Q_OBJECT

public:
    explicit dlgBazaHaslo(QWidget *parent = nullptr);

    // True: a new password with confirmation; false: the prompt for a database's password
    // (the caller writes the database's name into txtOpis).
    void NoweHaslo(bool nowe);
    // Left with OK and a valid entry; the caller then reads txtHaslo.
    bool Zapisz = false;
    // The user typed in, pasted into or cleared a box (a text the caller put there does not
    // count): a caller that filled the boxes stores only an edited entry.
    bool Edited = false;

    QLabel *labOpis;
    QLabel *labHaslo;
    QLineEdit *txtOpis;
    QLineEdit *txtHaslo;
    QPushButton *cmdOK;
    QPushButton *cmdAnuluj;

public slots:
    void reject() override;

private:
    void okClick();
    bool m_nowe = true;
};

// The password of one user, with the change of his own password.
class dlgUserHaslo : public QDialog {
    Q_OBJECT

public:
    explicit dlgUserHaslo(QWidget *parent = nullptr);

    // The database in which the user is looked up.
    void setBazaHasla(const dao::Database &db) { m_db = db; }
    // Reads the user whose code txtIndoso shows (run whenever it changes).
    void Odczyt();

    QString Tag;
    QLineEdit *txtIndoso;
    QLineEdit *txtNazwisko;
    QLineEdit *txtHaslo;
    QPushButton *cmdOK;
    QPushButton *cmdAnuluj;
    QPushButton *cmdZmien;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void okClick();
    void zmienClick();
    void fitName();
    enum class NewPassword { Stored, Cancelled, ChangedMeanwhile };
    // Opens the password entry and stores what it gives, when the stored password is still the
    // one the user was asked about (m_user.held): another station may have set it meanwhile.
    NewPassword setNewPassword();
    // Reads the user's row again: a press of OK or "Zmień" checks against what is stored now.
    void reread();
    QString procedure(const char *name) const;

    dao::Database m_db;
    LoginUser m_user; // held: S, the value the check compares with
};

// The login list of one database.
class dlgUserLista : public QDialog {
    Q_OBJECT

public:
    explicit dlgUserLista(QWidget *parent = nullptr);

    // The database to log in to; names it in the caption.
    void setBazaListy(const dao::Database &db);
    // Re-reads the users and selects the preset one (each time the dialog becomes active).
    void Aktywuj();

    QString Indoso; // before: the user to preselect; after a successful login: the chosen user
    QString Tag; // "Ok" or "Anuluj"
    vui::KelList *lstUzyt;
    QPushButton *cmdOk;
    QPushButton *cmdAnuluj;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void okClick();
    dao::Database m_db;
};
