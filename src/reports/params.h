#pragma once
// The report parameters: defining them (the catalogue), showing them in the print dialog's grid
// with remembered values, reading the grid back, remembering chosen values per dialog caption,
// and turning them into the conditions, the order and the description of a report's query.
//
// The query parts are never SQL built from values: a condition is a fixed field expression of
// the catalogue, one of the operators "=", ">=", "<=", ">" and a value bound as a parameter. An
// "ORDER" value is taken only from the parameter's own list and a "SORT" value only as "ASC" or
// "DESC". A value that cannot become a condition (a number that is none, a date that is none)
// fails the whole build: the report must not print unfiltered under a wrong heading.

#include "platform/ui/gridquery.h"
#include "reports/reportcall.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// One condition: field expression, operator and the bound value.
struct RepCondition {
    QString field;
    QString op;
    QVariant value;
    bool operator==(const RepCondition &) const = default;
};

struct RepParamQuery {
    QList<RepCondition> where;
    QString order; // "ORDER BY 6,5 DESC", or empty
    QString description; // "Rejestr = Sprzedaż; Dokument = Faktura VAT"
    QString failedLabel; // the parameter that could not become a condition; empty: none

    bool failed() const { return !failedLabel.isEmpty(); }
    // "a = ? And b >= ?" and its values, in order; empty without conditions.
    QString whereSql() const;
    QVariantList params() const;
};

// "Nieprawidłowa wartość parametru: <label>. Popraw parametr i spróbuj ponownie."
QString RepParamErrorText(const QString &label);

void RepParamAdd(bool remember, const QString &label, const QString &clause, const QString &editor,
    const QVariant &defaultValue, const QString &valueType, int size, const QString &field,
    const QString &op, const QString &list, const QString &emptyText, float min = 0, float max = 0,
    const QVariant &registerKey = QVariant(), const QString &documentTable = {},
    const QString &registerTable = {});
// Shows every parameter in the grid; remembered values (under the caption) replace the defaults.
// A remembered date that is no date leaves its parameter's default.
void RepParamFill(vui::KelParam &grid, const QString &caption);
// Copies every row's value and shown text into RepParams.
void RepParamRead(vui::KelParam &grid);
// As RepParamRead, then saves the remembered parameters' values under the caption.
void RepParamRemember(const QString &caption, vui::KelParam &grid);

// The conditions, order and description of RepParams (operators left empty become "=").
RepParamQuery RepParamSql(const QString &templateName);

// The values of a "LIST v;t|v;t" list text.
QStringList RepListValues(const QString &list);

// The condition and order parts of a list's query, for adding a condition of one's own: "WHERE "
// + the list's condition in parentheses (empty when it has none), and "ORDER BY ..." (empty when
// unordered; its positions in the Polish order, as the list sorts them). They work on the query's
// parts, never on its text.
QString SqlWherePart(const vui::QuerySpec &query);
QString SqlOrderPart(const vui::QuerySpec &query);
