#pragma once
// Stored filters of the list windows. A filter is a named list of conditions on a window's
// columns, kept per filter section (the windows of one section share their filters) in the
// settings store under "Filtry" \ section \ name \ 1, 2, 3 ..., each condition with the values
// "Kolumna", "Operator porownania", "Operator opisowy", "Wartosc", "Pole" and "Operator logiczny".
//
// A stored filter is never used as SQL text: when it is applied each condition is checked and
// turned into SQL made of the target window's own column expression, a comparison from a fixed
// list and a bound parameter parsed from the stored value. The WHERE addition goes to the
// window's KarRefresh as text with "?" for each value; the window takes the values with
// UserFilterParams.

#include "platform/db/value.h"
#include "platform/ui/gridquery.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <stdexcept>

// One condition as stored.
struct FilterCondition {
    QString kolumna; // the column's caption
    QString operatorPorownania; // the SQL comparison ("=", "LIKE", "Is Null", "> Date()" ...)
    QString operatorOpisowy; // its readable form
    QString wartosc; // the value as a literal: 'text', 12.5, True, DateValue('05.03.2024')
    QString pole; // the column's expression in the window's query, lower case, no alias
    QString operatorLogiczny; // "And" or "Or": how it joins the conditions before it

    bool operator==(const FilterCondition &) const = default;
};

// ---- comparisons and values ------------------------------------------------------------------

// The comparisons, in the order the operator table gives them, with their readable forms.
const QStringList &FilterOperators();
// The readable form of a comparison; any other text unchanged.
QString OperatorOpis(const QString &comparison);
// The comparisons that take no value ("Is Null", "Is Not Null", the three "Date()" ones).
bool OperatorTakesValue(const QString &comparison);
bool OperatorIsToday(const QString &comparison);
// The comparisons offered for a column of a field type, by their SQL texts.
QStringList OperatorsForType(dao::FieldType type);
// How a field type's values are entered: Boolean, Date, Text (Text, Memo, Char) or a number.
enum class FilterValueKind { Boolean, Date, Text, Number };
FilterValueKind ValueKindOf(dao::FieldType type);

// The stored literal of a value: Boolean "True"/"False"; a date "DateValue('dd.mm.yyyy')"; a text
// between apostrophes with each apostrophe doubled, framed by "*" for LIKE and NOT LIKE unless it
// ends with "*"; a number with "." as its decimal point whatever the locale (no value: "0").
// Empty for comparisons that take no value.
QString WartoscLiteral(FilterValueKind kind, const QString &comparison, const QVariant &value);
// The literal read back for its box: a bool, a QDate, the text without apostrophes and frame
// stars, or a double; Null when it holds nothing of the kind.
QVariant WartoscValue(FilterValueKind kind, const QString &literal);
// The readable value: "Tak"/"Nie", the bare date, a text without its frame stars.
QString WartoscOpis(const QString &literal);
// Whether a condition is complete enough to be stored: a column, a known comparison and a value
// when the comparison takes one.
bool FilterConditionComplete(const FilterCondition &condition);

// ---- the window's columns --------------------------------------------------------------------

// The SELECT items of a query text in lower case without their aliases (" as [name]"); commas
// inside brackets stay in their item. hadComma: whether the select list held a comma.
QStringList PolaSelect(const QString &sql, bool *hadComma = nullptr);

// ---- storage ---------------------------------------------------------------------------------

QString FilterSectionKey(const QString &section);
QString FilterKey(const QString &section, const QString &name);
// The section's filter names, in the store's order.
QStringList FilterNames(const QString &section);
// The filter's conditions in the order they were saved (missing values are written empty as
// they are read).
QList<FilterCondition> FilterRead(const QString &section, const QString &name);
// Writes the complete conditions under the name, replacing a filter of that name whole; only
// then removes the filter's former name (when it had another). Answers false, writing nothing,
// when no condition is complete (the former filter is still removed).
bool FilterSave(const QString &section, const QString &name, const QString &formerName,
    const QList<FilterCondition> &conditions);
void FilterDelete(const QString &section, const QString &name);

// ---- applying --------------------------------------------------------------------------------

// A condition that cannot be applied to the window (an unknown column, comparison or value).
class FilterError : public std::runtime_error {
public:
    explicit FilterError(const QString &description);
    QString description() const { return m_description; }
    static constexpr qint32 kNumber = 3075; // the engine's "syntax error in query expression"

private:
    QString m_description;
};

struct FilterSql {
    QString where; // " And ( ... )" for the plain conditions, empty when none
    QVariantList whereParams;
    QString having; // the same for conditions on sum columns
    QVariantList havingParams;
    QString opis; // "Kolumna = Tak; ..."
};

// The SQL of a filter's conditions on the target window's query. Throws FilterError.
FilterSql FilterBuildSql(const QList<FilterCondition> &conditions, const vui::QuerySpec &target);

// The hand-over of a WHERE addition's values to the window that keeps it: the filter dialogs
// register them on the target window before they call its KarRefresh; the window takes them with
// the text, then or at any later refresh. The values live with the window (and go with it), so two
// windows whose filters have the same text with other values never read each other's. No window:
// nothing is kept and nothing read.
void UserFilterParamsSet(QObject *window, const QString &where, const QVariantList &params);
QVariantList UserFilterParams(const QObject *window, const QString &where);
