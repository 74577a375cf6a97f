#include "core/useradmin.h"

#include "core/program.h"

namespace {

const QString kListText = QStringLiteral(
    "dboso.Indoso || CASE WHEN dboso.Admin <> 0 THEN '(A)' ELSE '' END || char(9) || "
    "ifnull(dboso.nazwisko, '') || ' ' || ifnull(dboso.Imie, '')");
const QString kOrder
    = QStringLiteral(" ORDER BY dboso.nazwisko COLLATE POLISH, dboso.Imie COLLATE POLISH");

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

QString UzytListBazySql()
{
    return QStringLiteral("SELECT dboso.Indoso, ") + kListText + QStringLiteral(" FROM dboso")
        + kOrder;
}

QString UzytListBazy2Sql()
{
    return QStringLiteral("SELECT dboso.Indoso, dboso.Indoso || char(9) || ifnull(dboso.nazwisko, "
                          "'') || ' ' || ifnull(dboso.Imie, '') FROM dboso WHERE dboso.Aktywny <> "
                          "0 AND ifnull(dboso.Admin, 0) = 0 AND NOT EXISTS (SELECT 1 FROM dbupr "
                          "WHERE dbupr.Indoso = dboso.Indoso AND dbupr.Indprg = ?)")
        + kOrder;
}

QString UzytListProgSql()
{
    return QStringLiteral("SELECT dboso.Indoso, ") + kListText
        + QStringLiteral(" FROM dboso WHERE dboso.Aktywny <> 0 AND (dboso.Admin <> 0 OR EXISTS "
                         "(SELECT 1 FROM dbupr WHERE dbupr.Indoso = dboso.Indoso AND "
                         "dbupr.Indprg = ?))")
        + kOrder;
}

bool UzytOtherActiveAdminExists(dao::Database &db, const QString &exceptCode)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM dboso WHERE Indoso <> ? AND Admin <> 0 "
                                    "AND Aktywny <> 0"),
                 { exceptCode })
               .toInt()
        > 0;
}

QString UzytName(dao::Database &db, const QString &code)
{
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT nazwisko, Imie FROM dboso WHERE Indoso = ?"), { code });
    QString name;
    if (!rs.eof())
        name = text(rs.value(0)) + QLatin1Char(' ') + text(rs.value(1));
    rs.close();
    return name;
}

bool UzytListKeyBelongs(const QString &key, const QString &code)
{
    if (code.isEmpty())
        return false;
    for (const char *prefix : { "UPR", "WYK" }) {
        const QString head = QString::fromLatin1(prefix) + code;
        if (!key.startsWith(head, Qt::CaseInsensitive))
            continue;
        if (code.size() >= 2)
            return true;
        // "UPRJ..." of a one-letter code may be the list of a two-letter code beginning with J;
        // the register tables' names begin with "sw".
        return key.mid(head.size()).startsWith(QStringLiteral("sw"), Qt::CaseInsensitive);
    }
    return false;
}

bool UzytDelete(dao::Database &db, const QString &code)
{
    dao::Transaction trans(db);
    if (!UzytOtherActiveAdminExists(db, code))
        return false;
    QStringList lists;
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Indpar FROM dbpar WHERE substr(Indpar, 1, 3) IN ('UPR', 'WYK')"));
    for (; !rs.eof(); rs.moveNext()) {
        const QString key = text(rs.value(0));
        if (UzytListKeyBelongs(key, code))
            lists << key;
    }
    rs.close();
    db.execute(QStringLiteral("DELETE FROM dboso WHERE Indoso = ?"), { code });
    db.execute(QStringLiteral("DELETE FROM dbupr WHERE Indoso = ?"), { code });
    for (const QString &key : std::as_const(lists))
        db.execute(QStringLiteral("DELETE FROM dbpar WHERE Indpar = ?"), { key });
    trans.commit();
    return true;
}

bool UzytGrantProgram(dao::Database &db, const QString &code)
{
    dao::Recordset rs = db.openTable(QStringLiteral("dbupr"),
        QStringLiteral("Indoso = ? AND Indprg = ?"), { code, ProgramCode });
    const bool add = rs.eof();
    if (add) {
        rs.addNew();
        rs.setValue(QStringLiteral("Indoso"), code);
        rs.setValue(QStringLiteral("Indprg"), ProgramCode);
        rs.setValue(QStringLiteral("Poziom"), UzytDefaultLevel);
        rs.update();
    }
    rs.close();
    return add;
}

void UzytRevokeProgram(dao::Database &db, const QString &code)
{
    db.execute(
        QStringLiteral("DELETE FROM dbupr WHERE Indoso = ? AND Indprg = ?"), { code, ProgramCode });
}

QVariant UzytLevelRead(dao::Database &db, const QString &code)
{
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Poziom FROM dbupr WHERE Indoso = ? AND Indprg = ?"),
        { code, ProgramCode });
    const QVariant level = rs.eof() ? QVariant() : rs.value(0);
    rs.close();
    return level;
}

void UzytLevelStore(dao::Database &db, const QString &code, const QVariant &level)
{
    dao::Recordset rs = db.openTable(QStringLiteral("dbupr"),
        QStringLiteral("Indoso = ? AND Indprg = ?"), { code, ProgramCode });
    if (!rs.eof()) {
        rs.edit();
        const QString value = text(level);
        rs.setValue(QStringLiteral("Poziom"), value.isEmpty() ? QVariant() : QVariant(value));
        rs.update();
    }
    rs.close();
}
