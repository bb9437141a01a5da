#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The program's own exceptions: a class name (as the exception log records
// it) and a message for the user.
class QvException : public std::exception
{
public:
    QvException(const QString &className, const QString &message)
        : m_className(className), m_message(message), m_what(message.toUtf8())
    {
    }

    QString className() const { return m_className; }
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_className;
    QString m_message;
    QByteArray m_what;
};
