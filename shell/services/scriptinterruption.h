#pragma once

#include <QObject>

class ScriptEngine;

// Keeps the program answering while a script runs long (an endless loop in a
// form's code): the script engine calls in now and then, the windows repaint,
// and Escape or Ctrl+Break stops the script with a run-time error that the
// form shows. Every other key press, click and close request that arrives
// while the script runs is dropped, so that nothing else starts meanwhile.
class ScriptInterruption : public QObject
{
public:
    // Makes the program's handler the script engine's busy handler (once).
    static void install();
    // Whether a key press asks a running script to stop: the Qt key, its
    // modifiers and the platform's key symbol (0 when unknown).
    static bool isStopKey(int key, Qt::KeyboardModifiers modifiers, quint32 nativeKey = 0);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ScriptInterruption(ScriptEngine &engine) : m_engine(engine) {}
    static void whileBusy(ScriptEngine &engine);

    ScriptEngine &m_engine;
};
