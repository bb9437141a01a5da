#pragma once

#include "scriptobject.h"

#include <QPointer>

class QObject;
class ScriptRegistry;

// A Qt object as scripts see it, bound late by member name (without regard
// to case): members registered for its class, then its Q_PROPERTYs, then its
// public slots and invokable methods, then its children by object name.
// By-reference parameters (T&) write back into the script's variable.
// The default member is the class's registered default property, else the
// member named by Q_CLASSINFO("DefaultProperty", ...), else "Item" when an
// index is given. For Each visits Count/Item(0 .. Count - 1), or the elements
// of the default property when it is a list.
class ScriptQObject : public ScriptObject
{
public:
    ScriptQObject(QObject *object, ScriptRegistry *registry);

    ~ScriptQObject() override;

    // Nothing for nullptr.
    static ScriptValue wrap(QObject *object, ScriptRegistry *registry);
    // As wrap, and the object is deleted with its last script reference
    // (objects the script created with CreateObject).
    static ScriptValue wrapOwned(QObject *object, ScriptRegistry *registry);

    QString typeName() const override;
    const void *identity() const override;
    QObject *qobject() const override { return m_object.data(); }
    ScriptValue get(const QString &name, ScriptArgs &args) override;
    void set(const QString &name, ScriptArgs &args, const ScriptValue &value) override;
    bool elements(std::vector<ScriptValue> *out) override;

    // The index of the Qt property a member name reads, when nothing registered
    // for the class answers to that name first; -1 otherwise.
    int plainPropertyIndex(const QString &key) const;
    static ScriptValue readProperty(QObject *object, int index, ScriptRegistry *registry);

    // Calls a method of a Qt object with script arguments (used for signals
    // connected to script procedures too).
    static ScriptValue invoke(QObject *object, int methodIndex, ScriptArgs &args, ScriptRegistry *registry);

private:
    QObject *live() const;
    bool hasMember(const QString &name) const;
    ScriptValue indexInto(const ScriptValue &value, ScriptArgs &args);

    QPointer<QObject> m_object;
    const void *m_identity;
    ScriptRegistry *m_registry;
    bool m_owned = false;
};
