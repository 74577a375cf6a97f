#include "platform/text/polish.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace vtext {
namespace {

constexpr char32_t kTableSize = 0x180; // ASCII, Latin-1 and Latin Extended-A

struct CharInfo {
    quint32 primary; // order weight, letters case-folded
    char32_t folded; // lower-case form
};

// Primary weights: blanks and punctuation first, then digits, then letters. Polish letters sort
// right after their base letter; other accented letters share their base letter's weight and
// are told apart only when two texts are otherwise equal.
constexpr quint32 kDigitBase = 300;
constexpr quint32 kLetterBase = 400;
constexpr quint32 kOtherBase = 0x10000;

quint32 letterWeight(char32_t lowerBase)
{
    return kLetterBase + (lowerBase - U'a') * 8;
}

std::array<CharInfo, kTableSize> buildTable()
{
    std::array<CharInfo, kTableSize> t {};
    for (char32_t c = 0; c < kTableSize; ++c) {
        const QChar qc(static_cast<char16_t>(c));
        const char32_t lower = QChar::toLower(c);
        t[c].folded = lower;
        if (c >= U'0' && c <= U'9') {
            t[c].primary = kDigitBase + (c - U'0');
            continue;
        }
        char32_t base = lower;
        if (!(base >= U'a' && base <= U'z')) {
            const QString d = qc.decomposition();
            if (!d.isEmpty())
                base = QChar::toLower(d.at(0).unicode());
        }
        if (lower == U'ł')
            base = U'l';
        if (base >= U'a' && base <= U'z') {
            quint32 w = letterWeight(base);
            switch (lower) {
            case U'ą':
            case U'ć':
            case U'ę':
            case U'ł':
            case U'ń':
            case U'ó':
            case U'ś':
            case U'ź':
                w += 4;
                break;
            case U'ż':
                w += 6;
                break;
            default:
                break;
            }
            t[c].primary = w;
        } else if (qc.isLetter()) {
            t[c].primary = kOtherBase + lower;
        } else {
            t[c].primary = 1 + c;
        }
    }
    return t;
}

using Table = std::array<CharInfo, kTableSize>;

const Table &table()
{
    static const Table t = buildTable();
    return t;
}

// Decodes one code point; malformed bytes are taken one by one as Latin-1 so no input stops
// a comparison.
inline char32_t decode(const unsigned char *&p, const unsigned char *end)
{
    const unsigned char c = *p;
    if (c < 0x80) {
        ++p;
        return c;
    }
    int n = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        n = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 3;
        cp = c & 0x07;
    } else {
        ++p;
        return c;
    }
    if (end - p <= n) {
        ++p;
        return c;
    }
    for (int i = 1; i <= n; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return c;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += n + 1;
    return cp;
}

// The table is passed in by callers that weigh many letters (fetched once, not per letter).
inline CharInfo info(char32_t c, const Table &t = table())
{
    if (c < kTableSize)
        return t[c];
    const char32_t lower = QChar::toLower(c);
    return { kOtherBase + lower, lower };
}

} // namespace

char32_t polishFoldChar(char32_t c)
{
    return info(c).folded;
}

QString polishFold(const QString &text)
{
    return text.toLower();
}

int polishCompareUtf8(const char *a, int aLen, const char *b, int bLen)
{
    const auto *pa = reinterpret_cast<const unsigned char *>(a);
    const auto *pb = reinterpret_cast<const unsigned char *>(b);
    const auto *ea = pa + aLen;
    const auto *eb = pb + bLen;
    // A common beginning (names that begin alike) weighs the same on both sides: it is passed
    // at the speed of a byte comparison, back to the start of the letter the texts part in. A
    // byte that is not a UTF-8 continuation byte always starts a letter, in both texts alike.
    const int shorter = std::min(aLen, bLen);
    int same = 0;
    while (same < shorter && pa[same] == pb[same])
        ++same;
    const auto continues = [](const unsigned char *p, int at, int length) {
        return at < length && (p[at] & 0xC0) == 0x80;
    };
    while (same > 0 && (continues(pa, same, aLen) || continues(pb, same, bLen)))
        --same;
    pa += same;
    pb += same;
    const auto &t = table();
    int secondary = 0;
    while (pa < ea && pb < eb) {
        // ASCII fast path: the common case for names and numbers.
        if (*pa < 0x80 && *pb < 0x80) {
            const CharInfo &ia = t[*pa++];
            const CharInfo &ib = t[*pb++];
            if (ia.primary != ib.primary)
                return ia.primary < ib.primary ? -1 : 1;
            continue;
        }
        const CharInfo ia = info(decode(pa, ea), t);
        const CharInfo ib = info(decode(pb, eb), t);
        if (ia.primary != ib.primary)
            return ia.primary < ib.primary ? -1 : 1;
        if (secondary == 0 && ia.folded != ib.folded)
            secondary = ia.folded < ib.folded ? -1 : 1;
    }
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    return secondary;
}

int polishCompare(const QString &a, const QString &b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return polishCompareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

namespace {

// The weights names are mostly written with (printable ASCII and the Polish letters), ascending;
// the sort key gives each a one-byte code.
const std::vector<quint32> &commonWeights()
{
    static const std::vector<quint32> weights = [] {
        std::vector<quint32> w;
        for (char32_t c = 0x20; c < 0x7F; ++c)
            w.push_back(table()[c].primary);
        for (char32_t c : { U'ą', U'ć', U'ę', U'ł', U'ń', U'ó', U'ś', U'ź', U'ż' })
            w.push_back(table()[c].primary);
        std::sort(w.begin(), w.end());
        w.erase(std::unique(w.begin(), w.end()), w.end());
        return w;
    }();
    return weights;
}

// The key code of every character of the table whose weight is common (2k + 2, see below); 0
// for the others, which look their weight up.
const std::array<quint8, kTableSize> &commonCodes()
{
    static const std::array<quint8, kTableSize> codes = [] {
        std::array<quint8, kTableSize> c {};
        const std::vector<quint32> &common = commonWeights();
        for (char32_t ch = 0; ch < kTableSize; ++ch) {
            const auto at = std::lower_bound(common.begin(), common.end(), table()[ch].primary);
            if (at != common.end() && *at == table()[ch].primary)
                c[ch] = quint8(2 * (at - common.begin()) + 2);
        }
        return c;
    }();
    return codes;
}

} // namespace

int polishSortKeyUtf8(const char *text, int length, char *key)
{
    // Two parts, each compared as the comparison does. First the primary weights: a common
    // weight (the k-th of commonWeights) as the even byte 2k + 2; any other as the odd byte
    // between its common neighbours' codes and its three bytes, so that bytes still compare as
    // the weights do; closed by a zero byte, below every code, so a text sorts before its
    // extensions. Then the tie-break of texts with equal weights, the first differing folded
    // letter, two bytes a character: only an accented letter that shares its base letter's
    // weight (é with e) needs its folded form written; the rest write zero, which sorts first as
    // the base letter's folded form does (e before é), and trailing zeros are left out. A Polish
    // name's key is thus one byte a letter and the zero.
    const Table &t = table();
    const std::vector<quint32> &common = commonWeights();
    const std::array<quint8, kTableSize> &codes = commonCodes();
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    const auto *end = p + length;
    // The tie-break is gathered after the room the primary part can take (four bytes a byte of
    // text and the zero) and moved behind it at the end.
    auto *out = reinterpret_cast<unsigned char *>(key);
    unsigned char *const tieStart = out + 4 * qsizetype(length) + 1;
    unsigned char *tie = tieStart;
    unsigned char *tieEnd = tieStart; // up to the last non-zero unit
    while (p < end) {
        const char32_t c = decode(p, end);
        const CharInfo i = info(c, t);
        const quint8 code = c < kTableSize ? codes[c] : 0;
        if (code != 0) {
            *out++ = code;
        } else {
            const auto at = std::lower_bound(common.begin(), common.end(), i.primary);
            const auto k = quint32(at - common.begin());
            if (at != common.end() && *at == i.primary) {
                *out++ = (unsigned char)(2 * k + 2);
            } else {
                *out++ = (unsigned char)(2 * k + 1);
                *out++ = (unsigned char)((i.primary >> 16) & 0xFF);
                *out++ = (unsigned char)((i.primary >> 8) & 0xFF);
                *out++ = (unsigned char)(i.primary & 0xFF);
            }
        }
        // Only a base letter's weight is shared by letters that fold apart (e, é, è); any other
        // weight belongs to one folded character, and the base letter itself folds lowest.
        const bool shared = i.primary >= kLetterBase && i.primary < letterWeight(U'z' + 1)
            && (i.primary - kLetterBase) % 8 == 0;
        const bool implied = !shared || i.folded < 0x80;
        const quint32 folded = implied ? 0 : quint32(i.folded);
        *tie++ = (unsigned char)((folded >> 8) & 0xFF);
        *tie++ = (unsigned char)(folded & 0xFF);
        if (!implied)
            tieEnd = tie;
    }
    *out++ = 0;
    const auto tieLength = tieEnd - tieStart;
    std::memmove(out, tieStart, size_t(tieLength));
    return int(out + tieLength - reinterpret_cast<unsigned char *>(key));
}

QByteArray polishSortKey(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray key(polishSortKeyRoom(int(utf8.size())), Qt::Uninitialized);
    key.truncate(polishSortKeyUtf8(utf8.constData(), int(utf8.size()), key.data()));
    return key;
}

bool polishLikeUtf8(
    const char *pattern, int patternLen, const char *text, int textLen, char32_t escape)
{
    const auto *p = reinterpret_cast<const unsigned char *>(pattern);
    const auto *pe = p + patternLen;
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    const auto *se = s + textLen;
    // Backtracking point of the last '%': pattern position after it, text position it matched to.
    const unsigned char *starP = nullptr;
    const unsigned char *starS = nullptr;
    while (true) {
        if (p < pe) {
            const unsigned char *pBefore = p;
            char32_t pc = decode(p, pe);
            if (pc == U'%' && pc != escape) {
                while (p < pe && *p == '%')
                    ++p;
                starP = p;
                starS = s;
                continue;
            }
            if (s < se) {
                const unsigned char *sBefore = s;
                const char32_t sc = decode(s, se);
                bool literal = false;
                if (escape != 0 && pc == escape && p < pe) {
                    pc = decode(p, pe);
                    literal = true;
                }
                if ((!literal && pc == U'_') || polishFoldChar(pc) == polishFoldChar(sc))
                    continue;
                (void)sBefore;
            }
            (void)pBefore;
        } else if (s >= se) {
            return true;
        }
        // Mismatch: let the last '%' swallow one more character, or fail.
        if (!starP || starS >= se)
            return false;
        decode(starS, se);
        p = starP;
        s = starS;
    }
}

} // namespace vtext
