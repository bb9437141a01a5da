#pragma once

#include "trainee_hours_service_class_report.h"

// Learner hours of enrolled and finished trainees, one group per course.
class Trainee_Hours_Service_Course_Report : public Trainee_Hours_Service_Class_Report
{
    Q_OBJECT

public:
    explicit Trainee_Hours_Service_Course_Report(QObject *parent = nullptr);

private:
    void ActiveReport_ReportStart();
};
