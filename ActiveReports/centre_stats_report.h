#pragma once

#include "quorviareport.h"

// Organisations trained at the centre: their trainees and learner hours per event.
class Centre_Stats_Report : public QuorviaReport
{
    Q_OBJECT

public:
    explicit Centre_Stats_Report(QObject *parent = nullptr);

private:
    void GroupFooter0_Format();
    void Detail_AfterPrint();

    ReportField *m_numberOfHours = nullptr;
    ReportField *m_sumOfTrainees = nullptr;
    ReportField *m_learnerHours1 = nullptr;
    ReportField *m_learnerHoursGrand = nullptr;
};
