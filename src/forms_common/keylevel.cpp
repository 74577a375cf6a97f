#include "forms_common/keylevel.h"

QString KeyLevel(const QString &name)
{
    QString level = name;
    level.replace(QLatin1Char('%'), QLatin1String("%25"));
    level.replace(QLatin1Char('\\'), QLatin1String("%5C"));
    return level;
}

QString KeyLevelName(const QString &level)
{
    QString name;
    name.reserve(level.size());
    for (qsizetype i = 0; i < level.size(); ++i) {
        const QStringView rest = QStringView(level).mid(i);
        if (rest.startsWith(QLatin1String("%5C"), Qt::CaseInsensitive)) {
            name += QLatin1Char('\\');
            i += 2;
        } else if (rest.startsWith(QLatin1String("%25"))) {
            name += QLatin1Char('%');
            i += 2;
        } else {
            name += level.at(i);
        }
    }
    return name;
}
