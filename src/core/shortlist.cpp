#include "core/shortlist.h"

#include "core/basecheck.h"
#include "core/baselist.h"
#include "core/regstore.h"
#include "platform/settings/store.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

const QString kFolder = QStringLiteral("Folder");

QString keyOf(const QString &name)
{
    return RegKeyBazy + QLatin1Char('\\') + name;
}

// The stored path of an entry as this station reads it; "" when the entry has none.
QString folderOf(const QString &name)
{
    const QVariant v = RegKeyValueQuery(keyOf(name), kFolder);
    return v.isValid() ? v.toString().trimmed() : QString();
}

QStringList keyNames()
{
    QStringList names;
    RegSubkeysList(RegKeyBazy, names);
    return names;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name a database offered in this run shows, "" when the file is not offered.
QString offeredName(const QString &path)
{
    for (const BaseListItem &item : std::as_const(BaseList)) {
        if (!item.Entry.isEmpty() && ShortlistSameFile(item.Path, path))
            return item.Entry;
    }
    return QString();
}

// Whether another file is offered in this run under the name.
bool offeredForAnother(const QString &name, const QString &path)
{
    for (const BaseListItem &item : std::as_const(BaseList)) {
        if (sameName(item.Entry, name) && !ShortlistSameFile(item.Path, path))
            return true;
    }
    return false;
}

bool nameAccepted(const QString &name)
{
    return !name.trimmed().isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

bool ShortlistSameFile(const QString &a, const QString &b)
{
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return false;
    const auto plain = [](QString p) {
        return QDir::cleanPath(p.trimmed().replace(QLatin1Char('\\'), QLatin1Char('/')));
    };
    const QString pa = plain(a);
    const QString pb = plain(b);
    if (pa == pb)
        return true;
    const QString ca = QFileInfo(pa).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(pb).canonicalFilePath();
}

QString ShortlistEntryOf(const QString &path)
{
    for (const QString &name : keyNames()) {
        if (ShortlistSameFile(folderOf(name), path))
            return name;
    }
    return QString();
}

QString ShortlistFreeName(const QString &wanted, const QString &path)
{
    const QStringList keys = keyNames();
    const auto used = [&](const QString &name) {
        for (const QString &key : keys) {
            if (sameName(key, name) && !ShortlistSameFile(folderOf(key), path))
                return true;
        }
        return offeredForAnother(name, path);
    };
    QString name = wanted;
    for (int n = 2; used(name); ++n)
        name = QStringLiteral("%1 (%2)").arg(wanted).arg(n);
    return name;
}

QString BaseEntryName(const QString &path)
{
    const QString offered = offeredName(path);
    if (!offered.isEmpty())
        return offered;
    const QString listed = ShortlistEntryOf(path);
    if (!listed.isEmpty())
        return listed;
    const QString first = BaseNameWithoutExt(BaseFileName(path));
    if (RegKeyExists(keyOf(first)) && folderOf(first).isEmpty() && !offeredForAnother(first, path))
        return first;
    return ShortlistFreeName(first, path);
}

QString ShortlistAdd(const QString &path)
{
    const QString name = BaseEntryName(path);
    RegBaseKeySave(name, path);
    return name;
}

void ShortlistClaim(const QString &entryName, const QString &path)
{
    if (RegKeyExists(keyOf(entryName)) && folderOf(entryName).isEmpty())
        RegSave(keyOf(entryName), kFolder, path);
}

bool ShortlistRename(const QString &oldName, const QString &newName)
{
    if (!nameAccepted(newName) || !RegKeyExists(keyOf(oldName)))
        return false;
    if (!sameName(oldName, newName) && offeredForAnother(newName, folderOf(oldName)))
        return false;
    // The store refuses a name another key already has.
    return vsettings::store().renameKey(keyOf(oldName), newName);
}

dao::DatabaseSign ShortlistDatabaseSign(const QString &path)
{
    return dao::databaseSign(path, [](const QString &file) {
        for (const BaseListItem &item : BaseList) {
            if (ShortlistSameFile(item.Path, file))
                return true;
        }
        try {
            return !ShortlistEntryOf(file).isEmpty();
        } catch (const vsettings::Error &) {
            return false;
        }
    });
}
