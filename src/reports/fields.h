#pragma once
// PUBLIC INTERFACE (the print dialog calls it once per run: keep these declarations stable).
// The print run's RepSetFields (report_ui/printrun.h) takes its filler through
// RepSetFieldsInstall; RepFieldsFill has that signature: RepSetFieldsInstall(RepFieldsFill).
//
// The texts of a print-out that its record source does not carry, written into the loaded,
// bound and styled report by the names of the design's objects: a sales document's title,
// corrected-document reference, VAT table by rate with the column of VAT in złoty, footer, amount
// in words, issuer, payment, copy marks, duplicate line, intra-Community supply texts and
// bilingual labels; the release note's reference; the register headings of the lists and
// statements, the accounting note's sums, the basic business card and the envelope geometry.
//
// Every step stands alone: an object or a section the design lacks makes only its own step do
// nothing. The answer says whether the run may go on; false when the document's VAT table cannot
// be printed truthfully (a rate missing from the VAT rate dictionary, or more rates than the table
// has rows): the user was told and nothing must be printed for that document.
//
// Reads the print dialog's MasSzab and ParRap[0..6], the report parameters (RepParams, by
// position), the current register (SpRejestrBiezacy) and BaseDatabase.

#include <QDate>
#include <QString>

#include <functional>

namespace report {
class Report;
}
namespace vui {
class ReportPrintDialog;
}

// The rows of the VAT table every sales document design carries (objects numNetto1..10 ...).
inline constexpr int RepVatTableRows = 10;

// dlg: the print dialog; rep: the loaded report; szablon: the template name chosen (compared
// exactly); opcja: "Podglad", "Drukuj" or "Export"; powtorz: the copy-run flag, set when the
// document wants one more run ("ory+kop", "ory+2kop").
bool RepFieldsFill(vui::ReportPrintDialog &dlg, report::Report &rep, const QString &szablon,
    const QString &opcja, bool &powtorz);

// The runs a document's copy mark (the value of "Oryginał, Kopia") makes: 2 for "ory+kop", 3 for
// "ory+2kop", else 1.
int RepCopyRuns(const QString &copyMark);

// The day the duplicate line prints ("today"); tests fix it. An empty clock restores the system
// date.
void RepFieldsClockSet(std::function<QDate()> clock);

// The message of a document with more VAT rates than the printed table holds.
QString RepVatTooManyRatesText();
