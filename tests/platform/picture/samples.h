#pragma once
// Small picture files built in code for the tests of the loader and of the windows that show
// pictures: placeable metafiles and a one-pixel GIF (Qt writes no GIF).

#include <QByteArray>
#include <QList>
#include <QtEndian>

namespace samples {

// A record of a metafile: its function and its parameter words.
struct WmfRecord {
    quint16 function;
    QList<quint16> params;
};

// A placeable metafile of 200 by 100 units (1440 to the inch) holding the records (and the end
// record), with the header's largest record as the records make it.
inline QByteArray wmf(const QList<WmfRecord> &list)
{
    QByteArray records;
    auto put16 = [](QByteArray &b, quint16 v) {
        b.append(char(v & 0xFF));
        b.append(char(v >> 8));
    };
    auto put32 = [&](QByteArray &b, quint32 v) {
        put16(b, quint16(v & 0xFFFF));
        put16(b, quint16(v >> 16));
    };
    quint32 largest = 3;
    auto record = [&](quint16 function, const QList<quint16> &params) {
        const quint32 words = quint32(3 + params.size());
        largest = qMax(largest, words);
        put32(records, words);
        put16(records, function);
        for (quint16 p : params)
            put16(records, p);
    };
    for (const WmfRecord &r : list)
        record(r.function, r.params);
    record(0x0000, {}); // end
    QByteArray header;
    put16(header, 1);
    put16(header, 9);
    put16(header, 0x0300);
    put32(header, quint32((18 + records.size()) / 2));
    put16(header, 1);
    put32(header, largest);
    put16(header, 0);
    QByteArray placeable;
    put32(placeable, 0x9AC6CDD7);
    put16(placeable, 0);
    for (quint16 v : { 0, 0, 200, 100, 1440 })
        put16(placeable, v);
    put32(placeable, 0);
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= quint16(quint8(placeable[i]) | quint8(placeable[i + 1]) << 8);
    put16(placeable, sum);
    return placeable + header + records;
}

// A placeable metafile of 200 by 100 units filled with one rectangle in the given colour
// (0x00BBGGRR, as metafiles store colours).
inline QByteArray wmfRectangle(quint32 colorRef = 0x000000FF)
{
    return wmf({
        { 0x020B, { 0, 0 } }, // window origin
        { 0x020C, { 100, 200 } }, // window extent (y, x)
        { 0x02FC, { 0, quint16(colorRef & 0xFFFF), quint16(colorRef >> 16), 0 } }, // solid brush
        { 0x012D, { 0 } }, // select it
        { 0x041B, { 100, 200, 0, 0 } }, // rectangle (bottom, right, top, left)
    });
}

// Ellipses outlined by a pen width units wide in a window of extent by extent units.
inline QByteArray wmfEllipses(quint16 extent, quint16 width, int count)
{
    QList<WmfRecord> records {
        { 0x020B, { 0, 0 } },
        { 0x020C, { extent, extent } },
        { 0x02FA, { 0, width, 0, 0, 0 } }, // a solid black pen
        { 0x012D, { 0 } },
    };
    for (int i = 0; i < count; ++i)
        records.append({ 0x0418, { extent, extent, 0, 0 } });
    return wmf(records);
}

// A 1x1 GIF89a of one black pixel.
inline QByteArray gifPixel()
{
    static const unsigned char bytes[] = { 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01,
        0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x2c, 0x00, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b };
    return QByteArray(reinterpret_cast<const char *>(bytes), int(sizeof bytes));
}

} // namespace samples
