#include "core/login.h"

#include "core/baselist.h"
#include "core/basepar.h"
#include "core/connection.h"
#include "core/logindialogs.h"
#include "core/pointer.h"
#include "core/program.h"
#include "core/scramble.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/formwindows.h"
#include "platform/ui/host.h"
#include "platform/ui/modal.h"
#include "platform/ui/windows.h"

#include <QPointer>

QString LoginPassword;

namespace {

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

QWidget *mainWindow()
{
    vui::MainWindowHost *h = vui::host();
    return h ? h->window() : nullptr;
}

} // namespace

void LoginEnsureAdmin(dao::Database &db)
{
    // An administrator who cannot log in (inactive) is no administrator of the database.
    const QString activeAdmins
        = QStringLiteral("SELECT count(*) FROM dboso WHERE Admin <> 0 AND Aktywny <> 0");
    if (db.scalar(activeAdmins).toInt() > 0)
        return;
    // Two workstations logging in to a new file at once would both add the administrator: the
    // look and the write go under one write lock, and the second one finds the first one's row.
    dao::Transaction lock(db);
    if (db.scalar(activeAdmins).toInt() > 0)
        return;
    dao::Recordset rs
        = db.openTable(QStringLiteral("dboso"), QStringLiteral("Indoso = ?"), { LoginAdminCode });
    if (rs.eof()) {
        rs.addNew();
        rs.setValue(QStringLiteral("Indoso"), LoginAdminCode);
        rs.setValue(QStringLiteral("nazwisko"), LoginAdminSurname);
        rs.setValue(QStringLiteral("Imie"), LoginAdminFirstName);
    } else {
        rs.edit();
    }
    rs.setValue(QStringLiteral("Aktywny"), true);
    rs.setValue(QStringLiteral("Admin"), true);
    rs.update();
    rs.close();
    lock.commit();
}

QString LoginUserListSql()
{
    return QStringLiteral(
        "SELECT dboso.Indoso, dboso.Indoso || char(9) || ifnull(dboso.nazwisko, '') || ' ' || "
        "ifnull(dboso.Imie, '') FROM dboso WHERE dboso.Aktywny <> 0 AND (dboso.Admin <> 0 OR "
        "EXISTS (SELECT 1 FROM dbupr WHERE dbupr.Indoso = dboso.Indoso AND dbupr.Indprg = ?)) "
        "ORDER BY dboso.nazwisko COLLATE POLISH, dboso.Imie COLLATE POLISH");
}

LoginUser LoginUserRead(dao::Database &db, const QString &code)
{
    LoginUser user;
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Indoso, nazwisko, Imie, Admin, haslo FROM dboso WHERE Indoso = ? "
                       "AND Aktywny <> 0 AND (Admin <> 0 OR EXISTS (SELECT 1 FROM dbupr WHERE "
                       "dbupr.Indoso = dboso.Indoso AND dbupr.Indprg = ?))"),
        { code, ProgramCode });
    if (!rs.eof()) {
        user.found = true;
        user.code = text(rs.value(0));
        user.name = text(rs.value(1)) + QLatin1Char(' ') + text(rs.value(2));
        user.admin = !rs.value(3).isNull() && rs.value(3).toBool();
        const QString stored = text(rs.value(4));
        user.held = stored.isEmpty() ? QString() : TextDecrypt(ScrambleKey(), stored);
    }
    rs.close();
    return user;
}

bool LoginPasswordAccepted(const QString &typed, const QString &held)
{
    if (held.isEmpty())
        return true;
    const qsizetype mark = held.indexOf(ScrambleEndMark);
    // The scramble dropped what it could not keep ("zażółć1" is held as "za1"): the typed text is
    // compared as it would have been stored.
    if (mark >= 0)
        return ScrambleKept(typed) == held.left(mark);
    return typed == held;
}

bool LoginMustSetPassword(const LoginUser &user)
{
    return user.found && user.admin && user.held.isEmpty()
        && user.code.compare(LoginAdminCode, Qt::CaseInsensitive) == 0;
}

QString LoginPlainPassword(const QString &held)
{
    const qsizetype mark = held.indexOf(ScrambleEndMark);
    return mark >= 0 ? held.left(mark) : held;
}

void LoginPasswordStore(dao::Database &db, const QString &code, const QString &password)
{
    dao::Recordset rs
        = db.openTable(QStringLiteral("dboso"), QStringLiteral("Indoso = ?"), { code });
    if (!rs.eof()) {
        rs.edit();
        rs.setValue(QStringLiteral("haslo"),
            password.isEmpty() ? QVariant() : QVariant(TextEncrypt(ScrambleKey(), password, 20)));
        rs.update();
    }
    rs.close();
}

bool LoginPasswordReplace(
    dao::Database &db, const QString &code, const QString &expected, const QString &password)
{
    dao::Transaction lock(db);
    dao::Recordset rs
        = db.openTable(QStringLiteral("dboso"), QStringLiteral("Indoso = ?"), { code });
    if (rs.eof())
        return false;
    const QString stored = text(rs.value(QStringLiteral("haslo")));
    const QString held = stored.isEmpty() ? QString() : TextDecrypt(ScrambleKey(), stored);
    if (held != expected)
        return false;
    rs.close();
    LoginPasswordStore(db, code, password);
    lock.commit();
    return true;
}

bool LoginDatabaseWritable(dao::Database &db)
{
    if (db.readOnly())
        return false;
    // A mark that could not be read may be "1": the database is not taken as writable then.
    const std::optional<QString> mark
        = BaseParReadChecked(db, QStringLiteral("BaseReadOnly"), QStringLiteral("0"));
    return mark && *mark != QLatin1String("1");
}

bool BaseLogin(dao::Database &db, QString &userCode, bool changeUser)
{
    PointerHourglass();
    bool result = false;
    QPointer<dlgUserLista> lista;
    const bool ran = Trapped(QStringLiteral("BaseLogin"), [&] {
        LoginEnsureAdmin(db);
        if (!userCode.isEmpty()) {
            const LoginUser user = LoginUserRead(db, userCode);
            if (user.found && user.admin && user.held.isEmpty() && !LoginMustSetPassword(user)) {
                result = true;
                return;
            }
            // The password typed for another database a moment ago opens this one too when it
            // is the user's password here.
            if (user.found && !user.held.isEmpty() && !LoginPassword.isEmpty()
                && LoginPasswordAccepted(LoginPassword, user.held)) {
                result = true;
                return;
            }
        }
        lista = vui::windows().load<dlgUserLista>(
            QStringLiteral("dlgUserLista"), [] { return new dlgUserLista; });
        lista->setBazaListy(db);
        lista->Indoso = userCode;
        lista->Tag.clear();
        PointerDefault();
        vui::showModal(lista, mainWindow());
        PointerHourglass();
        if (lista && lista->Tag == QLatin1String("Ok")) {
            // Changing the user closes every other window first; a window that refuses keeps
            // the current user.
            if (!changeUser || FormCloseAll(lista)) {
                userCode = lista->Indoso;
                result = true;
            }
        }
    });
    if (!ran)
        result = false;
    if (lista)
        vui::unloadWindow(lista);
    PointerDefault();
    return result;
}

bool BaseChangeUser()
{
    QString code;
    if (!BaseLogin(BaseDatabase, code, true))
        return false;
    if (BaseListItem *entry = BaseListCurrent())
        entry->UserCode = code;
    BaseSetUser(BaseDatabase, code);
    return true;
}
