#pragma once
// Reading a delimited text file of contractors or products into the simulation table that the
// import dialog (dlgImport) shows and then writes: the columns of each dictionary, the checks of
// the file, the cutting into records and fields (quoted as spreadsheets write them), the cleaning
// of each field on its way into its cell, the number and money rules, and the line-by-line
// simulation itself. No widget lives here; the dialog drives the simulation a line at a time and
// yields between steps. The writing is in importwriter.h.

#include "platform/text/currency.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <optional>

namespace dao {
class Database;
}

namespace importdanych {

enum class Slownik { Brak, Kontrahenci, Produkty };

// "swkon" and "swpro" (the dictionary combo's values); anything else is Brak.
Slownik slownikOf(const QVariant &value);
// The table the dictionary fills ("swkon", "swpro"; empty for Brak).
QString tablica(Slownik slownik);

struct Kolumna {
    QString caption; // the grid caption; the maximum length stands between "[" and "]"
    int width = 0; // twips
    QString field; // the table field it is written to; empty for column 0
};

// The grid columns of a dictionary, column 0 (the running number, caption two blanks) first.
const QList<Kolumna> &kolumny(Slownik slownik);

// The number between the first "[" and the first "]" of a caption, read by the number rule and
// taken as a whole number; 0 when the caption has no such brackets.
int maxLength(const QString &caption);

// A field cleaned for its cell: cut to maxLength characters, never through a character outside
// the BMP (the file's quotes are the reader's business, see readImportFile).
QString cellText(const QString &field, int maxLength);

// The number rule: blanks, tabs and line feeds skipped wherever they stand; a sign, digits with
// at most one ".", an optional exponent (E or D); reading stops at the first character that does
// not fit; no number gives 0. Regional settings play no part.
double numberValue(const QString &text);

// A price cell (columns D and E) as the money rule reads it.
struct Kwota {
    enum class Stan {
        Liczba, // one amount (a cell without digits reads 0)
        Niejasna, // digits that do not form one number, or an amount in another currency
        PozaZakresem, // one amount beyond the money range
    };
    Stan stan = Stan::Liczba;
    vtext::Currency wartosc; // Liczba: the amount
};

// The money rule. Blanks, tabs, line feeds and the no-break spaces of Polish number formats
// (U+00A0, U+202F) are dropped wherever they stand, and so is "zł" or "PLN" (any letter case)
// before or after the number. What is left is an optional sign, digits and the marks "." and ",":
// - no digits: 0 (the price stays unwritten, as for 0 and a negative amount);
// - no mark, or one mark used once: that mark is the decimal mark ("12.50" and "12,50" give
//   12,50; "1.599" gives 1,599);
// - both marks: the last, used once and followed by two digits, is the decimal mark, and the
//   other separates groups of three digits before it ("1.234,50" and "1,234.50" give 1 234,50);
// - anything else (one mark used twice, "1.234.567,8", "12.5,00", a letter or sign such as
//   "EUR", "€" or an exponent) is Niejasna: the row is refused rather than stored with a cut
//   figure.
// Four decimals, further ones rounded half to even on the decimal digits (never through a double).
Kwota moneyValue(const QString &text);

// What a price cell shows in the simulation grid: the amount the import writes, in the Polish form
// with at least two decimals ("1 234,50", "1,599"); empty when it writes none (no digits, 0 or a
// negative amount); the cell as read when its row will be refused or fail.
QString cenaWSiatce(const QString &cell);

// Column M (payment delay in days) as the number written to swkon.TerDni: the number rule, a
// fraction rounded half to even ("1,5" reads 1: the comma ends the number). nullopt beyond the
// field's 16-bit range.
std::optional<qint32> daysValue(const QString &text);

// ---- the file --------------------------------------------------------------------------------

enum class PlikProblem {
    Brak,
    Nieczytelny,
    NieTekstowy,
    // Valid UTF-8 text with a byte of another code page in it (a line pasted from elsewhere).
    MieszaneKodowanie,
    // A quoted field whose closing quote never comes: the rest of the file would become one cell.
    OtwartyCudzyslow,
    // Text of the DOS code page 852: read as Windows-1250 its letters would change.
    StronaKodowaDos,
    // UTF-16 text (a byte-order mark, or NUL bytes between ASCII letters).
    Utf16,
    // The reading was stopped (Czytanie::stop): no records, nothing to tell.
    Przerwany,
};

// One record of the file: its fields and the line of the file it starts on (from 1; a quoted
// field may run over several lines).
struct Rekord {
    int line = 0;
    QStringList fields;
};

// The progress of a reading on another thread, and the window's request to stop it.
struct Czytanie {
    std::atomic<int> procent { 0 }; // 0 to 100
    std::atomic<bool> stop { false };
};

struct PlikImportu {
    PlikProblem problem = PlikProblem::Brak;
    int badLine = 0; // the line (from 1) of the problem
    QList<Rekord> records;
    // The first quoted field that runs over line breaks: the lines it starts and ends on (0: none).
    // Read as one value, as spreadsheets write it, but a stray quote reads the same way.
    int wieleLiniiOd = 0;
    int wieleLiniiDo = 0;
};

// Reads and checks the whole file before anything changes, then cuts it into records and fields.
// A file whose first block holds a NUL or a control byte is refused before the rest is read (UTF-16
// text named as such); one of the DOS code page 852 is refused naming the encodings read.
// Valid UTF-8 is read as UTF-8 (a BOM dropped) unless every byte beyond ASCII is a Polish letter
// in Windows-1250, whose capitals side by side form valid UTF-8 pairs ("SPÓŁKA", "WĘŻYK"); so a
// UTF-8 file whose only letters beyond ASCII are such rare pairs (Ư, я) reads as Windows-1250, and
// a Windows-1250 pair with a sign ("Ó©") as UTF-8. Other files are Windows-1250; one with invalid
// bytes beside UTF-8 sequences that read as Latin letters, signs or emoji is refused as mixed,
// naming the line of the first invalid byte. A DOS end-of-file mark (Ctrl+Z) at
// the end is dropped. Records end at LF, CRLF or CR (the last needs none); fields end at the
// separator (letter case counts, any length). A field that begins with a double quote is quoted as
// spreadsheets write them: separators and line breaks inside it are text, a doubled quote is one
// quote, and text after the closing quote up to the separator is kept (a separator that itself
// holds a double quote turns quoting off). A file that cannot be read, whose text holds a NUL or a
// control character other than the tab (a workbook, any binary file), or with a
// quote left open, is refused with the problem named and no records.
// A large file takes seconds, so the dialog reads it on a worker thread; czytanie (when given) is
// shared with the window thread: the reading tells it how far it got, and stops when asked.
PlikImportu readImportFile(
    const QString &path, const QString &separator, Czytanie *czytanie = nullptr);

// The external numbers (NumZew) already in swkon, folded as the database compares text (letter
// case ignored, Polish letters included), for the only-differences test.
QSet<QString> numZewIstniejace(dao::Database &db);
QString numZewKey(const QString &numZew);

// The only-differences test of a split line: taken unless the option is on for contractors and
// the line's external number (field 16 cleaned for 20 characters; none below 17 fields) is not
// empty and already in swkon.
bool NowyNumZew(
    const QStringList &fields, bool tylkoRoznice, Slownik slownik, const QSet<QString> &istniejace);

// ---- the simulation table --------------------------------------------------------------------

// The cells of the simulation grid, read and written by row and column as the unbound grid's
// were: row 0 holds the captions (the view's header), data rows follow from 1. The cell texts
// are the only copy of the simulated data; the import reads them back from here.
//
// A data row is kept as one text whose cells are separated by NUL characters (a cell never
// holds one: the file check refuses them), so a row costs one allocation.
class SymRows : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SymRows(QObject *parent = nullptr);

    // The grid's counts: rows() includes the caption row.
    int rows() const { return int(m_rows.size()) + 1; }
    void setRows(int count); // at least the caption row; new rows are empty
    int cols() const { return m_cols; }
    void setCols(int count);

    QString textMatrix(int row, int column) const;
    // False when the cell is outside the grid.
    bool setTextMatrix(int row, int column, const QString &text);
    // The grid's own clearing: every cell emptied (captions included), counts kept.
    void clear();
    // Appends a data row (cells beyond the columns ignored, missing ones empty).
    void addRow(const QStringList &cells);
    // Every cell of a data row.
    QStringList rowCells(int row) const;
    // The view learns of rows appended since the last call (a long simulation tells it at
    // intervals, not per row).
    void publish();
    // The heap the rows hold (estimate).
    qint64 memoryBytes() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_captions;
    QList<QString> m_rows;
    int m_cols = 2;
    int m_published = 0;
};

// Places one field, cleaned for the column's caption, into a row being built; false when the
// column is not in the row.
bool KomorkaWpisz(QStringList &row, int column, const QString &field, const QString &caption);

// The simulation over the file's records, one per step: a record of fewer than two fields is
// skipped (and counted when it is not blank), a record the only-differences test refuses is
// skipped, any other record becomes a grid row numbered from 1 whose cells A, B, ... take fields
// 0, 1, ... (fields beyond the last column ignored).
class SymulacjaPliku {
public:
    enum class Krok { Wiersz, Pominiety, Koniec, BladKomorki };

    SymulacjaPliku(
        QList<Rekord> records, Slownik slownik, bool tylkoRoznice, QSet<QString> istniejace);

    Krok next(SymRows &grid);
    bool atEnd() const { return m_next >= m_records.size(); }

    int taken() const { return m_running - 1; }
    // The running number of the last row and the last cell filled (the progress text).
    int running() const { return m_running - 1; }
    int lastColumn() const { return m_lastColumn; }
    QString progressText() const;
    // Non-blank records skipped for want of a separator, and the file line of the first.
    int skipped() const { return m_skipped; }
    int firstSkipped() const { return m_firstSkipped; }
    // BladKomorki: the cell that could not be filled.
    int badRow() const { return m_badRow; }
    int badColumn() const { return m_badColumn; }

private:
    QList<Rekord> m_records;
    Slownik m_slownik;
    bool m_roznice;
    QSet<QString> m_istniejace;
    QStringList m_captions;
    qsizetype m_next = 0;
    int m_running = 1;
    int m_lastColumn = 0;
    int m_skipped = 0;
    int m_firstSkipped = 0;
    int m_badRow = 0;
    int m_badColumn = 0;
};

// ---- texts -----------------------------------------------------------------------------------

QString tekstBrakSeparatora();
QString tekstBrakPliku();
QString tekstNieczytelny(const QString &path);
QString tekstNieTekstowy(int line);
QString tekstMieszaneKodowanie(int line);
QString tekstOtwartyCudzyslow(int line);
QString tekstStronaKodowaDos();
QString tekstUtf16();
// The counter while the file is read and checked.
QString tekstCzytanie(int procent);
// The warning after a simulation whose file had a quoted field running over several lines.
QString tekstWieleLinii(int from, int to);
// The message of a refused file (problem other than Brak).
QString tekstProblem(const PlikImportu &plik, const QString &path);
QString tekstPominiete(int count, int firstLine);

} // namespace importdanych
