#include "platform/db/error.h"

#include <cerrno>
#include <sqlite3.h>

namespace dao {

Error::Error(qint32 number, QString source, QString description)
    : m_number(number)
    , m_source(std::move(source))
    , m_description(std::move(description))
    , m_what(QStringLiteral("%1 (%2): %3").arg(m_number).arg(m_source, m_description).toUtf8())
{
}

QString describe(qint32 number)
{
    switch (number) {
    case err::InvalidArgument:
        return QStringLiteral("Nieprawidłowy argument.");
    case err::UpdateWithoutEdit:
        return QStringLiteral(
            "Aktualizacja lub anulowanie aktualizacji bez wywołania AddNew lub Edit.");
    case err::NoCurrentRecord:
        return QStringLiteral("Brak bieżącego rekordu.");
    case err::DuplicateKey:
        return QStringLiteral(
            "Zmiany, których zażądano w tabeli, nie zostały wprowadzone, ponieważ spowodowałyby "
            "powtórzenie wartości w indeksie, kluczu podstawowym lub relacji.");
    case err::FileNotFound:
        return QStringLiteral("Nie można odnaleźć pliku bazy danych.");
    case err::ReadOnly:
        return QStringLiteral(
            "Nie można aktualizować. Baza danych lub obiekt jest tylko do odczytu.");
    case err::NotValidPassword:
        return QStringLiteral("Nieprawidłowe hasło.");
    case err::NoTransaction:
        return QStringLiteral("Próba zatwierdzenia lub wycofania transakcji bez jej rozpoczęcia.");
    case err::OutOfResources:
        return QStringLiteral("Przekroczono zasoby systemowe (brak pamięci).");
    case err::DiskOrNetwork:
        return QStringLiteral("Błąd dysku lub sieci.");
    case err::ExclusiveUse:
        return QStringLiteral("Plik bazy danych jest w wyłącznym użyciu innego użytkownika.");
    case err::CorruptFile:
        return QStringLiteral("Nie można otworzyć bazy danych. Plik może być uszkodzony.");
    case err::CannotOpen:
        return QStringLiteral("Nie można otworzyć pliku bazy danych.");
    case err::SyntaxError:
        return QStringLiteral("Błąd składni w wyrażeniu kwerendy.");
    case err::TableNotFound:
        return QStringLiteral("Nie można odnaleźć tabeli lub kwerendy wejściowej.");
    case err::UnknownName:
        return QStringLiteral("Nieznana nazwa pola lub za mało parametrów.");
    case err::OrderByRejected:
        return QStringLiteral("Błąd składni w klauzuli ORDER BY.");
    case err::FieldTooSmall:
        return QStringLiteral("Pole jest za małe, aby przyjąć wprowadzaną ilość danych.");
    case err::DiskFull:
        return QStringLiteral("Brak miejsca na dysku.");
    case err::CouldNotUpdateLocked:
        return QStringLiteral("Nie można zaktualizować; obecnie zablokowane.");
    case err::LockedByOtherUser:
        return QStringLiteral("Nie można zaktualizować; zablokowane przez innego użytkownika.");
    case err::TableLocked:
        return QStringLiteral("Tabela jest zablokowana przez innego użytkownika.");
    case err::ItemNotFound:
        return QStringLiteral("Nie odnaleziono elementu w tej kolekcji.");
    case err::FieldRequired:
        return QStringLiteral("Pole nie może zawierać wartości Null.");
    case err::ZeroLengthNotAllowed:
        return QStringLiteral("Pole nie może być ciągiem o zerowej długości.");
    case err::NotADatabase:
        return QStringLiteral("Nierozpoznany format bazy danych.");
    case err::ConversionError:
        return QStringLiteral("Błąd konwersji typu danych.");
    case err::InvalidBookmark:
        return QStringLiteral("Nieprawidłowa zakładka.");
    case err::RecordDeleted:
        return QStringLiteral("Rekord został usunięty.");
    case err::ObjectInvalid:
        return QStringLiteral("Obiekt jest nieprawidłowy lub nie jest już ustawiony.");
    case err::EngineError:
        return QStringLiteral("Błąd silnika bazy danych.");
    default:
        return QString();
    }
}

void raise(qint32 number, const QString &source, const QString &detail)
{
    QString text = describe(number);
    if (!detail.isEmpty())
        text = text.isEmpty() ? detail : text + QLatin1Char(' ') + detail;
    throw Error(number, source, text);
}

namespace {

// The Polish meaning of an SQLite code that has no error number of its own, told after the
// engine's general description.
QString meaningOf(int primary)
{
    switch (primary) {
    case SQLITE_INTERNAL:
        return QStringLiteral("Błąd wewnętrzny silnika bazy danych.");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Brak uprawnień dostępu.");
    case SQLITE_ABORT:
    case SQLITE_INTERRUPT:
        return QStringLiteral("Operacja została przerwana.");
    case SQLITE_PROTOCOL:
        return QStringLiteral("Błąd blokowania pliku bazy danych.");
    case SQLITE_SCHEMA:
        return QStringLiteral("Struktura bazy danych zmieniła się w trakcie operacji.");
    case SQLITE_NOLFS:
        return QStringLiteral("Plik bazy danych jest zbyt duży dla systemu plików.");
    case SQLITE_FORMAT:
    case SQLITE_NOTFOUND:
    case SQLITE_EMPTY:
        return QStringLiteral("Nieprawidłowe wywołanie silnika bazy danych.");
    default:
        return QString();
    }
}

} // namespace

void raiseFile(int errorNumber, const QString &source, const QString &file)
{
    qint32 number = err::CannotOpen;
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        number = err::DiskFull;
        break;
    case EIO:
        number = err::DiskOrNetwork;
        break;
    default:
        break;
    }
    raise(number, source, QStringLiteral("(%1)").arg(file));
}

namespace {

// The error number of an SQLite code at a moment of the work (see raiseSqlite).
qint32 numberOf(int rc, const QString &message, const char *context)
{
    switch (rc & 0xFF) {
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_NOTNULL)
            return err::FieldRequired;
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY
            || message.contains(QLatin1String("UNIQUE")))
            return err::DuplicateKey;
        return err::InvalidArgument;
    case SQLITE_BUSY:
        if (qstrcmp(context, "open") == 0)
            return err::ExclusiveUse;
        if (qstrcmp(context, "begin") == 0)
            return err::LockedByOtherUser;
        return err::CouldNotUpdateLocked;
    case SQLITE_LOCKED:
        return err::TableLocked;
    case SQLITE_READONLY:
        return err::ReadOnly;
    case SQLITE_CANTOPEN:
        return err::CannotOpen;
    case SQLITE_NOTADB:
        return err::NotADatabase;
    case SQLITE_CORRUPT:
        return err::CorruptFile;
    case SQLITE_FULL:
        return err::DiskFull;
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
    case SQLITE_TOOBIG:
        return err::InvalidArgument;
    case SQLITE_NOMEM:
        return err::OutOfResources;
    case SQLITE_IOERR:
        return rc == SQLITE_IOERR_NOMEM ? err::OutOfResources : err::DiskOrNetwork;
    case SQLITE_ERROR:
        if (message.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive))
            return err::OrderByRejected;
        if (message.startsWith(QLatin1String("no such table")))
            return err::TableNotFound;
        if (message.startsWith(QLatin1String("no such column")))
            return err::UnknownName;
        if (message.contains(QLatin1String("syntax error")))
            return err::SyntaxError;
        return err::EngineError;
    default:
        return err::EngineError;
    }
}

// Codes whose own text a failing function (the export of a compaction, for one) passes on under
// the general code.
const int kTextCodes[]
    = { SQLITE_FULL, SQLITE_IOERR, SQLITE_NOMEM, SQLITE_CORRUPT, SQLITE_NOTADB, SQLITE_CANTOPEN,
          SQLITE_READONLY, SQLITE_PERM, SQLITE_INTERRUPT, SQLITE_NOLFS, SQLITE_PROTOCOL };

} // namespace

void raiseSqlite(sqlite3 *db, int rc, const QString &source, const char *context)
{
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    QString detail = QStringLiteral("(SQLite %1: %2)").arg(rc).arg(message);
    qint32 number = numberOf(rc, message, context);
    int meaning = rc & 0xFF;
    if (number == err::EngineError) {
        for (const int code : kTextCodes) {
            if (message == QString::fromUtf8(sqlite3_errstr(code))) {
                number = numberOf(code, message, context);
                meaning = code;
                break;
            }
        }
    }
    // What the code means comes first; the engine's own English text closes the description.
    if (number == err::EngineError && !meaningOf(meaning).isEmpty())
        detail = meaningOf(meaning) + QLatin1Char(' ') + detail;
    raise(number, source, detail);
}

} // namespace dao
