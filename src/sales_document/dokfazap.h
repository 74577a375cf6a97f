#pragma once
// dokFAZAP, "Zapłata za fakturę": how much of one sales document has been paid and when, entered
// by hand. It edits the document's Zaplacono and Datazaplaty (and the change stamp Datazap) and
// shows the issue date, payment form and term, gross value, what is still to pay and the delay.
// The arithmetic (still to pay, term text, delay) lives in sourcerows.h.
//
// The dialog is opened by the main window's payment opener (the document list's "Zapłacono" and
// "Do zapłaty" columns, "Rozlicz..."), which SalesDocumentInstall sets to DokFazapPokaz. The
// document is identified by parIndrsp, the kind box and the number box; "OK" writes only when
// the user may write in that register, and only while the document and its payment are still as
// the dialog read them: changed at another station meanwhile, nothing is written, the user is
// told and the dialog shows the document as it is now.

#include <QByteArray>
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vui {
class KelCombo;
class KelDate;
class KelNumber;
} // namespace vui

class DokFazap : public QDialog {
    Q_OBJECT

public:
    explicit DokFazap(QWidget *parent = nullptr);

    // The sales register whose documents the dialog works on.
    qint32 parIndrsp = 0;

    // Reads the document named by the kind box and the number box into the boxes.
    void DokumentOdczyt();
    // The kind changed: the unpaid numbers of that kind, newest first; the first one read.
    void cmbDokum_Change();
    // The user ticked or unticked the paid box.
    void cbZaplacono_Click();
    // The paid amount box's own action (a double click): the whole gross is paid.
    void txtZaplacono_Akcja();
    // The paid amount box's leaving rule: an empty box becomes 0 and unticks the paid box.
    void txtZaplacono_LostFocus();
    void cmdZapisz_Click();
    void cmdAnuluj_Click();

    vui::KelCombo *cmbDokum() const { return m_cmbDokum; }
    QComboBox *cmbNumer() const { return m_cmbNumer; }
    QLineEdit *txtDatawyst() const { return m_txtDatawyst; }
    QLineEdit *txtSposob() const { return m_txtSposob; }
    QLineEdit *txtTerplat() const { return m_txtTerplat; }
    vui::KelNumber *txtWartBrutto() const { return m_txtWartBrutto; }
    vui::KelNumber *txtZaplacono() const { return m_txtZaplacono; }
    vui::KelDate *txtDatazaplaty() const { return m_txtDatazaplaty; }
    QCheckBox *cbZaplacono() const { return m_cbZaplacono; }
    vui::KelNumber *txtDoZaplaty() const { return m_txtDoZaplaty; }
    vui::KelNumber *txtZwloka() const { return m_txtZwloka; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rodzajeWczytaj();
    void zaznaczWgKwot();
    void zwlokaOblicz();
    void doZaplatyOblicz();

    vui::KelCombo *m_cmbDokum = nullptr;
    QComboBox *m_cmbNumer = nullptr;
    QLineEdit *m_txtDatawyst = nullptr;
    QLineEdit *m_txtSposob = nullptr;
    QLineEdit *m_txtTerplat = nullptr;
    vui::KelNumber *m_txtWartBrutto = nullptr;
    vui::KelNumber *m_txtZaplacono = nullptr;
    vui::KelDate *m_txtDatazaplaty = nullptr;
    QCheckBox *m_cbZaplacono = nullptr;
    vui::KelNumber *m_txtDoZaplaty = nullptr;
    vui::KelNumber *m_txtZwloka = nullptr;
    QPushButton *m_cmdZapisz = nullptr;
    QPushButton *m_cmdAnuluj = nullptr;
    bool m_odczyt = false;
    // What DokumentOdczyt read (documentversion.h, with the payment): "OK" writes only while the
    // document is still that.
    QByteArray m_wersja;
};

// The payment opener: loads the dialog for the register, kind and number, shows it modally over
// the main window and unloads it.
void DokFazapPokaz(qint32 indrsp, const QString &kind, const QString &number);
// What "OK" tells when the document or its payment changed at another station since it was read.
QString DokFazapZmienionyTekst(const QString &numer);
