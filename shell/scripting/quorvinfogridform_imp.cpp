// Script bindings of the customised grid form's unit.
#include "scriptbindings.h"

#include "adodataset.h"
#include "tqvinfogridform.h"

namespace ScriptBindings {

void registerQuorvInfoGridForm()
{
    static bool registered = false;
    ScriptRegistry *registry = startUnit(QStringLiteral("QuorvInfoGridForm"), &registered);
    if (!registry)
        return;
    const QString form = QStringLiteral("TqvInfoGridForm");
    // FormClose takes the usual close parameters, but the lambda ignores them and calls the form's
    // argumentless FormClose, so the script's Action value is never written back.
    registry->addMethod(form, QStringLiteral("FormClose"), closeHandler(), QString(),
                        [](QObject *self, QVariantList &) {
                            instance<TqvInfoGridForm>(self)->FormClose();
                            return QVariant();
                        });
    // FixTimeFields needs a dataset reference, so the argument is unwrapped first; when
    // objectArgument yields null the call is skipped.
    registry->addMethod(form, QStringLiteral("FixTimeFields"), {param(Type::DataSet)}, QString(),
                        [](QObject *self, QVariantList &args) {
                            if (AdoDataSet *dataSet = objectArgument<AdoDataSet>(args.at(0)))
                                instance<TqvInfoGridForm>(self)->FixTimeFields(*dataSet);
                            return QVariant();
                        });
    // CustomiseInfoPwrGrid is bound straight to its slot with one data source argument.
    addSlots(form, {QStringLiteral("CustomiseInfoPwrGrid")}, {param(Type::DataSource)});
    registry->addClass(form, &TqvInfoGridForm::staticMetaObject);
    addObjectGlobal(QStringLiteral("qvInfoGridForm"), qvInfoGridForm);
}

} // namespace ScriptBindings
