#include "platform/ui/kelentries.h"

#include "platform/db/error.h"
#include "platform/text/currency.h"
#include "platform/text/polish.h"
#include "platform/text/vb.h"
#include "platform/ui/gridformat.h"

namespace vui {

bool isFixedList(const QString &source)
{
    return source.startsWith(QLatin1String("LIST "), Qt::CaseInsensitive);
}

QList<KelEntry> parseFixedList(const QString &source)
{
    QList<KelEntry> out;
    const QString body = source.mid(5);
    if (body.isEmpty())
        return out;
    for (const QString &part : body.split(QLatin1Char('|'))) {
        const qsizetype semi = part.indexOf(QLatin1Char(';'));
        if (semi < 0)
            out << KelEntry { part, part };
        else
            out << KelEntry { part.left(semi), part.mid(semi + 1) };
    }
    return out;
}

QList<KelEntry> loadEntries(
    const dao::Database &db, const QString &source, const QVariantList &params)
{
    if (isFixedList(source))
        return parseFixedList(source);
    QList<KelEntry> out;
    if (source.trimmed().isEmpty())
        return out;
    if (!db.isOpen())
        dao::raise(dao::err::ObjectInvalid, QStringLiteral("KelDaoUC"));
    dao::Database handle = db;
    dao::Recordset rs = handle.openRecordset(source, params);
    const int n = rs.fieldCount();
    while (!rs.eof()) {
        KelEntry e;
        e.value = rs.value(0);
        if (n == 1) {
            e.text = vtext::cstr(e.value);
        } else {
            QStringList parts;
            for (int i = 1; i < n; ++i)
                parts << vtext::cstr(rs.value(i));
            e.text = parts.join(QLatin1Char('\t'));
        }
        out << e;
        rs.moveNext();
    }
    rs.close();
    return out;
}

namespace {

bool numeric(const QVariant &v, double &out)
{
    if (v.userType() == qMetaTypeId<vtext::Currency>()) {
        out = v.value<vtext::Currency>().toDouble();
        return true;
    }
    if (isNumericValue(v) || v.metaType().id() == QMetaType::Char) {
        out = v.toDouble();
        return true;
    }
    if (v.metaType().id() != QMetaType::QString)
        return false;
    bool ok = false;
    const QString s = v.toString().trimmed();
    out = s.toDouble(&ok);
    if (!ok) {
        QString c = s;
        c.replace(QLatin1Char(','), QLatin1Char('.'));
        out = c.toDouble(&ok);
    }
    return ok && !s.isEmpty();
}

} // namespace

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = a.isNull() || !a.isValid();
    const bool bn = b.isNull() || !b.isValid();
    if (an || bn)
        return an && bn;
    if (a.metaType().id() == QMetaType::QString && b.metaType().id() == QMetaType::QString)
        return a.toString() == b.toString();
    double x = 0, y = 0;
    const bool ax = numeric(a, x);
    const bool by = numeric(b, y);
    if (ax && by)
        return x == y;
    if (a.metaType().id() == QMetaType::QString || b.metaType().id() == QMetaType::QString)
        return vtext::cstr(a) == vtext::cstr(b);
    return a == b;
}

int findEntry(const QList<KelEntry> &entries, const QVariant &value, bool foldText)
{
    const bool null = value.isNull() || !value.isValid();
    for (int i = 0; i < entries.size(); ++i) {
        const QVariant &v = entries.at(i).value;
        if (null ? !v.isValid() : (v.isValid() && sameValue(v, value)))
            return i;
    }
    if (null || !foldText || value.metaType().id() != QMetaType::QString)
        return -1;
    const QString folded = vtext::polishFold(value.toString());
    for (int i = 0; i < entries.size(); ++i) {
        const QVariant &v = entries.at(i).value;
        if (v.metaType().id() == QMetaType::QString && vtext::polishFold(v.toString()) == folded)
            return i;
    }
    return -1;
}

bool KelSource::matchesSlownik(const QString &table) const
{
    return !m_slownik.isEmpty() && m_slownik.compare(table, Qt::CaseInsensitive) == 0;
}

QList<KelEntry> KelSource::load() const
{
    if (isFixedList(m_sql))
        return parseFixedList(m_sql);
    if (!m_db.isOpen())
        return {};
    return loadEntries(m_db, m_sql, m_params);
}

} // namespace vui
