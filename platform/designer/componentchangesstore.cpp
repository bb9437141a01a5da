/*
 * Loads and saves one component's properties as a binary value under the designer's base key in
 * the current user's registry hive. Saving serialises the component through
 * DesignBuilder::saveComponent into a DesignStream record; loading reads that record back and
 * applies its ui part to the component. The component is held by a QPointer, so both calls fail
 * with a message once it has been destroyed.
 */
#include "componentchangesstore.h"

#include "designbuilder.h"
#include "designstream.h"
#include "formdesigner.h"
#include "registry.h"

#include <QCoreApplication>

ComponentChangesStore::ComponentChangesStore(QObject *component, const QString &valueName)
    : m_component(component)
    , m_valueName(valueName)
{
}

bool ComponentChangesStore::load(QString *error)
{
    if (!m_component) {
        *error = QCoreApplication::translate("ComponentChangesStore", "The component no longer exists.");
        return false;
    }
    const auto value = Registry::instance().value(Hive::CurrentUser, FormDesigner::baseKey(), m_valueName);
    // A missing, non-binary or empty value counts as nothing stored: it succeeds without touching
    // the component.
    if (!value || value->type != RegValue::Binary || value->binary.isEmpty())
        return true;
    DesignData data;
    if (!DesignStream::read(value->binary, &data, error))
        return false;
    return DesignBuilder().applyComponent(data.ui, m_component, error);
}

bool ComponentChangesStore::save(QString *error)
{
    if (!m_component) {
        *error = QCoreApplication::translate("ComponentChangesStore", "The component no longer exists.");
        return false;
    }
    const DesignData data{m_component->objectName(), DesignBuilder().saveComponent(m_component), QString()};
    if (!Registry::instance().setBinary(Hive::CurrentUser, FormDesigner::baseKey(), m_valueName,
                                        DesignStream::write(data))) {
        *error = QCoreApplication::translate("ComponentChangesStore", "The changes could not be stored: %1")
                     .arg(Registry::instance().lastError());
        return false;
    }
    return true;
}
