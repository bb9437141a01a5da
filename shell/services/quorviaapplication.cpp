/*
 * Routes an exception from event delivery to ExceptionHandler with the receiver; the event then
 * counts as unhandled.
 */
#include "quorviaapplication.h"

#include "exceptionhandler.h"

QuorviaApplication::QuorviaApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool QuorviaApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ExceptionHandler::handleCurrent(receiver);
    }
    return false;
}
