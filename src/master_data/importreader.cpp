#include "master_data/importreader.h"

#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/text/codepage.h"
#include "platform/text/polish.h"
#include "platform/text/vb.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace importdanych {

namespace {

constexpr QChar kCellSep = QChar(0);
constexpr int kNumZewField = 16; // column Q of the contractors
constexpr int kNumZewMax = 20;

Kolumna k(const char *caption, int width, const char *field)
{
    return Kolumna { QString::fromUtf8(caption), width, QString::fromLatin1(field) };
}

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control && c != QLatin1Char('\t') && c != QLatin1Char('\n')
        && c != QLatin1Char('\r');
}

} // namespace

Slownik slownikOf(const QVariant &value)
{
    const QString v = value.toString();
    if (v == QLatin1String("swkon"))
        return Slownik::Kontrahenci;
    if (v == QLatin1String("swpro"))
        return Slownik::Produkty;
    return Slownik::Brak;
}

QString tablica(Slownik slownik)
{
    switch (slownik) {
    case Slownik::Kontrahenci:
        return QStringLiteral("swkon");
    case Slownik::Produkty:
        return QStringLiteral("swpro");
    case Slownik::Brak:
        break;
    }
    return QString();
}

const QList<Kolumna> &kolumny(Slownik slownik)
{
    static const QList<Kolumna> kontrahenci = {
        k("  ", 450, ""),
        k("A.Nazwa kontrahenta* [255]", 2100, "nazwa"),
        k("B.Skrót nazwy [60]", 1400, "Skrot"),
        k("C.Symbol [10]", 1200, "symbol"),
        k("D.Kod pocztowy [10]", 1500, "Kod"),
        k("E.Miejscowość [40]", 1500, "Miejscowosc"),
        k("F.Ulica [40]", 1500, "Ulica"),
        k("G.Nr domu/lokalu [15]", 1000, "Nrdomu"),
        k("H.NIP/Regon/Pesel [20]", 2000, "NumIde"),
        k("I.Telefon [150]", 1200, "Telefon"),
        k("J.Faks [50]", 800, "Faks"),
        k("K.Nazwa banku [60]", 1500, "Bank"),
        k("L.Nr rachunku [60]", 1500, "Rachunek"),
        k("M.Odroczenie terminu płatności, w dniach [3]", 3000, "TerDni"),
        k("N.Email kontrahenta [255]", 1500, "Email"),
        k("O.Adres www kontrahenta [255]", 2000, "Www"),
        k("P.Uwagi [255]", 2000, "Uwagi"),
        k("Q.Oznaczenie zewnętrzne kontrahenta [20]", 2800, "NumZew"),
    };
    static const QList<Kolumna> produkty = {
        k("  ", 450, ""),
        k("A.Symbol produktu [24]", 2000, "symbol"),
        k("B.Nr katalogowy [30]", 2000, "Numkat"),
        k("C.Nazwa produktu [255]", 2000, "nazwa"),
        k("D.Cena zakupu netto [15]", 2000, "Cenazak"),
        k("E.Cena sprzedaży netto [15]", 2000, "Cenanet"),
        k("F.Uwagi [255]", 2000, "Uwagi"),
    };
    static const QList<Kolumna> brak;
    switch (slownik) {
    case Slownik::Kontrahenci:
        return kontrahenci;
    case Slownik::Produkty:
        return produkty;
    case Slownik::Brak:
        break;
    }
    return brak;
}

int maxLength(const QString &caption)
{
    const qsizetype open = caption.indexOf(QLatin1Char('['));
    const qsizetype close = caption.indexOf(QLatin1Char(']'));
    if (open < 0 || close <= open)
        return 0;
    const double n = vtext::val(QStringView(caption).mid(open + 1, close - open - 1));
    if (!std::isfinite(n) || n < 0)
        return 0;
    return int(std::min(n, double(std::numeric_limits<int>::max())));
}

QString cellText(const QString &field, int maxLength)
{
    return vtext::leftWhole(field, maxLength);
}

double numberValue(const QString &text)
{
    return vtext::val(text);
}

Kwota moneyValue(const QString &text)
{
    Kwota out;
    QString t;
    for (const QChar c : text) {
        if (!c.isSpace())
            t += c;
    }
    // The złoty's own names around the number say nothing more.
    for (const QString &name : { QStringLiteral("zł"), QStringLiteral("pln") }) {
        if (t.startsWith(name, Qt::CaseInsensitive))
            t.remove(0, name.size());
        if (t.endsWith(name, Qt::CaseInsensitive))
            t.chop(name.size());
    }
    if (!std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); }))
        return out; // no number: 0
    QStringView rest(t);
    QString sign;
    if (rest.startsWith(QLatin1Char('-')) || rest.startsWith(QLatin1Char('+'))) {
        sign = rest.first(1).toString();
        rest = rest.mid(1);
    }
    const auto niejasna = [&out] {
        out.stan = Kwota::Stan::Niejasna;
        return out;
    };
    for (const QChar c : rest) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('.')
            && c != QLatin1Char(','))
            return niejasna(); // another currency, a letter, a sign, a second sign
    }
    const qsizetype dots = rest.count(QLatin1Char('.'));
    const qsizetype commas = rest.count(QLatin1Char(','));
    QString whole;
    QString fraction;
    if (dots + commas == 0) {
        whole = rest.toString();
    } else if (dots == 0 || commas == 0) {
        // One mark alone is the decimal mark, and only once.
        if (dots + commas > 1)
            return niejasna();
        const qsizetype at = rest.indexOf(dots ? QLatin1Char('.') : QLatin1Char(','));
        whole = rest.first(at).toString();
        fraction = rest.mid(at + 1).toString();
    } else {
        // Both marks: the last is the decimal mark (once, two digits after it), the other
        // separates groups of three digits.
        const qsizetype at
            = qMax(rest.lastIndexOf(QLatin1Char('.')), rest.lastIndexOf(QLatin1Char(',')));
        const QChar decimal = rest.at(at);
        const QChar group = decimal == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
        fraction = rest.mid(at + 1).toString();
        if (rest.count(decimal) != 1 || fraction.size() != 2)
            return niejasna();
        const QList<QStringView> groups = rest.first(at).split(group);
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const qsizetype n = groups.at(i).size();
            if (i == 0 ? (n < 1 || n > 3) : n != 3)
                return niejasna();
            whole += groups.at(i);
        }
    }
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    const std::optional<vtext::Currency> v = vtext::Currency::parse(
        sign + whole + (fraction.isEmpty() ? QString() : QLatin1Char(',') + fraction));
    if (!v) {
        out.stan = Kwota::Stan::PozaZakresem;
        return out;
    }
    out.wartosc = *v;
    return out;
}

QString cenaWSiatce(const QString &cell)
{
    const Kwota k = moneyValue(cell);
    if (k.stan != Kwota::Stan::Liczba)
        return cell;
    if (k.wartosc.raw() <= 0)
        return QString();
    // As many decimals as the amount has, at least the grosz.
    const qint64 raw = k.wartosc.raw();
    return k.wartosc.toString(raw % 100 == 0 ? 2 : raw % 10 == 0 ? 3 : 4);
}

std::optional<qint32> daysValue(const QString &text)
{
    const double v = vtext::roundHalfEven(vtext::val(text), 0);
    if (!std::isfinite(v) || v < -32768 || v > 32767)
        return std::nullopt;
    return qint32(v);
}

namespace {

constexpr char kCtrlZ = 0x1A;

// The line (from 1) of a byte offset: line ends before it counted as the reader counts them.
int lineOfOffset(const QByteArray &bytes, qsizetype offset)
{
    int line = 1;
    for (qsizetype i = 0; i < offset && i < bytes.size(); ++i) {
        if (bytes.at(i) == '\n'
            || (bytes.at(i) == '\r' && (i + 1 >= bytes.size() || bytes.at(i + 1) != '\n')))
            ++line;
    }
    return line;
}

// A character that a valid UTF-8 sequence in a file with invalid bytes decodes to when the file
// really holds UTF-8 text: a Latin letter or sign of the Latin-1 and Latin Extended-A blocks (the
// Polish letters and their neighbours), a typographic sign or symbol (U+2000 to U+2BFF) or an
// emoji. Windows-1250 capitals read as UTF-8 pairs give Cyrillic, IPA or Latin Extended-B letters
// ("Ó" + "Ł" is U+04E3), Polish small letters followed by others give CJK, never one of these.
bool plausibleChar(char32_t u)
{
    return u < 0x80 || (u >= 0x00A0 && u <= 0x017F) || (u >= 0x2000 && u <= 0x2BFF)
        || (u >= 0x1F000 && u <= 0x1FAFF);
}

enum class Kodowanie { Utf8, Cp1250, Mieszane };

constexpr qint64 kFirstBlock = 64 * 1024;
// The rest is read in chunks, so that a stop is heard while a large file comes from the disk.
constexpr qint64 kChunk = 4 * 1024 * 1024;

// The line (from 1) of the first NUL or control byte other than tab, line ends and Ctrl+Z, which
// no text of any accepted encoding holds; 0 when there is none.
int controlByteLine(const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != kCtrlZ)
            return lineOfOffset(bytes, i);
    }
    return 0;
}

// UTF-16 text: a byte-order mark, or a first block whose 16-bit units, in one byte order, are
// mostly ASCII text (a workbook or another binary file has NUL bytes too, but not so).
bool looksLikeUtf16(const QByteArray &block)
{
    if (block.startsWith("\xFF\xFE") || block.startsWith("\xFE\xFF"))
        return true;
    const qsizetype units = qMin<qsizetype>(block.size(), 1024) / 2;
    if (units == 0)
        return false;
    const auto text
        = [](uint u) { return u == '\t' || u == '\n' || u == '\r' || (u >= 0x20 && u < 0x7F); };
    qsizetype le = 0;
    qsizetype be = 0;
    for (qsizetype i = 0; i < units; ++i) {
        const auto lo = static_cast<unsigned char>(block.at(2 * i));
        const auto hi = static_cast<unsigned char>(block.at(2 * i + 1));
        le += text(lo | (uint(hi) << 8)) ? 1 : 0;
        be += text(hi | (uint(lo) << 8)) ? 1 : 0;
    }
    return 4 * qMax(le, be) >= 3 * units;
}

// What each byte from 0x80 is in the two single-byte code pages a Polish text file may come in.
struct Bajty {
    bool polish1250[256] = {}; // one of the eighteen Polish letters in Windows-1250
    bool dos[256] = {}; // a Polish letter in code page 852 and no letter in Windows-1250
    bool letter[256] = {}; // a letter in either, ASCII letters included
};

bool polishLetter(QChar c)
{
    static const QString letters = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    return letters.contains(c);
}

const Bajty &bajty()
{
    static const Bajty table = [] {
        Bajty t;
        for (int b = 0; b < 256; ++b) {
            const QByteArray one(1, char(b));
            const QChar as1250 = vtext::fromCp1250(one).at(0);
            const QChar as852 = vtext::fromCp852(one).at(0);
            t.letter[b] = as1250.isLetter() || as852.isLetter();
            if (b < 0x80)
                continue;
            t.polish1250[b] = polishLetter(as1250);
            t.dos[b] = polishLetter(as852) && !as1250.isLetter();
        }
        return t;
    }();
    return table;
}

// A valid UTF-8 text is Windows-1250 only when every byte beyond ASCII reads there as a Polish
// letter: Windows-1250 text is valid UTF-8 only when its non-ASCII bytes pair up, as capitals side
// by side do ("SPÓŁKA", "WĘŻYK"), while real UTF-8 text gives signs, bytes Windows-1250 leaves
// undefined or letters of other languages ("Ăł" for "ł", "Î©" for "Ω", the BOM "ď»ż").
bool onlyPolishLetters1250(const QByteArray &bytes)
{
    const Bajty &t = bajty();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && !t.polish1250[b])
            return false;
    }
    return true;
}

// A text of the DOS code page 852 read as Windows-1250 would change its letters. It is told by
// the bytes that are Polish letters in code page 852 and no letter in Windows-1250 (there a dash,
// a sign or an undefined byte) standing beside a letter; a Windows-1250 text has its own Polish
// letters beside letters. A dash between blanks, "ä" or "©" alone never makes a file DOS text.
bool looksLikeCp852(const QByteArray &bytes)
{
    const Bajty &t = bajty();
    qsizetype as1250 = 0;
    qsizetype as852 = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if (b < 0x80)
            continue;
        const bool inWord = (i > 0 && t.letter[static_cast<unsigned char>(bytes.at(i - 1))])
            || (i + 1 < n && t.letter[static_cast<unsigned char>(bytes.at(i + 1))]);
        if (!inWord)
            continue;
        if (t.dos[b])
            ++as852;
        else if (t.polish1250[b])
            ++as1250;
    }
    return as852 > as1250;
}

// Valid UTF-8 is UTF-8 unless it reads as Polish Windows-1250 letters alone. Invalid bytes next
// to sequences that decode to what real UTF-8 text holds are two encodings in one file: read
// either way letters would change; next to none, the sequences are Windows-1250 letters that
// happen to pair up.
Kodowanie kodowanie(const QByteArray &bytes)
{
    const vtext::Utf8Scan scan = vtext::scanUtf8(bytes);
    if (scan.invalid == 0)
        return scan.multibyte > 0 && onlyPolishLetters1250(bytes) ? Kodowanie::Cp1250
                                                                  : Kodowanie::Utf8;
    if (scan.multibyte == 0)
        return Kodowanie::Cp1250;
    // Invalid bytes decode to U+FFFD, the valid sequences to their characters.
    const QList<uint> decoded = QString::fromUtf8(bytes).toUcs4();
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const char32_t c = decoded.at(i);
        if (c < 0x80 || c == 0xFFFD || (i == 0 && c == 0xFEFF))
            continue;
        if (plausibleChar(c))
            return Kodowanie::Mieszane;
    }
    return Kodowanie::Cp1250;
}

// Cuts the text into records and fields; false with *openLine set when a quote stays open. The
// first quoted field that runs over a line break is noted in *span (its first and last line).
// krok is told how far the cutting got (0 to 1) every few thousand records; when it answers false
// the cutting ends there.
bool splitRecords(const QString &text, const QString &separator, QList<Rekord> &records,
    int *openLine, QPair<int, int> *span, const std::function<bool(double)> &krok)
{
    const QStringView all(text);
    const qsizetype n = all.size();
    const qsizetype sepSize = separator.size();
    const bool quoting = !separator.contains(QLatin1Char('"'));
    const QChar first = sepSize > 0 ? separator.at(0) : QChar();
    const auto atSeparator = [&](qsizetype pos) {
        if (sepSize == 0 || pos + sepSize > n || all.at(pos) != first)
            return false;
        return sepSize == 1 || all.mid(pos, sepSize) == separator;
    };
    const auto lineEnd = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    // The length of the line break at pos: CR, LF, or the pair.
    const auto breakLength = [&](qsizetype pos) -> qsizetype {
        return all.at(pos) == QLatin1Char('\r') && pos + 1 < n
                && all.at(pos + 1) == QLatin1Char('\n')
            ? 2
            : 1;
    };
    qsizetype pos = 0;
    int line = 1;
    while (pos < n) {
        if ((records.size() & 0xFFF) == 0 && !krok(double(pos) / double(n)))
            return true;
        Rekord record;
        record.line = line;
        for (;;) {
            QString field;
            if (quoting && pos < n && all.at(pos) == QLatin1Char('"')) {
                const int opened = line;
                ++pos;
                bool closed = false;
                while (pos < n) {
                    qsizetype end = pos;
                    while (end < n && all.at(end) != QLatin1Char('"') && !lineEnd(all.at(end)))
                        ++end;
                    field += all.mid(pos, end - pos);
                    pos = end;
                    if (pos >= n)
                        break;
                    const QChar c = all.at(pos);
                    if (c == QLatin1Char('"')) {
                        if (pos + 1 < n && all.at(pos + 1) == QLatin1Char('"')) {
                            field += QLatin1Char('"');
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        closed = true;
                        break;
                    }
                    // A line break inside the quotes is part of the value, kept as one "\n".
                    field += QLatin1Char('\n');
                    ++line;
                    pos += breakLength(pos);
                }
                if (!closed) {
                    *openLine = opened;
                    return false;
                }
                if (line > opened && span->first == 0)
                    *span = { opened, line };
            }
            // Unquoted text (or what follows a closing quote) up to the separator or the line end.
            qsizetype end = pos;
            while (end < n && !lineEnd(all.at(end)) && !atSeparator(end))
                ++end;
            field += all.mid(pos, end - pos);
            pos = end;
            record.fields << field;
            if (atSeparator(pos)) {
                pos += sepSize;
                continue;
            }
            break;
        }
        if (pos < n) {
            pos += breakLength(pos);
            ++line;
        }
        records << std::move(record);
    }
    return true;
}

} // namespace

PlikImportu readImportFile(const QString &path, const QString &separator, Czytanie *czytanie)
{
    PlikImportu result;
    // The share of the work each step stands for, in per cent: reading the bytes, telling the
    // encoding and checking the text, cutting it into records.
    constexpr int kRead = 30;
    constexpr int kChecked = 50;
    // False when the reading is to stop (the result then says Przerwany).
    const auto krok = [&](int procent) {
        if (!czytanie)
            return true;
        czytanie->procent.store(procent);
        if (!czytanie->stop.load())
            return true;
        result = PlikImportu();
        result.problem = PlikProblem::Przerwany;
        return false;
    };
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        result.problem = PlikProblem::Nieczytelny;
        return result;
    }
    // A binary file is told by its first block, before the rest (which may be large) is read.
    QByteArray bytes = file.read(kFirstBlock);
    const int controlLine = controlByteLine(bytes);
    if (looksLikeUtf16(bytes)) {
        result.problem = PlikProblem::Utf16;
        return result;
    }
    if (controlLine > 0) {
        result.problem = PlikProblem::NieTekstowy;
        result.badLine = controlLine;
        return result;
    }
    const qint64 size = file.size(); // 0 for a pipe
    if (size > bytes.size())
        bytes.reserve(size);
    for (;;) {
        const int procent = size > 0 ? int(kRead * qMin<qint64>(bytes.size(), size) / size) : 0;
        if (!krok(procent))
            return result;
        const QByteArray chunk = file.read(kChunk);
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (file.error() != QFileDevice::NoError) {
        result.problem = PlikProblem::Nieczytelny;
        return result;
    }
    file.close();
    // DOS editors ended a text file with Ctrl+Z.
    while (bytes.endsWith(kCtrlZ))
        bytes.chop(1);
    QString text;
    switch (kodowanie(bytes)) {
    case Kodowanie::Utf8:
        text = vtext::decodeAnsi(bytes);
        break;
    case Kodowanie::Cp1250:
        if (looksLikeCp852(bytes)) {
            result.problem = PlikProblem::StronaKodowaDos;
            return result;
        }
        text = vtext::fromCp1250(bytes);
        break;
    case Kodowanie::Mieszane:
        result.problem = PlikProblem::MieszaneKodowanie;
        result.badLine = lineOfOffset(bytes, vtext::scanUtf8(bytes).firstInvalid);
        return result;
    }
    bytes = QByteArray();
    if (!krok((kRead + kChecked) / 2))
        return result;
    int line = 1;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')
            || (c == QLatin1Char('\r') && (i + 1 >= n || text.at(i + 1) != QLatin1Char('\n')))) {
            ++line;
        } else if (c.unicode() == 0 || isControl(c)) {
            result.problem = PlikProblem::NieTekstowy;
            result.badLine = line;
            return result;
        }
    }
    int openLine = 0;
    QPair<int, int> span { 0, 0 };
    const bool whole = splitRecords(text, separator, result.records, &openLine, &span,
        [&](double done) { return krok(kChecked + int((100 - kChecked) * done)); });
    if (result.problem == PlikProblem::Przerwany)
        return result;
    if (whole) {
        result.wieleLiniiOd = span.first;
        result.wieleLiniiDo = span.second;
    } else {
        result.records.clear();
        result.problem = PlikProblem::OtwartyCudzyslow;
        result.badLine = openLine;
    }
    krok(100);
    return result;
}

QString numZewKey(const QString &numZew)
{
    return vtext::polishFold(numZew);
}

QSet<QString> numZewIstniejace(dao::Database &db)
{
    // Read once per simulation, row by row (a large dictionary is not held as a snapshot), instead
    // of one lookup per line.
    QSet<QString> keys;
    dao::Statement st(db,
        QStringLiteral("SELECT DISTINCT NumZew FROM swkon WHERE NumZew IS NOT NULL"),
        QStringLiteral("dlgImport"));
    while (st.step())
        keys.insert(numZewKey(st.text(0)));
    return keys;
}

bool NowyNumZew(
    const QStringList &fields, bool tylkoRoznice, Slownik slownik, const QSet<QString> &istniejace)
{
    if (!tylkoRoznice || slownik != Slownik::Kontrahenci || fields.size() <= kNumZewField)
        return true;
    const QString numZew = cellText(fields.at(kNumZewField), kNumZewMax);
    if (numZew.isEmpty())
        return true;
    return !istniejace.contains(numZewKey(numZew));
}

// ---- SymRows
// -------------------------------------------------------------------------------------

SymRows::SymRows(QObject *parent)
    : QAbstractTableModel(parent)
    , m_captions(2)
{
}

void SymRows::setRows(int count)
{
    const int data = qMax(0, count - 1);
    beginResetModel();
    if (data < m_rows.size())
        m_rows.resize(data);
    while (m_rows.size() < data)
        m_rows << QString(m_cols - 1, kCellSep);
    m_published = int(m_rows.size());
    endResetModel();
}

void SymRows::setCols(int count)
{
    const int n = qMax(1, count);
    beginResetModel();
    m_captions.resize(n);
    for (QString &row : m_rows) {
        QStringList cells = row.split(kCellSep);
        cells.resize(n);
        row = cells.join(kCellSep);
    }
    m_cols = n;
    endResetModel();
}

QString SymRows::textMatrix(int row, int column) const
{
    if (column < 0 || column >= m_cols)
        return QString();
    if (row == 0)
        return m_captions.at(column);
    if (row < 1 || row > m_rows.size())
        return QString();
    const QString &text = m_rows.at(row - 1);
    qsizetype start = 0;
    for (int c = 0; c < column; ++c) {
        start = text.indexOf(kCellSep, start);
        if (start < 0)
            return QString();
        ++start;
    }
    qsizetype end = text.indexOf(kCellSep, start);
    if (end < 0)
        end = text.size();
    return text.mid(start, end - start);
}

bool SymRows::setTextMatrix(int row, int column, const QString &text)
{
    if (row < 0 || row >= rows() || column < 0 || column >= m_cols)
        return false;
    if (row == 0) {
        m_captions[column] = text;
        emit headerDataChanged(Qt::Horizontal, column, column);
        return true;
    }
    QStringList cells = rowCells(row);
    cells[column] = text;
    m_rows[row - 1] = cells.join(kCellSep);
    if (row - 1 < m_published)
        emit dataChanged(index(row - 1, column), index(row - 1, column));
    return true;
}

void SymRows::clear()
{
    beginResetModel();
    for (QString &c : m_captions)
        c.clear();
    for (QString &row : m_rows)
        row = QString(m_cols - 1, kCellSep);
    endResetModel();
}

void SymRows::addRow(const QStringList &cells)
{
    QString row;
    qsizetype size = m_cols - 1;
    for (int c = 0; c < m_cols && c < cells.size(); ++c)
        size += cells.at(c).size();
    row.reserve(size);
    for (int c = 0; c < m_cols; ++c) {
        if (c > 0)
            row += kCellSep;
        if (c < cells.size())
            row += cells.at(c);
    }
    m_rows << row;
}

QStringList SymRows::rowCells(int row) const
{
    if (row < 1 || row > m_rows.size())
        return QStringList(m_cols);
    QStringList cells = m_rows.at(row - 1).split(kCellSep);
    cells.resize(m_cols);
    return cells;
}

void SymRows::publish()
{
    const int total = int(m_rows.size());
    if (total <= m_published)
        return;
    beginInsertRows(QModelIndex(), m_published, total - 1);
    m_published = total;
    endInsertRows();
}

qint64 SymRows::memoryBytes() const
{
    // A row: its QString in the list, and its data block (header and UTF-16 text).
    qint64 bytes = qint64(m_rows.capacity()) * qint64(sizeof(QString));
    for (const QString &row : m_rows)
        bytes += 16 + 2 * (qint64(row.capacity()) + 1);
    return bytes;
}

int SymRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_published;
}

int SymRows::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant SymRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    return textMatrix(index.row() + 1, index.column());
}

QVariant SymRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_cols ? m_captions.at(section) : QVariant();
    return section + 1;
}

bool KomorkaWpisz(QStringList &row, int column, const QString &field, const QString &caption)
{
    if (column < 0 || column >= row.size())
        return false;
    row[column] = cellText(field, maxLength(caption));
    return true;
}

// ---- SymulacjaPliku
// ------------------------------------------------------------------------------

SymulacjaPliku::SymulacjaPliku(
    QList<Rekord> records, Slownik slownik, bool tylkoRoznice, QSet<QString> istniejace)
    : m_records(std::move(records))
    , m_slownik(slownik)
    , m_roznice(tylkoRoznice)
    , m_istniejace(std::move(istniejace))
{
    for (const Kolumna &c : kolumny(slownik))
        m_captions << c.caption;
}

SymulacjaPliku::Krok SymulacjaPliku::next(SymRows &grid)
{
    if (atEnd())
        return Krok::Koniec;
    const Rekord &record = m_records.at(m_next++);
    const QStringList &fields = record.fields;
    if (fields.size() < 2) {
        if (!fields.value(0).trimmed().isEmpty()) {
            if (m_skipped++ == 0)
                m_firstSkipped = record.line;
        }
        return Krok::Pominiety;
    }
    if (!NowyNumZew(fields, m_roznice, m_slownik, m_istniejace))
        return Krok::Pominiety;
    const int columns = grid.cols();
    const int last = qMin(int(fields.size()) - 1, columns - 2);
    QStringList cells(columns);
    cells[0] = QString::number(m_running);
    for (int kf = 0; kf <= last; ++kf) {
        m_lastColumn = kf;
        if (!KomorkaWpisz(cells, kf + 1, fields.at(kf), m_captions.value(kf + 1))) {
            m_badRow = grid.rows();
            m_badColumn = kf + 1;
            return Krok::BladKomorki;
        }
    }
    // A price shows the amount the import will write, not the text it was read from.
    const QList<Kolumna> &cols = kolumny(m_slownik);
    for (int c = 1; c <= last + 1 && c < cols.size(); ++c) {
        if (cols.at(c).field == QLatin1String("Cenazak")
            || cols.at(c).field == QLatin1String("Cenanet"))
            cells[c] = cenaWSiatce(cells.at(c));
    }
    grid.addRow(cells);
    ++m_running;
    return Krok::Wiersz;
}

QString SymulacjaPliku::progressText() const
{
    return QStringLiteral("Symulacja importu, wiersz: ") + QString::number(running())
        + QStringLiteral(", kolumna: ") + QString::number(m_lastColumn);
}

// ---- texts -----------------------------------------------------------------------------------

QString tekstBrakSeparatora()
{
    return QStringLiteral(
        "Nieokreślany separator danych pliku importu. Wskaż separator i spróbuj ponownie");
}

QString tekstBrakPliku()
{
    return QStringLiteral("Brak pliku importu. Wskaż plik z danymi do importu i spróbuj ponownie");
}

QString tekstNieczytelny(const QString &path)
{
    return QStringLiteral("Nie można odczytać pliku importu: ") + path;
}

QString tekstNieTekstowy(int line)
{
    return QStringLiteral("Plik importu nie jest plikiem tekstowym (wiersz ")
        + QString::number(line)
        + QStringLiteral("). Zapisz dane jako tekst rozdzielany separatorem i spróbuj ponownie.");
}

QString tekstMieszaneKodowanie(int line)
{
    return QStringLiteral("Plik importu zapisany w UTF-8 zawiera w wierszu ")
        + QString::number(line)
        + QStringLiteral(" znak zapisany w innym kodowaniu. Popraw ten wiersz lub zapisz cały plik "
                         "w jednym kodowaniu i spróbuj ponownie.");
}

QString tekstOtwartyCudzyslow(int line)
{
    return QStringLiteral("W wierszu ") + QString::number(line)
        + QStringLiteral(" pliku importu cudzysłów otwierający wartość nie został zamknięty. "
                         "Popraw plik i spróbuj ponownie.");
}

QString tekstProblem(const PlikImportu &plik, const QString &path)
{
    switch (plik.problem) {
    case PlikProblem::Brak:
        break;
    case PlikProblem::Nieczytelny:
        return tekstNieczytelny(path);
    case PlikProblem::NieTekstowy:
        return tekstNieTekstowy(plik.badLine);
    case PlikProblem::MieszaneKodowanie:
        return tekstMieszaneKodowanie(plik.badLine);
    case PlikProblem::OtwartyCudzyslow:
        return tekstOtwartyCudzyslow(plik.badLine);
    case PlikProblem::StronaKodowaDos:
        return tekstStronaKodowaDos();
    case PlikProblem::Utf16:
        return tekstUtf16();
    case PlikProblem::Przerwany:
        break;
    }
    return QString();
}

QString tekstStronaKodowaDos()
{
    return QStringLiteral("Plik importu jest zapisany w stronie kodowej DOS (852). Program "
                          "odczytuje pliki tekstowe w kodowaniu UTF-8 lub Windows-1250: zapisz "
                          "plik w jednym z nich i spróbuj ponownie.");
}

QString tekstCzytanie(int procent)
{
    return QStringLiteral("Wczytywanie i sprawdzanie pliku importu: ") + QString::number(procent)
        + QLatin1Char('%');
}

QString tekstUtf16()
{
    return QStringLiteral("Plik importu jest zapisany w kodowaniu UTF-16. Program odczytuje pliki "
                          "tekstowe w kodowaniu UTF-8 lub Windows-1250: zapisz plik w jednym z "
                          "nich i spróbuj ponownie.");
}

QString tekstWieleLinii(int from, int to)
{
    return QStringLiteral("Wartość w cudzysłowie, rozpoczęta w wierszu ") + QString::number(from)
        + QStringLiteral(" pliku importu, obejmuje wiersze do ") + QString::number(to)
        + QStringLiteral(" i została wczytana do jednej komórki. Jeżeli cudzysłów nie został tam "
                         "zamknięty przez pomyłkę, popraw plik i powtórz symulację.");
}

QString tekstPominiete(int count, int firstLine)
{
    return QStringLiteral("Pominięto wiersze bez separatora: ") + QString::number(count)
        + QStringLiteral(" (pierwszy: wiersz ") + QString::number(firstLine) + QStringLiteral(").");
}

} // namespace importdanych
