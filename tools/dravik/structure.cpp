#include "dravik/structure.h"

#include "forms_common/records.h"
#include "platform/db/error.h"
#include "platform/db/sortkey.h"
#include "platform/db/statement.h"
#include "sales_document/proformareceipts.h"

#include <QHash>

#include <algorithm>
#include <sqlite3.h>

namespace dravik {
namespace {

const QString kSource = QStringLiteral("Dravik");

// What the file says about one column of an existing table.
struct ColumnInfo {
    QString name;
    QString declared;
    bool notNull = false;
    QString defaultText; // empty: no default
    int pkPosition = 0; // 1-based position in the primary key, 0 outside it
};

// Schema inspection reads rows directly: PRAGMA rows are not records of a table, and texts built
// with table names get statements of their own instead of places in the statement cache.
template <typename RowFn>
void query(dao::Database &db, const QString &sql, const QVariantList &params, RowFn onRow)
{
    dao::Statement(db.handle(), sql, kSource).bind(params).forEachRow(onRow);
}

QString q(const QString &name)
{
    return dao::quoteIdentifier(name);
}

QString normalized(QString declared)
{
    declared.remove(QLatin1Char(' '));
    return declared.toUpper();
}

bool isText(const dao::FieldDef &f)
{
    return f.type == dao::FieldType::Text || f.type == dao::FieldType::Memo
        || f.type == dao::FieldType::Char;
}

bool inKey(const TableSchema &t, const dao::FieldDef &f)
{
    return t.primaryKey.contains(f.name, Qt::CaseInsensitive);
}

// The DEFAULT clause's literal of a field, empty when it has none.
QString defaultLiteral(const dao::FieldDef &f)
{
    if (!f.defaultValue.isValid())
        return QString();
    if (f.type == dao::FieldType::Boolean)
        return f.defaultValue.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    if (f.defaultValue.typeId() == QMetaType::QString)
        return QLatin1Char('\'')
            + f.defaultValue.toString().replace(QLatin1Char('\''), QLatin1String("''"))
            + QLatin1Char('\'');
    return f.defaultValue.toString();
}

QString expectedDeclared(const dao::FieldDef &f)
{
    return f.counter ? QStringLiteral("INTEGER") : dao::declaredType(f.type, f.size);
}

QString columnSql(const TableSchema &t, const dao::FieldDef &f)
{
    if (f.counter) {
        const bool soleKey = t.primaryKey.size() == 1 && inKey(t, f);
        return q(f.name)
            + (soleKey ? QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT")
                       : QStringLiteral(" INTEGER"));
    }
    QString sql = q(f.name) + QLatin1Char(' ') + expectedDeclared(f);
    if (inKey(t, f))
        sql += QStringLiteral(" NOT NULL");
    const QString def = defaultLiteral(f);
    if (!def.isEmpty())
        sql += QStringLiteral(" DEFAULT ") + def;
    if (isText(f))
        sql += QStringLiteral(" COLLATE NOCASE");
    return sql;
}

bool counterIsKey(const TableSchema &t)
{
    if (t.primaryKey.size() != 1)
        return false;
    const dao::FieldDef *f = t.def.field(t.primaryKey.first());
    return f && f->counter;
}

QString createSql(const TableSchema &t, const QString &name, const QStringList &extraColumns)
{
    QStringList parts;
    for (const dao::FieldDef &f : t.def.fields)
        parts << columnSql(t, f);
    parts << extraColumns;
    if (!t.primaryKey.isEmpty() && !counterIsKey(t)) {
        QStringList key;
        for (const QString &k : t.primaryKey)
            key << q(k);
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(key.join(QStringLiteral(", ")));
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(q(name), parts.join(QStringLiteral(", ")));
}

QList<ColumnInfo> columnsOf(dao::Database &db, const QString &table)
{
    QList<ColumnInfo> cols;
    query(db, QStringLiteral("PRAGMA table_info(%1)").arg(q(table)), {},
        [&](const dao::Statement &st) {
            ColumnInfo c;
            c.name = st.text(1);
            c.declared = st.text(2);
            c.notNull = st.integer(3) != 0;
            c.defaultText = st.text(4);
            c.pkPosition = int(st.integer(5));
            cols << c;
        });
    return cols;
}

const ColumnInfo *findColumn(const QList<ColumnInfo> &cols, const QString &name)
{
    for (const ColumnInfo &c : cols)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString actualTableName(dao::Database &db, const QString &table)
{
    QString actual;
    query(db,
        QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        { table }, [&](const dao::Statement &st) { actual = st.text(0); });
    return actual;
}

// True when the existing column is declared as the structure wants it.
bool columnMatches(dao::Database &db, const QString &table, const TableSchema &t,
    const dao::FieldDef &f, const ColumnInfo &c)
{
    if (normalized(c.declared) != normalized(expectedDeclared(f)))
        return false;
    int pk = 0;
    for (int i = 0; i < t.primaryKey.size(); ++i)
        if (t.primaryKey.at(i).compare(f.name, Qt::CaseInsensitive) == 0)
            pk = i + 1;
    if (c.pkPosition != pk)
        return false;
    if (c.notNull != (pk > 0 && !f.counter))
        return false;
    if (normalized(c.defaultText) != normalized(defaultLiteral(f)))
        return false;

    const char *type = nullptr;
    const char *collation = nullptr;
    int notNull = 0, primaryKey = 0, autoInc = 0;
    const QByteArray tableName = table.toUtf8();
    const QByteArray columnName = c.name.toUtf8();
    const int rc = sqlite3_table_column_metadata(db.handle(), "main", tableName.constData(),
        columnName.constData(), &type, &collation, &notNull, &primaryKey, &autoInc);
    if (rc != SQLITE_OK)
        dao::raiseSqlite(db.handle(), rc, kSource, "step");
    const QString wantedCollation = isText(f) ? QStringLiteral("NOCASE") : QStringLiteral("BINARY");
    if (QString::fromUtf8(collation).compare(wantedCollation, Qt::CaseInsensitive) != 0)
        return false;
    return (autoInc != 0) == (f.counter && counterIsKey(t));
}

struct IndexInfo {
    QString name;
    bool unique = false;
    QStringList fields; // an expression term is an empty name
    QString sql; // the CREATE INDEX text (empty for the key's own index)
};

QList<IndexInfo> indexesOf(dao::Database &db, const QString &table)
{
    QList<IndexInfo> list;
    query(db, QStringLiteral("PRAGMA index_list(%1)").arg(q(table)), {},
        [&](const dao::Statement &st) {
            IndexInfo i;
            i.name = st.text(1);
            i.unique = st.integer(2) != 0;
            list << i;
        });
    for (IndexInfo &i : list) {
        query(db, QStringLiteral("PRAGMA index_info(%1)").arg(q(i.name)), {},
            [&](const dao::Statement &st) { i.fields << st.text(2); });
        query(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"),
            { i.name }, [&](const dao::Statement &st) { i.sql = st.text(0); });
    }
    return list;
}

// An index whose terms or condition SQLite does not list by name: its CREATE text decides.
bool comparedByText(const IndexDef &index)
{
    return !index.where.isEmpty()
        || std::any_of(index.fields.cbegin(), index.fields.cend(), isIndexExpression);
}

bool sameFields(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    // SQLite names no column for an expression term: the index's text decides those.
    for (int i = 0; i < a.size(); ++i)
        if (isIndexExpression(b.at(i)) ? !a.at(i).isEmpty()
                                       : a.at(i).compare(b.at(i), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

void ensureIndexes(dao::Database &db, const TableSchema &t)
{
    const QList<IndexInfo> existing = indexesOf(db, t.def.name);
    for (const IndexDef &index : t.indexes) {
        const IndexInfo *found = nullptr;
        for (const IndexInfo &e : existing)
            if (e.name.compare(index.name, Qt::CaseInsensitive) == 0)
                found = &e;
        if (found && found->unique == index.unique && sameFields(found->fields, index.fields)
            && (!comparedByText(index) || found->sql == createIndexSql(t, index)))
            continue;
        if (found)
            db.executeScript(QStringLiteral("DROP INDEX %1").arg(q(found->name)));
        db.executeScript(createIndexSql(t, index));
    }
}

// The parts of a stored CREATE TABLE between its outer parentheses, split at the commas that
// stand outside quotes, brackets, parentheses and comments: the column definitions and the table
// constraints, each as it was written.
QStringList definitionParts(const QString &createSql)
{
    QStringList parts;
    const qsizetype open = createSql.indexOf(QLatin1Char('('));
    if (open < 0)
        return parts;
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype i = open + 1; i < createSql.size(); ++i) {
        const QChar c = createSql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')
            || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            // A doubled quote inside a quoted text is one character of it.
            for (++i; i < createSql.size(); ++i) {
                if (createSql.at(i) != close)
                    continue;
                if (close != QLatin1Char(']') && i + 1 < createSql.size()
                    && createSql.at(i + 1) == close) {
                    ++i;
                    continue;
                }
                break;
            }
        } else if (c == QLatin1Char('-') && createSql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = createSql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? createSql.size() : end;
        } else if (c == QLatin1Char('/') && createSql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = createSql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? createSql.size() : end + 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (depth == 0) {
                parts << createSql.mid(start, i - start).trimmed();
                return parts;
            }
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            parts << createSql.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    return parts;
}

// The column a definition part names (its first word, unquoted); empty for a table constraint.
QString definedColumn(const QString &part)
{
    static const QStringList constraints = { QStringLiteral("CONSTRAINT"),
        QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"), QStringLiteral("CHECK"),
        QStringLiteral("FOREIGN") };
    if (part.isEmpty())
        return QString();
    const QChar first = part.at(0);
    if (first == QLatin1Char('"') || first == QLatin1Char('`') || first == QLatin1Char('[')
        || first == QLatin1Char('\'')) {
        const QChar close = first == QLatin1Char('[') ? QLatin1Char(']') : first;
        QString name;
        for (qsizetype i = 1; i < part.size(); ++i) {
            if (part.at(i) == close) {
                if (close != QLatin1Char(']') && i + 1 < part.size() && part.at(i + 1) == close) {
                    name += close;
                    ++i;
                    continue;
                }
                break;
            }
            name += part.at(i);
        }
        return name;
    }
    qsizetype end = 0;
    while (end < part.size() && !part.at(end).isSpace() && part.at(end) != QLatin1Char('('))
        ++end;
    const QString word = part.left(end);
    for (const QString &c : constraints)
        if (word.compare(c, Qt::CaseInsensitive) == 0)
            return QString();
    return word;
}

// The definitions of a table's columns as its stored CREATE TABLE writes them, by lower-case
// column name.
QHash<QString, QString> storedColumnDefinitions(dao::Database &db, const QString &table)
{
    QString createSql;
    query(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
        { table }, [&](const dao::Statement &st) { createSql = st.text(0); });
    QHash<QString, QString> definitions;
    for (const QString &part : definitionParts(createSql)) {
        const QString column = definedColumn(part);
        if (!column.isEmpty())
            definitions.insert(column.toLower(), part);
    }
    return definitions;
}

bool isOurIndex(const TableSchema &t, const QString &name)
{
    for (const IndexDef &index : t.indexes)
        if (index.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Creates the table anew under a temporary name, copies every row, replaces the old table and
// restores the indexes and triggers. Columns the structure does not know are kept as their
// programs defined them (their NOT NULL, DEFAULT, CHECK and collation with them); one that stood
// in the key keeps its declared type only, the key being the structure's. A trigger that cannot
// be made again stops the upgrade, which the caller rolls back whole.
void rebuildTable(
    dao::Database &db, const TableSchema &t, const QString &actual, const QList<ColumnInfo> &cols)
{
    const QHash<QString, QString> stored = storedColumnDefinitions(db, actual);
    QStringList extras;
    QStringList copyTo;
    QStringList copyFrom;
    for (const ColumnInfo &c : cols) {
        const dao::FieldDef *f = t.def.field(c.name);
        if (!f) {
            const QString definition = stored.value(c.name.toLower());
            extras << (c.pkPosition == 0 && !definition.isEmpty()
                    ? definition
                    : q(c.name)
                        + (c.declared.isEmpty() ? QString() : QLatin1Char(' ') + c.declared));
            copyTo << q(c.name);
        } else {
            copyTo << q(f->name);
        }
        copyFrom << q(c.name);
    }

    QStringList foreignIndexes; // indexes other programs made on the table
    query(db,
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                       "AND sql IS NOT NULL"),
        { actual }, [&](const dao::Statement &st) {
            if (!isOurIndex(t, st.text(0)))
                foreignIndexes << st.text(1);
        });
    QList<QPair<QString, QString>> triggers; // name, CREATE TRIGGER text
    query(db,
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? "
                       "AND sql IS NOT NULL"),
        { actual }, [&](const dao::Statement &st) { triggers.append({ st.text(0), st.text(1) }); });

    const QString temp = QStringLiteral("dravik_nowa_") + t.def.name;
    db.executeScript(QStringLiteral("DROP TABLE IF EXISTS %1").arg(q(temp)));
    db.executeScript(createSql(t, temp, extras));
    db.executeScript(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                         .arg(q(temp), copyTo.join(QStringLiteral(", ")),
                             copyFrom.join(QStringLiteral(", ")), q(actual)));
    db.executeScript(QStringLiteral("DROP TABLE %1").arg(q(actual)));
    db.executeScript(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(q(temp), q(t.def.name)));
    for (const IndexDef &index : t.indexes)
        db.executeScript(createIndexSql(t, index));
    for (const QString &sql : std::as_const(foreignIndexes))
        db.executeScript(sql);
    for (const auto &[name, sql] : std::as_const(triggers)) {
        try {
            db.executeScript(sql);
        } catch (const dao::Error &e) {
            throw dao::Error(e.number(), kSource,
                QStringLiteral("Nie można odtworzyć wyzwalacza %1 tabeli %2 po przebudowie "
                               "tabeli (%3). Struktura bazy nie została zmieniona.")
                    .arg(name, t.def.name, e.description()));
        }
    }
}

void upgradeTable(dao::Database &db, const TableSchema &t)
{
    const QString actual = actualTableName(db, t.def.name);
    if (actual.isEmpty()) {
        db.executeScript(createTableSql(t));
        for (const IndexDef &index : t.indexes)
            db.executeScript(createIndexSql(t, index));
        return;
    }

    const QList<ColumnInfo> cols = columnsOf(db, actual);
    bool rebuild = false;
    QList<dao::FieldDef> missing;
    for (const dao::FieldDef &f : t.def.fields) {
        const ColumnInfo *c = findColumn(cols, f.name);
        if (!c) {
            // ADD COLUMN cannot add a key field.
            if (inKey(t, f) || f.counter)
                rebuild = true;
            else
                missing << f;
        } else if (!columnMatches(db, actual, t, f, *c)) {
            rebuild = true;
        }
    }
    // A key the structure does not have (a column of another program in the key) also rebuilds.
    for (const ColumnInfo &c : cols)
        if (c.pkPosition > 0 && !t.primaryKey.contains(c.name, Qt::CaseInsensitive))
            rebuild = true;

    if (rebuild) {
        rebuildTable(db, t, actual, cols);
        return;
    }
    for (const dao::FieldDef &f : std::as_const(missing))
        db.executeScript(
            QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(q(actual), columnSql(t, f)));
    ensureIndexes(db, t);
}

// The catalogue of a table: the structure's fields, then the fields other programs added, as
// the database describes them.
dao::TableDef catalogueDef(const dao::TableDef &existing, const TableSchema &t)
{
    dao::TableDef def = t.def;
    for (const dao::FieldDef &f : existing.fields)
        if (!t.def.field(f.name))
            def.fields << f;
    return def;
}

void registerProgram(dao::Database &db)
{
    bool found = false;
    bool older = true;
    query(db, QStringLiteral("SELECT VerMajor, VerMinor FROM dbprg WHERE indprg = ?"),
        { kProgramCode }, [&](const dao::Statement &st) {
            found = true;
            if (!st.isNull(0) && !st.isNull(1)) {
                const int major = int(st.integer(0));
                const int minor = int(st.integer(1));
                older = major < kVersionMajor || (major == kVersionMajor && minor < kVersionMinor);
            }
        });
    if (!found) {
        db.execute(QStringLiteral(
                       "INSERT INTO dbprg (indprg, VerMajor, VerMinor, Nazwa) VALUES (?, ?, ?, ?)"),
            { kProgramCode, kVersionMajor, kVersionMinor, kProgramName });
    } else if (older) {
        db.execute(QStringLiteral("UPDATE dbprg SET VerMajor = ?, VerMinor = ?, Nazwa = "
                                  "COALESCE(Nazwa, ?) WHERE indprg = ?"),
            { kVersionMajor, kVersionMinor, kProgramName, kProgramCode });
    }
}

} // namespace

bool isIndexExpression(const QString &term)
{
    return term.contains(QLatin1Char('('));
}

QString createTableSql(const TableSchema &table, const QString &asName)
{
    return createSql(table, asName.isEmpty() ? table.def.name : asName, {});
}

QString createIndexSql(const TableSchema &t, const IndexDef &index)
{
    QStringList fields;
    for (const QString &f : index.fields)
        fields << (isIndexExpression(f) ? f : q(f));
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), q(index.name), q(t.def.name),
            fields.join(QStringLiteral(", ")),
            index.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + index.where);
}

namespace {

// Identifier kinds stored in another spelling than the program's (an earlier import wrote
// "Regon") take the program's: the contractor editor would show them unchosen.
void mendIdentifierKinds(dao::Database &db)
{
    if (!db.tableExists(QStringLiteral("swkon")))
        return;
    for (const QString &kind : IdentyfikatorRodzaje())
        db.execute(QStringLiteral("UPDATE swkon SET SymIde = ? WHERE SymIde = ? COLLATE NOCASE "
                                  "AND SymIde <> ? COLLATE BINARY"),
            { kind, kind, kind });
}

// A file written before the hand-over records existed: every receipt of a pro-forma ("FPRO n z d",
// as the cash link described it) linked to a stored document of another kind was taken over by
// that document. It becomes a record of the one stored pro-forma with that number and issue date;
// with none or several the pro-forma cannot be told and the record is detached (the receipt stays
// the document's, and a delete keeps it linked after its question). Bank lines carry no
// description: nothing tells which were taken over, so none are recorded.
void recordEarlierHandOvers(dao::Database &db)
{
    if (!db.tableExists(QStringLiteral("kadok")) || !db.tableExists(QStringLiteral("fadok")))
        return;
    QList<salesdoc::Przejecie> records;
    query(db,
        QStringLiteral("SELECT kadok.indrka, kadok.rok, kadok.miesiac, kadok.numer, kadok.Dotyczy, "
                       "kadok.ZRejestr, kadok.ZNumer FROM kadok JOIN fadok ON fadok.Indrsp = "
                       "kadok.ZRejestr AND fadok.Numer = kadok.ZNumer WHERE kadok.ZRodzaj = 'SPR' "
                       "AND fadok.Inddok <> 'FPRO' AND substr(kadok.Dotyczy, 1, 5) = 'FPRO ' "
                       "ORDER BY kadok.rowid"),
        {}, [&](const dao::Statement &st) {
            const QString dotyczy = st.text(4);
            const QString proNumer = salesdoc::ProFormyNumer(dotyczy);
            if (proNumer.isEmpty())
                return;
            salesdoc::Przejecie p;
            p.indrsp = qint32(st.integer(5));
            p.numer = st.text(6);
            p.proNumer = proNumer;
            p.kasa << salesdoc::KluczKasowy { qint32(st.integer(0)), int(st.integer(1)),
                int(st.integer(2)), st.text(3) };
            const QDate data = salesdoc::ProFormyData(dotyczy);
            int found = 0;
            query(db,
                QStringLiteral("SELECT Indrsp, Datawyst FROM fadok WHERE Inddok = 'FPRO' AND "
                               "Numer = ?"),
                { proNumer }, [&](const dao::Statement &pf) {
                    if (data.isValid()
                        && QDate::fromString(pf.text(1).left(10), Qt::ISODate) != data)
                        return;
                    p.proIndrsp = qint32(pf.integer(0));
                    ++found;
                });
            if (found != 1) {
                p.proIndrsp = 0;
                p.odlaczony = true;
            }
            records << p;
        });
    for (const salesdoc::Przejecie &p : std::as_const(records))
        salesdoc::PrzejecieZapisz(db, p);
}

} // namespace

void upgradeDatabase(dao::Database &db)
{
    if (!db.isOpen())
        dao::raise(dao::err::ObjectInvalid, kSource);
    dao::Transaction trans(db);
    dao::createCatalog(db);
    const bool przejecia = db.tableExists(salesdoc::PrzejeciaTabela);
    QList<dao::TableDef> existing;
    for (const TableSchema &t : tableSchemas()) {
        // What the catalogue knows of columns other programs added survives the rewrite.
        existing << (db.tableExists(t.def.name) ? db.tableDef(t.def.name) : dao::TableDef());
        upgradeTable(db, t);
    }
    for (const SortKeyColumn &k : sortKeyColumns())
        dao::refreshPolishSortKeys(db, k.table, k.text, k.key);
    mendIdentifierKinds(db);
    if (!przejecia)
        recordEarlierHandOvers(db);
    db.clearDefinitionCache();
    for (int i = 0; i < tableSchemas().size(); ++i)
        dao::writeCatalog(db, catalogueDef(existing.at(i), tableSchemas().at(i)));
    registerProgram(db);
    trans.commit();
    db.clearDefinitionCache();
}

void createOrUpgrade(const QString &path, const QString &password)
{
    dao::OpenOptions options;
    options.password = password;
    options.create = true;
    dao::Database db = dao::Database::open(path, options);
    upgradeDatabase(db);
    db.close();
}

} // namespace dravik
