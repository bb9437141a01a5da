#pragma once

#include "scriptobject.h"

class ScriptInterpreter;
struct ScriptProc;

// What GetRef returns: a procedure of the script as an object; calling its
// default member calls the procedure.
class ScriptProcRef : public ScriptObject
{
public:
    ScriptProcRef(ScriptInterpreter *interpreter, ScriptProc *proc);

    QString typeName() const override { return QStringLiteral("Object"); }
    ScriptValue get(const QString &name, ScriptArgs &args) override;
    void set(const QString &name, ScriptArgs &args, const ScriptValue &value) override;

private:
    ScriptInterpreter *m_interpreter;
    ScriptProc *m_proc;
};
