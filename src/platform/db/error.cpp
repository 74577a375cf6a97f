#include "platform/db/error.h"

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

void raiseSqlite(sqlite3 *db, int rc, const QString &source, const char *context)
{
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    const QString detail = QStringLiteral("(SQLite %1: %2)").arg(rc).arg(message);
    const int primary = rc & 0xFF;
    const bool opening = qstrcmp(context, "open") == 0;
    qint32 number = err::EngineError;
    switch (primary) {
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_NOTNULL)
            number = err::FieldRequired;
        else if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY
            || message.contains(QLatin1String("UNIQUE")))
            number = err::DuplicateKey;
        else
            number = err::InvalidArgument;
        break;
    case SQLITE_BUSY:
        if (opening)
            number = err::ExclusiveUse;
        else if (qstrcmp(context, "begin") == 0)
            number = err::LockedByOtherUser;
        else
            number = err::CouldNotUpdateLocked;
        break;
    case SQLITE_LOCKED:
        number = err::TableLocked;
        break;
    case SQLITE_READONLY:
        number = err::ReadOnly;
        break;
    case SQLITE_CANTOPEN:
        number = err::CannotOpen;
        break;
    case SQLITE_NOTADB:
        number = err::NotADatabase;
        break;
    case SQLITE_CORRUPT:
        number = err::CorruptFile;
        break;
    case SQLITE_FULL:
        number = err::DiskFull;
        break;
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
    case SQLITE_TOOBIG:
        number = err::InvalidArgument;
        break;
    case SQLITE_ERROR:
        if (message.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive))
            number = err::OrderByRejected;
        else if (message.startsWith(QLatin1String("no such table")))
            number = err::TableNotFound;
        else if (message.startsWith(QLatin1String("no such column")))
            number = err::UnknownName;
        else if (message.contains(QLatin1String("syntax error")))
            number = err::SyntaxError;
        break;
    default:
        break;
    }
    raise(number, source, detail);
}

} // namespace dao
