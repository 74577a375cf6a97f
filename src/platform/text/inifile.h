#pragma once
// INI files with the semantics of the Windows profile API (GetPrivateProfileString /
// WritePrivateProfileString), which files shared with Windows stations follow: section and key
// names compare case-insensitively (Polish letters included), a missing section or key gives the
// default, a write replaces the value of an existing key in its own line or appends the key to its
// section (the section to the file), and every other line of the file is kept as it was.
// Files are read with decodeAnsi (UTF-8 when valid, else Windows-1250; CR, LF and CRLF line
// ends) and written as UTF-8 atomically.

#include <QString>
#include <QStringList>

#include <vector>

namespace vtext {

class IniFile {
public:
    IniFile() = default;

    // Reads the file. A missing or unreadable file leaves an empty document and returns false;
    // the path is kept either way so that save() creates the file.
    bool load(const QString &path);
    // Writes the document to path (empty: the path of load()); false when it cannot be written.
    bool save(const QString &path = QString());

    QString path() const { return m_path; }

    // The document as text, and a document from text (what load and save use).
    void setText(const QString &text);
    QString text() const;

    // The key's value with surrounding blanks removed and, when the whole value is enclosed in a
    // matching pair of double or single quotes, without them. Of sections or keys that appear
    // twice, the first counts. `key=` gives an empty value, not the default.
    QString value(
        const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    bool contains(const QString &section, const QString &key) const;

    // Line breaks inside section, key or value become blanks (a line break would split the line
    // and corrupt the file); names and value are trimmed.
    void setValue(const QString &section, const QString &key, const QString &value);
    bool removeKey(const QString &section, const QString &key);
    // Removes the section's header and every line up to the next section.
    bool removeSection(const QString &section);

    // Section names as spelled in the file, each once, in file order.
    QStringList sections() const;
    // Key names of the section as spelled in the file, in file order.
    QStringList keys(const QString &section) const;

private:
    struct Line {
        enum Kind { Other, Section, Key };
        QString raw;
        Kind kind = Other;
        QString name; // trimmed section or key name
    };

    int findSection(const QString &section) const; // header index or -1
    int sectionEnd(int header) const; // index past the section's last line
    int findKey(int header, const QString &key) const; // line index or -1
    static Line parseLine(const QString &raw);

    QString m_path;
    std::vector<Line> m_lines;
    QString m_eol = QStringLiteral("\n");
};

// Load, read one value. A missing file gives the default.
QString iniRead(const QString &path, const QString &section, const QString &key,
    const QString &defaultValue = QString());
// Load, set one value, save (a missing file is created). False when the file cannot be written.
bool iniWrite(
    const QString &path, const QString &section, const QString &key, const QString &value);

} // namespace vtext
