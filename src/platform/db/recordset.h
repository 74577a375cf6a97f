#pragma once
// Rows of a query held in memory, with the engine's cursor rules: BOF/EOF, move, find,
// bookmarks, and for a recordset over one table AddNew/Edit/Update/Delete.
// A Recordset is a shared handle: copies refer to the same rows and cursor.

#include "platform/db/value.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace dao {

class Database;
struct RecordsetImpl;

using Bookmark = int;

enum class EditMode { None, Edit, AddNew };

// What a field of a recordset knows about itself.
struct FieldInfo {
    QString name; // the column's name in the result
    FieldType type = FieldType::Unknown;
    int size = 0;
    QString sourceTable; // empty for an expression
    QString sourceField;
    QString validationText;
    bool required = false;
    bool allowZeroLength = true;
};

class Recordset {
public:
    Recordset() = default;

    bool isOpen() const;
    void close();
    bool updatable() const;

    int fieldCount() const;
    int fieldIndex(const QString &name) const; // case-insensitive; -1 when missing
    const FieldInfo &fieldInfo(int index) const;
    const FieldInfo &fieldInfo(const QString &name) const; // 3265 when missing

    // Values of the current row (of the edit buffer during AddNew/Edit); 3021 without one.
    QVariant value(int index) const;
    QVariant value(const QString &name) const;
    QVariant operator[](const QString &name) const { return value(name); }
    bool isNull(const QString &name) const { return value(name).isNull(); }

    bool bof() const;
    bool eof() const;
    int recordCount() const;
    int absolutePosition() const; // 0-based among the rows; -1 at BOF/EOF
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    Bookmark bookmark() const; // 3021 without a current row
    void setBookmark(Bookmark mark);

    using Predicate = std::function<bool(const Recordset &)>;
    // Finds set NoMatch and leave the current row unchanged when nothing matches.
    bool findFirst(const Predicate &p);
    bool findLast(const Predicate &p);
    bool findNext(const Predicate &p);
    bool findPrevious(const Predicate &p);
    bool noMatch() const;

    void requery();

    // Updates (recordsets opened with Database::openTable only; 3027 otherwise).
    void addNew();
    void edit();
    void setValue(const QString &name, const QVariant &value);
    void setValue(int index, const QVariant &value);
    void update();
    void cancelUpdate();
    void deleteRecord();
    EditMode editMode() const;
    Bookmark lastModified() const; // the row written by the last Update
    QString tableName() const;

private:
    explicit Recordset(std::shared_ptr<RecordsetImpl> impl)
        : d(std::move(impl))
    {
    }
    friend class Database;
    std::shared_ptr<RecordsetImpl> d;
};

} // namespace dao
