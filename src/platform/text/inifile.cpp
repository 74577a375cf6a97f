/*
 * Keeps an INI document as its list of lines, each with its raw text and the kind and name parsed
 * from it. Reads scan those lines for the first matching section and key. Writes rewrite or insert
 * raw lines and leave every other line untouched. text() joins the raw lines with the line end
 * taken from the first break of the loaded text. load stores the path that a later argument-less
 * save writes to.
 */
#include "platform/text/inifile.h"

#include "platform/text/codepage.h"

#include <QFile>

namespace vtext {
namespace {

// The blanks the profile functions strip around names and values.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

// What is written: one line, no surrounding blanks.
QString clean(const QString &s)
{
    QString out = s;
    // Breaks are replaced before trimming, so "a\n" ends up as "a".
    out.replace(u'\r', u' ');
    out.replace(u'\n', u' ');
    return trimBlanks(out).toString();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::Line IniFile::parseLine(const QString &raw)
{
    Line line;
    line.raw = raw;
    const QStringView t = trimBlanks(raw);
    // The name lies between the leading '[' and the last ']': "[ Main ]" gives "Main". A '[' line
    // without a closing ']' stays Other, even if it holds '='.
    if (t.startsWith(u'[')) {
        const qsizetype close = t.lastIndexOf(u']');
        if (close > 0) {
            line.kind = Line::Section;
            line.name = trimBlanks(t.sliced(1, close - 1)).toString();
        }
        return line;
    }
    // Comment lines stay Other even when they contain '='.
    if (t.startsWith(u';'))
        return line;
    // The key is the text before the first '=', so "a=b=c" names key "a".
    const qsizetype eq = t.indexOf(u'=');
    if (eq >= 0) {
        line.kind = Line::Key;
        line.name = trimBlanks(t.first(eq)).toString();
    }
    return line;
}

void IniFile::setText(const QString &text)
{
    m_lines.clear();
    // The first line end decides how lines end when the file is written again.
    qsizetype firstBreak = 0;
    while (firstBreak < text.size() && text[firstBreak] != u'\r' && text[firstBreak] != u'\n')
        ++firstBreak;
    m_eol = QStringView(text).sliced(firstBreak).startsWith(u"\r\n") ? QStringLiteral("\r\n")
                                                                     : QStringLiteral("\n");
    qsizetype start = 0;
    const qsizetype n = text.size();
    // CR, LF and CRLF each end one line. A final break adds no empty line, and text() puts a break
    // after every line, so a last line without one gains it.
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        m_lines.push_back(parseLine(text.sliced(start, end - start)));
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
}

QString IniFile::text() const
{
    QString out;
    for (const Line &line : m_lines) {
        out += line.raw;
        out += m_eol;
    }
    return out;
}

bool IniFile::load(const QString &path)
{
    // The path is stored before reading, so save() can create the file even when load fails.
    m_path = path;
    bool ok = false;
    const QString content = readAnsiFile(path, &ok);
    // Runs on failure too, replacing any earlier lines with the returned content.
    setText(content);
    return ok;
}

bool IniFile::save(const QString &path)
{
    if (!path.isEmpty())
        m_path = path;
    if (m_path.isEmpty())
        return false;
    return writeTextFileUtf8(m_path, text());
}

int IniFile::findSection(const QString &section) const
{
    const QString name = trimBlanks(section).toString();
    // Only the first header of a name is found; keys under a later duplicate are never seen.
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Line::Section && sameName(m_lines[i].name, name))
            return int(i);
    }
    return -1;
}

// Ends at the next header or at the end of the file; lines before the first header belong to no
// section.
int IniFile::sectionEnd(int header) const
{
    size_t i = size_t(header) + 1;
    while (i < m_lines.size() && m_lines[i].kind != Line::Section)
        ++i;
    return int(i);
}

int IniFile::findKey(int header, const QString &key) const
{
    const QString name = trimBlanks(key).toString();
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (m_lines[size_t(i)].kind == Line::Key && sameName(m_lines[size_t(i)].name, name))
            return i;
    }
    return -1;
}

QString IniFile::value(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    const int header = findSection(section);
    const int at = header < 0 ? -1 : findKey(header, key);
    if (at < 0)
        return defaultValue;
    const QString &raw = m_lines[size_t(at)].raw;
    // Key lines always contain '=', and the value starts after the first one. A value of a single
    // quote character is shorter than 2 and keeps that quote.
    QStringView v = trimBlanks(QStringView(raw).sliced(raw.indexOf(u'=') + 1));
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    return v.toString();
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const int header = findSection(section);
    return header >= 0 && findKey(header, key) >= 0;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString sectionName = clean(section);
    const QString keyName = clean(key);
    const QString text = clean(value);
    int header = findSection(sectionName);
    if (header < 0) {
        // A new section goes at the very end, after any trailing blank lines. parseLine keeps kind
        // and name in step with raw.
        m_lines.push_back(parseLine(QLatin1Char('[') + sectionName + QLatin1Char(']')));
        m_lines.push_back(parseLine(keyName + QLatin1Char('=') + text));
        return;
    }
    const int at = findKey(header, keyName);
    if (at >= 0) {
        Line &line = m_lines[size_t(at)];
        // The raw line is rebuilt, so blanks around '=' and any quotes of the old value are
        // dropped.
        line.raw = line.name + QLatin1Char('=') + text; // the file's spelling of the key stays
        return;
    }
    // After the section's last non-empty line, so blank lines before the next section stay there.
    int insertAt = sectionEnd(header);
    while (insertAt > header + 1 && trimBlanks(m_lines[size_t(insertAt - 1)].raw).isEmpty())
        --insertAt;
    m_lines.insert(m_lines.begin() + insertAt, parseLine(keyName + QLatin1Char('=') + text));
}

bool IniFile::removeKey(const QString &section, const QString &key)
{
    const int header = findSection(section);
    const int at = header < 0 ? -1 : findKey(header, key);
    if (at < 0)
        return false;
    // Only the first matching line goes; a duplicate key further down then becomes visible.
    m_lines.erase(m_lines.begin() + at);
    return true;
}

bool IniFile::removeSection(const QString &section)
{
    const int header = findSection(section);
    if (header < 0)
        return false;
    // Comments and blank lines up to the next header are removed with it.
    m_lines.erase(m_lines.begin() + header, m_lines.begin() + sectionEnd(header));
    return true;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Line &line : m_lines) {
        // The first spelling seen is kept; "MAIN" after "Main" is skipped.
        if (line.kind == Line::Section && !out.contains(line.name, Qt::CaseInsensitive))
            out.append(line.name);
    }
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    const int header = findSection(section);
    if (header < 0)
        return out;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        // Duplicate keys are listed each time they appear.
        if (m_lines[size_t(i)].kind == Line::Key)
            out.append(m_lines[size_t(i)].name);
    }
    return out;
}

QString iniRead(
    const QString &path, const QString &section, const QString &key, const QString &defaultValue)
{
    IniFile ini;
    // A failed load leaves no lines, so value() returns the default.
    ini.load(path);
    return ini.value(section, key, defaultValue);
}

bool iniWrite(const QString &path, const QString &section, const QString &key, const QString &value)
{
    IniFile ini;
    // A missing file is allowed: setValue fills the empty document and save creates the file at
    // the path that load stored.
    if (!ini.load(path) && QFile::exists(path))
        return false; // never replace a file that exists but could not be read
    ini.setValue(section, key, value);
    return ini.save();
}

} // namespace vtext
