#pragma once

#include <QObject>
#include <QString>
#include <memory>

class AdoConnection;

// The connection component that data sets share. It holds its connection by
// shared ownership, so a window can hand the same connection to any number
// of data sets; before the connection is closed, replaced or the component
// goes away, connectionClosing() tells every data set on it, and each closes
// cleanly while the connection is still there.
class TADOConnection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ConnectionString READ connectionString WRITE setConnectionString)
    Q_PROPERTY(QString Provider READ provider WRITE setProvider)
    Q_PROPERTY(bool Connected READ connected WRITE setConnected STORED false)
    Q_PROPERTY(bool LoginPrompt READ loginPrompt WRITE setLoginPrompt)
    Q_PROPERTY(int ConnectionTimeout READ connectionTimeout WRITE setConnectionTimeout)
    Q_PROPERTY(int CommandTimeout READ commandTimeout WRITE setCommandTimeout)

public:
    explicit TADOConnection(QObject *parent = nullptr);
    ~TADOConnection() override;

    QString connectionString() const;
    // Changing the text of an open connection closes it first.
    void setConnectionString(const QString &text);
    QString provider() const;
    void setProvider(const QString &provider);
    bool connected() const;
    void setConnected(bool on);
    bool loginPrompt() const;
    void setLoginPrompt(bool on);
    int connectionTimeout() const;
    void setConnectionTimeout(int seconds);
    int commandTimeout() const;
    void setCommandTimeout(int seconds);

    bool open();
    void close();
    // The connection itself, shared with whoever asks.
    std::shared_ptr<AdoConnection> connection() const { return m_connection; }
    // Hands the component another connection object (nullptr: a new closed
    // one); the data sets on the old one are closed first.
    void setConnection(std::shared_ptr<AdoConnection> connection);

    // The description of the last failure (empty after a success).
    QString errorText() const { return m_errorText; }

signals:
    // Before the connection is closed, replaced or released.
    void connectionClosing();
    void afterConnect();
    void afterDisconnect();

private:
    std::shared_ptr<AdoConnection> m_connection;
    QString m_errorText;
};
