/*
 * Keeps the script's Err state as plain fields that the interpreter loads with setError and reads
 * back with toError. get and set reach these fields by case-insensitive name. Raise builds a
 * ScriptError from its arguments, fills gaps from the fields and standard texts, then throws it.
 */
#include "scripterrobject.h"

void ScriptErrObject::setError(const ScriptError &error)
{
    m_number = error.number;
    m_description = error.description;
    m_source = error.source;
    m_helpFile = error.helpFile;
    m_helpContext = error.helpContext;
}

void ScriptErrObject::clear()
{
    m_number = 0;
    m_description.clear();
    m_source.clear();
    m_helpFile.clear();
    m_helpContext = 0;
}

ScriptError ScriptErrObject::toError() const
{
    ScriptError e;
    e.number = m_number;
    e.description = m_description;
    e.source = m_source;
    e.helpFile = m_helpFile;
    e.helpContext = m_helpContext;
    return e;
}

int ScriptErrObject::raisedNumber(const ScriptValue &value)
{
    const qint32 number = value.toLong(); // beyond 32 bits: overflow
    // Examples: 5 returns 5, while 0 or 70000 raise Invalid procedure call. A negative code whose
    // high word is 0x800A and low word is 11 returns 11; other negative codes, such as -1, come
    // back unchanged.
    if (number >= 1 && number <= 0xFFFF)
        return number;
    if (number >= 0)
        throw ScriptError::runtime(ScriptErrors::InvalidProcedureCall);
    const quint32 code = quint32(number);
    const quint32 low = code & 0xFFFFu;
    // the language's own codes carry its number in the low word
    if ((code >> 16) == 0x800Au && low != 0)
        return int(low);
    // system codes that have a number of the language
    if ((code >> 16) == 0x8007u) {
        if (low == 0x000Eu) // out of memory
            return ScriptErrors::OutOfMemory;
        if (low == 0x0057u) // invalid argument
            return ScriptErrors::InvalidProcedureCall;
    }
    return number;
}

ScriptValue ScriptErrObject::get(const QString &name, ScriptArgs &args)
{
    const QString k = name.toLower();
    auto noArgs = [&]() {
        if (!args.isEmpty())
            throw ScriptError::runtime(ScriptErrors::WrongNumberOfArguments);
    };
    // An empty name selects Number, here and in set.
    if (k.isEmpty() || k == QLatin1String("number")) {
        noArgs();
        return ScriptValue::fromLong(m_number);
    }
    if (k == QLatin1String("description")) {
        noArgs();
        return ScriptValue::fromString(m_description);
    }
    if (k == QLatin1String("source")) {
        noArgs();
        return ScriptValue::fromString(m_source);
    }
    if (k == QLatin1String("helpfile")) {
        noArgs();
        return ScriptValue::fromString(m_helpFile);
    }
    if (k == QLatin1String("helpcontext")) {
        noArgs();
        return ScriptValue::fromLong(m_helpContext);
    }
    if (k == QLatin1String("clear")) {
        noArgs();
        clear();
        return ScriptValue();
    }
    if (k == QLatin1String("raise")) {
        if (args.size() < 1 || args.size() > 5)
            throw ScriptError::runtime(ScriptErrors::WrongNumberOfArguments);
        const int number = raisedNumber(args.values[0]);
        // An argument counts as given only when present and not isEmpty(). For example, Err.Raise
        // 5 keeps the stored Source and HelpFile and, if Description was cleared, falls back to
        // the standard text below.
        auto given = [&](int i) { return args.size() > i && !args.values[size_t(i)].isEmpty(); };
        // what the call leaves out comes from the Err object's properties that were not cleared
        ScriptError e;
        e.number = number;
        e.source = given(1) ? args.values[1].toString() : m_source;
        if (e.source.isEmpty())
            e.source = ScriptError::RuntimeSource;
        e.description = given(2) ? args.values[2].toString() : m_description;
        // Example: Err.Raise 11 after Err.Clear gives Division by zero; a number with no standard
        // text, such as 1000, gives Unknown runtime error.
        if (e.description.isEmpty())
            e.description = ScriptError::standardDescription(number).isEmpty()
                ? QStringLiteral("Unknown runtime error")
                : ScriptError::standardDescription(number);
        e.helpFile = given(3) ? args.values[3].toString() : m_helpFile;
        e.helpContext = given(4) ? args.values[4].toLong() : m_helpContext;
        // Raise always throws the assembled error and leaves the Err object's own fields as they
        // were.
        throw e;
    }
    // Names other than these members and the empty name raise Object doesn't support this property
    // or method.
    throw ScriptError::runtime(ScriptErrors::ObjectDoesNotSupport);
}

void ScriptErrObject::set(const QString &name, ScriptArgs &args, const ScriptValue &value)
{
    // Properties take no index arguments; Clear and Raise cannot be assigned and fall through to
    // the final error.
    if (!args.isEmpty())
        throw ScriptError::runtime(ScriptErrors::WrongNumberOfArguments);
    const QString k = name.toLower();
    if (k.isEmpty() || k == QLatin1String("number"))
        m_number = value.toLong();
    else if (k == QLatin1String("description"))
        m_description = value.toString();
    else if (k == QLatin1String("source"))
        m_source = value.toString();
    else if (k == QLatin1String("helpfile"))
        m_helpFile = value.toString();
    else if (k == QLatin1String("helpcontext"))
        m_helpContext = value.toLong();
    else
        throw ScriptError::runtime(ScriptErrors::ObjectDoesNotSupport);
}
