#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class BarManager;
class QObject;
class QWidget;

// Real X input for the tests that work the program as a person does: the
// test program starts itself again under an X server of its own (xvfb-run),
// and xdotool moves the pointer, clicks and types through the X server.
namespace RealInput {

// Set in the environment of the run under the X server.
extern const char *const UnderXvfb;

// What is missing for real X input (empty: nothing).
QString missingTools();

// Starts this very program again under xvfb-run with Qt's X11 platform
// plugin, unless it already runs there or a tool is missing; returns only
// when it did not start it again.
void restartUnderXvfb(int argc, char *argv[]);

// Runs xdotool with `args` and lets the program handle its events meanwhile;
// false when it failed or did not end within 20 seconds.
bool xdotool(const QStringList &args);
// The same without waiting: for a modal window that runs a loop of its own.
void xdotoolDetached(const QStringList &args);

QStringList at(const QPoint &global);
// A click of a mouse button (1 left, 3 right) at a point of the screen.
bool click(const QPoint &global, int button = 1);
QStringList clickArgs(const QPoint &global, int button = 1);
QPoint centre(const QWidget *widget);

// A command of a bar manager's main menu chosen with the mouse: the menu,
// then its item (both by name); false when either cannot be clicked.
bool chooseCommand(BarManager *bars, const QString &menuName, const QString &itemName);

// Waits, handling events, until `done` holds or `ms` milliseconds passed.
bool waitFor(const std::function<bool()> &done, int ms = 10000);

// Calls `act` once, from the event loop, when `find` first gives a visible
// window: the way to work a modal window, whose own loop runs meanwhile.
// The watch ends with `owner`.
void whenShown(QObject *owner, std::function<QWidget *()> find, std::function<void(QWidget *)> act);

} // namespace RealInput
