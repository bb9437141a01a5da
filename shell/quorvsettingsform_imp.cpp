// Script bindings of the settings window's unit.
#include "scriptbindings.h"

#include "tqvsettingsform.h"

namespace ScriptBindings {

void registerQuorvSettingsForm()
{
    // The flag lives across calls: a second call gets no registry from startUnit and adds nothing
    // twice.
    static bool registered = false;
    ScriptRegistry *registry = startUnit(QStringLiteral("QuorvSettingsForm"), &registered);
    if (!registry)
        return;
    const QString form = QStringLiteral("TqvSettingsForm");
    addSlots(form, {QStringLiteral("FFormDesignerEditProperty")}, editPropertyHandler());
    addSlots(form,
             {QStringLiteral("FFormDesignerActiveChanged"), QStringLiteral("FormCreate"), QStringLiteral("FormDestroy")},
             senderOnly());
    // The designer's load and save handlers, like ActiveChanging, take the sender plus a flag
    // argument.
    addSlots(form,
             {QStringLiteral("FFormDesignerActiveChanging"), QStringLiteral("FFormDesignerLoadChanges"),
              QStringLiteral("FFormDesignerSaveChanges")},
             senderAndFlag());
    addSlots(form, {QStringLiteral("FormClose")}, closeHandler());
    // LoadSettings and the two design switches are bound with no parameters.
    addSlots(form, {QStringLiteral("EndDesign"), QStringLiteral("BeginDesign"), QStringLiteral("LoadSettings")}, {});
    registry->addClass(form, &TqvSettingsForm::staticMetaObject);
    // Exposes the window's global variable to scripts by name.
    addObjectGlobal(QStringLiteral("qvSettingsForm"), qvSettingsForm);
}

} // namespace ScriptBindings
