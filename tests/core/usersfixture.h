#pragma once
// What the tests of opening databases, login and users share: the core's program-wide state put
// back between tests, persons written into a database, and the harness's database made the open,
// selected database of the fake main window.

#include "core/baselist.h"
#include "core/connection.h"
#include "core/login.h"
#include "core/program.h"
#include "core/scramble.h"
#include "core/user.h"
#include "platform/db/database.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"

#include <QString>

namespace usersfixture {

inline void resetCore()
{
    BaseDisconnect();
    BaseList.clear();
    BaseKeyNames.clear();
    BasePassword.clear();
    UserCode.clear();
    UserFullName.clear();
    UserAdmin = false;
    UserRights.clear();
    LoginPassword.clear();
    BaseListHooksInstall({});
    BaseSetUserHooksInstall({});
}

// A person; level empty: no dbupr row for this program.
inline void addUser(dao::Database &db, const QString &code, const QString &surname,
    const QString &firstName, bool active, bool admin, const QString &password = QString(),
    const QString &level = QString())
{
    db.execute(QStringLiteral("INSERT INTO dboso (Indoso, nazwisko, Imie, Aktywny, Admin, haslo) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
        { code, surname, firstName, active, admin,
            password.isEmpty() ? QVariant() : QVariant(TextEncrypt(ScrambleKey(), password, 20)) });
    if (!level.isEmpty())
        db.execute(QStringLiteral("INSERT INTO dbupr (Indoso, Indprg, Poziom) VALUES (?, ?, ?)"),
            { code, ProgramCode, level });
}

// Connects the database and offers it as the selected entry of the main window's selector.
inline void openAsCurrent(const QString &path, const QString &password = QString(),
    bool readOnly = false, const QString &userCode = QString())
{
    BaseConnect(path, password, readOnly, false);
    BaseListItem item;
    item.Name = QStringLiteral("test.db");
    item.Path = path;
    item.Password = password;
    item.ReadOnly = readOnly;
    item.UserCode = userCode;
    BaseList << item;
    vui::KelCombo *c = vui::host()->cmbBaza();
    c->setBlockClick(true);
    c->AddEntry(path, QStringLiteral("test"));
    c->setValue(path);
    c->setBlockClick(false);
}

// A fresh core with the harness's database open as the selected one and the administrator "AD",
// with every right, as the user: the start of the editing windows' tests.
inline void openAsEditor(const QString &path)
{
    resetCore();
    openAsCurrent(path);
    UserCode = QStringLiteral("AD");
    UserRights = QStringLiteral("EDW");
}

} // namespace usersfixture
