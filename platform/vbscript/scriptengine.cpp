/*
 * Owns one interpreter at a time and funnels every entry into it (run, callRoutine, signal
 * dispatch) through enter and leave. These two count nested runs, so only the outermost one resets
 * stop state and emits finished. The nested Host answers the interpreter's name look-ups from
 * named objects and registry globals, and m_generation is bumped whenever either may change.
 * Exceptions thrown inside a run are caught here and routed through report.
 */
#include "scriptengine.h"

#include "scriptbridge.h"
#include "scripterrobject.h"
#include "scripteventsink.h"
#include "scripthost.h"
#include "scriptinterpreter.h"
#include "scriptobject.h"
#include "scriptpulseclock.h"
#include "scriptqobject.h"
#include "scriptregistry.h"

#include <QMetaMethod>

#include <utility>

// When reading, named objects take precedence over registry globals. Both are looked up on each
// call, so objects added or destroyed after loading are seen.
class ScriptEngine::Host : public ScriptHost
{
public:
    explicit Host(ScriptEngine *engine) : m_engine(engine) {}

    bool namedObject(const QString &key, ScriptValue *out) override
    {
        auto it = m_engine->m_objects.constFind(key);
        if (it == m_engine->m_objects.constEnd() || !it.value())
            return false;
        *out = ScriptQObject::wrap(it.value().data(), m_engine->m_registry);
        return true;
    }

    quint64 generation() const override { return m_engine->m_generation; }

    bool namedValue(const QString &key, ScriptValue *out) override
    {
        auto it = m_engine->m_objects.constFind(key);
        if (it != m_engine->m_objects.constEnd()) {
            // A destroyed object still shadows a registry global with the same key: the look-up
            // fails instead of falling through.
            if (!it.value())
                return false;
            *out = ScriptQObject::wrap(it.value().data(), m_engine->m_registry);
            return true;
        }
        if (m_engine->m_registry) {
            // A global without a getter reads as Nothing; otherwise the getter runs through
            // scriptHostCall and its QVariant result is converted for the script.
            if (const ScriptRegistry::Entry *g = m_engine->m_registry->globalVariable(key)) {
                *out = g->globalGetter ? ScriptBridge::fromVariant(scriptHostCall([g]() { return g->globalGetter(); }), m_engine->m_registry)
                                       : ScriptValue::nothing();
                return true;
            }
        }
        return false;
    }

    bool assignNamed(const QString &key, const ScriptValue &value) override
    {
        if (m_engine->m_registry) {
            if (const ScriptRegistry::Entry *g = m_engine->m_registry->globalVariable(key)) {
                // Assignment checks globals before named objects, the reverse of namedValue; a
                // global without a setter raises Illegal assignment.
                if (!g->globalSetter)
                    throw ScriptError::runtime(ScriptErrors::IllegalAssignment);
                const QVariant v = ScriptBridge::toVariant(value);
                scriptHostCall([g, &v]() { g->globalSetter(v); });
                return true;
            }
        }
        // A live named object cannot be assigned; a destroyed one returns false like an unknown
        // name.
        auto it = m_engine->m_objects.constFind(key);
        if (it != m_engine->m_objects.constEnd() && it.value())
            throw ScriptError::runtime(ScriptErrors::IllegalAssignment);
        return false;
    }

    QString messageTitle() const override { return m_engine->m_title; }

private:
    ScriptEngine *m_engine;
};

namespace {
// These are function-local statics shared by every engine, so a handler set through any engine
// applies to all of them.
ScriptEngine::HostExceptionHandler &hostExceptionHandler()
{
    static ScriptEngine::HostExceptionHandler handler;
    return handler;
}

ScriptEngine::BusyHandler &busyHandler()
{
    static ScriptEngine::BusyHandler handler;
    return handler;
}

// Visual Basic's number and text for a run that the user interrupted.
constexpr int UserInterrupt = 18;
} // namespace

ScriptEngine::ScriptEngine(QObject *parent)
    : QObject(parent), m_registry(ScriptRegistry::global()), m_host(std::make_unique<Host>(this)),
      m_sink(std::make_unique<ScriptEventSink>(this))
{
    qRegisterMetaType<ScriptError>();
}

ScriptEngine::~ScriptEngine()
{
    m_sink->unbindAll();
}

void ScriptEngine::setRegistry(ScriptRegistry *registry)
{
    m_registry = registry;
    ++m_generation;
}

ScriptBuiltins::InputBoxHandler ScriptEngine::setInputBoxHandler(ScriptBuiltins::InputBoxHandler handler)
{
    return ScriptBuiltins::setInputBoxHandler(std::move(handler));
}

ScriptBuiltins::ObjectFactory ScriptEngine::setObjectFactory(ScriptBuiltins::ObjectFactory factory)
{
    return ScriptBuiltins::setObjectFactory(std::move(factory));
}

ScriptEngine::HostExceptionHandler ScriptEngine::setHostExceptionHandler(HostExceptionHandler handler)
{
    return std::exchange(hostExceptionHandler(), std::move(handler));
}

ScriptEngine::BusyHandler ScriptEngine::setBusyHandler(BusyHandler handler)
{
    return std::exchange(busyHandler(), std::move(handler));
}

void ScriptEngine::addObject(const QString &name, QObject *object)
{
    // Keys are lower-cased for case-insensitive look-up, while m_objectNames keeps the given
    // spelling. An existing name is removed first, so passing a null object only clears the old
    // entry.
    const QString key = name.toLower();
    if (m_objects.contains(key))
        removeObject(name);
    if (!object || name.isEmpty())
        return;
    m_objects.insert(key, object);
    m_objectNames.insert(key, name);
    ++m_generation;
    // Destruction only bumps the generation: the entry stays as a null QPointer, which the
    // look-ups and objectNames skip.
    m_destroyedConnections.insert(key, QObject::connect(object, &QObject::destroyed, this, [this]() { ++m_generation; }));
    // Without a loaded script nothing is bound yet; loadScript binds every object's events once it
    // succeeds.
    if (m_interp)
        connectEvents(key);
}

void ScriptEngine::removeObject(const QString &name)
{
    const QString key = name.toLower();
    m_sink->unbind(key);
    QObject::disconnect(m_destroyedConnections.take(key));
    m_objects.remove(key);
    m_objectNames.remove(key);
    ++m_generation;
}

QObject *ScriptEngine::object(const QString &name) const
{
    return m_objects.value(name.toLower()).data();
}

QStringList ScriptEngine::objectNames() const
{
    QStringList names;
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it) {
        if (it.value())
            names.append(m_objectNames.value(it.key()));
    }
    return names;
}

void ScriptEngine::connectEvents(const QString &key)
{
    QObject *obj = m_objects.value(key).data();
    if (!obj || !m_interp)
        return;
    const QString prefix = key + QLatin1Char('_');
    const QMetaObject *mo = obj->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() != QMetaMethod::Signal || (m.attributes() & QMetaMethod::Cloned))
            continue;
        const QString proc = prefix + QString::fromLatin1(m.name()).toLower();
        if (m_interp->findProc(proc))
            m_sink->bind(key, obj, m, proc);
    }
}

bool ScriptEngine::loadScript(const QString &source)
{
    // Refuses while a run is on the stack, since that run is executing the interpreter being
    // replaced.
    if (isRunning()) {
        m_lastError = ScriptError::runtime(ScriptErrors::InvalidProcedureCall,
                                           QStringLiteral("A script cannot be replaced while it runs"));
        return false;
    }
    // Old bindings are dropped before compiling, and a failed compile resets m_interp, so
    // afterwards no script is loaded at all rather than the previous one.
    m_sink->unbindAll();
    m_lastError = ScriptError();
    auto interp = std::make_unique<ScriptInterpreter>(m_host.get(), m_registry);
    try {
        interp->load(source);
    } catch (const ScriptError &e) {
        m_interp.reset();
        m_lastError = e;
        return false;
    } catch (const std::bad_alloc &) {
        m_interp.reset();
        m_lastError = ScriptError::compile(ScriptErrors::OutOfMemory, 0, 0);
        m_lastError.description = ScriptError::standardDescription(ScriptErrors::OutOfMemory);
        return false;
    }
    m_interp = std::move(interp);
    m_interp->setPulse([this] { pulse(); });
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it)
        connectEvents(it.key());
    return true;
}

bool ScriptEngine::isLoaded() const
{
    return m_interp != nullptr;
}

bool ScriptEngine::isRunning() const
{
    return m_active > 0;
}

void ScriptEngine::stop()
{
    if (m_interp && m_active > 0)
        m_interp->requestStop();
}

void ScriptEngine::interrupt()
{
    if (m_interp && m_active > 0) {
        m_interrupted = true;
        m_interp->requestStop();
    }
}

bool ScriptEngine::enter()
{
    if (!m_interp)
        return false;
    // Only the outermost entry resets state: any stop request or interrupt left from before is
    // cleared, busy timing restarts and the pulse clock is held once, matched by the single
    // release in leave.
    if (m_active++ == 0) {
        m_interp->clearStop();
        m_interrupted = false;
        m_runClock.start();
        m_lastBusy = 0;
        ScriptPulseClock::hold();
    }
    return true;
}

void ScriptEngine::leave()
{
    // Nested exits return here; the outermost exit clears any pending stop so the next run starts
    // fresh, then emits finished.
    if (--m_active > 0)
        return;
    ScriptPulseClock::release();
    if (m_interp)
        m_interp->clearStop();
    m_interrupted = false;
    emit finished();
}

void ScriptEngine::pulse()
{
    if (!busyHandler() || !m_runClock.isValid())
        return;
    const qint64 now = m_runClock.elapsed();
    // Example: the first call comes once 300 ms (BusyDelay) have passed, and the next no sooner
    // than 50 ms (BusyInterval) after it; m_lastBusy of 0 means no call yet.
    if (now < BusyDelay || (m_lastBusy && now - m_lastBusy < BusyInterval))
        return;
    m_lastBusy = now;
    // A copy keeps the callable alive even if it installs another handler while it runs.
    const BusyHandler handler = busyHandler();
    handler(*this);
}

void ScriptEngine::report(ScriptError error, QObject *sender)
{
    // Fills in what the throw site left out. For example, description Variable is undefined with
    // name x becomes Variable is undefined: 'x', and a zero line becomes the interpreter's current
    // line.
    if (!error.line && m_interp)
        error.line = m_interp->currentLine();
    if (error.source.isEmpty())
        error.source = ScriptError::RuntimeSource;
    if (!error.name.isEmpty())
        error.description += QStringLiteral(": '") + error.name + QLatin1Char('\'');
    // exchange clears the flag, so only the first Stopped report after interrupt() becomes error
    // 18; outer runs meeting the same stop stay Stopped and silent.
    if (error.number == ScriptErrors::Stopped && m_interrupted.exchange(false)) {
        // the user's stop: reported once, by the innermost run it ends
        error.number = UserInterrupt;
        error.description = QStringLiteral("User interrupt occurred");
        error.hostException = nullptr;
    }
    m_lastError = error;
    if (error.number == ScriptErrors::Stopped)
        return;
    // the handler runs while the engine still counts as running, so that it can stop it
    if (error.hostException && hostExceptionHandler()) {
        const HostExceptionHandler handler = hostExceptionHandler();
        // Returning true means the host took the error, so runtimeError is not emitted; lastError
        // still holds it.
        if (handler(error.hostException, sender))
            return;
    }
    emit runtimeError(error);
}

bool ScriptEngine::run()
{
    m_lastError = ScriptError();
    if (!enter()) {
        m_lastError = ScriptError::runtime(ScriptErrors::InvalidProcedureCall, QStringLiteral("No script is loaded"));
        return false;
    }
    bool ok = true;
    try {
        m_interp->runModule();
    } catch (const ScriptError &e) {
        ok = false;
        report(e);
    } catch (const std::bad_alloc &) {
        ok = false;
        report(ScriptError::runtime(ScriptErrors::OutOfMemory));
    }
    leave();
    return ok;
}

bool ScriptEngine::hasRoutine(const QString &name) const
{
    return m_interp && m_interp->findProc(name);
}

QVariant ScriptEngine::callRoutine(const QString &name, const QVariantList &args)
{
    QVariantList copy = args;
    return callRoutine(name, &copy);
}

QVariant ScriptEngine::callRoutine(const QString &name, QVariantList *args)
{
    m_lastError = ScriptError();
    // A missing routine is reported before enter, so it counts as no run and emits no finished.
    ScriptProc *proc = m_interp ? m_interp->findProc(name) : nullptr;
    if (!proc) {
        m_lastError = ScriptError::runtime(ScriptErrors::SubOrFunctionNotDefined,
                                           ScriptError::standardDescription(ScriptErrors::SubOrFunctionNotDefined)
                                               + QStringLiteral(": '") + name + QLatin1Char('\''));
        return QVariant();
    }
    if (!enter())
        return QVariant();
    QVariant result;
    try {
        const int n = args ? int(args->size()) : 0;
        // vars never resizes, so the addresses given to sargs stay valid. Whatever the routine
        // assigns to its ByRef parameters lands in vars and is copied back into args afterwards.
        std::vector<ScriptValue> vars(static_cast<size_t>(n));
        ScriptArgs sargs;
        for (int i = 0; i < n; ++i) {
            vars[size_t(i)] = ScriptBridge::fromVariant(args->at(i), m_registry);
            sargs.append(vars[size_t(i)], &vars[size_t(i)]);
        }
        const ScriptValue r = m_interp->call(proc, sargs);
        for (int i = 0; i < n; ++i)
            (*args)[i] = ScriptBridge::toVariant(vars[size_t(i)]);
        result = ScriptBridge::toVariant(r);
    } catch (const ScriptError &e) {
        report(e);
        result = QVariant();
    } catch (const std::bad_alloc &) {
        report(ScriptError::runtime(ScriptErrors::OutOfMemory));
        result = QVariant();
    }
    leave();
    return result;
}

void ScriptEngine::dispatchEvent(int bindingIndex, void **argv)
{
    // argv follows Qt's signal layout, with argv[0] for the return value, so parameter i is read
    // from argv[i + 1].
    const ScriptEventSink::Binding b = m_sink->binding(bindingIndex);
    ScriptProc *proc = m_interp ? m_interp->findProc(b.procedure) : nullptr;
    if (!proc || !enter())
        return;
    m_lastError = ScriptError();
    try {
        const int n = b.signal.parameterCount();
        // The Sub may declare fewer parameters than the signal has (the rest are dropped) but not
        // more. For example, a two-argument signal and a three-parameter Sub fail with Wrong
        // number of arguments.
        const int used = std::min<int>(n, int(proc->params.size()));
        if (int(proc->params.size()) > n)
            throw ScriptError::runtime(ScriptErrors::WrongNumberOfArguments);
        std::vector<ScriptValue> vars(static_cast<size_t>(used));
        std::vector<QMetaType> types(static_cast<size_t>(used));
        std::vector<bool> byRef(static_cast<size_t>(used));
        ScriptArgs sargs;
        for (int i = 0; i < used; ++i) {
            bool ref = false;
            const QMetaType t = ScriptBridge::parameterType(b.signal, i, &ref);
            types[size_t(i)] = t;
            byRef[size_t(i)] = ref;
            // A QVariant parameter is unwrapped; a parameter of unknown type keeps a default
            // ScriptValue but still takes its position.
            if (t.id() == QMetaType::QVariant)
                vars[size_t(i)] = ScriptBridge::fromVariant(*static_cast<const QVariant *>(argv[i + 1]), m_registry);
            else if (t.isValid())
                vars[size_t(i)] = ScriptBridge::fromVariant(QVariant(t, argv[i + 1]), m_registry);
            sargs.append(vars[size_t(i)], &vars[size_t(i)]);
        }
        m_interp->call(proc, sargs);
        for (int i = 0; i < used; ++i) {
            if (!byRef[size_t(i)] || !types[size_t(i)].isValid())
                continue;
            const QMetaType t = types[size_t(i)];
            if (t.id() == QMetaType::QVariant) {
                *static_cast<QVariant *>(argv[i + 1]) = ScriptBridge::toVariant(vars[size_t(i)]);
            } else {
                const QVariant v = ScriptBridge::toVariant(vars[size_t(i)], t);
                // Rebuilds the emitter's storage in place from the converted value, so a T&
                // parameter of the signal sees what the Sub assigned.
                t.destruct(argv[i + 1]);
                t.construct(argv[i + 1], v.constData());
            }
        }
    } catch (const ScriptError &e) {
        report(e, b.sender.data());
    } catch (const std::bad_alloc &) {
        report(ScriptError::runtime(ScriptErrors::OutOfMemory));
    }
    leave();
}
