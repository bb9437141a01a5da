/*
 * Test helper that registers an Out routine with a script registry and keeps one rendered line per
 * call. text() joins the lines with '|' so that everything a script printed can be compared as one
 * string.
 */
#pragma once

#include "scriptbridge.h"
#include "scripterror.h"
#include "scriptregistry.h"
#include "scriptvalue.h"

#include <QStringList>

// Collects what a test script writes with its Out routine, each value as the
// script language would show it.
class ScriptOutput
{
public:
    // The routine captures this, so it must not run after this object is destroyed; it takes one
    // Variant and returns nothing to the script.
    explicit ScriptOutput(ScriptRegistry *registry) : m_registry(registry)
    {
        registry->addRoutine(QStringLiteral("Out"), {ScriptParameter{QStringLiteral("Variant")}}, QString(),
                             [this](QVariantList &args) {
                                 m_lines.append(render(args.value(0)));
                                 return QVariant();
                             });
    }

    // The checks go in order: Empty, Null, objects (Nothing kept apart), arrays, and only then
    // toString for plain values.
    QString render(const QVariant &v) const
    {
        const ScriptValue value = ScriptBridge::fromVariant(v, m_registry);
        if (value.isEmpty())
            return QStringLiteral("<Empty>");
        if (value.isNull())
            return QStringLiteral("<Null>");
        if (value.isObject())
            return value.isNothing() ? QStringLiteral("<Nothing>") : QStringLiteral("<Object>");
        if (value.isArray())
            return QStringLiteral("<Array>");
        return value.toString();
    }

    // For example, Out "a" followed by Out 1 gives "a|1"; a script that prints nothing gives an
    // empty string.
    QString text() const { return m_lines.join(QLatin1Char('|')); }
    void clear() { m_lines.clear(); }

private:
    ScriptRegistry *m_registry;
    QStringList m_lines;
};
