/*
 * Checks names bound for SQL text: isPlainIdentifier walks the characters once, and
 * plainIdentifier hands a name back unchanged or throws through raise.
 */
#include "platform/db/identifier.h"

#include "platform/db/error.h"

namespace dao {

bool isPlainIdentifier(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        const bool rest = letter || (c >= u'0' && c <= u'9') || c == u'_';
        // The first character must be an ASCII letter, so "_a" and "1a" fail while "a_1" passes.
        if (i == 0 ? !letter : !rest)
            return false;
    }
    return true;
}

QString plainIdentifier(const QString &name)
{
    if (!isPlainIdentifier(name))
        raise(err::InvalidArgument, QStringLiteral("Velonis"),
            QStringLiteral("(nazwa: %1)").arg(name));
    return name;
}

} // namespace dao
