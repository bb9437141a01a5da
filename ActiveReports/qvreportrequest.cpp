/*
 * Binds a report built by the factory to data. Each call opens its own connection and recordset
 * from the stored settings and SQL, wraps the recordset in a row source, and puts that row source
 * into the report's DAOData1 control.
 */
#include "qvreportrequest.h"

#include "activereport.h"
#include "adoconnection.h"
#include "adorecordset.h"
#include "adorowsource.h"
#include "dispatch.h"
#include "modgiverep.h"

#include <memory>

QObject *QVReportRequest::bindReport(QObject *report)
{
    // A report the factory did not build opens no connection.
    if (!report)
        return nullptr;

    auto connection = std::make_shared<AdoConnection>();
    connection->setProvider(m_providerName);
    connection->setCommandTimeout(m_commandTimeOut);
    connection->setConnectionTimeout(m_connectionTimeOut);
    connection->setCursorLocation(m_cursorLocation);

    auto *activeReport = qobject_cast<ActiveReport *>(report);
    // If the object is not an ActiveReport, or it lacks DAOData1, this stays null and the binding
    // below fails.
    QObject *dataControl = activeReport ? activeReport->control(QStringLiteral("DAOData1")) : nullptr;

    bool bound = false;
    if (connection->open(m_connectionString, QString(), QString(), -1)) {
        auto recordset = std::make_shared<AdoRecordset>();
        if (recordset->open(m_sqlString, connection, m_cursorType, m_lockType, AdoRecordset::CmdText) && dataControl) {
            const RowSourcePtr rows = std::make_shared<AdoRowSource>(recordset);
            bound = Dispatch::put(dataControl, QStringLiteral("Recordset"), QVariant::fromValue(rows));
        }
    }
    // A failed connection, a failed query, a missing control or a rejected put all end here. The
    // report is released, and the caller gets nullptr.
    if (!bound) {
        modGiveRep::releaseReport(report);
        return nullptr;
    }
    return report;
}
