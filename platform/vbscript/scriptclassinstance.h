#pragma once

#include "scriptobject.h"

#include <vector>

class ScriptInterpreter;
struct ScriptClass;

// An object of a class that the script declares (Class ... End Class): its
// variables, and its procedures and properties run by the interpreter.
// Class_Terminate runs when the last reference goes.
class ScriptClassInstance : public ScriptObject
{
public:
    ScriptClassInstance(ScriptInterpreter *interpreter, ScriptClass *cls);
    ~ScriptClassInstance() override;

    QString typeName() const override;
    ScriptValue get(const QString &name, ScriptArgs &args) override;
    void set(const QString &name, ScriptArgs &args, const ScriptValue &value) override;
    void released() override;

    ScriptClass *scriptClass() const { return m_class; }
    std::vector<ScriptValue> &fields() { return m_fields; }

private:
    ScriptInterpreter *m_interpreter;
    ScriptClass *m_class;
    std::vector<ScriptValue> m_fields;
    bool m_terminated = false;
};
