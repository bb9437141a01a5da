/*
 * Keeps one process-wide table from a lower-case file extension to a starter function, seeded with
 * "vbs" on first use. run and canRun look up the suffix of a path in it, and registerRunner and
 * unregisterRunner change it. The "vbs" starter wraps a ScriptRunner in a ScriptRun and passes its
 * finished signal through.
 */
#include "scriptrunners.h"

#include "scriptrunner.h"

#include <QFileInfo>
#include <QPointer>

namespace {

// A ".vbs" run in the VBScript engine.
class VBScriptRun : public ScriptRun
{
public:
    VBScriptRun(const QString &path, const QHash<QString, QObject *> &objects, QObject *parent)
        : ScriptRun(parent)
        , m_runner(ScriptRunner::runFile(path, objects, this))
    {
        connect(m_runner, &ScriptRunner::finished, this, &ScriptRun::finished);
    }
    // m_runner is a QPointer, so once the ScriptRunner is deleted isRunning reports false and stop
    // does nothing.
    bool isRunning() const override { return m_runner && m_runner->isRunning(); }
    void stop() override
    {
        if (m_runner)
            m_runner->stop();
    }

private:
    QPointer<ScriptRunner> m_runner;
};

QHash<QString, ScriptRunners::Starter> &starters()
{
    static QHash<QString, ScriptRunners::Starter> map = [] {
        QHash<QString, ScriptRunners::Starter> m;
        m.insert(QStringLiteral("vbs"), [](const QString &path, const QHash<QString, QObject *> &objects,
                                           QObject *parent) -> ScriptRun * {
            return new VBScriptRun(path, objects, parent);
        });
        return m;
    }();
    return map;
}

QString extensionOf(const QString &path)
{
    // The text after the last dot, lower-cased: "Job.VBS" gives "vbs"; a name with no dot gives an
    // empty string, which never matches because registerRunner refuses empty extensions.
    return QFileInfo(path).suffix().toLower();
}

QString normalExtension(const QString &extension)
{
    // ".VBS" and "vbs" both become "vbs", the form extensionOf produces, so registration and
    // lookup agree.
    QString ext = extension.toLower();
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    return ext;
}

} // namespace

bool ScriptRunners::registerRunner(const QString &extension, Starter starter)
{
    const QString ext = normalExtension(extension);
    if (ext.isEmpty() || starters().contains(ext))
        return false;
    starters().insert(ext, std::move(starter));
    return true;
}

ScriptRunners::Starter ScriptRunners::unregisterRunner(const QString &extension)
{
    return starters().take(normalExtension(extension));
}

bool ScriptRunners::canRun(const QString &path)
{
    return starters().contains(extensionOf(path));
}

ScriptRun *ScriptRunners::run(const QString &path, const QHash<QString, QObject *> &objects, QObject *parent)
{
    const auto it = starters().constFind(extensionOf(path));
    if (it == starters().constEnd())
        return nullptr;
    return it.value()(path, objects, parent);
}
