#pragma once
// Small helpers of the report tests: rows in memory and the items of a laid-out page by object.

#include "platform/report/datatable.h"
#include "platform/report/error.h"
#include "platform/report/pagemodel.h"
#include "platform/report/values.h"
#include "platform/text/currency.h"

#include <QtTest>

#include <vector>

namespace reportfixture {

inline QVariant money(const char *text)
{
    return QVariant::fromValue(*vtext::Currency::parse(QString::fromLatin1(text)));
}

// The items of one kind of one object on a page (all pages for page < 0), in page order.
inline std::vector<const report::PageItem *> items(const report::PageModel &m,
    const QString &object, int page = -1, report::ItemKind kind = report::ItemKind::Text)
{
    std::vector<const report::PageItem *> out;
    for (int p = 0; p < m.pageCount(); ++p) {
        if (page >= 0 && p != page)
            continue;
        for (const report::PageItem &it : m.pages[size_t(p)].items)
            if (it.object == object && it.kind == kind)
                out.push_back(&it);
    }
    return out;
}

inline QStringList texts(const report::PageModel &m, const QString &object, int page = -1)
{
    QStringList out;
    for (const report::PageItem *it : items(m, object, page))
        out << it->text;
    return out;
}

// The page (0-based) on which the object's first text run stands; -1 when it is nowhere.
inline int pageOf(const report::PageModel &m, const QString &object, const QString &text)
{
    for (int p = 0; p < m.pageCount(); ++p)
        for (const report::PageItem &it : m.pages[size_t(p)].items)
            if (it.object == object && it.text == text)
                return p;
    return -1;
}

// Runs f and answers the report error number it threw, 0 when it threw none.
template <typename F> qint32 errorOf(F &&f)
{
    try {
        f();
    } catch (const report::Error &e) {
        return e.number();
    }
    return 0;
}

inline QString nb(QString s)
{
    return s.replace(QChar(0x00A0), u' ');
}

} // namespace reportfixture
