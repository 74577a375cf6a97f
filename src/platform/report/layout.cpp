// Pagination: the walk over the rows with its group breaks, the placing of section instances on
// pages (page headers and footers, keep-together, splitting, columns), the sums, and the texts
// that wait for the page count.

#include "platform/report/layout.h"

#include "platform/report/error.h"
#include "platform/report/layout_p.h"
#include "platform/report/values.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace detail {

class FormulaContext;

namespace {

// A context for group keys read once before the walk.
class KeyContext : public EvalContext {
public:
    KeyContext(const Engine &e, int row)
        : m_e(e)
        , m_row(row)
    {
    }
    QVariant field(const QString &name) const override { return m_e.fieldValue(name, m_row); }
    // Passes no Deferred, so the engine resolves variables from the row alone.
    QVariant variable(Variable v) const override { return m_e.variable(v, m_row, nullptr); }

private:
    const Engine &m_e;
    int m_row;
};

// The same object resolved for a page that is now known.
class DeferredContext : public EvalContext {
public:
    DeferredContext(const Engine &e, const Deferred &d)
        : m_e(e)
        , m_d(d)
    {
    }
    QVariant field(const QString &name) const override { return m_e.fieldValue(name, m_d.row); }
    // Passes the Deferred record to Engine::variable, unlike KeyContext.
    QVariant variable(Variable v) const override { return m_e.variable(v, m_d.row, &m_d); }

private:
    const Engine &m_e;
    const Deferred &m_d;
};

} // namespace

// Prepares everything run needs: the page model, section lists by kind, each summary's scope, and
// every group key for every row. A missing printDate is set to the current time once, so every
// page shows the same moment.
Engine::Engine(const LayoutInput &input, const LayoutOptions &options)
    : m_design(*input.design)
    , m_data(input.data)
    , m_callbacks(input.callbacks)
    , m_resolver(input.pathResolver)
    , m_options(options)
{
    if (!m_options.printDate.isValid())
        m_options.printDate = QDateTime::currentDateTime();
    m_model = std::make_shared<PageModel>();
    m_model->name = m_design.name;
    m_model->title = m_design.title;
    m_model->comments = m_design.comments;
    m_model->page = m_design.page;
    m_model->printerName = input.printerName;
    m_fonts = std::make_unique<FontTable>(m_model->fonts);
    // Without a data source the row count is zero.
    m_rows = m_data ? m_data->rowCount() : 0;

    m_groupCount = int(m_design.groups.size());
    const size_t groups = size_t(m_groupCount);
    m_groupHeaders.resize(groups);
    m_groupFooters.resize(groups);
    m_groupStart.assign(groups, 0);
    m_groupNumber.assign(groups, 0);
    m_groupRecord.assign(groups, 0);
    m_groupHeaderPrinted.assign(groups, false);
    m_groupOpen.assign(groups, false);

    // m_sectionGroup gets one entry per section in design order, holding the section's group index
    // or a negative value. Group headers and footers with a negative index go into no list.
    for (size_t i = 0; i < m_design.sections.size(); ++i) {
        const Section &s = m_design.sections[i];
        const int g = m_design.groupIndex(s.group);
        m_sectionGroup.push_back(g);
        switch (s.kind) {
        case SectionKind::ReportHeader:
            m_reportHeaders.push_back(int(i));
            break;
        case SectionKind::PageHeader:
            m_pageHeaders.push_back(int(i));
            break;
        case SectionKind::Details:
            m_details.push_back(int(i));
            break;
        case SectionKind::ReportFooter:
            m_reportFooters.push_back(int(i));
            break;
        case SectionKind::PageFooter:
            m_pageFooters.push_back(int(i));
            // Unsuppressed page footer heights are reserved at the bottom of every page;
            // bodyBottom subtracts this reserve.
            if (!s.suppressed)
                m_footerReserve += s.height;
            break;
        case SectionKind::GroupHeader:
            if (g >= 0)
                m_groupHeaders[size_t(g)].push_back(int(i));
            break;
        case SectionKind::GroupFooter:
            if (g >= 0)
                m_groupFooters[size_t(g)].push_back(int(i));
            break;
        }
    }

    // summaries and the scope each one sums over
    m_summaryIds.resize(m_design.sections.size());
    // Each summary object gets an id in m_summaries; m_summaryIds[section][object] holds that id,
    // or -1 for other objects.
    for (size_t i = 0; i < m_design.sections.size(); ++i) {
        const Section &s = m_design.sections[i];
        m_summaryIds[i].assign(s.objects.size(), -1);
        for (size_t j = 0; j < s.objects.size(); ++j) {
            const ReportObject &o = s.objects[j];
            if (o.kind != ObjectKind::Summary)
                continue;
            Summary sum;
            sum.object = &o;
            const int sectionGroup = m_sectionGroup[i];
            const int innermost = m_groupCount - 1;
            const auto groupScope = [&](int level) {
                if (level < 0) {
                    sum.scope = Summary::Scope::Report;
                } else {
                    sum.scope = Summary::Scope::Group;
                    sum.level = level;
                }
            };
            // Without reset, the scope follows the section: its group for group bands, the page
            // for page bands, and the report otherwise. A reset of "group" outside a group band
            // picks the innermost group, so with two groups a details summary sums over group 1.
            // Any other reset is read as a group name, and a negative index from groupIndex gives
            // report scope.
            if (o.reset.isEmpty()) {
                if (s.kind == SectionKind::GroupHeader || s.kind == SectionKind::GroupFooter)
                    groupScope(sectionGroup);
                else if (s.kind == SectionKind::PageHeader || s.kind == SectionKind::PageFooter)
                    sum.scope = Summary::Scope::Page;
                else
                    sum.scope = Summary::Scope::Report;
            } else if (o.reset == u"report") {
                sum.scope = Summary::Scope::Report;
            } else if (o.reset == u"page") {
                sum.scope = Summary::Scope::Page;
            } else if (o.reset == u"group") {
                groupScope(sectionGroup >= 0 ? sectionGroup : innermost);
            } else {
                groupScope(m_design.groupIndex(o.reset));
            }
            m_summaryIds[i][j] = int(m_summaries.size());
            m_summaries.push_back(sum);
        }
    }
    // m_current holds sums that include the record being placed, and m_committed holds them as of
    // the last fully placed record; both start empty.
    m_current.assign(m_summaries.size(), Accumulator());
    m_committed = m_current;

    // group keys, read once
    if (m_groupCount > 0 && m_rows > 0) {
        std::vector<std::shared_ptr<const Expression>> keyFormulas;
        for (const Group &g : m_design.groups)
            keyFormulas.push_back(g.formula.isEmpty() ? nullptr : formula(g.formula));
        m_keys.resize(size_t(m_rows) * groups);
        for (int r = 0; r < m_rows; ++r) {
            for (size_t g = 0; g < groups; ++g) {
                const Group &grp = m_design.groups[g];
                m_keys[size_t(r) * groups + g] = keyFormulas[g]
                    ? keyFormulas[g]->evaluate(KeyContext(*this, r))
                    : fieldValue(grp.field, r);
            }
        }
        // Runs after all keys are read, because it reorders m_keys.
        sortByGroups();
    }
}

// The engine walks the rows in the record source's order; a group with `orderBy` asks for its
// rows to be brought together first (a statement by contractor over rows in document order).
// The sort is stable, so the record source's order holds inside a group. A group in the source's
// order keeps the place of its first row (a register sorted by contractor name).
void Engine::sortByGroups()
{
    const size_t groups = size_t(m_groupCount);
    std::vector<size_t> sorted;
    std::vector<std::shared_ptr<const Expression>> orderFormulas;
    // Only groups with orderBy take part, in design order; they are compared in that order.
    for (size_t g = 0; g < groups; ++g)
        if (!m_design.groups[g].orderBy.isEmpty()) {
            sorted.push_back(g);
            orderFormulas.push_back(formula(m_design.groups[g].orderBy));
        }
    if (sorted.empty())
        return;
    // per row, per sorted group: the order value, then the key
    std::vector<QVariant> order(size_t(m_rows) * sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        const size_t g = sorted[i];
        // For a group in source order, the order value is the index of the row where its key first
        // appears. Keys B, A, B get 0, 1, 0, so both B rows come first. The lookup is linear in
        // the distinct keys seen so far.
        if (m_design.groups[g].sourceOrder) {
            // the row where the group first appears in the record source
            std::vector<std::pair<QVariant, int>> firsts;
            for (int r = 0; r < m_rows; ++r) {
                const QVariant &key = m_keys[size_t(r) * groups + g];
                auto seen = std::find_if(firsts.begin(), firsts.end(),
                    [&](const auto &f) { return compareValues(f.first, key) == 0; });
                if (seen == firsts.end())
                    seen = firsts.insert(firsts.end(), { key, r });
                order[size_t(r) * sorted.size() + i] = seen->second;
            }
        } else {
            for (int r = 0; r < m_rows; ++r)
                order[size_t(r) * sorted.size() + i]
                    = orderFormulas[i]->evaluate(KeyContext(*this, r));
        }
    }
    std::vector<int> rows(static_cast<size_t>(m_rows));
    for (int r = 0; r < m_rows; ++r)
        rows[size_t(r)] = r;
    // Compares group by group: the order value first, then the key itself, which separates groups
    // with equal order values. stable_sort keeps equal rows in their current relative order.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        for (size_t i = 0; i < sorted.size(); ++i) {
            int c = compareValues(
                order[size_t(a) * sorted.size() + i], order[size_t(b) * sorted.size() + i]);
            if (c == 0)
                c = compareValues(
                    m_keys[size_t(a) * groups + sorted[i]], m_keys[size_t(b) * groups + sorted[i]]);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    // m_keys is reordered to the sorted order so run can index keys by position; m_rowOrder maps
    // each sorted position back to its source row.
    std::vector<QVariant> keys(m_keys.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t g = 0; g < groups; ++g)
            keys[r * groups + g] = std::move(m_keys[size_t(rows[r]) * groups + g]);
    m_keys = std::move(keys);
    m_rowOrder = std::move(rows);
}

// The lowest y that body bands may reach; finishPage draws page footers from here down.
int Engine::bodyBottom() const
{
    return m_design.page.pageHeight() - m_design.page.bottomMargin - m_footerReserve;
}

// Adds the row's contribution to the running accumulator of every summary, whatever its scope; the
// resets in run and resetPageSums decide where each sum starts.
void Engine::accumulate(int row)
{
    for (size_t id = 0; id < m_summaries.size(); ++id)
        m_current[id].add(contribution(int(id), row));
}

// Page-scope sums restart from zero. If a record is still being placed (m_pendingRow set), its
// contribution is added again so it counts on the page where its details land.
void Engine::resetPageSums()
{
    for (size_t id = 0; id < m_summaries.size(); ++id) {
        if (m_summaries[id].scope != Summary::Scope::Page)
            continue;
        m_committed[id] = Accumulator();
        m_current[id] = Accumulator();
        if (m_pendingRow >= 0)
            m_current[id].add(contribution(int(id), m_pendingRow));
    }
}

// Moves the band's items onto the last page, shifted by dx and dy, and empties the band. Items
// waiting for the page count record their page index and position in that page's item list for
// resolveDeferred. A page must already exist.
void Engine::append(Band &band, int dx, int dy)
{
    Page &page = m_model->pages.back();
    for (size_t i = 0; i < band.items.size(); ++i) {
        PageItem &it = band.items[i];
        it.rect.translate(dx, dy);
        it.baseline += dy;
        if (band.deferred[i] >= 0) {
            Deferred &d = m_deferred[size_t(band.deferred[i])];
            d.page = int(m_model->pages.size()) - 1;
            d.item = page.items.size();
        }
        page.items.push_back(std::move(it));
    }
    band.items.clear();
    band.deferred.clear();
}

namespace {

bool splittable(const PageItem &it)
{
    return it.kind == ItemKind::Line || it.kind == ItemKind::Box;
}

// A line may have a negative height, so the top and bottom are taken as the smaller and larger
// edge.
int itemTop(const PageItem &it)
{
    return qMin(it.rect.top(), it.rect.top() + it.rect.height());
}

int itemBottom(const PageItem &it)
{
    return qMax(it.rect.top(), it.rect.top() + it.rect.height());
}

// Moves what lies at or below cut into a new band (shifted up by cut); lines and boxes that
// cross the cut are divided.
Band splitBand(Band &band, int cut)
{
    Band rest;
    rest.sectionIndex = band.sectionIndex;
    rest.height = band.height - cut;
    Band keep;
    keep.sectionIndex = band.sectionIndex;
    keep.height = cut;
    for (size_t i = 0; i < band.items.size(); ++i) {
        PageItem &it = band.items[i];
        const int top = itemTop(it);
        const int bottom = itemBottom(it);
        // A line or box crossing the cut is divided. In a band 100 high cut at 60, a box from 40
        // to 90 keeps 40 to 60 here and 0 to 30 in the rest. Other items that start above the cut
        // stay whole in the kept part, even when they reach below it.
        if (splittable(it) && top < cut && bottom > cut) {
            PageItem lower = it;
            it.rect = QRect(it.rect.left(), top, it.rect.width(), cut - top);
            lower.rect = QRect(lower.rect.left(), 0, lower.rect.width(), bottom - cut);
            rest.items.push_back(std::move(lower));
            // The lower piece gets no deferred slot; the deferred index stays with the upper
            // piece.
            rest.deferred.push_back(-1);
            keep.items.push_back(std::move(it));
            keep.deferred.push_back(band.deferred[i]);
        } else if (top < cut) {
            keep.items.push_back(std::move(it));
            keep.deferred.push_back(band.deferred[i]);
        } else {
            it.rect.translate(0, -cut);
            it.baseline -= cut;
            rest.items.push_back(std::move(it));
            rest.deferred.push_back(band.deferred[i]);
        }
    }
    band = std::move(keep);
    return rest;
}

} // namespace

// Places one band at m_y. A new page starts first when a break is pending, when the section asks
// for a page before it, or when keepTogether is set and the band does not fit on a page that
// already has content. A band is never moved off a fresh page for keepTogether.
void Engine::place(Band &band, bool keepTogether)
{
    if (band.suppressed)
        return;
    flushColumns();
    if (m_breakPending)
        newPage();
    const Section &s = m_design.sections[size_t(band.sectionIndex)];
    if (s.newPageBefore && !m_pageFresh)
        newPage();
    if (band.height > bodyBottom() - m_y && !m_pageFresh && keepTogether)
        newPage();
    // what still does not fit is divided between pages, between lines of text
    int guard = 0;
    // guard caps the loop at maxPages passes, since each pass may open a page.
    while (band.height > bodyBottom() - m_y && guard++ < m_options.maxPages) {
        int cut = bodyBottom() - m_y;
        if (cut <= 0) {
            newPage();
            continue;
        }
        // The cut rises to the top of the highest unsplittable item crossing the fit line, so text
        // is not cut through. With m_y 700, bodyBottom 1000 and a text from 250 to 320 in the
        // band, the cut moves from 300 to 250.
        int better = cut;
        for (const PageItem &it : band.items)
            if (!splittable(it) && itemTop(it) < cut && itemBottom(it) > cut)
                better = qMin(better, itemTop(it));
        // A cut of zero means an unsplittable item sits at the band's top. On a used page the band
        // moves to a new page; on a fresh page the original cut stays, and that item stays whole
        // above it.
        if (better > 0)
            cut = better;
        else if (!m_pageFresh) {
            newPage();
            continue;
        }
        // The upper part goes on this page; the rest, shifted up by cut, continues on the next
        // page.
        Band rest = splitBand(band, cut);
        append(band, m_design.page.leftMargin, m_y);
        m_y += cut;
        m_pageFresh = false;
        newPage();
        band = std::move(rest);
    }
    append(band, m_design.page.leftMargin, m_y);
    m_y += band.height;
    // an empty band of no height (the documents' report header) leaves the page as fresh as it
    // was: a group that does not fit below it would otherwise leave the first page blank
    if (band.height > 0 || !band.items.empty())
        m_pageFresh = false;
    // newPageAfter only marks the break, and the page opens when the next band arrives, so the
    // last band does not leave an empty page.
    if (s.newPageAfter)
        m_breakPending = true;
}

// Places a band of a multi-column section. Across, bands fill a row of n columns left to right,
// and m_y advances by the tallest band once the row is full. Down, bands fill one column to
// bodyBottom and then start the next column at m_colTop. The block state stays in the m_col fields
// until flushColumns.
void Engine::placeColumns(Band &band, const Section &s)
{
    if (band.suppressed)
        return;
    if (m_breakPending) {
        flushColumns();
        newPage();
    }
    const int n = s.columns;
    // With a printable width of 1000, a gap of 20 and three columns, each column is (1000 - 40) /
    // 3 = 320 wide, so column 2 starts 2 * 340 = 680 right of the left margin.
    const int colWidth = (m_design.page.printableWidth() - s.columnGap * (n - 1)) / n;
    const auto startBlock = [&]() {
        m_colSection = band.sectionIndex;
        m_col = 0;
        m_colTop = m_y;
        // Down, m_colHeight holds the lowest absolute y reached; across, it holds the height of
        // the current row.
        m_colHeight = s.columnsDown ? m_y : 0;
        m_colY = m_y;
    };
    if (m_colSection != band.sectionIndex) {
        flushColumns();
        startBlock();
    }
    int dy = 0;
    if (!s.columnsDown) {
        // A row that does not fit starts a new page unless the page is fresh and the row is empty,
        // so an oversized band is still placed.
        if (m_colTop + band.height > bodyBottom() && (m_col > 0 || !m_pageFresh)) {
            flushColumns();
            newPage();
            startBlock();
        }
        dy = m_colTop;
    } else {
        // Down, a band that does not fit moves to the next column. Past the last column, or when
        // even an empty column cannot hold it, the band moves to a new page.
        if (m_colY + band.height > bodyBottom() && (m_colY > m_colTop || !m_pageFresh)) {
            ++m_col;
            m_colY = m_colTop;
            if (m_col >= n || m_colTop + band.height > bodyBottom()) {
                flushColumns();
                newPage();
                startBlock();
            }
        }
        dy = m_colY;
    }
    append(band, m_design.page.leftMargin + m_col * (colWidth + s.columnGap), dy);
    m_pageFresh = false;
    if (!s.columnsDown) {
        m_colHeight = qMax(m_colHeight, band.height);
        if (++m_col == n) {
            m_y = m_colTop + m_colHeight;
            m_col = 0;
            m_colTop = m_y;
            m_colHeight = 0;
        }
    } else {
        m_colY += band.height;
        m_colHeight = qMax(m_colHeight, m_colY);
    }
    if (s.newPageAfter)
        m_breakPending = true;
}

// Ends a column block and moves m_y below it. Across, a partly filled row still advances m_y by
// its height, while a completed row has already moved it; down, m_y drops to the lowest column
// end.
void Engine::flushColumns()
{
    if (m_colSection < 0)
        return;
    const Section &s = m_design.sections[size_t(m_colSection)];
    if (!s.columnsDown) {
        if (m_col > 0)
            m_y = m_colTop + m_colHeight;
    } else {
        m_y = qMax(m_y, m_colHeight);
    }
    m_colSection = -1;
    m_col = 0;
}

void Engine::placeSections(const std::vector<int> &sections, int row, bool repeated)
{
    for (int si : sections) {
        Band b = formatSection(si, row, repeated);
        place(b, m_design.sections[size_t(si)].keepTogether);
    }
}

// Details sections marked keepWithNext and the one after them go to a new page together when the
// rest of this page cannot hold them all (and a page can).
void Engine::keepWithNext(const std::vector<Band> &details, size_t first)
{
    flushColumns();
    if (m_breakPending || m_pageFresh)
        return;
    int height = 0;
    // Sums the chain that starts at first: each keepWithNext band plus the first band after them
    // without the flag.
    for (size_t j = first; j < details.size(); ++j) {
        if (!details[j].suppressed)
            height += details[j].height;
        if (!m_design.sections[size_t(details[j].sectionIndex)].keepWithNext)
            break;
    }
    // A new page is taken only when the chain misses the rest of this page but fits the body from
    // the top margin. A longer chain stays where it is and place splits it. Page headers are not
    // subtracted in this check.
    if (height > bodyBottom() - m_y && height <= bodyBottom() - m_design.page.topMargin)
        newPage();
}

// Raises once maxPages pages exist. Page sums reset on every page except the first, and the first
// page prints the report headers before the page headers.
void Engine::openPage(bool first)
{
    if (m_model->pageCount() >= m_options.maxPages)
        raise(err::InvalidArgument,
            QStringLiteral("raport przekracza %1 stron").arg(m_options.maxPages));
    m_model->pages.emplace_back();
    m_model->pages.back().items.reserve(256);
    ++m_pageNumber;
    m_pageOpen = true;
    m_y = m_design.page.topMargin;
    m_pageFresh = true;
    m_breakPending = false;
    m_colSection = -1;
    m_col = 0;
    if (!first) {
        resetPageSums();
    } else {
        const int pages = m_model->pageCount();
        // placeSections can itself break pages, and the nested openPage(false) then prints the
        // page headers, so returning avoids a second set.
        placeSections(m_reportHeaders, m_row);
        if (m_model->pageCount() != pages)
            return; // a report header longer than a page: the new page has its headers
    }
    // page headers and repeated group headers are placed as they come: they never move on
    for (int si : m_pageHeaders) {
        Band b = formatSection(si, m_row, false);
        if (b.suppressed)
            continue;
        append(b, m_design.page.leftMargin, m_y);
        m_y += b.height;
    }
    // A group header repeats only while its group is open, has repeatHeader set, and has already
    // printed on an earlier page; a group that starts on this page prints its own header through
    // run.
    for (int g = 0; g < m_groupCount; ++g) {
        if (!m_groupOpen[size_t(g)] || !m_design.groups[size_t(g)].repeatHeader
            || !m_groupHeaderPrinted[size_t(g)])
            continue;
        for (int si : m_groupHeaders[size_t(g)]) {
            Band b = formatSection(si, m_row, true);
            if (b.suppressed)
                continue;
            append(b, m_design.page.leftMargin, m_y);
            m_y += b.height;
        }
    }
}

// Page footers go in the fixed reserved area rather than at m_y and are formatted with the last
// fully placed row. m_pageOpen turns a second call into a no-op.
void Engine::finishPage()
{
    if (!m_pageOpen)
        return;
    flushColumns();
    int y = m_design.page.pageHeight() - m_design.page.bottomMargin - m_footerReserve;
    const int row = m_lastPlacedRow >= 0 ? m_lastPlacedRow : m_row;
    for (int si : m_pageFooters) {
        Band b = formatSection(si, row, false);
        if (b.suppressed)
            continue;
        append(b, m_design.page.leftMargin, y);
        y += b.height;
    }
    m_pageOpen = false;
}

void Engine::newPage()
{
    finishPage();
    openPage(false);
}

// Runs after the last page, when page numbers and the page count are known. Each deferred item's
// text is computed and measured, and its rect is narrowed to the text width and shifted by
// alignOffset within its original box.
void Engine::resolveDeferred()
{
    for (const Deferred &d : m_deferred) {
        // A negative page means the item was never appended to a page.
        if (d.page < 0)
            continue;
        PageItem &it = m_model->pages[size_t(d.page)].items[d.item];
        const ReportObject &o = d.object;
        QVariant v;
        if (o.kind == ObjectKind::Special) {
            switch (o.special) {
            case SpecialField::PageNumber:
                // Page numbers are one-based, so the item on page index 0 shows 1.
                v = qint64(d.page + 1);
                break;
            case SpecialField::PageCount:
                v = qint64(m_model->pageCount());
                break;
            default:
                v = QStringLiteral("Strona %1 z %2").arg(d.page + 1).arg(m_model->pageCount());
                break;
            }
        } else {
            v = formula(o.formula)->evaluate(DeferredContext(*this, d));
        }
        const QString text = formatValue(v, o.format);
        const int w = int(std::ceil(m_fonts->width(it.font, text)));
        const QRect box = it.rect;
        it.text = text;
        it.value = v;
        it.rect
            = QRect(box.left() + alignOffset(o.align, box.width(), w), box.top(), w, box.height());
    }
}

// Walks the rows in sorted order once. For each row it closes the groups whose key changed, opens
// new ones, then places headers and details. After the last row it closes every group, places the
// report footers, finishes the page and fills in deferred texts.
std::shared_ptr<PageModel> Engine::run()
{
    m_row = m_rows > 0 ? 0 : -1;
    openPage(true);
    const size_t groups = size_t(m_groupCount);
    const auto key
        = [&](int r, int g) -> const QVariant & { return m_keys[size_t(r) * groups + size_t(g)]; };
    for (int r = 0; r < m_rows; ++r) {
        m_row = r;
        // change is the outermost group whose key differs from the previous row's; m_groupCount
        // means nothing changed, and row 0 opens every group. With groups Region and City, keys
        // (N, A) followed by (N, B) give change 1, so only City closes and reopens.
        int change = m_groupCount;
        if (r == 0) {
            change = 0;
        } else {
            for (int g = 0; g < m_groupCount; ++g) {
                if (compareValues(key(r, g), key(r - 1, g)) != 0) {
                    change = g;
                    break;
                }
            }
        }
        // close the groups that end, innermost first
        if (r > 0) {
            for (int g = m_groupCount - 1; g >= change; --g) {
                // Footers are formatted with the previous row, the last row of the group that is
                // closing.
                placeSections(m_groupFooters[size_t(g)], r - 1);
                m_groupOpen[size_t(g)] = false;
            }
        }
        // open the groups that begin
        std::vector<Band> headers;
        bool keepWithFirst = false;
        for (int g = change; g < m_groupCount; ++g) {
            m_groupOpen[size_t(g)] = true;
            m_groupStart[size_t(g)] = r;
            ++m_groupNumber[size_t(g)];
            m_groupRecord[size_t(g)] = 0;
            m_groupHeaderPrinted[size_t(g)] = false;
            for (size_t id = 0; id < m_summaries.size(); ++id) {
                // Sums of the opening group and of every inner group restart; outer groups keep
                // theirs.
                if (m_summaries[id].scope == Summary::Scope::Group && m_summaries[id].level >= g) {
                    m_current[id] = Accumulator();
                    m_committed[id] = Accumulator();
                }
            }
        }
        for (int g = change; g < m_groupCount; ++g) {
            for (int si : m_groupHeaders[size_t(g)]) {
                headers.push_back(formatSection(si, r, false));
                keepWithFirst = keepWithFirst || m_design.groups[size_t(g)].keepWithFirst;
            }
        }

        // the record
        ++m_recordNumber;
        for (int g = 0; g < m_groupCount; ++g)
            ++m_groupRecord[size_t(g)];
        accumulate(r);
        // m_pendingRow marks the row as summed but not yet placed, so resetPageSums carries its
        // contribution into any page opened while it is placed.
        m_pendingRow = r;
        std::vector<Band> details;
        for (int si : m_details)
            details.push_back(formatSection(si, r, false));

        // With keepWithFirst, the new headers and the first unsuppressed details band must fit
        // together; otherwise a new page starts before the headers.
        if (keepWithFirst) {
            int need = 0;
            for (const Band &b : headers)
                if (!b.suppressed)
                    need += b.height;
            for (const Band &b : details) {
                if (!b.suppressed) {
                    need += b.height;
                    break;
                }
            }
            flushColumns();
            if (need > 0 && !m_pageFresh && m_y + need > bodyBottom())
                newPage();
        }
        for (Band &b : headers) {
            place(b, m_design.sections[size_t(b.sectionIndex)].keepTogether);
            // Marks the header's group as printed, so a later page break repeats it when
            // repeatHeader is set.
            m_groupHeaderPrinted[size_t(m_sectionGroup[size_t(b.sectionIndex)])] = true;
        }
        for (size_t k = 0; k < details.size(); ++k) {
            Band &b = details[k];
            const Section &s = m_design.sections[size_t(b.sectionIndex)];
            // The keepWithNext check runs only at the start of a chain, not for every member.
            if (s.keepWithNext
                && (k == 0 || !m_design.sections[size_t(details[k - 1].sectionIndex)].keepWithNext))
                keepWithNext(details, k);
            if (s.columns > 1)
                placeColumns(b, s);
            else
                place(b, s.keepTogether);
        }
        m_lastPlacedRow = r;
        // The record is fully placed, so its sums become committed.
        m_committed = m_current;
        m_pendingRow = -1;
    }
    if (m_rows > 0) {
        for (int g = m_groupCount - 1; g >= 0; --g) {
            placeSections(m_groupFooters[size_t(g)], m_rows - 1);
            m_groupOpen[size_t(g)] = false;
        }
    }
    flushColumns();
    m_breakPending = false; // a break after the last record would leave an empty page
    // With no rows, the report footers are formatted with row -1.
    placeSections(m_reportFooters, m_rows - 1);
    finishPage();
    resolveDeferred();
    return m_model;
}

} // namespace detail

// Raises InvalidArgument when no design is given; otherwise a single Engine lays out the whole
// report.
std::shared_ptr<PageModel> layoutReport(const LayoutInput &input, const LayoutOptions &options)
{
    if (!input.design)
        raise(err::InvalidArgument, QStringLiteral("brak szablonu"));
    detail::Engine engine(input, options);
    return engine.run();
}

} // namespace report
