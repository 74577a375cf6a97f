#pragma once
// The report catalogue: for the mask the print dialog shows (MasSzab), the parameter definitions
// (by position: the print-outs read them so) and the templates with their papers and titles.
// Also the e-mail context of a print and the proposed export file name ("ExpPlik").

#include <QString>
#include <QStringList>

namespace vui {
class ReportPrintDialog;
}

// The five document masks ("DOKNP", "DOKBP", "DOKNS", "DOKBS", "DOKWD").
bool RepIsDocumentMask(const QString &mask);
// The twenty masks the catalogue knows.
const QStringList &RepMasks();

// Fills the dialog's parameters and template list for its MasSzab; an unknown mask adds nothing.
void RepTemplateList(vui::ReportPrintDialog &dlg);
