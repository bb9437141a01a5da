#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class AdoConnection;
#include "tadoconnection.h"

// A command that returns no rows (an insert, update or delete), run on a
// shared connection component or on a connection string of its own.
class TADOCommand : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TADOConnection *Connection READ connection WRITE setConnection)
    Q_PROPERTY(QString ConnectionString READ connectionString WRITE setConnectionString)
    Q_PROPERTY(QString CommandText READ commandText WRITE setCommandText)

public:
    explicit TADOCommand(QObject *parent = nullptr);
    ~TADOCommand() override;

    TADOConnection *connection() const { return m_connection; }
    void setConnection(TADOConnection *connection) { m_connection = connection; }
    QString connectionString() const { return m_connectionString; }
    void setConnectionString(const QString &text);
    QString commandText() const { return m_commandText; }
    void setCommandText(const QString &text) { m_commandText = text; }

    // Runs the command; false with errorText() on failure.
    bool execute();
    QString errorText() const { return m_errorText; }

private:
    QPointer<TADOConnection> m_connection;
    std::shared_ptr<AdoConnection> m_ownConnection;
    QString m_connectionString;
    QString m_commandText;
    QString m_errorText;
};
