/*
 * Keeps a report's parameters in the shared RepParams() list and carries them through the print
 * dialog. RepParamAdd appends them in call order, and RepParamFill shows them as grid rows with
 * remembered values. RepParamRead or RepParamRemember copy the grid's values and texts back, and
 * RepParamSql turns them into bound conditions, an ORDER BY and a readable description. Parameter
 * i is grid row i, and index 0 is skipped by every one of these loops, so that entry is never
 * shown, read or queried. SqlWherePart and SqlOrderPart format a list's query spec into clauses.
 */
#include "reports/params.h"

#include "core/pointer.h"
#include "core/regstore.h"
#include "main_window/numbering.h"
#include "platform/text/vb.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kelparam.h"

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

bool hasValue(const QVariant &v)
{
    return v.isValid() && !v.isNull();
}

// The value as a number, when it is one (a number, or a text holding only a number).
std::optional<double> asNumber(const QVariant &v)
{
    bool ok = false;
    double d = 0;
    if (v.typeId() == QMetaType::QString)
        d = v.toString().trimmed().toDouble(&ok);
    else
        d = v.toDouble(&ok);
    // Infinity and NaN count as no number, so they fail the parameter rather than being bound.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// Whole numbers are bound as integers so they compare with integer columns exactly.
QVariant boundNumber(double d)
{
    // 3.0 becomes qint64 3, while 2.5 stays a double; the 9e15 bound keeps the cast within the
    // range where doubles hold integers exactly.
    if (d == std::floor(d) && std::abs(d) < 9e15)
        return QVariant(qint64(d));
    return QVariant(d);
}

// The operator is written into the SQL text itself, so only these four are accepted; any other
// operator fails the run.
const QStringList kOperators { QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<="),
    QStringLiteral(">") };

// The field expression of a document number key: year, two-digit month and the number's value
// in ten digits, the same sixteen characters NumerKlucz gives.
QString documentKeyExpression(const QString &table)
{
    // Year 2024, month 3 and number "17" give "2024030000000017".
    return QStringLiteral("printf('%d%02d%010d', %1.Rok, %1.Miesiac, val(%1.Numer))").arg(table);
}

} // namespace

QString RepParamQuery::whereSql() const
{
    QStringList parts;
    for (const RepCondition &c : where)
        parts << c.field + QLatin1Char(' ') + c.op + QStringLiteral(" ?");
    return parts.join(QStringLiteral(" And "));
}

QVariantList RepParamQuery::params() const
{
    QVariantList v;
    for (const RepCondition &c : where)
        v << c.value;
    return v;
}

QString RepParamErrorText(const QString &label)
{
    return QStringLiteral("Nieprawidłowa wartość parametru: ") + label
        + QStringLiteral(". Popraw parametr i spróbuj ponownie.");
}

void RepParamAdd(bool remember, const QString &label, const QString &clause, const QString &editor,
    const QVariant &defaultValue, const QString &valueType, int size, const QString &field,
    const QString &op, const QString &list, const QString &emptyText, float min, float max,
    const QVariant &registerKey, const QString &documentTable, const QString &registerTable)
{
    RepParam p;
    p.Pamietaj = remember;
    p.Nazwa = label;
    p.Klauzula = clause;
    p.Edytor = editor;
    p.Wartosc = defaultValue;
    p.Typ = valueType;
    p.Rozmiar = size;
    p.Pole = field;
    p.Operator = op;
    p.Lista = list;
    p.Pusty = emptyText;
    p.Min = min;
    p.Max = max;
    p.Rejestr = registerKey;
    p.Tablica = documentTable;
    p.TablicaRejestru = registerTable;
    // Position in RepParams() is the grid row the parameter gets, so the order of calls fixes the
    // order shown.
    RepParams().push_back(std::move(p));
}

void RepParamFill(vui::KelParam &grid, const QString &caption)
{
    PointerHourglass();
    auto &params = RepParams();
    for (size_t i = 1; i < params.size(); ++i) {
        RepParam &p = params[i];
        try {
            if (p.Pamietaj) {
                const QString stored = RegReportKeyRead(caption, p.Nazwa);
                // An empty stored text leaves the default in place, so a parameter saved with no
                // value falls back to its default next time.
                if (!stored.isEmpty()) {
                    if (p.Typ == QLatin1String("NUMBER")) {
                        // The comma is turned into a point before vtext::val, so a stored "12,5"
                        // gives 12.5.
                        p.Wartosc = vtext::val(
                            QString(stored).replace(QLatin1Char(','), QLatin1Char('.')));
                    } else if (p.Typ == QLatin1String("DATE")) {
                        // Kept as the grid showed it ("01.12.2026"); a stored ISO date is read
                        // too. A text that is no date (a hand-edited settings file) is passed
                        // over: the parameter keeps its default.
                        const QDate d = vui::KelDate::parse(stored, kDateFormat);
                        if (d.isValid())
                            p.Wartosc = d;
                    } else {
                        p.Wartosc = stored;
                    }
                }
            }
            grid.addRow({ p.Nazwa, p.Klauzula, p.Edytor, p.Wartosc, p.Typ, p.Rozmiar, p.Pole,
                p.Lista, p.Pusty, double(p.Min), double(p.Max) });
        } catch (const std::exception &) {
            // A parameter the grid refuses is left out; the others still show.
        }
    }
    PointerDefault();
}

static void readRows(vui::KelParam &grid, const std::function<void(RepParam &)> &afterRow)
{
    auto &params = RepParams();
    const int noted = grid.row();
    // The loop stops at whichever is shorter, the list or the grid. Tekst keeps the shown text,
    // which the DATE checks and the description in RepParamSql use.
    for (size_t i = 1; i < params.size() && int(i) < grid.rows(); ++i) {
        grid.setRow(int(i));
        params[i].Wartosc = grid.value();
        params[i].Tekst = grid.text();
        if (afterRow)
            afterRow(params[i]);
    }
    grid.setRow(noted);
    grid.setRow(0);
}

void RepParamRead(vui::KelParam &grid)
{
    readRows(grid, nullptr);
}

void RepParamRemember(const QString &caption, vui::KelParam &grid)
{
    readRows(grid, [&](RepParam &p) {
        if (p.Pamietaj)
            RepReportKeySave(
                caption, p.Nazwa, hasValue(p.Wartosc) ? vtext::cstr(p.Wartosc) : QString());
    });
}

QStringList RepListValues(const QString &list)
{
    QStringList values;
    // "LIST a;Label A|b;Label B" gives {"a","b"}; any text not starting with "LIST " gives an
    // empty list.
    if (!list.startsWith(QLatin1String("LIST ")))
        return values;
    for (const QString &entry : list.mid(5).split(QLatin1Char('|')))
        values << entry.section(QLatin1Char(';'), 0, 0);
    return values;
}

RepParamQuery RepParamSql(const QString &templateName)
{
    Q_UNUSED(templateName);
    RepParamQuery q;
    QStringList description;
    auto &params = RepParams();
    for (size_t i = 1; i < params.size(); ++i) {
        RepParam &p = params[i];
        // The default "=" is written back into the parameter, so the description shows it too.
        if (p.Operator.isEmpty())
            p.Operator = QStringLiteral("=");
        // A date typed that does not exist is no empty date: the run stops, the condition is
        // never silently dropped.
        if (p.Typ == QLatin1String("DATE") && p.Klauzula == QLatin1String("WHERE")
            && !hasValue(p.Wartosc) && !p.Tekst.trimmed().isEmpty()) {
            // A DATE WHERE parameter whose grid text is not empty but has no value means the typed
            // text is not a date.
            q.failedLabel = p.Nazwa;
            break;
        }
        if (!hasValue(p.Wartosc))
            continue;
        const QString text = vtext::cstr(p.Wartosc);
        if (p.Klauzula == QLatin1String("ORDER")) {
            // Only a value that is one of the list's own values reaches ORDER BY, so free text
            // never enters the SQL.
            if (RepListValues(p.Lista).contains(text))
                q.order = QStringLiteral("ORDER BY ") + text;
            continue;
        }
        if (p.Klauzula == QLatin1String("SORT")) {
            // SORT adds only to an ORDER already set, so it must come after its ORDER parameter:
            // "Nazwa" then "DESC" gives "ORDER BY Nazwa DESC".
            if (!q.order.isEmpty()
                && (text == QLatin1String("ASC") || text == QLatin1String("DESC")))
                q.order += QLatin1Char(' ') + text;
            continue;
        }
        if (p.Klauzula != QLatin1String("WHERE"))
            continue;
        if (!kOperators.contains(p.Operator)) {
            q.failedLabel = p.Nazwa;
            break;
        }
        RepCondition c { p.Pole, p.Operator, {} };
        if (p.Typ == QLatin1String("NUMBER")) {
            const auto n = asNumber(p.Wartosc);
            if (!n) {
                q.failedLabel = p.Nazwa;
                break;
            }
            c.value = boundNumber(*n);
        } else if (p.Typ == QLatin1String("TEXT")) {
            c.value = text;
        } else if (p.Typ == QLatin1String("DATE")) {
            // The date the grid shows, as the user reads it.
            const QDate d = vui::KelDate::parse(p.Tekst, kDateFormat);
            if (!d.isValid()) {
                q.failedLabel = p.Nazwa;
                break;
            }
            c.value = d;
        } else if (p.Typ == QLatin1String("NUMDOK")) {
            // The field is replaced in the parameter itself by the key expression, so the
            // condition compares whole sixteen-character keys.
            p.Pole = documentKeyExpression(p.Tablica);
            c.field = p.Pole;
            QString key;
            if (!NumerKlucz(p.Tablica, p.TablicaRejestru, p.Rejestr, text, key))
                continue;
            c.value = key;
        } else {
            continue;
        }
        q.where << c;
        description << p.Nazwa + QLatin1Char(' ') + p.Operator + QLatin1Char(' ') + p.Tekst;
    }
    // On failure no partial filter is returned: the caller gets failedLabel with empty conditions
    // and description.
    if (q.failed()) {
        q.where.clear();
        q.description.clear();
        return q;
    }
    q.description = description.join(QStringLiteral("; "));
    return q;
}

QString SqlWherePart(const vui::QuerySpec &query)
{
    if (query.where.trimmed().isEmpty())
        return QString();
    // A where text that is empty or only blanks gives no clause at all.
    return QStringLiteral("WHERE (") + query.where + QStringLiteral(")");
}

QString SqlOrderPart(const vui::QuerySpec &query)
{
    // A position refers to the list's own select list; another query orders by the expression
    // standing there, in the Polish order the list shows (numbers stay numbers under it).
    QStringList parts;
    for (const vui::SortTerm &t : query.order) {
        // Column 0 takes the term's own expression as written, with no collation or DESC added.
        if (t.column == 0)
            parts << t.expression.trimmed();
        else if (t.column <= query.columns.size())
            parts << vui::stripAlias(query.columns[t.column - 1]).trimmed()
                    + QStringLiteral(" COLLATE POLISH")
                    + (t.descending ? QStringLiteral(" DESC") : QString());
    }
    return parts.isEmpty() ? QString()
                           : QStringLiteral("ORDER BY ") + parts.join(QStringLiteral(", "));
}
