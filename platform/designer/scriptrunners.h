#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

// One run of a custom script, started without waiting; it may be stopped.
class ScriptRun : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isRunning() const = 0;
    virtual void stop() = 0;

signals:
    void finished(bool ok);
};

// The runners of custom scripts by file extension. ".vbs" is registered from
// the start and runs in the VBScript engine.
class ScriptRunners
{
public:
    using Starter = std::function<ScriptRun *(const QString &path, const QHash<QString, QObject *> &objects,
                                              QObject *parent)>;

    // False when a runner is registered for the extension already.
    static bool registerRunner(const QString &extension, Starter starter);
    // Removes the runner of an extension and hands it back (empty when there was none).
    static Starter unregisterRunner(const QString &extension);
    static bool canRun(const QString &path);
    // Starts the file without waiting; nullptr when no runner is registered
    // for its extension. The file is not checked here: a missing file fails the run.
    static ScriptRun *run(const QString &path, const QHash<QString, QObject *> &objects = {},
                          QObject *parent = nullptr);
};
