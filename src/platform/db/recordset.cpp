/*
 * Gives a cursor over the rows of a query or a table, with moves, finds and edits.
 * Database::openRecordset and Database::openTable fill a RecordsetImpl, count it in openRecordsets
 * and call load(), which runs the statement once and encodes every row into a RowStore; Recordset
 * shares the impl by shared_ptr. The cursor is an index into rows, flagged by positionAt; a
 * deleted row keeps its slot, so indexes, which are also the bookmarks, hold until load() runs
 * again. Edits collect in buffer and changed; update() writes them by rowid and reads the stored
 * row back.
 */
#include "platform/db/recordset.h"

#include "platform/db/database_p.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace dao {
namespace {

const QString kSource = QStringLiteral("DAO.Recordset");

// Every public call goes through here first: a null or closed impl throws ObjectInvalid before any
// field is touched.
RecordsetImpl &checked(const std::shared_ptr<RecordsetImpl> &d)
{
    if (!d || !d->open)
        raise(err::ObjectInvalid, kSource);
    return *d;
}

bool live(const RecordsetImpl &r, int i)
{
    return i >= 0 && i < r.rows.size() && !r.rows.at(i).deleted;
}

// Returns rows.size() when no live row follows, which positionAt turns into EOF; a negative start
// is clamped to 0.
int nextLive(const RecordsetImpl &r, int from)
{
    for (int i = std::max(from, 0); i < r.rows.size(); ++i)
        if (!r.rows.at(i).deleted)
            return i;
    return int(r.rows.size());
}

// Returns -1 when no live row precedes, which positionAt turns into BOF; a start past the end is
// clamped to the last index.
int previousLive(const RecordsetImpl &r, int from)
{
    for (int i = std::min(from, int(r.rows.size()) - 1); i >= 0; --i)
        if (!r.rows.at(i).deleted)
            return i;
    return -1;
}

// Index -1 sets BOF and index rows.size() sets EOF; any index in between clears both, unless no
// live row is left at all.
void positionAt(RecordsetImpl &r, int index)
{
    r.current = index;
    r.bofFlag = index < 0;
    r.eofFlag = index >= r.rows.size();
    if (r.bofFlag && r.eofFlag)
        return;
    // An empty recordset is at both ends.
    if (nextLive(r, 0) >= r.rows.size())
        r.bofFlag = r.eofFlag = true;
}

// Only a table recordset can write: one opened from SQL has an empty table and is refused as
// ReadOnly.
void requireUpdatable(const RecordsetImpl &r)
{
    if (r.table.isEmpty())
        raise(err::ReadOnly, kSource);
    if (!r.db || !r.db->db)
        raise(err::ObjectInvalid, kSource);
}

// rowid comes first so that readRow takes column 0 as the rowid and the fields from column 1 on.
QString selectList(const RecordsetImpl &r)
{
    QStringList cols;
    cols << QStringLiteral("rowid");
    for (const FieldInfo &f : r.fields)
        cols << quoteIdentifier(f.name);
    return cols.join(QStringLiteral(", "));
}

QList<FieldType> typesOf(const RecordsetImpl &r)
{
    QList<FieldType> types;
    types.reserve(r.fields.size());
    for (const FieldInfo &f : r.fields)
        types << f.type;
    return types;
}

} // namespace

// --- RowStore --------------------------------------------------------------------------------
// The rows' values encoded one row after another in blocks that never move: per field the
// cell's kind, then its number (integers as variable-length numbers, doubles as their 8 bytes)
// or its size and bytes. A few bytes a value instead of a QVariant and a text allocated on its
// own, and no allocation per value: a year's line report reads some 170,000 rows of two dozen
// fields. The values of the current row are made when they are asked for, each once.

namespace {

// Seven bits a byte, lowest first, the high bit meaning more follow: 300 is written as 0xAC 0x02.
void putVarint(char *&w, quint64 v)
{
    while (v >= 0x80) {
        *w++ = char(v | 0x80);
        v >>= 7;
    }
    *w++ = char(v);
}

// Reverses putVarint: 0xAC 0x02 gives 0x2C | (2 << 7) = 300.
quint64 getVarint(const char *&p)
{
    quint64 v = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = quint8(*p++);
        v |= quint64(b & 0x7f) << shift;
        if (b < 0x80)
            return v;
    }
}

// Integers of either sign in few bytes.
quint64 zigzag(qint64 v)
{
    // Maps 0, -1, 1, -2 to 0, 1, 2, 3, so small values of either sign take one varint byte.
    return (quint64(v) << 1) ^ quint64(v >> 63);
}

qint64 unzigzag(quint64 u)
{
    // The inverse: 3 gives (3 >> 1) ^ -1 = -2.
    return qint64(u >> 1) ^ -qint64(u & 1);
}

// These kinds are stored as a size and that many bytes when they are not empty.
bool hasBytes(Cell::Kind kind)
{
    return kind == Cell::Kind::Text || kind == Cell::Kind::Bytes || kind == Cell::Kind::DateText;
}

// The encoded cell at p; p is left after it.
Cell getCell(const char *&p, const char **bytes)
{
    Cell c;
    // Every cell starts with its kind byte; a Null cell has nothing after it.
    c.kind = Cell::Kind(quint8(*p++));
    switch (c.kind) {
    case Cell::Kind::Null:
        break;
    case Cell::Kind::Double:
    case Cell::Kind::Currency:
        // Copied byte by byte because a cell's number need not be aligned inside the block.
        std::memcpy(&c.number, p, sizeof c.number);
        p += sizeof c.number;
        break;
    case Cell::Kind::Text:
    case Cell::Kind::Bytes:
    case Cell::Kind::DateText:
        // The bytes are not copied: bytes points into the block, which stays put while the store
        // lives.
        c.size = quint32(getVarint(p));
        if (c.size) {
            *bytes = p;
            p += c.size;
            break;
        }
        [[fallthrough]]; // an empty one keeps its integer
    default:
        // Integer kinds, and empty texts after their zero size, carry a zigzag varint.
        c.integer = unzigzag(getVarint(p));
        break;
    }
    return c;
}

// Blocks start at 64 KiB and double up to 1 MiB; a row larger than the next block gets a block of
// its own size.
constexpr qsizetype kFirstBlock = 64 * 1024;
constexpr qsizetype kLargestBlock = 1024 * 1024;

} // namespace

struct RowStore {
    QList<FieldType> types;
    // The vector may reallocate, but the arrays it owns never move, so Row::data pointers stay
    // valid until the store is reset.
    std::vector<std::unique_ptr<char[]>> blocks;
    // A row that does not fit in the rest of the last block starts a new block; that rest is left
    // unused.
    char *free = nullptr; // the free space of the last block
    char *end = nullptr;
    qsizetype nextBlock = kFirstBlock;
    // Reused for every row, so a row is first built here and then copied whole into a block.
    std::vector<char> scratch; // the row being encoded

    // The current row as it was read: where its first `known` cells lie, the cell after them,
    // and the values made, valid where their stamp is `stamp`.
    const char *row = nullptr;
    // Start of each of the first `known` cells of `row`, found by walking cell after cell.
    QList<const char *> positions;
    qsizetype known = 0;
    const char *next = nullptr;
    QVariantList values;
    // A cached value counts only when its stamp equals `stamp`; moving to another row bumps
    // `stamp` instead of clearing every value.
    QList<quint32> stamps;
    quint32 stamp = 0;

    explicit RowStore(QList<FieldType> fieldTypes)
        : types(std::move(fieldTypes))
        , positions(types.size(), nullptr)
        , values(types.size())
        , stamps(types.size(), 0)
    {
    }

    // Encodes the statement's current row, its fields from column `from` on.
    const char *add(sqlite3_stmt *st, int from)
    {
        qsizetype used = 0;
        for (int i = 0; i < types.size(); ++i) {
            const char *bytes = nullptr;
            const Cell c = readCell(st, i + from, types.at(i), &bytes);
            // 16 bytes cover the kind plus the widest payload without bytes: 8 for a double, or a
            // zero size and a 10-byte integer varint.
            const qsizetype need = used + 16 + qsizetype(c.size); // kind, sizes, bytes
            if (need > qsizetype(scratch.size()))
                scratch.resize(std::max(need, qsizetype(scratch.size()) * 2 + 256));
            char *w = scratch.data() + used;
            *w++ = char(c.kind);
            if (c.kind == Cell::Kind::Double || c.kind == Cell::Kind::Currency) {
                std::memcpy(w, &c.number, sizeof c.number);
                w += sizeof c.number;
            } else if (hasBytes(c.kind) && c.size) {
                putVarint(w, c.size);
                std::memcpy(w, bytes, c.size);
                w += c.size;
            } else if (c.kind != Cell::Kind::Null) {
                if (hasBytes(c.kind))
                    putVarint(w, 0);
                putVarint(w, zigzag(c.integer));
            }
            used = w - scratch.data();
        }
        if (end - free < used) {
            // Example: the first block is 64 KiB and the next 128 KiB; a 2 MiB row would get a
            // block of exactly 2 MiB.
            const qsizetype size = std::max(used, nextBlock);
            nextBlock = std::min(nextBlock * 2, kLargestBlock);
            blocks.push_back(std::make_unique_for_overwrite<char[]>(size_t(size)));
            free = blocks.back().get();
            end = free + size;
        }
        // The returned pointer is what Row::data keeps; it stays valid until load() or closeRs()
        // resets the store.
        char *data = free;
        std::memcpy(data, scratch.data(), size_t(used));
        free += used;
        return data;
    }

    QVariant value(const char *data, int index)
    {
        // The cache is keyed on the row's address; a different row restarts the walk from its
        // first cell.
        if (row != data) {
            row = next = data;
            known = 0;
            if (++stamp == 0) { // wrapped: no value may look made
                stamps.fill(0);
                stamp = 1;
            }
        }
        // Only the cells up to index are walked: asking for field 5 first records cells 0 to 5,
        // and a later field 3 reuses that position.
        while (known <= index) {
            positions[known++] = next;
            const char *bytes = nullptr;
            getCell(next, &bytes);
        }
        // Each value is decoded at most once while the cursor stays on the row.
        if (stamps.at(index) != stamp) {
            const char *p = positions.at(index);
            const char *bytes = nullptr;
            const Cell c = getCell(p, &bytes);
            values[index] = cellValue(c, bytes);
            stamps[index] = stamp;
        }
        return values.at(index);
    }

    // Decodes every field afresh and leaves the cache alone; edit() copies these into its buffer.
    QVariantList rowValues(const char *data) const
    {
        QVariantList out;
        out.reserve(types.size());
        for (int i = 0; i < types.size(); ++i) {
            const char *bytes = nullptr;
            const Cell c = getCell(data, &bytes);
            out << cellValue(c, bytes);
        }
        return out;
    }
};

namespace {

// A table recordset's row as it is stored now (rowid first).
Row readRow(RecordsetImpl &r, const Statement &st)
{
    Row row;
    row.rowid = st.integer(0);
    row.data = r.store->add(st.handle(), 1);
    return row;
}

// A counter field is never reported as required, matching the check in update().
FieldInfo infoFromDef(const FieldDef &f, const QString &table)
{
    FieldInfo info;
    info.name = f.name;
    info.type = f.type;
    info.size = f.size;
    info.sourceTable = table;
    info.sourceField = f.name;
    info.validationText = f.validationText;
    info.required = f.required && !f.counter;
    info.allowZeroLength = f.allowZeroLength;
    return info;
}

} // namespace

// --- RecordsetImpl -------------------------------------------------------------------------

RecordsetImpl::~RecordsetImpl()
{
    // Going through closeRs() takes this recordset out of the database's openRecordsets count.
    closeRs();
}

// The count drops only while open is set, and open is cleared here, so a second close leaves the
// count alone.
void RecordsetImpl::closeRs()
{
    if (open && db)
        --db->openRecordsets;
    open = false;
    rows.clear();
    store.reset();
    buffer.clear();
    mode = EditMode::None;
}

// Rereads every row and replaces rows and store, so indexes and bookmarks from before now point
// into the new rows.
void RecordsetImpl::load()
{
    if (!db || !db->db)
        raise(err::ObjectInvalid, kSource);
    Database handle(db);
    rows.clear();
    store.reset();
    if (!table.isEmpty()) {
        // For openTable(T, "", {}, "Name") this reads SELECT rowid, <fields> FROM <T> WHERE 1
        // ORDER BY Name, since sql holds both the filter and the order.
        QString text
            = QStringLiteral("SELECT %1 FROM %2").arg(selectList(*this), quoteIdentifier(table));
        if (!sql.isEmpty())
            text += QStringLiteral(" WHERE ") + sql;
        Statement st(handle, text, kSource);
        store = std::make_unique<RowStore>(typesOf(*this));
        st.bind(params).forEachRow([&](const Statement &row) { rows << readRow(*this, row); });
    } else {
        Statement st(handle, sql, kSource);
        st.bind(params);
        // A statement's columns replace the field list on each load; a column computed by an
        // expression has no source table and keeps its declared type.
        const int n = st.columnCount();
        fields.clear();
        for (int i = 0; i < n; ++i) {
            FieldInfo f;
            f.name = st.columnName(i);
            f.type = typeFromDeclared(st.declaredType(i), &f.size);
            f.sourceTable = QString::fromUtf8(sqlite3_column_table_name(st.handle(), i));
            f.sourceField = QString::fromUtf8(sqlite3_column_origin_name(st.handle(), i));
            fields << f;
        }
        // Exact types and validation texts of table columns come from the table definitions;
        // they are read before stepping so that no other statement runs in between, once a
        // table (a list's page of 36 columns from three tables asks for three).
        QHash<QString, std::optional<TableDef>> defs;
        for (FieldInfo &f : fields) {
            if (f.sourceTable.isEmpty())
                continue;
            // A failed read is stored as an empty optional too, so each table is asked for at most
            // once.
            auto def = defs.find(f.sourceTable);
            if (def == defs.end()) {
                std::optional<TableDef> read;
                try {
                    read = handle.tableDef(f.sourceTable);
                } catch (const Error &) {
                    // A table of the engine itself: keep what the statement says.
                }
                def = defs.insert(f.sourceTable, std::move(read));
            }
            if (!def->has_value())
                continue;
            // The column's own name is kept, so SELECT Name AS N FROM T shows N with the type and
            // rules of T.Name.
            if (const FieldDef *fd = (*def)->field(f.sourceField)) {
                const QString name = f.name;
                f = infoFromDef(*fd, (*def)->name);
                f.name = name;
            }
        }
        store = std::make_unique<RowStore>(typesOf(*this));
        // Rows of a statement carry no rowid, which is why such a recordset cannot write.
        st.forEachRow([&](const Statement &result) {
            Row row;
            row.data = store->add(result.handle(), 0);
            rows << row;
        });
    }
    mode = EditMode::None;
    // After a load no row is deleted, so this lands on row 0, or on both ends when the result is
    // empty.
    positionAt(*this, nextLive(*this, 0));
}

// --- opening (Database members) -------------------------------------------------------------

Recordset Database::openRecordset(const QString &sql, const QVariantList &params)
{
    if (!d)
        raise(err::ObjectInvalid, kSource);
    auto r = std::make_shared<RecordsetImpl>();
    r->db = d;
    r->sql = sql;
    r->params = params;
    // Counted before load() runs, so the count already includes this recordset while its rows are
    // read.
    ++d->openRecordsets;
    r->load();
    return Recordset(r);
}

Recordset Database::openTable(const QString &table, const QString &whereSql,
    const QVariantList &params, const QString &orderBy)
{
    if (!d)
        raise(err::ObjectInvalid, kSource);
    if (!tableExists(table))
        raise(err::TableNotFound, kSource, QStringLiteral("(%1)").arg(table));
    // The stored definition gives the table's name as stored and every field in definition order.
    const TableDef def = tableDef(table);
    auto r = std::make_shared<RecordsetImpl>();
    r->db = d;
    r->table = def.name;
    r->params = params;
    // A blank filter becomes 1 so that the WHERE that load() always adds stays valid.
    QString where = whereSql.trimmed().isEmpty() ? QStringLiteral("1") : whereSql;
    r->sql = where;
    if (!orderBy.trimmed().isEmpty())
        r->sql += QStringLiteral(" ORDER BY ") + orderBy;
    for (const FieldDef &f : def.fields)
        r->fields << infoFromDef(f, def.name);
    ++d->openRecordsets;
    r->load();
    return Recordset(r);
}

// --- Recordset -------------------------------------------------------------------------------

bool Recordset::isOpen() const
{
    return d && d->open;
}

void Recordset::close()
{
    if (d)
        d->closeRs();
}

// False for a recordset from SQL and for one on a database opened read-only.
bool Recordset::updatable() const
{
    return isOpen() && !d->table.isEmpty() && !(d->db && d->db->options.readOnly);
}

QString Recordset::tableName() const
{
    return d ? d->table : QString();
}

int Recordset::fieldCount() const
{
    return isOpen() ? int(d->fields.size()) : 0;
}

// First case-insensitive match wins; a closed recordset answers -1 instead of throwing.
int Recordset::fieldIndex(const QString &name) const
{
    if (!isOpen())
        return -1;
    for (int i = 0; i < d->fields.size(); ++i)
        if (d->fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const FieldInfo &Recordset::fieldInfo(int index) const
{
    const RecordsetImpl &r = checked(d);
    if (index < 0 || index >= r.fields.size())
        raise(err::ItemNotFound, kSource, QString::number(index));
    return r.fields.at(index);
}

const FieldInfo &Recordset::fieldInfo(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        raise(err::ItemNotFound, kSource, QStringLiteral("(%1)").arg(name));
    return d->fields.at(i);
}

QVariant Recordset::value(int index) const
{
    const RecordsetImpl &r = checked(d);
    if (index < 0 || index >= r.fields.size())
        raise(err::ItemNotFound, kSource, QString::number(index));
    // While adding or editing, reads come from the buffer, so the caller sees its own unsaved
    // values.
    if (r.mode != EditMode::None)
        return r.buffer.at(index);
    if (r.current < 0 || r.current >= r.rows.size())
        raise(err::NoCurrentRecord, kSource);
    const Row &row = r.rows.at(r.current);
    if (row.deleted)
        raise(err::RecordDeleted, kSource);
    return r.store->value(row.data, index);
}

QVariant Recordset::value(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0) {
        // Checked first so that a closed recordset reports ObjectInvalid rather than a missing
        // field.
        checked(d);
        raise(err::ItemNotFound, kSource, QStringLiteral("(%1)").arg(name));
    }
    return value(i);
}

bool Recordset::bof() const
{
    return checked(d).bofFlag;
}

bool Recordset::eof() const
{
    return checked(d).eofFlag;
}

// Every row is read at open, so the count is exact; rows deleted through this recordset are left
// out.
int Recordset::recordCount() const
{
    const RecordsetImpl &r = checked(d);
    int n = 0;
    for (const Row &row : r.rows)
        n += row.deleted ? 0 : 1;
    return n;
}

// Zero-based among live rows: with rows live, deleted, live and the cursor on the third, this
// returns 1.
int Recordset::absolutePosition() const
{
    const RecordsetImpl &r = checked(d);
    if (!live(r, r.current))
        return -1;
    int n = 0;
    for (int i = 0; i < r.current; ++i)
        n += r.rows.at(i).deleted ? 0 : 1;
    return n;
}

void Recordset::moveFirst()
{
    RecordsetImpl &r = checked(d);
    // Every move drops a pending add or edit without writing it.
    r.mode = EditMode::None;
    const int i = nextLive(r, 0);
    if (i >= r.rows.size())
        raise(err::NoCurrentRecord, kSource);
    positionAt(r, i);
}

void Recordset::moveLast()
{
    RecordsetImpl &r = checked(d);
    r.mode = EditMode::None;
    const int i = previousLive(r, int(r.rows.size()) - 1);
    if (i < 0)
        raise(err::NoCurrentRecord, kSource);
    positionAt(r, i);
}

// From the last live row this lands on EOF; a further call throws NoCurrentRecord.
void Recordset::moveNext()
{
    RecordsetImpl &r = checked(d);
    r.mode = EditMode::None;
    if (r.eofFlag)
        raise(err::NoCurrentRecord, kSource);
    positionAt(r, nextLive(r, r.current + 1));
}

// From the first live row this lands on BOF; a further call throws NoCurrentRecord.
void Recordset::movePrevious()
{
    RecordsetImpl &r = checked(d);
    r.mode = EditMode::None;
    if (r.bofFlag)
        raise(err::NoCurrentRecord, kSource);
    positionAt(r, previousLive(r, r.current - 1));
}

// A bookmark is the row's index in rows; deleted rows keep their slots, so it holds until load()
// runs again.
Bookmark Recordset::bookmark() const
{
    const RecordsetImpl &r = checked(d);
    if (!live(r, r.current))
        raise(err::NoCurrentRecord, kSource);
    return r.current;
}

void Recordset::setBookmark(Bookmark mark)
{
    RecordsetImpl &r = checked(d);
    if (!live(r, mark))
        raise(err::InvalidBookmark, kSource);
    r.mode = EditMode::None;
    positionAt(r, mark);
}

namespace {

// Walks from start in the given direction; leaves the cursor on the match, else where it was.
bool findFrom(Recordset &rs, RecordsetImpl &r, int start, int step, const Recordset::Predicate &p)
{
    const int saved = r.current;
    const bool savedBof = r.bofFlag, savedEof = r.eofFlag;
    r.mode = EditMode::None;
    for (int i = start; i >= 0 && i < r.rows.size(); i += step) {
        if (r.rows.at(i).deleted)
            continue;
        positionAt(r, i);
        if (p(rs)) {
            r.noMatch = false;
            return true;
        }
    }
    r.current = saved;
    r.bofFlag = savedBof;
    r.eofFlag = savedEof;
    r.noMatch = true;
    return false;
}

} // namespace

// Each find starts beside the cursor and steps one way; a failed one leaves cursor and flags as
// they were and sets noMatch.
bool Recordset::findFirst(const Predicate &p)
{
    RecordsetImpl &r = checked(d);
    return findFrom(*this, r, 0, 1, p);
}

bool Recordset::findLast(const Predicate &p)
{
    RecordsetImpl &r = checked(d);
    return findFrom(*this, r, int(r.rows.size()) - 1, -1, p);
}

bool Recordset::findNext(const Predicate &p)
{
    RecordsetImpl &r = checked(d);
    // At BOF the cursor is -1, so this search starts at row 0.
    return findFrom(*this, r, r.current + 1, 1, p);
}

bool Recordset::findPrevious(const Predicate &p)
{
    RecordsetImpl &r = checked(d);
    // At EOF the cursor equals rows.size(), so with 10 rows the search starts at row 9; min()
    // keeps that start in range.
    return findFrom(*this, r, std::min(r.current, int(r.rows.size())) - 1, -1, p);
}

bool Recordset::noMatch() const
{
    return checked(d).noMatch;
}

void Recordset::requery()
{
    // Runs the same statement and parameters again and puts the cursor on the first row.
    checked(d).load();
}

// The buffer starts from each column's default, and a non-null default counts as changed so that
// the insert writes it.
void Recordset::addNew()
{
    RecordsetImpl &r = checked(d);
    requireUpdatable(r);
    if (r.db->options.readOnly)
        raise(err::ReadOnly, kSource);
    const TableDef def = Database(r.db).tableDef(r.table);
    r.buffer.clear();
    r.changed.clear();
    for (const FieldInfo &f : r.fields) {
        const FieldDef *fd = def.field(f.name);
        r.buffer << (fd ? fd->defaultValue : QVariant());
        r.changed << (fd && !fd->defaultValue.isNull());
    }
    r.mode = EditMode::AddNew;
}

// The buffer starts from the stored values, all unchanged, so update() writes only the fields set
// afterwards.
void Recordset::edit()
{
    RecordsetImpl &r = checked(d);
    requireUpdatable(r);
    if (r.db->options.readOnly)
        raise(err::ReadOnly, kSource);
    if (!live(r, r.current))
        raise(
            r.current >= 0 && r.current < r.rows.size() ? err::RecordDeleted : err::NoCurrentRecord,
            kSource);
    r.buffer = r.store->rowValues(r.rows.at(r.current).data);
    r.changed = QList<bool>(r.fields.size(), false);
    r.mode = EditMode::Edit;
}

// Coerces against name, type and size only; required and zero-length rules wait for update().
void Recordset::setValue(int index, const QVariant &value)
{
    RecordsetImpl &r = checked(d);
    if (index < 0 || index >= r.fields.size())
        raise(err::ItemNotFound, kSource, QString::number(index));
    if (r.mode == EditMode::None)
        raise(err::UpdateWithoutEdit, kSource);
    const FieldInfo &f = r.fields.at(index);
    FieldDef def;
    def.name = f.name;
    def.type = f.type;
    def.size = f.size;
    r.buffer[index] = coerceForField(value, def, kSource);
    r.changed[index] = true;
}

void Recordset::setValue(const QString &name, const QVariant &value)
{
    const int i = fieldIndex(name);
    if (i < 0) {
        checked(d);
        raise(err::ItemNotFound, kSource, QStringLiteral("(%1)").arg(name));
    }
    setValue(i, value);
}

// Checks mode and updatability, then the rules for every field, changed or not, then writes and
// reads the row back.
void Recordset::update()
{
    RecordsetImpl &r = checked(d);
    if (r.mode == EditMode::None)
        raise(err::UpdateWithoutEdit, kSource);
    requireUpdatable(r);
    const TableDef def = Database(r.db).tableDef(r.table);
    // The engine's own rules, checked before anything is written.
    for (int i = 0; i < r.fields.size(); ++i) {
        const FieldDef *fd = def.field(r.fields.at(i).name);
        if (!fd)
            continue;
        const QVariant &v = r.buffer.at(i);
        if (fd->required && !fd->counter && v.isNull())
            raise(err::FieldRequired, kSource, QStringLiteral("(%1)").arg(fd->name));
        if (!fd->allowZeroLength && v.typeId() == QMetaType::QString && v.toString().isEmpty())
            raise(err::ZeroLengthNotAllowed, kSource, QStringLiteral("(%1)").arg(fd->name));
    }
    QStringList cols;
    QVariantList values;
    for (int i = 0; i < r.fields.size(); ++i) {
        if (!r.changed.at(i))
            continue;
        cols << quoteIdentifier(r.fields.at(i).name);
        values << r.buffer.at(i);
    }
    Database db(r.db);
    qint64 rowid = 0;
    if (r.mode == EditMode::AddNew) {
        QString sql;
        // With no field changed the row gets the table's defaults.
        if (cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(r.table));
        } else {
            QStringList marks(cols.size(), QStringLiteral("?"));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoteIdentifier(r.table), cols.join(QStringLiteral(", ")),
                          marks.join(QStringLiteral(", ")));
        }
        db.execute(sql, values);
        rowid = db.lastInsertId();
    } else {
        rowid = r.rows.at(r.current).rowid;
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString &c : cols)
                sets << c + QStringLiteral(" = ?");
            // The rowid is bound last, to the final ? after the SET list.
            values << rowid;
            const qint64 n
                = db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                 .arg(quoteIdentifier(r.table), sets.join(QStringLiteral(", "))),
                    values);
            // No row changed means the row was removed since it was read.
            if (n == 0)
                raise(err::RecordDeleted, kSource);
        }
    }
    // Read the row back: the counter and every default are the stored ones.
    Statement st(db,
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
            .arg(selectList(r), quoteIdentifier(r.table)),
        kSource);
    if (!st.bind({ rowid }).step())
        raise(err::RecordDeleted, kSource);
    // The reread row is encoded anew; the old encoding stays unused in its block until the store
    // is reset.
    const Row row = readRow(r, st);
    if (r.mode == EditMode::AddNew) {
        // A new row goes to the end whatever the order or filter; the cursor stays where it was
        // unless the recordset was empty.
        r.rows << row;
        r.lastModified = int(r.rows.size()) - 1;
        // A recordset that was empty now has its new row as the current one.
        if (r.bofFlag && r.eofFlag)
            positionAt(r, r.lastModified);
    } else {
        r.rows[r.current] = row;
        r.lastModified = r.current;
    }
    r.mode = EditMode::None;
    r.buffer.clear();
}

// Throws away the buffer; the cursor and the stored row are left as they were.
void Recordset::cancelUpdate()
{
    RecordsetImpl &r = checked(d);
    r.mode = EditMode::None;
    r.buffer.clear();
}

void Recordset::deleteRecord()
{
    RecordsetImpl &r = checked(d);
    requireUpdatable(r);
    if (r.db->options.readOnly)
        raise(err::ReadOnly, kSource);
    if (!live(r, r.current))
        raise(err::NoCurrentRecord, kSource);
    Database(r.db).execute(
        QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteIdentifier(r.table)),
        { r.rows.at(r.current).rowid });
    // The slot stays, so the cursor remains on it and value() throws RecordDeleted until a move.
    r.rows[r.current].deleted = true;
    r.mode = EditMode::None;
}

EditMode Recordset::editMode() const
{
    return checked(d).mode;
}

// The row that the last update() added or rewrote; once that row is deleted, this throws
// NoCurrentRecord.
Bookmark Recordset::lastModified() const
{
    const RecordsetImpl &r = checked(d);
    if (!live(r, r.lastModified))
        raise(err::NoCurrentRecord, kSource);
    return r.lastModified;
}

} // namespace dao
