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

ScriptValue ScriptErrObject::get(const QString &name, ScriptArgs &args)
{
    const QString k = name.toLower();
    auto noArgs = [&]() {
        if (!args.isEmpty())
            throw ScriptError::runtime(ScriptErrors::WrongNumberOfArguments);
    };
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
        const qint32 number = args.values[0].toLong();
        if (number == 0)
            throw ScriptError::runtime(ScriptErrors::InvalidProcedureCall);
        ScriptError e;
        e.number = number;
        e.source = args.size() > 1 && !args.values[1].isEmpty() ? args.values[1].toString() : ScriptError::RuntimeSource;
        if (args.size() > 2 && !args.values[2].isEmpty())
            e.description = args.values[2].toString();
        else
            e.description = ScriptError::standardDescription(number).isEmpty()
                ? QStringLiteral("Unknown runtime error")
                : ScriptError::standardDescription(number);
        if (args.size() > 3 && !args.values[3].isEmpty())
            e.helpFile = args.values[3].toString();
        if (args.size() > 4 && !args.values[4].isEmpty())
            e.helpContext = args.values[4].toLong();
        throw e;
    }
    throw ScriptError::runtime(ScriptErrors::ObjectDoesNotSupport);
}

void ScriptErrObject::set(const QString &name, ScriptArgs &args, const ScriptValue &value)
{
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
