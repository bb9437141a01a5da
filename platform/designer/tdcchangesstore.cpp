/*
 * Finds the named component, either the parent itself or a descendant with that object name, and
 * passes it to ComponentChangesStore to load or save. The value name used is the component name
 * when no value name is set. Each call clears m_lastError first, so it only ever holds the failure
 * of the latest call.
 */
#include "tdcchangesstore.h"

#include "componentchangesstore.h"

TDCChangesStore::TDCChangesStore(QObject *parent)
    : QObject(parent)
{
}

QObject *TDCChangesStore::component() const
{
    QObject *owner = parent();
    if (!owner || m_componentName.isEmpty())
        return nullptr;
    if (owner->objectName() == m_componentName)
        return owner;
    // findChild searches the whole subtree and returns the first object with that name.
    return owner->findChild<QObject *>(m_componentName);
}

bool TDCChangesStore::LoadChanges()
{
    m_lastError.clear();
    QObject *c = component();
    if (!c) {
        m_lastError = tr("There is no component named \"%1\".").arg(m_componentName);
        return false;
    }
    return ComponentChangesStore(c, m_valueName.isEmpty() ? m_componentName : m_valueName).load(&m_lastError);
}

bool TDCChangesStore::SaveChanges()
{
    m_lastError.clear();
    QObject *c = component();
    if (!c) {
        m_lastError = tr("There is no component named \"%1\".").arg(m_componentName);
        return false;
    }
    return ComponentChangesStore(c, m_valueName.isEmpty() ? m_componentName : m_valueName).save(&m_lastError);
}
