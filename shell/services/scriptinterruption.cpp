#include "scriptinterruption.h"

#include "adoreading.h"
#include "mousepointer.h"
#include "scriptengine.h"

#include <QApplication>
#include <QKeyEvent>

void ScriptInterruption::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    ScriptEngine::setBusyHandler([](ScriptEngine &engine) { answer([&engine] { engine.interrupt(); }, true); });
    // The pointer that was set before the reading became busy, given back at its end.
    static int pointerBefore = MousePointer::Default;
    AdoReading::setBusyHandler([](AdoReading::Busy phase) {
        switch (phase) {
        case AdoReading::Busy::Begin:
            pointerBefore = MousePointer::current();
            MousePointer::set(MousePointer::Hourglass);
            break;
        case AdoReading::Busy::Tick:
            // Timers wait: what they start could reach the database, which
            // is busy with this reading.
            answer(&AdoReading::interrupt, false);
            break;
        case AdoReading::Busy::End:
            MousePointer::set(pointerBefore);
            break;
        }
    });
}

namespace {
// X11's key symbol of Break, which Qt has no key for (its key code is 0)
constexpr quint32 XBreakSymbol = 0xff6b;
} // namespace

bool ScriptInterruption::isStopKey(int key, Qt::KeyboardModifiers modifiers, quint32 nativeKey)
{
    if (key == Qt::Key_Escape)
        return true;
    // Break is the Pause key with Ctrl held: Qt reports it as Pause (or as
    // Cancel from some keyboards), or under X11 as key 0 with the symbol Break
    const bool breakKey = key == Qt::Key_Pause || key == Qt::Key_Cancel || (key == 0 && nativeKey == XBreakSymbol);
    return breakKey && modifiers.testFlag(Qt::ControlModifier);
}

void ScriptInterruption::answer(std::function<void()> stop, bool withTimers)
{
    // a script started by an event handled here runs without this help
    static bool inside = false;
    if (inside || !qApp)
        return;
    inside = true;
    ScriptInterruption filter(std::move(stop));
    qApp->installEventFilter(&filter);
    QCoreApplication::processEvents(withTimers ? QEventLoop::AllEvents : QEventLoop::X11ExcludeTimers, 20);
    qApp->removeEventFilter(&filter);
    inside = false;
}

bool ScriptInterruption::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isStopKey(key->key(), key->modifiers(), key->nativeVirtualKey()))
            m_stop();
        return true;
    }
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}
