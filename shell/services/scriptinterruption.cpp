#include "scriptinterruption.h"

#include "scriptengine.h"

#include <QApplication>
#include <QKeyEvent>

void ScriptInterruption::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    ScriptEngine::setBusyHandler(&ScriptInterruption::whileBusy);
}

bool ScriptInterruption::isStopKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Break is the Pause key with Ctrl held (some keyboards send Cancel)
    return key == Qt::Key_Escape
           || ((key == Qt::Key_Pause || key == Qt::Key_Cancel) && modifiers.testFlag(Qt::ControlModifier));
}

void ScriptInterruption::whileBusy(ScriptEngine &engine)
{
    // a script started by an event handled here runs without this help
    static bool inside = false;
    if (inside || !qApp)
        return;
    inside = true;
    ScriptInterruption filter(engine);
    qApp->installEventFilter(&filter);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    qApp->removeEventFilter(&filter);
    inside = false;
}

bool ScriptInterruption::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isStopKey(key->key(), key->modifiers()))
            m_engine.interrupt();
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
