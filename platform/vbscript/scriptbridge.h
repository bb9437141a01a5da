#pragma once

#include "scriptvalue.h"

#include <QList>
#include <QMetaType>
#include <QVariant>

class QMetaMethod;
class ScriptRegistry;
struct ScriptArgs;
struct ScriptParameter;

// Converts between script values and Qt's QVariant.
// Empty <-> invalid QVariant, Null <-> std::nullptr_t, Date <-> QDateTime,
// arrays <-> QVariantList (QStringList and QObjectList read as arrays too),
// objects <-> QObject*.
class ScriptBridge
{
public:
    // Arrays nested deeper than this do not convert (error 28).
    static constexpr int MaxArrayNesting = 1000;

    static ScriptValue fromVariant(const QVariant &value, ScriptRegistry *registry);
    // The natural QVariant of a value.
    static QVariant toVariant(const ScriptValue &value);
    // The value converted to the given type; throws ScriptError 13 (or 6 for
    // an overflow) when the language would.
    static QVariant toVariant(const ScriptValue &value, QMetaType target);
    // The value converted to a type named in the registry ("Integer" or
    // "16-bit integer", "Long", "Byte", "Boolean", "Double", "Currency",
    // "String" or "text", "Date", "Variant", an object class, ...) with the
    // language's conversion errors (13, 6, 94). Unknown names pass the value
    // as it is.
    static QVariant toRegistered(const ScriptValue &value, const QString &typeName, ScriptRegistry *registry);
    // A value coming back from the host as the script value of that type.
    static ScriptValue fromRegistered(const QVariant &value, const QString &typeName, ScriptRegistry *registry);
    // The arguments of a registered routine or method, each converted to its parameter's type.
    static QVariantList toRegistered(const ScriptArgs &args, const QList<ScriptParameter> &parameters,
                                     ScriptRegistry *registry);
    // The type of a method's parameter; byRef tells whether it is passed by reference (T&).
    static QMetaType parameterType(const QMetaMethod &method, int index, bool *byRef);
    static double dateTimeToOle(const QDateTime &dt);
    static QDateTime oleToDateTime(double ole);
};
