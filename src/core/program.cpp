#include "core/program.h"

QString ProgramVersionText()
{
    return QStringLiteral("%1.%2.%3")
        .arg(ProgramVersionMajor)
        .arg(ProgramVersionMinor)
        .arg(ProgramVersionRevision);
}
