/*
 * Builds a plain-text reading of one laid-out page by collecting its non-empty text runs, ordering
 * them top to bottom and left to right, and joining runs on one baseline with blanks and separate
 * baselines with line breaks.
 */
#include "platform/report/pagemodel.h"

#include <algorithm>

namespace report {

QString PageModel::pageText(int index) const
{
    if (index < 0 || index >= pageCount())
        return QString();
    std::vector<const PageItem *> runs;
    for (const PageItem &it : pages[size_t(index)].items)
        if (it.kind == ItemKind::Text && !it.text.isEmpty())
            runs.push_back(&it);
    // Baseline comes first, then the left edge. Because the sort is stable, runs at the same spot
    // keep their page order. For example, "Total" (baseline 500, left 100), "12" (baseline 500,
    // left 900) and "Page 1" (baseline 800) give "Total 12\nPage 1".
    std::stable_sort(runs.begin(), runs.end(), [](const PageItem *a, const PageItem *b) {
        if (a->baseline != b->baseline)
            return a->baseline < b->baseline;
        return a->rect.left() < b->rect.left();
    });
    QString out;
    // The lowest int acts as "no line yet", so the first run opens a line without a leading "\n".
    int line = std::numeric_limits<int>::min();
    for (const PageItem *r : runs) {
        if (r->baseline != line) {
            if (!out.isEmpty())
                out += u'\n';
            line = r->baseline;
        } else {
            out += u' ';
        }
        out += r->text;
    }
    return out;
}

} // namespace report
