#pragma once
// The program parameters dialog: the workstation's settings in the program key (folders, start
// and exit, look of lists, the main window's size, automatic refresh, the mail road), changed in
// the store and in memory together and applied at once where they can be. A save writes only the
// settings the user changed since the read.

#include "forms_common/records.h"

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace vui {
class KelClick;
class KelColor;
class KelCombo;
class KelUpDown;
} // namespace vui

class dlgParPakiet : public QDialog {
    Q_OBJECT

public:
    explicit dlgParPakiet(QWidget *parent = nullptr);

    // Checks the folders first (nothing is written when one is wrong), then writes and applies
    // everything. False when a folder is wrong or a write failed.
    bool Zapisz();
    // An existing directory, or an empty path.
    static bool FolderIstnieje(const QString &path);

    QTabWidget *tabPar;
    QCheckBox *cbZapiszWyjscie;
    vui::KelCombo *cmbUzyt;
    vui::KelClick *txtFolderPakiet;
    vui::KelClick *txtFolderBaza;
    vui::KelClick *txtFolderArch;
    vui::KelClick *txtFolderTemp;
    vui::KelClick *txtFolderDokum;
    vui::KelClick *txtFolderPomoc;
    vui::KelColor *kolTlo;
    QPlainTextEdit *txtPole;
    vui::KelCombo *cmbKarFontSize;
    vui::KelCombo *cmbSloFontSize;
    vui::KelCombo *cmbRozmiar;
    vui::KelCombo *cmbOkno;
    QCheckBox *cbInstancje;
    QCheckBox *cbPopraw;
    QCheckBox *cbNieZamykaj;
    QCheckBox *cbAutoRefresh;
    vui::KelUpDown *txtAutoRefresh;
    vui::KelCombo *cmbPoczta;
    QPushButton *cmdOk;
    QPushButton *cmdZamknij;
    QPushButton *cmdZastosuj;

private:
    void Odczyt();
    void zmiana();
    void podgladKoloru();
    void autoRefreshUstaw(bool on, int minutes);
    // The settings as the controls show them now, in their stored form.
    RecordFields pokazane() const;

    // The settings as shown after the read or the last save: a save writes only what differs.
    ShownFields m_pokazane;
};
