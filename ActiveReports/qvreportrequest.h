#pragma once

#include <QObject>
#include <QString>

// What QVRepObject and QVRelObject share: the seven connection settings, the
// SQL of the last request, and the data binding of a report built by the
// factory. Each put stores its value unchanged and validates nothing.
class QVReportRequest : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DispId:RepProvider_Name", "1745027079")
    Q_CLASSINFO("DispId:RepCommand_TimeOut", "1745027078")
    Q_CLASSINFO("DispId:RepConnection_TimeOut", "1745027077")
    Q_CLASSINFO("DispId:RepCursor_Location", "1745027076")
    Q_CLASSINFO("DispId:RepConnection_String", "1745027075")
    Q_CLASSINFO("DispId:RepCursor_Type", "1745027074")
    Q_CLASSINFO("DispId:RepLock_Type", "1745027073")
    Q_CLASSINFO("DispId:SQL_String", "1745027072")
    Q_PROPERTY(QString RepProvider_Name READ repProviderName WRITE setRepProviderName)
    Q_PROPERTY(short RepCommand_TimeOut READ repCommandTimeOut WRITE setRepCommandTimeOut)
    Q_PROPERTY(short RepConnection_TimeOut READ repConnectionTimeOut WRITE setRepConnectionTimeOut)
    Q_PROPERTY(int RepCursor_Location READ repCursorLocation WRITE setRepCursorLocation)
    Q_PROPERTY(QString RepConnection_String READ repConnectionString WRITE setRepConnectionString)
    Q_PROPERTY(int RepCursor_Type READ repCursorType WRITE setRepCursorType)
    Q_PROPERTY(int RepLock_Type READ repLockType WRITE setRepLockType)
    Q_PROPERTY(QString SQL_String READ sqlString WRITE setSqlString)

public:
    QString repProviderName() const { return m_providerName; }
    void setRepProviderName(const QString &v) { m_providerName = v; }
    short repCommandTimeOut() const { return m_commandTimeOut; }
    void setRepCommandTimeOut(short v) { m_commandTimeOut = v; }
    short repConnectionTimeOut() const { return m_connectionTimeOut; }
    void setRepConnectionTimeOut(short v) { m_connectionTimeOut = v; }
    int repCursorLocation() const { return m_cursorLocation; }
    void setRepCursorLocation(int v) { m_cursorLocation = v; }
    QString repConnectionString() const { return m_connectionString; }
    void setRepConnectionString(const QString &v) { m_connectionString = v; }
    int repCursorType() const { return m_cursorType; }
    void setRepCursorType(int v) { m_cursorType = v; }
    int repLockType() const { return m_lockType; }
    void setRepLockType(int v) { m_lockType = v; }
    QString sqlString() const { return m_sqlString; }
    void setSqlString(const QString &v) { m_sqlString = v; }

protected:
    explicit QVReportRequest(QObject *parent = nullptr) : QObject(parent) {}

    // Opens a new connection with the settings, opens SQL_String on it and
    // puts the recordset into the report's DAOData1. Returns the report, or
    // nullptr after releasing it (unless the library keeps it).
    QObject *bindReport(QObject *report);

private:
    QString m_providerName;
    QString m_connectionString;
    QString m_sqlString;
    short m_commandTimeOut = 0;
    short m_connectionTimeOut = 0;
    int m_cursorLocation = 0;
    int m_cursorType = 0;
    int m_lockType = 0;
};
