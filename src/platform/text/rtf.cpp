#include "platform/text/rtf.h"

#include "platform/text/codepage.h"
#include "platform/text/rtf_p.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>

namespace vtext {

namespace rtfdetail {

namespace {

// Destinations whose content is never text of the document.
bool isSkippedDestination(QStringView w)
{
    static const char *const kSkip[] = { "stylesheet", "info", "pict", "header", "headerl",
        "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "object",
        "themedata", "colorschememapping", "datastore", "latentstyles", "listtable",
        "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "mmathPr", "pgdsctbl", "fldinst",
        "pntext", "listtext", "nonshppict", "shp", "shpinst", "sp", "bkmkstart", "bkmkend",
        "revtbl", "filetbl", "template", "comment", "atnid", "atnauthor", "annotation", "xe", "tc",
        "private", "userprops", "docvar", "wgrffmtfilter", "ftnsep", "ftnsepc", "aftnsep",
        "aftnsepc", "author", "operator", "title", "subject", "keywords", "doccomm" };
    for (const char *s : kSkip)
        if (w == QLatin1String(s))
            return true;
    return false;
}

QChar symbolChar(uchar b)
{
    // The Symbol font's bullet; other symbols are rare in footers and fall back to Latin-1.
    if (b == 0xB7)
        return QChar(0x2022);
    return QChar(b);
}

} // namespace

Parser::Parser(QStringView input, const RtfLimits &limits, Sink &sink)
    : m_in(input)
    , m_limits(limits)
    , m_sink(sink)
{
    if (m_in.size() > m_limits.maxInput) {
        m_in = m_in.left(m_limits.maxInput);
        m_truncated = true;
    }
    m_groups.push_back(Group());
}

const FontEntry *Parser::font(int index) const
{
    auto it = m_fonts.constFind(index < 0 ? m_defaultFont : index);
    return it == m_fonts.constEnd() ? nullptr : &*it;
}

QColor Parser::color(int index) const
{
    if (index <= 0 || index >= m_colors.size())
        return QColor();
    return m_colors.at(index);
}

void Parser::pushGroup()
{
    flushRun();
    Group g = top();
    g.sawBullet = false;
    if (int(m_groups.size()) > m_limits.maxDepth)
        g.dest = Dest::Skip;
    m_groups.push_back(g);
    m_ucSkip = 0;
}

void Parser::popGroup()
{
    flushRun();
    if (m_groups.size() <= 1)
        return; // a stray '}' is ignored
    const Group popped = top();
    if (popped.dest == Dest::FontTable)
        commitFont();
    m_groups.pop_back();
    if (popped.dest == Dest::Bullet && popped.sawBullet)
        top().para.bullet = true;
    m_ucSkip = 0;
}

void Parser::commitFont()
{
    if (m_fontId >= 0 && m_fonts.size() < m_limits.maxTableEntries) {
        QString name = m_fontName.trimmed();
        if (name.endsWith(u';'))
            name.chop(1);
        if (!name.isEmpty() || !m_fonts.contains(m_fontId))
            m_fonts.insert(m_fontId, FontEntry { name.trimmed(), m_fontCharset });
    }
    m_fontId = -1;
    m_fontCharset = 0;
    m_fontName.clear();
}

void Parser::flushRun()
{
    if (m_runText.isEmpty())
        return;
    if (!m_runs.empty() && m_runs.back().props == m_runProps)
        m_runs.back().text += m_runText;
    else
        m_runs.push_back(Run { m_runText, m_runProps });
    m_runText.clear();
}

void Parser::endParagraph()
{
    flushRun();
    m_sink.paragraph(top().para, m_runs);
    m_runs.clear();
}

void Parser::character(QChar c)
{
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    Group &g = top();
    switch (g.dest) {
    case Dest::Skip:
    case Dest::Bullet:
        return;
    case Dest::FontTable:
        if (c == u';') {
            commitFont();
            // a table written without groups goes on with the next \f
        } else {
            m_fontName += c;
        }
        return;
    case Dest::ColorTable:
        if (c == u';') {
            if (m_colors.size() < m_limits.maxTableEntries) {
                if (m_red < 0 && m_green < 0 && m_blue < 0)
                    m_colors << QColor();
                else
                    m_colors << QColor(
                        qBound(0, m_red, 255), qBound(0, m_green, 255), qBound(0, m_blue, 255));
            }
            m_red = m_green = m_blue = -1;
        }
        return;
    case Dest::Text:
        break;
    }
    if (m_textLength >= m_limits.maxText) {
        m_truncated = true;
        return;
    }
    if (!(g.chr == m_runProps)) {
        flushRun();
        m_runProps = g.chr;
    }
    m_runText += c;
    ++m_textLength;
}

void Parser::byte(uchar b)
{
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    const FontEntry *f = font(top().chr.font);
    if (f && f->charset == 2) {
        character(symbolChar(b));
        return;
    }
    const QString s = fromCp1250(QByteArray(1, char(b)));
    character(s.isEmpty() ? QChar(u'?') : s.at(0));
}

void Parser::controlSymbol(QChar c)
{
    switch (c.unicode()) {
    case '\\':
    case '{':
    case '}':
        character(c);
        break;
    case '~':
        character(QChar(0x00A0));
        break;
    case '_':
        character(QChar(0x2011));
        break;
    case '-': // optional hyphen: not shown
        break;
    case '*':
        m_star = true;
        break;
    case '\n':
    case '\r':
        if (top().dest == Dest::Text)
            endParagraph();
        break;
    case '\t':
        character(u'\t');
        break;
    default:
        break;
    }
}

void Parser::controlWord(QStringView w, bool hasParam, int param)
{
    const bool star = m_star;
    m_star = false;
    Group &g = top();
    CharProps &c = g.chr;
    ParaProps &p = g.para;
    const bool on = !hasParam || param != 0;

    // destinations
    if (w == u"fonttbl") {
        g.dest = Dest::FontTable;
        return;
    }
    if (w == u"colortbl") {
        g.dest = Dest::ColorTable;
        m_red = m_green = m_blue = -1;
        return;
    }
    if (w == u"pn") {
        g.dest = g.dest == Dest::Skip ? Dest::Skip : Dest::Bullet;
        return;
    }
    if (isSkippedDestination(w)) {
        g.dest = Dest::Skip;
        m_skipped.insert(w.toString());
        return;
    }
    if (g.dest == Dest::Skip)
        return;

    if (g.dest == Dest::FontTable) {
        if (w == u"f") {
            if (m_fontId >= 0)
                commitFont();
            m_fontId = param;
            m_fontCharset = 0;
            m_fontName.clear();
        } else if (w == u"fcharset") {
            m_fontCharset = param;
        } else if (star) {
            g.dest = Dest::Skip;
        }
        return;
    }
    if (g.dest == Dest::ColorTable) {
        if (w == u"red")
            m_red = param;
        else if (w == u"green")
            m_green = param;
        else if (w == u"blue")
            m_blue = param;
        return;
    }
    if (g.dest == Dest::Bullet) {
        if (w == u"pnlvlblt")
            g.sawBullet = true;
        return;
    }

    // text: character properties
    if (w == u"plain") {
        c = CharProps();
    } else if (w == u"b") {
        c.bold = on;
    } else if (w == u"i") {
        c.italic = on;
    } else if (w == u"ul" || w == u"uld" || w == u"uldb" || w == u"uldash" || w == u"ulw"
        || w == u"ulth" || w == u"ulwave") {
        c.underline = on;
    } else if (w == u"ulnone") {
        c.underline = false;
    } else if (w == u"strike") {
        c.strike = on;
    } else if (w == u"f") {
        c.font = param;
    } else if (w == u"fs") {
        if (hasParam && param > 0 && param <= 3276)
            c.halfPoints = param;
    } else if (w == u"cf") {
        c.color = param;
    } else if (w == u"highlight" || w == u"cb") {
        c.highlight = param;
    } else if (w == u"deff") {
        m_defaultFont = param;
    } else if (w == u"uc") {
        g.uc = qBound(0, param, 10);
    } else if (w == u"u") {
        if (hasParam) {
            int v = param;
            if (v < 0)
                v += 65536;
            character(QChar(char16_t(v & 0xFFFF)));
            m_ucSkip = g.uc;
        }
    }
    // paragraph properties
    else if (w == u"pard") {
        p = ParaProps();
    } else if (w == u"par") {
        endParagraph();
    } else if (w == u"line") {
        character(QChar::LineSeparator);
    } else if (w == u"tab") {
        character(u'\t');
    } else if (w == u"ql") {
        p.align = ParaProps::Align::Left;
    } else if (w == u"qc") {
        p.align = ParaProps::Align::Center;
    } else if (w == u"qr") {
        p.align = ParaProps::Align::Right;
    } else if (w == u"qj") {
        p.align = ParaProps::Align::Justify;
    } else if (w == u"li") {
        p.li = param;
    } else if (w == u"ri") {
        p.ri = param;
    } else if (w == u"fi") {
        p.fi = param;
    } else if (w == u"sb") {
        p.sb = param;
    } else if (w == u"sa") {
        p.sa = param;
    } else if (w == u"ls") {
        // a list of the newer list tables: shown as bullets
        p.bullet = param > 0;
    }
    // special characters
    else if (w == u"emdash") {
        character(QChar(0x2014));
    } else if (w == u"endash") {
        character(QChar(0x2013));
    } else if (w == u"bullet") {
        character(QChar(0x2022));
    } else if (w == u"lquote") {
        character(QChar(0x2018));
    } else if (w == u"rquote") {
        character(QChar(0x2019));
    } else if (w == u"ldblquote") {
        character(QChar(0x201C));
    } else if (w == u"rdblquote") {
        character(QChar(0x201D));
    } else if (w == u"emspace" || w == u"enspace" || w == u"qmspace") {
        character(u' ');
    } else if (w == u"cell" || w == u"row") {
        m_skipped.insert(w.toString()); // a table: its cells' texts are read one after another
    } else if (star) {
        g.dest = Dest::Skip; // an optional destination this reader does not know
        m_skipped.insert(w.toString());
    }
}

bool Parser::run()
{
    const qsizetype n = m_in.size();
    while (m_pos < n) {
        const QChar ch = m_in.at(m_pos++);
        if (ch == u'{') {
            pushGroup();
        } else if (ch == u'}') {
            popGroup();
        } else if (ch == u'\\') {
            if (m_pos >= n)
                break;
            const QChar c = m_in.at(m_pos);
            if (c.isLetter() && c.unicode() < 128) {
                const qsizetype start = m_pos;
                while (m_pos < n && m_pos - start < 32 && m_in.at(m_pos).unicode() < 128
                    && m_in.at(m_pos).isLetter())
                    ++m_pos;
                const QStringView word = m_in.mid(start, m_pos - start);
                bool hasParam = false;
                qint64 param = 0;
                bool negative = false;
                if (m_pos < n && m_in.at(m_pos) == u'-' && m_pos + 1 < n
                    && m_in.at(m_pos + 1).isDigit()) {
                    negative = true;
                    ++m_pos;
                }
                int digits = 0;
                while (m_pos < n && m_in.at(m_pos).unicode() >= '0'
                    && m_in.at(m_pos).unicode() <= '9') {
                    if (digits < 10)
                        param = param * 10 + (m_in.at(m_pos).unicode() - '0');
                    ++digits;
                    ++m_pos;
                    hasParam = true;
                }
                if (m_pos < n && m_in.at(m_pos) == u' ')
                    ++m_pos; // the delimiter belongs to the control word
                param = std::clamp<qint64>(negative ? -param : param, -2147483647, 2147483647);
                if (word == u"bin") {
                    m_pos = qMin(n, m_pos + qMax<qint64>(0, param));
                    continue;
                }
                controlWord(word, hasParam, int(param));
            } else if (c == u'\'') {
                ++m_pos;
                if (m_pos + 2 <= n) {
                    bool ok = false;
                    const uint b = m_in.mid(m_pos, 2).toString().toUInt(&ok, 16);
                    m_pos += 2;
                    if (ok)
                        byte(uchar(b));
                } else {
                    m_pos = n;
                }
            } else {
                ++m_pos;
                controlSymbol(c);
            }
        } else if (ch == u'\r' || ch == u'\n') {
            // line ends of the file are not text
        } else {
            character(ch);
        }
        if (m_truncated && m_textLength >= m_limits.maxText)
            break;
    }
    flushRun();
    if (!m_runs.empty()) {
        m_sink.paragraph(top().para, m_runs);
        m_runs.clear();
    }
    return !m_truncated;
}

} // namespace rtfdetail

using namespace rtfdetail;

namespace {

class DocumentSink : public Sink {
public:
    DocumentSink(QTextDocument *doc)
        : m_doc(doc)
        , m_cursor(doc)
    {
    }
    void setParser(const Parser *p) { m_parser = p; }

    QTextCharFormat charFormat(const CharProps &c) const
    {
        QTextCharFormat f;
        if (const FontEntry *fe = m_parser->font(c.font); fe && !fe->name.isEmpty())
            f.setFontFamilies(QStringList { fe->name });
        f.setFontPointSize(c.halfPoints / 2.0);
        f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(c.italic);
        f.setFontUnderline(c.underline);
        f.setFontStrikeOut(c.strike);
        if (const QColor col = m_parser->color(c.color); col.isValid())
            f.setForeground(col);
        if (const QColor col = m_parser->color(c.highlight); col.isValid())
            f.setBackground(col);
        return f;
    }

    void paragraph(const ParaProps &p, const std::vector<Run> &runs) override
    {
        QTextBlockFormat bf;
        switch (p.align) {
        case ParaProps::Align::Left:
            bf.setAlignment(Qt::AlignLeft);
            break;
        case ParaProps::Align::Center:
            bf.setAlignment(Qt::AlignHCenter);
            break;
        case ParaProps::Align::Right:
            bf.setAlignment(Qt::AlignRight);
            break;
        case ParaProps::Align::Justify:
            bf.setAlignment(Qt::AlignJustify);
            break;
        }
        bf.setLeftMargin(p.li / double(kRtfTwipsPerPixel));
        bf.setRightMargin(p.ri / double(kRtfTwipsPerPixel));
        bf.setTopMargin(p.sb / double(kRtfTwipsPerPixel));
        bf.setBottomMargin(p.sa / double(kRtfTwipsPerPixel));
        if (p.bullet)
            bf.setProperty(kRtfBulletIndentProperty, p.fi);
        else
            bf.setTextIndent(p.fi / double(kRtfTwipsPerPixel));

        const QTextCharFormat blockChar
            = charFormat(runs.empty() ? CharProps() : runs.front().props);
        if (m_first) {
            m_cursor.setBlockFormat(bf);
            m_cursor.setBlockCharFormat(blockChar);
            m_first = false;
        } else {
            m_cursor.insertBlock(bf, blockChar);
        }
        if (p.bullet) {
            if (m_list) {
                m_list->add(m_cursor.block());
            } else {
                QTextListFormat lf;
                lf.setStyle(QTextListFormat::ListDisc);
                lf.setIndent(0);
                m_list = m_cursor.createList(lf);
            }
        } else {
            m_list = nullptr;
        }
        for (const Run &r : runs)
            m_cursor.insertText(r.text, charFormat(r.props));
    }

private:
    QTextDocument *m_doc;
    QTextCursor m_cursor;
    const Parser *m_parser = nullptr;
    bool m_first = true;
    QTextList *m_list = nullptr;
};

class PlainSink : public Sink {
public:
    void paragraph(const ParaProps &, const std::vector<Run> &runs) override
    {
        if (m_any)
            m_text += u'\n';
        m_any = true;
        for (const Run &r : runs)
            m_text += r.text;
    }
    QString text() const
    {
        QString t = m_text;
        t.replace(QChar::LineSeparator, u'\n');
        return t;
    }

private:
    QString m_text;
    bool m_any = false;
};

} // namespace

bool isRtf(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return text.mid(i).startsWith(u"{\\rtf");
}

bool readRtf(QStringView rtf, QTextDocument *document, const RtfLimits &limits)
{
    document->clear();
    if (!isRtf(rtf)) {
        document->setPlainText(rtf.toString());
        return false;
    }
    DocumentSink sink(document);
    Parser parser(rtf, limits, sink);
    sink.setParser(&parser);
    return parser.run();
}

QString rtfToPlainText(QStringView rtf, const RtfLimits &limits)
{
    if (!isRtf(rtf))
        return rtf.toString();
    PlainSink sink;
    Parser parser(rtf, limits, sink);
    parser.run();
    return sink.text();
}

QStringList rtfUnsupportedContent(QStringView rtf)
{
    if (!isRtf(rtf))
        return {};
    // by what the user sees of it: the words of one kind of content, in the order of the names
    struct Kind {
        const char *name;
        const char *words[8];
    };
    static const Kind kKinds[] = {
        { "obrazy", { "pict", "shppict", "nonshppict" } },
        { "rysunki", { "shp", "shpinst", "sp" } },
        { "obiekty osadzone", { "object" } },
        { "tabele", { "cell", "row" } },
        { "pola i łącza", { "fldinst" } },
        { "przypisy", { "footnote" } },
        { "komentarze", { "annotation", "atnid", "atnauthor" } },
        { "nagłówki i stopki stron",
            { "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
                "footerf" } },
    };
    PlainSink sink;
    Parser parser(rtf, RtfLimits(), sink);
    parser.run();
    QStringList out;
    for (const Kind &k : kKinds)
        for (const char *w : k.words)
            if (w && parser.skipped().contains(QLatin1String(w))) {
                out << QString::fromUtf8(k.name);
                break;
            }
    return out;
}

QString decodeRtfBytes(const QByteArray &bytes)
{
    return decodeAnsi(bytes);
}

} // namespace vtext
