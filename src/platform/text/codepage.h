#pragma once
// Windows-1250 (the Polish ANSI code page) and code page 852 (MS-DOS) in both directions, and the
// reading and writing of the text files that the program calls "ANSI": read as UTF-8 when the bytes
// are valid UTF-8, else as Windows-1250; always written as UTF-8. Qt 6 has no Windows-1250 codec,
// hence the own table.

#include <QByteArray>
#include <QString>

namespace vtext {

// Characters without a Windows-1250 byte become '?' (one per character, also outside the BMP).
// The five bytes the code page leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98) stand for the C1
// control characters of the same value both ways, so every byte string survives a round trip.
QByteArray toCp1250(const QString &text);
QString fromCp1250(const QByteArray &bytes);

// Code page 852, the Polish code page of MS-DOS text files, with the same rules: characters
// without a byte become '?'; every byte decodes.
QByteArray toCp852(const QString &text);
QString fromCp852(const QByteArray &bytes);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const QByteArray &bytes);

// The bytes read as strict UTF-8 to the end, an invalid byte passed over one at a time: the
// offset of the first invalid byte (-1 when there is none), how many invalid bytes there are and
// how many valid sequences of two to four bytes. A UTF-8 text with a stray byte of another code
// page has many sequences and few invalid bytes; a Windows-1250 text the other way round.
struct Utf8Scan {
    qsizetype firstInvalid = -1;
    qsizetype invalid = 0;
    qsizetype multibyte = 0;
};
Utf8Scan scanUtf8(const QByteArray &bytes);

// The first n UTF-16 units of text, one fewer when the cut would split a character outside the
// BMP (a surrogate pair): a column's length is never met by half a character.
QString leftWhole(const QString &text, qsizetype n);

// UTF-8 (a leading BOM removed) when the bytes are valid UTF-8, else Windows-1250.
QString decodeAnsi(const QByteArray &bytes);

// The whole file through decodeAnsi. A missing or unreadable file gives an empty text and
// *ok = false.
QString readAnsiFile(const QString &path, bool *ok = nullptr);

// Writes text as UTF-8 without BOM, atomically (the old file stays whole when writing fails).
bool writeTextFileUtf8(const QString &path, const QString &text);

} // namespace vtext
