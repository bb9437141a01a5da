/*
 * Fills the global script registry with what the program's units offer, and holds the helpers
 * those units share. registerAll runs each unit's registration in a fixed order, and each unit
 * calls startUnit to skip a second registration and to set the registry's current unit.
 * addRegisterRoutine chains every unit's "Register" work into one routine. addDesignedHostMethods
 * and addSlots add methods that forward to the host object. assignedObject and throwObjectRequired
 * turn wrong script values into script errors.
 */
#include "scriptbindings.h"

#include "formdesigner.h"
#include "scripterror.h"
#include "tqvdesignedhost.h"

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
    // The caller owns the flag and it must not be null. It is set before the unit fills anything,
    // so a unit that fails partway is not registered again.
    if (*registered)
        return nullptr;
    *registered = true;
    ScriptRegistry *registry = ScriptRegistry::global();
    registry->setUnit(unit);
    return registry;
}

void addRegisterRoutine(std::function<void()> work)
{
    ScriptRegistry *registry = ScriptRegistry::global();
    // Wraps the existing Register: the new function calls the previous one first and then this
    // work. With units A then B, a script's Register runs A's work, then B's; the first unit finds
    // no entry and wraps an empty function.
    const ScriptRegistry::Entry *before = registry->routine(QStringLiteral("Register"));
    ScriptRegistry::Function previous = before ? before->function : ScriptRegistry::Function();
    registry->addRoutine(QStringLiteral("Register"), {}, QString(),
                         [previous = std::move(previous), work = std::move(work)](QVariantList &args) {
                             if (previous)
                                 previous(args);
                             if (work)
                                 work();
                             return QVariant();
                         });
}

void addDesignedHostMethods(const QString &className)
{
    ScriptRegistry *registry = ScriptRegistry::global();
    registry->addMethod(className, QStringLiteral("FFormDesignerEditProperty"), editPropertyHandler(), QString(),
                        [](QObject *self, QVariantList &args) {
                            // Arguments follow editPropertyHandler: 0 Sender, 1 Instance, 2
                            // PropertyName, 3 AllowEdit by reference. The changed flag is written
                            // back to args[3] so the script sees it.
                            bool allowEdit = args.at(3).toBool();
                            instance<TqvDesignedHost>(self)->FFormDesignerEditProperty(
                                args.at(1).value<QObject *>(), args.at(2).toString(), &allowEdit);
                            args[3] = allowEdit;
                            return QVariant();
                        });
    registry->addMethod(className, QStringLiteral("FFormDesignerActiveChanged"), senderOnly(), QString(),
                        [](QObject *self, QVariantList &) {
                            TqvDesignedHost *host = instance<TqvDesignedHost>(self);
                            // The Sender argument is ignored; the handler is told the designer's
                            // present state.
                            host->FFormDesignerActiveChanged(host->FFormDesigner()->isActive());
                            return QVariant();
                        });
    registry->addMethod(className, QStringLiteral("FFormDesignerActiveChanging"), senderAndFlag(), QString(),
                        [](QObject *self, QVariantList &args) {
                            TqvDesignedHost *host = instance<TqvDesignedHost>(self);
                            bool allow = args.at(1).toBool();
                            // Passes the state the designer is about to enter, the opposite of its
                            // present one. Allow is written back to args[1] by reference.
                            host->FFormDesignerActiveChanging(!host->FFormDesigner()->isActive(), &allow);
                            args[1] = allow;
                            return QVariant();
                        });
    registry->addMethod(className, QStringLiteral("FormClose"), closeHandler(), QString(),
                        ScriptRegistry::slotCaller("FormClose"));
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
    // An invalid variant, or one that does not hold a QObject pointer, is a type mismatch. A null
    // object pointer gets past both checks and is returned as nullptr, which stands for Nothing.
    if (!value.isValid() || !(value.metaType().flags() & QMetaType::PointerToQObject))
        throw ScriptError::runtime(ScriptErrors::TypeMismatch);
    QObject *object = value.value<QObject *>();
    if (object && !object->metaObject()->inherits(type))
        throw ScriptError::runtime(ScriptErrors::TypeMismatch);
    return object;
}

} // namespace ScriptBindings
