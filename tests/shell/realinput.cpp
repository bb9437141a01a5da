/*
 * Lets tests drive the program with real X input. restartUnderXvfb runs the test binary again
 * under xvfb-run and sets an environment marker so that the child does not restart itself. The
 * xdotool helpers handle Qt events while the tool runs, so the program reacts to the pointer
 * events as they arrive. chooseCommand combines waitFor and click to open a menu of the menu bar
 * and pick one of its items. whenShown checks from the event loop, so a modal window that runs its
 * own loop can still be worked.
 */
#include "realinput.h"

#include "barmanager.h"

#include <QCoreApplication>
#include <QAction>
#include <QDeadlineTimer>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace RealInput {

// restartUnderXvfb checks only whether this variable is set, not its value, so the restarted child
// returns at once.
const char *const UnderXvfb = "QUORVIA_TEST_UNDER_XVFB";

QString missingTools()
{
    QStringList missing;
    // Each tool is looked up on PATH, and the result lists the missing ones in this order, e.g.
    // "xauth, xdotool"; it is empty when all four are found.
    for (const char *tool : {"xvfb-run", "Xvfb", "xauth", "xdotool"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            missing << QLatin1String(tool);
    return missing.join(QLatin1String(", "));
}

void restartUnderXvfb(int argc, char *argv[])
{
    // Returning here leaves the caller to go on in the current process: either it already runs
    // under the X server, or not all of the X tools are there.
    if (qEnvironmentVariableIsSet(UnderXvfb) || !missingTools().isEmpty())
        return;
    setenv(UnderXvfb, "1", 1);
    // Both variables are set before exec so that the child inherits them and Qt picks its X11
    // platform plugin there.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // a free display, looked for from one that other runs are unlikely to take
    static char serverNum[32];
    // A process id of 12345 gives 12345 % 5000 = 2345 and so --server-num=2545; with -a, xvfb-run
    // can move on from that number. The buffer is static so the pointer stays valid up to execvp.
    std::snprintf(serverNum, sizeof serverNum, "--server-num=%d", 200 + int(getpid() % 5000));
    std::vector<char *> args{const_cast<char *>("xvfb-run"), const_cast<char *>("-a"), serverNum,
                             const_cast<char *>("-s"), const_cast<char *>("-screen 0 1600x1000x24")};
    // this very program, wherever it was started from
    static char self[4096];
    // readlink does not end its result with a zero byte, so the byte after it is zeroed here; on
    // failure (length -1) the buffer is emptied and argv[0] is used instead.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    self[length > 0 ? length : 0] = 0;
    args.push_back(length > 0 ? self : argv[0]);
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    // execvp needs the argument array to end with a null pointer.
    args.push_back(nullptr);
    // On success this never returns: the process image is replaced, and the child runs the same
    // tests with the same arguments.
    execvp("xvfb-run", args.data());
    std::_Exit(127); // xvfb-run could not be started
}

bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    // Not having started within five seconds counts as failure, with no wait for an exit.
    if (!p.waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(20000);
    // Events are handled in slices of up to 20 ms instead of blocking in waitForFinished, so the
    // program can answer the X events xdotool causes, such as a click that opens a menu.
    while (p.state() != QProcess::NotRunning && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // If it is still running after 20 seconds, it is killed and reaped before the QProcess goes
    // out of scope, and the call reports failure.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    // Success needs both a normal exit and exit code 0; a crash or a non-zero code gives false.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void xdotoolDetached(const QStringList &args)
{
    // The outcome is not checked, so the caller must see the effect some other way, e.g. with
    // waitFor.
    QProcess::startDetached(QStringLiteral("xdotool"), args);
}

QStringList at(const QPoint &global)
{
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
}

QStringList clickArgs(const QPoint &global, int button)
{
    // This is one xdotool call with chained commands: move, wait 0.1 s, then click. For example,
    // (10, 20) with button 3 gives "mousemove 10 20 sleep 0.1 click 3".
    return at(global) + QStringList{QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("click"),
                                    QString::number(button)};
}

bool click(const QPoint &global, int button)
{
    return xdotool(clickArgs(global, button));
}

QPoint centre(const QWidget *widget)
{
    // Gives the widget's middle in global screen coordinates, the form that click expects.
    return widget->mapToGlobal(widget->rect().center());
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    // done is checked before the deadline, so a condition that already holds gives true even when
    // ms is 0.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

bool chooseCommand(BarManager *bars, const QString &menuName, const QString &itemName)
{
    QMenu *menu = bars->menu(menuName);
    if (!menu)
        return false;
    QMenuBar *bar = bars->menuBar();
    // The menu bar entry must have a valid geometry before its centre can be clicked. The first
    // step that fails ends the choice with false, and the rest are not tried.
    if (!waitFor([&] { return bar->isVisible() && bar->actionGeometry(menu->menuAction()).isValid(); })
        || !click(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).center()))
        || !waitFor([menu] { return menu->isVisible(); }))
        return false;
    QAction *action = nullptr;
    // Items are matched by object name, not by text; with several matches the last one wins, and
    // with none the result is false.
    for (QAction *a : bars->linkActions(menuName))
        if (a->objectName() == itemName)
            action = a;
    // The item is clicked only once the open menu has laid it out. Success also needs the menu to
    // close again afterwards.
    return action && waitFor([&] { return menu->actionGeometry(action).isValid(); })
           && click(menu->mapToGlobal(menu->actionGeometry(action).center()))
           && waitFor([menu] { return !menu->isVisible(); });
}

void whenShown(QObject *owner, std::function<QWidget *()> find, std::function<void(QWidget *)> act)
{
    // The timer is parented to owner, so it goes away with owner if no window ever shows.
    auto *timer = new QTimer(owner);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, find = std::move(find), act = std::move(act)] {
        QWidget *window = find();
        // The check runs every 100 ms; a missing or hidden window just waits for the next tick.
        if (!window || !window->isVisible())
            return;
        // The timer is stopped before act runs, because act may enter a loop of its own in which
        // more ticks would call act again. deleteLater frees the timer after this slot returns.
        timer->stop();
        act(window);
        timer->deleteLater();
    });
    timer->start();
}

} // namespace RealInput
