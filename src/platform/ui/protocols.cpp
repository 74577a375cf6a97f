#include "platform/ui/protocols.h"

namespace vui {

MissingMember::MissingMember(const QString &member)
    : std::runtime_error(QStringLiteral("Obiekt nie obsługuje tej właściwości lub metody (%1)")
                             .arg(member)
                             .toStdString())
    , m_member(member)
{
}

QString MissingMember::description() const
{
    return QStringLiteral("Obiekt nie obsługuje tej właściwości lub metody");
}

void missingMember(const char *member)
{
    throw MissingMember(QString::fromLatin1(member));
}

} // namespace vui
