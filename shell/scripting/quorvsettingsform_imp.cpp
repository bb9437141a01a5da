// Script bindings of the settings window's unit.
#include "scriptbindings.h"

#include "tqvsettingsform.h"

namespace ScriptBindings {

void registerQuorvSettingsForm()
{
    static bool registered = false;
    ScriptRegistry *registry = startUnit(QStringLiteral("QuorvSettingsForm"), &registered);
    if (!registry)
        return;
    const QString form = QStringLiteral("TqvSettingsForm");
    // FormCreate, FormDestroy and FFormDesignerLoadChanges are not offered:
    // run on the live window they would set it up again, free its store, or
    // hide it in the middle of an edit.
    addDesignedHostMethods(form);
    registry->addMethod(form, QStringLiteral("FFormDesignerSaveChanges"), senderAndFlag(), QString(),
                        [](QObject *self, QVariantList &args) {
                            bool processed = args.at(1).toBool();
                            instance<TqvSettingsForm>(self)->FFormDesignerSaveChanges(&processed);
                            args[1] = processed;
                            return QVariant();
                        });
    addSlots(form, {QStringLiteral("EndDesign"), QStringLiteral("BeginDesign"), QStringLiteral("LoadSettings")}, {});
    registry->addClass(form, &TqvSettingsForm::staticMetaObject);
    addObjectGlobal(QStringLiteral("qvSettingsForm"), qvSettingsForm);
}

} // namespace ScriptBindings
