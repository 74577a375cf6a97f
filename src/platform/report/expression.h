#pragma once
// The formulas of a design: group keys, computed fields, conditional suppression. A small
// VB-like language (docs/report-designs.md): field names bare or in braces, literals, the
// operators + - * / Mod & = <> < > <= >= And Or Not, a few functions and the report's variables.
// Money stays exact: Currency plus or minus Currency, and Currency times a whole number, are
// Currency.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace report {

enum class Variable : quint8 {
    PageNumber,
    TotalPageCount,
    RecordNumber,
    GroupNumber,
    GroupRecordNumber,
    PrintDate,
    PrintTime,
    ReportTitle,
    ReportComments,
    InRepeatedGroupHeader,
};

// What a formula sees while it is evaluated.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    // The current row's value of the field (Null when the data lacks it).
    virtual QVariant field(const QString &name) const = 0;
    virtual QVariant variable(Variable v) const = 0;
};

struct ExprNode;

class Expression {
public:
    ~Expression();
    // Throws Error InvalidFormula naming the position of the fault.
    static std::shared_ptr<const Expression> compile(const QString &text);

    QVariant evaluate(const EvalContext &context) const;
    bool uses(Variable v) const;
    const QString &text() const { return m_text; }

private:
    Expression() = default;
    QString m_text;
    std::unique_ptr<ExprNode> m_root;
    quint32 m_variables = 0; // bit per Variable
};

// A formula's value as a condition: true for a true Boolean, a non-zero number or a non-empty
// text other than "0"; Null is false.
bool isTrue(const QVariant &value);

} // namespace report
