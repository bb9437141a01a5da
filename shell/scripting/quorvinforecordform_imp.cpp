// Script bindings of the record view form's unit.
#include "scriptbindings.h"

#include "adodataset.h"
#include "tqvinforecordform.h"

#include <QDialog>

namespace ScriptBindings {

void registerQuorvInfoRecordForm()
{
    static bool registered = false;
    ScriptRegistry *registry = startUnit(QStringLiteral("QuorvInfoRecordForm"), &registered);
    if (!registry)
        return;
    const QString form = QStringLiteral("TqvInfoRecordForm");
    // The slot takes the dataset by reference, so the script's object is unwrapped first and the
    // call is skipped when objectArgument gives null.
    registry->addMethod(form, QStringLiteral("AfterScrollEvent"), {param(Type::DataSet)}, QString(),
                        [](QObject *self, QVariantList &args) {
                            if (AdoDataSet *dataSet = objectArgument<AdoDataSet>(args.at(0)))
                                instance<TqvInfoRecordForm>(self)->AfterScrollEvent(*dataSet);
                            return QVariant();
                        });
    // The parameter is typed by a class name rather than a Type value; the dialog is unwrapped as
    // a QDialog and passed by reference, or the call is skipped when it is null.
    registry->addMethod(form, QStringLiteral("FRecordViewDialogInitDialog"), {param(QStringLiteral("TwwRecordViewForm"))},
                        QString(), [](QObject *self, QVariantList &args) {
                            if (QDialog *dialog = objectArgument<QDialog>(args.at(0)))
                                instance<TqvInfoRecordForm>(self)->FRecordViewDialogInitDialog(*dialog);
                            return QVariant();
                        });
    // Takes a data source and a flag and returns the slot's Boolean result.
    addSlots(form, {QStringLiteral("ShowRecordViewDialog")}, {param(Type::DataSource), param(Type::Boolean)},
             Type::Boolean);
    registry->addClass(form, &TqvInfoRecordForm::staticMetaObject);
    // Publishes the form's global variable to scripts by name.
    addObjectGlobal(QStringLiteral("qvInfoRecordForm"), qvInfoRecordForm);
}

} // namespace ScriptBindings
