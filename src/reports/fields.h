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
//
// What the fields take from the database is read apart from the filling (RepFieldsRead), so that
// the print run reads it under the same read as the report's rows: every figure of one print-out
// (lines, sums, VAT table, VAT in złoty, amount in words, the note's month summary) is of one
// state of the file, whatever another station saves meanwhile. The messages of that reading are
// kept and shown by the filler, after the read has ended.

#include "platform/text/currency.h"
#include "reports/queries.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <exception>
#include <functional>
#include <optional>

namespace report {
class Report;
}
namespace vui {
class ReportPrintDialog;
}

// The rows of the VAT table every sales document design carries (objects numNetto1..10 ...).
inline constexpr int RepVatTableRows = 10;

// What a print-out's fields read from the database. A value that could not be read (a step that
// failed, an argument that is not there) is none, and its step does nothing.
struct RepFieldsData {
    // a sales document
    std::optional<RepVatTable> vat; // its failure and missing rates not yet told
    std::optional<QString> correctedRef;
    std::exception_ptr correctedRefFailure; // not yet reported
    std::optional<QString> footer;
    std::optional<QString> currency; // the document's own (RepDocumentCurrency)
    std::optional<QString> issuedBy;
    std::optional<QString> payment;
    std::optional<QString> town; // intra-Community supply
    std::optional<QString> bank; // intra-Community supply
    std::optional<vtext::Currency> currencyTotal; // rapDOKWD1
    // the accounting note's month: goods, services and the whole, and the whole's note
    std::array<std::optional<RepNoteTotals>, 3> noteSums;
    QString note;
};

// Reads what the fields of the template need; shows nothing and writes nothing of the file, so
// that it may run under a print-out's read (RepRead). hiddenRegisters: the user's hidden
// registers (RepHiddenRegisters), read before the read (reading them may write the user's
// default list); the accounting note sums only the visible ones, and none when they are unknown.
RepFieldsData RepFieldsRead(vui::ReportPrintDialog &dlg, const QString &szablon,
    const std::optional<QList<qint32>> &hiddenRegisters);

// dlg: the print dialog; rep: the loaded report; szablon: the template name chosen (compared
// exactly); opcja: "Podglad", "Drukuj" or "Export"; powtorz: the copy-run flag, set when the
// document wants one more run ("ory+kop", "ory+2kop"). Reads what it needs under one read of its
// own (RepRead), then fills.
bool RepFieldsFill(vui::ReportPrintDialog &dlg, report::Report &rep, const QString &szablon,
    const QString &opcja, bool &powtorz);
// The same with what RepFieldsRead read: tells the messages the reading kept, then fills.
bool RepFieldsFill(vui::ReportPrintDialog &dlg, report::Report &rep, const QString &szablon,
    const QString &opcja, bool &powtorz, const RepFieldsData &data);

// The runs a document's copy mark (the value of "Oryginał, Kopia") makes: 2 for "ory+kop", 3 for
// "ory+2kop", else 1.
int RepCopyRuns(const QString &copyMark);

// The day the duplicate line prints ("today"); tests fix it. An empty clock restores the system
// date.
void RepFieldsClockSet(std::function<QDate()> clock);

// The message of a document with more VAT rates than the printed table holds.
QString RepVatTooManyRatesText();
