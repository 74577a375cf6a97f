// The rows of a report for the data formats, and the text formats written from them: delimited
// text (CSV, TSV, character-separated, tab-separated), DIF and MS-DOS text.

#include "platform/report/export.h"
#include "platform/report/exportvalues_p.h"
#include "platform/report/values.h"
#include "platform/text/codepage.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace report {

namespace {

// Left edges this close stand in one column: a design puts a column's heading a little left of
// its values (20 twips in ours), and the data formats want them under one another.
constexpr int kColumnTolerance = 100;

struct RawCell {
    QString object;
    int left = 0;
    int top = 0;
    int bottom = 0;
    int width = 0;
    QString text;
    QVariant value;
    bool bold = false;
    int column = 0;
};

struct RawBand {
    SectionKind kind = SectionKind::Details;
    QString section;
    std::vector<RawCell> cells;
    bool summary = false; // carries a total
    int page = 0;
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

namespace {

// An amount a design prints as a ready text (a VAT table filled in by the program) is written as
// the number it shows, like the amounts of fields: "1 234,56", "-0,50". Only the printed money
// form counts (digit groups, two decimals after a comma), so a document number, a tax
// identifier, a date or a quantity stays a text.
QVariant amountOf(const QVariant &value, const QString &text)
{
    if (value.isValid() && !value.isNull() && value.typeId() != QMetaType::QString)
        return value;
    static const QRegularExpression money(
        QStringLiteral("^-?\\d{1,3}([ \\x{00A0}\\x{202F}]?\\d{3})*,\\d{2}$"));
    if (!money.match(text).hasMatch())
        return value;
    const std::optional<vtext::Currency> amount = vtext::Currency::parse(text);
    return amount ? QVariant::fromValue(*amount) : value;
}

// The printed bands of the report with their texts, page by page in the order they stand. Page
// numbers are left out; a page header counts on the first page and a page footer on the last
// (elsewhere they repeat those), either of them on any page where it carries a total.
std::vector<RawBand> printedBands(const PageModel &model, bool pageHeaders)
{
    std::vector<RawBand> bands;
    const int last = model.pageCount() - 1;
    for (int p = 0; p <= last; ++p) {
        const size_t firstOfPage = bands.size();
        const PageItem *previous = nullptr;
        for (const PageItem &it : model.pages[size_t(p)].items) {
            if (it.kind != ItemKind::Text || it.text.isEmpty() || it.pageNumber)
                continue;
            if (!pageHeaders && it.sectionKind == SectionKind::PageHeader)
                continue;
            if (bands.size() == firstOfPage || it.section != previous->section
                || it.record != previous->record) {
                bands.push_back({ it.sectionKind, it.section, {}, false, p });
            }
            previous = &it;
            RawBand &band = bands.back();
            band.summary = band.summary || it.summary;
            std::vector<RawCell> &cells = band.cells;
            if (it.part > 0 && !it.object.isEmpty()) {
                auto same = std::find_if(cells.rbegin(), cells.rend(),
                    [&](const RawCell &c) { return c.object == it.object; });
                if (same != cells.rend()) {
                    // a wrapped text goes on as it was typed: inside a word without a blank
                    if (!it.continuesWord)
                        same->text += u' ';
                    same->text += it.text;
                    same->bottom = std::max(same->bottom, it.rect.top() + it.rect.height());
                    continue;
                }
            }
            RawCell c;
            c.object = it.object;
            c.left = it.objectWidth > 0 ? it.objectLeft : it.rect.left();
            c.top = it.rect.top();
            c.bottom = it.rect.top() + it.rect.height();
            c.width = it.objectWidth > 0 ? it.objectWidth : it.rect.width();
            c.text = it.text;
            c.value = amountOf(it.value, it.text);
            c.bold = it.font >= 0 && size_t(it.font) < model.fonts.size()
                && model.fonts[size_t(it.font)].bold();
            cells.push_back(std::move(c));
        }
    }
    std::erase_if(bands, [last](const RawBand &b) {
        if (b.kind == SectionKind::PageHeader)
            return b.page > 0 && !b.summary;
        if (b.kind == SectionKind::PageFooter)
            return b.page < last && !b.summary;
        return false;
    });
    return bands;
}

// Two texts in one cell, in reading order: a blank between texts on one printed line, a line
// break between lines. The cell is a plain text from then on.
void join(ExportCell &cell, const RawCell &next, bool sameLine)
{
    cell.text += (sameLine ? u' ' : u'\n') + next.text;
    cell.value = QVariant();
    cell.width = std::max(cell.width, next.width);
}

} // namespace

ExportTable exportTable(const PageModel &model, ExportShape shape, bool pageHeaders)
{
    std::vector<RawBand> bands = printedBands(model, pageHeaders);

    // the columns: left edges within the tolerance of a column's first edge belong to it
    std::vector<int> lefts;
    for (const RawBand &b : bands)
        for (const RawCell &c : b.cells)
            lefts.push_back(c.left);
    std::sort(lefts.begin(), lefts.end());
    lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
    ExportTable table;
    for (int left : lefts)
        if (table.columnLefts.empty() || left - table.columnLefts.back() > kColumnTolerance)
            table.columnLefts.push_back(left);
    table.columnWidths.assign(table.columnLefts.size(), 0);
    const auto columnOf = [&](int left) {
        const auto next = std::upper_bound(table.columnLefts.begin(), table.columnLefts.end(), left);
        return int(next - table.columnLefts.begin()) - 1;
    };
    for (RawBand &b : bands) {
        for (RawCell &c : b.cells) {
            c.column = columnOf(c.left);
            int &width = table.columnWidths[size_t(c.column)];
            width = std::max(width, c.width + c.left - table.columnLefts[size_t(c.column)]);
        }
    }
    // a column shows what fits before the next one; a longer text runs over empty cells
    for (size_t i = 0; i + 1 < table.columnLefts.size(); ++i)
        table.columnWidths[i]
            = std::min(table.columnWidths[i], table.columnLefts[i + 1] - table.columnLefts[i]);

    for (RawBand &b : bands) {
        // reading order: printed lines from the top, each from the left
        std::stable_sort(b.cells.begin(), b.cells.end(), [](const RawCell &x, const RawCell &y) {
            return x.top != y.top ? x.top < y.top : x.left < y.left;
        });
        // A record's texts make one row in the record shape, however they are stacked. Elsewhere
        // a row is the texts whose vertical spans overlap (one printed line, a text beside two
        // lines of another), so a line printed lower never comes before one printed higher and
        // texts one above another never share a row: the totals under a table, the amount in
        // words under the amount. One row per printed line in the lines shape.
        const bool wholeBand = shape == ExportShape::Records && b.kind == SectionKind::Details;
        ExportRow row { b.kind, b.section, {} };
        std::vector<int> tops; // of the lowest text in each of the row's cells
        int rowBottom = 0;
        const auto cellAt = [&](int column) {
            return std::find_if(row.cells.begin(), row.cells.end(),
                [column](const ExportCell &c) { return c.column == column; });
        };
        const auto finish = [&] {
            std::stable_sort(row.cells.begin(), row.cells.end(),
                [](const ExportCell &x, const ExportCell &y) { return x.column < y.column; });
            row.lastOfBand = false;
            table.rows.push_back(std::move(row));
            row = ExportRow { b.kind, b.section, {} };
            tops.clear();
        };
        for (size_t at = 0; at < b.cells.size();) {
            size_t end = at;
            while (end < b.cells.size() && b.cells[end].top == b.cells[at].top)
                ++end;
            const bool below = b.cells[at].top >= rowBottom;
            if (!row.cells.empty() && !wholeBand && (shape == ExportShape::Lines || below))
                finish();
            if (row.cells.empty())
                rowBottom = 0;
            for (size_t k = at; k < end; ++k) {
                const RawCell &c = b.cells[k];
                rowBottom = std::max(rowBottom, c.bottom);
                const auto taken = cellAt(c.column);
                if (taken != row.cells.end()) {
                    const size_t i = size_t(taken - row.cells.begin());
                    join(*taken, c, tops[i] == c.top);
                    tops[i] = c.top;
                } else {
                    row.cells.push_back({ c.column, c.text, c.value, c.width, c.bold });
                    tops.push_back(c.top);
                }
            }
            at = end;
        }
        if (!row.cells.empty()) {
            finish();
            table.rows.back().lastOfBand = true;
        }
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
    const ExportTable table = exportTable(model, ExportShape::Rows);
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
    const ExportTable table = exportTable(model, ExportShape::Rows);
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
