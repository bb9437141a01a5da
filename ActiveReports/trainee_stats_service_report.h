#pragma once

#include "orgtraineereport.h"

// Enrolled and finished trainees by service type and title, with a chart per service type.
class Trainee_Stats_Service_Report : public OrgTraineeReport
{
    Q_OBJECT

public:
    explicit Trainee_Stats_Service_Report(QObject *parent = nullptr);

protected:
    void reportStarted() override;
    void detailFormatted() override;

private:
    void GroupHeader0_AfterPrint();

    ReportField *m_title = nullptr;
    QString m_lastTitle;
};
