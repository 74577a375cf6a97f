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

std::optional<vtext::Currency> moneyValue(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    const double v = vtext::val(t);
    // Currency holds +-922,337,203,685,477.5807.
    constexpr double kLimit = 922337203685477.5807;
    if (!std::isfinite(v) || std::fabs(v) > kLimit)
        return std::nullopt;
    return vtext::Currency::fromDouble(v);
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

// A character a Polish text file of contractors or products may hold beyond ASCII: a Latin letter
// or sign of the Latin-1 and Latin Extended-A blocks (the Polish letters and their neighbours), a
// typographic sign or symbol (U+2000 to U+2BFF) or an emoji. Windows-1250 capitals read as UTF-8
// pairs give Cyrillic, IPA or Latin Extended-B letters ("Ó" + "Ł" is U+04E3), Polish small letters
// followed by others give CJK, never one of these.
bool plausibleChar(char32_t u)
{
    return u < 0x80 || (u >= 0x00A0 && u <= 0x017F) || (u >= 0x2000 && u <= 0x2BFF)
        || (u >= 0x1F000 && u <= 0x1FAFF);
}

enum class Kodowanie { Utf8, Cp1250, Mieszane };

constexpr qint64 kFirstBlock = 64 * 1024;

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

// A text of the DOS code page 852 read as Windows-1250 would change its letters: its bytes are
// told by their Polish letters, more of which stand at the code page 852 places than at the
// Windows-1250 ones.
bool looksLikeCp852(const QByteArray &bytes)
{
    static const QByteArray cp1250("\xA5\xB9\xC6\xE6\xCA\xEA\xA3\xB3\xD1\xF1\xD3\xF3\x8C\x9C"
                                   "\x8F\x9F\xAF\xBF");
    static const QByteArray cp852("\xA4\xA5\x8F\x86\xA8\xA9\x9D\x88\xE3\xE4\xE0\xA2\x97\x98"
                                  "\x8D\xAB\xBD\xBE");
    qsizetype as1250 = 0;
    qsizetype as852 = 0;
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) < 0x80)
            continue;
        as1250 += cp1250.contains(c) ? 1 : 0;
        as852 += cp852.contains(c) ? 1 : 0;
    }
    return as852 > as1250;
}

// UTF-8 only when every character it decodes to is one a Polish file holds; otherwise the bytes
// that happen to form UTF-8 pairs are Windows-1250 letters. Invalid bytes next to pairs that do
// decode to Polish text are two encodings in one file: read either way letters would change.
Kodowanie kodowanie(const QByteArray &bytes)
{
    const vtext::Utf8Scan scan = vtext::scanUtf8(bytes);
    if (scan.multibyte == 0)
        return scan.invalid == 0 ? Kodowanie::Utf8 : Kodowanie::Cp1250;
    // Invalid bytes decode to U+FFFD, the valid sequences to their characters.
    const QList<uint> decoded = QString::fromUtf8(bytes).toUcs4();
    bool polish = false;
    bool foreign = false;
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const char32_t c = decoded.at(i);
        if (c < 0x80 || c == 0xFFFD || (i == 0 && c == 0xFEFF))
            continue;
        if (plausibleChar(c))
            polish = true;
        else
            foreign = true;
    }
    if (scan.invalid == 0)
        return foreign ? Kodowanie::Cp1250 : Kodowanie::Utf8;
    return polish ? Kodowanie::Mieszane : Kodowanie::Cp1250;
}

// Cuts the text into records and fields; false with *openLine set when a quote stays open. The
// first quoted field that runs over a line break is noted in *span (its first and last line).
bool splitRecords(const QString &text, const QString &separator, QList<Rekord> &records,
    int *openLine, QPair<int, int> *span)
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

PlikImportu readImportFile(const QString &path, const QString &separator)
{
    PlikImportu result;
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        result.problem = PlikProblem::Nieczytelny;
        return result;
    }
    // A binary file is told by its first block, before the rest (which may be large) is read.
    QByteArray bytes = file.read(kFirstBlock);
    if (const int line = controlByteLine(bytes); line > 0) {
        result.problem = PlikProblem::NieTekstowy;
        result.badLine = line;
        return result;
    }
    if (!file.atEnd())
        bytes += file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.problem = PlikProblem::Nieczytelny;
        return result;
    }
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
    bytes.clear();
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
    if (splitRecords(text, separator, result.records, &openLine, &span)) {
        result.wieleLiniiOd = span.first;
        result.wieleLiniiDo = span.second;
    } else {
        result.records.clear();
        result.problem = PlikProblem::OtwartyCudzyslow;
        result.badLine = openLine;
    }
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
    }
    return QString();
}

QString tekstStronaKodowaDos()
{
    return QStringLiteral("Plik importu jest zapisany w stronie kodowej DOS (852). Program "
                          "odczytuje pliki tekstowe w kodowaniu UTF-8 lub Windows-1250: zapisz "
                          "plik w jednym z nich i spróbuj ponownie.");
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
