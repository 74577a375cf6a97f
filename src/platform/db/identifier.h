#pragma once
// Table and column names are put into SQL text (they cannot be bound), so they come from the
// program's fixed lists only; this check is the last guard that a name handed down through
// several procedures is still a plain identifier and cannot change what the statement does.

#include <QString>

namespace dao {

// True for a letter followed by letters, digits and underscores (ASCII only).
bool isPlainIdentifier(const QString &name);
// The name itself when it is plain; otherwise throws dao::Error 3001 naming it.
QString plainIdentifier(const QString &name);

} // namespace dao
