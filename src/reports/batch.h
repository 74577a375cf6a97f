#pragma once
// Printing a range of sales documents: the documents from "Od numeru" to "Do numeru" of the
// register in the register's order (year, month, the number's value), each with its kind; the
// dialog is pointed at one of them before each print. And the pickers behind the "Kontrahent"
// and "Produkt" parameters.

#include <QString>
#include <QStringList>

namespace vui {
class ReportPrintDialog;
}

// The batch, from position 1 (element 0 unused), kept between prints.
QStringList &RepDocNumbers();
QStringList &RepDocKinds();

inline const QString RepRangeReversedText
    = QStringLiteral("Numer końcowy zakresu poprzedza numer początkowy. Popraw zakres wydruku.");

// The batch size. A mask other than a document mask: 1, the batch untouched. A preview
// ("podglad"): the "Od numeru" document alone. A print: from "Od numeru" to "Do numeru"; when
// "Do numeru" is empty or comes before "Od numeru" the user is told and the answer is 0 (print
// nothing). An "Od numeru" the register does not hold gives one entry with an empty kind. A
// register hidden from the user: the user is told it is not allowed, and the answer is 0.
int RepDocRange(vui::ReportPrintDialog &dlg, const QString &opcja);
// Points the dialog (ParRap2, ParRap3, and ParRap7, the document's own bank account) at entry n
// of a document batch; false for an n outside it. A preview points it at its document so too.
bool RepDocSelect(vui::ReportPrintDialog &dlg, int n);
// Opens the contractor or product picker for the parameter of that label over the dialog.
void RepParamPick(QWidget *printDialog, const QString &mask, const QString &label);
