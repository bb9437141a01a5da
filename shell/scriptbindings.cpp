/*
 * Holds the helpers the unit registration files share, and the one entry point that registers all
 * ten units. Each unit calls startUnit with its own static flag, then adds methods, classes and
 * constants to the single global registry; addSlots binds each name to a slot looked up by that
 * name. assignedObject and throwObjectRequired turn bad object arguments into script runtime
 * errors.
 */
#include "scriptbindings.h"

#include "scripterror.h"

#include <QObject>

namespace ScriptBindings {

void registerAll()
{
    registerQvAXRegTree();
    registerQuorviaRegCtlTlb();
    registerQvSettings();
    registerQuorvMDIMain();
    registerQuorvADOForm();
    registerQuorvRegForm();
    registerQuorvSettingsForm();
    registerQuorvInfoGridForm();
    registerQuorvInfoRecordForm();
    registerQuorvPreviewForm();
}

ScriptRegistry *startUnit(const QString &unit, bool *registered)
{
    // Returning null on a repeated call tells the caller to stop, so a unit's entries are added
    // only once.
    if (*registered)
        return nullptr;
    *registered = true;
    ScriptRegistry *registry = ScriptRegistry::global();
    registry->setUnit(unit);
    return registry;
}

void addSlots(const QString &className, const QStringList &names, const QList<ScriptParameter> &parameters,
              const QString &resultType)
{
    ScriptRegistry *registry = ScriptRegistry::global();
    for (const QString &name : names)
        registry->addMethod(className, name, parameters, resultType, ScriptRegistry::slotCaller(name.toLatin1()));
}

void throwObjectRequired()
{
    throw ScriptError::runtime(ScriptErrors::ObjectVariableNotSet);
}

QObject *assignedObject(const QVariant &value, const QMetaObject *type)
{
    if (!value.isValid() || !(value.metaType().flags() & QMetaType::PointerToQObject))
        throw ScriptError::runtime(ScriptErrors::TypeMismatch);
    QObject *object = value.value<QObject *>();
    if (object && !object->metaObject()->inherits(type))
        throw ScriptError::runtime(ScriptErrors::TypeMismatch);
    return object;
}

} // namespace ScriptBindings
