/*
 * Drives an export by checking the format code and the file name, then asking that format's writer
 * for bytes and staging them through ExportStage. The stage holds each StagedFile until commit()
 * renames them all onto their targets. PDF takes another path: writePdf gets the path and handles
 * its own file. HTML split into pages gets one target per page, named by withSuffix, and htmlPages
 * returns the documents in that same order. writeFailureText turns a system error number into the
 * Polish message for a failed write.
 */
#include "platform/report/export.h"

#include "platform/report/error.h"
#include "platform/report/output.h"
#include "platform/report/stagedfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace report {

namespace {

// Puts "-<page>" before the last extension, dropping its dot and re-adding it: "raport.html" and 3
// give "raport-3.html", "raport" gives "raport-3".
QString withSuffix(const QString &path, int page)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return QStringLiteral("%1-%2%3").arg(base).arg(page).arg(
        suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

} // namespace

QString writeFailureText(const QString &path, int errorNumber)
{
    QString cause;
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        cause = QStringLiteral("Brak miejsca na dysku.");
        break;
    case EACCES:
    case EPERM:
        cause = QStringLiteral("Brak dostępu do pliku lub folderu.");
        break;
    case EROFS:
        cause = QStringLiteral("Dysk jest tylko do odczytu.");
        break;
    case ENOENT:
    case ENOTDIR:
        cause = QStringLiteral("Folder nie istnieje.");
        break;
    case ENAMETOOLONG:
        cause = QStringLiteral("Nazwa pliku jest za długa.");
        break;
    case EIO:
        cause = QStringLiteral("Błąd wejścia/wyjścia dysku.");
        break;
    case EFBIG:
        cause = QStringLiteral("Plik przekracza dopuszczalny rozmiar.");
        break;
    default:
        cause = QStringLiteral("Błąd systemu nr %1.").arg(errorNumber);
    }
    // The path is shown with the platform's separators, followed by the cause sentence.
    return QStringLiteral("Nie można zapisać pliku: %1. %2")
        .arg(QDir::toNativeSeparators(path), cause);
}

// Defined here, where StagedFile is a complete type, because destroying the vector of unique_ptr
// needs the full type.
ExportStage::~ExportStage() = default;

void ExportStage::write(const QString &target, const QByteArray &bytes)
{
    auto file = std::make_unique<StagedFile>(target);
    // A short write that the file has not recorded as an error itself is recorded as EIO, so it is
    // not treated as a complete file.
    if (file->write(bytes) != bytes.size() && file->writeError() == 0)
        file->fail(EIO);
    file->finish();
    // The file joins m_files only after finish() returns, so commit() and targets() see only
    // finished files.
    m_files.push_back(std::move(file));
}

void ExportStage::commit()
{
    // every file was written whole before the first one replaces anything
    for (const auto &f : m_files)
        f->commit();
}

QStringList ExportStage::targets() const
{
    QStringList out;
    for (const auto &f : m_files)
        out << f->target();
    return out;
}

bool isExportFormat(int code)
{
    switch (code) {
    case fmt::Dif:
    case fmt::Csv:
    case fmt::Tsv:
    case fmt::CharSeparated:
    case fmt::DosText:
    case fmt::TabSeparatedText:
    case fmt::Word:
    case fmt::Excel50:
    case fmt::Html32:
    case fmt::Html32Extended:
    case fmt::Excel70:
    case fmt::Excel80:
    case fmt::Pdf:
    case fmt::Dhtml:
    case fmt::Rtf:
        return true;
    default:
        return false;
    }
}

QStringList exportReport(const PageModel &model, const ExportOptions &o)
{
    const int code = o.FormatType;
    if (!isExportFormat(code))
        throw Error(err::OutputFailed, QStringLiteral("Nieznany format eksportu: %1.").arg(code));
    const bool html = code == fmt::Html32 || code == fmt::Html32Extended || code == fmt::Dhtml;
    // Only the three HTML codes use HTMLFileName, and only when it is set; every other code, and
    // HTML without it, writes to DiskFileName.
    const QString path = html && !o.HTMLFileName.isEmpty() ? o.HTMLFileName : o.DiskFileName;
    if (path.isEmpty())
        throw Error(err::OutputFailed, QStringLiteral("Nie podano nazwy pliku eksportu."));
    // A page range that starts past the last page would give an empty file, not the pages asked
    // for.
    const auto pagesFrom = [&](int first) {
        // E.g. a 3-page report with a range starting at page 5 throws; a start equal to the page
        // count passes.
        if (first > model.pageCount())
            throw Error(err::OutputFailed,
                QStringLiteral("Raport ma mniej stron, niż wskazuje zakres (od strony %1). Liczba "
                               "stron raportu: %2.")
                    .arg(first)
                    .arg(model.pageCount()));
        return first;
    };
    ExportStage stage;
    switch (code) {
    case fmt::Pdf: {
        PdfOptions pdf;
        if (!o.PDFExportAllPages) {
            // A first page below 1 counts as 1, and the last page is raised to the first: first 0
            // and last 0 give pages 1 to 1.
            pdf.fromPage = pagesFrom(qMax(1, o.PDFFirstPageNumber));
            pdf.toPage = qMax(pdf.fromPage, o.PDFLastPageNumber);
        }
        // the PDF writer stages its own file
        writePdf(model, path, pdf);
        // The stage stays empty on this path, so nothing is committed and the answer is just the
        // path.
        return { path };
        break;
    }
    case fmt::Csv:
    case fmt::Tsv:
    case fmt::CharSeparated:
    case fmt::TabSeparatedText:
        stage.write(path, delimitedText(model, o));
        break;
    case fmt::Dif:
        stage.write(path, difText(model, o));
        break;
    case fmt::DosText:
        stage.write(path, dosText(model));
        break;
    case fmt::Html32:
    case fmt::Html32Extended:
    case fmt::Dhtml: {
        // Separate pages add one target for each page from 2 on, so a report with at least one
        // page has as many targets as pages.
        QStringList targets { path };
        if (o.HTMLEnableSeparatedPages)
            for (int p = 2; p <= model.pageCount(); ++p)
                targets << withSuffix(path, p);
        QStringList names;
        for (const QString &t : targets)
            names << QFileInfo(t).fileName();
        const std::vector<QByteArray> files = htmlPages(model, o, names);
        // Written pairwise up to the shorter of the two lists, so surplus documents or names are
        // not written.
        for (size_t i = 0; i < files.size() && i < size_t(targets.size()); ++i)
            stage.write(targets.at(qsizetype(i)), files[i]);
        break;
    }
    case fmt::Rtf:
        // The all-pages branch passes 0 and 0; a range is clamped as for PDF.
        stage.write(path,
            o.RTFExportAllPages ? rtfDocument(model, 0, 0)
                                : rtfDocument(model, pagesFrom(qMax(1, o.RTFFirstPageNumber)),
                                    qMax(qMax(1, o.RTFFirstPageNumber), o.RTFLastPageNumber)));
        break;
    case fmt::Word:
        stage.write(path, rtfDocument(model, 0, 0));
        break;
    case fmt::Excel50:
    case fmt::Excel70:
    case fmt::Excel80:
        stage.write(path, xlsWorkbook(model, o));
        break;
    }
    // Reached only when every write returned; if one throws, commit is skipped and the stage's
    // destructor runs instead.
    stage.commit();
    return stage.targets();
}

} // namespace report
