#pragma once

#include "scriptobject.h"
#include "scriptvalue.h"

#include <QString>
#include <functional>

class QObject;
class ScriptInterpreter;
struct ScriptError;

// A function of the language (Len, Mid, CInt, MsgBox, ...).
struct ScriptBuiltin
{
    const char *name;
    int minArgs;
    int maxArgs;
    ScriptValue (*function)(ScriptInterpreter &interp, ScriptArgs &args);
};

// The language's functions and constants (vbCrLf, vbYesNo, vbString, ...).
class ScriptBuiltins
{
public:
    // InputBox asks through this handler; ok false means the user cancelled.
    using InputBoxHandler = std::function<QString(const QString &prompt, const QString &title,
                                                  const QString &defaultText, bool *ok)>;

    static const ScriptBuiltin *find(const QString &lowerName);
    static bool constant(const QString &lowerName, ScriptValue *out);
    // Replaces the InputBox handler (nullptr restores the dialog); returns the previous one.
    static InputBoxHandler setInputBoxHandler(InputBoxHandler handler);

    // CreateObject asks this factory for an object of a ProgID; the caller
    // owns what it returns. nullptr with error->number set fails with that
    // error; without a factory every ProgID fails with error 429.
    using ObjectFactory = std::function<QObject *(const QString &progId, ScriptError *error)>;
    static ObjectFactory setObjectFactory(ObjectFactory factory);
};
