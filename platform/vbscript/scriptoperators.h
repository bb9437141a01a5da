#pragma once

#include "scriptast.h"
#include "scriptvalue.h"

// The language's operators over ScriptValue, with its type promotion,
// Null propagation and errors.
class ScriptOperators
{
public:
    static ScriptValue binary(Op op, const ScriptValue &a, const ScriptValue &b, bool leftLiteral = false,
                              bool rightLiteral = false);
    static ScriptValue add(const ScriptValue &a, const ScriptValue &b);
    static ScriptValue arith(Op op, const ScriptValue &a, const ScriptValue &b);
    static ScriptValue concat(const ScriptValue &a, const ScriptValue &b);
    static ScriptValue negate(const ScriptValue &a);
    static ScriptValue logicalNot(const ScriptValue &a);
    static ScriptValue logical(Op op, const ScriptValue &a, const ScriptValue &b);
    // -1, 0, 1; or 2 when either side is Null
    static int compare(const ScriptValue &a, const ScriptValue &b, bool leftLiteral, bool rightLiteral);
    static bool identical(const ScriptValue &a, const ScriptValue &b); // Is
    // A condition of If/While/Until: Null counts as False.
    static bool condition(const ScriptValue &v);
};
