// The rows of a report for the data formats, and the text formats written from them: delimited
// text (CSV, TSV, character-separated, tab-separated), DIF and MS-DOS text.

#include "platform/report/export.h"
#include "platform/report/exportvalues_p.h"
#include "platform/report/values.h"
#include "platform/text/codepage.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <map>

namespace report {

namespace {

bool isBand(SectionKind k)
{
    return k == SectionKind::GroupHeader || k == SectionKind::Details
        || k == SectionKind::GroupFooter;
}

struct RawCell {
    QString object;
    int left = 0;
    int top = 0;
    int width = 0;
    QString text;
    QVariant value;
    bool bold = false;
};

struct RawBand {
    SectionKind kind = SectionKind::Details;
    QString section;
    std::vector<RawCell> cells;
};

const QString kCrlf = QStringLiteral("\r\n");
const QByteArray kBom("\xEF\xBB\xBF");

QString quoted(const QString &text, const QString &delimiter)
{
    if (delimiter.isEmpty())
        return text;
    QString t = text;
    t.replace(delimiter, delimiter + delimiter);
    return delimiter + t + delimiter;
}

} // namespace

namespace exportdetail {

QString plainNumber(const QVariant &v)
{
    if (isCurrency(v)) {
        const qint64 raw = v.value<vtext::Currency>().raw();
        const quint64 a = raw < 0 ? quint64(-(raw + 1)) + 1 : quint64(raw);
        QString frac = QString::number(a % 10000).rightJustified(4, u'0');
        while (frac.size() > 2 && frac.endsWith(u'0'))
            frac.chop(1);
        return (raw < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 10000) + u'.'
            + frac;
    }
    if (isIntegral(v))
        return QString::number(v.toLongLong());
    return QString::number(v.toDouble(), 'g', 15);
}

QString plainDate(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QDateTime dt = v.toDateTime();
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::vector<std::vector<const PageItem *>> pageLines(const Page &page)
{
    std::vector<const PageItem *> runs;
    for (const PageItem &it : page.items)
        if (it.kind == ItemKind::Text && !it.text.isEmpty())
            runs.push_back(&it);
    std::stable_sort(runs.begin(), runs.end(), [](const PageItem *a, const PageItem *b) {
        return a->baseline != b->baseline ? a->baseline < b->baseline
                                          : a->rect.left() < b->rect.left();
    });
    std::vector<std::vector<const PageItem *>> lines;
    for (const PageItem *r : runs) {
        if (lines.empty() || lines.back().front()->baseline != r->baseline)
            lines.emplace_back();
        lines.back().push_back(r);
    }
    return lines;
}

CellKind kindOf(const ExportCell &cell)
{
    if (cell.value.isNull() || !cell.value.isValid())
        return CellKind::Text;
    if (isNumeric(cell.value))
        return CellKind::Number;
    if (isDateLike(cell.value))
        return CellKind::Date;
    return CellKind::Text;
}

} // namespace exportdetail

using namespace exportdetail;

ExportTable exportTable(const PageModel &model, bool tabular)
{
    std::vector<RawBand> bands;
    QString lastSection;
    int lastRecord = -1;
    int lastPage = -1;
    std::map<int, int> widths; // left -> widest
    for (int p = 0; p < model.pageCount(); ++p) {
        for (const PageItem &it : model.pages[size_t(p)].items) {
            if (it.kind != ItemKind::Text || !isBand(it.sectionKind))
                continue;
            if (bands.empty() || it.section != lastSection || it.record != lastRecord
                || p != lastPage) {
                bands.push_back({ it.sectionKind, it.section, {} });
                lastSection = it.section;
                lastRecord = it.record;
                lastPage = p;
            }
            std::vector<RawCell> &cells = bands.back().cells;
            auto same = std::find_if(cells.begin(), cells.end(),
                [&](const RawCell &c) { return !it.object.isEmpty() && c.object == it.object; });
            if (same != cells.end() && it.part > 0) {
                same->text += u' ' + it.text; // a wrapped text continues
                continue;
            }
            RawCell c;
            c.object = it.object;
            c.left = it.objectWidth > 0 ? it.objectLeft : it.rect.left();
            c.top = it.rect.top();
            c.width = it.objectWidth > 0 ? it.objectWidth : it.rect.width();
            c.text = it.text;
            c.value = it.value;
            c.bold = it.font >= 0 && size_t(it.font) < model.fonts.size()
                && model.fonts[size_t(it.font)].bold();
            cells.push_back(c);
        }
    }
    for (const RawBand &b : bands)
        for (const RawCell &c : b.cells)
            widths[c.left] = std::max(widths[c.left], c.width);

    ExportTable table;
    std::map<int, int> columnOf;
    for (const auto &[left, width] : widths) {
        columnOf[left] = int(table.columnLefts.size());
        table.columnLefts.push_back(left);
        table.columnWidths.push_back(width);
    }
    const auto nearestColumn = [&](int left) {
        int best = 0;
        for (size_t i = 0; i < table.columnLefts.size(); ++i)
            if (std::abs(table.columnLefts[i] - left)
                < std::abs(table.columnLefts[size_t(best)] - left))
                best = int(i);
        return best;
    };
    if (model.pageCount() > 0 && !table.columnLefts.empty()) {
        for (const PageItem &it : model.pages.front().items) {
            if (it.kind != ItemKind::Text || it.sectionKind != SectionKind::PageHeader
                || isNumeric(it.value) || isDateLike(it.value))
                continue;
            const int col = nearestColumn(it.objectWidth > 0 ? it.objectLeft : it.rect.left());
            while (table.headings.size() <= col)
                table.headings << QString();
            if (table.headings[col].isEmpty())
                table.headings[col] = it.text;
            else
                table.headings[col] += u' ' + it.text;
        }
    }
    for (RawBand &b : bands) {
        std::stable_sort(b.cells.begin(), b.cells.end(), [](const RawCell &x, const RawCell &y) {
            return x.top != y.top ? x.top < y.top : x.left < y.left;
        });
        ExportRow row { b.kind, b.section, {} };
        int top = b.cells.empty() ? 0 : b.cells.front().top;
        for (const RawCell &c : b.cells) {
            if (!tabular && c.top != top && !row.cells.empty()) {
                table.rows.push_back(std::move(row));
                row = ExportRow { b.kind, b.section, {} };
            }
            top = c.top;
            row.cells.push_back({ columnOf[c.left], c.text, c.value, c.width, c.bold });
        }
        std::stable_sort(row.cells.begin(), row.cells.end(),
            [](const ExportCell &x, const ExportCell &y) { return x.column < y.column; });
        table.rows.push_back(std::move(row));
    }
    return table;
}

QByteArray delimitedText(const PageModel &model, const ExportOptions &o)
{
    const int code = o.FormatType;
    const bool tab = code == fmt::Tsv || code == fmt::TabSeparatedText;
    const QString field = tab ? QStringLiteral("\t") : o.CharFieldDelimiter;
    const QString delimiter = code == fmt::TabSeparatedText ? QString() : o.CharStringDelimiter;
    const bool asPrinted = code == fmt::CharSeparated || code == fmt::TabSeparatedText;
    const ExportTable table = exportTable(model, true);
    QString out;
    for (const ExportRow &row : table.rows) {
        int column = 0;
        for (const ExportCell &c : row.cells) {
            for (; column < c.column; ++column)
                out += field;
            if (asPrinted) {
                out += quoted(c.text, delimiter);
                continue;
            }
            switch (kindOf(c)) {
            case CellKind::Number:
                out += o.NumberFormatAsReport ? quoted(c.text, delimiter) : plainNumber(c.value);
                break;
            case CellKind::Date:
                out += o.DateFormatAsReport ? quoted(c.text, delimiter) : plainDate(c.value);
                break;
            case CellKind::Text:
                out += quoted(c.text, delimiter);
                break;
            }
        }
        out += kCrlf;
    }
    return kBom + out.toUtf8();
}

QByteArray difText(const PageModel &model, const ExportOptions &o)
{
    const ExportTable table = exportTable(model, true);
    int columns = 0;
    for (const ExportRow &row : table.rows)
        if (!row.cells.empty())
            columns = std::max(columns, row.cells.back().column + 1);
    QString out;
    const auto header = [&](const char *name, int number) {
        out += QLatin1String(name) + kCrlf + QStringLiteral("0,%1").arg(number) + kCrlf
            + QStringLiteral("\"\"") + kCrlf;
    };
    const auto text = [&](const QString &t) {
        QString q = t;
        q.replace(u'"', QStringLiteral("\"\""));
        out += QStringLiteral("1,0") + kCrlf + u'"' + q + u'"' + kCrlf;
    };
    header("TABLE", 1);
    header("VECTORS", columns);
    header("TUPLES", int(table.rows.size()));
    header("DATA", 0);
    for (const ExportRow &row : table.rows) {
        out += QStringLiteral("-1,0") + kCrlf + QStringLiteral("BOT") + kCrlf;
        size_t next = 0;
        for (int col = 0; col < columns; ++col) {
            if (next >= row.cells.size() || row.cells[next].column != col) {
                text(QString());
                continue;
            }
            const ExportCell &c = row.cells[next++];
            const CellKind kind = kindOf(c);
            if (kind == CellKind::Number && !o.NumberFormatAsReport)
                out += QStringLiteral("0,") + plainNumber(c.value) + kCrlf + u'V' + kCrlf;
            else if (kind == CellKind::Date && !o.DateFormatAsReport)
                text(plainDate(c.value));
            else
                text(c.text);
        }
    }
    out += QStringLiteral("-1,0") + kCrlf + QStringLiteral("EOD") + kCrlf;
    return out.toUtf8();
}

QByteArray dosText(const PageModel &model)
{
    QString out;
    for (int p = 0; p < model.pageCount(); ++p) {
        if (p > 0)
            out += u'\f';
        QString page = model.pageText(p);
        page.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
        page.replace(u'\n', kCrlf);
        out += page + kCrlf;
    }
    return vtext::toCp852(out);
}

} // namespace report
