/*
 * Wraps a script procedure as an object with only a default member. Reading that member runs the
 * procedure through the interpreter, and assigning to it always fails.
 */
#include "scriptprocref.h"

#include "scripterror.h"
#include "scriptinterpreter.h"

ScriptProcRef::ScriptProcRef(ScriptInterpreter *interpreter, ScriptProc *proc)
    : m_interpreter(interpreter), m_proc(proc)
{
}

ScriptValue ScriptProcRef::get(const QString &name, ScriptArgs &args)
{
    // A named member, as in ref.Foo, is refused, so only ref(args) calls the procedure.
    if (!name.isEmpty())
        throw ScriptError::runtime(ScriptErrors::ObjectDoesNotSupport);
    return m_interpreter->call(m_proc, args);
}

void ScriptProcRef::set(const QString &, ScriptArgs &, const ScriptValue &)
{
    throw ScriptError::runtime(ScriptErrors::ObjectDoesNotSupport);
}
