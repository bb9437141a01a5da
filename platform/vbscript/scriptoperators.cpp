/*
 * Implements the script's operators on ScriptValue: arithmetic, concatenation, negation, logical
 * and bitwise operators, comparison and Is. binary() dispatches each Op to its handler. Most
 * handlers first try a fast path for plain numbers, then return Null when an operand is Null.
 * After that they replace objects with their primitive value and check for Null again, and finally
 * promote both sides to the wider numeric rank. Integer results become 16-bit Integers only for
 * rank 1 values that fit; otherwise they go through fromInt64. Failures are thrown as runtime
 * ScriptError.
 */
#include "scriptoperators.h"

#include "scripterror.h"
#include "scriptobject.h"

#include <cmath>
#include <limits>

namespace {

// Being noreturn lets rank, arith and binary end on a fail call without a return statement.
[[noreturn]] void fail(int n)
{
    throw ScriptError::runtime(n);
}

// Numeric rank for promotion: 1 Integer, 2 Long, 3 Currency, 4 Double, 5 Date.
int rank(const ScriptValue &v)
{
    switch (v.type()) {
    case ScriptValue::Empty:
    case ScriptValue::Boolean:
    case ScriptValue::Byte:
    case ScriptValue::Integer:
        return 1;
    case ScriptValue::Long:
        return 2;
    case ScriptValue::Currency:
        return 3;
    case ScriptValue::Single:
    case ScriptValue::Double:
    case ScriptValue::String:
        return 4;
    case ScriptValue::Date:
        return 5;
    default:
        fail(ScriptErrors::TypeMismatch);
    }
}

// For example, Integer 32767 + 1 gives r = 32768, which is outside the 16-bit range, so it goes
// through fromInt64 even at rank 1.
ScriptValue intResult(qint64 r, int rk)
{
    if (rk == 1 && r >= -32768 && r <= 32767)
        return ScriptValue::fromInteger(qint16(r));
    return ScriptValue::fromInt64(r);
}

// Infinity or NaN from double arithmetic, as from 1e308 * 10, becomes an Overflow error.
ScriptValue checked(double d)
{
    if (!std::isfinite(d))
        fail(ScriptErrors::Overflow);
    return ScriptValue::fromDouble(d);
}

// True counts as -1, so True + 1 is 0.
qint64 intOf(const ScriptValue &v)
{
    switch (v.type()) {
    case ScriptValue::Boolean:
        return v.boolValue() ? -1 : 0;
    case ScriptValue::Empty:
        return 0;
    default:
        return v.intValue();
    }
}

} // namespace

// Null counts as false here instead of raising an error; other types go through toBool.
bool ScriptOperators::condition(const ScriptValue &v)
{
    if (v.type() == ScriptValue::Boolean)
        return v.boolValue();
    if (v.isNull())
        return false;
    return v.toBool();
}

ScriptValue ScriptOperators::add(const ScriptValue &a0, const ScriptValue &b0)
{
    // fast path: two small integers
    if ((a0.type() == ScriptValue::Long || a0.type() == ScriptValue::Integer)
        && (b0.type() == ScriptValue::Long || b0.type() == ScriptValue::Integer)) {
        // Adding in 64 bits can't overflow for Integer and Long; the result is narrowed or widened
        // by intResult.
        const qint64 r = qint64(a0.intValue()) + b0.intValue();
        return intResult(r, a0.type() == ScriptValue::Long || b0.type() == ScriptValue::Long ? 2 : 1);
    }
    if (a0.isPlainNumber() && b0.isPlainNumber())
        return checked(a0.plainNumber() + b0.plainNumber()); // one of them is a Double
    // Null is tested before primitive(), so no object's default value is read when the other side
    // is already Null. It is tested again after, because a default value may itself be Null.
    if (a0.isNull() || b0.isNull())
        return ScriptValue::null();
    const ScriptValue a = a0.primitive();
    const ScriptValue b = b0.primitive();
    if (a.isNull() || b.isNull())
        return ScriptValue::null();
    if (a.isString() && b.isString()) {
        ScriptValue::checkLength(a.stringRef().size() + b.stringRef().size());
        return ScriptValue::fromString(a.stringRef() + b.stringRef());
    }
    // Empty + text is the text
    if (a.isEmpty() && b.isString())
        return b;
    if (b.isEmpty() && a.isString())
        return a;
    // Other mixes go to arith, where a string ranks as Double: "3" + 4 is the Double 7.
    return arith(Op::Add, a, b);
}

ScriptValue ScriptOperators::arith(Op op, const ScriptValue &a0, const ScriptValue &b0)
{
    if ((op == Op::Mod || op == Op::IntDiv) && (a0.type() == ScriptValue::Integer || a0.type() == ScriptValue::Long)
        && (b0.type() == ScriptValue::Integer || b0.type() == ScriptValue::Long)) {
        const qint64 x = a0.intValue(), y = b0.intValue();
        if (y == 0)
            fail(ScriptErrors::DivisionByZero);
        const int rk = a0.type() == ScriptValue::Long || b0.type() == ScriptValue::Long ? 2 : 1;
        return intResult(op == Op::IntDiv ? x / y : x % y, rk);
    }
    if (a0.isPlainNumber() && b0.isPlainNumber() && (op == Op::Add || op == Op::Sub || op == Op::Mul)) {
        // Non-Double plain numbers are computed in 64-bit integers; for example, Integer 200 * 200
        // is 40000, which is too large for rank 1 and goes through fromInt64.
        if (a0.type() != ScriptValue::Double && b0.type() != ScriptValue::Double) {
            const qint64 x = a0.intValue(), y = b0.intValue();
            const qint64 r = op == Op::Add ? x + y : (op == Op::Sub ? x - y : x * y);
            return intResult(r, a0.type() == ScriptValue::Long || b0.type() == ScriptValue::Long ? 2 : 1);
        }
        const double x = a0.plainNumber(), y = b0.plainNumber();
        return checked(op == Op::Add ? x + y : (op == Op::Sub ? x - y : x * y));
    }
    if (a0.isNull() || b0.isNull())
        return ScriptValue::null();
    const ScriptValue a = a0.isObject() ? a0.primitive() : a0;
    const ScriptValue b = b0.isObject() ? b0.primitive() : b0;
    if (a.isNull() || b.isNull())
        return ScriptValue::null();
    // The wider rank chooses the arithmetic: Integer + Currency is done at rank 3, and anything +
    // Date is done at rank 5.
    const int ra = rank(a), rb = rank(b);
    const int rk = std::max(ra, rb);
    switch (op) {
    case Op::Add:
    case Op::Sub:
    case Op::Mul: {
        if (rk <= 2) {
            const qint64 x = intOf(a), y = intOf(b);
            const qint64 r = op == Op::Add ? x + y : (op == Op::Sub ? x - y : x * y);
            return intResult(r, rk);
        }
        // Currency is computed in its integer units. A product of two unit counts carries the
        // scale twice, so it is divided by 10000 once and rounded with nearbyint. Add and subtract
        // use checked 64-bit operations.
        if (rk == 3) {
            const qint64 x = a.toCurrencyUnits(), y = b.toCurrencyUnits();
            if (op == Op::Mul) {
                const double r = std::nearbyint(double(x) * double(y) / 10000.0);
                if (!(std::fabs(r) < 9.2e18))
                    fail(ScriptErrors::Overflow);
                return ScriptValue::fromCurrencyUnits(qint64(r));
            }
            qint64 r;
            if (op == Op::Add ? __builtin_add_overflow(x, y, &r) : __builtin_sub_overflow(x, y, &r))
                fail(ScriptErrors::Overflow);
            return ScriptValue::fromCurrencyUnits(r);
        }
        const double x = a.toDouble(), y = b.toDouble();
        const double r = op == Op::Add ? x + y : (op == Op::Sub ? x - y : x * y);
        // A Date result outside this range is Overflow instead of an out-of-range date.
        if (rk == 5 && op != Op::Mul) {
            // Date - Date is a number of days; Date +/- number stays a date
            if (op == Op::Sub && ra == 5 && rb == 5)
                return checked(r);
            if (!(r >= -657434.0 && r < 2958466.0))
                fail(ScriptErrors::Overflow);
            return ScriptValue::fromDate(r);
        }
        return checked(r);
    }
    // Division is always in doubles, so 7 / 2 is 3.5. 0 / 0 is Overflow, while a nonzero number
    // divided by 0 is DivisionByZero.
    case Op::Div: {
        const double x = a.toDouble(), y = b.toDouble();
        if (y == 0)
            fail(x == 0 ? ScriptErrors::Overflow : ScriptErrors::DivisionByZero);
        return checked(x / y);
    }
    case Op::IntDiv:
    case Op::Mod: {
        // Operands are converted with toLong first. The result is an Integer only when both sides
        // rank 1.
        const qint64 x = a.toLong(), y = b.toLong();
        if (y == 0)
            fail(ScriptErrors::DivisionByZero);
        const qint64 r = op == Op::IntDiv ? x / y : x % y;
        return intResult(r, rk == 1 ? 1 : 2);
    }
    case Op::Pow: {
        const double x = a.toDouble(), y = b.toDouble();
        // A negative base with a fractional exponent, as in (-8) ^ 0.5, is an invalid procedure
        // call. 0 raised to a negative power is DivisionByZero.
        if (x < 0 && y != std::floor(y))
            fail(ScriptErrors::InvalidProcedureCall);
        if (x == 0 && y < 0)
            fail(ScriptErrors::DivisionByZero);
        return checked(std::pow(x, y));
    }
    default:
        fail(ScriptErrors::TypeMismatch);
    }
}

// Objects are unwrapped by binary before this is called. A single Null acts as empty text, so Null
// & "a" is "a", and only Null & Null is Null.
ScriptValue ScriptOperators::concat(const ScriptValue &a, const ScriptValue &b)
{
    if (a.isString() && b.isString()) {
        ScriptValue::checkLength(a.stringRef().size() + b.stringRef().size());
        return ScriptValue::fromString(a.stringRef() + b.stringRef());
    }
    if (a.isNull() && b.isNull())
        return ScriptValue::null();
    QString s = a.isNull() ? QString() : a.toString();
    if (!b.isNull()) {
        const QString right = b.toString();
        ScriptValue::checkLength(s.size() + right.size());
        s += right;
    }
    return ScriptValue::fromString(std::move(s));
}

// Integer -32768 negates to 32768, which goes through fromInt64. Long is negated in 64 bits, so
// -2147483648 can't overflow. Strings and other types become Double.
ScriptValue ScriptOperators::negate(const ScriptValue &a0)
{
    if (a0.isNull())
        return a0;
    const ScriptValue a = a0.primitive();
    switch (a.type()) {
    case ScriptValue::Empty:
        return ScriptValue::fromInteger(0);
    case ScriptValue::Boolean:
    case ScriptValue::Byte:
    case ScriptValue::Integer:
        return intResult(-intOf(a), 1);
    case ScriptValue::Long:
        return ScriptValue::fromInt64(-qint64(a.intValue()));
    case ScriptValue::Currency:
        return ScriptValue::fromCurrencyUnits(-a.currencyUnits());
    case ScriptValue::Date:
        return ScriptValue::fromDate(-a.doubleValue());
    case ScriptValue::Null:
        return a;
    default:
        return ScriptValue::fromDouble(-a.toDouble());
    }
}

namespace {
bool isBoolLike(const ScriptValue &v)
{
    return v.type() == ScriptValue::Boolean;
}

// Integer or Long result of a logical operator: Empty counts as a Long.
int logicRank(const ScriptValue &v)
{
    return v.isEmpty() ? 2 : rank(v);
}

// Text that parseBoolText accepts becomes a Boolean, so "True" And False is the Boolean False and
// not a type mismatch.
ScriptValue boolOperand(const ScriptValue &v)
{
    // "True"/"False" text counts as a Boolean in logical operations
    bool b = false;
    if (v.isString() && ScriptValue::parseBoolText(v.stringRef(), &b))
        return ScriptValue::fromBool(b);
    return v;
}
} // namespace

ScriptValue ScriptOperators::logicalNot(const ScriptValue &a0)
{
    if (a0.isNull())
        return a0;
    // A number gets its bitwise complement: Not 0 is the Integer -1, and Not Empty is -1 at rank
    // 2.
    const ScriptValue a = boolOperand(a0.primitive());
    if (a.type() == ScriptValue::Boolean)
        return ScriptValue::fromBool(!a.boolValue());
    const int rk = logicRank(a);
    const qint32 v = a.toLong();
    return intResult(~qint64(v), rk <= 1 ? 1 : 2);
}

ScriptValue ScriptOperators::logical(Op op, const ScriptValue &a0, const ScriptValue &b0)
{
    const ScriptValue a = boolOperand(a0.isObject() ? a0.primitive() : a0);
    const ScriptValue b = boolOperand(b0.isObject() ? b0.primitive() : b0);
    // With one Null operand the result follows three-valued logic. Null And False is False and
    // Null And 0 is 0, but Null And anything else is Null. Null Or a value that is -1 or True
    // returns that value. Null Imp x gives x only when x is -1 or True. False Imp Null is True.
    // Xor and Eqv with Null are always Null.
    if (a.isNull() || b.isNull()) {
        const ScriptValue &other = a.isNull() ? b : a;
        if (other.isNull())
            return ScriptValue::null();
        const qint64 o = isBoolLike(other) ? (other.boolValue() ? -1 : 0) : other.toLong();
        switch (op) {
        case Op::And:
            if (o == 0)
                return isBoolLike(other) ? ScriptValue::fromBool(false) : intResult(0, logicRank(other) <= 1 ? 1 : 2);
            return ScriptValue::null();
        case Op::Or:
            if (o == -1)
                return other;
            return ScriptValue::null();
        case Op::Imp:
            if (a.isNull())
                return o == -1 ? other : ScriptValue::null();
            if (isBoolLike(other))
                return o == 0 ? ScriptValue::fromBool(true) : ScriptValue::null();
            // a number implies Null bit by bit, in the number's own type
            if (other.type() == ScriptValue::Byte)
                return ScriptValue::fromByte(quint8(~o));
            return intResult(qint64(qint32(~o)), logicRank(other) <= 1 ? 1 : 2);
        default:
            return ScriptValue::null();
        }
    }
    if (isBoolLike(a) && isBoolLike(b)) {
        const bool x = a.boolValue(), y = b.boolValue();
        bool r = false;
        switch (op) {
        case Op::And: r = x && y; break;
        case Op::Or: r = x || y; break;
        case Op::Xor: r = x != y; break;
        case Op::Eqv: r = x == y; break;
        case Op::Imp: r = !x || y; break;
        default: break;
        }
        return ScriptValue::fromBool(r);
    }
    // Mixed or numeric operands are combined bit by bit in 64 bits and then cut to 32 bits. For
    // example, 12 And 10 is the Integer 8, and 6 Xor 3 is the Integer 5.
    const int rk = std::max(logicRank(a), logicRank(b));
    const qint64 x = a.toLong(), y = b.toLong();
    qint64 r = 0;
    switch (op) {
    case Op::And: r = x & y; break;
    case Op::Or: r = x | y; break;
    case Op::Xor: r = x ^ y; break;
    case Op::Eqv: r = ~(x ^ y); break;
    case Op::Imp: r = (~x) | y; break;
    default: break;
    }
    return intResult(qint64(qint32(r)), rk <= 1 ? 1 : 2);
}

// Returns -1, 0 or 1, or 2 when either side is Null; binary turns 2 into Null. The literal flags
// say whether each operand was written as a literal, which changes how text is compared with
// numbers.
int ScriptOperators::compare(const ScriptValue &a0, const ScriptValue &b0, bool leftLiteral, bool rightLiteral)
{
    if (a0.isPlainNumber() && b0.isPlainNumber()) {
        if (a0.type() != ScriptValue::Double && b0.type() != ScriptValue::Double)
            return a0.intValue() < b0.intValue() ? -1 : (a0.intValue() > b0.intValue() ? 1 : 0);
        const double x = a0.plainNumber(), y = b0.plainNumber();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a0.isNull() || b0.isNull())
        return 2;
    const ScriptValue a = a0.isObject() ? a0.primitive() : a0;
    const ScriptValue b = b0.isObject() ? b0.primitive() : b0;
    if (a.isNull() || b.isNull())
        return 2;
    if (a.isArray() || b.isArray())
        fail(ScriptErrors::TypeMismatch);
    auto cmpNum = [](double x, double y) { return x < y ? -1 : (x > y ? 1 : 0); };
    if (a.isString() && b.isString()) {
        // Text is compared case-sensitively by UTF-16 code unit, so "a" > "B".
        const int c = a.stringRef().compare(b.stringRef(), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (a.isEmpty() && b.isEmpty())
        return 0;
    if (a.isString() || b.isString()) {
        const ScriptValue &s = a.isString() ? a : b;
        const ScriptValue &o = a.isString() ? b : a;
        if (o.isEmpty()) {
            const int c = s.stringRef().isEmpty() ? 0 : 1; // Empty is ""
            return a.isString() ? c : -c;
        }
        const bool stringIsLiteral = a.isString() ? leftLiteral : rightLiteral;
        const bool otherIsLiteral = a.isString() ? rightLiteral : leftLiteral;
        // For example, with s = "10" compared against the literal 9, the text is parsed as 10 and
        // the result is 1. A Boolean literal doesn't trigger this rule.
        if (otherIsLiteral && o.type() != ScriptValue::Boolean) {
            // against a numeric literal the text is read as a number, and
            // text that is no number is a type mismatch
            double x = 0;
            if (!ScriptValue::parseNumber(s.stringRef(), &x)
                && !(o.type() == ScriptValue::Date && ScriptValue::parseDate(s.stringRef(), &x)))
                fail(ScriptErrors::TypeMismatch);
            const int r = cmpNum(x, o.toDouble());
            return a.isString() ? r : -r;
        }
        // For example, with n = 10, n < "9" compares "10" with "9" as text, so it is True.
        if (stringIsLiteral) {
            // with a literal on either side the other value is read as text
            const int c = o.toString().compare(s.stringRef(), Qt::CaseSensitive);
            const int r = c < 0 ? -1 : (c > 0 ? 1 : 0);
            return a.isString() ? -r : r;
        }
        // a number is less than any text
        return a.isString() ? 1 : -1;
    }
    // Integral types are compared through toLong and Currency by its exact units, so neither goes
    // through double rounding.
    if (a.isIntegral() && b.isIntegral())
        return a.toLong() < b.toLong() ? -1 : (a.toLong() > b.toLong() ? 1 : 0);
    if (a.type() == ScriptValue::Currency && b.type() == ScriptValue::Currency)
        return a.currencyUnits() < b.currencyUnits() ? -1 : (a.currencyUnits() > b.currencyUnits() ? 1 : 0);
    return cmpNum(a.toDouble(), b.toDouble());
}

// Both sides must be object values, or ObjectRequired is raised. An empty object reference has
// identity nullptr, so two empty references are identical. Comparing identity() instead of
// pointers lets distinct objects that report the same identity compare equal.
bool ScriptOperators::identical(const ScriptValue &a, const ScriptValue &b)
{
    if (!a.isObject() || !b.isObject())
        fail(ScriptErrors::ObjectRequired);
    const void *x = a.object() ? a.object()->identity() : nullptr;
    const void *y = b.object() ? b.object()->identity() : nullptr;
    return x == y;
}

ScriptValue ScriptOperators::binary(Op op, const ScriptValue &a, const ScriptValue &b, bool leftLiteral,
                                    bool rightLiteral)
{
    switch (op) {
    case Op::Add:
        return add(a, b);
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
    case Op::IntDiv:
    case Op::Mod:
    case Op::Pow:
        return arith(op, a, b);
    case Op::Concat:
        // concat doesn't unwrap objects itself, so their primitive values are taken here.
        return concat(a.isObject() ? a.primitive() : a, b.isObject() ? b.primitive() : b);
    case Op::Eq:
    case Op::Ne:
    case Op::Lt:
    case Op::Gt:
    case Op::Le:
    case Op::Ge: {
        const int c = compare(a, b, leftLiteral, rightLiteral);
        // A Null comparison gives Null instead of a Boolean; condition() then treats it as false.
        if (c == 2)
            return ScriptValue::null();
        bool r = false;
        switch (op) {
        case Op::Eq: r = c == 0; break;
        case Op::Ne: r = c != 0; break;
        case Op::Lt: r = c < 0; break;
        case Op::Gt: r = c > 0; break;
        case Op::Le: r = c <= 0; break;
        case Op::Ge: r = c >= 0; break;
        default: break;
        }
        return ScriptValue::fromBool(r);
    }
    case Op::Is:
        return ScriptValue::fromBool(identical(a, b));
    case Op::And:
    case Op::Or:
    case Op::Xor:
    case Op::Eqv:
    case Op::Imp:
        return logical(op, a, b);
    default:
        fail(ScriptErrors::TypeMismatch);
    }
}
