#pragma once

#include <QObject>

#include <functional>

// Keeps the program answering while a script or a reading of the database
// runs long (an endless loop in a form's code, a query that takes minutes):
// the script engine and the reading call in now and then, the windows
// repaint, and Escape or Ctrl+Break stops the script (with a run-time error
// that the form shows) or the reading (which fails saying it was stopped).
// Every other key press, click and close request that arrives meanwhile is
// dropped, so that nothing else starts. While a reading runs the mouse
// pointer shows the hour-glass.
class ScriptInterruption : public QObject
{
public:
    // Makes the program's handlers the script engine's and the readings'
    // busy handlers (once).
    static void install();
    // Whether a key press asks a running script to stop: the Qt key, its
    // modifiers and the platform's key symbol (0 when unknown).
    static bool isStopKey(int key, Qt::KeyboardModifiers modifiers, quint32 nativeKey = 0);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ScriptInterruption(std::function<void()> stop) : m_stop(std::move(stop)) {}
    // Lets the program handle what waits (timers too, or not), with every
    // input but a stop key dropped.
    static void answer(std::function<void()> stop, bool withTimers);

    std::function<void()> m_stop;
};
