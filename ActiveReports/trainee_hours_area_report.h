/*
 * Declares the area learner-hours report: the constructor builds the layout and connects four
 * private section handlers, which share seven field pointers holding the running and total values.
 */
#pragma once

#include "quorviareport.h"

// Learner hours of enrolled and finished trainees, by program area and event.
class Trainee_Hours_Area_Report : public QuorviaReport
{
    Q_OBJECT

public:
    explicit Trainee_Hours_Area_Report(QObject *parent = nullptr);

private:
    void Detail_Format();
    void GroupFooter0_BeforePrint();
    void GroupFooter0_AfterPrint();
    void GroupHeader2_AfterPrint();

    ReportField *m_numberOfHours = nullptr;
    ReportField *m_trainees = nullptr;
    ReportField *m_runSumOrgTrainees = nullptr;
    ReportField *m_runningLearnerHours = nullptr;
    ReportField *m_sumTrainees1 = nullptr;
    ReportField *m_sumOfNumberOfHours = nullptr;
    ReportField *m_totalHoursSum = nullptr;
};
