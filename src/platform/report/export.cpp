#include "platform/report/export.h"

#include "platform/report/error.h"
#include "platform/report/output.h"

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

ExportWriteFault &faultSlot()
{
    static ExportWriteFault fault;
    return fault;
}

[[noreturn]] void fail(const QString &path, int errorNumber)
{
    throw Error(err::OutputFailed, writeFailureText(path, errorNumber));
}

// A new empty file beside target, readable by the user only until it is renamed.
QString makeTemp(const QString &target, int *fd)
{
    const QFileInfo info(target);
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.")
        + info.fileName().left(40) + QStringLiteral(".eksport-XXXXXX"));
    const int f = ::mkstemp(pattern.data());
    if (f < 0)
        fail(target, errno);
    // mkstemp makes the file private; the export gets the mode a new file gets
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(f, 0666 & ~mask);
    *fd = f;
    return QFile::decodeName(pattern);
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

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
    default:
        cause = QStringLiteral("Błąd systemu nr %1.").arg(errorNumber);
    }
    return QStringLiteral("Nie można zapisać pliku: %1. %2")
        .arg(QDir::toNativeSeparators(path), cause);
}

void setExportWriteFault(ExportWriteFault fault)
{
    faultSlot() = std::move(fault);
}

ExportStage::~ExportStage()
{
    if (m_committed)
        return;
    for (const Entry &e : m_entries)
        ::unlink(QFile::encodeName(e.temp).constData());
}

QString ExportStage::reserve(const QString &target)
{
    int fd = -1;
    const QString temp = makeTemp(target, &fd);
    ::close(fd);
    m_entries.push_back({ target, temp });
    if (const int injected = faultSlot() ? faultSlot()(target) : 0)
        fail(target, injected);
    return temp;
}

void ExportStage::write(const QString &target, const QByteArray &bytes)
{
    int fd = -1;
    const QString temp = makeTemp(target, &fd);
    m_entries.push_back({ target, temp });
    const int injected = faultSlot() ? faultSlot()(target) : 0;
    const qsizetype size = injected ? bytes.size() / 2 : bytes.size();
    const char *p = bytes.constData();
    qsizetype left = size;
    int error = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        p += n;
        left -= n;
    }
    if (!error && injected)
        error = injected;
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (error)
        fail(target, error);
}

void ExportStage::commit()
{
    for (const Entry &e : m_entries)
        if (::rename(QFile::encodeName(e.temp).constData(), QFile::encodeName(e.target).constData())
            != 0)
            fail(e.target, errno);
    m_committed = true;
    if (!m_entries.empty())
        syncFolder(QFileInfo(m_entries.front().target).absolutePath());
}

QStringList ExportStage::targets() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.target;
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
    const QString path = html && !o.HTMLFileName.isEmpty() ? o.HTMLFileName : o.DiskFileName;
    if (path.isEmpty())
        throw Error(err::OutputFailed, QStringLiteral("Nie podano nazwy pliku eksportu."));
    // A page range that starts past the last page would give an empty file, not the pages asked
    // for.
    const auto pagesFrom = [&](int first) {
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
            pdf.fromPage = pagesFrom(qMax(1, o.PDFFirstPageNumber));
            pdf.toPage = qMax(pdf.fromPage, o.PDFLastPageNumber);
        }
        const QString temp = stage.reserve(path);
        errno = 0;
        try {
            writePdf(model, temp, pdf);
        } catch (const Error &) {
            fail(path, errno != 0 ? errno : EIO);
        }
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
        QStringList targets { path };
        if (o.HTMLEnableSeparatedPages)
            for (int p = 2; p <= model.pageCount(); ++p)
                targets << withSuffix(path, p);
        QStringList names;
        for (const QString &t : targets)
            names << QFileInfo(t).fileName();
        const std::vector<QByteArray> files = htmlPages(model, o, names);
        for (size_t i = 0; i < files.size() && i < size_t(targets.size()); ++i)
            stage.write(targets.at(qsizetype(i)), files[i]);
        break;
    }
    case fmt::Rtf:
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
    stage.commit();
    return stage.targets();
}

} // namespace report
