// Script bindings of the registration window's unit.
#include "scriptbindings.h"

#include "tqvregformdes.h"

namespace ScriptBindings {

void registerQuorvRegForm()
{
    static bool registered = false;
    ScriptRegistry *registry = startUnit(QStringLiteral("QuorvRegForm"), &registered);
    if (!registry)
        return;
    const QString form = QStringLiteral("TqvRegFormDes");
    addSlots(form, {QStringLiteral("EndDesign"), QStringLiteral("BeginDesign")}, {});
    addSlots(form, {QStringLiteral("GetCurrentRegistrationID")}, {}, Type::Int32);
    // FormCreate and FFormDesignerLoadChanges are not offered: run again on a
    // live window they would set it up or apply its design a second time.
    addDesignedHostMethods(form);
    addSlots(form, {QStringLiteral("qvRegTreeExitEvent")}, senderOnly());
    addSlots(form, {QStringLiteral("qvRegTreeTreeFindEvent")},
             {param(Type::Object), readOnly(Type::Text), byRef(Type::Int16)});
    addSlots(form, {QStringLiteral("qvRegTreeEditTableEvent")},
             {param(Type::Object), readOnly(Type::Text), param(Type::Int16)});
    addSlots(form, {QStringLiteral("qvRegTreeCreateRegistrationEvent")},
             {param(Type::Object), param(Type::Int16), param(Type::Int16)});
    registry->addEventType(QStringLiteral("TRegFormLoadedEvent"), {param(Type::Text)});
    registry->addClass(form, &TqvRegFormDes::staticMetaObject);
}

} // namespace ScriptBindings
