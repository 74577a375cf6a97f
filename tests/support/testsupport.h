#pragma once
// Helpers every test program may use.

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A scratch folder removed when the test ends; also points XDG_CONFIG_HOME at it so that no
// test reads or writes the user's own settings.
class ScratchDir {
public:
    ScratchDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport
