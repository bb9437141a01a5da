#pragma once

#include "exceptionlog.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

// The application-wide exception handler: receives every exception that
// reaches the event loop (or a command), also those of program code called
// from a script that the script did not handle, stops the running script of
// the active designed form, drops invalid-operation and access-violation
// exceptions silently, and shows and logs every other one. The program goes on.
class ExceptionHandler : public QObject
{
    Q_OBJECT

public:
    explicit ExceptionHandler(QObject *parent = nullptr);
    ~ExceptionHandler() override;

    // The handler in charge (the most recently created one that still lives).
    static ExceptionHandler *current();

    // Handles the exception being caught right now (call inside a catch block).
    // Without a handler in charge the exception is written to the debug output.
    static void handleCurrent(QObject *sender);
    // Handles the given exception; false when no handler is in charge.
    static bool handleException(std::exception_ptr exception, QObject *sender);

    // What one exception carries into the handler.
    struct Report
    {
        QString className;
        QString message;
        bool cancelled = false; // invalid operation or access violation
    };
    static Report describe(std::exception_ptr exception);

    // excMDIMainException: decides, stops the script, shows and logs.
    void handle(const Report &report, QObject *sender);

    // The twelve log fields of an exception.
    QStringList logFields(const Report &report, QObject *sender) const;

    ExceptionLog &log() { return m_log; }
    QString applicationTitle() const;

    // Stops the script engine of the active designed form (set by the main window).
    std::function<void()> stopActiveScript;

signals:
    // Emitted for every exception after the handler has decided (cancelled or not).
    void exceptionHandled(const QString &className, const QString &message, bool cancelled);

private:
    ExceptionLog m_log;
    ExceptionHandler *m_previous = nullptr;
};
