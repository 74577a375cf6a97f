#pragma once
// The one error type of the report engine: a number, a source and a Polish description. The
// print-out code sets objects by name and skips a step whose object the design lacks: it catches
// report::Error (number err::NoSuchObject) around that step and goes on.

#include <QByteArray>
#include <QString>

#include <exception>

namespace report {

namespace err {
constexpr qint32 InvalidArgument = 5; // a value the property cannot take
constexpr qint32 NoSuchObject = 9; // no object or section of that name in the design
constexpr qint32 NotSupported = 438; // the object's kind has no such property (text of a line)
constexpr qint32 DesignNotFound = 20500; // no design resource or file of that name
constexpr qint32 InvalidDesign = 20501; // the design file is not a valid design
constexpr qint32 InvalidFormula = 20502; // a formula that cannot be read
constexpr qint32 OutputFailed = 20503; // the PDF or image file cannot be written
constexpr qint32 NoPrinter = 20504; // no printer of that name, or no printer at all
} // namespace err

class Error : public std::exception {
public:
    Error(qint32 number, QString description, QString source = QStringLiteral("Raport"));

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

// The engine's description of the number followed by detail (a name, a path) when given.
[[noreturn]] void raise(qint32 number, const QString &detail = QString());

} // namespace report
