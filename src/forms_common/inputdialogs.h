#pragma once
// Small input services: one line of text asked in frmInput (InputText), a value chosen from a
// data-bound combo in frmInCmb, a message in the main window's status bar (StatusText) and the
// folder chooser starting at a given folder (FolderBrowse).

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vui {
class KelCombo;
}

// frmInput: a prompt, an answer box, "OK" (Enter) and "Anuluj" (Esc, the close box). Ok tells
// whether it was left with "OK".
class FrmInput : public QDialog {
    Q_OBJECT

public:
    explicit FrmInput(QWidget *parent = nullptr);

    bool Ok = false;
    QLabel *labOpis;
    QLineEdit *txtInput;
    QPushButton *cmdOk;
    QPushButton *cmdAnuluj;
};

// frmInCmb: as frmInput, with a data-bound combo (its empty entry reads as an empty text) and a
// label above it. The caller sets the combo's list, shows it modally and reads Ok and the value.
class FrmInCmb : public QDialog {
    Q_OBJECT

public:
    explicit FrmInCmb(QWidget *parent = nullptr);

    bool Ok = false;
    QLabel *labOpis;
    QLabel *labOpisCmb;
    vui::KelCombo *cmbInput;
    QPushButton *cmdOk;
    QPushButton *cmdAnuluj;
};

// The answer, or an empty text when the dialog was cancelled. A position (twips) places the
// dialog's top-left corner.
QString InputText(const QString &prompt, const QString &title, const QString &defaultAnswer,
    std::optional<int> leftTwips = std::nullopt, std::optional<int> topTwips = std::nullopt);

// Sets panel 1 of the main window's status bar (nothing without a main window).
void StatusText(const QString &text);

// The folder the chooser opens at (set by each FolderBrowse call).
extern QString FolderBrowseStart;

// The chosen folder, or the start folder unchanged when the user cancels. The chooser opens at the
// start folder when it exists; flags and root are accepted for the callers' sake (the chooser
// always offers file-system folders of the whole computer).
QString FolderBrowse(
    QWidget *owner, const QString &title, qint32 flags, qint32 root, const QString &startFolder);
