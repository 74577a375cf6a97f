#pragma once
// Export of a laid-out report to a file, by the format codes the export dialog offers: PDF,
// character-separated and tab-separated data, DIF, MS-DOS text, three kinds of HTML, RTF (also
// under a .doc name) and one Excel 97 workbook for the three Excel entries. The writers read the
// PageModel. The page formats (PDF, HTML, RTF, text) write the pages as printed; the data formats
// write rows (exportTable): every printed text of every band, report header and footer with
// their totals included, the page header once and page footers where they carry a total, never
// a page number; the cells are the texts from left to right with the typed value behind each.
//
// Every file of one export is written under a temporary name in the target folder and renamed
// onto its name only when all of them are complete, so a failed export leaves no temporary file
// behind and an existing file untouched.

#include "platform/report/pagemodel.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace report {

class StagedFile;

// The export format codes.
namespace fmt {
constexpr int Dif = 2;
constexpr int Csv = 5;
constexpr int Tsv = 6;
constexpr int CharSeparated = 7;
constexpr int DosText = 8;
constexpr int TabSeparatedText = 9;
constexpr int Word = 14;
constexpr int Excel50 = 22;
constexpr int Html32 = 24;
constexpr int Html32Extended = 25;
constexpr int Excel70 = 28;
constexpr int Excel80 = 30;
constexpr int Pdf = 31;
constexpr int Dhtml = 32;
constexpr int Rtf = 35;
} // namespace fmt

// The export options of one export, named as the options of the export dialog's record.
struct ExportOptions {
    qint16 FormatType = 0;
    qint16 DestinationType = 0; // 1: a disk file, the only destination
    QString DiskFileName;
    QString CharFieldDelimiter;
    QString CharStringDelimiter;
    bool DateFormatAsReport = false;
    bool NumberFormatAsReport = false;
    qint32 ExcelConstantColumnWidth = 0; // characters
    bool ExcelTabHasColumnHeadings = false;
    bool ExcelUseConstantColumnWidth = false;
    bool ExcelUseTabularFormat = false;
    bool ExcelUseWorksheetFunctions = false;
    QString HTMLFileName;
    bool HTMLEnableSeparatedPages = false;
    bool HTMLHasPageNavigator = false;
    bool PDFExportAllPages = false;
    qint32 PDFFirstPageNumber = 0;
    qint32 PDFLastPageNumber = 0;
    bool RTFExportAllPages = false;
    qint32 RTFFirstPageNumber = 0;
    qint32 RTFLastPageNumber = 0;
};

// True for the fifteen codes above.
bool isExportFormat(int code);

// Writes the export. The file is options.DiskFileName (for HTML, HTMLFileName when it is set);
// HTML split into pages adds "<name>-<n>.<ext>" for page n > 1. Answers the files written.
// Throws Error OutputFailed with a Polish text naming the file and the cause (an unknown code, a
// folder that cannot be written, a full disk); nothing is left behind then.
QStringList exportReport(const PageModel &model, const ExportOptions &options);

// The files of one export, staged under temporary names beside their targets. commit() renames
// every one onto its name; a stage destroyed without commit removes what it wrote.
class ExportStage {
public:
    ExportStage() = default;
    ExportStage(const ExportStage &) = delete;
    ExportStage &operator=(const ExportStage &) = delete;
    ~ExportStage();

    // Writes the bytes as the future content of target (synced to disk). Throws OutputFailed.
    void write(const QString &target, const QByteArray &bytes);
    // Renames every file onto its target.
    void commit();
    QStringList targets() const;

private:
    std::vector<std::unique_ptr<StagedFile>> m_files;
};

// The Polish message of a failed write of path, from the system's error number.
QString writeFailureText(const QString &path, int errorNumber);

// A test seam: called as each file of the report layer (an export's file, a PDF, a PDF printer's
// job) is begun; a non-zero error number (ENOSPC for a full disk) makes its first write fail
// after half of its bytes. Empty: no injected failure.
using ExportWriteFault = std::function<int(const QString &target)>;
void setExportWriteFault(ExportWriteFault fault);

// ---- the single writers (all throw OutputFailed) ---------------------------------------------

// The rows of the report as the data formats see them (shared by the text, DIF and Excel
// writers). A row holds at most one cell per column, its cells in column order.
struct ExportCell {
    int column = 0; // index into ExportTable::columnLefts
    QString text; // as printed
    QVariant value; // the typed value; Null for a plain text
    int width = 0; // twips
    bool bold = false;
};
struct ExportRow {
    SectionKind band = SectionKind::Details;
    QString section;
    std::vector<ExportCell> cells; // left to right
    bool lastOfBand = true; // false where the band goes on in the next row
};
struct ExportTable {
    // the left edges of the columns, ascending: a text belongs to the last column starting at
    // or left of it, and columns start more than 100 twips apart
    std::vector<int> columnLefts;
    std::vector<int> columnWidths; // twips: the widest text, at most up to the next column
    std::vector<ExportRow> rows;
};
// Where a band's texts stand one above another (a document's title, number and buyer at one
// left edge, a totals block under a table), the shape decides how they become rows. Texts side
// by side that fall into one column share a cell, joined by a blank. Rows follow the page from
// the top: a text printed lower never comes before one printed higher.
enum class ExportShape {
    // A row is the texts whose vertical spans overlap: one printed line, with a text that
    // stands beside more than one line.
    Rows,
    // A record (a details band) in one row: texts stacked in one column share a cell, joined
    // by a line break. Other bands as Rows.
    Records,
    // One row per printed line of a band.
    Lines,
};
// pageHeaders false leaves the page header out (Excel without its column headings).
ExportTable exportTable(
    const PageModel &model, ExportShape shape = ExportShape::Rows, bool pageHeaders = true);

QByteArray delimitedText(const PageModel &model, const ExportOptions &options);
QByteArray difText(const PageModel &model, const ExportOptions &options);
QByteArray dosText(const PageModel &model);
// One document per file: the first page's file first. fileNames are the files' names (no
// folder), used by the navigator's links.
std::vector<QByteArray> htmlPages(
    const PageModel &model, const ExportOptions &options, const QStringList &fileNames);
QByteArray rtfDocument(const PageModel &model, int fromPage, int toPage);
QByteArray xlsWorkbook(const PageModel &model, const ExportOptions &options);

} // namespace report
