#include "forms_common/sortorder.h"

#include "core/pointer.h"
#include "platform/db/error.h"

#include <QGuiApplication>
#include <QRegularExpression>

namespace {

QString ascendingOf(const QString &numberOrder)
{
    QString t = numberOrder;
    return t.replace(QLatin1String("DESC"), QLatin1String("ASC"));
}

// One term of an order as the click rules see it. Untouched terms keep the text they were
// written with ("1" stays "1"); changed ones are written anew.
struct Term {
    int column = 0; // 1-based; 0 for the number order
    bool descending = false;
    QString text;
};

std::optional<QList<Term>> termsOf(const QString &order, const QString &numberOrder)
{
    QList<Term> out;
    if (order.trimmed().isEmpty())
        return out;
    const QStringList known
        = numberOrder.trimmed().isEmpty() ? QStringList() : QStringList { numberOrder };
    const auto parsed = vui::parseSortOrder(order, known);
    if (!parsed)
        return std::nullopt;
    // The column terms as written ("3", "3 ASC", "3 desc"), in order.
    static const QRegularExpression written(
        QStringLiteral("(?:^|,)\\s*(\\d+(?:\\s+(?:ASC|DESC))?)\\s*(?=,|$)"),
        QRegularExpression::CaseInsensitiveOption);
    QString rest = order;
    for (const vui::SortTerm &t : std::as_const(*parsed)) {
        if (t.column != 0)
            continue;
        rest.replace(t.expression, QString());
    }
    QStringList columnTexts;
    for (auto it = written.globalMatch(rest); it.hasNext();)
        columnTexts << it.next().captured(1);
    qsizetype next = 0;
    for (const vui::SortTerm &t : *parsed) {
        Term term;
        term.column = t.column;
        if (t.column == 0) {
            term.descending = t.expression.contains(QLatin1String("DESC"));
            term.text = t.expression;
        } else {
            term.descending = t.descending;
            term.text = columnTexts.value(next++, QString::number(t.column));
        }
        out << term;
    }
    return out;
}

QString columnTerm(int column, bool descending)
{
    return QStringLiteral("%1 %2").arg(column).arg(
        descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
}

QString numberTerm(const QString &numberOrder, bool descending)
{
    return descending ? numberOrder : ascendingOf(numberOrder);
}

// The terms joined by ", "; a number order standing last keeps its own trailing blank, as the
// windows write it.
QString orderText(const QList<Term> &terms, const QString &numberOrder)
{
    QStringList parts;
    for (qsizetype i = 0; i < terms.size(); ++i) {
        const Term &t = terms.at(i);
        if (t.column == 0) {
            const QString text = numberTerm(numberOrder, t.descending);
            parts << (i + 1 == terms.size() ? text : text.trimmed());
        } else {
            parts << t.text;
        }
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

bool GridSortOrder(QString &order, int column, int firstSelected, int lastSelected,
    int numberColumn, const QString &numberOrder, bool ctrl)
{
    if (column != firstSelected || column != lastSelected || column < 0)
        return false;
    auto parsed = termsOf(order, numberOrder);
    if (!parsed)
        return false;
    QList<Term> terms = *parsed;
    const int n = column + 1;
    const bool isNumberColumn
        = numberColumn >= 0 && column == numberColumn && !numberOrder.trimmed().isEmpty();
    const int wanted = isNumberColumn ? 0 : n;
    bool anyDescending = false;
    bool hasWanted = false;
    bool wantedDescending = false;
    for (const Term &t : std::as_const(terms)) {
        anyDescending = anyDescending || t.descending;
        if (t.column == wanted) {
            hasWanted = true;
            wantedDescending = wantedDescending || t.descending;
        }
    }

    if (!ctrl) {
        // A plain click sorts by the column alone, toggling its direction.
        if (isNumberColumn) {
            order = numberTerm(numberOrder, !anyDescending);
        } else {
            order = columnTerm(n, hasWanted && !anyDescending);
        }
        return true;
    }

    // Ctrl: the column's term flips in place, or the column joins the end of the order.
    if (!hasWanted) {
        Term t;
        t.column = wanted;
        t.descending = isNumberColumn;
        t.text = isNumberColumn ? numberOrder : columnTerm(n, false);
        terms << t;
    } else {
        for (Term &t : terms) {
            if (t.column != wanted || (wantedDescending && !t.descending))
                continue;
            t.descending = !wantedDescending;
            if (t.column != 0)
                t.text = columnTerm(n, t.descending);
        }
    }
    order = orderText(terms, numberOrder);
    return true;
}

bool GridSortOrder(QString &order, int column, int firstSelected, int lastSelected,
    int numberColumn, const QString &numberOrder)
{
    PointerHourglass();
    const bool ctrl = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
    const bool changed = GridSortOrder(
        order, column, firstSelected, lastSelected, numberColumn, numberOrder, ctrl);
    PointerDefault();
    return changed;
}

QList<vui::SortTerm> SortOrderTerms(
    const QString &order, const QString &numberOrder, int columnCount)
{
    const QStringList known
        = numberOrder.trimmed().isEmpty() ? QStringList() : QStringList { numberOrder };
    const auto parsed = vui::parseSortOrder(order, known, columnCount);
    if (!parsed)
        dao::raise(dao::err::OrderByRejected, QStringLiteral("DAO.Database"), order);
    return *parsed;
}
