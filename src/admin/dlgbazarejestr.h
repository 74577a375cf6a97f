#pragma once
// dlgBazaRejestr, "Podręczna lista baz": the shortlist of databases the suite's programs share
// (one key per database below "Bazy danych"). It adds a database file after checking it, removes
// an entry, renames one, marks entries active or inactive, edits each entry's schedule and replica
// settings, and lists the programs whose structures a database holds. Changes take effect at the
// next start of a program: the open database is not touched, and the main window's selector only
// follows a renamed entry (its name keys the entry, core/shortlist.h).
//
// Every line of the list stands for the key at the same position, and the line's text is that
// key's name: reading, ticking, writing and removal all reach that one key, whatever its
// "Folder" holds. Of an entry's settings only those the user changed are written back.

#include "forms_common/records.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace vui {
class KelClick;
class KelListCheck;
} // namespace vui

class dlgBazaRejestr : public QDialog {
    Q_OBJECT

public:
    explicit dlgBazaRejestr(QWidget *parent = nullptr);

    // The key names, one per line at the same position.
    const QStringList &keyNames() const { return m_keys; }

    vui::KelListCheck *lbBazy;
    QListWidget *lstProgramy;
    QTabWidget *tabWlas;
    QLineEdit *txtFolderBazy;
    QCheckBox *cbDefrag;
    QLineEdit *txtDefragDni;
    QCheckBox *cbDejragPot;
    QLineEdit *txtDefragData;
    QCheckBox *cbKopia;
    QLineEdit *txtKopiadni;
    QCheckBox *cbKopiaPot;
    QLineEdit *txtKopiaData;
    vui::KelClick *txtKopiaFolder;
    QGroupBox *fraReplika;
    QCheckBox *cbReplika;
    vui::KelClick *txtReplikaFolder;
    QCheckBox *cbRepAutoOtworz;
    QCheckBox *cbRepAutoZapis;
    QCheckBox *cbRepAutoZapisPot;
    QCheckBox *cbRepAutoAktual;
    QCheckBox *cbRepAutoAktualPot;
    QLabel *labNieAktywna;
    QPushButton *cmdDodaj;
    QPushButton *cmdUsun;
    QPushButton *cmdZmienNazwe;
    QPushButton *cmdZapisz;
    QPushButton *cmdZamknij;

private:
    void Form_Load();
    void ListaBaz();
    void OdczytUstawien();
    void ZapiszUstawienia();
    QString WskazBaze();
    void ListaProgramow(const QString &path);
    void currentLineChanged(int index);
    void lineCheckChanged(int index);
    void cmdDodaj_Click();
    void cmdUsun_Click();
    void cmdZmienNazwe_Click();
    // Fills the list again and selects the line of the key (none when it is missing).
    void selectKey(const QString &name);
    void cbKopia_Click();
    void replicaEnable();
    void browse(vui::KelClick *box);
    void showTabs(bool active);
    QString keyOf(const QString &name) const;
    // The entry's settings as the controls show them.
    RecordFields ustawienia() const;

    QStringList m_keys;
    QString m_current; // the key name whose settings the controls hold; "" for none
    ShownFields m_pokazane; // the settings as shown after reading or writing them
};
