#pragma once

#include "orgtraineereport.h"

// Enrolled and finished trainees by program area, service type and title, with a chart per area.
class Trainee_Stats_Area_Report : public OrgTraineeReport
{
    Q_OBJECT

public:
    explicit Trainee_Stats_Area_Report(QObject *parent = nullptr);

protected:
    void reportStarted() override;
    void detailFormatted() override;

private:
    void GroupHeader0_AfterPrint();

    ReportField *m_centreType = nullptr;
    ReportField *m_title = nullptr;
    QString m_lastServiceType;
    QString m_lastTitle;
};
