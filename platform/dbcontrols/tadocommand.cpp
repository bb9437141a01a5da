/*
 * Runs the command text on a connection: a linked TADOConnection when set, otherwise a private
 * AdoConnection opened from the connection string and kept between calls. Failures leave their
 * message in m_errorText.
 */
#include "tadocommand.h"

#include "adoconnection.h"
#include "adorecordset.h"
#include "tadoconnection.h"

TADOCommand::TADOCommand(QObject *parent)
    : QObject(parent)
{
}

TADOCommand::~TADOCommand() = default;

void TADOCommand::setConnectionString(const QString &text)
{
    if (text == m_connectionString)
        return;
    m_connectionString = text;
    // Dropping the private connection makes the next execute() open a fresh one with the new
    // string.
    m_ownConnection.reset();
}

bool TADOCommand::execute()
{
    m_errorText.clear();
    std::shared_ptr<AdoConnection> conn;
    if (m_connection) {
        if (!m_connection->open()) {
            m_errorText = m_connection->errorText();
            return false;
        }
        conn = m_connection->connection();
    } else if (!m_connectionString.isEmpty()) {
        if (!m_ownConnection)
            m_ownConnection = std::make_shared<AdoConnection>();
        if (!m_ownConnection->isOpen() && !m_ownConnection->open(m_connectionString)) {
            m_errorText = m_ownConnection->lastError().description;
            return false;
        }
        conn = m_ownConnection;
    } else {
        m_errorText = QStringLiteral("%1: Missing Connection or ConnectionString.").arg(objectName());
        return false;
    }
    // The recordset is opened forward-only and read-only, then discarded on return. Success means
    // only that the command ran.
    AdoRecordset rs;
    if (!rs.open(m_commandText, conn, AdoRecordset::OpenForwardOnly, AdoRecordset::LockReadOnly,
                 AdoRecordset::CmdText)) {
        m_errorText = rs.lastError().description;
        return false;
    }
    return true;
}
