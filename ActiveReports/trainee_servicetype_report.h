#pragma once

#include "orgtraineereport.h"

// Enrolled and finished trainees by service type and organisation, with a chart per service type.
class Trainee_ServiceType_Report : public OrgTraineeReport
{
    Q_OBJECT

public:
    explicit Trainee_ServiceType_Report(QObject *parent = nullptr);

private:
    void GroupHeader1_AfterPrint();
};
