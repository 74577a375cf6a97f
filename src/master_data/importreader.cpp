#include "master_data/importreader.h"

#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/text/codepage.h"
#include "platform/text/polish.h"
#include "platform/text/vb.h"

#include <QFile>
#include <QFileInfo>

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
    QString text = field;
    if (text.startsWith(QLatin1Char('"')))
        text.remove(0, 1);
    if (text.size() > maxLength)
        text.truncate(maxLength);
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    return text;
}

QStringList splitLine(const QString &line, const QString &separator)
{
    if (separator.isEmpty())
        return { line };
    return line.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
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

PlikImportu readImportFile(const QString &path)
{
    PlikImportu result;
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        result.problem = PlikProblem::Nieczytelny;
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.problem = PlikProblem::Nieczytelny;
        return result;
    }
    const QString text = vtext::decodeAnsi(bytes);
    QStringList lines;
    int start = 0;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << text.mid(start, i - start);
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        } else if (c.unicode() == 0 || isControl(c)) {
            result.problem = PlikProblem::NieTekstowy;
            result.badLine = int(lines.size()) + 1;
            return result;
        }
    }
    if (start < n)
        lines << text.mid(start);
    result.lines = std::move(lines);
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

SymulacjaPliku::SymulacjaPliku(QStringList lines, Slownik slownik, QString separator,
    bool tylkoRoznice, QSet<QString> istniejace)
    : m_lines(std::move(lines))
    , m_slownik(slownik)
    , m_separator(std::move(separator))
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
    const int lineNo = ++m_line;
    const QString &line = m_lines.at(lineNo - 1);
    const QStringList fields = splitLine(line, m_separator);
    if (fields.size() < 2) {
        if (!line.trimmed().isEmpty()) {
            if (m_skipped++ == 0)
                m_firstSkipped = lineNo;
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

QString tekstPominiete(int count, int firstLine)
{
    return QStringLiteral("Pominięto wiersze bez separatora: ") + QString::number(count)
        + QStringLiteral(" (pierwszy: wiersz ") + QString::number(firstLine) + QStringLiteral(").");
}

} // namespace importdanych
