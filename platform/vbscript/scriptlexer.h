#pragma once

#include "scripttoken.h"

#include <vector>

// Splits a script's source into tokens. Comments ("'" and Rem) are dropped,
// " _" joins a line with the next; throws a compile ScriptError on bad input.
class ScriptLexer
{
public:
    static std::vector<ScriptToken> tokenize(const QString &source);
};
