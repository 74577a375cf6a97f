#include "core/user.h"

#include "core/access.h"
#include "core/basecheck.h"
#include "core/baselist.h"
#include "core/basepar.h"
#include "core/connection.h"
#include "core/program.h"
#include "core/trap.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/prompts.h"

#include <QAction>
#include <QSet>

#include <optional>

QString UserCode;
QString UserFullName;
bool UserAdmin = false;
QString UserRights;

namespace {

BaseSetUserHooks &hooks()
{
    static BaseSetUserHooks h;
    return h;
}

bool g_accessInstalled = false;
// Set by BaseSetUser when the administrator took the user's access away while he was working:
// no register grant left behind in dbpar lifts his view-only level.
bool g_accessWithdrawn = false;
// The user the stand-by identity stands in for (deleted or recoded while he was working); empty
// while a real user is current.
QString g_standingInFor;
// The databases (path and user code) whose user was told in this run that his access is gone:
// he is told once, not at every switch of database or reconnection.
QSet<QString> g_toldWithdrawn;
// The users (path and code) found in their database in this run: one missing later was deleted
// while he worked. A code never found (a file without users, an entry left from an earlier run)
// gets the stand-by identity without a message.
QSet<QString> g_foundInRun;

const QString kStandByCode = QStringLiteral("AD");
const QString kStandByName = QStringLiteral("Administrator Programu");
const QString kDefaultRights = QStringLiteral("E+W");
const QString kViewOnly = QStringLiteral("P");

// The main window's commands; a command the main window does not have is passed over.
void enableAction(const QString &name, bool enabled)
{
    vui::MainWindowHost *h = vui::host();
    if (!h)
        return;
    if (QAction *a = h->action(name))
        a->setEnabled(enabled);
}

void checkAction(const QString &name, bool checked)
{
    vui::MainWindowHost *h = vui::host();
    if (!h)
        return;
    if (QAction *a = h->action(name)) {
        a->setCheckable(true);
        a->setChecked(checked);
    }
}

void enableToolButtons(const QString &toolTip, bool enabled)
{
    vui::MainWindowHost *h = vui::host();
    if (!h)
        return;
    for (QAction *a : h->toolButtons())
        if (a && a->toolTip() == toolTip)
            a->setEnabled(enabled);
}

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

bool yes(const QVariant &v)
{
    return !v.isNull() && v.toBool();
}

// The displayed name of the open database in the selector.
QString selectorText()
{
    vui::MainWindowHost *h = vui::host();
    vui::KelCombo *c = h ? h->cmbBaza() : nullptr;
    return c ? c->Text() : QString();
}

} // namespace

void BaseSetUserHooksInstall(BaseSetUserHooks h)
{
    hooks() = std::move(h);
}

QString UserRightsOf(const QVariant &poziom)
{
    return poziom.isNull() ? kViewOnly : poziom.toString();
}

bool UserReadOnlyRule(const QString &rights, bool entryReadOnly, const QString &table,
    qint32 number, const QString &uprList)
{
    bool r = rights.contains(QLatin1Char('P')) || entryReadOnly;
    if (!table.isEmpty()) {
        const QChar access = AccessOf(uprList, QString(), number);
        // An edit grant lifts the level's "P", never the database's read-only flag.
        if (access == QLatin1Char('e'))
            r = entryReadOnly;
        else if (access == QLatin1Char('p'))
            r = true;
        if (number == 0)
            return true;
    }
    return r;
}

bool UserEntryReadOnly()
{
    const BaseListItem *entry = BaseListCurrent();
    if (!entry)
        return true;
    return entry->ReadOnly || (BaseConnected && BaseReadOnlyMode);
}

bool UserReadOnly(const QString &table, qint32 number)
{
    if (!BaseListCurrent() || g_accessWithdrawn)
        return true;
    const bool entryReadOnly = UserEntryReadOnly();
    QString upr;
    if (!table.isEmpty() && number != 0 && BaseConnected) {
        const QString key = QStringLiteral("UPR") + UserCode + table;
        if (entryReadOnly) {
            // A read-only database gets no rows written by a question about rights.
            try {
                upr = text(BaseDatabase.scalar(
                    QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = ?"), { key }));
            } catch (const std::exception &) {
                upr.clear();
            }
        } else {
            // A list that could not be read may hold a view grant: nothing is editable then.
            const std::optional<QString> read = BaseParReadChecked(BaseDatabase, key, QString());
            if (!read)
                return true;
            upr = *read;
        }
    }
    return UserReadOnlyRule(UserRights, entryReadOnly, table, number, upr);
}

QString UserStandingInFor()
{
    return g_standingInFor;
}

bool UserCanPrint()
{
    return UserRights.contains(QLatin1Char('W'));
}

bool UserWriteCheck(const QString &table, qint32 number)
{
    if (!UserReadOnly(table, number))
        return true;
    vui::msgBox(UserNoRightsText, vui::Buttons::Ok, vui::Icon::Information);
    return false;
}

bool UserAdminWriteCheck()
{
    if (UserAdmin && !UserEntryReadOnly())
        return true;
    vui::msgBox(UserNoRightsText, vui::Buttons::Ok, vui::Icon::Information);
    return false;
}

UserAccessLevel UserAccessLevelOf(
    bool found, bool active, bool admin, bool hasRow, const QVariant &poziom)
{
    // Deleted or recoded meanwhile: the stand-by identity may not change anything, in any register.
    if (!found)
        return { kViewOnly, false, true };
    // The administrator removed the user's access (or made him inactive) while he was working:
    // a missing row means withdrawn, never "every right".
    if (!active)
        return { kViewOnly, false, true };
    if (!hasRow)
        return admin ? UserAccessLevel { kDefaultRights, true, false }
                     : UserAccessLevel { kViewOnly, false, true };
    return { UserRightsOf(poziom), admin, false };
}

namespace {

// What one whole read of a user gives.
struct UserRead {
    bool found = false;
    QString fullName;
    UserAccessLevel level;
};

// Throws dao::Error; changes nothing of the current user.
UserRead readUser(dao::Database &db, const QString &userCode)
{
    UserRead read;
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Imie, nazwisko, Admin, Aktywny FROM dboso WHERE Indoso = ?"),
        { userCode });
    read.found = !rs.eof();
    bool isAdmin = false;
    bool active = false;
    if (read.found) {
        read.fullName = text(rs.value(0)) + QLatin1Char(' ') + text(rs.value(1));
        isAdmin = yes(rs.value(2));
        active = yes(rs.value(3));
    }
    rs.close();
    bool hasRow = false;
    QVariant poziom;
    if (read.found) {
        dao::Recordset upr = db.openRecordset(
            QStringLiteral("SELECT Poziom FROM dbupr WHERE Indoso = ? AND Indprg = ?"),
            { userCode, ProgramCode });
        hasRow = !upr.eof();
        if (hasRow)
            poziom = upr.value(0);
        upr.close();
    }
    read.level = UserAccessLevelOf(read.found, active, isAdmin, hasRow, poziom);
    return read;
}

// The user could not be read: nothing may be changed, printed or administered until a read
// succeeds. The same person keeps who he is (the stand-by identity keeps standing in for him,
// so his own hidden lists stay); another code is taken without a name, since nobody knows yet
// who he is.
void setViewOnlyAfterFailedRead(const QString &userCode)
{
    const QString current = g_standingInFor.isEmpty() ? UserCode : g_standingInFor;
    if (userCode != current) {
        UserCode = userCode;
        UserFullName.clear();
        g_standingInFor.clear();
    }
    UserRights = kViewOnly;
    UserAdmin = false;
    g_accessWithdrawn = true;
}

// The main window's status and the commands that follow the user's rights.
void switchCommandsToUser()
{
    if (vui::MainWindowHost *h = vui::host())
        h->setStatusUser(UserFullName + QLatin1Char(' '));

    const bool admin = UserAdmin && !selectorText().contains(QStringLiteral("Replika"));
    for (const char *name : { "mnuBazaZab", "mnuNarzArchiw", "mnuNarzDefrag", "mnuNarzNapraw",
             "mnuNarzOdtworz", "mnuNarzZapisz", "mnuBazaUzyt", "mnuBazaLista", "mnuNarzImport" })
        enableAction(QString::fromLatin1(name), admin);

    const bool readOnly = UserReadOnly(QString(), 0);
    for (const char *name : { "mnuRSNowy", "mnuRSPopraw", "mnuRSUsun" })
        enableAction(QString::fromLatin1(name), !readOnly);

    if (UserCanPrint()) {
        enableAction(QStringLiteral("mnuRaport"), true);
    } else {
        MenuDrukujEnable(false);
        enableAction(QStringLiteral("mnuRaport"), false);
    }
}

// Makes the user just read current; a user whose access was withdrawn since he was last found in
// this run is told so, once.
void takeUserRead(dao::Database &db, const QString &userCode, const UserRead &read)
{
    UserCode = userCode;
    UserRights = read.level.rights;
    UserAdmin = read.level.admin;
    g_accessWithdrawn = read.level.withdrawn;
    g_standingInFor.clear();
    if (read.found) {
        UserFullName = read.fullName;
    } else {
        // Deleted or recoded meanwhile: nothing may be changed before somebody logs in again,
        // and no list of the stand-by identity's own code (the administrator's) counts.
        UserCode = kStandByCode;
        UserFullName = kStandByName;
        g_standingInFor = userCode;
    }
    const QString toldKey = db.path() + QLatin1Char('\n') + userCode;
    if (read.found)
        g_foundInRun.insert(toldKey);
    if (!read.level.withdrawn) {
        g_toldWithdrawn.remove(toldKey);
    } else if (g_foundInRun.contains(toldKey) && !g_toldWithdrawn.contains(toldKey)) {
        g_toldWithdrawn.insert(toldKey);
        vui::msgBox(UserAccessWithdrawnText.arg(BaseFileName(db.path())), vui::Buttons::Ok,
            vui::Icon::Exclamation);
    }
}

} // namespace

void BaseSetUser(dao::Database &db, QString userCode)
{
    UserAccessInstall();
    // The new state is worked out aside and set only after the whole read succeeded: a read that
    // fails half-way must not clear a withdrawal or the stand-by identity, which would give a
    // revoked or deleted user his register grants back. The failure is reported; the next
    // successful call (a switch of database, a change of user) sets the user's real state.
    std::optional<UserRead> read;
    Trapped(QStringLiteral("BaseSetUser"), [&] { read = readUser(db, userCode); });
    if (read)
        takeUserRead(db, userCode, *read);
    else
        setViewOnlyAfterFailedRead(userCode);

    // Whether or not the read succeeded: the register selector may have been filled before it
    // (at start, after another user), and must offer nothing hidden from the user now current;
    // the commands follow his state. After a failed read nobody knows what he may see, so nothing
    // is offered; that takes no query, which would only wait for the file again and fail.
    Trapped(QStringLiteral("BaseSetUser"), [&] {
        switchCommandsToUser();
        if (BaseConnected && !read) {
            if (hooks().rejestrWyczysc)
                hooks().rejestrWyczysc();
        } else if (BaseConnected) {
            if (hooks().rejestrComboWczytaj)
                hooks().rejestrComboWczytaj();
            if (hooks().rejestrOdswiez)
                hooks().rejestrOdswiez();
        }
        if (hooks().uprawnieniaSlownik)
            hooks().uprawnieniaSlownik();
    });
}

void BaseSetUserAgain(dao::Database &db)
{
    BaseSetUser(db, g_standingInFor.isEmpty() ? UserCode : g_standingInFor);
}

void MenuKartotekaEnable(bool on, bool sumsShown)
{
    for (const char *name : { "mnuKarZnajdz", "mnuEdycjaZaznaczWiersze", "mnuEdycjaKopiujWiersze",
             "mnuEdycjaKopiujAdres" })
        enableAction(QString::fromLatin1(name), on);
    MenuDrukujEnable(on);
    MenuSumujEnable(on, sumsShown);
    MenuFiltrEnable(on);
}

void MenuDrukujEnable(bool on)
{
    bool e = on;
    if (UserReadOnly(QString(), 1))
        e = false;
    if (UserRights == QLatin1String("P+W"))
        e = true;
    enableAction(QStringLiteral("mnuBazaDrukuj"), e);
    enableAction(QStringLiteral("mnuRSDrukuj"), e);
    enableToolButtons(QStringLiteral("Drukuj..."), e);
}

void MenuFiltrEnable(bool on)
{
    enableAction(QStringLiteral("mnuKarFiltr"), on);
    enableAction(QStringLiteral("mnuRSFiltr"), on);
    enableToolButtons(QStringLiteral("Filtr..."), on);
}

void MenuSumujEnable(bool on, bool mark)
{
    enableAction(QStringLiteral("mnuKarSumuj"), on);
    enableAction(QStringLiteral("mnuRSSumuj"), on);
    if (vui::MainWindowHost *h = vui::host()) {
        if (QAction *button = h->toolButton(QStringLiteral("Sumuj"))) {
            button->setEnabled(on);
            if (!on)
                button->setChecked(false);
        }
    }
    checkAction(QStringLiteral("mnuKarSumuj"), on && mark);
    checkAction(QStringLiteral("mnuRSSumuj"), on && mark);
}

void UserAccessInstall()
{
    if (g_accessInstalled)
        return;
    g_accessInstalled = true;
    vui::UserAccess access;
    access.get = [] {
        vui::SessionUser u;
        u.code = UserCode;
        u.fullName = UserFullName;
        u.admin = UserAdmin;
        u.rights = UserRights;
        u.readOnly = UserEntryReadOnly();
        return u;
    };
    access.set = [](const vui::SessionUser &u) {
        // A user set as a whole is taken as given: nothing of the one before stays.
        g_standingInFor.clear();
        g_accessWithdrawn = false;
        UserCode = u.code;
        UserFullName = u.fullName;
        UserAdmin = u.admin;
        UserRights = u.rights;
        // The flag belongs to the database entry; without an entry the user stays read-only.
        if (BaseListItem *entry = BaseListCurrent())
            entry->ReadOnly = u.readOnly;
    };
    vui::setUserAccess(std::move(access));
}
