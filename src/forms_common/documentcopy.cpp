#include "forms_common/documentcopy.h"

#include "core/pointer.h"
#include "platform/ui/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool sameContent(const QString &a, const QString &b)
{
    QFile fa(a);
    QFile fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 16) != fb.read(1 << 16))
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> CopyToDocuments(
    const QString &source, const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? fileName.left(dot) : fileName;
    const QString suffix = dot > 0 ? fileName.mid(dot) : QString();
    QString name = fileName;
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n) {
        if (sameContent(source, dir.filePath(name)))
            return name;
        name = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
    }
    QFile file(source);
    if (file.copy(dir.filePath(name)))
        return name;
    const QString reason = file.errorString();
    PointerDefault();
    vui::msgBox(QStringLiteral("Błąd kopiowania pliku: ") + source, vui::Buttons::Ok,
        vui::Icon::Exclamation, vui::Answer::NoAnswer, reason);
    return std::nullopt;
}
