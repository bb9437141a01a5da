#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

class AdoConnection;
class AdoRecordset;

// Opens one recordset over the control's connection. The caller sets the
// source and the cursor and command types, then calls NewQV_rs. A source
// that the provider rejects as a faulty command is tried once more between
// grave accents; any other failure gives no recordset. Destroying the object
// closes the recordset it opened. The recordset only reads (see
// AdoRecordset::setReadOnlyQuery): what the control writes, it writes through
// the recordset's rows.
class QVrs
{
public:
    QVrs() = default;
    ~QVrs();
    QVrs(const QVrs &) = delete;
    QVrs &operator=(const QVrs &) = delete;

    void rs_Source(const QString &source) { m_source = source; }
    void rs_Connection(const std::shared_ptr<AdoConnection> &conn) { m_conn = conn; }
    void rs_Cursor_Type(qint32 type) { m_curstype = type; }
    void rs_Lock_Type(qint32 type) { m_locktype = type; }
    void rs_CommandType(qint32 type) { m_command = type; }
    void rs_CursorLocation(qint32 location) { m_cursor_location = location; }

    // Opens the recordset over the connection set before, or else over
    // vConn (which then stays this object's connection).
    std::shared_ptr<AdoRecordset> NewQV_rs(const std::shared_ptr<AdoConnection> &vConn);

private:
    QString m_source;
    std::shared_ptr<AdoConnection> m_conn;
    qint32 m_curstype = 0;
    qint32 m_locktype = 0;
    qint32 m_command = 0;
    qint32 m_cursor_location = 2;
    std::shared_ptr<AdoRecordset> m_rs;
};
