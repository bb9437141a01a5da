#include "launcher.h"

#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// How often a program is looked for when the system offers no process
// descriptor to wait on.
constexpr int PollMilliseconds = 500;

} // namespace

Launcher::Launcher(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FLauncher"));
}

bool Launcher::launch()
{
    if (m_fileName.isEmpty())
        return false;
    QProcess process;
    process.setProgram(QFileInfo(m_fileName).absoluteFilePath());
    qint64 pid = 0;
    if (!process.startDetached(&pid) || pid <= 0)
        return false;
    ++m_running;
    watch(pid);
    return true;
}

void Launcher::watch(qint64 pid)
{
    // The program is no child of ours, so its end is watched through a
    // process descriptor, which becomes readable when it ends. The notifier
    // belongs to this (the user-interface) thread, so the end is reported
    // there.
#ifdef SYS_pidfd_open
    const int fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (fd >= 0) {
        auto *notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, notifier, fd]() {
            notifier->setEnabled(false);
            notifier->deleteLater();
            ::close(fd);
            ended();
        });
        return;
    }
    if (errno == ESRCH) {
        // Ended already.
        QTimer::singleShot(0, this, &Launcher::ended);
        return;
    }
#endif
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, timer, pid]() {
        if (::kill(pid_t(pid), 0) == 0 || errno == EPERM)
            return;
        timer->stop();
        timer->deleteLater();
        ended();
    });
    timer->start(PollMilliseconds);
}

void Launcher::ended()
{
    --m_running;
    emit finished();
}
