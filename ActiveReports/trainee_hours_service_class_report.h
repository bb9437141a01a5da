#pragma once

#include "quorviareport.h"

// Learner hours of enrolled and finished trainees, one group per class.
class Trainee_Hours_Service_Class_Report : public QuorviaReport
{
    Q_OBJECT

public:
    explicit Trainee_Hours_Service_Class_Report(QObject *parent = nullptr);

protected:
    // The course report has the same layout with its own texts.
    Trainee_Hours_Service_Class_Report(const QString &reportName, const QString &caption, const QString &title,
                                       const QString &startDateLabel, const QString &codeLabel,
                                       const QString &deliveredLabel, QObject *parent);

    ReportField *m_runSumOrgTrainees = nullptr;
    ReportField *m_runningLearnerHours = nullptr;
    ReportField *m_sumOfNumberOfHours = nullptr;
    ReportField *m_totalHoursSum = nullptr;

private:
    void Detail_Format();
    void GroupFooter1_BeforePrint();
    void GroupFooter1_AfterPrint();

    ReportField *m_numberOfHours = nullptr;
    ReportField *m_trainees = nullptr;
    ReportField *m_sumTrainees1 = nullptr;
};
