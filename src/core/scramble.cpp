#include "core/scramble.h"

#include "core/regstore.h"
#include "platform/text/codepage.h"

#include <cmath>
#include <cstring>

float BasicRandom::rnd(float x)
{
    if (x != 0.0f) {
        if (x < 0.0f) {
            quint32 bits;
            std::memcpy(&bits, &x, sizeof bits);
            m_seed = (bits + (bits >> 24)) & 0xFFFFFF;
        }
        m_seed = (m_seed * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFF;
    }
    return float(m_seed) / 16777216.0f;
}

void BasicRandom::randomize(double n)
{
    quint64 bits;
    std::memcpy(&bits, &n, sizeof bits);
    const qint32 high = qint32(quint32(bits >> 32));
    // The high word folded into 16 bits lands in the middle of the 24-bit state.
    const quint32 mixed = quint32(((high & 0xFFFF) ^ (high >> 16)) << 8);
    m_seed = (m_seed & 0xFF0000FFu) | mixed;
}

namespace {

// The single-byte code of a character as the suite's programs saw it.
int charCode(QChar c)
{
    const QByteArray b = vtext::toCp1250(QString(c));
    return b.isEmpty() ? 0 : quint8(b.at(0));
}

// Reset (a draw with -1) and seed, as both directions start.
void startGenerator(BasicRandom &g, qint32 seed)
{
    g.rnd(-1.0f);
    g.randomize(double(seed));
}

} // namespace

qint32 TextKeySeed(const QString &key)
{
    qint32 seed = 0;
    int a = 0;
    int b = 0;
    for (const QChar ch : key) {
        const qint32 c = charCode(ch);
        seed = seed ^ (c << a) ^ (c << b);
        a = (a + 7) % 15;
        b = (b + 13) % 11;
    }
    return seed;
}

QString ScrambleKept(const QString &text)
{
    QString kept;
    for (const QChar ch : text) {
        const int c = charCode(ch);
        if (c >= 32 && c <= 126)
            kept += ch;
    }
    return kept;
}

QString TextEncrypt(const QString &key, const QString &text, int length)
{
    const qint32 seed = TextKeySeed(key);
    BasicRandom g;
    startGenerator(g, seed);
    const int n = int(text.size());
    QString result;
    bool drew = false;
    int lastR = 0;
    for (const QChar ch : text) {
        const int c = charCode(ch);
        if (c < 32 || c > 126)
            continue;
        const int r = int(std::floor(g.rnd() * 96.0f));
        lastR = r;
        drew = true;
        result += QChar(((c - 32 + r) % 95) + 32);
    }
    g.randomize(double(drew ? lastR : seed));
    if (n > 0)
        result += ScrambleEndMark;
    for (int i = n; i <= length; ++i)
        result += QChar(int(std::floor(g.rnd() * 95.0f + 32.0f)));
    return result;
}

QString TextDecrypt(const QString &key, const QString &stored)
{
    BasicRandom g;
    startGenerator(g, TextKeySeed(key));
    const qsizetype endMark = stored.indexOf(ScrambleEndMark);
    QString result;
    for (const QChar ch : stored) {
        const int c = charCode(ch);
        if (c < 32 || c > 126)
            continue;
        const int r = int(std::floor(g.rnd() * 96.0f));
        int v = (c - 32 - r) % 95; // C++ keeps the dividend's sign, as the run time did
        if (v < 0)
            v += 95;
        result += QChar(v + 32);
    }
    if (endMark >= 0) {
        // The end mark's position counts every character before it; only printable ones were
        // unscrambled, and the scrambled part holds nothing else.
        result = result.left(endMark) + ScrambleEndMark;
    }
    return result;
}

QString ScrambleKey()
{
    return RegRead(RegKeyPakiet, ScrambleKeyValueName, ScrambleKeyDefault);
}
