#pragma once
// The sales register wizard: creates a register, hands an existing one over to the register
// parameters dialog, or deletes a register with all its documents. Its pages are named by
// Plansza; "Dalej >" checks the page being left, then moves on along one of three roads.

#include <QDate>
#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vui {
class KelCombo;
class KelList;
class KelListCheck;
} // namespace vui

namespace admin {
// The date the wizard's example numbers are made for. An empty function restores today. For
// tests.
void setWizardClock(std::function<QDate()> clock);
} // namespace admin

class kreRejsp : public QDialog {
    Q_OBJECT

public:
    explicit kreRejsp(QWidget *parent = nullptr);

    QString Plansza;

    void PrzykladNumeru();
    void ParametryRejestru();
    void ParametryUsuwania(qint32 documents);
    bool Utworz();
    bool UsunSpRejestr(qint32 indrsp);

    void cmdDalej_Click();
    void cmdWstecz_Click();

    QLabel *labTytul;
    QWidget *pboxStart;
    QRadioButton *opNowy;
    QRadioButton *opModyfikuj;
    QRadioButton *opUsun;
    QWidget *pboxNowy;
    QLineEdit *txtNazwa;
    vui::KelList *lstRejestry;
    QWidget *pboxDokumenty;
    vui::KelListCheck *lstDokumenty;
    QWidget *pboxNumCiaglosc;
    QRadioButton *obNumMiesieczna;
    QRadioButton *obNumRoczna;
    QCheckBox *cbNumAuto;
    QCheckBox *cbNumEdycja;
    QWidget *pboxNumSklad;
    vui::KelCombo *cmbNumS1;
    vui::KelCombo *cmbNumS2;
    vui::KelCombo *cmbNumS3;
    QLineEdit *txtNumPo;
    QLabel *labPrzykNum;
    QWidget *pboxVAT;
    vui::KelCombo *cmbPodstawa;
    vui::KelCombo *cmbSposob;
    QRadioButton *obsprzdata;
    QRadioButton *obsprzmies;
    QWidget *pboxSprawdz;
    QPlainTextEdit *txtParam;
    QWidget *pboxModyfikuj;
    vui::KelCombo *cmbRejestrMod;
    QWidget *pboxUsun;
    vui::KelCombo *cmbRejestrUsun;
    QWidget *pboxKoniec;
    QPlainTextEdit *txtKoniec;
    QPushButton *cmdWstecz;
    QPushButton *cmdDalej;
    QPushButton *cmdAnuluj;

protected:
    // Whenever the window is activated the focus goes into the name box when its page shows.
    void changeEvent(QEvent *event) override;

private:
    bool sprawdz();
    void pokaz(const QString &plansza, QWidget *page, const QString &title, bool back);
    void ukryjStrony();
    void koniec(const QString &text);
    void przekaz();

    qint32 m_liczbaDokumentow = 0;
};
