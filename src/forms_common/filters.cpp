/*
 * Turns the stored conditions of a list window's filters into SQL with bound values, and reads and
 * writes them in the settings store. Each filter keeps one numbered subkey per condition.
 * FilterSave writes the new conditions first, then prunes leftover subkeys, and removes a former
 * name last. When a filter is applied, FilterBuildSql splits its conditions into plain and summed
 * ones. buildClause checks each comparison against the operator table, resolves its column against
 * the target query's own items and parses its stored literal into a parameter. UserFilterParamsSet
 * keeps the values on the window under their WHERE text, and UserFilterParams reads them back by
 * that text.
 */
#include "forms_common/filters.h"

#include "core/regstore.h"
#include "forms_common/keylevel.h"
#include "platform/db/functions.h"
#include "platform/settings/store.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

// The value names under each condition's key; FilterRead and FilterSave both use these, so a saved
// condition reads back field for field.
const QString kKolumna = QStringLiteral("Kolumna");
const QString kOperatorPorownania = QStringLiteral("Operator porownania");
const QString kOperatorOpisowy = QStringLiteral("Operator opisowy");
const QString kWartosc = QStringLiteral("Wartosc");
const QString kPole = QStringLiteral("Pole");
const QString kOperatorLogiczny = QStringLiteral("Operator logiczny");

// A comparison's SQL text and its readable form; the table's order is the order FilterOperators
// answers.
struct OperatorDef {
    const char *sql;
    const char *readable;
};

// The only comparisons a built clause can hold: knownOperator maps any stored text onto one of
// these entries or onto nothing, and buildClause throws on nothing.
const OperatorDef kOperators[] = {
    { "=", "=" },
    { ">", ">" },
    { ">=", ">=" },
    { "<", "<" },
    { "<=", "<=" },
    { "<>", "<>" },
    { "LIKE", "podobna do" },
    { "NOT LIKE", "niepodobna do" },
    { "Is Null", "pusta" },
    { "Is Not Null", "niepusta" },
    { "> Date()", "> dzisiaj" },
    { "= Date()", "= dzisiaj" },
    { "< Date()", "< dzisiaj" },
};

// The comparison as the operator table writes it, matched ignoring letter case; empty when it is
// not one of them.
QString knownOperator(const QString &comparison)
{
    // Trimmed and matched ignoring case, but the answer is the table's spelling: " is null " gives
    // "Is Null".
    const QString t = comparison.trimmed();
    for (const OperatorDef &o : kOperators) {
        if (t.compare(QLatin1String(o.sql), Qt::CaseInsensitive) == 0)
            return QLatin1String(o.sql);
    }
    return QString();
}

QString dateText(const QDate &date)
{
    // The first format parseDate tries, so a date WartoscLiteral writes reads back.
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QDate parseDate(const QString &text)
{
    // Tried in order, and the first valid date wins: "5.3.2024" fails "dd.MM.yyyy" and is read by
    // "d.M.yyyy".
    for (const char *f : { "dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd" }) {
        const QDate d = QDate::fromString(text.trimmed(), QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return QDate();
}

bool isDateLiteral(const QString &literal)
{
    return literal.startsWith(QLatin1String("DateValue("), Qt::CaseInsensitive);
}

QString bareDate(QString literal)
{
    // Removes the wrapper pieces wherever they stand: "DateValue('05.03.2024')" gives
    // "05.03.2024".
    literal.remove(QStringLiteral("DateValue("), Qt::CaseInsensitive);
    literal.remove(QLatin1Char(')'));
    literal.remove(QLatin1Char('\''));
    return literal;
}

bool isTextLiteral(const QString &literal)
{
    // At least two characters, so a lone apostrophe is not both the opening and the closing one.
    return literal.size() >= 2 && literal.startsWith(QLatin1Char('\''))
        && literal.endsWith(QLatin1Char('\''));
}

QString unquote(const QString &literal)
{
    // Drops the framing apostrophes and halves each doubled one: "'O''Neil'" gives "O'Neil".
    QString t = literal.mid(1, literal.size() - 2);
    return t.replace(QLatin1String("''"), QLatin1String("'"));
}

// The value a stored literal stands for, as a parameter; throws FilterError for a literal of no
// known form.
QVariant literalValue(const QString &literal)
{
    // Checked in order: True/False, a DateValue, a quoted text, then a number. The number is read
    // in the C locale, so "12.5" parses and "12,5" throws.
    const QString t = literal.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (isDateLiteral(t)) {
        const QDate d = parseDate(bareDate(t));
        if (!d.isValid())
            throw FilterError(t);
        return d;
    }
    if (isTextLiteral(t))
        return unquote(t);
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(d))
        throw FilterError(t);
    // A whole number below 9e15 binds as an integer ("12" as 12, not 12.0); below that bound a
    // double holds every integer exactly.
    if (d == std::trunc(d) && std::fabs(d) < 9.0e15)
        return qint64(d);
    return d;
}

QString lowerItem(const QString &item)
{
    return item.trimmed().toLower();
}

// An item's alias is dropped when it is written " as [name]".
QString cutAlias(const QString &item)
{
    // Cut only when the text holds a "[" and a lower-case " as", at the first " as": "sum(x) as
    // [razem]" gives "sum(x)".
    QString t = item.trimmed();
    if (t.contains(QLatin1Char('[')) && t.contains(QLatin1String(" as"))) {
        t = t.left(t.indexOf(QLatin1String(" as"))).trimmed();
    }
    return t;
}

// The target's own text of the column a stored expression names. A plain column name
// ("swkon.nazwa", also summed: "sum(fadok.wartnetto)") that is not in the window's SELECT list is
// accepted as it is; anything else must be one of the window's own items.
QString resolveExpression(const QString &pole, const vui::QuerySpec &target)
{
    const QString wanted = lowerItem(pole);
    if (wanted.isEmpty())
        throw FilterError(pole);
    const QStringList items = PolaSelect(target.sql());
    // A match by position is used only when the parsed SELECT items line up one-for-one with the
    // window's columns. The column at that position then gives the text, through vui::stripAlias.
    if (items.size() == target.columns.size()) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items.at(i) == wanted)
                return vui::stripAlias(target.columns.at(i));
        }
    }
    // Otherwise each column is compared twice: once through vui::stripAlias and once through
    // cutAlias.
    for (const QString &column : target.columns) {
        if (lowerItem(vui::stripAlias(column)) == wanted || lowerItem(cutAlias(column)) == wanted)
            return vui::stripAlias(column);
    }
    // The last resort lets through only letters, digits, underscores, one dot and an optional
    // sum(...) around them. "swkon.nazwa" passes, and "nazwa or 1=1" throws.
    static const QRegularExpression plainName(
        QStringLiteral("^([a-z_][a-z0-9_]*(\\.[a-z_][a-z0-9_]*)?|sum\\(\\s*[a-z_][a-z0-9_]*(\\.[a-"
                       "z_][a-z0-9_]*)?\\s*\\))$"));
    if (plainName.match(wanted).hasMatch())
        return wanted;
    throw FilterError(pole);
}

// The clause text and its values, in the order of the text's "?" marks.
struct Clause {
    QString text;
    QVariantList params;
};

// An empty group gives empty text and no values, so FilterSql's where or having stays empty. The
// first condition opens " And ( ", and its operatorLogiczny is not read. A later condition is
// joined by Or only when its operatorLogiczny reads Or; any other text joins it with And.
Clause buildClause(const QList<FilterCondition> &group, const vui::QuerySpec &target)
{
    Clause c;
    if (group.isEmpty())
        return c;
    bool first = true;
    for (const FilterCondition &cond : group) {
        const QString op = knownOperator(cond.operatorPorownania);
        if (op.isEmpty())
            throw FilterError(cond.operatorPorownania);
        const QString expression = resolveExpression(cond.pole, target);
        QString value;
        QString sqlOp = op;
        if (OperatorIsToday(op)) {
            // The comparison is cut at its space: "> Date()" gives ">". The date bound is taken
            // when the clause is built.
            sqlOp = op.left(op.indexOf(QLatin1Char(' ')));
            value = QStringLiteral("?");
            c.params << QDate::currentDate();
        } else if (OperatorTakesValue(op)) {
            const QVariant v = literalValue(cond.wartosc);
            if (op == QLatin1String("LIKE") || op == QLatin1String("NOT LIKE")) {
                // The pattern comes from dao::likePattern and is matched with a backslash as its
                // escape character.
                value = QStringLiteral("? ESCAPE '\\'");
                c.params << dao::likePattern(v.toString());
            } else {
                value = QStringLiteral("?");
                c.params << v;
            }
        }
        if (first) {
            c.text = QStringLiteral(" And ( ");
        } else {
            const bool orJoin
                = cond.operatorLogiczny.trimmed().compare(QLatin1String("Or"), Qt::CaseInsensitive)
                == 0;
            c.text += orJoin ? QStringLiteral(" Or ") : QStringLiteral(" And ");
        }
        c.text += expression + QLatin1Char(' ') + sqlOp + QLatin1Char(' ') + value;
        first = false;
    }
    // Reached only with at least one condition, so the bracket always closes the " And ( " opened
    // above.
    c.text += QStringLiteral(" )");
    return c;
}

// The window's handed-over values by WHERE text, kept as a property of the window itself.
const char *const kParamsProperty = "velonisUserFilterParams";
// A window keeps the values of its current WHERE and HAVING additions; older texts beyond this
// many are dropped.
constexpr qsizetype kParamsPerWindow = 16;

} // namespace

// The description is kept both as the what() text of runtime_error and as a QString for
// description().
FilterError::FilterError(const QString &description)
    : std::runtime_error(description.toStdString())
    , m_description(description)
{
}

// ---- comparisons and values ------------------------------------------------------------------

const QStringList &FilterOperators()
{
    // Built once, on the first call, from the table.
    static const QStringList list = [] {
        QStringList l;
        for (const OperatorDef &o : kOperators)
            l << QLatin1String(o.sql);
        return l;
    }();
    return list;
}

// An exact, case-sensitive match, unlike knownOperator; callers hand it knownOperator's answer.
QString OperatorOpis(const QString &comparison)
{
    for (const OperatorDef &o : kOperators) {
        if (comparison == QLatin1String(o.sql))
            return QString::fromUtf8(o.readable);
    }
    return comparison;
}

bool OperatorIsToday(const QString &comparison)
{
    const QString op = knownOperator(comparison);
    // Only "> Date()", "= Date()" and "< Date()" end so; unknown text gives an empty op and false.
    return op.endsWith(QLatin1String("Date()"));
}

bool OperatorTakesValue(const QString &comparison)
{
    const QString op = knownOperator(comparison);
    // An unknown comparison takes no value.
    return !op.isEmpty() && !OperatorIsToday(op) && op != QLatin1String("Is Null")
        && op != QLatin1String("Is Not Null");
}

// Any field type not listed counts as a number.
FilterValueKind ValueKindOf(dao::FieldType type)
{
    switch (type) {
    case dao::FieldType::Boolean:
        return FilterValueKind::Boolean;
    case dao::FieldType::Date:
        return FilterValueKind::Date;
    case dao::FieldType::Text:
    case dao::FieldType::Memo:
    case dao::FieldType::Char:
        return FilterValueKind::Text;
    default:
        return FilterValueKind::Number;
    }
}

// Boolean columns get "=" alone. Number columns get neither LIKE nor the comparisons with today.
QStringList OperatorsForType(dao::FieldType type)
{
    switch (ValueKindOf(type)) {
    case FilterValueKind::Boolean:
        return { QStringLiteral("=") };
    case FilterValueKind::Date:
        return { QStringLiteral("="), QStringLiteral(">"), QStringLiteral(">="),
            QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("<>"),
            QStringLiteral("Is Null"), QStringLiteral("Is Not Null"), QStringLiteral("> Date()"),
            QStringLiteral("= Date()"), QStringLiteral("< Date()") };
    case FilterValueKind::Text:
        return { QStringLiteral("="), QStringLiteral("LIKE"), QStringLiteral("NOT LIKE"),
            QStringLiteral("Is Null"), QStringLiteral("Is Not Null") };
    case FilterValueKind::Number:
        break;
    }
    return { QStringLiteral("="), QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<"),
        QStringLiteral("<="), QStringLiteral("<>"), QStringLiteral("Is Null"),
        QStringLiteral("Is Not Null") };
}

// Boolean: an invalid or null value gives empty. Date: an invalid date gives empty. Text: "abc"
// under LIKE gives "'*abc*'", and "ab*" stays "'ab*'". The apostrophes are doubled after the frame
// is added.
QString WartoscLiteral(FilterValueKind kind, const QString &comparison, const QVariant &value)
{
    const QString op = knownOperator(comparison);
    if (!OperatorTakesValue(op))
        return QString();
    switch (kind) {
    case FilterValueKind::Boolean:
        if (!value.isValid() || value.isNull())
            return QString();
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FilterValueKind::Date: {
        const QDate d = value.toDate();
        return d.isValid() ? QStringLiteral("DateValue('%1')").arg(dateText(d)) : QString();
    }
    case FilterValueKind::Text: {
        QString text = value.toString();
        const bool like = op == QLatin1String("LIKE") || op == QLatin1String("NOT LIKE");
        if (like && !text.endsWith(QLatin1Char('*')))
            text = QLatin1Char('*') + text + QLatin1Char('*');
        return QLatin1Char('\'') + text.replace(QLatin1String("'"), QLatin1String("''"))
            + QLatin1Char('\'');
    }
    case FilterValueKind::Number:
        break;
    }
    bool ok = false;
    const double d = value.isValid() && !value.isNull() ? value.toDouble(&ok) : 0.0;
    // QString::number always writes "." as the decimal point; 15 significant digits, so 12.5 gives
    // "12.5". A missing or unconvertible value gives "0".
    return QString::number(ok ? d : 0.0, 'g', 15);
}

// The editor's reverse of WartoscLiteral. A number always comes back as a double here, unlike
// literalValue.
QVariant WartoscValue(FilterValueKind kind, const QString &literal)
{
    const QString t = literal.trimmed();
    switch (kind) {
    case FilterValueKind::Boolean:
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        return QVariant();
    case FilterValueKind::Date: {
        const QDate d = parseDate(bareDate(t));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FilterValueKind::Text: {
        // A text not between apostrophes is taken as it stands; then at most one star goes from
        // each end.
        QString text = isTextLiteral(t) ? unquote(t) : t;
        if (text.startsWith(QLatin1Char('*')))
            text.remove(0, 1);
        if (text.endsWith(QLatin1Char('*')))
            text.chop(1);
        return text;
    }
    case FilterValueKind::Number:
        break;
    }
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    return ok ? QVariant(d) : QVariant();
}

// True and False are matched in exact case only. A star is removed only right inside an
// apostrophe: "'*abc*'" gives "'abc'", apostrophes kept.
QString WartoscOpis(const QString &literal)
{
    if (literal == QLatin1String("True"))
        return QStringLiteral("Tak");
    if (literal == QLatin1String("False"))
        return QStringLiteral("Nie");
    if (literal.startsWith(QLatin1String("DateValue(")))
        return bareDate(literal);
    QString t = literal;
    if (t.startsWith(QLatin1String("'*")))
        t.remove(1, 1);
    if (t.endsWith(QLatin1String("*'")))
        t.remove(t.size() - 2, 1);
    return t;
}

// The caption and the expression must both be non-blank, and the comparison must be in the table.
bool FilterConditionComplete(const FilterCondition &c)
{
    const QString op = knownOperator(c.operatorPorownania);
    if (c.kolumna.trimmed().isEmpty() || c.pole.trimmed().isEmpty() || op.isEmpty())
        return false;
    return !OperatorTakesValue(op) || !c.wartosc.trimmed().isEmpty();
}

// ---- the window's columns --------------------------------------------------------------------

QStringList PolaSelect(const QString &sql, bool *hadComma)
{
    // Takes the text before the first "FROM", removes "SELECT", lowers the case and splits at
    // commas. An item whose brackets do not balance grows to the next comma. "SELECT a, sum(b, c)
    // as [x] FROM t" gives "a" and "sum(b, c)".
    QStringList out;
    if (hadComma)
        *hadComma = false;
    const qsizetype from = sql.toUpper().indexOf(QLatin1String("FROM"));
    if (from < 0)
        return out;
    QString text = sql.left(from);
    text.remove(QStringLiteral("SELECT"), Qt::CaseInsensitive);
    text = text.toLower();
    if (hadComma)
        *hadComma = text.contains(QLatin1Char(','));
    bool consumed = false;
    while (text.contains(QLatin1Char(','))) {
        qsizetype end = text.indexOf(QLatin1Char(','));
        QString item = text.left(end).trimmed();
        if (item.contains(QLatin1Char('('))) {
            while (item.count(QLatin1Char('(')) != item.count(QLatin1Char(')'))) {
                const qsizetype next = text.indexOf(QLatin1Char(','), end + 1);
                if (next < 0) {
                    // Brackets open to the end: the rest is this item.
                    end = text.size();
                    // No comma balances the brackets, so the whole remainder is one item.
                    item = text.trimmed();
                    consumed = true;
                    break;
                }
                end = next;
                item = text.left(end).trimmed();
            }
        }
        out << cutAlias(item);
        // Steps past the comma that ended the item.
        text = text.mid(end + 1);
        if (consumed)
            break;
    }
    // The text after the last comma is the final item, unless the bracket scan already took it.
    if (!consumed)
        out << cutAlias(text.trimmed());
    return out;
}

// ---- storage ---------------------------------------------------------------------------------

QString FilterSectionKey(const QString &section)
{
    return RegKeyFiltry + QLatin1Char('\\') + KeyLevel(section);
}

QString FilterKey(const QString &section, const QString &name)
{
    // One level below the section's key.
    return FilterSectionKey(section) + QLatin1Char('\\') + KeyLevel(name);
}

QStringList FilterNames(const QString &section)
{
    QStringList levels;
    QStringList names;
    // The subkey names are turned back into filter names through KeyLevelName.
    if (RegSubkeysList(FilterSectionKey(section), levels)) {
        for (const QString &l : std::as_const(levels))
            names << KeyLevelName(l);
    }
    return names;
}

QList<FilterCondition> FilterRead(const QString &section, const QString &name)
{
    QList<FilterCondition> out;
    const QString key = FilterKey(section, name);
    QStringList subkeys;
    // A filter with no key gives an empty list.
    if (!RegSubkeysList(key, subkeys))
        return out;
    for (const QString &s : std::as_const(subkeys)) {
        const QString k = key + QLatin1Char('\\') + s;
        FilterCondition c;
        c.kolumna = RegRead(k, kKolumna, QString());
        c.operatorPorownania = RegRead(k, kOperatorPorownania, QString());
        c.operatorOpisowy = RegRead(k, kOperatorOpisowy, QString());
        c.wartosc = RegRead(k, kWartosc, QString());
        c.pole = RegRead(k, kPole, QString());
        c.operatorLogiczny = RegRead(k, kOperatorLogiczny, QString());
        out << c;
    }
    return out;
}

// Incomplete conditions are dropped first. renamed holds when a former name is given and
// vsettings::sameKeyPath finds it a different key.
bool FilterSave(const QString &section, const QString &name, const QString &formerName,
    const QList<FilterCondition> &conditions)
{
    QList<FilterCondition> complete;
    for (const FilterCondition &c : conditions) {
        if (FilterConditionComplete(c))
            complete << c;
    }
    const bool renamed
        = !formerName.isEmpty() && !vsettings::sameKeyPath(KeyLevel(formerName), KeyLevel(name));
    // Nothing complete: nothing is written under name, and the former filter is deleted.
    if (complete.isEmpty()) {
        if (!formerName.isEmpty())
            FilterDelete(section, formerName);
        return false;
    }
    const QString key = FilterKey(section, name);
    RegKeyCreate(key);
    // Another letter case of the same name renames the key.
    if (!formerName.isEmpty() && !renamed && formerName != name)
        vsettings::store().renameKey(key, KeyLevel(name));
    for (qsizetype i = 0; i < complete.size(); ++i) {
        const FilterCondition &c = complete.at(i);
        // Conditions are numbered from 1. The comparison is stored in the table's spelling, and
        // its readable form is taken from the table.
        const QString k = key + QLatin1Char('\\') + QString::number(i + 1);
        RegSave(k, kKolumna, c.kolumna);
        RegSave(k, kOperatorPorownania, knownOperator(c.operatorPorownania));
        RegSave(k, kOperatorOpisowy, OperatorOpis(knownOperator(c.operatorPorownania)));
        RegSave(k, kWartosc, c.wartosc);
        RegSave(k, kPole, c.pole);
        RegSave(k, kOperatorLogiczny,
            c.operatorLogiczny.compare(QLatin1String("Or"), Qt::CaseInsensitive) == 0
                ? QStringLiteral("Or")
                : QStringLiteral("And"));
    }
    // Conditions beyond the new ones (an older or another filter of this name) go only now.
    QStringList subkeys;
    if (RegSubkeysList(key, subkeys)) {
        for (const QString &s : std::as_const(subkeys)) {
            bool ok = false;
            const int position = s.toInt(&ok);
            // Only exactly "1" up to the new count survive; "4" after three conditions, and "01",
            // are deleted.
            if (!ok || position < 1 || position > complete.size() || s != QString::number(position))
                RegKeyDeleteTree(key, s);
        }
    }
    // The former filter goes last, only after the new one stands.
    if (renamed)
        FilterDelete(section, formerName);
    return true;
}

void FilterDelete(const QString &section, const QString &name)
{
    RegKeyDeleteTree(FilterSectionKey(section), KeyLevel(name));
}

// ---- applying --------------------------------------------------------------------------------

FilterSql FilterBuildSql(const QList<FilterCondition> &conditions, const vui::QuerySpec &target)
{
    QList<FilterCondition> plain;
    QList<FilterCondition> sums;
    for (const FilterCondition &c : conditions) {
        // A condition goes to HAVING when its expression contains a lower-case "sum(".
        if (c.pole.contains(QLatin1String("sum(")))
            sums << c;
        else
            plain << c;
    }
    FilterSql out;
    const Clause w = buildClause(plain, target);
    // Both clauses are built before anything is filled in, so a FilterError from either leaves no
    // partial result.
    const Clause h = buildClause(sums, target);
    out.where = w.text;
    out.whereParams = w.params;
    out.having = h.text;
    out.havingParams = h.params;
    // The description lists the plain conditions, then the summed ones, not in their stored order.
    for (const QList<FilterCondition> *group : { &plain, &sums }) {
        for (const FilterCondition &c : *group) {
            const QString readable = c.operatorOpisowy.isEmpty()
                ? OperatorOpis(knownOperator(c.operatorPorownania))
                : c.operatorOpisowy;
            out.opis += c.kolumna + QLatin1Char(' ') + readable + QLatin1Char(' ') + c.wartosc
                + QStringLiteral("; ");
        }
    }
    // "Aktywny = True; " becomes "Aktywny = Tak; ".
    out.opis.replace(QLatin1String(" True"), QLatin1String(" Tak"));
    out.opis.replace(QLatin1String(" False"), QLatin1String(" Nie"));
    return out;
}

void UserFilterParamsSet(QObject *window, const QString &where, const QVariantList &params)
{
    if (!window)
        return;
    QVariantHash kept = window->property(kParamsProperty).toHash();
    // With 16 texts kept, a new text clears all of them, not only the oldest. A text already kept
    // is overwritten in place.
    if (kept.size() >= kParamsPerWindow && !kept.contains(where))
        kept.clear();
    kept.insert(where, params);
    window->setProperty(kParamsProperty, kept);
}

QVariantList UserFilterParams(const QObject *window, const QString &where)
{
    if (!window)
        return {};
    // No property, or a text never set, gives an empty list.
    return window->property(kParamsProperty).toHash().value(where).toList();
}
