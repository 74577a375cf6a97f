#include "core/access.h"

#include "core/basepar.h"
#include "core/connection.h"
#include "core/user.h"
#include "platform/db/error.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

QMap<qint32, QChar> AccessListParse(const QString &stored)
{
    QMap<qint32, QChar> items;
    static const QRegularExpression item(QStringLiteral("^\\s*(\\d{1,9})([epEP]?)\\s*$"));
    const QStringList parts = stored.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QRegularExpressionMatch m = item.match(part);
        if (!m.hasMatch())
            continue;
        const QString letter = m.captured(2).toLower();
        const QChar access = letter.isEmpty() ? QLatin1Char('x') : letter.at(0);
        const qint32 key = m.captured(1).toInt();
        // The reading rule looks for an edit grant first, then a view grant.
        const QChar held = items.value(key);
        if (held == QLatin1Char('e') || (held == QLatin1Char('p') && access == QLatin1Char('x')))
            continue;
        items.insert(key, access);
    }
    return items;
}

QChar AccessOf(const QString &uprList, const QString &wykList, qint32 registerKey)
{
    const QChar upr = AccessListParse(uprList).value(registerKey);
    if (upr == QLatin1Char('e') || upr == QLatin1Char('p'))
        return upr;
    if (AccessListParse(wykList).value(registerKey) == QLatin1Char('x'))
        return QLatin1Char('x');
    return QChar();
}

namespace {

// The register tables whose registers a "WYK" list hides, with their key fields.
QString registerKeyField(const QString &table)
{
    if (table == QLatin1String("swrsp"))
        return QStringLiteral("indrsp");
    if (table == QLatin1String("swrzm"))
        return QStringLiteral("indrzm");
    return QString();
}

// Every register of the table, in ascending order.
QList<qint32> allRegisters(const QString &table)
{
    QList<qint32> keys;
    const QString field = registerKeyField(table);
    if (field.isEmpty())
        return keys;
    try {
        // Table and field come from the fixed list above.
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(field, table));
        for (; !rs.eof(); rs.moveNext())
            keys << rs.value(0).toInt();
        rs.close();
    } catch (const dao::Error &) {
        // A register table that cannot be read offers no register either.
    }
    return keys;
}

} // namespace

QList<qint32> ListWykluczenia(const QString &table)
{
    // Each user's list as last read in this run, by database: a user deleted while he works keeps
    // his hidden registers hidden (his lists go with his row), and the stand-by identity that
    // stands in for him never takes on the lists of its own code. The same holds while his list
    // cannot be read: an empty answer would show what he may not see.
    static QHash<QString, QString> lastRead;
    const QString standingInFor = UserStandingInFor();
    const QString owner = standingInFor.isEmpty() ? vui::currentUser().code : standingInFor;
    const QString key = QStringLiteral("WYK") + owner + table;
    const QString cacheKey = BaseDatabase.path() + QLatin1Char('\n') + key;
    std::optional<QString> list;
    if (standingInFor.isEmpty()) {
        list = BaseParReadChecked(BaseDatabase, key, QString());
        if (list)
            lastRead.insert(cacheKey, *list);
    }
    if (!list) {
        const auto known = lastRead.constFind(cacheKey);
        // A list never read in this run (the orders registers' list is read when the orders
        // picker first opens): nobody knows which registers it hides, so it hides them all.
        if (known == lastRead.cend())
            return allRegisters(table);
        list = *known;
    }
    QList<qint32> keys;
    const QMap<qint32, QChar> items = AccessListParse(*list);
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        if (it.value() == QLatin1Char('x'))
            keys << it.key();
    return keys;
}

RegisterFilter RegisterFilterBuild(const QString &kindField, const QString &kind,
    const QString &keyField, const QList<qint32> &hidden)
{
    RegisterFilter f;
    QStringList conditions;
    if (!kind.isEmpty()) {
        conditions << kindField + QStringLiteral(" = ?");
        f.params << kind;
    }
    if (!hidden.isEmpty()) {
        QStringList marks;
        for (qint32 key : hidden) {
            marks << QStringLiteral("?");
            f.params << key;
        }
        conditions << keyField + QStringLiteral(" NOT IN (") + marks.join(QStringLiteral(", "))
                + QLatin1Char(')');
    }
    f.where = conditions.join(QStringLiteral(" AND "));
    return f;
}

void RegisterComboSet(vui::KelCombo &combo, const QString &selectFrom, const RegisterFilter &filter,
    const QString &orderBy)
{
    QString sql = selectFrom;
    if (!filter.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + filter.where;
    sql += QStringLiteral(" ORDER BY ") + orderBy;
    combo.setSql(sql, filter.params);
}

QList<AccessRegisterGroup> AccessRegisterGroups(const QString &programCode)
{
    if (programCode == QLatin1String("FA"))
        return { { QStringLiteral("Dokumenty sprzedaży"), QStringLiteral("swrsp"),
            QStringLiteral("indrsp") } };
    return {};
}

QString AccessUserName(const QString &entryText)
{
    const qsizetype tab = entryText.indexOf(QLatin1Char('\t'));
    return tab >= 0 ? entryText.mid(tab + 1) : entryText;
}

QList<AccessLists> AccessListsBuild(const QList<AccessRow> &rows)
{
    QList<AccessLists> out;
    if (rows.isEmpty())
        return out;
    AccessLists running { rows.first().table, QString(), QString() };
    for (const AccessRow &row : rows) {
        if (row.table != running.table) {
            out << running;
            running = AccessLists { row.table, QString(), QString() };
        }
        const QString value = row.value.isNull() ? QString() : row.value.toString();
        if (value.isEmpty())
            continue;
        if (value != QLatin1String("x"))
            running.upr += row.key + value + QLatin1Char(',');
        else
            running.wyk += row.key + QLatin1Char(',');
    }
    if (!running.table.isEmpty())
        out << running;
    return out;
}
