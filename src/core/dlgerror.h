#pragma once
// dlgError: the error dialog. It shows the Polish explanation of the current error, on request
// its number, source and description, lets the user end the program at once ("&Przerwij"), send
// the report by mail ("&Wyślij...") and switch the error log on or off ("Zapisuj błędy do
// pliku"). When it closes (OK, Enter, Esc, the close box) the log switch is saved and, when it is
// on, the report is appended to "Error.log".

#include "platform/errors/errors.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class DlgError : public QDialog {
    Q_OBJECT

public:
    explicit DlgError(QWidget *parent = nullptr);

    // Fills the dialog from a report (the explanation looked up, the log switch read).
    void fill(const verrors::ErrorInfo &info);

    // The name of the reporting procedure as it was passed (logged as Obiekt).
    QString errFunkcja;
    // Appends the open report to "Error.log".
    void WriteErrorLog();

    QLabel *picIcon;
    QPlainTextEdit *txtErrorPolski;
    QPushButton *cmdOK;
    QPushButton *cmdPrzerwij;
    QPushButton *cmdSzczegol;
    QCheckBox *cbrejestr;
    QLabel *labErrorNumber;
    QLineEdit *txtErrorNumber;
    QLabel *labErrorSource;
    QLineEdit *txtErrorSource;
    QPlainTextEdit *txtErrorOpis;
    QPushButton *cmdWyslij;

    void done(int result) override;

private:
    void cmdPrzerwij_Click();
    void cmdSzczegol_Click();
    void cmdWyslij_Click();
    void unloadSteps();

    // Set once the closing steps ran, or when "&Przerwij" ended the program without them.
    bool m_unloaded = false;
};

// Shows one report in a fresh dlgError, modally over the main window when it is loaded, and
// returns when it has closed.
void ErrorDialogPresent(const verrors::ErrorInfo &info);

// What "&Przerwij" answered with Yes does: end the program at once, no window's closing steps
// running. Tests replace it; the dialog then closes without its closing steps.
using ErrorTerminator = std::function<void()>;
ErrorTerminator ErrorDialogSetTerminator(ErrorTerminator terminator);
