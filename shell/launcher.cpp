#include "launcher.h"

#include <QFileInfo>
#include <QProcess>

Launcher::Launcher(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FLauncher"));
}

bool Launcher::launch()
{
    if (m_fileName.isEmpty())
        return false;
    auto *process = new QProcess(this);
    process->setProgram(QFileInfo(m_fileName).absoluteFilePath());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    // QProcess reports its end through the event loop of this (the user
    // interface) thread, so the handler never runs on another thread.
    connect(process, &QProcess::finished, this, [this, process](int exitCode) {
        --m_running;
        process->deleteLater();
        emit finished(exitCode);
    });
    process->start();
    if (!process->waitForStarted()) {
        process->deleteLater();
        return false;
    }
    ++m_running;
    return true;
}
