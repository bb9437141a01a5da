// Script bindings of the registration tree component's unit.
#include "scriptbindings.h"

#include "quorviareg.h"
#include "taxregistrationtree.h"

namespace ScriptBindings {

void registerQvAXRegTree()
{
    // The flag lives across calls: startUnit returns null after the first call, so the unit
    // registers only once.
    static bool registered = false;
    ScriptRegistry *registry = startUnit(QStringLiteral("qvAXRegTree"), &registered);
    if (!registry)
        return;

    registry->addClass(QStringLiteral("TAXRegistrationTree"), &TAXRegistrationTree::staticMetaObject);
    // Registering the unit's components is handed to QuorviaReg::registerRegistrationTree.
    addRegisterRoutine([] { QuorviaReg::registerRegistrationTree(); });
    // The registration kinds 0 to 2 and the show modes 0 and 1 form separate constant groups whose
    // values overlap.
    registry->addConstant(QStringLiteral("ParticipantSubEvent"), 0);
    registry->addConstant(QStringLiteral("ParticipantSuperEvent"), 1);
    registry->addConstant(QStringLiteral("SubEventSuperEvent"), 2);
    registry->addConstant(QStringLiteral("ShowAll"), 0);
    registry->addConstant(QStringLiteral("ShowCurrent"), 1);
}

} // namespace ScriptBindings
