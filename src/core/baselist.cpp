#include "core/baselist.h"

#include "core/basecheck.h"
#include "core/connection.h"
#include "core/pointer.h"
#include "core/program.h"
#include "core/regstore.h"
#include "core/shortlist.h"
#include "forms_common/inputdialogs.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kellist.h"
#include "platform/ui/prompts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

QList<BaseListItem> BaseList;
QStringList BaseKeyNames;

namespace {

BaseListHooks &hooks()
{
    static BaseListHooks h;
    return h;
}

vui::KelCombo *selector()
{
    vui::MainWindowHost *h = vui::host();
    return h ? h->cmbBaza() : nullptr;
}

BaseListItem *entryAt(int position)
{
    if (position < 0 || position >= BaseList.size())
        return nullptr;
    return &BaseList[position];
}

// The path under which the selector (or, without a main window, the list) already offers the
// file at path: the same file counts however it is reached (a linked folder, "..", a second
// mount), as in the shortlist. "" when it is not offered.
QString offeredAs(vui::KelCombo *c, const QString &path)
{
    for (const BaseListItem &item : std::as_const(BaseList))
        if (ShortlistSameFile(item.Path, path))
            return item.Path;
    if (c && c->Exists(path))
        return path;
    return QString();
}

// Stored paths may come from Windows stations.
QString normalizedPath(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// A failing step is skipped and the next one runs.
template <class Step> void step(Step &&s)
{
    try {
        s();
    } catch (const std::exception &) {
    }
}

QString shownName(const BaseListItem &item)
{
    return item.Entry.isEmpty() ? BaseNameWithoutExt(item.Name) : item.Entry;
}

// An empty path goes on to its check (which refuses it silently) instead of the question.
bool filePresent(const QString &path)
{
    return path.isEmpty() || QFileInfo::exists(path);
}

// Offers a checked database. A database already offered (under this path or another one of the
// same file) keeps its place and its name but takes what this check learned: the password that
// opened the file now, its read-only flag and the user who just logged in (another station may
// have changed the password meanwhile). A new entry is selected when select is set. Answers the
// path under which the selector offers the file.
QString offer(vui::KelCombo *c, const BaseListItem &checked, bool select)
{
    const QString existing = offeredAs(c, checked.Path);
    if (existing.isEmpty()) {
        if (c)
            c->AddEntry(checked.Path, checked.Entry);
        BaseList << checked;
        if (c && select)
            c->setValue(checked.Path);
        return checked.Path;
    }
    for (BaseListItem &item : BaseList) {
        if (item.Path == existing) {
            item.Password = checked.Password;
            item.ReadOnly = checked.ReadOnly;
            item.UserCode = checked.UserCode;
        }
    }
    return existing;
}

// Reads and checks one shortlist entry; true when its database (or its replica) passed.
bool readEntry(const QString &name)
{
    vui::KelCombo *c = selector();
    const QString key = RegKeyBazy + QLatin1Char('\\') + name;
    const QString path = normalizedPath(RegRead(key, QStringLiteral("Folder"), QString()));
    const QString aktywna = RegRead(key, QStringLiteral("Aktywna"), QString());
    if (aktywna != QLatin1String("1"))
        return false;
    const QString fileName = BaseFileName(path);
    QString password;
    bool readOnly = false;
    QString userCode;

    if (filePresent(path)) {
        StatusText(QStringLiteral("Sprawdzanie bazy ") + fileName + QStringLiteral("..."));
        if (!BaseCheck(path, password, readOnly, userCode, true, false, true))
            return false;
        offer(c, BaseListItem { fileName, path, password, readOnly, userCode, false, name }, true);
        // The entry's schedule decides whether each runs.
        step([&] {
            if (hooks().baseDefrag)
                hooks().baseDefrag(path, password, false);
        });
        step([&] {
            if (hooks().baseToArchiw)
                hooks().baseToArchiw(path, password, false);
        });
        return true;
    }

    if (RegRead(key, QStringLiteral("Replika"), QString()) == QLatin1String("1")) {
        const QString otworz = RegRead(key, QStringLiteral("Replika otworz"), QString());
        const QString folder
            = normalizedPath(RegRead(key, QStringLiteral("Replika folder"), QString()));
        const QString replica = folder + QStringLiteral("/Replika ") + fileName;
        if (!QFileInfo::exists(replica) || otworz != QLatin1String("1"))
            return false;
        StatusText(QStringLiteral("Sprawdzanie repliki bazy ") + fileName + QStringLiteral("..."));
        if (!BaseCheck(replica, password, readOnly, userCode, true, false, true))
            return false;
        offer(c,
            BaseListItem { QStringLiteral("Replika ") + fileName, replica, password, readOnly,
                userCode, true, QStringLiteral("Replika ") + name },
            true);
        return true;
    }

    const vui::Answer answer = vui::msgBox(
        BaseMissingQuestion(path), vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No);
    if (answer == vui::Answer::Yes && !RegKeyDeleteTree(RegKeyBazy, name))
        vui::msgBox(BaseKeyDeleteFailed, vui::Buttons::Ok, vui::Icon::None);
    return false;
}

} // namespace

QString BaseMissingQuestion(const QString &path)
{
    return QStringLiteral("Brak dostępu do pliku bazy: %1. Sprawdź plik, dysk lub połączenie "
                          "sieciowe. Usunąć wskazanie do bazy?")
        .arg(path);
}

void BaseListHooksInstall(BaseListHooks h)
{
    hooks() = std::move(h);
}

BaseListItem *BaseListCurrent()
{
    vui::KelCombo *c = selector();
    return c ? entryAt(c->listIndex()) : nullptr;
}

bool BaseListRead()
{
    StatusText(BaseListReadStatus);
    PointerHourglass();
    bool result = false;
    for (const QString &name : std::as_const(BaseKeyNames)) {
        // Every entry is tried; its own failure only skips it.
        step([&] {
            if (readEntry(name))
                result = true;
        });
    }
    step([] {
        const QString baza = RegParProgRead(QStringLiteral("Baza"), QString());
        if (vui::KelCombo *c = selector(); c && !baza.isEmpty())
            c->setText(baza);
    });
    if (vui::MainWindowHost *h = vui::host())
        h->setStatusText(QString());
    PointerDefault();
    return result;
}

bool BaseOpen(vui::KelCombo &cmbBaza, QWidget *mainWindow)
{
    const QString workingFolder = QDir::currentPath();
    vui::FileRequest request;
    request.mode = vui::FileMode::Open;
    request.title = QStringLiteral("Wskaż bazę danych programu ") + ProgramTitle;
    request.initialDir = RegSettings().FolderBaza;
    request.fileName = QStringLiteral("*.db");
    request.filters = { { QStringLiteral("Baza danych"), QStringLiteral("*.db") } };
    const std::optional<QString> chosen = vui::prompts().file(request, mainWindow);
    if (!chosen)
        return false;

    bool result = false;
    step([&] {
        const QString path = *chosen;
        if (path.isEmpty())
            return;
        QString password;
        bool readOnly = false;
        QString userCode;
        if (!BaseCheck(path, password, readOnly, userCode, true, true, true))
            return;
        // A file of the same name as another offered or listed file is shown under a name of its
        // own ("Firma (2)"): the name keys its shortlist entry.
        const QString shown = BaseEntryName(path);
        const bool added = offeredAs(&cmbBaza, path).isEmpty();
        const QString offeredPath = offer(&cmbBaza,
            BaseListItem { BaseFileName(path), path, password, readOnly, userCode, false, shown },
            false);
        // Asked only for a file the shortlist does not name yet: adding an entry that exists would
        // only reset its schedule.
        if (added && !shown.startsWith(QStringLiteral("Replika"))
            && ShortlistEntryOf(path).isEmpty()) {
            const vui::Answer answer
                = vui::msgBox(QStringLiteral("Dodać bazę: %1 do podręcznej listy baz?").arg(shown),
                    vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::NoAnswer, QString(),
                    mainWindow);
            if (answer == vui::Answer::Yes)
                RegBaseKeySave(shown, path);
        }
        cmbBaza.setBlockClick(true);
        cmbBaza.setValue(offeredPath);
        cmbBaza.setBlockClick(false);
        result = true;
        if (!BaseConnected) {
            if (const BaseListItem *entry = entryAt(cmbBaza.listIndex()))
                BaseConnect(offeredPath, entry->Password, entry->ReadOnly, false);
        }
        // The database commands follow the connection: a failed one leaves them off.
        if (hooks().menuDostepne)
            hooks().menuDostepne(BaseConnected);
    });
    cmbBaza.setBlockClick(false);
    QDir::setCurrent(workingFolder);
    PointerDefault();
    return result;
}

void BaseListToControl(vui::KelCombo &control)
{
    control.Clear();
    for (const BaseListItem &item : std::as_const(BaseList))
        control.AddEntry(item.Path, shownName(item));
}

void BaseListToControl(vui::KelList &control)
{
    control.Clear();
    for (const BaseListItem &item : std::as_const(BaseList))
        control.AddEntry(item.Path, shownName(item));
}

void BaseListEntryRenamed(const QString &oldName, const QString &newName)
{
    const QString replica = QStringLiteral("Replika ");
    bool changed = false;
    for (BaseListItem &item : BaseList) {
        if (item.Entry.compare(oldName, Qt::CaseInsensitive) == 0) {
            item.Entry = newName;
            changed = true;
        } else if (item.Entry.compare(replica + oldName, Qt::CaseInsensitive) == 0) {
            item.Entry = replica + newName;
            changed = true;
        }
    }
    vui::KelCombo *c = selector();
    if (!changed || !c)
        return;
    const QVariant selected = c->Value();
    const bool blocked = c->blockClick();
    c->setBlockClick(true);
    BaseListToControl(*c);
    c->setValue(selected);
    c->setBlockClick(blocked);
}

void MenuReplikaEnable()
{
    vui::MainWindowHost *h = vui::host();
    if (!h)
        return;
    bool on = false;
    step([&] {
        const QString shown = h->cmbBaza() ? h->cmbBaza()->Text() : QString();
        if (BaseConnected && !shown.contains(QStringLiteral("Replika")))
            on = RegRead(
                     RegKeyBazy + QLatin1Char('\\') + shown, QStringLiteral("Replika"), QString())
                == QLatin1String("1");
    });
    for (QAction *a : h->toolButtons())
        if (a && a->toolTip().contains(QStringLiteral("replik")))
            a->setEnabled(on);
    for (const char *name : { "mnuNarzRepUtworz", "mnuNarzRepWczytaj" })
        if (QAction *a = h->action(QString::fromLatin1(name)))
            a->setEnabled(on);
}
