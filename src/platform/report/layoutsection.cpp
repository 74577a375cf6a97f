// Formatting one printing of a section: the values of its objects, their text broken into lines,
// the growth of "can grow" objects and the shift of what lies below them, and the items that
// result, relative to the section's top-left corner.

#include "platform/picture/picture.h"
#include "platform/report/error.h"
#include "platform/report/layout_p.h"
#include "platform/report/values.h"
#include "platform/text/rtf.h"

#include <QFileInfo>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace report {

// ---- FormatContext ----

const QString &FormatContext::sectionName() const
{
    return m_section->name;
}

// Scans only the objects of this printing's copy of the section, so a returned object may be
// changed freely. Objects without a name never match, and of two objects with the same name the
// first one in the section wins. When none matches, the lookup ends by raising NoSuchObject with
// the name asked for.
ReportObject &FormatContext::object(const QString &name)
{
    for (ReportObject &o : m_section->objects)
        if (!o.name.isEmpty() && o.name.compare(name, Qt::CaseInsensitive) == 0)
            return o;
    raise(err::NoSuchObject, name);
}

// Goes through object(), so an unknown name raises NoSuchObject. The picture set here is what
// pictureFor falls back to: it shows when the object has no field, or when the field's path is
// empty, missing or unreadable.
void FormatContext::setPicture(const QString &name, const QImage &image)
{
    object(name).picture = image;
}

// Read from the engine at the moment the callback runs, not derived from the row this context was
// made for.
int FormatContext::recordNumber() const
{
    return m_engine.recordNumber();
}

int FormatContext::pageNumber() const
{
    return m_engine.pageNumber();
}

// Uses the row this context was made for; fieldValue gives Null for a negative row, for no data,
// or for a field the data lacks.
QVariant FormatContext::value(const QString &field) const
{
    return m_engine.fieldValue(field, m_row);
}

namespace detail {

// ---- Accumulator ----

void Accumulator::add(const QVariant &v)
{
    // Null and invalid values are neither counted nor compared, so they leave Count, Minimum and
    // Maximum untouched.
    if (!v.isValid() || v.isNull())
        return;
    ++count;
    // Kinds are ordered None < Int < Cur < Dbl and only ever rise. A Currency therefore lifts an
    // Int sum to Cur but leaves a Dbl sum as Dbl, and dsum keeps a running double total for that
    // case.
    if (isCurrency(v)) {
        const vtext::Currency c = v.value<vtext::Currency>();
        csum += c;
        dsum += c.toDouble();
        if (kind < Kind::Cur)
            kind = Kind::Cur;
    } else if (isIntegral(v)) {
        const qint64 n = v.toLongLong();
        isum += n;
        csum += vtext::Currency::fromRaw(n * vtext::Currency::kScale);
        dsum += double(n);
        if (kind < Kind::Int)
            kind = Kind::Int;
    } else if (isNumeric(v)) {
        dsum += v.toDouble();
        kind = Kind::Dbl;
    }
    // texts and dates are counted and compared, not summed
    if (!min.isValid() || compareValues(v, min) < 0)
        min = v;
    if (!max.isValid() || compareValues(v, max) > 0)
        max = v;
}

QVariant Accumulator::value(SummaryFunction f) const
{
    switch (f) {
    case SummaryFunction::Count:
        return QVariant(count);
    case SummaryFunction::Minimum:
        return min;
    case SummaryFunction::Maximum:
        return max;
    case SummaryFunction::Sum:
        // Sum returns the total of the highest kind seen. With kind None but a positive count
        // (only texts, dates or records came in), the sum is integer 0. With nothing at all it is
        // an empty Currency.
        switch (kind) {
        case Kind::Int:
            return QVariant(isum);
        case Kind::Cur:
            return QVariant::fromValue(csum);
        case Kind::Dbl:
            return QVariant(dsum);
        case Kind::None:
            return count > 0 ? QVariant(qint64(0)) : QVariant::fromValue(vtext::Currency());
        }
        break;
    // count includes non-numeric values and records added by addRecord, so they enlarge the
    // divisor. Two integers 10 and 5 give kind Int but the average is the double 7.5, taken from
    // dsum; with no values the average is Null.
    case SummaryFunction::Average:
        if (count == 0)
            return QVariant();
        if (kind == Kind::Cur)
            return QVariant::fromValue(csum / double(count));
        return QVariant(dsum / double(count));
    }
    return QVariant();
}

// ---- the formula context ----

class FormulaContext : public EvalContext {
public:
    // A non-null Deferred makes page, record and group variables come from the snapshot taken when
    // the object was deferred, rather than from the engine's current progress.
    FormulaContext(const Engine &e, int row, bool repeated, const Deferred *deferred = nullptr)
        : m_e(e)
        , m_row(row)
        , m_repeated(repeated)
        , m_deferred(deferred)
    {
    }
    QVariant field(const QString &name) const override { return m_e.fieldValue(name, m_row); }
    QVariant variable(Variable v) const override
    {
        // Answered here because Engine::variable always gives false for this variable; only the
        // context knows whether this printing is a repeated group header.
        if (v == Variable::InRepeatedGroupHeader)
            return m_repeated;
        return m_e.variable(v, m_row, m_deferred);
    }

private:
    const Engine &m_e;
    int m_row;
    bool m_repeated;
    const Deferred *m_deferred;
};

// Compiled expressions are cached by their exact text, so two spellings of one formula compile
// separately. mutable lets const callers fill the cache. If compile throws (InvalidFormula),
// nothing is cached and the text is compiled again on the next use.
std::shared_ptr<const Expression> Engine::formula(const QString &text) const
{
    auto it = m_formulas.constFind(text);
    if (it != m_formulas.constEnd())
        return *it;
    auto e = Expression::compile(text);
    m_formulas.insert(text, e);
    return e;
}

// row is a position in the printing order, not a data row. Each name's binding is worked out once
// and cached, including a name the data lacks. A name that the design defines is coerced to the
// defined type; otherwise the raw data value is returned.
QVariant Engine::fieldValue(const QString &name, int row) const
{
    if (row < 0 || !m_data || row >= m_data->rowCount())
        return QVariant();
    auto it = m_bindings.find(name);
    if (it == m_bindings.end()) {
        Binding b;
        b.column = m_data->columnIndex(name);
        if (const DataField *f = m_design.findField(name)) {
            b.typed = true;
            b.type = f->type;
            if (b.column < 0) {
                // the definition's own name may be what the data carries
                b.column = m_data->columnIndex(f->name);
            }
        }
        it = m_bindings.insert(name, b);
    }
    if (it->column < 0)
        return QVariant(); // a field the data lacks prints empty
    // When groups sorted the rows, m_rowOrder maps the printing position to the data row; an empty
    // m_rowOrder means the data order is the printing order.
    const int dataRow = m_rowOrder.empty() ? row : m_rowOrder[size_t(row)];
    const QVariant &v = m_data->value(dataRow, it->column);
    return it->typed ? coerce(v, it->type) : v;
}

// The row argument is unused. Deferred pages are stored 0-based, hence the +1. The total page
// count is only known to deferred objects, which are resolved after every page exists; without a
// Deferred it is 0. Group values come from the innermost group. Without groups the group number is
// 0 and the group record number falls back to the record number.
QVariant Engine::variable(Variable v, int, const Deferred *d) const
{
    const int inner = m_groupCount - 1;
    switch (v) {
    case Variable::PageNumber:
        return qint64(d ? d->page + 1 : m_pageNumber);
    case Variable::TotalPageCount:
        return qint64(d ? m_model->pageCount() : 0);
    case Variable::RecordNumber:
        return qint64(d ? d->recordNumber : m_recordNumber);
    case Variable::GroupNumber:
        return qint64(d ? d->groupNumber : (inner >= 0 ? m_groupNumber[size_t(inner)] : 0));
    case Variable::GroupRecordNumber:
        return qint64(
            d ? d->groupRecord : (inner >= 0 ? m_groupRecord[size_t(inner)] : m_recordNumber));
    case Variable::PrintDate:
        return m_options.printDate.date();
    case Variable::PrintTime:
        return m_options.printDate.time();
    case Variable::ReportTitle:
        return m_design.title;
    case Variable::ReportComments:
        return m_design.comments;
    case Variable::InRepeatedGroupHeader:
        return false;
    }
    return QVariant();
}

// The value one row adds to summary id: the bound field, the formula evaluated at that row (never
// as a repeated header), or true, which the accumulator counts as one non-null value, for a plain
// record count.
QVariant Engine::contribution(int id, int row) const
{
    const ReportObject &o = *m_summaries[size_t(id)].object;
    if (!o.field.isEmpty())
        return fieldValue(o.field, row);
    if (!o.formula.isEmpty())
        return formula(o.formula)->evaluate(FormulaContext(*this, row, false));
    return QVariant(true); // a count of records
}

// There are three sources. A report header asking for a report-wide summary recomputes it over
// every row, because nothing has been accumulated yet. A group header asking for its own or an
// outer group's summary while that group is open scans ahead over the group's rows. Every other
// case reads the running accumulators.
QVariant Engine::summaryValue(int id, int sectionIndex, int) const
{
    if (id < 0)
        return QVariant();
    const Summary &s = m_summaries[size_t(id)];
    const ReportObject &o = *s.object;
    const Section &sec = m_design.sections[size_t(sectionIndex)];
    int from = -1, to = -1;
    if (sec.kind == SectionKind::ReportHeader && s.scope == Summary::Scope::Report) {
        from = 0;
        to = m_rows;
    } else if (sec.kind == SectionKind::GroupHeader && s.scope == Summary::Scope::Group
        && s.level <= m_sectionGroup[size_t(sectionIndex)] && m_groupOpen[size_t(s.level)]) {
        // a group's total in its header: the engine looks ahead over the group's rows
        from = m_groupStart[size_t(s.level)];
        to = from + 1;
        while (to < m_rows) {
            bool same = true;
            for (int g = 0; g <= s.level && same; ++g)
                same = compareValues(m_keys[size_t(to) * size_t(m_groupCount) + size_t(g)],
                           m_keys[size_t(from) * size_t(m_groupCount) + size_t(g)])
                    == 0;
            if (!same)
                break;
            ++to;
        }
    }
    if (from >= 0) {
        Accumulator a;
        for (int r = from; r < to; ++r)
            a.add(contribution(id, r));
        return a.value(o.function);
    }
    // Page headers and footers read m_committed, every other section reads m_current, so the two
    // kinds of section can show different states of the same summary.
    const bool pageSection
        = sec.kind == SectionKind::PageHeader || sec.kind == SectionKind::PageFooter;
    const std::vector<Accumulator> &state = pageSection ? m_committed : m_current;
    return state[size_t(id)].value(o.function);
}

namespace {

// Page count and "page N of M" always wait until every page is known. A page number waits only
// outside page headers and footers, where the band may still move to another page when it is
// placed. Of field objects, only those with a formula are checked, by the variables the formula
// uses.
bool needsDeferral(
    const ReportObject &o, bool pageSection, const std::shared_ptr<const Expression> &f)
{
    if (o.kind == ObjectKind::Special) {
        if (o.special == SpecialField::PageCount || o.special == SpecialField::PageNofM)
            return true;
        return o.special == SpecialField::PageNumber && !pageSection;
    }
    if (o.kind == ObjectKind::Field && f) {
        if (f->uses(Variable::TotalPageCount))
            return true;
        return !pageSection && f->uses(Variable::PageNumber);
    }
    return false;
}

} // namespace

// Reached only for objects that are not deferred, so the page number here is the page being filled
// at formatting time. Page count and page N of M fall to the default and give Null, since they are
// always deferred.
QVariant Engine::objectValue(
    const ReportObject &o, int summaryId, int sectionIndex, int row, const EvalContext &ctx)
{
    switch (o.kind) {
    case ObjectKind::Text:
        return o.text;
    case ObjectKind::RichText:
        return o.field.isEmpty() ? QVariant(o.text) : fieldValue(o.field, row);
    case ObjectKind::Field:
        if (!o.field.isEmpty())
            return fieldValue(o.field, row);
        return formula(o.formula)->evaluate(ctx);
    case ObjectKind::Summary:
        return summaryValue(summaryId, sectionIndex, row);
    case ObjectKind::Special:
        switch (o.special) {
        case SpecialField::PageNumber:
            return qint64(m_pageNumber);
        case SpecialField::RecordNumber:
            return qint64(m_recordNumber);
        case SpecialField::GroupRecordNumber:
            return variable(Variable::GroupRecordNumber, row, nullptr);
        case SpecialField::GroupNumber:
            return variable(Variable::GroupNumber, row, nullptr);
        case SpecialField::PrintDate:
            return m_options.printDate.date();
        case SpecialField::PrintTime:
            return m_options.printDate.time();
        case SpecialField::Title:
            return m_design.title;
        case SpecialField::Comments:
            return m_design.comments;
        default:
            return QVariant();
        }
    default:
        return QVariant();
    }
}

// Every failure (no field, empty path, missing file, unreadable bytes) falls back to the object's
// own picture. The cache key joins the resolved path with the object's size, so one file shown at
// two sizes is cached twice. Backslashes are normalised first, so both spellings share an entry. A
// cached entry is used without checking the file again.
QImage Engine::pictureFor(const ReportObject &o, int row)
{
    if (o.field.isEmpty())
        return o.picture;
    QString path = fieldValue(o.field, row).toString().trimmed();
    if (path.isEmpty())
        return o.picture;
    if (m_resolver)
        path = m_resolver(path);
    path.replace(u'\\', u'/');
    const QString key = QStringLiteral("%1|%2x%3").arg(path).arg(o.width).arg(o.height);
    if (QImage *cached = m_images.object(key))
        return *cached;
    if (!QFileInfo::exists(path))
        return o.picture;
    // The logo reaches the engine as a ".tmp" file: the loader knows the kind from the bytes.
    QImage img = vpicture::fromFile(path);
    if (img.isNull())
        return o.picture;
    // keep at most 300 dpi at the object's size: photographs would otherwise fill memory
    const QSize most(qMax(1, o.width * 300 / 1440), qMax(1, o.height * 300 / 1440));
    if (img.width() > most.width() * 2 || img.height() > most.height() * 2)
        img = img.scaled(most * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // QCache takes ownership of the copy. With the default cost of 1, at most 64 images stay
    // cached.
    m_images.insert(key, new QImage(img));
    return img;
}

// Pushes a shadow, then a background, then each bordered side, so later items draw over earlier
// ones. Each push adds -1 to band.deferred to keep it parallel to band.items. The shadow is a grey
// box offset 60 twips right and down. The sides are zero-width or zero-height rects whose far
// edges are computed from top plus height and left plus width.
void Engine::emitBox(Band &band, const QRect &r, const ReportObject &o, int row) const
{
    const auto item = [&](ItemKind kind) {
        PageItem it;
        it.kind = kind;
        it.sectionKind = m_design.sections[size_t(band.sectionIndex)].kind;
        it.section = m_design.sections[size_t(band.sectionIndex)].name;
        it.object = o.name;
        it.record = row + 1;
        return it;
    };
    if (o.dropShadow) {
        PageItem it = item(ItemKind::Box);
        it.rect = r.translated(60, 60);
        it.style = LineStyle::None;
        it.fill = qRgb(128, 128, 128);
        band.items.push_back(it);
        band.deferred.push_back(-1);
    }
    if (o.backColor.isValid() && o.backColor.alpha() > 0) {
        PageItem it = item(ItemKind::Box);
        it.rect = r;
        it.style = LineStyle::None;
        it.fill = o.backColor.rgba();
        band.items.push_back(it);
        band.deferred.push_back(-1);
    }
    const struct {
        LineStyle style;
        QRect line;
    } sides[] = {
        { o.border.top, QRect(r.left(), r.top(), r.width(), 0) },
        { o.border.bottom, QRect(r.left(), r.top() + r.height(), r.width(), 0) },
        { o.border.left, QRect(r.left(), r.top(), 0, r.height()) },
        { o.border.right, QRect(r.left() + r.width(), r.top(), 0, r.height()) },
    };
    for (const auto &s : sides) {
        if (s.style == LineStyle::None)
            continue;
        PageItem it = item(ItemKind::Line);
        it.rect = s.line;
        it.style = s.style;
        it.color = o.border.color.rgba();
        band.items.push_back(it);
        band.deferred.push_back(-1);
    }
}

// The section is copied only when a callback exists for its lower-cased name. The callback runs
// before both suppression checks, so it can suppress the section or lift a designed suppression.
// Any exception leaves the copy as far as the callback got.
Band Engine::formatSection(int si, int row, bool repeated)
{
    Band band;
    band.sectionIndex = si;
    const Section &designed = m_design.sections[size_t(si)];
    Section copy;
    const Section *sec = &designed;
    if (m_callbacks) {
        auto cb = m_callbacks->constFind(designed.name.toLower());
        if (cb != m_callbacks->constEnd() && *cb) {
            copy = designed;
            FormatContext fc(copy, *this, row, repeated);
            try {
                (*cb)(fc);
            } catch (...) {
                // a format callback never stops the print; its changes so far stay
            }
            sec = &copy;
        }
    }
    if (sec->suppressed) {
        band.suppressed = true;
        return band;
    }
    const FormulaContext ctx(*this, row, repeated);
    if (!sec->suppressIf.isEmpty() && isTrue(formula(sec->suppressIf)->evaluate(ctx))) {
        band.suppressed = true;
        return band;
    }
    const bool pageSection
        = sec->kind == SectionKind::PageHeader || sec->kind == SectionKind::PageFooter;
    const int printable = m_design.page.printableWidth();
    // Multi-column details share the printable width less the gaps. For example, printable 10000
    // with 3 columns and a gap of 200 gives (10000 - 400) / 3 = 3200 per column.
    const int width = sec->columns > 1
        ? (printable - sec->columnGap * (sec->columns - 1)) / sec->columns
        : printable;
    const std::vector<int> *ids
        = size_t(si) < m_summaryIds.size() ? &m_summaryIds[size_t(si)] : nullptr;

    struct Shown {
        int index = 0;
        int height = 0;
        int growth = 0;
        int shift = 0;
        TextBlock text;
        QImage image;
        QVariant value;
        int deferred = -1;
        int font = -1;
    };
    std::vector<Shown> shown;
    shown.reserve(sec->objects.size());
    bool anyField = false;
    bool blank = true;
    for (size_t i = 0; i < sec->objects.size(); ++i) {
        const ReportObject &o = sec->objects[i];
        if (o.suppressed)
            continue;
        if (!o.suppressIf.isEmpty() && isTrue(formula(o.suppressIf)->evaluate(ctx)))
            continue;
        Shown s;
        s.index = int(i);
        s.height = o.height;
        if (o.showsText()) {
            s.font = m_fonts->index(o.font);
            // Summary ids are indexed by object position; an object without an entry gets -1, and
            // summaryValue then yields Null.
            const int id = (ids && i < ids->size()) ? (*ids)[i] : -1;
            const std::shared_ptr<const Expression> f
                = o.kind == ObjectKind::Field && !o.formula.isEmpty() ? formula(o.formula)
                                                                      : nullptr;
            // page numbers and other special fields are no content of a blank section
            if (o.isField() && o.kind != ObjectKind::Special)
                anyField = true;
            // Captures the record and group numbers now, while the page stays -1 until placement.
            // No value or text is produced, so a "can grow" deferred object keeps its designed
            // height.
            if (needsDeferral(o, pageSection, f)) {
                Deferred d;
                d.object = o;
                d.row = row;
                d.recordNumber = m_recordNumber;
                d.groupNumber = variable(Variable::GroupNumber, row, nullptr).toInt();
                d.groupRecord = variable(Variable::GroupRecordNumber, row, nullptr).toInt();
                m_deferred.push_back(std::move(d));
                s.deferred = int(m_deferred.size()) - 1;
            } else if (o.kind == ObjectKind::RichText) {
                s.value = objectValue(o, id, si, row, ctx);
                const QString rtf = s.value.toString();
                if (!rtf.isEmpty()) {
                    blank = false;
                    QTextDocument doc;
                    vtext::readRtf(rtf, &doc);
                    s.text = layoutRichText(*m_fonts, doc, o.font, o.width);
                }
            } else {
                s.value = objectValue(o, id, si, row, ctx);
                // Text objects print their text as is; every other kind is formatted with the
                // object's format. suppressIfZero clears only the printed text, while s.value
                // still goes into the first item.
                QString text = o.kind == ObjectKind::Text ? o.text : formatValue(s.value, o.format);
                if (o.suppressIfZero && isZeroValue(s.value))
                    text.clear();
                if (o.isField() && o.kind != ObjectKind::Special && !text.isEmpty())
                    blank = false;
                // a figure set as text (the print-outs write their VAT tables so) is one too
                const bool numeric
                    = (o.kind != ObjectKind::Text && isNumeric(s.value)) || looksNumeric(text);
                s.text = layoutPlainText(*m_fonts, text, s.font, o.font.color.rgba(), o.align,
                    o.width, o.canGrow ? o.maxLines : 0, numeric);
            }
            // A "can grow" object never shrinks below its designed height, even when its text is
            // empty.
            if (o.canGrow) {
                s.height = qMax(o.height, s.text.height);
            } else {
                // what does not fit the object's height is not printed; the first line always is
                auto &runs = s.text.runs;
                runs.erase(
                    std::remove_if(runs.begin(), runs.end(),
                        [&](const TextRun &r) { return r.top > 0 && r.top + r.height > o.height; }),
                    runs.end());
            }
            s.growth = s.height - o.height;
        } else if (o.kind == ObjectKind::Picture) {
            s.image = pictureFor(o, row);
            if (!o.field.isEmpty()) {
                anyField = true;
                if (!s.image.isNull())
                    blank = false;
            }
        }
        shown.push_back(std::move(s));
    }
    // Suppression for blank content needs at least one data-bound object and none that produced
    // content. A deferred field object marks the section as having fields but never as having
    // content. A field-bound picture counts as content only when an image loaded.
    if (sec->suppressIfBlank && anyField && blank) {
        band.suppressed = true;
        return band;
    }

    // what lies below a grown object moves down by its growth
    std::vector<size_t> order(shown.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return sec->objects[size_t(shown[a].index)].top < sec->objects[size_t(shown[b].index)].top;
    });
    std::vector<size_t> movers;
    int extra = 0;
    for (size_t k : order) {
        Shown &s = shown[k];
        const ReportObject &o = sec->objects[size_t(s.index)];
        for (size_t m : movers) {
            const ReportObject &g = sec->objects[size_t(shown[m].index)];
            if (g.top + g.height <= o.top)
                s.shift = qMax(s.shift, shown[m].shift + shown[m].growth);
        }
        if (s.shift + s.growth > 0) {
            movers.push_back(k);
            extra = qMax(extra, s.shift + s.growth);
        }
    }
    // The band grows by the largest downward reach of any moved or grown object.
    band.height = sec->height + extra;

    // record is 1-based. The page-number flag marks special fields whose text depends on the page,
    // and summary marks summary objects.
    const auto base = [&](ItemKind kind, const ReportObject &o) {
        PageItem it;
        it.kind = kind;
        it.sectionKind = sec->kind;
        it.section = sec->name;
        it.object = o.name;
        it.record = row + 1;
        it.pageNumber = o.kind == ObjectKind::Special
            && (o.special == SpecialField::PageNumber || o.special == SpecialField::PageCount
                || o.special == SpecialField::PageNofM);
        it.summary = o.kind == ObjectKind::Summary;
        return it;
    };
    // Every item gets a deferred index, so the two vectors stay the same length.
    const auto push = [&](PageItem &&it, int deferred = -1) {
        band.items.push_back(std::move(it));
        band.deferred.push_back(deferred);
    };

    // The section's background covers one column's width and the grown height, and is pushed first
    // so that objects draw over it.
    if (sec->backColor.isValid() && sec->backColor.alpha() > 0) {
        PageItem it;
        it.kind = ItemKind::Box;
        it.sectionKind = sec->kind;
        it.section = sec->name;
        it.record = row + 1;
        it.style = LineStyle::None;
        it.fill = sec->backColor.rgba();
        it.rect = QRect(0, 0, width, band.height);
        push(std::move(it));
    }

    for (Shown &s : shown) {
        const ReportObject &o = sec->objects[size_t(s.index)];
        const int top = o.top + s.shift;
        int height = s.height;
        // Example: a section of height 1000 with an object at top 100 and height 800 leaves 100
        // below. If the band grows to 1300, the object becomes 1300 - 100 - 100 = 1100 tall.
        if (o.extendToBottom) {
            // grows with its section, keeping the distance to the section's bottom it was drawn
            // with: a frame drawn short of the bottom stays so around lines that grow
            const int below = qMax(0, sec->height - (o.top + o.height));
            height = qMax(height, band.height - below - top);
        }
        const QRect box(o.left, top, o.width, height);
        switch (o.kind) {
        // A line keeps its designed height unless it extends to the section's bottom.
        case ObjectKind::Line: {
            if (o.lineStyle == LineStyle::None)
                break;
            PageItem it = base(ItemKind::Line, o);
            it.rect = QRect(o.left, top, o.width, o.extendToBottom ? height : o.height);
            it.style = o.lineStyle;
            it.penWidth = o.lineWidth;
            it.color = o.lineColor.rgba();
            push(std::move(it));
            break;
        }
        case ObjectKind::Box: {
            PageItem it = base(ItemKind::Box, o);
            it.rect = box;
            it.style = o.lineStyle;
            it.penWidth = o.lineWidth;
            it.color = o.lineColor.rgba();
            it.fill = o.fillColor.isValid() ? o.fillColor.rgba() : 0;
            it.shadow = o.dropShadow;
            push(std::move(it));
            break;
        }
        case ObjectKind::Picture: {
            emitBox(band, box, o, row);
            if (s.image.isNull() || box.isEmpty())
                break;
            QRect target = box;
            // Stretch fills the box. With None, the natural size comes from the image's
            // resolution, or 3780 dots per metre when that is unset, converted to twips. A
            // 378-pixel width at 3780 gives 0.1 m, that is 5669 twips. Fit always scales, keeping
            // the aspect ratio, and centres the image. The other modes only shrink an image too
            // large for the box and anchor it top-left.
            if (o.scaling != Scaling::Stretch) {
                QSizeF natural = s.image.size();
                if (o.scaling == Scaling::None) {
                    const double dpmX
                        = s.image.dotsPerMeterX() > 0 ? s.image.dotsPerMeterX() : 3780;
                    const double dpmY
                        = s.image.dotsPerMeterY() > 0 ? s.image.dotsPerMeterY() : 3780;
                    natural = QSizeF(natural.width() / dpmX * 39.37 * 1440,
                        natural.height() / dpmY * 39.37 * 1440);
                }
                QSizeF fitted = natural;
                if (o.scaling == Scaling::Fit || fitted.width() > box.width()
                    || fitted.height() > box.height())
                    fitted = natural.scaled(QSizeF(box.size()), Qt::KeepAspectRatio);
                const QSize sz(int(std::lround(fitted.width())), int(std::lround(fitted.height())));
                target = o.scaling == Scaling::Fit
                    ? QRect(box.left() + (box.width() - sz.width()) / 2,
                        box.top() + (box.height() - sz.height()) / 2, sz.width(), sz.height())
                    : QRect(box.topLeft(), sz);
            }
            PageItem it = base(ItemKind::Image, o);
            it.rect = target;
            it.image = s.image;
            push(std::move(it));
            break;
        }
        default: {
            emitBox(band, box, o, row);
            // A deferred object becomes one empty text item, one line tall by the font's metrics.
            // The text is filled in later through the deferred index that is pushed with it.
            if (s.deferred >= 0) {
                const QFontMetricsF &fm = m_fonts->metrics(s.font);
                PageItem it = base(ItemKind::Text, o);
                it.font = s.font;
                it.color = o.font.color.rgba();
                it.rect = QRect(o.left, top, o.width, int(std::ceil(fm.lineSpacing())));
                it.baseline = top + int(std::lround(fm.ascent()));
                it.objectLeft = o.left;
                it.objectWidth = o.width;
                push(std::move(it), s.deferred);
                break;
            }
            // part numbers the runs of one object in order. Only the first run carries the value,
            // so each object's value appears once among its items.
            quint16 part = 0;
            for (TextRun &r : s.text.runs) {
                PageItem it = base(ItemKind::Text, o);
                it.font = r.font;
                it.color = r.color;
                it.rect = QRect(o.left + r.x, top + r.top, r.width, r.height);
                it.baseline = top + r.baseline;
                it.objectLeft = o.left;
                it.objectWidth = o.width;
                it.text = std::move(r.text);
                it.part = part;
                it.continuesWord = r.continuesWord;
                if (part == 0)
                    it.value = s.value;
                ++part;
                push(std::move(it));
            }
            break;
        }
        }
    }
    return band;
}

} // namespace detail
} // namespace report
