#pragma once
// The sales register parameters dialog: every field of one swrsp row but its key. Modeless from
// the main window's menu (for the current register, following its changes), modal from the
// register wizard (for the register chosen there). The rules and the write are in rejestr.h. A
// save writes only the fields whose shown value the user changed since the load.
//
// Once a register holds documents its continuity, template and VAT basis and method are locked;
// Ctrl+L on the "Numeracja" tab, with the tab control focused, lifts the lock until the next load.

#include "admin/rejestr.h"
#include "forms_common/records.h"
#include "platform/ui/protocols.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vui {
class KelCombo;
class KelListCheck;
} // namespace vui

// The selectors of the template parts 2 and 3, shared with the register wizard: their four
// entries, and the choice of one by its value (none for a value not listed).
void SzablonCzesciWczytaj(vui::KelCombo *combo);
void SzablonCzescWybierz(vui::KelCombo *combo, const QString &value);

class dlgParRejSp : public QDialog,
                    public vui::NumRejestrTarget,
                    public vui::RejestrChangeTarget,
                    public vui::BaseChangeTarget {
    Q_OBJECT

public:
    explicit dlgParRejSp(QWidget *parent = nullptr);

    qint32 NumRejestr() const override { return m_numRejestr; }
    void setNumRejestr(qint32 indrsp) override { m_numRejestr = indrsp; }
    void RejestrChange() override;
    void BaseChange() override;

    // Validates and writes; true when the row was written.
    bool Zapisz();
    // Whether the numbering and VAT controls are locked now.
    bool zablokowany() const;

    QLineEdit *txtNazdzial;
    QTabWidget *tabPar;
    vui::KelListCheck *lstDok;
    QLineEdit *txtOznacz;
    vui::KelCombo *cmbIndwal;
    vui::KelCombo *cmbPodstawa;
    vui::KelCombo *cmbSposob;
    QRadioButton *obsprzdata;
    QRadioButton *obsprzmies;
    QGroupBox *fraCiaglosc;
    QRadioButton *obNumMiesieczna;
    QRadioButton *obNumRoczna;
    QCheckBox *cbNumAuto;
    QGroupBox *fraSposob;
    vui::KelCombo *cmbNumS1;
    vui::KelCombo *cmbNumS2;
    vui::KelCombo *cmbNumS3;
    QLineEdit *txtNumPo;
    QCheckBox *cbNumEdycja;
    vui::KelCombo *cmbinddok;
    vui::KelCombo *cmbIndfpl;
    QComboBox *cmbDni;
    QComboBox *cmbTerplat;
    vui::KelCombo *cmbIndrch;
    vui::KelCombo *cmbstartwal;
    QCheckBox *cbBlok;
    QPlainTextEdit *txtStopka;
    vui::KelCombo *cmbIndsds;
    vui::KelCombo *cmbKasaIndrka;
    vui::KelCombo *cmbKasaKPIndopk;
    vui::KelCombo *cmbKasaKWIndopk;
    QCheckBox *cbKasaAutoMod;
    QPushButton *cmdZapisz;
    QPushButton *cmdZamknij;
    QPushButton *cmdZastosuj;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Ustaw();
    void Odczyt();
    void blokada(bool locked);
    void zmiana();
    void walutaZmiana();
    // The row as the controls show it now.
    rejestr::Dane zbierz() const;

    qint32 m_numRejestr = 0;
    bool m_zablokowanyPrzyOdczycie = false;
    bool m_blokadaZdjeta = false;
    // The row as the controls showed it after the last load or save.
    ShownFields m_pokazane;
};
