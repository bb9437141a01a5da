#pragma once

#include "scripterror.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class ScriptEngine;

// Runs a script file (a ".vbs" custom script) without waiting: runFile
// returns at once and the file is read and run on the next pass of the event
// loop. A run can be stopped while pending or running.
class ScriptRunner : public QObject
{
    Q_OBJECT
public:
    // True when a runner is registered for the file's extension (".vbs", any case).
    static bool canRun(const QString &path);
    // Starts a run of the file with the given named objects; nullptr when no
    // runner is registered for its extension. The file is not checked here: a
    // missing or unreadable file fails the run (error 53).
    static ScriptRunner *runFile(const QString &path, const QHash<QString, QObject *> &objects = {},
                                 QObject *parent = nullptr);

    ScriptRunner(const QString &path, const QHash<QString, QObject *> &objects, QObject *parent = nullptr);
    ~ScriptRunner() override;

    QString path() const { return m_path; }
    ScriptEngine *engine() const { return m_engine; }
    // Pending or running.
    bool isRunning() const { return m_state == Pending || m_state == Running; }
    bool isFinished() const { return m_state == Finished; }
    void stop();
    ScriptError error() const { return m_error; }

    // Reads, loads and runs the file now; true on success.
    bool runNow();

signals:
    void finished(bool ok);

private:
    enum State { Idle, Pending, Running, Finished };
    void finish(bool ok);

    QString m_path;
    QHash<QString, QPointer<QObject>> m_objects;
    ScriptEngine *m_engine;
    State m_state = Idle;
    ScriptError m_error;
};
