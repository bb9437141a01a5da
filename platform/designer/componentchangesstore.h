#pragma once

#include <QPointer>
#include <QString>

class QObject;

// Keeps one component's changed properties (the settings component, for
// example) in the design store, in the same versioned stream as a designed
// window. Loading a value that is damaged, of a newer version or made for
// another class raises a clear error and leaves the component as it was.
class ComponentChangesStore
{
public:
    ComponentChangesStore(QObject *component, const QString &valueName);

    QObject *component() const { return m_component; }
    QString valueName() const { return m_valueName; }

    // Applies the stored changes; nothing stored (or an empty value) is no error.
    bool load(QString *error);
    // Writes the component's current properties.
    bool save(QString *error);

private:
    QPointer<QObject> m_component;
    QString m_valueName;
};
