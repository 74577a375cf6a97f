#pragma once
// The program's identity: title, product name of its own errors, version.

#include <QString>

inline const QString ProgramTitle = QStringLiteral("Velonis VAT");
// The source of the program's own errors.
inline const QString ProgramProduct = QStringLiteral("Velonis");
// This program's code in the suite's program table.
inline const QString ProgramCode = QStringLiteral("FA");

constexpr int ProgramVersionMajor = 2;
constexpr int ProgramVersionMinor = 17;
constexpr int ProgramVersionRevision = 0;

// "2.17.0"
QString ProgramVersionText();
