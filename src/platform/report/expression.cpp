/*
 * Compiles formula text into a tree of ExprNode and evaluates it against an EvalContext. Parser
 * reads one token at a time with next() and builds the tree by recursive descent, with one method
 * per precedence level. It looks names up in kFunctions and kVariables and sets a bit in the
 * caller's mask for each report variable it meets. eval walks the tree, handing function calls to
 * call and arithmetic to add, multiply and compare; most operators give Null for a Null operand,
 * and integers and Currency stay exact where possible before falling back to double.
 * Expression::compile runs the parser once, after which evaluate can be called any number of
 * times.
 */
#include "platform/report/expression.h"

#include "platform/report/error.h"
#include "platform/report/values.h"
#include "platform/text/vb.h"

#include <cmath>
#include <vector>

using vtext::Currency;

namespace report {

// Literal holds a value, Field a name, Var and Call a code; Neg and Not take one operand in args
// and the remaining kinds take two.
enum class Op : quint8 {
    Literal,
    Field,
    Var,
    Call,
    Neg,
    Not,
    And,
    Or,
    Add,
    Sub,
    Mul,
    Div,
    Mod,
    Concat,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
};

// The numeric value is stored in ExprNode::code and turned back into Fn by call.
enum class Fn : quint8 {
    IIf,
    IsNull,
    Nz,
    Trim,
    LTrim,
    RTrim,
    UCase,
    LCase,
    Left,
    Right,
    Mid,
    Len,
    InStr,
    Replace,
    Abs,
    Round,
    Int,
    Val,
    CStr,
    Year,
    Month,
    Day,
    Format,
};

// A node owns its operands through args, so destroying the root frees the whole tree. value is
// used only by Literal, where an invalid QVariant stands for Null.
struct ExprNode {
    Op op = Op::Literal;
    QVariant value;
    QString name;
    quint8 code = 0; // Variable or Fn
    std::vector<std::unique_ptr<ExprNode>> args;
};

namespace {

// The name is matched case-insensitively; minArgs and maxArgs are an inclusive range that primary
// checks after parsing the call.
struct FnInfo {
    const char *name;
    Fn fn;
    int minArgs;
    int maxArgs;
};

// Searched linearly for each call; because the loop does not stop at a match, a repeated name
// would resolve to the later entry.
constexpr FnInfo kFunctions[] = {
    { "IIf", Fn::IIf, 3, 3 },
    { "IsNull", Fn::IsNull, 1, 1 },
    { "Nz", Fn::Nz, 1, 2 },
    { "Trim", Fn::Trim, 1, 1 },
    { "LTrim", Fn::LTrim, 1, 1 },
    { "RTrim", Fn::RTrim, 1, 1 },
    { "UCase", Fn::UCase, 1, 1 },
    { "LCase", Fn::LCase, 1, 1 },
    { "Left", Fn::Left, 2, 2 },
    { "Right", Fn::Right, 2, 2 },
    { "Mid", Fn::Mid, 2, 3 },
    { "Len", Fn::Len, 1, 1 },
    { "InStr", Fn::InStr, 2, 2 },
    { "Replace", Fn::Replace, 3, 3 },
    { "Abs", Fn::Abs, 1, 1 },
    { "Round", Fn::Round, 1, 2 },
    { "Int", Fn::Int, 1, 1 },
    { "Val", Fn::Val, 1, 1 },
    { "CStr", Fn::CStr, 1, 1 },
    { "Year", Fn::Year, 1, 1 },
    { "Month", Fn::Month, 1, 1 },
    { "Day", Fn::Day, 1, 1 },
    { "Format", Fn::Format, 2, 2 },
};

struct VarInfo {
    const char *name;
    Variable var;
};

// Names read as report variables when an identifier is not followed by a parenthesis. Each
// variable's bit position in the used-variables mask is its enum value, so the enum must stay
// below 32 entries.
constexpr VarInfo kVariables[] = {
    { "PageNumber", Variable::PageNumber },
    { "TotalPageCount", Variable::TotalPageCount },
    { "RecordNumber", Variable::RecordNumber },
    { "GroupNumber", Variable::GroupNumber },
    { "GroupRecordNumber", Variable::GroupRecordNumber },
    { "PrintDate", Variable::PrintDate },
    { "PrintTime", Variable::PrintTime },
    { "ReportTitle", Variable::ReportTitle },
    { "ReportComments", Variable::ReportComments },
    { "InRepeatedGroupHeader", Variable::InRepeatedGroupHeader },
};

// An invalid QVariant and a typed null both count as Null.
bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Null becomes empty text, so & joins a missing field as an empty string; values that are not
// strings go through vtext::cstr.
QString textOf(const QVariant &v)
{
    if (isNull(v))
        return QString();
    return v.typeId() == QMetaType::QString ? v.toString() : vtext::cstr(v);
}

// True maps to -1 and False to 0, so True + 1 gives 0.0; strings go through vtext::val rather than
// QVariant's own conversion.
double doubleOf(const QVariant &v)
{
    if (isCurrency(v))
        return v.value<Currency>().toDouble();
    if (v.typeId() == QMetaType::QString)
        return vtext::val(v.toString());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    return v.toDouble();
}

// Integral values pass through exactly; anything else is floored, so -2.5 gives -3 and 2.9 gives
// 2.
qint64 intOf(const QVariant &v)
{
    if (isIntegral(v))
        return v.toLongLong();
    return qint64(std::floor(doubleOf(v)));
}

QVariant numberOrDouble(double d)
{
    return QVariant(d);
}

// Serves both + and -, with subtract choosing -. Cases are tried in order: Null, text joining
// (only for +), a date shifted by days, date minus date, exact Currency, checked integer
// arithmetic, and finally double.
QVariant add(const QVariant &a, const QVariant &b, bool subtract)
{
    if (isNull(a) || isNull(b))
        return QVariant();
    // For +, a string on either side turns the operation into concatenation, so "1" + 2 gives
    // "12"; for -, strings are converted to numbers by doubleOf.
    if (!subtract && (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString))
        return QVariant(textOf(a) + textOf(b));
    // A date plus a number shifts by whole days, with the number floored by intOf: a date + 1.7
    // moves one day forward.
    if (isDateLike(a) && (isIntegral(b) || isNumeric(b))) {
        const qint64 days = intOf(b);
        if (a.typeId() == QMetaType::QDate)
            return QVariant(a.toDate().addDays(subtract ? -days : days));
        return QVariant(a.toDateTime().addDays(subtract ? -days : days));
    }
    // Reached only when b is not numeric. Time parts are dropped and the result is x minus y in
    // days, so the later date minus the earlier date of two consecutive days gives 1.
    if (subtract && isDateLike(a) && isDateLike(b)) {
        const QDate x = a.typeId() == QMetaType::QDate ? a.toDate() : a.toDateTime().date();
        const QDate y = b.typeId() == QMetaType::QDate ? b.toDate() : b.toDateTime().date();
        return QVariant(qint64(y.daysTo(x)));
    }
    // Currency stays exact only when both operands are Currency or integers; Currency + 1.5 falls
    // through to double.
    const bool exactA = isCurrency(a) || isIntegral(a);
    const bool exactB = isCurrency(b) || isIntegral(b);
    if ((isCurrency(a) || isCurrency(b)) && exactA && exactB) {
        const Currency x = toCurrency(a);
        const Currency y = toCurrency(b);
        return QVariant::fromValue(subtract ? x - y : x + y);
    }
    // On overflow the builtin returns true, the exact path is skipped, and the result is
    // recomputed in double instead of wrapping.
    if (isIntegral(a) && isIntegral(b)) {
        const qint64 x = a.toLongLong();
        const qint64 y = b.toLongLong();
        qint64 r = 0;
        if (!(subtract ? __builtin_sub_overflow(x, y, &r) : __builtin_add_overflow(x, y, &r)))
            return QVariant(r);
    }
    return numberOrDouble(subtract ? doubleOf(a) - doubleOf(b) : doubleOf(a) + doubleOf(b));
}

// Only Currency times an integer keeps Currency. Currency times Currency or a double becomes
// double, and an integer product that overflows also falls back to double.
QVariant multiply(const QVariant &a, const QVariant &b)
{
    if (isNull(a) || isNull(b))
        return QVariant();
    if (isCurrency(a) && isIntegral(b))
        return QVariant::fromValue(a.value<Currency>() * double(b.toLongLong()));
    if (isIntegral(a) && isCurrency(b))
        return QVariant::fromValue(b.value<Currency>() * double(a.toLongLong()));
    if (isIntegral(a) && isIntegral(b)) {
        qint64 r = 0;
        if (!__builtin_mul_overflow(a.toLongLong(), b.toLongLong(), &r))
            return QVariant(r);
    }
    return QVariant(doubleOf(a) * doubleOf(b));
}

// A Null operand makes the comparison Null, which isTrue treats as false. Otherwise compareValues
// gives the sign tested by each operator, and default covers Ge.
QVariant compare(Op op, const QVariant &a, const QVariant &b)
{
    if (isNull(a) || isNull(b))
        return QVariant();
    const int c = compareValues(a, b);
    switch (op) {
    case Op::Eq:
        return c == 0;
    case Op::Ne:
        return c != 0;
    case Op::Lt:
        return c < 0;
    case Op::Gt:
        return c > 0;
    case Op::Le:
        return c <= 0;
    default:
        return c >= 0;
    }
}

// ---- tokens and parser ----

enum class Tok : quint8 { End, Number, String, Ident, Field, Punct };

// pos is where the token starts after skipped spaces; fail uses it for the position in its
// message.
struct Token {
    Tok kind = Tok::End;
    QString text;
    QVariant value;
    qsizetype pos = 0;
};

// m_tok always holds the current lookahead token, read by next(); each method consumes what it
// recognises and leaves the following token in m_tok. Precedence from loosest is Or, And, Not, one
// comparison, &, + and -, then * / Mod, unary sign, and primary.
class Parser {
public:
    // The first token is read at once, so a lexical error at the start of the text is raised from
    // the constructor.
    explicit Parser(const QString &text)
        : m_text(text)
    {
        next();
    }

    // variables receives a bit for each report variable referenced. Every token must be consumed,
    // so trailing text, such as a second comparison in a = b = c, fails here.
    std::unique_ptr<ExprNode> parse(quint32 &variables)
    {
        m_vars = &variables;
        auto n = orExpr();
        if (m_tok.kind != Tok::End)
            fail(QStringLiteral("nieoczekiwany znak"));
        return n;
    }

private:
    // Raises InvalidFormula with the whole formula text and the one-based position of the current
    // token.
    [[noreturn]] void fail(const QString &what) const
    {
        raise(err::InvalidFormula,
            QStringLiteral("%1 (pozycja %2): %3").arg(m_text).arg(m_tok.pos + 1).arg(what));
    }

    // Lexes one token from m_pos, trying in order numbers, quoted strings, field names in braces,
    // identifiers, two-character operators and single punctuation; anything else raises.
    void next()
    {
        const qsizetype n = m_text.size();
        while (m_pos < n && m_text.at(m_pos).isSpace())
            ++m_pos;
        m_tok = Token();
        m_tok.pos = m_pos;
        if (m_pos >= n)
            return;
        const QChar c = m_text.at(m_pos);
        // A number may start with a dot only if a digit follows, so .5 is a number while a lone
        // dot is an unknown character.
        if (c.isDigit() || (c == u'.' && m_pos + 1 < n && m_text.at(m_pos + 1).isDigit())) {
            const qsizetype start = m_pos;
            bool dot = false;
            // At most one dot is taken, so 1.2.3 stops after 1.2, and the next dot then fails as
            // an unknown character.
            while (
                m_pos < n && (m_text.at(m_pos).isDigit() || (!dot && m_text.at(m_pos) == u'.'))) {
                dot = dot || m_text.at(m_pos) == u'.';
                ++m_pos;
            }
            const QString digits = m_text.mid(start, m_pos - start);
            m_tok.kind = Tok::Number;
            bool ok = false;
            // Whole numbers become qint64; a number too large for qint64, or any number with a
            // dot, becomes double.
            if (!dot) {
                const qint64 v = digits.toLongLong(&ok);
                if (ok)
                    m_tok.value = v;
            }
            if (!ok)
                m_tok.value = digits.toDouble();
            return;
        }
        // Inside quotes, a doubled quote stands for one quote, so "a""b" yields a"b. The token
        // position stays at the opening quote, so an unterminated string is reported there.
        if (c == u'"') {
            QString s;
            ++m_pos;
            while (true) {
                if (m_pos >= n)
                    fail(QStringLiteral("niezamknięty tekst"));
                const QChar d = m_text.at(m_pos++);
                if (d == u'"') {
                    if (m_pos < n && m_text.at(m_pos) == u'"') {
                        s += u'"';
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                s += d;
            }
            m_tok.kind = Tok::String;
            m_tok.value = s;
            return;
        }
        // Braces let field names hold spaces or operators. The text up to the first closing brace
        // is trimmed, and braces do not nest.
        if (c == u'{') {
            const qsizetype close = m_text.indexOf(u'}', m_pos);
            if (close < 0)
                fail(QStringLiteral("niezamknięta nazwa pola"));
            m_tok.kind = Tok::Field;
            m_tok.text = m_text.mid(m_pos + 1, close - m_pos - 1).trimmed();
            m_pos = close + 1;
            return;
        }
        // Identifiers may contain dots, so a qualified name such as Orders.Total is one token and
        // later one field name.
        if (c.isLetter() || c == u'_') {
            const qsizetype start = m_pos;
            while (m_pos < n
                && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == u'_'
                    || m_text.at(m_pos) == u'.'))
                ++m_pos;
            m_tok.kind = Tok::Ident;
            m_tok.text = m_text.mid(start, m_pos - start);
            return;
        }
        // Checked before the single characters so that <= is not split into < and =.
        static const char *const kTwo[] = { "<>", "<=", ">=" };
        for (const char *t : kTwo) {
            if (QStringView(m_text).mid(m_pos).startsWith(QLatin1String(t))) {
                m_tok.kind = Tok::Punct;
                m_tok.text = QLatin1String(t);
                m_pos += 2;
                return;
            }
        }
        if (QStringLiteral("+-*/&=<>(),").contains(c)) {
            m_tok.kind = Tok::Punct;
            m_tok.text = c;
            ++m_pos;
            return;
        }
        fail(QStringLiteral("nieznany znak '%1'").arg(c));
    }

    bool isPunct(const char *p) const
    {
        return m_tok.kind == Tok::Punct && m_tok.text == QLatin1String(p);
    }
    // Keywords compare case-insensitively, so and, AND and And are all accepted.
    bool isWord(const char *w) const
    {
        return m_tok.kind == Tok::Ident
            && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    // Consumes the expected punctuation, or raises an error naming it.
    void expect(const char *p)
    {
        if (!isPunct(p))
            fail(QStringLiteral("oczekiwano '%1'").arg(QLatin1String(p)));
        next();
    }

    static std::unique_ptr<ExprNode> binary(
        Op op, std::unique_ptr<ExprNode> a, std::unique_ptr<ExprNode> b)
    {
        auto n = std::make_unique<ExprNode>();
        n->op = op;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    // Left-associative: a Or b Or c builds (a Or b) Or c.
    std::unique_ptr<ExprNode> orExpr()
    {
        auto a = andExpr();
        while (isWord("Or")) {
            next();
            a = binary(Op::Or, std::move(a), andExpr());
        }
        return a;
    }
    std::unique_ptr<ExprNode> andExpr()
    {
        auto a = notExpr();
        while (isWord("And")) {
            next();
            a = binary(Op::And, std::move(a), notExpr());
        }
        return a;
    }
    // Not binds looser than comparison, so Not a = b means Not (a = b); it may repeat, as in Not
    // Not x.
    std::unique_ptr<ExprNode> notExpr()
    {
        if (isWord("Not")) {
            next();
            auto n = std::make_unique<ExprNode>();
            n->op = Op::Not;
            n->args.push_back(notExpr());
            return n;
        }
        return comparison();
    }
    // Only one comparison is taken per level, so parse rejects a = b = c. Listing "<" before "<="
    // causes no harm, because the lexer already produced <= as one token.
    std::unique_ptr<ExprNode> comparison()
    {
        auto a = concat();
        static const std::pair<const char *, Op> kOps[] = { { "=", Op::Eq }, { "<>", Op::Ne },
            { "<", Op::Lt }, { ">", Op::Gt }, { "<=", Op::Le }, { ">=", Op::Ge } };
        for (const auto &[p, op] : kOps) {
            if (isPunct(p)) {
                next();
                return binary(op, std::move(a), concat());
            }
        }
        return a;
    }
    // & binds looser than + and -, so "n" & 1 + 2 gives n3.
    std::unique_ptr<ExprNode> concat()
    {
        auto a = additive();
        while (isPunct("&")) {
            next();
            a = binary(Op::Concat, std::move(a), additive());
        }
        return a;
    }
    std::unique_ptr<ExprNode> additive()
    {
        auto a = multiplicative();
        while (isPunct("+") || isPunct("-")) {
            const Op op = isPunct("+") ? Op::Add : Op::Sub;
            next();
            a = binary(op, std::move(a), multiplicative());
        }
        return a;
    }
    // Mod is a keyword tested with isWord and has the same precedence as * and /.
    std::unique_ptr<ExprNode> multiplicative()
    {
        auto a = unary();
        while (isPunct("*") || isPunct("/") || isWord("Mod")) {
            const Op op = isPunct("*") ? Op::Mul : (isPunct("/") ? Op::Div : Op::Mod);
            next();
            a = binary(op, std::move(a), unary());
        }
        return a;
    }
    // Unary sign binds tighter than *, so -2 * 3 is (-2) * 3; a leading + is dropped without
    // creating a node.
    std::unique_ptr<ExprNode> unary()
    {
        if (isPunct("-")) {
            next();
            auto n = std::make_unique<ExprNode>();
            n->op = Op::Neg;
            n->args.push_back(unary());
            return n;
        }
        if (isPunct("+")) {
            next();
            return unary();
        }
        return primary();
    }
    // A default ExprNode is a Literal holding Null; the branches below change op where needed.
    std::unique_ptr<ExprNode> primary()
    {
        auto n = std::make_unique<ExprNode>();
        switch (m_tok.kind) {
        case Tok::Number:
        case Tok::String:
            n->value = m_tok.value;
            next();
            return n;
        case Tok::Field:
            if (m_tok.text.isEmpty())
                fail(QStringLiteral("pusta nazwa pola"));
            n->op = Op::Field;
            n->name = m_tok.text;
            next();
            return n;
        // A parenthesised expression returns its inner tree directly, with no node for the
        // parentheses.
        case Tok::Punct:
            if (isPunct("(")) {
                next();
                auto e = orExpr();
                expect(")");
                return e;
            }
            fail(QStringLiteral("oczekiwano wartości"));
        case Tok::End:
            fail(QStringLiteral("niepełna formuła"));
        case Tok::Ident:
            break;
        }
        // An identifier followed by ( is a function call; otherwise it is True, False, Null, a
        // report variable, or else a field name.
        const QString word = m_tok.text;
        next();
        if (isPunct("(")) {
            const FnInfo *fi = nullptr;
            // An unknown name before ( is an error rather than a field.
            for (const FnInfo &f : kFunctions)
                if (word.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
                    fi = &f;
            if (!fi)
                fail(QStringLiteral("nieznana funkcja %1").arg(word));
            next();
            n->op = Op::Call;
            n->code = quint8(fi->fn);
            n->name = word;
            if (!isPunct(")")) {
                n->args.push_back(orExpr());
                while (isPunct(",")) {
                    next();
                    n->args.push_back(orExpr());
                }
            }
            expect(")");
            // The argument count is checked only after the closing parenthesis, so Left(x) fails
            // here with the function's name.
            if (int(n->args.size()) < fi->minArgs || int(n->args.size()) > fi->maxArgs)
                fail(QStringLiteral("zła liczba argumentów funkcji %1").arg(word));
            return n;
        }
        if (word.compare(u"True", Qt::CaseInsensitive) == 0) {
            n->value = true;
            return n;
        }
        if (word.compare(u"False", Qt::CaseInsensitive) == 0) {
            n->value = false;
            return n;
        }
        // Null keeps the default node, whose invalid value evaluates to Null.
        if (word.compare(u"Null", Qt::CaseInsensitive) == 0)
            return n;
        // A variable sets the bit equal to its enum value in the caller's mask, which
        // Expression::uses later tests.
        for (const VarInfo &v : kVariables) {
            if (word.compare(QLatin1String(v.name), Qt::CaseInsensitive) == 0) {
                n->op = Op::Var;
                n->code = quint8(v.var);
                *m_vars |= 1u << quint32(v.var);
                return n;
            }
        }
        // Any other bare word is read as a field name and looked up through EvalContext::field
        // during evaluation.
        n->op = Op::Field;
        n->name = word;
        return n;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    Token m_tok;
    quint32 *m_vars = nullptr;
};

// Declared ahead because call and eval recurse into each other.
QVariant eval(const ExprNode &n, const EvalContext &ctx);

// arg(i) evaluates operand i on demand, so IIf, IsNull and Nz in the first switch evaluate only
// what they need, and IIf runs just the chosen branch. All other functions evaluate their first
// argument once into a.
QVariant call(const ExprNode &n, const EvalContext &ctx)
{
    const auto arg = [&](int i) { return eval(*n.args[size_t(i)], ctx); };
    switch (Fn(n.code)) {
    case Fn::IIf:
        return isTrue(arg(0)) ? arg(1) : arg(2);
    case Fn::IsNull:
        return isNull(arg(0));
    case Fn::Nz: {
        const QVariant v = arg(0);
        if (!isNull(v))
            return v;
        // Nz without a replacement turns Null into empty text.
        return n.args.size() > 1 ? arg(1) : QVariant(QString());
    }
    default:
        break;
    }
    const QVariant a = arg(0);
    switch (Fn(n.code)) {
    case Fn::Trim:
        // Text functions return a Null argument unchanged; other values are converted with textOf,
        // so Len(123) counts the characters of 123's text form.
        return isNull(a) ? a : QVariant(textOf(a).trimmed());
    case Fn::LTrim: {
        QString s = textOf(a);
        // LTrim and RTrim strip only the space character, while Trim uses QString::trimmed and
        // also removes tabs and other whitespace.
        qsizetype i = 0;
        while (i < s.size() && s.at(i) == u' ')
            ++i;
        return isNull(a) ? a : QVariant(s.mid(i));
    }
    case Fn::RTrim: {
        QString s = textOf(a);
        while (s.endsWith(u' '))
            s.chop(1);
        return isNull(a) ? a : QVariant(s);
    }
    case Fn::UCase:
        return isNull(a) ? a : QVariant(textOf(a).toUpper());
    case Fn::LCase:
        return isNull(a) ? a : QVariant(textOf(a).toLower());
    case Fn::Left:
        // A negative count is clamped to 0 and gives empty text.
        return isNull(a) ? a : QVariant(textOf(a).left(qMax<qint64>(0, intOf(arg(1)))));
    case Fn::Right:
        return isNull(a) ? a : QVariant(textOf(a).right(qMax<qint64>(0, intOf(arg(1)))));
    case Fn::Mid: {
        if (isNull(a))
            return a;
        // Positions are one-based: Mid("abcdef", 2, 3) becomes mid(1, 3), which is bcd. A start
        // below 1 counts as 1, and a missing length (-1) takes the rest of the text.
        const qint64 start = qMax<qint64>(1, intOf(arg(1)));
        const qint64 len = n.args.size() > 2 ? qMax<qint64>(0, intOf(arg(2))) : -1;
        return QVariant(textOf(a).mid(start - 1, len));
    }
    case Fn::Len:
        return isNull(a) ? a : QVariant(qint64(textOf(a).size()));
    case Fn::InStr:
        // indexOf gives -1 when the text is not found, so the one-based result is then 0;
        // InStr("abc", "c") is 3.
        return isNull(a) ? a : QVariant(qint64(textOf(a).indexOf(textOf(arg(1))) + 1));
    case Fn::Replace:
        return isNull(a) ? a : QVariant(textOf(a).replace(textOf(arg(1)), textOf(arg(2))));
    case Fn::Abs:
        if (isNull(a))
            return a;
        if (isCurrency(a)) {
            const Currency c = a.value<Currency>();
            // The sign is read from the raw Currency value, and the result stays Currency.
            return QVariant::fromValue(c.raw() < 0 ? -c : c);
        }
        if (isIntegral(a))
            return QVariant(qAbs(a.toLongLong()));
        return QVariant(std::fabs(doubleOf(a)));
    case Fn::Round: {
        if (isNull(a))
            return a;
        // Missing digits mean 0. For Currency the digit count is clamped to the range -14 to 4. An
        // integer rounded to zero or more digits is returned as it is, while negative digits go
        // through roundHalfEven on a double.
        const int d = n.args.size() > 1 ? int(intOf(arg(1))) : 0;
        if (isCurrency(a))
            return QVariant::fromValue(a.value<Currency>().round(qBound(-14, d, 4)));
        if (isIntegral(a) && d >= 0)
            return a;
        return QVariant(vtext::roundHalfEven(doubleOf(a), d));
    }
    case Fn::Int:
        return isNull(a) ? a : QVariant(intOf(a));
    case Fn::Val:
        // Val and CStr treat Null as empty text instead of returning Null.
        return QVariant(vtext::val(textOf(a)));
    case Fn::CStr:
        return QVariant(textOf(a));
    case Fn::Year:
    case Fn::Month:
    case Fn::Day: {
        // Year, Month and Day return Null when dateOf does not give a valid date.
        const QDate d = dateOf(a);
        if (!d.isValid())
            return QVariant();
        const Fn f = Fn(n.code);
        return QVariant(qint64(f == Fn::Year ? d.year() : (f == Fn::Month ? d.month() : d.day())));
    }
    case Fn::Format:
        return QVariant(formatValue(a, textOf(arg(1))));
    default:
        return QVariant();
    }
}

// Leaves, unary operators and logical operators are handled first. The remaining binary operators
// evaluate both operands, left then right, before dispatching.
QVariant eval(const ExprNode &n, const EvalContext &ctx)
{
    switch (n.op) {
    case Op::Literal:
        return n.value;
    case Op::Field:
        return ctx.field(n.name);
    case Op::Var:
        return ctx.variable(Variable(n.code));
    case Op::Call:
        return call(n, ctx);
    case Op::Neg: {
        const QVariant a = eval(*n.args[0], ctx);
        if (isNull(a))
            return a;
        if (isCurrency(a))
            return QVariant::fromValue(-a.value<Currency>());
        // The smallest qint64 has no positive counterpart, so it is negated as a double.
        if (isIntegral(a) && a.toLongLong() != std::numeric_limits<qint64>::min())
            return QVariant(-a.toLongLong());
        return QVariant(-doubleOf(a));
    }
    case Op::Not: {
        const QVariant a = eval(*n.args[0], ctx);
        // Not of Null stays Null; any other value is negated through isTrue.
        return isNull(a) ? a : QVariant(!isTrue(a));
    }
    case Op::And:
        // And and Or short-circuit and always yield a Bool; a Null operand counts as false instead
        // of giving Null.
        return isTrue(eval(*n.args[0], ctx)) && isTrue(eval(*n.args[1], ctx));
    case Op::Or:
        return isTrue(eval(*n.args[0], ctx)) || isTrue(eval(*n.args[1], ctx));
    default:
        break;
    }
    const QVariant a = eval(*n.args[0], ctx);
    const QVariant b = eval(*n.args[1], ctx);
    switch (n.op) {
    case Op::Add:
        return add(a, b, false);
    case Op::Sub:
        return add(a, b, true);
    case Op::Mul:
        return multiply(a, b);
    case Op::Div: {
        if (isNull(a) || isNull(b))
            return QVariant();
        const double d = doubleOf(b);
        if (d == 0.0)
            return QVariant(); // a division by zero prints nothing instead of stopping the print
        return QVariant(doubleOf(a) / d);
    }
    // Both operands are floored to integers, and the remainder takes the sign of the dividend, so
    // -7 Mod 3 gives -1. A zero divisor gives Null, as in division.
    case Op::Mod: {
        if (isNull(a) || isNull(b))
            return QVariant();
        const qint64 d = intOf(b);
        if (d == 0)
            return QVariant();
        return QVariant(intOf(a) % d);
    }
    case Op::Concat:
        // & never yields Null, because Null operands join as empty text.
        return QVariant(textOf(a) + textOf(b));
    default:
        return compare(n.op, a, b);
    }
}

} // namespace

// Defined here, where ExprNode is complete, because the header holds only a forward declaration
// and unique_ptr needs the full type to destroy it.
Expression::~Expression() = default;

// Built with new because the constructor is private and make_shared could not reach it. The parser
// keeps a reference to text only while parsing, and a syntax error throws before any Expression is
// returned.
std::shared_ptr<const Expression> Expression::compile(const QString &text)
{
    std::shared_ptr<Expression> e(new Expression);
    e->m_text = text;
    Parser p(text);
    e->m_root = p.parse(e->m_variables);
    return e;
}

// m_root is set for every Expression that compile returns.
QVariant Expression::evaluate(const EvalContext &context) const
{
    return eval(*m_root, context);
}

// Tests the bit that primary set for this variable during parsing.
bool Expression::uses(Variable v) const
{
    return (m_variables >> quint32(v)) & 1u;
}

// Numbers use isZeroValue. Text is false only when it is empty or exactly "0", so "0.0" is true.
// Other types, such as dates, are always true.
bool isTrue(const QVariant &value)
{
    if (isNull(value))
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumeric(value))
        return !isZeroValue(value);
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString();
        return !s.isEmpty() && s != u"0";
    }
    return true;
}

} // namespace report
