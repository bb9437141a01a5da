/*
 * Connects the signals of a host's named objects to this sink and passes each signal to the engine
 * as an index into its binding list. Each binding gets a method id of its own, beyond QObject's
 * method count, so `qt_metacall` maps the id back to the binding and passes the raw argument array
 * to `dispatchEvent`. `unbind` empties entries in place and never erases them, so later bindings
 * keep their ids. Only `unbindAll`, which the destructor also calls, disconnects and removes every
 * entry at once.
 */
#include "scripteventsink.h"

#include "scriptengine.h"

ScriptEventSink::ScriptEventSink(ScriptEngine *engine)
    : m_engine(engine), m_base(QObject::staticMetaObject.methodCount())
{
}

ScriptEventSink::~ScriptEventSink()
{
    unbindAll();
}

void ScriptEventSink::bind(const QString &objectKey, QObject *sender, const QMetaMethod &signal,
                           const QString &procedure)
{
    Binding b;
    b.objectKey = objectKey;
    b.sender = sender;
    b.signal = signal;
    b.procedure = procedure;
    // The id is `m_base` plus the new entry's index: the first binding gets QObject's method
    // count, the next one more, and `qt_metacall` subtracts `m_base` to find the entry again.
    const int id = m_base + int(m_bindings.size());
    b.connection = QMetaObject::connect(sender, signal.methodIndex(), this, id, Qt::DirectConnection);
    m_bindings.push_back(std::move(b));
}

void ScriptEventSink::unbind(const QString &objectKey)
{
    // ids stay stable: a dropped binding keeps its place, emptied
    for (Binding &b : m_bindings) {
        if (b.objectKey == objectKey && b.connection) {
            QObject::disconnect(b.connection);
            b.connection = QMetaObject::Connection();
            b.sender = nullptr;
        }
    }
}

void ScriptEventSink::unbindAll()
{
    for (Binding &b : m_bindings) {
        if (b.connection)
            QObject::disconnect(b.connection);
    }
    m_bindings.clear();
}

int ScriptEventSink::qt_metacall(QMetaObject::Call call, int id, void **argv)
{
    if (call == QMetaObject::InvokeMetaMethod && id >= m_base) {
        const int index = id - m_base;
        // An emptied binding has no connection, so a signal still queued for it is dropped, while
        // its id stays reserved.
        if (index < int(m_bindings.size()) && m_bindings[size_t(index)].connection)
            m_engine->dispatchEvent(index, argv);
        return -1;
    }
    return QObject::qt_metacall(call, id, argv);
}
