// Script bindings of the registration tree control's type library unit.
#include "scriptbindings.h"

#include "tregistrationtree.h"

namespace ScriptBindings {

void registerQuorviaRegCtlTlb()
{
    // The flag lives across calls and is checked by startUnit, so the unit's entries go in only
    // once per run.
    static bool registered = false;
    ScriptRegistry *registry = startUnit(QStringLiteral("QuorviaRegCtl_TLB"), &registered);
    if (!registry)
        return;

    // the type library's classes need no palette registration
    addRegisterRoutine({}); // nothing of its own to register
    // The create-registration event carries an object and two 16-bit integers.
    registry->addEventType(QStringLiteral("TRegistrationTreeCreateRegistrationEvent"),
                           {param(Type::Object), param(Type::Int16), param(Type::Int16)});
    // The edit event and both find events share one signature: an object, a text and a 16-bit
    // integer.
    for (const QString &name :
         {QStringLiteral("TRegistrationTreeEditTableEvent"), QStringLiteral("TRegistrationTreeTree1FindEvent"),
          QStringLiteral("TRegistrationTreeTree2FindEvent")})
        registry->addEventType(name, {param(Type::Object), param(Type::Text), param(Type::Int16)});

    const QString tree = QStringLiteral("TRegistrationTree");
    registry->addClass(tree, &TRegistrationTree::staticMetaObject);
    registry->addConstant(QStringLiteral("QuorviaRegCtlMajorVersion"), 1);
    registry->addConstant(QStringLiteral("QuorviaRegCtlMinorVersion"), 0);
    // The registration kinds and the show modes are plain integers; All and Current reuse the
    // values 0 and 1 in a separate group.
    registry->addConstant(QStringLiteral("SubEventReg"), 0);
    registry->addConstant(QStringLiteral("SuperEventReg"), 1);
    registry->addConstant(QStringLiteral("SubEventSuperEventReg"), 2);
    registry->addConstant(QStringLiteral("All"), 0);
    registry->addConstant(QStringLiteral("Current"), 1);
    // the control's default dispatch interface, as an automation object
    for (const QString &name : {QStringLiteral("ControlInterface"), QStringLiteral("DefaultInterface")})
        registry->addProperty(
            tree, name,
            [](QObject *self, const QVariantList &) {
                return QVariant::fromValue(instance<TRegistrationTree>(self)->ControlInterface());
            },
            {}, {}, false, QStringLiteral("IDispatch"));
}

} // namespace ScriptBindings
