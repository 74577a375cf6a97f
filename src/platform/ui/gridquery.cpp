#include "platform/ui/gridquery.h"

#include <QRegularExpression>

namespace vui {

namespace {

QString ascending(const QString &order)
{
    QString t = order;
    return t.replace(QLatin1String("DESC"), QLatin1String("ASC"));
}

} // namespace

std::optional<QList<SortTerm>> parseSortOrder(
    const QString &text, const QStringList &knownOrders, int columnCount)
{
    // Known texts, longest first, so that a text never matches a shorter one's prefix.
    QStringList known;
    for (const QString &k : knownOrders) {
        const QString t = k.trimmed();
        if (t.isEmpty())
            continue;
        known << t << ascending(t).trimmed();
    }
    std::sort(known.begin(), known.end(),
        [](const QString &a, const QString &b) { return a.size() > b.size(); });
    known.removeDuplicates();

    static const QRegularExpression term(
        QStringLiteral("^(\\d{1,4})(?:\\s+(ASC|DESC))?\\s*(?=,|$)"),
        QRegularExpression::CaseInsensitiveOption);

    QList<SortTerm> out;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (pos < n && text.at(pos).isSpace())
            ++pos;
    };
    skipBlanks();
    if (pos == n)
        return std::nullopt;
    while (pos < n) {
        const QStringView rest = QStringView(text).mid(pos);
        bool matched = false;
        for (const QString &k : known) {
            if (rest.startsWith(k)) {
                const qsizetype after = pos + k.size();
                qsizetype p = after;
                while (p < n && text.at(p).isSpace())
                    ++p;
                if (p < n && text.at(p) != QLatin1Char(','))
                    continue;
                SortTerm t;
                t.expression = k;
                out << t;
                pos = after;
                matched = true;
                break;
            }
        }
        if (!matched) {
            const auto m = term.match(rest);
            if (!m.hasMatch())
                return std::nullopt;
            SortTerm t;
            t.column = m.captured(1).toInt();
            t.descending = m.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
            if (t.column < 1 || (columnCount >= 0 && t.column > columnCount))
                return std::nullopt;
            out << t;
            pos += m.capturedLength(0);
        }
        skipBlanks();
        if (pos == n)
            break;
        if (text.at(pos) != QLatin1Char(','))
            return std::nullopt;
        ++pos;
        skipBlanks();
        if (pos == n)
            return std::nullopt;
    }
    return out;
}

QString sortOrderText(const QList<SortTerm> &terms)
{
    QStringList parts;
    for (const SortTerm &t : terms) {
        if (t.column == 0)
            parts << t.expression.trimmed();
        else
            parts << QStringLiteral("%1 %2").arg(t.column).arg(
                t.descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    }
    return parts.join(QStringLiteral(", "));
}

QStringList splitSelectList(const QString &list)
{
    QStringList out;
    int depth = 0;
    QChar quote;
    bool bracket = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (bracket) {
            if (c == QLatin1Char(']'))
                bracket = false;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        else if (c == QLatin1Char('['))
            bracket = true;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            out << list.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    const QString last = list.mid(start).trimmed();
    if (!last.isEmpty())
        out << last;
    return out;
}

QString stripAlias(const QString &item)
{
    static const QRegularExpression alias(
        QStringLiteral("\\s+AS\\s+(\\[[^\\]]*\\]|\"[^\"]*\"|\\w+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QString t = item.trimmed();
    return t.remove(alias);
}

QStringList QuerySpec::keyExpressions() const
{
    if (!keys.isEmpty())
        return keys;
    static const QRegularExpression first(QStringLiteral("^\\s*\\(*\\s*([A-Za-z_][A-Za-z0-9_]*)"));
    const auto m = first.match(from);
    return { (m.hasMatch() ? m.captured(1) + QLatin1Char('.') : QString())
        + QStringLiteral("rowid") };
}

QString QuerySpec::orderByText() const
{
    QStringList parts;
    for (const SortTerm &t : order) {
        if (t.column == 0)
            parts << t.expression.trimmed();
        else
            parts << QStringLiteral("%1%2").arg(t.column).arg(
                t.descending ? QStringLiteral(" DESC") : QString());
    }
    return parts.join(QStringLiteral(", "));
}

QString QuerySpec::sql() const
{
    QString s = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
        + QStringLiteral(" FROM ") + from;
    if (!where.trimmed().isEmpty())
        s += QStringLiteral(" WHERE ") + where;
    if (!order.isEmpty())
        s += QStringLiteral(" ORDER BY ") + orderByText();
    return s;
}

} // namespace vui
