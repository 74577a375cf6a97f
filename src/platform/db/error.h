#pragma once
// The one error type of the database layer: the number the suite's engine used for the same
// condition (the program's rules test these numbers), a source beginning "DAO" and a Polish
// description that keeps the engine's own message.

#include <QByteArray>
#include <QString>

#include <exception>

struct sqlite3;

namespace dao {

namespace err {
constexpr qint32 InvalidArgument = 3001;
constexpr qint32 UpdateWithoutEdit = 3020;
constexpr qint32 NoCurrentRecord = 3021;
constexpr qint32 DuplicateKey = 3022;
constexpr qint32 FileNotFound = 3024;
constexpr qint32 ReadOnly = 3027;
constexpr qint32 NotValidPassword = 3031;
constexpr qint32 NoTransaction = 3034;
constexpr qint32 OutOfResources = 3035;
constexpr qint32 DiskOrNetwork = 3043;
constexpr qint32 ExclusiveUse = 3045;
constexpr qint32 CorruptFile = 3049;
constexpr qint32 CannotOpen = 3051;
constexpr qint32 SyntaxError = 3075;
constexpr qint32 TableNotFound = 3078;
constexpr qint32 UnknownName = 3061;
constexpr qint32 OrderByRejected = 3138;
constexpr qint32 FieldTooSmall = 3163;
constexpr qint32 DiskFull = 3183;
constexpr qint32 CouldNotUpdateLocked = 3218;
constexpr qint32 LockedByOtherUser = 3260;
constexpr qint32 TableLocked = 3261;
constexpr qint32 ItemNotFound = 3265;
constexpr qint32 FieldRequired = 3314;
constexpr qint32 ZeroLengthNotAllowed = 3315;
constexpr qint32 NotADatabase = 3343;
constexpr qint32 ConversionError = 3421;
constexpr qint32 EngineError = 3146;
constexpr qint32 InvalidBookmark = 3159;
constexpr qint32 RecordDeleted = 3167;
constexpr qint32 ObjectInvalid = 3420;
} // namespace err

class Error : public std::exception {
public:
    Error(qint32 number, QString source, QString description);

    qint32 number() const { return m_number; }
    const QString &source() const { return m_source; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    qint32 m_number;
    QString m_source;
    QString m_description;
    QByteArray m_what;
};

// The Polish description of an error number (empty when the layer does not know it).
QString describe(qint32 number);

// Throws the error with the layer's description, followed by detail when given.
[[noreturn]] void raise(qint32 number, const QString &source, const QString &detail = QString());

// Throws the error that corresponds to an SQLite result code on the connection db.
// context says what was being done ("open", "prepare", "step", "commit") because SQLite's
// codes mean different things at different moments (BUSY at open is exclusive use). The
// description begins with the Polish meaning and ends with SQLite's own (English) text.
[[noreturn]] void raiseSqlite(sqlite3 *db, int rc, const QString &source, const char *context);

// Throws the error of a file that could not be created, written or synced, by the system's error
// number (errno): a full disk, a quota or a file-size limit is 3183, an input/output error 3043,
// anything else 3051. file names the file in the description.
[[noreturn]] void raiseFile(int errorNumber, const QString &source, const QString &file);

} // namespace dao
