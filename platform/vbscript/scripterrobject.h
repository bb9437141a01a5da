#pragma once

#include "scripterror.h"
#include "scriptobject.h"

// The script's Err object: Number (its default property), Description,
// Source, HelpFile, HelpContext, Clear and Raise.
class ScriptErrObject : public ScriptObject
{
public:
    QString typeName() const override { return QStringLiteral("ErrObject"); }
    ScriptValue get(const QString &name, ScriptArgs &args) override;
    void set(const QString &name, ScriptArgs &args, const ScriptValue &value) override;

    void setError(const ScriptError &error);
    void clear();
    int number() const { return m_number; }
    ScriptError toError() const;

private:
    // The number an error raised with this number has: 1 to 65535 and
    // negative codes as they are (the language's and some system codes
    // mapped to the language's number); 0 and above 65535 are invalid.
    static int raisedNumber(const ScriptValue &value);

    int m_number = 0;
    QString m_description;
    QString m_source;
    QString m_helpFile;
    int m_helpContext = 0;
};
