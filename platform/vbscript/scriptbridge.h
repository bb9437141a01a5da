#pragma once

#include "scriptvalue.h"

#include <QMetaType>
#include <QVariant>

class QMetaMethod;
class ScriptRegistry;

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
    // The type of a method's parameter; byRef tells whether it is passed by reference (T&).
    static QMetaType parameterType(const QMetaMethod &method, int index, bool *byRef);
    static double dateTimeToOle(const QDateTime &dt);
    static QDateTime oleToDateTime(double ole);
};
