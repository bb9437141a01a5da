/*
 * Wraps one shared AdoConnection and turns its opening, closing and replacement into signals.
 * connectionClosing comes before a close through close(), a replacement, or destruction;
 * afterConnect follows a successful open, and afterDisconnect follows a close. The setters for the
 * connection text and the provider close the connection before changing it. The other settings
 * pass straight through to the wrapped object. open() keeps the failure's description in
 * errorText, which it clears on every call.
 */
#include "tadoconnection.h"

#include "adoconnection.h"

TADOConnection::TADOConnection(QObject *parent)
    : QObject(parent)
    , m_connection(std::make_shared<AdoConnection>())
{
}

TADOConnection::~TADOConnection()
{
    // The data sets are told while this component and its connection still exist.
    emit connectionClosing();
}

QString TADOConnection::connectionString() const { return m_connection->connectionString(); }

void TADOConnection::setConnectionString(const QString &text)
{
    // An unchanged text returns here, so reassigning the same text never closes an open
    // connection.
    if (text == m_connection->connectionString())
        return;
    // Closing first lets data sets close while the connection still runs on the text they were
    // opened with.
    close();
    m_connection->setConnectionString(text);
}

QString TADOConnection::provider() const { return m_connection->provider(); }

void TADOConnection::setProvider(const QString &provider)
{
    if (provider == m_connection->provider())
        return;
    close();
    m_connection->setProvider(provider);
}

bool TADOConnection::connected() const { return m_connection->isOpen(); }

void TADOConnection::setConnected(bool on)
{
    if (on)
        open();
    else
        close();
}

bool TADOConnection::loginPrompt() const { return m_connection->loginPrompt(); }
void TADOConnection::setLoginPrompt(bool on) { m_connection->setLoginPrompt(on); }
int TADOConnection::connectionTimeout() const { return m_connection->connectionTimeout(); }
void TADOConnection::setConnectionTimeout(int seconds) { m_connection->setConnectionTimeout(seconds); }
int TADOConnection::commandTimeout() const { return m_connection->commandTimeout(); }
void TADOConnection::setCommandTimeout(int seconds) { m_connection->setCommandTimeout(seconds); }

bool TADOConnection::open()
{
    m_errorText.clear();
    // An already open connection counts as success and emits no second afterConnect.
    if (m_connection->isOpen())
        return true;
    if (!m_connection->open()) {
        m_errorText = m_connection->lastError().description;
        return false;
    }
    emit afterConnect();
    return true;
}

void TADOConnection::close()
{
    if (!m_connection->isOpen())
        return;
    emit connectionClosing();
    m_connection->close();
    emit afterDisconnect();
}

void TADOConnection::setConnection(std::shared_ptr<AdoConnection> connection)
{
    if (connection == m_connection)
        return;
    // This is emitted even when the old connection is closed, so data sets let go of the old
    // object before it is swapped.
    emit connectionClosing();
    // This is read before the swap because afterDisconnect describes the old connection.
    const bool wasOpen = m_connection->isOpen();
    m_connection = connection ? std::move(connection) : std::make_shared<AdoConnection>();
    if (wasOpen)
        emit afterDisconnect();
    // A connection that is already open when handed in is reported as connected at once.
    if (m_connection->isOpen())
        emit afterConnect();
}
