#pragma once
// PUBLIC INTERFACE of the reporting core (the print dialog, the export dialog and the style
// editor build on it: keep these declarations stable).
//
// The report call and the state it keeps between calls: the template list of the print dialog
// with its papers and titles, the report parameters of the set shown (by position from 1), and
// the record an export concerns (its contractor's e-mail address is offered as the recipient).
// None of these functions opens a widget of its own apart from ReportPrint showing the dialog.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <vector>

class QWidget;
namespace vui {
class ReportPrintDialog;
class KelParam;
} // namespace vui

// ---- report parameters -----------------------------------------------------------------------

// One parameter definition. Position 0 of RepParams never holds one.
struct RepParam {
    bool Pamietaj = false; // remembered under the dialog's caption and the label
    QString Nazwa; // label
    QString Klauzula; // "WHERE", "ORDER", "SORT", "PARAM" or ""
    QString Edytor; // "COMBO", "TEXT", "NUMBER", "DATE", "CLICK"
    QString Tekst; // the value as the grid shows it (filled when the grid is read)
    QVariant Wartosc; // invalid: missing; a null QVariant: Null
    QString Typ; // "TEXT", "NUMBER", "DATE", "NUMDOK"; others take part in no condition
    int Rozmiar = 0;
    QString Pole; // field expression: the left side of a condition
    QString Operator; // "=", ">=", "<=", ">"; empty reads as "="
    QString Lista; // "LIST v;t|v;t" or an SQL whose first column is the value
    QString Pusty; // the combo's empty entry text
    float Min = 0;
    float Max = 0;
    QVariant Rejestr; // NUMDOK: register key
    QString Tablica; // NUMDOK: document table ("fadok")
    QString TablicaRejestru; // NUMDOK: register table ("swrsp")
};

// The parameters of the template set shown; element 0 is a placeholder, parameters sit at 1..n.
std::vector<RepParam> &RepParams();
// Parameter i (1..n), or nullptr.
const RepParam *RepParamAt(int position);
// The value of parameter i, an invalid QVariant when there is none.
QVariant RepParamValue(int position);

// ---- template list ---------------------------------------------------------------------------

// Parallel to the dialog's template list, from 0: paper ("A4" or "A4<->") and title.
QStringList &RepTemplatePapers();
QStringList &RepTemplateTitles();

// Appends a template: value design, text paper + tab + title; papers and titles grow with it.
void RepTemplateAdd(
    vui::ReportPrintDialog &dlg, const QString &design, const QString &paper, const QString &title);
// Empties the list, RepParams and the grid (header row only).
void RepTemplateClear(vui::ReportPrintDialog &dlg);
// True when RepParams holds at least one parameter.
bool RepHasParams();
// After the list was filled: parameters tab, remembered "Szablon", command enabling.
void RepPrintButtons(vui::ReportPrintDialog &dlg);
// The set switch of the dialog's toolbar ("Dokument" or "Raport"): clears, sets MasSzab, runs the
// catalogue and RepPrintButtons; another text only clears and sets up the buttons.
void RepSwitchSet(vui::ReportPrintDialog &dlg, const QString &opcja);

// ---- the record an export concerns -----------------------------------------------------------

QString RepMailTable();
qint32 RepMailKey();
void RepMailContextSet(const QString &table, qint32 key);

// ---- the report call -------------------------------------------------------------------------

// The print dialog's factory; by default the window catalogue's "rapPrint". Tests install their
// own small dialog. The factory returns a widget that is a vui::ReportPrintDialog.
using RepDialogFactory = std::function<QWidget *()>;
void RepDialogFactoryInstall(RepDialogFactory factory);

// Opens the print dialog (modeless, owned by owner) for the two masks with the caption and up to
// eight report arguments (an invalid QVariant: missing). Refused without the print right ("Brak
// uprawnień do wykonania tej operacji."). Clears RepMailTable/RepMailKey first. Failures are
// reported under "ReportPrint". noShow prepares the dialog without showing it. Answers the
// dialog (nullptr when none was loaded).
vui::ReportPrintDialog *ReportPrint(QWidget *owner, const QString &docMask,
    const QString &reportMask, const QString &caption, const QVariantList &args = {},
    bool noShow = false);
