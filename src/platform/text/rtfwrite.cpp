#include "platform/text/codepage.h"
#include "platform/text/rtf.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <cmath>

namespace vtext {

namespace {

struct WrittenChar {
    int font = -1;
    int halfPoints = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int color = -1;
};

QString familyOf(const QTextCharFormat &f, const QString &fallback)
{
    const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    const QString family = f.property(QTextFormat::FontFamily).toString();
    return family.isEmpty() ? fallback : family;
}

class Writer {
public:
    explicit Writer(const QTextDocument &doc)
        : m_doc(doc)
        , m_defaultFamily(doc.defaultFont().family())
        , m_defaultPoints(doc.defaultFont().pointSizeF() > 0 ? doc.defaultFont().pointSizeF() : 12)
    {
        m_fonts << m_defaultFamily;
    }

    QString write()
    {
        collect();
        QString body;
        for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next())
            writeBlock(b, body);

        QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1045{\\fonttbl");
        for (int i = 0; i < m_fonts.size(); ++i)
            out += QStringLiteral("{\\f%1\\fnil\\fcharset238 %2;}")
                       .arg(i)
                       .arg(escape(m_fonts.at(i)));
        if (m_symbolFont >= 0)
            out += QStringLiteral("{\\f%1\\fnil\\fcharset2 Symbol;}").arg(m_symbolFont);
        out += u'}';
        if (!m_colors.isEmpty()) {
            out += QStringLiteral("{\\colortbl ;");
            for (QRgb c : std::as_const(m_colors))
                out += QStringLiteral("\\red%1\\green%2\\blue%3;")
                           .arg(qRed(c))
                           .arg(qGreen(c))
                           .arg(qBlue(c));
            out += u'}';
        }
        out += QStringLiteral("\r\n\\viewkind4\\uc1");
        out += body;
        out += QStringLiteral("}\r\n");
        return out;
    }

private:
    int fontIndex(const QString &family)
    {
        int i = m_fonts.indexOf(family);
        if (i < 0) {
            m_fonts << family;
            i = m_fonts.size() - 1;
        }
        return i;
    }
    int colorIndex(const QColor &c)
    {
        const QRgb rgb = c.rgb() | 0xFF000000u;
        int i = m_colors.indexOf(rgb);
        if (i < 0) {
            m_colors << rgb;
            i = m_colors.size() - 1;
        }
        return i + 1;
    }

    void collect()
    {
        bool bullets = false;
        for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
            fontIndex(familyOf(b.charFormat(), m_defaultFamily));
            if (b.textList())
                bullets = true;
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                fontIndex(familyOf(f, m_defaultFamily));
                if (f.hasProperty(QTextFormat::ForegroundBrush)
                    && f.foreground().style() != Qt::NoBrush)
                    colorIndex(f.foreground().color());
            }
        }
        if (bullets)
            m_symbolFont = m_fonts.size();
    }

    void writeChar(const QTextCharFormat &f, QString &out)
    {
        WrittenChar w;
        w.font = fontIndex(familyOf(f, m_defaultFamily));
        const double pt = f.fontPointSize() > 0 ? f.fontPointSize() : m_defaultPoints;
        w.halfPoints = int(std::lround(pt * 2));
        w.bold = f.fontWeight() >= QFont::DemiBold;
        w.italic = f.fontItalic();
        w.underline = f.fontUnderline();
        w.strike = f.fontStrikeOut();
        w.color
            = (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            ? colorIndex(f.foreground().color())
            : 0;
        QString words;
        if (w.font != m_cur.font)
            words += QStringLiteral("\\f%1").arg(w.font);
        if (w.halfPoints != m_cur.halfPoints)
            words += QStringLiteral("\\fs%1").arg(w.halfPoints);
        if (w.bold != m_cur.bold || m_cur.halfPoints < 0)
            words += w.bold ? QStringLiteral("\\b") : QStringLiteral("\\b0");
        if (w.italic != m_cur.italic || m_cur.halfPoints < 0)
            words += w.italic ? QStringLiteral("\\i") : QStringLiteral("\\i0");
        if (w.underline != m_cur.underline || m_cur.halfPoints < 0)
            words += w.underline ? QStringLiteral("\\ul") : QStringLiteral("\\ulnone");
        if (w.strike != m_cur.strike || m_cur.halfPoints < 0)
            words += w.strike ? QStringLiteral("\\strike") : QStringLiteral("\\strike0");
        if (w.color != m_cur.color)
            words += QStringLiteral("\\cf%1").arg(w.color);
        m_cur = w;
        if (!words.isEmpty())
            out += words + u' ';
    }

    void writeBlock(const QTextBlock &b, QString &out)
    {
        const QTextBlockFormat bf = b.blockFormat();
        out += QStringLiteral("\r\n\\pard");
        int li = int(std::lround(bf.leftMargin() * kRtfTwipsPerPixel));
        int fi = int(std::lround(bf.textIndent() * kRtfTwipsPerPixel));
        if (QTextList *list = b.textList()) {
            li += int(
                std::lround(list->format().indent() * m_doc.indentWidth() * kRtfTwipsPerPixel));
            fi = bf.hasProperty(kRtfBulletIndentProperty) ? bf.intProperty(kRtfBulletIndentProperty)
                                                          : -qMin(li, 360);
            out += QStringLiteral("{\\pntext\\f%1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf%1\\pnindent0{"
                                  "\\pntxtb\\'B7}}")
                       .arg(m_symbolFont);
        }
        if (fi != 0)
            out += QStringLiteral("\\fi%1").arg(fi);
        if (li != 0)
            out += QStringLiteral("\\li%1").arg(li);
        if (const int ri = int(std::lround(bf.rightMargin() * kRtfTwipsPerPixel)); ri != 0)
            out += QStringLiteral("\\ri%1").arg(ri);
        if (const int sb = int(std::lround(bf.topMargin() * kRtfTwipsPerPixel)); sb != 0)
            out += QStringLiteral("\\sb%1").arg(sb);
        if (const int sa = int(std::lround(bf.bottomMargin() * kRtfTwipsPerPixel)); sa != 0)
            out += QStringLiteral("\\sa%1").arg(sa);
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            out += QStringLiteral("\\qc");
        else if (a & Qt::AlignRight)
            out += QStringLiteral("\\qr");
        else if (a & Qt::AlignJustify)
            out += QStringLiteral("\\qj");
        // paragraph properties are not character properties: force a delimiter
        out += u' ';

        bool any = false;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            writeChar(frag.charFormat(), out);
            out += escape(frag.text());
            any = true;
        }
        if (!any)
            writeChar(b.charFormat(), out);
        out += QStringLiteral("\\par");
    }

    static QString escape(const QString &text) { return rtfEscape(text); }

    const QTextDocument &m_doc;
    QString m_defaultFamily;
    double m_defaultPoints;
    QStringList m_fonts;
    QList<QRgb> m_colors;
    int m_symbolFont = -1;
    WrittenChar m_cur;
};

} // namespace

QString rtfEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += u'\\';
            out += c;
        } else if (u == '\t') {
            out += QStringLiteral("\\tab ");
        } else if (u == QChar::LineSeparator || u == '\n') {
            out += QStringLiteral("\\line ");
        } else if (u == QChar::ParagraphSeparator) {
            out += QStringLiteral("\\par ");
        } else if (u == 0x00A0) {
            out += QStringLiteral("\\~");
        } else if (u >= 0x20 && u < 0x7F) {
            out += c;
        } else if (u < 0x20 || u == 0xFFFC) {
            // control characters and object replacement marks carry no text
        } else {
            const QByteArray b = toCp1250(QString(c));
            if (b.size() == 1 && b.at(0) != '?') {
                out += QStringLiteral("\\'%1").arg(uchar(b.at(0)), 2, 16, QLatin1Char('0'));
            } else {
                out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
            }
        }
    }
    return out;
}

QString writeRtf(const QTextDocument &document)
{
    return Writer(document).write();
}

} // namespace vtext
