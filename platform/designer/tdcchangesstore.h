#pragma once

#include <QObject>
#include <QString>

// The component-changes store as a design component: keeps one component of
// its window (by name) in the design store under a value name.
class TDCChangesStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ComponentName MEMBER m_componentName)
    Q_PROPERTY(QString ValueName MEMBER m_valueName)
    Q_PROPERTY(QString LastError READ lastError STORED false)
public:
    Q_INVOKABLE explicit TDCChangesStore(QObject *parent = nullptr);

    // Applies the stored changes to the component / writes its properties;
    // false with LastError set when the component is missing or the value refused.
    Q_INVOKABLE bool LoadChanges();
    Q_INVOKABLE bool SaveChanges();
    QString lastError() const { return m_lastError; }

private:
    QObject *component() const;
    QString m_componentName;
    QString m_valueName;
    QString m_lastError;
};
