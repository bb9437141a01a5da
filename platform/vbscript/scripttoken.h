#pragma once

#include "scriptvalue.h"

#include <QString>

// One token of a script's source text.
struct ScriptToken
{
    enum Kind : quint8 {
        End,
        Newline,
        Colon,
        Identifier,
        Literal,
        LParen,
        RParen,
        Comma,
        Dot,          // member access directly after a name or ')'
        WithDot,      // '.' that starts a member of the With object
        Concat,       // &
        Plus,
        Minus,
        Star,
        Slash,
        Backslash,
        Caret,
        Equal,
        NotEqual,
        Less,
        Greater,
        LessEqual,
        GreaterEqual,
    };

    Kind kind = End;
    QString text;   // identifiers: as written
    QString lower;  // identifiers: lower case
    bool escaped = false; // identifiers: written as [name], never a keyword
    ScriptValue value;
    int line = 1;
    int column = 1;
};
