#pragma once

#include "qvreportrequest.h"

#include <QDateTime>

// Builds a report over a period the caller gives.
class QVRelObject : public QVReportRequest
{
    Q_OBJECT
    Q_CLASSINFO("DispId:objReloadRepInstance", "1610809352")

public:
    explicit QVRelObject(QObject *parent = nullptr) : QVReportRequest(parent) {}

    // The report for that name over the period (the dates' time is ignored),
    // with its data bound, or nullptr.
    Q_INVOKABLE QObject *objReloadRepInstance(QString &my_RelName, QDateTime &my_RelFDate, QDateTime &my_RelEDate);
};
