/*
 * Gives the per-course learner-hours report, reusing the class report's layout and handlers with
 * course texts, and zeroes the shared running fields whenever a report run starts.
 */
#include "trainee_hours_service_course_report.h"

#include "reportfield.h"

Trainee_Hours_Service_Course_Report::Trainee_Hours_Service_Course_Report(QObject *parent)
    : Trainee_Hours_Service_Class_Report(
        QStringLiteral("Trainee_Hours_Service_Course_Report"), QStringLiteral("Trainee Hours by Course"),
        QStringLiteral("Enrolled/Finished Trainee Hours - by Course"), QStringLiteral("Course Start Date"),
        QStringLiteral("Course Code"), QStringLiteral("Total Courses Delivered                   :"), parent)
{
    connect(this, &ActiveReport::ReportStart, this, &Trainee_Hours_Service_Course_Report::ActiveReport_ReportStart);
}

void Trainee_Hours_Service_Course_Report::ActiveReport_ReportStart()
{
    // Connected to ReportStart, which comes before any row, so every run starts its sums at zero.
    m_runSumOrgTrainees->setValue(0);
    m_runningLearnerHours->setValue(0);
    m_sumOfNumberOfHours->setValue(0);
    m_totalHoursSum->setText(QStringLiteral("0"));
}
