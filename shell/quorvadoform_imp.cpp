// Script bindings of the designed data form's unit.
#include "scriptbindings.h"

#include "tqvadoformdes.h"

namespace ScriptBindings {

void registerQuorvADOForm()
{
    // The flag lives across calls, so startUnit hands out the registry only on the first call and
    // every later call returns at once.
    static bool registered = false;
    ScriptRegistry *registry = startUnit(QStringLiteral("QuorvADOForm"), &registered);
    if (!registry)
        return;
    const QString form = QStringLiteral("TqvADOFormDes");
    // EndDesign and BeginDesign take no parameters; the empty list binds them as parameterless
    // slot calls.
    addSlots(form, {QStringLiteral("EndDesign"), QStringLiteral("BeginDesign")}, {});
    addSlots(form, {QStringLiteral("FFormDesignerEditProperty")}, editPropertyHandler());
    addSlots(form,
             {QStringLiteral("FFormDesignerActiveChanged"), QStringLiteral("FormCreate"),
              QStringLiteral("wwDBNavigator1RecordClick"), QStringLiteral("FDataSourceStateChange")},
             senderOnly());
    addSlots(form, {QStringLiteral("FFormDesignerActiveChanging"), QStringLiteral("FFormDesignerLoadChanges")},
             senderAndFlag());
    addSlots(form, {QStringLiteral("FormClose")}, closeHandler());
    // Both dataset events take the one dataset argument, and no result type is given for them.
    addSlots(form, {QStringLiteral("FQueryAfterOpen"), QStringLiteral("FQueryBeforePost")}, {param(Type::DataSet)});
    registry->addEventType(QStringLiteral("TFormLoadedEvent"), {param(Type::Text)});
    // Binds the script class name to the form's Qt meta-object.
    registry->addClass(form, &TqvADOFormDes::staticMetaObject);
}

} // namespace ScriptBindings
