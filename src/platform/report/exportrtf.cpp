// RTF export: every printed line a paragraph whose tab stops stand where the line's text runs
// begin, in the runs' fonts and colours, a page break before each page.

#include "platform/report/export.h"
#include "platform/report/exportvalues_p.h"
#include "platform/report/output.h"
#include "platform/text/rtf.h"

#include <QColor>
#include <QHash>

#include <algorithm>

namespace report {

QByteArray rtfDocument(const PageModel &m, int fromPage, int toPage)
{
    QStringList fonts;
    QHash<QString, int> fontIndex;
    QList<QRgb> colors;
    const auto fontOf = [&](const PageItem &it) {
        const QString family = it.font >= 0 && size_t(it.font) < m.fonts.size()
            ? m.fonts[size_t(it.font)].family()
            : QStringLiteral("Liberation Sans");
        auto f = fontIndex.find(family);
        if (f == fontIndex.end()) {
            f = fontIndex.insert(family, int(fonts.size()));
            fonts << family;
        }
        return *f;
    };
    const auto colorOf = [&](QRgb c) {
        c &= 0xFFFFFF;
        qsizetype i = colors.indexOf(c);
        if (i < 0) {
            i = colors.size();
            colors << c;
        }
        return int(i) + 1; // entry 0 is the automatic colour
    };

    const PageSetup &ps = m.page;
    QString body;
    bool firstPage = true;
    for (int index : pageRange(m.pageCount(), fromPage, toPage)) {
        int previousBottom = ps.topMargin;
        bool firstLine = true;
        for (const auto &line : exportdetail::pageLines(m.pages[size_t(index)])) {
            const int top = line.front()->rect.top();
            body += QStringLiteral("\\pard\\plain");
            if (firstLine && !firstPage)
                body += QStringLiteral("\\pagebb");
            body += QStringLiteral("\\sb%1\\sa0").arg(std::max(0, top - previousBottom));
            QString text;
            int x = 0;
            bool firstRun = true;
            for (const PageItem *run : line) {
                const PageItem &r = *run;
                const int pos = r.rect.left() - ps.leftMargin;
                if (pos > x + 10) {
                    body += QStringLiteral("\\tx%1").arg(pos);
                    text += QStringLiteral("\\tab");
                    x = pos;
                } else if (!firstRun) {
                    text += QStringLiteral(" ");
                }
                firstRun = false;
                const QFont *f = r.font >= 0 && size_t(r.font) < m.fonts.size()
                    ? &m.fonts[size_t(r.font)]
                    : nullptr;
                const int halfPoints
                    = f && f->pixelSize() > 0 ? std::max(2, f->pixelSize() / 10) : 18;
                text += QStringLiteral("{\\f%1\\fs%2\\cf%3")
                            .arg(fontOf(r))
                            .arg(halfPoints)
                            .arg(colorOf(r.color));
                if (f && f->bold())
                    text += QStringLiteral("\\b");
                if (f && f->italic())
                    text += QStringLiteral("\\i");
                if (f && f->underline())
                    text += QStringLiteral("\\ul");
                text += u' ' + vtext::rtfEscape(r.text) + u'}';
                x += r.rect.width();
            }
            body += u' ' + text + QStringLiteral("\\par\n");
            previousBottom = line.front()->rect.bottom();
            firstLine = false;
        }
        if (firstLine && !firstPage) // an empty page still breaks
            body += QStringLiteral("\\pard\\plain\\pagebb\\par\n");
        firstPage = false;
    }

    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0\n{\\fonttbl");
    if (fonts.isEmpty())
        fonts << QStringLiteral("Liberation Sans");
    for (int i = 0; i < fonts.size(); ++i)
        out += QStringLiteral("{\\f%1\\fswiss\\fcharset238 %2;}")
                   .arg(i)
                   .arg(vtext::rtfEscape(fonts.at(i)));
    out += QStringLiteral("}\n{\\colortbl;");
    for (QRgb c : colors)
        out += QStringLiteral("\\red%1\\green%2\\blue%3;")
                   .arg(qRed(c))
                   .arg(qGreen(c))
                   .arg(qBlue(c));
    out += QStringLiteral("}\n\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%6")
               .arg(ps.pageWidth())
               .arg(ps.pageHeight())
               .arg(ps.leftMargin)
               .arg(ps.rightMargin)
               .arg(ps.topMargin)
               .arg(ps.bottomMargin);
    if (ps.orientation == Orientation::Landscape)
        out += QStringLiteral("\\landscape");
    out += u'\n' + body + QStringLiteral("}\n");
    return out.toLatin1(); // the escaping left nothing beyond ASCII
}

} // namespace report
