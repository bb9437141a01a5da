/*
 * Passes each edit from the property editor through the active designer's mayEditProperty for the
 * object being edited, and forwards it to QDesignerIntegration only when allowed.
 */
#include "designintegration.h"

#include "designcore.h"
#include "formdesigner.h"

#include <QDesignerFormEditorInterface>
#include <QDesignerPropertyEditorInterface>

DesignIntegration::DesignIntegration(QDesignerFormEditorInterface *core, DesignCore *owner)
    : QDesignerIntegration(core, owner)
    , m_owner(owner)
{
}

bool DesignIntegration::allowed(const QString &name) const
{
    FormDesigner *designer = m_owner->activeDesigner();
    QObject *object = core()->propertyEditor() ? core()->propertyEditor()->object() : nullptr;
    // With no active designer or no object in the editor, every edit is allowed.
    return !designer || !object || designer->mayEditProperty(object, name);
}

void DesignIntegration::updateProperty(const QString &name, const QVariant &value, bool enableSubPropertyHandling)
{
    if (allowed(name))
        QDesignerIntegration::updateProperty(name, value, enableSubPropertyHandling);
    else if (core()->propertyEditor())
        core()->propertyEditor()->setObject(core()->propertyEditor()->object()); // shows the old value again
}

void DesignIntegration::updateProperty(const QString &name, const QVariant &value)
{
    // The short overload goes through the same check, with sub-property handling on.
    updateProperty(name, value, true);
}

void DesignIntegration::resetProperty(const QString &name)
{
    // A refused reset or dynamic-property change is dropped without notice.
    if (allowed(name))
        QDesignerIntegration::resetProperty(name);
}

void DesignIntegration::addDynamicProperty(const QString &name, const QVariant &value)
{
    if (allowed(name))
        QDesignerIntegration::addDynamicProperty(name, value);
}

void DesignIntegration::removeDynamicProperty(const QString &name)
{
    if (allowed(name))
        QDesignerIntegration::removeDynamicProperty(name);
}
