/*
 * Keeps a server name and a computer name as plain design settings, with no connection behind
 * them. connected() is always false. Connecting, through open() or by setting Connected to true,
 * stores an error text naming the object, emits errorOccurred with it and returns false.
 */
#pragma once

#include <QObject>
#include <QString>

// A remote-data-service connection. The service does not exist on this
// platform: the component keeps its settings for designs, and connecting
// fails with a clear message.
class TRDSConnection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ServerName READ serverName WRITE setServerName)
    Q_PROPERTY(QString ComputerName READ computerName WRITE setComputerName)
    Q_PROPERTY(bool Connected READ connected WRITE setConnected STORED false)

public:
    explicit TRDSConnection(QObject *parent = nullptr) : QObject(parent) {}

    QString serverName() const { return m_serverName; }
    void setServerName(const QString &name) { m_serverName = name; }
    QString computerName() const { return m_computerName; }
    void setComputerName(const QString &name) { m_computerName = name; }
    // No state is kept, so this reads false even right after setConnected(true).
    bool connected() const { return false; }
    void setConnected(bool on)
    {
        // Setting false does nothing, since nothing is ever open.
        if (on)
            open();
    }
    bool open()
    {
        m_errorText = QStringLiteral("%1: Remote data service connections are not supported on this platform.")
                          .arg(objectName());
        emit errorOccurred(m_errorText);
        return false;
    }
    QString errorText() const { return m_errorText; }

signals:
    void errorOccurred(const QString &text);

private:
    QString m_serverName;
    QString m_computerName;
    QString m_errorText;
};
