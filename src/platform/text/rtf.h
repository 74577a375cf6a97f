#pragma once
// Rich text in RTF, as the document footers are stored, read into and written from a
// QTextDocument (Qt has no RTF of its own). The supported subset is what a simple rich-text editor
// produces: fonts, sizes, bold, italic, underline, strike-out, colours, alignment, left, right and
// first-line indents, space before and after, bullets, tabs, line breaks, \'xx in Windows-1250 and
// \uN. Anything else is tolerated: unknown control words are ignored, unknown or unsupported
// groups (pictures, style sheets, document information, field instructions) are skipped, and the
// reader stops at fixed size limits instead of growing without bound.
//
// Lengths: RTF speaks in twips, QTextDocument in pixels of 1/96 inch, so one pixel is 15 twips.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTextFormat>

class QTextDocument;

namespace vtext {

inline constexpr int kRtfTwipsPerPixel = 15;

// The block property under which the reader keeps a bulleted paragraph's first-line indent (\fi,
// in twips, usually negative: where the bullet stands relative to the text); the writer uses it
// so that bullets come back where they were.
inline constexpr int kRtfBulletIndentProperty = QTextFormat::UserProperty + 0x52;

struct RtfLimits {
    qsizetype maxInput = 16 * 1024 * 1024; // characters read; the rest is ignored
    int maxDepth = 64; // groups nested deeper are skipped
    qsizetype maxText = 4 * 1024 * 1024; // characters of text kept
    int maxTableEntries = 4096; // fonts and colours
};

// True when the text (after leading blanks) begins with "{\rtf".
bool isRtf(QStringView text);

// Replaces the content of document with the RTF. A text that is not RTF becomes the document's
// plain text and the result is false; so is RTF cut short by a limit (the document then holds
// what was read up to the limit). Otherwise true.
bool readRtf(QStringView rtf, QTextDocument *document, const RtfLimits &limits = RtfLimits());

// The text of the RTF without formatting: paragraphs separated by "\n", a line break inside a
// paragraph as "\n", tabs as "\t". A text that is not RTF comes back unchanged. Needs no GUI.
QString rtfToPlainText(QStringView rtf, const RtfLimits &limits = RtfLimits());

// What readRtf leaves out of the document that a reader of the RTF would see, by its Polish
// name in the plural ("obrazy", "tabele", "pola i łącza" ...), each once; empty when the reader
// keeps everything visible (or the text is not RTF). Style sheets, document information,
// bookmarks and other invisible parts are not named.
QStringList rtfUnsupportedContent(QStringView rtf);

// The document as RTF with a Windows-1250 code page: characters of that code page as \'xx, any
// other non-ASCII character as \uN with a '?' fallback.
QString writeRtf(const QTextDocument &document);

// Text escaped for RTF as writeRtf escapes it: \, { and } escaped, tab and line ends as control
// words, Windows-1250 characters as \'xx, others as \uN?.
QString rtfEscape(const QString &text);

// RTF file bytes as text: UTF-8 when valid, else Windows-1250 (RTF proper is 7-bit; stray 8-bit
// bytes are taken as the Polish code page).
QString decodeRtfBytes(const QByteArray &bytes);

} // namespace vtext
