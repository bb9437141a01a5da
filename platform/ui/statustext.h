#pragma once

#include <QString>

#include <functional>

// The status text of a long operation. The main window shows it in its
// status pane while the operation runs and restores its own text afterwards;
// the component libraries, which do not reach the main window, show their
// long operations through this service. With no handler installed (a
// component hosted without the main window) nothing is shown.
class StatusText
{
public:
    struct Handler
    {
        std::function<void(const QString &text)> show;
        std::function<void()> restore;
    };

    // Installs a handler (an empty one removes it); returns the one before.
    static Handler setHandler(Handler handler);

    static void show(const QString &text);
    static void restore();
};
