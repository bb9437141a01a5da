// Script bindings of the preview window's unit.
#include "scriptbindings.h"

#include "tqvpreviewform.h"

namespace ScriptBindings {

void registerQuorvPreviewForm()
{
    // The flag lives across calls: startUnit gives no registry after the first call, so nothing is
    // added twice.
    static bool registered = false;
    ScriptRegistry *registry = startUnit(QStringLiteral("QuorvPreviewForm"), &registered);
    if (!registry)
        return;
    const QString previewForm = QStringLiteral("TqvPreviewForm");
    // Both handlers are bound by name to the form's invokable methods: FormCreate with the sender
    // only, FormClose with the close parameters.
    addSlots(previewForm, {QStringLiteral("FormCreate")}, senderOnly());
    addSlots(previewForm, {QStringLiteral("FormClose")}, closeHandler());
    registry->addClass(previewForm, &TqvPreviewForm::staticMetaObject);
    addObjectGlobal(QStringLiteral("qvPreviewForm"), qvPreviewForm);
}

} // namespace ScriptBindings
