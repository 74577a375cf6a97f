#include "forms_common/attachpaths.h"

#include "platform/shell/shell.h"

QString ZrodloDisplayName(const QString &path)
{
    const qsizetype slash
        = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    const QString file = path.mid(slash + 1);
    const qsizetype dot = file.indexOf(QLatin1Char('.'));
    return dot < 0 ? file : file.left(dot);
}

QString ZrodloTokenPath(const QString &fileName)
{
    return kDokumentyToken + QLatin1Char('\\') + fileName;
}

QString ZrodloResolve(const QString &stored, const QString &folderDokumenty)
{
    QString path = stored;
    path.replace(kDokumentyToken, folderDokumenty);
    return vshell::normalizePath(path);
}
