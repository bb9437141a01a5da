// Script bindings of the designed data form's unit.
#include "scriptbindings.h"

#include "tqvadoformdes.h"

namespace ScriptBindings {

void registerQuorvADOForm()
{
    static bool registered = false;
    ScriptRegistry *registry = startUnit(QStringLiteral("QuorvADOForm"), &registered);
    if (!registry)
        return;
    const QString form = QStringLiteral("TqvADOFormDes");
    // FormCreate and FFormDesignerLoadChanges are not offered: run again on a
    // live window they would set it up or apply its design a second time.
    addSlots(form, {QStringLiteral("EndDesign"), QStringLiteral("BeginDesign")}, {});
    addDesignedHostMethods(form);
    addSlots(form, {QStringLiteral("wwDBNavigator1RecordClick"), QStringLiteral("FDataSourceStateChange")},
             senderOnly());
    addSlots(form, {QStringLiteral("FQueryAfterOpen")}, {param(Type::DataSet)});
    registry->addMethod(form, QStringLiteral("FQueryBeforePost"), {param(Type::DataSet)}, QString(),
                        [](QObject *self, QVariantList &args) {
                            TqvADOFormDes *host = instance<TqvADOFormDes>(self);
                            if (AdoDataSet *dataSet = objectArgument<AdoDataSet>(args.at(0)))
                                host->FQueryBeforePost(*dataSet);
                            return QVariant();
                        });
    registry->addEventType(QStringLiteral("TFormLoadedEvent"), {param(Type::Text)});
    registry->addClass(form, &TqvADOFormDes::staticMetaObject);
}

} // namespace ScriptBindings
