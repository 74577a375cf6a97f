#include "core/access.h"

#include "core/basepar.h"
#include "core/connection.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"

#include <QRegularExpression>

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

// The SQL without the clause an earlier run added.
QString withoutWhere(const QString &sql)
{
    const qsizetype where = sql.indexOf(QStringLiteral("WHERE"));
    if (where < 0)
        return sql;
    const qsizetype order = sql.indexOf(QStringLiteral("ORDER"), where);
    return sql.left(where) + (order >= 0 ? sql.mid(order) : QString());
}

} // namespace

void ListWykluczenia(vui::KelCombo &combo, const QString &table, const QString &field)
{
    QString sql = withoutWhere(combo.sql());
    const QString list = BaseParRead(
        BaseDatabase, QStringLiteral("WYK") + vui::currentUser().code + table, QString());
    QStringList keys;
    const QMap<qint32, QChar> items = AccessListParse(list);
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        if (it.value() == QLatin1Char('x'))
            keys << QString::number(it.key());
    if (!keys.isEmpty()) {
        const QString clause
            = QStringLiteral("WHERE %1 NOT IN (%2) ORDER").arg(field, keys.join(QLatin1Char(',')));
        if (sql.contains(QStringLiteral("ORDER")))
            sql.replace(sql.indexOf(QStringLiteral("ORDER")), 5, clause);
        else
            sql += QLatin1Char(' ') + clause.chopped(6);
    }
    combo.setSql(sql);
    combo.Refresh();
}

QString SqlWhereExtract(const vui::KelCombo &combo, const QString &expression)
{
    const QString sql = combo.sql();
    const qsizetype where = sql.indexOf(QStringLiteral("WHERE"));
    if (where < 0)
        return QString();
    const qsizetype order = sql.indexOf(QStringLiteral("ORDER"), where);
    QString clause = order >= 0 ? sql.mid(where, order - where) : sql.mid(where);
    clause.replace(QStringLiteral("WHERE"), QStringLiteral("AND"));
    clause.replace(QStringLiteral("Indrzm"), expression);
    return clause.isEmpty() ? QString() : QLatin1Char(' ') + clause;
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
