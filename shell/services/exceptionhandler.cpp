/*
 * Routes exceptions to the handler in charge and presents them. Handlers form a stack: the
 * constructor makes itself current and remembers the one before, and the destructor restores it.
 * describe rethrows an exception to sort it into a Report. handle stops the active script, shows
 * and logs the report unless it was cancelled, and emits exceptionHandled in every case. The
 * constructor also installs handleException for exceptions from program code that scripts call.
 */
#include "exceptionhandler.h"

#include "eaccessviolation.h"
#include "einvalidoperation.h"
#include "messageservice.h"
#include "scriptengine.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {
// The handler in charge; when it is null the static entry points fall back to debug output.
ExceptionHandler *g_current = nullptr;

QString demangle(const char *name)
{
    int status = 0;
    // The demangled buffer is allocated by the runtime and released with std::free. When
    // demangling fails, status is nonzero and the raw type name is used.
    std::unique_ptr<char, void (*)(void *)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : name);
}
} // namespace

ExceptionHandler::ExceptionHandler(QObject *parent) : QObject(parent), m_previous(g_current)
{
    setObjectName(QStringLiteral("excMDIMain"));
    g_current = this;
    // program code called from scripts: its exceptions come here with their class
    ScriptEngine::setHostExceptionHandler(&ExceptionHandler::handleException);
}

ExceptionHandler::~ExceptionHandler()
{
    // Only the handler in charge hands control back to the one before it.
    if (g_current == this)
        g_current = m_previous;
}

ExceptionHandler *ExceptionHandler::current()
{
    return g_current;
}

ExceptionHandler::Report ExceptionHandler::describe(std::exception_ptr exception)
{
    Report report;
    try {
        // EInvalidOperation and EAccessViolation are caught before QvException, which they derive
        // from. Otherwise they would be reported as not cancelled and shown.
        std::rethrow_exception(exception);
    } catch (const EInvalidOperation &e) {
        report = {e.className(), e.message(), true};
    } catch (const EAccessViolation &e) {
        report = {e.className(), e.message(), true};
    } catch (const QvException &e) {
        report = {e.className(), e.message(), false};
    } catch (const std::exception &e) {
        report = {demangle(typeid(e).name()), QString::fromUtf8(e.what()), false};
    } catch (...) {
        // Anything else gets the class "Exception" and an empty message; handle then shows its
        // generic text.
        report = {QStringLiteral("Exception"), QString(), false};
    }
    return report;
}

void ExceptionHandler::handleCurrent(QObject *sender)
{
    if (handleException(std::current_exception(), sender))
        return;
    const Report report = describe(std::current_exception());
    if (!report.cancelled)
        qWarning().noquote() << report.className << report.message;
}

bool ExceptionHandler::handleException(std::exception_ptr exception, QObject *sender)
{
    if (!g_current)
        return false;
    g_current->handle(describe(exception), sender);
    return true;
}

QString ExceptionHandler::applicationTitle() const
{
    const QString title = QGuiApplication::applicationDisplayName();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

QStringList ExceptionHandler::logFields(const Report &report, QObject *sender) const
{
    QString senderClass;
    QString senderName;
    if (sender) {
        senderClass = QString::fromLatin1(sender->metaObject()->className());
        senderName = sender->objectName();
    }
    // The handler sees exceptions after they were thrown, so no code address is
    // known; the field keeps its width.
    const QString address = QStringLiteral("00000000");
    // The fields, in order: time stamp, an empty field, class, message, executable path, title,
    // sender class, sender name, address, and three empty fields.
    return {ExceptionLog::timeStamp(),
            QString(),
            report.className,
            report.message,
            QCoreApplication::applicationFilePath(),
            applicationTitle(),
            senderClass,
            senderName,
            address,
            QString(),
            QString(),
            QString()};
}

void ExceptionHandler::handle(const Report &report, QObject *sender)
{
    // The script is stopped even for cancelled exceptions.
    if (stopActiveScript)
        stopActiveScript();
    if (!report.cancelled) {
        const QString text = report.message.isEmpty()
                                 ? QStringLiteral("An exception occured in your application.")
                                 : report.message;
        MessageService::show(applicationTitle(), text, MessageService::Exclamation,
                             MessageService::Ok);
        QString error;
        // A failed log write only produces a warning, so handling never throws.
        if (!m_log.append(logFields(report, sender), &error))
            qWarning().noquote() << "Cannot write the exception log" << m_log.path() << error;
    }
    emit exceptionHandled(report.className, report.message, report.cancelled);
}
