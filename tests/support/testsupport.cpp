#include "support/testsupport.h"

#include <QDir>

namespace testsupport {

ScratchDir::ScratchDir()
{
    const QString config = m_dir.filePath(QStringLiteral("config"));
    QDir().mkpath(config);
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
}

} // namespace testsupport
