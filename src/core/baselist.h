#pragma once
// The databases offered in the main window's database selector: read from the shortlist and
// checked at start, added later with the Open command. BaseList keeps, for every entry of the
// selector and in the same order, what its check learned (password, read-only flag, user).

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace vui {
class KelCombo;
class KelList;
} // namespace vui

struct BaseListItem {
    QString Name; // the file name with its extension; "Replika " + name for a replica
    QString Path; // the full path; the entry's value in the selector
    QString Password;
    bool ReadOnly = false;
    QString UserCode;
    bool IsReplica = false;
    // The name the selector shows: the shortlist entry's name ("Replika " + it for a replica), or
    // the name a file opened with the Open command was given. Unique among the entries, it keys
    // the entry's schedule and names its copies and working files (shortlist.h).
    QString Entry;
};

// Entry i is the selector's entry at position i (counted from 0 here).
extern QList<BaseListItem> BaseList;
// The names of the shortlist's entries, read at start.
extern QStringList BaseKeyNames;

// The entry of the database chosen in the main window's selector; nullptr when none.
BaseListItem *BaseListCurrent();

// Checks every active shortlist entry and offers those that pass; true when one passed.
bool BaseListRead();
// The Open command: a database chosen in the file dialog, checked, offered and selected.
bool BaseOpen(vui::KelCombo &cmbBaza, QWidget *mainWindow);
// Refills a selector (or a list) from BaseList: value = path, text = the entry's name (the file
// name without ".db" for an entry that has none).
void BaseListToControl(vui::KelCombo &control);
void BaseListToControl(vui::KelList &control);
// After a shortlist entry was renamed: the databases offered under its name (and its replica's)
// take the new one, and the main window's selector shows it, its selection kept.
void BaseListEntryRenamed(const QString &oldName, const QString &newName);
// Switches the (hidden) replica commands by the open entry's "Replika" value.
void MenuReplikaEnable();

// What the reading at start and the Open command need from other parts of the program, set at
// start: the scheduled compaction and copy (administration) and the switch of the
// database-dependent commands (start-up). Unset hooks are skipped.
struct BaseListHooks {
    std::function<void(const QString &path, const QString &password, bool forced)> baseDefrag;
    std::function<void(const QString &path, const QString &password, bool forced)> baseToArchiw;
    std::function<void(bool enabled)> menuDostepne;
};
void BaseListHooksInstall(BaseListHooks hooks);

// Texts and names.
inline const QString BaseListReadStatus = QStringLiteral("Odczyt danych z podręcznej listy baz...");
QString BaseMissingQuestion(const QString &path);
inline const QString BaseKeyDeleteFailed = QStringLiteral("Błąd usuwania klucza bazy z rejestru.");
