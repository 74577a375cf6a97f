/*
 * Throws the report engine's single exception type with a fixed Polish text per error number. It
 * also registers that type with the shared error translator while this file's statics are
 * initialized. raise() picks the text, appends any detail and throws Error, whose constructor
 * formats the what() text once.
 */
#include "platform/report/error.h"

#include "platform/errors/errors.h"

namespace report {

namespace {

// The error reporter shows an engine error under its own number and source ("Raport", 20503),
// as it shows a database error, rather than as an unknown fault numbered 0.
const bool kTranslated = [] {
    verrors::addTranslatorFor<Error>();
    return true;
}();

} // namespace

// m_what is built once, as UTF-8, so what() can return a pointer that lives as long as the object;
// e.g. number 9 with source "Raport" and a detail gives "Raport (9): Raport nie zawiera obiektu o
// nazwie: <detail>".
Error::Error(qint32 number, QString description, QString source)
    : m_number(number)
    , m_source(std::move(source))
    , m_description(std::move(description))
    , m_what(QStringLiteral("%1 (%2): %3").arg(m_source).arg(number).arg(m_description).toUtf8())
{
}

void raise(qint32 number, const QString &detail)
{
    QString text;
    switch (number) {
    case err::InvalidArgument:
        text = QStringLiteral("Nieprawidłowa wartość właściwości");
        break;
    case err::NoSuchObject:
        text = QStringLiteral("Raport nie zawiera obiektu o nazwie");
        break;
    case err::NotSupported:
        text = QStringLiteral("Obiekt raportu nie obsługuje tej właściwości");
        break;
    case err::DesignNotFound:
        text = QStringLiteral("Nie znaleziono szablonu raportu");
        break;
    case err::InvalidDesign:
        text = QStringLiteral("Nieprawidłowy szablon raportu");
        break;
    case err::InvalidFormula:
        text = QStringLiteral("Nieprawidłowa formuła raportu");
        break;
    case err::OutputFailed:
        text = QStringLiteral("Nie można zapisać wydruku");
        break;
    case err::NoPrinter:
        text = QStringLiteral("Nie znaleziono drukarki");
        break;
    // Any number not listed, including one outside err, gets the generic text but keeps its own
    // number.
    default:
        text = QStringLiteral("Błąd raportu");
        break;
    }
    if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    throw Error(number, text);
}

} // namespace report
