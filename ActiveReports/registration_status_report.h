#pragma once

#include "quorviareport.h"

// Registrations per status (enrolled, finished, waiting) for each class or course.
class Registration_Status_Report : public QuorviaReport
{
    Q_OBJECT

public:
    explicit Registration_Status_Report(QObject *parent = nullptr);

private:
    void ActiveReport_ReportStart();
    void Detail_Format();
    void gfRegistrationStatus_BeforePrint();
    void gfRegistrationStatus_AfterPrint();
    void ghRegistrationStatus_AfterPrint();

    ReportField *m_regCount = nullptr;
    ReportField *m_registrationStatus = nullptr;
    // Registrations of the current status group.
    int m_counter = 0;
};
