/*
 * Runs one script file in a ScriptEngine, either deferred to the next event-loop pass by runFile
 * or at once by runNow. The state moves from Idle to Pending, Running and Finished, and both stop
 * and the deferred call check it, so a run stopped while pending never starts. Every outcome,
 * success, stop or failure, goes through finish, which emits finished.
 */
#include "scriptrunner.h"

#include "scriptengine.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTimer>

bool ScriptRunner::canRun(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("vbs"), Qt::CaseInsensitive) == 0;
}

ScriptRunner *ScriptRunner::runFile(const QString &path, const QHash<QString, QObject *> &objects, QObject *parent)
{
    if (!canRun(path))
        return nullptr;
    auto *runner = new ScriptRunner(path, objects, parent);
    runner->m_state = Pending;
    // With the runner as context, the call is dropped if the runner is deleted first. The state
    // check skips it after stop or a direct runNow.
    QTimer::singleShot(0, runner, [runner]() {
        if (runner->m_state == Pending)
            runner->runNow();
    });
    return runner;
}

ScriptRunner::ScriptRunner(const QString &path, const QHash<QString, QObject *> &objects, QObject *parent)
    : QObject(parent), m_path(path), m_engine(new ScriptEngine(this))
{
    // Each object is held as a QPointer, so an object deleted before the run is skipped rather
    // than handed to the engine.
    for (auto it = objects.cbegin(); it != objects.cend(); ++it)
        m_objects.insert(it.key(), it.value());
}

ScriptRunner::~ScriptRunner()
{
    if (m_engine->isRunning())
        m_engine->stop();
}

void ScriptRunner::stop()
{
    if (m_state == Pending) {
        m_error = ScriptError::runtime(ScriptErrors::Stopped);
        finish(false);
    } else if (m_state == Running) {
        m_engine->stop();
    }
}

void ScriptRunner::finish(bool ok)
{
    m_state = Finished;
    emit finished(ok);
}

bool ScriptRunner::runNow()
{
    if (m_state == Running)
        return false;
    m_state = Running;
    m_error = ScriptError();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = ScriptError::runtime(53, QStringLiteral("File not found: '%1'").arg(m_path));
        finish(false);
        return false;
    }
    const QByteArray data = file.readAll();
    QString source;
    // A UTF-16 byte-order mark selects UTF-16. Otherwise the bytes are read as strict UTF-8,
    // falling back to Latin-1 when any byte sequence is invalid.
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16);
        source = utf16.decode(data);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        source = utf8.decode(data);
        if (utf8.hasError())
            source = QString::fromLatin1(data); // an ANSI file
        if (source.startsWith(QChar(0xFEFF)))
            source.remove(0, 1);
    }
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it) {
        if (it.value())
            m_engine->addObject(it.key(), it.value().data());
    }
    // run is not called when loading fails, and either failure takes the engine's error.
    bool ok = m_engine->loadScript(source) && m_engine->run();
    if (!ok)
        m_error = m_engine->lastError();
    finish(ok);
    return ok;
}
