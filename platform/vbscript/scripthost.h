#pragma once

#include "scriptvalue.h"

#include <QString>

// What the interpreter asks of the engine that hosts it: the named objects and
// host variables that are looked up while the script runs, and its message title.
class ScriptHost
{
public:
    virtual ~ScriptHost() = default;
    // A named object or host global variable with that lower-case name.
    virtual bool namedValue(const QString &key, ScriptValue *out) = 0;
    // A named object (not a host variable) with that lower-case name.
    virtual bool namedObject(const QString &key, ScriptValue *out)
    {
        Q_UNUSED(key);
        Q_UNUSED(out);
        return false;
    }
    // Changes whenever the named objects change; 0 when they cannot be cached.
    virtual quint64 generation() const { return 0; }
    // Whether a named object or host global variable has that lower-case name.
    virtual bool hasNamedValue(const QString &key)
    {
        ScriptValue probe;
        return namedValue(key, &probe);
    }
    // Assigns a host global variable; false when there is no such name. Throws
    // ScriptError 501 for a name that cannot be assigned (a named object).
    virtual bool assignNamed(const QString &key, const ScriptValue &value) = 0;
    virtual QString messageTitle() const = 0;
};
