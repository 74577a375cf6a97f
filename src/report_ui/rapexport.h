#pragma once
// The export dialog rapExport ("Zapisz, wyślij raport") and its parameters dialog rapExppar
// ("Parametry"). The print dialog loads rapExport by name, tells it the print dialog and the mail
// context, and shows it modally; OK checks the file name and the folder, fills the export
// options, runs the print dialog's export and mails the file when asked. The rules without
// widgets are in exportoptions.h.
//
// Departures from the old dialog: an existing file is not deleted before the export (the writers
// put the new file in its place when it is complete, so a failed export keeps the old one); a
// file or folder that may not be written is refused before anything is exported; a failure
// after "Zastąpić istniejący plik?" is reported like any other; every mail road composes the
// mail with the file attached (no mailto text is built from the recipient's address); the name
// proposed is the print-out's own (setPrintDialog), the stored one only where it names none.

#include "report_ui/exportoptions.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vui {
class KelClick;
class KelCombo;
class KelNumber;
class KelUpDown;
class ReportPrintDialog;
} // namespace vui

class rapExppar : public QDialog {
    Q_OBJECT
public:
    explicit rapExppar(QWidget *parent = nullptr);

    // Shows the tabs that apply to the format code and brings one to the front.
    void UstawOkno(qint16 par_index);
    // The values as the controls hold them.
    ExpParams params() const;

    QTabWidget *tabParam;
    QRadioButton *obWszystkie;
    QRadioButton *obZakres;
    vui::KelUpDown *txtOdStrony;
    vui::KelUpDown *txtDostrony;
    QLineEdit *txtSeparator;
    QLineEdit *txtDelimiter;
    QCheckBox *cbFormatLiczbe;
    QCheckBox *cbFormatDate;
    QCheckBox *cbNaglowki;
    QCheckBox *cbFunkcje;
    QRadioButton *obSzerRaport;
    QRadioButton *obSzerStala;
    vui::KelNumber *txtSzerKolumn;
    QRadioButton *obWierszRaport;
    QRadioButton *obWierszTabular;
    QCheckBox *cbHLMLStrony;
    QCheckBox *cbHTMLNawigator;
    QPushButton *cmdOk;
    QPushButton *cmdAnuluj;

protected:
    void reject() override; // Anuluj, Esc and the close box unload the dialog
    void showEvent(QShowEvent *event) override;

private:
    bool m_unloading = false;
};

class rapExport : public QDialog {
    Q_OBJECT
public:
    explicit rapExport(QWidget *parent = nullptr);

    // The print dialog whose print run exports, and the template it has chosen (empty: the
    // value of its template list "lstSzablon"). The file name and the mail's subject then
    // propose the dialog's own print-out (RepExportName): a document's kind and number, a
    // report's title; the stored proposal only where the dialog names none.
    void setPrintDialog(vui::ReportPrintDialog *dialog, const QString &szablon = QString());

    // Preselects the e-mail address of the contractor par_indmail when par_opcja is "swkon".
    void ExpUstawEmail(const QString &par_opcja, qint32 par_indmail);
    // The chosen format's extension pattern and filter ("description|pattern"); enables
    // "&Parametry" by the format. A code outside the table leaves both untouched.
    void ExpFormatPlik(QString &pattern, QString &filter);
    // Fills ExportOptions for the code, from rapExppar when it is loaded (confirmed).
    void ExpUstawOpcje(qint32 code);
    // The proposed name (the mail's subject).
    QString proposedName() const { return m_proposed; }

    vui::KelCombo *cmbFormat;
    QPushButton *cmdParametry;
    vui::KelClick *txtPlik;
    QCheckBox *cbBezLogo;
    QCheckBox *cbMail;
    vui::KelCombo *cmbAdresat;
    QPushButton *cmdOk;
    QPushButton *cmdAnuluj;

protected:
    void done(int result) override;

private:
    void formatChanged();
    void parametry();
    void browse();
    void ok();
    // Steps 1 to 3 of OK: false when OK stops with the dialog open.
    bool checkFile(const QString &file);
    // The file name in the box without surrounding blanks: the one name that is checked,
    // exported to (HTML included) and stored.
    QString fileName() const;
    // The same as a full path, as the export options take it.
    QString exportPath() const;
    void mail(const QString &file);
    // The template the export runs: the one given, else the print dialog's chosen one.
    QString chosenTemplate() const;

    vui::ReportPrintDialog *m_printDialog = nullptr;
    QString m_szablon;
    QString m_proposed;
    QString m_folder; // the folder proposed at opening
    QString m_programFolder;
    bool m_unloading = false;
};
