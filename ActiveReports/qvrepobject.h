#pragma once

#include "qvreportrequest.h"

// Builds a report over the previous half-year.
class QVRepObject : public QVReportRequest
{
    Q_OBJECT
    Q_CLASSINFO("DispId:objGetRepInstance", "1610809352")

public:
    explicit QVRepObject(QObject *parent = nullptr) : QVReportRequest(parent) {}

    // The report for that name with its data bound, or nullptr.
    Q_INVOKABLE QObject *objGetRepInstance(QString &strRepName);
};
