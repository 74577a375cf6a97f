#pragma once
// The RTF tokenizer and state machine shared by the document reader and the plain-text reader:
// it hands finished paragraphs (runs of equally formatted text and the paragraph's properties) to
// a sink, so the plain-text reader needs no GUI classes.

#include "platform/text/rtf.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>

#include <vector>

namespace vtext::rtfdetail {

struct CharProps {
    int font = -1; // index into the font table; -1 the default font
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int color = 0; // index into the colour table; 0 automatic
    int highlight = 0;
    bool operator==(const CharProps &) const = default;
};

struct ParaProps {
    enum class Align { Left, Center, Right, Justify };
    Align align = Align::Left;
    int li = 0; // twips
    int ri = 0;
    int fi = 0;
    int sb = 0;
    int sa = 0;
    bool bullet = false;
};

struct Run {
    QString text;
    CharProps props;
};

struct FontEntry {
    QString name;
    int charset = 0;
};

class Sink {
public:
    virtual ~Sink() = default;
    virtual void paragraph(const ParaProps &para, const std::vector<Run> &runs) = 0;
};

class Parser {
public:
    Parser(QStringView input, const RtfLimits &limits, Sink &sink);
    // False when the input was cut short by a limit.
    bool run();

    const FontEntry *font(int index) const; // the default font for -1; nullptr when unknown
    QColor color(int index) const; // invalid for automatic or unknown
    // The destinations skipped and the table words met, by control word ("pict", "cell").
    const QSet<QString> &skipped() const { return m_skipped; }

private:
    enum class Dest { Text, Skip, FontTable, ColorTable, Bullet };
    struct Group {
        CharProps chr;
        ParaProps para;
        Dest dest = Dest::Text;
        int uc = 1;
        bool sawBullet = false;
    };

    void controlWord(QStringView word, bool hasParam, int param);
    void controlSymbol(QChar c);
    void character(QChar c);
    void byte(uchar b);
    void flushRun();
    void endParagraph();
    void pushGroup();
    void popGroup();
    void commitFont();
    Group &top() { return m_groups.back(); }

    QStringView m_in;
    qsizetype m_pos = 0;
    RtfLimits m_limits;
    Sink &m_sink;
    std::vector<Group> m_groups;
    bool m_star = false;
    int m_ucSkip = 0;
    bool m_truncated = false;
    qsizetype m_textLength = 0;
    QSet<QString> m_skipped;

    // font table being read
    int m_fontId = -1;
    int m_fontCharset = 0;
    QString m_fontName;
    QHash<int, FontEntry> m_fonts;
    int m_defaultFont = 0;
    // colour table being read
    int m_red = -1, m_green = -1, m_blue = -1;
    QList<QColor> m_colors;

    QString m_runText;
    CharProps m_runProps;
    std::vector<Run> m_runs;
};

} // namespace vtext::rtfdetail
