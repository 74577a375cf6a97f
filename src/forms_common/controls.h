#pragma once
// The input controls of a window as the form helpers see them: each control has a kind, and the
// helpers act on it by kind (the data-changed mark, emptying, refreshing a dictionary list).
// Labels, buttons, frames, grids, KelUpDown and KelColor are of no kind and left alone.

#include <QList>
#include <QString>

class QPlainTextEdit;
class QWidget;

enum class ControlKind {
    None, // left alone
    TextBox, // QLineEdit, QPlainTextEdit
    PlainCombo, // QComboBox
    ListBox, // QListWidget, QListView
    CheckBox, // QCheckBox
    Image, // a QLabel showing a picture (or named "img..."/"pic...")
    RichText, // QTextEdit
    KelNumber,
    KelDate,
    KelCombo,
    KelList,
    KelClick,
    KelListCheck,
    KelParam,
};

ControlKind ControlKindOf(const QWidget *control);
// Whether the kind takes part in FormDataChangedSet / FormDataChanged.
bool ControlKindTracksChanges(ControlKind kind);

// The controls of a window in its control order (depth first, in creation order): containers
// (frames, group boxes, tabs, scroll areas) are entered, controls and windows owned by it are not.
QList<QWidget *> FormControls(QWidget *window);

// A control's data-changed mark ("the user changed it since it was last reset"). The Kel
// controls keep their own; text boxes use their modified flag; plain combos and check boxes are
// watched for the user's choice from the first time their mark is set.
bool ControlDataChanged(QWidget *control);
void ControlSetDataChanged(QWidget *control, bool changed);

void FormDataChangedSet(QWidget *window, bool changed);
bool FormDataChanged(QWidget *window);
// Empties the window's input controls before a new entry; a failure is reported as "FormClear".
void FormClear(QWidget *window);
// Enables or disables one input control with the program's colours: enabled controls use the
// window colours, disabled ones the background "Kolor tla" (1 or no number: the window colours).
// A check box only changes its Enabled state.
void ControlEnable(QWidget *control, bool enable);

// A several-line text box keeps at most maxLength characters, as the column it feeds does: a
// longer text (typed or pasted) is cut, the cursor kept where it was (at most at the end) and the
// box's modified state left as it was.
void PlainTextLimit(QPlainTextEdit *box, int maxLength);

// After a dictionary table changed: every KelList, KelCombo and KelListCheck of every loaded
// window whose Slownik is the table (letter case ignored) re-reads its rows, every such KelParam
// its lists; then the program's own hook runs and the focus goes back to the window that had it.
// A failure is reported as "ComboRefreshBySlownik" and ends the refresh.
void ComboRefreshBySlownik(const QString &tableName);
// The program's own hook after the refresh (nothing more to do in this program).
void ComboRefreshBySlownikPrg(const QString &tableName);
