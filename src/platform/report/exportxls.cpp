// Excel 97 (BIFF8) export: the records are written here, the compound file around them by
// libgsf. One writer serves the three Excel entries of the export dialog: every Excel reader of
// today opens the Excel 97 form, while the older forms are read by few programs.
//
// A worksheet holds at most 65,536 rows; the rows after them go on to a further sheet.

#include "platform/report/error.h"
#include "platform/report/export.h"
#include "platform/report/exportvalues_p.h"
#include "platform/report/values.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

namespace report {

namespace {

using namespace exportdetail;

constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr int kMaxRecord = 8224; // the body of a record or a CONTINUE
constexpr quint16 kXfGeneral = 15;
constexpr quint16 kXfMoney = 16;
constexpr quint16 kXfDate = 17;
constexpr quint16 kXfHeading = 18;
constexpr quint16 kXfDateTime = 19;
constexpr quint16 kXfWrapped = 20; // a text of several lines
constexpr quint16 kXfHeadingWrapped = 21;

class Bytes {
public:
    QByteArray data;
    void u8(quint8 v) { data.append(char(v)); }
    void u16(quint16 v)
    {
        u8(quint8(v & 0xFF));
        u8(quint8(v >> 8));
    }
    void u32(quint32 v)
    {
        u16(quint16(v & 0xFFFF));
        u16(quint16(v >> 16));
    }
    void f64(double d)
    {
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        u32(quint32(bits & 0xFFFFFFFFu));
        u32(quint32(bits >> 32));
    }
    void utf16(const QString &s)
    {
        for (QChar c : s)
            u16(c.unicode());
    }
    // XLUnicodeString: 16-bit length, flags (uncompressed), characters.
    void string16(const QString &s)
    {
        u16(quint16(s.size()));
        u8(1);
        utf16(s);
    }
    // ShortXLUnicodeString: 8-bit length.
    void string8(const QString &s)
    {
        u8(quint8(s.size()));
        u8(1);
        utf16(s);
    }
};

void record(QByteArray &out, quint16 type, const QByteArray &body)
{
    Bytes b;
    b.u16(type);
    b.u16(quint16(body.size()));
    out += b.data;
    out += body;
}

QByteArray bof(quint16 kind)
{
    Bytes b;
    b.u16(0x0600);
    b.u16(kind);
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0);
    b.u32(0x06);
    return b.data;
}

QByteArray font(bool bold)
{
    Bytes b;
    b.u16(200); // 10 points
    b.u16(0);
    b.u16(0x7FFF);
    b.u16(bold ? 700 : 400);
    b.u16(0);
    b.u8(0);
    b.u8(0);
    b.u8(0xEE); // East European character set
    b.u8(0);
    b.string8(QStringLiteral("Arial"));
    return b.data;
}

QByteArray xf(quint16 fontIndex, quint16 format, bool style, bool wrap = false)
{
    Bytes b;
    b.u16(fontIndex);
    b.u16(format);
    b.u16(style ? 0xFFF5 : 0x0001);
    b.u8(wrap ? 0x28 : 0x20); // bottom aligned; the text's line breaks shown
    b.u8(0);
    b.u8(0);
    b.u8(style ? 0 : 0xF8);
    b.u32(0);
    b.u32(0);
    b.u16(0x20C0);
    return b.data;
}

// The shared strings with their CONTINUE records: a string's header never splits, its
// characters may, each continuation starting with the flags byte again.
QByteArray sst(const QStringList &strings, quint32 total)
{
    QByteArray out;
    Bytes body;
    body.u32(total);
    body.u32(quint32(strings.size()));
    quint16 type = 0x00FC;
    const auto flush = [&] {
        record(out, type, body.data);
        body.data.clear();
        type = 0x003C;
    };
    for (const QString &s : strings) {
        if (body.data.size() + 3 + (s.isEmpty() ? 0 : 2) > kMaxRecord)
            flush();
        body.u16(quint16(s.size()));
        body.u8(1);
        qsizetype at = 0;
        while (at < s.size()) {
            qsizetype room = (kMaxRecord - body.data.size()) / 2;
            if (room <= 0) {
                flush();
                body.u8(1);
                room = (kMaxRecord - 1) / 2;
            }
            const qsizetype n = std::min(room, s.size() - at);
            body.utf16(s.mid(at, n));
            at += n;
        }
    }
    flush();
    return out;
}

double dateSerial(const QVariant &v)
{
    static const QDate kEpoch(1899, 12, 30);
    if (v.typeId() == QMetaType::QDate)
        return double(kEpoch.daysTo(v.toDate()));
    const QDateTime dt = v.toDateTime();
    return double(kEpoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

double number(const QVariant &v)
{
    if (isCurrency(v))
        return v.value<vtext::Currency>().toDouble();
    return v.toDouble();
}

struct Cell {
    int row = 0; // in the whole table, from 0
    int column = 0;
    quint16 xf = kXfGeneral;
    enum Kind { Text, Number, Formula } kind = Text;
    int string = 0;
    double value = 0;
    int areasAt = 0; // Formula: SUM over these areas (Workbook::m_areas) of the cell's column
    int areaCount = 0;
};

// Rows first to last of one column, in the whole table.
struct Area {
    int first = 0;
    int last = 0;
};
constexpr int kMaxArguments = 30; // of a worksheet function in Excel 97

class Workbook {
public:
    void add(int row, int column, const QString &text, quint16 xfIndex = kXfGeneral)
    {
        if (column >= kMaxColumns)
            return;
        auto it = m_index.find(text);
        if (it == m_index.end()) {
            it = m_index.insert(text, int(m_strings.size()));
            m_strings << text;
        }
        ++m_total;
        m_cells.push_back({ row, column, xfIndex, Cell::Text, *it, 0, 0, 0 });
    }
    void addNumber(int row, int column, double v, quint16 xfIndex)
    {
        if (column < kMaxColumns)
            m_cells.push_back({ row, column, xfIndex, Cell::Number, 0, v, 0, 0 });
    }
    void addSum(int row, int column, double v, quint16 xfIndex, const std::vector<Area> &areas)
    {
        if (column >= kMaxColumns)
            return;
        // a range that began on an earlier sheet keeps its value only
        if (areas.empty() || areas.front().first / kMaxRows != row / kMaxRows)
            return addNumber(row, column, v, xfIndex);
        m_cells.push_back({ row, column, xfIndex, Cell::Formula, 0, v, int(m_areas.size()),
            int(areas.size()) });
        m_areas.insert(m_areas.end(), areas.begin(), areas.end());
    }
    std::vector<int> widths; // 1/256 of a character, per column

    QByteArray build(int rowCount) const
    {
        const int sheets = std::max(1, (rowCount + kMaxRows - 1) / kMaxRows);
        QByteArray globals;
        record(globals, 0x0809, bof(0x0005));
        {
            Bytes b;
            b.u16(1200); // UTF-16
            record(globals, 0x0042, b.data);
        }
        {
            Bytes b;
            for (quint16 v : { 0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258 })
                b.u16(v);
            record(globals, 0x003D, b.data);
        }
        {
            Bytes b;
            b.u16(0);
            record(globals, 0x0022, b.data); // dates count from 1900
        }
        for (int i = 0; i < 4; ++i)
            record(globals, 0x0031, font(false));
        record(globals, 0x0031, font(true)); // index 5: index 4 does not exist
        {
            Bytes b;
            b.u16(164);
            b.string16(QStringLiteral("yyyy\\-mm\\-dd\\ hh:mm:ss"));
            record(globals, 0x041E, b.data);
        }
        for (int i = 0; i < 15; ++i)
            record(globals, 0x00E0, xf(0, 0, true));
        record(globals, 0x00E0, xf(0, 0, false)); // 15 general
        record(globals, 0x00E0, xf(0, 4, false)); // 16 "#,##0.00"
        record(globals, 0x00E0, xf(0, 14, false)); // 17 date
        record(globals, 0x00E0, xf(5, 0, false)); // 18 heading, bold
        record(globals, 0x00E0, xf(0, 164, false)); // 19 date and time
        record(globals, 0x00E0, xf(0, 0, false, true)); // 20 wrapped
        record(globals, 0x00E0, xf(5, 0, false, true)); // 21 heading, wrapped
        {
            Bytes b;
            b.u16(0x8000);
            b.u8(0);
            b.u8(0xFF);
            record(globals, 0x0293, b.data);
        }
        // the sheets' positions are known once the globals are complete
        std::vector<qsizetype> boundsheetAt;
        for (int s = 0; s < sheets; ++s) {
            Bytes b;
            b.u32(0);
            b.u8(0);
            b.u8(0);
            b.string8(QStringLiteral("Arkusz%1").arg(s + 1));
            boundsheetAt.push_back(globals.size() + 4);
            record(globals, 0x0085, b.data);
        }
        globals += sst(m_strings, m_total);
        record(globals, 0x000A, {});

        QByteArray stream = globals;
        std::vector<const Cell *> sorted;
        sorted.reserve(m_cells.size());
        for (const Cell &c : m_cells)
            sorted.push_back(&c);
        std::stable_sort(sorted.begin(), sorted.end(), [](const Cell *a, const Cell *b) {
            return a->row != b->row ? a->row < b->row : a->column < b->column;
        });
        size_t next = 0;
        for (int s = 0; s < sheets; ++s) {
            const quint32 at = quint32(stream.size());
            for (int k = 0; k < 4; ++k)
                stream[boundsheetAt[size_t(s)] + k] = char((at >> (8 * k)) & 0xFF);
            const int firstRow = s * kMaxRows;
            const int rows = std::min(kMaxRows, rowCount - firstRow);
            record(stream, 0x0809, bof(0x0010));
            {
                Bytes b;
                b.u32(0);
                b.u32(quint32(std::max(rows, 0)));
                b.u16(0);
                b.u16(quint16(std::min<size_t>(widths.size(), kMaxColumns)));
                b.u16(0);
                record(stream, 0x0200, b.data);
            }
            for (size_t c = 0; c < widths.size() && c < size_t(kMaxColumns); ++c) {
                Bytes b;
                b.u16(quint16(c));
                b.u16(quint16(c));
                b.u16(quint16(widths[c]));
                b.u16(kXfGeneral);
                b.u16(0);
                b.u16(0);
                record(stream, 0x007D, b.data);
            }
            {
                Bytes b;
                for (quint16 v : { 0x06B6, 0, 0, 64, 0, 0, 0, 0, 0 })
                    b.u16(v);
                record(stream, 0x023E, b.data);
            }
            for (; next < sorted.size() && sorted[next]->row < firstRow + kMaxRows; ++next) {
                const Cell &c = *sorted[next];
                Bytes b;
                b.u16(quint16(c.row - firstRow));
                b.u16(quint16(c.column));
                b.u16(c.xf);
                switch (c.kind) {
                case Cell::Text:
                    b.u32(quint32(c.string));
                    record(stream, 0x00FD, b.data);
                    break;
                case Cell::Number:
                    b.f64(c.value);
                    record(stream, 0x0203, b.data);
                    break;
                case Cell::Formula: {
                    b.f64(c.value);
                    b.u16(0x0002); // calculate on load
                    b.u32(0);
                    Bytes f;
                    for (int k = 0; k < c.areaCount; ++k) {
                        const Area &a = m_areas[size_t(c.areasAt + k)];
                        f.u8(0x25); // area reference
                        f.u16(quint16(a.first - firstRow));
                        f.u16(quint16(a.last - firstRow));
                        f.u16(quint16(0xC000 | c.column));
                        f.u16(quint16(0xC000 | c.column));
                    }
                    f.u8(0x42); // function with a variable number of arguments
                    f.u8(quint8(c.areaCount));
                    f.u16(4); // SUM
                    b.u16(quint16(f.data.size()));
                    b.data += f.data;
                    record(stream, 0x0006, b.data);
                    break;
                }
                }
            }
            record(stream, 0x000A, {});
        }
        // small streams go to the compound file's mini stream, which some readers refuse for
        // the workbook
        if (stream.size() < 4096)
            stream.append(QByteArray(4096 - stream.size(), '\0'));
        return stream;
    }

private:
    QStringList m_strings;
    QHash<QString, int> m_index;
    quint32 m_total = 0;
    std::vector<Cell> m_cells;
    std::vector<Area> m_areas;
};

QByteArray compoundFile(const QByteArray &workbook)
{
    static const bool initialised = [] {
        gsf_init();
        return true;
    }();
    Q_UNUSED(initialised);
    GsfOutput *memory = gsf_output_memory_new();
    GsfOutfile *ole = gsf_outfile_msole_new(memory);
    GsfOutput *child = gsf_outfile_new_child(ole, "Workbook", FALSE);
    const bool written = child
        && gsf_output_write(
            child, size_t(workbook.size()), reinterpret_cast<const guint8 *>(workbook.constData()));
    if (child) {
        gsf_output_close(child);
        g_object_unref(child);
    }
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    QByteArray out;
    if (written)
        out = QByteArray(
            reinterpret_cast<const char *>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory))),
            qsizetype(gsf_output_size(memory)));
    g_object_unref(memory); // closed with the compound file
    if (out.isEmpty())
        throw Error(
            err::OutputFailed, QStringLiteral("Nie można utworzyć skoroszytu programu Excel."));
    return out;
}

} // namespace

QByteArray xlsWorkbook(const PageModel &model, const ExportOptions &o)
{
    // "Tabularyczny": a record in one row; "Jak w raporcie": a row per printed line. Without
    // column headings the page header stays out.
    const ExportTable table = exportTable(model,
        o.ExcelUseTabularFormat ? ExportShape::Records : ExportShape::Lines,
        o.ExcelTabHasColumnHeadings);
    Workbook wb;
    const size_t columns = table.columnLefts.size();
    const int constant = std::clamp(o.ExcelConstantColumnWidth, 0, 255);
    for (size_t c = 0; c < columns; ++c) {
        // about 105 twips to a character of the default font
        const int chars = o.ExcelUseConstantColumnWidth
            ? constant
            : std::clamp(int(std::lround(table.columnWidths[c] / 105.0)) + 1, 1, 255);
        wb.widths.push_back(chars * 256);
    }
    int row = 0;
    struct Open {
        QString group; // the header's section name
        int firstRow;
    };
    std::vector<Open> open;
    struct Numeric {
        int row;
        double value;
        bool detail;
    };
    std::vector<std::vector<Numeric>> numbers(columns);
    for (const ExportRow &r : table.rows) {
        // a header printed again on a new page continues its group
        if (r.band == SectionKind::GroupHeader && (open.empty() || open.back().group != r.section))
            open.push_back({ r.section, row + 1 });
        for (const ExportCell &c : r.cells) {
            switch (kindOf(c)) {
            case CellKind::Text: {
                const bool heading = r.band == SectionKind::PageHeader;
                const bool lines = c.text.contains(u'\n');
                wb.add(row, c.column, c.text,
                    heading ? (lines ? kXfHeadingWrapped : kXfHeading)
                            : (lines ? kXfWrapped : kXfGeneral));
                break;
            }
            case CellKind::Date: {
                const bool timed = c.value.typeId() == QMetaType::QDateTime
                    && c.value.toDateTime().time() != QTime(0, 0);
                wb.addNumber(row, c.column, dateSerial(c.value), timed ? kXfDateTime : kXfDate);
                break;
            }
            case CellKind::Number: {
                const double v = number(c.value);
                const quint16 style = isCurrency(c.value) ? kXfMoney : kXfGeneral;
                auto &column = numbers[size_t(c.column)];
                if (r.band == SectionKind::Details) {
                    wb.addNumber(row, c.column, v, style);
                    column.push_back({ row, v, true });
                    break;
                }
                if (r.band == SectionKind::GroupFooter && o.ExcelUseWorksheetFunctions
                    && !open.empty()) {
                    // a formula only where it gives the printed sum: over the group's details,
                    // leaving out what stands between them (an inner subtotal, a page total, a
                    // repeated header)
                    const int from = open.back().firstRow;
                    std::vector<Area> areas;
                    double sum = 0;
                    for (auto n = column.rbegin(); n != column.rend() && n->row >= from; ++n) {
                        if (!n->detail || n->row >= row)
                            continue;
                        sum += n->value;
                        if (!areas.empty() && areas.back().first == n->row + 1)
                            areas.back().first = n->row;
                        else
                            areas.push_back({ n->row, n->row });
                    }
                    std::reverse(areas.begin(), areas.end());
                    if (!areas.empty() && areas.size() <= size_t(kMaxArguments)
                        && std::fabs(sum - v) < 0.00005) {
                        wb.addSum(row, c.column, v, style, areas);
                        column.push_back({ row, v, false });
                        break;
                    }
                }
                wb.addNumber(row, c.column, v, style);
                column.push_back({ row, v, false });
                break;
            }
            }
        }
        if (r.band == SectionKind::GroupFooter && r.lastOfBand && !open.empty())
            open.pop_back();
        ++row;
    }
    return compoundFile(wb.build(row));
}

} // namespace report
