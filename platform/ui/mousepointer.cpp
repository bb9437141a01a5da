/*
 * Keeps the pointer value last set in a file-level variable and mirrors it on Qt's application
 * override cursor when a GUI application exists; current() returns the stored value even without
 * one.
 */
#include "mousepointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
int g_pointer = MousePointer::Default;

bool haveGuiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}
} // namespace

void MousePointer::set(int pointer)
{
    g_pointer = pointer;
    if (!haveGuiApplication())
        return;
    // Any value other than Hourglass, including numbers the enum lacks, counts as the default
    // pointer.
    if (pointer == Hourglass) {
        // One hour-glass only: setting it twice needs one restore, not two.
        const QCursor *cursor = QGuiApplication::overrideCursor();
        if (cursor && cursor->shape() == Qt::WaitCursor)
            return;
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        return;
    }
    // This removes every override cursor on the stack, including ones that other code pushed.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

int MousePointer::current()
{
    return g_pointer;
}
