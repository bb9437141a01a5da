#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QPointer>

#include <vector>

class ScriptEngine;

// Receives the signals of an engine's named objects and hands them to the
// script's ObjectName_SignalName procedures. Each connection gets a method id
// of its own beyond QObject's methods; qt_metacall dispatches it.
class ScriptEventSink : public QObject
{
public:
    struct Binding
    {
        QString objectKey;
        QPointer<QObject> sender;
        QMetaMethod signal;
        QString procedure;
        QMetaObject::Connection connection;
    };

    explicit ScriptEventSink(ScriptEngine *engine);
    ~ScriptEventSink() override;

    void bind(const QString &objectKey, QObject *sender, const QMetaMethod &signal, const QString &procedure);
    void unbind(const QString &objectKey);
    void unbindAll();
    const Binding &binding(int index) const { return m_bindings[size_t(index)]; }

    int qt_metacall(QMetaObject::Call call, int id, void **argv) override;

private:
    ScriptEngine *m_engine;
    std::vector<Binding> m_bindings;
    int m_base;
};
