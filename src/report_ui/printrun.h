#pragma once
// The rules of a print run without its windows: the filler of a print-out's fields (it may stop
// a run), a document's copy runs and a batch, the preview's page box and zoom box, and the
// folder and mail of the PDF sent from the print dialog.

#include "platform/report/export.h"
#include "reports/fields.h"

#include <QString>

class QDateTime;

#include <functional>
#include <optional>

namespace report {
class Report;
}
namespace vui {
class ReportPrintDialog;
}

// Fills a loaded report's texts and fields for the template and the mode ("Drukuj", "Podglad",
// "Export") with what the run read under its read (RepFieldsRead); sets powtorz when the
// document wants one more run (its copy marks). Answers whether the run may go on (false: a
// value the print-out needs is missing; the filler told the user).
using RepSetFieldsHook = std::function<bool(vui::ReportPrintDialog &dlg, report::Report &rep,
    const QString &szablon, const QString &opcja, bool &powtorz, const RepFieldsData &data)>;
// Installs another filler (tests); an empty hook restores the print-outs' own (RepFieldsFill).
void RepSetFieldsInstall(RepSetFieldsHook hook);
bool RepSetFields(vui::ReportPrintDialog &dlg, report::Report &rep, const QString &szablon,
    const QString &opcja, bool &powtorz, const RepFieldsData &data);

// A document's runs: run(powtorz) with the flag first false, again while the run left it set, at
// most three runs, and none after stopped() answers true (the user ended the batch). Answers the
// number of runs made.
int RepDocumentRuns(
    const std::function<bool(bool &powtorz)> &run, const std::function<bool()> &stopped = {});
// A batch of n documents: select(i) points the dialog at document i (false: skip it), then the
// document's runs. A failed run stops neither the document's next run nor the batch; a run after
// which stopped() answers true (a cancelled question) ends the whole batch.
void RepBatchRuns(int n, const std::function<bool(int)> &select,
    const std::function<bool(bool &)> &run, const std::function<bool()> &stopped = {});

// The file of job n (from 1) of a batch printed on the PDF printer into first: first itself, then
// "<name>-2.pdf", "<name>-3.pdf" ... beside it.
QString RepPdfJobFile(const QString &first, int job);
// The files of such a batch (jobs 1..jobs, the first always) that exist already.
QStringList RepPdfExistingJobFiles(const QString &first, int jobs);
// The one question of a batch whose files would replace existing ones.
QString RepPdfReplaceText(const QStringList &files);

// The page a page-box text asks for: its leading number rounded to the nearest whole number,
// halves to the even one; nothing when the number is not above 0. A number beyond the int range
// asks for the largest page number there is (the viewer clamps it to the last page).
std::optional<int> RepPageTarget(const QString &text);
// The zoom a zoom-box text asks for: its leading number's integer part; nothing when the number
// is not above 0.
std::optional<int> RepZoomTarget(const QString &text);
// The viewer's height below the tool strip: never below 0.
int RepViewerHeight(int innerHeight, int stripHeight);

// "Dokument.pdf" for the document set, else "Raport.pdf".
QString RepMailPdfName(bool documentSet);
// The working folder of the PDF: the setting FolderRoboczy, else TEMP, else the system's
// temporary folder; an empty setting keeps the folder found for the rest of the run.
QString RepMailBaseFolder();
// The user's own folder for mailed PDFs inside the working folder, made with owner-only rights.
// Throws std::runtime_error (a Polish text) when the path is a link, not a folder, or someone
// else's.
QString RepMailFolder();
// A send's own folder: a new folder (mkdtemp, owner-only rights) inside RepMailFolder(), in which
// the send writes its PDF under the usual name. No later send writes into it: a message still
// open in the mail program keeps its attachment. The folders of sends older than a week are
// removed first (RepMailPrune). Throws std::runtime_error (a Polish text) as RepMailFolder does,
// or when the folder cannot be made.
QString RepMailSendFolder();
// How long a send's folder is kept: a week.
constexpr int kRepMailKeepDays = 7;
// Removes the send folders in folder last changed more than kRepMailKeepDays before now: only
// the user's own folders of the send's name, a link of that name never followed. Answers how many.
int RepMailPrune(const QString &folder, const QDateTime &now);
// Hands the PDF to the mail road of the setting "Bez MAPI": a composed message with the file
// attached, the file name as subject, no recipient ("2", "3": the Outlook senders with the body
// "Poczta z załącznikiem"). A mail the mail program did not take throws vmail::MailError with
// the reason for the user (vmail::compose), on every road; other failures throw as they come.
void RepMailPdf(const QString &road, const QString &path);
