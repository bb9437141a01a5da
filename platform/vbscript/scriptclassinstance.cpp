/*
 * Connects an object of a script class to the interpreter: it registers itself on creation and
 * unregisters on destruction, and it forwards member reads and writes to the interpreter under
 * lower-cased names.
 */
#include "scriptclassinstance.h"

#include "scriptast.h"
#include "scriptinterpreter.h"

ScriptClassInstance::ScriptClassInstance(ScriptInterpreter *interpreter, ScriptClass *cls)
    : m_interpreter(interpreter), m_class(cls), m_fields(cls->fieldPublic.size())
{
    m_interpreter->instanceCreated(this);
}

ScriptClassInstance::~ScriptClassInstance()
{
    m_interpreter->instanceDestroyed(this);
}

QString ScriptClassInstance::typeName() const
{
    return m_class->name;
}

ScriptValue ScriptClassInstance::get(const QString &name, ScriptArgs &args)
{
    return m_interpreter->getMember(this, name.toLower(), args, false);
}

void ScriptClassInstance::set(const QString &name, ScriptArgs &args, const ScriptValue &value)
{
    m_interpreter->setMember(this, name.toLower(), args, value, value.isObject(), false);
}

void ScriptClassInstance::released()
{
    // This guard means a repeated release hands the instance to terminateLater only once.
    if (m_terminated)
        return;
    m_terminated = true;
    m_interpreter->terminateLater(this);
}
