#include "report_ui/exportoptions.h"

#include "core/shortlist.h"
#include "forms_common/records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

report::ExportOptions ExportOptions;

QString ExpDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

const std::array<ExpFormat, 15> &ExpFormats()
{
    using namespace report::fmt;
    // The texts and descriptions differ in places ("rodzielone", "MS DOS Tekst", two blanks):
    // each is shown as it always was.
    static const std::array<ExpFormat, 15> formats = { {
        { Pdf, "Acrobat Portable Document Format (PDF)", "*.pdf",
            "Acrobat Portable Document (*.pdf)", true },
        { Tsv, "Dane formatowane znakami tabulacji (TSV)", "*.tsv",
            "Dane formatowane znakami tabulacji (*.tsv)", true },
        { Csv, "Dane rodzielone przecinkami (CSV)", "*.csv", "Dane rozdzielone przecinkami (*.csv)",
            true },
        { Dif, "Data Interchange Format (DIF)", "*.dif", "Data Interchange Format (*.dif)", true },
        { Excel50, "Excel 5.0 (XLS)", "*.xls", "Microsoft Excel 5.0  (*.xls)", true },
        { Excel70, "Excel 7.0 (XLS)", "*.xls", "Microsoft Excel 7.0  (*.xls)", true },
        { Excel80, "Excel 8.0 (XLS)", "*.xls", "Microsoft Excel 8.0  (*.xls)", true },
        { Html32, "HTML 3.2 Standard (HTM)", "*.html", "HTML 3.2 Standard  (*.html)", true },
        { Html32Extended, "HTML 3.2 Extend (HTM)", "*.html", "HTML 3.2 Extend  (*.html)", true },
        { Dhtml, "DHTML 4.0 (HTM)", "*.html", "DHTML 4.0  (*.html)", true },
        { DosText, "MS-DOS Text (TXT)", "*.txt", "MS DOS Tekst (*.txt)", false },
        { Word, "MS Word (DOC)", "*.doc", "Microsoft Word  (*.doc)", false },
        { Rtf, "Rich Text Format (RTF)", "*.rtf", "Rich Text Format (*.rtf)", true },
        { CharSeparated, "Tekst formatowany rozdzielony znakiem (TXT)", "*.txt",
            "Tekst formatowany rozdzielony znakiem (*.txt)", true },
        { TabSeparatedText, "Tekst formatowany znakami tabulacji (TTX)", "*.ttx",
            "Tekst formatowany znakiem tablulacji (*.ttx)", true },
    } };
    return formats;
}

const ExpFormat *ExpFormatFind(int code)
{
    for (const ExpFormat &f : ExpFormats())
        if (f.code == code)
            return &f;
    return nullptr;
}

void ExpFillOptions(report::ExportOptions &o, int code, const ExpParams *p, const QString &fileName)
{
    using namespace report::fmt;
    o.FormatType = qint16(code);
    switch (code) {
    case Dif:
    case Csv:
    case Tsv:
        o.CharFieldDelimiter = p ? p->separator : QStringLiteral(",");
        o.CharStringDelimiter = p ? p->delimiter : QStringLiteral("\"");
        o.DateFormatAsReport = p && p->formatDaty;
        o.NumberFormatAsReport = p && p->formatLiczby;
        break;
    case CharSeparated:
        o.CharFieldDelimiter = p ? p->separator : QStringLiteral(",");
        o.CharStringDelimiter = p ? p->delimiter : QStringLiteral("\"");
        break;
    case Excel50:
    case Excel70:
    case Excel80:
        if (!p) {
            o.ExcelConstantColumnWidth = 10;
        } else if (p->szerKolumn > 0) {
            o.ExcelConstantColumnWidth = qint32(std::nearbyint(p->szerKolumn)); // halves to even
        }
        o.ExcelTabHasColumnHeadings = p && p->naglowki;
        o.ExcelUseConstantColumnWidth = p && p->szerStala;
        o.ExcelUseTabularFormat = !p || p->wierszTabular;
        o.ExcelUseWorksheetFunctions = p && p->funkcje;
        break;
    case Html32:
    case Html32Extended:
    case Dhtml:
        o.HTMLFileName = fileName;
        o.HTMLEnableSeparatedPages = p && p->htmlStrony;
        o.HTMLHasPageNavigator = p && p->htmlNawigator;
        break;
    case Pdf:
        o.PDFFirstPageNumber = p ? p->odStrony : 1;
        o.PDFLastPageNumber = p ? p->doStrony : 100;
        o.PDFExportAllPages = !p || p->wszystkie;
        break;
    case Rtf:
        o.RTFFirstPageNumber = p ? p->odStrony : 1;
        o.RTFLastPageNumber = p ? p->doStrony : 1;
        o.RTFExportAllPages = !p || p->wszystkie;
        break;
    default:
        break;
    }
}

QString ExpProposedName(const QString &stored)
{
    QString out = stored;
    for (QChar &c : out)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'-';
    return out;
}

QString ExpChangeExtension(const QString &fileName, const QString &pattern)
{
    QString folder;
    QString name;
    PathSplit(fileName, folder, name);
    const qsizetype dot = name.indexOf(u'.');
    Q_UNUSED(folder);
    if (name.isEmpty() || dot < 0)
        return fileName;
    return fileName.left(fileName.size() - name.size()) + name.left(dot + 1) + pattern.mid(2);
}

bool ExpNameInvalid(const QString &name)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return true;
    if (QFile::encodeName(name).size() > 255)
        return true;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

QString ExpDatabaseTargetText(const QString &file)
{
    const QString why = dao::databaseSignText(ShortlistDatabaseSign(file), file);
    if (why.isEmpty())
        return why;
    return why
        + QStringLiteral(" Raport nie może zastąpić pliku bazy danych. Wybierz inną nazwę pliku.");
}

bool ExpWritable(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st { };
    if (::stat(native.constData(), &st) != 0)
        return false;
    return (st.st_mode & 0222) != 0 && ::access(native.constData(), W_OK) == 0;
}
