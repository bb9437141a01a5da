#include "qvrs.h"

#include "adoconnection.h"
#include "adoerror.h"
#include "adorecordset.h"

QVrs::~QVrs()
{
    if (m_rs && m_rs->state() != AdoRecordset::StateClosed)
        m_rs->close();
    m_rs.reset();
}

std::shared_ptr<AdoRecordset> QVrs::NewQV_rs(const std::shared_ptr<AdoConnection> &vConn)
{
    // The control's texts only read: what it writes, it writes through the rows.
    m_rs = std::make_shared<AdoRecordset>();
    m_rs->setReadOnlyQuery(true);
    if (!m_conn)
        m_conn = vConn;
    if (m_locktype == 0)
        m_locktype = AdoRecordset::LockBatchOptimistic;
    if (m_command == 0)
        m_command = AdoRecordset::CmdUnknown;
    if (m_cursor_location != 2)
        m_rs->setCursorLocation(m_cursor_location);
    if (m_conn && m_rs->open(m_source, m_conn, m_curstype, m_locktype, m_command))
        return m_rs;

    quint32 number = m_rs->lastError().number;
    if (number == 0 && m_conn)
        number = m_conn->lastError().number;
    if (number == AdoError::ErrorsInCommand) {
        // One more try with the source quoted as a name; whatever comes of
        // it, the caller gets the recordset.
        m_rs->clearError();
        m_source = QLatin1Char('`') + m_source + QLatin1Char('`');
        if (m_rs->state() != AdoRecordset::StateClosed)
            m_rs->close();
        if (m_cursor_location != 2)
            m_rs->setCursorLocation(m_cursor_location);
        m_rs->open(m_source, m_conn, m_curstype, m_locktype, m_command);
        m_rs->clearError();
        return m_rs;
    }
    m_rs.reset();
    return nullptr;
}
