#pragma once

#include "scriptbuiltins.h"
#include "scripterror.h"

#include <QHash>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class ScriptEventSink;
class ScriptInterpreter;
class ScriptRegistry;

// Runs VBScript code for a designed form or a custom script.
//
// The host registers what scripts may reach: the global ScriptRegistry
// (classes, routines, methods, properties, event types, constants, host
// variables; filled once at program start) and, per engine, named objects
// (addObject). A loaded script's Subs named ObjectName_SignalName handle the
// Qt signals of the named objects; signal parameters are passed to the Sub, and
// by-reference parameters (T&) are written back when the Sub returns.
//
// Errors never escape as exceptions: loadScript, run and callRoutine report
// failure by their result and lastError(); run-time errors also raise
// runtimeError(). Stopping a run (stop(), also from a slot that the script
// called) ends it at the next statement with lastError().number ==
// ScriptErrors::Stopped and no runtimeError signal.
//
// A C++ exception thrown by host code that the script called is error 440
// with the exception's text inside the script (On Error Resume Next sees it in
// Err). When the script does not handle it, the exception itself, with its
// class, goes to the host exception handler (setHostExceptionHandler) while
// the engine still runs, in place of runtimeError(); lastError() holds the 440.
class ScriptEngine : public QObject
{
    Q_OBJECT
public:
    explicit ScriptEngine(QObject *parent = nullptr);
    ~ScriptEngine() override;

    // The registry the engine reads (the global one unless replaced before loadScript).
    ScriptRegistry *registry() const { return m_registry; }
    void setRegistry(ScriptRegistry *registry);

    // Named objects, looked up when the code runs (they may come and go after loading).
    void addObject(const QString &name, QObject *object);
    void removeObject(const QString &name);
    QObject *object(const QString &name) const;
    QStringList objectNames() const;

    // Compiles the source: a compile error is reported (number, description,
    // line) before any of the code runs. Replaces the script loaded before.
    bool loadScript(const QString &source);
    bool isLoaded() const;
    // Runs the module-level code of the loaded script.
    bool run();
    bool hasRoutine(const QString &name) const;
    // Calls a Sub or Function of the script; returns its result (invalid on error).
    QVariant callRoutine(const QString &name, const QVariantList &args = QVariantList());
    // As above; arguments are passed by reference and carry back what the routine assigned.
    QVariant callRoutine(const QString &name, QVariantList *args);

    // Stops the running code at its next statement (thread-safe).
    void stop();
    // Stops the running code at its next statement as the user asked: unlike
    // stop(), the run ends with run-time error 18 "User interrupt occurred" at
    // the line it stopped on, reported by runtimeError() once. On Error Resume
    // Next does not hold it.
    void interrupt();
    bool isRunning() const;

    // While code runs longer than a moment (BusyDelay), the engine calls the
    // busy handler about every BusyInterval from inside the run, so that the
    // host can keep its windows answering and take the user's request to stop
    // (interrupt()). The handler must not throw. Returns the previous handler.
    using BusyHandler = std::function<void(ScriptEngine &engine)>;
    static BusyHandler setBusyHandler(BusyHandler handler);
    static constexpr int BusyDelay = 300;   // milliseconds
    static constexpr int BusyInterval = 50; // milliseconds

    ScriptError lastError() const { return m_lastError; }
    void clearError() { m_lastError = ScriptError(); }

    // The title of the script's message boxes when it names none.
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // InputBox asks through this handler (tests install one so nothing blocks);
    // nullptr restores the dialog. Returns the previous handler.
    static ScriptBuiltins::InputBoxHandler setInputBoxHandler(ScriptBuiltins::InputBoxHandler handler);

    // CreateObject(ProgID) creates objects through this factory (the program
    // sets it to its object broker); returns the previous one.
    static ScriptBuiltins::ObjectFactory setObjectFactory(ScriptBuiltins::ObjectFactory factory);

    // Receives the exceptions of host code that a script did not handle, with
    // the object whose event ran the script (nullptr for run and callRoutine);
    // returns false to have the error reported as runtimeError() instead.
    using HostExceptionHandler = std::function<bool(std::exception_ptr exception, QObject *sender)>;
    // Returns the previous handler.
    static HostExceptionHandler setHostExceptionHandler(HostExceptionHandler handler);

signals:
    void runtimeError(const ScriptError &error);
    // The outermost run of the engine's code (run, callRoutine or an event
    // handler) has ended, so nothing of the engine is on the stack any more
    // once control leaves the slot. A slot must not destroy the engine
    // itself synchronously; deleteLater is fine.
    void finished();

private:
    friend class ScriptEventSink;
    class Host;

    bool enter();
    void leave();
    void pulse();
    void report(ScriptError error, QObject *sender = nullptr);
    void connectEvents(const QString &key);
    void dispatchEvent(int bindingIndex, void **argv);

    ScriptRegistry *m_registry;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<ScriptInterpreter> m_interp;
    std::unique_ptr<ScriptEventSink> m_sink;
    QHash<QString, QPointer<QObject>> m_objects; // lower-case name -> object
    QHash<QString, QString> m_objectNames;       // lower-case name -> name as given
    ScriptError m_lastError;
    QString m_title = QStringLiteral("Quorvia");
    std::atomic<int> m_active{0};
    std::atomic<bool> m_interrupted{false};
    QElapsedTimer m_runClock;  // since the outermost run began
    qint64 m_lastBusy = 0;     // when the busy handler was last called
    quint64 m_generation = 1; // changes with the named objects (look-up caches)
    QHash<QString, QMetaObject::Connection> m_destroyedConnections;
};
